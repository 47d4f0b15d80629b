#pragma once
// ViewCheck: whether a world point lies near the part of the world the main camera shows. The point's
// viewport x and y (0 at the view's left and bottom edge, 1 at its right and top edge) must both lie within
// [-1, 1]: the view itself, one whole view to its left and one whole view below, but nothing beyond the
// right or top edge. The bounds are inclusive and a coordinate that is not a number passes. Depth is not
// tested, so a point behind the camera is judged by its projected x and y alone. Without a main camera
// nothing counts as near.
//
// The slope world's objects and the terrain sweep use it, so it lives with the terrain, below every game area
// that asks. Main thread only.

#include "Runtime/ScriptInterface/Math/Vectors.h"

class ViewCheck
{
  public:
    static bool IsWithinViewRange(ZorvaEngine::Vector3 point);
};
