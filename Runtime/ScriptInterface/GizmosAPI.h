#pragma once
// ZorvaEngine.Gizmos: debug drawing for the editor's scene view. The script side forwards to the internal
// calls, which do nothing in the player (the colour reads white there).

#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

namespace ZorvaEngine
{
// A static class of the script API: no instances.
class Gizmos
{
  public:
    static Color get_color();
    static void set_color(Color value);
    static void DrawLine(Vector3 from, Vector3 to);
    static void DrawCube(Vector3 center, Vector3 size);
    static void DrawWireSphere(Vector3 center, float radius);
    // Later drawing is in the space this matrix maps from (usually an object's local-to-world matrix).
    static void set_matrix(Matrix4x4 value);
};
} // namespace ZorvaEngine
