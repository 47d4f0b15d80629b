// The jelly cube and the pile-drive through the real fixed steps: the escape rule of their taps, the early
// release, the release velocities and events, the trapped character's protection and catching, the cube's
// shake on its 2D body (and without one), a release while disabled and a cube without its debris.

#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerTrapped.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tests/Game/Player/SkierTestSupport.h"

namespace
{
// Drives two forms, the jelly cube and the pile-drive, through the same rules. SetUp makes the
// skier both of them free, NewCube and NewPiledrive build the prefabs, and Trapped lets one loop
// read either form's time left. The time left falls as steps run and drops further with every
// counted tap; at its end the form releases a copy of the skier, which becomes Player::current.
// The cube also has a 2D body for its movement and shake.
class TrappedFormTest : public SkierPlayerTest
{
  protected:
    void SetUp() override
    {
        SkierPlayerTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before anything is built on it.
        if (HasFatalFailure())
            return;
        m_Skier = NewSkierForm("Freed Skier");
    }

    // A jelly cube prefab (with a 2D rigid body and circle collider unless told otherwise) that frees the
    // skier; its motor gives only its size.
    PlayerJellyCube* NewCube(bool withBody, const std::function<void(PlayerJellyCube&)>& configure = {})
    {
        return NewForm<PlayerJellyCube>(
            "Jelly Cube",
            [&](PlayerJellyCube& cube)
            {
                // The 2D body moves the cube; an enabled motor would move the same transform as
                // well.
                cube.get_gameObject()->GetComponent<CircleCollider>()->set_enabled(false);
                if (withBody)
                {
                    cube.get_gameObject()->AddComponent<ZorvaEngine::Rigidbody2D>();
                    cube.get_gameObject()->AddComponent<ZorvaEngine::CircleCollider2D>()->set_radius(0.5f);
                }
                cube.restoreForm = m_Skier->get_gameObject();
                // Runs after the defaults, so a test can replace even the form that is set free.
                if (configure)
                    configure(cube);
            });
    }
    PlayerPiledrive* NewPiledrive(const std::function<void(PlayerPiledrive&)>& configure = {})
    {
        return NewForm<PlayerPiledrive>("Piledrive",
                                        [&](PlayerPiledrive& p)
                                        {
                                            p.restoreForm = m_Skier->get_gameObject();
                                            if (configure)
                                                configure(p);
                                        });
    }
    // Frames of one fixed step each for the seconds.
    void StepFor(float seconds) { Steps(static_cast<int>(seconds / FixedStep() + 0.5f)); }

    // A prefab made anew for each test. The freed characters are pooled copies of it, so
    // despawning one leaves it usable for the next case.
    PlayerSkier* m_Skier = nullptr;
};

// The two forms behind one face, so one table drives both.
struct Trapped
{
    Player* form;
    // Points into the form, so it shows the running value and is valid only as long as the form
    // exists.
    float* remaining;
    const char* name;
};
// Needs a form that is not null, because it takes the address of one of its fields.
Trapped Of(PlayerJellyCube* cube)
{
    return {cube, &cube->remaining, "jelly cube"};
}
Trapped Of(PlayerPiledrive* pile)
{
    return {pile, &pile->remaining, "pile-drive"};
}
} // namespace

