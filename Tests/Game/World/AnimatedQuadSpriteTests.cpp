// The animated quad sprite in the started player on generated atlases of known size, stepped by the real
// player loop on the manual clock: the cells it shows, play and restart, kept frames, the end of an
// animation, stepping back, frame meshes, pose tracks, its sound, real-time stepping, its presets; and the
// behaviours that drive a sprite (the item-matched decoration, an attach node's attach animation).

#include "Game/Flow/Attachment.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/Sound.h"
#include "Game/Progress/ItemStore.h"
#include "Game/World/AnimatedQuadSprite.h"
#include "Game/World/BouncySurfaceMesh.h"
#include "Game/World/ItemMatchedDecoration.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Tests/Game/World/WorldTestSupport.h"
#include "Tools/ContentBuilder/WorldContent.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

namespace
{
// Sprites are built on inactive objects, given their fields, and then activated, so their first
// setup sees the finished configuration. The tests then advance time only through Frame and
// RunFor, which makes frame numbers and leftover timers predictable.
class AnimatedQuadSpriteTest : public WorldPlayerTest
{
  protected:
    void SetUp() override
    {
        WorldPlayerTest::SetUp();
        // A fatal assertion inside the base SetUp only returns from that function, so this has to
        // stop here before running frames on a half-built player.
        if (HasFatalFailure())
            return;
        // The frames after the level load catch the game clock up with the manual one; afterwards a frame's
        // game time is the clock's step.
        for (int i = 0; i < 3; ++i)
            Frame(0.1);
    }
    void TearDown() override
    {
        // The time scale is global engine state and one test sets it to 0. It goes back to 1
        // before the base teardown, so neither that nor the next test runs with a stopped game
        // clock.
        ZorvaEngine::Time::set_timeScale(1.0f);
        WorldPlayerTest::TearDown();
    }

    // Only the name is set; the tests lean on the defaults for the rest: four frames of 32 x 32
    // pixels starting at the atlas corner, 0.25 s per frame, start frame 0, looping, holding the
    // last frame, and not keeping the frame. Changing a default shifts the expected numbers in
    // nearly every test here.
    static QuadSpriteAnimation* Animation(const char* name) { return QuadSpriteAnimation::Create(flowtext::Str(name)); }
    // An inactive sprite on a width x height atlas with the animations; activate it to start.
    AnimatedQuadSprite* NewSprite(int32_t width, int32_t height, std::initializer_list<QuadSpriteAnimation*> list,
                                  const char* defaultName = nullptr)
    {
        ZorvaEngine::GameObject* object = NewTexturedObject("Sprite", width, height);
        auto* sprite = object->AddComponent<AnimatedQuadSprite>();
        // The script array has a fixed length, so it is sized from the list first and filled in
        // list order below.
        sprite->animations = scripthost::NewArrayOf<QuadSpriteAnimation*>(&scripthost::ClassOf<QuadSpriteAnimation>(),
                                                                          static_cast<int32_t>(list.size()));
        int32_t i = 0;
        for (QuadSpriteAnimation* animation : list)
            (*sprite->animations)[i++] = animation;
        // With a null name the field keeps its own default, and the sprite starts without any
        // current animation.
        if (defaultName != nullptr)
            sprite->defaultAnimation = flowtext::Str(defaultName);
        return sprite;
    }
    AnimatedQuadSprite* StartedSprite(int32_t width, int32_t height, std::initializer_list<QuadSpriteAnimation*> list,
                                      const char* defaultName)
    {
        AnimatedQuadSprite* sprite = NewSprite(width, height, list, defaultName);
        // Activation sets the sprite up and plays the default at once, so callers can read the
        // first frame and its cell before running a player frame.
        sprite->get_gameObject()->SetActive(true);
        return sprite;
    }

    // The pixel cell the quad shows (x from the left edge, y down from the top edge).
    static std::pair<float, float> ShownCell(AnimatedQuadSprite* sprite)
    {
        // This reads the sprite's own atlas mesh, not the mesh its filter holds. While a frame
        // mesh is showing, the result says nothing about what is on screen; ShownMesh answers
        // that.
        const std::vector<Vector2> uv = Elements<Vector2>(sprite->mesh->get_uv());
        // A mesh without exactly four corners gives -1, -1, which matches no expected cell, so a
        // comparison fails instead of reading past the end.
        if (uv.size() != 4u)
            return {-1.0f, -1.0f};
        // Corner 0 is the top left one, and v grows upwards while cells count down from the top,
        // hence 1 - v. On a 128 x 64 atlas uv (0.25, 0.5) gives x = 0.25 * 128 = 32 and y = 0.5 *
        // 64 = 32.
        return {uv[0].x * sprite->GetTextureWidth(), (1.0f - uv[0].y) * sprite->GetTextureHeight()};
    }
    static std::string NameOfAnimation(AnimatedQuadSprite* sprite)
    {
        return flowtext::Utf8(sprite->GetAnimationName());
    }
    static ZorvaEngine::Mesh* ShownMesh(AnimatedQuadSprite* sprite)
    {
        // The filter can hold either one of the animation's frame meshes or the sprite's own mesh,
        // so tests tell them apart by identity.
        return FilterOf(sprite->get_gameObject())->get_sharedMesh();
    }
};
} // namespace

