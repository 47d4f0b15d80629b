// The hurdle's arming and clearing over frames in the player loop, and the line-collider surfaces' handlers:
// the bounce, the launch and the coin payouts.

#include "Game/World/Hurdle.h"
#include "Game/World/LineSurfaces.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Game/World/Terrain/OverhangBuilder.h"
#include "Tests/Game/World/Objects/WorldObjectTestSupport.h"

#include <tuple>

namespace
{
// Runs hurdles and line surfaces through simulated frames and checks what they leave behind: the
// armed flag, the Cleared events, a motor's velocity, the coins and the player's power level. The
// hurdle tests put down a player and a hurdle, then move the player step by step, and each step
// sets position and ground state before its frame runs. A test that expects arming adds its
// listener first, since a hurdle without one stays unarmed. The surface tests raise a line's break
// or contact event by hand with a prepared contact, so the handler gets exact input without a real
// collision.
class HurdleTest : public WorldObjectTest
{
  protected:
    // A hurdle at the point with a vertical entry line at its x and an exit line 4 further on.
    Hurdle* NewHurdle(Vector3 at, bool checkSide)
    {
        // The four points are offsets from the hurdle: with the hurdle at x 10, the entry line
        // stands at x 10 and the exit line at x 14.
        return Make<Hurdle>("Log Hurdle", at,
                            [&](Hurdle& h)
                            {
                                h.checkOverhangSide = checkSide;
                                h.entryStart = Vector3(0.0f, 0.0f, 0.0f);
                                h.entryEnd = Vector3(0.0f, 5.0f, 0.0f);
                                h.exitStart = Vector3(4.0f, 0.0f, 0.0f);
                                h.exitEnd = Vector3(4.0f, 5.0f, 0.0f);
                            });
    }
    // Moves the held player and runs a frame; on the ground its motor has just touched it.
    void Step(Player* player, Vector3 at, bool grounded)
    {
        MoveTo(player, at);
        // A ground time one second ahead of the clock still counts as fresh after the 0.05 s
        // frame, while -1000 is long past. The hurdle thus sees the wanted state without real
        // ground under the player.
        player->GetMotor()->lastGroundTime = grounded ? ZorvaEngine::Time::get_time() + 1.0f : -1000.0f;
        Frame(0.05);
    }
    void Listen()
    {
        // The flag is stored with the player and the hurdle, so a test can check the reported side
        // as well as the number of events.
        Hurdle::Cleared.Add([this](Player* p, Hurdle* h, bool under) { m_Cleared.emplace_back(p, h, under); });
    }
    std::vector<std::tuple<Player*, Hurdle*, bool>> m_Cleared;
};
} // namespace

TEST_F(HurdleTest, WithoutListenersItNeverArmsButFollowsThePlayer)
{
    ProbeForm* player = PlacePlayer("Rider", OnGround(-2.0f, 2.0f));
    // Listen is not called in this test, so it adds no handler to Cleared before the player passes
    // both lines.
    Hurdle* hurdle = NewHurdle(OnGround(0.0f, 0.0f), false);
    Frame(0.05);
    // The steps cross the entry at 0 between -1 and 1, and the exit at 4 between 3 and 5, so both
    // crossings happen in the air without arming.
    for (float dx : {-1.0f, 1.0f, 3.0f, 5.0f})
    {
        Step(player, OnGround(dx, 2.0f), false);
        EXPECT_FALSE(hurdle->armed) << dx;
        // The stored position must keep up even while nothing can arm; a stale one would make a
        // later step look like a long jump across both lines.
        EXPECT_FLOAT_EQ(OnGround(dx).x, hurdle->previousPosition.x);
    }
}

