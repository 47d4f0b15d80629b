// The controller constant's stored form: a hand-built constant written with its type tree and binary form,
// read back into one block and compared, the block moved with memcpy, defaults for null pointers, and the
// checks that refuse damaged streams and out-of-range indices.

#include "Runtime/Animation/Velarin/ControllerConstantTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Animation/Velarin/ControllerConstantFixture.h"
#include "Tests/Animation/Velarin/ControllerConstantStreams.h"
#include "Tests/Serialize/ReportCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
using namespace velarin;
using velarin_test::BuildController;
using velarin_test::Hash;

// An incomplete write fails the calling test, but the bytes are still returned and the test goes
// on.
SerializationBuffer Write(ControllerConstant& constant, memory::Allocator& allocator)
{
    bool completed = false;
    SerializationBuffer bytes = velarin_test::WriteConstant(constant, allocator, &completed);
    EXPECT_TRUE(completed);
    return bytes;
}

// The result is handed back unchecked, because several tests expect a refusal.
ControllerConstantReadResult Read(const SerializationBuffer& bytes, memory::Allocator& allocator,
                                  ControllerConstant*& constant)
{
    return velarin_test::ReadConstant(bytes, allocator, constant);
}

// Little-endian stream builder for hand-made streams.
struct Bytes
{
    SerializationBuffer data;
    // Puts the low byte first whatever the machine's own order: 0x3F800000, the float 1.0, becomes
    // 00 00 80 3F. Returning the object lets calls be chained in stream order.
    Bytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    // Adds a single byte and no padding, so the caller has to add the bytes that bring the stream
    // back to a multiple of four.
    Bytes& U8(uint8_t v)
    {
        data.push_back(v);
        return *this;
    }
    // An empty ValueArrayConstant and ValueArray.
    Bytes& EmptyValues()
    {
        // The parameter count, followed by the counts of the six value vectors: seven zero words,
        // 28 bytes.
        U32(0);
        for (int i = 0; i < 6; ++i)
            U32(0);
        return *this;
    }
};