TEST_F(AnimatedQuadSpriteTest, TheDefaultsStepAlongTheTopRowOfTheAtlasInThePlayerLoop)
{
    AnimatedQuadSprite* sprite = StartedSprite(128, 64, {Animation("Walk")}, "Walk");
    EXPECT_EQ("Walk", NameOfAnimation(sprite));
    // Frame 0 at activation, then one cell per quarter second (0.3 s frames leave 0.05 s more each time).
    const float expected[] = {0, 32, 64, 96, 0};
    // The leftover grows 0.05, 0.10, 0.15, 0.20 over the four updates. It stays below a whole 0.25
    // s frame, so each update takes exactly one step and the fourth wraps from frame 3 to 0.
    for (int i = 0; i < 5; ++i)
    {
        if (i > 0)
            Frame(0.3);
        EXPECT_EQ(i % 4, sprite->GetFrame()) << i;
        EXPECT_EQ(expected[i], ShownCell(sprite).first) << i;
        EXPECT_EQ(0.0f, ShownCell(sprite).second) << i;
    }
    // A fifth cell of the defaults wraps to the next row; on a 96-pixel atlas the fourth already does.
    struct Case
    {
        int32_t width;
        int32_t frames;
        int32_t frame;
        float x, y;
    };
    // A row holds width / 32 cells. At 128 pixels that is four, so frame 4 lands in column 0 of
    // row 1, at (0, 32). At 96 pixels it is three, so frame 3 wraps there while frame 2 is still
    // at (64, 0).
    for (const Case& c : {Case{128, 5, 4, 0, 32}, Case{96, 4, 3, 0, 32}, Case{96, 4, 2, 64, 0}})
    {
        QuadSpriteAnimation* animation = Animation("Wide");
        // SetFrame wraps by the frame count, so the count must exceed the frame asked for: with
        // the default of 4, frame 4 would turn into frame 0 and never reach the second row.
        animation->frameCount = c.frames;
        AnimatedQuadSprite* other = StartedSprite(c.width, 64, {animation}, "Wide");
        other->SetFrame(c.frame);
        EXPECT_EQ(c.x, ShownCell(other).first) << c.width << " " << c.frame;
        EXPECT_EQ(c.y, ShownCell(other).second) << c.width << " " << c.frame;
    }
}

TEST_F(AnimatedQuadSpriteTest, PlayWithoutRestartKeepsTheRunningAnimationAndRestartStartsAgain)
{
    QuadSpriteAnimation* walk = Animation("Walk");
    // A start frame other than 0 lets the restart below be told apart from a plain reset to the
    // first cell.
    walk->startFrame = 1;
    AnimatedQuadSprite* sprite = StartedSprite(128, 64, {walk, Animation("Idle")}, "Walk");
    EXPECT_EQ(1, sprite->GetFrame());
    // The first update steps to frame 2 and leaves 0.05 s; the second brings the timer to 0.15 s
    // without a step. Frame and timer now both differ from their restart values, so an unwanted
    // restart would show.
    Frame(0.3);
    Frame(0.1);
    ASSERT_EQ(2, sprite->GetFrame());
    const float timer = sprite->frameTimer;
    EXPECT_GT(timer, 0.0f);

    // A name is queued before the call so that clearing it can be observed, even though the
    // running animation itself is left alone.
    sprite->SetNextAnimation(flowtext::Str("Idle"));
    EXPECT_TRUE(sprite->Play(flowtext::Str("Walk")));
    EXPECT_EQ(2, sprite->GetFrame());
    EXPECT_EQ(timer, sprite->frameTimer);
    EXPECT_EQ("", flowtext::Utf8(sprite->nextAnimation)) << "the queued name is cleared in every case";

    EXPECT_TRUE(sprite->Play(flowtext::Str("Walk"), true));
    EXPECT_EQ(1, sprite->GetFrame());
    EXPECT_EQ(0.0f, sprite->frameTimer);
    EXPECT_EQ(32.0f, ShownCell(sprite).first);

    // An unknown name changes nothing but the queue.
    sprite->SetNextAnimation(flowtext::Str("Idle"));
    // Play reports an unknown name by returning false; the current animation and its frame
    // survive.
    EXPECT_FALSE(sprite->Play(flowtext::Str("Run")));
    EXPECT_EQ("Walk", NameOfAnimation(sprite));
    EXPECT_EQ(1, sprite->GetFrame());
    EXPECT_EQ("", flowtext::Utf8(sprite->nextAnimation));
}

TEST_F(AnimatedQuadSpriteTest, KeepFrameKeepsAFrameBelowTheNewFrameCount)
{
    struct Case
    {
        int32_t frameBefore;
        int32_t frameCount;
        int32_t startFrame;
        int32_t frameAfter;
    };
    // Frame 2 is below the count of 4 and stays. Frame 5 is not, so the start frame 1 is used
    // instead. Frame 3 is the last valid index and checks the edge of the comparison.
    const Case cases[] = {{2, 4, 0, 2}, {5, 4, 1, 1}, {3, 4, 0, 3}};
    for (const Case& c : cases)
    {
        QuadSpriteAnimation* run = Animation("Run");
        // Eight frames are needed to stand on frame 5 at all. With four, SetFrame(5) would wrap to
        // 1, which equals the expected start frame, and the second case would pass without testing
        // anything.
        run->frameCount = 8;
        QuadSpriteAnimation* kept = Animation("Kept");
        kept->keepFrame = true;
        kept->frameCount = c.frameCount;
        kept->startFrame = c.startFrame;
        AnimatedQuadSprite* sprite = StartedSprite(256, 64, {run, kept}, "Run");
        sprite->SetFrame(c.frameBefore);
        ASSERT_TRUE(sprite->Play(flowtext::Str("Kept")));
        EXPECT_EQ(c.frameAfter, sprite->GetFrame()) << c.frameBefore;
    }
    // Without keepFrame the new animation starts at its start frame.
    QuadSpriteAnimation* other = Animation("Other");
    AnimatedQuadSprite* sprite = StartedSprite(256, 64, {Animation("Run"), other}, "Run");
    sprite->SetFrame(2);
    sprite->Play(flowtext::Str("Other"));
    EXPECT_EQ(0, sprite->GetFrame());
}

