#pragma once
// ZorvaEngine.Color (four float channels r, g, b, a, the layout of the engine's "ColorRGBA") and
// ZorvaEngine.Color32 (four bytes r, g, b, a in one word, r in the lowest byte). Pure script-side values:
// arithmetic in double, rounded to float when stored; channels are never clamped except by Lerp's t and the
// conversion to bytes. There is no channel indexer, no addition, no colour product, no division and no
// equality operator.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>

namespace ZorvaEngine
{
struct Color32;

struct Color
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float inR, float inG, float inB, float inA) : r(inR), g(inG), b(inB), a(inA) {}
    constexpr Color(float inR, float inG, float inB) : r(inR), g(inG), b(inB), a(1.0f) {}
    // Color32.op_Implicit(Color32): each byte / 255 in double, stored as float.
    Color(const Color32& c);

    static Color get_red() { return Color(1.0f, 0.0f, 0.0f, 1.0f); }
    static Color get_green() { return Color(0.0f, 1.0f, 0.0f, 1.0f); }
    static Color get_blue() { return Color(0.0f, 0.0f, 1.0f, 1.0f); }
    static Color get_white() { return Color(1.0f, 1.0f, 1.0f, 1.0f); }
    static Color get_black() { return Color(0.0f, 0.0f, 0.0f, 1.0f); }
    // 235/255 green and 4/255 blue: a warmer yellow than (1, 1, 0).
    static Color get_yellow() { return Color(1.0f, 0.921568632f, 0.0156862754f, 1.0f); }
    static Color get_cyan() { return Color(0.0f, 1.0f, 1.0f, 1.0f); }
    static Color get_magenta() { return Color(1.0f, 0.0f, 1.0f, 1.0f); }
    static Color get_gray() { return Color(0.5f, 0.5f, 0.5f, 1.0f); }

    // t clamped to 0..1; alpha is interpolated too.
    static Color Lerp(const Color& from, const Color& to, float t)
    {
        const double c = Mathf::Clamp01(t);
        return Color(static_cast<float>(from.r + (static_cast<double>(to.r) - from.r) * c),
                     static_cast<float>(from.g + (static_cast<double>(to.g) - from.g) * c),
                     static_cast<float>(from.b + (static_cast<double>(to.b) - from.b) * c),
                     static_cast<float>(from.a + (static_cast<double>(to.a) - from.a) * c));
    }
    // Luma weights; alpha ignored.
    float get_grayscale() const
    {
        return static_cast<float>(static_cast<double>(0.299f) * r + static_cast<double>(0.587f) * g +
                                  static_cast<double>(0.114f) * b);
    }

    // op_Implicit(Color): the Vector4 (r, g, b, a).
    operator Vector4() const { return Vector4(r, g, b, a); }

    // Hash of the colour as a Vector4.
    int32_t GetHashCode() const { return Vector4(r, g, b, a).GetHashCode(); }
    bool Equals(const Color& other) const
    {
        return FloatEqualsBoxed(r, other.r) && FloatEqualsBoxed(g, other.g) && FloatEqualsBoxed(b, other.b) &&
               FloatEqualsBoxed(a, other.a);
    }
    template <typename Other> bool Equals(const Other&) const { return false; }
    core::string ToString() const;

    friend Color operator-(const Color& x, const Color& y) { return Color(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a); }
    friend Color operator*(const Color& c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a * f); }
};

struct Color32
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}
    // Color32.op_Implicit(Color): each channel clamped to 0..1, times 255 in double, truncated: 1 gives 255,
    // 0.999 gives 254.
    Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

    core::string ToString() const;

  private:
    static uint8_t ToByte(float channel)
    {
        const double scaled = static_cast<double>(Mathf::Clamp01(channel)) * 255.0;
        // A NaN channel survives the clamp; its byte is 0 (the conversion is defined here rather than left
        // to the processor).
        if (!(scaled >= 0.0))
            return 0;
        return static_cast<uint8_t>(static_cast<uint32_t>(scaled) & 0xFFu);
    }
};

static_assert(sizeof(Color) == 16 && sizeof(Color32) == 4, "colours have the layouts of ColorRGBA and ColorRGBA32");

inline Color::Color(const Color32& c)
    : r(static_cast<float>(c.r / 255.0)), g(static_cast<float>(c.g / 255.0)), b(static_cast<float>(c.b / 255.0)),
      a(static_cast<float>(c.a / 255.0))
{
}
} // namespace ZorvaEngine
