#ifndef WIREMESH_DRIVER_DECK_RUN_H_
#define WIREMESH_DRIVER_DECK_RUN_H_

struct Run;

// The run of a NEC-2 card deck: the reader row's run.
int deck_run(Run& run);

#endif  // WIREMESH_DRIVER_DECK_RUN_H_
