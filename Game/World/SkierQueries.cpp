/*
 * Recognises a player's form by script class name, searching the class itself and then its
 * ancestors.
 */
#include "Game/World/SkierQueries.h"

#include "Game/Flow/FlowText.h"
#include "Platform/ScriptHost/HostClass.h"

namespace
{
bool IsOfClassNamed(Player* player, const char* name)
{
    if (!flowtext::IsLive(player))
        return false;
    // Climbing the parents makes a class derived from the named one count as well; a dead or null
    // player has already returned false.
    for (const scripthost::HostClass* k = player->GetClass(); k != nullptr; k = k->parent)
        if (k->name == name)
            return true;
    return false;
}
} // namespace

namespace worldobjects
{
bool IsBellySlideForm(Player* player)
{
    return IsOfClassNamed(player, "PlayerSkierBellyslide");
}

bool IsMountedForm(Player* player)
{
    return IsOfClassNamed(player, "PlayerSkierMounted");
}

std::vector<CircleCollider*> SkierMotors()
{
    return {};
}
} // namespace worldobjects
