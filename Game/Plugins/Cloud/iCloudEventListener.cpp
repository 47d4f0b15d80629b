/*
 * Turns iCloudManager's events into engine log lines. OnEnable and OnDisable bracket the time in
 * which the four handlers are subscribed; in between, iCloudManager calls them with arguments it
 * has already decoded. The two that take an array may get null and check for it before walking the
 * elements.
 */
#include "Game/Plugins/Cloud/iCloudEventListener.h"

#include "Game/Tween/PluginKit/EventInvoker.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <string>

void iCloudEventListener::OnEnable()
{
    // Every add here needs its counterpart in OnDisable: the events are static, so a handler left
    // behind would go on logging for a disabled listener, and the next enable would add a second
    // one.
    iCloudManager::add_keyValueStoreDidChangeEvent(PluginEventHandler::Create(this, "keyValueStoreDidChange"));
    iCloudManager::add_ubiquityIdentityDidChangeEvent(PluginEventHandler::Create(this, "ubiquityIdentityDidChange"));
    iCloudManager::add_entitlementsMissingEvent(PluginEventHandler::Create(this, "entitlementsMissing"));
    iCloudManager::add_documentStoreUpdatedEvent(PluginEventHandler::Create(this, "documentStoreUpdated"));
}

void iCloudEventListener::OnDisable()
{
    // Handlers are equal when they call the same method on the same object: these take out the ones added.
    iCloudManager::remove_keyValueStoreDidChangeEvent(PluginEventHandler::Create(this, "keyValueStoreDidChange"));
    iCloudManager::remove_ubiquityIdentityDidChangeEvent(PluginEventHandler::Create(this, "ubiquityIdentityDidChange"));
    iCloudManager::remove_entitlementsMissingEvent(PluginEventHandler::Create(this, "entitlementsMissing"));
    iCloudManager::remove_documentStoreUpdatedEvent(PluginEventHandler::Create(this, "documentStoreUpdated"));
}

void iCloudEventListener::keyValueStoreDidChange(scripthost::ArrayOf<scripthost::ManagedString*>* keys)
{
    // Logged before the null test, so a change whose key list did not decode still leaves a trace.
    ZorvaEngine::Debug::Log(std::string(kKeysChangedLabel));
    if (keys == nullptr)
        return;
    // A null element is printed as "null" and never reaches StringToUtf8.
    for (int32_t i = 0; i < keys->GetLength(); ++i)
        ZorvaEngine::Debug::Log(std::string(kKeyLinePrefix) +
                                ((*keys)[i] != nullptr ? scripthost::StringToUtf8((*keys)[i]) : std::string("null")));
}

void iCloudEventListener::ubiquityIdentityDidChange()
{
    ZorvaEngine::Debug::Log(std::string(kIdentityChangedLabel));
}

void iCloudEventListener::entitlementsMissing()
{
    ZorvaEngine::Debug::Log(std::string(kEntitlementsMissingLabel));
}

void iCloudEventListener::documentStoreUpdated(iCloudDocument::DocumentArray* documents)
{
    // Null means the message was no JSON array. Nothing is logged then, nor for an empty array, as
    // there is no heading line here.
    if (documents == nullptr)
        return;
    for (int32_t i = 0; i < documents->GetLength(); ++i)
        if ((*documents)[i] != nullptr)
            ZorvaEngine::Debug::Log(std::string(kDocumentLinePrefix) + (*documents)[i]->ToText());
}

void iCloudEventListener::DeclareScriptMembers(scripthost::ClassBuilder<iCloudEventListener>& c)
{
    using L = iCloudEventListener;
    // These names must stay equal to the strings given to PluginEventHandler::Create above, which
    // pick the handler methods by name.
    c.Method<&L::OnEnable>("OnEnable")
        .Method<&L::OnDisable>("OnDisable")
        .Method<&L::keyValueStoreDidChange>("keyValueStoreDidChange")
        .Method<&L::ubiquityIdentityDidChange>("ubiquityIdentityDidChange")
        .Method<&L::entitlementsMissing>("entitlementsMissing")
        .Method<&L::documentStoreUpdated>("documentStoreUpdated");
}
