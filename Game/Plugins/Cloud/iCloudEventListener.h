#pragma once
// iCloudEventListener: a development aid that writes the document cloud's events to the engine log while it
// is enabled: one handler on each of iCloudManager's four events, added in OnEnable and taken off again in
// OnDisable, so a disabled listener logs nothing.

#include "Game/Plugins/Cloud/iCloudManager.h"
#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

class iCloudEventListener : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(iCloudEventListener, ZorvaEngine::MonoBehaviour, "", "iCloudEventListener")
  public:
    static constexpr const char* kKeysChangedLabel = "iCloud: the key-value store changed these keys:";
    static constexpr const char* kKeyLinePrefix = "iCloud: changed key ";
    static constexpr const char* kIdentityChangedLabel = "iCloud: the ubiquity identity changed";
    static constexpr const char* kEntitlementsMissingLabel = "iCloud: the cloud entitlements are missing";
    static constexpr const char* kDocumentLinePrefix = "iCloud: document store updated: ";

    void OnEnable();
    void OnDisable();

    void keyValueStoreDidChange(scripthost::ArrayOf<scripthost::ManagedString*>* keys);
    void ubiquityIdentityDidChange();
    void entitlementsMissing();
    void documentStoreUpdated(iCloudDocument::DocumentArray* documents);

    static void DeclareScriptMembers(scripthost::ClassBuilder<iCloudEventListener>& c);
};
