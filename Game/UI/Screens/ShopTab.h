#pragma once
// ShopTab: one category tab above the shop's item list: a button that holds the item-group ids of its category,
// shows a selected, a normal or a locked look, and asks its shop screen to select it when pressed. A tab may
// show a one-time notice before its category opens the first time: a two-button message dialog whose confirm
// opens the category and records in the profile that the notice was seen, so that no tab shows it again. The
// shop screen marks exactly one tab selected after each selection and locks every tab while it is busy.
// Main thread only.

#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

class MessageDialog;
class ShopScreen;

namespace Toolkit
{
class UIWidget;
}

class ShopTab : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ShopTab, ZorvaEngine::MonoBehaviour, "", "ShopTab")
  public:
    // The profile key of the notice (shared by every tab), the dialog's object name and its four texts.
    static constexpr const char* kNoticeSeenKey = "ShopTabNoticeSeen";
    static constexpr const char* kNoticeDialogName = "Shop Tab Notice";
    static constexpr const char* kNoticeTitleKey = "SHOP_NOTICE_TITLE";
    static constexpr const char* kNoticeMessageKey = "SHOP_NOTICE_MESSAGE";
    static constexpr const char* kNoticeConfirmKey = "SHOP_NOTICE_CONFIRM";
    static constexpr const char* kNoticeCancelKey = "SHOP_NOTICE_CANCEL";

    // ---- Serialized, in order ----
    ShopScreen* owner = nullptr;
    ZorvaEngine::Behaviour* selectedLook = nullptr;
    ZorvaEngine::Behaviour* normalLook = nullptr;
    ZorvaEngine::Behaviour* lockedLook = nullptr;
    Toolkit::UIWidget* tint = nullptr;
    scripthost::ArrayOf<scripthost::ManagedString*>* slotIds = nullptr;
    ZorvaEngine::Behaviour* unlockedLook = nullptr;
    // The engine's grey (0.5, 0.5, 0.5, 1) as bytes, and white.
    ZorvaEngine::Color32 selectedColour{127, 127, 127, 255};
    ZorvaEngine::Color32 normalColour{255, 255, 255, 255};
    bool showNotice = false;
    bool selected = false;
    bool locked = false;

    bool IsSelected() const { return selected; }
    void SetSelected(bool value);
    bool IsLocked() const { return locked; }
    void SetLocked(bool value);
    scripthost::ArrayOf<scripthost::ManagedString*>* GetSlotIds() const { return slotIds; }
    void Refresh();

    void Start();
    // The toolkit's click notification: opens the category.
    void OnActivated();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ShopTab>& c);

  private:
    void OpenNotice();
    // The notice's confirm action (also the dialog's back key).
    void ConfirmNotice(MessageDialog* dialog);
};

void DeclareShopTabScriptClasses(scripthost::ModuleBuilder& m);
