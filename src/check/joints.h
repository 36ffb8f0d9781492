#ifndef WIREMESH_CHECK_JOINTS_H_
#define WIREMESH_CHECK_JOINTS_H_

#include <cstdint>

#include "check/geometry_store.h"

// The joints of a model: a union-find over its nodes (the store's joint
// table), so that a junction is one place however many ends and nodes the
// solver joins there; and the summary's counts that follow from them.

// Node a (end ea of wire wa: 0 its first, 1 its last, -1 neither) joined
// to node b of wire wb.
void join_nodes(GeometryStore& store, uint64_t a, uint64_t wa, int ea, uint64_t b, uint64_t wb,
                int eb);

// The solver connects node a (end ea of wire wa, or -1) to node b from
// a's side: one joint, but only a's end is joined; b's is joined where its
// own connection says so.
void join_from(GeometryStore& store, uint64_t a, uint64_t wa, int ea, uint64_t b);

// Which end of its wire node k is: 0 the first, 1 the last, -1 neither.
int end_of(const GeometryStore& store, uint64_t k);

// Marks segment s (its first node) as lying on an earlier wire's segment;
// true the first time, so that a segment on two earlier wires counts once
// towards its wire's duplication. The mark sits in the joint table's
// spare bits.
bool mark_covered(GeometryStore& store, uint64_t s);

// The node that stands for every node joined to node k.
uint32_t joint_root(GeometryStore& store, uint64_t k);

struct JointCounts {
  unsigned long long junctions;  // places of joined nodes that hold a wire end
  unsigned long long free_ends;  // wire ends joined to nothing (a closed loop's are not)
  unsigned long long parts;      // connected parts, each wire's nodes one
};

// Whether end e (0 its first, 1 its last) of wire w is joined to nothing,
// once every pair has been looked at: a loop's own ends meet and are not
// free.
bool free_end(const GeometryStore& store, uint64_t w, int e);

// Once every pair has been looked at; it joins each wire's nodes, so the
// joints are not to be asked again.
JointCounts count_joints(GeometryStore& store);

#endif  // WIREMESH_CHECK_JOINTS_H_
