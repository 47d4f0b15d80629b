// A scripted session of the whole game in the shipped program's process (the headless shell on Mesa's OpenGL
// ES 3.0, as the game's player settings ask, a manual clock of one sixtieth of a second per frame): launch, the
// tutorial, a run down the slope, the record of the new best, the run's summary, back to the main menu, a second run
// from its play button with its record and summary, and back to the menu again. The touches are the shell's script
// (ZORVA_SHELL_SCRIPT entries at fixed ticks); the path is the table kPath below.
//
// The ticks hold because the session is the same every time: the engine's random generator, which the slope,
// its placements and the scenery draw from, is seeded from the calendar time when the program starts, so the
// session seeds it (kSessionSeed) before the application starts. Without that a ride met another slope each
// second and ended on another end screen. GameSessionDeterminismTest checks that two sessions with the same
// seed ride alike and that the seed reaches the slope.
//
// Keys are the script's too: the run summary's only way back is the back key, and a run ends soonest when the
// pursuing hazard's fast key brings the hazard to the skier. The probe only looks. To route the path through
// other screens
// (say an end screen with buttons), change the steps of kPath: a tap step names the screen, the widget and its
// place in the 568x320 window (pixels from the top left); when a widget has moved, the failure names its
// place, and when a step comes too early or too late it names the screen it found instead.
//
// Reference images: the session takes screenshots during the first run, at its summary and at the main menu
// and compares them with the PNG files of the same names in Tests/Game/Play/References: a pixel differs when
// one of its channels is more than kReferenceChannelTolerance away, and at most kReferenceDifferingFraction of the
// pixels may differ (the software rasteriser may round a few edges otherwise). After a change to what the player sees,
// rewrite the references with
//   ZORVA_UPDATE_REFERENCE_IMAGES=1 build/Tests/Game/Play/GamePlayTests --gtest_filter='GameSessionScriptTest.*'
// and look at the new images before committing them.

