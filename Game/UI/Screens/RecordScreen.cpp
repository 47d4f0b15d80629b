/*
 * Shows a score on the entry panel that matches its mode and lets the player rename a local
 * record. ShowRecord passes through ShowEntry and SelectPanel, then keeps the record and adds its
 * picture. While `record` is set, GetPlayerName and SetPlayerName work on it; without one, the
 * getter falls back to the manager and the setter does nothing. OnHide hands the name to the
 * manager, saves the profile and drops both the record and the selected panel.
 */
#include "Game/UI/Screens/RecordScreen.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/UI/Screens/LeaderboardEntryPanel.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Widgets/PictureList.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cstdio>

using flowtext::IsLive;

namespace
{
// Accepts a null or destroyed panel, so callers such as OnHide need just one check on the result.
TransitionGroup* EntryGroupOf(LeaderboardEntryPanel* panel)
{
    return IsLive(panel) && IsLive(panel->group) ? panel->group : nullptr;
}

// C0 and C1 control characters and DEL.
bool IsNameControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}
} // namespace

void RecordScreen::ShowEntry(int32_t mode, float score, const LeaderboardScore& entry)
{
    char number[32];
    // Six significant digits at most: a score of 1234567 is logged as 1.23457e+06. This affects
    // the log line only; the panel receives the float itself.
    std::snprintf(number, sizeof number, "%g", static_cast<double>(score));
    ZorvaEngine::Debug::Log(std::string(kShowEntryLogPrefix) + std::to_string(mode) + kShowEntryLogSeparator + number);
    if (entryPanels == nullptr)
        return;
    // Runs through all panels without stopping at a match, because the ones after it still have to
    // be hidden. Should two panels share the mode, both show and the later one stays selected.
    for (int32_t i = 0; i < entryPanels->GetLength(); ++i)
    {
        LeaderboardEntryPanel* panel = (*entryPanels)[i];
        if (!IsLive(panel))
            continue;
        if (panel->portraitMode == mode)
            SelectPanel(panel, score, entry);
        else if (TransitionGroup* group = EntryGroupOf(panel))
            group->Hide();
    }
}

void RecordScreen::ShowRecord(int32_t mode, float score, const Tumblecrest::ScoreEntryRef& localRecord)
{
    LeaderboardScore entry;
    if (localRecord)
        entry.playerName = localRecord->Name;
    ShowEntry(mode, score, entry);
    // Kept before the panel check, so the name can still be edited and reaches OnHide when no
    // panel shows it.
    record = localRecord;
    if (!IsLive(selectedPanel))
        return;
    // Stays null without a live picture list or a record; SetPortrait is called all the same, so
    // the portrait is set for every record shown.
    ZorvaEngine::Texture2D* picture = IsLive(pictures) && localRecord ? pictures->Get(localRecord->Rank) : nullptr;
    selectedPanel->SetPortrait(picture, true, true);
}

void RecordScreen::SelectPanel(LeaderboardEntryPanel* panel, float score, const LeaderboardScore& entry)
{
    selectedPanel = panel;
    // The panel is filled before its group shows, so it does not appear with the previous entry's
    // data.
    panel->Setup(score, entry);
    if (TransitionGroup* group = EntryGroupOf(panel))
        group->Show();
}

scripthost::ManagedString* RecordScreen::GetPlayerName()
{
    if (record)
        return flowtext::Str(record->Name);
    SlopeGameManager* manager = SlopeGameManager::Live();
    return manager != nullptr ? manager->GetPlayerName() : flowtext::Str("");
}

// Control characters go first and do not count towards the limit. With a limit of 12, a 13-unit
// name whose last two units form a surrogate pair is cut to 11, since unit 12 would be half of
// that pair.
std::u16string RecordScreen::CleanName(const std::u16string& name) const
{
    std::u16string clean;
    clean.reserve(name.size());
    for (char16_t c : name)
        if (!IsNameControl(c))
            clean.push_back(c);
    if (maxLength >= 0 && clean.size() > static_cast<size_t>(maxLength))
    {
        size_t cut = static_cast<size_t>(maxLength);
        // Never half a surrogate pair.
        if (cut > 0 && clean[cut - 1] >= 0xD800 && clean[cut - 1] <= 0xDBFF)
            --cut;
        clean.resize(cut);
    }
    return clean;
}

void RecordScreen::SetPlayerName(scripthost::ManagedString* name)
{
    if (!record)
        return;
    // A null name is treated as an empty one. The same cleaned string goes to the record and the
    // panel, so the two agree.
    scripthost::ManagedString* clean =
        scripthost::NewStringFromUtf16(CleanName(name != nullptr ? name->text : std::u16string()));
    record->Name = flowtext::Utf8(clean);
    if (IsLive(selectedPanel))
        selectedPanel->SetName(clean);
}

void RecordScreen::Continue()
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    MenuManager* menu = MenuManager::Live();
    if (manager == nullptr || menu == nullptr)
        return;
    // Nothing is pushed when the chosen object is missing, destroyed or not a menu screen; this
    // screen then stays as it is.
    if (auto* next = dynamic_cast<MenuScreen*>(manager->ChooseEndScreen()); IsLive(next))
        menu->Push(next);
}

bool RecordScreen::OnBackKey()
{
    // Reports the key as handled without leaving the screen.
    return true;
}

// The order matters: the name is handed over before the profile is saved, and the record is
// released only after its name was read. The panel is forgotten last because its group is still
// needed for the hide.
void RecordScreen::OnHide()
{
    MenuScreen::OnHide();
    if (record)
        if (SlopeGameManager* manager = SlopeGameManager::Live())
            manager->SetPlayerName(flowtext::Str(record->Name));
    GameStateStore::SaveProfile();
    record.reset();
    if (TransitionGroup* group = EntryGroupOf(selectedPanel))
        group->Hide();
    selectedPanel = nullptr;
}

void RecordScreen::DeclareScriptMembers(scripthost::ClassBuilder<RecordScreen>& c)
{
    c.Field<&RecordScreen::entryPanels>("entryPanels")
        .Field<&RecordScreen::pictures>("pictures")
        .Field<&RecordScreen::maxLength>("maxLength")
        .Field<&RecordScreen::selectedPanel>("selectedPanel", scripthost::kFieldNotSerialized)
        .Method<&RecordScreen::GetPlayerName>("GetPlayerName")
        .Method<&RecordScreen::SetPlayerName>("SetPlayerName")
        .Method<&RecordScreen::Continue>("Continue");
}

void DeclareRecordScreenScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<RecordScreen>();
}
