// The mounted form and the growing mount on a flat slope through the real fixed steps: the dismount by time-out,
// by hits, by backward speed, the spent mount, the rider's level and rotation, the remains; the growing mount's
// length tween, speed bonus and attachment cap.

#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerSkierMounted.h"
#include "Game/Player/PlayerSkierMountedGrowing.h"
#include "Game/Tween/TweenRunner.h"
#include "Game/World/FlexibleBodyMesh.h"
#include "Tests/Game/Player/SkierTestSupport.h"

namespace
{
// Each test builds a mount prefab, spawns a copy and then either runs steps or calls the form
// directly. Whether the rider has taken over is read by comparing Player::current with the mount
// pointer. Power-up, rider and remains are made once in the set-up and shared by the mounts of a
// test, and a listener records the dismounts so that a test can also prove that none took place.
// The growing mount's fixture derives from this one and reuses its rider.
class MountedFormTest : public SkierPlayerTest
{
  protected:
    void SetUp() override
    {
        SkierPlayerTest::SetUp();
        m_Power = NewPowerUpPrefab();
        // The callback reads m_Power, so the power-up must exist before the rider is made. Rider
        // and mount get the same power-up prefab.
        m_Rider = NewSkierForm("Rider", [&](PlayerSkier& p, Skier&, CircleCollider&) { p.powerUpPrefab = m_Power; });
        m_Remains = NewObject("Mount Remains");
        // Parked far away from the slope and without gravity, because a prefab is a live object
        // here and would otherwise fall or get in the way of the forms under test.
        m_Remains->get_transform()->set_position({-5000.0f, 2000.0f, 0.0f});
        m_Remains->AddComponent<CircleCollider>()->gravity = 0.0f;
        // The listener captures this fixture, so it has to be removed by its token before the
        // fixture goes away.
        m_Token = Player::Dismounted.Add([this](Player* a, Player* b) { m_Dismounts.push_back({a, b}); });
    }
    void TearDown() override
    {
        Player::Dismounted.Remove(m_Token);
        SkierPlayerTest::TearDown();
    }
    // The callback runs after the three shared fields are set, so a test can override any of them;
    // the refusal test sets riderPrefab back to null this way.
    PlayerSkierMounted* NewMount(const std::function<void(PlayerSkierMounted&)>& more = {})
    {
        return NewSkierForm<PlayerSkierMounted>("Mount",
                                                [&](PlayerSkierMounted& p, Skier&, CircleCollider&)
                                                {
                                                    p.riderPrefab = m_Rider->get_gameObject();
                                                    p.mountRemainsPrefab = m_Remains;
                                                    p.powerUpPrefab = m_Power;
                                                    if (more)
                                                        more(p);
                                                });
    }
    // Counts the pooled copies in use. Tests compare it with a count taken beforehand, not with a
    // fixed number.
    int LiveRemains() { return ObjectPool::instance->CountInUse(m_Remains); }

    ZorvaEngine::GameObject* m_Power = nullptr;
    PlayerSkier* m_Rider = nullptr;
    ZorvaEngine::GameObject* m_Remains = nullptr;
    // Kept in the order the event passes them: first the form that was left, then the one that
    // took over.
    std::vector<std::pair<Player*, Player*>> m_Dismounts;
    GameEvent<Player*, Player*>::Token m_Token = 0;
};
} // namespace

// ---- Mounted ----

