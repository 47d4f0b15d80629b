// Level 0's world objects in a ride through the shipped program's loop (the headless shell on its manual clock):
// the rider's loops in the audio kit's recording back end, a glider lifted by the level's updraft, the flip
// reward's launch, and the badge stretch with its blocked span, its coin row and the checklist pickup that the
// scene's collection checklist ticks.

#include "Game/Flow/CollectionChecklist.h"
#include "Game/Flow/PlayerManager.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/Sound.h"
#include "Game/Flow/SoundEmitters.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerGlider.h"
#include "Game/Player/PlayerSkier.h"
#include "Game/World/Pickups.h"
#include "Game/World/ScriptedPlacement.h"
#include "Game/World/SkierLauncher.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/Audio/RecordingAudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Game/Player/Run/LevelZeroRun.h"
#include "Tools/ContentBuilder/WorldPlacementContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace worldride
{
namespace api = ZorvaEngine;
using levelzerorun::IsLiveObject;
using levelzerorun::kFrameSeconds;
using levelzerorun::kRunTick;
using levelzerorun::Text;

// Two seconds into the run the test acts.
constexpr long long kActTick = kRunTick + 120;

class WorldRideTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const ShellTestBundle& bundle = ShellTestBundle::Get();
        ASSERT_FALSE(bundle.bundle.empty());
        StartShellProcess(bundle);
        // The engine's sound goes through the recording kit (over the null output).
        audiokit::SetAudioKit(&m_Kit);
    }
    void TearDown() override { audiokit::SetAudioKit(nullptr); }

    // Rides level 0 from the run's start for the frames; the probe sees every tick of the run.
    static void Ride(long long frames, const std::function<void(long long)>& probe)
    {
        levelzerorun::RideLevelZero(frames, "", levelzerorun::kRideSeed, {}, probe);
    }

    // The first prefab of the main placement manager's set of that name.
    static api::GameObject* SetPrefab(const char* setName)
    {
        PlacementManager* manager = PlacementManager::Instance;
        if (!IsLiveObject(manager) || manager->sets == nullptr)
            return nullptr;
        for (int32_t i = 0; i < manager->sets->GetLength(); ++i)
            if (SpawnSet* set = (*manager->sets)[i];
                IsLiveObject(set) && scripthost::StringToUtf8(set->get_gameObject()->get_name()) == setName &&
                set->prefabs != nullptr && set->prefabs->GetLength() > 0)
                return (*set->prefabs)[0];
        return nullptr;
    }

    // The ground's height at x on layer 0; false where the slope is not built.
    static bool Ground(float x, float& height)
    {
        TerrainWorld* world = TerrainWorld::Get(0);
        return world != nullptr && world->SampleGround(x, height);
    }

    // The kit's number for the clip of the Sound.
    static std::string KitSound(Sound* sound)
    {
        if (!IsLiveObject(sound) || !IsLiveObject(sound->clip))
            return "-";
        auto* clip = dynamic_cast<AudioClip*>(Object::FindLiveObject(sound->clip->GetInstanceID()));
        return clip != nullptr ? "#" + std::to_string(clip->GetSound().value) : "-";
    }

    audiokit::RecordingAudioKit m_Kit;
};

