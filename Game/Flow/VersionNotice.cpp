#include "Game/Flow/VersionNotice.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/SerializableClass.h"
#include "Game/Flow/StandIns/MenuManagerStandIn.h"
#include "Game/Progress/GameStateStore.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <string>

VersionNotice* VersionNotice::Instance = nullptr;

namespace
{

void PopNotice()
{
    if (MenuManagerStandIn* menu = MenuManagerStandIn::Instance; flowtext::IsLive(menu))
        menu->PopOverlay();
}
} // namespace

void VersionNoticeConfig::DeclareScriptMembers(scripthost::ClassBuilder<VersionNoticeConfig>& c)
{
    c.Flags(kSerializableClassFlag).Field<&VersionNoticeConfig::contentVersion>("contentVersion");
}

void VersionNoticePanel::OnConfirmClicked()
{
    PopNotice();
}

void VersionNoticePanel::OnCloseClicked()
{
    PopNotice();
}

void VersionNoticePanel::DeclareScriptMembers(scripthost::ClassBuilder<VersionNoticePanel>& c)
{
    c.Field<&VersionNoticePanel::title>("title")
        .Field<&VersionNoticePanel::message>("message")
        .Field<&VersionNoticePanel::buttonText>("buttonText")
        .Method<&VersionNoticePanel::OnConfirmClicked>("OnConfirmClicked")
        .Method<&VersionNoticePanel::OnCloseClicked>("OnCloseClicked");
}

void VersionNotice::Check()
{
    const char* key = GameConstants::kContentVersionKey;
    const int32_t stored = GameStateStore::GetInt(key);
    const int32_t currentVersion = config != nullptr ? config->contentVersion : 0;
    const char* comparison = stored < currentVersion ? "lower than" : stored == currentVersion ? "equal to" : "above";
    ZorvaEngine::Debug::Log("Stored content version " + std::to_string(stored) + " is " + comparison +
                            " the current content version " + std::to_string(currentVersion));
    if (stored >= currentVersion)
        return;
    GameStateStore::SetInt(key, currentVersion);
    GameStateStore::SaveProfile();
    Show();
}

void VersionNotice::Show()
{
    MenuManagerStandIn* menu = MenuManagerStandIn::Instance;
    if (!flowtext::IsLive(menu))
        return;
    ZorvaEngine::GameObject* panelObject =
        HierarchyUtils::InstantiateAttached(menu->messageDialogPrefab, menu->dialogRoot, true);
    if (panelObject == nullptr)
        return;
    panelObject->get_transform()->set_localScale(ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f));
    panelObject->set_name(flowtext::Str(GameConstants::kVersionNoticeObjectName));
    VersionNoticePanel* panel = panelObject->GetComponent<VersionNoticePanel>();
    if (panel == nullptr)
        panel = panelObject->AddComponent<VersionNoticePanel>();
    if (panel == nullptr)
        return;
    panel->title = flowtext::Str(LanguageManager::Text(GameConstants::kVersionNoticeTitleKey));
    panel->message = flowtext::Str(LanguageManager::Text(GameConstants::kVersionNoticeMessageKey));
    panel->buttonText = flowtext::Str(LanguageManager::Text(GameConstants::kVersionNoticeButtonKey));
    shownPanel = panel;
    menu->PushOverlay(panelObject);
}

void VersionNotice::Awake()
{
    Instance = this;
}

void VersionNotice::OnDestroy()
{
    if (Instance == this)
        Instance = nullptr;
}

void VersionNotice::DeclareScriptMembers(scripthost::ClassBuilder<VersionNotice>& c)
{
    c.Field<&VersionNotice::Instance>("Instance", scripthost::kFieldPrivate)
        .Field<&VersionNotice::config>("config")
        .Field<&VersionNotice::shownPanel>("shownPanel", scripthost::kFieldPrivate)
        .Method<&VersionNotice::Check>("Check")
        .Method<&VersionNotice::Awake>("Awake")
        .Method<&VersionNotice::OnDestroy>("OnDestroy");
}

void DeclareVersionNoticeScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<VersionNoticeConfig>();
    m.Class<VersionNoticePanel>();
    m.Class<VersionNotice>();
}
