// The pursuing hazard through the real player loop over a flat slope: it follows the ground, catches a
// grounded main player once per life, rests ahead of the view, narrows to a point at its head, sinks the
// lower edge of airborne points, fades its sound once the run is over and strengthens in stages.

#include "Game/Player/PlayerLinks.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Game/World/Terrain/SlopeGameLink.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Tests/Game/Player/PlayerTestSupport.h"

#include <cmath>

namespace
{
class PursuingHazardTest : public SlopePlayerTest
{
  protected:
    void SetUp() override
    {
        SlopePlayerTest::SetUp();
        // The links as the game's module filled them; tests replace entries and the tear-down puts them back.
        m_SavedLink = SlopeGameLink::Get();
        // Both links are stored as copies, taken after the base set-up has run, so replacing an
        // entry in a test does not change what is put back.
        m_SavedPlayerLinks = GetPlayerLinks();
    }
    void TearDown() override
    {
        // The tests install lambdas that refer to their own local variables, and those are gone
        // once the test body has returned. The links are put back before the base tear-down so
        // that nothing running there can call them.
        SlopeGameLink::Get() = m_SavedLink;
        GetPlayerLinks() = m_SavedPlayerLinks;
        SlopePlayerTest::TearDown();
    }

    // A hazard at the position, configured before it wakes.
    PursuingHazard* NewHazard(Vector3 at, const std::function<void(PursuingHazard&)>& configure = {})
    {
        ZorvaEngine::GameObject* object = NewObject("Hazard");
        // The component does not wake while its object is inactive, so the position and whatever
        // configure sets, such as stages or an animation with children, are in place when
        // SetActive(true) starts it.
        object->SetActive(false);
        object->get_transform()->set_position(at);
        auto* hazard = object->AddComponent<PursuingHazard>();
        if (configure)
            configure(*hazard);
        object->SetActive(true);
        return hazard;
    }
    static PursuingHazardStage* Stage(float duration, float gain)
    {
        auto* stage = scripthost::Heap::New<PursuingHazardStage>(&scripthost::ClassOf<PursuingHazardStage>());
        stage->duration = duration;
        // All four gains share one number, so a single expected offset can be followed through
        // speed, reach and animation time alike.
        stage->maxSpeedGain = stage->minSpeedGain = stage->reachGain = stage->animationTimeGain = gain;
        return stage;
    }

    SlopeGameLink m_SavedLink;
    PlayerLinks m_SavedPlayerLinks;
};
} // namespace

TEST_F(PursuingHazardTest, ItFollowsTheGroundTowardsTheViewAndNarrowsToAPointAtItsHead)
{
    const Vector3 start = OnGround(0.0f, 0.0f);
    PlaceCamera(start.x + 10.0f, 0.0f);
    PursuingHazard* hazard = NewHazard(start);
    // 25 frames of 0.02 s make half a second, so moving more than 8 units means an average above
    // 16 units a second.
    for (int frame = 0; frame < 25; ++frame)
        Frame(0.02);
    const Vector3 p = hazard->get_transform()->get_position();
    EXPECT_FALSE(hazard->dormant);
    EXPECT_GT(p.x, start.x + 8.0f) << "at least minSpeed for half a second";
    EXPECT_NEAR(0.0f, p.y, 1e-4f) << "on the ground";
    EXPECT_NEAR(0.0f, hazard->groundHeight, 1e-4f);

    // The head: the band narrows from full width at the cap's end to nothing at the body.
    auto& trail = *hazard->trail;
    EXPECT_FLOAT_EQ(0.0f, trail[0]->width);
    for (int32_t i = 1; i < hazard->capPoints; ++i)
        EXPECT_GE(trail[i]->width + 1e-6f, trail[i - 1]->width) << i;
    // Index 0 is the head and capPoints is the first point at full width, so the loop above covers
    // the narrowing part only.
    EXPECT_FLOAT_EQ(1.0f, trail[hazard->capPoints]->width);
    // Each trail point owns two vertices, 2i and 2i + 1. At the head the width is 0, so both edges
    // fall together on the hazard's own position.
    EXPECT_LT(Vector3::Distance((*hazard->vertices)[0], p), 1e-5f);
    EXPECT_LT(Vector3::Distance((*hazard->vertices)[1], p), 1e-5f);
    // Inside the band behind the head; above its reach outside, though inside the mesh's bounds.
    const Vector3 behind = trail[hazard->capPoints + 2]->position;
    EXPECT_TRUE(hazard->Contains(behind + Vector3(0.0f, 1.0f, 0.0f)));
    EXPECT_FALSE(hazard->Contains(behind + Vector3(0.0f, hazard->reach + 0.5f, 0.0f)));
}

