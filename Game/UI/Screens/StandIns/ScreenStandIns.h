#pragma once
// Screens of the front end that are not built yet, on the real screen base:
// - PlaceholderScreenStandIn: a screen with no hooks of its own (the main menu, the in-run, pause, run-menu,
//   continue-offer and end-of-run screens of level 0 until their classes land and replace it).
// - FirstRunScreenStandIn: the first-run tutorial; `HasBeenSeen` answers its static `seen` (set by tests).
// - RecordScreenStandIn: the end-of-run record screen with its two modes (a beaten friend's entry, or the new
//   best with its record); both calls are recorded in the stand-ins' call log.
// - SetCompleteBannerStandIn: the banner message that announces the day's reward, filled with the reward item
//   (recorded in the call log); presented, it shows its group and hides it after displayTime seconds.

#include "Game/Progress/ScoreBoard.h"
#include "Game/UI/Screens/BannerMessages.h"
#include "Game/UI/Screens/MenuScreen.h"

#include <cstdint>
#include <string>

class PlaceholderScreenStandIn : public MenuScreen
{
    ZORVA_SCRIPT_CLASS(PlaceholderScreenStandIn, MenuScreen, "", "PlaceholderScreenStandIn")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<PlaceholderScreenStandIn>& c) {}
};

class FirstRunScreenStandIn : public MenuScreen
{
    ZORVA_SCRIPT_CLASS(FirstRunScreenStandIn, MenuScreen, "", "FirstRunScreenStandIn")
  public:
    static inline bool seen = true;
    static bool HasBeenSeen() { return seen; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<FirstRunScreenStandIn>& c) {}
};

class RecordScreenStandIn : public MenuScreen
{
    ZORVA_SCRIPT_CLASS(RecordScreenStandIn, MenuScreen, "", "RecordScreenStandIn")
  public:
    // Longest player name the screen's entry field takes.
    int32_t maxLength = 12;

    // Friend mode (1): the run's score and the beaten friend's entry.
    void ShowEntry(int32_t mode, float score, const std::string& playerId, int64_t entryScore);
    // Best-score mode (0): the run's score and the local score record it made.
    void ShowRecord(int32_t mode, float score, const Tumblecrest::ScoreEntryRef& record);

    static void DeclareScriptMembers(scripthost::ClassBuilder<RecordScreenStandIn>& c);
};

class ItemStandIn;

class SetCompleteBannerStandIn : public BannerMessage
{
    ZORVA_SCRIPT_CLASS(SetCompleteBannerStandIn, BannerMessage, "", "SetCompleteBannerStandIn")
  public:
    ItemStandIn* reward = nullptr;
    float displayTime = 3.0f;

    void SetReward(ItemStandIn* value);
    void Present() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<SetCompleteBannerStandIn>& c);
};

void DeclareScreenStandInScriptClasses(scripthost::ModuleBuilder& m);
