// The first game-services plugin's services and callback receiver: requests fail at once through their own
// failure events, the receiver placed in a scene takes its class's name and outlives level loads, and its
// messages, posted through ZorvaSendMessage and drained by the player loop, raise their events with the
// members read, or nothing when the answer cannot be read, without stopping the drain.

#include "Game/Plugins/Json/JsonCodec.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Tests/Game/Plugins/GameServices/GameServicesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace gameservicestest
{
namespace
{
using Leaderboards = AGSLeaderboardService;

class GameServicesTest : public GameServicesPlayerTest
{
  protected:
    // The handler keeps only the pointer to name, so name must outlive the event's handlers. The
    // tests pass string literals.
    static void HearTwo(const char* name, GameEvent<const AGSText&, const AGSText&>& event)
    {
        event.Add([name](const AGSText& a, const AGSText& b)
                  { Heard().push_back(std::string(name) + " " + Shown(a) + " " + Shown(b)); });
    }
    static void HearOne(const char* name, GameEvent<const AGSText&>& event)
    {
        event.Add([name](const AGSText& a) { Heard().push_back(std::string(name) + " " + Shown(a)); });
    }
    static void HearLocalScores()
    {
        Leaderboards::localScoreReceivedEvent.Add(
            [](const AGSText& id, int32_t rank, int64_t score)
            { Heard().push_back("local " + Shown(id) + " " + std::to_string(rank) + " " + std::to_string(score)); });
    }
};

TEST_F(GameServicesTest, InitReportsTheServiceNotReadyBeforeItReturns)
{
    // The handler adds " (ready)" if the service still counts as ready while the event is raised.
    // The exact comparisons below therefore also show that Init clears the state before it raises
    // the event, and not afterwards.
    AGSServiceClient::serviceNotReadyEvent.Add(
        [](const AGSText& text)
        { Heard().push_back("not ready " + Shown(text) + (AGSServiceClient::IsReady() ? " (ready)" : "")); });
    AGSServiceClient::Init(true, true, false);
    EXPECT_EQ(Heard(), std::vector<std::string>{"not ready " + AGSServiceClient::notReadyText});
    EXPECT_FALSE(AGSServiceClient::IsReady());
    // The two texts must differ, so that a listener can tell a service that is not ready from a
    // single failed request.
    EXPECT_NE(AGSServiceClient::notReadyText, AGSServiceClient::kRequestFailedText);

    // Ready after the service says so, and not again after the next Init.
    PlaceReceiver();
    AGSServiceClient::serviceReadyEvent.Add([] { Heard().push_back("ready"); });
    // Drops the entry of the first Init, so that the last comparison starts with the ready event.
    Heard().clear();
    Deliver({{"serviceReady", "ignored"}});
    EXPECT_TRUE(AGSServiceClient::IsReady());
    // Init is called while the service is ready. It must take that state back at once, without
    // waiting for a message.
    AGSServiceClient::Init();
    EXPECT_FALSE(AGSServiceClient::IsReady());
    Deliver({{"serviceNotReady", "maintenance"}});
    // The second entry comes from Init with its fixed text and the third from the message. The
    // payload "maintenance" is no JSON and is passed on as it stands.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"ready", "not ready " + AGSServiceClient::notReadyText,
                                                 "not ready maintenance"}));
}

