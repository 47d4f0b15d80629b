// The first game-services plugin behind the engine's social-platform interfaces, driven from a behaviour
// that only knows ISocialProvider and the record interfaces: every request fails inside the call, so each
// callback hears false or null once before the call returns; a hook answers one request only and leaves no
// handler behind; answers that arrive while a request waits reach it through the adapters.

#include "Classes/GameCenter/GameCenterBindings.h"
#include "Game/Plugins/GameServices/AGSSocialPlatform.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/GameCenterPlatformAPI.h"
#include "Tests/Game/Plugins/GameServices/GameServicesTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace gameservicestest
{
namespace
{
namespace SP = ZorvaEngine::SocialPlatforms;

// Takes a plain object because callback targets arrive as one. The cast is unchecked, so the
// argument must be a managed string or null, and null becomes the text "null" to keep it visible
// in the expected lines.
std::string Utf8(scripthost::ManagedObject* text)
{
    return text != nullptr ? scripthost::StringToUtf8(static_cast<scripthost::ManagedString*>(text)) : "null";
}

// Callbacks note "<label> <answer>"; the label is the callback's target.
void HeardBool(scripthost::ManagedObject* label, bool value)
{
    Heard().push_back(Utf8(label) + (value ? " true" : " false"));
}

// Writes one line per answer: the label, the length and the elements as show renders them. A null
// array gives "S null" and an empty one "S 0", which keeps the two answers apart.
template <class Record, class Show>
void HeardArrayOf(scripthost::ManagedObject* label, scripthost::ManagedArray* array, Show show)
{
    if (array == nullptr)
    {
        Heard().push_back(Utf8(label) + " null");
        return;
    }
    std::string text = Utf8(label) + " " + std::to_string(array->GetLength());
    // The array is read as plain objects and each element is then cast to the interface, since an
    // interface pointer may differ in address from the object's. A failed cast gives null, which
    // the show functions dereference, so the elements must implement Record.
    auto* elements = static_cast<scripthost::ArrayOf<scripthost::ManagedObject*>*>(array);
    for (int32_t i = 0; i < elements->GetLength(); ++i)
        text += "; " + show(dynamic_cast<Record*>((*elements)[i]));
    Heard().push_back(text);
}

void HeardScores(scripthost::ManagedObject* label, scripthost::ManagedArray* scores)
{
    // A score reads as board, player, rank, value and formatted text, for example "day p1 #1 1200
    // 1,200".
    HeardArrayOf<SP::IScore>(label, scores,
                             [](SP::IScore* s)
                             {
                                 return Utf8(s->get_leaderboardID()) + " " + Utf8(s->get_userID()) + " #" +
                                        std::to_string(s->get_rank()) + " " + std::to_string(s->get_value()) + " " +
                                        Utf8(s->get_formattedValue());
                             });
}

void HeardAchievements(scripthost::ManagedObject* label, scripthost::ManagedArray* achievements)
{
    // The percentage is a double and std::to_string prints six decimals, hence "12.500000" in the
    // expectations.
    HeardArrayOf<SP::IAchievement>(label, achievements,
                                   [](SP::IAchievement* a)
                                   {
                                       return Utf8(a->get_id()) + " " + std::to_string(a->get_percentCompleted()) +
                                              (a->get_completed() ? " completed" : " open") +
                                              (a->get_hidden() ? " hidden" : "");
                                   });
}

void HeardDescriptions(scripthost::ManagedObject* label, scripthost::ManagedArray* descriptions)
{
    // Both descriptions are quoted side by side, so that a difference between the achieved and the
    // unachieved text would show.
    HeardArrayOf<SP::IAchievementDescription>(label, descriptions,
                                              [](SP::IAchievementDescription* d)
                                              {
                                                  return Utf8(d->get_id()) + " " + Utf8(d->get_title()) + " '" +
                                                         Utf8(d->get_achievedDescription()) + "' '" +
                                                         Utf8(d->get_unachievedDescription()) + "' " +
                                                         std::to_string(d->get_points()) +
                                                         (d->get_hidden() ? " hidden" : "");
                                              });
}

// Engine-side code written against the interfaces, handed the adapter's platform.
class SocialProbe : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SocialProbe, ZorvaEngine::MonoBehaviour, "", "SocialProbe")
  public:
    // Null until Start has run, which is why the fixture runs a frame before it uses the probe.
    SP::ISocialProvider* platform = nullptr;

    void Start() { platform = AGSSocialPlatform::get_Instance(); }
    // The label becomes the callback's target and comes back as the first argument of HeardBool,
    // so one function can serve callbacks with different names.
    static SP::BoolCallback* Bool(const char* label)
    {
        return SP::BoolCallback::Create(&HeardBool, scripthost::NewStringFromUtf8(label));
    }
    static void DeclareScriptMembers(scripthost::ClassBuilder<SocialProbe>& c)
    {
        // The engine finds Start through this declaration; without it platform would stay null and
        // the fixture's assertion would stop the test.
        c.Method<&SocialProbe::Start>("Start");
    }
};

