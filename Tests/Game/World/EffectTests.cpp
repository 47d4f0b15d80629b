// The slope's effect behaviours in the started player, frame by frame through the real loop: the trails and
// their drivers, the camera shake trigger and the surface effects with their sounds.

#include "Game/Flow/FollowCamera.h"
#include "Game/World/FXSurfaceEffect.h"
#include "Game/World/FlamePowerup.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/PooledParticleEffect.h"
#include "Game/World/TrailEffects.h"
#include "Game/World/TrailLine.h"
#include "Runtime/Particles/LineRenderer.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Tests/Game/Flow/SoundTestSupport.h"
#include "Tools/ContentBuilder/EffectContent.h"

#include <functional>

namespace
{

// Loads every asset of level 0's shared assets (the preload table at path ID 1 lists them all).
void LoadSharedAssetsOfLevelZero()
{
    // A failed ASSERT returns from this helper only; the calling test goes on and fails later on
    // the objects it misses.
    PPtr<PreloadData> table(GetPersistentManager()->GetInstanceIDFromPath("sharedassets0.assets", 1));
    ASSERT_NE(nullptr, static_cast<PreloadData*>(table));
    // Turning the PPtr into a pointer is what loads the asset, so the cast is needed although its
    // result is dropped.
    for (const PPtr<Object>& asset : table->m_Assets)
        (void)static_cast<Object*>(asset);
}
using ZorvaEngine::Vector3;

// Fixture for the effect behaviours. Its helpers build each component on an object of its own, so
// hiding a trail's object does not switch off the fader or effect that drives it.
class EffectTest : public SoundPlayerTest
{
  protected:
    // A component made on an inactive object, filled, then woken by activating the object.
    template <class T>
    T* Make(const char* name, const std::function<void(T&)>& fill = {}, std::initializer_list<const char*> before = {})
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        // While the object is inactive the added components do not wake, which gives fill the time
        // to set references and values that waking code may read.
        object->SetActive(false);
        // These go on first, in list order, so that the main component finds them on its object
        // when it wakes.
        for (const char* component : before)
            EXPECT_NE(nullptr, object->AddComponent(flowtext::Str(component))) << component;
        T* made = object->AddComponent<T>();
        // An empty function may not be called, and the default argument is empty.
        if (fill)
            fill(*made);
        object->SetActive(true);
        return made;
    }
    TrailLine* MakeTrail(const char* name, const std::function<void(TrailLine&)>& fill = {})
    {
        // The line renderer has to be on the object before the trail, which keeps a reference to
        // it in its line field.
        return Make<TrailLine>(name, fill, {"LineRenderer"});
    }
    // Goes from the script-side wrapper to the engine's own renderer, so the tests read what would
    // be drawn and not what the trail remembers. The trail's line must be live.
    static ::LineRenderer& Native(TrailLine* trail) { return *static_cast<::LineRenderer*>(trail->line->m_CachedPtr); }
};
} // namespace

TEST_F(EffectTest, AFullTrailHoldsItsNewestPointsNewestFirstOnTheLine)
{
    TrailLine* trail = MakeTrail("Trail", [](TrailLine& t) { t.maxPoints = 3; });
    ASSERT_TRUE(IsLive(trail->line));
    ZorvaEngine::Transform* at = trail->get_transform();
    Frame(0.02); // starts with its first point at the origin
    EXPECT_EQ(1u, Native(trail).GetPositions().size());
    // Moving less than minDistance only moves the newest entry.
    at->set_position({0.1f, 0.0f, 0.0f});
    Frame(0.02);
    // The index is still 0: the move to 0.1 overwrote the first point instead of adding a second
    // one.
    EXPECT_EQ(0, trail->path.lastIndex);
    EXPECT_FLOAT_EQ(0.1f, trail->path.points[0].x);
    // The smallest of these moves is 0.9, from 0.1 to 1, and each one is long enough to add a
    // point.
    for (float x : {1.0f, 2.0f, 3.0f, 4.0f})
    {
        at->set_position({x, 0.0f, 0.0f});
        Frame(0.02);
    }
    // Five points added (0.1, 1, 2, 3, 4): the last three remain, vertex 0 the newest.
    const dynamic_array<Vector3f>& line = Native(trail).GetPositions();
    ASSERT_EQ(3u, line.size());
    // The line runs in the opposite order to the path: the newest point is vertex 0 here but sits
    // at lastIndex 2 in the path.
    EXPECT_FLOAT_EQ(4.0f, line[0].x);
    EXPECT_FLOAT_EQ(3.0f, line[1].x);
    EXPECT_FLOAT_EQ(2.0f, line[2].x);
    EXPECT_EQ(2, trail->path.lastIndex);

    trail->set_enabled(false);
    // Read from the native renderer, since disabling the trail component alone would leave a
    // separate renderer drawing.
    EXPECT_FALSE(Native(trail).GetEnabled()) << "a disabled trail hides its line";
    trail->set_enabled(true);
    EXPECT_TRUE(Native(trail).GetEnabled());
}

