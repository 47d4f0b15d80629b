/*
 * Stateless helpers for interface arithmetic: index and angle wrapping, colour and number text,
 * pixel and UV rectangles, frame-rate-independent motion, and distances to segments and quads. The
 * motion functions turn the frame time into whole milliseconds first, then apply a fixed change
 * per millisecond, so the result depends on elapsed time and hardly on how it was cut into frames.
 * The quad distances build on one another: the world version projects to the screen, and the
 * screen version tests for inside before measuring the edges. Bad corner input is reported as -1,
 * since real distances are never negative.
 */
#include "Game/UI/Toolkit/Core/UIToolkitMath.h"

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <cstdio>
#include <string>

namespace Toolkit
{
using ZorvaEngine::Mathf;
using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

namespace
{
// Platforms whose pixel centres sit half a pixel off (the engine's numbers).
bool NeedsHalfPixelShift()
{
    const int32_t platform = ZorvaEngine::Application::get_platform();
    return platform == 2 || platform == 5 || platform == 7 || platform == 10;
}

bool IsEven(float size)
{
    // An odd size cannot pass: 5 halves to 2.5, which rounds to 2 or 3 and doubles to 4 or 6. An
    // even 4 gives 2 and then 4 again.
    const int32_t whole = Mathf::RoundToInt(size);
    return whole == 2 * Mathf::RoundToInt(size * 0.5f);
}

int32_t PackChannel(float channel)
{
    // The clamp keeps an overbright channel inside its byte: 1.2 becomes 306 and then 255, where
    // 306 would spill into the neighbouring channel once shifted.
    return Mathf::Clamp(Mathf::RoundToInt(channel * 255.0f), 0, 255);
}

// The simulated milliseconds of a frame: deltaTime capped at one second.
int32_t MillisecondsOf(float deltaTime)
{
    // The cap also bounds the per-millisecond loops of the spring functions to 1000 steps after a
    // long stall.
    const float dt = deltaTime > 1.0f ? 1.0f : deltaTime;
    return Mathf::RoundToInt(dt * 1000.0f);
}

// The decay factors of DecayVelocity: false outside 0 < strength < 1000, where d = 1 − strength / 1000 is not
// a factor between 0 and 1 (the logarithm would be NaN or infinite).
bool DecayFactors(float strength, float deltaTime, float& total, float& travelScale)
{
    // Written as a negated range so that a NaN strength is rejected too.
    if (!(strength > 0.0f && strength < 1000.0f))
        return false;
    const float d = 1.0f - strength * 0.001f;
    const int32_t ms = MillisecondsOf(deltaTime);
    // The velocity keeps a share d per millisecond, so total is d to the power ms. travelScale is
    // the integral of that curve over the frame, the distance covered per unit of velocity.
    // Strength 9 over 16 ms gives d = 0.991, total about 0.865 and travelScale about 14.9, against
    // 16 without decay.
    total = Mathf::Pow(d, static_cast<float>(ms));
    travelScale = (total - 1.0f) / Mathf::Log(d);
    return true;
}
} // namespace

float UIToolkitMath::Blend(float from, float to, float factor)
{
    // The factor is not clamped, so values outside 0 to 1 extrapolate: 10 to 20 at 1.5 gives 25.
    return from * (1.0f - factor) + to * factor;
}

int32_t UIToolkitMath::LimitIndex(int32_t value, int32_t count)
{
    // Out-of-range values stick to the nearest end: with count 3, -2 gives 0 and 7 gives 2. The
    // count must be at least 1 for the result to be a valid index.
    if (value < 0)
        return 0;
    if (value < count)
        return value;
    return count - 1;
}

int32_t UIToolkitMath::CycleIndex(int32_t value, int32_t count)
{
    if (count <= 0)
        return 0;
    // The remainder, as the repeated additions and subtractions would leave it.
    int32_t result = value % count;
    // The C++ remainder keeps the sign of the dividend: -1 with count 4 leaves -1, which becomes
    // 3.
    if (result < 0)
        result += count;
    return result;
}

float UIToolkitMath::NormalizeDegrees(float angle)
{
    // Both ends of the range are kept as they are, so 180 and -180 remain distinct. 540 comes down
    // to 180.
    while (angle > 180.0f)
        angle -= 360.0f;
    while (angle < -180.0f)
        angle += 360.0f;
    return angle;
}

float UIToolkitMath::FractionOf(float value)
{
    // Flooring instead of truncating keeps the result non-negative: -0.25 gives 0.75.
    return value - static_cast<float>(Mathf::FloorToInt(value));
}

float UIToolkitMath::TurnTowards(float from, float to, float maxStep)
{
    // Normalizing the difference picks the shorter way round: from 350 to 10 it is 20, not -340,
    // so a maxStep of 5 yields 355. The sum is not normalized again, and a full step here would
    // return 370.
    float d = NormalizeDegrees(to - from);
    if (Mathf::Abs(d) > maxStep)
        d = maxStep * Mathf::Sign(d);
    return from + d;
}

int32_t UIToolkitMath::HexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    // A character that is no hex digit counts as F, so callers cannot detect bad input from the
    // result.
    return 15;
}

