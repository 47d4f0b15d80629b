/*
 * Implements a social provider on top of the AGS services: script code signs in, reports progress
 * and scores, and loads achievements and boards, and the answer comes through a callback. A
 * request first hooks its callback onto a success and a failure event, and calls the service after
 * that, because the service can answer inside the call. Waiting hooks share one list that the
 * heap's collector and reset both use. Records that arrive are copied into adapter objects, which
 * script code can read after the event is over. Several operations have no request behind them and
 * just log a line and give back null, zero or false.
 */
#include "Game/Plugins/GameServices/AGSSocialPlatform.h"

#include "Game/Plugins/GameServices/AGSServices.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace SP = ZorvaEngine::SocialPlatforms;

namespace agssocialdetail
{
// ---- One-shot request hooks ----------------------------------------------------------------------------------
//
// A hook holds the caller's callback until the first of its request's two events arrives. The events keep
// C++ handlers, which the collector does not see, so the waiting hooks live in one list that a root
// provider marks; a heap reset forgets them (their callbacks are gone) and takes their handlers off.
struct PendingCall
{
    // Kept alive by MarkPendingCalls while the hook is in the list; once the hook has left the
    // list, Answer has to root the callback itself.
    scripthost::ManagedObject* callback = nullptr;
    // Takes both handlers off their events and the hook off the list.
    std::function<void()> detach;
    // Set before the handlers come off, so a handler that still runs afterwards finds the hook
    // spent and does not answer a second time.
    bool done = false;
};

// The list owns the hooks, so a hook whose handlers went with a cleared event is still released when the
// heap resets instead of being marked after it is gone.
std::vector<std::shared_ptr<PendingCall>>& PendingCalls()
{
    // Built on first use, so it exists whenever the first hook, mark or reset needs it.
    static std::vector<std::shared_ptr<PendingCall>> calls;
    return calls;
}

// Runs during a collection. Without it a callback whose sole remaining holder is a waiting hook
// would be collected before its answer arrives.
void MarkPendingCalls(scripthost::Tracer& tracer, void*)
{
    for (const std::shared_ptr<PendingCall>& call : PendingCalls())
        tracer.Mark(call->callback);
}

// Runs on a heap reset. No callback is invoked here; each waiting hook is marked as answered and
// dropped, so an event raised later does not reach an object of the old heap.
void ForgetPendingCalls(void*)
{
    // Works on a copy because detach erases from the list itself, which would upset a loop over
    // it. The copied pointers also keep each hook alive while its own detach function is running.
    const std::vector<std::shared_ptr<PendingCall>> calls = PendingCalls();
    for (const std::shared_ptr<PendingCall>& call : calls)
    {
        call->done = true;
        call->callback = nullptr;
        call->detach();
    }
}

void RegisterWithHeapOnce()
{
    // The initialiser of a function static runs once, so the provider and the reset handler are
    // added a single time however many requests are hooked.
    static const bool registered = []
    {
        scripthost::Heap::AddRootProvider(&MarkPendingCalls, nullptr);
        scripthost::Heap::AddResetHandler(&ForgetPendingCalls, nullptr);
        return true;
    }();
    (void)registered;
}

// The hook's callback, once: null when it has answered already.
template <class Callback> Callback* Finish(PendingCall& call)
{
    // The success and the failure handler share one hook; whichever comes second gets null here
    // and does nothing.
    if (call.done)
        return nullptr;
    call.done = true;
    // Read before detach, which drops the list's hold on the hook. The cast is sound because
    // HookOnce stored a pointer of this same Callback type.
    auto* callback = static_cast<Callback*>(call.callback);
    call.detach();
    return callback;
}

// Calls `answer` with the callback, kept reachable while it runs (the hook no longer holds it).
template <class Callback, class Respond> void Answer(Callback* callback, Respond&& answer)
{
    // The root scope takes the address of a slot, so the pointer needs a local variable of the
    // base type. Building the answer can allocate managed strings, arrays and adapters, and the
    // callback has to survive that.
    scripthost::ManagedObject* slot = callback;
    const scripthost::RootScope scope(&slot);
    answer(callback);
}

// Hooks `callback` onto one request: onSuccess(callback, success arguments...) or onFailure(callback), for
// whichever event comes first. Nothing for a null callback.
template <class Callback, class... S, class... F, class OnSuccess, class OnFailure>
void HookOnce(Callback* callback, GameEvent<S...>& success, OnSuccess onSuccess, GameEvent<F...>& failure,
              OnFailure onFailure)
{
    // Just the hook is skipped. The caller still sends its request, so a progress or score report
    // without a callback goes out unanswered.
    if (callback == nullptr)
        return;
    RegisterWithHeapOnce();
    auto call = std::make_shared<PendingCall>();
    call->callback = callback;
    // Each handler captures the shared pointer, so the hook stays valid for as long as either
    // event holds a handler, whatever happens to the list.
    const auto successToken = success.Add(
        [call, onSuccess](S... arguments)
        {
            if (Callback* answered = Finish<Callback>(*call))
                Answer(answered, [&](Callback* c) { onSuccess(c, arguments...); });
        });
    // The arguments of the failure event, such as an id or an error text, are dropped: the
    // callback learns that the request failed but not why.
    const auto failureToken = failure.Add(
        [call, onFailure](F...)
        {
            if (Callback* answered = Finish<Callback>(*call))
                Answer(answered, [&](Callback* c) { onFailure(c); });
        });
    // Detach is stored inside the hook, so capturing the shared pointer here would make the hook
    // own itself and never be released. The raw pointer serves just to find the hook's entry in
    // the list.
    PendingCall* raw = call.get();
    // Set after both handlers are added because it needs both tokens. It also has to be in place
    // before the request is made, since the answer may come during that call. The events are
    // captured by reference and must outlive the hook; those used here are static members.
    call->detach = [raw, &success, &failure, successToken, failureToken]
    {
        success.Remove(successToken);
        failure.Remove(failureToken);
        std::vector<std::shared_ptr<PendingCall>>& calls = PendingCalls();
        // Compares addresses, so other hooks in the list stay even when they wait for the same
        // events or hold the same callback.
        calls.erase(std::remove_if(calls.begin(), calls.end(),
                                   [raw](const std::shared_ptr<PendingCall>& c) { return c.get() == raw; }),
                    calls.end());
    };
    // From here on the collector sees the callback, so this has to happen before the service is
    // called.
    PendingCalls().push_back(call);
}

void AnswerTrue(SP::BoolCallback* callback)
{
    callback->Invoke(true);
}

void AnswerFalse(SP::BoolCallback* callback)
{
    callback->Invoke(false);
}

// The failure answer of requests that deliver an array. Null means the request failed, while a
// successful answer without records gives an array of length 0.
template <class Callback> void AnswerNull(Callback* callback)
{
    callback->Invoke(nullptr);
}

// The progress report of operation 3 and of the achievement adapter.
void ReportProgress(scripthost::ManagedString* id, double percent, SP::BoolCallback* callback)
{
    // Hooked before UpdateProgress: a failure is raised inside that call, and a hook added
    // afterwards would miss it and wait for a later event.
    HookOnce(
        callback, AGSAchievementService::updateProgressSucceededEvent,
        [](SP::BoolCallback* c, const AGSText&) { AnswerTrue(c); }, AGSAchievementService::updateProgressFailedEvent,
        &AnswerFalse);
    // The service takes a float, so the percentage is rounded to the nearest one: 50.0 passes
    // unchanged, while 33.3 becomes about 33.2999992.
    AGSAchievementService::UpdateProgress(id, static_cast<float>(percent));
}

// The score report of operation 7 and of the score adapter.
void ReportScore(scripthost::ManagedString* id, int64_t score, SP::BoolCallback* callback)
{
    // Same order as for progress: the hook first, then the request. The leaderboard id that comes
    // with the success event is ignored.
    HookOnce(
        callback, AGSLeaderboardService::submitScoreSucceededEvent,
        [](SP::BoolCallback* c, const AGSText&) { AnswerTrue(c); }, AGSLeaderboardService::submitScoreFailedEvent,
        &AnswerFalse);
    AGSLeaderboardService::SubmitScore(id, score);
}

// ---- Conversions -----------------------------------------------------------------------------------------------

scripthost::ManagedString* Managed(const AGSText& text)
{
    // A missing text becomes a null string. An empty text is still a text and is converted, so
    // script code can tell the two apart.
    return text ? scripthost::NewStringFromUtf8(*text) : nullptr;
}

// The reverse of Managed: null becomes no text, anything else a UTF-8 copy that does not depend on
// the managed string staying alive.
AGSText Plain(scripthost::ManagedString* text)
{
    return text != nullptr ? AGSText(scripthost::StringToUtf8(text)) : std::nullopt;
}

// Carries the ticks over unchanged and the kind as its number; no conversion between time zones
// takes place.
SP::ScriptDateTime ScriptDate(const Tumblecrest::DateTime& date)
{
    return {date.ticks, static_cast<int32_t>(date.kind)};
}

// An array of `elementClass` holding one new adapter per record, in order.
template <class Record, class Make>
scripthost::ManagedArray* AdapterArray(const scripthost::HostClass* elementClass, const std::vector<Record>& records,
                                       Make&& make)
{
    auto* array =
        scripthost::NewArrayOf<scripthost::ManagedObject*>(elementClass, static_cast<int32_t>(records.size()));
    // The new array is held by nothing else yet, and make allocates an adapter on each pass, so
    // the array is rooted until the loop ends. Finished adapters are reachable through it.
    scripthost::ManagedObject* slot = array;
    const scripthost::RootScope scope(&slot);
    for (size_t i = 0; i < records.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = make(&records[i]);
    return array;
}

// Allocates on the managed heap with the class description of T, so the collector owns the object
// and nothing here deletes it.
template <class T> T* New()
{
    return scripthost::Heap::New<T>(&scripthost::ClassOf<T>());
}

// The caller's sign-in callback and the user whose sign-in handler follows it: the combination that
// AGSLocalUser hands the active provider.
class AGSSignInCallbacks : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(AGSSignInCallbacks, scripthost::ManagedObject, "", "AGSLocalUser/SignInCallbacks")
  public:
    // Null when script code signs in without a callback; Call then goes straight on to the user.
    SP::BoolCallback* caller = nullptr;
    AGSLocalUser* user = nullptr;

    // The caller hears the result first and the user second. After a successful sign-in the
    // caller's callback therefore runs before the profile has been requested, and names read from
    // the user inside it are still those from before.
    static void Call(scripthost::ManagedObject* target, bool signedIn)
    {
        // The target is the object that AGSLocalUser::Authenticate passed to BoolCallback::Create,
        // which is what makes this cast valid.
        auto* callbacks = static_cast<AGSSignInCallbacks*>(target);
        if (callbacks->caller != nullptr)
            callbacks->caller->Invoke(signedIn);
        if (callbacks->user != nullptr)
            callbacks->user->HandleSignIn(signedIn);
    }

    static void DeclareScriptMembers(scripthost::ClassBuilder<AGSSignInCallbacks>& c)
    {
        c.Field<&AGSSignInCallbacks::caller>("caller", scripthost::kFieldPrivate)
            .Field<&AGSSignInCallbacks::user>("user", scripthost::kFieldPrivate);
    }
};
} // namespace agssocialdetail