TEST_F(EffectTest, ATrailFaderFallsAtItsRateAndHidesTheTrailWhenFaint)
{
    TrailLine* trail = MakeTrail("Faded Trail");
    // The trail is already awake and visible here; waking the fader is what hides it.
    auto* fader = Make<TrailFader>("Fader", [&](TrailFader& f) { f.trail = trail; });
    EXPECT_FALSE(trail->get_gameObject()->get_activeSelf()) << "hidden when enabled";
    fader->SetTarget(1.0f);
    Frame(0.02);
    EXPECT_TRUE(trail->get_gameObject()->get_activeSelf());
    // The rise is not limited by the rate: after a single 0.02 s frame the width is already the
    // full 1, where 2 per second would have given 0.04.
    EXPECT_FLOAT_EQ(1.0f, trail->GetWidth());
    fader->SetTarget(0.0f);
    Frame(0.1);
    // One frame of 0.1 s at 2 per second takes 0.2 off the 1.
    EXPECT_NEAR(0.8f, fader->current, 1e-4f) << "2 per second";
    EXPECT_NEAR(0.8f, trail->GetWidth(), 1e-4f);
    // From 0.8 at 0.2 a frame zero is reached in four frames; the fifth leaves room for rounding.
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.1);
    EXPECT_EQ(0.0f, fader->current);
    EXPECT_FALSE(trail->get_gameObject()->get_activeSelf());
}

TEST_F(EffectTest, AShakeWeakensWithTheDistanceFromTheCameraAndEndsAtItsRange)
{
    FollowCamera* camera = FollowCamera::Live();
    ASSERT_NE(nullptr, camera) << "level 0's main camera follows the game";
    // Read once for all cases. No frame runs in the loop, so the camera stays where it was
    // measured.
    const Vector3 eye = camera->get_transform()->get_position();
    struct Case
    {
        float distance;
        float requested; // 0: no shake asked for
    };
    // The expected strength falls linearly to nothing at a distance of 10: at 5 half of the 3 is
    // left, 1.5, and at 10 exactly there is no shake any more.
    for (const Case& c : {Case{5.0f, 0.5f * 3.0f}, Case{0.0f, 3.0f}, Case{10.0f, 0.0f}, Case{12.0f, 0.0f}})
    {
        // The camera keeps its last shake, so it is cleared to let each case see only its own
        // request.
        camera->shakeRemaining = camera->shakeStrength = 0.0f;
        // Depth does not count: only the x-y distance does.
        auto* trigger = Make<ShakeTrigger>("Shake",
                                           [&](ShakeTrigger& t)
                                           {
                                               t.strength = 3.0f;
                                               t.duration = 0.4f;
                                               // The factors 0.6 and 0.8 form a 3-4-5 triangle, so
                                               // the x-y offset is exactly c.distance long. The
                                               // extra 7 in depth would weaken even the case at
                                               // distance 0 if it were counted.
                                               t.get_transform()->set_position(
                                                   eye + Vector3(c.distance * 0.6f, c.distance * 0.8f, 7.0f));
                                           });
        EXPECT_NEAR(c.requested, camera->shakeStrength, 1e-5f) << c.distance;
        // The duration is not cleared between cases, so without a new request it would still show
        // the value of an earlier one.
        if (c.requested > 0.0f)
        {
            EXPECT_FLOAT_EQ(0.4f, camera->shakeDuration);
        }
        // No frame has run since the trigger was made: the request and the switching off both
        // happen while its object is being activated.
        EXPECT_FALSE(trigger->get_gameObject()->get_activeSelf()) << "a trigger shakes once and goes";
    }
}

