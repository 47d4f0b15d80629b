/*
 * Implements the natives behind the script classes LineRenderer and TrailRenderer. Each one
 * resolves the script object to its engine component, converts the arguments where the engine uses
 * other types, and forwards to one component method. No state is kept here between calls. The
 * registration function at the end ties each native to the name scripts bind to.
 */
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
    // The pointer is dereferenced without a null test because the helper raises when it has no
    // object to give. The leading :: selects the engine class in the global namespace.
    return *ScriptingObjectToObjectOrRaise<::LineRenderer>(self);
}

::TrailRenderer& TrailOf(ScriptingObjectPtr self)
{
    return *ScriptingObjectToObjectOrRaise<::TrailRenderer>(self);
}

// Script colours hold a float per channel and the line renderer takes a byte, so close shades can
// become equal.
ColorRGBA32 ToColor32(const Color& c)
{
    return ColorRGBA32(UnitFloatToByte(c.r), UnitFloatToByte(c.g), UnitFloatToByte(c.b), UnitFloatToByte(c.a));
}
} // namespace

void LineRenderer_CUSTOM_INTERNAL_CALL_SetWidth(ScriptingObjectPtr self, float start, float end)
{
    LineOf(self).SetWidth(start, end);
}

void LineRenderer_CUSTOM_INTERNAL_CALL_SetColors(ScriptingObjectPtr self, const Color* start, const Color* end)
{
    // The colours arrive by address and are converted into new values before the call, so the
    // script's originals are not changed.
    LineOf(self).SetColors(ToColor32(*start), ToColor32(*end));
}

void LineRenderer_CUSTOM_INTERNAL_CALL_SetVertexCount(ScriptingObjectPtr self, int32_t count)
{
    LineOf(self).SetVertexCount(count);
}

void LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition(ScriptingObjectPtr self, int32_t index, const Vector3* position)
{
    // The script's Vector3 and the engine's Vector3f are separate types, so the position is
    // rebuilt component by component. The index is passed on unchecked.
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
    // The signature is deduced from the native, so changing a parameter here also changes what the
    // call sites must match.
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