TEST_F(GameServicesTest, EachRequestFailsAtOnceThroughItsOwnFailureEventOnly)
{
    // Success events are listened to as well as failure events, so a request that raised a second
    // event would show up as an extra entry.
    HearTwo("progress failed", AGSAchievementService::updateProgressFailedEvent);
    HearOne("progress succeeded", AGSAchievementService::updateProgressSucceededEvent);
    HearOne("achievements failed", AGSAchievementService::requestAchievementsFailedEvent);
    HearTwo("submit failed", Leaderboards::submitScoreFailedEvent);
    HearOne("submit succeeded", Leaderboards::submitScoreSucceededEvent);
    HearOne("leaderboards failed", Leaderboards::requestLeaderboardsFailedEvent);
    HearTwo("local failed", Leaderboards::requestLocalScoreFailedEvent);
    HearOne("scores failed", Leaderboards::requestScoresFailedEvent);
    HearOne("profile failed", AGSProfileService::profileRequestFailedEvent);
    HearLocalScores();

    const std::string failed = AGSServiceClient::kRequestFailedText;
    // Each case pairs a call with the exact entries it must cause. The failures of UpdateProgress,
    // SubmitScore and RequestLocalScore name the id they were given, while RequestScores reports
    // only the text although it takes an id too. The last case groups the calls that must raise
    // none of these events.
    const std::vector<std::pair<std::function<void()>, std::vector<std::string>>> cases = {
        {[this] { AGSAchievementService::UpdateProgress(Text("x"), 50.0f); }, {"progress failed x " + failed}},
        {[] { AGSAchievementService::RequestAchievements(); }, {"achievements failed " + failed}},
        {[this] { Leaderboards::SubmitScore(Text("night"), 1200); }, {"submit failed night " + failed}},
        {[] { Leaderboards::RequestLeaderboards(); }, {"leaderboards failed " + failed}},
        {[this] { Leaderboards::RequestLocalScore(Text("day"), 0); }, {"local failed day " + failed}},
        {[this] { Leaderboards::RequestScores(Text("day"), 1, 1, 10); }, {"scores failed " + failed}},
        {[] { AGSProfileService::RequestLocalProfile(); }, {"profile failed " + failed}},
        {[this]
         {
             AGSServiceClient::SetPopUpsEnabled(true);
             AGSServiceClient::SetPopUpLocation(Text("top"));
             AGSServiceClient::ShowSignInPage();
             AGSServiceClient::Shutdown();
             AGSAchievementService::ShowAchievementsOverlay();
             AGSAchievementService::ResetAchievements();
             Leaderboards::ShowLeaderboardsOverlay();
             Leaderboards::ShowLeaderboardOverlay();
             AGSProfileService::ShowProfileOverlay();
         },
         {}},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(i);
        Heard().clear();
        // The result is compared right after the call, with no frame or drain between, so an event
        // raised later would not be counted.
        cases[i].first();
        EXPECT_EQ(Heard(), cases[i].second);
    }
}

TEST_F(GameServicesTest, ScriptCodeReachesTheServicesByName)
{
    // The listener sits on the C++ event while the call below goes through the script host, so
    // hearing it shows that both reach the same static event.
    HearTwo("submit failed", Leaderboards::submitScoreFailedEvent);
    const scripthost::HostAssembly* module = scripthost::FindLoadedAssembly("Assembly-CSharp");
    ASSERT_NE(module, nullptr);
    const scripthost::HostClass* klass =
        scripthost::FindClassInImage(scripthost::GetAssemblyImage(module), "", "AGSLeaderboardService");
    ASSERT_NE(klass, nullptr);
    // The 2 is the number of parameters and selects the method together with its name.
    const scripthost::HostMethod* submit = klass->FindMethod("SubmitScore", 2);
    ASSERT_NE(submit, nullptr);
    scripthost::ManagedString* id = Text("by name");
    int64_t score = 5;
    // The text is passed as the object pointer itself and the number by its address, so score must
    // stay alive until Invoke returns. The instance is null because SubmitScore is static.
    void* arguments[] = {id, &score};
    scripthost::ManagedObject* exception = nullptr;
    scripthost::Invoke(submit, nullptr, arguments, &exception);
    // An exception raised inside the call comes back through this pointer and is not thrown here,
    // so it has to be checked by itself.
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(Heard(),
              std::vector<std::string>{"submit failed by name " + std::string(AGSServiceClient::kRequestFailedText)});
    // For the other classes only the lookup by name is checked; none of their methods is called.
    for (const char* name :
         {"AGSServiceClient", "AGSAchievementService", "AGSProfileService", "AGSCallbackReceiver", "AGSDataClient"})
        EXPECT_NE(scripthost::FindClassInImage(scripthost::GetAssemblyImage(module), "", name), nullptr) << name;
}

TEST_F(GameServicesTest, APlacedReceiverTakesItsClassNameAndOutlivesALevelLoad)
{
    AGSCallbackReceiver* receiver = PlaceReceiver();
    ZorvaEngine::GameObject* object = receiver->get_gameObject();
    // PlaceReceiver creates the object under another name. Messages are addressed by object name,
    // so without the renaming they would not find the receiver.
    EXPECT_EQ(NameOf(object), "AGSCallbackReceiver");
    HearOne("submit succeeded", Leaderboards::submitScoreSucceededEvent);

    ZorvaEngine::Application::LoadLevel(1);
    // The load is given a few frames to take place, and the assertion below makes sure that it did
    // before the receiver is looked for.
    Frames(3);
    ASSERT_EQ(ZorvaEngine::Application::get_loadedLevel(), 1);
    EXPECT_TRUE(ZorvaEngine::Object::op_Equality(Find("AGSCallbackReceiver"), object));
    // A whole frame of the player loop drains the queue.
    pluginharness::PostPluginMessage(AGSCallbackReceiver::kObjectName, "submitScoreSucceeded",
                                     "{\"leaderboardId\":\"night\"}");
    // Deliver is left out here on purpose: it drains the queue directly, while this shows that an
    // ordinary frame does so too.
    Frame();
    EXPECT_EQ(Heard(), std::vector<std::string>{"submit succeeded night"});
}

