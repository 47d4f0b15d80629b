// The script side of ZorvaEngine.Gizmos: forwards to the internal calls, bound by name on first use.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/GizmosAPI.h"

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;

const InternalCallSite<void(Color*)> s_GizmosGetColor("ZorvaEngine.Gizmos::INTERNAL_get_color");
const InternalCallSite<void(const Color*)> s_GizmosSetColor("ZorvaEngine.Gizmos::INTERNAL_set_color");
const InternalCallSite<void(const Vector3*, const Vector3*)>
    s_GizmosDrawLine("ZorvaEngine.Gizmos::INTERNAL_CALL_DrawLine");
const InternalCallSite<void(const Vector3*, const Vector3*)>
    s_GizmosDrawCube("ZorvaEngine.Gizmos::INTERNAL_CALL_DrawCube");
const InternalCallSite<void(const Vector3*, float)>
    s_GizmosDrawWireSphere("ZorvaEngine.Gizmos::INTERNAL_CALL_DrawWireSphere");
const InternalCallSite<void(const Matrix4x4*)> s_GizmosSetMatrix("ZorvaEngine.Gizmos::INTERNAL_set_matrix");
} // namespace

Color Gizmos::get_color()
{
    Color value;
    s_GizmosGetColor(&value);
    return value;
}

void Gizmos::set_color(Color value)
{
    s_GizmosSetColor(&value);
}

void Gizmos::DrawLine(Vector3 from, Vector3 to)
{
    s_GizmosDrawLine(&from, &to);
}

void Gizmos::DrawCube(Vector3 center, Vector3 size)
{
    s_GizmosDrawCube(&center, &size);
}

void Gizmos::DrawWireSphere(Vector3 center, float radius)
{
    s_GizmosDrawWireSphere(&center, radius);
}

void Gizmos::set_matrix(Matrix4x4 value)
{
    s_GizmosSetMatrix(&value);
}
} // namespace ZorvaEngine
