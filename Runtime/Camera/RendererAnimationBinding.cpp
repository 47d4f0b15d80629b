/*
 * Turns animated attribute strings into compact numbers and reads or writes a Renderer's material
 * slots and properties through them. GenerateBinding parses the text into the GenericBinding,
 * BindValue stores a ready number in the BoundCurve, and the accessors decode that number on each
 * call, so a curve must be bound before it is used. Property names travel as hashes until
 * BindValue resolves them to name indices. Animated property values go into the renderer's
 * property block and leave its materials untouched, while a reference curve replaces the slot
 * itself.
 */
#include "Runtime/Camera/RendererAnimationBinding.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"

#include <cstring>

namespace
{
constexpr const char kMaterialArrayPrefix[] = "m_Materials.Array.data[";
constexpr const char kMaterialPropertyPrefix[] = "material.";

// Answers null for a missing target or one of another class, so callers test the result before
// use.
Renderer* TargetRenderer(const BoundCurve& bound)
{
    return dynamic_cast<Renderer*>(bound.targetObject);
}

// Index -1 cut to 28 bits reads 0x0FFFFFFF, which is mapped back to -1 here.
int NameIndexOf(uint32_t attribute)
{
    const uint32_t name = attribute & kMaterialPropertyNameMask;
    return name == kMaterialPropertyNameMask ? -1 : static_cast<int>(name);
}
} // namespace

// --- Material references ---------------------------------------------------------------------------------------

bool RendererAnimationBinding::GenerateBinding(const core::string& attribute, bool isPPtrCurve,
                                               GenericBinding& outBinding) const
{
    if (!isPPtrCurve || attribute.compare(0, sizeof(kMaterialArrayPrefix) - 1, kMaterialArrayPrefix) != 0)
        return false;
    const size_t open = attribute.find('[');
    const size_t close = attribute.find(']', open);
    if (open == core::string::npos || close == core::string::npos)
        return false;
    uint32_t index = 0;
    for (size_t i = open + 1; i < close; ++i)
    {
        const char c = attribute[i];
        // The limit is tested before multiplying, so index is at most 100000000 and the result at
        // most 1000000009, which fits 32 bits. "12" gives 1, then 12.
        if (c < '0' || c > '9' || index > 100000000u)
            return false;
        index = index * 10 + static_cast<uint32_t>(c - '0');
    }
    // Empty brackets would otherwise pass as slot 0.
    if (close == open + 1)
        return false;
    outBinding.attribute = index;
    return true;
}

int RendererAnimationBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const
{
    // The slot is not checked against the material count here; the accessors check it on each use,
    // because the count can change after binding.
    SetBoundCurveIndex(bound, binding.attribute);
    return kRendererMaterialReferenceBindingKind;
}

void RendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, int32_t objectInstanceID) const
{
    Renderer* renderer = TargetRenderer(bound);
    const uint32_t slot = GetBoundCurveIndex(bound);
    // A slot past the end is ignored, so a curve never grows the material array.
    if (renderer != nullptr && slot < static_cast<uint32_t>(renderer->GetMaterialCount()))
        renderer->SetMaterialAt(static_cast<int>(slot), PPtr<Material>(objectInstanceID));
}

int32_t RendererAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    const Renderer* renderer = TargetRenderer(bound);
    const uint32_t slot = GetBoundCurveIndex(bound);
    if (renderer == nullptr || slot >= static_cast<uint32_t>(renderer->GetMaterialCount()))
        return 0;
    return renderer->GetMaterial(static_cast<int>(slot)).GetInstanceID();
}

// --- Material properties ---------------------------------------------------------------------------------------

