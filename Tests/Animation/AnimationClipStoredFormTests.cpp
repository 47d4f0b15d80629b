// The clip's stored form: the byte layout of its curve records, compressed curves and compiled constant,
// write-read-write round trips, the compressed-rotation mode in both directions, evaluation right after a
// read, the type tree against its node table, and damaged streams (short, huge counts, oversized
// fixed-capacity arrays, bad packed vectors).

#include "Runtime/Animation/Velarin/ClipMuscleConstantTransfer.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Animation/AnimationClassesSupport.h"
#include "Tests/Animation/StoredBytes.h"
#include "Tests/Animation/Velarin/AvatarConstantStreams.h"
#include "Tests/Support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using stored_bytes::SetWordAt;
using stored_bytes::WordAt;
using velarin_test::ReadStream;
using velarin_test::WriteStream;

// Builds clips and single curve records in memory, turns them into bytes, sometimes alters chosen
// bytes, reads them back and then checks fields or compares a second write with the first. Write
// and Read of the fixture take a whole clip through the object copy functions, while WriteRecord
// and ReadRecord pass one record straight through the binary transfers. Clips made by the fixture
// are held in m_Objects and destroyed in TearDown. Tests that address clip bytes by fixed offset
// need an empty name, because the name is stored first and its characters push the later fields
// back.
constexpr int kStoredTransformClass = 4;
constexpr int kStoredScriptClass = 114;
// The text includes the clip's name, so it matches only for a clip called "negative".
constexpr const char* kNegativeTimeMessage =
    "Animation Clip negative contains negative time keys. This may cause your animation to look wrong, as negative "
    "time keys are not supported in compressed animation clips!";

// Bytes of the top-level fields of a clip with an empty name and no curves, up to m_MuscleClipSize.
constexpr size_t kEmptyClipPrefix = 72;
// With the 72 bytes before it, the constant ends at byte 1760. Three zero words follow, for the
// two binding lists and the events, which gives the 1772 bytes of a fresh clip.
constexpr size_t kDefaultConstantSize = 1688;
// Offsets inside a stored ClipMuscleConstant of its fixed-capacity arrays' counts.
constexpr size_t kGoalCountOffset = 80;
// These offsets count from the start of the constant, so kEmptyClipPrefix is added to find the
// word in a clip's bytes. They hold while the fixed-capacity arrays in front are stored at full
// capacity; one more element in an earlier array would move them.
constexpr size_t kLeftHandDoFCountOffset = 356;
constexpr size_t kBodyDoFCountOffset = 604;
constexpr size_t kStopTimeOffset = 1112;
// The array's elements begin 4 bytes further on and end at 1132 + 4 + 134 * 4 = 1672, shortly
// before the flag bytes at 1676.
constexpr size_t kIndexArrayCountOffset = 1132;

template <class Record> SerializationBuffer WriteRecord(Record& record)
{
    return WriteStream([&](BinaryWriteTransfer& t) { t.Transfer(record, "data"); });
}

template <class Record> Record ReadRecord(const SerializationBuffer& bytes)
{
    // The record is created inside the callback with its default values, so what it holds
    // afterwards came from the bytes or from those defaults.
    return ReadStream(bytes,
                      [&](BinaryReadTransfer& t)
                      {
                          Record record;
                          t.Transfer(record, "data");
                          return record;
                      });
}

// The stream with the fixed-capacity array whose count sits at countOffset holding extra more elements
// than its capacity (the extra ones after the kept ones).
SerializationBuffer Overfill(const SerializationBuffer& bytes, size_t countOffset, uint32_t capacity,
                             size_t elementSize, uint32_t extra)
{
    SerializationBuffer inflated = bytes;
    // Guards the offset as well as the capacity: if the layout moves, the word found here is no
    // longer the count, and the test says so instead of damaging some other field.
    EXPECT_EQ(WordAt(bytes, countOffset), capacity);
    SetWordAt(inflated, countOffset, capacity + extra);
    // For the hand muscles, with 20 elements of 4 bytes, the new bytes go in 4 + 80 = 84 bytes
    // after the count. Three extra elements insert 12 bytes there and raise the count to 23.
    const size_t at = countOffset + 4 + capacity * elementSize;
    // The filler is not zero, so an extra element taken for a following field would show up in the
    // comparison.
    inflated.insert(inflated.begin() + static_cast<std::ptrdiff_t>(at), extra * elementSize, 0x7F);
    return inflated;
}

Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    return Keyframe(time, value, inSlope, outSlope);
}

class AnimationClipStoredFormTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        RegisterAnimationClassesOnce();
        // From here on console output is gathered in m_Lines, where CountLines searches it.
        CaptureConsoleLines(&m_Lines);
    }
    void TearDown() override
    {
        // The capture holds a pointer to m_Lines, a member of this fixture, so it has to end
        // before the fixture goes away.
        CaptureConsoleLines(nullptr);
        for (Object* object : m_Objects)
            DestroyObjectImmediate(object);
    }

    // The returned clip stays owned by the fixture; a test must not destroy it, or TearDown would
    // destroy it a second time.
    AnimationClip* Clip(const char* name = "")
    {
        AnimationClip* clip = NewAnimationClip(name);
        m_Objects.push_back(clip);
        return clip;
    }
    Object* Keep(Object* object)
    {
        m_Objects.push_back(object);
        return object;
    }

    SerializationBuffer Write(AnimationClip& clip)
    {
        SerializationBuffer bytes;
        EXPECT_TRUE(WriteObjectToVector(clip, bytes, 0));
        return bytes;
    }
    // The clip starts out as "unread", a name that the streams do not contain, so a second write
    // equal to the first bytes also shows that the name was read. Nothing is checked here about
    // success, which lets damaged streams use the same path.
    AnimationClip* Read(const SerializationBuffer& bytes)
    {
        AnimationClip* clip = Clip("unread");
        ReadObjectFromVector(*clip, bytes, 0);
        return clip;
    }
    // Matches any part of a line, so a prefix or suffix added by the console does not matter.
    size_t CountLines(const std::string& text) const
    {
        return static_cast<size_t>(std::count_if(m_Lines.begin(), m_Lines.end(),
                                                 [&](const std::string& line)
                                                 { return line.find(text) != std::string::npos; }));
    }

    // A legacy clip with every curve kind, compiled data and events.
    AnimationClip* FullClip(bool compressed)
    {
        // The name takes four characters after its length word, so the later fields sit 4 bytes
        // further on than in an unnamed clip. Tests that look at fixed offsets therefore clear the
        // name first.
        AnimationClip* clip = Clip("full");
        AnimationCurve x;
        x.AddKey(Key(0.0f, 1.0f, 0.5f, 0.5f));
        x.AddKey(Key(1.0f, 2.0f, 0.25f, 0.75f));
        clip->SetCurve("Hips", kStoredTransformClass, PPtr<MonoScript>(), "m_LocalPosition.x", &x);
        clip->SetCurve("Hips", kStoredTransformClass, PPtr<MonoScript>(), "m_LocalScale.y", &x);
        // The w and y curves together describe unit quaternions: (w 1, y 0) at the start and (w
        // 0.8, y 0.6) at 0.5, as 0.64 + 0.36 = 1. Set on one path, they end up in a single
        // rotation curve with two keys.
        AnimationCurve qw;
        qw.AddKey(Key(0.0f, 1.0f));
        qw.AddKey(Key(0.5f, 0.8f));
        AnimationCurve qy;
        qy.AddKey(Key(0.0f, 0.0f));
        qy.AddKey(Key(0.5f, 0.6f));
        clip->SetCurve("Hips/Spine", kStoredTransformClass, PPtr<MonoScript>(), "m_LocalRotation.w", &qw);
        clip->SetCurve("Hips/Spine", kStoredTransformClass, PPtr<MonoScript>(), "m_LocalRotation.y", &qy);
        AnimationCurve speed;
        speed.AddKey(Key(0.25f, 3.0f, 1.0f, -1.0f));
        speed.AddKey(Key(2.0f, -3.0f));
        // Set as a script wrap mode but read in the round trip test through GetPostInfinity, so
        // that test compares with the source clip's value and not with this constant.
        speed.SetPostWrapMode(AnimationCurve::kScriptWrapPingPong);
        clip->SetCurve("Board", kStoredScriptClass, PPtr<MonoScript>(77), "speed", &speed);

        PPtrCurve references;
        references.path = "Board";
        references.attribute = "m_Sprite";
        references.classID = 212;
        references.curve.push_back({0.0f, PPtr<Object>(clip->GetInstanceID())});
        // A null reference beside a set one, so the stored list covers both kinds of key.
        references.curve.push_back({0.5f, PPtr<Object>()});
        clip->GetPPtrCurves().push_back(references);

        GenericBinding binding;
        binding.path = 11;
        binding.attribute = 22;
        binding.classID = 4;
        binding.customType = 3;
        binding.isPPtrCurve = 1;
        clip->GetBindingConstant().genericBindings.push_back(binding);
        clip->GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>(clip->GetInstanceID()));

        AnimationEvent event;
        event.time = 0.75f;
        event.functionName = "Jump";
        event.data = "high";
        event.intParameter = 3;
        clip->AddEvent(event);
        // This flag selects the rotation list that a write fills: the plain one or the compressed
        // one.
        clip->SetCompressed(compressed);
        return clip;
    }

    // Filled by the console capture between SetUp and TearDown.
    std::vector<std::string> m_Lines;
    // Owns what the tests create. Even clips that were only read into stay alive until TearDown.
    std::vector<Object*> m_Objects;
};

// --- Curve records ---------------------------------------------------------------------------------------------

TEST_F(AnimationClipStoredFormTest, CurveRecordsHaveTheirStoredSizesAndPadding)
{
    AnimationCurve empty;
    // An empty curve is a key count and the two infinity modes, 4 + 4 + 4 bytes. Each float key
    // adds time, value and two slopes, 16 bytes, so two keys make 12 + 32 = 44.
    EXPECT_EQ(WriteRecord(empty).size(), 12u);
    AnimationCurve twoKeys;
    twoKeys.AddKey(Key(0, 1));
    twoKeys.AddKey(Key(1, 2));
    EXPECT_EQ(WriteRecord(twoKeys).size(), 44u);

    QuaternionCurve rotation;
    rotation.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)));
    // A quaternion key is a time and three groups of four floats, 4 + 48 = 52 bytes. With the 12
    // bytes of the curve and the 4 of an empty path's length, that is 68.
    EXPECT_EQ(WriteRecord(rotation).size(), 68u);

    FloatCurve floats;
    // Lengths of 5 and 2 are not multiples of 4, so both strings need padding: three bytes after
    // "alpha" and two after "ab". Without it the path's length would not start at 24, nor the
    // class at 32.
    floats.attribute = "alpha";
    floats.path = "ab";
    floats.classID = 23;
    const SerializationBuffer bytes = WriteRecord(floats);
    // curve (12), attribute length and 5 bytes, 3 zero pad bytes, then the path's length.
    ASSERT_EQ(bytes.size(), 12u + 4 + 5 + 3 + 4 + 2 + 2 + 4 + 8);
    EXPECT_EQ(WordAt(bytes, 12), 5u);
    EXPECT_EQ(std::string(bytes.begin() + 16, bytes.begin() + 21), "alpha");
    EXPECT_EQ(bytes[21] | bytes[22] | bytes[23], 0);
    EXPECT_EQ(WordAt(bytes, 24), 2u);
    EXPECT_EQ(WordAt(bytes, 32), 23u);
}

