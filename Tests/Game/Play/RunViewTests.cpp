// Runs as a player sees them, in the shipped program's process (the headless shell on Mesa's OpenGL ES 2.0, a
// manual clock of one sixtieth of a second per frame, a landscape window of the game's shape): the tutorial's
// buttons start the first run, then
//
// - a two-minute ride held at the skier's top speed checks on every frame that the slope the player rides and
//   the scenery slope behind it reach past both edges of the main camera's view, during the run and behind the
//   record screen once the run is over (the follow camera pulls back as the slope ahead rises and as the
//   avalanche closes in, and the terrain worlds must keep that much slope built);
// - a run without a single touch ends: the slope's rocks knock the skier down and the avalanche catches it.

#include "Classes/ZorvaAppController.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/Player.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/Clock/ManualClock.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Game/Play/PlaySessionSupport.h"
#include "Tests/Game/Play/PlaySessionTest.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>

namespace runview
{
namespace api = ZorvaEngine;
using playsession::CurrentScreenName;
using playsession::Finger;

// The game's landscape shape at an eighth of the size of its window: the view's extent depends on the shape
// alone, and the checks read the cameras and the slope, not pixels, so the rasteriser's work (most of a frame's)
// is kept small over the minutes of game time these sessions play.
constexpr int kWidth = 142;
constexpr int kHeight = 80;
constexpr const char* kWindowSize = "142x80";
constexpr long long kSecond = 60;

// Taps through the tutorial's three pages; the finish button starts the first run. Returns true from the frame
// the run has started.
class RunStarter
{
  public:
    bool Started(Finger& finger, long long tick)
    {
        if (m_Step == 3)
            return true;
        if (finger.IsDown() || tick < m_Next || tick < 90)
            return false;
        static const char* const kButtons[] = {"Next Button", "Next Button", "Finish Button"};
        if (finger.TapObject(kButtons[m_Step], tick))
        {
            ++m_Step;
            m_Next = tick + kSecond;
        }
        return false;
    }