// Compares by bytes: the built constant is written, read, and written again, so a field that is
// lost or altered on reading shows as a difference without being named here. The same comparison
// is then made on a raw copy of the memory.
TEST(VelarinControllerConstant, RoundTripsIntoOneBlockThatStaysValidWhenCopied)
{
    memory::ChainedAllocator source(4096);
    ControllerConstant* built = BuildController(source);
    const SerializationBuffer written = Write(*built, source);

    memory::ChainedAllocator block(4096);
    // Reserving ahead leaves room for the whole graph in one block. The copy further down takes
    // only the first block, so a graph spread over two would be cut.
    block.Reserve(64 * 1024);
    ControllerConstant* read = nullptr;
    ReportCapture reports;
    // Stops the test on failure, since all that follows dereferences the constant.
    ASSERT_EQ(Read(written, block, read), kControllerConstantRead);
    EXPECT_EQ(reports.Count(), 0u);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(block.GetBlockCount(), 1);

    // Every field is in the binary form: writing the read constant again gives the same bytes, and
    // allocates nothing (no pointer was left null).
    EXPECT_EQ(Write(*read, block), written);
    EXPECT_EQ(block.GetBlockCount(), 1);

    // A few fields by name, across the graph.
    ASSERT_EQ(read->m_LayerCount, 2u);
    EXPECT_EQ(read->m_LayerArray[1]->m_LayerBlendingMode, 1);
    EXPECT_EQ(read->m_LayerArray[1]->m_SkeletonMask->m_Data[1].m_PathHash, Hash("Hips/Spine"));
    EXPECT_TRUE(read->m_LayerArray[1]->m_SyncedLayerAffectsTiming);
    const StateMachineConstant& machine = *read->m_StateMachineArray[0];
    EXPECT_EQ(machine.m_DefaultState, 1u);
    const StateConstant& locomotion = *machine.m_StateConstantArray[0];
    EXPECT_EQ(locomotion.m_MotionSetCount, 2u);
    // The index is signed, and -1 has to come back as -1, not as a large unsigned number.
    EXPECT_EQ(locomotion.m_BlendTreeConstantIndexArray[1], -1);
    // An empty array is read back as a null pointer with count zero.
    EXPECT_EQ(locomotion.m_LeafInfoArray[1].m_Count, 0u);
    EXPECT_TRUE(locomotion.m_LeafInfoArray[1].m_IDArray.IsNull());
    EXPECT_EQ(locomotion.m_TransitionConstantArray[0]->m_ConditionConstantArray[1]->m_EventID, Hash("Mode"));
    const BlendTreeConstant& tree = *locomotion.m_BlendTreeConstantArray[0];
    ASSERT_EQ(tree.m_NodeCount, 10u);
    EXPECT_EQ(tree.m_NodeArray[0]->m_Blend1dData->m_ChildThresholdArray[2], 2.0f);
    EXPECT_EQ(tree.m_NodeArray[2]->m_Blend2dData->m_ChildPairVectorArray[1].x, 1.5f);
    EXPECT_EQ(tree.m_NodeArray[3]->m_Blend2dData->m_ChildNeighborListArray[1].m_NeighborArray[0], 0u);
    // Node 9 is the last leaf, the one the fixture gives a negative duration.
    EXPECT_EQ(tree.m_NodeArray[9]->m_Duration, -1.0f);
    EXPECT_TRUE(machine.m_StateConstantArray[1]->m_Mirror);
    EXPECT_TRUE(read->m_DefaultValues->m_BoolValues[1]);
    // The trigger shares the bool slots, yet its own kind has to survive in the parameter table.
    EXPECT_EQ(read->m_Values->m_ValueArray[4].m_Type, kTriggerType);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(read->m_DefaultValues->m_QuaternionValues.Get()) % 16, 0u);

    // Copy the whole block elsewhere and free the original: the copy still walks every pointer.
    const memory::ChainedAllocator::Block* first = block.GetFirstBlock();
    const size_t capacity = first->capacity;
    // The root need not lie at the start of the block, so its distance from there is kept to find
    // it again in the copy. It has to be worked out before the block is released.
    const size_t rootOffset = reinterpret_cast<uint8_t*>(read) - first->dataStart;
    // An array of float4 gives the copy the alignment that the vector values need. The division
    // rounds down, so one element is added: with 16-byte elements, 100 bytes would give 6 + 1
    // elements, or 112 bytes.
    std::unique_ptr<math::float4[]> copy(new math::float4[capacity / sizeof(math::float4) + 1]);
    std::memcpy(copy.get(), first->dataStart, capacity);
    // Released before the copy is used, so the copy cannot rely on the original block still being
    // there.
    block.Release();
    auto* moved = reinterpret_cast<ControllerConstant*>(reinterpret_cast<uint8_t*>(copy.get()) + rootOffset);
    memory::ChainedAllocator unused(4096);
    EXPECT_EQ(Write(*moved, unused), written);
    // An allocator without a first block has handed out nothing, so the writer met no null pointer
    // in the copy.
    EXPECT_EQ(unused.GetFirstBlock(), nullptr);
}

// A missing path is reported as a failure, and the starting node is returned in place of the
// missing one, so the test can continue without a null check. The checks on the returned node may
// then fail as well.
const TypeTree& Child(const TypeTree& node, const char* path)
{
    const TypeTree* found = FindTypeTreeNodeByPath(node, path);
    if (found == nullptr)
    {
        ADD_FAILURE() << "no node " << path << " below " << node.m_Name;
        return node;
    }
    return *found;
}

