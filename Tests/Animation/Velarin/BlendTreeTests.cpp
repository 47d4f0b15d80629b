// Blend trees built by hand, evaluated for parameter values: the weights of each blend rule, the leaf
// list with its duration, the bound on active leaves, and the guards against missing or damaged data.

#include "Runtime/Animation/Velarin/BlendTree.h"
#include "Tests/Animation/Velarin/BlendTreeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace velarin;
using namespace velarin_test;

constexpr float kPi = 3.14159265358979323846f;

std::string Weights(const std::vector<float>& weights)
{
    std::ostringstream text;
    text.precision(4);
    for (size_t i = 0; i < weights.size(); ++i)
        text << (i ? " " : "") << weights[i] + 0.0f; // no "-0"
    return text.str();
}

TEST(BlendTree, OneDimensionalWeights)
{
    struct Case
    {
        std::vector<float> thresholds;
        float x;
        const char* weights;
    };
    const Case cases[] = {
        {{0, 1, 2}, 1.5f, "0 0.5 0.5"},
        {{0, 1, 2}, -3.0f, "1 0 0"},
        {{0, 1, 2}, 5.0f, "0 0 1"},
        {{0, 1, 2}, 1.0f, "0 1 0"},
        {{0, 1, 1, 2}, 1.0f, "0 0 1 0"}, // equal neighbours at x: the later one, never 0/0
        {{1, 1, 1}, 1.0f, "0 0 1"},
        {{3}, 0.0f, "1"},
        {{0, 1}, NAN, "1 0"},
    };
    for (const Case& c : cases)
    {
        std::vector<float> weights(c.thresholds.size(), -1.0f);
        ComputeBlend1dWeights(c.thresholds.data(), static_cast<uint32_t>(weights.size()), c.x, weights.data());
        EXPECT_EQ(Weights(weights), c.weights) << c.x;
        EXPECT_FLOAT_EQ(std::accumulate(weights.begin(), weights.end(), 0.0f), 1.0f);
    }
}

Blend2dDataConstant* Data2d(memory::Allocator& a, const std::vector<Vector2f>& positions)
{
    Blend2dDataConstant* data = memory::New<Blend2dDataConstant>(a);
    FillArray(a, data->m_ChildCount, data->m_ChildPositionArray, positions);
    return data;
}

TEST(BlendTree, SimpleDirectionalWeights)
{
    memory::ChainedAllocator a(4096);
    struct Case
    {
        std::vector<Vector2f> positions;
        Vector2f q;
        const char* weights;
    };
    const Case cases[] = {
        {{{0, 0}, {1, 0}, {0, 1}}, {0.5f, 0.5f}, "0 0.5 0.5"},
        {{{0, 0}, {1, 0}, {0, 1}}, {0.25f, 0.25f}, "0.5 0.25 0.25"},
        {{{1, 0}, {0, 1}, {-1, 0}}, {0, 0}, "0.3333 0.3333 0.3333"},
        {{{1, 0}, {0, 0}, {-1, 0}}, {0, 0}, "0 1 0"},
        {{{0, 0}, {1, 0}, {0, 1}}, {2.0f, 2.0f}, "0 0.5 0.5"}, // outside the triangle: rescaled, centre 0
        {{{1, 0}, {-1, 0}}, {0, 1}, "0.5 0.5"},                // opposite children span nothing: no NaN
        {{{0, 0}, {0, 0}, {1, 0}}, {1, 0}, "0 0 0"},           // two centres: no defined split
        {{{2, 2}}, {1, 0}, "1"},
    };
    for (const Case& c : cases)
    {
        const Blend2dDataConstant* data = Data2d(a, c.positions);
        std::vector<float> weights(c.positions.size(), -1.0f);
        ComputeSimpleDirectionalWeights(*data, static_cast<uint32_t>(weights.size()), c.q, weights.data());
        EXPECT_EQ(Weights(weights), c.weights) << c.q.x << "," << c.q.y;
    }
}

// Pair tables for a freeform node: v(i, j) and s(i, j) at i + j·n, every child a neighbour of the others.
void FillPairs(memory::Allocator& a, Blend2dDataConstant& data, const std::vector<Vector2f>& vectors,
               const std::vector<float>& scales, const std::vector<float>& magnitudes)
{
    const uint32_t n = data.m_ChildCount;
    FillArray(a, data.m_ChildPairVectorCount, data.m_ChildPairVectorArray, vectors);
    FillArray(a, data.m_ChildPairAvgMagInvCount, data.m_ChildPairAvgMagInvArray, scales);
    FillArray(a, data.m_ChildMagnitudeCount, data.m_ChildMagnitudeArray, magnitudes);
    std::vector<MotionNeighborList> lists(n);
    MotionNeighborList* array = memory::NewArray<MotionNeighborList>(a, n);
    for (uint32_t i = 0; i < n; ++i)
    {
        std::vector<uint32_t> others;
        for (uint32_t j = 0; j < n; ++j)
            if (j != i)
                others.push_back(j);
        FillArray(a, array[i].m_Count, array[i].m_NeighborArray, others);
    }
    data.m_ChildNeighborListCount = n;
    data.m_ChildNeighborListArray = array;
}