bool RendererMaterialAnimationBinding::GenerateBinding(const core::string& attribute, bool isPPtrCurve,
                                                       GenericBinding& outBinding) const
{
    constexpr size_t prefixLength = sizeof(kMaterialPropertyPrefix) - 1;
    if (isPPtrCurve || attribute.compare(0, prefixLength, kMaterialPropertyPrefix) != 0)
        return false;
    const core::string rest = attribute.substr(prefixLength);
    const size_t dot = rest.find('.');
    // Without a dot the whole rest is a float's name: the word is the 28-bit hash with kind 2 on
    // top, 0x80000000 | hash.
    if (dot == core::string::npos)
    {
        outBinding.attribute = MakeMaterialPropertyAttribute(Lumaquill::FastPropertyName::HashName(rest.c_str()), 0,
                                                             kMaterialPropertyFloat);
        return true;
    }
    // Exactly one character must follow the first dot: "_Tint.g" has its dot at 5 and size 7.
    // "_Tint.", "_Tint.rg" and names holding a further dot are refused.
    if (rest.size() != dot + 2)
        return false;
    static const char kColorLetters[] = "rgba";
    static const char kVectorLetters[] = "xyzw";
    const char letter = rest[dot + 1];
    uint32_t kind = 0;
    uint32_t component = 0;
    // strchr also matches the terminating zero, which would yield component 4, hence the test for
    // '\0'. The two letter sets share no letter, so the order of the tests does not matter.
    if (const char* found = letter != '\0' ? std::strchr(kColorLetters, letter) : nullptr)
    {
        kind = kMaterialPropertyColor;
        component = static_cast<uint32_t>(found - kColorLetters);
    }
    else if (const char* found = letter != '\0' ? std::strchr(kVectorLetters, letter) : nullptr)
    {
        kind = kMaterialPropertyVector;
        component = static_cast<uint32_t>(found - kVectorLetters);
    }
    else
    {
        return false;
    }
    // Only the part before the dot is hashed, so all components of a property share one name.
    // "material._Tint.g" becomes component 1, kind 1: 0x50000000 | hash.
    const core::string name = rest.substr(0, dot);
    outBinding.attribute =
        MakeMaterialPropertyAttribute(Lumaquill::FastPropertyName::HashName(name.c_str()), component, kind);
    return true;
}

uint32_t BindMaterialPropertyAttribute(uint32_t attribute)
{
    Lumaquill::FastPropertyName name;
    Lumaquill::FastPropertyName::FindByHash(name, attribute & kMaterialPropertyNameMask);
    const uint32_t index = static_cast<uint32_t>(name.index); // -1 keeps all 28 name bits set: names nothing
    // The top four bits pass through unchanged: a colour's g whose name has index 12 becomes
    // 0x5000000C.
    return (attribute & ~kMaterialPropertyNameMask) | (index & kMaterialPropertyNameMask);
}

int RendererMaterialAnimationBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const
{
    // The hash lookup happens once here, so sampling the curve only has to split bits.
    SetBoundCurveIndex(bound, BindMaterialPropertyAttribute(binding.attribute));
    return kRendererMaterialPropertyBindingType;
}

// Looks in the property block first, since SetFloatValue writes there, and falls back to the
// materials when the block lacks the value. Without a target, a known name or a match the answer
// is 0.
float RendererMaterialAnimationBinding::GetFloatValue(const BoundCurve& bound) const
{
    const Renderer* renderer = TargetRenderer(bound);
    const uint32_t code = GetBoundCurveIndex(bound);
    const int nameIndex = NameIndexOf(code);
    if (renderer == nullptr || nameIndex == -1)
        return 0.0f;
    const uint32_t kind = code >> 30;
    const int component = static_cast<int>((code >> 28) & 3u);
    const Lumaquill::FastPropertyName name(nameIndex);
    if (const CustomPropertyBlock* block = renderer->GetCustomProperties())
    {
        if (kind == kMaterialPropertyVector)
        {
            if (const float* value = block->GetVector(name))
                return value[component];
        }
        else if (kind == kMaterialPropertyColor)
        {
            ColorRGBAf value;
            if (block->GetColor(name, value))
                return value[component];
        }
        else if (const float* value = block->GetFloat(name))
        {
            return *value;
        }
    }
    // The first material that has the property answers, even if later ones hold other values;
    // slots that resolve to null are skipped.
    for (const PPtr<Material>& reference : renderer->GetMaterials())
    {
        Material* material = reference.Resolve();
        if (material == nullptr || !material->HasProperty(name))
            continue;
        if (kind == kMaterialPropertyFloat)
            return material->GetFloat(name);
        // Vectors are read through GetColor too: x y z w and r g b a both number 0 to 3, so
        // component 2 is z or b.
        return material->GetColor(name)[component];
    }
    return 0.0f;
}

void RendererMaterialAnimationBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    Renderer* renderer = TargetRenderer(bound);
    const uint32_t code = GetBoundCurveIndex(bound);
    const int nameIndex = NameIndexOf(code);
    if (renderer == nullptr || nameIndex == -1)
        return;
    const uint32_t kind = code >> 30;
    const int component = static_cast<int>((code >> 28) & 3u);
    const Lumaquill::FastPropertyName name(nameIndex);
    // Created only after the checks above, so a curve that names nothing does not give the
    // renderer a block.
    CustomPropertyBlock& block = renderer->GetOrCreateCustomProperties();
    if (kind == kMaterialPropertyVector)
        block.SetComponent(name, value, 4, component);
    else if (kind == kMaterialPropertyColor)
        block.SetColorComponent(name, value, 4, component);
    else
        block.SetFloat(name, value);
    // The hash covers the block's values, so it must follow the write or it would still describe
    // the old ones.
    renderer->UpdateCustomPropertiesHash();
}
