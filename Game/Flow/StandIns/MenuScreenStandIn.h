#pragma once
// MenuScreenStandIn: a screen of the menu manager's screen stack, until the front-end screens land; it is only
// an identity the stack holds (its object's name names it in the call log). RecordScreenStandIn: the
// end-of-run result screen with its two modes (a beaten friend's entry, or the new best with its record).

#include "Game/Progress/ScoreBoard.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <string>

class MenuScreenStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(MenuScreenStandIn, ZorvaEngine::MonoBehaviour, "", "MenuScreenStandIn")
  public:
    // The name the call log uses: the screen object's name, "null" for none.
    static std::string LogName(MenuScreenStandIn* screen);
    static void DeclareScriptMembers(scripthost::ClassBuilder<MenuScreenStandIn>& c);
};

class RecordScreenStandIn : public MenuScreenStandIn
{
    ZORVA_SCRIPT_CLASS(RecordScreenStandIn, MenuScreenStandIn, "", "RecordScreenStandIn")
  public:
    // Longest player name the screen's entry field takes.
    int32_t maxLength = 12;

    // Friend mode (1): the run's score and the beaten friend's entry.
    void ShowEntry(int32_t mode, float score, const std::string& playerId, int64_t entryScore);
    // Best-score mode (0): the run's score and the local score record it made.
    void ShowRecord(int32_t mode, float score, const Tumblecrest::ScoreEntryRef& record);

    static void DeclareScriptMembers(scripthost::ClassBuilder<RecordScreenStandIn>& c);
};
