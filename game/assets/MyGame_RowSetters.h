#pragma once

#include <cstddef>
#include <initializer_list>

// The named setters that build a row of the game's tables (a particle system,
// a play level, a level) each set one value and hand the row back, so a row
// reads as the list of what it sets; this is their common body.
namespace RowSetters {

// The row with one field set.
template <typename Row, typename Field, typename Value>
constexpr Row With(Row row, Field Row::*field, const Value& value) {
  row.*field = value;
  return row;
}

// The row with a range set, its bounds in the order given.
template <typename Row, typename Entry>
constexpr Row WithRange(Row row, Entry (Row::*field)[2], const Entry& first, const Entry& second) {
  (row.*field)[0] = first;
  (row.*field)[1] = second;
  return row;
}

// The row with a list set: its entries in order into a fixed array whose
// unused tail keeps its end marker. In a constant expression a list longer
// than the array does not compile.
template <typename Row, typename Entry, std::size_t N>
constexpr Row WithList(Row row, Entry (Row::*field)[N], std::initializer_list<Entry> entries) {
  if (entries.size() > N) throw "more entries than the row holds";
  std::size_t i = 0;
  for (const Entry& entry : entries) (row.*field)[i++] = entry;
  return row;
}

}  // namespace RowSetters