TEST_F(AnimationClipStoredFormTest, ReferenceKeysOutsideAFileAreTimeInstanceIdAndZero)
{
    PPtrCurve curve;
    curve.curve.push_back({0.5f, PPtr<Object>(4242)});
    const SerializationBuffer bytes = WriteRecord(curve);
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(WordAt(bytes, 0), 1u);
    float time = 0.0f;
    // The time is copied out as raw bytes, because the buffer holds bytes and not float objects.
    std::memcpy(&time, bytes.data() + 4, 4);
    EXPECT_EQ(time, 0.5f);
    EXPECT_EQ(WordAt(bytes, 8), 4242u);
    EXPECT_EQ(WordAt(bytes, 12), 0u);
    const PPtrCurve read = ReadRecord<PPtrCurve>(bytes);
    ASSERT_EQ(read.curve.size(), 1u);
    EXPECT_EQ(read.curve[0].value.GetInstanceID(), 4242);
}

TEST_F(AnimationClipStoredFormTest, AReadCurveEvaluatesItsNewKeysNotACachedSegment)
{
    AnimationCurve curve;
    curve.AddKey(Key(0, 0));
    curve.AddKey(Key(1, 10));
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 5.0f); // fills the segment cache
    AnimationCurve other;
    other.AddKey(Key(0, 100));
    other.AddKey(Key(1, 100));
    const SerializationBuffer bytes = WriteRecord(other);
    ReadStream(bytes,
               [&](BinaryReadTransfer& t)
               {
                   // Reads into the same object that was just evaluated. With flat slopes the old
                   // keys give 5 at the middle and the new ones 100 everywhere, so a segment kept
                   // from before the read would give the wrong answer.
                   t.Transfer(curve, "curve");
                   return 0;
               });
    EXPECT_EQ(curve.Evaluate(0.5f), 100.0f);
}

// --- Compressed curves -----------------------------------------------------------------------------------------

TEST_F(AnimationClipStoredFormTest, CompressedCurvesStoreTheirFieldsAndDecodeTimesAndSlopes)
{
    CompressedAnimationCurve empty;
    EXPECT_EQ(WriteRecord(empty).size(), 52u);

    // Steps are hundredths of a second and add up from 0: 50 gives 0.5, 50 more gives 1.0 and 25
    // more gives 1.25. The first key therefore need not be at time 0.
    const uint32_t steps[] = {50, 50, 25};
    const Quaternionf values[] = {Quaternionf(0, 0, 0, 1), Quaternionf(0, 0.6f, 0, 0.8f),
                                  Quaternionf(0.6f, 0, 0, 0.8f)};
    CompressedAnimationCurve record;
    record.m_Path = "Hips";
    record.m_Times.PackInts(steps, 3);
    record.m_Values.PackQuats(values, 3);
    std::vector<float> slopes(24);
    for (size_t i = 0; i < slopes.size(); ++i)
        slopes[i] = static_cast<float>(i % 8) - 4.0f;
    // The two modes differ, so a reader that swapped them would be noticed.
    record.m_PreInfinity = 1;
    record.m_PostInfinity = 0;

    struct Case
    {
        size_t floats;
        bool separateOut;
    };
    // With 3 keys of 4 components, 12 floats hold one slope per component, used for both sides of
    // the key. 24 floats hold separate in and out slopes. The count alone tells the two forms
    // apart.
    for (const Case c : {Case{12, false}, Case{24, true}})
    {
        SCOPED_TRACE(c.floats);
        record.m_Slopes.PackFloats(slopes.data(), 1, sizeof(float), c.floats, 8, false);
        const CompressedAnimationCurve read = ReadRecord<CompressedAnimationCurve>(WriteRecord(record));
        core::string path;
        AnimationCurveQuaternion curve;
        ASSERT_TRUE(UnpackRotationCurve(read, path, curve));
        EXPECT_EQ(path, "Hips");
        ASSERT_EQ(curve.GetKeyCount(), 3);
        EXPECT_EQ(curve.GetKey(0).time, 0.5f);
        EXPECT_EQ(curve.GetKey(1).time, 1.0f);
        EXPECT_EQ(curve.GetKey(2).time, 1.25f);
        EXPECT_EQ(curve.GetPreInfinity(), 1);
        EXPECT_EQ(curve.GetPostInfinity(), 0);
        for (int i = 0; i < 3; ++i)
        {
            const KeyframeTpl<Quaternionf>& key = curve.GetKey(i);
            const bool same = key.inSlope.x == key.outSlope.x && key.inSlope.y == key.outSlope.y &&
                              key.inSlope.z == key.outSlope.z && key.inSlope.w == key.outSlope.w;
            EXPECT_EQ(same, !c.separateOut) << i;
            // Packed quaternions are rounded, so values are compared with a tolerance, while the
            // times above come back exactly.
            EXPECT_NEAR(key.value.w, values[i].w, 0.01f);
        }
    }
}

