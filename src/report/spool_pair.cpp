#include "report/spool_pair.h"

void create_spool_pair(SpoolPair& spools) {
  spool_create(&spools.node_spool);
  spool_create(&spools.segment_spool);
}
