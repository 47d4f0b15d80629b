/*
 * Turns a blend tree and the current parameter values into a list of weighted clips and their
 * blended duration. The evaluation gives the root weight 1 and walks the node array once, parents
 * before children. Each inner node looks up its parameters, has the weight function of its blend
 * type fill the scratch child weights, and passes them on multiplied by its own weight. Leaves
 * that end up with weight go into the leaf list. The counting functions give the numbers for
 * sizing these records beforehand, and the create and destroy pairs manage their memory.
 */
#include "Runtime/Animation/Velarin/BlendTree.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velarin
{
namespace
{
constexpr float kPi = 3.14159265358979323846f;

// The clip id alone decides: a node with a clip is a leaf even if it also lists children.
bool IsLeaf(const BlendTreeNodeConstant& node)
{
    return node.m_ClipID != kNoClip;
}

// Returns null for a missing array, an index out of range or an empty entry; the callers pass over
// such a node.
const BlendTreeNodeConstant* NodeAt(const BlendTreeConstant& tree, uint32_t index)
{
    const OffsetPtr<BlendTreeNodeConstant>* nodes = tree.m_NodeArray.Get();
    if (nodes == nullptr || index >= tree.m_NodeCount)
        return nullptr;
    return nodes[index].Get();
}

// Goes through two steps: the id gives a position in the value constant, and the entry there gives
// the slot in the float array. Position and slot are different numbers. On failure value is left
// untouched.
bool LookUpParameter(const BlendTreeParams& params, uint32_t id, float& value)
{
    if (params.m_Constant == nullptr || params.m_Values == nullptr)
        return false;
    const int32_t position = LookupValueIndex(params.m_Constant, id);
    if (position < 0)
        return false;
    const uint32_t slot = params.m_Constant->m_ValueArray[position].m_Index;
    if (slot >= params.m_Values->m_FloatCount || params.m_Values->m_FloatValues.IsNull())
        return false;
    value = params.m_Values->m_FloatValues[slot];
    return true;
}

// The result is signed: a stop time before the start time gives a negative length, which the
// evaluation uses to detect reverse playback. A clip that is missing counts as length 0.
float ClipLength(const BlendTreeClipList& clipList, uint64_t index)
{
    if (clipList.m_Clips == nullptr || index >= clipList.m_Count)
        return 0.0f;
    const ClipMuscleConstant* clip = clipList.m_Clips[index].m_Clip;
    return clip == nullptr ? 0.0f : clip->m_StopTime - clip->m_StartTime;
}

bool IsOrigin(const Vector2f& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

float Length(const Vector2f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float Dot2(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.x + a.y * b.y;
}

void Fill(float* weights, uint32_t n, float value)
{
    std::fill(weights, weights + n, value);
}

// Whether the 2D data carries what a node of n children reads: positions, and with pairs also magnitudes,
// the n x n pair tables and a neighbour list per child.
bool Holds2dData(const Blend2dDataConstant& data, uint32_t n, bool pairs)
{
    if (data.m_ChildCount < n || data.m_ChildPositionArray.IsNull())
        return false;
    if (!pairs)
        return true;
    // Multiplied in 64 bits, because 65536 children would give a product of 0 in 32 bits and pass
    // the size tests.
    const uint64_t pairCount = static_cast<uint64_t>(n) * n;
    return data.m_ChildMagnitudeCount >= n && !data.m_ChildMagnitudeArray.IsNull() &&
           data.m_ChildPairVectorCount >= pairCount && !data.m_ChildPairVectorArray.IsNull() &&
           data.m_ChildPairAvgMagInvCount >= pairCount && !data.m_ChildPairAvgMagInvArray.IsNull() &&
           data.m_ChildNeighborListCount >= n && !data.m_ChildNeighborListArray.IsNull();
}

// Callers make sure n is not 0. Weights 0.5 and 0.3 have the sum 0.8 and become 0.625 and 0.375.
void Normalise(float* weights, uint32_t n, float sum)
{
    // Written as a negation so that a NaN sum also takes the even split.
    if (!(sum > 0.0f))
    {
        Fill(weights, n, 1.0f / static_cast<float>(n));
        return;
    }
    const float inverse = 1.0f / sum;
    for (uint32_t i = 0; i < n; ++i)
        weights[i] *= inverse;
}

// The smallest pair value over a child's neighbours, from start; 0 as soon as one is at or below limit
// (freeform directional stops at <= 0, cartesian at < 0).
template <class PairValue>
float NeighbourMinimum(const Blend2dDataConstant& data, uint32_t n, uint32_t i, float start, bool stopAtZero,
                       PairValue pairValue)
{
    // A child without a neighbour array keeps the start weight.
    const MotionNeighborList& list = data.m_ChildNeighborListArray[i];
    const uint32_t* neighbours = list.m_NeighborArray.Get();
    float weight = start;
    for (uint32_t k = 0; neighbours != nullptr && k < list.m_Count; ++k)
    {
        const uint32_t j = neighbours[k];
        // The child itself and indices outside this node's children are skipped, since pairValue
        // uses j to index the tables.
        if (j == i || j >= n)
            continue;
        const float h = pairValue(j);
        if (stopAtZero ? h <= 0.0f : h < 0.0f)
            return 0.0f;
        // The nearest restriction wins: from start 1 the pair values 0.7, 0.4 and 0.9 give 0.4. A
        // NaN pair value fails both comparisons and changes nothing.
        if (h < weight)
            weight = h;
    }
    return weight;
}
} // namespace

// Linear blend between the two thresholds around x; they must be in ascending order. With
// thresholds 0, 1, 3 and x = 2, child 0 gets 0 because the next threshold is still below x, child
// 1 gets (2 - 3) / (1 - 3) = 0.5 and child 2 gets (2 - 1) / (3 - 1) = 0.5.
void ComputeBlend1dWeights(const float* thresholds, uint32_t n, float x, float* weights)
{
    if (n == 0)
        return;
    const float first = thresholds[0];
    const float last = thresholds[n - 1];
    // Clamping lets the end children take the whole weight outside the range. The negated test
    // also moves a NaN x to the first threshold.
    if (!(x > first))
        x = first;
    if (x > last)
        x = last;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float t = thresholds[i];
        float w;
        if (x >= t)
        {
            if (i + 1 == n)
                w = 1.0f;
            else if (thresholds[i + 1] < x)
                w = 0.0f;
            else if (thresholds[i + 1] == t)
                w = 0.0f; // x equals both thresholds: the later child takes the whole weight
            else
                w = (x - thresholds[i + 1]) / (t - thresholds[i + 1]);
        }
        else
        {
            if (i == 0)
                w = 1.0f;
            else if (thresholds[i - 1] > x)
                w = 0.0f;
            else
                w = (x - thresholds[i - 1]) / (t - thresholds[i - 1]);
        }
        weights[i] = w;
    }
}

// Finds the child closest in direction on each side of q and splits the weight over the triangle
// these two form with the centre. A child at the origin, if there is one, receives the centre's
// share.
void ComputeSimpleDirectionalWeights(const Blend2dDataConstant& data, uint32_t n, Vector2f q, float* weights)
{
    // Cleared first, so every early return without a result leaves all weights at 0.
    Fill(weights, n, 0.0f);
    if (n == 0 || !Holds2dData(data, n, false))
        return;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    if (n == 1)
    {
        weights[0] = 1.0f;
        return;
    }
    // At the origin q has no direction to compare, so the child sitting there takes everything;
    // without one, all children share evenly.
    if (IsOrigin(q))
    {
        for (uint32_t i = 0; i < n; ++i)
        {
            if (IsOrigin(p[i]))
            {
                weights[i] = 1.0f;
                return;
            }
        }
        Fill(weights, n, 1.0f / static_cast<float>(n));
        return;
    }
    int centre = -1;
    int a = -1;
    int b = -1;
    // A projection is never below minus the length of q, so any candidate beats this start value
    // as long as q is shorter than 100000.
    float bestA = -100000.0f;
    float bestB = -100000.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (IsOrigin(p[i]))
        {
            if (centre >= 0)
                return; // two children at the origin: no defined split
            centre = static_cast<int>(i);
            continue;
        }
        const float length = Length(p[i]);
        const Vector2f u(p[i].x / length, p[i].y / length);
        // q need not be normalised: its length scales every child's projection alike, so the
        // comparison still picks the smallest angle.
        const float dot = Dot2(u, q);
        // The cross product tells the side: positive when q lies counterclockwise of the child. A
        // child exactly in q's direction gives 0 and counts for b.
        const float side = u.x * q.y - u.y * q.x;
        if (side <= 0.0f)
        {
            if (dot > bestB)
            {
                bestB = dot;
                b = static_cast<int>(i);
            }
        }
        else if (dot > bestA)
        {
            bestA = dot;
            a = static_cast<int>(i);
        }
    }
    // Stays 1 when one side has no child, so the whole weight then goes to the centre.
    float wc = 1.0f;
    if (a >= 0 && b >= 0)
    {
        const Vector2f pa = p[a];
        const Vector2f pb = p[b];
        // Solves q = wa * pa + wb * pb by Cramer's rule, the rest being the centre's. With pa (1,
        // 0), pb (0, 1) and q (0.25, 0.5), det is 1 and the weights are wa 0.25, wb 0.5 and wc
        // 0.25.
        const float det = pa.x * pb.y - pa.y * pb.x;
        float wa = 0.0f;
        float wb = 0.0f;
        // Opposite children (det 0) span no triangle with the centre; q then goes to the centre.
        if (det != 0.0f)
        {
            wa = (pb.y * q.x - pb.x * q.y) / det;
            wb = (pa.x * q.y - pa.y * q.x) / det;
            wc = 1.0f - wa - wb;
            if (wc < 0.0f)
            {
                // q lies beyond the line from pa to pb. Scaling keeps the ratio and brings the sum
                // back to 1: q (1, 2) in the example above gives 1/3 and 2/3.
                const float sum = wa + wb;
                wa /= sum;
                wb /= sum;
                wc = 0.0f;
            }
            else if (wc > 1.0f)
            {
                // Here wa + wb is negative: q lies behind the centre as seen from the line through
                // pa and pb, so the centre takes all.
                wa = 0.0f;
                wb = 0.0f;
                wc = 1.0f;
            }
        }
        weights[a] = wa;
        weights[b] = wb;
    }
    if (centre >= 0)
    {
        weights[centre] = wc;
    }
    else
    {
        // With no child at the origin, the centre's share is spread over all children, a and b
        // included. Two children with 0.25 and 0.5 each gain 0.125 and end at 0.375 and 0.625,
        // again a sum of 1.
        const float share = wc / static_cast<float>(n);
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += share;
    }
}

// Gradient band interpolation on angle and distance from the origin: each child's weight is
// limited by its neighbours, falling as q moves towards them, and the results are scaled to a sum
// of 1. offsets is working space for n entries.
void ComputeFreeformDirectionalWeights(const Blend2dDataConstant& data, uint32_t n, Vector2f q, float* weights,
                                       Vector2f* offsets)
{
    Fill(weights, n, 0.0f);
    if (n == 0 || !Holds2dData(data, n, true))
        return;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    const float* magnitudes = data.m_ChildMagnitudeArray.Get();
    const Vector2f* pairVectors = data.m_ChildPairVectorArray.Get();
    const float* pairScales = data.m_ChildPairAvgMagInvArray.Get();
    const float qLength = Length(q);
    const bool qAtOrigin = IsOrigin(q);
    for (uint32_t i = 0; i < n; ++i)
    {
        // The angle stays 0 when q or the child is at the origin, where no direction exists; the
        // division below would otherwise be by 0.
        float angle = 0.0f;
        if (!qAtOrigin && !IsOrigin(p[i]))
        {
            // Rounding can push the quotient slightly past 1, for which acos returns NaN.
            const float cosine = std::clamp(Dot2(p[i], q) / (Length(p[i]) * qLength), -1.0f, 1.0f);
            angle = std::acos(cosine);
            // acos gives only the size of the angle; the cross product adds the sign, negative
            // when q is clockwise of the child.
            if (p[i].x * q.y - p[i].y * q.x < 0.0f)
                angle = -angle;
        }
        offsets[i] = Vector2f(angle, qLength - magnitudes[i]);
    }
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float ai = offsets[i].x;
        const float start = 1.0f - std::fabs(std::trunc(ai)) / kPi;
        const auto pairValue = [&](uint32_t j)
        {
            // The tables hold n entries per j. With n = 4 the pair i = 1, j = 2 is entry 9, while
            // i = 2, j = 1 is entry 6.
            const size_t pair = i + static_cast<size_t>(j) * n;
            const Vector2f v = pairVectors[pair];
            const float s = pairScales[pair];
            float A;
            float B;
            // A and B are the angular parts of the pair vector and of q's offset. A child at the
            // origin has no angle of its own, so A comes from the neighbour's offset; ai is 0
            // here, so the angle counts only in the divisor.
            if (IsOrigin(p[i]))
            {
                A = offsets[j].x;
                B = ai;
            }
            else if (IsOrigin(p[j]))
            {
                A = ai;
                B = ai;
            }
            else if (v.x == 0.0f || qAtOrigin)
            {
                A = v.x;
                B = v.x;
            }
            else
            {
                A = v.x;
                B = ai;
            }
            // One minus q's offset projected on the pair vector, relative to that vector's squared
            // length. With v = (2, 0) and ai = 0.5 in the last case above this is 1 - (2 * 0.5) /
            // 4 = 0.75; no offset at all gives 1.
            return 1.0f - (v.y * s * (qLength - magnitudes[i]) + A * B) / (A * A + v.y * v.y);
        };
        weights[i] = NeighbourMinimum(data, n, i, start, true, pairValue);
        sum += weights[i];
    }
    Normalise(weights, n, sum);
}

