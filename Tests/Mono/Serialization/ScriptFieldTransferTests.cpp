// Running command lists with the binary back ends over plain memory laid out as the host lays out objects:
// the byte layout of numbers, alignment after bytes, embedded structs, and reading back what was written.

#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <vector>

using scripthost::HostClass;
using scripthost::HostField;

namespace
{
// x lies at offset 0 and flag at 4. In the stream the struct also takes 8 bytes: four for x, one
// for flag and three of alignment.
struct Point
{
    int32_t x;
    uint8_t flag;
};

// The object as the host lays it out: the header, then the fields.
struct Sample : scripthost::ManagedObject
{
    bool enabled;
    uint8_t level;
    int32_t count;
    float ratio;
    double precise;
    Point point;
    // A 64-bit integer gets no command, so this member shows that a field without one is neither
    // written nor read.
    int64_t skipped;
    ScriptingArrayPtr ints;
    ScriptingArrayPtr flags;
    ScriptingArrayPtr none;
};

// A member's byte offset, measured on an object (the header makes the class non-standard-layout).
template <class T, class M> size_t OffsetOf(M T::*member)
{
    // The difference between the address of the member and that of the object, taken on a real
    // instance. For Point it gives 0 for x and 4 for flag.
    const T probe{};
    return static_cast<size_t>(reinterpret_cast<const char*>(&(probe.*member)) - reinterpret_cast<const char*>(&probe));
}

// Covers only the primitive codes the fixture registers; the default stands for the 4-byte Int32
// and Single.
size_t SizeOfCode(scripthost::TypeCode code)
{
    switch (code)
    {
    case scripthost::kTypeBoolean:
    case scripthost::kTypeU1:
        return 1;
    case scripthost::kTypeI8:
    case scripthost::kTypeR8:
        return 8;
    default:
        return 4;
    }
}

// The module and class records of every fixture, held by a static: the host's array classes refer to them
// for the rest of the process.
struct KeptRecords
{
    // Deques, because adding at the end leaves existing elements where they are. Parent, module
    // and element pointers between records would dangle if a vector grew.
    std::deque<scripthost::HostModule> modules;
    std::deque<HostClass> classes;
};
KeptRecords& GetKeptRecords()
{
    // Never deleted, so the records are still there while other statics are destroyed at exit.
    static KeptRecords* const kept = new KeptRecords();
    return *kept;
}

// Describes Sample to the command builder by hand, with records instead of registration. Each test
// gets a new set of records, added to the kept ones; Write and Read then run a transfer over a
// plain C++ object using those offsets.
class ScriptFieldTransferTest : public ::testing::Test
{
  protected:
    ScriptFieldTransferTest()
    {
        game.name = "Assembly-CSharp.dll";
        core.loadedModules.push_back(&game);
        // Parents come first, since each record stores a pointer to its parent: Object, then
        // MonoBehaviour, then Sample.
        core.systemObject = Make("System", "Object", nullptr, 0, scripthost::kTypeClass);
        core.monoBehaviour = Make("ZorvaEngine", "MonoBehaviour", core.systemObject, 0, scripthost::kTypeClass);
        // Flagged serializable as well as value type, so that the struct is taken apart into
        // commands for x and flag.
        HostClass* point = Make("", "Point", nullptr, scripthost::kClassValueType | kScriptClassSerializable,
                                scripthost::kTypeValueType);
        AddField(point, "x", scripthost::kTypeI4, Primitive("Int32", scripthost::kTypeI4), OffsetOf(&Point::x));
        AddField(point, "flag", scripthost::kTypeBoolean, Primitive("Boolean", scripthost::kTypeBoolean),
                 OffsetOf(&Point::flag));
        // The fields are added in the order their bytes appear in the expected stream; changing
        // the order here changes the layout.
        sample = Make("", "Sample", core.monoBehaviour, 0, scripthost::kTypeClass);
        AddField(sample, "enabled", scripthost::kTypeBoolean, Primitive("Boolean", scripthost::kTypeBoolean),
                 OffsetOf(&Sample::enabled));
        AddField(sample, "level", scripthost::kTypeU1, Primitive("Byte", scripthost::kTypeU1),
                 OffsetOf(&Sample::level));
        AddField(sample, "count", scripthost::kTypeI4, Primitive("Int32", scripthost::kTypeI4),
                 OffsetOf(&Sample::count));
        AddField(sample, "ratio", scripthost::kTypeR4, Primitive("Single", scripthost::kTypeR4),
                 OffsetOf(&Sample::ratio));
        AddField(sample, "precise", scripthost::kTypeR8, Primitive("Double", scripthost::kTypeR8),
                 OffsetOf(&Sample::precise));
        AddField(sample, "point", scripthost::kTypeValueType, point, OffsetOf(&Sample::point));
        AddField(sample, "skipped", scripthost::kTypeI8, Primitive("Int64", scripthost::kTypeI8),
                 OffsetOf(&Sample::skipped));
        // Each call to Primitive makes a new record, so these two are kept: the tests must create
        // their arrays with the very records the array fields have as element class.
        intClass = Primitive("Int32", scripthost::kTypeI4);
        boolClass = Primitive("Boolean", scripthost::kTypeBoolean);
        AddField(sample, "ints", scripthost::kTypeSzArray, ArrayClass(intClass), OffsetOf(&Sample::ints));
        AddField(sample, "flags", scripthost::kTypeSzArray, ArrayClass(boolClass), OffsetOf(&Sample::flags));
        AddField(sample, "none", scripthost::kTypeSzArray, ArrayClass(intClass), OffsetOf(&Sample::none));
    }

