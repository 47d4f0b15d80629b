/*
 * Holds two menu helpers: a badge that shows the current player's upgrade picture while its screen
 * is visible, and a name entry that copies touch keyboard text into the record screen. The badge
 * subscribes to player events when the screen is shown, answers each with Refresh, and
 * unsubscribes and gives its picture back when the screen is hidden. The name entry opens a
 * keyboard and polls it from Update, filtering and shortening the text, until the keyboard reports
 * that it is done.
 */
#include "Game/UI/Panels/MenuHelpers.h"

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/PlayerManager.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/Player.h"
#include "Game/UI/Screens/MenuScreen.h"
#include "Game/UI/Screens/RecordScreen.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Toolkit/Widgets/UIBitmapFont.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/TextAPI.h"

#include <string>

using flowtext::IsLive;

// ---- UpgradeBadge

void UpgradeBadge::Awake()
{
    // The screen is looked up on the badge's own object. Without one there, no listener is added
    // and the badge does not react to showing or hiding.
    auto* shownOn = GetComponent<MenuScreen>();
    if (!IsLive(shownOn))
        return;
    m_Screen = shownOn;
    m_ShownToken = shownOn->OnShown().Add([this] { OnScreenShown(); });
    m_HiddenToken = shownOn->OnHidden().Add([this] { OnScreenHidden(); });
}

// The listeners capture this directly and the player events are static, so they outlive the badge
// and must be removed here, even when the screen was never hidden first.
void UpgradeBadge::OnDestroy()
{
    StopListening();
    if (auto* shownOn = dynamic_cast<MenuScreen*>(m_Screen); IsLive(shownOn))
    {
        shownOn->OnShown().Remove(m_ShownToken);
        shownOn->OnHidden().Remove(m_HiddenToken);
    }
    m_Screen = nullptr;
}

void UpgradeBadge::OnScreenShown()
{
    // Guards against a second showing without a hide between: subscribing again would overwrite
    // the tokens, and the first listeners could no longer be removed.
    if (!m_Listening)
    {
        m_Listening = true;
        m_TransformedToken = Player::Transformed.Add([this](Player*, Player*) { Refresh(); });
        m_DismountedToken = Player::Dismounted.Add([this](Player*, Player*) { Refresh(); });
        m_ReplacedToken = PlayerManager::PlayerReplaced.Add([this](Player*, Player*) { Refresh(); });
        if (SlopeGameManager* manager = SlopeGameManager::Live())
        {
            m_Manager = manager;
            m_SpawnedToken = manager->PlayerSpawned.Add([this](Player*) { Refresh(); });
        }
    }
    if (IsLive(element))
        element->Activate();
    // The events report changes only, so the state at the moment of showing is read once here,
    // after the element has been activated.
    Refresh();
}

void UpgradeBadge::StopListening()
{
    if (!m_Listening)
        return;
    m_Listening = false;
    Player::Transformed.Remove(m_TransformedToken);
    Player::Dismounted.Remove(m_DismountedToken);
    PlayerManager::PlayerReplaced.Remove(m_ReplacedToken);
    // Removes the listener from the manager it was added to, not from whichever is live now. If
    // none was live at showing, m_Manager is null and the cast skips this step.
    if (auto* manager = dynamic_cast<SlopeGameManager*>(m_Manager); IsLive(manager))
        manager->PlayerSpawned.Remove(m_SpawnedToken);
    m_Manager = nullptr;
}

void UpgradeBadge::OnScreenHidden()
{
    // Listening ends before the picture is released; otherwise a player event could load a new one
    // for a hidden screen.
    StopListening();
    if (IsLive(element))
    {
        element->Deactivate();
        element->Hide();
    }
    ReleasePicture();
}

// Clearing the texture after the release makes a repeated call harmless: the second finds no live
// texture and releases nothing.
void UpgradeBadge::ReleasePicture()
{
    if (!IsLive(image))
        return;
    if (IsLive(image->GetMainTexture()))
        AssetManager::ReleaseMaterialTexture(image->GetMaterial());
    image->SetMainTexture(nullptr);
}

void UpgradeBadge::Refresh()
{
    Player* player = IsLive(Player::current) ? Player::current : nullptr;
    const bool flag = player != nullptr && player->GetUpgradeFlag();
    if (!flag)
    {
        // Without the flag the element is just hidden. Its picture stays loaded until the next one
        // replaces it or the screen is hidden.
        if (IsLive(element))
            element->Hide();
        return;
    }
    if (IsLive(image))
    {
        if (flowtext::IsNullOrEmpty(player->badgeTexture))
            image->set_enabled(false);
        else
        {
            // One load for each release: the picture shown before is given back first. The path is a
            // resource name of the game's assets, looked up among the loaded sources only.
            ReleasePicture();
            image->SetMainTexture(AssetManager::LoadAsset<ZorvaEngine::Texture2D>(player->badgeTexture));
            image->set_enabled(true);
        }
    }
    if (IsLive(element))
        element->Show();
}