TEST_F(MountedFormTest, TheDefaultsNeverDismountByThemselves)
{
    PlayerSkierMounted* prefab = NewMount();
    // Minus one switches a limit off: the time, the jumps and the backward speed all start that
    // way.
    EXPECT_FLOAT_EQ(-1.0f, prefab->mountDuration);
    EXPECT_EQ(-1, prefab->maxJumps);
    EXPECT_FLOAT_EQ(-1.0f, prefab->maxBackwardSpeed);
    EXPECT_FLOAT_EQ(0.0f, prefab->hazardDismountDistance);
    PlayerSkierMounted* mount = SpawnForm(prefab, OnGround(0.0f));
    ASSERT_NE(mount, nullptr);
    // Thirty units backwards is six times the limit used in the backward-speed test. If -1 were
    // taken as a real limit, this speed would exceed it and drop the rider.
    mount->motor->velocity = Vector3(-30.0f, 0.0f, 0.0f);
    for (int jump = 0; jump < 6; ++jump)
        mount->OnJump();
    Steps(300);
    EXPECT_EQ(Player::current, mount);
    // An unlimited count is not counted down: six jumps leave it at -1, not at -7.
    EXPECT_EQ(-1, mount->jumpsLeft);
    EXPECT_TRUE(m_Dismounts.empty());
}

// The two ways off the mount choose the rider's level differently. A time-out takes the higher of
// riderPowerLevel and the mount's current level; a hit takes riderPowerLevel and ignores the
// current one.
TEST_F(MountedFormTest, TheTimeOutKeepsTheBetterLevelWhileAHitUsesTheRiderLevel)
{
    struct Case
    {
        const char* name;
        bool timeOut;
        // The level configured on the mount prefab for its rider, as opposed to riderLevel, which
        // is the level expected after the dismount.
        int32_t riderPowerLevel;
        int32_t currentLevel;
        int32_t riderLevel;
    };
    // Time-out: max(0, 1) = 1 and max(1, 0) = 1, so each side wins once. Hit: the configured 0 is
    // used although the mount had 1, and the configured 1 gives 1.
    for (const Case& c : {Case{"time-out, current higher", true, 0, 1, 1}, Case{"hit, current higher", false, 0, 1, 0},
                          Case{"time-out, rider higher", true, 1, 0, 1}, Case{"hit, rider level", false, 1, 1, 1}})
    {
        SCOPED_TRACE(c.name);
        // The four cases share one fixture; without clearing, the second case would find two
        // dismounts where it expects one.
        m_Dismounts.clear();
        PlayerSkierMounted* prefab = NewMount(
            [&](PlayerSkierMounted& p)
            {
                p.riderPowerLevel = c.riderPowerLevel;
                // Counting hits with a maximum of one makes a single hit enough to end the ride.
                p.hitMode = PlayerSkier::HitMode::CountHits;
                p.maxHits = 1;
                p.spawnProtectionTime = 0.0f;
            });
        PlayerSkierMounted* mount = SpawnForm(prefab, OnGround(0.0f));
        ASSERT_NE(mount, nullptr);
        if (c.currentLevel > 0)
        {
            ASSERT_TRUE(mount->RaisePowerUp(c.currentLevel));
        }
        // On the copy only: the prefab (a live object in these tests) would time out as well.
        if (c.timeOut)
            mount->mountTimeLeft = 0.5f;
        // Half a second is left on the copy, so the one-second bound leaves room without letting a
        // mount that never times out run on.
        if (c.timeOut)
            ASSERT_TRUE(StepUntil([&] { return Player::current != mount; }, 1.0f));
        else
            mount->TakeHit(5.0f, PlayerSkier::kHitAbsorbable | PlayerSkier::kHitIgnoresProtection);
        ASSERT_NE(Player::current, mount);
        EXPECT_EQ(c.riderLevel, Player::current->GetPowerLevel());
        ASSERT_EQ(1u, m_Dismounts.size());
        EXPECT_EQ(mount, m_Dismounts[0].first);
        EXPECT_EQ(Player::current, m_Dismounts[0].second);
        // Searching backwards from position 0 is a prefix test, so anything that follows "Rider"
        // in the copy's name does not matter.
        EXPECT_EQ(NameOf(Player::current->get_gameObject()).rfind("Rider", 0), 0u);
        // The rider is taken out of play before the next case spawns its own mount.
        ObjectPool::Despawn(Player::current->get_gameObject());
    }
}

