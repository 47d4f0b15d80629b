/*
 * Keeps a tab's looks in step with two flags, selected and locked, and turns a press into a
 * category change on the owning shop screen. Each setter stores its flag and calls Refresh, which
 * works out the whole look anew. A press goes straight to SelectTab on the owner, or first through
 * a notice dialog whose confirm action makes the same call and stores the seen flag.
 */
#include "Game/UI/Screens/ShopTab.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/MessageDialog.h"
#include "Game/UI/Screens/ScreenSupport.h"
#include "Game/UI/Screens/ShopScreen.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"

#include <memory>

using flowtext::Str;
using screens::Present;

namespace
{
void SetTabLookEnabled(ZorvaEngine::Behaviour* look, bool on)
{
    if (Present(look))
        look->set_enabled(on);
}

scripthost::ManagedString* TabText(const char* key)
{
    return Str(LanguageManager::Text(key));
}

// A strong handle on the tab for as long as the dialog holds its action (a plain function the collector
// cannot see).
class HeldTab
{
  public:
    explicit HeldTab(scripthost::ManagedObject* tab) : m_Handle(scripthost::Heap::NewHandle(tab)) {}
    ~HeldTab() { scripthost::Heap::FreeHandle(m_Handle); }
    // Two copies would both free the one handle, so copying is barred and the dialog's action
    // shares a single HeldTab instead.
    HeldTab(const HeldTab&) = delete;
    HeldTab& operator=(const HeldTab&) = delete;

  private:
    scripthost::GCHandle m_Handle;
};
} // namespace

void ShopTab::SetSelected(bool value)
{
    selected = value;
    Refresh();
}

void ShopTab::SetLocked(bool value)
{
    locked = value;
    Refresh();
}

// Locked wins over selected: a selected tab that gets locked shows the locked look in the normal
// colour. The selected flag is left alone, so unlocking brings the selected look and its colour
// back.
void ShopTab::Refresh()
{
    if (locked)
    {
        SetTabLookEnabled(selectedLook, false);
        SetTabLookEnabled(normalLook, false);
        SetTabLookEnabled(lockedLook, true);
        if (Present(tint))
            tint->SetColor(ZorvaEngine::Color(normalColour));
        SetTabLookEnabled(unlockedLook, false);
        return;
    }
    SetTabLookEnabled(selectedLook, selected);
    SetTabLookEnabled(normalLook, !selected);
    SetTabLookEnabled(lockedLook, false);
    if (Present(tint))
        tint->SetColor(ZorvaEngine::Color(selected ? selectedColour : normalColour));
    SetTabLookEnabled(unlockedLook, true);
}

void ShopTab::Start()
{
    Refresh();
}

void ShopTab::OnActivated()
{
    if (locked)
        return;
    // An absent key reads as 0, so the notice counts as unseen until ConfirmNotice stores 1.
    const bool seen = GameStateStore::GetIntOrDefault(kNoticeSeenKey, 0) == 1;
    if (showNotice && !seen)
    {
        OpenNotice();
        return;
    }
    if (Present(owner))
        owner->SelectTab(this, nullptr);
}

void ShopTab::OpenNotice()
{
    MenuManager* manager = MenuManager::Live();
    if (manager == nullptr || !Present(manager->ConfirmDialogPrefab()))
        return;
    // The dialog is built from the manager's prefab under its dialog root; without a manager, a
    // prefab or an instance the press has no effect.
    MessageDialog* dialog =
        HierarchyUtils::InstantiateAttached(manager->ConfirmDialogPrefab(), manager->DialogRoot(), true);
    if (dialog == nullptr)
        return;
    dialog->get_gameObject()->set_name(Str(kNoticeDialogName));
    ShopTab* self = this;
    // The action captures the shared holder, so the handle is freed when the last copy of the
    // action is destroyed. Until then the raw self pointer stays valid to test with Present.
    auto held = std::make_shared<HeldTab>(this);
    dialog->Setup(
        TabText(kNoticeTitleKey), TabText(kNoticeMessageKey), TabText(kNoticeConfirmKey),
        [self, dialog, held]
        {
            if (Present(self))
                self->ConfirmNotice(dialog);
        },
        TabText(kNoticeCancelKey), nullptr);
    dialog->get_transform()->set_localScale(ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f));
    // A dialog that the manager does not accept as an overlay is destroyed at once, so that no
    // unused instance stays under the dialog root.
    if (!manager->PushOverlay(dialog))
        ZorvaEngine::Object::Destroy(dialog->get_gameObject());
}

// The overlay is popped before its dialog is destroyed. SelectTab is called directly, not through
// OnActivated, which would open the notice again because the seen flag is written last. The cancel
// button has no action, so cancelling leaves that flag unwritten and the next press asks again.
void ShopTab::ConfirmNotice(MessageDialog* dialog)
{
    if (MenuManager* manager = MenuManager::Live())
        manager->PopOverlay();
    if (Present(dialog))
        ZorvaEngine::Object::Destroy(dialog->get_gameObject());
    if (Present(owner))
        owner->SelectTab(this, nullptr);
    GameStateStore::SetInt(kNoticeSeenKey, 1);
}

void ShopTab::DeclareScriptMembers(scripthost::ClassBuilder<ShopTab>& c)
{
    using T = ShopTab;
    c.Field<&T::owner>("owner")
        .Field<&T::selectedLook>("selectedLook")
        .Field<&T::normalLook>("normalLook")
        .Field<&T::lockedLook>("lockedLook")
        .Field<&T::tint>("tint")
        .Field<&T::slotIds>("slotIds")
        .Field<&T::unlockedLook>("unlockedLook")
        .Field<&T::selectedColour>("selectedColour")
        .Field<&T::normalColour>("normalColour")
        .Field<&T::showNotice>("showNotice")
        .Field<&T::selected>("selected", scripthost::kFieldPrivate)
        .Field<&T::locked>("locked", scripthost::kFieldPrivate)
        .Method<&T::IsSelected>("IsSelected")
        .Method<&T::SetSelected>("SetSelected")
        .Method<&T::IsLocked>("IsLocked")
        .Method<&T::SetLocked>("SetLocked")
        .Method<&T::GetSlotIds>("GetSlotIds")
        .Method<&T::Refresh>("Refresh")
        .Method<&T::Start>("Start")
        .Method<&T::OnActivated>("OnActivated");
}

void DeclareShopTabScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ShopTab>();
}
