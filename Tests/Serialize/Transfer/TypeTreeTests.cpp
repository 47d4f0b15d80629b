// Type trees built from transfer functions: byte sizes, flags, indices, byte offsets, equality, deep copy and
// dotted-path lookup.

#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"

#include <gtest/gtest.h>

#include <string>

#include "SerializeTestTypes.h"

namespace
{
// Two fixed-size fields, so the size of the whole is known: 4 + 4 = 8.
struct IntFloat
{
    int32_t m_Int = 0;
    float m_Float = 0.0f;
    static const char* GetTypeString() { return "IntFloat"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Int);
        TRANSFER(m_Float);
    }
};

// The same two fields followed by a string, whose length varies; this is enough to make the size
// of the whole unknown (-1).
struct IntFloatString
{
    int32_t m_Int = 0;
    float m_Float = 0.0f;
    core::string m_Name;
    static const char* GetTypeString() { return "IntFloatString"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Int);
        TRANSFER(m_Float);
        TRANSFER(m_Name);
    }
};

// Transfers one real member and one local variable, to show how a field that is not stored in the
// object appears in the tree.
struct WithTemporary
{
    int32_t m_Stored = 0;
    static const char* GetTypeString() { return "WithTemporary"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Stored);
        // Lives on the stack, outside the object, so its address gives no meaningful offset and
        // its node gets -1.
        int32_t temporary = 0;
        transfer.Transfer(temporary, "m_Temporary");
    }
};

struct Skippable
{
    int32_t a = 0, b = 0, c = 0;
    static const char* GetTypeString() { return "Skippable"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        // Only the middle field carries the flag, so the effect on the index of the field after it
        // can be seen.
        transfer.Transfer(b, "b", kNoIndexWhenSkippingMask);
        transfer.Transfer(c, "c");
    }
};

// Puts the string one level down and a plain float after it, for checks on offsets, dotted paths
// and how alignment flags travel upwards.
struct Nested
{
    IntFloatString m_Inner;
    float m_After = 0.0f;
    static const char* GetTypeString() { return "Nested"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Inner);
        TRANSFER(m_After);
    }
};

// Same layout as IntFloat but with a meta flag difference chosen per instance.
struct Flagged
{
    int32_t m_Int = 0;
    // Not transferred as a field itself; it only supplies the flags for m_Int. The member order
    // matters because the equality test fills this struct by position: value, flags, version.
    int32_t m_Meta = 0;
    int32_t m_Version = 1;
    static const char* GetTypeString() { return "IntFloat"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Int, "m_Int", m_Meta);
        transfer.SetVersion(m_Version);
    }
};

// Turns a tree into text, parents before children, one line per node with two spaces of indent per
// level. Byte offsets and versions are left out, so a comparison of dumps says nothing about them.
template <class T> std::string Dump(T& value, int32_t flags = 0)
{
    TypeTree tree;
    GenerateTypeTree(value, tree, flags);
    std::string out;
    // A lambda cannot refer to itself by name, so it receives itself as the first argument. The
    // written return type is needed because the recursive call comes before a type could be
    // deduced.
    const auto visit = [&](const auto& self, const TypeTree& node, int depth) -> void
    {
        out += std::string(depth * 2, ' ') + node.m_Type.c_str() + " " + node.m_Name.c_str() + " size " +
               std::to_string(node.m_ByteSize) + " index " + std::to_string(node.m_Index) + " array " +
               std::to_string(node.m_IsArray) + " meta " + std::to_string(node.m_MetaFlag) + "\n";
        for (const TypeTree* child : node.m_Children)
            self(self, *child, depth + 1);
    };
    visit(visit, tree, 0);
    return out;
}
} // namespace

TEST(TypeTree, FixedFieldsAddUpAndAStringMakesTheSizeVariable)
{
    IntFloat fixed;
    TypeTree tree;
    GenerateTypeTree(fixed, tree, 0);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "IntFloat");
    EXPECT_EQ(tree.m_ByteSize, 8);
    EXPECT_EQ(tree.m_Index, 0);
    EXPECT_EQ(tree.m_Father, nullptr);

    IntFloatString variable;
    // The tree filled above is used again, so generating must replace its old contents: the size
    // has to become -1 and not build on the earlier 8.
    GenerateTypeTree(variable, tree, 0);
    EXPECT_EQ(tree.m_ByteSize, -1);
}

