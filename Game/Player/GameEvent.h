#pragma once
// The game's static event type lives with the slope's core, the lowest game area that raises events.

#include "Game/World/Terrain/GameEvent.h"