void UpgradeBadge::DeclareScriptMembers(scripthost::ClassBuilder<UpgradeBadge>& c)
{
    c.Field<&UpgradeBadge::element>("element")
        .Field<&UpgradeBadge::image>("image")
        .Method<&UpgradeBadge::Awake>("Awake")
        .Method<&UpgradeBadge::OnDestroy>("OnDestroy")
        .Method<&UpgradeBadge::OnScreenShown>("OnScreenShown")
        .Method<&UpgradeBadge::OnScreenHidden>("OnScreenHidden")
        .Method<&UpgradeBadge::Refresh>("Refresh");
}

// ---- NameEntryKeyboard

void NameEntryKeyboard::Start()
{
    // The keyboard opens by itself only for a name still empty; with a name present it takes a
    // call to Open.
    if (IsLive(screen) && flowtext::IsNullOrEmpty(screen->GetPlayerName()))
        Open();
}

void NameEntryKeyboard::Open()
{
    scripthost::ManagedString* name = IsLive(screen) ? screen->GetPlayerName() : flowtext::Str("");
    keyboard =
        ZorvaEngine::TouchScreenKeyboard::Open(name, kKeyboardType, false, false, false, false, flowtext::Str(""));
}

// Asks the fonts in order: the font asset's dynamic font, then its bitmap glyphs, then the label's
// own engine font. With no label or no font to ask, the character is accepted, but an asset with
// neither a dynamic font nor bitmap data rejects it.
bool NameEntryKeyboard::CanShow(char16_t character)
{
    // Control characters (a pasted line break, a tab) never belong in a name, whatever the font holds.
    if (character < 0x20 || (character >= 0x7F && character <= 0x9F))
        return false;
    if (!IsLive(label))
        return true;
    if (Toolkit::UIFontAsset* asset = label->GetFontAsset(); IsLive(asset))
    {
        if (ZorvaEngine::Font* font = asset->GetDynamicFont(); IsLive(font))
            return font->HasCharacter(character);
        Toolkit::UIBitmapFont* glyphs = asset->GetBitmapData();
        return glyphs != nullptr && glyphs->FindGlyph(character, false) != nullptr;
    }
    if (ZorvaEngine::Font* font = label->GetEngineFont(); IsLive(font))
        return font->HasCharacter(character);
    return true;
}

void NameEntryKeyboard::Update()
{
    if (keyboard == nullptr)
        return;
    scripthost::ManagedString* typed = keyboard->get_text();
    std::u16string text = typed != nullptr ? typed->text : std::u16string();
    bool changed = false;
    for (size_t i = 0; i < text.size();)
    {
        if (CanShow(text[i]))
            ++i;
        else
        {
            // The index stays put after an erase because the next character moves into its place:
            // in "a", tab, "b" the tab goes at index 1, and "b" is tested there next.
            text.erase(i, 1);
            changed = true;
        }
    }
    // A negative maximum means no limit, while a missing screen gives 0 and empties the text.
    // Shortening follows the filter, so rejected characters use up no length: with a limit of 3,
    // "a", tab, "bcd" becomes "abcd" and then "abc".
    const int32_t longest = IsLive(screen) ? screen->maxLength : 0;
    if (longest >= 0 && text.size() > static_cast<size_t>(longest))
    {
        text.resize(static_cast<size_t>(longest));
        changed = true;
    }
    scripthost::ManagedString* name = scripthost::NewStringFromUtf16(text);
    // The keyboard is written to only when the text was altered, so unchanged typing is left
    // alone.
    if (changed)
        keyboard->set_text(name);
    if (IsLive(screen))
        screen->SetPlayerName(name);
    // Checked after the name has been handed over, so the final text is kept; dropping the
    // keyboard then ends the polling.
    if (keyboard->get_done())
        keyboard = nullptr;
}

void NameEntryKeyboard::OnDisable()
{
    if (keyboard != nullptr)
        keyboard->set_active(false);
}

void NameEntryKeyboard::DeclareScriptMembers(scripthost::ClassBuilder<NameEntryKeyboard>& c)
{
    // The keyboard exists only while a name is being typed, so it is not serialized.
    c.Field<&NameEntryKeyboard::screen>("screen")
        .Field<&NameEntryKeyboard::label>("label")
        .Field<&NameEntryKeyboard::keyboard>("keyboard", scripthost::kFieldNotSerialized)
        .Method<&NameEntryKeyboard::Start>("Start")
        .Method<&NameEntryKeyboard::Open>("Open")
        .Method<&NameEntryKeyboard::Update>("Update")
        .Method<&NameEntryKeyboard::OnDisable>("OnDisable");
}

void DeclareMenuHelperScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<UpgradeBadge>();
    m.Class<NameEntryKeyboard>();
}
