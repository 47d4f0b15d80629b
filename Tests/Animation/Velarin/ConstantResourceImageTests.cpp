// Arrays of the stored constants held in a resource image: the stream has the count and the byte offset, the
// elements lie in the image (values copied, records read from the image's bytes with their own arrays), the
// image stops being active after that one array, and an image too short for its array is reported and fails
// the read. And a state that an older writer stored with its path hash named "m_ID" reads it into m_PathID.

#include "Runtime/Animation/Velarin/AvatarConstantTransfer.h"
#include "Runtime/Animation/Velarin/ControllerConstantTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/ResourceImage.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Animation/Velarin/ControllerConstantFixture.h"
#include "Tests/Serialize/ReportCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

// A named namespace: the test programs are built in batches of files, whose unnamed namespaces are one.
namespace constant_image_test
{
using namespace velarin;
using velarin_test::Fill;
using velarin_test::Hash;

// A record whose only array holds 16-byte values, followed by a plain value.
struct Positions
{
    static constexpr const char* kTypeName = "Positions";
    uint32_t m_Count = 0;
    OffsetPtr<math::float4> m_Values;
    uint32_t m_After = 0;
};
template <class V> void Visit(Positions& r, V& v)
{
    v.Array(r.m_Count, r.m_Values, "m_Values");
    v.Value(r.m_After, "m_After");
}

// A state as an older writer stored it: the same fields, the path hash named "m_ID".
struct LegacyState : StateConstant
{
};
template <class V> void Visit(LegacyState& r, V& v)
{
    v.PointerArray(r.m_TransitionConstantCount, r.m_TransitionConstantArray, "m_TransitionConstantArray");
    uint32_t indexCount = r.m_MotionSetCount;
    v.Array(indexCount, r.m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray");
    uint32_t leafCount = r.m_MotionSetCount;
    v.Array(leafCount, r.m_LeafInfoArray, "m_LeafInfoArray");
    v.PointerArray(r.m_BlendTreeCount, r.m_BlendTreeConstantArray, "m_BlendTreeConstantArray");
    v.Value(r.m_NameID, "m_NameID");
    v.Value(r.m_PathID, "m_ID");
    v.Value(r.m_TagID, "m_TagID");
    v.Value(r.m_Speed, "m_Speed");
    v.Value(r.m_CycleOffset, "m_CycleOffset");
    v.Value(r.m_IKOnFeet, "m_IKOnFeet");
    v.Value(r.m_Loop, "m_Loop");
    v.Value(r.m_Mirror, "m_Mirror");
    v.Align();
}

// The bytes as a resource image file ("resG"), read back whole.
class ImageFile
{
  public:
    explicit ImageFile(const SerializationBuffer& bytes)
    {
        char name[] = "/tmp/zorva-constant-image-XXXXXX";
        const int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        m_Path = name;
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
        m_Image = std::make_unique<ResourceImage>(core::string(m_Path.c_str()), false);
    }
    ~ImageFile() { unlink(m_Path.c_str()); }
    ResourceImage* Image() const { return m_Image.get(); }

  private:
    std::string m_Path;
    std::unique_ptr<ResourceImage> m_Image;
};

template <class R> SerializationBuffer WriteRecord(R& record, memory::Allocator& allocator)
{
    SerializationBuffer bytes;
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCachedWriter().Init(&writer);
    transfer::WriteVisitor visitor(transfer, allocator);
    Visit(record, visitor);
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    return bytes;
}

struct ReadOutcome
{
    bool failed = false;
    bool imageStillActive = false;
};

// Reads the record from the stream with the image made active first, as an owner whose next array lies there.
template <class R>
ReadOutcome ReadRecord(const SerializationBuffer& stream, ResourceImage* image, memory::Allocator& allocator, R& record)
{
    MemoryCacheReader reader(stream);
    BinaryReadTransfer transfer;
    CachedStreamReader& cursor = transfer.GetCachedReader();
    cursor.Init(&reader, 0, stream.size());
    ResourceImage* images[CachedStreamReader::kResourceImageCount] = {image, nullptr, nullptr};
    cursor.SetResourceImages(images);
    cursor.SetActiveResourceImage(0);
    transfer::ReadVisitor visitor(transfer, allocator);
    Visit(record, visitor);
    ReadOutcome outcome;
    outcome.failed = visitor.Failed();
    outcome.imageStillActive = cursor.GetActiveResourceImage() != nullptr;
    cursor.End();
    return outcome;
}

SerializationBuffer U32(uint32_t value)
{
    SerializationBuffer bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return bytes;
}

void Append(SerializationBuffer& to, const SerializationBuffer& bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

constexpr uint32_t kImageOffset = 12;

// The record written with its first array in the stream (full) and with that array empty (emptied) gives
// the array's elements: the bytes full has more. The stream then holds the count and kImageOffset instead,
// and the image the elements at that offset.
struct ImageSplit
{
    SerializationBuffer stream;
    SerializationBuffer image;
};
ImageSplit SplitFirstArray(const SerializationBuffer& full, const SerializationBuffer& emptied)
{
    const size_t elements = full.size() - emptied.size();
    ImageSplit split;
    split.stream.assign(full.begin(), full.begin() + 4);
    Append(split.stream, U32(kImageOffset));
    split.stream.insert(split.stream.end(), emptied.begin() + 4, emptied.end());
    split.image.assign(kImageOffset, 0xEE);
    split.image.insert(split.image.end(), full.begin() + 4, full.begin() + 4 + static_cast<ptrdiff_t>(elements));
    return split;
}

struct ImageCase
{
    const char* name;
    // The record in the allocator, with its first array filled or left empty.
    std::function<void*(memory::Allocator&, bool filled)> make;
    std::function<SerializationBuffer(void*, memory::Allocator&)> write;
    std::function<ReadOutcome(const SerializationBuffer&, ResourceImage*, memory::Allocator&, void*&)> read;
};

template <class R> ImageCase MakeCase(const char* name, std::function<R*(memory::Allocator&, bool)> make)
{
    return ImageCase{name, [make](memory::Allocator& a, bool filled) -> void* { return make(a, filled); },
                     [](void* record, memory::Allocator& a) { return WriteRecord(*static_cast<R*>(record), a); },
                     [](const SerializationBuffer& stream, ResourceImage* image, memory::Allocator& a, void*& record)
                     {
                         R* read = memory::New<R>(a);
                         record = read;
                         return ReadRecord(stream, image, a, *read);
                     }};
}

TEST(VelarinConstantResourceImage, AnArrayHeldInTheImageIsTakenFromItAndTheRestFromTheStream)
{
    const ImageCase cases[] = {
        MakeCase<Blend1dDataConstant>("floats, copied",
                                      [](memory::Allocator& a, bool filled)
                                      {
                                          auto* r = memory::New<Blend1dDataConstant>(a);
                                          if (filled)
                                              Fill(a, r->m_ChildCount, r->m_ChildThresholdArray, {0.0f, 0.5f, 2.0f});
                                          return r;
                                      }),
        MakeCase<Positions>(
            "16-byte values, copied",
            [](memory::Allocator& a, bool filled)
            {
                auto* r = memory::New<Positions>(a);
                if (filled)
                    Fill(a, r->m_Count, r->m_Values, {math::Float4(1, 2, 3, 0), math::Float4(-4, 5.5f, 6, 1)});
                r->m_After = 77;
                return r;
            }),
        MakeCase<ValueArray>("bools, then the other arrays from the stream",
                             [](memory::Allocator& a, bool filled)
                             {
                                 auto* r = memory::New<ValueArray>(a);
                                 if (filled)
                                     Fill(a, r->m_BoolCount, r->m_BoolValues, {true, false, true});
                                 Fill(a, r->m_IntCount, r->m_IntValues, {7, -8});
                                 Fill(a, r->m_FloatCount, r->m_FloatValues, {0.25f});
                                 return r;
                             }),
        MakeCase<SkeletonMask>("records",
                               [](memory::Allocator& a, bool filled)
                               {
                                   auto* r = memory::New<SkeletonMask>(a);
                                   if (filled)
                                       Fill(a, r->m_Count, r->m_Data,
                                            {SkeletonMaskElement{Hash("Hips"), 1.0f},
                                             SkeletonMaskElement{Hash("Hips/Spine"), 0.5f}});
                                   return r;
                               }),
        MakeCase<ControllerConstant>("pointed-to records with arrays of their own",
                                     [](memory::Allocator& a, bool filled)
                                     {
                                         ControllerConstant* r = velarin_test::BuildController(a);
                                         if (!filled)
                                             r->m_LayerCount = 0;
                                         return r;
                                     }),
    };
    for (const ImageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        memory::ChainedAllocator source(4096);
        const SerializationBuffer full = c.write(c.make(source, true), source);
        const SerializationBuffer emptied = c.write(c.make(source, false), source);
        ASSERT_GT(full.size(), emptied.size());
        const ImageSplit split = SplitFirstArray(full, emptied);

        ImageFile file(split.image);
        memory::ChainedAllocator block(4096);
        ReportCapture reports;
        void* read = nullptr;
        const ReadOutcome outcome = c.read(split.stream, file.Image(), block, read);
        EXPECT_FALSE(outcome.failed);
        EXPECT_FALSE(outcome.imageStillActive) << "the image serves one array";
        EXPECT_EQ(reports.Count(), 0u);
        // The whole record came through: written again, it has the array back in the stream.
        EXPECT_EQ(c.write(read, block), full);

        // An image that ends inside the array's elements: reported, and the read fails.
        SerializationBuffer cut(split.image.begin(), split.image.begin() + kImageOffset + 1);
        ImageFile shortFile(cut);
        reports.Clear();
        EXPECT_TRUE(c.read(split.stream, shortFile.Image(), block, read).failed);
        EXPECT_EQ(reports.Count(), 1u);
    }
}

TEST(VelarinConstantResourceImage, AFixedCapacityArrayKeepsWhatFitsAndTheDefaultsOfWhatTheImageLacks)
{
    SerializationBuffer image(kImageOffset, 0);
    for (int32_t i = 0; i < 20; ++i)
        Append(image, U32(static_cast<uint32_t>(100 + i)));
    ImageFile file(image);
    const struct
    {
        uint32_t stored;
        int32_t last; // the hand's last bone index afterwards
    } cases[] = {{20, 114}, {15, 114}, {3, -1}};
    for (const auto& c : cases)
    {
        SerializationBuffer stream = U32(c.stored);
        Append(stream, U32(kImageOffset));
        memory::ChainedAllocator block(4096);
        Hand* hand = memory::New<Hand>(block);
        EXPECT_FALSE(ReadRecord(stream, file.Image(), block, *hand).failed) << c.stored;
        EXPECT_EQ(hand->m_HandBoneIndex[0], 100) << c.stored;
        EXPECT_EQ(hand->m_HandBoneIndex[kHandBoneCount - 1], c.last) << c.stored;
    }
}

TEST(VelarinConstantResourceImage, AStateStoredWithItsPathHashNamedMIDReadsItIntoMPathID)
{
    memory::ChainedAllocator source(4096);
    LegacyState* old = memory::New<LegacyState>(source);
    old->m_NameID = Hash("Idle");
    old->m_PathID = Hash("Base.Idle");
    old->m_TagID = Hash("Resting");
    old->m_Speed = 0.75f;
    old->m_Loop = true;

    // The older writer's layout names the field "m_ID" where today's says "m_PathID"; the rename is
    // registered for it.
    TypeTree oldTree;
    TypeTreeBuilder oldBuilder(0, oldTree, nullptr, 0);
    transfer::TypeTreeVisitor(oldBuilder).Inline(*old, "Base");
    TypeTree tree;
    TypeTreeBuilder builder(0, tree, nullptr, 0);
    StateConstant today;
    transfer::TypeTreeVisitor(builder).Inline(today, "Base");
    ASSERT_EQ(oldTree.m_Children.size(), tree.m_Children.size());
    EXPECT_NE(FindTypeTreeNodeByPath(oldTree, "m_ID"), nullptr);
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_ID"), nullptr);
    bool registered = false;
    for (int i = 0; i < kRenamedConstantFieldCount; ++i)
        registered = registered || (std::string(kRenamedConstantFields[i].typeName) == "StateConstant" &&
                                    std::string(kRenamedConstantFields[i].oldName) == "m_ID" &&
                                    std::string(kRenamedConstantFields[i].currentName) == "m_PathID");
    EXPECT_TRUE(registered);

    // Stored data carries no field names: the old state's bytes are read by today's layout, the path hash
    // landing in m_PathID.
    const SerializationBuffer stored = WriteRecord(*old, source);
    memory::ChainedAllocator block(4096);
    StateConstant* read = memory::New<StateConstant>(block);
    MemoryCacheReader reader(stored);
    BinaryReadTransfer transfer;
    transfer.GetCachedReader().Init(&reader, 0, stored.size());
    transfer::ReadVisitor visitor(transfer, block);
    Visit(*read, visitor);
    EXPECT_FALSE(visitor.Failed());
    EXPECT_EQ(transfer.GetCachedReader().End(), stored.size());
    EXPECT_EQ(read->m_PathID, Hash("Base.Idle"));
    EXPECT_EQ(read->m_NameID, Hash("Idle"));
    EXPECT_EQ(read->m_TagID, Hash("Resting"));
    EXPECT_FLOAT_EQ(read->m_Speed, 0.75f);
    EXPECT_TRUE(read->m_Loop);
}
} // namespace constant_image_test