void DeclareSocialProbeModule(scripthost::ModuleBuilder& m)
{
    m.Class<SocialProbe>();
}

// The handlers the adapter's hooks could have left on the services' events.
size_t HookHandlers()
{
    // This is the sum over ten events and includes handlers that a test added itself, so a zero is
    // meaningful in tests that add none. The profile event is not part of the sum.
    return AGSServiceClient::serviceReadyEvent.HandlerCount() + AGSServiceClient::serviceNotReadyEvent.HandlerCount() +
           AGSAchievementService::updateProgressSucceededEvent.HandlerCount() +
           AGSAchievementService::updateProgressFailedEvent.HandlerCount() +
           AGSAchievementService::achievementsReceivedEvent.HandlerCount() +
           AGSAchievementService::requestAchievementsFailedEvent.HandlerCount() +
           AGSLeaderboardService::submitScoreSucceededEvent.HandlerCount() +
           AGSLeaderboardService::submitScoreFailedEvent.HandlerCount() +
           AGSLeaderboardService::leaderboardsReceivedEvent.HandlerCount() +
           AGSLeaderboardService::requestLeaderboardsFailedEvent.HandlerCount();
}

class AGSSocialPlatformTest : public GameServicesPlayerTest
{
  protected:
    static void SetUpTestSuite()
    {
        // The probe's module and the provider's natives are registered before the base's suite
        // set-up, so they are known by the time it runs.
        scripthost::RegisterModule("SocialProbeScripts.dll", &DeclareSocialProbeModule);
        // The active provider's natives, as the shell registers them.
        RegisterGameCenterInternalCalls();
        GameServicesPlayerTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        GameServicesPlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        // AddComponent does not by itself give the probe its platform; the frame that follows runs
        // Start.
        probe = ZorvaEngine::GameObject::Create(Text("Social probe"))->AddComponent<SocialProbe>();
        Frame();
        ASSERT_NE(probe->platform, nullptr);
        // Drops whatever the start-up logged, because the tests count error lines from zero.
        ClearReports();
    }

    // While the request is on its way, `answer` arrives first: added before the call, this handler runs
    // ahead of the adapter's own on the immediate failure.
    template <class... F> static void AnswerFirst(GameEvent<F...>& failure, std::function<void()> answer)
    {
        // The handler keeps its own copy of answer and ignores the event's arguments. It stays on
        // the event after the first failure, so it also serves later requests in the same test.
        failure.Add([answer](F...) { answer(); });
    }

    SocialProbe* probe = nullptr;
};

TEST_F(AGSSocialPlatformTest, AuthenticateAnswersFalseOnceBeforeItReturnsAndLeavesTheUserSignedOut)
{
    SP::ISocialProvider* platform = probe->platform;
    // No frame runs between this call and the check of Heard, so the answer must have come from
    // inside the call.
    platform->Authenticate(platform->get_localPlayer(), SocialProbe::Bool("A"));
    EXPECT_EQ(Heard(), std::vector<std::string>{"A false"});
    EXPECT_FALSE(platform->get_localPlayer()->get_authenticated());
    EXPECT_EQ(platform->get_localPlayer()->get_userName(), nullptr);
    // Both counts matter: one shows that no event still holds a hook, the other that the adapter's
    // own list of waiting calls is empty.
    EXPECT_EQ(HookHandlers(), 0u);
    EXPECT_EQ(AGSSocialPlatform::PendingCallCount(), 0u);

    // A late readiness answer finds no hook.
    PlaceReceiver();
    // The receiver is put in place before the delivery so that the message has an object to reach;
    // the unchanged Heard then means that no hook was left, not that nothing arrived.
    Deliver({{"serviceReady", ""}});
    EXPECT_EQ(Heard(), std::vector<std::string>{"A false"});
    EXPECT_EQ(Errors(), "");
    // The same instance for every caller.
    EXPECT_EQ(platform, static_cast<SP::ISocialProvider*>(AGSSocialPlatform::get_Instance()));
}

