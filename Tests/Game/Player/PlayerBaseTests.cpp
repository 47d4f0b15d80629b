// The player base on the slope through the real player loop: its trail ring buffer, the spawn protection,
// hazard reactions and immunity, line-collider breaking and the trail seeding rule.

#include "Game/Player/PlayerLinks.h"
#include "Game/World/FlamePowerup.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Tests/Game/Player/PlayerTestSupport.h"

#include <cmath>

namespace
{
// Spawns a skier on the slope and checks state that the real player loop or a direct call leaves
// behind. Protection comes up in several of the tests: a fresh spawn has it, so a test of
// reactions first sets the timer to zero, and the power-up test needs it running to see it
// cleared. Listeners capture locals by reference and are removed by token before those locals go
// away.
class PlayerBaseTest : public SlopePlayerTest
{
  protected:
    // The points from the newest back to the oldest.
    static std::vector<Vector3> TrailNewestFirst(Player* player)
    {
        std::vector<Vector3> points;
        const int32_t slots = player->trail->GetLength();
        // The head is the slot written last, so the walk starts there and goes down.
        int32_t i = player->trailHead;
        // Bounded by the count, not by the slots, because the buffer may be only partly filled.
        for (int32_t n = 0; n < player->trailCount; ++n)
        {
            points.push_back((*player->trail)[i]);
            // Steps back and wraps below zero: with six slots and the head at 1, the order is 1,
            // 0, 5, 4, 3, 2.
            i = i - 1 < 0 ? slots - 1 : i - 1;
        }
        return points;
    }
};
} // namespace

TEST_F(PlayerBaseTest, TheTrailKeepsTheLastPointsAtLeastASpacingApartAndAStillPlayerRecordsNothing)
{
    PlayerSkier* prefab = NewForm("Skier",
                                  [](PlayerSkier& p)
                                  {
                                      p.trailSpacing = 0.5f;
                                      p.trailLength = 3.0f;
                                  });
    const Vector3 start = OnGround(0.0f);
    Player* player = Spawn(prefab, start);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->trail, nullptr);
    // Length over spacing gives the slots: 3.0 / 0.5 = 6.
    EXPECT_EQ(6, player->trail->GetLength());

    // Standing still: the first point only.
    for (int frame = 0; frame < 20; ++frame)
        Frame(0.02);
    // Twenty frames pass without half a unit of movement, so the spacing rule lets no second point
    // in.
    EXPECT_EQ(1, player->trailCount);

    // Ten units along the slope.
    player->motor->velocity = Vector3(10.0f, 0.0f, 0.0f);
    // Ten units at half a unit each offer far more than six points, so the buffer has wrapped by
    // the time it is read.
    while (player->get_transform()->get_position().x < start.x + 10.0f)
        Frame(0.02);
    const std::vector<Vector3> points = TrailNewestFirst(player);
    ASSERT_EQ(6u, points.size());
    const float x = player->get_transform()->get_position().x;
    // Testing i + 1 against the size avoids subtracting from an unsigned size; the small tolerance
    // absorbs rounding in the distance.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        EXPECT_GE(Vector3::Distance(points[i], points[i + 1]), 0.5f - 1e-4f) << i;
    // Only the last six remain: the oldest lies within six spacings (and one frame's travel) behind.
    EXPECT_GT(points.back().x, x - 6.0f * 0.5f - 0.5f);
    // A second bound, measured from the start, shows that the early points have been overwritten.
    EXPECT_GT(points.back().x, start.x + 5.0f);
}

TEST_F(PlayerBaseTest, AFreshPlayerIsProtectedForItsSpawnProtectionTime)
{
    PlayerSkier* prefab = NewForm("Skier");
    Player* player = Spawn(prefab, OnGround(0.0f));
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsProtected());
    // Still protected after 0.8 seconds and no longer after 1.2, so the default time is pinned
    // only to that range.
    RunFor(0.8, 0.02);
    EXPECT_TRUE(player->IsProtected());
    RunFor(0.4, 0.02);
    EXPECT_FALSE(player->IsProtected());
    // The timer has run out by now, so this flag protects on its own.
    player->alwaysProtected = true;
    EXPECT_TRUE(player->IsProtected());
}

