#ifndef WIREMESH_DRIVER_DECK_RUN_H_
#define WIREMESH_DRIVER_DECK_RUN_H_

#include "deck/deck.h"

struct Run;

// The runs of a NEC-2 card deck: the reader row's run (the deck's whole
// text read into memory, its cards read and its geometry built, a problem
// refused at its line), and each format's run of the built deck, its wires
// in the solver's order through the format's sink.
int deck_run(Run& run);

int deck_report_run(Run& run, const Deck& deck);
int deck_vtk_run(Run& run, const Deck& deck);
int deck_msh_run(Run& run, const Deck& deck);
int deck_nec_run(Run& run, const Deck& deck);
int deck_svg_run(Run& run, const Deck& deck);

#endif  // WIREMESH_DRIVER_DECK_RUN_H_