TEST_F(AnimationClipStoredFormTest, DamagedCompressedCurvesGiveAnEmptyCurve)
{
    const uint32_t steps[] = {10, 10};
    const Quaternionf values[] = {Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 0, 1)};
    const float slopes[8] = {};
    CompressedAnimationCurve sound;
    sound.m_Times.PackInts(steps, 2);
    sound.m_Values.PackQuats(values, 2);
    // Two keys with four components give 8 slope floats, the smaller of the two accepted counts.
    sound.m_Slopes.PackFloats(slopes, 1, sizeof(float), 8, 6, false);

    struct Case
    {
        const char* name;
        void (*damage)(CompressedAnimationCurve&);
    };
    // Each entry breaks one property of a record that is otherwise consistent. With 2 keys the
    // slope count may be 8 or 16, so 7 fits neither form, and bytes packed for 2 times cannot
    // supply 4000.
    const Case cases[] = {
        {"bit size above 32", [](CompressedAnimationCurve& c) { c.m_Times.m_BitSize = 40; }},
        {"times data short", [](CompressedAnimationCurve& c) { c.m_Times.m_NumItems = 4000; }},
        {"values data short", [](CompressedAnimationCurve& c) { c.m_Values.m_Data.resize(5); }},
        {"slopes data short", [](CompressedAnimationCurve& c) { c.m_Slopes.m_Data.clear(); }},
        {"counts differ", [](CompressedAnimationCurve& c) { c.m_Values.m_NumItems = 1; }},
        {"slopes neither 4n nor 8n", [](CompressedAnimationCurve& c) { c.m_Slopes.m_NumItems = 7; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CompressedAnimationCurve damaged = sound;
        c.damage(damaged);
        // The damage goes through a write and a read first, so the decoder meets it as it would
        // arrive from a stream.
        const CompressedAnimationCurve read = ReadRecord<CompressedAnimationCurve>(WriteRecord(damaged));
        core::string path;
        AnimationCurveQuaternion curve;
        // The key put in beforehand shows that a refused record clears the curve: if the decoder
        // merely returned false, one key would be left.
        curve.AddKey(KeyframeTpl<Quaternionf>(3.0f, Quaternionf(0, 0, 0, 1)));
        EXPECT_FALSE(UnpackRotationCurve(read, path, curve));
        EXPECT_EQ(curve.GetKeyCount(), 0);
    }
}

// --- Compiled constant -----------------------------------------------------------------------------------------

TEST_F(AnimationClipStoredFormTest, AFreshClipWritesItsFieldsAndADefaultConstantOnce)
{
    AnimationClip* clip = Clip();
    const SerializationBuffer bytes = Write(*clip);
    ASSERT_EQ(bytes.size(), 1772u);
    EXPECT_EQ(WordAt(bytes, 4), 1u);                                   // m_AnimationType
    EXPECT_EQ(WordAt(bytes, 8), 0x00000100u);                          // bytes 0, 1 and two pad bytes
    EXPECT_EQ(WordAt(bytes, 36), 0x42700000u);                         // m_SampleRate 60
    const size_t constant = kEmptyClipPrefix;                          // then the compiled constant
    EXPECT_EQ(WordAt(bytes, constant + kStopTimeOffset), 0x3F800000u); // m_StopTime 1
    EXPECT_EQ(WordAt(bytes, constant + kIndexArrayCountOffset), 134u);
    for (int i = 0; i < 134; ++i)
        EXPECT_EQ(WordAt(bytes, constant + kIndexArrayCountOffset + 4 + 4 * i), 0xFFFFFFFFu);
    // The ten flag bytes start at 1676 and end at 1686. Two bytes of padding bring the constant to
    // its 1688 bytes.
    const uint8_t flags[10] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data() + constant + 1676, flags, 10), 0);
    // Steps through the three words behind the constant, the counts of the lists that are empty in
    // a fresh clip.
    for (size_t i = constant + kDefaultConstantSize; i < bytes.size(); i += 4)
        EXPECT_EQ(WordAt(bytes, i), 0u);

    // The records the write created stay in the clip's block: a second write allocates nothing.
    ASSERT_NE(clip->GetClipAllocator().GetCurrentBlock(), nullptr);
    // Taken after the first write, because that write is the one that creates the records.
    // Counting earlier would make the second comparison fail.
    const int blocks = clip->GetClipAllocator().GetBlockCount();
    EXPECT_EQ(Write(*clip), bytes);
    EXPECT_EQ(clip->GetClipAllocator().GetBlockCount(), blocks);
}