TEST_F(GameServicesTest, TheAnswersRaiseTheirEventsWithTheMembersRead)
{
    PlaceReceiver();
    HearTwo("progress failed", AGSAchievementService::updateProgressFailedEvent);
    HearOne("progress succeeded", AGSAchievementService::updateProgressSucceededEvent);
    HearOne("achievements failed", AGSAchievementService::requestAchievementsFailedEvent);
    // The ids are joined behind the word, so an empty list leaves just "achievements" and still
    // counts as an event.
    AGSAchievementService::achievementsReceivedEvent.Add(
        [](const std::vector<AGSAchievement>& list)
        {
            std::string ids;
            for (const AGSAchievement& achievement : list)
                ids += " " + Shown(achievement.id);
            Heard().push_back("achievements" + ids);
        });
    HearTwo("submit failed", Leaderboards::submitScoreFailedEvent);
    HearOne("submit succeeded", Leaderboards::submitScoreSucceededEvent);
    HearOne("leaderboards failed", Leaderboards::requestLeaderboardsFailedEvent);
    Leaderboards::leaderboardsReceivedEvent.Add([](const std::vector<AGSLeaderboard>& list)
                                                { Heard().push_back("leaderboards " + std::to_string(list.size())); });
    HearTwo("local failed", Leaderboards::requestLocalScoreFailedEvent);
    HearOne("scores failed", Leaderboards::requestScoresFailedEvent);
    Leaderboards::scoresReceivedEvent.Add(
        [](const AGSLeaderboard& board)
        { Heard().push_back("scores " + Shown(board.id) + " " + std::to_string(board.scores.size())); });
    AGSProfileService::profileReceivedEvent.Add(
        [](const std::optional<AGSProfile>& profile)
        { Heard().push_back("profile " + (profile ? Shown(profile->userName) : std::string("none"))); });
    HearOne("profile failed", AGSProfileService::profileRequestFailedEvent);
    HearLocalScores();

    // The same object is used twice: alone for scoresReceived and wrapped in brackets as a list of
    // one for leaderboardsReceived.
    const std::string board =
        "{\"name\":\"Night\",\"id\":\"night\",\"detailText1\":\"d1\",\"detailText2\":\"d2\","
        "\"scores\":[{\"playerId\":\"p\",\"rank\":1,\"formattedScore\":\"1,200\",\"score\":1200}]}";
    ClearReports();
    // The payloads mix good answers with odd ones that must still raise their event. An id that is
    // absent, or an answer that is no JSON, gives null members, and the number 7 as an error is
    // passed on as the text "7". The local score of 9000000000 is quoted and does not fit in 32
    // bits, yet must arrive whole.
    Deliver({{"updateProgressFailed", "{\"achievementId\":\"jump\",\"error\":\"offline\"}"},
             {"updateProgressSucceeded", "{\"achievementId\":\"jump\"}"},
             {"achievementsReceived", "[{\"id\":\"a\"},{\"id\":\"b\",\"points\":5}]"},
             {"achievementsReceived", "[]"},
             {"requestAchievementsFailed", "{\"error\":\"busy\"}"},
             {"submitScoreFailed", "{\"leaderboardId\":\"night\",\"error\":\"late\"}"},
             {"submitScoreSucceeded", "{}"},
             {"requestLeaderboardsFailed", "not json"},
             {"leaderboardsReceived", "[" + board + "]"},
             {"requestLocalScoreFailed", "{\"leaderboardId\":\"day\",\"error\":7}"},
             {"requestScoresFailed", "{raw text}"},
             {"scoresReceived", board},
             {"profileReceived", "{\"userName\":\"Ada\",\"playerId\":\"p1\"}"},
             {"profileReceived", "[\"not an object\"]"},
             {"profileRequestFailed", "{\"error\":\"signed out\"}"},
             {"localScoreReceived", "{\"leaderboardId\":\"day\",\"rank\":4,\"score\":\"9000000000\"}"}});
    // The entries stand in the order of the messages. requestScoresFailed hands on its payload as
    // raw text, while requestLeaderboardsFailed reads a table and so gives null for "not json". A
    // profile answer that is a list still raises its event, with no profile.
    EXPECT_EQ(Heard(), (std::vector<std::string>{
                           "progress failed jump offline", "progress succeeded jump", "achievements a b",
                           "achievements", "achievements failed busy", "submit failed night late",
                           "submit succeeded null", "leaderboards failed null", "leaderboards 1", "local failed day 7",
                           "scores failed {raw text}", "scores night 1", "profile Ada", "profile none",
                           "profile failed signed out", "local day 4 9000000000"}));
    EXPECT_EQ(Errors(), "");
    // Each message wrote its own line (the achievement without points one more).
    const std::vector<std::string> lines = ReportsOf(kLogTypeLog);
    // This stands for the line of every message: the receiver's name followed by the message's
    // name.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[AGS] AGSCallbackReceiver received scoresReceived"), lines.end());
}