// ---- AGSLocalUser ------------------------------------------------------------------------------------------------

AGSLocalUser* AGSLocalUser::Create()
{
    return agssocialdetail::New<AGSLocalUser>();
}

// Goes through the active provider, whichever that is. With AGSSocialPlatform active, Init raises
// the not-ready event at once, the combined callback gets false, the caller hears false and
// HandleSignIn(false) clears the profile, all before this returns.
void AGSLocalUser::Authenticate(BoolCallback* callback)
{
    auto* callbacks = agssocialdetail::New<agssocialdetail::AGSSignInCallbacks>();
    callbacks->caller = callback;
    callbacks->user = this;
    ZorvaEngine::SocialFacade::get_Active()->Authenticate(
        this, BoolCallback::Create(&agssocialdetail::AGSSignInCallbacks::Call, callbacks));
}

// Makes no request; the callback is answered with false before the method returns.
void AGSLocalUser::LoadFriends(BoolCallback* callback)
{
    AGSServiceClient::LogError(agssocialtext::kUserLoadFriends);
    if (callback != nullptr)
        callback->Invoke(false);
}

scripthost::ManagedArray* AGSLocalUser::get_friends()
{
    AGSServiceClient::LogError(agssocialtext::kUserFriends);
    return nullptr;
}

bool AGSLocalUser::get_underage()
{
    AGSServiceClient::LogError(agssocialtext::kUserUnderage);
    return false;
}