TEST_F(AnimationClipStoredFormTest, TheConstantReadsEmptyArraysAsNullAndValueListsExactly)
{
    // The written and the read constant use separate blocks, so the values found after the read
    // cannot be the written records themselves.
    velarin::memory::ChainedAllocator block(4096);
    velarin::ClipMuscleConstant written;
    velarin::Clip* data = velarin::memory::New<velarin::Clip>(block);
    velarin::ValueArrayConstant* binding = velarin::memory::New<velarin::ValueArrayConstant>(block);
    velarin::ValueConstant* values = velarin::memory::NewArray<velarin::ValueConstant>(block, 3);
    // The four fields use different number ranges, so an exchanged field is visible. The middle
    // type is 0xFFFFFFFF, which shows that all 32 bits survive.
    for (uint32_t i = 0; i < 3; ++i)
        values[i] = {100 + i, 200 + i, i == 1 ? 0xFFFFFFFFu : 7u, 300 + i};
    binding->m_Count = 3;
    binding->m_ValueArray = values;
    data->m_Binding = binding;
    float* samples = velarin::memory::NewArray<float>(block, 2);
    samples[0] = 1.5f;
    samples[1] = -2.0f;
    data->m_DenseClip.m_SampleArrayCount = 2;
    data->m_DenseClip.m_SampleArray = samples;
    written.m_Clip = data;
    written.m_StopTime = 4.0f;

    const SerializationBuffer bytes =
        WriteStream([&](BinaryWriteTransfer& t) { velarin::WriteClipMuscleConstant(t, written, block); });
    velarin::memory::ChainedAllocator readBlock(4096);
    velarin::ClipMuscleConstant read;
    // The target starts with one delta although the stream has none. A read that skipped an array
    // of count 0 would leave the old pointer and the old count in place.
    read.m_ValueArrayDelta = velarin::memory::New<velarin::ValueDelta>(readBlock); // replaced by count 0
    read.m_ValueArrayDeltaCount = 1;
    ASSERT_TRUE(
        ReadStream(bytes, [&](BinaryReadTransfer& t) { return velarin::ReadClipMuscleConstant(t, read, readBlock); }));
    EXPECT_TRUE(read.m_ValueArrayDelta.IsNull());
    EXPECT_EQ(read.m_ValueArrayDeltaCount, 0u);
    ASSERT_FALSE(read.m_Clip.IsNull());
    EXPECT_TRUE(read.m_Clip->m_StreamedClip.data.IsNull());
    EXPECT_TRUE(read.m_Clip->m_ConstantClip.data.IsNull());
    ASSERT_EQ(read.m_Clip->m_DenseClip.m_SampleArrayCount, 2u);
    EXPECT_EQ(read.m_Clip->m_DenseClip.m_SampleArray[1], -2.0f);
    const velarin::ValueArrayConstant* readBinding = read.m_Clip->m_Binding.Get();
    ASSERT_NE(readBinding, nullptr);
    ASSERT_EQ(readBinding->m_Count, 3u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        const velarin::ValueConstant& v = readBinding->m_ValueArray[i];
        EXPECT_EQ(v.m_ID, 100 + i);
        EXPECT_EQ(v.m_TypeID, 200 + i);
        EXPECT_EQ(v.m_Type, i == 1 ? 0xFFFFFFFFu : 7u);
        EXPECT_EQ(v.m_Index, 300 + i);
    }
    EXPECT_EQ(read.m_StopTime, 4.0f);
    // Writing the constant that was read has to give the first bytes again, which covers the
    // fields that are not compared one by one above.
    EXPECT_EQ(WriteStream([&](BinaryWriteTransfer& t) { velarin::WriteClipMuscleConstant(t, read, readBlock); }),
              bytes);
}

