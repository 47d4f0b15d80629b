#pragma once
// The natives of ZorvaEngine.GUIUtility that the engine has yet: get_systemCopyBuffer and
// set_systemCopyBuffer over the core's copy buffer.

namespace ZorvaEngine
{
void RegisterGUIUtilityInternalCalls();
} // namespace ZorvaEngine
