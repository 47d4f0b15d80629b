// Level 0 as the content builder writes it, in the shipped program's process: the headless shell runs the
// game on a manual clock (one sixtieth of a second per frame), the game-state manager starts a run that
// spawns the level's skier prefab, and the shell's scripted touches (through the main view, the touch table
// and the toolkit's input camera, whose misses reach the manager's press input) ride the generated slope for
// a minute. The level's item store chooses the skier as the character and the alpine theme when the game
// starts.

#include "Classes/ZorvaAppController.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerSkier.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/Clock/ManualClock.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Game/Player/Run/LevelZeroRun.h"
#include "Tools/ContentBuilder/MountContent.h"
#include "Tools/ContentBuilder/WorldObjectContent.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using levelzerorun::Touch;

using levelzerorun::kFrameSeconds;
using levelzerorun::kRunTick;
// The run is ridden for a minute.
constexpr long long kRideTicks = 60 * 60;
constexpr long long kEndTick = kRunTick + kRideTicks;
// From here the skier is thrown upside down into its next landing.
constexpr long long kBadLandingTick = kRunTick + 50 * 60;
// Every two seconds from a second into the run, by turns: a short tap (a jump) and a one-second hold (a jump
// with a charged spin).
std::string TouchScript()
{
    std::string script;
    int cycle = 0;
    for (long long tick = kRunTick + 60; tick + 60 < kBadLandingTick; tick += 120, ++cycle)
    {
        script += Touch(tick, cycle % 2 == 1 ? 60 : 6);
    }
    return script;
}

struct Seen
{
    std::vector<std::pair<std::string, long long>> events;
    // The form that follows the crash of the scripted bad landing, and the speed the skier had before it.
    std::string crashForm;
    float speedBeforeCrash = 0.0f;
    float speedAfterCrash = 0.0f;
    bool set = false;
    bool menuBeforeRun = false;
    std::string spawned;
    int presses = 0;
    long long badLanding = -1;
    PlayerSkier* thrown = nullptr;
    bool aliveAtEnd = false;
    int stateAtEnd = -1;
    float runTimeAtEnd = 0.0f;
    float distanceAtEnd = 0.0f;

    long long First(const std::string& name, long long from = 0) const
    {
        for (const auto& [event, tick] : events)
            if (event == name && tick >= from)
                return tick;
        return -1;
    }
};

// The world objects', the mounts' and the creatures' sets leave the level's placement manager: the minute's ride
// is the skier's own riding (their rides over level 0 are tests of their own). The avalanche stays where the run
// starts it, too: the script's landings crash now and then, and a knocked-down skier is soon caught.
void KeepTheWorldObjectsOff()
{
    PlacementManager* manager = PlacementManager::Instance;
    if (manager == nullptr || manager->sets == nullptr)
        return;
    std::vector<SpawnSet*> kept;
    for (int32_t i = 0; i < manager->sets->GetLength(); ++i)
    {
        SpawnSet* set = (*manager->sets)[i];
        bool worldObjects = false;
        const std::string name =
            api::Object::op_Implicit(set) ? scripthost::StringToUtf8(set->get_gameObject()->get_name()) : "";
        for (int k = 0; k < kWorldObjectSetCount; ++k)
            worldObjects |= name == kWorldObjectSetNames[k];
        for (int k = 0; k < kMountSetCount; ++k)
            worldObjects |= name == kMountSetNames[k];
        if (!worldObjects)
            kept.push_back(set);
    }
    auto* sets = scripthost::NewArrayOf<SpawnSet*>(&scripthost::ClassOf<SpawnSet>(), static_cast<int32_t>(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i)
        (*sets)[static_cast<int32_t>(i)] = kept[i];
    manager->sets = sets;
    manager->Restart();
}

// Turns the body 142 degrees from the ground below it: past the crash angle (135) and short of a head-first
// landing (150), whose hit skips the crash announcement on bare terrain.
void HoldUpsideDown(PlayerSkier& skier)
{
    api::Transform* body = skier.get_transform();
    TerrainWorld* world = TerrainWorld::Get(0);
    float groundY = 0.0f;
    api::Vector3 normal(0.0f, 1.0f, 0.0f);
    if (world == nullptr || !world->SampleGroundBelow(body->get_position(), groundY, normal))
        normal = api::Vector3(0.0f, 1.0f, 0.0f);
    const float groundRoll = api::Mathf::Atan2(-normal.x, normal.y) * 57.29578f;
    body->set_rotation(api::Quaternion::Euler(0.0f, 0.0f, groundRoll + 142.0f));
}

class SkierRunTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const ShellTestBundle& bundle = ShellTestBundle::Get();
        ASSERT_FALSE(bundle.bundle.empty());
        StartShellProcess(bundle);
    }
};
} // namespace

