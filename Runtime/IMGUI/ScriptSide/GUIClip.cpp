/*
 * Forwards clip stack and GUI matrix requests to native functions that the script host finds by
 * name. The methods hand their arguments to one call site apiece, and the two conversions let the
 * native side write its answer over a local copy. Nothing is kept here, so balancing pushes with
 * pops is up to the caller.
 */
#include "Runtime/IMGUI/ScriptSide/GUIClip.h"

#include "Platform/ScriptHost/ScriptHostRuntime.h"

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;

#define ZORVA_CLIP_CALL(name) "ZorvaEngine.GUIClip::" name
const InternalCallSite<void(const Rect*, const Vector2*, const Vector2*, bool)>
    s_Push(ZORVA_CLIP_CALL("INTERNAL_CALL_Push"));
const InternalCallSite<void()> s_Pop(ZORVA_CLIP_CALL("Pop"));
const InternalCallSite<void(Vector2*)> s_Unclip(ZORVA_CLIP_CALL("INTERNAL_CALL_Unclip_Vector2"));
const InternalCallSite<void(Vector2*)> s_Clip(ZORVA_CLIP_CALL("INTERNAL_CALL_Clip_Vector2"));
const InternalCallSite<Matrix4x4()> s_GetMatrix(ZORVA_CLIP_CALL("GetMatrix"));
const InternalCallSite<void(const Matrix4x4*)> s_SetMatrix(ZORVA_CLIP_CALL("INTERNAL_CALL_SetMatrix"));
#undef ZORVA_CLIP_CALL
} // namespace

void GUIClip::Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
{
    s_Push(&screenRect, &scrollOffset, &renderOffset, resetOffset);
}

void GUIClip::Pop()
{
    s_Pop();
}

Vector2 GUIClip::Unclip(Vector2 point)
{
    // The call writes the converted point through the address, so the by-value parameter doubles
    // as the result and the caller's own point stays unchanged.
    s_Unclip(&point);
    return point;
}

Vector2 GUIClip::Clip(Vector2 point)
{
    s_Clip(&point);
    return point;
}

Matrix4x4 GUIClip::GetMatrix()
{
    return s_GetMatrix();
}

void GUIClip::SetMatrix(Matrix4x4 matrix)
{
    s_SetMatrix(&matrix);
}

void GUIClip::DeclareScriptMembers(scripthost::ClassBuilder<GUIClip>& c)
{
    c.Method<&GUIClip::Push>("Push")
        .Method<&GUIClip::Pop>("Pop")
        .Method<&GUIClip::Unclip>("Unclip")
        .Method<&GUIClip::Clip>("Clip")
        .Method<&GUIClip::GetMatrix>("GetMatrix")
        .Method<&GUIClip::SetMatrix>("SetMatrix");
}
} // namespace ZorvaEngine
