#pragma once
// The literals of the drag helpers (drag mover, camera panner and the drag forwarders).

namespace Toolkit
{
// After the panner object's hierarchy path.
inline constexpr const char* NoBoundsRootError = " needs a bounds root (UICameraPanner.boundsRoot); the panner is "
                                                 "disabled";
} // namespace Toolkit
