/*
 * Keeps flip-book animation settings and moves them between an animation and a preset asset. One
 * template walks the marked public fields of the animation's class, pairs each with the preset
 * field of the same name and type, and passes both addresses to a visitor. Applying, comparing and
 * capturing differ only in that visitor. The data is copied as raw bytes, so an animation holds
 * its own values and sees a later change of the preset only when the preset is applied again.
 */
#include "Game/World/QuadSpriteAnimation.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SerializableClass.h"
#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"

#include <cstring>
#include <string>

using scripthost::HostClass;
using scripthost::HostField;
using scripthost::ManagedObject;

namespace
{
// The three fixed texts of a captured preset's asset name around the prefix and the animation's name.
constexpr const char* kPresetNameStart = "QuadSprite_";
// Separates the prefix from the animation's name.
constexpr const char* kPresetNameMiddle = "_";
constexpr const char* kPresetNameEnd = "_Preset";

bool IsPublicInstanceField(const HostField& field)
{
    // Access is a group of bits within the flags, so it is masked out and compared as a whole
    // rather than tested as a single bit.
    return !field.IsStatic() && (field.flags & scripthost::kFieldAccessMask) == scripthost::kFieldPublic;
}

// The public instance field of that name on the class or a base (the nearest declaration), or null.
const HostField* FindPublicField(const HostClass* klass, const std::string& name)
{
    // The first class that declares the name decides. A private or static field on a derived class
    // therefore hides a public one of the same name on its base, and the result is null.
    for (const HostClass* k = klass; k != nullptr; k = k->parent)
        if (const HostField* field = k->FindField(name.c_str()))
            return IsPublicInstanceField(*field) ? field : nullptr;
    return nullptr;
}

void* FieldAddress(ManagedObject* object, const HostField& field)
{
    // The offset counts bytes from the start of the object, hence the cast to a byte pointer
    // before adding.
    return reinterpret_cast<unsigned char*>(object) + field.offset;
}

// Calls visit(animation field address, preset field address, size) for each public instance field of the
// animation's class that carries the preset marker and has a preset field of the same name and type. A
// marked field without its namesake in the preset is left alone.
template <class Visit>
bool ForEachPresetField(QuadSpriteAnimation* animation, QuadSpriteAnimationPreset* preset, Visit visit)
{
    const HostClass* marker = &scripthost::ClassOf<PresetFieldAttribute>();
    // Starts at the object's own class and climbs to its bases, so marked fields that a base
    // declares are visited too.
    for (const HostClass* k = animation->GetClass(); k != nullptr; k = k->parent)
        for (const HostField& field : k->fields)
        {
            if (!IsPublicInstanceField(field) || !scripthost::HasAttribute(field.attributes, marker))
                continue;
            const HostField* source = FindPublicField(preset->GetClass(), field.name);
            // Both the type code and the class must agree. The visitors copy or compare raw bytes
            // using the size of the animation's field, so a differing preset type would be misread
            // or read past its end.
            if (source == nullptr || source->type.code != field.type.code || source->type.klass != field.type.klass)
                continue;
            // A visitor that returns false ends the walk at once. Matches uses this to stop at the
            // first difference; the copying visitors return true to reach every pair.
            if (!visit(FieldAddress(animation, field), FieldAddress(preset, *source),
                       scripthost::GetStorageSize(field.type.klass)))
                return false;
        }
    // Reached when no visitor refused, which includes the case where no field was paired.
    return true;
}
} // namespace

// --- Pose keys and tracks ---------------------------------------------------------------------------------------

SpritePoseKey* SpritePoseKey::Create(ZorvaEngine::Vector3 position, ZorvaEngine::Quaternion rotation)
{
    auto* key = scripthost::Heap::New<SpritePoseKey>(&scripthost::ClassOf<SpritePoseKey>());
    key->localPosition = position;
    key->localRotation = rotation;
    return key;
}