// Null until a profile has arrived, after a failed sign-in, and when the profile itself carries no
// name. Each call creates a new managed string.
scripthost::ManagedString* AGSLocalUser::get_userName()
{
    return profile ? agssocialdetail::Managed(profile->userName) : nullptr;
}

// Follows the same rules as the user name: null without a profile or without an id in it.
scripthost::ManagedString* AGSLocalUser::get_id()
{
    return profile ? agssocialdetail::Managed(profile->playerId) : nullptr;
}

bool AGSLocalUser::get_isFriend()
{
    AGSServiceClient::LogError(agssocialtext::kUserIsFriend);
    return false;
}

SP::PlayerPresence AGSLocalUser::get_state()
{
    AGSServiceClient::LogError(agssocialtext::kUserState);
    return SP::kPlayerPresenceDefault;
}

ZorvaEngine::Texture2D* AGSLocalUser::get_image()
{
    AGSServiceClient::LogError(agssocialtext::kUserImage);
    return nullptr;
}

// Called by AGSSignInCallbacks::Call once the provider has answered. A failed sign-in clears the
// profile; a successful one listens for a new profile and keeps the old one until that arrives.
void AGSLocalUser::HandleSignIn(bool signedIn)
{
    if (!signedIn)
    {
        profile.reset();
        return;
    }
    // Replaces the handler of an earlier sign-in (a no-op when the event was cleared since).
    AGSProfileService::profileReceivedEvent.Remove(m_ProfileToken);
    // Unlike a HookOnce hook, this handler stays after its first call, so each later profile
    // answer replaces the stored one, and an answer without a profile clears it. It captures a
    // bare pointer to this user, which is why Finalize has to take it off.
    m_ProfileToken = AGSProfileService::profileReceivedEvent.Add([this](const std::optional<AGSProfile>& received)
                                                                 { profile = received; });
    // Comes after the handler is added, so that an answer given inside the call is not missed.
    AGSProfileService::RequestLocalProfile();
}