TEST_F(PursuingHazardTest, AheadOfTheViewItRestsAndAnAirbornePointSinksToItsGround)
{
    const Vector3 start = OnGround(0.0f, 0.0f);
    // With the camera 500 units behind, the hazard lies ahead of the view and rests. Its trail
    // then stays where it is, and the height set by hand below is the only thing that makes a
    // point sink.
    PlaceCamera(start.x - 500.0f, 0.0f);
    PursuingHazard* hazard = NewHazard(start);
    Frame(0.1);
    EXPECT_TRUE(hazard->dormant);
    PursuingHazardTrailPoint* point = (*hazard->trail)[30];
    // A vertical up vector makes the lower edge move straight down, so the sink can be read from
    // the vertex's y alone.
    point->up = Vector3(0.0f, 1.0f, 0.0f);
    point->heightAboveGround = 3.0f;
    Frame(0.1);
    Frame(0.1);
    EXPECT_NEAR(1.0f, point->sink, 1e-4f) << "sinkRate 5 per second";
    // Point 30 owns vertices 60 and 61. Two frames of 0.1 s at 5 per second give a sink of 1,
    // which is added to the depth below the point.
    EXPECT_NEAR(point->position.y - (hazard->depth + point->sink), (*hazard->vertices)[60].y, 1e-4f);
    // Ten more frames would bring the sink to 6 at the same rate, so the result of 3 shows that it
    // stops at the height above the ground.
    for (int frame = 0; frame < 10; ++frame)
        Frame(0.1);
    EXPECT_FLOAT_EQ(3.0f, point->sink) << "down to the ground it was recorded over";
    EXPECT_EQ(0.0f, Vector3::Distance(start, hazard->get_transform()->get_position())) << "no move ahead of the view";
}

TEST_F(PursuingHazardTest, ItCatchesAGroundedMainPlayerOncePerLife)
{
    Player* player = Spawn(NewForm("Skier"), OnGround(0.0f));
    ASSERT_NE(player, nullptr);
    // The pull holds the player down on the slope, which matters because only a grounded player is
    // caught.
    player->motor->gravity = -10.0f;
    PlaceCamera(OnGround(0.0f).x, 0.0f);
    int caught = 0;
    GetPlayerLinks().playerCaught = [&](Player* p)
    {
        EXPECT_EQ(p, player);
        ++caught;
    };
    NewHazard(OnGround(-8.0f, 0.0f));
    // The hazard starts 8 units behind the player and has 60 frames, 1.2 s, to reach it. The loop
    // ends at the first catch, so the count checked next is the first one.
    for (int frame = 0; frame < 60 && caught == 0; ++frame)
        Frame(0.02);
    EXPECT_EQ(1, caught);
    EXPECT_TRUE(player->caught);
    // The hazard goes on for another 0.4 s after the catch; a second call of the link would raise
    // the count to 2.
    for (int frame = 0; frame < 20; ++frame)
        Frame(0.02);
    EXPECT_EQ(1, caught) << "once per life";
}

TEST_F(PursuingHazardTest, ItsSoundFadesOnceTheRunIsOver)
{
    const Vector3 start = OnGround(0.0f, 0.0f);
    PlaceCamera(start.x + 10.0f, 0.0f);
    PursuingHazard* hazard = NewHazard(start);
    // The source joins after the hazard has woken but before its first frame, so the hazard must
    // not depend on finding it while waking.
    auto* source = hazard->get_gameObject()->AddComponent<ZorvaEngine::AudioSource>();
    source->set_volume(1.0f);
    int32_t state = 3;
    // The link reads the local variable at each call, so assigning to state is enough to change
    // the game's state between frames. The volume stays at 1 with 3 and falls with 5.
    SlopeGameLink::Get().gameState = [&] { return state; };
    Frame(0.02);
    EXPECT_FLOAT_EQ(1.0f, source->get_volume());
    state = 5;
    // Ten frames last 0.2 s, so getting below 0.5 takes a fade of more than 2.5 per second on
    // average.
    for (int frame = 0; frame < 10; ++frame)
        Frame(0.02);
    EXPECT_LT(source->get_volume(), 0.5f);
}