char16_t UIToolkitMath::HexDigitChar(int32_t n)
{
    if (n > 15)
        return u'F';
    if (n > 9)
        return static_cast<char16_t>(u'A' + (n - 10));
    return static_cast<char16_t>(u'0' + n);
}

scripthost::ManagedString* UIToolkitMath::Hex24Text(int32_t value)
{
    // The format below is written out by hand; this stops the build if the shared constant no
    // longer says the same.
    static_assert(HexDigitsFormat[0] == 'X' && HexDigitsFormat[1] == '6', "six upper-case digits");
    char text[16];
    // The mask drops the top byte, which keeps the text at six digits even for negatives: 255
    // gives 0000FF and -1 gives FFFFFF.
    std::snprintf(text, sizeof(text), "%06X", static_cast<unsigned>(value) & 0xFFFFFFu);
    return scripthost::NewStringFromUtf8(text);
}

int32_t UIToolkitMath::PackColor(ZorvaEngine::Color c)
{
    // Red lands in the top byte and alpha in the lowest. The shifts are done unsigned because a
    // red of 128 or more reaches the sign bit: opaque red is 0xFF0000FF, negative as an int32_t.
    const uint32_t packed = static_cast<uint32_t>(PackChannel(c.r)) << 24 |
                            static_cast<uint32_t>(PackChannel(c.g)) << 16 |
                            static_cast<uint32_t>(PackChannel(c.b)) << 8 | static_cast<uint32_t>(PackChannel(c.a));
    return static_cast<int32_t>(packed);
}

ZorvaEngine::Color UIToolkitMath::UnpackColor(int32_t packed)
{
    const uint32_t bits = static_cast<uint32_t>(packed);
    constexpr float kByteScale = 0.003921569f;
    // Reads the bytes in the order PackColor wrote them; a round trip is exact only to the nearest
    // 1/255 step.
    return ZorvaEngine::Color(
        static_cast<float>((bits >> 24) & 255u) * kByteScale, static_cast<float>((bits >> 16) & 255u) * kByteScale,
        static_cast<float>((bits >> 8) & 255u) * kByteScale, static_cast<float>(bits & 255u) * kByteScale);
}

ZorvaEngine::Color UIToolkitMath::UnpackColor(uint32_t packed)
{
    return UnpackColor(static_cast<int32_t>(packed));
}

scripthost::ManagedString* UIToolkitMath::BinaryText(int32_t value, int32_t bitCount)
{
    std::string text;
    // Writes the highest requested bit first: value 5 with bitCount 4 gives 0101. A bitCount of 0
    // or less gives an empty text.
    for (int32_t counter = bitCount; counter > 0;)
    {
        if (counter == 8 || counter == 16 || counter == 24)
            text += GroupSeparatorText;
        --counter;
        // Masking the shift keeps it defined for counts above 32, where the low bits simply
        // repeat.
        text += (static_cast<uint32_t>(value) >> (static_cast<uint32_t>(counter) & 31u)) & 1u ? '1' : '0';
    }
    return scripthost::NewStringFromUtf8(text);
}

