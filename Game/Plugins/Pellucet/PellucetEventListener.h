#pragma once
// PellucetEventListener: writes every event of the device-utilities plugin's PellucetManager to the engine
// log while it is enabled (one handler per event, added in OnEnable and taken off again in OnDisable). A
// line names the event and carries its text; the notification events log their payload as JSON after the
// line. The device token of a remote registration is a secret: its line says only whether one arrived.

#include "Game/Plugins/Pellucet/PellucetManager.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

class PayloadMap;

// The events by argument shape: (event without "Event").
#define PELLUCET_PLAIN_EVENTS(X)                                                                                       \
    X(dismissingViewController)                                                                                        \
    X(imagePickerDidCancel)                                                                                            \
    X(saveImageToPhotoAlbumSucceeded)                                                                                  \
    X(alertPromptCancelled)                                                                                            \
    X(pushServiceRegistrationDidSucceed)
#define PELLUCET_TEXT_EVENTS(X)                                                                                        \
    X(imageSavedToDocuments)                                                                                           \
    X(saveImageToPhotoAlbumFailed)                                                                                     \
    X(alertViewClickedButton)                                                                                          \
    X(alertPromptEnteredText)                                                                                          \
    X(remoteRegistrationDidFail)                                                                                       \
    X(pushServiceRegistrationDidFail)                                                                                  \
    X(mailComposerFinishedWithResult)                                                                                  \
    X(smsComposerFinishedWithResult)
#define PELLUCET_NOTIFICATION_EVENTS(X)                                                                                \
    X(remoteNotificationWasReceived)                                                                                   \
    X(remoteNotificationWasReceivedAtLaunch)                                                                           \
    X(localNotificationWasReceived)                                                                                    \
    X(localNotificationWasReceivedAtLaunch)
#define PELLUCET_OTHER_EVENTS(X)                                                                                       \
    X(alertPromptEnteredTwoTexts)                                                                                      \
    X(remoteRegistrationDidSucceed)                                                                                    \
    X(registrationServiceCompleted)

class PellucetEventListener : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PellucetEventListener, ZorvaEngine::MonoBehaviour, "", "PellucetEventListener")
  public:
    // Every line starts with this and the event's name; a text follows after ": ".
    static constexpr const char* kLinePrefix = "Pellucet: ";
    // Between the two texts of a two-field prompt.
    static constexpr const char* kTwoTextSeparator = ", ";
    static constexpr const char* kTokenPresent = "a device token arrived";
    static constexpr const char* kTokenAbsent = "no device token";
    static constexpr const char* kRegistrationSucceeded = "registration service: the device is registered";
    static constexpr const char* kRegistrationFailed = "registration service: the registration failed: ";

    void OnEnable();
    void OnDisable();

#define PELLUCET_DECLARE_PLAIN_HANDLER(name) void name();
#define PELLUCET_DECLARE_TEXT_HANDLER(name) void name(scripthost::ManagedString* text);
#define PELLUCET_DECLARE_NOTIFICATION_HANDLER(name) void name(PayloadMap* payload);
    PELLUCET_PLAIN_EVENTS(PELLUCET_DECLARE_PLAIN_HANDLER)
    PELLUCET_TEXT_EVENTS(PELLUCET_DECLARE_TEXT_HANDLER)
    PELLUCET_NOTIFICATION_EVENTS(PELLUCET_DECLARE_NOTIFICATION_HANDLER)
#undef PELLUCET_DECLARE_PLAIN_HANDLER
#undef PELLUCET_DECLARE_TEXT_HANDLER
#undef PELLUCET_DECLARE_NOTIFICATION_HANDLER
    void alertPromptEnteredTwoTexts(scripthost::ManagedString* first, scripthost::ManagedString* second);
    void remoteRegistrationDidSucceed(scripthost::ManagedString* deviceToken);
    void registrationServiceCompleted(scripthost::ManagedString* error);

    static void DeclareScriptMembers(scripthost::ClassBuilder<PellucetEventListener>& c);
};
