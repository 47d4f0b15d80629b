#include "Runtime/ScriptInterface/GradientBindings.h"

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Mono/Serialization/ScriptFieldEngineValues.h"
#include "Runtime/ScriptInterface/GradientAPI.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"

#include <cmath>

namespace ZorvaEngine
{
namespace
{
using Ref = ScriptingObjectPtr;
using Arr = ScriptingArrayPtr;

// The script keys and the engine's keys share their layout.
static_assert(sizeof(GradientColorKey) == sizeof(::GradientColorKey));
static_assert(sizeof(GradientAlphaKey) == sizeof(::GradientAlphaKey));

::Gradient& GradientOf(Ref self)
{
    auto* gradient = static_cast<::Gradient*>(GetScriptingNativeValue(self));
    if (gradient == nullptr)
        RaiseNullReferenceException("GetRef");
    return *gradient;
}

bool CheckColorKeys(Arr keys)
{
    if (keys == nullptr)
    {
        ErrorString("SetKeys: Invalid input ColorKey array");
        return false;
    }
    const int32_t count = ScriptingArrayLength(keys);
    if (count > ::Gradient::kMaxKeys)
    {
        ErrorString(FormatString("Max number of color keys is %d (given %d)", ::Gradient::kMaxKeys, count).c_str());
        return false;
    }
    return true;
}

bool CheckAlphaKeys(Arr keys)
{
    if (keys == nullptr)
    {
        ErrorString("SetKeys: Invalid input AlphaKey array");
        return false;
    }
    const int32_t count = ScriptingArrayLength(keys);
    if (count > ::Gradient::kMaxKeys)
    {
        ErrorString(FormatString("Max number of alpha keys is %d (given %d)", ::Gradient::kMaxKeys, count).c_str());
        return false;
    }
    return true;
}

const ::GradientColorKey* ColorKeysOf(Arr keys)
{
    return ScriptingArrayLength(keys) > 0 ? static_cast<const ::GradientColorKey*>(
                                                ScriptingArrayElementAddress(keys, 0, sizeof(::GradientColorKey)))
                                          : nullptr;
}

const ::GradientAlphaKey* AlphaKeysOf(Arr keys)
{
    return ScriptingArrayLength(keys) > 0 ? static_cast<const ::GradientAlphaKey*>(
                                                ScriptingArrayElementAddress(keys, 0, sizeof(::GradientAlphaKey)))
                                          : nullptr;
}

void Gradient_CUSTOM_Init(Ref self)
{
    auto* wrapper = dynamic_cast<ScriptingNativeValueObject*>(self);
    if (wrapper == nullptr)
        RaiseNullReferenceException("GetRef");
    delete static_cast<::Gradient*>(wrapper->m_NativeValue);
    wrapper->m_NativeValue = new ::Gradient();
}

// Clears the pointer, so a second call does nothing and later calls raise GetRef.
void Gradient_CUSTOM_Cleanup(Ref self)
{
    auto* wrapper = dynamic_cast<ScriptingNativeValueObject*>(self);
    if (wrapper == nullptr || wrapper->m_NativeValue == nullptr)
        return;
    delete static_cast<::Gradient*>(wrapper->m_NativeValue);
    wrapper->m_NativeValue = nullptr;
}

Color Gradient_CUSTOM_Evaluate(Ref self, float time)
{
    const float clamped = std::isnan(time) ? 0.0f : std::fmin(std::fmax(time, 0.0f), 1.0f);
    const ColorRGBA32 color = GradientOf(self).Evaluate(clamped);
    return Color(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

Arr Gradient_Get_Custom_PropColorKeys(Ref self)
{
    const ::Gradient& gradient = GradientOf(self);
    const int count = gradient.GetNumColorKeys();
    auto* keys = scripthost::NewArrayOf<GradientColorKey>(&scripthost::ClassOf<GradientColorKey>(), count);
    for (int i = 0; i < count; ++i)
    {
        const ColorRGBA32 key = gradient.GetKey(i);
        (*keys)[i].color = Color(key.r / 255.0f, key.g / 255.0f, key.b / 255.0f, 1.0f);
        (*keys)[i].time = gradient.GetColorTime(i) / 65535.0f;
    }
    return keys;
}

void Gradient_Set_Custom_PropColorKeys(Ref self, Arr keys)
{
    if (!CheckColorKeys(keys))
        return;
    GradientOf(self).SetColorKeys(ColorKeysOf(keys), ScriptingArrayLength(keys));
}

Arr Gradient_Get_Custom_PropAlphaKeys(Ref self)
{
    const ::Gradient& gradient = GradientOf(self);
    const int count = gradient.GetNumAlphaKeys();
    auto* keys = scripthost::NewArrayOf<GradientAlphaKey>(&scripthost::ClassOf<GradientAlphaKey>(), count);
    for (int i = 0; i < count; ++i)
    {
        (*keys)[i].alpha = gradient.GetKey(i).a / 255.0f;
        (*keys)[i].time = gradient.GetAlphaTime(i) / 65535.0f;
    }
    return keys;
}

void Gradient_Set_Custom_PropAlphaKeys(Ref self, Arr keys)
{
    if (!CheckAlphaKeys(keys))
        return;
    GradientOf(self).SetAlphaKeys(AlphaKeysOf(keys), ScriptingArrayLength(keys));
}

void Gradient_CUSTOM_SetKeys(Ref self, Arr colorKeys, Arr alphaKeys)
{
    if (!CheckColorKeys(colorKeys) || !CheckAlphaKeys(alphaKeys))
        return;
    GradientOf(self).SetKeys(ColorKeysOf(colorKeys), ScriptingArrayLength(colorKeys), AlphaKeysOf(alphaKeys),
                             ScriptingArrayLength(alphaKeys));
}
} // namespace

void RegisterGradientInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.Gradient::Init", &Gradient_CUSTOM_Init);
    RegisterInternalCallFunction("ZorvaEngine.Gradient::Cleanup", &Gradient_CUSTOM_Cleanup);
    RegisterInternalCallFunction("ZorvaEngine.Gradient::Evaluate", &Gradient_CUSTOM_Evaluate);
    RegisterInternalCallFunction("ZorvaEngine.Gradient::get_colorKeys", &Gradient_Get_Custom_PropColorKeys);
    RegisterInternalCallFunction("ZorvaEngine.Gradient::set_colorKeys", &Gradient_Set_Custom_PropColorKeys);
    RegisterInternalCallFunction("ZorvaEngine.Gradient::get_alphaKeys", &Gradient_Get_Custom_PropAlphaKeys);
    RegisterInternalCallFunction("ZorvaEngine.Gradient::set_alphaKeys", &Gradient_Set_Custom_PropAlphaKeys);
    RegisterInternalCallFunction("ZorvaEngine.Gradient::SetKeys", &Gradient_CUSTOM_SetKeys);
}
} // namespace ZorvaEngine
