// Level 0's skier turns into the other player forms in the shipped program's process, through the real loop on
// the headless shell's manual clock (one sixtieth of a second per frame) with its scripted touches: a hazard's
// snowball rolls, grows, jumps and breaks back into the skier; a jelly hazard traps the skier in a cube that
// scripted taps free early; the glider flies, its nose rising while the touch is held. A recording listener
// follows the forms' own events.

#include "Game/Flow/PlayerManager.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/AnchorSpawner.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/GliderFlight.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerGlider.h"
#include "Game/Player/PlayerSkier.h"
#include "Game/Player/PlayerSnowball.h"
#include "Game/Player/PlayerTrapped.h"
#include "Game/Player/SnowballRoller.h"
#include "Game/World/Hazard.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Game/Player/Run/LevelZeroRun.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using levelzerorun::Text;
using levelzerorun::Touch;

using levelzerorun::kFrameSeconds;
using levelzerorun::kRunTick;
// The skier changes form a second into the run.
constexpr long long kChangeTick = kRunTick + 60;

bool IsLiveObject(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

template <class T> T* CurrentAs()
{
    auto* form = dynamic_cast<T*>(Player::current);
    return IsLiveObject(form) && typeid(*form) == typeid(T) ? form : nullptr;
}

// A hazard of the kind where the skier stands.
Hazard* HazardAt(Player& skier, const char* kind)
{
    auto* hazard = api::GameObject::Create(Text("Test Hazard"))->AddComponent<Hazard>();
    hazard->kind = Text(kind);
    hazard->get_transform()->set_position(skier.get_transform()->get_position());
    return hazard;
}

// A form's own event and who it named, with the tick it came on.
struct Recorded
{
    std::string name;
    Player* form = nullptr;
    Player* next = nullptr;
    long long tick = -1;
};

// The recording listener: the forms' own events and the skiing form's announcements of the changes.
class FormEventRecorder
{
  public:
    explicit FormEventRecorder(const long long& tick) : m_Tick(tick)
    {
        m_Snowball.push_back({&PlayerSnowball::Broke, PlayerSnowball::Broke.Add(Two<PlayerSnowball>("Broke"))});
        m_Snowball.push_back({&PlayerSnowball::SpunOut, PlayerSnowball::SpunOut.Add(Two<PlayerSnowball>("SpunOut"))});
        m_Cube = PlayerJellyCube::BrokeFree.Add(Two<PlayerJellyCube>("JellyBrokeFree"));
        m_Players.push_back({&Player::BecameSnowball, Player::BecameSnowball.Add(Two<Player>("BecameSnowball"))});
        m_Players.push_back({&Player::BecameJellyCube, Player::BecameJellyCube.Add(Two<Player>("BecameJellyCube"))});
    }
    ~FormEventRecorder()
    {
        for (auto& [event, token] : m_Snowball)
            event->Remove(token);
        PlayerJellyCube::BrokeFree.Remove(m_Cube);
        for (auto& [event, token] : m_Players)
            event->Remove(token);
    }
    const Recorded* Find(const std::string& name) const
    {
        for (const Recorded& entry : m_Entries)
            if (entry.name == name)
                return &entry;
        return nullptr;
    }
    int Count(const std::string& name) const
    {
        int n = 0;
        for (const Recorded& entry : m_Entries)
            n += entry.name == name ? 1 : 0;
        return n;
    }

  private:
    template <class Form> std::function<void(Form*, Player*)> Two(const char* name)
    {
        return [this, name](Form* form, Player* next) { m_Entries.push_back({name, form, next, m_Tick}); };
    }
    const long long& m_Tick;
    std::vector<Recorded> m_Entries;
    std::vector<std::pair<GameEvent<PlayerSnowball*, Player*>*, GameEvent<PlayerSnowball*, Player*>::Token>> m_Snowball;
    GameEvent<PlayerJellyCube*, Player*>::Token m_Cube = 0;
    std::vector<std::pair<GameEvent<Player*, Player*>*, GameEvent<Player*, Player*>::Token>> m_Players;
};

class FormRunTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const ShellTestBundle& bundle = ShellTestBundle::Get();
        ASSERT_FALSE(bundle.bundle.empty());
        StartShellProcess(bundle);
    }

    // Rides level 0 from the run's start for the frames with the touch script; the probe sees every tick of
    // the run (the manager, the skier and the recorder are set). Objects end with the application: what the
    // checks read of them the probe reads while they live.
    void Ride(long long frames, const std::string& script, const std::function<void(long long)>& probe)
    {
        levelzerorun::RideLevelZero(
            frames, script, levelzerorun::kRideSeed,
            [&](SlopeGameManager&)
            {
                levelzerorun::LetTouchesReachTheManager();
                m_Events = std::make_unique<FormEventRecorder>(m_Tick);
            },
            [&](long long tick)
            {
                m_Tick = tick;
                probe(tick);
            });
        // The recorder stays for the checks; its players are gone with the application, so only their
        // addresses are compared.
    }
    void TearDown() override { m_Events.reset(); }

    long long m_Tick = 0;
    std::unique_ptr<FormEventRecorder> m_Events;
};
} // namespace

