/*
 * Converts between the view's size in pixels and its size in points through the content scale,
 * with 1 standing in for a scale of zero or below so that no division by zero occurs.
 */
#include "Classes/Zorva/GLView.h"

#include <cmath>

GLView::GLView(int widthPixels, int heightPixels, float contentScale)
    : shell::View(widthPixels, heightPixels, contentScale)
{
}

float GLView::GetBoundsWidth() const
{
    const float scale = GetContentScale() > 0.0f ? GetContentScale() : 1.0f;
    return static_cast<float>(GetWidth()) / scale;
}

float GLView::GetBoundsHeight() const
{
    const float scale = GetContentScale() > 0.0f ? GetContentScale() : 1.0f;
    return static_cast<float>(GetHeight()) / scale;
}

void GLView::SetBoundsSize(float width, float height)
{
    const float scale = GetContentScale() > 0.0f ? GetContentScale() : 1.0f;
    // Rounds to the nearest pixel: 100.3 points at scale 2 give 201 pixels, which read back as
    // 100.5 points.
    SetSize(static_cast<int>(std::lround(width * scale)), static_cast<int>(std::lround(height * scale)));
}

GLLayer& GLView::GetLayer()
{
    m_Layer.SetBounds(GetBoundsWidth(), GetBoundsHeight());
    m_Layer.SetContentsScale(GetContentScale());
    return m_Layer;
}
