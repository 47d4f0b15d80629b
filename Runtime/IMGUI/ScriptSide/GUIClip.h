#pragma once
// ZorvaEngine.GUIClip: the script door to the native GUI's clip stack (Runtime/IMGUI/GUIClipStack.h). Groups,
// scroll areas and grids push a clip area whose rectangle becomes the clipping bound and whose corner, moved by
// the scroll offset, becomes the origin of GUI coordinates, and pop it again; points convert between the
// current clip space and the screen; the GUI matrix lives there too. No state of its own.
//
// What the native side does with bad requests (reported there, nothing raised): a push outside a GUI pass
// "GUIClip pushing empty stack not allowed.", popping the pass's base area "Invalid GUIClip stack popping", a
// matrix that cannot be inverted is ignored, and an unbalanced stack is reported at the end of the pass.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

namespace ZorvaEngine
{
class GUIClip
{
  public:
    // Screen rectangle and offsets in pixels.
    static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset);
    static void Pop();
    // Clip space to screen space, and back.
    static Vector2 Unclip(Vector2 point);
    static Vector2 Clip(Vector2 point);
    static Matrix4x4 GetMatrix();
    static void SetMatrix(Matrix4x4 matrix);

    static void DeclareScriptMembers(scripthost::ClassBuilder<GUIClip>& c);
};
} // namespace ZorvaEngine