void SpritePoseKey::DeclareScriptMembers(scripthost::ClassBuilder<SpritePoseKey>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&SpritePoseKey::localPosition>("localPosition")
        .Field<&SpritePoseKey::localRotation>("localRotation");
}

void SpritePoseTrack::DeclareScriptMembers(scripthost::ClassBuilder<SpritePoseTrack>& c)
{
    c.Flags(kSerializableClassFlag).Field<&SpritePoseTrack::target>("target").Field<&SpritePoseTrack::keys>("keys");
}

// --- The animation ----------------------------------------------------------------------------------------------

QuadSpriteAnimation* QuadSpriteAnimation::Create(scripthost::ManagedString* animationName)
{
    auto* animation = scripthost::Heap::New<QuadSpriteAnimation>(&scripthost::ClassOf<QuadSpriteAnimation>());
    animation->name = animationName;
    return animation;
}

void QuadSpriteAnimation::SetPreset(QuadSpriteAnimationPreset* value)
{
    // Setting null only drops the link: ApplyPreset then does nothing, and the values copied from
    // the former preset stay in the animation.
    preset = value;
    ApplyPreset();
}

bool QuadSpriteAnimation::HasPreset()
{
    return flowtext::IsLive(preset);
}

void QuadSpriteAnimation::ApplyPreset()
{
    // Overwrites the marked fields, including values that were edited on the animation since the
    // last call.
    if (HasPreset())
        preset->ApplyTo(this);
}

QuadSpriteAnimation* QuadSpriteAnimation::Clone()
{
    // The copy begins with default settings and the same name. Its preset link stays null, so a
    // later ApplyPreset on the copy changes nothing even though it carries the preset's values.
    QuadSpriteAnimation* copy = Create(name);
    const HostClass* marker = &scripthost::ClassOf<PresetFieldAttribute>();
    for (const HostClass* k = GetClass(); k != nullptr; k = k->parent)
        for (const HostField& field : k->fields)
            if (IsPublicInstanceField(field) && scripthost::HasAttribute(field.attributes, marker))
                std::memcpy(FieldAddress(copy, field), FieldAddress(this, field),
                            scripthost::GetStorageSize(field.type.klass));
    return copy;
}

void QuadSpriteAnimation::DeclareScriptMembers(scripthost::ClassBuilder<QuadSpriteAnimation>& c)
{
    using A = QuadSpriteAnimation;
    // An attribute belongs to the field declared just before it. The six fields from cellRect to
    // holdLastFrame are marked; the others, keepFrame among them, are left out of presets and
    // clones.
    c.Flags(kSerializableClassFlag)
        .Field<&A::preset>("preset")
        .Field<&A::name>("name")
        .Field<&A::sound>("sound")
        .Field<&A::poseTracks>("poseTracks")
        .Field<&A::frameMeshes>("frameMeshes")
        .Field<&A::cellRect>("cellRect")
        .Attribute<PresetFieldAttribute>()
        .Field<&A::frameCount>("frameCount")
        .Attribute<PresetFieldAttribute>()
        .Field<&A::startFrame>("startFrame")
        .Attribute<PresetFieldAttribute>()
        .Field<&A::framesPerSecond>("framesPerSecond")
        .Attribute<PresetFieldAttribute>()
        .Field<&A::loop>("loop")
        .Attribute<PresetFieldAttribute>()
        .Field<&A::holdLastFrame>("holdLastFrame")
        .Attribute<PresetFieldAttribute>()
        .Field<&A::keepFrame>("keepFrame")
        .Method<&A::SetPreset>("SetPreset")
        .Method<&A::HasPreset>("HasPreset")
        .Method<&A::ApplyPreset>("ApplyPreset")
        .Method<&A::Clone>("Clone");
}

// --- The preset -------------------------------------------------------------------------------------------------