ZorvaEngine::Rect UIToolkitMath::PixelRectToUV(ZorvaEngine::Rect r, int32_t width, int32_t height)
{
    // Avoids dividing by zero; the rectangle comes back still in pixels.
    if (width == 0 || height == 0)
        return r;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Pixel rows count down from the top and V counts up from the bottom, so yMax supplies the
    // lower V edge. In a 64 by 32 texture, x 16 to 32 and y 0 to 8 become U 0.25 to 0.5 and V 0.75
    // to 1.
    return ZorvaEngine::Rect::MinMaxRect(r.get_xMin() / w, 1.0f - r.get_yMax() / h, r.get_xMax() / w,
                                         1.0f - r.get_yMin() / h);
}

ZorvaEngine::Rect UIToolkitMath::UVRectToPixels(ZorvaEngine::Rect r, int32_t width, int32_t height, bool round)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    float xMin = r.get_xMin() * w;
    float xMax = r.get_xMax() * w;
    // The same vertical flip as in PixelRectToUV, undone: V 0.75 to 1 at height 32 returns to rows
    // 0 to 8.
    float yMin = (1.0f - r.get_yMax()) * h;
    float yMax = (1.0f - r.get_yMin()) * h;
    if (round)
    {
        xMin = static_cast<float>(Mathf::RoundToInt(xMin));
        xMax = static_cast<float>(Mathf::RoundToInt(xMax));
        yMin = static_cast<float>(Mathf::RoundToInt(yMin));
        yMax = static_cast<float>(Mathf::RoundToInt(yMax));
    }
    return ZorvaEngine::Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

ZorvaEngine::Rect UIToolkitMath::RoundRectEdges(ZorvaEngine::Rect r)
{
    // Edges are rounded rather than position and size, so rectangles sharing an edge still share
    // it afterwards. The size may change: 0.4 to 1.6 becomes 0 to 2.
    return ZorvaEngine::Rect::MinMaxRect(
        static_cast<float>(Mathf::RoundToInt(r.get_xMin())), static_cast<float>(Mathf::RoundToInt(r.get_yMin())),
        static_cast<float>(Mathf::RoundToInt(r.get_xMax())), static_cast<float>(Mathf::RoundToInt(r.get_yMax())));
}

ZorvaEngine::Rect UIToolkitMath::SnapUVRectToPixels(ZorvaEngine::Rect uv, int32_t width, int32_t height)
{
    return PixelRectToUV(RoundRectEdges(UVRectToPixels(uv, width, height, true)), width, height);
}

Vector3 UIToolkitMath::HalfPixelShift(Vector3 p)
{
    if (NeedsHalfPixelShift())
    {
        p.x -= 0.5f;
        p.y += 0.5f;
    }
    return p;
}

Vector3 UIToolkitMath::HalfPixelShift(Vector3 p, Vector3 size)
{
    if (NeedsHalfPixelShift())
    {
        // A centred shape of even size has its centre on a pixel boundary, one of odd size in the
        // middle of a pixel, so each axis shifts only when its size is even.
        if (IsEven(size.x))
            p.x -= 0.5f;
        if (IsEven(size.y))
            p.y += 0.5f;
    }
    return p;
}

Vector2 UIToolkitMath::ContainOffset(Vector2 minRect, Vector2 maxRect, Vector2 minArea, Vector2 maxArea)
{
    const auto axis = [](float minR, float maxR, float minA, float maxA)
    {
        const float rectSize = maxR - minR;
        const float areaSize = maxA - minA;
        // A rectangle larger than the area cannot fit, so the area grows by the excess on both
        // sides and the rectangle is made to cover it instead. Area 0 to 10 with rectangle 3 to 17
        // grows to -4 to 14, and the offset -3 gives 0 to 14.
        if (areaSize < rectSize)
        {
            const float d = rectSize - areaSize;
            minA -= d;
            maxA += d;
        }
        float offset = 0.0f;
        // At most one of the two corrections applies, because the area is now at least as large as
        // the rectangle.
        if (minR < minA)
            offset += minA - minR;
        if (maxR > maxA)
            offset -= maxR - maxA;
        return offset;
    };
    return Vector2(axis(minRect.x, maxRect.x, minArea.x, maxArea.x), axis(minRect.y, maxRect.y, minArea.y, maxArea.y));
}

