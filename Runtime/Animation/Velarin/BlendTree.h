#pragma once
// Blend trees: a state's motion in one motion set. Inner nodes split their weight among their children by
// one or two float parameters of the controller; leaves name clips. Evaluation walks the nodes once in
// array order (children follow their parents) into a list of weighted leaves and the tree's duration.
// Nothing is allocated while evaluating: the leaf list and node scratch are sized up front.

#include "Runtime/Animation/Velarin/AnimationSet.h"
#include "Runtime/Animation/Velarin/ControllerConstant.h"
#include "Runtime/Animation/Velarin/Memory.h"
#include "Runtime/Animation/Velarin/ValueArray.h"
#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>

namespace velarin
{
struct BlendTreeParams
{
    const ValueArrayConstant* m_Constant = nullptr; // the controller's parameter table
    const ValueArray* m_Values = nullptr;
};

struct BlendTreeLeaf
{
    float m_Weight = 0.0f;
    uint32_t m_ClipID = kNoClip; // kNoClip: unused entry
    bool m_Reverse = false;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
};

struct BlendTreeLeafList
{
    BlendTreeLeaf* m_Leaves = nullptr;
    uint32_t m_Capacity = 0;
    float m_Duration = 0.0f; // seconds
};

struct BlendTreeNodeScratch
{
    float* m_NodeWeights = nullptr;
    float* m_ChildWeights = nullptr;
    uint32_t* m_NeighborIndices = nullptr;
    Vector2f* m_Offsets = nullptr;
    uint32_t m_NodeCount = 0;
};

// The controller's clip list that leaves index (the animation set's clip records).
struct BlendTreeClipList
{
    const AnimationSetClip* m_Clips = nullptr;
    uint32_t m_Count = 0;
};

// Leaves only receive weight up to the list's capacity; past it they are left out, as are children beyond
// the scratch's node count.
void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeParams& params, BlendTreeLeafList& leafList,
                       BlendTreeNodeScratch& scratch, const BlendTreeClipList& clipList, uint32_t indexOffset);
uint32_t BlendTreeLeafCount(const BlendTreeConstant& tree);
// out holds BlendTreeLeafCount entries.
void BlendTreeLeafClipIds(const BlendTreeConstant& tree, uint32_t* out);
// How many leaves can carry weight at once.
uint32_t BlendTreeMaxActiveLeaves(const BlendTreeConstant& tree);

// The weight functions, one weight per child of n into weights; offsets is scratch of n entries. The 2D
// ones give all weights 0 when the data holds fewer entries than n children need.
void ComputeBlend1dWeights(const float* thresholds, uint32_t n, float x, float* weights);
void ComputeSimpleDirectionalWeights(const Blend2dDataConstant& data, uint32_t n, Vector2f q, float* weights);
void ComputeFreeformDirectionalWeights(const Blend2dDataConstant& data, uint32_t n, Vector2f q, float* weights,
                                       Vector2f* offsets);
void ComputeFreeformCartesianWeights(const Blend2dDataConstant& data, uint32_t n, Vector2f q, float* weights,
                                     Vector2f* offsets);

BlendTreeNodeConstant* CreateBlendTreeNode(memory::Allocator& allocator);
BlendTreeConstant* CreateSingleClipBlendTree(uint32_t clipId, memory::Allocator& allocator);

BlendTreeParams* CreateBlendTreeParams(memory::Allocator& allocator);
void DestroyBlendTreeParams(BlendTreeParams* params, memory::Allocator& allocator);
BlendTreeLeafList* CreateBlendTreeLeafList(uint32_t capacity, memory::Allocator& allocator);
void DestroyBlendTreeLeafList(BlendTreeLeafList* leafList, memory::Allocator& allocator);
BlendTreeNodeScratch* CreateBlendTreeNodeScratch(uint32_t nodeCount, memory::Allocator& allocator);
void DestroyBlendTreeNodeScratch(BlendTreeNodeScratch* scratch, memory::Allocator& allocator);
} // namespace velarin
