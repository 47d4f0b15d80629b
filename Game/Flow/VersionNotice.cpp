/*
 * Decides by comparing two integers whether a notice is due, and opens it through the front end.
 * Check reads the stored version, logs how it compares, and goes on to Show only when it is lower.
 * Awake and OnDestroy keep the static Instance pointing at the behaviour that woke last.
 */
#include "Game/Flow/VersionNotice.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/FrontEnd.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/LanguageManager.h"
#include "Game/Flow/SerializableClass.h"
#include "Game/Progress/GameStateStore.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <string>

VersionNotice* VersionNotice::Instance = nullptr;

void VersionNoticeConfig::DeclareScriptMembers(scripthost::ClassBuilder<VersionNoticeConfig>& c)
{
    c.Flags(kSerializableClassFlag).Field<&VersionNoticeConfig::contentVersion>("contentVersion");
}

void VersionNotice::Check()
{
    const char* key = GameConstants::kContentVersionKey;
    const int32_t stored = GameStateStore::GetInt(key);
    // With no config the current version is 0, so only a negative stored value would lead to a
    // notice.
    const int32_t currentVersion = config != nullptr ? config->contentVersion : 0;
    const char* comparison = stored < currentVersion ? "lower than" : stored == currentVersion ? "equal to" : "above";
    ZorvaEngine::Debug::Log("Stored content version " + std::to_string(stored) + " is " + comparison +
                            " the current content version " + std::to_string(currentVersion));
    if (stored >= currentVersion)
        return;
    // With 3 stored and 4 current, 4 is written here and the next Check finds them equal and
    // returns. The write comes before Show, so it does not depend on a front end being there to
    // open the dialog.
    GameStateStore::SetInt(key, currentVersion);
    GameStateStore::SaveProfile();
    Show();
}

void VersionNotice::Show()
{
    FrontEndLink* frontEnd = FrontEnd::WithManager();
    if (frontEnd == nullptr)
        return;
    shownPanel = frontEnd->OpenAlert(GameConstants::kVersionNoticeObjectName,
                                     flowtext::Str(LanguageManager::Text(GameConstants::kVersionNoticeTitleKey)),
                                     flowtext::Str(LanguageManager::Text(GameConstants::kVersionNoticeMessageKey)),
                                     flowtext::Str(LanguageManager::Text(GameConstants::kVersionNoticeButtonKey)));
}

void VersionNotice::Awake()
{
    Instance = this;
}

void VersionNotice::OnDestroy()
{
    // A newer instance may have replaced this one in its own Awake; clearing without the test
    // would drop that one.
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
    m.Class<VersionNotice>();
}
