#pragma once
// Rectangle tests the GUI code shares: a point is inside when x <= px < x + width and y <= py < y + height.

#include "Runtime/Core/Math/Rect.h"

#include <algorithm>

inline bool GUIRectContains(const Rectf& r, Vector2f p)
{
    return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
}

// The overlap of two rectangles; zero width or height when they do not overlap.
inline Rectf GUIRectIntersect(const Rectf& a, const Rectf& b)
{
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return Rectf(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}