#include "Classes/ZorvaAppController.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/GoalLink.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/Player.h"
#include "Game/Player/Skier.h"
#include "Game/Progress/GameStateStore.h"
#include "Game/Progress/Profile.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/Shell/PNGImage.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Runtime/Serialize/Player/Screenshot.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Game/Play/PlaySessionSupport.h"
#include "Tests/Game/Play/PlaySessionTest.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/Support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// A named namespace: the test programs build their sources as one unit.
namespace scriptedsession
{
namespace api = ZorvaEngine;
using playsession::CurrentScreenName;
using playsession::FailureLines;
using playsession::Finger;
using playsession::Utf8;

constexpr double kFrameSeconds = 1.0 / 60.0;
using playsession::kSessionSeed;
constexpr int kWidth = 568;
constexpr int kHeight = 320;
constexpr const char* kWindowSize = "568x320";

// Engine key codes: the back key the screens listen to, and the key that speeds the pursuing hazard up.
constexpr int kBackKey = GameConstants::kBackKeyCode;
constexpr int kHazardFastKey = 270;

// A ride: taps on open slope from its tick, a short one (a jump) and a held one (a charged spin) by turns
// every two seconds for six seconds; then the hazard's fast key is held for eight seconds, by which the hazard
// has caught the skier. What a ride completes depends on the slope the seed gives: here neither run completes a
// goal (see kPath).
constexpr long long kRideTicks = 360;
constexpr long long kRideTapEvery = 120;
constexpr long long kFastKeyTicks = 480;
constexpr int kSlopeX = kWidth / 2;
constexpr int kSlopeY = kHeight / 2;

enum class Act
{
    kTap,  // a touch of the script on the widget `what`, at (x, y)
    kRide, // the ride above
    kBack, // the back key
    kShot, // a screenshot named `what`, compared with its reference
    kLook, // nothing done: the screen is checked
};

struct Step
{
    long long tick;
    Act act;
    const char* screen; // the screen current at the tick
    const char* what;
    int x = 0;
    int y = 0;
};

// The path of the session. The first run is a new best (the record screen, then the summary, left with the back
// key). The second completes no goal either: its record screen leads to the summary as well, left with the back
// key to the main menu. (A run that completes a goal leads to the goal screen instead, whose button after a run
// goes back to the main menu.) The menu is looked at once the debris the hazard threw until the run was left has
// gone (kDebrisLifetime, three seconds).
constexpr Step kPath[] = {
    {90, Act::kTap, "First Run Screen", "Next Button", 417, 249},
    {150, Act::kTap, "First Run Screen", "Next Button", 417, 249},
    {210, Act::kTap, "First Run Screen", "Finish Button", 284, 293},
    {270, Act::kRide, "HUD Screen", "first run"},
    {500, Act::kShot, "HUD Screen", "run"},
    {1500, Act::kTap, "Result Screen", "Continue Button", 284, 271},
    {1760, Act::kShot, "Run Summary Screen", "summary"},
    {1800, Act::kBack, "Run Summary Screen", "back key"},
    {2040, Act::kShot, "Main Screen", "menu"},
    {2060, Act::kTap, "Main Screen", "Play Button", 493, 204},
    {2120, Act::kRide, "HUD Screen", "second run"},
    {3350, Act::kTap, "Result Screen", "Continue Button", 284, 271},
    {3700, Act::kBack, "Run Summary Screen", "back key"},
    {3940, Act::kLook, "Main Screen", "the end"},
};
// Whether each run completes a goal on the seed's slope (the path above follows from it).
constexpr bool kRunCompletesAGoal[] = {false, false};
constexpr long long kSessionTicks = 3960;
const std::vector<std::string> kScreens = {"First Run Screen",   "HUD Screen",         "Result Screen",
                                           "Run Summary Screen", "Main Screen",        "HUD Screen",
                                           "Result Screen",      "Run Summary Screen", "Main Screen"};

// A widget counts as where the step taps when its centre is this close (pixels).
constexpr float kTapSlack = 12.0f;

std::string Touch(const char* phase, long long tick, int x, int y)
{
    return std::to_string(tick) + ":touch-" + phase + " 1 " + std::to_string(x) + " " + std::to_string(y) + ";";
}

std::string Key(long long down, long long up, int key)
{
    const std::string code = " " + std::to_string(key) + ";";
    return std::to_string(down) + ":key-down" + code + std::to_string(up) + ":key-up" + code;
}

// The shell's script of the path: the taps on widgets, the rides' taps on open slope and fast key, the back
// key.
std::string PathScript()
{
    std::string script;
    for (const Step& step : kPath)
        if (step.act == Act::kTap)
            script += Touch("began", step.tick, step.x, step.y) + Touch("ended", step.tick + 4, step.x, step.y);
        else if (step.act == Act::kRide)
        {
            for (long long t = 0; t < kRideTicks; t += kRideTapEvery)
            {
                const long long held = (t / kRideTapEvery) % 2 == 1 ? 50 : 6;
                script += Touch("began", step.tick + t, kSlopeX, kSlopeY) +
                          Touch("ended", step.tick + t + held, kSlopeX, kSlopeY);
            }
            script += Key(step.tick + kRideTicks, step.tick + kRideTicks + kFastKeyTicks, kHazardFastKey);
        }
        else if (step.act == Act::kBack)
            script += Key(step.tick, step.tick + 2, kBackKey);
    return script;
}

std::string Describe(const Step& step)
{
    return std::string(step.what) + " on " + step.screen;
}

// The object of the hazard's band mesh.
constexpr const char* kHazardBandName = "Pursuit Band";

// The names of the active objects in the scenes, with their counts.
std::map<std::string, int> ActiveObjects()
{
    std::map<std::string, int> names;
    scripthost::ManagedArray* all = api::Object::FindObjectsOfType(api::TypeOf<api::Transform>());
    for (int32_t i = 0; all != nullptr && i < all->GetLength(); ++i)
        if (auto* t = dynamic_cast<api::Transform*>(all->At<scripthost::ManagedObject*>(i)))
            if (t->get_gameObject()->get_activeInHierarchy())
                ++names[Utf8(t->get_gameObject()->get_name())];
    return names;
}

template <class T> int CountLive()
{
    scripthost::ManagedArray* all = api::Object::FindObjectsOfType(api::TypeOf<T>());
    return all != nullptr ? all->GetLength() : 0;
}

struct RunRecord
{
    long long start = -1;
    long long over = -1;
    float distance = 0.0f;
    float score = 0.0f;
    int presses = 0;
    bool caught = false;
    std::vector<std::string> goalsDone;
};

// The goal tracker's active goals.
constexpr int32_t kActiveGoals = 3;

// ---- Reference images -------------------------------------------------------------------------------------

// Compares the screenshot with its reference, or rewrites the reference in update mode. Empty when they
// match; otherwise what differs.
std::string CompareWithReference(const std::string& shotPath, const std::string& name)
{
    return CompareWithReferenceImage(shotPath, ZORVA_PLAY_REFERENCE_FOLDER, name);
}

// What a session saw: each step as it found its screen ("<what> on <screen>", with a note when the widget was
// missing or elsewhere), the screens it passed, its runs, what a run left at the menu, and, when asked, a
// trace of the rides (every tenth frame: the frame, the screen, the run's distance and score, the skier's
// place) ending with the random generator's state.
struct SessionResult
{
    std::vector<std::string> steps;
    std::vector<std::string> screens;
    std::vector<RunRecord> runs;
    std::vector<std::string> leftOvers;
    std::vector<std::string> trace;
    std::string console;
};

// What a run may leave behind at the menu.
void LookForLeftOvers(const std::string& after, std::vector<std::string>& leftOvers)
{
    if (api::Object::op_Implicit(Player::current) || CountLive<Player>() != 0)
        leftOvers.push_back(after + "a player");
    if (CountLive<Skier>() != 0)
        leftOvers.push_back(after + "a skier");
    if (PursuingHazard::Live() != nullptr || CountLive<PursuingHazard>() != 0)
        leftOvers.push_back(after + "the pursuing hazard");
    if (const int debris = CountLive<HazardDebris>(); debris != 0)
        leftOvers.push_back(after + std::to_string(debris) + " pieces of the hazard's debris");
    if (ActiveObjects().count(kHazardBandName) != 0)
        leftOvers.push_back(after + "the hazard's band");
}

// Plays kPath for the ticks, with the random generator seeded so, in this process's shell (StartShellProcess
// has run).
SessionResult PlaySession(long long ticks, uint32_t seed, bool traced)
{
    ManualClock clock(100.0);
    ScopedClockSource clockScope(clock);
    ScopedConsoleCapture console;
    api::SeedRandomGenerator(seed);
    const std::string script = PathScript();

    SessionResult result;
    std::vector<RunRecord>& runs = result.runs;
    long long lastTick = -1;
    size_t next = 0;
    bool riding = false;
    ZorvaAppController controller;
    RunHeadlessFrames(
        controller, kWindowSize, ticks, script.c_str(),
        [&](long long tick)
        {
            if (tick == lastTick)
                return;
            clock.Advance(kFrameSeconds);
            lastTick = tick;
            SlopeGameManager* manager = SlopeGameManager::Live();
            const std::string screen = CurrentScreenName();
            if (screen != "-" && (result.screens.empty() || result.screens.back() != screen))
                result.screens.push_back(screen);
            if (manager == nullptr)
                return;
            const bool playing = manager->state == SlopeGameManager::State::Playing;
            if (traced && tick % 10 == 0)
            {
                api::Vector3 at{};
                if (api::Object::op_Implicit(Player::current))
                    at = Player::current->get_transform()->get_position();
                char line[160];
                std::snprintf(line, sizeof(line), "%lld %s %d %.3f %.1f %.4f %.4f", tick, screen.c_str(),
                              static_cast<int>(manager->state), manager->distance, manager->score, at.x, at.y);
                result.trace.push_back(line);
            }
            if (riding)
            {
                RunRecord& run = runs.back();
                if (playing)
                {
                    run.distance = manager->distance;
                    run.score = manager->score;
                }
                if (!playing)
                {
                    riding = false;
                    run.over = tick;
                    // The path goes through the summary: a goal done in the run would show the goals' screen.
                    for (int32_t g = 0; g < kActiveGoals; ++g)
                        if (GoalLink::Goal* goal = GoalLink::ActiveGoal(g); goal != nullptr && GoalLink::IsDone(goal))
                            run.goalsDone.push_back(GoalLink::Description(goal));
                }
            }
            if (next >= std::size(kPath) || tick < kPath[next].tick)
                return;
            const Step& step = kPath[next++];
            std::string seen = std::string(step.what) + " on " + screen;
            switch (step.act)
            {
            case Act::kTap:
            {
                // The script's touch of this tick has been played; the widget must be where it landed.
                api::GameObject* widget = Finger::FindActive(step.what);
                api::Camera* camera = Finger::InterfaceCamera();
                if (widget == nullptr || camera == nullptr)
                    seen += " (missing)";
                else
                {
                    const api::Vector3 at = camera->WorldToScreenPoint(widget->get_transform()->get_position());
                    const float x = at.x, y = static_cast<float>(kHeight) - at.y;
                    if (std::fabs(x - static_cast<float>(step.x)) > kTapSlack ||
                        std::fabs(y - static_cast<float>(step.y)) > kTapSlack)
                    {
                        char place[64];
                        std::snprintf(place, sizeof(place), " (widget at %.0f %.0f)", x, y);
                        seen += place;
                    }
                }
                break;
            }
            case Act::kRide:
                runs.emplace_back();
                runs.back().start = tick;
                riding = true;
                if (runs.size() == 1)
                {
                    manager->Pressed.Add([&runs](Player*) { ++runs.back().presses; });
                    manager->PlayerLost.Add([&runs](Player* p) { runs.back().caught = p != nullptr && p->caught; });
                }
                if (!playing)
                    seen += " (not playing)";
                break;
            case Act::kBack:
                break;
            case Act::kShot:
                RequestScreenshot((std::string(step.what) + ".png").c_str(), 0);
                break;
            case Act::kLook:
                break;
            }
            // Back at the menu, nothing of the run is left.
            if (screen == "Main Screen" && (step.act == Act::kShot || step.act == Act::kLook))
                LookForLeftOvers("after run " + std::to_string(runs.size()) + ": ", result.leftOvers);
            result.steps.push_back(seen);
        });
    WaitForScreenshotWriter();
    if (traced)
    {
        const api::RandomState random = api::GetRandomState();
        char line[80];
        std::snprintf(line, sizeof(line), "random %08x %08x %08x %08x", random.x, random.y, random.z, random.w);
        result.trace.push_back(line);
    }
    result.console = console.GetText();
    return result;
}

// The profile document in the home folder, read back; null when there is none or it does not read.
std::unique_ptr<Tumblecrest::Profile> ReadSavedProfile(const std::string& home, const std::string& name)
{
    const std::string file = Tumblecrest::Profile::DocumentName(name);
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home, error))
        if (entry.path().filename() == file)
        {
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            try
            {
                return Tumblecrest::Profile::FromBytes(name, bytes, Tumblecrest::DateTime{}, false);
            }
            catch (...)
            {
                return nullptr;
            }
        }
    return nullptr;
}