// In these paths an array adds "Array.data" for its element and a pointer adds "data" for its
// target. An array of pointers to records therefore ends in "Array.data.data", as for the layers.
TEST(VelarinControllerConstant, TypeTreeNamesEveryRecordAsStored)
{
    TypeTree tree;
    TypeTreeBuilder builder(0, tree, nullptr, 0);
    TransferControllerConstantTypeTree(builder, "m_Controller");
    EXPECT_EQ(tree.m_Name, "m_Controller");
    EXPECT_EQ(tree.m_Type, "ControllerConstant");
    // A record that contains arrays has no fixed size, which the tree gives as -1.
    EXPECT_EQ(tree.m_ByteSize, -1);
    // The layers, the state machines, the parameter table and the default values.
    ASSERT_EQ(tree.m_Children.size(), 4u);
    EXPECT_EQ(tree.m_Children[0]->m_Name, "m_LayerArray");
    EXPECT_EQ(tree.m_Children[0]->m_Type, "vector");

    const TypeTree& layer = Child(tree, "m_LayerArray.Array.data.data");
    EXPECT_EQ(layer.m_Type, "LayerConstant");
    EXPECT_EQ(Child(tree, "m_LayerArray.Array.data").m_Type, "OffsetPtr");
    // The cast is part of the stored field name, so the path has to spell it out.
    EXPECT_EQ(Child(layer, "(int&)m_LayerBlendingMode").m_Type, "int");
    EXPECT_EQ(Child(layer, "m_BodyMask.word1").m_Type, "unsigned int");
    EXPECT_EQ(Child(layer, "m_SkeletonMask.data.m_Data.Array.data").m_Type, "SkeletonMaskElement");
    // One-byte fields leave the stream off a four-byte boundary. The tree has to carry the align
    // flag where the stream is padded, or a reader following the tree would lose its place.
    EXPECT_NE(Child(layer, "m_SyncedLayerAffectsTiming").m_MetaFlag & kAlignBytesFlag, 0);
    EXPECT_EQ(Child(layer, "m_IKPass").m_ByteSize, 1);

    const TypeTree& state = Child(tree, "m_StateMachineArray.Array.data.data.m_StateConstantArray.Array.data.data");
    EXPECT_EQ(state.m_Type, "StateConstant");
    EXPECT_EQ(Child(state, "m_PathID").m_Type, "unsigned int");
    EXPECT_EQ(Child(state, "m_LeafInfoArray.Array.data").m_Type, "LeafInfoConstant");
    const TypeTree& node = Child(state, "m_BlendTreeConstantArray.Array.data.data.m_NodeArray.Array.data.data");
    EXPECT_EQ(node.m_Type, "BlendTreeNodeConstant");
    EXPECT_EQ(node.m_Version, 2);

    // Both blend-data records carry the 2D type name; a reader matching by type and field names finds
    // the one-dimensional thresholds under it.
    const TypeTree& data1d = Child(node, "m_Blend1dData.data");
    const TypeTree& data2d = Child(node, "m_Blend2dData.data");
    EXPECT_EQ(data1d.m_Type, "Blend2dDataConstant");
    EXPECT_EQ(data2d.m_Type, "Blend2dDataConstant");
    EXPECT_EQ(Child(data1d, "m_ChildThresholdArray.Array.data").m_Type, "float");
    EXPECT_EQ(Child(data2d, "m_ChildPositionArray.Array.data").m_Type, "Vector2f");
    EXPECT_EQ(Child(data2d, "m_ChildNeighborListArray.Array.data.m_NeighborArray.Array.data").m_Type, "unsigned int");

    const TypeTree& defaults = Child(tree, "m_DefaultValues.data");
    EXPECT_EQ(defaults.m_Type, "ValueArray");
    // The flag is expected on the vector and on the array node inside it.
    EXPECT_NE(Child(defaults, "m_BoolValues").m_MetaFlag & kAlignBytesFlag, 0);
    EXPECT_NE(Child(defaults, "m_BoolValues.Array").m_MetaFlag & kAlignBytesFlag, 0);
    EXPECT_EQ(Child(defaults, "m_PositionValues.Array.data").m_Type, "float4");
    EXPECT_EQ(Child(defaults, "m_PositionValues.Array.data").m_ByteSize, 16);
    EXPECT_EQ(Child(tree, "m_Values.data.m_ValueArray.Array.data").m_Type, "ValueConstant");
}