TEST(TypeTree, LayoutOfStringsVectorsAndPointers)
{
    TestRecord record;
    const std::string dump = Dump(record);
    // Indices run from 0 to 38 in the order the nodes are printed. Flags are in decimal: 16384
    // marks a node that is aligned itself, 32768 one with an aligned node somewhere below. A
    // pointer counts as two 4-byte ints, 8 in all, although TestPPtr stores one. Its ints carry 1
    // of their own, and below m_Target the 64 is handed down as well, giving 65. A new, moved or
    // removed field in TestRecord changes this text.
    const char* expected = "TestRecord Base size -1 index 0 array 0 meta 32768\n"
                           "  int m_Int size 4 index 1 array 0 meta 0\n"
                           "  float m_Float size 4 index 2 array 0 meta 0\n"
                           "  bool m_Flag size 1 index 3 array 0 meta 16384\n"
                           "  UInt16 m_Short size 2 index 4 array 0 meta 16384\n"
                           "  string m_Name size -1 index 5 array 0 meta 32768\n"
                           "    Array Array size -1 index 6 array 1 meta 16384\n"
                           "      int size size 4 index 7 array 0 meta 0\n"
                           "      char data size 1 index 8 array 0 meta 0\n"
                           "  vector m_Weights size -1 index 9 array 0 meta 0\n"
                           "    Array Array size -1 index 10 array 1 meta 0\n"
                           "      int size size 4 index 11 array 0 meta 0\n"
                           "      float data size 4 index 12 array 0 meta 0\n"
                           "  vector m_Bytes size -1 index 13 array 0 meta 32768\n"
                           "    Array Array size -1 index 14 array 1 meta 16384\n"
                           "      int size size 4 index 15 array 0 meta 0\n"
                           "      UInt8 data size 1 index 16 array 0 meta 0\n"
                           "  vector m_Points size -1 index 17 array 0 meta 0\n"
                           "    Array Array size -1 index 18 array 1 meta 0\n"
                           "      int size size 4 index 19 array 0 meta 0\n"
                           "      TestPoint data size 8 index 20 array 0 meta 0\n"
                           "        float x size 4 index 21 array 0 meta 0\n"
                           "        float y size 4 index 22 array 0 meta 0\n"
                           "  vector m_Tags size -1 index 23 array 0 meta 32768\n"
                           "    Array Array size -1 index 24 array 1 meta 32768\n"
                           "      int size size 4 index 25 array 0 meta 0\n"
                           "      string data size -1 index 26 array 0 meta 32768\n"
                           "        Array Array size -1 index 27 array 1 meta 16384\n"
                           "          int size size 4 index 28 array 0 meta 0\n"
                           "          char data size 1 index 29 array 0 meta 0\n"
                           "  PPtr<Transform> m_Target size 8 index 30 array 0 meta 64\n"
                           "    int m_FileID size 4 index 31 array 0 meta 65\n"
                           "    int m_PathID size 4 index 32 array 0 meta 65\n"
                           "  vector m_Children size -1 index 33 array 0 meta 0\n"
                           "    Array Array size -1 index 34 array 1 meta 0\n"
                           "      int size size 4 index 35 array 0 meta 0\n"
                           "      PPtr<Transform> data size 8 index 36 array 0 meta 0\n"
                           "        int m_FileID size 4 index 37 array 0 meta 1\n"
                           "        int m_PathID size 4 index 38 array 0 meta 1\n";
    EXPECT_EQ(dump, expected);
}

