/*
 * Routes each delivered message to a static handler of the service classes. All messages but
 * dataNotification go through Receive, which logs the message and turns a failed read into a
 * script exception. PayloadOf only separates a missing script string from a present one; making
 * sense of the text is left to the handler. The receiver holds no state of its own. Awake gives
 * the object the name the answers are addressed to, so a message sent before it has run may find
 * no receiver.
 */
#include "Game/Plugins/GameServices/AGSCallbackReceiver.h"

#include "Game/Plugins/GameServices/AGSDataClient.h"
#include "Game/Plugins/GameServices/AGSServices.h"
#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostValues.h"

#include <string>
#include <string_view>

namespace agsreceiverdetail
{
// A null script string becomes an absent payload, while an empty one stays a present payload
// without characters, so a handler can tell the two apart.
AGSPayload PayloadOf(scripthost::ManagedString* payload)
{
    return payload != nullptr ? AGSPayload(std::u16string_view(payload->text)) : std::nullopt;
}

// The message's log line, then its handler; an answer that cannot be read leaves as the script exception of
// its kind, for the message delivery to report.
template <class Handler> void Receive(const char* message, Handler&& handler)
{
    AGSServiceClient::LogInfo(std::string(AGSCallbackReceiver::kMessageLinePrefix) + message);
    try
    {
        // Only AGSReadError is translated below; an exception of another type passes through
        // Receive unchanged.
        handler();
    }
    catch (const AGSReadError& error)
    {
        // The kind picks the exception class and the message name leads its text, so a report
        // shows which answer could not be read.
        scripthost::RaiseCore("System", error.ExceptionClassName(),
                              std::string("AGSCallbackReceiver.") + message + ": " + error.what());
    }
}
} // namespace agsreceiverdetail

// The name is taken from the script class, so renaming the class also changes the object name and
// has to be matched by whoever addresses the messages.
void AGSCallbackReceiver::Awake()
{
    get_gameObject()->set_name(scripthost::NewStringFromUtf8(GetClass()->GetFullName()));
    Object::DontDestroyOnLoad(this);
}

void AGSCallbackReceiver::OnApplicationPause(bool paused)
{
    if (!paused && AGSServiceClient::IsReady())
        AGSServiceClient::HandleFlagCleared();
}

void AGSCallbackReceiver::serviceReady(scripthost::ManagedString*)
{
    agsreceiverdetail::Receive("serviceReady", [] { AGSServiceClient::HandleServiceReady(); });
}

void AGSCallbackReceiver::serviceNotReady(scripthost::ManagedString* payload)
{
    // Unlike the forwarded messages, this one is converted by AGSPayloadText first, because its
    // handler takes the text and not the payload.
    agsreceiverdetail::Receive(
        "serviceNotReady",
        [&] { AGSServiceClient::HandleServiceNotReady(AGSPayloadText(agsreceiverdetail::PayloadOf(payload))); });
}

// The others hand their payload to the service's handler of the same name.
#define AGS_CALLBACK_FORWARD(name, Service, Handler)                                                                   \
    void AGSCallbackReceiver::name(scripthost::ManagedString* payload)                                                 \
    {                                                                                                                  \
        agsreceiverdetail::Receive(#name, [&] { Service::Handler(agsreceiverdetail::PayloadOf(payload)); });           \
    }
// The first argument is both the method's name and, as a string, the name in the log line and in
// the error text. The service and handler are bound at compile time, so a misspelt handler does
// not compile.
AGS_CALLBACK_FORWARD(profileReceived, AGSProfileService, HandleProfileReceived)
AGS_CALLBACK_FORWARD(profileRequestFailed, AGSProfileService, HandleProfileRequestFailed)
AGS_CALLBACK_FORWARD(submitScoreFailed, AGSLeaderboardService, HandleSubmitScoreFailed)
AGS_CALLBACK_FORWARD(submitScoreSucceeded, AGSLeaderboardService, HandleSubmitScoreSucceeded)
AGS_CALLBACK_FORWARD(requestLeaderboardsFailed, AGSLeaderboardService, HandleRequestLeaderboardsFailed)
AGS_CALLBACK_FORWARD(leaderboardsReceived, AGSLeaderboardService, HandleLeaderboardsReceived)
AGS_CALLBACK_FORWARD(requestLocalScoreFailed, AGSLeaderboardService, HandleRequestLocalScoreFailed)
AGS_CALLBACK_FORWARD(localScoreReceived, AGSLeaderboardService, HandleLocalScoreReceived)
AGS_CALLBACK_FORWARD(requestScoresFailed, AGSLeaderboardService, HandleRequestScoresFailed)
AGS_CALLBACK_FORWARD(scoresReceived, AGSLeaderboardService, HandleScoresReceived)
AGS_CALLBACK_FORWARD(updateProgressSucceeded, AGSAchievementService, HandleUpdateProgressSucceeded)
AGS_CALLBACK_FORWARD(updateProgressFailed, AGSAchievementService, HandleUpdateProgressFailed)
AGS_CALLBACK_FORWARD(achievementsReceived, AGSAchievementService, HandleAchievementsReceived)
AGS_CALLBACK_FORWARD(requestAchievementsFailed, AGSAchievementService, HandleRequestAchievementsFailed)
#undef AGS_CALLBACK_FORWARD

void AGSCallbackReceiver::dataNotification(scripthost::ManagedString*)
{
    // Called without Receive: there is no payload to read, so no read error to translate, and no
    // log line is written.
    AGSDataClient::HandleDataNotification();
}

void AGSCallbackReceiver::DeclareScriptMembers(scripthost::ClassBuilder<AGSCallbackReceiver>& c)
{
    using R = AGSCallbackReceiver;
    c.Method<&R::Awake>("Awake").Method<&R::OnApplicationPause>("OnApplicationPause");
#define AGS_CALLBACK_METHOD(name) c.Method<&R::name>(#name);
    // The list registers each message under its own C++ name, the name a delivery looks up.
    // dataNotification is not part of the list and needs its own line here, as it does in the
    // class declaration.
    AGS_CALLBACK_MESSAGES(AGS_CALLBACK_METHOD)
    AGS_CALLBACK_METHOD(dataNotification)
#undef AGS_CALLBACK_METHOD
}