// The rider keeps the mount's velocity plus dismountForwardSpeed along the mount's own right axis,
// but not its rotation.
TEST_F(MountedFormTest, TheRiderSpawnsUnrotatedOnASteepSlopeLaunchedForwardBesideTheRemains)
{
    PlayerSkierMounted* prefab = NewMount([](PlayerSkierMounted& p) { p.dismountForwardSpeed = 5.0f; });
    PlayerSkierMounted* mount = SpawnForm(prefab, OnGround(0.0f, 3.0f));
    ASSERT_NE(mount, nullptr);
    mount->motor->worldIndex = kNoWorld;
    const ZorvaEngine::Quaternion steep = ZorvaEngine::Quaternion::AngleAxis(-40.0f, Vector3(0.0f, 0.0f, 1.0f));
    mount->get_transform()->set_rotation(steep);
    mount->motor->velocity = Vector3(10.0f, -8.0f, 0.0f);
    // Taken before the dismount. At -40 degrees it is about (0.77, -0.64), so the velocity (10,
    // -8) becomes about (13.8, -11.2) with a forward speed of 5.
    const Vector3 right = mount->get_transform()->get_right();
    const int before = LiveRemains();
    Player* rider = mount->Dismount(false, false);
    ASSERT_NE(rider, nullptr);
    ASSERT_NE(rider, mount);
    const ZorvaEngine::Quaternion r = rider->get_transform()->get_rotation();
    // A z of 0 with a w of 1 means no turn in the plane of the slope, although the mount was
    // tilted.
    EXPECT_FLOAT_EQ(0.0f, r.z);
    EXPECT_FLOAT_EQ(1.0f, r.w);
    EXPECT_NEAR(10.0f + right.x * 5.0f, rider->motor->velocity.x, 1e-4f);
    EXPECT_NEAR(-8.0f + right.y * 5.0f, rider->motor->velocity.y, 1e-4f);
    EXPECT_EQ(before + 1, LiveRemains());

    // Played instead of the remains.
    prefab = NewMount([](PlayerSkierMounted& p) { p.dismountSoundInsteadOfRemains = true; });
    mount = SpawnForm(prefab, OnGround(5.0f, 3.0f));
    ASSERT_NE(mount, nullptr);
    ASSERT_NE(mount->Dismount(false, false), mount);
    // The one extra copy is still that of the first dismount; remains from the second would make
    // it before + 2.
    EXPECT_EQ(before + 1, LiveRemains());
}

// Running out of jumps does not drop the rider at once. The last jump announces the spent mount,
// starts the warning and sets the time left to the length of the clip; the ordinary time-out then
// does the rest.
TEST_F(MountedFormTest, TheThirdOfThreeJumpsSpendsTheMountWhichEndsWhenTheWarningHasPlayed)
{
    Sound* warning = NewSound("Warning");
    PlayerSkierMounted* prefab = NewMount(
        [&](PlayerSkierMounted& p)
        {
            p.maxJumps = 3;
            p.expiryWarningSound = warning;
            p.jumpSounds = SoundsOf({NewSound("Jump 0"), NewSound("Jump 1")});
        });
    std::vector<PlayerSkierMounted*> spent;
    // The listener writes to a local vector, so it is removed again at the end of the test.
    auto token = PlayerSkierMounted::MountSpent.Add([&](PlayerSkierMounted* m) { spent.push_back(m); });
    PlayerSkierMounted* mount = SpawnForm(prefab, OnGround(0.0f));
    ASSERT_NE(mount, nullptr);
    mount->OnJump();
    mount->OnJump();
    // Three allowed minus two made; the event must not come before the count reaches zero.
    EXPECT_EQ(1, mount->jumpsLeft);
    EXPECT_TRUE(spent.empty());
    mount->OnJump();
    ASSERT_EQ(1u, spent.size());
    EXPECT_EQ(mount, spent[0]);
    EXPECT_TRUE(mount->warningPlayed);
    // No mountDuration is set here, so this time can only come from the warning clip.
    EXPECT_FLOAT_EQ(warning->clip->get_length(), mount->mountTimeLeft);
    EXPECT_FLOAT_EQ(0.0f, mount->GetJumpsLeft());
    // A fourth jump meanwhile changes nothing.
    mount->OnJump();
    EXPECT_EQ(0, mount->jumpsLeft);
    EXPECT_EQ(1u, spent.size());
    // A few steps into the warning the mount must still be ridden, which tells a delayed end from
    // an immediate one.
    Steps(3);
    EXPECT_EQ(Player::current, mount);
    // The clip's length plus a tenth of a second of slack bounds the wait.
    ASSERT_TRUE(StepUntil([&] { return Player::current != mount; }, warning->clip->get_length() + 0.1f));
    EXPECT_EQ(1u, m_Dismounts.size());
    PlayerSkierMounted::MountSpent.Remove(token);
}