TEST_F(AGSSocialPlatformTest, EachHookAnswersItsOwnRequestOnceAndLeavesNoHandler)
{
    SP::ISocialProvider* platform = probe->platform;
    // Each case pairs an action with the exact lines it must produce. Progress and scores are sent
    // twice for the same id: if the hook for A survived its answer, the failure for B would call
    // it again and the list would start with "A false" twice.
    const std::vector<std::pair<std::function<void()>, std::vector<std::string>>> cases = {
        {[&]
         {
             platform->ReportProgress(Text("ach"), 50.0, SocialProbe::Bool("A"));
             platform->ReportProgress(Text("ach"), 75.0, SocialProbe::Bool("B"));
         },
         {"A false", "B false"}},
        {[&]
         {
             platform->ReportScore(1200, Text("day"), SocialProbe::Bool("A"));
             platform->ReportScore(1300, Text("day"), SocialProbe::Bool("B"));
         },
         {"A false", "B false"}},
        {[&] { platform->LoadScores(Text("day"), SP::ScoresCallback::Create(&HeardScores, Text("S"))); }, {"S null"}},
        {[&] { platform->LoadAchievements(SP::AchievementsCallback::Create(&HeardAchievements, Text("L"))); },
         {"L null"}},
        {[&] {
             platform->LoadAchievementDescriptions(
                 SP::AchievementDescriptionsCallback::Create(&HeardDescriptions, Text("D")));
         },
         {"D null"}},
        {[&]
         {
             // The created achievement has no id until one is set, so that comes before its
             // report. Reading the local user's score from a board without an id must add no line,
             // which leaves "P false" as the whole answer.
             SP::IAchievement* achievement = platform->CreateAchievement();
             achievement->set_id(Text("ach"));
             achievement->ReportProgress(SocialProbe::Bool("P"));
             platform->CreateScoreBoard()->get_localUserScore();
         },
         {"P false"}},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(i);
        Heard().clear();
        // Heard is emptied before each action and checked right after it, with no frame between,
        // so each case proves its own immediate answer.
        cases[i].first();
        EXPECT_EQ(Heard(), cases[i].second);
        EXPECT_EQ(HookHandlers(), 0u);
        EXPECT_EQ(AGSSocialPlatform::PendingCallCount(), 0u);
    }
    // Later answers of every kind reach no earlier caller.
    Heard().clear();
    PlaceReceiver();
    // These are success answers for the kinds of request made above. A hook left on one of the
    // events would take them for its own and add a line, so Heard must stay empty.
    Deliver({{"updateProgressSucceeded", "{\"achievementId\":\"ach\"}"},
             {"submitScoreSucceeded", "{\"leaderboardId\":\"day\"}"},
             {"leaderboardsReceived",
              "[{\"id\":\"day\",\"name\":\"Day\",\"detailText1\":\"\",\"detailText2\":\"\",\"scores\":[]}]"},
             {"achievementsReceived", "[]"}});
    EXPECT_EQ(Heard(), std::vector<std::string>{});
    EXPECT_EQ(Errors(), "");
}