TEST_F(AnimatedQuadSpriteTest, TheEndOfAnAnimationQueuesLoopsHoldsOrHandsOverToTheDefault)
{
    QuadSpriteAnimation* idle = Animation("Idle");
    // Idle sits on the second row while Jump and Land use the first, so the shown y alone tells
    // whether the default is really drawn.
    idle->cellRect = ZorvaEngine::Rect(0, 32, 32, 32);
    QuadSpriteAnimation* jump = Animation("Jump");
    jump->frameCount = 2;
    jump->loop = false;
    // Both flags must be off for a hand-over: loop would wrap to the first frame, and
    // holdLastFrame, on by default, would stay on the last one as Land does.
    jump->holdLastFrame = false;
    QuadSpriteAnimation* land = Animation("Land");
    land->frameCount = 2;
    land->loop = false;
    AnimatedQuadSprite* sprite = StartedSprite(128, 64, {idle, jump, land}, "Idle");
    // The first frame runs the start hook, which plays the default.
    Frame(0.1);

    // A one-shot hands over to the default animation at its end.
    ASSERT_TRUE(sprite->Play(flowtext::Str("Jump")));
    // Play left the timer at 0, so 0.3 s steps to frame 1 and leaves 0.05 s. The next 0.3 s makes
    // 0.35 s, which is past the last frame and ends the animation.
    Frame(0.3);
    EXPECT_EQ("Jump", NameOfAnimation(sprite));
    EXPECT_EQ(1, sprite->GetFrame());
    Frame(0.3);
    EXPECT_EQ("Idle", NameOfAnimation(sprite));
    EXPECT_EQ(0, sprite->GetFrame());
    EXPECT_EQ(32.0f, ShownCell(sprite).second);

    // A held animation stays on its last frame, also while the updates go on.
    sprite->Play(flowtext::Str("Land"));
    // Land lasts 2 * 0.25 = 0.5 s, so 1.2 s in steps of 0.3 s passes its end more than once and
    // the last frame has to survive repeated end handling.
    RunFor(1.2, 0.3);
    EXPECT_EQ("Land", NameOfAnimation(sprite));
    EXPECT_EQ(1, sprite->GetFrame());
    EXPECT_EQ(32.0f, ShownCell(sprite).first);

    // A queued name goes first at the end, and clears.
    sprite->Play(flowtext::Str("Jump"));
    sprite->SetNextAnimation(flowtext::Str("Land"));
    // Two updates take Jump to frame 1 and then to its end. Without the queued name it would have
    // gone to Idle, as above, so seeing Land proves the queue has priority over the default.
    RunFor(0.6, 0.3);
    EXPECT_EQ("Land", NameOfAnimation(sprite));
    EXPECT_EQ("", flowtext::Utf8(sprite->nextAnimation));

    // A one-shot that is itself the default keeps its last shown frame.
    QuadSpriteAnimation* once = Animation("Once");
    once->frameCount = 2;
    once->loop = false;
    once->holdLastFrame = false;
    AnimatedQuadSprite* alone = StartedSprite(128, 64, {once}, "Once");
    // The 0.9 s run goes past the 0.5 s that the two frames last. The default it would hand over
    // to is itself, so the name stays and the cell of frame 1 remains visible.
    RunFor(0.9, 0.3);
    EXPECT_EQ("Once", NameOfAnimation(alone));
    EXPECT_EQ(32.0f, ShownCell(alone).first);
}

TEST_F(AnimatedQuadSpriteTest, StepsCountTheTimerStrictlyAndPreviousFrameDoesNotRedraw)
{
    AnimatedQuadSprite* sprite = StartedSprite(128, 64, {Animation("Walk")}, "Walk");
    // Twice the speed turns a 0.25 s frame into 0.5 s of animation time: one step, 0.25 s left (not above
    // the 0.25 s a frame lasts), so the next update of any length steps again.
    sprite->SetSpeed(2.0f);
    // The restart brings the timer back to 0, so the numbers below start from a known point.
    sprite->Play(flowtext::Str("Walk"), true);
    Frame(0.25);
    EXPECT_EQ(1, sprite->GetFrame());
    // An exact comparison works because 0.25 and 0.5 have exact binary values. It pins the strict
    // test: a timer equal to the frame length does not step.
    EXPECT_EQ(0.25f, sprite->frameTimer);
    // Adding 0.01 * 2 gives 0.27 s, just above 0.25 s, so even this short update steps.
    Frame(0.01);
    EXPECT_EQ(2, sprite->GetFrame());

    // From here on the frame moves only through direct calls, with no player frame in between.
    sprite->SetSpeed(0.0f);
    sprite->SetFrame(0);
    const std::pair<float, float> shown = ShownCell(sprite);
    // Going back from frame 0 wraps to the last frame, 3, but the quad keeps showing cell 0 until
    // something else draws. A caller that needs the picture to follow must not rely on this call
    // alone.
    sprite->PreviousFrame();
    EXPECT_EQ(3, sprite->GetFrame());
    EXPECT_EQ(shown, ShownCell(sprite)) << "stepping back does not redraw";
    sprite->NextFrame();
    EXPECT_EQ(0, sprite->GetFrame()) << "the end of a looping animation wraps";

    // Frames are taken modulo the frame count, from the end for negative frames.
    for (const std::pair<int32_t, int32_t>& c : {std::pair{6, 2}, std::pair{4, 0}, std::pair{-1, 3}})
    {
        // With four frames, 6 becomes 2, 4 becomes 0 and -1 becomes 3. The % operator alone would
        // give -1 for the last one, so negative frames need an extra correction. Unlike
        // PreviousFrame, this call also redraws.
        sprite->SetFrame(c.first);
        EXPECT_EQ(c.second, sprite->GetFrame()) << c.first;
        EXPECT_EQ(32.0f * static_cast<float>(c.second), ShownCell(sprite).first) << c.first;
    }
}

