// The skiing form base on a flat slope through the real fixed steps: the landing rules, flips, wipeout
// sounds, the timed form change, refused freezes, slowing hits, the hit tint and the missing jelly and
// snowball forms.

#include "Game/Player/PlayerConstants.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tests/Game/Flow/TexturedMaterial.h"
#include "Tests/Game/Player/SkierTestSupport.h"

namespace
{
// Puts skiing forms into exact situations, partly by calling their contact, step and change
// methods directly, and checks which events follow and which form is current. PlayerEventRecorder
// is created after the spawn in each test that uses it, so its entries come from the action under
// test. A successful change raises FormChanged with the old form first and the new one second; a
// hit that merely slows the skier raises it with the same skier twice. Player::current then tells
// whether another object has taken over.
class SkiingFormTest : public SkierPlayerTest
{
  protected:
    // Builds a contact as the motor would report it, on level ground under the player. A null
    // collider stands for bare terrain, which the head-first rule tells apart from a line.
    static ContactInfo GroundContact(Player* player, float impactSpeed, LineCollider* collider = nullptr)
    {
        ContactInfo contact = CircleCollider::EmptyContact();
        contact.distance = 0.0f;
        contact.normal = Vector3(0.0f, 1.0f, 0.0f);
        contact.point = player->get_transform()->get_position();
        // Callers pass the speed into the surface as a positive number, while contacts carry it as
        // negative: 20.5 becomes -20.5.
        contact.impactSpeed = -impactSpeed;
        contact.collider = collider;
        return contact;
    }
    TexturedMaterialMaker m_Materials;
};
} // namespace

TEST_F(SkiingFormTest, BadLandingsCrashByAngleOrSpeedAndHeadFirstOnlyOnBareTerrain)
{
    auto* exempt = NewBehaviour<LineCollider>("Soft Line");
    // The label is what spares a landing on this line from the speed crash; the plain line has
    // none and serves as the comparison.
    exempt->label = flowtext::Str(PlayerConstants::kCrashExemptLabel);
    auto* plain = NewBehaviour<LineCollider>("Plain Line");
    struct Case
    {
        const char* name;
        float roll;         // degrees between the contact normal and the body's up
        float impactSpeed;  // into the surface
        LineCollider* line; // none: bare terrain
        float protection;
        bool crashAnnounced;
        bool hit;
    };
    // Speed must exceed 20, so exactly 20 passes. At 140 degrees the angle alone is enough, even
    // at a speed of 1. The two head-first cases differ only in the collider, which decides whether
    // the crash is announced.
    const Case cases[] = {
        {"gentle", 10.0f, 5.0f, nullptr, 0.0f, false, false},
        {"fast", 10.0f, 20.5f, nullptr, 0.0f, true, true},
        {"exactly the crash speed", 10.0f, 20.0f, nullptr, 0.0f, false, false},
        {"upside down", 140.0f, 1.0f, nullptr, 0.0f, true, true},
        // Head first on bare terrain: the hit without the crash announcement.
        {"head first", 160.0f, 21.0f, nullptr, 0.0f, false, true},
        {"head first on a line", 160.0f, 21.0f, plain, 0.0f, true, true},
        {"fast on a soft line", 10.0f, 25.0f, exempt, 0.0f, false, false},
        {"protected", 140.0f, 25.0f, nullptr, 0.5f, false, false},
    };
    PlayerSkier* prefab = NewSkierForm("Skier");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayerSkier* player = SpawnForm(prefab, OnGround(0.0f));
        ASSERT_NE(player, nullptr);
        player->protectionTimer = c.protection;
        // The contact normal points straight up, so the roll about z is also the angle between
        // normal and body.
        player->get_transform()->set_rotation(ZorvaEngine::Quaternion::Euler(0.0f, 0.0f, c.roll));
        // The forward speed shows the outcome: a hit takes all 10 of it, and a landing without one
        // leaves it unchanged.
        player->motor->velocity = Vector3(10.0f, 0.0f, 0.0f);
        PlayerEventRecorder events;
        // Called directly and without stepping, so the given speed and angle reach the rules
        // unaltered by gravity or righting.
        player->OnGroundContact(GroundContact(player, c.impactSpeed, c.line));
        EXPECT_EQ(c.crashAnnounced ? 1 : 0, events.Count("CrashLanded"));
        // Without a knocked form the hit slows the skier down (a change into itself).
        EXPECT_EQ(c.hit ? 1 : 0, events.Count("FormChanged"));
        EXPECT_NEAR(c.hit ? 0.0f : 10.0f, player->motor->velocity.x, 1e-4f);
        ObjectPool::Despawn(player->get_gameObject());
    }
}

