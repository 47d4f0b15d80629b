// Level 0 as built, through the real player loop: a run's skier takes the offers the level's stands hold out
// and mounts the sled (which counts its time and jumps and, knocked off by a hit, leaves its rider with its crate
// beside its remains) or the serpent (whose body follows what it carries); the level's creatures chase, glide,
// land and trail beside the player, and the pursuing hazard swallows those inside it once the run is under way.

#include "Game/Flow/Attachment.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Player/CarriedLayer.h"
#include "Game/Player/Creatures.h"
#include "Game/Player/GliderFlight.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerSkierMounted.h"
#include "Game/Player/PlayerSkierMountedGrowing.h"
#include "Game/World/FlexibleBodyMesh.h"
#include "Game/World/PlayerInteractionTrigger.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Game/World/WorldClasses.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"
#include "Tools/ContentBuilder/MountContent.h"
#include "Tools/ContentBuilder/PlayerContent.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector3;

constexpr double kStep = 1.0 / 30.0;

class LevelMountTest : public GameRunTest
{
  protected:
    void SetUp() override
    {
        ResetWorldStaticsForTests();
        GameRunTest::SetUp();
        if (HasFatalFailure())
            return;
        // The store's character is the level's own skier.
        m_Character->asset =
            dynamic_cast<ZorvaEngine::GameObject*>(ZorvaEngine::Resources::Load(flowtext::Str(kSkierResourcePath)));
        ASSERT_TRUE(IsLive(m_Character->asset)) << "level 0's skier prefab";
        m_Dismounted = Player::Dismounted.Add([this](Player* from, Player* to) { m_Dismounts.push_back({from, to}); });
    }
    void TearDown() override
    {
        Player::Dismounted.Remove(m_Dismounted);
        ResetCreatureStaticsForTests();
        GameRunTest::TearDown();
        ResetWorldStaticsForTests();
    }

    // A run of the level's skier; with the pursuit left out unless asked.
    void StartLevelRun(bool keepPursuit = false)
    {
        StartToMenu();
        ZorvaEngine::SeedRandomGenerator(20261217);
        StartRun();
        if (!keepPursuit)
            if (PursuingHazard* pursuit = PursuingHazard::Live())
                ZorvaEngine::Object::Destroy(pursuit->get_gameObject());
        Frame(kStep);
    }

    // The main placement manager's set of the name.
    SpawnSet* SetNamed(const char* name)
    {
        for (int32_t i = 0; m_Placement->sets != nullptr && i < m_Placement->sets->GetLength(); ++i)
            if (SpawnSet* set = (*m_Placement->sets)[i]; IsLive(set) && NameOf(set->get_gameObject()) == name)
                return set;
        return nullptr;
    }
    // The offer the level's stand of the name holds out.
    Attachment* OfferOf(const char* standName)
    {
        SpawnSet* set = SetNamed(kMountSetNames[0]);
        for (int32_t i = 0; set != nullptr && i < set->prefabs->GetLength(); ++i)
            if (ZorvaEngine::GameObject* stand = (*set->prefabs)[i]; NameOf(stand) == standName)
            {
                auto* trigger = stand->GetComponent<PlayerInteractionTrigger>();
                return trigger != nullptr ? dynamic_cast<Attachment*>(trigger->gifts->first) : nullptr;
            }
        return nullptr;
    }
    // The creature prefab of the name from the level's creature sets.
    ZorvaEngine::GameObject* CreaturePrefab(const char* name)
    {
        for (const char* setName : {kMountSetNames[1], kMountSetNames[2]})
        {
            SpawnSet* set = SetNamed(setName);
            for (int32_t i = 0; set != nullptr && i < set->prefabs->GetLength(); ++i)
                if (NameOf((*set->prefabs)[i]) == name)
                    return (*set->prefabs)[i];
        }
        return nullptr;
    }