TEST_F(AnimatedQuadSpriteTest, AFrameCountBelowOneCountsAsOne)
{
    QuadSpriteAnimation* broken = Animation("Broken");
    // A count of 0 must not reach a modulo as it is, since dividing by zero is undefined. Taken as
    // 1, each way of moving, whether SetFrame, timed steps or stepping back, ends on frame 0.
    broken->frameCount = 0;
    broken->startFrame = 0;
    AnimatedQuadSprite* sprite = StartedSprite(128, 64, {broken}, "Broken");
    sprite->SetFrame(5);
    EXPECT_EQ(0, sprite->GetFrame());
    RunFor(1.2, 0.3);
    EXPECT_EQ(0, sprite->GetFrame());
    sprite->PreviousFrame();
    EXPECT_EQ(0, sprite->GetFrame());
    EXPECT_EQ(0.0f, ShownCell(sprite).first);
}

TEST_F(AnimatedQuadSpriteTest, NoAnimationNameIsEmptyAndStopShowsTheBaseRectangle)
{
    // No default name is given, so activation leaves the sprite without a current animation.
    AnimatedQuadSprite* sprite = NewSprite(128, 64, {Animation("Walk")});
    // The base rectangle is twice the default cell in both directions, so the scale must change
    // when an animation starts: 2 * 32 / 64 = 1.
    sprite->uvRect = ZorvaEngine::Rect(0, 0, 64, 64);
    sprite->get_transform()->set_localScale(Vector3(2, 2, 1));
    sprite->get_gameObject()->SetActive(true);
    EXPECT_EQ("", NameOfAnimation(sprite));
    sprite->SetFrame(2);
    EXPECT_EQ(0, sprite->GetFrame()) << "without a current animation nothing changes";

    // An atlas animation scales the captured scale by its cell size over uvRect's.
    ASSERT_TRUE(sprite->Play(flowtext::Str("Walk")));
    const Vector3 scaled = sprite->get_transform()->get_localScale();
    EXPECT_EQ(1.0f, scaled.x);
    EXPECT_EQ(1.0f, scaled.y);
    EXPECT_EQ(1.0f, scaled.z);
    sprite->SetFrame(1);
    EXPECT_EQ(32.0f, ShownCell(sprite).first);

    sprite->Stop();
    EXPECT_EQ("", NameOfAnimation(sprite));
    // Stop has to return to the captured scale of 2. Keeping the animation's scale of 1 would draw
    // the 64-pixel base rectangle at half its size.
    const Vector3 restored = sprite->get_transform()->get_localScale();
    EXPECT_EQ(2.0f, restored.x);
    EXPECT_EQ(2.0f, restored.y);
    const std::vector<Vector2> uv = Elements<Vector2>(sprite->mesh->get_uv());
    ASSERT_EQ(4u, uv.size());
    EXPECT_EQ(0.0f, uv[0].x);
    // The base rectangle spans 64 of the atlas's 128 pixels across, so the right edge is at u =
    // 0.5; it covers the full height of 64, so the bottom edge is at v = 0.
    EXPECT_EQ(0.5f, uv[2].x);
    EXPECT_EQ(0.0f, uv[1].y);
    RunFor(0.6, 0.3);
    EXPECT_EQ(0.5f, Elements<Vector2>(sprite->mesh->get_uv())[2].x) << "a stopped sprite no longer steps";
}

TEST_F(AnimatedQuadSpriteTest, FrameMeshesShowFirstThenAtlasCells)
{
    QuadSpriteAnimation* animation = Animation("Meshes");
    // Two meshes for four frames: frames 0 and 1 show a mesh, frames 2 and 3 fall back to the
    // atlas.
    animation->frameMeshes = scripthost::NewArrayOf<ZorvaEngine::Mesh*>(&scripthost::ClassOf<ZorvaEngine::Mesh>(), 2);
    ZorvaEngine::Mesh* first = ZorvaEngine::Mesh::Create();
    ZorvaEngine::Mesh* second = ZorvaEngine::Mesh::Create();
    (*animation->frameMeshes)[0] = first;
    (*animation->frameMeshes)[1] = second;
    AnimatedQuadSprite* sprite = StartedSprite(128, 64, {animation}, "Meshes");
    EXPECT_TRUE(ZorvaEngine::Object::op_Equality(ShownMesh(sprite), first));
    Frame(0.3);
    EXPECT_TRUE(ZorvaEngine::Object::op_Equality(ShownMesh(sprite), second));
    Frame(0.3);
    EXPECT_EQ(2, sprite->GetFrame());
    // The filter must get the sprite's own mesh back after a frame mesh; otherwise the cell would
    // be updated on a mesh nobody sees.
    EXPECT_TRUE(ZorvaEngine::Object::op_Equality(ShownMesh(sprite), sprite->mesh));
    // Cells are chosen by the frame number itself, not counted from the end of the meshes, so
    // frame 2 shows x = 2 * 32 = 64 and not the first cell.
    EXPECT_EQ(64.0f, ShownCell(sprite).first);
    Frame(0.3);
    EXPECT_EQ(96.0f, ShownCell(sprite).first);
    Frame(0.3);
    // After wrapping to frame 0 the frame mesh takes over from the atlas again.
    EXPECT_TRUE(ZorvaEngine::Object::op_Equality(ShownMesh(sprite), first));
}

