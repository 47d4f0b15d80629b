#pragma once
// Float constants of the math library, rounded to float once here so every caller uses the same values.

constexpr float kPI = 3.14159265358979323846f;
constexpr float kTwoPI = 6.28318530717958647692f;  // 6.2831855f
constexpr float kHalfPI = 1.57079632679489661923f; // 1.5707964f
constexpr float kDeg2Rad = kPI / 180.0f;
constexpr float kRad2Deg = 180.0f / kPI;
// Lengths below this are treated as zero by the normalising and rotation helpers.
constexpr float kNearZeroLength = 0.00001f;
// Homogeneous w at or below this (in magnitude) leaves a point unprojected by the clipping helpers.
constexpr float kProjectionMinW = 0.0000001f;
