#include "Game/UI/Screens/StandIns/ScreenStandIns.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Progress/Item.h"
#include "Game/World/Consumables.h"
#include "Game/World/Terrain/StandIns/StandInCallLog.h"

#include <cstdio>

namespace
{
std::string NameOf(MenuScreen* screen)
{
    return flowtext::IsLive(screen) ? flowtext::Utf8(screen->get_gameObject()->get_name()) : std::string("null");
}
} // namespace

void RecordScreenStandIn::ShowEntry(int32_t mode, float score, const std::string& playerId, int64_t entryScore)
{
    char line[160];
    std::snprintf(line, sizeof(line), "%s.ShowEntry %d %g %s %lld", NameOf(this).c_str(), mode, score, playerId.c_str(),
                  static_cast<long long>(entryScore));
    StandInCallLog::Record(line);
}

void RecordScreenStandIn::ShowRecord(int32_t mode, float score, const Tumblecrest::ScoreEntryRef& record)
{
    char line[160];
    std::snprintf(line, sizeof(line), "%s.ShowRecord %d %g %s %g", NameOf(this).c_str(), mode, score,
                  record ? record->Name.c_str() : "null", record ? record->Score : 0.0f);
    StandInCallLog::Record(line);
}

scripthost::ManagedString* RecordScreenStandIn::GetPlayerName()
{
    if (playerName != nullptr)
        return playerName;
    SlopeGameManager* manager = SlopeGameManager::Live();
    return manager != nullptr ? manager->GetPlayerName() : flowtext::Str("");
}

void RecordScreenStandIn::SetPlayerName(scripthost::ManagedString* name)
{
    playerName = name;
}

void RecordScreenStandIn::DeclareScriptMembers(scripthost::ClassBuilder<RecordScreenStandIn>& c)
{
    c.Field<&RecordScreenStandIn::maxLength>("maxLength")
        .Field<&RecordScreenStandIn::playerName>("playerName", scripthost::kFieldNotSerialized)
        .Method<&RecordScreenStandIn::GetPlayerName>("GetPlayerName")
        .Method<&RecordScreenStandIn::SetPlayerName>("SetPlayerName");
}

void DeclareScreenStandInScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PlaceholderScreenStandIn>();
    m.Class<RecordScreenStandIn>();
}