    // The current player's ground point ahead by dx, at the height above it.
    Vector3 AheadOnGround(float dx, float dy)
    {
        const float x = Player::current->get_transform()->get_position().x + dx;
        float ground = 0.0f;
        if (!m_World->SampleGround(x, ground))
            ground = Player::current->get_transform()->get_position().y;
        return {x, ground + dy, 0.0f};
    }
    // The current player mounts with the offer at its own place.
    Player* MountWith(Attachment* offer)
    {
        ZorvaEngine::GameObject* point = NewObject("Spawn Point");
        point->get_transform()->set_position(Player::current->get_transform()->get_position());
        Player* mounted = Player::current->TryMount(offer, point->get_transform());
        ZorvaEngine::Object::Destroy(point);
        return mounted;
    }
    // Holds the current player on the ground, moving on at a steady speed, for the frames.
    void Ride(int frames, const std::function<void()>& afterFrame = {})
    {
        for (int frame = 0; frame < frames && m_Manager->state == State::Playing; ++frame)
        {
            Player* rider = Player::current;
            ASSERT_TRUE(IsLive(rider));
            if (CircleCollider* motor = rider->GetMotor(); IsLive(motor))
            {
                const Vector3 at = AheadOnGround(0.75f, motor->radius + 0.05f);
                motor->Teleport(at);
                motor->velocity = Vector3(22.5f, 0.0f, 0.0f);
            }
            Frame(kStep);
            if (afterFrame)
                afterFrame();
        }
    }
    // The rider layer the mount carries follows it along its trail, and the anchor the camera follows with it:
    // its spacing behind the mount, not where the skier mounted.
    static void ExpectRiderLayerRidesBehind(Player& mount)
    {
        ASSERT_EQ(1u, mount.carriedLayers.size());
        CarriedLayer* rider = mount.carriedLayers.back();
        const Vector3 at = mount.get_transform()->get_position();
        const Vector3 anchor = mount.GetAnchorPosition();
        EXPECT_EQ(0.0f, Vector3::Distance(rider->get_transform()->get_position(), anchor));
        EXPECT_NEAR(rider->spacing, Vector3::Distance(at, anchor), 0.5f);
        EXPECT_LT(anchor.x, at.x);
    }
    static bool Active(ZorvaEngine::Component* c) { return IsLive(c) && c->get_gameObject()->get_activeInHierarchy(); }
    // The active objects of the name with a motor (pool copies carry the prefab's name; the prefab, a live
    // object, counts too, so callers compare counts).
    static int ActiveNamed(const char* name)
    {
        ZorvaEngine::ManagedArray* all = ZorvaEngine::Object::FindObjectsOfType(ZorvaEngine::TypeOf<CircleCollider>());
        int count = 0;
        for (int32_t i = 0; all != nullptr && i < all->GetLength(); ++i)
            if (auto* motor = dynamic_cast<CircleCollider*>(all->At<scripthost::ManagedObject*>(i));
                Active(motor) && NameOf(motor->get_gameObject()) == name)
                ++count;
        return count;
    }

    struct Dismount
    {
        Player* from;
        Player* to;
    };
    std::vector<Dismount> m_Dismounts;
    GameEvent<Player*, Player*>::Token m_Dismounted = 0;
};
} // namespace

TEST_F(LevelMountTest, TheSledFromItsOfferCountsTimeAndJumpsAndAHitLeavesTheRiderWithItsCrateBesideItsRemains)
{
    StartLevelRun();
    Attachment* offer = OfferOf(kSledHutName);
    ASSERT_NE(offer, nullptr) << "the sled hut's offer";
    Player* skier = Player::current;
    auto* sled = dynamic_cast<PlayerSkierMounted*>(MountWith(offer));
    ASSERT_NE(sled, nullptr) << "the offer turns the skier into the sled";
    EXPECT_EQ(kSledMountName, NameOf(sled->get_gameObject()));
    EXPECT_EQ(sled, Player::current);
    EXPECT_FALSE(Active(skier)) << "the skier rides on as the sled's rider layer";
    EXPECT_EQ(1u, sled->carriedLayers.size());
    EXPECT_EQ("sled", flowtext::Utf8(sled->GetFormKey()));

    // The mount lasts its time and counts its jumps; its cargo node carries the crate from the start.
    Ride(30);
    ASSERT_EQ(sled, Player::current);
    EXPECT_LT(sled->mountTimeLeft, sled->mountDuration - 0.9f);
    EXPECT_GT(sled->mountTimeLeft, 0.0f);
    EXPECT_EQ(1, sled->CountLiveAttachments());
    EXPECT_TRUE(sled->HasAttachmentNamed(flowtext::Str(kSledCrateName)));
    ExpectRiderLayerRidesBehind(*sled);
    const int32_t jumps = sled->jumpsLeft;
    EXPECT_EQ(sled->maxJumps, jumps);
    // Touches through the game-state manager, until one finds the sled on the ground: it jumps and counts it.
    for (int touch = 0; touch < 20 && sled->jumpsLeft == jumps; ++touch)
    {
        m_Manager->SetPressed(true);
        Ride(1);
        m_Manager->SetPressed(false);
        Ride(1);
    }
    ASSERT_EQ(sled, Player::current);
    EXPECT_EQ(jumps - 1, sled->jumpsLeft);
    EXPECT_EQ(static_cast<float>(jumps - 1), sled->GetJumpsLeft());
    Ride(5);
    ASSERT_EQ(sled, Player::current) << "one jump of eight does not end the mount";

    // A hit knocks the rider off: the plain skier, unrotated, with the crate, beside the remains.
    const int remainsBefore = ActiveNamed(kSledRemainsName);
    sled->TakeHit(10.0f, 0);
    ASSERT_EQ(1u, m_Dismounts.size());
    EXPECT_EQ(sled, m_Dismounts[0].from);
    Player* rider = m_Dismounts[0].to;
    ASSERT_TRUE(IsLive(rider));
    EXPECT_EQ(rider, Player::current);
    EXPECT_EQ(GetSkiingFormName(0), NameOf(rider->get_gameObject()));
    EXPECT_TRUE(rider->HasAttachmentNamed(flowtext::Str(kSledCrateName))) << "the rider carries the crate on";
    EXPECT_EQ(remainsBefore + 1, ActiveNamed(kSledRemainsName)) << "the sled's remains";
    const Quaternion turn = rider->get_transform()->get_rotation();
    EXPECT_FLOAT_EQ(1.0f, std::abs(turn.w));
    EXPECT_FALSE(Active(sled));
    Ride(10);
    EXPECT_EQ(State::Playing, m_Manager->state);
}

