#pragma once
// ZorvaEngine.Mathf: the script API's float math. Every member widens its float arguments to double,
// evaluates its expression in double and rounds the result to float once (a named intermediate, or an
// argument passed to another member, is rounded to float as well). Integer results truncate toward zero.
//
// The members are inline: behaviours call them in their inner loops, and each is a handful of instructions.
// Min/Max over arrays, the integer overflow raise and the float-to-int conversions live in Mathf.cpp.

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace ZorvaEngine
{
class Mathf
{
  public:
    static float Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
    static float Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
    static float Tan(float f) { return static_cast<float>(std::tan(static_cast<double>(f))); }
    // Radians 0 to π; NaN outside -1 to 1.
    static float Acos(float f) { return static_cast<float>(std::acos(static_cast<double>(f))); }
    // The angle of the point (x, y), -π to π: y comes first.
    static float Atan2(float y, float x)
    {
        return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
    }
    static float Sqrt(float f) { return static_cast<float>(std::sqrt(static_cast<double>(f))); }
    static float Pow(float f, float p)
    {
        return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
    }
    static float Log(float f) { return static_cast<float>(std::log(static_cast<double>(f))); }
    static float Log10(float f) { return static_cast<float>(std::log10(static_cast<double>(f))); }

    // -f when f < 0, else f itself: NaN and -0 come back unchanged.
    static float Abs(float f) { return f < 0.0f ? -f : f; }
    // Raises the host's OverflowException for -2147483648.
    static int32_t Abs(int32_t value);

    // a when a < b, else b: a NaN on either side gives b.
    static float Min(float a, float b) { return a < b ? a : b; }
    static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
    // 0 for no values; otherwise the running minimum from the first element, replaced only by strictly
    // smaller elements (a NaN is never taken, except as the first element, which then stays).
    static float Min(std::span<const float> values);
    static float Min(std::initializer_list<float> values) { return Min(std::span(values.begin(), values.size())); }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
    static float Max(std::span<const float> values);
    static float Max(std::initializer_list<float> values) { return Max(std::span(values.begin(), values.size())); }

    static float Ceil(float f) { return static_cast<float>(CeilDouble(f)); }
    static float Floor(float f) { return static_cast<float>(std::floor(static_cast<double>(f))); }
    // Ties go to the even neighbour: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> 0, -1.5 -> -2.
    static float Round(float f) { return static_cast<float>(RoundDouble(f)); }
    // The whole numbers above as int32. NaN and values outside the int32 range give -2147483648 (the x86
    // "integer indefinite", which is what the host's conversion yields on this machine).
    static int32_t CeilToInt(float f) { return WholeToInt(CeilDouble(f)); }
    static int32_t FloorToInt(float f) { return WholeToInt(std::floor(static_cast<double>(f))); }
    static int32_t RoundToInt(float f) { return WholeToInt(RoundDouble(f)); }

    // 1 for f >= 0 (-0 included), else -1; NaN gives -1.
    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    // The minimum test comes first: Clamp(5, 10, 0) is 10. NaN passes through.
    static float Clamp(float value, float min, float max)
    {
        if (value < min)
            return min;
        if (value > max)
            return max;
        return value;
    }
    static int32_t Clamp(int32_t value, int32_t min, int32_t max)
    {
        if (value < min)
            return min;
        if (value > max)
            return max;
        return value;
    }
    static float Clamp01(float value)
    {
        if (value < 0.0f)
            return 0.0f;
        if (value > 1.0f)
            return 1.0f;
        return value;
    }

    // from + (to - from)·Clamp01(t), in double, rounded once.
    static float Lerp(float from, float to, float t)
    {
        const double clamped = Clamp01(t);
        return static_cast<float>(static_cast<double>(from) + (static_cast<double>(to) - from) * clamped);
    }
    static float SmoothStep(float from, float to, float t)
    {
        const double c = Clamp01(t);
        const double s = static_cast<float>(((-2.0 * c) * c) * c + (3.0 * c) * c);
        return static_cast<float>(static_cast<double>(to) * s + static_cast<double>(from) * (1.0 - s));
    }
    // |b - a| below a millionth of the larger magnitude, but never a tolerance under 2^-123 (eight times the
    // smallest normal float), so values near zero still compare approximately equal.
    static bool Approximately(float a, float b)
    {
        const float d = Abs(static_cast<float>(static_cast<double>(b) - a));
        const float m = Max(Abs(a), Abs(b));
        const float e = Max(static_cast<float>(static_cast<double>(kApproximatelyFactor) * m), kApproximatelyFloor);
        return d < e;
    }
    // t - Floor(t / length)·length: 0 to length for a positive length; NaN for a zero length.
    static float Repeat(float t, float length)
    {
        const float q = static_cast<float>(static_cast<double>(t) / length);
        const double whole = Floor(q);
        return static_cast<float>(static_cast<double>(t) - whole * length);
    }
    // Degrees from current to target in (-180, 180].
    static float DeltaAngle(float current, float target)
    {
        float d = Repeat(static_cast<float>(static_cast<double>(target) - current), 360.0f);
        if (d > 180.0f)
            d = static_cast<float>(static_cast<double>(d) - 360.0);
        return d;
    }

  private:
    static constexpr float kApproximatelyFactor = 0.000001f;
    static constexpr float kApproximatelyFloor = 9.403955e-38f; // 2^-123

    static double CeilDouble(float f)
    {
        const double x = f;
        const double c = std::floor(x);
        return c != x ? c + 1.0 : c;
    }
    static double RoundDouble(float f)
    {
        const double x = f;
        const double i = std::floor(x);
        const double r = x - i;
        if (r > 0.5)
            return i + 1.0;
        if (r == 0.5 && i * 0.5 - std::floor(i * 0.5) != 0.0)
            return i + 1.0;
        return i;
    }
    static int32_t WholeToInt(double whole)
    {
        // Also false for NaN.
        if (whole >= -2147483648.0 && whole < 2147483648.0)
            return static_cast<int32_t>(whole);
        return INT32_MIN;
    }
};
} // namespace ZorvaEngine