// Runs when the collector releases the user. The event would otherwise keep a handler that writes
// into freed memory.
void AGSLocalUser::Finalize()
{
    // Token 0 stands for no handler, as for a user that never signed in successfully.
    if (m_ProfileToken != 0)
        AGSProfileService::profileReceivedEvent.Remove(m_ProfileToken);
    m_ProfileToken = 0;
}

void AGSLocalUser::DeclareScriptMembers(scripthost::ClassBuilder<AGSLocalUser>& c)
{
    c.Finalizer<&AGSLocalUser::Finalize>();
}

// ---- AGSAchievementAdapter ---------------------------------------------------------------------------------------

AGSAchievementAdapter* AGSAchievementAdapter::Create()
{
    return agssocialdetail::New<AGSAchievementAdapter>();
}

// Does not return null for a null record: it logs and hands back an empty adapter, whose flags
// read false and whose date is a default one.
AGSAchievementAdapter* AGSAchievementAdapter::Create(const AGSAchievement* from)
{
    AGSAchievementAdapter* adapter = Create();
    if (from == nullptr)
    {
        AGSServiceClient::LogError(agssocialtext::kNullAchievement);
        return adapter;
    }
    // The adapter keeps its own copy. The pointer may lead into the list an event is handing out,
    // which need not outlive that event's handlers.
    adapter->achievement = *from;
    adapter->id = agssocialdetail::Managed(from->id);
    // Widening a float to double loses nothing, and narrowing it again in ReportProgress gives the
    // same float, so an untouched adapter reports exactly the progress it was made from.
    adapter->percent = static_cast<double>(from->progress);
    return adapter;
}

// Sends the adapter's own id and percent fields, not the copied record, so changes to those fields
// are what gets reported. The record stays as it was, and get_completed with it.
void AGSAchievementAdapter::ReportProgress(SP::BoolCallback* callback)
{
    agssocialdetail::ReportProgress(id, percent, callback);
}

bool AGSAchievementAdapter::get_completed()
{
    return achievement && achievement->unlocked;
}

bool AGSAchievementAdapter::get_hidden()
{
    return achievement && achievement->hidden;
}