// The program started again on a home in a child process (below).
std::map<std::string, std::string> NextStartOn(const std::string& home);

class GameSessionScriptTest : public PlaySessionTest
{
};

// Launch, the tutorial, a run, its record and summary, the menu, a second run, its record and summary, the
// menu.
TEST_F(GameSessionScriptTest, TwoRunsFromLaunchThroughTheirSummariesBackToTheMenu)
{
    const SessionResult session = PlaySession(kSessionTicks, kSessionSeed, false);

    std::vector<std::string> expected;
    for (const Step& step : kPath)
        expected.push_back(Describe(step));
    EXPECT_EQ(expected, session.steps) << "each step finds its screen and its widget where the script taps";
    EXPECT_EQ(kScreens, session.screens);

    const std::vector<RunRecord>& runs = session.runs;
    ASSERT_EQ(2u, runs.size());
    for (size_t i = 0; i < runs.size(); ++i)
    {
        const RunRecord& run = runs[i];
        SCOPED_TRACE("run " + std::to_string(i + 1));
        EXPECT_GE(run.presses, kRideTicks / kRideTapEvery) << "the script's taps on open slope reach the skier";
        EXPECT_GT(run.distance, 100.0f) << "six seconds down the slope";
        EXPECT_GT(run.score, 0.0f);
        EXPECT_TRUE(run.caught) << "the hazard caught the skier";
        EXPECT_LT(run.over - run.start, kRideTicks + kFastKeyTicks) << "the hazard came while the fast key was held";
        // The path expects each run's end screen.
        EXPECT_EQ(kRunCompletesAGoal[i], !run.goalsDone.empty()) << "goals done in the run: " << run.goalsDone.size();
    }

    // The profile: both runs counted, the best score on the board and the best distance kept, and saved.
    const float bestScore = std::max(runs[0].score, runs[1].score);
    const std::vector<Tumblecrest::ScoreEntryRef>* board = GameStateStore::GetScores(GameConstants::kScoreBoardKey);
    ASSERT_NE(nullptr, board);
    ASSERT_FALSE(board->empty());
    EXPECT_FLOAT_EQ(bestScore, (*board)[0]->Score);
    EXPECT_EQ(2, GameStateStore::GetCounter(GameConstants::kRunsCounter));
    EXPECT_FLOAT_EQ(std::max(runs[0].distance, runs[1].distance),
                    GameStateStore::GetFloat(GameConstants::kBestDistanceKey));
    ASSERT_NE(nullptr, GameStateStore::LocalProfile());
    const std::unique_ptr<Tumblecrest::Profile> saved =
        ReadSavedProfile(m_Home, GameStateStore::LocalProfile()->GetName());
    ASSERT_NE(nullptr, saved) << "the profile's document in " << m_Home;
    const std::vector<Tumblecrest::ScoreEntryRef>* savedBoard = saved->GetScores(GameConstants::kScoreBoardKey);
    ASSERT_NE(nullptr, savedBoard);
    ASSERT_FALSE(savedBoard->empty());
    EXPECT_FLOAT_EQ(bestScore, (*savedBoard)[0]->Score) << "the saved document holds the best score";

    // The next start reads the saved progress back: the main menu (the tutorial is done) with the best score,
    // both runs and the best distance.
    const std::map<std::string, std::string> next = NextStartOn(m_Home);
    EXPECT_EQ("Main Screen", next.count("screen") ? next.at("screen") : "");
    EXPECT_FLOAT_EQ(bestScore, next.count("best") ? std::stof(next.at("best")) : -1.0f);
    EXPECT_EQ("2", next.count("runs") ? next.at("runs") : "");
    EXPECT_FLOAT_EQ(std::max(runs[0].distance, runs[1].distance),
                    next.count("distance") ? std::stof(next.at("distance")) : -1.0f);

    EXPECT_EQ(std::vector<std::string>(), session.leftOvers) << "nothing of a run is left at the menu";
    EXPECT_EQ(std::vector<std::string>(), FailureLines(session.console));

    for (const Step& step : kPath)
        if (step.act == Act::kShot)
        {
            EXPECT_EQ("", CompareWithReference(m_Home + "/Documents/" + step.what + ".png", step.what)) << step.what;
        }
}

