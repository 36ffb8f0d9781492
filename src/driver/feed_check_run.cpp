#include "driver/feed_check_run.h"

#include "report/sink_contract.h"
#include "report/tee_sink.h"

LoopEnd feed_check_records(Run& run, CheckObserver& check, SurveySink& survey,
                           FeedCheckSink& feeds) {
  static_assert(output_sink_contract<FeedCheckSink>());
  TeeSink<SurveySink, FeedCheckSink> tee = {&survey, &feeds};
  return run_records(run.input, run.header, run.records, check, tee);
}
