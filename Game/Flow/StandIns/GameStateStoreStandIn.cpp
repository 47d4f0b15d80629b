/*
 * Serves keyed values from one in-memory profile, created on first use, and counts saves instead
 * of writing anything. SetInt marks a change as pending, and the save calls clear that mark and
 * raise the save count.
 */
#include "Game/Flow/StandIns/GameStateStoreStandIn.h"

#include "Game/Flow/FlowText.h"
#include "Game/Progress/Profile.h"

#include <memory>

namespace
{
std::unique_ptr<Tumblecrest::Profile>& ProfileSlot()
{
    static std::unique_ptr<Tumblecrest::Profile> profile;
    return profile;
}
int32_t g_SaveCount = 0;
// Changes since the last save (the stand-in's own count: the profile keeps its count to itself).
int32_t g_Unsaved = 0;
} // namespace

Tumblecrest::Profile& GameStateStoreStandIn::CurrentProfile()
{
    std::unique_ptr<Tumblecrest::Profile>& slot = ProfileSlot();
    if (!slot)
        slot = std::make_unique<Tumblecrest::Profile>();
    return *slot;
}

bool GameStateStoreStandIn::HasKey(scripthost::ManagedString* key)
{
    // A null key counts as missing here and in the getters, and SetInt ignores it.
    return key != nullptr && CurrentProfile().HasKey(flowtext::Utf8(key));
}

int32_t GameStateStoreStandIn::GetInt(scripthost::ManagedString* key)
{
    return key != nullptr ? CurrentProfile().GetInt(flowtext::Utf8(key)) : 0;
}

void GameStateStoreStandIn::SetInt(scripthost::ManagedString* key, int32_t value)
{
    if (key == nullptr)
        return;
    CurrentProfile().SetInt(flowtext::Utf8(key), value);
    // Setting a key to the value it already has also counts as a change.
    ++g_Unsaved;
}

float GameStateStoreStandIn::GetFloat(scripthost::ManagedString* key)
{
    return key != nullptr ? CurrentProfile().GetFloat(flowtext::Utf8(key)) : 0.0f;
}

void GameStateStoreStandIn::SaveProfile()
{
    // After two SetInt calls, two SaveProfile calls raise the save count by one only.
    if (g_Unsaved == 0)
        return;
    g_Unsaved = 0;
    ++g_SaveCount;
}

// Counts as a save even when nothing is pending, unlike SaveProfile.
void GameStateStoreStandIn::SaveAll()
{
    g_Unsaved = 0;
    ++g_SaveCount;
}

int32_t GameStateStoreStandIn::GetSaveCount()
{
    return g_SaveCount;
}

void GameStateStoreStandIn::ResetForTests()
{
    // References obtained earlier from CurrentProfile become invalid here; the next call creates a
    // new profile.
    ProfileSlot().reset();
    g_SaveCount = 0;
    g_Unsaved = 0;
}