TEST_F(PlayerBaseTest, HazardReactionsByKindAndAnImmuneKindIsStillToldAndAnnounced)
{
    PlayerSkier* prefab =
        NewForm("Skier", [](PlayerSkier& p)
                { p.immuneHazardKinds = ArrayOf<scripthost::ManagedString>({flowtext::Str("lava")}); });
    Player* player = Spawn(prefab, OnGround(0.0f));
    ASSERT_NE(player, nullptr);
    // Unprotected, so the skiing form reacts: a hit slows it down (announced as a change to itself), a freeze
    // without a frozen form is resisted.
    player->protectionTimer = 0.0f;
    std::vector<std::pair<Player*, Player*>> hits;
    // The event passes the form that was hit and the form that is current afterwards. No reaction
    // here swaps the form, so both are the same player.
    auto token = Player::HazardHit.Add([&](Player* hit, Player* now, HazardRef*) { hits.emplace_back(hit, now); });
    std::vector<std::string> reactions;
    auto slowed = Player::FormChanged.Add([&](Player*, Player*) { reactions.push_back("slowed"); });
    auto resisted = Player::FreezeResisted.Add([&](Player*) { reactions.push_back("resisted"); });

    struct Case
    {
        const char* kind;
        const char* reaction; // empty: none
        float speedAfter;
    };
    // Only the rock costs speed: 10 - 7 = 3. The immune kind and the resisted freeze both leave it
    // at 10.
    const Case cases[] = {{"lava", "", 10.0f}, {"rock", "slowed", 3.0f}, {"freeze", "resisted", 10.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        reactions.clear();
        hits.clear();
        // Set again for each case, because the rock leaves the player at 3.
        player->motor->velocity = Vector3(10.0f, 0.0f, 0.0f);
        auto* hazard = NewBehaviour<Hazard>("Hazard");
        hazard->kind = flowtext::Str(c.kind);
        hazard->speedLoss = 7.0f;
        player->HitByHazard(hazard);
        // The whole list is compared, so a reaction announced twice fails as well as a missing or
        // a wrong one.
        EXPECT_EQ(*c.reaction != '\0' ? std::vector<std::string>{c.reaction} : std::vector<std::string>{}, reactions);
        EXPECT_NEAR(c.speedAfter, player->motor->velocity.x, 1e-4f);
        ASSERT_EQ(1u, hits.size());
        EXPECT_EQ(hits[0].first, player);
        EXPECT_EQ(hits[0].second, player);
        // Told: the hazard's default hit action takes it out of play.
        EXPECT_FALSE(hazard->get_gameObject()->get_activeSelf());
    }
    Player::FormChanged.Remove(slowed);
    Player::FreezeResisted.Remove(resisted);
    // A suspended player ignores hazards.
    hits.clear();
    player->suspended = true;
    auto* hazard = NewBehaviour<Hazard>("Hazard");
    player->HitByHazard(hazard);
    EXPECT_TRUE(hits.empty());
    // Still active, unlike the hazards above: the suspended player did not even tell it about the
    // hit.
    EXPECT_TRUE(hazard->get_gameObject()->get_activeSelf());
    Player::HazardHit.Remove(token);
}

TEST_F(PlayerBaseTest, AnAirbornePlayerBreaksALineColliderOnlyAboveItsBreakSpeed)
{
    struct Case
    {
        float impactSpeed;
        bool grounded;
        bool breaks;
    };
    // The impact speed is negative when moving into the line. With a break speed of 15, -20 breaks
    // it, exactly -15 does not, and -20 from the ground does not either.
    const Case cases[] = {{-20.0f, false, true}, {-15.0f, false, false}, {-20.0f, true, false}};
    PlayerSkier* prefab = NewForm("Skier");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.impactSpeed);
        // The player starts five units above the slope and the line lies at four, so the player is
        // over it.
        Player* player = Spawn(prefab, OnGround(0.0f, 5.0f));
        ASSERT_NE(player, nullptr);
        LineCollider* line =
            NewLine({OnGround(-2.0f, 4.0f), OnGround(2.0f, 4.0f)}, [](LineCollider& l) { l.breakSpeed = 15.0f; });
        int broke = 0;
        auto token = Player::BrokeThrough.Add([&](Player*, ContactInfo) { ++broke; });
        // Being grounded is judged by the time of the last ground contact, so now means on the
        // ground and -100 means long airborne.
        player->motor->lastGroundTime = c.grounded ? ZorvaEngine::Time::get_time() : -100.0f;
        // The contact is made by hand, starting from an empty one so that the fields not set here
        // have defined values.
        ContactInfo contact = CircleCollider::EmptyContact();
        contact.distance = 0.0f;
        contact.collider = line;
        contact.impactSpeed = c.impactSpeed;
        contact.normal = Vector3(0.0f, 1.0f, 0.0f);
        contact.point = player->get_transform()->get_position();
        // True keeps the contact as a collision; false drops it, so that the player passes through
        // the broken line.
        EXPECT_EQ(!c.breaks, player->FilterContact(contact));
        EXPECT_EQ(c.breaks ? 1 : 0, broke);
        Player::BrokeThrough.Remove(token);
        // Forgets this player, so that the next case spawns its own from a fresh state.
        PlayerManager::ResetForTests();
    }
}

