#pragma once
// The natives of ZorvaEngine.Screen and ZorvaEngine.QualitySettings. They read the player's settings
// managers, so the player registers them with its own natives (RegisterPlayerInternalCalls).

#include <cstdint>

namespace ZorvaEngine
{
int32_t Screen_Get_Custom_PropWidth();
int32_t Screen_Get_Custom_PropHeight();
int32_t QualitySettings_CUSTOM_GetQualityLevel();
// The player settings' colour space when the device reads and writes sRGB ("GL_EXT_sRGB"), else 0 (gamma).
int32_t QualitySettings_Get_Custom_PropActiveColorSpace();

void RegisterScreenAndQualityInternalCalls();
} // namespace ZorvaEngine