TEST(BlendTree, FreeformDirectionalStartsFromTheWholeRadiansOfTheAngle)
{
    memory::ChainedAllocator a(4096);
    // Child 0 in q's direction, child 1 at 1.2 rad from it; no pair limits (the neighbour lists are empty).
    const Vector2f q(1.0f, 0.0f);
    Blend2dDataConstant* data = Data2d(a, {{1, 0}, {std::cos(1.2f), std::sin(1.2f)}});
    FillArray(a, data->m_ChildMagnitudeCount, data->m_ChildMagnitudeArray, std::vector<float>{1, 1});
    FillArray(a, data->m_ChildPairVectorCount, data->m_ChildPairVectorArray, std::vector<Vector2f>(4));
    FillArray(a, data->m_ChildPairAvgMagInvCount, data->m_ChildPairAvgMagInvArray, std::vector<float>(4));
    MotionNeighborList* lists = memory::NewArray<MotionNeighborList>(a, 2);
    data->m_ChildNeighborListCount = 2;
    data->m_ChildNeighborListArray = lists;
    float weights[2];
    Vector2f offsets[2];
    ComputeFreeformDirectionalWeights(*data, 2, q, weights, offsets);
    EXPECT_NEAR(offsets[1].x, -1.2f, 1e-5f); // negative: q lies clockwise of the child
    EXPECT_FLOAT_EQ(weights[1] / weights[0], 1.0f - 1.0f / kPi);
    EXPECT_FLOAT_EQ(weights[0] + weights[1], 1.0f);

    // With the neighbours in: a child whose pair value is at or below 0 drops out.
    FillPairs(a, *data, {{0, 0}, {-1.2f, 0}, {1.2f, 0}, {0, 0}}, {0, 1, 1, 0}, {1, 1});
    ComputeFreeformDirectionalWeights(*data, 2, q, weights, offsets);
    EXPECT_FLOAT_EQ(weights[0], 1.0f);
    EXPECT_FLOAT_EQ(weights[1], 0.0f);
}

TEST(BlendTree, FreeformCartesianWeights)
{
    memory::ChainedAllocator a(4096);
    Blend2dDataConstant* data = Data2d(a, {{0, 0}, {1, 0}});
    // Pair vectors from child i to child j, scaled by the inverse squared distance.
    FillPairs(a, *data, {{0, 0}, {-1, 0}, {1, 0}, {0, 0}}, {0, 1, 1, 0}, {0, 1});
    float weights[2];
    Vector2f offsets[2];
    ComputeFreeformCartesianWeights(*data, 2, Vector2f(0.25f, 0.0f), weights, offsets);
    EXPECT_FLOAT_EQ(weights[0], 0.75f);
    EXPECT_FLOAT_EQ(weights[1], 0.25f);

    // Both children cut off (inconsistent pair data): an even split instead of 0/0.
    FillPairs(a, *data, {{0, 0}, {1, 0}, {1, 0}, {0, 0}}, {0, 1, 1, 0}, {0, 1});
    ComputeFreeformCartesianWeights(*data, 2, Vector2f(2.0f, 0.0f), weights, offsets);
    EXPECT_FLOAT_EQ(weights[0], 0.5f);
    EXPECT_FLOAT_EQ(weights[1], 0.5f);

    // Pair tables shorter than n × n: nothing is read, nothing weighted.
    data->m_ChildPairVectorCount = 3;
    ComputeFreeformCartesianWeights(*data, 2, Vector2f(0.25f, 0.0f), weights, offsets);
    EXPECT_EQ(weights[0], 0.0f);
    EXPECT_EQ(weights[1], 0.0f);
}

struct Evaluation
{
    memory::VelarinAllocator heap{kMemAnimation};
    BlendTreeLeafList* leaves;
    BlendTreeNodeScratch* scratch;

