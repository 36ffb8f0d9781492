#include "deck/symbol_table.h"

#include <cstring>

static char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

static bool same_name(const char* kept, const char* name, size_t length) {
  for (size_t k = 0; k < length; ++k) {
    if (kept[k] == '\0' || lower(kept[k]) != lower(name[k])) return false;
  }
  return kept[length] == '\0';
}

// A deck has a few dozen symbols: a search through them is cheaper than
// any index would be to keep.
const Symbol* symbol_find(const SymbolTable& table, const char* name, size_t length) {
  if (length > static_cast<size_t>(kSymbolNameMax)) return nullptr;
  for (int k = 0; k < table.count; ++k) {
    if (same_name(table.symbols[k].name, name, length)) return &table.symbols[k];
  }
  return nullptr;
}

SymbolSet symbol_set(SymbolTable& table, const char* name, size_t length, double value,
                     long line) {
  if (length > static_cast<size_t>(kSymbolNameMax)) return kSymbolNameTooLong;
  Symbol* symbol = const_cast<Symbol*>(symbol_find(table, name, length));
  if (symbol == nullptr) {
    if (table.count == kSymbolMax) return kSymbolTableFull;
    symbol = &table.symbols[table.count++];
    memcpy(symbol->name, name, length);
    symbol->name[length] = '\0';
  }
  symbol->value = value;
  symbol->line = line;
  return kSymbolSetDone;
}