// The date comes from the copied record and does not move when progress is reported through this
// adapter. Without a record the call is logged and a default date returned.
SP::ScriptDateTime AGSAchievementAdapter::get_lastReportedDate()
{
    if (achievement)
        return agssocialdetail::ScriptDate(achievement->date);
    AGSServiceClient::LogError(agssocialtext::kAchievementDate);
    return {};
}

void AGSAchievementAdapter::DeclareScriptMembers(scripthost::ClassBuilder<AGSAchievementAdapter>& c)
{
    c.Field<&AGSAchievementAdapter::id>("id", scripthost::kFieldPrivate)
        .Field<&AGSAchievementAdapter::percent>("percent", scripthost::kFieldPrivate);
}

// ---- AGSAchievementDescriptionAdapter ----------------------------------------------------------------------------

AGSAchievementDescriptionAdapter* AGSAchievementDescriptionAdapter::Create()
{
    return agssocialdetail::New<AGSAchievementDescriptionAdapter>();
}

// Works like the achievement adapter's Create: a null record is logged and gives an adapter
// without a record, whose texts are null and whose points are 0.
AGSAchievementDescriptionAdapter* AGSAchievementDescriptionAdapter::Create(const AGSAchievement* from)
{
    AGSAchievementDescriptionAdapter* adapter = Create();
    if (from == nullptr)
    {
        AGSServiceClient::LogError(agssocialtext::kNullDescription);
        return adapter;
    }
    adapter->achievement = *from;
    adapter->id = agssocialdetail::Managed(from->id);
    return adapter;
}

scripthost::ManagedString* AGSAchievementDescriptionAdapter::get_title()
{
    return achievement ? agssocialdetail::Managed(achievement->title) : nullptr;
}

ZorvaEngine::Texture2D* AGSAchievementDescriptionAdapter::get_image()
{
    AGSServiceClient::LogError(agssocialtext::kDescriptionImage);
    return nullptr;
}

scripthost::ManagedString* AGSAchievementDescriptionAdapter::get_achievedDescription()
{
    return achievement ? agssocialdetail::Managed(achievement->description) : nullptr;
}

// Both descriptions are the same text, so script code sees no difference between a locked and an
// unlocked achievement here.
scripthost::ManagedString* AGSAchievementDescriptionAdapter::get_unachievedDescription()
{
    return get_achievedDescription();
}

bool AGSAchievementDescriptionAdapter::get_hidden()
{
    return achievement && achievement->hidden;
}

int32_t AGSAchievementDescriptionAdapter::get_points()
{
    return achievement ? achievement->points : 0;
}

void AGSAchievementDescriptionAdapter::DeclareScriptMembers(
    scripthost::ClassBuilder<AGSAchievementDescriptionAdapter>& c)
{
    c.Field<&AGSAchievementDescriptionAdapter::id>("id", scripthost::kFieldPrivate);
}

// ---- AGSScoreAdapter ---------------------------------------------------------------------------------------------

AGSScoreAdapter* AGSScoreAdapter::Create()
{
    return agssocialdetail::New<AGSScoreAdapter>();
}

// Needs the board as well as the score, because the adapter's leaderboard id is taken from the
// board. If either is missing the adapter comes back empty, never half filled.
AGSScoreAdapter* AGSScoreAdapter::Create(const AGSLeaderboardScore* from, const AGSLeaderboard* leaderboard)
{
    AGSScoreAdapter* adapter = Create();
    if (from == nullptr || leaderboard == nullptr)
    {
        // One line is logged even when both are null, and then it is the one about the score.
        AGSServiceClient::LogError(from == nullptr ? agssocialtext::kNullScore : agssocialtext::kScoreWithoutBoard);
        return adapter;
    }
    adapter->score = *from;
    adapter->leaderboardId = agssocialdetail::Managed(leaderboard->id);
    adapter->value = from->scoreValue;
    return adapter;
}

// Sends the leaderboardId and value fields, which start out as the board's id and the record's
// score but are separate from the record.
void AGSScoreAdapter::ReportScore(SP::BoolCallback* callback)
{
    agssocialdetail::ReportScore(leaderboardId, value, callback);
}

SP::ScriptDateTime AGSScoreAdapter::get_date()
{
    AGSServiceClient::LogError(agssocialtext::kScoreDate);
    return {};
}

scripthost::ManagedString* AGSScoreAdapter::get_formattedValue()
{
    return score ? agssocialdetail::Managed(score->formattedScore) : nullptr;
}