// The same neighbour limit as the directional variant, but on plain x and y differences, so
// children in the same direction or at the origin need no special cases.
void ComputeFreeformCartesianWeights(const Blend2dDataConstant& data, uint32_t n, Vector2f q, float* weights,
                                     Vector2f* offsets)
{
    Fill(weights, n, 0.0f);
    if (n == 0 || !Holds2dData(data, n, true))
        return;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    const Vector2f* pairVectors = data.m_ChildPairVectorArray.Get();
    const float* pairScales = data.m_ChildPairAvgMagInvArray.Get();
    for (uint32_t i = 0; i < n; ++i)
        offsets[i] = Vector2f(q.x - p[i].x, q.y - p[i].y);
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        const auto pairValue = [&](uint32_t j)
        {
            const size_t pair = i + static_cast<size_t>(j) * n;
            // With pair vector (2, 0), scale 0.25 and offset (0.5, 0) this is 1 - 0.25 * 1 = 0.75.
            // An offset pointing away from the neighbour gives more than 1, which the start weight
            // of 1 then caps.
            return 1.0f - pairScales[pair] * Dot2(offsets[i], pairVectors[pair]);
        };
        weights[i] = NeighbourMinimum(data, n, i, 1.0f, false, pairValue);
        sum += weights[i];
    }
    // A q that no child covers would divide by 0; it is shared evenly as the directional variant does.
    Normalise(weights, n, sum);
}

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeParams& params, BlendTreeLeafList& leafList,
                       BlendTreeNodeScratch& scratch, const BlendTreeClipList& clipList, uint32_t indexOffset)
{
    // The whole capacity is reset, so entries after the last one written hold defaults rather than
    // leaves of an earlier evaluation.
    for (uint32_t e = 0; e < leafList.m_Capacity; ++e)
    {
        leafList.m_Leaves[e] = BlendTreeLeaf();
    }
    leafList.m_Duration = 0.0f;
    // Nodes beyond the scratch size are not visited, because the weight arrays have no room for
    // them.
    const uint32_t nodeCount = std::min(tree.m_NodeCount, scratch.m_NodeCount);
    if (nodeCount == 0 || tree.m_NodeArray.IsNull())
    {
        leafList.m_Duration = 1.0f;
        return;
    }
    float* nodeWeights = scratch.m_NodeWeights;
    // Shared by all inner nodes and overwritten by each, so a node's child weights must be passed
    // on before the walk moves to the next node.
    float* childWeights = scratch.m_ChildWeights;
    std::fill(nodeWeights, nodeWeights + nodeCount, 0.0f);
    nodeWeights[0] = 1.0f;

    // Counts the leaves met, with or without weight, while written counts only those stored. The
    // clip list has one entry per leaf in this order, starting at indexOffset, so skipping a
    // weightless leaf here would shift the lengths of all later ones.
    uint64_t leafIndex = 0;
    uint32_t written = 0;
    float duration = 0.0f;
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        const BlendTreeNodeConstant* node = NodeAt(tree, i);
        if (node == nullptr)
            continue;
        if (IsLeaf(*node))
        {
            const float w = nodeWeights[i];
            if (w > 0.0f && written < leafList.m_Capacity)
            {
                // The node's duration scales the clip length, and a negative product means reverse
                // playback. A clip of 2 seconds with node duration -1 and weight 0.25 sets
                // m_Reverse and adds 0.5 to the total.
                const float length = ClipLength(clipList, indexOffset + leafIndex) * node->m_Duration;
                BlendTreeLeaf& leaf = leafList.m_Leaves[written++];
                leaf.m_Weight = w;
                leaf.m_ClipID = node->m_ClipID;
                leaf.m_Reverse = length < 0.0f;
                leaf.m_CycleOffset = node->m_CycleOffset;
                leaf.m_Mirror = node->m_Mirror;
                duration += std::fabs(length) * w;
            }
            ++leafIndex;
            continue;
        }
        const uint32_t* children = node->m_ChildIndices.Get();
        // The scratch node count is also the size of the child weight and offset arrays, so it
        // limits the children too.
        const uint32_t childCount = std::min(node->m_ChildCount, scratch.m_NodeCount);
        if (children == nullptr || childCount == 0)
            continue;
        // Weights stay 0 unless a rule below computes them: a missing parameter or an unknown blend type
        // passes no weight on.
        std::fill(childWeights, childWeights + childCount, 0.0f);
        float x = 0.0f;
        float y = 0.0f;
        const bool hasX = LookUpParameter(params, node->m_BlendEventID, x);
        // A 1D node has no second parameter, so it counts as found and y stays 0.
        const bool hasY = node->m_BlendType == kSimple1D || LookUpParameter(params, node->m_BlendEventYID, y);
        if (hasX && hasY)
        {
            const Blend2dDataConstant* data2d = node->m_Blend2dData.Get();
            const Vector2f q(x, y);
            switch (node->m_BlendType)
            {
            case kSimple1D:
            {
                const Blend1dDataConstant* data1d = node->m_Blend1dData.Get();
                if (data1d != nullptr && data1d->m_ChildCount >= childCount && !data1d->m_ChildThresholdArray.IsNull())
                    ComputeBlend1dWeights(data1d->m_ChildThresholdArray.Get(), childCount, x, childWeights);
                break;
            }
            case kSimpleDirectional2D:
                if (data2d != nullptr)
                    ComputeSimpleDirectionalWeights(*data2d, childCount, q, childWeights);
                break;
            case kFreeformDirectional2D:
                if (data2d != nullptr)
                    ComputeFreeformDirectionalWeights(*data2d, childCount, q, childWeights, scratch.m_Offsets);
                break;
            case kFreeformCartesian2D:
                if (data2d != nullptr)
                    ComputeFreeformCartesianWeights(*data2d, childCount, q, childWeights, scratch.m_Offsets);
                break;
            default:
                break;
            }
        }
        // Weights multiply down the tree: a node at 0.5 whose child has 0.4 gives that child 0.2.
        // A node's own weight is final when the walk reaches it, because only earlier nodes write
        // to it.
        for (uint32_t c = 0; c < childCount; ++c)
        {
            const uint32_t child = children[c];
            // Only a later node can be a child: the walk is one pass in array order.
            if (child > i && child < nodeCount)
                nodeWeights[child] = childWeights[c] * nodeWeights[i];
        }
    }
    // Leaves of 2 and 1 seconds at weights 0.25 and 0.75 give 1.25. Without any weighted leaf the
    // duration is 1 instead of 0, as for an empty tree.
    leafList.m_Duration = written == 0 ? 1.0f : duration;
}

