#pragma once
// Two small behaviours of the front end's screens:
// - UpgradeBadge: on a menu screen, the current player's upgrade picture, kept up to date while the screen
//   shows (form changes, dismounts, replaced and newly spawned players refresh it);
// - NameEntryKeyboard: drives the device's on-screen keyboard for the name entry of the record screen and
//   keeps what is typed to characters the name label's font can draw, at most the screen's maxLength.
// Main thread only.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class Player;
class RecordScreen;
class TransitionGroup;
namespace Toolkit
{
class UITextureWidget;
class UITextWidget;
} // namespace Toolkit
namespace ZorvaEngine
{
class TouchScreenKeyboard;
}

class UpgradeBadge : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UpgradeBadge, ZorvaEngine::MonoBehaviour, "", "UpgradeBadge")
  public:
    // ---- Serialized, in order ----
    TransitionGroup* element = nullptr;
    Toolkit::UITextureWidget* image = nullptr;

    // Listens to the menu screen on its own object; without one the badge never reacts.
    void Awake();
    void OnDestroy();
    void OnScreenShown();
    void OnScreenHidden();
    // Shows the current player's badge picture when its upgrade flag is set, else hides the element.
    void Refresh();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UpgradeBadge>& c);

  private:
    void StopListening();
    // Gives back the picture shown (one release for each load) and clears it.
    void ReleasePicture();

    ZorvaEngine::MonoBehaviour* m_Screen = nullptr;
    uint64_t m_ShownToken = 0;
    uint64_t m_HiddenToken = 0;
    bool m_Listening = false;
    uint64_t m_TransformedToken = 0;
    uint64_t m_DismountedToken = 0;
    uint64_t m_ReplacedToken = 0;
    ZorvaEngine::MonoBehaviour* m_Manager = nullptr;
    uint64_t m_SpawnedToken = 0;
};

class NameEntryKeyboard : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(NameEntryKeyboard, ZorvaEngine::MonoBehaviour, "", "NameEntryKeyboard")
  public:
    // The keyboard's type: ASCII-capable.
    static constexpr int32_t kKeyboardType = 1;

    // ---- Serialized, in order ----
    RecordScreen* screen = nullptr;
    Toolkit::UITextWidget* label = nullptr;
    // Runtime: the open keyboard, none while closed.
    ZorvaEngine::TouchScreenKeyboard* keyboard = nullptr;

    // Opens the keyboard when no name is held yet.
    void Start();
    void Open();
    // Filters the keyboard's text every frame and hands it to the screen; forgets the keyboard once done.
    void Update();
    void OnDisable();
    // Whether the label's font (followed to the end of its redirects) has a glyph for the character; a label
    // without a font decides nothing, so every character but a control character passes.
    bool CanShow(char16_t character);

    static void DeclareScriptMembers(scripthost::ClassBuilder<NameEntryKeyboard>& c);
};

void DeclareMenuHelperScriptClasses(scripthost::ModuleBuilder& m);
