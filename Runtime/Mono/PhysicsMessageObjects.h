#pragma once
// The script objects of the physics messages whose argument the physics modules build: a 2D collision
// message (kind 100007) carries the 2D module's contact report, which the module turns into a Collision2D
// for each receiving behaviour. Empty until the 2D module is wired; the behaviour then receives null.

#include "Runtime/Mono/ScriptingTypes.h"

struct MessageData;

using Collision2DScriptObjectFactory = ScriptingObjectPtr (*)(const MessageData& data);

void SetCollision2DScriptObjectFactory(Collision2DScriptObjectFactory factory);
Collision2DScriptObjectFactory GetCollision2DScriptObjectFactory();