TEST_F(MountedFormTest, PushedBackwardsTooFastTheRiderIsDropped)
{
    // The limit is a positive number, but it is compared with motion towards negative x: -4 stays
    // within 5, -6 goes past it.
    PlayerSkierMounted* prefab = NewMount([](PlayerSkierMounted& p) { p.maxBackwardSpeed = 5.0f; });
    PlayerSkierMounted* mount = SpawnForm(prefab, OnGround(0.0f, 3.0f));
    ASSERT_NE(mount, nullptr);
    mount->motor->worldIndex = kNoWorld;
    mount->motor->velocity = Vector3(-4.0f, 0.0f, 0.0f);
    Steps(2);
    EXPECT_EQ(Player::current, mount);
    mount->motor->velocity = Vector3(-6.0f, 0.0f, 0.0f);
    // One step is enough, so there is no grace time once the limit is passed.
    Steps(1);
    EXPECT_NE(Player::current, mount);
    EXPECT_EQ(1u, m_Dismounts.size());
}

// A mount that has nothing to turn into must survive each way off: the time-out, a direct call and
// a knock.
TEST_F(MountedFormTest, WithoutARiderPrefabTheDismountIsRefusedAndTheMountStays)
{
    PlayerSkierMounted* prefab = NewMount(
        [](PlayerSkierMounted& p)
        {
            p.riderPrefab = nullptr;
            p.mountDuration = 0.1f;
            // A mask with every bit set accepts an attachment of any kind, so the hat is sure to
            // find its node.
            p.attachNodes = Nodes({NewNode(&p, "Node", ~0)});
        });
    PlayerSkierMounted* mount = SpawnForm(prefab, OnGround(0.0f));
    ASSERT_NE(mount, nullptr);
    ASSERT_NE(mount->TryAttach(NewAttachment("Hat", 3), false), nullptr);
    Steps(20);
    EXPECT_EQ(Player::current, mount);
    // Shows that the time-out was really tried and refused. Without this check the mount might
    // still be there only because its time had not run out.
    EXPECT_TRUE(mount->missingRiderLogged);
    // A refusal returns the mount itself, not null, so callers have to compare the result with the
    // mount to know whether a rider came out.
    EXPECT_EQ(mount, mount->Dismount(false, false));
    // A knock only slows it; the attachment stays on and no dismount is told.
    mount->motor->velocity = Vector3(20.0f, 0.0f, 0.0f);
    mount->SlowDown(5.0f);
    EXPECT_EQ(Player::current, mount);
    // The loss comes off the length of the velocity: 20 - 5 = 15.
    EXPECT_NEAR(15.0f, mount->motor->velocity.get_magnitude(), 1e-3f);
    EXPECT_TRUE(mount->HasAttachmentNamed(flowtext::Str("Hat")));
    EXPECT_TRUE(m_Dismounts.empty());
}

