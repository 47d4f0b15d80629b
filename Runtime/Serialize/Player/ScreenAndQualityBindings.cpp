/*
 * Answers four script calls by reading the screen, quality and player settings managers. Each
 * getter fetches its manager again on every call and returns 0 when there is none.
 * RegisterScreenAndQualityInternalCalls binds the getters to their script names.
 */
#include "Runtime/Serialize/Player/ScreenAndQualityBindings.h"

#include "Runtime/Input/ScreenManager.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/Serialize/Player/PlayerSettings.h"
#include "Runtime/Serialize/Player/QualitySettings.h"

namespace ZorvaEngine
{
int32_t Screen_Get_Custom_PropWidth()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetWidth() : 0;
}

int32_t Screen_Get_Custom_PropHeight()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetHeight() : 0;
}

int32_t QualitySettings_CUSTOM_GetQualityLevel()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    // 0 is also the index of the first level, so a caller cannot tell it from a missing manager.
    return quality != nullptr ? quality->GetCurrentIndex() : 0;
}

int32_t QualitySettings_Get_Custom_PropActiveColorSpace()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->GetValidatedColorSpace() : 0;
}

void RegisterScreenAndQualityInternalCalls()
{
    // All four getters share one signature, so pairing a name with the wrong function would still
    // compile.
    RegisterInternalCallFunction("ZorvaEngine.QualitySettings::GetQualityLevel",
                                 &QualitySettings_CUSTOM_GetQualityLevel);
    RegisterInternalCallFunction("ZorvaEngine.QualitySettings::get_activeColorSpace",
                                 &QualitySettings_Get_Custom_PropActiveColorSpace);
    RegisterInternalCallFunction("ZorvaEngine.Screen::get_width", &Screen_Get_Custom_PropWidth);
    RegisterInternalCallFunction("ZorvaEngine.Screen::get_height", &Screen_Get_Custom_PropHeight);
}
} // namespace ZorvaEngine
