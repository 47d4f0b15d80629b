/*
 * Builds and edits a list of 2D paths, which can be a default square, points copied from the
 * caller or a sprite's outline moved by an offset. Bad indices are reported and leave the list as
 * it was.
 */
#include "Runtime/Graphics/Polygon2D.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <algorithm>
#include <utility>

Polygon2D::Polygon2D()
{
    Reset();
}

void Polygon2D::Reset()
{
    m_Paths.clear();
    Polygon2DPath square;
    square.push_back(Vector2f(-1.0f, -1.0f));
    square.push_back(Vector2f(-1.0f, 1.0f));
    square.push_back(Vector2f(1.0f, 1.0f));
    square.push_back(Vector2f(1.0f, -1.0f));
    m_Paths.push_back(std::move(square));
}

void Polygon2D::SetPathCount(int count)
{
    // A negative count is raised to zero before the cast, which would otherwise turn -1 into a
    // huge size.
    m_Paths.resize(static_cast<size_t>(std::max(count, 0)));
}

void Polygon2D::SetPath(int index, const Vector2f* points, size_t count)
{
    if (index < 0)
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    if (index == 0 && m_Paths.empty())
        m_Paths.resize(1);
    if (static_cast<size_t>(index) >= m_Paths.size())
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    Polygon2DPath& path = m_Paths[static_cast<size_t>(index)];
    // A null pointer empties the path whatever the count says.
    if (points == nullptr)
        count = 0;
    path.assign(points, points + count);
}

void Polygon2D::GenerateFromSprite(const Sprite& sprite, const Vector2f& offset, float detail, uint32_t alphaThreshold,
                                   bool keepHoles)
{
    // Swapping with a temporary gives back the old storage as well as the paths.
    Polygon2DPathList().swap(m_Paths);
    sprite.GenerateOutline(detail, alphaThreshold, keepHoles, m_Paths, 0);
    if (offset.x == 0.0f && offset.y == 0.0f)
        return;
    for (Polygon2DPath& path : m_Paths)
        for (Vector2f& point : path)
            point += offset;
}
