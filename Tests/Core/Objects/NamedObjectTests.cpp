// Interned names (reference counts, built-in table, the pinned maximum) and named objects (name setting,
// the serialized m_Name form).

#include "Tests/Support/ObjectBytesTestSupport.h"

#include <cstring>
#include <thread>

#include "ObjectTestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
TEST(NameString, BuiltinNamesTakeNoMemoryAndHeapNamesAreShared)
{
    NameString textMesh;
    textMesh.Assign("TextMesh", kMemBaseObject);
    EXPECT_FALSE(textMesh.IsHeapBlock());
    // Equal addresses, not just equal text: the name points straight into the built-in table.
    EXPECT_EQ(textMesh.c_str(), FindBuiltinString("TextMesh"));

    NameString cube;
    cube.Assign("Cube", kMemBaseObject);
    EXPECT_TRUE(cube.IsHeapBlock());
    EXPECT_STREQ(cube.c_str(), "Cube");
    EXPECT_EQ(cube.GetReferenceCount(), 1);
    // The header keeps the label in its high 16 bits, the count in the low 16.
    uint32_t header;
    // The four-byte header sits directly before the text. Copying the bytes out avoids reading
    // character storage through an integer pointer.
    std::memcpy(&header, cube.c_str() - 4, 4);
    EXPECT_EQ(header, 1u | (static_cast<uint32_t>(kMemBaseObject) << 16));

    NameString copy;
    copy.Copy(cube);
    EXPECT_EQ(copy.c_str(), cube.c_str());
    EXPECT_EQ(cube.GetReferenceCount(), 2);
    copy.Release();
    EXPECT_EQ(cube.GetReferenceCount(), 1);
    // A released name holds the zero word yet still reads as an empty string, so callers of
    // c_str() need no null check.
    EXPECT_EQ(copy.GetWord(), 0u);
    EXPECT_STREQ(copy.c_str(), "");

    // Copying a name onto itself keeps the block alive.
    cube.Copy(cube);
    EXPECT_EQ(cube.GetReferenceCount(), 1);
    EXPECT_STREQ(cube.c_str(), "Cube");
    cube.Release();

    NameString empty;
    empty.Reset();
    EXPECT_EQ(empty.c_str(), FindBuiltinString(""));
    EXPECT_STREQ(empty.c_str(), "");
}

TEST(NameString, BuiltinTable)
{
    // The empty string and "TextMesh", both looked up in the test above, are the least the table
    // must hold.
    EXPECT_GE(GetBuiltinStringCount(), 2);
    EXPECT_EQ(FindBuiltinString("Sphere"), nullptr);
    // The name has to be in the table before Assign runs, because Assign decides there between the
    // table entry and a heap block.
    AddBuiltinString("Sphere");
    ASSERT_NE(FindBuiltinString("Sphere"), nullptr);
    NameString sphere;
    sphere.Assign("Sphere", kMemBaseObject);
    EXPECT_FALSE(sphere.IsHeapBlock());
}

TEST(NameString, ReferenceCountIsPinnedInsteadOfWrapping)
{
    NameString original;
    original.Assign("Wraps", kMemBaseObject);
    // Together with the original this makes six references more than the count can show, so it
    // reaches its maximum and has to stay there.
    std::vector<NameString> copies(NameString::kMaxReferenceCount + 5);
    for (NameString& copy : copies)
        copy.Copy(original);
    EXPECT_EQ(original.GetReferenceCount(), static_cast<int>(NameString::kMaxReferenceCount));
    // Runs more releases than the pinned count could absorb if they were subtracted. At the
    // maximum the true number of holders is no longer known, so a release must leave the count
    // alone, and the block stays allocated.
    copies.clear();
    // A wrapped 16-bit count would have freed the block by now.
    EXPECT_EQ(original.GetReferenceCount(), static_cast<int>(NameString::kMaxReferenceCount));
    EXPECT_STREQ(original.c_str(), "Wraps");
#if defined(__SANITIZE_ADDRESS__)
    // The pinned block is never freed, by design; tell the leak checker so.
    __lsan_ignore_object(original.c_str() - 4);
#endif
}

TEST(NameString, CopiesAndReleasesOnSeveralThreads)
{
    NameString shared;
    shared.Assign("Shared", kMemBaseObject);
    auto work = [&shared]
    {
        for (int i = 0; i < 20000; ++i)
        {
            // Each pass takes a reference and drops it at the end of the loop body. The two
            // threads make 40000 such pairs on one header; a single lost update would leave a
            // final count other than 1 or free the block while it is in use.
            NameString copy(shared);
            EXPECT_STREQ(copy.c_str(), "Shared");
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    EXPECT_EQ(shared.GetReferenceCount(), 1);
}

class NamedObjectTest : public ObjectModuleTest
{
  protected:
    void SetUp() override
    {
        ObjectModuleTest::SetUp();
        RegisterTestClasses();
        asset = static_cast<TestAsset*>(Object::Produce(TestAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
    void TearDown() override
    {
        // The asset must go while the object module still exists, hence before the base TearDown.
        DestroySingleObject(asset);
        ObjectModuleTest::TearDown();
    }
    TestAsset* asset = nullptr;
};

TEST_F(NamedObjectTest, NewAssetHasTheEmptyName)
{
    ASSERT_NE(asset->GetName(), nullptr);
    EXPECT_STREQ(asset->GetName(), "");
}

TEST_F(NamedObjectTest, SettingTheSameNameTwiceKeepsOneBlock)
{
    asset->SetName("Rock");
    const char* first = asset->GetName();
    asset->SetName("Rock");
    // The address must not change, so pointers from GetName survive setting an equal name.
    EXPECT_EQ(asset->GetName(), first);
    asset->SetName("TextMesh");
    EXPECT_EQ(asset->GetName(), FindBuiltinString("TextMesh"));
    // A null name is accepted and reads as the empty string.
    asset->SetName(nullptr);
    EXPECT_STREQ(asset->GetName(), "");
}

TEST_F(NamedObjectTest, NameIsWrittenAsLengthBytesAndPadding)
{
    asset->SetName("Stone");
    const SerializationBuffer bytes = WriteObjectBytes(*asset);
    // The name takes 4 length bytes, 5 characters and 3 zero bytes that round it up to a multiple
    // of four, 12 in all. The other 16 bytes are the two references of 8 bytes each.
    ASSERT_EQ(bytes.size(), 12u + 16u);
    const uint8_t expected[12] = {5, 0, 0, 0, 'S', 't', 'o', 'n', 'e', 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), expected, 12), 0);

    TestAsset* copy =
        static_cast<TestAsset*>(Object::Produce(TestAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(ReadObjectFromVector(*copy, bytes, 0), bytes.size());
    EXPECT_STREQ(copy->GetName(), "Stone");
    DestroySingleObject(copy);
}

TEST_F(NamedObjectTest, ReadingAnEmptyNameGivesTheBuiltinEmptyString)
{
    // Starts from a non-empty name to show that reading replaces it. The result must be the
    // table's own empty string, not a heap block of length zero.
    asset->SetName("Temporary");
    SerializationBuffer bytes(16 + 4, 0); // length 0, then two null references
    ReadObjectFromVector(*asset, bytes, 0);
    EXPECT_EQ(asset->GetName(), FindBuiltinString(""));
}
} // namespace