Vector2 UIToolkitMath::PivotFraction(PivotPoint pivot)
{
    // The values form a grid of three columns, left to right, and three rows, top first with y =
    // 1. Value 5 is the last column of the middle row: (1, 0.5).
    const int32_t p = static_cast<int32_t>(pivot);
    Vector2 fraction;
    if (p == 1 || p == 4 || p == 7)
        fraction.x = 0.5f;
    else if (p == 2 || p == 5 || p == 8)
        fraction.x = 1.0f;
    if (p == 3 || p == 4 || p == 5)
        fraction.y = 0.5f;
    else if (p == 0 || p == 1 || p == 2)
        fraction.y = 1.0f;
    return fraction;
}

Vector3 UIToolkitMath::DecayVelocity(Vector3* velocity, float strength, float deltaTime)
{
    float total = 0.0f;
    float travelScale = 0.0f;
    // With a strength out of range nothing moves, and the velocity is left unchanged rather than
    // stopped.
    if (!DecayFactors(strength, deltaTime, total, travelScale))
        return Vector3::get_zero();
    // Travel has to use the velocity from before the decay. A velocity of 100 at strength 9 over
    // 16 ms returns about 89 and leaves about 86.5.
    const Vector3 travelled = *velocity * travelScale;
    *velocity = *velocity * total;
    return travelled * 0.06f;
}

Vector2 UIToolkitMath::DecayVelocity(Vector2* velocity, float strength, float deltaTime)
{
    float total = 0.0f;
    float travelScale = 0.0f;
    if (!DecayFactors(strength, deltaTime, total, travelScale))
        return Vector2::get_zero();
    const Vector2 travelled = *velocity * travelScale;
    *velocity = *velocity * total;
    return travelled * 0.06f;
}

float UIToolkitMath::SpringFactor(float strength, float deltaTime)
{
    const int32_t ms = MillisecondsOf(deltaTime);
    float f = 0.0f;
    // Each millisecond closes the same share of the remaining gap: strength 100 gives 0.1, 0.19,
    // then 0.271. Two frames of 8 ms therefore end where one of 16 ms does.
    for (int32_t i = 0; i < ms; ++i)
        f = Mathf::Lerp(f, 1.0f, strength * 0.001f);
    return f;
}

float UIToolkitMath::SpringStep(float from, float to, float strength, float deltaTime)
{
    const int32_t ms = MillisecondsOf(deltaTime);
    // Steps the value itself, which matches one blend by SpringFactor apart from float rounding.
    for (int32_t i = 0; i < ms; ++i)
        from = Mathf::Lerp(from, to, strength * 0.001f);
    return from;
}

Vector2 UIToolkitMath::SpringStep(Vector2 from, Vector2 to, float strength, float deltaTime)
{
    // One factor serves both components, so the point moves along a straight line to the target.
    return Vector2::Lerp(from, to, SpringFactor(strength, deltaTime));
}

Vector3 UIToolkitMath::SpringStep(Vector3 from, Vector3 to, float strength, float deltaTime)
{
    return Vector3::Lerp(from, to, SpringFactor(strength, deltaTime));
}

ZorvaEngine::Quaternion UIToolkitMath::SpringStep(ZorvaEngine::Quaternion from, ZorvaEngine::Quaternion to,
                                                  float strength, float deltaTime)
{
    return ZorvaEngine::Quaternion::Slerp(from, to, SpringFactor(strength, deltaTime));
}