// The readers are picked by index: 0 is the time left, 1 the hits left, 2 the jumps left.
TEST_F(MountedFormTest, TheUpgradeStatsReadTheMountsTimeHitsAndJumps)
{
    PlayerSkierMounted* prefab = NewMount(
        [](PlayerSkierMounted& p)
        {
            p.mountDuration = 8.0f;
            p.maxJumps = 4;
            p.maxHits = 3;
            p.hitMode = PlayerSkier::HitMode::CountHits;
        });
    PlayerSkierMounted* mount = SpawnForm(prefab, OnGround(0.0f));
    ASSERT_NE(mount, nullptr);
    mount->OnJump();
    // Set directly, since a real hit could change more than the count. Three allowed minus one
    // taken gives 2, and four jumps minus one gives 3.
    mount->hitsTaken = 1;
    EXPECT_FLOAT_EQ(8.0f, Player::upgradeStatReaders[0](mount));
    EXPECT_FLOAT_EQ(2.0f, Player::upgradeStatReaders[1](mount));
    EXPECT_FLOAT_EQ(3.0f, Player::upgradeStatReaders[2](mount));
    // A form that is not a mount reads as 0, so the reader can be called with any player.
    EXPECT_FLOAT_EQ(0.0f, Player::upgradeStatReaders[2](m_Rider));
}

// ---- Growing mount ----

namespace
{
// Adds a mount whose body length and speed bonus both depend on the number of live attachments.
// The tables are small and their values distinct, so a wrong index or a wrong sum shows in the
// result.
class GrowingMountTest : public MountedFormTest
{
  protected:
    PlayerSkierMountedGrowing* NewGrowing(const std::function<void(PlayerSkierMountedGrowing&)>& more = {})
    {
        return NewSkierForm<PlayerSkierMountedGrowing>(
            "Growing Mount",
            [&](PlayerSkierMountedGrowing& p, Skier&, CircleCollider&)
            {
                ZorvaEngine::GameObject* object = p.get_gameObject();
                EXPECT_NE(nullptr, object->AddComponent(flowtext::Str("MeshFilter")));
                auto* body = object->AddComponent<FlexibleBodyMesh>();
                body->cellCount = 1;
                body->firstCell = ZorvaEngine::Rect(0.0f, 0.0f, 1.0f, 1.0f);
                p.body = body;
                p.riderPrefab = m_Rider->get_gameObject();
                // The bonus is a running sum, not a lookup: with n attachments the first n + 1
                // steps are added, which gives 1, 3, 7, 15 and 31.
                p.speedBonusSteps = Floats({1.0f, 2.0f, 4.0f, 8.0f, 16.0f});
                // The length, in contrast, is looked up by the number of attachments: 3 for none,
                // 5 for one.
                p.bodyLengths = Floats({3.0f, 5.0f, 7.0f, 9.0f, 11.0f});
                // Six nodes for tables of five entries, so that a test can go one past the end of
                // both.
                p.attachNodes =
                    Nodes({NewNode(&p, "Node A", ~0), NewNode(&p, "Node B", ~0), NewNode(&p, "Node C", ~0),
                           NewNode(&p, "Node D", ~0), NewNode(&p, "Node E", ~0), NewNode(&p, "Node F", ~0)});
                if (more)
                    more(p);
            });
    }
    static scripthost::ArrayOf<float>* Floats(std::initializer_list<float> values)
    {
        // The form's fields hold script arrays, so the list is copied element by element into one
        // of the same size.
        auto* array = scripthost::NewArrayOf<float>(&scripthost::ClassOf<float>(), static_cast<int32_t>(values.size()));
        int32_t i = 0;
        for (float v : values)
            (*array)[i++] = v;
        return array;
    }
    static float LengthOf(PlayerSkierMountedGrowing* form)
    {
        // The cast is unchecked and relies on NewGrowing having put a FlexibleBodyMesh into the
        // field.
        return static_cast<FlexibleBodyMesh*>(form->body)->get_Length();
    }
};
} // namespace