// Writing changes its input: where a pointer is null, the writer puts a default record into the
// given allocator and links it. The test checks the bytes this gives and the pointers afterwards,
// first for an empty controller and then for a single blend node.
TEST(VelarinControllerConstant, NullPointersAreWrittenAsDefaultRecordsLeftInTheBlock)
{
    memory::ChainedAllocator block(4096);
    ControllerConstant* constant = memory::New<ControllerConstant>(block);
    // The allocator that holds the constant is passed for writing too, so the added records live
    // as long as the constant. The expected 36 bytes are nine zero counts of four bytes: 1 + 1 + 1
    // + 6.
    const SerializationBuffer written = Write(*constant, block);
    // No layers, no state machines, an empty parameter table and six empty value vectors.
    EXPECT_EQ(written, SerializationBuffer(36, 0));
    EXPECT_FALSE(constant->m_Values.IsNull());
    EXPECT_FALSE(constant->m_DefaultValues.IsNull());

    // Both blend-data pointers of this node stay null until it is written. The stream of the tree
    // then comes to 64 bytes, of which 4 are the empty 1D data and 20 the empty 2D data.
    BlendTreeNodeConstant* node = memory::New<BlendTreeNodeConstant>(block);
    BlendTreeConstant tree;
    tree.m_NodeCount = 1;
    tree.m_NodeArray = memory::NewArray<OffsetPtr<BlendTreeNodeConstant>>(block, 1);
    tree.m_NodeArray[0] = node;
    SerializationBuffer bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCachedWriter().Init(&writer);
    // The visitor is used directly because the helper takes only a whole controller, and here a
    // tree is written on its own.
    transfer::WriteVisitor visitor(transfer, block);
    Visit(tree, visitor);
    transfer.GetCachedWriter().CompleteWriting();
    // Stops the test if the pointer is still null, as the next check reads through it.
    ASSERT_FALSE(node->m_Blend2dData.IsNull());
    EXPECT_EQ(node->m_Blend2dData->m_ChildCount, 0u);
    // count 1; type, x and y events; no children; empty 1D data; five zero counts; clip id and index,
    // duration, cycle offset, mirror and padding.
    EXPECT_EQ(bytes.size(), 4u + 12 + 4 + 4 + 20 + 16 + 4);
}

TEST(VelarinControllerConstant, CountsBeyondTheStreamAreRefusedBeforeAllocating)
{
    ReportCapture reports;
    memory::ChainedAllocator block(4096);
    ControllerConstant* constant = nullptr;
    Bytes huge;
    // Announces 268,435,456 layers in a stream with only eight bytes left after the count.
    huge.U32(0x10000000).U32(0).U32(0);
    EXPECT_EQ(Read(huge.data, block, constant), kControllerConstantStreamDamaged);
    // The refused read still leaves a usable root, and its layer count stays at zero instead of
    // the number from the stream.
    EXPECT_EQ(constant->m_LayerCount, 0u);
    // The single block shows that no memory was taken for the announced layers.
    EXPECT_EQ(block.GetBlockCount(), 1);
    EXPECT_GE(reports.Count(), 1u);

    // Every cut of a good stream is refused, never read past.
    memory::ChainedAllocator source(4096);
    const SerializationBuffer written = Write(*BuildController(source), source);
    // Steps of 7 move the cut through all four positions within a four-byte field: 0, 7, 14 and 21
    // leave remainders 0, 3, 2 and 1. The full length is not reached, so each prefix lacks at
    // least one byte.
    for (size_t size = 0; size < written.size(); size += 7)
    {
        // A new allocator for each cut keeps what an earlier read left behind out of the next one.
        memory::ChainedAllocator target(4096);
        ControllerConstant* cut = nullptr;
        SerializationBuffer prefix(written.begin(), written.begin() + static_cast<ptrdiff_t>(size));
        EXPECT_EQ(Read(prefix, target, cut), kControllerConstantStreamDamaged) << size;
    }
}

