/*
 * Plays named frame animations on a procedural quad, taking each frame either from a mesh of its
 * own or from a cell of the texture atlas. Play chooses the animation and draws its first frame;
 * Update turns elapsed time into NextFrame steps and then draws once through ShowFrame. At the end
 * of an animation NextFrame decides what follows: a queued animation, a loop, a held last frame or
 * the default. The fields current, frame and frameTimer are shared by these methods, and current
 * is null while nothing plays.
 */
#include "Game/World/AnimatedQuadSprite.h"

#include "Game/Flow/FlowText.h"
#include "Game/World/WorldMeshSupport.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

using ZorvaEngine::Vector3;

namespace
{
// Compares contents, since equal names may be separate string objects. Two nulls match, but null
// does not match an empty text.
bool SameText(const scripthost::ManagedString* a, const scripthost::ManagedString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->text == b->text;
}

ZorvaEngine::AudioSource* AudioOf(ZorvaEngine::Component* component)
{
    auto* source = dynamic_cast<ZorvaEngine::AudioSource*>(component->get_audio());
    return worldmesh::IsLive(source) ? source : nullptr;
}
} // namespace

void AnimatedQuadSprite::Awake()
{
    ProceduralQuadMesh::Awake();
    // Recorded before any animation changes the scale. Play and Stop both work from this value, so
    // repeated rescaling never adds up.
    baseScale = get_transform()->get_localScale();
    if (animations == nullptr)
        return;
    for (int32_t i = 0; i < animations->GetLength(); ++i)
        if (QuadSpriteAnimation* animation = (*animations)[i]; animation != nullptr && animation->HasPreset())
            animation->ApplyPreset();
}

void AnimatedQuadSprite::Start()
{
    if (!flowtext::IsNullOrEmpty(defaultAnimation))
        Play(defaultAnimation);
}

void AnimatedQuadSprite::OnEnable()
{
    // Restarts the clock, so that with useRealTime the time spent disabled does not reach the next
    // Update as one large step.
    lastRealTime = ZorvaEngine::Time::get_realtimeSinceStartup();
    Start();
}

// Needs a non-null list, which Play checks first. With duplicate names the first entry wins.
QuadSpriteAnimation* AnimatedQuadSprite::Find(scripthost::ManagedString* name)
{
    for (int32_t i = 0; i < animations->GetLength(); ++i)
        if (QuadSpriteAnimation* animation = (*animations)[i]; animation != nullptr && SameText(animation->name, name))
            return animation;
    return nullptr;
}

bool AnimatedQuadSprite::Play(scripthost::ManagedString* name, bool restart)
{
    // The queue is emptied on every call, even one that fails or finds the animation already
    // playing. A caller may pass nextAnimation itself, because the parameter still points to the
    // old string.
    nextAnimation = scripthost::NewEmptyString();
    if (!restart && current != nullptr && SameText(current->name, name))
        return true;
    if (animations == nullptr)
        return false;
    QuadSpriteAnimation* next = Find(name);
    if (next == nullptr)
        return false;

    // Stops the source only while it still holds the outgoing animation's clip, so a clip set by
    // something else plays on.
    if (current != nullptr && flowtext::IsLive(current->sound))
        if (ZorvaEngine::AudioSource* source = AudioOf(this))
            if (ZorvaEngine::Object::op_Equality(source->get_clip(), current->sound->clip))
                source->Stop();

    current = next;
    frameTimer = 0.0f;
    // With keepFrame, frame 5 carries over into an animation of 8 frames, but one of 4 frames
    // begins at its startFrame.
    if (!next->keepFrame || frame >= next->GetFrameCount())
        frame = next->startFrame;

    if (frame >= next->GetFrameMeshCount())
    {
        // Atlas frames scale the quad by cell size relative to uvRect: a cell 128 wide on a uvRect
        // 64 wide doubles the base x scale. An axis where uvRect is about zero keeps its base
        // scale, which avoids a division by zero.
        Vector3 scale = baseScale;
        if (!ZorvaEngine::Mathf::Approximately(uvRect.get_width(), 0.0f))
            scale.x = baseScale.x * (next->cellRect.get_width() / uvRect.get_width());
        if (!ZorvaEngine::Mathf::Approximately(uvRect.get_height(), 0.0f))
            scale.y = baseScale.y * (next->cellRect.get_height() / uvRect.get_height());
        scale.z = baseScale.z;
        get_transform()->set_localScale(scale);
    }
    ShowFrame();

    if (flowtext::IsLive(next->sound) && flowtext::IsLive(next->sound->clip))
    {
        SoundManager* manager = SoundManager::Live();
        if (manager != nullptr && manager->IsSoundOn())
            if (ZorvaEngine::AudioSource* source = AudioOf(this))
            {
                source->set_clip(next->sound->clip);
                source->set_loop(next->loop);
                source->Play();
            }
    }
    return true;
}

