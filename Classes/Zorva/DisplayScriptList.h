#pragma once
// The script side's display list: Display.RecreateDisplayList (static, one argument: an array of native
// pointers, the screen handles) through the script host. Nothing happens without a script runtime.

void RecreateDisplayListThroughScriptHost(void* const* screens, int count);