TEST_F(HurdleTest, AnAirborneEntryArmsAndTheExitClearsWithTheSideRecordedAtArming)
{
    Listen();
    ProbeForm* player = PlacePlayer("Rider", OnGround(-2.0f, 2.0f));
    Hurdle* hurdle = NewHurdle(OnGround(0.0f, 0.0f), false);
    // This frame lets the hurdle take in the player's start at -2, so the next step is measured
    // from there.
    Frame(0.05);
    Step(player, OnGround(-1.0f, 2.0f), false);
    // Going from -1 to 1 in the air crosses the entry at 0, which arms the hurdle.
    Step(player, OnGround(1.0f, 2.0f), false);
    EXPECT_TRUE(hurdle->armed);
    // From 1 to 3 neither line is crossed, so the hurdle stays armed and raises nothing.
    Step(player, OnGround(3.0f, 2.0f), false);
    EXPECT_TRUE(m_Cleared.empty());
    // From 3 to 5 the exit at 4 is crossed: the event is raised and the hurdle disarms, ready for
    // another entry.
    Step(player, OnGround(5.0f, 2.0f), false);
    ASSERT_EQ(1u, m_Cleared.size());
    EXPECT_EQ(player, std::get<0>(m_Cleared[0]));
    EXPECT_EQ(hurdle, std::get<1>(m_Cleared[0]));
    EXPECT_FALSE(std::get<2>(m_Cleared[0]));
    EXPECT_FALSE(hurdle->armed);
}

TEST_F(HurdleTest, AGroundedEntryALandingInBetweenOrMovingBackCountsNothing)
{
    Listen();
    struct Case
    {
        const char* what;
        // Relative to the case's own hurdle, like the x of each step.
        float start;
        // Each step: x, grounded, and whether a landing is raised before it.
        std::vector<std::tuple<float, bool, bool>> steps;
    };
    // Each case breaks one condition. In the first, the entry from -1 to 1 is made on the ground,
    // so the airborne exit finds nothing armed. In the third, 6 to 3 crosses the exit and 3 to -1
    // the entry, both in the wrong direction. In the last, the player starts at 2, past the entry,
    // and crosses just the exit.
    const Case cases[] = {
        {"the entry crossed on the ground", -2.0f, {{-1.0f, true, false}, {1.0f, true, false}, {5.0f, false, false}}},
        {"a landing between the lines",
         -2.0f,
         {{-1.0f, false, false}, {1.0f, false, false}, {3.0f, true, true}, {5.0f, false, false}}},
        {"moving backwards over both lines", 7.0f, {{6.0f, false, false}, {3.0f, false, false}, {-1.0f, false, false}}},
        {"the player between the lines when the hurdle appears, then the exit",
         2.0f,
         {{3.0f, false, false}, {5.0f, false, false}}},
    };
    float x0 = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PlayerManager::ResetForTests();
        ProbeForm* player = PlacePlayer("Rider", OnGround(x0 + c.start, 2.0f));
        Hurdle* hurdle = NewHurdle(OnGround(x0, 0.0f), false);
        // A first airborne step on the starting point gives the new hurdle a previous position
        // before the listed steps begin.
        Step(player, OnGround(x0 + c.start, 2.0f), false);
        for (const auto& [dx, grounded, landing] : c.steps)
        {
            // The landing is raised before the move, so an entry armed by the step from -1 to 1 is
            // already cancelled when the exit at 4 is crossed.
            if (landing)
                Player::Landed.Raise(player);
            Step(player, OnGround(x0 + dx, 2.0f), grounded);
        }
        // The list is not emptied between cases, so a single wrong event also fails the cases
        // after it.
        EXPECT_TRUE(m_Cleared.empty());
        EXPECT_FALSE(hurdle->armed);
        // The hurdle and its rider leave play before the next pair is set up 40 units further on,
        // so the pairs do not mix.
        hurdle->get_gameObject()->SetActive(false);
        ObjectPool::Despawn(player->get_gameObject());
        x0 += 40.0f;
    }
}