void AnimatedQuadSprite::ShowFrame()
{
    if (current == nullptr)
        return;
    if (frame >= 0 && frame < current->GetFrameMeshCount())
    {
        GetMeshFilter()->set_mesh((*current->frameMeshes)[frame]);
        m_ShowingFrameMesh = true;
    }
    else
    {
        // After a frame mesh the quad goes back on the filter, or the atlas frames would never show.
        if (m_ShowingFrameMesh && mesh != nullptr)
        {
            GetMeshFilter()->set_mesh(mesh);
            m_ShowingFrameMesh = false;
        }
        float x = current->cellRect.get_x();
        float y = current->cellRect.get_y();
        const float width = current->cellRect.get_width();
        const float height = current->cellRect.get_height();
        // Cells run in rows: a cell that would pass the texture's right edge starts the next row at x = 0.
        for (int32_t step = 0; step < frame; ++step)
        {
            // With a texture 256 wide and 64 x 64 cells starting at (128, 0), frame 1 is at (192,
            // 0). For frame 2, x becomes 256 and the cell would end at 320, so it moves to (0,
            // 64).
            x += width;
            if (textureWidth < x + width)
            {
                x = 0.0f;
                y += height;
            }
        }
        SetUVRect(x, y, width, height);
    }
    if (current->GetPoseTrackCount() > 0)
        ApplyPoseTracks();
    frameDirty = false;
}

void AnimatedQuadSprite::ApplyPoseTracks()
{
    for (int32_t i = 0; i < current->GetPoseTrackCount(); ++i)
    {
        SpritePoseTrack* track = (*current->poseTracks)[i];
        // Keys are taken by frame number without blending. A track with fewer keys than the
        // animation has frames leaves its target where it was.
        if (track == nullptr || track->keys == nullptr || frame < 0 || frame >= track->keys->GetLength() ||
            !flowtext::IsLive(track->target))
            continue;
        SpritePoseKey* key = (*track->keys)[frame];
        if (key == nullptr)
            continue;
        track->target->set_localPosition(key->localPosition);
        track->target->set_localRotation(key->localRotation);
    }
}

void AnimatedQuadSprite::Update()
{
    float dt = ZorvaEngine::Time::get_deltaTime();
    if (useRealTime)
    {
        const float now = ZorvaEngine::Time::get_realtimeSinceStartup();
        dt = now - lastRealTime;
        lastRealTime = now;
    }
    if (current != nullptr && current->framesPerSecond > 0.0f)
    {
        frameTimer += speed * dt;
        const float d = 1.0f / current->framesPerSecond;
        frameDirty = false;
        // At 10 frames per second d is 0.1, so 0.25 seconds make two steps and leave 0.05 for the
        // next update. A switch of animation inside NextFrame zeroes frameTimer, which ends the
        // loop before the old d is applied to the new animation.
        while (d < frameTimer)
        {
            frameTimer -= d;
            NextFrame();
        }
        if (frameDirty)
            ShowFrame();
        else if (current != nullptr && current->GetPoseTrackCount() > 0)
            ApplyPoseTracks();
        return;
    }
    // Reached with nothing playing or a frame rate of zero: there is no end of animation to wait
    // for, so a queued name starts at once.
    if (!flowtext::IsNullOrEmpty(nextAnimation))
        Play(nextAnimation);
}

// Moves one frame on and only marks the change, leaving the drawing to Update. Where Play takes
// over, the mark is cleared because Play has already drawn. Holding the last of 4 frames steps
// from 3 to 4 and back to 3 without marking a redraw.
void AnimatedQuadSprite::NextFrame()
{
    if (current == nullptr)
        return;
    frame += 1;
    if (frame < current->GetFrameCount())
    {
        frameDirty = true;
        return;
    }
    if (!flowtext::IsNullOrEmpty(nextAnimation))
    {
        Play(nextAnimation);
        frameDirty = false;
    }
    else if (current->loop)
    {
        frame = 0;
        frameDirty = true;
    }
    else if (current->holdLastFrame)
        frame = current->GetFrameCount() - 1;
    else
    {
        Play(defaultAnimation);
        frameDirty = false;
    }
}