// A tap counts when the input goes to exactly 1 from something lower and more than 0.2 s of trap
// time have passed since the enable or the last counted tap. Each counted tap takes 0.1 s off the
// 3 s.
TEST_F(TrappedFormTest, AHeldInputCountsOneTapAndOnlyAnExactPressAfterTheIntervalCounts)
{
    for (int which = 0; which < 2; ++which)
    {
        // The two form types have no conversion between them, so one side of the conditional must
        // be cast to the shared base.
        Player* prefab = which == 0 ? static_cast<Player*>(NewCube(true)) : NewPiledrive();
        Player* spawned = Spawn(prefab, OnGround(0.0f, 5.0f));
        ASSERT_NE(spawned, nullptr);
        const Trapped t =
            which == 0 ? Of(dynamic_cast<PlayerJellyCube*>(spawned)) : Of(dynamic_cast<PlayerPiledrive*>(spawned));
        SCOPED_TRACE(t.name);
        // A reference, so every later read sees what the steps and taps have done to the timer.
        float& remaining = *t.remaining;
        EXPECT_FLOAT_EQ(3.0f, remaining);
        StepFor(0.1f);
        const float early = remaining;
        t.form->SetInput(1.0f);
        EXPECT_FLOAT_EQ(early, remaining) << "0.1 s after enable is too soon";
        t.form->SetInput(0.0f);
        // Brings the time since the enable to 0.25 s. The refused press at 0.1 s must not have
        // restarted the interval, or this one would be only 0.15 s later and refused too.
        StepFor(0.15f);
        float before = remaining;
        t.form->SetInput(1.0f);
        // SetInput takes the tap off at once, with no step in between, so the difference is the
        // tap alone.
        EXPECT_NEAR(before - 0.1f, remaining, 1e-5f) << "0.25 s after enable counts";
        before = remaining;
        t.form->SetInput(1.0f);
        EXPECT_FLOAT_EQ(before, remaining) << "held: counted once";
        // A drop to 0.99 already ends the press, so the next 1 is a fresh one and only the
        // interval refuses it.
        t.form->SetInput(0.99f);
        t.form->SetInput(1.0f);
        EXPECT_FLOAT_EQ(before, remaining) << "a fresh press too soon after the counted one";
        t.form->SetInput(0.99f);
        StepFor(0.22f);
        before = remaining;
        // The interval is over by now, so the value alone decides that this is no tap.
        t.form->SetInput(0.99f);
        EXPECT_FLOAT_EQ(before, remaining) << "0.99 is no press";
        t.form->SetInput(1.0f);
        EXPECT_NEAR(before - 0.1f, remaining, 1e-5f) << "more than 0.2 s of trap time later";
        // The form was just given 1 and still reports 0: a trapped character does not show the
        // touch as its input.
        EXPECT_FLOAT_EQ(0.0f, t.form->GetInput());
        ObjectPool::Despawn(t.form->get_gameObject());
    }
}

// Eight taps shorten the 3 s to 3 - 0.8 = 2.2 s. A ninth would come at about 2.25 s, after the
// release.
TEST_F(TrappedFormTest, APressEveryQuarterSecondFreesTheCharacterAfterTwoPointTwoSecondsWithItsLaunch)
{
    for (int which = 0; which < 2; ++which)
    {
        Player* prefab = which == 0 ? static_cast<Player*>(NewCube(true)) : NewPiledrive();
        Player* form = Spawn(prefab, OnGround(0.0f, 5.0f));
        ASSERT_NE(form, nullptr);
        // The pile-drive launches along its own axes: turn it by 30 degrees.
        if (which == 1)
            form->get_transform()->set_rotation(ZorvaEngine::Quaternion::Euler(0.0f, 0.0f, 30.0f));
        Player* freedFrom = nullptr;
        Player* freed = nullptr;
        // Both events are watched in both rounds and record their sender, so an event from the
        // wrong form would show up in the comparison with form.
        auto cubeToken =
            PlayerJellyCube::BrokeFree.Add([&](PlayerJellyCube* c, Player* p) { freedFrom = c, freed = p; });
        auto pileToken =
            PlayerPiledrive::BrokeFree.Add([&](PlayerPiledrive* c, Player* p) { freedFrom = c, freed = p; });
        int step = 0;
        // Rounded to whole steps, as a press can fall only on a step. With a step of 0.02 s it
        // would be every 13 steps, or 0.26 s, which still gives eight presses before 2.2 s.
        const int pressEvery = static_cast<int>(0.25f / FixedStep() + 0.5f);
        while (Player::current == form && step < 200)
        {
            Frame(FixedStep());
            ++step;
            // The input is 1 for a single step and 0 for the others, which makes every press a
            // fresh one.
            form->SetInput(step % pressEvery == 0 ? 1.0f : 0.0f);
        }
        PlayerJellyCube::BrokeFree.Remove(cubeToken);
        PlayerPiledrive::BrokeFree.Remove(pileToken);
        SCOPED_TRACE(which == 0 ? "jelly cube" : "pile-drive");
        // Eight counted presses take 0.8 s off: the last 0.2 s run out 2.2 s after enable.
        EXPECT_NEAR(2.2f, step * FixedStep(), 1.5f * FixedStep());
        ASSERT_TRUE(IsLive(freed));
        EXPECT_EQ(form, freedFrom);
        EXPECT_EQ(Player::current, freed);
        EXPECT_EQ("Freed Skier", NameOf(freed->get_gameObject()));
        const Vector3 v = freed->motor->velocity;
        if (which == 0)
        {
            // The cube may have tumbled by now, yet its launch is the plain (20, 10) in world
            // axes.
            EXPECT_NEAR(20.0f, v.x, 1e-3f);
            EXPECT_NEAR(10.0f, v.y, 1e-3f);
        }
        else
        {
            // The launch (20, 10) turned by 30 degrees is about (17.32 - 5, 10 + 8.66) = (12.32,
            // 18.66).
            const float a = 30.0f / 57.29578f;
            EXPECT_NEAR(20.0f * std::cos(a) - 10.0f * std::sin(a), v.x, 1e-3f);
            EXPECT_NEAR(20.0f * std::sin(a) + 10.0f * std::cos(a), v.y, 1e-3f);
            EXPECT_FLOAT_EQ(1.0f, freed->GetInput()) << "the freed skier comes out with the touch held";
            // It faces along its launch.
            EXPECT_NEAR(Vector3::Angle(freed->get_transform()->get_right(), v), 0.0f, 0.1f);
        }
        ObjectPool::Despawn(freed->get_gameObject());
    }
}

