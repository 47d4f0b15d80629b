#pragma once
// Small shared pieces of the terrain code: the awake-mode value and hide flags it uses, and the float to int
// truncation its fixed-point and sizing steps need (stored values may be anything, so the conversion is
// defined for every float).

#include <cmath>
#include <cstdint>
#include <limits>

// Awake mode value set when the background loader loaded the object (its off-thread step has run).
constexpr int kAwakeModeLoadedThreaded = 2;
// Awake mode of objects the terrain code makes in memory.
constexpr int kTerrainRuntimeAwakeMode = 4;
// Run-time textures, materials and meshes: not saved, not shown.
constexpr uint32_t kTerrainRuntimeHideFlags = 13;
// Texture wrap mode of the textures the terrain code makes.
constexpr int kTerrainWrapClamp = 1;

// Truncation toward zero, saturating at the int range; NaN gives 0.
inline int32_t TerrainFloatToInt(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483520.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
