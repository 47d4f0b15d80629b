/*
 * Opens the rating and quit dialogs and carries out the answers. Both prompts copy the confirm
 * prefab, fill in texts and actions through Setup and push the copy as an overlay, destroying it
 * if the push is refused. The rating answers are stored as keys that CanAsk reads later; Show does
 * not ask CanAsk itself, so that is up to its caller.
 */
#include "Game/UI/Screens/Prompts.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Plugins/AppVersion.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/MessageDialog.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <memory>

using screens::Present;

namespace
{
scripthost::ManagedString* Text(const char* key)
{
    return flowtext::Str(LanguageManager::Text(key));
}

// Strong handles on the objects a dialog's actions use: the actions are plain functions the collector cannot
// see, so the closure keeps what it names alive until the dialog lets go of its actions.
class HeldObjects
{
  public:
    HeldObjects(scripthost::ManagedObject* a, scripthost::ManagedObject* b)
        : m_A(scripthost::Heap::NewHandle(a)), m_B(scripthost::Heap::NewHandle(b))
    {
    }
    ~HeldObjects()
    {
        scripthost::Heap::FreeHandle(m_A);
        scripthost::Heap::FreeHandle(m_B);
    }
    // A copy would free the same two handles a second time, so the two actions share one instance
    // through a shared pointer.
    HeldObjects(const HeldObjects&) = delete;
    HeldObjects& operator=(const HeldObjects&) = delete;

  private:
    scripthost::GCHandle m_A;
    scripthost::GCHandle m_B;
};

// Returned by reference so that Show can fill the slot and ResetForTests can empty it. Null means
// that no callback has been made yet.
std::unique_ptr<QuitPrompt::Callback>& QuitCallback()
{
    static std::unique_ptr<QuitPrompt::Callback> callback;
    return callback;
}
} // namespace

// ---- RatePrompt

std::string RatePrompt::GetVersionKey()
{
    // Without a version the key is the bare prefix, so one rating then counts for every version
    // that reports none.
    return GameConstants::kRatedVersionKeyPrefix + AppVersion::GetShortAppVersion().value_or(std::string());
}

bool RatePrompt::CanAsk()
{
    // A stored 0 blocks the question just as 1 does, because the values are not read.
    return !GameStateStore::HasKey(GetVersionKey()) && !GameStateStore::HasKey(GameConstants::kRateNeverKey);
}

void RatePrompt::Show()
{
    MenuManager* manager = MenuManager::Live();
    if (manager == nullptr)
        return;
    MessageDialog* dialog =
        screens::NewDialogCopy(*manager, manager->ConfirmDialogPrefab(), GameConstants::kRateDialogName);
    if (dialog == nullptr)
        return;
    // The closure of the two actions: the manager of this call and the prompt.
    RatePrompt* self = this;
    auto held = std::make_shared<HeldObjects>(manager, self);
    dialog->Setup(
        Text(GameConstants::kRateTitleKey), Text(GameConstants::kRateMessageKey), Text(GameConstants::kRateCaptionKey),
        [self, manager, held]
        {
            // The handles keep the managed object from being collected, not the engine object from
            // being destroyed, so it is checked when the button is pressed.
            if (Present(self))
                self->OnRate(manager);
        },
        Text(GameConstants::kRateDeclineCaptionKey),
        [self, manager, held]
        {
            if (Present(self))
                self->OnDecline(manager);
        });
    if (!manager->PushOverlay(dialog))
        ZorvaEngine::Object::Destroy(dialog->get_gameObject());
}

void RatePrompt::OnRate(MenuManager* manager)
{
    LinkButton::OnActivated();
    // Stored whatever comes of opening the link, as no result is looked at.
    GameStateStore::SetInt(GetVersionKey(), 1);
    if (Present(manager))
        manager->PopOverlay();
}

void RatePrompt::OnDecline(MenuManager* manager)
{
    // This key carries no version, so it also holds after an update.
    GameStateStore::SetInt(GameConstants::kRateNeverKey, 1);
    if (Present(manager))
        manager->PopOverlay();
}

void RatePrompt::DeclareScriptMembers(scripthost::ClassBuilder<RatePrompt>& c)
{
    c.Method<&RatePrompt::GetVersionKey>("GetVersionKey")
        .Method<&RatePrompt::CanAsk>("CanAsk")
        .Method<&RatePrompt::Show>("Show");
}

// ---- QuitPrompt

bool QuitPrompt::Show()
{
    MenuManager* manager = MenuManager::Live();
    if (manager == nullptr || manager->IsTransitioning())
        return false;
    MessageDialog* dialog =
        screens::NewDialogCopy(*manager, manager->ConfirmDialogPrefab(), GameConstants::kQuitDialogName);
    if (dialog == nullptr)
        return false;
    // Made once and then reused, and only after a dialog copy exists, so a Show that fails earlier
    // leaves the slot empty.
    if (QuitCallback() == nullptr)
        QuitCallback() = std::make_unique<Callback>(&QuitPrompt::Quit);
    dialog->Setup(Text(GameConstants::kQuitTitleKey), Text(GameConstants::kQuitMessageKey),
                  Text(GameConstants::kQuitCaptionKey), *QuitCallback(), Text(GameConstants::kCancelCaptionKey),
                  nullptr);
    if (manager->PushOverlay(dialog))
        return true;
    // The refused copy is removed, so a false result leaves no dialog behind.
    ZorvaEngine::Object::Destroy(dialog->get_gameObject());
    return false;
}

void QuitPrompt::Quit()
{
    ZorvaEngine::Application::Quit();
}

const QuitPrompt::Callback* QuitPrompt::CachedQuitCallback()
{
    return QuitCallback().get();
}

void QuitPrompt::ResetForTests()
{
    // Pointers handed out by CachedQuitCallback are invalid after this.
    QuitCallback().reset();
}

void DeclarePromptScriptClasses(scripthost::ModuleBuilder& m)
{
    // QuitPrompt has only static functions and no script object, so there is nothing to register
    // for it.
    m.Class<RatePrompt>();
}
