#include "Runtime/ScriptInterface/LineRendererBindings.h"

#include "Runtime/Particles/LineRenderer.h"
#include "Runtime/Particles/TrailRenderer.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

namespace ZorvaEngine
{
namespace
{
::LineRenderer& LineOf(ScriptingObjectPtr self)
{
    return *ScriptingObjectToObjectOrRaise<::LineRenderer>(self);
}

::TrailRenderer& TrailOf(ScriptingObjectPtr self)
{
    return *ScriptingObjectToObjectOrRaise<::TrailRenderer>(self);
}

// A script colour channel as a byte: clamped to 0..1, times 255, plus 0.5, truncated (1 and above give 255).
uint8_t ScriptChannelToByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

ColorRGBA32 ToColor32(const Color& c)
{
    return ColorRGBA32(ScriptChannelToByte(c.r), ScriptChannelToByte(c.g), ScriptChannelToByte(c.b),
                       ScriptChannelToByte(c.a));
}
} // namespace

void LineRenderer_CUSTOM_INTERNAL_CALL_SetWidth(ScriptingObjectPtr self, float start, float end)
{
    LineOf(self).SetWidth(start, end);
}

void LineRenderer_CUSTOM_INTERNAL_CALL_SetColors(ScriptingObjectPtr self, const Color* start, const Color* end)
{
    LineOf(self).SetColors(ToColor32(*start), ToColor32(*end));
}

void LineRenderer_CUSTOM_INTERNAL_CALL_SetVertexCount(ScriptingObjectPtr self, int32_t count)
{
    LineOf(self).SetVertexCount(count);
}

void LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition(ScriptingObjectPtr self, int32_t index, const Vector3* position)
{
    LineOf(self).SetPosition(index, Vector3f(position->x, position->y, position->z));
}

float TrailRenderer_Get_Custom_PropTime(ScriptingObjectPtr self)
{
    return TrailOf(self).GetTime();
}

void TrailRenderer_Set_Custom_PropTime(ScriptingObjectPtr self, float value)
{
    TrailOf(self).SetTime(value);
}

float TrailRenderer_Get_Custom_PropStartWidth(ScriptingObjectPtr self)
{
    return TrailOf(self).GetStartWidth();
}

void TrailRenderer_Set_Custom_PropStartWidth(ScriptingObjectPtr self, float value)
{
    TrailOf(self).SetStartWidth(value);
}

void RegisterLineRendererInternalCalls()
{
    RegisterInternalCallFunction("ZorvaEngine.LineRenderer::INTERNAL_CALL_SetWidth",
                                 &LineRenderer_CUSTOM_INTERNAL_CALL_SetWidth);
    RegisterInternalCallFunction("ZorvaEngine.LineRenderer::INTERNAL_CALL_SetColors",
                                 &LineRenderer_CUSTOM_INTERNAL_CALL_SetColors);
    RegisterInternalCallFunction("ZorvaEngine.LineRenderer::INTERNAL_CALL_SetVertexCount",
                                 &LineRenderer_CUSTOM_INTERNAL_CALL_SetVertexCount);
    RegisterInternalCallFunction("ZorvaEngine.LineRenderer::INTERNAL_CALL_SetPosition",
                                 &LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition);
    RegisterInternalCallFunction("ZorvaEngine.TrailRenderer::get_time", &TrailRenderer_Get_Custom_PropTime);
    RegisterInternalCallFunction("ZorvaEngine.TrailRenderer::set_time", &TrailRenderer_Set_Custom_PropTime);
    RegisterInternalCallFunction("ZorvaEngine.TrailRenderer::get_startWidth", &TrailRenderer_Get_Custom_PropStartWidth);
    RegisterInternalCallFunction("ZorvaEngine.TrailRenderer::set_startWidth", &TrailRenderer_Set_Custom_PropStartWidth);
}
} // namespace ZorvaEngine