TEST_F(AnimatedQuadSpriteTest, PoseTracksPinTheirTargetsEveryFrame)
{
    ZorvaEngine::GameObject* held = NewObject("Held");
    ZorvaEngine::GameObject* missing = NewObject("Gone");
    QuadSpriteAnimation* animation = Animation("Carry");
    animation->poseTracks = scripthost::NewArrayOf<SpritePoseTrack*>(&scripthost::ClassOf<SpritePoseTrack>(), 2);
    // The first track gets a living target, the second one that is destroyed before the sprite
    // starts.
    for (int32_t t = 0; t < 2; ++t)
    {
        auto* track = scripthost::Heap::New<SpritePoseTrack>(&scripthost::ClassOf<SpritePoseTrack>());
        track->target = (t == 0 ? held : missing)->get_transform();
        // Keys for frames 0 and 1 only.
        track->keys = scripthost::NewArrayOf<SpritePoseKey*>(&scripthost::ClassOf<SpritePoseKey>(), 2);
        // Key k places the target at x = k + 1 with no rotation, so x = 1 stands for frame 0 and x
        // = 2 for frame 1.
        for (int32_t k = 0; k < 2; ++k)
            (*track->keys)[k] =
                SpritePoseKey::Create(Vector3(static_cast<float>(k + 1), 0, 0), ZorvaEngine::Quaternion(0, 0, 0, 1));
        (*animation->poseTracks)[t] = track;
    }
    // Destroying the target leaves the second track pointing at a dead transform. The sprite has
    // to pass over it and still pose the first track's target.
    ZorvaEngine::Object::DestroyImmediate(missing);
    AnimatedQuadSprite* sprite = StartedSprite(128, 64, {animation}, "Carry");
    // The key of the first frame is already applied at activation, before any update.
    EXPECT_EQ(1.0f, held->get_transform()->get_localPosition().x);
    held->get_transform()->set_localPosition(Vector3(9, 9, 9));
    Frame(0.1);
    EXPECT_EQ(1.0f, held->get_transform()->get_localPosition().x) << "pinned between steps";
    // The timer goes from 0.1 to 0.3 s, which steps to frame 1 and applies its key.
    Frame(0.2);
    EXPECT_EQ(1, sprite->GetFrame());
    EXPECT_EQ(2.0f, held->get_transform()->get_localPosition().x);
    Frame(0.3);
    EXPECT_EQ(2, sprite->GetFrame());
    held->get_transform()->set_localPosition(Vector3(7, 0, 0));
    // The leftover of 0.10 s grows to 0.20 s, so the sprite stays on frame 2. Having no key there,
    // the track leaves the position set from outside as it is.
    Frame(0.1);
    EXPECT_EQ(7.0f, held->get_transform()->get_localPosition().x) << "no key for frame 2";
}

TEST_F(AnimatedQuadSpriteTest, TheSoundStartsOnTheAudioSourceOnlyWithSoundOn)
{
    ZorvaEngine::GameObject* managerObject = NewObject("Test Sound Manager");
    managerObject->AddComponent<ZorvaEngine::AudioSource>();
    auto* manager = managerObject->AddComponent<SoundManager>();
    // The sound switch is flipped on this manager below, so it has to be the one that Live
    // returns.
    ASSERT_EQ(SoundManager::Live(), manager);

    auto* clip = ZorvaEngine::AudioClip::Create(flowtext::Str("Hum"), 4410, 1, 44100, false, false);
    auto* quiet = ZorvaEngine::AudioClip::Create(flowtext::Str("Quiet"), 4410, 1, 44100, false, false);
    QuadSpriteAnimation* hum = Animation("Hum");
    hum->sound = Sound::Create(clip, false);
    QuadSpriteAnimation* other = Animation("Other");
    // The two animations differ in looping, so the source's loop flag shows which of them set it
    // last.
    other->loop = false;
    other->sound = Sound::Create(quiet, false);
    AnimatedQuadSprite* sprite = NewSprite(128, 64, {hum, other});
    // The source is added while the object is still inactive, so it is present from the sprite's
    // first setup on.
    auto* source = sprite->get_gameObject()->AddComponent<ZorvaEngine::AudioSource>();
    sprite->get_gameObject()->SetActive(true);

    manager->SetSoundOn(false);
    ASSERT_TRUE(sprite->Play(flowtext::Str("Hum")));
    // With sound off the animation still starts, but the source is not even given the clip.
    EXPECT_EQ(nullptr, source->get_clip());
    EXPECT_FALSE(source->get_isPlaying());

    manager->SetSoundOn(true);
    // Hum is already the current animation, so only a restart starts it afresh, sound included.
    ASSERT_TRUE(sprite->Play(flowtext::Str("Hum"), true));
    EXPECT_TRUE(ZorvaEngine::Object::op_Equality(source->get_clip(), clip));
    EXPECT_TRUE(source->get_loop());
    EXPECT_TRUE(source->get_isPlaying());

    // Switching away stops the source that plays the old animation's clip, then starts the new one.
    ASSERT_TRUE(sprite->Play(flowtext::Str("Other")));
    EXPECT_TRUE(ZorvaEngine::Object::op_Equality(source->get_clip(), quiet));
    EXPECT_FALSE(source->get_loop());
    manager->SetSoundOn(false);
    // This leaves Other while its clip is on the source. The stop must not depend on the sound
    // switch, or a clip started earlier would go on after sound is turned off.
    ASSERT_TRUE(sprite->Play(flowtext::Str("Hum")));
    EXPECT_FALSE(source->get_isPlaying()) << "the old clip stops even with sound off";
}