TEST_F(AnimationClipStoredFormTest, OversizedFixedCapacityArraysKeepTheirCapacityAndTheStreamInStep)
{
    AnimationClip* clip = Clip();
    const SerializationBuffer bytes = Write(*clip);
    struct Case
    {
        const char* name;
        size_t countOffset;
        uint32_t capacity;
        size_t elementSize;
    };
    const Case cases[] = {
        {"goals", kGoalCountOffset, 4, 56},
        {"hand muscles", kLeftHandDoFCountOffset, 20, 4},
        {"body muscles", kBodyDoFCountOffset, 52, 4},
        {"index array", kIndexArrayCountOffset, 134, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Three goals insert 3 * 56 = 168 bytes, and three elements of the other arrays insert 12.
        // The reader has to step over them, or every later field would be taken from the wrong
        // place.
        const SerializationBuffer inflated =
            Overfill(bytes, kEmptyClipPrefix + c.countOffset, c.capacity, c.elementSize, 3);
        AnimationClip* read = Read(inflated);
        EXPECT_NE(read->GetClipAllocator().GetFirstBlock(), nullptr); // the constant was kept
        // Equality with the bytes before the insertion shows both things at once: the extra
        // elements were dropped, and the fields behind the array were found.
        EXPECT_EQ(Write(*read), bytes);
    }
}

// --- Clip round trips ------------------------------------------------------------------------------------------

TEST_F(AnimationClipStoredFormTest, AClipWithEveryCurveKindWritesReadsAndWritesTheSameBytes)
{
    AnimationClip* clip = FullClip(false);
    const SerializationBuffer bytes = Write(*clip);
    AnimationClip* read = Read(bytes);
    // Equal bytes would not reveal a field that is neither written nor read, so the values are
    // also checked one by one below.
    EXPECT_EQ(Write(*read), bytes);

    ASSERT_EQ(read->GetRotationCurves().size(), 1u);
    ASSERT_EQ(read->GetPositionCurves().size(), 1u);
    ASSERT_EQ(read->GetScaleCurves().size(), 1u);
    ASSERT_EQ(read->GetFloatCurves().size(), 1u);
    ASSERT_EQ(read->GetPPtrCurves().size(), 1u);
    EXPECT_EQ(read->GetRotationCurves()[0].path, "Hips/Spine");
    const FloatCurve& speed = read->GetFloatCurves()[0];
    EXPECT_EQ(speed.attribute, "speed");
    EXPECT_EQ(speed.path, "Board");
    EXPECT_EQ(speed.classID, kStoredScriptClass);
    EXPECT_EQ(speed.script.GetInstanceID(), 77);
    ASSERT_EQ(speed.curve.GetKeyCount(), 2);
    EXPECT_EQ(speed.curve.GetKey(0).outSlope, -1.0f);
    EXPECT_EQ(speed.curve.GetPostInfinity(), clip->GetFloatCurves()[0].curve.GetPostInfinity());
    const PPtrCurve& references = read->GetPPtrCurves()[0];
    EXPECT_EQ(references.attribute, "m_Sprite");
    ASSERT_EQ(references.curve.size(), 2u);
    EXPECT_EQ(references.curve[0].value.GetInstanceID(), clip->GetInstanceID());
    EXPECT_EQ(references.curve[1].time, 0.5f);
    ASSERT_EQ(read->GetBindingConstant().genericBindings.size(), 1u);
    EXPECT_EQ(read->GetBindingConstant().genericBindings[0].customType, 3);
    ASSERT_EQ(read->GetEvents().size(), 1u);
    EXPECT_EQ(read->GetEvents()[0].functionName, "Jump");

    // Right after the read every curve gives the values of the keys just read.
    EXPECT_EQ(read->GetPositionCurves()[0].curve.Evaluate(1.0f).x, 2.0f);
    EXPECT_EQ(read->GetScaleCurves()[0].curve.Evaluate(0.0f).y, 1.0f);
    EXPECT_EQ(read->GetRotationCurves()[0].curve.Evaluate(0.5f).y, 0.6f);
    EXPECT_EQ(speed.curve.Evaluate(0.25f), 3.0f);
    EXPECT_EQ(speed.curve.Evaluate(2.0f), -3.0f);
}

TEST_F(AnimationClipStoredFormTest, AReadReplacesCachedSegmentsOfTheCurvesItOverwrites)
{
    AnimationClip* target = FullClip(false);
    EXPECT_EQ(target->GetFloatCurves()[0].curve.Evaluate(0.25f), 3.0f);
    // The result is not needed; the call leaves the curve with a cached segment that the read
    // below must not keep using.
    target->GetPositionCurves()[0].curve.Evaluate(0.5f); // fills its segment cache

    AnimationClip* other = FullClip(false);
    AnimationCurve flat;
    // Both keys hold 9 with flat slopes, so the curve is 9 at every time in between and any trace
    // of the old keys would change the result.
    flat.AddKey(Key(0.0f, 9.0f));
    flat.AddKey(Key(2.0f, 9.0f));
    other->SetCurve("Board", kStoredScriptClass, PPtr<MonoScript>(77), "speed", &flat);
    other->SetCurve("Hips", kStoredTransformClass, PPtr<MonoScript>(), "m_LocalPosition.x", &flat);
    // Both clips come from FullClip and have lists of the same lengths, so this covers a read over
    // curves that already exist and have been evaluated.
    ReadObjectFromVector(*target, Write(*other), 0);
    EXPECT_EQ(target->GetFloatCurves()[0].curve.Evaluate(0.25f), 9.0f);
    EXPECT_EQ(target->GetPositionCurves()[0].curve.Evaluate(0.5f).x, 9.0f);
}

TEST_F(AnimationClipStoredFormTest, AReadThatChangesAListsLengthLeavesNoSpareStorage)
{
    AnimationClip* target = Clip();
    for (const char* attribute : {"a", "b", "c"})
    {
        AnimationCurve curve;
        curve.AddKey(Key(0, 1));
        target->SetCurve("", kStoredScriptClass, PPtr<MonoScript>(), attribute, &curve);
    }
    AnimationClip* one = Clip();
    AnimationCurve curve;
    curve.AddKey(Key(0, 1));
    one->SetCurve("", kStoredScriptClass, PPtr<MonoScript>(), "a", &curve);
    ReadObjectFromVector(*target, Write(*one), 0);
    EXPECT_EQ(target->GetFloatCurves().size(), 1u);
    // Three curves shrink to one. The capacity check is stricter than the size check: a list that
    // only dropped its last elements would still have room for three.
    EXPECT_EQ(target->GetFloatCurves().capacity(), 1u);
}

TEST_F(AnimationClipStoredFormTest, CompressedClipsStoreOnlyCompressedRotationsAndReadBackDecompressed)
{
    // No rotation curves: both counts 0.
    AnimationClip* bare = Clip();
    bare->SetCompressed(true);
    const SerializationBuffer bareBytes = Write(*bare);
    // The two rotation counts are neighbours only while the first list is empty, as an empty list
    // takes just its count word. The second count could not be found at 16 otherwise.
    EXPECT_EQ(WordAt(bareBytes, 12), 0u);
    EXPECT_EQ(WordAt(bareBytes, 16), 0u);

    AnimationClip* clip = FullClip(true);
    clip->SetName("");
    const SerializationBuffer bytes = Write(*clip);
    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(WordAt(bytes, 12), 0u); // m_RotationCurves
    EXPECT_EQ(WordAt(bytes, 16), 1u); // m_CompressedRotationCurves

    AnimationClip* read = Read(bytes);
    EXPECT_TRUE(read->GetCompressed());
    ASSERT_EQ(read->GetRotationCurves().size(), 1u);
    EXPECT_EQ(read->GetRotationCurves()[0].path, "Hips/Spine");
    ASSERT_EQ(read->GetRotationCurves()[0].curve.GetKeyCount(), 2);
    EXPECT_EQ(read->GetRotationCurves()[0].curve.GetKey(1).time, 0.5f);
    // Packing rounds the rotation, so the value gets a tolerance, while the key's time is exact.
    EXPECT_NEAR(read->GetRotationCurves()[0].curve.GetKey(1).value.y, 0.6f, 0.01f);
    // Written again: compressed again from the decompressed curves.
    const SerializationBuffer again = Write(*read);
    EXPECT_EQ(again[8], 1);
    EXPECT_EQ(WordAt(again, 12), 0u);
    EXPECT_EQ(WordAt(again, 16), 1u);
    // Byte equality is asked of the repacked stream and not of the first one, because the first
    // was packed from exact keys and the second from keys that had already been rounded.
    EXPECT_EQ(Write(*Read(again)), again);
}

TEST_F(AnimationClipStoredFormTest, TheRotationListTheModeDoesNotUseIsReadAndDropped)
{
    // Rotation curves stored plainly, read as compressed: dropped, and the rest stays in step.
    AnimationClip* plain = FullClip(false);
    plain->SetName("");
    SerializationBuffer bytes = Write(*plain);
    ASSERT_EQ(WordAt(bytes, 12), 1u);
    // Byte 8 is m_Compressed. Changing it alone makes the stream disagree with itself: the plain
    // list is filled, but the mode asks for the other one.
    bytes[8] = 1;
    AnimationClip* read = Read(bytes);
    EXPECT_TRUE(read->GetRotationCurves().empty());
    // The events are the last field of the clip, so finding them intact shows that the dropped
    // list was read over its full length.
    ASSERT_EQ(read->GetEvents().size(), 1u);
    EXPECT_EQ(read->GetEvents()[0].functionName, "Jump");
    EXPECT_EQ(read->GetFloatCurves().size(), 1u);

    // Compressed curves stored, read as plain: dropped likewise.
    AnimationClip* compressed = FullClip(true);
    compressed->SetName("");
    bytes = Write(*compressed);
    ASSERT_EQ(WordAt(bytes, 16), 1u);
    // The same contradiction the other way round: the packed list is filled, while the flag now
    // asks for the plain one.
    bytes[8] = 0;
    read = Read(bytes);
    EXPECT_FALSE(read->GetCompressed());
    EXPECT_TRUE(read->GetRotationCurves().empty());
    ASSERT_EQ(read->GetEvents().size(), 1u);
    EXPECT_EQ(read->GetEvents()[0].data, "high");
}

TEST_F(AnimationClipStoredFormTest, NegativeRotationKeysAreReportedOncePerCompressedWrite)
{
    AnimationClip* clip = Clip("negative");
    clip->SetCompressed(true);
    for (float start : {-0.5f, -1.0f})
    {
        QuaternionCurve record;
        record.curve.AddKey(KeyframeTpl<Quaternionf>(start, Quaternionf(0, 0, 0, 1)));
        // Two curves with negative times are put into the list, so a report per curve would give
        // two lines for the first write instead of one.
        clip->GetRotationCurves().push_back(record);
    }
    Write(*clip);
    EXPECT_EQ(CountLines(kNegativeTimeMessage), 1u);
    Write(*clip);
    EXPECT_EQ(CountLines(kNegativeTimeMessage), 2u);
}

TEST_F(AnimationClipStoredFormTest, AReadWithoutAConstantOrReservedSizeStillCreatesTheConstant)
{
    const SerializationBuffer bytes = Write(*Clip());
    ASSERT_EQ(WordAt(bytes, 68), 0u); // m_MuscleClipSize
    AnimationClip* read = Read(bytes);
    const velarin::memory::ChainedAllocator& block = read->GetClipAllocator();
    ASSERT_NE(block.GetFirstBlock(), nullptr);
    // With a stored size of 0 there is nothing to reserve by, so the first block gets the clip's
    // default block size.
    EXPECT_EQ(block.GetFirstBlock()->capacity, AnimationClip::kClipAllocatorBlockSize);
    EXPECT_EQ(Write(*read), bytes);
}

TEST_F(AnimationClipStoredFormTest, AnAnimatorClipTakesItsLengthFromItsConstant)
{
    AnimationClip* clip = Clip();
    Write(*clip); // creates the default constant (stop 1)
    // The type changes after the first write, so the constant already exists when the clip becomes
    // type 2 and the next write stores it.
    clip->SetAnimationType(2);
    SerializationBuffer bytes = Write(*clip);
    // Differs from the default stop time of 1, so a length of 2.5 can only have come from the
    // patched stream.
    const float stop = 2.5f;
    std::memcpy(bytes.data() + kEmptyClipPrefix + kStopTimeOffset, &stop, 4);
    // The stored size serves as the reservation for the clip's first block, which is why the
    // capacity checked below is 2048 and not the default.
    SetWordAt(bytes, 68, 2048); // m_MuscleClipSize
    AnimationClip* read = Read(bytes);
    ASSERT_NE(read->GetCompiledClip(), nullptr);
    EXPECT_EQ(read->GetLength(), 2.5f);
    EXPECT_EQ(read->GetClipAllocator().GetFirstBlock()->capacity, 2048u);
}

// --- Type tree -------------------------------------------------------------------------------------------------

TEST_F(AnimationClipStoredFormTest, TheTypeTreeFollowsTheNodeTable)
{
    TypeTree tree;
    GenerateTypeTree(*Clip(), tree, 0);
    EXPECT_EQ(tree.m_Type, "AnimationClip");
    EXPECT_EQ(tree.m_Version, 4);
    // The order matters as well as the names: it is the order of the stored fields, and the
    // offsets used in this suite, such as 12 for the rotation curves, depend on it.
    const std::vector<std::string> fields = {"m_Name",           "m_AnimationType",
                                             "m_Compressed",     "m_UseHighQualityCurve",
                                             "m_RotationCurves", "m_CompressedRotationCurves",
                                             "m_PositionCurves", "m_ScaleCurves",
                                             "m_FloatCurves",    "m_PPtrCurves",
                                             "m_SampleRate",     "m_WrapMode",
                                             "m_Bounds",         "m_MuscleClipSize",
                                             "m_MuscleClip",     "m_ClipBindingConstant",
                                             "m_Events"};
    ASSERT_EQ(tree.m_Children.size(), fields.size());
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(tree.m_Children[i]->m_Name, fields[i].c_str());

    struct Node
    {
        const char* path;
        const char* type;
        int32_t byteSize;
        int32_t metaFlags;
        int32_t version;
    };
    // Paths go through the levels "Array" and "data" to reach a list's element. A size of -1 marks
    // nodes with an array somewhere below them. Fixed sizes agree with the byte tests: a
    // PPtrKeyframe has 12 bytes, a time of 4 and a reference of 8.
    const Node nodes[] = {
        {"m_AnimationType", "int", 4, 0, 1},
        {"m_Compressed", "bool", 1, 0x10, 1},
        {"m_UseHighQualityCurve", "bool", 1, 0x4010, 1},
        {"m_RotationCurves", "vector", -1, 0x1, 1},
        {"m_RotationCurves.Array.data", "QuaternionCurve", -1, 0x1, 1},
        {"m_RotationCurves.Array.data.curve", "AnimationCurve", -1, 0x1, 2},
        {"m_RotationCurves.Array.data.curve.m_Curve.Array.data.value", "Quaternionf", 16, 0x200001, 1},
        {"m_CompressedRotationCurves.Array.data", "CompressedAnimationCurve", -1, 0x1, 1},
        {"m_CompressedRotationCurves.Array.data.m_Times", "PackedBitVector", -1, 0x1, 1},
        {"m_PositionCurves.Array.data.curve.m_Curve.Array.data.inSlope", "Vector3f", 12, 0x200001, 1},
        {"m_FloatCurves.Array.data.attribute.Array", "Array", -1, 0x4001, 1},
        {"m_FloatCurves.Array.data.script", "PPtr<MonoScript>", 8, 0x1, 1},
        {"m_PPtrCurves.Array.data.curve.Array.data", "PPtrKeyframe", 12, 0x1, 1},
        {"m_SampleRate", "float", 4, 0, 1},
        {"m_WrapMode", "int", 4, 0, 1},
        {"m_Bounds", "AABB", 24, 0, 1},
        {"m_Bounds.m_Center", "Vector3f", 12, 0x200000, 1},
        {"m_Bounds.m_Extent.z", "float", 4, 0x200000, 1},
        {"m_MuscleClipSize", "unsigned int", 4, 0, 1},
        {"m_MuscleClip", "ClipMuscleConstant", -1, 0, 2},
        {"m_MuscleClip.m_DeltaPose", "HumanPose", -1, 0, 1},
        {"m_MuscleClip.m_DeltaPose.m_GoalArray", "staticvector", -1, 0, 1},
        {"m_MuscleClip.m_DeltaPose.m_RootX.q.w", "float", 4, 0, 1},
        {"m_MuscleClip.m_Clip", "OffsetPtr", -1, 0, 1},
        {"m_MuscleClip.m_Clip.data.m_Binding.data.m_ValueArray.Array.data.m_Type", "unsigned int", 4, 0, 1},
        {"m_MuscleClip.m_IndexArray", "staticvector", -1, 0, 1},
        {"m_MuscleClip.m_HeightFromFeet", "bool", 1, 0x4000, 1},
        {"m_ClipBindingConstant", "AnimationClipBindingConstant", -1, 0, 1},
        {"m_ClipBindingConstant.genericBindings.Array.data.classID", "UInt16", 2, 0, 1},
        {"m_ClipBindingConstant.pptrCurveMapping.Array.data", "PPtr<Object>", 8, 0, 1},
        {"m_Events", "vector", -1, 0x1, 1},
        {"m_Events.Array.data", "AnimationEvent", -1, 0x1, 1},
    };
    for (const Node& n : nodes)
    {
        SCOPED_TRACE(n.path);
        const TypeTree* node = FindTypeTreeNodeByPath(tree, n.path);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_Type, n.type);
        EXPECT_EQ(node->m_ByteSize, n.byteSize);
        // Bit 0x8000 is masked out before the comparison, so the flags in the table are written
        // without it.
        EXPECT_EQ(node->m_MetaFlag & ~0x8000, n.metaFlags);
        EXPECT_EQ(node->m_Version, n.version);
    }
}