TEST_F(PlayerBaseTest, SeedingTheTrailWithMoreLayersThanSlotsStaysInsideTheBuffer)
{
    PlayerSkier* layerForm = NewForm("Rider");
    CarriedLayer* layerPrefab = NewLayerPrefab("Mount", layerForm, 0.5f);
    PlayerSkier* prefab =
        NewForm("Skier",
                [&](PlayerSkier& p)
                {
                    p.trailSpacing = 0.5f;
                    p.trailLength = 1.0f; // two slots
                    p.maxCarriedLayers = 5;
                    // The head and four layers would need five points where the trail has two
                    // slots; writing them all would run past the buffer.
                    p.startingLayers = ArrayOf<CarriedLayer>({layerPrefab, layerPrefab, layerPrefab, layerPrefab});
                });
    Player* player = Spawn(prefab, OnGround(0.0f));
    ASSERT_NE(player, nullptr);
    // All four layers are kept, so only the seeding is cut short and not the stack itself.
    EXPECT_EQ(4u, player->carriedLayers.size());
    Frame(0.02);
    EXPECT_EQ(2, player->trail->GetLength());
    EXPECT_EQ(2, player->trailCount) << "the head and as many layers as fit";
}

TEST_F(PlayerBaseTest, ThePowerUpMadeAtStartTakesTheMotorAndARaiseClearsProtectionAndAnnouncesTheLevel)
{
    ZorvaEngine::GameObject* powerPrefab = NewObject("Power-up");
    // Inactive while it is put together, so that the power-up has its level1 before the object
    // becomes active.
    powerPrefab->SetActive(false);
    auto* power = powerPrefab->AddComponent<FlamePowerup>();
    power->level1 = scripthost::Heap::New<FlamePowerupLevel>(&scripthost::ClassOf<FlamePowerupLevel>());
    PlayerSkier* prefab = NewForm("Skier", [&](PlayerSkier& p) { p.powerUpPrefab = powerPrefab; });
    powerPrefab->SetActive(true);
    Player* player = Spawn(prefab, OnGround(0.0f));
    ASSERT_NE(player, nullptr);
    // The player holds the power-up by a more general type; the cast gives null if another kind
    // was made.
    auto* made = dynamic_cast<FlamePowerup*>(player->powerUp);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetMotor(), player->motor);
    EXPECT_EQ(0, player->GetPowerLevel());
    EXPECT_TRUE(player->CanReachPowerLevel(1));
    std::vector<int32_t> levels;
    auto token = Player::PowerLevelChanged.Add([&](Player*, int32_t level) { levels.push_back(level); });
    // The protection must be running before the raise, or finding it at zero afterwards would
    // prove nothing.
    ASSERT_GT(player->protectionTimer, 0.0f);
    EXPECT_TRUE(player->PowerUp());
    EXPECT_EQ(0.0f, player->protectionTimer) << "cleared even without a voice";
    EXPECT_EQ((std::vector<int32_t>{1}), levels);
    EXPECT_EQ(1, player->GetPowerLevel());
    // The timer was just seen at zero, so this protection comes from the power-up itself.
    EXPECT_TRUE(player->IsProtected()) << "while the level burns";
    Player::PowerLevelChanged.Remove(token);
}