  private:
    int m_Step = 0;
    long long m_Next = 0;
};

// Runs the session for the frames; the probe gets the tick and the manager once the first run has started.
void RunSession(long long frames, const std::function<void(long long, SlopeGameManager&)>& probe)
{
    ManualClock clock(100.0);
    ScopedClockSource clockScope(clock);
    ScopedConsoleCapture console;
    api::SeedRandomGenerator(playsession::kSessionSeed);
    Finger finger(kHeight);
    RunStarter starter;
    ZorvaAppController controller;
    RunFingerTicks(controller, kWindowSize, frames, clock, finger,
                   [&](long long tick)
                   {
                       SlopeGameManager* manager = SlopeGameManager::Live();
                       if (manager != nullptr && starter.Started(finger, tick) && !finger.IsDown())
                           probe(tick, *manager);
                   });
}

// Where a world's built surface falls short of the main camera's view, as a text ("" when it spans the view):
// the view's left and right edges at the world's depth, over its top and bottom, against the first point of
// its oldest chunk and the last point of its newest.
std::string ViewGap(TerrainWorld& world)
{
    api::Camera* camera = api::Camera::get_main();
    if (camera == nullptr || world.ActiveChunks().empty())
        return "no camera or no slope";
    const float depth = world.get_transform()->get_position().z - camera->get_transform()->get_position().z;
    float left = 1e30f, right = -1e30f;
    for (float x : {0.0f, 1.0f})
        for (float y : {0.0f, 1.0f})
        {
            const float at = camera->ViewportToWorldPoint(api::Vector3(x, y, depth)).x;
            left = std::min(left, at);
            right = std::max(right, at);
        }
    const float first = world.ActiveChunks().front()->points.front().x;
    const float last = world.ActiveChunks().back()->points.back().x;
    if (first < left && last > right)
        return "";
    std::ostringstream gap;
    gap << "view " << left << " to " << right << " (camera z " << camera->get_transform()->get_position().z
        << "), slope " << first << " to " << last;
    return gap.str();
}

class RunViewTest : public PlaySessionTest
{
};

// Holds the skier at its motor's top speed along its travel, protected, so that nothing on the slope slows it
// or changes its form: the camera sees the slope at the pace the terrain worlds must keep up with.
void HoldAtTopSpeed(Player& player)
{
    player.protectionTimer = 1.0f;
    CircleCollider* motor = player.GetMotor();
    if (motor == nullptr)
        return;
    // Down the slope, also after a knock off an overhang's underside would have turned it back.
    api::Vector3 velocity = motor->velocity;
    velocity.x = std::max(std::fabs(velocity.x), 1.0f);
    motor->velocity = velocity * (motor->GetMaxSpeed() / velocity.get_magnitude());
}

TEST_F(RunViewTest, AtTopSpeedTheSlopeSpansTheViewOnEveryFrameAndBehindTheRecordScreen)
{
    constexpr long long kRide = 120 * kSecond;
    constexpr long long kRecordLook = 4 * kSecond;
    long long runStart = -1;
    long long ended = -1;
    int checked = 0;
    int recordFrames = 0;
    float fartherCamera = 0.0f;
    float distance = 0.0f;
    std::string firstGap;
    RunSession(8 * kSecond + kRide + kRecordLook + kSecond,
               [&](long long tick, SlopeGameManager& manager)
               {
                   if (runStart < 0)
                       runStart = tick;
                   const bool riding = tick - runStart < kRide;
                   if (riding && api::Object::op_Implicit(Player::current))
                       HoldAtTopSpeed(*Player::current);
                   if (!riding && ended < 0)
                   {
                       distance = manager.distance;
                       if (api::Object::op_Implicit(Player::current))
                           manager.OnPlayerDied(Player::current);
                       ended = tick;
                   }
                   const bool onRecord = ended >= 0 && CurrentScreenName() == "Result Screen";
                   if (ended >= 0 && !onRecord)
                       return;
                   recordFrames += onRecord ? 1 : 0;
                   for (int layer : {0, 1})
                   {
                       TerrainWorld* world = TerrainWorld::Get(layer);
                       ASSERT_NE(world, nullptr);
                       const std::string gap = ViewGap(*world);
                       if (!gap.empty() && firstGap.empty())
                           firstGap = "layer " + std::to_string(layer) + " at " + std::to_string(tick - runStart) +
                                      " frames into the run" + (onRecord ? " (record screen)" : "") + ": " + gap;
                   }
                   ++checked;
                   if (api::Camera* camera = api::Camera::get_main())
                       fartherCamera = std::min(fartherCamera, camera->get_transform()->get_position().z);
               });

    EXPECT_EQ("", firstGap) << "the slope reaches past both edges of the view";
    EXPECT_GE(checked, kRide) << "every frame of the ride is checked";
    EXPECT_GE(recordFrames, 2 * kSecond) << "the record screen shows over the slope";
    EXPECT_GT(distance, 100.0f * 55.0f) << "two minutes at the top speed";
    EXPECT_LT(fartherCamera, -24.0f) << "the camera pulled back past its low framings over the rises of the slope";
}

TEST_F(RunViewTest, ARunWithoutATouchEndsWithinAMinuteAndAHalf)
{
    constexpr long long kLimit = 90 * kSecond;
    long long runStart = -1;
    long long over = -1;
    std::string screenAtEnd;
    RunSession(8 * kSecond + kLimit + 2 * kSecond,
               [&](long long tick, SlopeGameManager& manager)
               {
                   if (runStart < 0)
                       runStart = tick;
                   if (over < 0 && manager.state == SlopeGameManager::State::RunOver)
                   {
                       over = tick;
                       screenAtEnd = CurrentScreenName();
                   }
                   // Once the run is over the session has shown what it checks.
                   if (over >= 0 && tick >= over + kSecond)
                       shell::Application::Shared()->Terminate();
               });

    ASSERT_GE(runStart, 0);
    ASSERT_GE(over, 0) << "the run is still going after " << kLimit / kSecond << " seconds without a touch";
    EXPECT_LE(over - runStart, kLimit);
    EXPECT_GT(over - runStart, 10 * kSecond) << "the avalanche needs a while to come up from behind";
}
} // namespace runview