TEST_F(GrowingMountTest, TheBodyFollowsTheLiveAttachmentsAndTheBonusStartsAtTheFirstStep)
{
    PlayerSkierMountedGrowing* form = SpawnForm(NewGrowing(), OnGround(0.0f));
    ASSERT_NE(form, nullptr);
    // No attachment: the first length (tweened from the base length) and the first step, not zero.
    EXPECT_FLOAT_EQ(1.0f, form->motor->speedBonus);
    // The tween exists right after the spawn, before any step has run, so it is the spawn that
    // starts it.
    ASSERT_NE(form->lengthTween, nullptr);
    EXPECT_FLOAT_EQ(PlayerSkierMountedGrowing::kLengthTweenTime, form->lengthTween->GetDuration());
    Steps(3);
    EXPECT_NE(3.0f, LengthOf(form)) << "tweened, not set";
    Steps(30);
    EXPECT_FLOAT_EQ(3.0f, LengthOf(form));
    // One attachment: the second length and the first two steps.
    ASSERT_NE(form->TryAttach(NewAttachment("Hat", 3), false), nullptr);
    // 1 + 2 = 3. The bonus changes at once with the attachment, while the length needs its tween
    // to finish.
    EXPECT_FLOAT_EQ(3.0f, form->motor->speedBonus);
    Steps(30);
    EXPECT_FLOAT_EQ(5.0f, LengthOf(form));
    // The cap of one refuses a second, whatever the node.
    EXPECT_EQ(nullptr, form->TryAttach(NewAttachment("Scarf", 3), false));
    EXPECT_EQ(1, form->CountLiveAttachments());
}

// The count must not be used as an index unchecked: six attachments would read past the fifth
// entry of both tables.
TEST_F(GrowingMountTest, MoreAttachmentsThanTheTableHoldsSumTheWholeTable)
{
    PlayerSkierMountedGrowing* form =
        SpawnForm(NewGrowing([](PlayerSkierMountedGrowing& p) { p.maxAttachments = 10; }), OnGround(0.0f));
    ASSERT_NE(form, nullptr);
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
        ASSERT_NE(form->TryAttach(NewAttachment(name, 3), false), nullptr) << name;
    EXPECT_EQ(6, form->CountLiveAttachments());
    // Six is past the five lengths: no tween, and the bonus sums the five steps there are.
    EXPECT_FLOAT_EQ(31.0f, form->motor->speedBonus);
}

TEST_F(GrowingMountTest, DisablingSnapsToTheFirstLengthAndARefreshWhileSuspendedWaitsForTheNextEnable)
{
    PlayerSkierMountedGrowing* form = SpawnForm(NewGrowing(), OnGround(0.0f));
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->TryAttach(NewAttachment("Hat", 3), false), nullptr);
    Steps(30);
    ASSERT_FLOAT_EQ(5.0f, LengthOf(form));
    form->set_enabled(false);
    EXPECT_FLOAT_EQ(3.0f, LengthOf(form)) << "at once, without a tween";
    EXPECT_EQ(nullptr, form->lengthTween);
    // Steps run on after the disable to show that no leftover tween pulls the length away from 3
    // again.
    Steps(30);
    EXPECT_FLOAT_EQ(3.0f, LengthOf(form));

    form->set_enabled(true);
    form->suspended = true;
    // Zero serves as a marker: a refresh that ran would write at least the first step, 1, so a
    // remaining 0 proves it was skipped.
    form->motor->speedBonus = 0.0f;
    form->Refresh();
    EXPECT_FLOAT_EQ(0.0f, form->motor->speedBonus) << "suspended: nothing";
    form->set_enabled(false);
    form->set_enabled(true);
    // It is 1 and not 3, so the hat put on before the first disable no longer counts.
    EXPECT_FLOAT_EQ(1.0f, form->motor->speedBonus) << "the enable refreshes";
}
