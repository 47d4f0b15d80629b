// Level 0's skier rides into a mount's stand in the shipped program's process, through the real loop on the
// headless shell's manual clock: the mounted form rides on down the slope on its surface, the rider layer it
// carries follows it along its trail, and the game camera's focus (the anchor position) keeps up with it.

#include "Game/Flow/FollowCamera.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/CarriedLayer.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerSkier.h"
#include "Game/Player/PlayerSkierMounted.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Game/Player/Run/LevelZeroRun.h"
#include "Tools/ContentBuilder/MountContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace mountrun
{
namespace api = ZorvaEngine;
using levelzerorun::kFrameSeconds;
using levelzerorun::kRunTick;

// The stand is put on the slope ahead of the skier a second into the run.
constexpr long long kStandTick = kRunTick + 60;
// Its distance ahead (nearer when the slope is not built that far) and its height above the ground (the level's mount
// set's height); another is put ahead this often until the skier has mounted.
constexpr float kStandAhead = 60.0f;
constexpr float kStandHeight = 0.5f;
constexpr long long kStandRetryTicks = 240;
// The ride's length after the stand is put ahead (a mount lasts up to twenty seconds).
constexpr long long kRideTicks = 900;
// How far the mount's bottom may sink into the surface, or be above it while grounded (the ground grace outlasts
// a take-off a little); how high a flight off a crest may carry it.
constexpr float kSinkTolerance = 0.5f;
constexpr float kGroundedTolerance = 4.0f;
constexpr float kHighestFlight = 20.0f;
// Its least mean speed along the slope, and how far the anchor and the camera's focus may lag behind it in x (the
// rider layer rides its spacing behind).
constexpr float kLeastSpeed = 15.0f;
constexpr float kFollowGap = 4.0f;

bool IsLiveObject(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

std::string NameOf(api::Object* object)
{
    return IsLiveObject(object) ? scripthost::StringToUtf8(object->get_name()) : std::string();
}

// The stand prefab of that name in the main placement manager's sets.
api::GameObject* FindStandPrefab(const char* name)
{
    PlacementManager* manager = PlacementManager::Instance;
    if (manager == nullptr || manager->sets == nullptr)
        return nullptr;
    for (int32_t s = 0; s < manager->sets->GetLength(); ++s)
    {
        SpawnSet* set = (*manager->sets)[s];
        for (int32_t p = 0; IsLiveObject(set) && set->prefabs != nullptr && p < set->prefabs->GetLength(); ++p)
            if (NameOf((*set->prefabs)[p]) == name)
                return (*set->prefabs)[p];
    }
    return nullptr;
}

// The height of the player's motor's bottom above the surface under it; below kNoSurface without one.
constexpr float kNoSurface = -1e8f;
float HeightAboveSurface(Player& player)
{
    CircleCollider* motor = player.GetMotor();
    const api::Vector3 p = player.get_transform()->get_position();
    api::Vector3 surface, normal;
    TerrainWorld* world = TerrainWorld::Get(0);
    if (motor == nullptr || world == nullptr || !world->SampleSurfaceBelow(p, surface, normal))
        return 2.0f * kNoSurface;
    return p.y - motor->radius - surface.y;
}

// What a mount's ride showed, tick by tick.
struct RideRecord
{
    std::string formKey;
    int ticks = 0;
    int grounded = 0;
    // Ticks without a surface under the mount (the slope not built there).
    int unsampled = 0;
    // The lowest and highest the mount's bottom was against the surface under it.
    float lowest = 1e9f;
    float highest = -1e9f;
    float highestGrounded = -1e9f;
    float startX = 0.0f;
    float endX = 0.0f;
    // The farthest the camera's focus and the player's anchor were from the mount in x.
    float focusGap = 0.0f;
    float anchorGap = 0.0f;
    // Where the form after the mount started against the surface.
    float afterHeight = 0.0f;

    void Take(PlayerSkierMounted& mount)
    {
        CircleCollider* motor = mount.GetMotor();
        const api::Vector3 p = mount.get_transform()->get_position();
        if (ticks == 0)
            startX = p.x;
        endX = p.x;
        ++ticks;
        grounded += motor->IsGrounded() ? 1 : 0;
        const float height = HeightAboveSurface(mount);
        if (height < kNoSurface)
            ++unsampled;
        else
        {
            lowest = std::min(lowest, height);
            highest = std::max(highest, height);
            if (motor->IsGrounded())
                highestGrounded = std::max(highestGrounded, height);
        }
        // The camera's focus is the last frame's; the first frames after mounting it settles.
        if (FollowCamera* camera = FollowCamera::Live(); camera != nullptr && ticks > 5)
            focusGap = std::max(focusGap, std::abs(camera->focus.x - p.x));
        anchorGap = std::max(anchorGap, std::abs(mount.GetAnchorPosition().x - p.x));
    }
};

class MountRunTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const ShellTestBundle& bundle = ShellTestBundle::Get();
        ASSERT_FALSE(bundle.bundle.empty());
        StartShellProcess(bundle);
    }

    // The stand of the name on the slope ahead of the current player, as the level places it.
    static void PutStandAhead(const char* name)
    {
        ASSERT_TRUE(IsLiveObject(Player::current));
        api::GameObject* prefab = FindStandPrefab(name);
        ASSERT_NE(prefab, nullptr);
        TerrainWorld* world = TerrainWorld::Get(0);
        ASSERT_NE(world, nullptr);
        const api::Vector3 at = Player::current->get_transform()->get_position();
        // As far ahead as the slope is built.
        for (float ahead = kStandAhead; ahead >= kStandAhead / 2.0f; ahead -= kStandAhead / 4.0f)
            if (float ground = 0.0f; world->SampleGround(at.x + ahead, ground))
            {
                ObjectPool::Spawn(prefab, api::Vector3(at.x + ahead, ground + kStandHeight, at.z),
                                  api::Quaternion::get_identity());
                return;
            }
        ADD_FAILURE() << "no slope built ahead of the skier";
    }

    // Rides level 0 from the run's start for the frames; the probe sees every tick of the run.
    static void Ride(long long frames, const std::function<void(long long)>& probe)
    {
        levelzerorun::RideLevelZero(frames, "", levelzerorun::kRideSeed, {}, probe);
    }
};

