#pragma once
// The warnings and errors of the interface tweens and the animation player.

namespace Toolkit
{
inline constexpr const char* VolumeTweenNoSourceText = "UIVolumeTween needs an AudioSource on its object or below it";
inline constexpr const char* FieldOfViewTweenNoCameraText = "UIFieldOfViewTween needs a Camera on its object";
inline constexpr const char* OrthoSizeTweenNoCameraText = "UIOrthoSizeTween needs a Camera on its object";
inline constexpr const char* HeightTweenNoWidgetText = "UIHeightTween needs a UIWidget on its object";
inline constexpr const char* WidthTweenNoWidgetText = "UIWidthTween needs a UIWidget on its object";
inline constexpr const char* NothingToTintWarning = " has nothing to tint (no UIWidget, renderer or light)";
} // namespace Toolkit