    explicit Evaluation(uint32_t capacity = 8, uint32_t nodes = 8)
        : leaves(CreateBlendTreeLeafList(capacity, heap)), scratch(CreateBlendTreeNodeScratch(nodes, heap))
    {
    }
    ~Evaluation()
    {
        DestroyBlendTreeLeafList(leaves, heap);
        DestroyBlendTreeNodeScratch(scratch, heap);
    }
    // "clip:weight" per output entry, then the duration.
    std::string Run(const BlendTreeConstant& tree, const BlendTreeParams& params, const ClipList& clips,
                    uint32_t indexOffset = 0)
    {
        // Stale weights from an earlier tree must never leak into this one.
        std::fill(scratch->m_ChildWeights, scratch->m_ChildWeights + scratch->m_NodeCount, 7.0f);
        EvaluateBlendTree(tree, params, *leaves, *scratch, clips.List(), indexOffset);
        std::ostringstream text;
        text.precision(4);
        for (uint32_t e = 0; e < leaves->m_Capacity && leaves->m_Leaves[e].m_ClipID != kNoClip; ++e)
        {
            const BlendTreeLeaf& leaf = leaves->m_Leaves[e];
            text << Names(leaf.m_ClipID) << ":" << leaf.m_Weight << (leaf.m_Reverse ? "r" : "")
                 << (leaf.m_Mirror ? "m" : "") << " ";
        }
        text << "d=" << leaves->m_Duration;
        return text.str();
    }
    static std::string Names(uint32_t id)
    {
        for (const char* name : {"Walk", "Run", "Sprint", "Idle", "Left", "Right"})
            if (Hash(name) == id)
                return name;
        return "?";
    }
};

TEST(BlendTree, EvaluatedTreesGiveWeightedLeavesAndDurations)
{
    memory::ChainedAllocator a(4096);
    Parameters params({{"Speed", kFloatType}, {"Turn", kFloatType}, {"Mode", kIntType}});
    const uint32_t speed = Hash("Speed");
    const uint32_t turn = Hash("Turn");
    // Clip lengths by leaf position: Walk 1 s, Run 2 s, Sprint 4 s.
    ClipList clips({1.0f, 2.0f, 4.0f, 8.0f});
    const BlendTreeConstant* oneD =
        MakeTree(a, {Blend1d(speed, {1, 2, 3}, {0, 1, 2}), Leaf("Walk"), Leaf("Run"), Leaf("Sprint")});
    NodeDesc unknown = Blend1d(speed, {1, 2}, {0, 1});
    unknown.blendType = 7;
    const BlendTreeConstant* unknownType = MakeTree(a, {unknown, Leaf("Walk"), Leaf("Run")});
    const BlendTreeConstant* missing =
        MakeTree(a, {Blend1d(Hash("Nothing"), {1, 2}, {0, 1}), Leaf("Walk"), Leaf("Run")});
    // A 2D node under a 1D node: the nested weights multiply.
    const BlendTreeConstant* nested = MakeTree(
        a, {Blend1d(speed, {1, 2}, {0, 1}), Leaf("Idle"),
            Blend2d(kSimpleDirectional2D, turn, speed, {3, 4}, {{1, 0}, {-1, 0}}), Leaf("Left", -1.0f), Leaf("Right")});
    const BlendTreeConstant* empty = MakeTree(a, {});

    struct Case
    {
        const BlendTreeConstant* tree;
        float speed;
        float turn;
        const char* expected;
    };
    const Case cases[] = {
        {oneD, 1.5f, 0, "Run:0.5 Sprint:0.5 d=3"},
        {oneD, 0.25f, 0, "Walk:0.75 Run:0.25 d=1.25"},
        {oneD, 9.0f, 0, "Sprint:1 d=4"},
        {unknownType, 0.5f, 0, "d=1"},
        {missing, 0.5f, 0, "d=1"},
        // Idle (clip 4 s) has weight 0.5; the 2D node's 0.5 goes half to Left (clip 8 s, played backwards)
        // and half to Right (its entry is past the clip list: length 0).
        {nested, 0.5f, 1.0f, "Idle:0.5 Left:0.25r Right:0.25 d=4"},
        {empty, 0.0f, 0, "d=1"},
    };
    for (const Case& c : cases)
    {
        params.Float("Speed") = c.speed;
        params.Float("Turn") = c.turn;
        Evaluation evaluation;
        EXPECT_EQ(evaluation.Run(*c.tree, params.Params(), clips, c.tree == nested ? 2 : 0), c.expected)
            << c.speed << " " << c.turn;
    }
}

