/*
 * Translates between the forms in which a blend-shape weight is addressed: curve attribute, name
 * hash, channel index and serialized property path. GenerateBinding hashes the name, BindValue
 * looks that hash up in the renderer's mesh and stores the channel in the bound curve, and the
 * float accessors then use the stored index without searching again. A bound curve therefore keeps
 * its index even if the renderer is given another mesh.
 */
#include "Runtime/Camera/Skinning/BlendshapePropertyBinding.h"

#include "Runtime/Camera/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Core/Utilities/CRC32.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr char kBlendShapePrefix[] = "blendShape.";
constexpr char kWeightsPathPrefix[] = "m_BlendShapeWeights.Array.data[";

// A null target or one of another class gives null, which callers turn into 0, no write, unbound
// or an empty string.
SkinnedMeshRenderer* TargetRenderer(Object* target)
{
    return target != nullptr && target->IsDerivedFrom(SkinnedMeshRenderer::kClassID)
               ? static_cast<SkinnedMeshRenderer*>(target)
               : nullptr;
}
} // namespace

float BlendshapePropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    const SkinnedMeshRenderer* renderer = TargetRenderer(bound.targetObject);
    return renderer != nullptr ? renderer->GetBlendShapeWeight(GetBoundCurveIndex(bound)) : 0.0f;
}

void BlendshapePropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    if (SkinnedMeshRenderer* renderer = TargetRenderer(bound.targetObject))
        renderer->SetBlendShapeWeight(GetBoundCurveIndex(bound), value);
}

bool BlendshapePropertyBinding::GenerateBinding(const core::string& attribute, bool isPPtrCurve,
                                                GenericBinding& outBinding) const
{
    // sizeof counts the terminating zero, so the prefix length is 12 - 1 = 11.
    constexpr size_t prefixLength = sizeof(kBlendShapePrefix) - 1;
    if (isPPtrCurve || attribute.compare(0, prefixLength, kBlendShapePrefix) != 0)
        return false;
    // Only the text after the prefix is hashed: "blendShape.smile" yields the hash of "smile".
    outBinding.attribute = ComputeCRC32(attribute.c_str() + prefixLength, attribute.size() - prefixLength);
    return true;
}

int BlendshapePropertyBinding::BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const
{
    const SkinnedMeshRenderer* renderer = TargetRenderer(&target);
    const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr)
        return kBindResultUnbound;
    const int channel = mesh->GetBlendShapeIndexFromHash(binding.attribute);
    if (channel < 0)
        return kBindResultUnbound;
    SetBoundCurveIndex(bound, static_cast<uint32_t>(channel));
    return kBlendShapeBoundKind;
}

core::string BlendshapePropertyBinding::PropertyPathToCurveAttribute(Object& target, const core::string& path) const
{
    constexpr size_t prefixLength = sizeof(kWeightsPathPrefix) - 1;
    if (path.compare(0, prefixLength, kWeightsPathPrefix) != 0)
        return core::string();
    const char* digits = path.c_str() + prefixLength;
    // strtoul would also accept leading blanks or a sign, so the first character must be a digit.
    if (*digits < '0' || *digits > '9')
        return core::string();
    const unsigned long index = std::strtoul(digits, nullptr, 10);
    const SkinnedMeshRenderer* renderer = TargetRenderer(&target);
    const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    // With 4 channels the path index 3 passes and 4 does not; a number too large for strtoul
    // becomes ULONG_MAX and is rejected here too.
    if (mesh == nullptr || index >= static_cast<unsigned long>(mesh->GetBlendShapeChannelCount()))
        return core::string();
    core::string attribute = kBlendShapePrefix;
    attribute += mesh->GetBlendShapeChannelName(static_cast<int>(index));
    return attribute;
}

core::string BlendshapePropertyBinding::CurveAttributeToPropertyPath(const core::string& attribute) const
{
    // The text goes in unchecked: "3" gives "m_BlendShapeWeights.Array.data[3]".
    core::string path = kWeightsPathPrefix;
    path += attribute;
    path += "]";
    return path;
}

core::string BlendshapePropertyBinding::CurveAttributeToPropertyPath(const BoundCurve& bound) const
{
    return CurveAttributeToPropertyPath(core::string(std::to_string(GetBoundCurveIndex(bound)).c_str()));
}
