#pragma once
// ZorvaEngine.Rect: a screen or GUI rectangle, x, y, width, height (four floats, the layout of the engine's
// Rectf). xMin is x, yMin is y, xMax is x + width and yMax is y + height, rounded to float. Nothing repairs
// degenerate values: a negative width gives xMax below xMin and contains nothing.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/ScriptInterface/Math/ValueTypeBits.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>

namespace ZorvaEngine
{
struct Rect
{
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : m_X(x), m_Y(y), m_Width(width), m_Height(height) {}

    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax)
    {
        return Rect(xmin, ymin, xmax - xmin, ymax - ymin);
    }
    void Set(float x, float y, float width, float height)
    {
        m_X = x;
        m_Y = y;
        m_Width = width;
        m_Height = height;
    }

    // Moving x or y moves both edges.
    float get_x() const { return m_X; }
    void set_x(float value) { m_X = value; }
    float get_y() const { return m_Y; }
    void set_y(float value) { m_Y = value; }
    float get_width() const { return m_Width; }
    void set_width(float value) { m_Width = value; }
    float get_height() const { return m_Height; }
    void set_height(float value) { m_Height = value; }

    float get_xMin() const { return m_X; }
    float get_yMin() const { return m_Y; }
    float get_xMax() const { return m_Width + m_X; }
    float get_yMax() const { return m_Height + m_Y; }
    // The opposite edge stays where it was.
    void set_xMin(float value)
    {
        const float edge = get_xMax();
        m_X = value;
        m_Width = edge - value;
    }
    void set_yMin(float value)
    {
        const float edge = get_yMax();
        m_Y = value;
        m_Height = edge - value;
    }
    void set_xMax(float value) { m_Width = value - m_X; }
    void set_yMax(float value) { m_Height = value - m_Y; }

    // Half-open: x <= p.x < xMax and y <= p.y < yMax; any NaN gives false.
    bool Contains(const Vector2& point) const
    {
        return point.x >= m_X && point.x < get_xMax() && point.y >= m_Y && point.y < get_yMax();
    }
    // The same test on x and y; z is ignored.
    bool Contains(const Vector3& point) const { return Contains(Vector2(point.x, point.y)); }

    int32_t GetHashCode() const
    {
        return FloatHashBits(m_X) ^ HashShiftLeft(FloatHashBits(m_Width), 2) ^ HashShiftRight(FloatHashBits(m_Y), 2) ^
               HashShiftRight(FloatHashBits(m_Height), 1);
    }
    bool Equals(const Rect& other) const
    {
        return FloatEqualsBoxed(m_X, other.m_X) && FloatEqualsBoxed(m_Y, other.m_Y) &&
               FloatEqualsBoxed(m_Width, other.m_Width) && FloatEqualsBoxed(m_Height, other.m_Height);
    }
    template <typename Other> bool Equals(const Other&) const { return false; }
    core::string ToString() const;

    // Plain float comparison of the four fields, so a NaN field always differs. There is no equality operator.
    friend bool operator!=(const Rect& a, const Rect& b)
    {
        return a.m_X != b.m_X || a.m_Y != b.m_Y || a.m_Width != b.m_Width || a.m_Height != b.m_Height;
    }

  private:
    float m_X = 0.0f;
    float m_Y = 0.0f;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
};

static_assert(sizeof(Rect) == 16, "the script rectangle has the layout of the engine's Rectf");
} // namespace ZorvaEngine