uint32_t BlendTreeLeafCount(const BlendTreeConstant& tree)
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
    {
        const BlendTreeNodeConstant* node = NodeAt(tree, i);
        if (node != nullptr && IsLeaf(*node))
            ++count;
    }
    return count;
}

// out needs room for BlendTreeLeafCount entries. The order is the one in which the evaluation
// counts leaves, and a clip used by several leaves appears once for each.
void BlendTreeLeafClipIds(const BlendTreeConstant& tree, uint32_t* out)
{
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
    {
        const BlendTreeNodeConstant* node = NodeAt(tree, i);
        if (node != nullptr && IsLeaf(*node))
            *out++ = node->m_ClipID;
    }
}

// An upper bound on the leaves that carry weight at the same time. A 1D node weights at most two
// adjacent children, so its best neighbouring pair counts; other types can weight all children and
// take the sum. Children worth 1, 3 and 2 give max(1, 4, 5) = 5 for a 1D node and 6 otherwise.
uint32_t BlendTreeMaxActiveLeaves(const BlendTreeConstant& tree)
{
    if (tree.m_NodeCount == 0 || tree.m_NodeArray.IsNull())
        return 0;
    // Children follow their parents, so one walk from the back has every child's value ready. Only the
    // builders of the evaluation records ask, never an evaluation, so a temporary array is fine here. A
    // child shared by several parents would count once per path, doubling with every level; each value is
    // held to the leaf count, since no more leaves than the tree has can carry weight.
    const uint64_t leafCount = BlendTreeLeafCount(tree);
    std::vector<uint64_t> values(tree.m_NodeCount, 0u);
    for (uint32_t n = tree.m_NodeCount; n-- > 0;)
    {
        const BlendTreeNodeConstant* node = NodeAt(tree, n);
        uint64_t value = 0;
        if (node != nullptr && IsLeaf(*node))
        {
            value = 1;
        }
        else if (node != nullptr && !node->m_ChildIndices.IsNull())
        {
            // A child index that does not point to a later node counts 0, matching the evaluation,
            // which gives such a child no weight.
            const auto childValue = [&](uint32_t c)
            {
                const uint32_t child = node->m_ChildIndices[c];
                return child > n && child < tree.m_NodeCount ? values[child] : uint64_t{0};
            };
            for (uint32_t c = 0; c < node->m_ChildCount; ++c)
            {
                if (node->m_BlendType != kSimple1D)
                    value += childValue(c);
                else
                    value = std::max(value, c == 0 ? childValue(0) : childValue(c - 1) + childValue(c));
                // Limiting after each step keeps the values small enough for the 64-bit sums and
                // for the 32-bit result at the end.
                value = std::min(value, leafCount);
            }
        }
        values[n] = value;
    }
    return static_cast<uint32_t>(values[0]);
}