TEST_F(LevelMountTest, TheSerpentsBodyFollowsWhatItCarries)
{
    StartLevelRun();
    // On the night course the serpent idles with its night clip.
    ThemeItem* theme = ThemeItem::Live();
    ASSERT_NE(theme, nullptr) << "the run's theme";
    theme->set_name(flowtext::Str(PlayerConstants::kGrowingMountTheme));
    Attachment* offer = OfferOf(kSerpentNestName);
    ASSERT_NE(offer, nullptr) << "the serpent nest's offer";
    auto* serpent = dynamic_cast<PlayerSkierMountedGrowing*>(MountWith(offer));
    ASSERT_NE(serpent, nullptr);
    EXPECT_EQ(kSerpentMountName, NameOf(serpent->get_gameObject()));
    auto* body = dynamic_cast<FlexibleBodyMesh*>(serpent->body);
    ASSERT_NE(body, nullptr) << "the serpent's flexible body";
    EXPECT_EQ(PlayerConstants::kGrowingMountThemeIdleClip, flowtext::Utf8(serpent->idleClip));
    const float lengths[2] = {(*serpent->bodyLengths)[0], (*serpent->bodyLengths)[1]};
    const float steps[2] = {(*serpent->speedBonusSteps)[0], (*serpent->speedBonusSteps)[1]};

    Ride(30);
    EXPECT_FLOAT_EQ(lengths[0], body->get_Length()) << "nothing carried: the first length";
    EXPECT_FLOAT_EQ(steps[0], serpent->GetMotor()->speedBonus) << "and the first step, not zero";
    EXPECT_NE(nullptr, body->mesh) << "the body builds its mesh";
    ExpectRiderLayerRidesBehind(*serpent);

    // The sled's crate on the serpent's back: the second length and the first two steps.
    auto* sledPrefab =
        dynamic_cast<ZorvaEngine::GameObject*>(ZorvaEngine::Resources::Load(flowtext::Str(kSledMountResourcePath)));
    ASSERT_TRUE(IsLive(sledPrefab));
    auto* crate = (*sledPrefab->GetComponent<PlayerSkierMounted>()->cargo)[0];
    ASSERT_NE(nullptr, serpent->TryAttach(crate, false));
    Ride(30);
    EXPECT_FLOAT_EQ(lengths[1], body->get_Length());
    EXPECT_FLOAT_EQ(steps[0] + steps[1], serpent->GetMotor()->speedBonus);
    EXPECT_EQ(nullptr, serpent->TryAttach(crate, false)) << "one live attachment is all it takes";

    // Knocked off, the rider takes the crate and the serpent's body is back at its first length.
    serpent->TakeHit(10.0f, 0);
    ASSERT_EQ(1u, m_Dismounts.size());
    EXPECT_TRUE(m_Dismounts[0].to->HasAttachmentNamed(flowtext::Str(kSledCrateName)));
    EXPECT_FLOAT_EQ(lengths[0], body->get_Length());
}

