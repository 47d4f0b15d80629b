/*
 * Turns calls on screens into single call-log lines that start with the name of the screen's game
 * object.
 */
#include "Game/Flow/StandIns/MenuScreenStandIn.h"

#include "Game/Flow/FlowText.h"
#include "Game/World/Terrain/StandIns/StandInCallLog.h"

#include <cstdio>

std::string MenuScreenStandIn::LogName(MenuScreenStandIn* screen)
{
    // Answers for null as well, so callers can log a screen before they have checked it.
    if (!flowtext::IsLive(screen))
        return "null";
    return flowtext::Utf8(screen->get_gameObject()->get_name());
}

void MenuScreenStandIn::DeclareScriptMembers(scripthost::ClassBuilder<MenuScreenStandIn>& c) {}

void RecordScreenStandIn::ShowEntry(int32_t mode, float score, const std::string& playerId, int64_t entryScore)
{
    // snprintf cuts the line at 159 characters, so an overlong name shortens the entry instead of
    // overrunning the buffer.
    char line[160];
    std::snprintf(line, sizeof(line), "%s.ShowEntry %d %g %s %lld", LogName(this).c_str(), mode, score,
                  playerId.c_str(), static_cast<long long>(entryScore));
    StandInCallLog::Record(line);
}

void RecordScreenStandIn::ShowRecord(int32_t mode, float score, const Tumblecrest::ScoreEntryRef& record)
{
    char line[160];
    // A missing record still fills both places: a screen named Result with mode 0 and score 12.5
    // logs "Result.ShowRecord 0 12.5 null 0".
    std::snprintf(line, sizeof(line), "%s.ShowRecord %d %g %s %g", LogName(this).c_str(), mode, score,
                  record ? record->Name.c_str() : "null", record ? record->Score : 0.0f);
    StandInCallLog::Record(line);
}

void RecordScreenStandIn::DeclareScriptMembers(scripthost::ClassBuilder<RecordScreenStandIn>& c)
{
    c.Field<&RecordScreenStandIn::maxLength>("maxLength");
}
