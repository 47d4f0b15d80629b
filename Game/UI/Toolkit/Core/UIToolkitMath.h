#pragma once
// UIToolkitMath: the toolkit's pure helper functions: index wrapping, angles, hexadecimal and binary text,
// packed colours, texture-rectangle conversions, pivot fractions, frame-rate independent springs and decay
// (one step per simulated millisecond, at most one second per frame), and point-to-quad distances for hit
// tests. All arithmetic is 32-bit float; rounding to whole numbers goes to the nearest, ties to even. No
// state; main thread only.

#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>

namespace Toolkit
{
class UISpriteWidget;

// UIWidget/PivotPoint: row by row from the upper left.
enum class PivotPoint : int32_t
{
    UpperLeft = 0,
    UpperCentre = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    Middle = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCentre = 7,
    LowerRight = 8,
};

class UIToolkitMath
{
  public:
    // ---- Scalars and indices ----
    // from × (1 − factor) + to × factor, factor not clamped.
    static float Blend(float from, float to, float factor);
    // 0 below 0, count − 1 at or above count (so −1 for a count of 0).
    static int32_t LimitIndex(int32_t value, int32_t count);
    // value wrapped into 0 .. count − 1; 0 for a count of 0 or less.
    static int32_t CycleIndex(int32_t value, int32_t count);
    // Into −180 .. 180 (both ends stay).
    static float NormalizeDegrees(float angle);
    static float FractionOf(float value);
    // from moved towards to the short way round, at most maxStep degrees.
    static float TurnTowards(float from, float to, float maxStep);

    // ---- Hexadecimal, binary and colour text ----
    // 0..9, A..F / a..f; every other character gives 15.
    static int32_t HexDigitValue(char16_t c);
    static char16_t HexDigitChar(int32_t n);
    // The low 24 bits as six upper-case hexadecimal digits (HexDigitsFormat).
    static scripthost::ManagedString* Hex24Text(int32_t value);
    // Red in bits 24..31 down to alpha in 0..7; each channel is clamped to 0..255 after rounding.
    static int32_t PackColor(ZorvaEngine::Color c);
    static ZorvaEngine::Color UnpackColor(int32_t packed);
    static ZorvaEngine::Color UnpackColor(uint32_t packed);
    // bitCount digits from bit bitCount − 1 down to 0, GroupSeparatorText before bits 23, 15 and 7.
    static scripthost::ManagedString* BinaryText(int32_t value, int32_t bitCount);

    // ---- Texture rectangles ----
    static ZorvaEngine::Rect PixelRectToUV(ZorvaEngine::Rect r, int32_t width, int32_t height);
    static ZorvaEngine::Rect UVRectToPixels(ZorvaEngine::Rect r, int32_t width, int32_t height, bool round);
    static ZorvaEngine::Rect RoundRectEdges(ZorvaEngine::Rect r);
    static ZorvaEngine::Rect SnapUVRectToPixels(ZorvaEngine::Rect uv, int32_t width, int32_t height);

    // ---- Positions and offsets ----
    // Half a pixel left and up on the platforms that need it (2, 5, 7 and 10); otherwise p.
    static ZorvaEngine::Vector3 HalfPixelShift(ZorvaEngine::Vector3 p);
    // The same, each axis only when the size on it is an even whole number.
    static ZorvaEngine::Vector3 HalfPixelShift(ZorvaEngine::Vector3 p, ZorvaEngine::Vector3 size);
    // The offset that moves the rectangle back inside the area (widened by the size difference on each
    // side when the area is smaller).
    static ZorvaEngine::Vector2 ContainOffset(ZorvaEngine::Vector2 minRect, ZorvaEngine::Vector2 maxRect,
                                              ZorvaEngine::Vector2 minArea, ZorvaEngine::Vector2 maxArea);
    static ZorvaEngine::Vector2 PivotFraction(PivotPoint pivot);

    // ---- Bounds of widget subtrees ----
    // World box around the enabled widgets under t; a zero box at t's position when none is enabled.
    static ZorvaEngine::Bounds WorldWidgetBounds(ZorvaEngine::Transform* t);
    // Box around the widgets under content (enabled ones, or all with includeDisabled, inactive objects
    // then included) in relativeTo's local space; a zero box at the origin when none contributes.
    static ZorvaEngine::Bounds LocalWidgetBounds(ZorvaEngine::Transform* relativeTo, ZorvaEngine::Transform* content,
                                                 bool includeDisabled);
    static ZorvaEngine::Bounds LocalWidgetBounds(ZorvaEngine::Transform* t) { return LocalWidgetBounds(t, t, false); }
    // Box around a nine-slice sprite's border-inset corners in relativeTo's local space (no enabled test);
    // for the other modes, LocalWidgetBounds(relativeTo, the sprite's transform).
    static ZorvaEngine::Bounds LocalSpriteInnerBounds(ZorvaEngine::Transform* relativeTo, UISpriteWidget* sprite);
    static ZorvaEngine::Bounds LocalWidgetBounds(ZorvaEngine::Transform* t, bool includeDisabled)
    {
        return LocalWidgetBounds(t, t, includeDisabled);
    }
    static ZorvaEngine::Bounds LocalWidgetBounds(ZorvaEngine::Transform* relativeTo, ZorvaEngine::Transform* content)
    {
        return LocalWidgetBounds(relativeTo, content, false);
    }

    // ---- Springs and decay ----
    // Distance travelled this frame; the velocity decays in place. Outside 0 < strength < 1000 the decay has
    // no meaning: zero travel and the velocity unchanged.
    static ZorvaEngine::Vector3 DecayVelocity(ZorvaEngine::Vector3* velocity, float strength, float deltaTime);
    static ZorvaEngine::Vector2 DecayVelocity(ZorvaEngine::Vector2* velocity, float strength, float deltaTime);
    // Interpolation factor 0..1 of a spring of the strength over the frame.
    static float SpringFactor(float strength, float deltaTime);
    static float SpringStep(float from, float to, float strength, float deltaTime);
    static ZorvaEngine::Vector2 SpringStep(ZorvaEngine::Vector2 from, ZorvaEngine::Vector2 to, float strength,
                                           float deltaTime);
    static ZorvaEngine::Vector3 SpringStep(ZorvaEngine::Vector3 from, ZorvaEngine::Vector3 to, float strength,
                                           float deltaTime);
    static ZorvaEngine::Quaternion SpringStep(ZorvaEngine::Quaternion from, ZorvaEngine::Quaternion to, float strength,
                                              float deltaTime);

    // ---- Distances for hit tests ----
    static float PointSegmentDistance(ZorvaEngine::Vector2 point, ZorvaEngine::Vector2 a, ZorvaEngine::Vector2 b);
    // 0 inside the quadrilateral, else the distance to its nearest edge; −1 for fewer than four corners.
    static float ScreenQuadDistance(const ZorvaEngine::Vector2* corners, int32_t cornerCount,
                                    ZorvaEngine::Vector2 point);
    static float ScreenQuadDistance(scripthost::ArrayOf<ZorvaEngine::Vector2>* corners, ZorvaEngine::Vector2 point);
    // ScreenQuadDistance of the corners projected by the camera (z dropped); −1 for fewer than four.
    static float WorldQuadDistance(scripthost::ArrayOf<ZorvaEngine::Vector3>* corners, ZorvaEngine::Vector2 point,
                                   ZorvaEngine::Camera* camera);

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIToolkitMath>& c);
};
} // namespace Toolkit