// One count in memory serves both the blend-tree indices and the leaf infos, but the stream stores
// a count for each. This stream gives 1 and 2, which one field cannot hold, so it has to be built
// by hand: the writer would store the same count twice.
TEST(VelarinControllerConstant, DifferentCountsOfTheSharedMotionSetArraysAreRefused)
{
    Bytes stream;
    stream.U32(0);                 // no layers
    stream.U32(1);                 // one state machine
    stream.U32(1);                 //   one state
    stream.U32(0);                 //     no transitions
    // Read as a signed number this is -1, so the state names no tree and the missing blend trees
    // are no problem of their own.
    stream.U32(1).U32(0xFFFFFFFF); //     one blend-tree index
    // The count of 2 clashes with the 1 above. Each of the two infos is an id count of zero and an
    // offset of zero.
    stream.U32(2).U32(0).U32(0);   //     two leaf infos
    stream.U32(0).U32(0);
    stream.U32(0); //     no blend trees
    stream.U32(1).U32(2).U32(3).U32(0x3F800000).U32(0);
    // Four single bytes bring the stream back to a multiple of four before the next count.
    stream.U8(1).U8(0).U8(0).U8(0); //     flags and padding
    stream.U32(0).U32(0).U32(1);    //   no any-state transitions, default state, one motion set
    // The stream is complete to its end, so the refusal has to come from the differing counts and
    // not from missing bytes.
    stream.EmptyValues();
    ReportCapture reports;
    memory::ChainedAllocator block(4096);
    ControllerConstant* constant = nullptr;
    // Invalid, not damaged: the bytes can all be read, but what they say does not fit together.
    EXPECT_EQ(Read(stream.data, block, constant), kControllerConstantInvalid);
    ASSERT_EQ(reports.Count(), 1u);
    EXPECT_NE(reports.Messages()[0].find("differ in count"), std::string::npos) << reports.Messages()[0];
}

struct InvalidCase
{
    // Added to the trace, so a failed check tells which case it belongs to.
    const char* name;
    // Changes a constant that was valid until then, in place.
    std::function<void(ControllerConstant&)> damage;
    // The complete text expected from validation, compared as a whole and also looked for inside
    // the read error.
    const char* problem;
};

