#pragma once
// The headless script's plugin lines: each answers the device-utilities plugin's oldest pending view of its
// kind (pellucet-button, pellucet-prompt, pellucet-close, pellucet-result, pellucet-pick,
// pellucet-cancel-pick), plays the document cloud's other device (cloud-...; see ShellSettings.h), or the game
// network's screen's "Done" (gamecenter-done).

#include "Platform/Shell/ShellSettings.h"

namespace shell
{
// Plays the event when it is a plugin line: true then (whether or not a view was waiting).
bool PlayPluginScriptLine(const ScriptedEvent& event);
} // namespace shell