TEST_F(GameServicesTest, ALocalScoreStopsReadingAtAnUnparsableNumberAndFailsOnOneOutOfRange)
{
    PlaceReceiver();
    HearLocalScores();
    ClearReports();
    // The numbers fail in two ways. Text that is no integer ends the reading but still lets the
    // event come, while a number out of range, such as the rank 3000000000, fails the whole
    // message.
    Deliver({{"localScoreReceived", "{\"leaderboardId\":\"day\",\"rank\":\"first\",\"score\":12}"},
             {"localScoreReceived", "{\"leaderboardId\":\"day\",\"rank\":2,\"score\":\"lots\"}"},
             {"localScoreReceived", "{\"leaderboardId\":\"day\",\"rank\":3000000000,\"score\":12}"},
             {"localScoreReceived", "{\"leaderboardId\":null,\"rank\":1}"},
             {"localScoreReceived", "[]"},
             {"localScoreReceived", "{\"rank\":1.5}"},
             {"localScoreReceived", "{}"}});
    // In the first message the rank "first" stops the reading, so the valid score 12 is not read
    // and both numbers stay 0. In the second the rank 2 was read before "lots" stopped it, so it
    // is kept. The third message has the id "day" too, but leaves no entry.
    EXPECT_EQ(Heard(),
              (std::vector<std::string>{"local day 0 0", "local day 2 0", "local null 0 0", "local null 0 0"}));
    const std::string errors = Errors();
    EXPECT_NE(errors.find("OverflowException"), std::string::npos) << errors;
    EXPECT_NE(errors.find("NullReferenceException"), std::string::npos) << errors;
    size_t unparsable = 0;
    for (const std::string& line : ReportsOf(kLogTypeLog))
        unparsable += line.find(AGSLeaderboardService::kLocalScoreUnparsablePrefix) != std::string::npos ? 1 : 0;
    // The three are "first", "lots" and 1.5. The rank that is too large is reported as an
    // exception and not by this line.
    EXPECT_EQ(unparsable, 3u);
}

TEST_F(GameServicesTest, AnAnswerThatCannotBeReadRaisesNothingAndTheDrainGoesOn)
{
    PlaceReceiver();
    // All four events note what they hear, so an answer that was read only in part would show as
    // an extra entry.
    Leaderboards::leaderboardsReceivedEvent.Add([](const std::vector<AGSLeaderboard>& list)
                                                { Heard().push_back("leaderboards " + std::to_string(list.size())); });
    AGSAchievementService::achievementsReceivedEvent.Add(
        [](const std::vector<AGSAchievement>& list)
        { Heard().push_back("achievements " + std::to_string(list.size())); });
    Leaderboards::scoresReceivedEvent.Add([](const AGSLeaderboard&) { Heard().push_back("scores"); });
    HearTwo("submit failed", Leaderboards::submitScoreFailedEvent);
    ClearReports();
    // The bad answers have the wrong outer shape, a wrong element, a number out of range, a broken
    // escape or a null member. One board carries a score entry with only a player id, which must
    // fail the whole board. The 600 opening brackets are never closed, so they cannot be decoded.
    // The good achievement comes last, so hearing it shows that the drain went past all the
    // failures.
    Deliver({{"leaderboardsReceived", "{\"name\":\"Night\"}"},
             {"leaderboardsReceived", "[1]"},
             {"achievementsReceived", "[{\"id\":\"x\",\"points\":3000000000}]"},
             {"achievementsReceived", "[{\"id\":\"\\uZZZZ\"}]"},
             {"achievementsReceived", "[{\"id\":null}]"},
             {"scoresReceived", "[]"},
             {"scoresReceived", "{\"name\":\"n\",\"id\":\"i\",\"detailText1\":\"1\",\"detailText2\":\"2\","
                                "\"scores\":[{\"playerId\":\"p\"}]}"},
             {"submitScoreFailed", "{\"leaderboardId\":null}"},
             {"submitScoreFailed", std::string(600, '[')},
             {"achievementsReceived", "[{\"id\":\"kept\"}]"}});
    // A codec failure reads as no table: the failure event still comes, with no members.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"submit failed null null", "achievements 1"}));
    // Each kind must turn up at least once among the reports; how often is not checked.
    const std::string errors = Errors();
    for (const char* kind : {"InvalidCastException", "OverflowException", "NullReferenceException"})
        EXPECT_NE(errors.find(kind), std::string::npos) << kind << "\n" << errors;
    // A failing message must be taken off the queue as well, or a later drain would meet it again.
    EXPECT_EQ(pluginharness::PendingPluginMessages(), 0u);
}

