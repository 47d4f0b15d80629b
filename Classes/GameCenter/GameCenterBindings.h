#pragma once
// The natives of GameCenterPlatform's and GcLeaderboard's internal calls: each forwards the script's request
// to the game-network glue (GameCenter.h). They sit with the glue, above the script interface, so the shell
// registers them with its own natives.

#include "Runtime/ScriptInterface/Math/InternalCallEntry.h"

ZorvaEngine::InternalCallTable GetGameCenterInternalCalls();
void RegisterGameCenterInternalCalls();
