#ifndef WIREMESH_DECK_SYMBOL_TABLE_H_
#define WIREMESH_DECK_SYMBOL_TABLE_H_

#include <cstddef>

// The symbols a deck's SY cards define, in a fixed table: names compared
// without regard to case, each with its value and where it was defined.
constexpr int kSymbolMax = 512;
constexpr int kSymbolNameMax = 31;

struct Symbol {
  char name[kSymbolNameMax + 1];  // as first written, NUL-terminated
  double value;
  long line;
};

struct SymbolTable {
  Symbol symbols[kSymbolMax];
  int count;
};

inline void symbols_clear(SymbolTable& table) { table.count = 0; }

// The symbol of that name (length bytes, any case), or null.
const Symbol* symbol_find(const SymbolTable& table, const char* name, size_t length);

enum SymbolSet { kSymbolSetDone, kSymbolNameTooLong, kSymbolTableFull };
// Defines the name, or gives it a new value when it has one.
SymbolSet symbol_set(SymbolTable& table, const char* name, size_t length, double value,
                     long line);

#endif  // WIREMESH_DECK_SYMBOL_TABLE_H_