TEST_F(WorldRideTest, TheRiderPlaysItsGroundLoopTakesOffIntoItsAirLoopAndLandsBackOnTheGroundLoop)
{
    std::string ground, air;
    float highestTakeoffPitch = 0.0f;
    bool airborneLong = false, landed = false;
    float airTime = 0.0f;
    Ride(kActTick + 300,
         [&](long long tick)
         {
             auto* skier = dynamic_cast<PlayerSkier*>(Player::current);
             if (!IsLiveObject(skier))
                 return;
             auto* ride = skier->get_gameObject()->GetComponent<RideSound>();
             ASSERT_NE(ride, nullptr) << "the rider carries its ride sound";
             if (ground.empty())
             {
                 ground = KitSound(ride->groundSound);
                 air = KitSound(ride->airSound);
             }
             // Thrown high: it is in the air for over a second and comes down again.
             if (tick == kActTick)
             {
                 skier->get_transform()->set_position(skier->get_transform()->get_position() +
                                                      api::Vector3(0.0f, 30.0f, 0.0f));
                 skier->GetMotor()->velocity = skier->GetMotor()->velocity + api::Vector3(0.0f, 10.0f, 0.0f);
             }
             if (tick <= kActTick)
                 return;
             if (ride->airTime > 0.0f && ride->airTime < ride->takeoffDuration)
                 highestTakeoffPitch = std::max(highestTakeoffPitch, ride->source->get_pitch());
             airTime = std::max(airTime, ride->airTime);
             airborneLong = airborneLong || ride->airTime >= ride->takeoffDuration;
             landed = landed || (airborneLong && skier->GetMotor()->IsGrounded());
         });
    ASSERT_NE(ground, "-");
    ASSERT_NE(air, "-");
    ASSERT_TRUE(airborneLong) << "in the air for " << airTime << " s at most";
    EXPECT_TRUE(landed);
    EXPECT_GT(highestTakeoffPitch, 1.2f) << "the take-off raises the ground loop's pitch";
    // The kit played the ground loop, then the air loop, then the ground loop again on landing.
    std::vector<std::string> plays;
    for (const std::string& line : m_Kit.GetLog())
        if (line.rfind("SystemPlaySound", 0) == 0)
        {
            if (line.find(", " + ground + ",") != std::string::npos)
                plays.push_back("ground");
            else if (line.find(", " + air + ",") != std::string::npos)
                plays.push_back("air");
        }
    const auto firstAir = std::find(plays.begin(), plays.end(), "air");
    ASSERT_NE(firstAir, plays.end()) << "the air loop never played";
    EXPECT_NE(std::find(plays.begin(), firstAir, "ground"), firstAir) << "the ground loop first";
    EXPECT_NE(std::find(firstAir, plays.end(), "ground"), plays.end()) << "the ground loop again after landing";
}

TEST_F(WorldRideTest, AGliderInTheLevelsUpdraftRises)
{
    PlayerGlider* glider = nullptr;
    api::GameObject* zone = nullptr;
    float entryVy = 0.0f, peakVy = -1e9f;
    int insideTicks = 0, risingTicks = 0;
    bool sinksAfter = false;
    Ride(kActTick + 60,
         [&](long long tick)
         {
             if (tick == kActTick)
             {
                 auto* skier = dynamic_cast<PlayerSkier*>(Player::current);
                 ASSERT_NE(skier, nullptr);
                 api::GameObject* updraft = SetPrefab(kUpdraftSetName);
                 ASSERT_NE(updraft, nullptr) << "the level places updrafts";
                 auto* prefab = dynamic_cast<api::GameObject*>(api::Resources::Load(Text("player/glider")));
                 ASSERT_NE(prefab, nullptr);
                 const api::Vector3 at = skier->get_transform()->get_position();
                 float ground = 0.0f;
                 ASSERT_TRUE(Ground(at.x + 8.0f, ground));
                 // The zone stands on the ground just ahead; the glider flies in low and level at a glider's
                 // speed (a slow one only sinks more slowly: its wings lift less than its weight).
                 zone = ObjectPool::Spawn(updraft, api::Vector3(at.x + 8.0f, ground, at.z),
                                          api::Quaternion::get_identity());
                 const api::Vector3 start(at.x, ground + 4.0f, at.z);
                 ObjectPool::Despawn(skier->get_gameObject());
                 glider = PlayerManager::SpawnReplacement<PlayerGlider>(skier, prefab, start,
                                                                        api::Quaternion::get_identity());
                 ASSERT_NE(glider, nullptr);
                 glider->GetMotor()->velocity = api::Vector3(30.0f, 0.0f, 0.0f);
                 return;
             }
             if (tick < kActTick || !IsLiveObject(glider) || !IsLiveObject(zone) || Player::current != glider)
                 return;
             const api::Vector3 p = glider->get_transform()->get_position();
             const api::Vector3 base = zone->get_transform()->get_position();
             // Inside the zone's box (12 wide, 30 high above its base).
             if (std::abs(p.x - base.x) < 6.0f && p.y > base.y && p.y < base.y + 30.0f)
             {
                 const float vy = glider->GetMotor()->velocity.y;
                 if (insideTicks == 0)
                     entryVy = vy;
                 ++insideTicks;
                 risingTicks += vy > 0.0f ? 1 : 0;
                 peakVy = std::max(peakVy, vy);
             }
             // Out of the wind beyond it, it sinks again.
             sinksAfter = sinksAfter || (p.x > base.x + 10.0f && glider->GetMotor()->velocity.y < 0.0f);
         });
    ASSERT_NE(glider, nullptr);
    ASSERT_GT(insideTicks, 15) << "the glider flew through the zone";
    // It comes in sinking; the wind (strongest at the centre line) turns that into a climb, where out of it
    // gravity alone would add 4 m/s to the sink over the zone's width.
    EXPECT_LT(entryVy, 0.0f);
    EXPECT_GT(peakVy, entryVy + 1.5f) << "the wind lifts it";
    EXPECT_GE(risingTicks, 5) << "it climbs";
    EXPECT_TRUE(sinksAfter) << "and sinks again beyond it";
}