// Being trapped is enough for protection and for a catch, wherever the form is and whatever its
// protection timer says. Only an earlier catch rules out another.
TEST_F(TrappedFormTest, WhileTrappedTheCharacterIsAlwaysProtectedAndCanAlwaysBeCaughtOnce)
{
    for (Player* prefab : {static_cast<Player*>(NewCube(true)), static_cast<Player*>(NewPiledrive())})
    {
        // High in the air, with no protection left: a skier could be neither protected nor caught there.
        Player* form = Spawn(prefab, OnGround(0.0f, 20.0f));
        ASSERT_NE(form, nullptr);
        SCOPED_TRACE(NameOf(form->get_gameObject()));
        // With the timer at zero, a form that relied on it would be open to harm here.
        form->protectionTimer = 0.0f;
        EXPECT_TRUE(form->IsProtected());
        EXPECT_TRUE(form->CanBeCaught());
        // Both forms answer with the same key, so code that looks at the key cannot tell one from
        // the other.
        EXPECT_EQ(PlayerConstants::kTrappedFormKey, flowtext::Utf8(form->GetFormKey()));
        // The game-state manager hears of a catch once.
        form->caught = true;
        EXPECT_FALSE(form->CanBeCaught());
        ObjectPool::Despawn(form->get_gameObject());
    }
}

// A shake pushes the spin in the negative direction and stops it at -300 degrees per second. It
// works on the 2D body when there is one and plays its sound either way.
TEST_F(TrappedFormTest, TheCubesShakeSpinsItsBodyWithinItsLimitAndWithoutABodyOnlyPlaysItsSound)
{
    Sound* wobble = NewSound("Wobble");
    auto withSound = [&](PlayerJellyCube& c) { c.shakeSounds = SoundsOf({wobble}); };
    auto* cube = dynamic_cast<PlayerJellyCube*>(Spawn(NewCube(true, withSound), OnGround(0.0f, 3.0f)));
    ASSERT_NE(cube, nullptr);
    auto* body = cube->get_gameObject()->GetComponent<ZorvaEngine::Rigidbody2D>();
    ASSERT_TRUE(IsLive(body));
    // The enable's impulse, off the centre, sets the cube tumbling; the 2D physics moves it.
    const Vector3 start = cube->get_transform()->get_position();
    Steps(10);
    EXPECT_GT(cube->get_transform()->get_position().x, start.x);
    EXPECT_GT(std::abs(body->get_angularVelocity()), 1.0f);
    struct Case
    {
        float spin; // degrees per second before the shake
        float low, high;
    };
    // From 50 the spin must fall to 0 or lower, from -1000 it is pulled back to exactly -300, and
    // from 0 it must at least start to turn.
    for (const Case& c : {Case{50.0f, -300.0f, 0.0f}, Case{-1000.0f, -300.0f, -300.0f}, Case{0.0f, -300.0f, -0.01f}})
    {
        SCOPED_TRACE(c.spin);
        body->set_angularVelocity(c.spin);
        // Read back with no step in between, so damping and gravity have no part in the result.
        cube->Shake();
        EXPECT_GE(body->get_angularVelocity(), c.low - 1e-3f);
        EXPECT_LE(body->get_angularVelocity(), c.high + 1e-3f);
    }
    ObjectPool::Despawn(cube->get_gameObject());

    // Without a body only the sound plays.
    SoundManager* sounds = SoundManager::Live();
    ASSERT_NE(sounds, nullptr);
    auto* bare = dynamic_cast<PlayerJellyCube*>(Spawn(NewCube(false, withSound), OnGround(0.0f, 3.0f)));
    ASSERT_NE(bare, nullptr);
    // Bound as a reference to the source's own list, so the size after the shake is read through
    // the same name.
    const auto& shots = ScriptingObjectToObject<::AudioSource>(sounds->effectsSource)->GetOneShots();
    const size_t before = shots.size();
    bare->Shake();
    EXPECT_EQ(before + 1, shots.size());
    Steps(2);
    // The steps that follow must also cope without a body: the cube stays in control and is not
    // freed early.
    EXPECT_EQ(bare, Player::current);
}

