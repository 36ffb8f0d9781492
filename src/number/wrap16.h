#ifndef WIREMESH_NUMBER_WRAP16_H_
#define WIREMESH_NUMBER_WRAP16_H_

#include <cstdint>

// The report's integers are 16-bit and wrap from 32767 to -32768; every
// counter update goes through here so that the wrap is explicit.
inline int16_t wrap16(long value) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long>(value)));
}

#endif  // WIREMESH_NUMBER_WRAP16_H_
