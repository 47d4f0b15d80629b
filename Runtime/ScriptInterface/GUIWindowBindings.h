#pragma once
// The internal calls of the GUI's windows (ZorvaEngine.GUI's window rows, ZorvaEngine.GUILayoutUtility's) and of
// the built-in skins (ZorvaEngine.GUIUtility).

namespace ZorvaEngine
{
void RegisterGUIWindowInternalCalls();
} // namespace ZorvaEngine
