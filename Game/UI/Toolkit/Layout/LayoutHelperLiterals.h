#pragma once
// The literals of the toolkit's small layout helpers.

namespace Toolkit
{
// The object that carries the debug overlay (kept across scene loads).
inline constexpr const char* DebugOverlayObjectName = "_UIDebugOverlay";
} // namespace Toolkit