// The next start of the program on the session's home (a child process of the session's test; not run on its
// own): what its game-state store holds once the game has started, written to a file.
TEST_F(GameSessionScriptTest, DISABLED_ReportsTheProgressFoundAtTheNextStart)
{
    const char* out = std::getenv("ZORVA_SESSION_REPORT");
    const char* home = std::getenv("ZORVA_SESSION_HOME");
    ASSERT_NE(nullptr, out);
    ASSERT_NE(nullptr, home);
    setenv("ZORVA_HOME", home, 1);
    api::SeedRandomGenerator(kSessionSeed);
    ManualClock clock(100.0);
    ScopedClockSource clockScope(clock);
    long long lastTick = -1;
    std::string report;
    ZorvaAppController controller;
    RunHeadlessFrames(controller, kWindowSize, 120, "",
                      [&](long long tick)
                      {
                          if (tick == lastTick)
                              return;
                          clock.Advance(kFrameSeconds);
                          lastTick = tick;
                          if (tick != 100)
                              return;
                          const std::vector<Tumblecrest::ScoreEntryRef>* board =
                              GameStateStore::GetScores(GameConstants::kScoreBoardKey);
                          std::ostringstream line;
                          line << "screen " << CurrentScreenName() << "\nbest "
                               << (board != nullptr && !board->empty() ? (*board)[0]->Score : -1.0f) << "\nruns "
                               << GameStateStore::GetCounter(GameConstants::kRunsCounter) << "\ndistance "
                               << GameStateStore::GetFloat(GameConstants::kBestDistanceKey) << "\n";
                          report = line.str();
                      });
    std::ofstream(out) << report;
}

