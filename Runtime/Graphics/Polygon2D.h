#pragma once
// Polygon2D: the list of 2D paths that the 2D polygon collider keeps as its shape, serialized (as the
// collider's "m_Poly") with its one field "m_Paths", a vector of paths, each a vector of "Vector2f". Paths
// are in the collider's local units.

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Graphics/Sprite.h"

#include <cstddef>
#include <cstdint>

class Polygon2D
{
  public:
    // One path: the unit square.
    Polygon2D();

    static const char* GetTypeString() { return "Polygon2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Paths, "m_Paths");
    }

    // The list becomes one path (-1, -1), (-1, 1), (1, 1), (1, -1).
    void Reset();
    // New paths are empty, surplus paths released.
    void SetPathCount(int count);
    // Replaces a path's points with a copy of points[0..count). A negative index, or one at or beyond the
    // path count, reports "Failed setting path. Index is out of bounds." and changes nothing; index 0 on an
    // empty list first makes one empty path.
    void SetPath(int index, const Vector2f* points, size_t count);
    // The sprite's outline (detail, alpha threshold and holes as given, the sprite's default extrusion
    // replaced by none, that is one pixel of growth) moved by the offset. Starts from an empty list, so it
    // stays empty when the sprite's texture cannot be read.
    void GenerateFromSprite(const Sprite& sprite, const Vector2f& offset, float detail, uint32_t alphaThreshold,
                            bool keepHoles);

    int GetPathCount() const { return static_cast<int>(m_Paths.size()); }
    const Polygon2DPath& GetPath(int index) const { return m_Paths[static_cast<size_t>(index)]; }
    const Polygon2DPathList& GetPaths() const { return m_Paths; }

  private:
    Polygon2DPathList m_Paths;
};