struct MountCase
{
    const char* stand;
    const char* formKey;
};
const MountCase kMountCases[] = {{kSledHutName, kSledFormKey}, {kSerpentNestName, kSerpentFormKey}};
class MountRideTest : public MountRunTest, public ::testing::WithParamInterface<MountCase>
{
};

TEST_P(MountRideTest, TheMountRidesOnDownTheSlopeAndTheCameraFollowsIt)
{
    const MountCase& c = GetParam();
    PlayerSkierMounted* mount = nullptr;
    Player* after = nullptr;
    RideRecord record;
    Ride(kStandTick + kRideTicks,
         [&](long long tick)
         {
             // A stand ahead; another if the skier could not take the last one (knocked, still recovering).
             if (mount == nullptr && tick >= kStandTick && (tick - kStandTick) % kStandRetryTicks == 0)
                 PutStandAhead(c.stand);
             Player* current = Player::current;
             if (!IsLiveObject(current) || !current->get_enabled())
                 return;
             if (mount == nullptr)
             {
                 mount = dynamic_cast<PlayerSkierMounted*>(current);
                 if (mount == nullptr)
                     return;
                 record.formKey = scripthost::StringToUtf8(mount->GetFormKey());
             }
             if (current == mount && after == nullptr)
                 record.Take(*mount);
             else if (after == nullptr)
             {
                 // Whoever the mount gave way to starts where it ended, on the slope.
                 after = current;
                 record.afterHeight = HeightAboveSurface(*after);
             }
         });
    ASSERT_NE(mount, nullptr) << "the skier mounts at the stand";
    EXPECT_EQ(c.formKey, record.formKey);
    ASSERT_GE(record.ticks, 60) << "a second's ride at least";
    // On the slope all the way: the slope is built under it (the camera, which the building follows, keeps up),
    // it never sinks into it, is on its surface while grounded and comes back down after a flight.
    EXPECT_EQ(0, record.unsampled) << "ticks with no slope under the mount";
    EXPECT_GT(record.lowest, -kSinkTolerance);
    EXPECT_LT(record.highestGrounded, kGroundedTolerance);
    EXPECT_LT(record.highest, kHighestFlight);
    EXPECT_GT(record.grounded, record.ticks / 8) << "it rides on the slope, not above it";
    // Down the slope at a mount's speed.
    EXPECT_GT((record.endX - record.startX) / (static_cast<float>(record.ticks) * kFrameSeconds), kLeastSpeed);
    // The rider layer and the camera's focus keep up with it, the layer's spacing behind.
    EXPECT_LT(record.anchorGap, kFollowGap);
    EXPECT_LT(record.focusGap, kFollowGap);
    if (after != nullptr)
    {
        EXPECT_GT(record.afterHeight, -kSinkTolerance) << "the form after the mount is on the slope";
    }
}

INSTANTIATE_TEST_SUITE_P(LevelZero, MountRideTest, ::testing::ValuesIn(kMountCases),
                         [](const ::testing::TestParamInfo<MountCase>& info)
                         { return std::string(info.param.formKey); });
} // namespace mountrun