TEST_F(AGSSocialPlatformTest, AScoresAnswerGivesTheRequestedBoardsScoresOrNull)
{
    SP::ISocialProvider* platform = probe->platform;
    const std::string leaderboards =
        "[{\"id\":\"night\",\"name\":\"Night\",\"detailText1\":\"\",\"detailText2\":\"\",\"scores\":[]},"
        "{\"id\":\"day\",\"name\":\"Day\",\"detailText1\":\"\",\"detailText2\":\"\",\"scores\":[{\"playerId\":\"p1\","
        "\"formattedScore\":\"1,200\",\"rank\":\"1\","
        "\"score\":\"1200\"},{\"playerId\":\"p2\",\"formattedScore\":\"900\",\"rank\":\"2\",\"score\":\"900\"}]},"
        "{\"id\":\"day\",\"name\":\"Second day\",\"detailText1\":\"\",\"detailText2\":\"\",\"scores\":[]}]";
    // During LoadScores the request fails at once and this handler runs ahead of the adapter's. It
    // raises the received event, whose hook answers the caller with the scores. When the failure
    // then gets to the adapter, the request is already answered, so one line is heard and not two.
    AnswerFirst(AGSLeaderboardService::requestLeaderboardsFailedEvent,
                [&] { AGSLeaderboardService::HandleLeaderboardsReceived(AGSPayload(Text(leaderboards)->text)); });
    // "day" appears twice in the payload and the first board counts: the second has no scores and
    // would give "S null". "Day" is a board's name and not its id, so it must not match, and
    // "dusk" is not in the payload at all.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"day", "S 2; day p1 #1 1200 1,200; day p2 #2 900 900"},
        // The first board of that id has no scores.
        {"night", "S null"},
        {"Day", "S null"},
        {"dusk", "S null"},
    };
    for (const auto& [id, heard] : cases)
    {
        SCOPED_TRACE(id);
        Heard().clear();
        platform->LoadScores(Text(id), SP::ScoresCallback::Create(&HeardScores, Text("S")));
        EXPECT_EQ(Heard(), std::vector<std::string>{heard});
        EXPECT_EQ(AGSSocialPlatform::PendingCallCount(), 0u);
    }
    // A null id matches only a board without one.
    Heard().clear();
    // All three boards in the payload carry an id, so nothing matches and the answer is null
    // without an error line.
    platform->LoadScores(nullptr, SP::ScoresCallback::Create(&HeardScores, Text("S")));
    EXPECT_EQ(Heard(), std::vector<std::string>{"S null"});
    EXPECT_EQ(Errors(), "");
}

TEST_F(AGSSocialPlatformTest, AchievementAnswersBecomeAdaptersWithOneDescriptionForBothStates)
{
    SP::ISocialProvider* platform = probe->platform;
    const std::string achievements =
        "[{\"id\":\"first\",\"title\":\"First run\",\"description\":\"Finish a run\",\"points\":\"10\","
        "\"hidden\":\"False\",\"unlocked\":\"True\",\"progress\":\"100\",\"ordinal\":\"1\",\"date\":\"0\"},"
        "{\"id\":\"secret\",\"title\":\"Secret\",\"description\":\"Find it\",\"points\":\"5\",\"hidden\":\"True\","
        "\"unlocked\":\"False\",\"progress\":\"12.5\",\"ordinal\":\"2\",\"date\":\"0\"}]";
    // Both loads below end in the same failure event, so this one handler supplies the list for
    // the achievements and for their descriptions.
    AnswerFirst(AGSAchievementService::requestAchievementsFailedEvent,
                [&] { AGSAchievementService::HandleAchievementsReceived(AGSPayload(Text(achievements)->text)); });
    platform->LoadAchievements(SP::AchievementsCallback::Create(&HeardAchievements, Text("L")));
    platform->LoadAchievementDescriptions(SP::AchievementDescriptionsCallback::Create(&HeardDescriptions, Text("D")));
    // The payload holds its numbers and flags as text: "12.5" has to come out as 12.5 and "True"
    // as a set flag. The single description shows up twice in each entry, once for either state.
    EXPECT_EQ(Heard(), (std::vector<std::string>{
                           "L 2; first 100.000000 completed; secret 12.500000 open hidden",
                           "D 2; first First run 'Finish a run' 'Finish a run' 10; secret Secret 'Find it' 'Find it' 5 "
                           "hidden",
                       }));
    EXPECT_EQ(AGSSocialPlatform::PendingCallCount(), 0u);
    EXPECT_EQ(Errors(), "");
}

