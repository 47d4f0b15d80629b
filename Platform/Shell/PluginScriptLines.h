#pragma once
// The headless script's plugin lines: each answers the device-utilities plugin's oldest pending view of its
// kind (pellucet-button, pellucet-prompt, pellucet-close, pellucet-result, pellucet-pick,
// pellucet-cancel-pick), plays the document cloud's other device (cloud-...; see ShellSettings.h), the game
// network's screen's "Done" (gamecenter-done), or the ads service's close of its shown content
// (brandrel-close [dismiss type]) and a reward it unlocks (brandrel-reward <name> <quantity> <receipt>), or the
// close of the store kit's shown product page (storekit-close).

#include "Platform/Shell/ShellSettings.h"

namespace shell
{
// Plays the event when it is a plugin line: true then (whether or not a view was waiting).
bool PlayPluginScriptLine(const ScriptedEvent& event);
} // namespace shell