TEST_F(LevelMountTest, TheCreaturesChaseGlideLandAndTrailAndTheHazardSwallowsThoseInsideIt)
{
    StartLevelRun(true);
    ASSERT_GT(static_cast<int>(m_Manager->state), 2);
    PursuingHazard* pursuit = PursuingHazard::Live();
    ASSERT_NE(pursuit, nullptr) << "level 0's pursuing hazard";
    // Down the slope, where the ground falls away ahead.
    Ride(60);
    ASSERT_EQ(State::Playing, m_Manager->state);
    auto spawn = [&](const char* name, Vector3 at) -> ZorvaEngine::GameObject*
    {
        ZorvaEngine::GameObject* prefab = CreaturePrefab(name);
        EXPECT_NE(prefab, nullptr) << name;
        return prefab != nullptr ? ObjectPool::Spawn(prefab, at, Quaternion::get_identity()) : nullptr;
    };
    ZorvaEngine::GameObject* wolf = spawn(kCreatureNames[0], AheadOnGround(-20.0f, 1.0f));
    ZorvaEngine::GameObject* bird = spawn(kCreatureNames[5], AheadOnGround(10.0f, 12.0f));
    ZorvaEngine::GameObject* launched = spawn(kCreatureNames[2], AheadOnGround(15.0f, 6.0f));
    ZorvaEngine::GameObject* duck = spawn(kCreatureNames[4], AheadOnGround(5.0f, 1.0f));
    ASSERT_TRUE(IsLive(wolf) && IsLive(bird) && IsLive(launched) && IsLive(duck));
    const float wolfStart = wolf->get_transform()->get_position().x;
    const float birdStart = bird->get_transform()->get_position().x;
    const float duckStart = duck->get_transform()->get_position().x;
    auto* chaser = wolf->GetComponent<ChasingCreature>();
    auto* glider = bird->GetComponent<GliderFlight>();
    auto* trailing = duck->GetComponent<TrailingCreature>();
    ASSERT_TRUE(chaser != nullptr && glider != nullptr && trailing != nullptr);
    ASSERT_EQ(2u, trailing->followers.size()) << "the ducklings";

    // The player rides on; the chaser's cap follows its curve by its distance to the player.
    const float base = chaser->baseMaxSpeed;
    const int slidersBefore = ActiveNamed(kCreatureNames[1]);
    int sliders = slidersBefore;
    Ride(90, [&] { sliders = std::max(sliders, ActiveNamed(kCreatureNames[1])); });
    ASSERT_EQ(State::Playing, m_Manager->state);
    const float dx = wolf->get_transform()->get_position().x - Player::current->get_transform()->get_position().x;
    EXPECT_NEAR(base * chaser->speedByDistance->Evaluate(dx) * ChasingCreature::speedScale,
                chaser->GetComponent<CircleCollider>()->maxSpeed, 1.0f);
    EXPECT_GT(wolf->get_transform()->get_position().x, wolfStart) << "the wolf runs";
    EXPECT_GT(bird->get_transform()->get_position().x, birdStart) << "the bird glides";
    EXPECT_GT(duck->get_transform()->get_position().x, duckStart) << "the duck runs";
    for (CarriedLayer* duckling : trailing->followers)
        EXPECT_LT(duckling->get_transform()->get_position().x, duck->get_transform()->get_position().x)
            << "the ducklings trail behind";
    EXPECT_FALSE(Active(launched->GetComponent<LaunchedCreature>())) << "the launched penguin has come down";
    EXPECT_GT(sliders, slidersBefore) << "as a sliding penguin";

    // Inside the hazard's band: the chaser is swallowed, and so is a glider unless it ignores the hazard. These
    // are copies of their own, out of the pool's and the placement's hands: a swallowed one is destroyed.
    const Vector3 inside = (*pursuit->trail)[pursuit->capPoints + 2]->position + Vector3(0.0f, 1.0f, 0.0f);
    ASSERT_TRUE(pursuit->Contains(inside));
    auto copy = [&](const char* name) -> ZorvaEngine::GameObject*
    {
        ZorvaEngine::GameObject* prefab = CreaturePrefab(name);
        EXPECT_NE(prefab, nullptr) << name;
        return prefab != nullptr ? dynamic_cast<ZorvaEngine::GameObject*>(
                                       ZorvaEngine::Object::Instantiate(prefab, inside, Quaternion::get_identity()))
                                 : nullptr;
    };
    ZorvaEngine::GameObject* caught = copy(kCreatureNames[0]);
    ZorvaEngine::GameObject* swallowed = copy(kCreatureNames[5]);
    ZorvaEngine::GameObject* spared = copy(kCreatureNames[5]);
    ASSERT_TRUE(IsLive(caught) && IsLive(swallowed) && IsLive(spared));
    auto* caughtChaser = caught->GetComponent<ChasingCreature>();
    auto* swallowedGlider = swallowed->GetComponent<GlidingCreature>();
    auto* sparedGlider = spared->GetComponent<GlidingCreature>();
    sparedGlider->ignoreHazard = true;
    for (ZorvaEngine::GameObject* creature : {caught, swallowed, spared})
        if (auto* motor = creature->GetComponent<CircleCollider>())
            motor->Teleport(inside);
    Frame(0.001);
    Frame(0.001);
    EXPECT_FALSE(Active(caughtChaser));
    EXPECT_FALSE(Active(swallowedGlider));
    EXPECT_TRUE(Active(sparedGlider));
}
