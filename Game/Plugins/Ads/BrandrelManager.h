#pragma once
// BrandrelManager: receives the ads plugin's messages (posted by its native side to the object
// "BrandrelManager", one method per message name) and raises the matching static event, named after the
// message with "Event" added. Events are plain multicast delegates raised directly; a callback does nothing
// while its event has no subscribers. Texts are decoded with the compact JSON codec; a payload that does not
// decode, or lacks a key a callback needs, raises nothing (or the Part's null or default value), never throws.
//
// Unlike the kit's managers it is a plain behaviour and makes its own object: the first touch of the class
// (any static entry point, an event's add or remove included, and every Brandrel operation) creates a
// "BrandrelManager" object with the component, kept across level loads, once per run of the script host.
//
// BrandrelReward is the reward record "unlockedReward" carries.

#include "Game/Tween/PluginKit/EventInvoker.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <string>

class BrandrelReward : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(BrandrelReward, scripthost::ManagedObject, "", "BrandrelReward")
  public:
    scripthost::ManagedString* name = nullptr;
    scripthost::ManagedString* receipt = nullptr;
    int32_t quantity = 0;

    scripthost::ManagedString* get_name() { return name; }
    void set_name(scripthost::ManagedString* value) { name = value; }
    int32_t get_quantity() { return quantity; }
    void set_quantity(int32_t value) { quantity = value; }
    scripthost::ManagedString* get_receipt() { return receipt; }
    void set_receipt(scripthost::ManagedString* value) { receipt = value; }

    // Never null: the members present in the decoded object, the defaults (null, 0, null) for the others.
    static BrandrelReward* fromJSON(scripthost::ManagedString* text);
    std::string ToText() const;
    scripthost::ManagedString* ToString();

    static void DeclareScriptMembers(scripthost::ClassBuilder<BrandrelReward>& c);
};

// The events in declaration order.
#define BRANDREL_MANAGER_EVENTS(X)                                                                                     \
    X(openRequestSucceededEvent)                                                                                       \
    X(openRequestFailedEvent)                                                                                          \
    X(contentWillDisplayEvent)                                                                                         \
    X(contentDidDisplayEvent)                                                                                          \
    X(contentRequestLoadedEvent)                                                                                       \
    X(contentRequestFailedEvent)                                                                                       \
    X(contentPreloadSucceededEvent)                                                                                    \
    X(contentPreloadFailedEvent)                                                                                       \
    X(metadataRequestSucceededEvent)                                                                                   \
    X(metadataRequestFailedEvent)                                                                                      \
    X(reportCustomEventSucceededEvent)                                                                                 \
    X(reportCustomEventFailedEvent)                                                                                    \
    X(contentDismissedEvent)                                                                                           \
    X(unlockedRewardEvent)                                                                                             \
    X(pushNotificationWithContentReceivedEvent)                                                                        \
    X(pushNotificationWithUrlReceivedEvent)

class BrandrelManager : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(BrandrelManager, ZorvaEngine::MonoBehaviour, "", "BrandrelManager")
  public:
    // What metadataRequestFailedEvent carries when the metadata holds no badge notification.
    static constexpr const char* kNoBadgeMetadata = "the metadata response holds no badge notification";
    // The log line of a callback object that could not be made.
    static constexpr const char* kCreateFailedMessage =
        "BrandrelManager: could not create the callback object; the ads plugin's messages will not arrive";

#define BRANDREL_DECLARE_EVENT(name)                                                                                   \
    static void add_##name(PluginEventHandler* handler);                                                               \
    static void remove_##name(PluginEventHandler* handler);                                                            \
    static PluginEventHandler* get_##name()                                                                            \
    {                                                                                                                  \
        return s_##name;                                                                                               \
    }
    BRANDREL_MANAGER_EVENTS(BRANDREL_DECLARE_EVENT)
#undef BRANDREL_DECLARE_EVENT

    // ---- The native side's messages ---------------------------------------------------------------------------
    void openRequestSucceeded(scripthost::ManagedString* json);
    void openRequestFailed(scripthost::ManagedString* error);
    void contentWillDisplay(scripthost::ManagedString* placement);
    void contentDidDisplay(scripthost::ManagedString* placement);
    void contentRequestLoaded(scripthost::ManagedString* placement);
    void contentRequestFailed(scripthost::ManagedString* json);
    void contentPreloadSucceeded(scripthost::ManagedString* placement);
    void contentPreloadFailed(scripthost::ManagedString* json);
    void metadataRequestSucceeded(scripthost::ManagedString* json);
    void metadataRequestFailed(scripthost::ManagedString* error);
    void reportCustomEventSucceeded(scripthost::ManagedString* empty);
    void reportCustomEventFailed(scripthost::ManagedString* error);
    void contentDismissed(scripthost::ManagedString* json);
    void unlockedReward(scripthost::ManagedString* json);
    void pushNotificationWithContentReceived(scripthost::ManagedString* json);
    void pushNotificationWithUrlReceived(scripthost::ManagedString* url);

    // The class initialiser's empty operation: the first call makes the callback object.
    static void EnsureCreated();
    // Forgets the subscribers and that the object was made (tests between players; a heap reset does the same).
    static void ResetForTests();

    static void DeclareScriptMembers(scripthost::ClassBuilder<BrandrelManager>& c);

  private:
#define BRANDREL_EVENT_FIELD(name) static PluginEventHandler* s_##name;
    BRANDREL_MANAGER_EVENTS(BRANDREL_EVENT_FIELD)
#undef BRANDREL_EVENT_FIELD
};

// BrandrelStartup: initialises the plugin when its component starts: init with its token and secret (empty
// in the game's data: the native side then takes the configured ones), the app-open request, and the push
// registration when asked for.
class BrandrelStartup : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(BrandrelStartup, ZorvaEngine::MonoBehaviour, "", "BrandrelStartup")
  public:
    scripthost::ManagedString* appToken = nullptr;
    scripthost::ManagedString* appSecret = nullptr;
    bool registerForPushNotifications = false;
    // Kept for the service's other platforms; not read here.
    scripthost::ManagedString* otherPlatformAppToken = nullptr;
    scripthost::ManagedString* otherPlatformAppSecret = nullptr;
    scripthost::ManagedString* otherPlatformSenderId = nullptr;

    void Start();
    static void DeclareScriptMembers(scripthost::ClassBuilder<BrandrelStartup>& c);
};

// BrandrelPlacement: one placement whose content requestContent asks for (sent by name: a scene's button or
// the engine's messages).
class BrandrelPlacement : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(BrandrelPlacement, ZorvaEngine::MonoBehaviour, "", "BrandrelPlacement")
  public:
    scripthost::ManagedString* placementID = nullptr;
    bool showsOverlayImmediately = true;
    bool shouldAnimate = true;

    void requestContent();
    static void DeclareScriptMembers(scripthost::ClassBuilder<BrandrelPlacement>& c);
};

void DeclareBrandrelScriptClasses(scripthost::ModuleBuilder& m);