TEST_F(HurdleTest, WithTheSideCheckBothMustBeOnOneSideOfTheOverhangAndTheFlagIsTheSideAtArming)
{
    Listen();
    // An overhang over the hurdles: its underside at 6, from 5 before the first hurdle to 35 after it.
    const float base = OnGround(0.0f).x;
    std::vector<float> top(41, 8.0f);
    std::vector<float> under(41, 6.0f);
    OverhangBuilder* piece = NewPiece(base - 5.0f, {}, {});
    for (size_t i = 0; i < top.size(); ++i)
    {
        // Points lie one unit apart: index 0 is at base - 5 and index 40 at base + 35.
        piece->topPoints.push_back({base - 5.0f + static_cast<float>(i), top[i], 0.0f});
        piece->undersidePoints.push_back({base - 5.0f + static_cast<float>(i), under[i], 0.0f});
    }
    piece->edgePointCount = static_cast<int32_t>(top.size());
    // The piece was built from empty lists, so its point count and bounds are set by hand to match
    // the points: 6 is the underside and 8 the top. This is done before the piece is registered
    // with the world.
    piece->boundsMin = piece->edgeBoundsMin = {base - 5.0f, 6.0f};
    piece->boundsMax = piece->edgeBoundsMax = {base + 35.0f, 8.0f};
    m_World->RegisterPiece(piece);
    // Stretches both lines to 20 below and above the hurdle, so height cannot decide a crossing.
    // With the usual 5 units, the first hurdle's lines would end at height 7, while the move from
    // (1, 2) to (5, 9) passes x 4 at 7.25, over the top.
    auto tall = [&](Hurdle* h)
    {
        h->entryEnd = Vector3(0.0f, 20.0f, 0.0f);
        h->exitEnd = Vector3(4.0f, 20.0f, 0.0f);
        h->entryStart = Vector3(0.0f, -20.0f, 0.0f);
        h->exitStart = Vector3(4.0f, -20.0f, 0.0f);
    };

    // Under the overhang both: armed with the under side, cleared above it with that side.
    ProbeForm* player = PlacePlayer("Rider", OnGround(-2.0f, 2.0f));
    Hurdle* under1 = NewHurdle(OnGround(0.0f, 2.0f), true);
    tall(under1);
    Frame(0.05);
    Step(player, OnGround(-1.0f, 2.0f), false);
    Step(player, OnGround(1.0f, 2.0f), false);
    EXPECT_TRUE(under1->armed);
    Step(player, OnGround(5.0f, 9.0f), false);
    ASSERT_EQ(1u, m_Cleared.size());
    EXPECT_TRUE(std::get<2>(m_Cleared[0])) << "the side recorded at arming, not at the exit";
    under1->get_gameObject()->SetActive(false);

    // The hurdle above the overhang, the player below it: no arming.
    Hurdle* above = NewHurdle(OnGround(20.0f, 10.0f), true);
    tall(above);
    Step(player, OnGround(18.0f, 2.0f), false);
    Step(player, OnGround(19.0f, 2.0f), false);
    // This airborne move crosses the entry at 20, so the differing sides are what keeps the hurdle
    // unarmed: it stands at 10, above the top at 8, and the player is at 2, below the underside at
    // 6.
    Step(player, OnGround(21.0f, 2.0f), false);
    EXPECT_FALSE(above->armed);
}

namespace
{
class SurfaceTest : public WorldObjectTest
{
  protected:
    LineCollider* NewFlatLine(float y) { return NewLine({OnGround(-5.0f, y), OnGround(5.0f, y)}); }
    // A contact at the point with an upward normal.
    static ContactInfo ContactAt(Vector3 point)
    {
        ContactInfo contact;
        contact.point = point;
        contact.normal = Vector3(0.0f, 1.0f, 0.0f);
        contact.distance = 0.0f;
        return contact;
    }
    // A motor of its own object, not a player's.
    CircleCollider* NewCritterMotor()
    {
        ZorvaEngine::GameObject* critter = NewObject("Critter");
        auto* motor = critter->AddComponent<CircleCollider>();
        // With the motor disabled, its own movement does not alter the velocity, and a test reads
        // just what the handler wrote.
        motor->set_enabled(false);
        return motor;
    }
    int32_t CoinsThisRun() { return SlopeGameManager::Live()->coinsThisRun; }
};
} // namespace

TEST_F(SurfaceTest, ABounceWithUnitScalesAndNoBoostMirrorsTheVelocityAboutTheNormalOnce)
{
    LineCollider* line = NewFlatLine(3.0f);
    auto* bounce = Make<BounceSurface>("Cushion", OnGround(0.0f),
                                       [&](BounceSurface& b)
                                       {
                                           // Unit scales and a zero boost leave the plain
                                           // reflection: about the normal (0, 1), the velocity (3,
                                           // -4) becomes (3, 4).
                                           b.lineCollider = line;
                                           b.scaleX = 1.0f;
                                           b.scaleY = 1.0f;
                                           b.boost = Vector3(0.0f, 0.0f, 0.0f);
                                       });
    // Disabled and enabled again: the handler is on the line once.
    bounce->set_enabled(false);
    bounce->set_enabled(true);
    CircleCollider* motor = NewCritterMotor();
    motor->velocity = Vector3(3.0f, -4.0f, 0.0f);
    // A plain mirror applied twice would give (3, -4) again, so a y of 4 also shows that enabling
    // the surface a second time did not add a second handler.
    line->onBreak.Raise(ContactAt(OnGround(0.0f, 3.0f)), motor);
    EXPECT_FLOAT_EQ(3.0f, motor->velocity.x);
    EXPECT_FLOAT_EQ(4.0f, motor->velocity.y);
    // It faces along the bounce: its right axis is the normalised (3, 4).
    const Vector3 right = motor->get_transform()->get_right();
    EXPECT_NEAR(0.6f, right.x, 1e-5f);
    EXPECT_NEAR(0.8f, right.y, 1e-5f);
    bounce->set_enabled(false);
    line->onBreak.Raise(ContactAt(OnGround(0.0f, 3.0f)), motor);
    EXPECT_FLOAT_EQ(4.0f, motor->velocity.y) << "no handler while disabled";
}

