#include "Game/UI/Screens/StandIns/ScreenStandIns.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/StandIns/ItemStandIns.h"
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

void RecordScreenStandIn::DeclareScriptMembers(scripthost::ClassBuilder<RecordScreenStandIn>& c)
{
    c.Field<&RecordScreenStandIn::maxLength>("maxLength");
}

void SetCompleteBannerStandIn::SetReward(ItemStandIn* value)
{
    reward = value;
    StandInCallLog::Record("SetCompleteBanner.SetReward " +
                           (flowtext::IsLive(value) ? value->LogName() : std::string("null")));
}

void SetCompleteBannerStandIn::Present()
{
    ShowGroup();
    ScheduleHide(displayTime);
}

void SetCompleteBannerStandIn::DeclareScriptMembers(scripthost::ClassBuilder<SetCompleteBannerStandIn>& c)
{
    c.Field<&SetCompleteBannerStandIn::reward>("reward", scripthost::kFieldPrivate)
        .Field<&SetCompleteBannerStandIn::displayTime>("displayTime")
        .Method<&SetCompleteBannerStandIn::SetReward>("SetReward")
        .Method<&SetCompleteBannerStandIn::Present>("Present");
}

void DeclareScreenStandInScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PlaceholderScreenStandIn>();
    m.Class<FirstRunScreenStandIn>();
    m.Class<RecordScreenStandIn>();
    m.Class<SetCompleteBannerStandIn>();
}
