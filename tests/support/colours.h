// The colours the tests read back: pixels as the surface stores them, 0x00RRGGBB.
#pragma once

#include <cstdint>

namespace support {

inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kRed = 0xFF0000;
inline constexpr uint32_t kGreen = 0x00FF00;
inline constexpr uint32_t kBlue = 0x0000FF;

}  // namespace support