TEST_F(SkiingFormTest, FlipsCountThroughTheUpsideDownBandAndALandedFlipBecomesTheFlipForm)
{
    PlayerSkier* flipForm = NewSkierForm("Flip Reward");
    PlayerSkier* prefab = NewSkierForm("Skier", [&](PlayerSkier& p, Skier&, CircleCollider&)
                                       { p.flipFormPrefab = flipForm->get_gameObject(); });
    // High enough that the real ground plays no part; the airborne steps and the contact are
    // supplied by hand.
    PlayerSkier* player = SpawnForm(prefab, OnGround(0.0f, 20.0f));
    ASSERT_NE(player, nullptr);
    PlayerEventRecorder events;
    // Sets the roll and runs one airborne step, so the test decides exactly which angles the flip
    // counter gets to see.
    auto roll = [&](float degrees)
    {
        player->get_transform()->set_rotation(ZorvaEngine::Quaternion::Euler(0.0f, 0.0f, degrees));
        player->AirborneStep();
    };
    roll(100.0f);
    // From 100 straight to 300 skips the upside-down band, so nothing is armed and the last
    // quarter counts nothing.
    roll(300.0f);
    EXPECT_EQ(0, events.Count("FlipCompleted")) << "the last quarter without the upside-down band";
    roll(200.0f);
    // 200 arms the flip and 250 is still short of the last quarter; the count comes on reaching
    // 300.
    roll(250.0f);
    EXPECT_EQ(0, events.Count("FlipCompleted"));
    roll(300.0f);
    EXPECT_EQ(1, events.Count("FlipCompleted"));
    EXPECT_EQ(1, player->flipCount);
    roll(340.0f);
    // Counting disarms the flip, so moving on within the last quarter from 300 to 340 adds
    // nothing.
    EXPECT_EQ(1, events.Count("FlipCompleted")) << "once per pass";
    // Touching down while armed counts the flip under way.
    roll(210.0f);
    // 210 has armed the next flip, and the contact completes it without the last quarter being
    // reached. The low speed of 1 keeps impact out of the result.
    player->OnGroundContact(GroundContact(player, 1.0f));
    EXPECT_EQ(2, events.Count("FlipCompleted"));
    EXPECT_EQ(1, events.Count("TookOff"));
    // The first grounded step lands and hands the skier to the flip form.
    player->get_transform()->set_rotation(ZorvaEngine::Quaternion::get_identity());
    // The body was levelled first, so this counts as a clean landing. The form change happens in
    // the grounded step and not in the contact before it.
    player->GroundedStep();
    EXPECT_EQ(1, events.Count("Landed"));
    ASSERT_TRUE(IsLive(Player::current));
    EXPECT_EQ("Flip Reward", NameOf(Player::current->get_gameObject()));
    // The old skier starts from zero again after the handover, so a later life from the pool does
    // not inherit two flips.
    EXPECT_EQ(0, player->flipCount);
}

TEST_F(SkiingFormTest, AOneEntryWipeoutListAlwaysPlaysItAndNothingPlaysWithSoundOff)
{
    Sound* wipeoutSound = NewSound("Wipeout");
    SoundManager* sound = SoundManager::Live();
    ASSERT_NE(sound, nullptr);
    // The sound is picked from a list, so the round with sound on is repeated: a pick that could
    // miss the only entry would get several chances to show.
    for (bool on : {true, true, true, false})
    {
        SCOPED_TRACE(on);
        sound->SetSoundOn(on);
        // A fresh wipeout prefab each time, so its form's source holds only this change's sounds.
        PlayerSkier* wipeout = NewSkierForm("Wipeout", [](PlayerSkier& p, Skier&, CircleCollider&)
                                            { p.get_gameObject()->AddComponent<ZorvaEngine::AudioSource>(); });
        PlayerSkier* prefab = NewSkierForm("Skier",
                                           [&](PlayerSkier& p, Skier&, CircleCollider&)
                                           {
                                               p.wipeoutFormPrefab = wipeout->get_gameObject();
                                               p.wipeoutSounds = SoundsOf({wipeoutSound});
                                           });
        PlayerSkier* player = SpawnForm(prefab, OnGround(0.0f));
        ASSERT_NE(player, nullptr);
        PlayerEventRecorder events;
        // The sound is expected on the new form's source, because the old form is given up by this
        // very change.
        ASSERT_TRUE(player->BecomeWipeoutForm());
        Player* next = Player::current;
        ASSERT_TRUE(IsLive(next));
        EXPECT_EQ("Wipeout", NameOf(next->get_gameObject()));
        auto* source = next->get_gameObject()->GetComponent<ZorvaEngine::AudioSource>();
        // One-shots do not appear as the source's clip, so the list is read from the engine object
        // behind the script one.
        const auto& shots = ScriptingObjectToObject<::AudioSource>(source)->GetOneShots();
        if (on)
        {
            // Stops the test before the first entry is read from an empty list.
            ASSERT_EQ(1u, shots.size());
            EXPECT_EQ(ScriptingObjectToObject<::AudioClip>(wipeoutSound->clip), shots[0]->clip);
        }
        else
            EXPECT_TRUE(shots.empty());
        // The change is announced once and alone, whether or not a sound was played.
        ASSERT_EQ(1u, events.Entries().size());
        EXPECT_EQ("FormChanged", events.Entries()[0].name);
        EXPECT_EQ(player, events.Entries()[0].first);
        EXPECT_EQ(next, events.Entries()[0].second);
        ObjectPool::Despawn(next->get_gameObject());
    }
    // The manager is shared and the last round left it silent, which would affect whatever runs
    // next.
    sound->SetSoundOn(true);
}