BlendTreeNodeConstant* CreateBlendTreeNode(memory::Allocator& allocator)
{
    return memory::New<BlendTreeNodeConstant>(allocator);
}

// The single node is both root and leaf, so evaluation gives its clip the full weight 1. With
// kNoClip as clipId the node would not be a leaf and the tree would yield nothing.
BlendTreeConstant* CreateSingleClipBlendTree(uint32_t clipId, memory::Allocator& allocator)
{
    BlendTreeConstant* tree = memory::New<BlendTreeConstant>(allocator);
    OffsetPtr<BlendTreeNodeConstant>* nodes = memory::NewArray<OffsetPtr<BlendTreeNodeConstant>>(allocator, 1);
    BlendTreeNodeConstant* leaf = CreateBlendTreeNode(allocator);
    // The three allocations are tested together, so a failure of any one releases the others and
    // the caller never gets a partial tree.
    if (tree == nullptr || nodes == nullptr || leaf == nullptr)
    {
        memory::Delete(allocator, leaf);
        memory::Delete(allocator, nodes);
        memory::Delete(allocator, tree);
        return nullptr;
    }
    leaf->m_ClipID = clipId;
    leaf->m_Duration = 1.0f;
    leaf->m_CycleOffset = 0.0f;
    leaf->m_Mirror = false;
    nodes[0] = leaf;
    tree->m_NodeCount = 1;
    tree->m_NodeArray = nodes;
    return tree;
}