TEST_F(GameServicesTest, AMessageWithoutAHandlerDecodesNothingAndRaisesNothing)
{
    PlaceReceiver();
    // The codec's state after a failure: a message that decoded would change it.
    JsonCodec::Decode(u"[1,:]");
    // The index counts from 0: in "[1,:]" the bracket is 0, the digit 1, the comma 2 and the
    // colon, where reading fails, 3.
    ASSERT_EQ(JsonCodec::LastErrorIndex(), 3);
    // None of the messages below belongs to this event, so its handler must not run either.
    HearOne("not ready", AGSServiceClient::serviceNotReadyEvent);
    ClearReports();
    // Some payloads would be reported if they were read: a list holding 1 is no list of boards,
    // and the rank 3000000000 overflows. That no error appears is thus a second sign, beside the
    // unchanged index, that the payload is left alone when nobody listens.
    Deliver({{"profileReceived", "{}"},
             {"leaderboardsReceived", "[1]"},
             {"localScoreReceived", "{\"rank\":3000000000}"},
             {"achievementsReceived", "{}"},
             {"submitScoreSucceeded", "[]"},
             {"dataNotification", ""}});
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(JsonCodec::LastErrorIndex(), 3);
    EXPECT_EQ(Errors(), "");
    // Each still wrote its line, but dataNotification, which writes none.
    EXPECT_EQ(ReportsOf(kLogTypeLog).size(), 5u);
}

TEST_F(GameServicesTest, AHandlerThatThrowsStopsTheLaterOnesAndReachesTheDelivery)
{
    PlaceReceiver();
    HearOne("first", Leaderboards::submitScoreSucceededEvent);
    // This handler stands between two others, so the test shows both sides: the one added before
    // it has already run, and the one added after it is not reached.
    Leaderboards::submitScoreSucceededEvent.Add([](const AGSText&)
                                                { scripthost::RaiseCore("System", "Exception", "handler failed"); });
    HearOne("third", Leaderboards::submitScoreSucceededEvent);
    HearOne("not ready", AGSServiceClient::serviceNotReadyEvent);
    // The token that Add returns names this one handler. Removing it must leave the other handler
    // of the same event in place, so "not ready x" is heard and "gone" is not.
    const auto token = AGSServiceClient::serviceNotReadyEvent.Add([](const AGSText&) { Heard().push_back("gone"); });
    AGSServiceClient::serviceNotReadyEvent.Remove(token);
    ClearReports();
    // Both messages go through one drain. The exception ends the delivery of the first only, and
    // the second must still reach its handler.
    Deliver({{"submitScoreSucceeded", "{\"leaderboardId\":\"n\"}"}, {"serviceNotReady", "x"}});
    EXPECT_EQ(Heard(), (std::vector<std::string>{"first n", "not ready x"}));
    // The exception is not swallowed by the event: it reaches the delivery, which reports it with
    // its message.
    EXPECT_NE(Errors().find("handler failed"), std::string::npos) << Errors();
}

TEST_F(GameServicesTest, ResumingWhileReadyCallsHandleFlagCleared)
{
    PlaceReceiver();
    // Not ready yet: resuming calls nothing.
    SetEnginePause(kEnginePaused);
    SetEnginePause(kEngineRunning);
    // A full pause and resume has passed, but without the ready state it must not count.
    EXPECT_EQ(AGSServiceClient::FlagClearedCount(), 0);

    // An empty payload is enough, since this message makes the service ready whatever text it
    // carries.
    Deliver({{"serviceReady", ""}});
    ASSERT_TRUE(AGSServiceClient::IsReady());
    SetEnginePause(kEnginePaused);
    // Pausing alone must not count, even when the service is ready.
    EXPECT_EQ(AGSServiceClient::FlagClearedCount(), 0);
    SetEnginePause(kEngineRunning);
    // The count goes from 0 to exactly 1, so one resume makes one call.
    EXPECT_EQ(AGSServiceClient::FlagClearedCount(), 1);
}
} // namespace
} // namespace gameservicestest