// Starts the program again on the home in a child process of this program; its report's lines by their first
// word.
std::map<std::string, std::string> NextStartOn(const std::string& home)
{
    std::error_code error;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
    const std::string path = home + "/next-start.txt";
    const std::string command = "ZORVA_SESSION_REPORT='" + path + "' ZORVA_SESSION_HOME='" + home + "' '" + program +
                                "' --gtest_also_run_disabled_tests"
                                " --gtest_filter=GameSessionScriptTest.DISABLED_ReportsTheProgressFoundAtTheNextStart"
                                " > /dev/null 2>&1";
    EXPECT_EQ(0, std::system(command.c_str())) << command;
    std::map<std::string, std::string> values;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        if (const size_t space = line.find(' '); space != std::string::npos)
            values[line.substr(0, space)] = line.substr(space + 1);
    return values;
}

// The frames of the first run recorded by a child process (GameSessionDeterminismTest); not run on its own.
constexpr long long kTracedTicks = 1000;

TEST_F(GameSessionScriptTest, DISABLED_TracesTheFirstRun)
{
    const char* out = std::getenv("ZORVA_SESSION_TRACE");
    const char* seed = std::getenv("ZORVA_SESSION_SEED");
    ASSERT_NE(nullptr, out);
    ASSERT_NE(nullptr, seed);
    const SessionResult session =
        PlaySession(kTracedTicks, static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)), true);
    std::ofstream file(out);
    for (const std::string& line : session.trace)
        file << line << "\n";
}