// A release by an enabled cube throws the debris, if it has any, and then spawns the skier. A
// disabled cube ignores the call, so nothing is spawned, no event is sent and the cube stays the
// current player.
TEST_F(TrappedFormTest, AReleaseWhileDisabledDoesNothingAndACubeWithoutDebrisThrowsNone)
{
    ZorvaEngine::GameObject* debris = NewObject("Jelly Debris");
    debris->get_transform()->set_position(Vector3(-5000.0f, 3000.0f, 0.0f));
    // The debris must react to velocity and gravity, which a kinematic body would not do by
    // itself.
    debris->AddComponent<ZorvaEngine::Rigidbody2D>()->set_isKinematic(false);
    struct Case
    {
        const char* name;
        bool disabled;
        bool withDebris;
    };
    for (const Case& c :
         {Case{"disabled", true, true}, Case{"without debris", false, false}, Case{"with debris", false, true}})
    {
        SCOPED_TRACE(c.name);
        auto* cube = dynamic_cast<PlayerJellyCube*>(Spawn(NewCube(true,
                                                                  [&](PlayerJellyCube& j)
                                                                  {
                                                                      if (c.withDebris)
                                                                          j.debrisPrefab = debris;
                                                                  }),
                                                          OnGround(0.0f, 3.0f)));
        ASSERT_NE(cube, nullptr);
        std::vector<std::string> spawned;
        // Added after the cube has been spawned, so the list holds just what the release brings
        // in.
        auto token = ObjectPool::spawned.Add([&](ZorvaEngine::GameObject* o) { spawned.push_back(NameOf(o)); });
        int freed = 0;
        auto freeToken = PlayerJellyCube::BrokeFree.Add([&](PlayerJellyCube*, Player*) { ++freed; });
        // Taken before the release, which gives the cube back and leaves its position unreliable.
        const Vector3 at = cube->get_transform()->get_position();
        // Disables the component and not its object, so the cube is still in the scene when
        // Release is called.
        if (c.disabled)
            cube->set_enabled(false);
        cube->Release();
        ObjectPool::spawned.Remove(token);
        PlayerJellyCube::BrokeFree.Remove(freeToken);
        if (c.disabled)
        {
            EXPECT_TRUE(spawned.empty());
            EXPECT_EQ(0, freed);
            EXPECT_EQ(cube, Player::current) << "still registered, still trapped";
            ObjectPool::Despawn(cube->get_gameObject());
            continue;
        }
        EXPECT_EQ(1, freed);
        // The order is part of the check: the debris comes before the freed skier.
        const std::vector<std::string> expected = c.withDebris ? std::vector<std::string>{"Jelly Debris", "Freed Skier"}
                                                               : std::vector<std::string>{"Freed Skier"};
        EXPECT_EQ(expected, spawned);
        if (c.withDebris)
        {
            // The debris starts at the cube and is thrown back and up.
            ZorvaEngine::GameObject* thrown = ObjectPool::GetPool(debris)->GetInUse().back();
            // No step has run since the release, so the debris still stands where it was spawned.
            EXPECT_NEAR(at.x, thrown->get_transform()->get_position().x, 1e-3f);
            Steps(5);
            EXPECT_LT(thrown->get_transform()->get_position().x, at.x - 0.5f);
            EXPECT_GT(thrown->get_transform()->get_position().y, at.y);
        }
        // After a release the current player is the freed skier, which has to go before the next
        // cube is spawned.
        ObjectPool::Despawn(Player::current->get_gameObject());
    }
}
