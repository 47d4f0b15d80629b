#pragma once
// The plugins' native sides exist only on the device: every binding acts when the runtime platform is the
// device's and does nothing elsewhere.

#include <cstdint>

namespace plugins
{
// The runtime platform number of the device (ZorvaEngine.RuntimePlatform).
inline constexpr int32_t kDevicePlatform = 8;

// The game runs on the device platform.
bool OnDevicePlatform();
} // namespace plugins
