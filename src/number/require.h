#ifndef WIREMESH_NUMBER_REQUIRE_H_
#define WIREMESH_NUMBER_REQUIRE_H_

// An invariant that a proof in the code relies on. It stays on in every
// build: it is used in slow paths, and elsewhere only where it costs nothing
// measurable. A failure is a bug in the program, never in its input, so it
// stops at once. Hot paths check with assert(), which the Debug and
// sanitizer builds keep.
#define WIREMESH_REQUIRE(condition) ((condition) ? static_cast<void>(0) : __builtin_trap())

#endif  // WIREMESH_NUMBER_REQUIRE_H_
