#include "Game/Plugins/Pellucet/PellucetEventListener.h"

#include "Game/Plugins/DemoScreenControls.h"
#include "Game/Plugins/Json/PayloadMap.h"
#include "Game/Tween/Json/JsonValue.h"
#include "Game/Tween/Json/KitLog.h"
#include "Game/Tween/PluginKit/EventInvoker.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <string>

namespace
{

void PellucetListenerLine(const char* event, const std::string& rest = std::string())
{
    ZorvaEngine::Debug::Log(std::string(PellucetEventListener::kLinePrefix) + event + rest);
}

#define PELLUCET_ALL_LISTENED(X)                                                                                       \
    PELLUCET_PLAIN_EVENTS(X)                                                                                           \
    PELLUCET_TEXT_EVENTS(X)                                                                                            \
    PELLUCET_NOTIFICATION_EVENTS(X)                                                                                    \
    PELLUCET_OTHER_EVENTS(X)
} // namespace

void PellucetEventListener::OnEnable()
{
#define PELLUCET_ADD_LISTENER(name) PellucetManager::add_##name##Event(PluginEventHandler::Create(this, #name));
    PELLUCET_ALL_LISTENED(PELLUCET_ADD_LISTENER)
#undef PELLUCET_ADD_LISTENER
}

void PellucetEventListener::OnDisable()
{
    // Handlers are equal when they call the same method on the same object: these take out the ones added.
#define PELLUCET_REMOVE_LISTENER(name) PellucetManager::remove_##name##Event(PluginEventHandler::Create(this, #name));
    PELLUCET_ALL_LISTENED(PELLUCET_REMOVE_LISTENER)
#undef PELLUCET_REMOVE_LISTENER
}

#define PELLUCET_DEFINE_PLAIN_HANDLER(name)                                                                            \
    void PellucetEventListener::name()                                                                                 \
    {                                                                                                                  \
        PellucetListenerLine(#name);                                                                                   \
    }
PELLUCET_PLAIN_EVENTS(PELLUCET_DEFINE_PLAIN_HANDLER)
#undef PELLUCET_DEFINE_PLAIN_HANDLER

#define PELLUCET_DEFINE_TEXT_HANDLER(name)                                                                             \
    void PellucetEventListener::name(scripthost::ManagedString* text)                                                  \
    {                                                                                                                  \
        PellucetListenerLine(#name, ": " + democontrols::TextOrNull(text));                                            \
    }
PELLUCET_TEXT_EVENTS(PELLUCET_DEFINE_TEXT_HANDLER)
#undef PELLUCET_DEFINE_TEXT_HANDLER

#define PELLUCET_DEFINE_NOTIFICATION_HANDLER(name)                                                                     \
    void PellucetEventListener::name(PayloadMap* payload)                                                              \
    {                                                                                                                  \
        PellucetListenerLine(#name);                                                                                   \
        KitLog::LogObject(payload != nullptr && payload->dictionary != nullptr ? JsonValue(payload->dictionary)        \
                                                                               : JsonValue());                         \
    }
PELLUCET_NOTIFICATION_EVENTS(PELLUCET_DEFINE_NOTIFICATION_HANDLER)
#undef PELLUCET_DEFINE_NOTIFICATION_HANDLER

void PellucetEventListener::alertPromptEnteredTwoTexts(scripthost::ManagedString* first,
                                                       scripthost::ManagedString* second)
{
    PellucetListenerLine("alertPromptEnteredTwoTexts",
                         ": " + democontrols::TextOrNull(first) + kTwoTextSeparator + democontrols::TextOrNull(second));
}

void PellucetEventListener::remoteRegistrationDidSucceed(scripthost::ManagedString* deviceToken)
{
    // The token identifies the device to the push service: only whether one came is logged.
    const bool present = deviceToken != nullptr && deviceToken->GetLength() > 0;
    PellucetListenerLine("remoteRegistrationDidSucceed", std::string(": ") + (present ? kTokenPresent : kTokenAbsent));
}

void PellucetEventListener::registrationServiceCompleted(scripthost::ManagedString* error)
{
    if (error == nullptr)
        PellucetListenerLine("registrationServiceCompleted", std::string(": ") + kRegistrationSucceeded);
    else
        PellucetListenerLine("registrationServiceCompleted",
                             std::string(": ") + kRegistrationFailed + democontrols::TextOrNull(error));
}

void PellucetEventListener::DeclareScriptMembers(scripthost::ClassBuilder<PellucetEventListener>& c)
{
    using L = PellucetEventListener;
    c.Method<&L::OnEnable>("OnEnable").Method<&L::OnDisable>("OnDisable");
#define PELLUCET_HANDLER_METHOD(name) c.Method<&L::name>(#name);
    PELLUCET_ALL_LISTENED(PELLUCET_HANDLER_METHOD)
#undef PELLUCET_HANDLER_METHOD
}
