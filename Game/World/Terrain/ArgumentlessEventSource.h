#pragma once
// A component that offers one event without arguments to listeners that know only the component (the
// counting social reporters take any such component as their source). It lives with the game's event type,
// so that a behaviour of any game area can offer its event.

#include "Game/World/Terrain/GameEvent.h"

class ArgumentlessEventSource
{
  public:
    virtual ~ArgumentlessEventSource() = default;
    virtual GameEvent<>& ArgumentlessEvent() = 0;
};
