#pragma once
// Values the script math tests share.

#include <limits>

inline const float kNaN = std::numeric_limits<float>::quiet_NaN();
