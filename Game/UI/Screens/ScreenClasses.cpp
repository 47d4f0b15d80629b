#include "Game/UI/Screens/ScreenClasses.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/FrontEnd.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Game/UI/Screens/MessageDialog.h"
#include "Game/UI/Screens/ScreenAnchor.h"
#include "Game/UI/Screens/StandIns/ScreenStandIns.h"
#include "Game/UI/Screens/Transitions.h"
#include "Game/UI/Screens/ViewportTransitions.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

namespace
{
MenuScreen* AsScreen(ZorvaEngine::MonoBehaviour* behaviour)
{
    auto* screen = dynamic_cast<MenuScreen*>(behaviour);
    return flowtext::IsLive(screen) ? screen : nullptr;
}

// The game flow's view of the live menu manager.
class MenuManagerLink final : public FrontEndLink
{
  public:
    bool HasMenuManager() override { return MenuManager::Live() != nullptr; }
    ZorvaEngine::MonoBehaviour* GetCurrentScreen() override
    {
        MenuManager* m = MenuManager::Live();
        return m != nullptr ? m->GetCurrentScreen() : nullptr;
    }
    bool IsInStack(ZorvaEngine::MonoBehaviour* screen) override
    {
        MenuManager* m = MenuManager::Live();
        return m != nullptr && AsScreen(screen) != nullptr && m->IsInStack(AsScreen(screen));
    }
    bool Push(ZorvaEngine::MonoBehaviour* screen) override
    {
        MenuManager* m = MenuManager::Live();
        return m != nullptr && m->Push(AsScreen(screen));
    }
    bool Back() override
    {
        MenuManager* m = MenuManager::Live();
        return m != nullptr && m->Back();
    }
    bool BackTo(ZorvaEngine::MonoBehaviour* screen) override
    {
        MenuManager* m = MenuManager::Live();
        return m != nullptr && m->BackTo(AsScreen(screen));
    }
    bool BackToAndPush(ZorvaEngine::MonoBehaviour* anchor, ZorvaEngine::MonoBehaviour* screen) override
    {
        MenuManager* m = MenuManager::Live();
        return m != nullptr && m->BackToAndPush(AsScreen(anchor), AsScreen(screen));
    }
    void FlashThemeColour() override
    {
        if (MenuManager* m = MenuManager::Live())
            m->FlashThemeColour();
    }
    ZorvaEngine::MonoBehaviour* OpenAlert(const char* objectName, scripthost::ManagedString* title,
                                          scripthost::ManagedString* message,
                                          scripthost::ManagedString* buttonText) override
    {
        MenuManager* m = MenuManager::Live();
        if (m == nullptr || !flowtext::IsLive(m->AlertDialogPrefab()))
            return nullptr;
        MessageDialog* dialog = HierarchyUtils::InstantiateAttached(m->AlertDialogPrefab(), m->DialogRoot(), true);
        if (dialog == nullptr)
            return nullptr;
        dialog->get_gameObject()->set_name(flowtext::Str(objectName));
        dialog->Setup(title, message, buttonText, nullptr, nullptr, nullptr);
        dialog->get_transform()->set_localScale(ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f));
        if (m->PushOverlay(dialog))
            return dialog;
        ZorvaEngine::Object::Destroy(dialog->get_gameObject());
        return nullptr;
    }
    void ShowRecordEntry(ZorvaEngine::MonoBehaviour* screen, int32_t mode, float score, const std::string& playerId,
                         int64_t entryScore) override
    {
        if (auto* record = dynamic_cast<RecordScreenStandIn*>(AsScreen(screen)))
            record->ShowEntry(mode, score, playerId, entryScore);
    }
    void ShowRecord(ZorvaEngine::MonoBehaviour* screen, int32_t mode, float score,
                    const Tumblecrest::ScoreEntryRef& entry) override
    {
        if (auto* record = dynamic_cast<RecordScreenStandIn*>(AsScreen(screen)))
            record->ShowRecord(mode, score, entry);
    }
};

MenuManagerLink g_MenuManagerLink;
} // namespace

void RegisterScreenClasses(scripthost::ModuleBuilder& m)
{
    DeclareTransitionScriptClasses(m);
    DeclareViewportTransitionScriptClasses(m);
    DeclareScreenAnchorScriptClasses(m);
    DeclareMenuScreenScriptClasses(m);
    DeclareMenuManagerScriptClasses(m);
    DeclareMessageDialogScriptClasses(m);
    DeclareScreenStandInScriptClasses(m);
    FrontEnd::InstallLink(&g_MenuManagerLink);
}

void ResetScreenStaticsForTests()
{
    MenuManager::Instance = nullptr;
    FirstRunScreenStandIn::seen = true;
}