float UIToolkitMath::PointSegmentDistance(Vector2 point, Vector2 a, Vector2 b)
{
    const Vector2 ab = b - a;
    const float l2 = ab.get_sqrMagnitude();
    // Both ends coincide, so there is no direction to project on and the division below would be
    // by zero.
    if (l2 == 0.0f)
        return (point - a).get_magnitude();
    // The position of the point's projection along the segment, 0 at a and 1 at b. For a (0,0), b
    // (10,0) and point (13,4) it is 1.3, past the end, so the distance to b is returned: 5.
    const float t = Vector2::Dot(point - a, ab) / l2;
    if (t < 0.0f)
        return (point - a).get_magnitude();
    if (t > 1.0f)
        return (point - b).get_magnitude();
    return (point - (a + ab * t)).get_magnitude();
}

float UIToolkitMath::ScreenQuadDistance(const Vector2* corners, int32_t cornerCount, Vector2 point)
{
    if (corners == nullptr || cornerCount < 4)
        return -1.0f;
    bool inside = false;
    // Counts edge crossings of a ray from the point; an odd number means inside. Index 4 wraps to
    // corner 0, so the first round compares that corner with itself and changes nothing, and the
    // last one closes the quad.
    for (int32_t i = 0, j = 4; i <= 4; j = i++)
    {
        const Vector2& ci = corners[CycleIndex(i, 4)];
        const Vector2& cj = corners[CycleIndex(j, 4)];
        // The first test also guards the division: it holds only when the two corners differ in y.
        if ((point.y < ci.y) != (point.y < cj.y) && point.x < (cj.x - ci.x) * (point.y - ci.y) / (cj.y - ci.y) + ci.x)
            inside = !inside;
    }
    if (inside)
        return 0.0f;
    float dist = -1.0f;
    for (int32_t i = 0; i < 4; ++i)
    {
        const float e = PointSegmentDistance(point, corners[i], corners[CycleIndex(i + 1, 4)]);
        // The negative start value lets the first edge in whatever its length.
        if (e < dist || dist < 0.0f)
            dist = e;
    }
    return dist;
}

float UIToolkitMath::ScreenQuadDistance(scripthost::ArrayOf<Vector2>* corners, Vector2 point)
{
    if (corners == nullptr)
        return -1.0f;
    // An empty array has no first element to point at, so null is passed and the result is -1.
    return ScreenQuadDistance(corners->GetLength() > 0 ? &(*corners)[0] : nullptr, corners->GetLength(), point);
}

float UIToolkitMath::WorldQuadDistance(scripthost::ArrayOf<Vector3>* corners, Vector2 point,
                                       ZorvaEngine::Camera* camera)
{
    if (corners == nullptr || corners->GetLength() < 4)
        return -1.0f;
    Vector2 screen[4];
    // Depth is dropped after projection, so point must be in the same screen coordinates. The
    // camera must not be null once there are four corners.
    for (int32_t i = 0; i < 4; ++i)
        screen[i] = Vector2(camera->WorldToScreenPoint((*corners)[i]));
    return ScreenQuadDistance(screen, 4, point);
}

void UIToolkitMath::DeclareScriptMembers(scripthost::ClassBuilder<UIToolkitMath>& c)
{
    c.Method<&UIToolkitMath::Blend>("Blend")
        .Method<&UIToolkitMath::LimitIndex>("LimitIndex")
        .Method<&UIToolkitMath::CycleIndex>("CycleIndex")
        .Method<&UIToolkitMath::NormalizeDegrees>("NormalizeDegrees")
        .Method<&UIToolkitMath::FractionOf>("FractionOf")
        .Method<&UIToolkitMath::TurnTowards>("TurnTowards")
        .Method<&UIToolkitMath::Hex24Text>("Hex24Text")
        .Method<static_cast<int32_t (*)(ZorvaEngine::Color)>(&UIToolkitMath::PackColor)>("PackColor")
        .Method<&UIToolkitMath::BinaryText>("BinaryText")
        .Method<&UIToolkitMath::SpringFactor>("SpringFactor");
}
} // namespace Toolkit
