#pragma once
// ZorvaEngine.Gizmos: debug drawing for the editor's scene view. The script side forwards to the internal
// calls, which do nothing in the player (the colour reads white there).

#include "Runtime/ScriptInterface/Math/Color.h"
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
};
} // namespace ZorvaEngine