TEST_F(SkiingFormTest, TheTimedFormChangesAfterItsDelayOfFrameTimeAndNeverWithoutOne)
{
    PlayerSkier* timed = NewSkierForm("Timed");
    for (float delay : {0.0f, 2.0f})
    {
        SCOPED_TRACE(delay);
        PlayerSkier* prefab = NewSkierForm("Skier",
                                           [&](PlayerSkier& p, Skier&, CircleCollider&)
                                           {
                                               p.timedFormPrefab = timed->get_gameObject();
                                               p.timedFormDelay = delay;
                                           });
        // -1 is not one of the delays, so it safely marks that the start was not announced.
        float started = -1.0f;
        auto token = Player::TimedFormStarted.Add([&](Player*, float d) { started = d; });
        PlayerSkier* player = SpawnForm(prefab, OnGround(0.0f));
        ASSERT_NE(player, nullptr);
        float passed = 0.0f;
        // Ends at the change or after 5 s, whichever comes first; the case without a delay uses
        // the full time and must still have the same form.
        while (passed < 5.0f && Player::current == player)
        {
            Frame(FixedStep());
            passed += FixedStep();
        }
        if (delay <= 0.0f)
        {
            EXPECT_EQ(Player::current, player);
            EXPECT_EQ(-1.0f, started);
        }
        else
        {
            EXPECT_NEAR(delay, passed, 1.5f * FixedStep());
            EXPECT_EQ("Timed", NameOf(Player::current->get_gameObject()));
            // The event passes on the configured delay itself, so an exact comparison is right.
            EXPECT_EQ(delay, started);
        }
        // Removed in each round, because the lambda refers to a variable that lives for this round
        // alone.
        Player::TimedFormStarted.Remove(token);
        // Returns whichever form is current now: the untouched skier in the first round, the timed
        // form in the second.
        ObjectPool::Despawn(Player::current->get_gameObject());
    }
}

TEST_F(SkiingFormTest, ARefusedFreezeIsAnnouncedAndAnAcceptedOneRaisesTheFormChangeAndFrozen)
{
    // The larger radius makes the placement visible: a body of 0.8 in place of one of 0.5 needs
    // its centre 0.3 higher to touch the ground at the same point.
    PlayerSkier* frozen = NewSkierForm("Frozen", [](PlayerSkier&, Skier&, CircleCollider& m) { m.radius = 0.8f; });
    PlayerSkier* withIce = NewSkierForm("Skier", [&](PlayerSkier& p, Skier&, CircleCollider&)
                                        { p.frozenFormPrefab = frozen->get_gameObject(); });
    PlayerSkier* withoutIce = NewSkierForm("Skier");
    struct Case
    {
        PlayerSkier* prefab;
        float protection;
        bool frozen;
    };
    // Each refusal has a single cause, first protection and then the missing frozen form. The last
    // case has neither and must succeed.
    for (const Case& c : {Case{withIce, 0.5f, false}, Case{withoutIce, 0.0f, false}, Case{withIce, 0.0f, true}})
    {
        PlayerSkier* player = SpawnForm(c.prefab, OnGround(0.0f));
        ASSERT_NE(player, nullptr);
        // Lets the skier settle on the ground, so there is a contact point for the bigger body to
        // keep.
        Steps(2);
        // Set after the steps, so they cannot run the timer down before the freeze is tried.
        player->protectionTimer = c.protection;
        player->motor->velocity = Vector3(6.0f, 0.0f, 0.0f);
        // Taken before the freeze, because afterwards the old form no longer marks the place.
        const Vector3 at = player->get_transform()->get_position();
        PlayerEventRecorder events;
        EXPECT_EQ(c.frozen, player->Freeze());
        if (!c.frozen)
        {
            ASSERT_EQ(1u, events.Entries().size());
            EXPECT_EQ("FreezeResisted", events.Entries()[0].name);
            EXPECT_EQ(player, events.Entries()[0].first);
            ObjectPool::Despawn(player->get_gameObject());
            continue;
        }
        Player* ice = Player::current;
        ASSERT_NE(ice, player);
        // The order matters to listeners: the form change comes first, so the new form is already
        // known when Frozen is raised.
        ASSERT_EQ(2u, events.Entries().size());
        EXPECT_EQ("FormChanged", events.Entries()[0].name);
        EXPECT_EQ("Frozen", events.Entries()[1].name);
        EXPECT_EQ(ice, events.Entries()[1].second);
        // The bigger body keeps the contact point; the velocity carries over.
        EXPECT_NEAR(at.y + 0.3f, ice->get_transform()->get_position().y, 1e-4f);
        EXPECT_FLOAT_EQ(6.0f, ice->motor->velocity.x);
    }
}

