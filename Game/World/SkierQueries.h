#pragma once
// What the world objects ask of the skiing characters: whether a player is in the belly-slide or a mounted
// form, and the motors of the enabled skiing characters in the order the skiers list them.

#include "Game/Player/CircleCollider.h"
#include "Game/Player/Player.h"

#include <vector>

namespace worldobjects
{
bool IsBellySlideForm(Player* player);
bool IsMountedForm(Player* player);
std::vector<CircleCollider*> SkierMotors();
} // namespace worldobjects
