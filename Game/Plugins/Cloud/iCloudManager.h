#pragma once
// iCloudManager: receives the document cloud plugin's messages (posted by its native side to the object
// "iCloudManager", one method per message name) and raises the matching static event, named after the
// message with "Event" added. "ubiquityIdentityDidChange" goes through the kit's EventInvoker::Invoke,
// which skips handlers whose target was destroyed; the others are raised directly, and a handler that
// raises stops the later ones of that message. Texts that do not decode never throw: the event gets null.
//
// Every static entry point (an event's add or remove included) first makes sure the callback object exists
// (PluginManagerBase::InitializeClass).
//
// iCloudManager/iCloudDocument is one document of the container as "documentStoreUpdated" lists it.

#include "Game/Tween/PluginKit/EventInvoker.h"
#include "Game/Tween/PluginKit/PluginManagerBase.h"
#include "Platform/ScriptHost/UtcDateTime.h"

#include <memory>
#include <string>

class JsonDictionary;

class iCloudDocument : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(iCloudDocument, scripthost::ManagedObject, "", "iCloudManager/iCloudDocument")
  public:
    using DocumentArray = scripthost::ArrayOf<iCloudDocument*>;

    scripthost::ManagedString* filename = nullptr;
    bool isDownloaded = false;
    // UTC; the default date when the document gave none.
    Tumblecrest::DateTime contentChangedDate;

    // A document from a decoded object; missing keys keep the defaults.
    static iCloudDocument* FromDictionary(const JsonDictionary& dictionary);
    // The documents of a JSON array of objects: an empty array for "[]"; null when the text is no array.
    // Elements that are no objects are skipped.
    static DocumentArray* fromJSON(scripthost::ManagedString* text);
    std::string ToText() const;
    scripthost::ManagedString* ToString();

    static void DeclareScriptMembers(scripthost::ClassBuilder<iCloudDocument>& c);
};

// The events in declaration order.
#define ICLOUD_MANAGER_EVENTS(X)                                                                                       \
    X(keyValueStoreDidChangeEvent)                                                                                     \
    X(ubiquityIdentityDidChangeEvent)                                                                                  \
    X(entitlementsMissingEvent)                                                                                        \
    X(documentStoreUpdatedEvent)

class iCloudManager : public PluginManagerBase
{
    ZORVA_SCRIPT_CLASS(iCloudManager, PluginManagerBase, "", "iCloudManager")
  public:
#define ICLOUD_DECLARE_EVENT(name)                                                                                     \
    static void add_##name(PluginEventHandler* handler);                                                               \
    static void remove_##name(PluginEventHandler* handler);                                                            \
    static PluginEventHandler* get_##name()                                                                            \
    {                                                                                                                  \
        return s_##name;                                                                                               \
    }
    ICLOUD_MANAGER_EVENTS(ICLOUD_DECLARE_EVENT)
#undef ICLOUD_DECLARE_EVENT

    // ---- The native side's messages ---------------------------------------------------------------------------
    // keyValueStoreDidChangeEvent(string[] keys): null when the text is no JSON array.
    void keyValueStoreDidChange(scripthost::ManagedString* json);
    void ubiquityIdentityDidChange(scripthost::ManagedString* text);
    void entitlementsMissing(scripthost::ManagedString* text);
    // documentStoreUpdatedEvent(iCloudManager/iCloudDocument[] documents).
    void documentStoreUpdated(scripthost::ManagedString* json);

    // Makes the callback object (the class initialiser).
    static void EnsureCreated();
    // Forgets the subscribers (tests between players; a heap reset does the same).
    static void ResetForTests();

    static void DeclareScriptMembers(scripthost::ClassBuilder<iCloudManager>& c);

  private:
#define ICLOUD_EVENT_FIELD(name) static PluginEventHandler* s_##name;
    ICLOUD_MANAGER_EVENTS(ICLOUD_EVENT_FIELD)
#undef ICLOUD_EVENT_FIELD
};

void DeclareCloudManagerScriptClasses(scripthost::ModuleBuilder& m);
