#pragma once
// PellucetManager: receives the device-utilities plugin's answers (messages posted by its native side to
// the object "PellucetManager", one method per message name) and raises the matching static event, named
// after the message with "Event" added. Events marked "safe" go through the kit's EventInvoker::Invoke,
// which skips handlers whose target was destroyed; the others are called directly, and a handler that
// raises stops the later ones of that message. The manager also keeps the device token of the last remote
// registration and registers the device with the registration web service when a key is set.
//
// Every static entry point (an event's add or remove included) first makes sure the callback object exists
// (PluginManagerBase::InitializeClass). Subscribing and unsubscribing are serialized by one lock.

#include "Game/Tween/PluginKit/EventInvoker.h"
#include "Game/Tween/PluginKit/PluginManagerBase.h"

#include <string>
#include <vector>

namespace scripthost
{
class ManagedString;
}

// The events in declaration order: (name, whether it is raised safely).
#define PELLUCET_MANAGER_EVENTS(X)                                                                                     \
    X(dismissingViewControllerEvent)                                                                                   \
    X(imagePickerDidCancelEvent)                                                                                       \
    X(imageSavedToDocumentsEvent)                                                                                      \
    X(saveImageToPhotoAlbumSucceededEvent)                                                                             \
    X(saveImageToPhotoAlbumFailedEvent)                                                                                \
    X(alertViewClickedButtonEvent)                                                                                     \
    X(alertPromptCancelledEvent)                                                                                       \
    X(alertPromptEnteredTextEvent)                                                                                     \
    X(alertPromptEnteredTwoTextsEvent)                                                                                 \
    X(remoteRegistrationDidSucceedEvent)                                                                               \
    X(remoteRegistrationDidFailEvent)                                                                                  \
    X(pushServiceRegistrationDidSucceedEvent)                                                                          \
    X(pushServiceRegistrationDidFailEvent)                                                                             \
    X(registrationServiceCompletedEvent)                                                                               \
    X(remoteNotificationWasReceivedEvent)                                                                              \
    X(remoteNotificationWasReceivedAtLaunchEvent)                                                                      \
    X(localNotificationWasReceivedEvent)                                                                               \
    X(localNotificationWasReceivedAtLaunchEvent)                                                                       \
    X(mailComposerFinishedWithResultEvent)                                                                             \
    X(smsComposerFinishedWithResultEvent)

class PellucetManager : public PluginManagerBase
{
    ZORVA_SCRIPT_CLASS(PellucetManager, PluginManagerBase, "", "PellucetManager")
  public:
    // The separator of a two-field prompt's texts.
    static constexpr const char* kTwoTextSeparator = "|||";
    // The registration web service: its address format (key, device identifier, token, each
    // percent-encoded), the query prefix of the categories and their separator.
    static constexpr const char* kRegistrationAddressFormat =
        "https://registration.tumblecrest.invalid/devices?key={0}&device={1}&token={2}";
    static constexpr const char* kCategoryPrefix = "&c=";
    static constexpr const char* kCategorySeparator = ",";
    static constexpr const char* kTextureLoadFailed = "The texture could not be loaded from the address";

    // ---- Events: add and remove per event (the lock), and the current list -----------------------------------
#define PELLUCET_DECLARE_EVENT(name)                                                                                   \
    static void add_##name(PluginEventHandler* handler);                                                               \
    static void remove_##name(PluginEventHandler* handler);                                                            \
    static PluginEventHandler* get_##name()                                                                            \
    {                                                                                                                  \
        return s_##name;                                                                                               \
    }
    PELLUCET_MANAGER_EVENTS(PELLUCET_DECLARE_EVENT)
#undef PELLUCET_DECLARE_EVENT

    // ---- Settings of the registration web service (written by PellucetBinding) -----------------------------
    static scripthost::ManagedString* registrationServiceKey;
    static scripthost::ArrayOf<scripthost::ManagedString*>* registrationServiceCategories;
    // The device identifier goes to the registration service only when this is on (off by default: the
    // address carries an empty identifier).
    static bool sendDeviceIdentifier;
    // The registration service's address format (tests point it at their own service).
    static std::string registrationAddressFormat;
    static scripthost::ManagedString* get_deviceToken();

    // ---- The native side's messages ---------------------------------------------------------------------------
    void dismissingViewController();
    void imagePickerDidCancel(scripthost::ManagedString* text);
    void imageSavedToDocuments(scripthost::ManagedString* path);
    void saveImageToPhotoAlbumSucceeded(scripthost::ManagedString* text);
    void saveImageToPhotoAlbumFailed(scripthost::ManagedString* error);
    void alertViewClickedButton(scripthost::ManagedString* buttonTitle);
    void alertPromptCancelled(scripthost::ManagedString* text);
    void alertPromptEnteredText(scripthost::ManagedString* text);
    void remoteRegistrationDidSucceed(scripthost::ManagedString* deviceToken);
    void remoteRegistrationDidFail(scripthost::ManagedString* error);
    void pushServiceRegistrationDidSucceed(scripthost::ManagedString* text);
    void pushServiceRegistrationDidFail(scripthost::ManagedString* error);
    void remoteNotificationWasReceived(scripthost::ManagedString* json);
    void remoteNotificationWasReceivedAtLaunch(scripthost::ManagedString* json);
    void localNotificationWasReceived(scripthost::ManagedString* json);
    void localNotificationWasReceivedAtLaunch(scripthost::ManagedString* json);
    void mailComposerFinishedWithResult(scripthost::ManagedString* result);
    void smsComposerFinishedWithResult(scripthost::ManagedString* result);

    // ---- Coroutines ---------------------------------------------------------------------------------------------
    // Loads an image through a web request: onLoaded(texture), or onError(text) (either may be null).
    static scripthost::ManagedObject* TextureFromFileAtPath(scripthost::ManagedString* path,
                                                            PluginEventHandler* onLoaded, PluginEventHandler* onError);
    static scripthost::ManagedObject* RegisterWithRegistrationService();
    // The request address RegisterWithRegistrationService uses now.
    static std::string RegistrationAddress();

    // Splits the text at every separator, empty parts kept.
    static std::vector<std::u16string> SplitTwoTexts(const std::u16string& text);

    // Forgets the subscribers, the token and the settings (tests between players; a heap reset does the same).
    static void ResetForTests();

    static void DeclareScriptMembers(scripthost::ClassBuilder<PellucetManager>& c);

  private:
#define PELLUCET_EVENT_FIELD(name) static PluginEventHandler* s_##name;
    PELLUCET_MANAGER_EVENTS(PELLUCET_EVENT_FIELD)
#undef PELLUCET_EVENT_FIELD
    static scripthost::ManagedString* s_DeviceToken;
};

// The plain raise of an event: each handler in turn, destroyed targets included; a handler's exception goes
// on to the caller and the later handlers are not called.
void RaiseDirect(PluginEventHandler* handler, const EventArguments& arguments = EventArguments());

void DeclarePellucetManagerScriptClasses(scripthost::ModuleBuilder& m);