TEST_F(AGSSocialPlatformTest, MadeObjectsAnswerNeutrallyAndUnsupportedCallsWriteAnErrorLine)
{
    SP::ISocialProvider* platform = probe->platform;
    // An achievement made without a record answers its basic properties quietly, as the empty
    // error text below shows; reading its date is the first call that logs.
    SP::IAchievement* achievement = platform->CreateAchievement();
    EXPECT_FALSE(achievement->get_completed());
    EXPECT_FALSE(achievement->get_hidden());
    EXPECT_EQ(achievement->get_id(), nullptr);
    EXPECT_EQ(achievement->get_percentCompleted(), 0.0);
    EXPECT_EQ(Errors(), "");
    const SP::ScriptDateTime date = achievement->get_lastReportedDate();
    EXPECT_EQ(date.ticks, 0);
    // Tick 0 is the first moment of year 1, so the neutral date prints as a valid text and not as
    // an empty one.
    EXPECT_EQ(date.ToText(), "0001-01-01 00:00:00");
    EXPECT_EQ(ReportsOf(kLogTypeError).size(), 1u);

    // The board made by create: no leaderboard, so its load answers false exactly once.
    SP::IScoreBoard* board = platform->CreateScoreBoard();
    // This overload takes a board and a bool callback, unlike the one that takes an id and hands
    // over the scores.
    platform->LoadScores(board, SocialProbe::Bool("B"));
    EXPECT_EQ(Heard(), std::vector<std::string>{"B false"});
    EXPECT_EQ(board->get_scores(), nullptr);
    EXPECT_EQ(board->get_localUserScore(), nullptr);
    EXPECT_EQ(board->get_title(), nullptr);
    board->set_range({3, 7});
    board->set_userScope(SP::ScoreBoardPlayerScope::FriendsOnly);
    // Range and scope are kept on the board and read back unchanged, although no load has used
    // them.
    EXPECT_EQ(board->get_range().from, 3);
    EXPECT_EQ(board->get_range().count, 7);
    EXPECT_EQ(board->get_userScope(), SP::ScoreBoardPlayerScope::FriendsOnly);

    // Each unsupported operation writes one error line and answers its neutral value.
    SP::ILocalPlayer* user = platform->get_localPlayer();
    // The calls capture the locals by reference and are run inside this test. The cast on the null
    // board picks the overload: with two bare null pointers the compiler could not choose between
    // the id version and the board version of LoadScores.
    const std::vector<std::pair<const char*, std::function<void()>>> unsupported = {
        {"load users", [&] { platform->LoadUsers(nullptr, nullptr); }},
        {"descriptions without callback", [&] { platform->LoadAchievementDescriptions(nullptr); }},
        {"achievements without callback", [&] { platform->LoadAchievements(nullptr); }},
        {"friends of nobody", [&] { platform->LoadFriends(nullptr, SocialProbe::Bool("F")); }},
        {"scores of no board", [&] { platform->LoadScores(static_cast<SP::IScoreBoard*>(nullptr), nullptr); }},
        {"loading of no board", [&] { EXPECT_FALSE(platform->GetLoading(nullptr)); }},
        {"board loading", [&] { EXPECT_FALSE(platform->GetLoading(board)); }},
        {"user filter", [&] { board->SetUserFilter(nullptr); }},
        {"maximum range", [&] { EXPECT_EQ(board->get_maxRange(), 0u); }},
        {"friends", [&] { EXPECT_EQ(user->get_friends(), nullptr); }},
        {"underage", [&] { EXPECT_FALSE(user->get_underage()); }},
        {"is friend", [&] { EXPECT_FALSE(user->get_isFriend()); }},
        {"state", [&] { EXPECT_EQ(user->get_state(), SP::kPlayerPresenceDefault); }},
        {"image", [&] { EXPECT_EQ(user->get_image(), nullptr); }},
        {"score date", [&] { EXPECT_EQ(AGSScoreAdapter::Create()->get_date().ticks, 0); }},
        {"score of no record", [&] { EXPECT_EQ(AGSScoreAdapter::Create(nullptr, nullptr)->get_rank(), 0); }},
        {"achievement of no record", [&] { EXPECT_EQ(AGSAchievementAdapter::Create(nullptr)->get_id(), nullptr); }},
    };
    for (const auto& [what, call] : unsupported)
    {
        SCOPED_TRACE(what);
        // Cleared before every call, so the count of one belongs to that operation; a call that
        // logs nothing or logs twice fails under its own name.
        ClearReports();
        call();
        EXPECT_EQ(ReportsOf(kLogTypeError).size(), 1u);
    }
    // The user's own friends load answers false after its line.
    Heard().clear();
    // Both records are emptied again because the loop left the last operation's error line behind.
    ClearReports();
    platform->LoadFriends(user, SocialProbe::Bool("F"));
    EXPECT_EQ(Heard(), std::vector<std::string>{"F false"});
    EXPECT_EQ(ReportsOf(kLogTypeError).size(), 1u);
}

