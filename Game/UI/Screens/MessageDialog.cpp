/*
 * Fills a dialog copy with texts and actions, and turns its button clicks and the back key into
 * calls of those actions. Awake ties the two buttons to static functions that lead back to
 * OnFirstButton and OnSecondButton, and these read the stored action at the moment of the click,
 * so Setup can run again without rewiring anything. The picture is the one resource held here:
 * SetupWithPicture loads it, and ReleasePicture gives it back before a new load and on
 * destruction.
 */
#include "Game/UI/Screens/MessageDialog.h"

#include "Game/Flow/AssetManager.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <utility>

using screens::Present;
using Toolkit::UIToolkitTools;

namespace
{
// The callback carries its target as a plain managed object, so the cast finds the dialog again; a
// null target or one of another type is ignored.
void FirstButtonClicked(scripthost::ManagedObject* target)
{
    if (auto* dialog = dynamic_cast<MessageDialog*>(target))
        dialog->OnFirstButton();
}

void SecondButtonClicked(scripthost::ManagedObject* target)
{
    if (auto* dialog = dynamic_cast<MessageDialog*>(target))
        dialog->OnSecondButton();
}

void AddClick(Toolkit::UIClickButton* button, Toolkit::UICallbackFunction::Function function, MessageDialog* dialog,
              const char* name)
{
    if (!Present(button))
        return;
    Toolkit::UICallbackFunction* callback = Toolkit::UICallbackFunction::Create(function, dialog, name);
    // Roots the new callback while it is held only by this local, so that a collection during
    // AddFunction cannot take it.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&callback));
    Toolkit::UICallback::AddFunction(button->GetClickCallbacks(), callback);
}

// An action replaces the default close: PopOverlay runs only when no action was given, so an
// action that should also close the dialog has to do that itself.
void RunOrClose(const MessageDialog::Action& action)
{
    if (action)
        action();
    else if (MenuManager* manager = MenuManager::Live())
        manager->PopOverlay();
}
} // namespace

void MessageDialog::Setup(scripthost::ManagedString* title, scripthost::ManagedString* message,
                          scripthost::ManagedString* firstCaptionText, Action first,
                          scripthost::ManagedString* secondCaptionText, Action second)
{
    // The title label is required: a prefab without one is a configuration error that fails here.
    titleLabel->SetText(title);
    if (Present(messageLabel))
        messageLabel->SetText(message);
    if (Present(firstCaption))
        firstCaption->SetText(firstCaptionText);
    // An empty action is valid and makes the button close the overlay. Both actions are
    // overwritten on every call, so nothing from an earlier Setup remains.
    firstAction = std::move(first);
    if (Present(secondCaption))
        secondCaption->SetText(secondCaptionText);
    secondAction = std::move(second);
    // Hidden by default; SetupWithPicture shows it again after this call. A texture loaded earlier
    // stays held here, since only ReleasePicture gives it up.
    if (Present(picture))
        picture->get_gameObject()->SetActive(false);
}

void MessageDialog::SetupWithPicture(scripthost::ManagedString* title, scripthost::ManagedString* message,
                                     scripthost::ManagedString* firstCaptionText, Action first,
                                     scripthost::ManagedString* secondCaptionText, Action second,
                                     scripthost::ManagedString* pictureName)
{
    Setup(title, message, firstCaptionText, std::move(first), secondCaptionText, std::move(second));
    // Without a picture widget the dialog still has its texts and actions, and nothing is loaded.
    if (!Present(picture))
        return;
    picture->get_gameObject()->SetActive(true);
    // The widget stays disabled during the swap, so it does not draw between losing the old
    // texture and getting the new one.
    picture->set_enabled(false);
    // The earlier picture goes back to the cache before the widget takes the new one.
    ReleasePicture();
    loadedPicture = AssetManager::LoadAsset<ZorvaEngine::Texture>(pictureName);
    picture->SetMainTexture(loadedPicture);
    picture->set_enabled(true);
}

void MessageDialog::ReleasePicture()
{
    if (loadedPicture == nullptr)
        return;
    // The field is cleared before the unload, so a second call finds null and the texture is
    // unloaded once per load.
    ZorvaEngine::Texture* released = loadedPicture;
    loadedPicture = nullptr;
    // Takes the texture off the widget only if it is still the one shown; a texture set by someone
    // else is left alone.
    if (Present(picture) && picture->GetMainTexture() == released)
        picture->SetMainTexture(nullptr);
    AssetManager::UnloadAsset(released);
}

void MessageDialog::OnFirstButton()
{
    RunOrClose(firstAction);
}

void MessageDialog::OnSecondButton()
{
    RunOrClose(secondAction);
}

void MessageDialog::Awake()
{
    MenuScreen::Awake();
    AddClick(firstButton, &FirstButtonClicked, this, "OnFirstButton");
    AddClick(secondButton, &SecondButtonClicked, this, "OnSecondButton");
}

// Returns true when an action handled the key and false when there is none, which leaves the key
// to the caller. With both actions set only the second runs; with just a first one, as in a dialog
// with a single choice, that one runs.
bool MessageDialog::OnBackKey()
{
    if (secondAction)
    {
        // Runs a copy, so the callable stays alive even if the action refills this dialog or
        // destroys it.
        Action action = secondAction;
        action();
        return true;
    }
    if (firstAction)
    {
        Action action = firstAction;
        action();
        return true;
    }
    return false;
}

void MessageDialog::OnDestroy()
{
    ReleasePicture();
}

void MessageDialog::DeclareScriptMembers(scripthost::ClassBuilder<MessageDialog>& c)
{
    // The two actions and the loaded texture are not declared, as they are set at run time by
    // Setup and SetupWithPicture.
    c.Field<&MessageDialog::titleLabel>("titleLabel")
        .Field<&MessageDialog::messageLabel>("messageLabel")
        .Field<&MessageDialog::firstCaption>("firstCaption")
        .Field<&MessageDialog::firstButton>("firstButton")
        .Field<&MessageDialog::secondCaption>("secondCaption")
        .Field<&MessageDialog::secondButton>("secondButton")
        .Field<&MessageDialog::picture>("picture")
        .Method<&MessageDialog::OnFirstButton>("OnFirstButton")
        .Method<&MessageDialog::OnSecondButton>("OnSecondButton")
        .Method<&MessageDialog::Awake>("Awake")
        .Method<&MessageDialog::OnBackKey>("OnBackKey")
        .Method<&MessageDialog::OnDestroy>("OnDestroy");
}

void MessageDialogVariant::DeclareScriptMembers(scripthost::ClassBuilder<MessageDialogVariant>& c)
{
    c.Field<&MessageDialogVariant::extraValue>("extraValue").Method<&MessageDialogVariant::GetExtra>("GetExtra");
}

MessageDialog* screens::NewDialogCopy(MenuManager& manager, MessageDialog* prefab, const std::string& name)
{
    if (!Present(prefab))
        return nullptr;
    MessageDialog* dialog = HierarchyUtils::InstantiateAttached(prefab, manager.DialogRoot(), true);
    if (dialog == nullptr)
        return nullptr;
    dialog->get_gameObject()->set_name(flowtext::Str(name));
    // Sets the local scale to one whatever scale the prefab or the attachment gave the copy.
    dialog->get_transform()->set_localScale(ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f));
    return dialog;
}

void DeclareMessageDialogScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<MessageDialog>();
    m.Class<MessageDialogVariant>();
}
