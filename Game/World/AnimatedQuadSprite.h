#pragma once
// AnimatedQuadSprite: the flip-book sprite of the game's characters, creatures and animated world objects. The
// procedural quad shows one cell of a texture atlas, and a named animation steps that cell through the atlas
// at its frame rate (or swaps in one prepared mesh per frame). At its end an animation hands over to the
// queued animation, loops, holds its last frame or falls back to the default animation; it can start a sound
// on the object's audio source and pose other transforms per frame.

#include "Game/World/ProceduralQuadMesh.h"
#include "Game/World/QuadSpriteAnimation.h"

#include <cstdint>

class AnimatedQuadSprite : public ProceduralQuadMesh
{
    ZORVA_SCRIPT_CLASS(AnimatedQuadSprite, ProceduralQuadMesh, "", "AnimatedQuadSprite")
  public:
    // Searched in order by name.
    scripthost::ArrayOf<QuadSpriteAnimation*>* animations = nullptr;
    // Played at start, when enabled and when a one-shot animation ends.
    scripthost::ManagedString* defaultAnimation = nullptr;
    QuadSpriteAnimation* current = nullptr;
    // Played when the current animation reaches its end.
    scripthost::ManagedString* nextAnimation = nullptr;
    // Step on the real-time clock instead of scaled game time.
    bool useRealTime = false;
    int32_t frame = 0;
    // Seconds accumulated towards the next frame.
    float frameTimer = 0.0f;
    float speed = 1.0f;
    // The local scale captured at awake; atlas animations scale it by their cell size over uvRect's.
    ZorvaEngine::Vector3 baseScale;
    bool frameDirty = false;
    float lastRealTime = 0.0f;

    void Awake() override;
    virtual void Update();
    virtual void ShowFrame();
    void Start();
    void OnEnable();

    bool Play(scripthost::ManagedString* name) { return Play(name, false); }
    // True when the animation was found or already runs (without restart nothing changes then).
    bool Play(scripthost::ManagedString* name, bool restart);
    // The current animation's name, or the empty text.
    scripthost::ManagedString* GetAnimationName();
    int32_t GetFrame() { return frame; }
    // Frame n modulo the frame count (counted from the end for negative n), shown at once.
    void SetFrame(int32_t n);
    void SetNextAnimation(scripthost::ManagedString* name) { nextAnimation = name; }
    void SetSpeed(float value) { speed = value; }
    void NextFrame();
    // Steps back without showing the frame.
    void PreviousFrame();
    void Stop();
    // Restarts this sprite's current animation, then the other's, so the two run in step.
    void RestartWith(AnimatedQuadSprite* other);

    static void DeclareScriptMembers(scripthost::ClassBuilder<AnimatedQuadSprite>& c);

  private:
    void ApplyPoseTracks();
    QuadSpriteAnimation* Find(scripthost::ManagedString* name);
    // A frame mesh of the current animation is on the filter, so an atlas frame puts the quad back first.
    bool m_ShowingFrameMesh = false;
};

void DeclareAnimatedQuadSpriteClasses(scripthost::ModuleBuilder& m);
