#pragma once
// The natives that reach the GUI state, its clip stack and the GUI manager: ZorvaEngine.GUI's colours, flags,
// depth, tooltips and named controls; ZorvaEngine.GUIUtility's control IDs, hot and keyboard control, mouse
// and text-field flags; every call of ZorvaEngine.GUIClip; ZorvaEngine.GUISettings' cursor flash speed.

namespace ZorvaEngine
{
void RegisterGUIStateInternalCalls();
} // namespace ZorvaEngine
