#pragma once
// The records of the flip-book sprite: one named animation (QuadSpriteAnimation), the per-frame poses of
// other transforms it carries (SpritePoseTrack, SpritePoseKey), and the shared preset asset whose settings
// are copied into an animation (QuadSpriteAnimationPreset). The copy goes field by field through the script
// host's field access: every animation field marked with PresetFieldAttribute is matched by name with the
// preset's field, so adding a preset setting takes one marked field on each side and no list to keep.

#include "Game/Flow/Sound.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/SmallScriptTypes.h"

#include <cstdint>

// Marks the animation fields a preset supplies. It carries no data.
class PresetFieldAttribute
{
};

class SpritePoseKey : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(SpritePoseKey, scripthost::ManagedObject, "", "SpritePoseKey")
  public:
    ZorvaEngine::Vector3 localPosition;
    ZorvaEngine::Quaternion localRotation{0.0f, 0.0f, 0.0f, 1.0f};

    static SpritePoseKey* Create(ZorvaEngine::Vector3 position, ZorvaEngine::Quaternion rotation);
    static void DeclareScriptMembers(scripthost::ClassBuilder<SpritePoseKey>& c);
};

// One transform posed per frame: key i applies on frame i.
class SpritePoseTrack : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(SpritePoseTrack, scripthost::ManagedObject, "", "SpritePoseTrack")
  public:
    ZorvaEngine::Transform* target = nullptr;
    scripthost::ArrayOf<SpritePoseKey*>* keys = nullptr;

    static void DeclareScriptMembers(scripthost::ClassBuilder<SpritePoseTrack>& c);
};

class QuadSpriteAnimationPreset;

class QuadSpriteAnimation : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(QuadSpriteAnimation, scripthost::ManagedObject, "", "QuadSpriteAnimation")
  public:
    QuadSpriteAnimationPreset* preset = nullptr;
    scripthost::ManagedString* name = nullptr;
    Sound* sound = nullptr;
    // None counts as empty.
    scripthost::ArrayOf<SpritePoseTrack*>* poseTracks = nullptr;
    // Frame i shows mesh i while i is below the length; later frames come from atlas cells.
    scripthost::ArrayOf<ZorvaEngine::Mesh*>* frameMeshes = nullptr;
    // Preset fields. The first cell in pixels, x from the texture's left edge, y down from its top edge.
    ZorvaEngine::Rect cellRect{0.0f, 0.0f, 32.0f, 32.0f};
    int32_t frameCount = 4;
    int32_t startFrame = 0;
    // 0 or less: never steps.
    float framesPerSecond = 4.0f;
    // Also the loop flag of the sound.
    bool loop = true;
    bool holdLastFrame = true;
    // When switching to this animation, keep the frame index if it is below frameCount.
    bool keepFrame = false;

    // A new animation of that name with the constructor's settings.
    static QuadSpriteAnimation* Create(scripthost::ManagedString* name);

    void SetPreset(QuadSpriteAnimationPreset* value);
    bool HasPreset();
    void ApplyPreset();
    // The same name and preset-field values; every other field keeps its default.
    QuadSpriteAnimation* Clone();

    // The frame count the sprite steps by: data below 1 counts as 1, so frames taken modulo it stay defined.
    int32_t GetFrameCount() const { return frameCount < 1 ? 1 : frameCount; }
    int32_t GetFrameMeshCount() const { return frameMeshes != nullptr ? frameMeshes->GetLength() : 0; }
    int32_t GetPoseTrackCount() const { return poseTracks != nullptr ? poseTracks->GetLength() : 0; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<QuadSpriteAnimation>& c);
};

class QuadSpriteAnimationPreset : public ZorvaEngine::ScriptableObject
{
    ZORVA_SCRIPT_CLASS(QuadSpriteAnimationPreset, ZorvaEngine::ScriptableObject, "", "QuadSpriteAnimationPreset")
  public:
    // The same names as the animation's preset fields.
    ZorvaEngine::Rect cellRect{0.0f, 0.0f, 32.0f, 32.0f};
    int32_t frameCount = 4;
    int32_t startFrame = 0;
    float framesPerSecond = 4.0f;
    bool loop = true;
    bool holdLastFrame = true;

    // A new asset with its engine object.
    static QuadSpriteAnimationPreset* Create(scripthost::ManagedString* assetName);

    // Each marked field of the animation takes the value of this preset's field of the same name.
    void ApplyTo(QuadSpriteAnimation* animation);
    // Unless they already match, this preset takes the animation's marked field values.
    void CaptureFrom(QuadSpriteAnimation* animation);
    // Every marked field of the animation holds the same bytes as this preset's field of that name.
    bool Matches(QuadSpriteAnimation* animation);
    // "<prefix>_<animation name>_Preset" (the asset name of an animation's preset when one is captured).
    static scripthost::ManagedString* MakeAssetName(scripthost::ManagedString* prefix, QuadSpriteAnimation* animation);

    static void DeclareScriptMembers(scripthost::ClassBuilder<QuadSpriteAnimationPreset>& c);
};

void DeclareQuadSpriteAnimationClasses(scripthost::ModuleBuilder& m);