scripthost::ManagedString* AGSScoreAdapter::get_userID()
{
    return score ? agssocialdetail::Managed(score->playerId) : nullptr;
}

// The rank as the record gave it, or 0 for an adapter without a record.
int32_t AGSScoreAdapter::get_rank()
{
    return score ? score->rank : 0;
}

void AGSScoreAdapter::DeclareScriptMembers(scripthost::ClassBuilder<AGSScoreAdapter>& c)
{
    c.Field<&AGSScoreAdapter::leaderboardId>("leaderboardId", scripthost::kFieldPrivate)
        .Field<&AGSScoreAdapter::value>("value", scripthost::kFieldPrivate);
}

// ---- AGSLeaderboardAdapter ---------------------------------------------------------------------------------------

AGSLeaderboardAdapter* AGSLeaderboardAdapter::Create()
{
    return agssocialdetail::New<AGSLeaderboardAdapter>();
}

// Copies the whole board with its scores, so get_scores and get_localUserScore can work later
// without another request. A null record is logged and leaves the adapter empty.
AGSLeaderboardAdapter* AGSLeaderboardAdapter::Create(const AGSLeaderboard* from)
{
    AGSLeaderboardAdapter* adapter = Create();
    if (from == nullptr)
    {
        AGSServiceClient::LogError(agssocialtext::kNullLeaderboard);
        return adapter;
    }
    adapter->leaderboard = *from;
    adapter->id = agssocialdetail::Managed(from->id);
    return adapter;
}

void AGSLeaderboardAdapter::SetUserFilter(scripthost::ManagedArray*)
{
    AGSServiceClient::LogError(agssocialtext::kUserFilter);
}

// Sends no request, since the scores came with the record. The answer is given at once: true if
// the adapter was made from a board, even one with an empty score list, and false for one from
// CreateScoreBoard.
void AGSLeaderboardAdapter::LoadScores(SP::BoolCallback* callback)
{
    if (callback != nullptr)
        callback->Invoke(leaderboard.has_value());
}

bool AGSLeaderboardAdapter::get_loading()
{
    AGSServiceClient::LogError(agssocialtext::kBoardLoading);
    return false;
}

// Wraps the first entry of the board's score list in a new adapter on each call, so two calls
// return different objects with the same contents.
SP::IScore* AGSLeaderboardAdapter::get_localUserScore()
{
    if (!HasScores())
        return nullptr;
    return AGSScoreAdapter::Create(&leaderboard->scores.front(), &*leaderboard);
}

uint32_t AGSLeaderboardAdapter::get_maxRange()
{
    AGSServiceClient::LogError(agssocialtext::kMaxRange);
    return 0;
}

scripthost::ManagedArray* AGSLeaderboardAdapter::get_scores()
{
    if (!HasScores())
        return nullptr;
    // The lambda refers to the adapter's own record. That is enough because AdapterArray calls it
    // before returning and does not keep it.
    const AGSLeaderboard& board = *leaderboard;
    // The elements are typed as the IScore interface, in the order of the record's list, and each
    // one takes its leaderboard id from this board.
    return agssocialdetail::AdapterArray(&scripthost::ClassOf<SP::IScore>(), board.scores,
                                         [&board](const AGSLeaderboardScore* s)
                                         { return AGSScoreAdapter::Create(s, &board); });
}

scripthost::ManagedString* AGSLeaderboardAdapter::get_title()
{
    return leaderboard ? agssocialdetail::Managed(leaderboard->name) : nullptr;
}

void AGSLeaderboardAdapter::DeclareScriptMembers(scripthost::ClassBuilder<AGSLeaderboardAdapter>& c)
{
    c.Field<&AGSLeaderboardAdapter::id>("id", scripthost::kFieldPrivate)
        .Field<&AGSLeaderboardAdapter::userScope>("userScope", scripthost::kFieldPrivate)
        .Field<&AGSLeaderboardAdapter::timeScope>("timeScope", scripthost::kFieldPrivate);
}

// ---- AGSSocialPlatform -------------------------------------------------------------------------------------------

AGSSocialPlatform* AGSSocialPlatform::s_Instance = nullptr;