TEST_F(WorldRideTest, TheFlipRewardHoldsTheSkierThenLaunchesItOn)
{
    PlayerSkier* flip = nullptr;
    SkierLauncher* launcher = nullptr;
    long long spawned = -1, launched = -1;
    float heldLimit = 0.0f, speedAtLaunch = 0.0f;
    bool trailBefore = true, trailAfter = false;
    Ride(kActTick + 90,
         [&](long long tick)
         {
             if (tick == kActTick)
             {
                 auto* skier = dynamic_cast<PlayerSkier*>(Player::current);
                 ASSERT_NE(skier, nullptr);
                 auto* prefab = dynamic_cast<api::GameObject*>(api::Resources::Load(Text("player/flip skier")));
                 ASSERT_NE(prefab, nullptr);
                 const api::Vector3 at = skier->get_transform()->get_position();
                 const api::Vector3 velocity = skier->GetMotor()->velocity;
                 ObjectPool::Despawn(skier->get_gameObject());
                 flip =
                     PlayerManager::SpawnReplacement<PlayerSkier>(skier, prefab, at, api::Quaternion::get_identity());
                 ASSERT_NE(flip, nullptr);
                 flip->GetMotor()->velocity = velocity;
                 launcher = flip->get_gameObject()->GetComponent<SkierLauncher>();
                 ASSERT_NE(launcher, nullptr) << "the flip reward carries the launcher";
                 spawned = tick;
                 return;
             }
             if (launcher == nullptr || !IsLiveObject(launcher) || launched >= 0)
                 return;
             if (launcher->timer > 0.0f)
             {
                 heldLimit = std::max(heldLimit, flip->groundPushSpeedLimit);
                 trailBefore = trailBefore && !launcher->launchEffect->get_activeSelf();
                 return;
             }
             launched = tick;
             speedAtLaunch = flip->GetMotor()->velocity.get_magnitude();
             trailAfter = launcher->launchEffect->get_activeSelf();
         });
    ASSERT_GE(launched, 0) << "the launch came";
    // Held for the delay (half a second) at the held push limit, then launched at the launch speed.
    EXPECT_NEAR(static_cast<double>(launched - spawned) * kFrameSeconds, 0.5, 3 * kFrameSeconds);
    EXPECT_FLOAT_EQ(SkierLauncher::kHeldPushSpeedLimit, heldLimit);
    EXPECT_GT(speedAtLaunch, 40.0f);
    EXPECT_TRUE(trailBefore) << "the speed trail is off while held";
    EXPECT_TRUE(trailAfter) << "and on from the launch";
}