TEST_F(EffectTest, ASpeedEffectShowsItsTrailByStrength)
{
    TrailLine* trail = MakeTrail("Speed Trail");
    auto* speed = Make<SpeedEffect>("Speed",
                                    [&](SpeedEffect& s)
                                    {
                                        s.trail = trail;
                                        s.widthScale = 2.0f;
                                    });
    // The trail was visible until the effect woke, so waking at no strength hides it.
    EXPECT_FALSE(trail->get_gameObject()->get_activeSelf());
    speed->SetStrength(0.25f);
    EXPECT_TRUE(trail->get_gameObject()->get_activeSelf());
    // The width is strength times widthScale, 0.25 * 2. It is there at once, without a frame in
    // between.
    EXPECT_FLOAT_EQ(0.5f, trail->GetWidth());
    // Zero strength hides the whole trail object instead of leaving a line of no width.
    speed->SetStrength(0.0f);
    EXPECT_FALSE(trail->get_gameObject()->get_activeSelf());
}

namespace
{
// Adds a complete surface effect to the effect fixture: a trail, sound settings and three sounds,
// of which the loop is the one that stays on the effect's own source.
class SurfaceEffectTest : public EffectTest
{
  protected:
    // The caller's fill runs after the defaults and before the effect wakes, so it can replace any
    // of them or add a particle system. The effect comes back started, with its audio source made.
    FXSurfaceEffect* MakeEffect(const std::function<void(FXSurfaceEffect&)>& fill = {})
    {
        TrailLine* trail = MakeTrail("Surface Trail");
        auto* effect = Make<FXSurfaceEffect>("Snow Spray",
                                             [&](FXSurfaceEffect& e)
                                             {
                                                 e.trail = trail;
                                                 e.audioSettings = SoundSourceSettings::Create();
                                                 e.loopSound = MakeSound("Slide", 2.0);
                                                 e.landingSound = MakeSound("Land", 0.2);
                                                 e.impactSound = MakeSound("Impact", 0.2);
                                                 if (fill)
                                                     fill(e);
                                             });
        Frame(0.02); // starts: the effect's source is made
        EXPECT_TRUE(IsLive(effect->audio));
        return effect;
    }
};
} // namespace