TEST_F(FormRunTest, AHazardsSnowballRollsGrowsJumpsAndBreaksBackIntoTheSkier)
{
    // Taps every two thirds of a second while the ball rolls: the ones on the ground jump.
    std::string script;
    for (long long tick = kChangeTick + 30; tick < kChangeTick + 600; tick += 40)
        script += Touch(tick, 6);
    PlayerSkier* skier = nullptr;
    PlayerSnowball* ball = nullptr;
    Hazard* hazard = nullptr;
    bool changed = false;
    float startSize = 0.0f, largestSize = 0.0f, startRadius = 0.0f;
    int queued = 0, launched = 0;
    bool wasQueued = false;
    Player* after = nullptr;
    bool afterIsSkier = false, hazardHit = false;
    float lifetime = 0.0f;
    Ride(kChangeTick + 800, script,
         [&](long long tick)
         {
             if (tick == kChangeTick)
             {
                 skier = CurrentAs<PlayerSkier>();
                 ASSERT_NE(skier, nullptr);
                 hazard = HazardAt(*skier, "avalanche");
                 skier->protectionTimer = 0.0f;
                 changed = skier->RequestSnowball(hazard);
                 ball = CurrentAs<PlayerSnowball>();
                 ASSERT_NE(ball, nullptr);
                 startSize = ball->GetRoller()->GetSize();
                 startRadius = ball->GetMotor()->radius;
                 lifetime = ball->lifetime;
                 hazardHit = !hazard->get_gameObject()->get_activeSelf();
             }
             if (ball == nullptr || Player::current != ball)
             {
                 if (ball != nullptr && after == nullptr && IsLiveObject(Player::current))
                 {
                     after = Player::current;
                     afterIsSkier = typeid(*after) == typeid(PlayerSkier) &&
                                    scripthost::StringToUtf8(after->get_gameObject()->get_name()) == "Skier";
                 }
                 return;
             }
             SnowballRoller* roller = ball->GetRoller();
             largestSize = std::max(largestSize, roller->GetSize());
             // A press on the ground queues the jump the next fixed step makes.
             if (wasQueued && roller->jumpRequest == 0.0f && !roller->GetMotor()->IsGrounded() &&
                 roller->GetMotor()->velocity.y > 0.0f)
                 ++launched;
             wasQueued = roller->jumpRequest > 0.0f;
             queued += wasQueued ? 1 : 0;
         });

    EXPECT_TRUE(changed);
    ASSERT_NE(ball, nullptr);
    const Recorded* became = m_Events->Find("BecameSnowball");
    ASSERT_NE(became, nullptr);
    EXPECT_EQ(skier, became->form);
    EXPECT_EQ(ball, became->next);
    EXPECT_TRUE(hazardHit) << "the hazard was told it hit the snowball";
    // It rolls and grows: the motor's radius follows the size.
    EXPECT_GT(largestSize, startSize);
    EXPECT_FLOAT_EQ(startRadius, startSize);
    EXPECT_GE(queued, 1);
    EXPECT_GE(launched, 1) << "a press on the ground jumps";
    // It breaks (its time is up, or it slowed down) back into the skier, which the listener hears of.
    ASSERT_EQ(1, m_Events->Count("Broke"));
    EXPECT_EQ(0, m_Events->Count("SpunOut"));
    const Recorded* broke = m_Events->Find("Broke");
    EXPECT_EQ(ball, broke->form);
    EXPECT_EQ(after, broke->next);
    EXPECT_LE(broke->tick, kChangeTick + static_cast<long long>(lifetime * 60.0f) + 2);
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(afterIsSkier) << "the level's plain skier";
}