void AnimatedQuadSprite::PreviousFrame()
{
    if (current == nullptr)
        return;
    // Only the index moves, wrapping from 0 to the last frame; nothing is drawn or marked here.
    frame -= 1;
    if (frame < 0)
        frame = current->GetFrameCount() - 1;
}

void AnimatedQuadSprite::SetFrame(int32_t n)
{
    if (current == nullptr)
        return;
    const int32_t count = current->GetFrameCount();
    // The remainder keeps the sign of n, so negative numbers need the correction: with 8 frames,
    // -1 becomes 7 and 10 becomes 2.
    frame = n % count;
    if (frame < 0)
        frame += count;
    ShowFrame();
}

scripthost::ManagedString* AnimatedQuadSprite::GetAnimationName()
{
    if (current == nullptr || current->name == nullptr)
        return scripthost::NewEmptyString();
    return current->name;
}

void AnimatedQuadSprite::Stop()
{
    // With no current animation Update stops advancing frames, but a name still queued in
    // nextAnimation is played on the next update. An override mesh takes precedence over restoring
    // the quad, its scale and its uvRect.
    current = nullptr;
    if (flowtext::IsLive(overrideMesh))
    {
        GetMeshFilter()->set_mesh(overrideMesh);
        return;
    }
    get_transform()->set_localScale(baseScale);
    if (m_ShowingFrameMesh && mesh != nullptr)
    {
        GetMeshFilter()->set_mesh(mesh);
        m_ShowingFrameMesh = false;
    }
    SetUVRect(uvRect.get_x(), uvRect.get_y(), uvRect.get_width(), uvRect.get_height());
}

void AnimatedQuadSprite::RestartWith(AnimatedQuadSprite* other)
{
    if (!flowtext::IsLive(other) || current == nullptr || other->current == nullptr)
        return;
    // Both are restarted in the same call, so their frame timers begin at zero together. Nothing
    // restarts unless both have a current animation.
    Play(current->name, true);
    other->Play(other->current->name, true);
}

void AnimatedQuadSprite::DeclareScriptMembers(scripthost::ClassBuilder<AnimatedQuadSprite>& c)
{
    using S = AnimatedQuadSprite;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    // Play is registered twice under one name, and the casts tell its two overloads apart. The
    // current animation is marked as not serialized, being playback state.
    c.Field<&S::animations>("animations")
        .Field<&S::defaultAnimation>("defaultAnimation")
        .Field<&S::current>("current", kPrivate | scripthost::kFieldNotSerialized)
        .Field<&S::nextAnimation>("nextAnimation", kPrivate)
        .Field<&S::useRealTime>("useRealTime")
        .Field<&S::frame>("frame", kPrivate)
        .Field<&S::frameTimer>("frameTimer", kPrivate)
        .Field<&S::speed>("speed", kPrivate)
        .Field<&S::baseScale>("baseScale", kPrivate)
        .Field<&S::frameDirty>("frameDirty", kPrivate)
        .Field<&S::lastRealTime>("lastRealTime", kPrivate)
        .Method<&S::Awake>("Awake")
        .Method<&S::Start>("Start")
        .Method<&S::OnEnable>("OnEnable")
        .Method<&S::Update>("Update")
        .Method<&S::ShowFrame>("ShowFrame")
        .Method<static_cast<bool (S::*)(scripthost::ManagedString*)>(&S::Play)>("Play")
        .Method<static_cast<bool (S::*)(scripthost::ManagedString*, bool)>(&S::Play)>("Play")
        .Method<&S::GetAnimationName>("GetAnimationName")
        .Method<&S::GetFrame>("GetFrame")
        .Method<&S::SetFrame>("SetFrame")
        .Method<&S::SetNextAnimation>("SetNextAnimation")
        .Method<&S::SetSpeed>("SetSpeed")
        .Method<&S::NextFrame>("NextFrame")
        .Method<&S::PreviousFrame>("PreviousFrame")
        .Method<&S::Stop>("Stop")
        .Method<&S::RestartWith>("RestartWith");
}

void DeclareAnimatedQuadSpriteClasses(scripthost::ModuleBuilder& m)
{
    DeclareQuadSpriteAnimationClasses(m);
    m.Class<AnimatedQuadSprite>();
}
