#pragma once
// Screens of the front end that are not built yet, on the real screen base:
// - PlaceholderScreenStandIn: a screen with no hooks of its own (the pause, run-menu, continue-offer and
//   end-of-run screens of level 0 until their classes land and replace it).
// - RecordScreenStandIn: the end-of-run record screen with its two modes (a beaten friend's entry, or the new
//   best with its record); both calls are recorded in the stand-ins' call log. Its name entry holds the
//   typed name (GetPlayerName, SetPlayerName).

#include "Game/Progress/ScoreBoard.h"
#include "Game/UI/Screens/BannerMessages.h"
#include "Game/UI/Screens/MenuScreen.h"

#include <cstdint>
#include <string>
#include <vector>

class PlaceholderScreenStandIn : public MenuScreen
{
    ZORVA_SCRIPT_CLASS(PlaceholderScreenStandIn, MenuScreen, "", "PlaceholderScreenStandIn")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<PlaceholderScreenStandIn>& c) {}
};

class RecordScreenStandIn : public MenuScreen
{
    ZORVA_SCRIPT_CLASS(RecordScreenStandIn, MenuScreen, "", "RecordScreenStandIn")
  public:
    // Longest player name the screen's entry field takes.
    int32_t maxLength = 12;
    // The name typed on the screen; none until the player types one.
    scripthost::ManagedString* playerName = nullptr;

    // The typed name, or else the game-state manager's player name (the stored one or the default).
    scripthost::ManagedString* GetPlayerName();
    void SetPlayerName(scripthost::ManagedString* name);

    // Friend mode (1): the run's score and the beaten friend's entry.
    void ShowEntry(int32_t mode, float score, const std::string& playerId, int64_t entryScore);
    // Best-score mode (0): the run's score and the local score record it made.
    void ShowRecord(int32_t mode, float score, const Tumblecrest::ScoreEntryRef& record);

    static void DeclareScriptMembers(scripthost::ClassBuilder<RecordScreenStandIn>& c);
};

void DeclareScreenStandInScriptClasses(scripthost::ModuleBuilder& m);