// --- Damaged streams -------------------------------------------------------------------------------------------

TEST_F(AnimationClipStoredFormTest, ShortStreamsAndHugeCountsAreRefusedWithoutReadingPastTheObject)
{
    const SerializationBuffer bytes = Write(*FullClip(false));
    // Steps of 5 share no factor with the 4-byte words, so cuts fall inside words as well as
    // between them.
    for (size_t length = 0; length < bytes.size(); length += 5)
    {
        // A buffer of exactly the shortened length, so the removed bytes are not sitting behind
        // its end where a read that ran on could still find them.
        const SerializationBuffer shortened(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        AnimationClip* read = Read(shortened);
        // No value is expected here. What remains after a broken read must still let the clip
        // compute its range and be written.
        read->GetRange();
        Write(*read);
    }
    // Every count word of the top-level lists claiming 2^32 - 1 elements.
    for (size_t offset : {12, 16, 20, 24, 28, 32})
    {
        SerializationBuffer huge = Write(*Clip());
        SetWordAt(huge, offset, 0xFFFFFFFFu);
        AnimationClip* read = Read(huge);
        EXPECT_TRUE(read->GetRotationCurves().empty() && read->GetFloatCurves().empty());
        // The constant comes after the lists in the stream, so a refused count also means that no
        // compiled clip is taken from the bytes behind it.
        EXPECT_EQ(read->GetCompiledClip(), nullptr);
    }
    // A huge reservation is not taken as stored.
    SerializationBuffer reserve = Write(*Clip());
    SetWordAt(reserve, 68, 0xFFFFFFF0u);
    AnimationClip* read = Read(reserve);
    ASSERT_NE(read->GetClipAllocator().GetFirstBlock(), nullptr);
    // The stored number asks for almost 4 GiB, while the whole stream has 1772 bytes. The first
    // block has to stay within 4 * 1700 = 6800 bytes, yet it must exist, since the constant itself
    // is intact.
    EXPECT_LE(read->GetClipAllocator().GetFirstBlock()->capacity, 4u * 1700u);
}
} // namespace
