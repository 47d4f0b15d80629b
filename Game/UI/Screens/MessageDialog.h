#pragma once
// MessageDialog: the front end's one modal dialog, a screen opened on the menu manager's overlay layer with a
// title, a message, up to two buttons with captions and an optional picture. Openers instantiate one of the
// manager's dialog prefabs under its dialog root, fill it with Setup (or SetupWithPicture) and push it with
// MenuManager::PushOverlay, destroying it at once when the push is refused. A button runs the action its
// opener gave; a button without one closes the overlay. The back key runs the second action, else the first.
//
// The picture is a texture resource loaded through the asset cache; the dialog releases it once, when a later
// SetupWithPicture replaces it or the dialog is destroyed. Main thread only.

#include "Game/UI/Screens/MenuScreen.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cstdint>
#include <functional>
#include <string>

class MenuManager;
namespace Toolkit
{
class UIClickButton;
class UITextWidget;
class UITextureWidget;
} // namespace Toolkit

class MessageDialog : public MenuScreen
{
    ZORVA_SCRIPT_CLASS(MessageDialog, MenuScreen, "", "MessageDialog")
  public:
    using Action = std::function<void()>;

    // ---- Serialized, in order (all but the title optional) ----
    Toolkit::UITextWidget* titleLabel = nullptr;
    Toolkit::UITextWidget* messageLabel = nullptr;
    Toolkit::UITextWidget* firstCaption = nullptr;
    Toolkit::UIClickButton* firstButton = nullptr;
    Action firstAction;
    Toolkit::UITextWidget* secondCaption = nullptr;
    Toolkit::UIClickButton* secondButton = nullptr;
    Toolkit::UITextureWidget* picture = nullptr;
    Action secondAction;

    void Setup(scripthost::ManagedString* title, scripthost::ManagedString* message,
               scripthost::ManagedString* firstCaptionText, Action first, scripthost::ManagedString* secondCaptionText,
               Action second);
    void SetupWithPicture(scripthost::ManagedString* title, scripthost::ManagedString* message,
                          scripthost::ManagedString* firstCaptionText, Action first,
                          scripthost::ManagedString* secondCaptionText, Action second,
                          scripthost::ManagedString* pictureName);
    void OnFirstButton();
    void OnSecondButton();

    void Awake() override;
    bool OnBackKey() override;
    void OnDestroy();

    // The picture's texture loaded by the last SetupWithPicture, until it is released.
    ZorvaEngine::Texture* GetLoadedPicture() const { return loadedPicture; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<MessageDialog>& c);

  private:
    void ReleasePicture();
    ZorvaEngine::Texture* loadedPicture = nullptr;
};

// A dialog prefab that carries one configured value (no code of the game reads it).
class MessageDialogVariant : public MessageDialog
{
    ZORVA_SCRIPT_CLASS(MessageDialogVariant, MessageDialog, "", "MessageDialogVariant")
  public:
    int32_t extraValue = 0;
    int32_t GetExtra() const { return extraValue; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<MessageDialogVariant>& c);
};

namespace screens
{
// A new copy of the dialog prefab under the manager's dialog root (not pooled), named and at scale one, for its
// opener to fill and push; null without a prefab or when the copy cannot be made.
MessageDialog* NewDialogCopy(MenuManager& manager, MessageDialog* prefab, const std::string& name);
} // namespace screens

void DeclareMessageDialogScriptClasses(scripthost::ModuleBuilder& m);