TEST_F(SkiingFormTest, ASlowingHitAnnouncesTheSkierAsBothFormsAndTakesTheSpeedLoss)
{
    PlayerSkier* player = SpawnForm(NewSkierForm("Skier"), OnGround(0.0f));
    ASSERT_NE(player, nullptr);
    player->protectionTimer = 0.0f;
    // The speed is 10 in total, from 6 and 8. The loss is taken from this magnitude and not from
    // one axis, so a hit of 5 leaves 5.
    player->motor->velocity = Vector3(6.0f, 8.0f, 0.0f);
    PlayerEventRecorder events;
    player->TakeHit(5.0f, 0);
    ASSERT_EQ(1u, events.Entries().size());
    EXPECT_EQ("FormChanged", events.Entries()[0].name);
    EXPECT_EQ(player, events.Entries()[0].first);
    EXPECT_EQ(player, events.Entries()[0].second);
    EXPECT_NEAR(5.0f, player->motor->velocity.get_magnitude(), 1e-4f);
    // More loss than speed stops it; a protected skier ignores a hit that does not pierce protection.
    player->TakeHit(50.0f, 0);
    // A loss of 50 against the remaining 5 stops at zero; the skier is not thrown backward.
    EXPECT_NEAR(0.0f, player->motor->velocity.get_magnitude(), 1e-4f);
    player->protectionTimer = 1.0f;
    // Emptied so that the check below sees the protected hit alone and not the two slowing hits
    // before it.
    events.Clear();
    player->TakeHit(5.0f, PlayerSkier::kHitAbsorbable);
    EXPECT_TRUE(events.Entries().empty());
}