TEST(TypeTree, ByteOffsetsOnlyForFieldsInsideTheObject)
{
    WithTemporary value;
    TypeTree tree;
    GenerateTypeTree(value, tree, 0);
    EXPECT_EQ(tree.m_ByteOffset, 0);
    ASSERT_EQ(tree.m_Children.size(), 2u);
    EXPECT_EQ(tree.m_Children[0]->m_ByteOffset, 0);
    // The node points straight into the live object, so this pointer may only be used while the
    // object exists.
    EXPECT_EQ(tree.m_Children[0]->m_DirectPtr, &value.m_Stored);
    // The temporary still gets a node, but -1 marks it as having no place in the object.
    EXPECT_EQ(tree.m_Children[1]->m_ByteOffset, -1);

    Nested nested;
    GenerateTypeTree(nested, tree, 0);
    const TypeTree* after = FindTypeTreeNodeByPath(tree, "m_After");
    const TypeTree* innerFloat = FindTypeTreeNodeByPath(tree, "m_Inner.m_Float");
    ASSERT_NE(after, nullptr);
    ASSERT_NE(innerFloat, nullptr);
    EXPECT_EQ(after->m_ByteOffset, static_cast<int32_t>(offsetof(Nested, m_After)));
    // Offsets add up through the nesting: where m_Inner starts in Nested plus where m_Float starts
    // in IntFloatString.
    EXPECT_EQ(innerFloat->m_ByteOffset,
              static_cast<int32_t>(offsetof(Nested, m_Inner) + offsetof(IntFloatString, m_Float)));
}

TEST(TypeTree, SkippedIndicesWithFlag0x20)
{
    Skippable value;
    TypeTree tree;
    // With this option the flagged field b gets -1 and uses up no number, so c takes index 2.
    GenerateTypeTree(value, tree, kSkipIndexOfIgnoredNodes);
    EXPECT_EQ(tree.m_Children[0]->m_Index, 1);
    EXPECT_EQ(tree.m_Children[1]->m_Index, -1);
    EXPECT_EQ(tree.m_Children[2]->m_Index, 2);

    // Without the option the same flag has no effect on numbering: b gets 2 and c moves on to 3.
    GenerateTypeTree(value, tree, 0);
    EXPECT_EQ(tree.m_Children[1]->m_Index, 2);
    EXPECT_EQ(tree.m_Children[2]->m_Index, 3);
}

// The string's Array node is the aligned one. Each node above it, up to the root, only records
// that something below is aligned, and the sibling m_After stays unmarked.
TEST(TypeTree, AlignmentFlagsSpreadToEveryEnclosingNode)
{
    Nested value;
    TypeTree tree;
    GenerateTypeTree(value, tree, 0);
    const TypeTree* name = FindTypeTreeNodeByPath(tree, "m_Inner.m_Name");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->m_MetaFlag & kAnyChildUsesAlignBytesFlag);
    // The first child of a string node is its Array.
    EXPECT_TRUE(name->m_Children[0]->m_MetaFlag & kAlignBytesFlag);
    EXPECT_TRUE(FindTypeTreeNodeByPath(tree, "m_Inner")->m_MetaFlag & kAnyChildUsesAlignBytesFlag);
    EXPECT_TRUE(tree.m_MetaFlag & kAnyChildUsesAlignBytesFlag);
    // The mark travels up through parents, not sideways to later fields.
    EXPECT_FALSE(FindTypeTreeNodeByPath(tree, "m_After")->m_MetaFlag & kAnyChildUsesAlignBytesFlag);
}

TEST(TypeTree, TypelessDataHeaderNode)
{
    TypeTree root;
    // The builder is driven by hand here, as this header has no test struct of its own. The field
    // call has to stand between BeginField and EndField, so that its node becomes a child of the
    // root. No object is given, and none is needed to describe the layout.
    TypeTreeBuilder builder(0, root, nullptr, 0);
    builder.BeginField("Base", "Blob", nullptr, 0);
    uint32_t length = 0;
    builder.TransferTypelessDataHeader(length, "m_Data", 0);
    builder.EndField();
    ASSERT_EQ(root.m_Children.size(), 1u);
    const TypeTree& data = *root.m_Children[0];
    EXPECT_EQ(data.m_Type, "TypelessData");
    // The data node is itself the array, with the size and the element type directly below it.
    // Strings and vectors have a separate Array node in between.
    EXPECT_EQ(data.m_IsArray, 1);
    EXPECT_EQ(data.m_ByteSize, -1);
    EXPECT_TRUE(data.m_MetaFlag & kAlignBytesFlag);
    ASSERT_EQ(data.m_Children.size(), 2u);
    EXPECT_EQ(data.m_Children[0]->m_Name, "size");
    EXPECT_EQ(data.m_Children[1]->m_Type, "UInt8");
    // One byte is the size of a single element; the node above has -1 because the number of
    // elements varies.
    EXPECT_EQ(data.m_Children[1]->m_ByteSize, 1);
    // The unknown size of the data carries over to the root, as it does with a string field.
    EXPECT_EQ(root.m_ByteSize, -1);
}

