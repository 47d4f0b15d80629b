#pragma once
// RecordScreen: the screen the game-state manager pushes after a run that made a score worth recording. It
// holds one leaderboard entry panel per portrait mode and shows the one that fits the result: the platform
// player's entry (mode 1, portrait through the social manager) or a local record (mode 0, the name the
// player may edit and the record's picture from the screen's picture list, by the record's rank). When the
// screen hides, a local record's name becomes the player's default name (a localised default name is stored
// as none) and the profile is saved, also without a record. The back key is swallowed here. The continue
// button pushes the screen the game-state manager names after a record.
//
// Names typed through the name entry lose their control characters and are cut to `maxLength` characters;
// a platform result has no local record, so its name is not the player's to edit. Main thread only.

#include "Game/Progress/ScoreBoard.h"
#include "Game/Progress/Social/SocialManager.h"
#include "Game/UI/Screens/MenuScreen.h"

#include <cstdint>
#include <string>

class LeaderboardEntryPanel;
class PictureList;

class RecordScreen : public MenuScreen
{
    ZORVA_SCRIPT_CLASS(RecordScreen, MenuScreen, "", "RecordScreen")
  public:
    // The result modes.
    static constexpr int32_t kLocalRecord = 0;
    static constexpr int32_t kPlatformEntry = 1;
    // The debug line of a shown entry: the prefix, the mode, the separator and the score.
    static constexpr const char* kShowEntryLogPrefix = "Record screen: mode ";
    static constexpr const char* kShowEntryLogSeparator = ", score ";

    // ---- Serialized, in order (after the screen's) ----
    scripthost::ArrayOf<LeaderboardEntryPanel*>* entryPanels = nullptr;
    PictureList* pictures = nullptr;
    // The most characters of a player name (the name entry cuts longer ones).
    int32_t maxLength = 12;
    LeaderboardEntryPanel* selectedPanel = nullptr;

    // The local record on show, or none.
    Tumblecrest::ScoreEntryRef record;

    // The panel of the mode shows the entry and every other panel hides; no panel of the mode selects none.
    void ShowEntry(int32_t mode, float score, const LeaderboardScore& entry);
    // A local result: ShowEntry with the record's name, then the record's picture without frame or
    // placeholder. A missing record shows an empty entry.
    void ShowRecord(int32_t mode, float score, const Tumblecrest::ScoreEntryRef& localRecord);
    void SelectPanel(LeaderboardEntryPanel* panel, float score, const LeaderboardScore& entry);
    // The record's name, or without a record the game-state manager's default player name.
    scripthost::ManagedString* GetPlayerName();
    // The typed name, cleaned (see CleanName), becomes the record's and shows on the selected panel.
    void SetPlayerName(scripthost::ManagedString* name);
    // The continue button.
    void Continue();
    // The name without control characters, cut to `maxLength` characters (UTF-16 units; a negative maximum
    // cuts nothing).
    std::u16string CleanName(const std::u16string& name) const;

    bool OnBackKey() override;
    void OnHide() override;

    static void DeclareScriptMembers(scripthost::ClassBuilder<RecordScreen>& c);
};

void DeclareRecordScreenScriptClasses(scripthost::ModuleBuilder& m);