BlendTreeParams* CreateBlendTreeParams(memory::Allocator& allocator)
{
    return memory::New<BlendTreeParams>(allocator);
}

void DestroyBlendTreeParams(BlendTreeParams* params, memory::Allocator& allocator)
{
    memory::Delete(allocator, params);
}

BlendTreeLeafList* CreateBlendTreeLeafList(uint32_t capacity, memory::Allocator& allocator)
{
    BlendTreeLeafList* list = memory::New<BlendTreeLeafList>(allocator);
    if (list == nullptr)
        return nullptr;
    list->m_Leaves = memory::NewArray<BlendTreeLeaf>(allocator, capacity);
    // If the leaf array cannot be allocated, the list is still returned, with capacity 0. An
    // evaluation then stores no leaves and reports duration 1.
    list->m_Capacity = list->m_Leaves == nullptr ? 0 : capacity;
    return list;
}

void DestroyBlendTreeLeafList(BlendTreeLeafList* leafList, memory::Allocator& allocator)
{
    if (leafList == nullptr)
        return;
    memory::Delete(allocator, leafList->m_Leaves);
    memory::Delete(allocator, leafList);
}

BlendTreeNodeScratch* CreateBlendTreeNodeScratch(uint32_t nodeCount, memory::Allocator& allocator)
{
    BlendTreeNodeScratch* scratch = memory::New<BlendTreeNodeScratch>(allocator);
    if (scratch == nullptr || nodeCount == 0)
        return scratch;
    scratch->m_NodeWeights = memory::NewArray<float>(allocator, nodeCount);
    scratch->m_ChildWeights = memory::NewArray<float>(allocator, nodeCount);
    scratch->m_NeighborIndices = memory::NewArray<uint32_t>(allocator, nodeCount);
    scratch->m_Offsets = memory::NewArray<Vector2f>(allocator, nodeCount);
    // The count is set only when all four arrays exist. The evaluation limits itself by this
    // count, so it must not promise room that a failed allocation did not provide.
    if (scratch->m_NodeWeights != nullptr && scratch->m_ChildWeights != nullptr &&
        scratch->m_NeighborIndices != nullptr && scratch->m_Offsets != nullptr)
        scratch->m_NodeCount = nodeCount;
    return scratch;
}

// Also handles a scratch whose arrays were only partly allocated. The arrays go first, since their
// pointers are stored in the record.
void DestroyBlendTreeNodeScratch(BlendTreeNodeScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    memory::Delete(allocator, scratch->m_NodeWeights);
    memory::Delete(allocator, scratch->m_ChildWeights);
    memory::Delete(allocator, scratch->m_NeighborIndices);
    memory::Delete(allocator, scratch->m_Offsets);
    memory::Delete(allocator, scratch);
}
} // namespace velarin