    HostClass* Make(const char* ns, const char* name, const HostClass* parent, uint32_t flags,
                    scripthost::TypeCode code)
    {
        // The reference and the returned pointer stay valid as more classes are added, because the
        // deque does not move its elements.
        HostClass& c = classes.emplace_back();
        c.nameSpace = ns;
        c.name = name;
        c.parent = parent;
        c.module = &game;
        c.flags = flags;
        c.primitiveCode = code;
        return &c;
    }
    HostClass* Primitive(const char* name, scripthost::TypeCode code)
    {
        HostClass* c = Make("System", name, nullptr, scripthost::kClassValueType, code);
        // Make leaves the size unset; the array element classes need it, 4 for Int32 and 1 for
        // Boolean.
        c->instanceSize = SizeOfCode(code);
        return c;
    }
    HostClass* ArrayClass(HostClass* element)
    {
        // The temporary name lives until the call returns, by which time Make has copied it into
        // the record.
        HostClass* array =
            Make("System", (element->name + "[]").c_str(), nullptr, scripthost::kClassArray, scripthost::kTypeSzArray);
        array->elementClass = element;
        return array;
    }
    // Uses intClass, the element class of the ints field, so the result can be assigned to that
    // field directly.
    ScriptingArrayPtr IntArray(std::vector<int32_t> values)
    {
        ScriptingArrayPtr array = CreateScriptingArray(intClass, static_cast<int>(values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            array->At<int32_t>(static_cast<int32_t>(i)) = values[i];
        return array;
    }
    static void AddField(HostClass* owner, const char* name, scripthost::TypeCode code, const HostClass* type,
                         size_t offset)
    {
        // Only appends, so the order of the calls becomes the order of the fields. The offset is
        // counted from the start of the object, header included.
        HostField& f = owner->fields.emplace_back();
        f.name = name;
        f.type = {code, type};
        f.offset = offset;
        f.parent = owner;
    }

    // Takes the object by non-const reference because a transfer may fill fields even while
    // writing.
    SerializationBuffer Write(Sample& object)
    {
        SerializationBuffer bytes;
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer(0, kCurrentTargetPlatform);
        transfer.GetCachedWriter().Init(&writer);
        TransferScriptFields(transfer, &object, sample, nullptr, core);
        // Has to come before the return: the cached writer may still hold bytes that the buffer
        // lacks.
        EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
        return bytes;
    }
    // Returns the position where reading stopped, so a caller can compare it with the size and see
    // that nothing was left over.
    size_t Read(const SerializationBuffer& bytes, Sample& object)
    {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().Init(&reader, 0, bytes.size());
        TransferScriptFields(transfer, &object, sample, nullptr, core);
        return transfer.GetCachedReader().End();
    }

    // A module record of its own for every fixture, taken from the kept ones because class records
    // point to it after the fixture is gone.
    scripthost::HostModule& game = GetKeptRecords().modules.emplace_back();
    ScriptFieldCoreClasses core;
    // Kept for the process: the host keeps the array classes it makes for these element classes, keyed by
    // their records, and refreshes their names (and modules) when a later module registers.
    std::deque<HostClass>& classes = GetKeptRecords().classes;
    HostClass* sample = nullptr;
    HostClass* intClass = nullptr;
    HostClass* boolClass = nullptr;
};

// Gives every field a known value, as the members have no initialisers. The 5 in skipped is a
// marker: reading must leave it there. The object lives on the C++ heap and belongs to the caller.
Sample* NewSample()
{
    Sample* object = new Sample();
    object->enabled = false;
    object->level = 0;
    object->count = 0;
    object->ratio = 0;
    object->precise = 0;
    object->point = {0, 0};
    object->skipped = 5;
    object->ints = nullptr;
    object->flags = nullptr;
    object->none = nullptr;
    return object;
}

// Writes one object, compares each byte, then reads the bytes into a second object prepared with
// arrays that should be reused, replaced or created.
TEST_F(ScriptFieldTransferTest, NumbersAndEmbeddedStructsHaveTheirByteLayout)
{
    std::unique_ptr<Sample> owner(NewSample());
    Sample& object = *owner;
    object.ints = IntArray({1, 2});
    object.flags = CreateScriptingArray(boolClass, 3);
    // Element 1 is left unset and is expected to be written as 0, so a new array has to start
    // zeroed.
    object.flags->At<uint8_t>(0) = 1;
    object.flags->At<uint8_t>(2) = 1;
    object.enabled = true;
    // The largest byte value: followed by zeros in the stream, it shows that the gap is padding
    // and not a sign extension.
    object.level = 255;
    object.count = -2;
    object.ratio = 1.5f;
    object.precise = 0.25;
    object.point = {7, 1};
    // Differs from the 5 of the second object, so a value carried over by mistake would show.
    object.skipped = 99;
    // Little-endian throughout: -2 is FE FF FF FF, 1.5f is 3FC00000 and 0.25 is 3FD0000000000000,
    // each with its lowest byte first. The values before the arrays take 32 bytes, the whole
    // stream 56.
    const std::vector<uint8_t> expected = {
        0x01, 0x00, 0x00, 0x00,                                                 // enabled, aligned
        0xFF, 0x00, 0x00, 0x00,                                                 // level, aligned
        0xFE, 0xFF, 0xFF, 0xFF,                                                 // count
        0x00, 0x00, 0xC0, 0x3F,                                                 // ratio
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x3F,                         // precise
        0x07, 0x00, 0x00, 0x00,                                                 // point.x
        0x01, 0x00, 0x00, 0x00,                                                 // point.flag, aligned
        0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, // ints
        0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,                         // flags: three bytes, aligned
        0x00, 0x00, 0x00, 0x00,                                                 // none: a null array writes count 0
    };
    const SerializationBuffer bytes = Write(object);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);

    // Unlike a null class field, a null array is not filled in by writing.
    EXPECT_EQ(object.none, nullptr);

    std::unique_ptr<Sample> backOwner(NewSample());
    Sample& back = *backOwner;
    // The nines must be overwritten by 1 and 2 while the array object stays the same.
    ScriptingArrayPtr sameLength = IntArray({9, 9});
    ScriptingArrayPtr otherLength = IntArray({9});
    back.ints = sameLength;
    // Wrong in both length and element class on purpose: one Int32 where the stream holds three
    // Booleans.
    back.flags = otherLength;
    EXPECT_EQ(Read(bytes, back), bytes.size());
    EXPECT_TRUE(back.enabled);
    EXPECT_EQ(back.level, 255);
    EXPECT_EQ(back.count, -2);
    EXPECT_EQ(back.ratio, 1.5f);
    EXPECT_EQ(back.precise, 0.25);
    EXPECT_EQ(back.point.x, 7);
    EXPECT_EQ(back.point.flag, 1);
    EXPECT_EQ(back.skipped, 5); // not a serializable kind: untouched
    // Same length: the array is reused; another length or none: a new array of the element class.
    EXPECT_EQ(back.ints, sameLength);
    EXPECT_EQ(back.ints->At<int32_t>(0), 1);
    EXPECT_EQ(back.ints->At<int32_t>(1), 2);
    ASSERT_NE(back.flags, otherLength);
    ASSERT_EQ(back.flags->GetLength(), 3);
    EXPECT_EQ(back.flags->At<uint8_t>(0), 1);
    EXPECT_EQ(back.flags->At<uint8_t>(1), 0);
    EXPECT_EQ(back.flags->At<uint8_t>(2), 1);
    // Null does not survive the round trip: it is written as count 0, and that reads back as an
    // empty array.
    ASSERT_NE(back.none, nullptr);
    EXPECT_EQ(back.none->GetLength(), 0);
}

TEST_F(ScriptFieldTransferTest, ArrayCountBeyondTheDataIsRefusedBeforeAllocating)
{
    std::unique_ptr<Sample> owner(NewSample());
    Sample& object = *owner;
    // All three arrays are null, so the stream is 44 bytes: 32 of values and three zero counts.
    SerializationBuffer bytes = Write(object);
    // The ints count (after 32 bytes of values) claims far more elements than the stream holds.
    const uint32_t huge = 0x40000000u;
    // Offset 32 is 4 + 4 + 4 + 4 + 8 for the numbers plus 8 for the struct. Only 8 bytes follow
    // the count. At four bytes each, the claimed elements need 2^32 bytes, which is 0 in 32-bit
    // arithmetic, so a check on a wrapped product would let the count through.
    std::memcpy(bytes.data() + 32, &huge, sizeof(huge));
    std::unique_ptr<Sample> backOwner(NewSample());
    Read(bytes, *backOwner);
    // The field was null before, so the refused count still produced an array, an empty one.
    ASSERT_NE(backOwner->ints, nullptr);
    EXPECT_EQ(backOwner->ints->GetLength(), 0);
}

TEST_F(ScriptFieldTransferTest, CursorTakesSubCommandsOnce)
{
    ScriptFieldCommandList list;
    BuildScriptFieldCommands(sample, core, 0, {kScriptFieldBinaryWrite, 0}, list, false);
    ASSERT_EQ(list.size(), 11u); // five values, the struct and its two fields, three arrays
    // Index 5 is the struct, after enabled, level, count, ratio and precise. Its two sub-commands
    // follow at 6 and 7, and the arrays start at 8.
    EXPECT_EQ(list[5].subCommandCount, 2u);
    ScriptFieldCursor cursor;
    // The cursor points into the list's storage, so the list must neither grow nor go away while
    // the cursor is in use.
    cursor.first = cursor.current = list.data();
    cursor.end = list.data() + list.size();
    cursor.left = list.size();
    // Moves past the first command, so fewer than eleven are left and skipping 100 goes well
    // beyond the end.
    cursor.Next();
    cursor.Skip(100); // clamped at the end
    EXPECT_TRUE(cursor.AtEnd());
    // The count has to reach zero together with the pointer; taking 100 from an unsigned count
    // would wrap to a huge number.
    EXPECT_EQ(cursor.left, 0u);
}
} // namespace