TEST_F(AGSSocialPlatformTest, RequestsWithoutACallbackStillGoOutExceptTheAchievementLoads)
{
    SP::ISocialProvider* platform = probe->platform;
    int progressFailures = 0;
    int achievementFailures = 0;
    // With no callback there is no answer to observe, so the failure events serve as proof that a
    // request was sent: every request in this set-up fails at once and raises one.
    AGSAchievementService::updateProgressFailedEvent.Add([&](const AGSText&, const AGSText&) { ++progressFailures; });
    AGSAchievementService::requestAchievementsFailedEvent.Add([&](const AGSText&) { ++achievementFailures; });
    platform->ReportProgress(Text("ach"), 10.0, nullptr);
    platform->LoadAchievements(nullptr);
    // The progress report goes out without a callback and fails once. The achievement load stops
    // before its request, so its counter stays at 0.
    EXPECT_EQ(progressFailures, 1);
    EXPECT_EQ(achievementFailures, 0);
    // The one error line comes from the achievement load; a missing callback on the progress
    // report is not treated as an error.
    EXPECT_EQ(ReportsOf(kLogTypeError).size(), 1u);
    EXPECT_EQ(AGSSocialPlatform::PendingCallCount(), 0u);
}

TEST_F(AGSSocialPlatformTest, TheLocalUserSignsInThroughTheActiveProviderAndKeepsTheProfileAnswer)
{
    SP::ILocalPlayer* user = probe->platform->get_localPlayer();
    // Signing in through the user takes another way than Authenticate on the platform: it goes to
    // the engine's active provider and waits there, so nothing has been heard yet.
    user->Authenticate(SocialProbe::Bool("A"));
    // The active provider holds the combined callback: the caller's first, then the user's own handler.
    SP::BoolCallback* combined = SP::GameCenter::GameCenterPlatform::pendingAuthenticateCallback;
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(Heard(), std::vector<std::string>{});

    // The callback is invoked by hand in place of the provider's answer. The caller hears true,
    // and the user's own handler goes on to request the profile.
    combined->Invoke(true);
    EXPECT_EQ(Heard(), std::vector<std::string>{"A true"});
    // The profile request failed at once: still no profile.
    EXPECT_FALSE(user->get_authenticated());
    PlaceReceiver();
    // The profile handler outlives the failed request, so an answer that comes later still signs
    // the user in.
    Deliver({{"profileReceived", "{\"userName\":\"Skier\",\"playerId\":\"p1\"}"}});
    EXPECT_TRUE(user->get_authenticated());
    EXPECT_EQ(Utf8(user->get_userName()), "Skier");
    EXPECT_EQ(Utf8(user->get_id()), "p1");

    // Signing in again keeps one profile handler; signing out forgets the profile.
    combined->Invoke(true);
    // A second sign-in that simply added its handler would make this 2, and each profile would
    // then be handled twice.
    EXPECT_EQ(AGSProfileService::profileReceivedEvent.HandlerCount(), 1u);
    combined->Invoke(false);
    EXPECT_FALSE(user->get_authenticated());
    EXPECT_EQ(user->get_userName(), nullptr);
    // The caller's callback is part of the combined one, so it is heard once per invocation: three
    // invocations, three lines.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"A true", "A true", "A false"}));
}

TEST_F(AGSSocialPlatformTest, ScriptCodeReachesTheInstanceAccessor)
{
    // The lookup goes by name, from assembly to class to method, as script code would do it. The
    // class sits in the empty namespace and the accessor takes no parameters.
    const scripthost::HostAssembly* module = scripthost::FindLoadedAssembly("Assembly-CSharp");
    ASSERT_NE(module, nullptr);
    const scripthost::HostClass* klass =
        scripthost::FindClassInImage(scripthost::GetAssemblyImage(module), "", "AGSSocialPlatform");
    ASSERT_NE(klass, nullptr);
    const scripthost::HostMethod* accessor = klass->FindMethod("get_Instance", 0);
    ASSERT_NE(accessor, nullptr);
    scripthost::ManagedObject* exception = nullptr;
    // The accessor is static, so there is neither a target nor an argument list; a script
    // exception would come back through the last parameter instead of being thrown.
    scripthost::ManagedObject* instance = scripthost::Invoke(accessor, nullptr, nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
    // Script code and native code must get the same object, or the two sides would keep separate
    // lists of waiting calls.
    EXPECT_EQ(instance, AGSSocialPlatform::get_Instance());
    EXPECT_TRUE(klass->IsSubclassOf(&scripthost::ClassOf<SP::ISocialProvider>(), true));
    // Not the engine's active provider.
    EXPECT_NE(ZorvaEngine::SocialFacade::get_Active(),
              static_cast<SP::ISocialProvider*>(AGSSocialPlatform::get_Instance()));
}
} // namespace
} // namespace gameservicestest