TEST_F(SkierRunTest, LevelZerosRunSpawnsTheSkierAndScriptedTouchesRideTheGeneratedSlopeForAMinute)
{
    ManualClock clock(100.0);
    ScopedClockSource clockScope(clock);
    Seen seen;
    std::vector<std::pair<GameEvent<Player*>*, GameEvent<Player*>::Token>> listeners;
    // The tick the run is on (the events are heard with it).
    long long lastTick = -1;
    ZorvaAppController controller;
    const std::string script = TouchScript();
    // The same slope every time: seeded before the level draws its first numbers.
    api::SeedRandomGenerator(20260102);
    RunClockedFrames(
        controller, levelzerorun::kWindowSize, kEndTick + 2, script.c_str(), clock, kFrameSeconds,
        [&](long long tick)
        {
            lastTick = tick;
            SlopeGameManager* manager = SlopeGameManager::Live();
            if (manager == nullptr)
                return;
            if (!seen.set)
            {
                seen.set = true;
                // The music draws the game's random numbers at moments of the audio clock (real time).
                if (SoundManager* sound = SoundManager::Live())
                    sound->SetMusicOn(false);
                levelzerorun::LetTouchesReachTheManager();
                KeepTheWorldObjectsOff();
                for (auto* event : {&Player::TookOff, &Player::Landed, &Player::FlipCompleted, &Player::CrashLanded})
                {
                    const std::string name = event == &Player::TookOff       ? "TookOff"
                                             : event == &Player::Landed      ? "Landed"
                                             : event == &Player::CrashLanded ? "CrashLanded"
                                                                             : "FlipCompleted";
                    listeners.emplace_back(event, event->Add([&seen, name, &lastTick](Player*)
                                                             { seen.events.emplace_back(name, lastTick); }));
                }
                manager->Pressed.Add([&seen](Player*) { ++seen.presses; });
            }
            if (tick == kRunTick)
            {
                seen.menuBeforeRun = manager->state == SlopeGameManager::State::Menu;
                manager->BeginRun();
            }
            if (tick == kRunTick + 10 && api::Object::op_Implicit(Player::current))
                seen.spawned = scripthost::StringToUtf8(Player::current->get_gameObject()->get_name());
            if (tick == kRunTick + 10 && api::Object::op_Implicit(PursuingHazard::instance))
                PursuingHazard::instance->set_enabled(false);
            // The scripted bad landing: once the plain skier is back (not a slide, not a reward form that is
            // about to change), it is thrown up and held nearly upside down until it comes down.
            if (tick >= kBadLandingTick && seen.badLanding < 0)
                if (auto* skier = dynamic_cast<PlayerSkier*>(Player::current);
                    api::Object::op_Implicit(skier) && typeid(*skier) == typeid(PlayerSkier))
                {
                    skier->protectionTimer = 0.0f;
                    skier->motor->Launch(api::Vector3(0.0f, 12.0f, 0.0f));
                    seen.badLanding = tick;
                    seen.thrown = skier;
                }
            const long long crash = seen.badLanding >= 0 ? seen.First("CrashLanded", seen.badLanding) : -1;
            if (seen.thrown != nullptr && crash < 0 && Player::current == seen.thrown)
            {
                HoldUpsideDown(*seen.thrown);
                seen.speedBeforeCrash = seen.thrown->motor->velocity.get_magnitude();
            }
            // Half a second after the crash: what the skier has become, and how fast it goes.
            if (crash >= 0 && tick == crash + 30 && api::Object::op_Implicit(Player::current))
            {
                seen.crashForm = scripthost::StringToUtf8(Player::current->get_gameObject()->get_name());
                if (CircleCollider* motor = Player::current->GetMotor())
                    seen.speedAfterCrash = motor->velocity.get_magnitude();
            }
            if (tick == kEndTick)
            {
                seen.aliveAtEnd = api::Object::op_Implicit(Player::current);
                seen.stateAtEnd = static_cast<int>(manager->state);
                seen.runTimeAtEnd = manager->runTime;
                seen.distanceAtEnd = manager->distance;
            }
        });
    for (auto& [event, token] : listeners)
        event->Remove(token);

    EXPECT_TRUE(seen.menuBeforeRun);
    EXPECT_EQ("Skier", seen.spawned) << "the run spawns the level's skier prefab";
    EXPECT_GE(seen.presses, 20) << "the scripted touches reach the skier through the manager's press input";
    EXPECT_TRUE(seen.aliveAtEnd) << "still riding after a minute";
    EXPECT_EQ(static_cast<int>(SlopeGameManager::State::Playing), seen.stateAtEnd);
    EXPECT_GT(seen.runTimeAtEnd, 59.0f);
    EXPECT_GT(seen.distanceAtEnd, 600.0f);
    EXPECT_GE(seen.First("TookOff"), kRunTick);
    EXPECT_GE(seen.First("Landed"), kRunTick);
    EXPECT_GE(seen.First("FlipCompleted"), kRunTick) << "a held touch spins the skier through a flip";
    ASSERT_GE(seen.badLanding, kBadLandingTick);
    const long long crash = seen.First("CrashLanded", seen.badLanding);
    EXPECT_GT(crash, seen.badLanding) << "the upside-down landing crashes";
    EXPECT_LT(crash, seen.badLanding + 5 * 60);
    EXPECT_EQ("Knocked Skier", seen.crashForm) << "the crash knocks the skier down";
    EXPECT_LT(seen.speedAfterCrash, seen.speedBeforeCrash - 5.0f) << "and costs it its pace";
}