// Each case takes a valid controller, damages it and expects the same problem twice: from
// validation directly, and from reading the written bytes. The second part shows that reading runs
// the checks itself.
TEST(VelarinControllerConstant, IndicesOutOfRangeAreRefusedWithOneError)
{
    // The return type is spelled out because a lambda would otherwise return a copy, and the
    // damage would not reach the controller.
    const auto machine = [](ControllerConstant& c) -> StateMachineConstant& { return *c.m_StateMachineArray[0]; };
    // The tree of the first state, with ten nodes, which has all the blend types the cases need.
    const auto tree = [machine](ControllerConstant& c) -> BlendTreeConstant&
    { return *machine(c).m_StateConstantArray[0]->m_BlendTreeConstantArray[0]; };
    // Out-of-range indices mostly sit right at the limit, such as state machine 1 of 1 or child 10
    // of 10, so a check that is off by one would let them pass. The child set to 1 under node 2 is
    // in range but breaks the order of parents before children. Blend-data counts are only
    // lowered, such as pair vectors from 4 to 2, so writing stays within the arrays that were
    // built.
    const InvalidCase cases[] = {
        {"state machine index", [](ControllerConstant& c) { c.m_LayerArray[1]->m_StateMachineIndex = 1; },
         "layer 1 names state machine 1 of 1"},
        {"motion set index", [](ControllerConstant& c) { c.m_LayerArray[1]->m_StateMachineMotionSetIndex = 2; },
         "layer 1 plays motion set 2 of 2"},
        {"default state", [machine](ControllerConstant& c) { machine(c).m_DefaultState = 2; },
         "the default state 2 is not one of 2 states"},
        {"destination",
         [machine](ControllerConstant& c)
         { machine(c).m_StateConstantArray[1]->m_TransitionConstantArray[0]->m_DestinationState = 7; },
         "transition 0 leads to state 7 of 2"},
        {"any-state destination",
         [machine](ControllerConstant& c) { machine(c).m_AnyStateTransitionConstantArray[0]->m_DestinationState = 2; },
         "transition 0 leads to state 2 of 2"},
        {"blend tree index",
         [machine](ControllerConstant& c) { machine(c).m_StateConstantArray[1]->m_BlendTreeConstantIndexArray[1] = 1; },
         "state 1 names blend tree 1 of 1"},
        {"child before its parent", [tree](ControllerConstant& c) { tree(c).m_NodeArray[2]->m_ChildIndices[0] = 1; },
         "blend node 2 has child 1 of 10 nodes, not after it"},
        {"child out of range", [tree](ControllerConstant& c) { tree(c).m_NodeArray[0]->m_ChildIndices[2] = 10; },
         "blend node 0 has child 10 of 10 nodes, not after it"},
        {"thresholds", [tree](ControllerConstant& c) { tree(c).m_NodeArray[0]->m_Blend1dData->m_ChildCount = 2; },
         "blend node 0 has 3 children but another number of thresholds"},
        {"directional positions",
         [tree](ControllerConstant& c) { tree(c).m_NodeArray[1]->m_Blend2dData->m_ChildCount = 1; },
         "blend node 1 has 2 children but another number of positions"},
        {"pair vectors",
         [tree](ControllerConstant& c) { tree(c).m_NodeArray[2]->m_Blend2dData->m_ChildPairVectorCount = 2; },
         "blend node 2 has 2 children but its 2D data is sized otherwise"},
        {"pair scales",
         [tree](ControllerConstant& c) { tree(c).m_NodeArray[3]->m_Blend2dData->m_ChildPairAvgMagInvCount = 3; },
         "blend node 3 has 2 children but its 2D data is sized otherwise"},
        {"neighbour",
         [tree](ControllerConstant& c)
         { tree(c).m_NodeArray[3]->m_Blend2dData->m_ChildNeighborListArray[0].m_NeighborArray[0] = 2; },
         "blend node 3 names neighbour 2 of 2 children"},
        {"parameter slot", [](ControllerConstant& c) { c.m_Values->m_ValueArray[2].m_Index = 3; },
         "parameter 2 has slot 3 of 3"},
        {"motion sets of a machine without states",
         [machine](ControllerConstant& c)
         {
             machine(c).m_StateConstantCount = 0;
             // This transition leads to state 1, which would itself be out of range once no states
             // are left.
             machine(c).m_AnyStateTransitionConstantCount = 0;
             // With no states left to compare with, the number can only be checked against the two
             // layers.
             machine(c).m_MotionSetCount = 3;
         },
         "state machine 0 has 3 motion sets for 2 layers"},
    };
    for (const InvalidCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case builds its own controller, so damage does not carry over to the next.
        memory::ChainedAllocator source(4096);
        ControllerConstant* constant = BuildController(source);
        core::string problem;
        // Checked before the damage, so a later refusal can only come from the change made by this
        // case.
        ASSERT_TRUE(ValidateControllerConstant(*constant, problem)) << problem;
        c.damage(*constant);
        EXPECT_FALSE(ValidateControllerConstant(*constant, problem));
        EXPECT_EQ(problem, c.problem);

        // The stored form of the damaged constant is refused at read with one error naming the problem.
        const SerializationBuffer written = Write(*constant, source);
        // Capturing starts after the write, so only what the read reports is counted.
        ReportCapture reports;
        memory::ChainedAllocator block(4096);
        ControllerConstant* read = nullptr;
        EXPECT_EQ(Read(written, block, read), kControllerConstantInvalid);
        // Exactly one report: the problem must not be repeated by callers further up. Stopping
        // here also keeps the access to the first message valid.
        ASSERT_EQ(reports.Count(), 1u);
        EXPECT_EQ(reports.Messages()[0], std::string("The animator controller's state machine data is invalid (") +
                                             c.problem + ") and is not used");
    }
}
} // namespace