TEST_F(PursuingHazardTest, StagesStrengthenItOverTheRunAndNoStagesKeepTheBaseValues)
{
    const Vector3 start = OnGround(0.0f, 0.0f);
    PlaceCamera(start.x - 500.0f, 0.0f);
    float distance = 0.0f;
    SlopeGameLink::Get().runDistance = [&] { return distance; };
    PursuingHazard* staged = NewHazard(start,
                                       [&](PursuingHazard& h)
                                       {
                                           h.stages = scripthost::NewArrayOf<PursuingHazardStage*>(
                                               &scripthost::ClassOf<PursuingHazardStage>(), 2);
                                           (*h.stages)[0] = Stage(50.0f, 4.0f);
                                           (*h.stages)[1] = Stage(50.0f, 2.0f);
                                       });
    PursuingHazard* plain = NewHazard(
        start + Vector3(0.0f, 0.0f, 1.0f), [](PursuingHazard& h)
        { h.stages = scripthost::NewArrayOf<PursuingHazardStage*>(&scripthost::ClassOf<PursuingHazardStage>(), 0); });
    struct Case
    {
        float distance;
        int32_t stage;
        float maxSpeed;
        float reach;
        float animationTime;
    };
    // The base values are 40, 10 and 0, and each stage adds its gain in proportion to the distance
    // covered in it. At 25 half of the first gain counts, 40 + 2 = 42. At 75 the first counts in
    // full and the second by half, 40 + 4 + 1 = 45. From 100 on both are full, 46, and the index
    // stays on the last stage.
    const Case cases[] = {{25.0f, 0, 42.0f, 12.0f, 2.0f},
                          {75.0f, 1, 45.0f, 15.0f, 5.0f},
                          {500.0f, 1, 46.0f, 16.0f, 6.0f},
                          {900.0f, 1, 46.0f, 16.0f, 6.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        distance = c.distance;
        // One frame per case is enough because the values follow from the distance itself and are
        // not built up over time, even across the jump from 75 to 500.
        Frame(0.02);
        EXPECT_EQ(c.stage, staged->stageIndex);
        EXPECT_FLOAT_EQ(c.maxSpeed, staged->maxSpeed);
        EXPECT_FLOAT_EQ(c.reach, staged->reach);
        EXPECT_FLOAT_EQ(c.animationTime, staged->animationTime);
        // An empty stage array leaves the base values alone at every distance.
        EXPECT_FLOAT_EQ(40.0f, plain->maxSpeed);
        EXPECT_FLOAT_EQ(10.0f, plain->reach);
    }
}

TEST_F(PursuingHazardTest, TheStagesScrubItsAnimationAndRestingSwitchesTheEmittersUnderIt)
{
    const Vector3 start = OnGround(0.0f, 0.0f);
    PlaceCamera(start.x - 500.0f, 0.0f);
    // Halfway through a stage 50 long, so its gain of 4 gives an animation time of 2 s.
    float distance = 25.0f;
    SlopeGameLink::Get().runDistance = [&] { return distance; };
    ZorvaEngine::ParticleEmitter* emitter = nullptr;
    ZorvaEngine::Animation* animation = nullptr;
    PursuingHazard* hazard =
        NewHazard(start,
                  [&](PursuingHazard& h)
                  {
                      h.stages =
                          scripthost::NewArrayOf<PursuingHazardStage*>(&scripthost::ClassOf<PursuingHazardStage>(), 1);
                      (*h.stages)[0] = Stage(50.0f, 4.0f);
                      ZorvaEngine::GameObject* body = NewObject("Body");
                      body->get_transform()->set_parent(h.get_transform());
                      animation = dynamic_cast<ZorvaEngine::Animation*>(body->AddComponent(flowtext::Str("Animation")));
                      ASSERT_NE(animation, nullptr);
                      ZorvaEngine::AnimationClip* clip = ZorvaEngine::AnimationClip::Create();
                      clip->set_name(flowtext::Str("Surge"));
                      // The body rises 2 units a second of the clip.
                      clip->SetCurve(flowtext::Str(""), ZorvaEngine::TypeOf<ZorvaEngine::Transform>(),
                                     flowtext::Str("m_LocalPosition.y"),
                                     ZorvaEngine::AnimationCurve::Linear(0.0f, 0.0f, 4.0f, 8.0f));
                      animation->AddClip(clip, flowtext::Str("Surge"));
                      animation->set_clip(clip);
                      ZorvaEngine::GameObject* sparks = NewObject("Sparks");
                      // The emitter sits under the body that carries the animation, since that is
                      // where the hazard gathers its emitters when it starts.
                      sparks->get_transform()->set_parent(body->get_transform());
                      sparks->AddComponent(flowtext::Str("EllipsoidParticleEmitter"));
                      sparks->AddComponent(flowtext::Str("ParticleAnimator"));
                      emitter = sparks->GetComponent<ZorvaEngine::ParticleEmitter>();
                      h.animation = animation;
                  });
    // A failed assertion inside the lambda only leaves the lambda. The emitter is then still null,
    // so this check is what stops the test itself.
    ASSERT_NE(emitter, nullptr);
    Frame(0.02);
    ASSERT_EQ(1u, hazard->emitters.size()) << "found under the animation at start";
    ASSERT_NE(hazard->animationState, nullptr);
    // Half of the stage's animation time gain, set in the hazard's Update; the playing default state then moved
    // on by the frame's 0.02 s in the component's update, which sampled it.
    EXPECT_NEAR(2.02f, hazard->animationState->get_time(), 1e-4f) << "half of the stage's animation time gain";
    // The curve rises from 0 to 8 over 4 s, so the clip time of 2.02 s puts the body at 4.04.
    EXPECT_NEAR(4.04f, animation->get_transform()->get_localPosition().y, 1e-3f);
    // Ahead of the view the hazard rests with its emitters off; in view they emit again.
    EXPECT_TRUE(hazard->dormant);
    EXPECT_FALSE(emitter->get_emit());
    PlaceCamera(start.x + 10.0f, 0.0f);
    Frame(0.02);
    EXPECT_FALSE(hazard->dormant);
    EXPECT_TRUE(emitter->get_emit());
}