TEST_F(SkiingFormTest, CountedHitsTintWithAnAlphaThatStaysWithinRangeForEveryHitLimit)
{
    struct Case
    {
        int32_t maxHits;
        std::vector<float> alphas; // before any hit, then after each absorbed hit
    };
    // Alpha is the hits taken divided by one less than the limit. With 3 that gives 0, 0.5 and 1.
    // Limits of 0 and 1 leave no valid divisor, and there the tint must simply stay at 0.
    const Case cases[] = {{0, {0.0f}}, {1, {0.0f}}, {2, {0.0f, 1.0f}}, {3, {0.0f, 0.5f, 1.0f}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.maxHits);
        ZorvaEngine::Material* material = m_Materials.NewMaterial();
        // Keeps the managed material reachable for the collector while the test holds it in a
        // plain local pointer.
        scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&material));
        // Starts with a visible alpha of 0.7, so the first expectation of 0 proves that spawning
        // resets the tint.
        material->SetColor(flowtext::Str(PlayerConstants::kHitTintProperty),
                           ZorvaEngine::Color(1.0f, 0.5f, 0.25f, 0.7f));
        PlayerSkier* prefab = NewSkierForm(
            "Skier",
            [&](PlayerSkier& p, Skier&, CircleCollider&)
            {
                p.hitMode = PlayerSkier::HitMode::CountHits;
                p.maxHits = c.maxHits;
                ZorvaEngine::GameObject* body = NewObject("Tinted");
                body->AddComponent(flowtext::Str("MeshFilter"));
                body->AddComponent(flowtext::Str("MeshRenderer"));
                auto* renderer = dynamic_cast<ZorvaEngine::Renderer*>(body->get_renderer());
                auto* materials =
                    scripthost::NewArrayOf<ZorvaEngine::Material*>(&scripthost::ClassOf<ZorvaEngine::Material>(), 1);
                (*materials)[0] = material;
                // Assigned as a shared material, so the tint is written to the very object that
                // the test reads back.
                renderer->set_sharedMaterials(materials);
                p.tintRenderers =
                    scripthost::NewArrayOf<ZorvaEngine::Component*>(&scripthost::ClassOf<ZorvaEngine::Component>(), 1);
                (*p.tintRenderers)[0] = renderer;
            });
        PlayerSkier* player = SpawnForm(prefab, OnGround(0.0f));
        ASSERT_NE(player, nullptr);
        // Protection would swallow the hits before they could be counted.
        player->protectionTimer = 0.0f;
        auto alpha = [&] { return material->GetColor(flowtext::Str(PlayerConstants::kHitTintProperty)).a; };
        EXPECT_FLOAT_EQ(c.alphas[0], alpha());
        // Starts at 1 because entry 0 is the state before any hit. Limits of 0 and 1 have just
        // that entry, so the loop is skipped.
        for (size_t hit = 1; hit < c.alphas.size(); ++hit)
        {
            player->TakeHit(1.0f, PlayerSkier::kHitAbsorbable);
            EXPECT_EQ(static_cast<int32_t>(hit), player->hitsTaken);
            EXPECT_FLOAT_EQ(c.alphas[hit], alpha()) << hit;
        }
        // The hit with the limit's number is no longer absorbed: it slows the skier.
        PlayerEventRecorder events;
        // With a limit of 3 this is the third hit, after two absorbed ones; with 0 or 1 it is
        // already the first. FormChanged tells slowing from absorbing.
        player->TakeHit(1.0f, PlayerSkier::kHitAbsorbable);
        EXPECT_EQ(1, events.Count("FormChanged"));
        const ZorvaEngine::Color tint = material->GetColor(flowtext::Str(PlayerConstants::kHitTintProperty));
        // The slowing hit must not push alpha past 1 either, nor produce an invalid number, which
        // would fail both comparisons.
        EXPECT_GE(tint.a, 0.0f);
        EXPECT_LE(tint.a, 1.0f);
        EXPECT_FLOAT_EQ(0.5f, tint.g) << "the colour keeps its red, green and blue";
        ObjectPool::Despawn(player->get_gameObject());
    }
}

TEST_F(SkiingFormTest, WithoutJellyAndSnowballFormsThoseChangesRefuse)
{
    PlayerSkier* player = SpawnForm(NewSkierForm("Skier"), OnGround(0.0f));
    ASSERT_NE(player, nullptr);
    // Without protection, the missing forms are what is left to explain the refusal.
    player->protectionTimer = 0.0f;
    auto* hazard = NewBehaviour<Hazard>("Jelly");
    hazard->kind = flowtext::Str(PlayerConstants::kJellyHazardKind);
    EXPECT_FALSE(player->BecomeJellyCube(hazard));
    EXPECT_FALSE(player->BecomeSnowball(hazard));
    EXPECT_EQ(Player::current, player);
    // A refused change must leave the hazard in the world, still active.
    EXPECT_TRUE(hazard->get_gameObject()->get_activeSelf());
}

TEST_F(SkiingFormTest, AFormWhosePrefabIsItselfRefusesThatChange)
{
    // A prefab naming itself: every copy's reference names that copy.
    PlayerSkier* prefab = NewSkierForm("Skier");
    // Set on the prefab after it is built, because its own object has to exist before it can be
    // named.
    prefab->flipFormPrefab = prefab->get_gameObject();
    prefab->timedFormPrefab = prefab->get_gameObject();
    // Short enough to run out during the steps below, so the timed change is really attempted as
    // well as the flip.
    prefab->timedFormDelay = 0.1f;
    PlayerSkier* player = SpawnForm(prefab, OnGround(0.0f));
    ASSERT_NE(player, nullptr);
    // Confirms the setup: the copy's reference points to the copy and not to the prefab. Otherwise
    // the change would be an ordinary one and the test would prove nothing.
    ASSERT_EQ(player->get_gameObject(), player->flipFormPrefab);
    player->BecomeFlipForm();
    Steps(10);
    EXPECT_EQ(Player::current, player);
    EXPECT_TRUE(player->get_gameObject()->get_activeSelf());
    // Going through with the change would hand the skier back to the pool while it was also the
    // successor, so the test checks that it is current, active and still has its motor.
    EXPECT_NE(player->motor, nullptr);
}