TEST(TypeTree, FindByDottedPath)
{
    Nested value;
    TypeTree tree;
    GenerateTypeTree(value, tree, 0);
    struct Case
    {
        const char* path;
        const char* expectedName; // null: no node
    };
    // A path starts below the root, so the root's own name "Base" finds nothing. Names are
    // case-sensitive (m_inner fails), and a path that ends in a dot does not fall back to the node
    // before it. Array elements are reached through the literal names Array and data.
    const Case cases[] = {
        {"m_Inner", "m_Inner"}, {"m_Inner.m_Int", "m_Int"}, {"m_Inner.m_Name.Array.data", "data"},
        {"Base", nullptr},      {"m_Inner.q", nullptr},     {"m_inner", nullptr},
        {"", nullptr},          {"m_Inner.", nullptr},
    };
    for (const Case& c : cases)
    {
        const TypeTree* node = FindTypeTreeNodeByPath(tree, c.path);
        if (c.expectedName == nullptr)
            EXPECT_EQ(node, nullptr) << c.path;
        else
        {
            // Stops the test here on a missing node, before the next line dereferences it.
            ASSERT_NE(node, nullptr) << c.path;
            EXPECT_EQ(node->m_Name, c.expectedName);
        }
    }
}

TEST(TypeTree, EqualityIgnoresAllButTheAlignFlag)
{
    struct Case
    {
        int32_t metaA, metaB, versionA, versionB;
        bool equal;
    };
    // The first three rows differ at most in flags that say nothing about the stream and must
    // compare equal. The align flag changes the padding in the stream, and a different version
    // marks a different layout, so these two make the trees unequal.
    const Case cases[] = {
        {0, 0, 1, 1, true},
        {kHideInEditorMask, 0, 1, 1, true},
        {kStrongPPtrMask, kNoIndexWhenSkippingMask, 1, 1, true},
        {kAlignBytesFlag, 0, 1, 1, false},
        {0, 0, 1, 2, false},
    };
    for (const Case& c : cases)
    {
        Flagged a{0, c.metaA, c.versionA};
        Flagged b{0, c.metaB, c.versionB};
        TypeTree treeA, treeB;
        GenerateTypeTree(a, treeA, 0);
        // The second tree is built with index skipping on. In the third row its m_Int carries the
        // no-index flag and gets -1, against 1 in the first tree, yet the trees must be equal:
        // indices are not compared either.
        GenerateTypeTree(b, treeB, kSkipIndexOfIgnoredNodes);
        EXPECT_EQ(TypeTreesEqual(treeA, treeB), c.equal) << c.metaA << " " << c.metaB;
    }
    IntFloat two;
    IntFloatString three;
    TypeTree treeTwo, treeThree;
    GenerateTypeTree(two, treeTwo, 0);
    GenerateTypeTree(three, treeThree, 0);
    // Here the trees differ in structure, two fields against three, and not just in flags.
    EXPECT_FALSE(TypeTreesEqual(treeTwo, treeThree));
}

TEST(TypeTree, AssignCopiesDeeplyWithoutOffsets)
{
    TestRecord record;
    TypeTree source;
    GenerateTypeTree(record, source, 0);
    TypeTree copy;
    copy.Assign(source);
    EXPECT_TRUE(TypeTreesEqual(source, copy));
    // The copy describes a layout and is not tied to the record, so it keeps neither an offset nor
    // a pointer into it.
    EXPECT_EQ(copy.m_ByteOffset, -1);
    EXPECT_EQ(copy.m_DirectPtr, nullptr);
    // A node four levels down shows that the whole tree was copied, not just the root and its
    // direct children.
    const TypeTree* x = FindTypeTreeNodeByPath(copy, "m_Points.Array.data.x");
    ASSERT_NE(x, nullptr);
    // Unlike offsets, indices are kept by the copy.
    EXPECT_EQ(x->m_Index, FindTypeTreeNodeByPath(source, "m_Points.Array.data.x")->m_Index);
    // Fathers point into the copy, up to its root.
    const TypeTree* up = x;
    while (up->m_Father)
        up = up->m_Father;
    // A father pointer left over from the source would lead the climb to the source's root, and
    // would dangle once that tree was destroyed.
    EXPECT_EQ(up, &copy);
}