TEST_F(AnimatedQuadSpriteTest, RealTimeSpritesStepWithTheGameClockStopped)
{
    AnimatedQuadSprite* real = NewSprite(128, 64, {Animation("Walk")}, "Walk");
    // The flag is set before activation, so the sprite runs on real time from its first update.
    real->useRealTime = true;
    real->get_gameObject()->SetActive(true);
    AnimatedQuadSprite* game = StartedSprite(128, 64, {Animation("Walk")}, "Walk");
    // Both sprites have started by now; from here the scaled frame time is 0 and only unscaled
    // time moves.
    ZorvaEngine::Time::set_timeScale(0.0f);
    Frame(0.3);
    Frame(0.3);
    EXPECT_EQ(0, game->GetFrame());
    // 0.6 s of real time is enough for two steps of 0.25 s. The check is a lower bound, so the
    // expected cell below is taken from the frame actually reached.
    EXPECT_GE(real->GetFrame(), 2);
    EXPECT_EQ(32.0f * static_cast<float>(real->GetFrame()), ShownCell(real).first);
}

TEST_F(AnimatedQuadSpriteTest, RestartWithRunsTwoSpritesInStep)
{
    AnimatedQuadSprite* a = StartedSprite(128, 64, {Animation("Walk")}, "Walk");
    Frame(0.3);
    AnimatedQuadSprite* b = StartedSprite(128, 64, {Animation("Walk")}, "Walk");
    Frame(0.1);
    // Before this call the sprites are apart: the first is on frame 1, the second, started one
    // update later, on frame 0. Both timers must be reset, or they would step in different
    // updates.
    a->RestartWith(b);
    EXPECT_EQ(0, a->GetFrame());
    EXPECT_EQ(0.0f, a->frameTimer);
    EXPECT_EQ(0.0f, b->frameTimer);
    RunFor(0.9, 0.3);
    EXPECT_EQ(a->GetFrame(), b->GetFrame());
    // A null partner must be accepted.
    a->RestartWith(nullptr);
}

TEST_F(AnimatedQuadSpriteTest, PresetsCopyTheirMarkedFieldsByName)
{
    QuadSpriteAnimationPreset* preset = QuadSpriteAnimationPreset::Create(flowtext::Str("Run Preset"));
    // Until run->preset takes it, the preset is referenced only by this local, so a handle holds
    // on to it.
    m_Kept.push_back(scripthost::Heap::NewHandle(preset));
    // Each value differs from the animation's default (16 against 32 pixels, 6 against 4 frames,
    // 12 against 4 per second, and so on), so a field that was not copied shows up.
    preset->cellRect = ZorvaEngine::Rect(0, 32, 16, 16);
    preset->frameCount = 6;
    preset->startFrame = 2;
    preset->framesPerSecond = 12.0f;
    preset->loop = false;
    preset->holdLastFrame = false;

    QuadSpriteAnimation* run = Animation("Run");
    run->keepFrame = true;
    run->preset = preset;
    AnimatedQuadSprite* sprite = StartedSprite(128, 64, {run}, "Run");
    // Applied at awake: every marked field, and nothing else.
    EXPECT_EQ(16.0f, run->cellRect.get_width());
    EXPECT_EQ(32.0f, run->cellRect.get_y());
    EXPECT_EQ(6, run->frameCount);
    EXPECT_EQ(2, run->startFrame);
    EXPECT_EQ(12.0f, run->framesPerSecond);
    EXPECT_FALSE(run->loop);
    EXPECT_FALSE(run->holdLastFrame);
    EXPECT_TRUE(run->keepFrame);
    EXPECT_EQ("Run", flowtext::Utf8(run->name));
    // keepFrame is no preset field: it stays set and keeps frame 0, the preset's first cell.
    EXPECT_EQ(0, sprite->GetFrame());
    EXPECT_EQ(32.0f, ShownCell(sprite).second);
    EXPECT_TRUE(preset->Matches(run));

    QuadSpriteAnimation* copy = run->Clone();
    EXPECT_EQ("Run", flowtext::Utf8(copy->name));
    EXPECT_EQ(6, copy->frameCount);
    // A clone takes over the name and the preset fields but neither keepFrame nor the link to the
    // preset, so later preset changes do not reach it through that link.
    EXPECT_FALSE(copy->keepFrame);
    EXPECT_EQ(nullptr, copy->preset);

    // Capturing writes the animation's values only when they differ.
    run->frameCount = 3;
    EXPECT_FALSE(preset->Matches(run));
    // Data flows the other way here, from the animation into the preset, so the edited count of 3
    // becomes the preset's value.
    preset->CaptureFrom(run);
    EXPECT_EQ(3, preset->frameCount);
    EXPECT_EQ(16.0f, preset->cellRect.get_width());

    QuadSpriteAnimation* later = Animation("Later");
    EXPECT_FALSE(later->HasPreset());
    // Assigning a preset this way applies it at once, with no need for a sprite to start, and
    // brings the count captured just before.
    later->SetPreset(preset);
    EXPECT_TRUE(later->HasPreset());
    EXPECT_EQ(3, later->frameCount);
    EXPECT_EQ("QuadSprite_Hero_Run_Preset",
              flowtext::Utf8(QuadSpriteAnimationPreset::MakeAssetName(flowtext::Str("Hero"), run)));
}