TEST_F(FormRunTest, AJellyHazardTrapsTheSkierInATumblingCubeThatScriptedTapsFreeEarly)
{
    // A fresh tap every quarter of a second from the trap on.
    std::string script;
    for (long long tick = kChangeTick + 15; tick < kChangeTick + 200; tick += 15)
        script += Touch(tick, 6);
    PlayerSkier* skier = nullptr;
    PlayerJellyCube* cube = nullptr;
    Player* hitNow = nullptr;
    float startRoll = 0.0f, largestTurn = 0.0f;
    bool alwaysProtected = true;
    api::Vector3 releasedVelocity;
    Player* released = nullptr;
    bool releasedIsSkier = false;
    auto hit = Player::HazardHit.Add([&](Player*, Player* now, HazardRef*) { hitNow = now; });
    Ride(kChangeTick + 260, script,
         [&](long long tick)
         {
             if (tick == kChangeTick)
             {
                 skier = CurrentAs<PlayerSkier>();
                 ASSERT_NE(skier, nullptr);
                 skier->HitByHazard(HazardAt(*skier, PlayerConstants::kJellyHazardKind));
                 cube = CurrentAs<PlayerJellyCube>();
                 ASSERT_NE(cube, nullptr);
                 startRoll = cube->get_transform()->get_eulerAngles().z;
             }
             if (cube == nullptr)
                 return;
             if (Player::current == cube && IsLiveObject(cube) && cube->get_enabled())
             {
                 alwaysProtected = alwaysProtected && cube->IsProtected();
                 float turn = std::abs(cube->get_transform()->get_eulerAngles().z - startRoll);
                 largestTurn = std::max(largestTurn, std::min(turn, 360.0f - turn));
             }
             else if (released == nullptr && IsLiveObject(Player::current))
             {
                 released = Player::current;
                 releasedIsSkier = typeid(*released) == typeid(PlayerSkier);
                 if (CircleCollider* motor = released->GetMotor())
                     releasedVelocity = motor->velocity;
             }
         });
    Player::HazardHit.Remove(hit);

    ASSERT_NE(cube, nullptr);
    const Recorded* became = m_Events->Find("BecameJellyCube");
    ASSERT_NE(became, nullptr);
    EXPECT_EQ(skier, became->form);
    EXPECT_EQ(cube, became->next);
    EXPECT_EQ(cube, hitNow) << "the hazard hit names the cube as the player now registered";
    EXPECT_TRUE(alwaysProtected);
    EXPECT_GT(largestTurn, 5.0f) << "the 2D physics tumbles the cube";
    // Each counted tap takes a tenth of a second off the three seconds: the cube breaks well before them.
    ASSERT_EQ(1, m_Events->Count("JellyBrokeFree"));
    const Recorded* free = m_Events->Find("JellyBrokeFree");
    EXPECT_EQ(cube, free->form);
    EXPECT_LT(free->tick - kChangeTick, 3 * 60 - 30);
    EXPECT_GT(free->tick - kChangeTick, 2 * 60);
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(released, free->next);
    EXPECT_TRUE(releasedIsSkier);
    EXPECT_GT(releasedVelocity.x, 10.0f) << "thrown forward out of the cube";
}

TEST_F(FormRunTest, TheGliderFliesItsNoseRisingWhileTheTouchIsHeld)
{
    // Short holds with pauses between them.
    std::string script;
    for (long long tick = kChangeTick + 20; tick < kChangeTick + 260; tick += 60)
        script += Touch(tick, 15);
    PlayerGlider* glider = nullptr;
    float startX = 0.0f, lastX = 0.0f;
    float heldTurn = 0.0f, releasedTurn = 0.0f, lastRoll = 0.0f;
    int airborneTicks = 0;
    bool ownMotor = false, flying = false;
    int riders = 0;
    Ride(kChangeTick + 300, script,
         [&](long long tick)
         {
             if (tick == kChangeTick)
             {
                 auto* skier = CurrentAs<PlayerSkier>();
                 ASSERT_NE(skier, nullptr);
                 auto* prefab = dynamic_cast<api::GameObject*>(api::Resources::Load(Text("player/glider")));
                 ASSERT_NE(prefab, nullptr);
                 const api::Vector3 at = skier->get_transform()->get_position() + api::Vector3(0.0f, 3.0f, 0.0f);
                 ObjectPool::Despawn(skier->get_gameObject());
                 glider =
                     PlayerManager::SpawnReplacement<PlayerGlider>(skier, prefab, at, api::Quaternion::get_identity());
                 ASSERT_NE(glider, nullptr);
                 glider->GetMotor()->velocity = api::Vector3(25.0f, 5.0f, 0.0f);
                 startX = lastX = at.x;
                 lastRoll = 0.0f;
                 return;
             }
             flying = glider != nullptr && Player::current == glider;
             if (!flying)
                 return;
             GliderFlight* flight = glider->get_gameObject()->GetComponent<GliderFlight>();
             ownMotor = glider->GetMotor() == flight->GetMotor() && glider->GetMotor() != nullptr;
             riders = static_cast<int>(glider->get_gameObject()->GetComponent<AnchorSpawner>()->GetSpawned().size());
             lastX = glider->get_transform()->get_position().x;
             const float roll = glider->get_transform()->get_eulerAngles().z;
             float turn = roll - lastRoll;
             turn = turn > 180.0f ? turn - 360.0f : (turn < -180.0f ? turn + 360.0f : turn);
             lastRoll = roll;
             if (glider->GetMotor()->IsGrounded())
                 return;
             ++airborneTicks;
             (glider->GetInput() > 0.0f ? heldTurn : releasedTurn) += turn;
         });

    ASSERT_NE(glider, nullptr);
    EXPECT_TRUE(flying) << "still the current player at the end";
    EXPECT_TRUE(ownMotor) << "the form's motor is its flight's";
    EXPECT_EQ(1, riders) << "the rider sits on the seat";
    EXPECT_GT(lastX - startX, 40.0f);
    EXPECT_GT(airborneTicks, 60);
    // Held, the input pitches the nose up; released, it drops.
    EXPECT_GT(heldTurn, 0.0f);
    EXPECT_LT(releasedTurn, 0.0f);
}
