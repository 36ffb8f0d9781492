#ifndef WIREMESH_DECK_DECK_PROBLEM_TEXT_H_
#define WIREMESH_DECK_DECK_PROBLEM_TEXT_H_

#include "deck/deck_problem.h"
#include "os/line_text.h"

// The words of every DeckProblem: what is refused and why, in one line.

// The words alone, after "NAME:LINE:COLUMN: error: ".
void render_deck_problem(Line& line, const DeckProblem& problem);

// "NAME:LINE:COLUMN: error: " and the words, NAME quoted as the shell
// reads it where it is not plain; the caller starts the line (after the
// program's prefix, for a diagnostic) and ends it.
void put_deck_problem(Line& line, const char* name, const DeckProblem& problem);

// "and N more problems", for a count kept past the first ones.
void render_more_deck_problems(Line& line, long more);

#endif  // WIREMESH_DECK_DECK_PROBLEM_TEXT_H_