TEST_F(SurfaceEffectTest, IntensityDrivesTheTrailWidthAndTheVolume)
{
    FXSurfaceEffect* effect = MakeEffect();
    effect->SetEmitting(true);
    // SetEmitting acts at once; the trail and the sound are on before another frame runs.
    EXPECT_TRUE(effect->trail->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(effect->audio->get_isPlaying());
    EXPECT_TRUE(effect->audio->get_loop());
    effect->SetIntensity(0.5f);
    EXPECT_FLOAT_EQ(1.0f, effect->trail->GetWidth()) << "the default scale 2";
    // The same width read from the native renderer shows that it was passed on and not merely
    // stored.
    EXPECT_FLOAT_EQ(1.0f, Native(effect->trail).GetParameters().startWidth);
    // The volume is the intensity itself, without the trail's scale of 2.
    EXPECT_FLOAT_EQ(0.5f, effect->audio->get_volume());

    // The landing sound plays over the sliding loop, which goes on looping.
    effect->PlayLandingSound();
    EXPECT_TRUE(effect->audio->get_isPlaying());
    EXPECT_TRUE(effect->audio->get_loop());
    // The source still holds the loop's clip, so the landing sound was played without replacing
    // it.
    EXPECT_EQ(effect->loopSound->clip, effect->audio->get_clip());
}

TEST_F(SurfaceEffectTest, OfTwoImpactsWithinTheIntervalOnlyTheFirstPlays)
{
    FXSurfaceEffect* effect = MakeEffect();
    // Lets the clock run on from the start, so that a played impact records a time clearly above
    // 0.
    RunFor(1.0, 0.1);
    effect->PlayImpactSound(30.0f);
    const float first = effect->lastImpactTime;
    EXPECT_GT(first, 0.0f) << "played";
    RunFor(0.3, 0.1);
    // The strength is the same as before, so only the 0.3 s since the first impact can be the
    // reason for dropping it.
    effect->PlayImpactSound(30.0f);
    EXPECT_EQ(first, effect->lastImpactTime) << "within 0.5 s: dropped";
    RunFor(0.3, 0.1);
    // Now 0.6 s after the first impact but only 0.3 s after the dropped one. That it plays shows
    // that a dropped impact does not restart the interval.
    effect->PlayImpactSound(5.0f);
    EXPECT_GT(effect->lastImpactTime, first);
}

TEST_F(SurfaceEffectTest, EnablingSwitchesEveryOutputOffEvenWhenNotEmitting)
{
    ZorvaEngine::GameObject* sprayObject = NewObject("Spray");
    ASSERT_NE(nullptr, sprayObject->AddComponent(flowtext::Str("ParticleSystem")));
    auto* spray = sprayObject->GetComponent<ZorvaEngine::ParticleSystem>();
    FXSurfaceEffect* effect = MakeEffect([&](FXSurfaceEffect& e) { e.steadySystem = spray; });
    // Disabling first makes the later set_enabled(true) a real change, which is needed for the
    // enabling code to run.
    effect->set_enabled(false);
    // Outputs left on behind the effect's back while it reads as not emitting.
    effect->emitting = false;
    spray->set_enableEmission(true);
    effect->trail->get_gameObject()->SetActive(true);
    // The effect already reads as not emitting, so code that skipped an unchanged state would
    // leave the spray and the trail on. Enabling has to switch them off regardless.
    effect->set_enabled(true);
    EXPECT_FALSE(effect->IsEmitting());
    EXPECT_FALSE(spray->get_enableEmission());
    EXPECT_FALSE(effect->trail->get_gameObject()->get_activeSelf());
}

TEST_F(SurfaceEffectTest, WithSoundOffTheSourceIsLeftAloneAndSwitchingOnStartsTheLoop)
{
    FXSurfaceEffect* effect = MakeEffect();
    Sound* other = MakeSound("Other", 2.0);
    m_Manager->SetSoundOn(false);
    // A foreign clip playing on the effect's source makes any interference visible, as a changed
    // clip or a stopped source.
    effect->audio->set_clip(other->clip);
    effect->audio->Play();
    effect->SetEmitting(true);
    EXPECT_EQ(other->clip, effect->audio->get_clip()) << "the source is left alone";
    effect->SetEmitting(false);
    EXPECT_TRUE(effect->audio->get_isPlaying());
    // Stopped by hand so that the playing source seen after the switch can only have been started
    // by it.
    effect->audio->Stop();
    // Emission starts while the sound is off; the effect has to remember it for the moment the
    // sound comes on.
    effect->SetEmitting(true);
    m_Manager->SetSoundOn(true);
    EXPECT_EQ(effect->loopSound->clip, effect->audio->get_clip()) << "the loop starts with the switch";
    EXPECT_TRUE(effect->audio->get_isPlaying());
    // With the sound on, ending the emission does stop the source, unlike the same call further
    // up.
    effect->SetEmitting(false);
    EXPECT_FALSE(effect->audio->get_isPlaying());
}

TEST_F(EffectTest, LevelZeroPreloadsItsEffectsAndHoldsOneSurfaceEffectPerKindAndTheFlame)
{
    ObjectPool* pool = ObjectPool::instance;
    ASSERT_TRUE(IsLive(pool));
    ASSERT_NE(nullptr, pool->preload);
    ASSERT_EQ(2, pool->preload->GetLength());
    ZorvaEngine::GameObject* burst = (*pool->preload)[0]->prefab;
    ASSERT_TRUE(IsLive(burst));
    EXPECT_EQ("Snow Burst", NameOf(burst));
    // Both counts are read before anything is spawned, while all preloaded instances are still
    // free.
    EXPECT_EQ(kPreloadedBursts, ObjectPool::GetPool(burst)->CountFree());
    EXPECT_EQ(kPreloadedTrails, ObjectPool::GetPool((*pool->preload)[1]->prefab)->CountFree());

    // A burst from the pool plays once and goes back by itself.
    ZorvaEngine::GameObject* spawned =
        ObjectPool::Spawn(burst, Vector3(0.0f, 0.0f, 0.0f), ZorvaEngine::Quaternion::get_identity());
    ASSERT_TRUE(IsLive(spawned));
    EXPECT_TRUE(IsLive(spawned->GetComponent<PooledParticleEffect>()));
    // The limit of 100 frames, 5 s of game time, ends the loop even if the burst never returns to
    // the pool.
    for (int frame = 0; frame < 100 && spawned->get_activeSelf(); ++frame)
        Frame(0.05);
    EXPECT_FALSE(spawned->get_activeSelf()) << "returned once its particles are gone";

    // Nothing in level 0 holds the surface effects and the flame yet (the skier will), so the level load's
    // unused-asset pass let them go: load the level's shared assets back through their preload table.
    LoadSharedAssetsOfLevelZero();
    // One surface effect per kind, each with its spray and its trail.
    bool seen[kSurfaceTypeCount] = {};
    // This search also finds inactive objects and loaded prefabs, which a search of the scene
    // alone would miss. It sees only what is in memory, hence the load before it.
    ZorvaEngine::ManagedArray* effects =
        ZorvaEngine::Resources::FindObjectsOfTypeAll(ZorvaEngine::TypeOf<FXSurfaceEffect>());
    for (int32_t i = 0; effects != nullptr && i < effects->GetLength(); ++i)
        if (auto* effect = dynamic_cast<FXSurfaceEffect*>(effects->At<ZorvaEngine::Object*>(i)))
        {
            // The range is asserted before the kind is used as an index into seen; a failure
            // leaves the test before the write.
            ASSERT_GE(effect->surfaceType, 0);
            ASSERT_LT(effect->surfaceType, kSurfaceTypeCount);
            seen[effect->surfaceType] = true;
            EXPECT_TRUE(IsLive(effect->steadySystem));
            EXPECT_TRUE(IsLive(effect->trail));
            EXPECT_TRUE(IsLive(effect->audioSettings));
            EXPECT_EQ(GetSurfaceEffectName(effect->surfaceType), NameOf(effect->get_gameObject()));
        }
    // Catches a kind without an effect, and also the case where the search found nothing and the
    // loop never ran.
    for (int32_t kind = 0; kind < kSurfaceTypeCount; ++kind)
        EXPECT_TRUE(seen[kind]) << kind;

    ZorvaEngine::ManagedArray* flames =
        ZorvaEngine::Resources::FindObjectsOfTypeAll(ZorvaEngine::TypeOf<FlamePowerup>());
    ASSERT_NE(nullptr, flames);
    ASSERT_EQ(1, flames->GetLength());
    auto* flame = dynamic_cast<FlamePowerup*>(flames->At<ZorvaEngine::Object*>(0));
    ASSERT_NE(nullptr, flame);
    for (FlamePowerupLevel* level : {flame->level1, flame->level2, flame->level3, flame->level4})
    {
        ASSERT_NE(nullptr, level);
        EXPECT_TRUE(IsLive(level->emitterPrefab));
        EXPECT_TRUE(IsLive(level->trailPrefab));
    }
    EXPECT_TRUE(IsLive(flame->chargeEmitterPrefab));
    EXPECT_TRUE(IsLive(flame->chargeSystemPrefab));
}