// Creates the one provider on first use together with its local user; later calls return the same
// object.
AGSSocialPlatform* AGSSocialPlatform::get_Instance()
{
    if (s_Instance == nullptr)
    {
        auto* platform = agssocialdetail::New<AGSSocialPlatform>();
        // The platform is reachable from nowhere else until s_Instance is set, and creating the
        // user allocates, so it is rooted in between. Setting s_Instance last means it never
        // points to a platform without its user.
        scripthost::ManagedObject* slot = platform;
        const scripthost::RootScope scope(&slot);
        platform->localUser = AGSLocalUser::Create();
        s_Instance = platform;
    }
    return s_Instance;
}

// Logs and returns; the callback is not called, so script code must not wait for it.
void AGSSocialPlatform::LoadUsers(scripthost::ManagedArray*, SP::UserProfilesCallback*)
{
    AGSServiceClient::LogError(agssocialtext::kLoadUsers);
}

void AGSSocialPlatform::ReportProgress(scripthost::ManagedString* achievementID, double progress,
                                       BoolCallback* callback)
{
    agssocialdetail::ReportProgress(achievementID, progress, callback);
}

// Descriptions and achievements come from the same request and the same event; this method and
// LoadAchievements differ in the adapters they build. The callback receives an array, or null if
// the request fails.
void AGSSocialPlatform::LoadAchievementDescriptions(SP::AchievementDescriptionsCallback* callback)
{
    // Without a callback nobody would receive the result, so the request itself is skipped, unlike
    // in ReportProgress, which has an effect of its own.
    if (callback == nullptr)
    {
        AGSServiceClient::LogError(agssocialtext::kNoDescriptionsCallback);
        return;
    }
    agssocialdetail::HookOnce(
        callback, AGSAchievementService::achievementsReceivedEvent,
        [](SP::AchievementDescriptionsCallback* c, const std::vector<AGSAchievement>& achievements)
        {
            // The array is built for this callback alone. Another hook waiting for the same event
            // makes its own adapters, so they share no objects.
            c->Invoke(agssocialdetail::AdapterArray(&scripthost::ClassOf<SP::IAchievementDescription>(), achievements,
                                                    [](const AGSAchievement* a)
                                                    { return AGSAchievementDescriptionAdapter::Create(a); }));
        },
        AGSAchievementService::requestAchievementsFailedEvent,
        &agssocialdetail::AnswerNull<SP::AchievementDescriptionsCallback>);
    AGSAchievementService::RequestAchievements();
}

// On this platform the request fails inside the call, so the callback has already received null
// when this method returns.
void AGSSocialPlatform::LoadAchievements(SP::AchievementsCallback* callback)
{
    if (callback == nullptr)
    {
        AGSServiceClient::LogError(agssocialtext::kNoAchievementsCallback);
        return;
    }
    agssocialdetail::HookOnce(
        callback, AGSAchievementService::achievementsReceivedEvent,
        [](SP::AchievementsCallback* c, const std::vector<AGSAchievement>& achievements)
        {
            c->Invoke(agssocialdetail::AdapterArray(&scripthost::ClassOf<SP::IAchievement>(), achievements,
                                                    [](const AGSAchievement* a)
                                                    { return AGSAchievementAdapter::Create(a); }));
        },
        AGSAchievementService::requestAchievementsFailedEvent, &agssocialdetail::AnswerNull<SP::AchievementsCallback>);
    AGSAchievementService::RequestAchievements();
}

SP::IAchievement* AGSSocialPlatform::CreateAchievement()
{
    return AGSAchievementAdapter::Create();
}

// Passes the arguments on in the other order: the helper takes the board id first and the score
// second.
void AGSSocialPlatform::ReportScore(int64_t score, scripthost::ManagedString* board, BoolCallback* callback)
{
    agssocialdetail::ReportScore(board, score, callback);
}