// The first run's frames as a child process of this program traced them with the seed.
std::vector<std::string> TraceInAChild(uint32_t seed, const std::string& path)
{
    std::error_code error;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
    const std::string command = "ZORVA_SESSION_TRACE='" + path + "' ZORVA_SESSION_SEED=" + std::to_string(seed) + " '" +
                                program +
                                "' --gtest_also_run_disabled_tests"
                                " --gtest_filter=GameSessionScriptTest.DISABLED_TracesTheFirstRun > /dev/null 2>&1";
    EXPECT_EQ(0, std::system(command.c_str())) << command;
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// The session's path holds only when the game plays the same every time: two processes seeded alike ride the
// same slope frame by frame and leave the random generator in the same state, and another seed gives another
// slope (the seed is what decides it: the calendar time the generator starts from otherwise made each
// session differ).
TEST(GameSessionDeterminismTest, SessionsSeededAlikeRideAlikeAndTheSeedChoosesTheSlope)
{
    char pattern[] = "/tmp/zorva-session-trace-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string folder = pattern;
    const std::vector<std::string> first = TraceInAChild(kSessionSeed, folder + "/first");
    const std::vector<std::string> again = TraceInAChild(kSessionSeed, folder + "/again");
    const std::vector<std::string> other = TraceInAChild(kSessionSeed + 1, folder + "/other");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    ASSERT_GT(first.size(), 50u) << "the child traced the run";
    EXPECT_EQ(first, again);
    ASSERT_EQ(first.size(), other.size());
    const auto ride = [](const std::vector<std::string>& trace)
    { return std::vector<std::string>(trace.begin(), trace.end() - 1); };
    EXPECT_NE(ride(first), ride(other)) << "another seed, another slope";
}
} // namespace scriptedsession