QuadSpriteAnimationPreset* QuadSpriteAnimationPreset::Create(scripthost::ManagedString* assetName)
{
    auto* preset = scripthost::Heap::New<QuadSpriteAnimationPreset>(&scripthost::ClassOf<QuadSpriteAnimationPreset>());
    // Keeps the new object reachable while it is constructed and named, since it is held only by
    // this local variable until it is returned.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&preset));
    preset->Construct();
    if (assetName != nullptr)
        preset->set_name(assetName);
    return preset;
}

void QuadSpriteAnimationPreset::ApplyTo(QuadSpriteAnimation* animation)
{
    if (animation == nullptr)
        return;
    // The visitor gets the animation's address first and the preset's second, so here the first is
    // written and the second read.
    ForEachPresetField(animation, this,
                       [](void* target, const void* source, size_t size)
                       {
                           std::memcpy(target, source, size);
                           return true;
                       });
}

bool QuadSpriteAnimationPreset::Matches(QuadSpriteAnimation* animation)
{
    if (animation == nullptr)
        return false;
    // Equality is by bytes, not by value: 0.0 and -0.0 in a float field count as different.
    return ForEachPresetField(animation, this,
                              [](const void* mine, const void* theirs, size_t size)
                              { return std::memcmp(mine, theirs, size) == 0; });
}

void QuadSpriteAnimationPreset::CaptureFrom(QuadSpriteAnimation* animation)
{
    // One differing field is enough to go on, and then every paired field is copied, not just that
    // one.
    if (animation == nullptr || Matches(animation))
        return;
    // The animation's address still comes first, but here it is the source, the reverse of
    // ApplyTo.
    ForEachPresetField(animation, this,
                       [](const void* source, void* target, size_t size)
                       {
                           std::memcpy(target, source, size);
                           return true;
                       });
}

scripthost::ManagedString* QuadSpriteAnimationPreset::MakeAssetName(scripthost::ManagedString* prefix,
                                                                    QuadSpriteAnimation* animation)
{
    // Prefix "Hero" and an animation named "run" give "QuadSprite_Hero_run_Preset". A null
    // animation adds an empty name, which gives "QuadSprite_Hero__Preset".
    std::string text = kPresetNameStart;
    text += flowtext::Utf8(prefix);
    text += kPresetNameMiddle;
    text += animation != nullptr ? flowtext::Utf8(animation->name) : std::string();
    text += kPresetNameEnd;
    return flowtext::Str(text);
}

void QuadSpriteAnimationPreset::DeclareScriptMembers(scripthost::ClassBuilder<QuadSpriteAnimationPreset>& c)
{
    using P = QuadSpriteAnimationPreset;
    // These names are the ones FindPublicField searches for. Renaming a field here without its
    // namesake on the animation unpairs the two silently, and the setting is then neither copied
    // nor compared.
    c.Field<&P::cellRect>("cellRect")
        .Field<&P::frameCount>("frameCount")
        .Field<&P::startFrame>("startFrame")
        .Field<&P::framesPerSecond>("framesPerSecond")
        .Field<&P::loop>("loop")
        .Field<&P::holdLastFrame>("holdLastFrame")
        .Method<&P::ApplyTo>("ApplyTo")
        .Method<&P::CaptureFrom>("CaptureFrom")
        .Method<&P::Matches>("Matches")
        .Method<&P::MakeAssetName>("MakeAssetName");
}

void DeclareQuadSpriteAnimationClasses(scripthost::ModuleBuilder& m)
{
    // Declared with the host library's Attribute class as its base, ahead of the animation class
    // whose fields carry it.
    m.Declaration<PresetFieldAttribute>("", "PresetFieldAttribute",
                                        &scripthost::ClassOf<scripthost::corlib::Attribute>());
    m.Class<SpritePoseKey>();
    m.Class<SpritePoseTrack>();
    m.Class<QuadSpriteAnimation>();
    m.Class<QuadSpriteAnimationPreset>();
}
