/*
 * Builds blend trees, parameter values and clip lists in memory, so that a test can state them as
 * short literals. A tree starts as a list of NodeDesc values whose children are indices into that
 * same list; MakeTree passes each one through MakeNode and keeps the order, so the indices stay
 * valid. Tree memory comes from the caller's allocator, while Parameters and ClipList each own a
 * block. The views from Params() and List() point into those objects, which therefore have to
 * outlive them.
 */
#pragma once
// Blend trees, parameters and clip lists built by hand for the blend-tree and state-machine tests.

#include "Runtime/Animation/Velarin/BlendTree.h"
#include "Tests/Animation/Velarin/ClipFixture.h"
#include "Tests/Animation/Velarin/ControllerConstantFixture.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace velarin_test
{
// A node is a leaf when clip is set; blendType keeps its 1D default there and has no bearing on
// that.
struct NodeDesc
{
    uint32_t blendType = kSimple1D;
    uint32_t x = kNoBlendEvent;
    uint32_t y = kNoBlendEvent;
    std::vector<uint32_t> children;
    std::vector<float> thresholds;   // 1D
    std::vector<Vector2f> positions; // 2D
    const char* clip = nullptr;      // a leaf
    float duration = 1.0f;
    bool mirror = false;
    float cycleOffset = 0.0f;
};

// A negative duration asks for backwards play: the tests expect Leaf("Walk", -1.0f) to come out as
// a reversed leaf.
inline NodeDesc Leaf(const char* clip, float duration = 1.0f)
{
    NodeDesc desc;
    desc.clip = clip;
    desc.duration = duration;
    return desc;
}

// Children and thresholds pair up by position: {1, 2} with {0, 1} puts node 1 at 0 and node 2 at
// 1. The lengths are not compared.
inline NodeDesc Blend1d(uint32_t parameter, std::vector<uint32_t> children, std::vector<float> thresholds)
{
    NodeDesc desc;
    desc.x = parameter;
    desc.children = std::move(children);
    desc.thresholds = std::move(thresholds);
    return desc;
}

inline NodeDesc Blend2d(uint32_t type, uint32_t x, uint32_t y, std::vector<uint32_t> children,
                        std::vector<Vector2f> positions)
{
    NodeDesc desc;
    desc.blendType = type;
    desc.x = x;
    desc.y = y;
    desc.children = std::move(children);
    desc.positions = std::move(positions);
    return desc;
}

// Both the 1D and the 2D record are allocated whatever the blend type; the one without values gets
// a count of 0.
inline BlendTreeNodeConstant* MakeNode(memory::Allocator& a, const NodeDesc& desc)
{
    BlendTreeNodeConstant* node = CreateBlendTreeNode(a);
    node->m_BlendType = desc.blendType;
    node->m_BlendEventID = desc.x;
    node->m_BlendEventYID = desc.y;
    FillArray(a, node->m_ChildCount, node->m_ChildIndices, desc.children);
    Blend1dDataConstant* data1d = memory::New<Blend1dDataConstant>(a);
    FillArray(a, data1d->m_ChildCount, data1d->m_ChildThresholdArray, desc.thresholds);
    node->m_Blend1dData = data1d;
    Blend2dDataConstant* data2d = memory::New<Blend2dDataConstant>(a);
    FillArray(a, data2d->m_ChildCount, data2d->m_ChildPositionArray, desc.positions);
    node->m_Blend2dData = data2d;
    // Without a clip name both clip fields keep the kNoClip that CreateBlendTreeNode gave them.
    if (desc.clip != nullptr)
    {
        node->m_ClipID = Hash(desc.clip);
        node->m_ClipIndex = 0;
    }
    node->m_Duration = desc.duration;
    node->m_Mirror = desc.mirror;
    node->m_CycleOffset = desc.cycleOffset;
    return node;
}

inline BlendTreeConstant* MakeTree(memory::Allocator& a, const std::vector<NodeDesc>& nodes)
{
    BlendTreeConstant* tree = memory::New<BlendTreeConstant>(a);
    OffsetPtr<BlendTreeNodeConstant>* array = memory::NewArray<OffsetPtr<BlendTreeNodeConstant>>(a, nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        array[i] = MakeNode(a, nodes[i]);
    tree->m_NodeCount = static_cast<uint32_t>(nodes.size());
    tree->m_NodeArray = array;
    return tree;
}

// Controller parameters: one value per (name, kind), each kind counting its own slots; bools and triggers
// share the bool slots.
struct Parameters
{
    memory::ChainedAllocator block{4096};
    ValueArrayConstant* constant = nullptr;
    ValueArray* values = nullptr;

    // The constant is built from the kinds alone, so the name hashes have to be written
    // afterwards, in the same order, before Find can work.
    explicit Parameters(std::initializer_list<std::pair<const char*, uint32_t>> names)
    {
        std::vector<uint32_t> kinds;
        for (const auto& entry : names)
            kinds.push_back(entry.second);
        constant = MakeValueArrayConstantForKinds(kinds.data(), static_cast<uint32_t>(kinds.size()), block);
        uint32_t i = 0;
        for (const auto& entry : names)
            constant->m_ValueArray[i++].m_ID = Hash(entry.first);
        values = MakeValueArray(*constant, block);
    }
    // The name must be one given to the constructor, because the index found is used unchecked.
    const ValueConstant& Find(const char* name) const
    {
        return constant->m_ValueArray[LookupValueIndex(constant, Hash(name))];
    }
    // m_Index counts within one kind, so the accessor must match the parameter's kind. After two
    // floats, the first int still has slot 0.
    float& Float(const char* name) { return values->m_FloatValues[Find(name).m_Index]; }
    int32_t& Int(const char* name) { return values->m_IntValues[Find(name).m_Index]; }
    bool& Bool(const char* name) { return values->m_BoolValues[Find(name).m_Index]; }
    BlendTreeParams Params() const { return {constant, values}; }
};

// A clip list of clips of the given lengths (a negative length: an entry without clip constant).
struct ClipList
{
    memory::ChainedAllocator block{4096};
    std::vector<AnimationSetClip> clips;

    explicit ClipList(std::initializer_list<float> lengths)
    {
        for (float length : lengths)
        {
            AnimationSetClip clip;
            if (length >= 0.0f)
                clip.m_Clip = MakeClipConstant(block, length);
            // The index equals the entry's position, also for entries without a clip: {2, -1}
            // gives entries 0 and 1.
            clip.m_ClipIndex = static_cast<int32_t>(clips.size());
            clips.push_back(clip);
        }
    }
    BlendTreeClipList List() const { return {clips.data(), static_cast<uint32_t>(clips.size())}; }
};
} // namespace velarin_test