TEST_F(SurfaceTest, ASlideOnACoinSurfacePaysOneCoinPerPassedIntervalAndThePowerUpOnce)
{
    LineCollider* line = NewFlatLine(0.0f);
    // The form needs a power-up prefab for its level to rise at all.
    ProbeForm* player = PlacePlayer("Rider", OnGround(0.0f, 0.5f), PlayerType::Main,
                                    [&](ProbeForm& p) { p.powerUpPrefab = FlamePrefab(); });
    ASSERT_EQ(0, player->GetPowerLevel());
    auto* coins = Make<CoinSurface>("Coin Rail", OnGround(0.0f), [&](CoinSurface& c) { c.lineCollider = line; });
    const int32_t before = CoinsThisRun();
    // Frames of an eighth of a second: the timer reaches 0.5 exactly after four, which does not pass it.
    std::vector<int32_t> paid;
    for (int i = 0; i < 8; ++i)
    {
        Frame(0.125);
        line->onContact.Raise(ContactAt(OnGround(0.0f, 0.5f)), player->GetMotor());
        paid.push_back(CoinsThisRun() - before);
    }
    // The fifth frame brings the timer to 0.625, past 0.5, and pays one coin; the three frames
    // after it do not pass another interval. An eighth is exact in binary, so rounding cannot
    // shift the step.
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0, 1, 1, 1, 1}), paid);
    EXPECT_EQ(1, player->GetPowerLevel()) << "the first contact's power-up";
    EXPECT_EQ(1, coins->powerUpCount);
}

TEST_F(SurfaceTest, ACharacterThrownByALaunchSurfaceGetsNoPowerUpUnlessItIsThePlayerAndACoinSurfaceStillPays)
{
    LineCollider* launchLine = NewFlatLine(0.0f);
    LineCollider* coinLine = NewLine({OnGround(20.0f, 0.0f), OnGround(30.0f, 0.0f)});
    ProbeForm* player = PlacePlayer("Rider", OnGround(0.0f, 0.5f), PlayerType::Main,
                                    [&](ProbeForm& p) { p.powerUpPrefab = FlamePrefab(); });
    Make<LaunchSurface>("Booster", OnGround(0.0f), [&](LaunchSurface& l) { l.lineCollider = launchLine; });
    Make<CoinSurface>("Coin Booster", OnGround(25.0f), [&](CoinSurface& c) { c.lineCollider = coinLine; });
    CircleCollider* critter = NewCritterMotor();
    const int32_t before = CoinsThisRun();

    launchLine->onBreak.Raise(ContactAt(OnGround(0.0f, 0.5f)), critter);
    // The test sets no launch values, so 50 on each axis comes from the surface's defaults.
    EXPECT_FLOAT_EQ(50.0f, critter->velocity.x);
    EXPECT_FLOAT_EQ(50.0f, critter->velocity.y);
    EXPECT_EQ(0, player->GetPowerLevel());
    coinLine->onBreak.Raise(ContactAt(OnGround(25.0f, 0.5f)), critter);
    EXPECT_EQ(10, CoinsThisRun() - before) << "the coins are paid whoever is thrown";
    EXPECT_EQ(0, player->GetPowerLevel());

    // The same line and contact as for the critter; the motor alone differs, so the power-up
    // depends on whose motor is thrown.
    launchLine->onBreak.Raise(ContactAt(OnGround(0.0f, 0.5f)), player->GetMotor());
    EXPECT_EQ(1, player->GetPowerLevel()) << "the player's own throw powers it up";
}