TEST_F(WorldRideTest, TheBadgeStretchClosesItsSpanLaysItsCoinsAndAChecklistPickupThatTheChecklistTicks)
{
    api::GameObject* stretch = nullptr;
    bool spanClosed = false, pickupStill = false, badge = false;
    int rowCoins = 0;
    Collectable* pickup = nullptr;
    int tickedBefore = -1, tickedAfter = -1;
    Ride(kActTick + 120,
         [&](long long tick)
         {
             CollectionChecklist* checklist = CollectionChecklist::Live();
             if (tick == kActTick)
             {
                 ASSERT_NE(checklist, nullptr) << "the scene's checklist";
                 // The level's free pickups may have ticked it already (a badge lies near the start): unticked
                 // again, for the stretch's own badge to tick.
                 ASSERT_EQ(1, checklist->entries->GetLength());
                 (*checklist->entries)[0]->ticked = false;
                 tickedBefore = checklist->CountTicked();
                 // The bell switched off in the toggle list: the spot's set offers the badge alone.
                 ASSERT_TRUE(IsLiveObject(checklist->prefabToggleList));
                 ASSERT_EQ(2, checklist->prefabToggleList->entries->GetLength());
                 (*checklist->prefabToggleList->entries)[1]->off = true;
                 api::GameObject* prefab = SetPrefab(kStretchSetName);
                 ASSERT_NE(prefab, nullptr) << "the level places the stretch";
                 ASSERT_TRUE(IsLiveObject(Player::current));
                 const api::Vector3 at = Player::current->get_transform()->get_position();
                 // Just past where free placement has got to (a span that ends before it closes nothing).
                 const float x = std::max(at.x + 30.0f, static_cast<float>(PlacementManager::Instance->lastEnd) + 1.0f);
                 float ground = 0.0f;
                 ASSERT_TRUE(Ground(x, ground));
                 const api::Vector3 root(x, ground, at.z);
                 stretch = ObjectPool::Spawn(prefab, root, api::Quaternion::get_identity());
                 ASSERT_NE(stretch, nullptr);
                 // The span from the root on is closed to free placement.
                 for (const BlockedSpan& span : PlacementManager::Instance->blockedSpans)
                     spanClosed = spanClosed || (std::abs(span.from.x - root.x) < 0.01f &&
                                                 std::abs(span.to.x - (root.x + 40.0f)) < 0.01f);
                 // The row's coins lie 2 apart from 4 along and 2 above the root, the spot's pickup half-way and
                 // 3 above it.
                 scripthost::ManagedArray* all = api::Object::FindObjectsOfType(api::TypeOf<Collectable>());
                 for (int32_t i = 0; all != nullptr && i < all->GetLength(); ++i)
                     if (auto* c = dynamic_cast<Collectable*>(all->At<scripthost::ManagedObject*>(i));
                         c != nullptr && c->get_gameObject()->get_activeInHierarchy())
                     {
                         const api::Vector3 p = c->get_transform()->get_position() - root;
                         const bool onRow = std::abs(p.y - 2.0f) < 0.05f && p.x > 3.95f && p.x < 14.05f &&
                                            std::abs(std::remainder(p.x, 2.0f)) < 0.05f;
                         if (onRow && dynamic_cast<CoinCollectable*>(c) != nullptr)
                             ++rowCoins;
                         else if (std::abs(p.x - 20.0f) < 0.05f && std::abs(p.y - 3.0f) < 0.05f)
                         {
                             pickup = c;
                             badge = dynamic_cast<ChecklistCollectable*>(c) != nullptr;
                         }
                     }
                 return;
             }
             // The pickup comes to the rider, who takes it.
             if (pickup != nullptr && IsLiveObject(pickup) && IsLiveObject(Player::current) && tickedAfter < 0)
             {
                 if (tick == kActTick + 10)
                     pickupStill = pickup->get_gameObject()->get_activeInHierarchy();
                 if (tick >= kActTick + 20)
                     pickup->get_transform()->set_position(Player::current->get_transform()->get_position());
             }
             if (tick == kActTick + 100 && checklist != nullptr)
                 tickedAfter = checklist->CountTicked();
         });
    ASSERT_NE(stretch, nullptr);
    EXPECT_TRUE(spanClosed) << "the blocked-span marker closes 40 units from the stretch's root";
    EXPECT_EQ(6, rowCoins) << "the spawn row lays its coins 2 apart over 12 units";
    ASSERT_NE(pickup, nullptr) << "the set spawn point places a pickup of the toggled set";
    EXPECT_TRUE(badge) << "the badge, the one prefab switched on";
    EXPECT_TRUE(pickupStill);
    EXPECT_EQ(0, tickedBefore);
    EXPECT_EQ(1, tickedAfter) << "the badge ticks the checklist's entry";
}
} // namespace worldride
