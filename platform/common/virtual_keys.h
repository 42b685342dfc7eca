// Virtual-key codes that the public header leaves out, for the back ends'
// key tables.
#pragma once

namespace tesselo::platform {

inline constexpr int kVkClear = 0x0C;
inline constexpr int kVkSnapshot = 0x2C;
inline constexpr int kVkApps = 0x5D;
inline constexpr int kVkNumpad0 = 0x60;
inline constexpr int kVkMultiply = 0x6A;
inline constexpr int kVkAdd = 0x6B;
inline constexpr int kVkSubtract = 0x6D;
inline constexpr int kVkDecimal = 0x6E;
inline constexpr int kVkDivide = 0x6F;
inline constexpr int kVkNumLock = 0x90;
inline constexpr int kVkScroll = 0x91;

}  // namespace tesselo::platform