TEST(BlendTree, SingleLeafDurationsAndTheLeafListCapacity)
{
    memory::ChainedAllocator a(4096);
    Parameters params({{"Speed", kFloatType}});
    ClipList clips({2.0f, -1.0f});
    Evaluation evaluation;
    EXPECT_EQ(evaluation.Run(*MakeTree(a, {Leaf("Walk", 1.0f)}), params.Params(), clips), "Walk:1 d=2");
    EXPECT_EQ(evaluation.Run(*MakeTree(a, {Leaf("Walk", -1.0f)}), params.Params(), clips), "Walk:1r d=2");
    // A leaf whose clip entry has no constant has length 0.
    EXPECT_EQ(evaluation.Run(*MakeTree(a, {Leaf("Walk")}), params.Params(), clips, 1), "Walk:1 d=0");
    const BlendTreeConstant* single = CreateSingleClipBlendTree(Hash("Run"), a);
    EXPECT_EQ(evaluation.Run(*single, params.Params(), clips), "Run:1 d=2");
    EXPECT_EQ(BlendTreeLeafCount(*single), 1u);

    // Two weighted leaves into a list of one: the second is left out, nothing written past the list.
    params.Float("Speed") = 0.5f;
    const BlendTreeConstant* pair = MakeTree(a, {Blend1d(Hash("Speed"), {1, 2}, {0, 1}), Leaf("Walk"), Leaf("Run")});
    Evaluation small(1);
    EXPECT_EQ(small.Run(*pair, params.Params(), clips), "Walk:0.5 d=1");
    // Too small a scratch: the children past it get no weight.
    Evaluation tiny(4, 2);
    EXPECT_EQ(tiny.Run(*pair, params.Params(), clips), "Walk:0.5 d=1");
}

TEST(BlendTree, MaxActiveLeavesAndLeafIds)
{
    memory::ChainedAllocator a(4096);
    const uint32_t p = Hash("P");
    struct Case
    {
        std::vector<NodeDesc> nodes;
        uint32_t expected;
    };
    const Case cases[] = {
        {{}, 0},
        {{Leaf("Walk")}, 1},
        {{Blend1d(p, {1, 2, 3}, {0, 1, 2}), Leaf("Walk"), Leaf("Run"), Leaf("Sprint")}, 2},
        {{Blend2d(kFreeformCartesian2D, p, p, {1, 2, 3, 4}, {}), Leaf("Walk"), Leaf("Run"), Leaf("Sprint"),
          Leaf("Idle")},
         4},
        // A 1D root over a leaf and a 2D node of three: the neighbouring pair counts 1 + 3.
        {{Blend1d(p, {1, 2}, {0, 1}), Leaf("Idle"), Blend2d(kSimpleDirectional2D, p, p, {3, 4, 5}, {}), Leaf("Walk"),
          Leaf("Run"), Leaf("Sprint")},
         4},
        {{Blend1d(p, {1}, {0}), Blend1d(p, {2, 3}, {0, 1}), Leaf("Walk"), Leaf("Run")}, 2},
        // Children shared between parents count per path; held to the two leaves there are.
        {{Blend2d(kFreeformCartesian2D, p, p, {1, 1, 2}, {}), Blend2d(kFreeformCartesian2D, p, p, {2, 2, 3}, {}),
          Blend2d(kFreeformCartesian2D, p, p, {3, 3, 4}, {}), Leaf("Walk"), Leaf("Run")},
         2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlendTreeMaxActiveLeaves(*MakeTree(a, c.nodes)), c.expected) << c.nodes.size();

    const BlendTreeConstant* tree = MakeTree(a, cases[4].nodes);
    ASSERT_EQ(BlendTreeLeafCount(*tree), 4u);
    uint32_t ids[4];
    BlendTreeLeafClipIds(*tree, ids);
    EXPECT_EQ(ids[0], Hash("Idle"));
    EXPECT_EQ(ids[3], Hash("Sprint"));
}

TEST(BlendTree, RecordsAreCreatedEmptyAndDestroyAcceptsNull)
{
    memory::VelarinAllocator heap(kMemAnimation);
    BlendTreeNodeConstant* node = CreateBlendTreeNode(heap);
    EXPECT_EQ(node->m_BlendType, kSimple1D);
    EXPECT_EQ(node->m_BlendEventID, kNoBlendEvent);
    EXPECT_EQ(node->m_BlendEventYID, kNoBlendEvent);
    EXPECT_EQ(node->m_ClipID, kNoClip);
    EXPECT_EQ(node->m_ClipIndex, kNoClip);
    EXPECT_EQ(node->m_Duration, 0.0f);
    memory::Delete(heap, node);
    BlendTreeParams* params = CreateBlendTreeParams(heap);
    EXPECT_EQ(params->m_Constant, nullptr);
    DestroyBlendTreeParams(params, heap);
    BlendTreeLeafList* none = CreateBlendTreeLeafList(0, heap);
    EXPECT_EQ(none->m_Leaves, nullptr);
    DestroyBlendTreeLeafList(none, heap);
    DestroyBlendTreeParams(nullptr, heap);
    DestroyBlendTreeLeafList(nullptr, heap);
    DestroyBlendTreeNodeScratch(nullptr, heap);
}
} // namespace