TEST_F(AnimatedQuadSpriteTest, ADecorationShowsItsRendererAndSpriteOnlyWhileTheSelectedItemMatches)
{
    auto* store = NewBehaviour<ItemStore>("Items");
    auto* hatItem = NewBehaviour<Item>("Top Hat");
    ZorvaEngine::GameObject* hat = hatItem->get_gameObject();
    ZorvaEngine::GameObject* cap = NewObject("Cap");
    // The decoration's group with the hat chosen.
    ItemGroup* group = store->AddGroup(ItemGroup::Create(GameConstants::kDecorationItemId));
    group->Items = scripthost::NewArrayOf<Item*>(&scripthost::ClassOf<Item>(), 1);
    (*group->Items)[0] = hatItem;
    // Starting from no selection makes choosing entry 0 a real change.
    group->Current = -1;
    group->Select(0, false);

    AnimatedQuadSprite* sprite = NewSprite(64, 32, {Animation("Wave")}, "Wave");
    ZorvaEngine::GameObject* object = sprite->get_gameObject();
    auto* renderer = dynamic_cast<ZorvaEngine::Renderer*>(object->get_renderer());
    ASSERT_TRUE(IsLive(renderer));
    // The script side has no enabled getter for renderers; the engine's component answers.
    auto enabled = [&] { return static_cast<::Renderer*>(renderer->m_CachedPtr)->GetEnabled(); };
    ZorvaEngine::GameObject* hidden = NewObject("Hidden");
    // The decoration is added while the object is inactive, so both of its object fields are set
    // before it first runs.
    auto* decoration = object->AddComponent<ItemMatchedDecoration>();
    decoration->hiddenObject = hidden;
    decoration->matchObject = hat;
    object->SetActive(true);
    EXPECT_FALSE(hidden->get_activeSelf());
    EXPECT_TRUE(enabled());
    EXPECT_TRUE(sprite->get_enabled());

    // Deactivating the object also turns its renderer off. The match is evaluated again on
    // activation, which is why each case below changes matchObject while inactive and then
    // reactivates.
    object->SetActive(false);
    EXPECT_FALSE(enabled());
    decoration->matchObject = cap;
    object->SetActive(true);
    EXPECT_FALSE(enabled()) << "the selected item is another";
    EXPECT_FALSE(sprite->get_enabled());
    object->SetActive(false);
    decoration->matchObject = nullptr;
    // The renderer is still off from the previous case. Turning it on first makes sure that the
    // result below comes from the decoration and is no leftover.
    renderer->set_enabled(true);
    object->SetActive(true);
    EXPECT_FALSE(enabled()) << "without an object to match";
}

TEST_F(AnimatedQuadSpriteTest, AnAttachNodePlaysItsAttachAnimationOnTheAttachmentsSprite)
{
    AnimatedQuadSprite* sprite = NewSprite(128, 64, {Animation("Idle"), Animation("Pop")}, "Idle");
    // This is an ordinary living object used as the template. It is activated, so it plays Idle
    // itself and can show that it is left untouched.
    ZorvaEngine::GameObject* prefab = sprite->get_gameObject();
    auto* attachment = prefab->AddComponent<Attachment>();
    attachment->sprite = sprite;
    prefab->SetActive(true);
    AttachNode* node = NewBehaviour<AttachNode>("Head");
    node->acceptedKinds = 1;
    node->attachAnimation = flowtext::Str("Pop");
    node->Attach(attachment);
    // The node keeps a copy of the attachment, not the object passed in, so the result has to be
    // fetched from the node.
    Attachment* attached = node->GetAttached();
    ASSERT_TRUE(IsLive(attached));
    auto* copy = dynamic_cast<AnimatedQuadSprite*>(attached->sprite);
    ASSERT_TRUE(IsLive(copy));
    // The copy's sprite reference must point at the copy's own component; if it still pointed at
    // the template, the attach animation would play on the wrong object.
    EXPECT_NE(copy, sprite);
    EXPECT_EQ("Pop", NameOfAnimation(copy));
    EXPECT_EQ("Idle", NameOfAnimation(sprite));
}