// Asks for all leaderboards and picks one out of the answer. The callback gets null when the
// request fails, when no board has the id, or when the board found has no scores.
void AGSSocialPlatform::LoadScores(scripthost::ManagedString* leaderboardID, SP::ScoresCallback* callback)
{
    // Copied into plain text because the hook keeps just the callback alive for the collector; a
    // managed string captured in the handler would not be marked.
    const AGSText wanted = agssocialdetail::Plain(leaderboardID);
    agssocialdetail::HookOnce(
        callback, AGSLeaderboardService::leaderboardsReceivedEvent,
        [wanted](SP::ScoresCallback* c, const std::vector<AGSLeaderboard>& leaderboards)
        {
            // The first board with an equal id wins. A null id is compared as no text, so it
            // matches a board without an id but not one whose id is empty.
            const auto match = std::find_if(leaderboards.begin(), leaderboards.end(),
                                            [&](const AGSLeaderboard& l) { return l.id == wanted; });
            c->Invoke(match != leaderboards.end() ? AGSLeaderboardAdapter::Create(&*match)->get_scores() : nullptr);
        },
        AGSLeaderboardService::requestLeaderboardsFailedEvent, &agssocialdetail::AnswerNull<SP::ScoresCallback>);
    AGSLeaderboardService::RequestLeaderboards();
}

SP::IScoreBoard* AGSSocialPlatform::CreateScoreBoard()
{
    return AGSLeaderboardAdapter::Create();
}

// Ignores the player passed in. Init reports through the not-ready event before it returns, so the
// hook must already be in place; the callback then gets false and the hook is gone when this
// method ends.
void AGSSocialPlatform::Authenticate(SP::ILocalPlayer*, BoolCallback* callback)
{
    agssocialdetail::HookOnce(
        callback, AGSServiceClient::serviceReadyEvent, [](BoolCallback* c) { agssocialdetail::AnswerTrue(c); },
        AGSServiceClient::serviceNotReadyEvent, &agssocialdetail::AnswerFalse);
    AGSServiceClient::Init(true, true, false);
}

// Passes the request to the user object, which answers the callback itself. With a null user a
// line is logged and the callback is not called.
void AGSSocialPlatform::LoadFriends(SP::ILocalPlayer* user, BoolCallback* callback)
{
    if (user == nullptr)
    {
        AGSServiceClient::LogError(agssocialtext::kFriendsOfNoUser);
        return;
    }
    user->LoadFriends(callback);
}

// The board object answers the callback, for an AGSLeaderboardAdapter from the data it already
// holds. A null board is logged and leaves the callback uncalled.
void AGSSocialPlatform::LoadScores(SP::IScoreBoard* board, BoolCallback* callback)
{
    if (board == nullptr)
    {
        AGSServiceClient::LogError(agssocialtext::kScoresOfNoBoard);
        return;
    }
    board->LoadScores(callback);
}

bool AGSSocialPlatform::GetLoading(SP::IScoreBoard* board)
{
    if (board == nullptr)
    {
        AGSServiceClient::LogError(agssocialtext::kLoadingOfNoBoard);
        return false;
    }
    return board->get_loading();
}

// Counts the hooks still waiting for an answer. A hook leaves the list before its callback runs,
// so a callback that reads this number does not find itself counted.
size_t AGSSocialPlatform::PendingCallCount()
{
    return agssocialdetail::PendingCalls().size();
}

void AGSSocialPlatform::DeclareScriptMembers(scripthost::ClassBuilder<AGSSocialPlatform>& c)
{
    c.Field<&AGSSocialPlatform::s_Instance>("s_Instance", scripthost::kFieldPrivate)
        .Field<&AGSSocialPlatform::localUser>("localUser", scripthost::kFieldPrivate)
        .Method<&AGSSocialPlatform::get_Instance>("get_Instance");
}

// Makes the classes known to the script module together with the interfaces they stand in for. The
// arrays built above use IAchievement, IAchievementDescription and IScore as element types, so the
// adapters stored in them have to be declared as implementing these.
void DeclareGameServicesSocialClasses(scripthost::ModuleBuilder& m)
{
    m.Class<AGSSocialPlatform>().Implements<SP::ISocialProvider>();
    m.Class<AGSLocalUser>().Implements<SP::ILocalPlayer>().Implements<SP::IUserProfile>();
    // Has no interface because script code does not look it up as a social type, but New allocates
    // it through its class like the others.
    m.Class<agssocialdetail::AGSSignInCallbacks>();
    m.Class<AGSAchievementAdapter>().Implements<SP::IAchievement>();
    m.Class<AGSAchievementDescriptionAdapter>().Implements<SP::IAchievementDescription>();
    m.Class<AGSLeaderboardAdapter>().Implements<SP::IScoreBoard>();
    m.Class<AGSScoreAdapter>().Implements<SP::IScore>();
}
