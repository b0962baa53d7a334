// Reading and writing little-endian numbers of the frame formats, byte by byte.
#ifndef KSVSIM_LITTLE_ENDIAN_H
#define KSVSIM_LITTLE_ENDIAN_H

#include <cstdint>

namespace ksvsim {

inline uint16_t readU16(const uint8_t *at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

inline void writeU16(uint8_t *at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace ksvsim

#endif