TEST_F(AnimatedQuadSpriteTest, TheBuildersPresetsReachTheAnimationsOfItsSpritePrefab)
{
    // The prefab, its presets and its atlas come from level 0's shared assets through the serialized file.
    auto* prefab = dynamic_cast<ZorvaEngine::GameObject*>(ZorvaEngine::Resources::Load(
        flowtext::Str("world/animated sprite"), ZorvaEngine::TypeOf<ZorvaEngine::GameObject>()));
    ASSERT_TRUE(IsLive(prefab));
    auto* copy = dynamic_cast<ZorvaEngine::GameObject*>(ZorvaEngine::Object::Instantiate(prefab));
    ASSERT_TRUE(IsLive(copy));
    auto* sprite = copy->GetComponent<AnimatedQuadSprite>();
    ASSERT_TRUE(IsLive(sprite));
    ASSERT_NE(nullptr, sprite->animations);
    // The lengths must agree before the loop, which indexes the animations by preset number.
    ASSERT_EQ(GetWorldPresetCount(), sprite->animations->GetLength());
    for (int i = 0; i < GetWorldPresetCount(); ++i)
    {
        const WorldPresetDescription& expected = GetWorldPreset(i);
        QuadSpriteAnimation* animation = (*sprite->animations)[i];
        ASSERT_NE(nullptr, animation);
        SCOPED_TRACE(expected.name);
        // This has to be fatal, because the next check reads the preset's name.
        ASSERT_TRUE(animation->HasPreset());
        EXPECT_EQ(expected.name, NameOf(animation->preset));
        EXPECT_EQ(expected.cellX, animation->cellRect.get_x());
        EXPECT_EQ(expected.cellY, animation->cellRect.get_y());
        EXPECT_EQ(expected.cellWidth, animation->cellRect.get_width());
        EXPECT_EQ(expected.cellHeight, animation->cellRect.get_height());
        EXPECT_EQ(expected.frameCount, animation->frameCount);
        EXPECT_EQ(expected.startFrame, animation->startFrame);
        EXPECT_EQ(expected.framesPerSecond, animation->framesPerSecond);
        EXPECT_EQ(expected.loop, animation->loop);
        EXPECT_EQ(expected.holdLastFrame, animation->holdLastFrame);
    }
    // It runs on the builder's atlas: the walk steps at 8 frames per second along the top row.
    EXPECT_EQ(static_cast<float>(kSpriteAtlasWidth), sprite->GetTextureWidth());
    EXPECT_EQ(static_cast<float>(kSpriteAtlasHeight), sprite->GetTextureHeight());
    EXPECT_EQ("Walk", NameOfAnimation(sprite));
    // At 8 frames per second a frame lasts 0.125 s, so 0.15 s makes exactly one step.
    Frame(0.15);
    EXPECT_EQ(1, sprite->GetFrame());
    EXPECT_EQ(32.0f, ShownCell(sprite).first);
    ASSERT_TRUE(sprite->Play(flowtext::Str("Spin")));
    EXPECT_EQ(32.0f, ShownCell(sprite).second);
}

TEST_F(AnimatedQuadSpriteTest, EveryMeshPrefabOfTheBuilderBuildsItsMeshOnItsAtlas)
{
    for (int i = 0; i < GetWorldPrefabCount(); ++i)
    {
        SCOPED_TRACE(GetWorldPrefabName(i));
        auto* prefab = dynamic_cast<ZorvaEngine::GameObject*>(ZorvaEngine::Resources::Load(
            flowtext::Str(GetWorldPrefabResourcePath(i)), ZorvaEngine::TypeOf<ZorvaEngine::GameObject>()));
        ASSERT_TRUE(IsLive(prefab));
        EXPECT_EQ(GetWorldPrefabName(i), NameOf(prefab));
        auto* copy = dynamic_cast<ZorvaEngine::GameObject*>(ZorvaEngine::Object::Instantiate(prefab));
        ASSERT_TRUE(IsLive(copy));
        EXPECT_TRUE(IsLive(copy->GetComponent(flowtext::Str(GetWorldPrefabClass(i)))));
        // One player frame runs before the mesh is read, so building done in the first update
        // counts too.
        Frame(0.1);
        ZorvaEngine::Mesh* mesh = FilterOf(copy)->get_sharedMesh();
        ASSERT_TRUE(IsLive(mesh));
        // Even the simplest of these meshes, a quad, needs four corners.
        EXPECT_GE(mesh->get_vertexCount(), 4);
        EXPECT_FALSE(ZorvaEngine::Object::op_Equality(FilterOf(prefab)->get_sharedMesh(), mesh))
            << "the copy builds a mesh of its own";
        // Only some prefabs carry this component; for the others the lookup gives null and the
        // block is skipped.
        if (auto* surface = copy->GetComponent<BouncySurfaceMesh>())
        {
            // Its curve fields were read on the loading thread: each has its native curve (empty here).
            ASSERT_NE(nullptr, surface->impactCurve);
            EXPECT_EQ(0.0f, surface->impactCurve->Evaluate(1.0f));
            EXPECT_EQ(0, surface->impactCurve->get_length());
        }
        // A null name means that the prefab has no second component to check.
        if (const char* extra = GetWorldPrefabExtraClass(i))
        {
            // The flasher enabled after the quad gives the quad's mesh its base colours.
            EXPECT_TRUE(IsLive(copy->GetComponent(flowtext::Str(extra))));
            const std::vector<ZorvaEngine::Color> colours = Elements<ZorvaEngine::Color>(mesh->get_colors());
            // One colour per quad corner. The check is fatal because the first element is read
            // next, and without colours that would go past the end.
            ASSERT_EQ(4u, colours.size());
            EXPECT_EQ(1.0f, colours[0].b);
        }
    }
}
