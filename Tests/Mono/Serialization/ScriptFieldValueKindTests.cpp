// Every value kind of script fields through the four back ends, over host objects: byte-exact streams of the
// binary write, reading them back, lists and every array kind, engine value types, wrapped engine values,
// object references (in-memory and file form, on the loading thread, of the wrong class), remapping with
// and without write-back, and the type tree.

#include "Platform/ScriptHost/ModuleManifest.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/PersistentPointerConversion.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"
#include "Tests/Mono/Serialization/ScriptFieldTestClasses.h"
#include "Tests/Support/TestBundleFolders.h"
#include "Tests/Support/TestClassRegistration.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace fieldkinds;
using scripthost::ClassOf;

namespace
{
// The engine objects script fields refer to.
class FieldThing : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(FieldThing, NamedObject, 230, false)
  public:
    explicit FieldThing(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : NamedObject(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<FieldThing>(); }
};

// A little-endian byte stream built the way the expected layouts are written down.
class Bytes
{
  public:
    // Appends a single byte without padding, so a lone flag or small integer has to be followed by
    // Align() to match a field that takes four bytes in the stream.
    Bytes& U8(uint8_t v)
    {
        m_Bytes.push_back(v);
        return *this;
    }
    // The fixed-size writers copy the value's own bytes from memory, so the stream has the byte
    // order of the machine running the test. Each one returns the object itself, which lets an
    // expected layout read as a chain in stream order.
    Bytes& I32(int32_t v) { return Raw(&v, 4); }
    Bytes& U32(uint32_t v) { return Raw(&v, 4); }
    Bytes& U16(uint16_t v) { return Raw(&v, 2); }
    Bytes& F32(float v) { return Raw(&v, 4); }
    Bytes& F64(double v) { return Raw(&v, 8); }
    Bytes& Floats(std::initializer_list<float> values)
    {
        for (float v : values)
            F32(v);
        return *this;
    }
    Bytes& Align()
    {
        // Pads with zero bytes up to the next multiple of four, counted from the start of this
        // stream. A stream of 5 bytes grows to 8, and one of 8 bytes stays as it is. A part built
        // separately therefore lines up only when it is joined to a prefix whose length is itself
        // a multiple of four.
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    Bytes& String(const std::string& text)
    {
        // The length prefix counts the text bytes and not the padding. "abc" takes 4 + 3 + 1 = 8
        // bytes, "abcd" takes 4 + 4 = 8 with no padding, and an empty text takes just the 4 bytes
        // of its count.
        U32(static_cast<uint32_t>(text.size()));
        Raw(text.data(), text.size());
        return Align();
    }
    // A reference is two 32-bit numbers: an instance ID and zero in the in-memory form, or a file
    // ID and a path ID in the file form. Both forms take 8 bytes, so switching between them moves
    // no later field.
    Bytes& PPtr(int32_t first, int32_t second = 0) { return I32(first).I32(second); }
    Bytes& Raw(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
        return *this;
    }
    const std::vector<uint8_t>& Get() const { return m_Bytes; }

  private:
    std::vector<uint8_t> m_Bytes;
};

// The stream form of a default GUI style with the given name and background of the normal state.
void DefaultStyle(Bytes& b, const std::string& name = "", int32_t normalBackground = 0, int32_t font = 0)
{
    // The name is the one part of variable length. What follows is fixed at 192 + 64 + 8 + 12 + 4
    // + 8 + 16 + 4 = 308 bytes, which is why FilledStream can find the background and the font by
    // offset.
    b.String(name);
    // Eight states of 24 bytes each: an 8-byte background reference and a 16-byte text colour.
    // Only the first state, the normal one, can be given a background here.
    for (int i = 0; i < 8; ++i)
        b.PPtr(i == 0 ? normalBackground : 0).Floats({0, 0, 0, 1});
    // Four groups of four integers, 64 bytes in total, lie between the last state and the font.
    for (int i = 0; i < 4; ++i)
        b.I32(0).I32(0).I32(0).I32(0);
    b.PPtr(font).I32(0).I32(0).I32(0);
    b.U8(0).U8(1).Align();  // word wrap, rich text
    b.I32(0).I32(0);        // clipping (overflow), image position
    b.Floats({0, 0, 0, 0}); // content offset, fixed width and height
    b.U8(1).U8(0).Align();  // stretch width and height
}

// Writes eight 32-bit values, two lists of eight 16-bit values and two closing bytes: 32 + 32 + 2
// = 66 bytes, padded to 68. The type tree test expects 66 because the byte size there leaves the
// padding out, whereas stream offsets have to count 68.
void DefaultGradient(Bytes& b)
{
    b.U32(0xFFFFFFFFu).U32(0xFFFFFFFFu);
    for (int i = 2; i < 8; ++i)
        b.U32(0);
    for (int list = 0; list < 2; ++list)
    {
        b.U16(0).U16(0xFFFF);
        for (int i = 2; i < 8; ++i)
            b.U16(0);
    }
    b.U8(2).U8(2).Align();
}

// Maps instance IDs through a table and records every visit.
class MapFunctor : public GenerateIDFunctor
{
  public:
    int32_t GenerateInstanceID(int32_t oldID, int32_t metaFlags) override
    {
        // The old ID is recorded before it is mapped, so the list shows what the transfer found
        // and not what it may write back. Null references arrive as 0 and are recorded as well.
        visits.push_back({oldID, metaFlags});
        auto it = map.find(oldID);
        // An ID missing from the table is returned unchanged, so a test lists just the references
        // it wants to move, and 0 stays 0 unless it is mapped.
        return it != map.end() ? it->second : oldID;
    }
    std::map<int32_t, int32_t> map;
    std::vector<std::pair<int32_t, int32_t>> visits;
};

// Fixture for the field transfers on a bare script object. Filled() builds the object,
// FilledStream() spells out the bytes it should produce, and Write() and Read() run the two binary
// back ends. Filled() has to run before FilledStream(), which takes the instance IDs from a and b.
class ScriptFieldValueKindTest : public ::testing::Test
{
  protected:
    // The derived fixture inherits this function, so registration runs once for each of the two
    // suites and has to tolerate a second call in the same process.
    static void SetUpTestSuite() { RegisterFieldKindClasses(); }

    void SetUp() override
    {
        // Clears whatever object module is active before setting up one that holds just the three
        // engine classes these tests need.
        CleanupObjectModule();
        InitializeObjectModuleWithClasses({ClassRegistrationOf<EditorExtension>(), ClassRegistrationOf<NamedObject>(),
                                           ClassRegistrationOf<FieldThing>()});
    }
    void TearDown() override
    {
        // The handles go first, then the engine objects, and the object module last, because the
        // objects still have to be destroyed through it.
        for (ScriptingGCHandle handle : m_Handles)
            ScriptingGCHandleFree(handle);
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        // The conversion functions are global state. They are reset after each test, so that one
        // test's file mapping cannot reach the next.
        SetPersistentPointerConversion(nullptr, nullptr);
        CleanupObjectModule();
    }

    // An engine object bound to a new wrapper of the script class.
    template <class Wrapper = Thing> Wrapper* MakeThing()
    {
        // The engine object is a FieldThing whichever wrapper class is asked for.
        // MakeThing<OtherThing>() therefore differs from MakeThing() in its script class alone,
        // and the test of refused references relies on that.
        FieldThing* object = new (kMemBaseObject) FieldThing(kMemBaseObject);
        Object::AssignNewInstanceID(object);
        // Registered for TearDown, which destroys the engine object. The wrapper is held
        // separately through the handle that Keep() takes.
        m_Objects.push_back(object);
        ScriptingObjectPtr wrapper = BindScriptingWrapper(NewScriptingObject(&ClassOf<Wrapper>()), object);
        Keep(wrapper);
        return static_cast<Wrapper*>(wrapper);
    }
    Everything* NewEverything()
    {
        // No default constructor is run here, so the fields start out zero or null.
        // NullFieldsWriteDefaultValuesAndStayNull depends on that starting state.
        Everything* object = static_cast<Everything*>(NewScriptingObject(&ClassOf<Everything>()));
        Keep(object);
        return object;
    }
    void Keep(ScriptingObjectPtr object) { m_Handles.push_back(ScriptingGCHandleNew(object)); }
    template <class W> W* NewWrapper()
    {
        // Unlike NewEverything() and MakeThing(), this takes no handle. The caller stores the
        // wrapper in a field of an object that is itself held.
        W* wrapper = static_cast<W*>(NewScriptingObject(&ClassOf<W>()));
        RunDefaultConstructor(wrapper);
        return wrapper;
    }

    static const scripthost::HostClass* Class() { return &ClassOf<Everything>(); }
    // Runs the binary write over the script fields and returns the bytes. It can change the
    // object: null fields and elements of a plain script class are filled with default instances
    // on the way, so a test that checks for null has to allow for that.
    static std::vector<uint8_t> Write(Everything* object, int32_t flags = 0)
    {
        SerializationBuffer bytes;
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer(flags, kCurrentTargetPlatform);
        transfer.GetCachedWriter().Init(&writer);
        TransferScriptFields(transfer, object, Class(), nullptr, GetFieldKindCoreClasses());
        // Writing goes through a cached writer, so it has to be completed before the buffer is
        // copied out. A failure here is reported without stopping the test.
        EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    // Reads a stream into an existing object, replacing its field values, and returns the reader's
    // end position. Comparing that with the stream's size shows whether the read consumed exactly
    // what was written.
    static size_t Read(const std::vector<uint8_t>& data, Everything* object, int32_t flags = 0)
    {
        SerializationBuffer bytes(data.begin(), data.end());
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer(flags);
        transfer.GetCachedReader().Init(&reader, 0, bytes.size());
        TransferScriptFields(transfer, object, Class(), nullptr, GetFieldKindCoreClasses());
        return transfer.GetCachedReader().End();
    }

    // An object holding a value in every field (a new one unless given).
    Everything* Filled(Everything* o = nullptr)
    {
        // The behaviour tests pass in the script instance that a component already owns. The other
        // tests let this make a new object and hold it through a handle.
        if (o == nullptr)
            o = NewEverything();
        o->flag = true;
        o->level = 255;
        o->count = -2;
        o->ratio = 1.5f;
        o->precise = 0.25;
        o->text = scripthost::NewStringFromUtf8("abc");
        o->v2 = {1, 2};
        o->v3 = {3, 4, 5};
        o->v4 = {6, 7, 8, 9};
        o->rect = {1, 2, 3, 4};
        o->rotation = {0, 0, 0, 1};
        // Each element holds its own index, so any mix-up of rows and columns shows up in the
        // stream and after reading.
        for (int i = 0; i < 16; ++i)
            o->matrix.m[i] = static_cast<float>(i);
        o->bounds = {{1, 2, 3}, {4, 5, 6}};
        o->color = {0.5f, 0.25f, 1, 1};
        o->color32 = {1, 2, 3, 4};
        o->mask = {0x81};
        o->curve = NewWrapper<CurveWrapper>();
        o->curve->Value().AddKey(Keyframe(0.0f, 1.0f, 2.0f, 3.0f));
        o->curve->Value().AddKey(Keyframe(1.0f, 4.0f, 5.0f, 6.0f));
        // Changes just the end of the curve, so the two wrap modes in the stream differ and
        // swapping them would be noticed. The script value for looping is stored as kWrapRepeat.
        o->curve->Value().SetPostWrapMode(AnimationCurve::kScriptWrapLoop);
        // Left as its default constructor made it, so its bytes are the ones DefaultGradient()
        // writes.
        o->gradient = NewWrapper<GradientWrapper>();
        o->offset = NewWrapper<RectOffsetWrapper>();
        o->offset->Value() = RectOffset{1, 2, 3, 4};
        o->style = NewWrapper<StyleWrapper>();
        // Replaces the fixture's a and b with new objects on each call. A stream built by
        // FilledStream() belongs to the latest Filled() call.
        a = MakeThing();
        b = MakeThing();
        o->style->Value().m_Name = "box";
        o->style->Value().m_States[0].m_Background.m_InstanceID = a->m_InstanceID;
        o->style->Value().m_Font.m_InstanceID = b->m_InstanceID;
        o->target = a;
        o->inner = static_cast<Inner*>(NewScriptingObject(&ClassOf<Inner>()));
        o->inner->value = 7;
        o->inner->ref = b;
        // The second name is null on purpose. The stream has no form for a null string, so it is
        // written as an empty one and reads back as empty.
        o->names = scripthost::NewArrayOf<scripthost::ManagedString*>(&ClassOf<scripthost::ManagedString>(), 2);
        (*o->names)[0] = scripthost::NewStringFromUtf8("x");
        (*o->names)[1] = nullptr;
        o->points = scripthost::NewArrayOf<V3>(&ClassOf<V3>(), 1);
        (*o->points)[0] = {1, 2, 3};
        // The middle element is never set and stays null, which covers a null reference between
        // two valid ones.
        o->targets = scripthost::NewArrayOf<Thing*>(&ClassOf<Thing>(), 3);
        (*o->targets)[0] = a;
        (*o->targets)[2] = b;
        // A null element of a script class is written as a default instance: value 0 and a null
        // reference, 12 bytes.
        o->inners = scripthost::NewArrayOf<Inner*>(&ClassOf<Inner>(), 1);
        (*o->inners)[0] = nullptr;
        // Its single element stays null and is written as four zeros, the stream form of a default
        // rectangle offset.
        o->offsets = scripthost::NewArrayOf<RectOffsetWrapper*>(&ClassOf<RectOffsetWrapper>(), 1);
        // A list whose capacity exceeds its element count.
        scripthost::ManagedArray* numbers = CreateScriptingArray(&ClassOf<int32_t>(), 5);
        numbers->At<int32_t>(0) = 10;
        numbers->At<int32_t>(1) = 20;
        // This element lies beyond the list's count of 2. If the write went by the array's length
        // of 5 and not by the count, 99 would turn up in the stream.
        numbers->At<int32_t>(2) = 99;
        o->numbers = NewList(GetIntListClass(), numbers, 2);
        scripthost::ManagedArray* things = CreateScriptingArray(&ClassOf<Thing>(), 1);
        SetScriptingArrayElement(things, 0, b);
        o->things = NewList(GetThingListClass(), things, 1);
        return o;
    }

    // The stream of Filled() with persistent pointers written as (first, second) per instance ID.
    template <class PPtrForm> std::vector<uint8_t> FilledStream(PPtrForm pptr)
    {
        // Spells out the layout by hand, field by field, so that the expected bytes do not come
        // from the code under test. The callback writes each reference, which lets one layout
        // serve both the in-memory and the file form.
        Bytes s;
        // The flag and the level are one byte each but take four with their padding. These first
        // six fields add up to 4 + 4 + 4 + 4 + 8 + 8 = 32 bytes.
        s.U8(1).Align().U8(255).Align().I32(-2).F32(1.5f).F64(0.25).String("abc");
        s.Floats({1, 2}).Floats({3, 4, 5}).Floats({6, 7, 8, 9}).Floats({1, 2, 3, 4}).Floats({0, 0, 0, 1});
        // Held column by column, stored row by row.
        s.Floats({0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15});
        s.Floats({1, 2, 3, 4, 5, 6}).Floats({0.5f, 0.25f, 1, 1});
        s.U8(1).U8(2).U8(3).U8(4).U32(0x81);
        // The key count, then two keys of four floats each (time, value, incoming and outgoing
        // slope), then the wrap modes of the start and the end: 4 + 32 + 8 = 44 bytes.
        s.U32(2).Floats({0, 1, 2, 3, 1, 4, 5, 6}).I32(AnimationCurve::kWrapClamp).I32(AnimationCurve::kWrapRepeat);
        DefaultGradient(s);
        s.I32(1).I32(2).I32(3).I32(4);
        // Both references are written as zero first, because DefaultStyle() sets just the first
        // number of a reference and so cannot express the file form.
        DefaultStyle(s, "box", 0, 0);
        // The style's references, patched below in their order.
        pptr(s, a->m_InstanceID); // target
        pptr(s, 0);               // none
        s.I32(7);
        pptr(s, b->m_InstanceID); // inner.ref
        s.U32(2).String("x").String("");
        s.U32(1).Floats({1, 2, 3});
        s.U32(3);
        pptr(s, a->m_InstanceID);
        pptr(s, 0);
        pptr(s, b->m_InstanceID);
        // One element of inners: its value here and its reference on the next line.
        s.U32(1).I32(0);
        pptr(s, 0); // inners[0]: a default instance
        s.U32(1).I32(0).I32(0).I32(0).I32(0);
        // Two elements, following the list's count. The three spare slots of its array leave no
        // trace in the stream.
        s.U32(2).I32(10).I32(20);
        s.U32(1);
        pptr(s, b->m_InstanceID);
        std::vector<uint8_t> bytes = s.Get();
        // The style's normal background and font sit at fixed places inside the style.
        const size_t styleStart = 4 + 4 + 4 + 4 + 8 + 8 + 8 + 12 + 16 + 16 + 16 + 64 + 24 + 16 + 4 + 4 + 44 + 68 + 16;
        // styleStart comes to 340, the total size of the nineteen fields before the style. A field
        // added, removed or resized ahead of the style has to be reflected in that sum, or the
        // patches land in other data.
        Bytes background, font;
        pptr(background, a->m_InstanceID);
        pptr(font, b->m_InstanceID);
        // The name "box" takes 8 bytes, so the background of the first state starts at 340 + 8 =
        // 348.
        std::memcpy(bytes.data() + styleStart + 8, background.Get().data(), 8);
        // The font follows the eight states (192 bytes) and the four integer groups (64 bytes), at
        // 340 + 8 + 192 + 64 = 604.
        std::memcpy(bytes.data() + styleStart + 8 + 192 + 64, font.Get().data(), 8);
        return bytes;
    }

    // The two wrappers most references point to. They stay null until Filled() sets them.
    Thing* a = nullptr;
    Thing* b = nullptr;
    std::vector<Object*> m_Objects;
    std::vector<ScriptingGCHandle> m_Handles;
};

// An element of an array that reading made. The runtime makes plain host arrays, so such an array is no
// object of the typed view its field is declared with (only NewArrayOf makes those): it is read through the
// plain array.
template <class T> T ElementOf(scripthost::ArrayOf<T>* array, int32_t index)
{
    // The cast steps around the typed view and reads the element through the plain array. The
    // tests use this on arrays made by a read, while arrays from NewArrayOf are indexed directly.
    return reinterpret_cast<scripthost::ManagedArray*>(array)->At<T>(index);
}

// The in-memory form: the instance ID comes first and the second number is zero.
void InMemoryPPtr(Bytes& s, int32_t instanceID)
{
    s.PPtr(instanceID, 0);
}

TEST_F(ScriptFieldValueKindTest, EveryValueKindWritesItsLayoutAndReadsBackByteExact)
{
    Everything* object = Filled();
    const std::vector<uint8_t> expected = FilledStream(&InMemoryPPtr);
    const std::vector<uint8_t> written = Write(object);
    // The sizes are compared first and a mismatch ends the test, so a field that is missing or
    // badly padded shows up as a plain number and not as two long byte dumps.
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_EQ(written, expected);
    // Writing fills a null class element with a default instance and keeps the list's spare capacity.
    ASSERT_NE((*object->inners)[0], nullptr);
    EXPECT_EQ(object->numbers->_items->GetLength(), 5);

    Everything* back = NewEverything();
    EXPECT_EQ(Read(written, back), written.size());
    // Writing the object that was read has to give the same bytes again, which covers the fields
    // that are not checked one by one below.
    EXPECT_EQ(Write(back), expected);

    EXPECT_TRUE(back->flag);
    EXPECT_EQ(ScriptingStringToStdString(back->text), "abc");
    // Element 4 is the first row of the second column, stored second in the stream. A read that
    // skipped the change from rows to columns would leave 1 here.
    EXPECT_EQ(back->matrix.m[4], 4.0f);
    EXPECT_EQ(back->color32.b, 3);
    EXPECT_EQ(back->mask.m_Mask, 0x81);
    // Null wrapper fields read back as new wrappers holding the values read.
    ASSERT_NE(back->curve, nullptr);
    ASSERT_EQ(back->curve->Value().GetKeyCount(), 2);
    EXPECT_EQ(back->curve->Value().GetKey(1).outSlope, 6.0f);
    ASSERT_NE(back->style, nullptr);
    EXPECT_EQ(back->style->Value().m_Name, "box");
    EXPECT_EQ(back->style->Value().m_Font.m_InstanceID, b->m_InstanceID);
    ASSERT_NE(back->offset, nullptr);
    EXPECT_EQ(back->offset->Value(), (RectOffset{1, 2, 3, 4}));
    ASSERT_NE(back->gradient, nullptr);
    // References resolve to the objects' script objects; null stays null.
    EXPECT_EQ(back->target, a);
    EXPECT_EQ(back->none, nullptr);
    ASSERT_NE(back->inner, nullptr);
    EXPECT_EQ(back->inner->ref, b);
    ASSERT_NE(back->targets, nullptr);
    EXPECT_EQ(ElementOf(back->targets, 0), a);
    EXPECT_EQ(ElementOf(back->targets, 1), nullptr);
    EXPECT_EQ(ElementOf(back->targets, 2), b);
    ASSERT_NE(back->names, nullptr);
    // The name that was null before writing comes back as an empty string.
    EXPECT_EQ(ScriptingStringToStdString(ElementOf(back->names, 1)), "");
    ASSERT_NE(ElementOf(back->offsets, 0), nullptr);
    // Null lists read back as new lists of the field's class holding the elements read.
    ASSERT_NE(back->numbers, nullptr);
    EXPECT_EQ(back->numbers->GetClass(), GetIntListClass());
    EXPECT_EQ(back->numbers->_size, 2);
    EXPECT_EQ(back->numbers->_items->At<int32_t>(1), 20);
    ASSERT_NE(back->things, nullptr);
    EXPECT_EQ(GetScriptingArrayObjectElement(back->things->_items, 0), b);
}

TEST_F(ScriptFieldValueKindTest, ReadingTheSameShapeAgainReusesArraysAndWrappers)
{
    Everything* object = Filled();
    const std::vector<uint8_t> written = Write(object);
    Everything* back = NewEverything();
    Read(written, back);
    // The arrays and wrappers made by the first read are remembered by address. The second read
    // uses the same stream, so the counts match and each one has to be filled in place.
    const auto* names = back->names;
    const auto* points = back->points;
    const auto* targets = back->targets;
    const auto* curve = back->curve;
    // For a list it is the array behind it that has to survive, not just the list object.
    const auto* numbersItems = back->numbers->_items;
    Read(written, back);
    EXPECT_EQ(back->names, names);
    EXPECT_EQ(back->points, points);
    EXPECT_EQ(back->targets, targets);
    EXPECT_EQ(back->curve, curve);
    EXPECT_EQ(back->numbers->_items, numbersItems);
}

TEST_F(ScriptFieldValueKindTest, NullFieldsWriteDefaultValuesAndStayNull)
{
    a = b = nullptr;
    Everything* object = NewEverything();
    Bytes s;
    s.U8(0).Align().U8(0).Align().I32(0).F32(0).F64(0).String("");
    // 43 floats, in field order: the vectors of 2, 3 and 4, the rectangle, the rotation, the
    // matrix, the bounds and the colour. Unlike in Filled(), the rotation is four zeros, as
    // nothing sets it.
    for (int i = 0; i < 2 + 3 + 4 + 4 + 4 + 16 + 6 + 4; ++i)
        s.F32(0);
    s.U32(0).U32(0);        // colour 32, layer mask
    s.U32(0).I32(2).I32(2); // curve: no keys, clamp at both ends
    DefaultGradient(s);
    s.I32(0).I32(0).I32(0).I32(0); // rectangle offset
    DefaultStyle(s);
    s.PPtr(0).PPtr(0);          // target, none
    s.I32(0).PPtr(0);           // inner, made on demand
    for (int i = 0; i < 7; ++i) // absent arrays and lists: count 0
        s.U32(0);
    EXPECT_EQ(Write(object), s.Get());
    // Wrappers made for the defaults are discarded by the write; class fields are filled.
    EXPECT_EQ(object->curve, nullptr);
    EXPECT_EQ(object->style, nullptr);
    EXPECT_EQ(object->names, nullptr);
    EXPECT_EQ(object->numbers, nullptr);
    EXPECT_NE(object->inner, nullptr);
}

FileObjectRef ToFile(int32_t instanceID)
{
    // A fake file: path ID is minus half the run-time instance ID.
    return FileObjectRef{0, -instanceID / 2};
}

int32_t FromFile(int32_t fileID, int32_t pathID)
{
    // The inverse of ToFile for even instance IDs: -6 becomes path ID 3 and returns as -6, but -5
    // becomes 2 and returns as -4. Any file other than 0 gives instance ID 0, which means no
    // object.
    return fileID == 0 ? -pathID * 2 : 0;
}

TEST_F(ScriptFieldValueKindTest, ReferencesInFileFormUseFileAndPathIDs)
{
    // The functions have to be in place before the first transfer in file form, as both the write
    // and the read convert through them. TearDown removes them.
    SetPersistentPointerConversion(&FromFile, &ToFile);
    Everything* object = Filled();
    auto filePPtr = [](Bytes& s, int32_t instanceID)
    {
        // A null reference is written as file 0 and path 0 without going through the conversion.
        const FileObjectRef ref = instanceID != 0 ? ToFile(instanceID) : FileObjectRef{};
        s.PPtr(ref.fileID, ref.pathID);
    };
    const std::vector<uint8_t> expected = FilledStream(filePPtr);
    EXPECT_EQ(Write(object, kReadWriteFromSerializedFile), expected);
    Everything* back = NewEverything();
    // Reads the expected bytes and not the written ones, so the check of the read still means
    // something when the write has gone wrong.
    Read(expected, back, kReadWriteFromSerializedFile);
    EXPECT_EQ(back->target, a);
    EXPECT_EQ(back->none, nullptr);
    EXPECT_EQ(ElementOf(back->targets, 2), b);
    // The style holds a bare instance ID and not a script object, so this shows that the file form
    // is turned back into an ID there too.
    EXPECT_EQ(back->style->Value().m_States[0].m_Background.m_InstanceID, a->m_InstanceID);
}

TEST_F(ScriptFieldValueKindTest, ReferenceReadsResolveOnTheLoadingThreadAndRefuseOtherClasses)
{
    Everything* object = Filled();
    OtherThing* other = MakeThing<OtherThing>();
    // The two wrapper types are unrelated, so the cast forces the object into the field. The write
    // then stores its instance ID like that of any other reference.
    object->target = reinterpret_cast<Thing*>(other); // a stream naming an object the field cannot hold
    const std::vector<uint8_t> written = Write(object);
    struct Case
    {
        int32_t flags;
    };
    // Runs the same read with no flags and with the one for threaded deserialization. The results
    // have to agree.
    for (const Case& row : {Case{0}, Case{kThreadedDeserialization}})
    {
        SCOPED_TRACE(row.flags);
        Everything* back = NewEverything();
        // A refused reference still uses up its 8 bytes. Otherwise the fields after it would be
        // read from the wrong place, which the checks on inner and targets below would show.
        EXPECT_EQ(Read(written, back, row.flags), written.size());
        EXPECT_EQ(back->target, nullptr);
        EXPECT_EQ(back->inner->ref, b);
        EXPECT_EQ(ElementOf(back->targets, 0), a);
    }
}

TEST_F(ScriptFieldValueKindTest, RemappingVisitsReferencesWithMetaFlagsAndWritesBackOnlyWhenAsked)
{
    Everything* object = Filled();
    Thing* c = MakeThing();
    Thing* d = MakeThing();
    const int32_t A = a->m_InstanceID, B = b->m_InstanceID;
    // The style's eight backgrounds then its font, target, none, inner.ref, the array, the default instance
    // made for the null element of inners, the list.
    std::vector<std::pair<int32_t, int32_t>> expected;
    expected.push_back({A, 0x800});
    for (int i = 1; i < 8; ++i)
        expected.push_back({0, 0x800});
    // In order: the font, target, none, inner.ref, the three targets, the reference inside the
    // instance made for inners, and the single element of things. With the eight backgrounds that
    // makes 17 visits.
    for (int32_t id : {B, A, 0, B, A, 0, B, 0, B})
        expected.push_back({id, 0x800});
    {
        MapFunctor functor;
        functor.map = {{A, c->m_InstanceID}, {B, d->m_InstanceID}};
        // The second argument turns write-back off. The functor still hands out new IDs, but the
        // fields have to keep the old references.
        PPtrRemapTransfer transfer(0, false);
        transfer.SetGenerateIDFunctor(&functor);
        TransferScriptFields(transfer, object, Class(), nullptr, GetFieldKindCoreClasses());
        EXPECT_EQ(functor.visits, expected);
        EXPECT_EQ(object->target, a);
        EXPECT_EQ(object->inner->ref, b);
        EXPECT_EQ((*object->targets)[0], a);
        EXPECT_EQ(object->style->Value().m_Font.m_InstanceID, B);
    }
    MapFunctor functor;
    functor.map = {{A, c->m_InstanceID}, {B, d->m_InstanceID}};
    PPtrRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    TransferScriptFields(transfer, object, Class(), nullptr, GetFieldKindCoreClasses());
    // The same visits are expected as in the first run. They hold the IDs found in the object, so
    // this also shows that the run without write-back left the references alone.
    EXPECT_EQ(functor.visits, expected);
    EXPECT_EQ(object->target, c);
    EXPECT_EQ(object->none, nullptr);
    EXPECT_EQ(object->inner->ref, d);
    EXPECT_EQ((*object->targets)[0], c);
    EXPECT_EQ((*object->targets)[2], d);
    // The reference inside the list is replaced in the array behind it.
    EXPECT_EQ(GetScriptingArrayObjectElement(object->things->_items, 0), d);
    EXPECT_EQ(object->style->Value().m_States[0].m_Background.m_InstanceID, c->m_InstanceID);
    EXPECT_EQ(object->style->Value().m_Font.m_InstanceID, d->m_InstanceID);
}

std::string Describe(const TypeTree& node, int depth)
{
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    // Collects the byte size, the meta flags in hexadecimal and, for a version other than 1, " v"
    // and its number. The string made by to_string lives until the snprintf call has finished, so
    // its pointer stays valid that long.
    char extra[96];
    std::snprintf(extra, sizeof(extra), " %d 0x%x%s%s", node.m_ByteSize, static_cast<unsigned>(node.m_MetaFlag),
                  node.m_Version != 1 ? " v" : "", node.m_Version != 1 ? std::to_string(node.m_Version).c_str() : "");
    line += std::string(node.m_Name.c_str()) + " " + node.m_Type.c_str() + extra + "\n";
    return line;
}

// Nodes down to the given depth, one per line: name, type, byte size, meta flags, version when not 1.
std::string Dump(const TypeTree& node, int maxDepth, int depth = 0)
{
    // The node itself is described at its depth and its children are added until maxDepth is
    // reached. Depth 0 gives one line, and depth 1 adds the direct children, indented by two
    // spaces.
    std::string text = Describe(node, depth);
    if (depth < maxDepth)
        for (const TypeTree* child : node.m_Children)
            text += Dump(*child, maxDepth, depth + 1);
    return text;
}

TEST_F(ScriptFieldValueKindTest, TypeTreeDescribesEveryFieldAndFillsClassFields)
{
    Everything* object = NewEverything();
    TypeTree tree;
    TypeTreeBuilder builder(0, tree, nullptr, 0);
    // The field transfer adds only the script's fields, so the root node they hang under has to be
    // opened before it and closed after it.
    builder.BeginField("Base", "MonoBehaviour", nullptr, 0);
    TransferScriptFields(builder, object, Class(), nullptr, GetFieldKindCoreClasses());
    builder.EndField();
    // One line for each script field, in stream order. A size of -1 marks a type whose length
    // varies. The sizes leave out padding: flag is 1 here but takes 4 bytes in the stream. A class
    // of fixed-size fields adds them up, so inner is 4 + 8 = 12.
    const char* const expected = "Base MonoBehaviour -1 0x8000\n"
                                 "  flag UInt8 1 0x4900\n"
                                 "  level UInt8 1 0x4800\n"
                                 "  count int 4 0x800\n"
                                 "  ratio float 4 0x800\n"
                                 "  precise double 8 0x800\n"
                                 "  text string -1 0x8800\n"
                                 "  v2 Vector2f 8 0x200800\n"
                                 "  v3 Vector3f 12 0x200800\n"
                                 "  v4 Vector4f 16 0x200800\n"
                                 "  rect Rectf 16 0x800 v2\n"
                                 "  rotation Quaternionf 16 0x200800\n"
                                 "  matrix Matrix4x4f 64 0x800\n"
                                 "  bounds AABB 24 0x800\n"
                                 "  color ColorRGBA 16 0x800\n"
                                 "  color32 ColorRGBA 4 0x800\n"
                                 "  mask BitField 4 0x800 v2\n"
                                 "  curve AnimationCurve -1 0x800 v2\n"
                                 "  gradient GradientNEW 66 0x8800\n"
                                 "  offset RectOffset 16 0x800\n"
                                 "  style GUIStyle -1 0x8800\n"
                                 "  target PPtr<$Thing> 8 0x800\n"
                                 "  none PPtr<$Thing> 8 0x800\n"
                                 "  inner Inner 12 0x800\n"
                                 "  names vector -1 0x8800\n"
                                 "  points vector -1 0x800\n"
                                 "  targets vector -1 0x800\n"
                                 "  inners Inner -1 0x800\n"
                                 "  offsets vector -1 0x800\n"
                                 "  numbers vector -1 0x800\n"
                                 "  things vector -1 0x800\n";
    EXPECT_EQ(Dump(tree, 1), expected);

    auto child = [&](const char* name) -> const TypeTree&
    {
        for (const TypeTree* node : tree.m_Children)
            if (node->m_Name == name)
                return *node;
        // A missing name yields an empty node, so the comparison fails with readable text and the
        // function still has something to return a reference to.
        static TypeTree empty;
        return empty;
    };
    EXPECT_EQ(Dump(child("text"), 3), "text string -1 0x8800\n"
                                      "  Array Array -1 0x4801\n"
                                      "    size int 4 0x801\n"
                                      "    data char 1 0x801\n");
    EXPECT_EQ(Dump(child("mask"), 1), "mask BitField 4 0x800 v2\n"
                                      "  m_Bits unsigned int 4 0x400801\n");
    EXPECT_EQ(Dump(child("target"), 1), "target PPtr<$Thing> 8 0x800\n"
                                        "  m_FileID int 4 0x801\n"
                                        "  m_PathID int 4 0x801\n");
    EXPECT_EQ(Dump(child("names"), 2), "names vector -1 0x8800\n"
                                       "  Array Array -1 0x8800\n"
                                       "    size int 4 0x800\n"
                                       "    data string -1 0x8800\n");
    EXPECT_EQ(Dump(child("targets"), 2), "targets vector -1 0x800\n"
                                         "  Array Array -1 0x800\n"
                                         "    size int 4 0x800\n"
                                         "    data PPtr<$Thing> 8 0x800\n");
    EXPECT_EQ(Dump(child("inners"), 3), "inners Inner -1 0x800\n"
                                        "  Array Array -1 0x800\n"
                                        "    size int 4 0x800\n"
                                        "    data Generic Mono 12 0x800\n"
                                        "      value int 4 0x800\n"
                                        "      ref PPtr<$Thing> 8 0x800\n");
    const TypeTree& style = child("style");
    // The checks below pick children by index, so a wrong count ends the test here. The 26 follow
    // the stream: the name at 0, eight states from 1, four integer groups from 9, the font at 13
    // and the content offset at 21.
    ASSERT_EQ(style.m_Children.size(), 26u);
    EXPECT_EQ(Dump(*style.m_Children[1], 2), "m_Normal GUIStyleState 24 0x800\n"
                                             "  m_Background PPtr<Texture2D> 8 0x800\n"
                                             "    m_FileID int 4 0x801\n"
                                             "    m_PathID int 4 0x801\n"
                                             "  m_TextColor ColorRGBA 16 0x800\n"
                                             "    r float 4 0x800\n"
                                             "    g float 4 0x800\n"
                                             "    b float 4 0x800\n"
                                             "    a float 4 0x800\n");
    EXPECT_EQ(Describe(*style.m_Children[13], 0), "m_Font PPtr<Font> 8 0x800\n");
    EXPECT_EQ(Describe(*style.m_Children[21], 0), "m_ContentOffset Vector2f 8 0x200800\n");
    // The type tree touches no wrapper but fills class fields.
    EXPECT_EQ(object->curve, nullptr);
    EXPECT_NE(object->inner, nullptr);
}

TEST_F(ScriptFieldValueKindTest, CountsBeyondTheDataAreRefusedBeforeAllocating)
{
    Everything* object = Filled();
    const std::vector<uint8_t> written = Write(object);
    // The arrays and lists close the stream: names 16 bytes, points 16, targets 28, inners 16, offsets 20,
    // numbers 12, things 12.
    const size_t namesAt = written.size() - 120;
    struct Case
    {
        const char* name;
        size_t offset;
        // Returns the element count found after reading. For a null list it gives -1, so that a
        // list that was never made is not mistaken for one left empty.
        int32_t (*length)(Everything*);
    };
    const Case cases[] = {
        {"names", namesAt, [](Everything* o) { return ScriptingArrayLength(o->names); }},
        {"points", namesAt + 16, [](Everything* o) { return ScriptingArrayLength(o->points); }},
        {"targets", namesAt + 32, [](Everything* o) { return ScriptingArrayLength(o->targets); }},
        {"inners", namesAt + 60, [](Everything* o) { return ScriptingArrayLength(o->inners); }},
        {"offsets", namesAt + 76, [](Everything* o) { return ScriptingArrayLength(o->offsets); }},
        {"numbers", namesAt + 96, [](Everything* o) { return o->numbers != nullptr ? o->numbers->_size : -1; }},
        {"things", namesAt + 108, [](Everything* o) { return o->things != nullptr ? o->things->_size : -1; }},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        // Each case starts from an undamaged copy, so exactly one count is wrong at a time.
        std::vector<uint8_t> damaged = written;
        uint32_t before = 0;
        std::memcpy(&before, damaged.data() + row.offset, 4);
        // The counts in Filled() lie between 1 and 3, so this catches an offset that no longer
        // points at a count, for example after a field has changed size.
        ASSERT_TRUE(before >= 1 && before <= 3) << before;
        // Still positive as a signed 32-bit number, so a test for negative counts alone would let
        // it through. Multiplied by an element size of 4 it no longer fits into 32 bits.
        const uint32_t huge = 0x7FFFFFF0u;
        std::memcpy(damaged.data() + row.offset, &huge, 4);
        Everything* back = NewEverything();
        // The end position is ignored: what matters here is that the read returns and leaves the
        // damaged array or list empty.
        Read(damaged, back);
        EXPECT_EQ(row.length(back), 0);
    }
}

int IgnoreConsole(int, const char*, va_list)
{
    return 0;
}

// The script component with a script instance of the class above: an awake runtime manager over the test's
// engine module, so the component binds its class and caches its command lists.
class BehaviourScriptFieldsTest : public ScriptFieldValueKindTest
{
  protected:
    void SetUp() override
    {
        // The manager's start reports every engine class the test module lacks.
        SetConsoleHook(&IgnoreConsole);
        CleanupObjectModule();
        // The base SetUp is not called, because this fixture needs a larger set of classes. They
        // are added to the open module and then registered together by RunClassRegistrations().
        InitializeObjectModule();
        AddTestClassRegistrations(
            {ClassRegistrationOf<EditorExtension>(),
             ClassRegistrationOf<NamedObject>(),
             ClassRegistrationOf<FieldThing>(),
             ClassRegistrationOf<GameObject>(),
             ClassRegistrationOf<Component>(),
             ClassRegistrationOf<Transform>(),
             {Behaviour::kClassID, &Behaviour::RegisterClass, &Behaviour::InitializeClass, &Behaviour::CleanupClass},
             ClassRegistrationOf<GameManager>(),
             ClassRegistrationOf<GlobalGameManager>(),
             ClassRegistrationOf<MonoManager>(),
             ClassRegistrationOf<MonoBehaviour>()});
        RunClassRegistrations();
        BuildManagerClassIDTable();

        // mkdtemp writes the generated name over the X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/zorva-fields-XXXXXX";
        const char* made = mkdtemp(pattern);
        // A failure here leaves SetUp early, with no manager made. The test body is then skipped
        // but TearDown still runs, which is why it checks the manager for null.
        ASSERT_NE(made, nullptr);
        m_Folders.bundle = made;
        const std::string managed = m_Folders.bundle + "/Data/Managed";
        std::filesystem::create_directories(managed);
        SetApplicationFolderProvider(&m_Folders);
        scripthost::ModuleManifest manifest;
        manifest.moduleName = kFieldKindsModule;
        // The hash is taken from the module registered in this process, so the manifest on disk
        // matches the classes the test was built with.
        manifest.classListHash = scripthost::FindRegisteredModule(kFieldKindsModule)->GetClassListHash();
        const std::vector<uint8_t> bytes = scripthost::WriteModuleManifest(manifest);
        // The stream is a temporary and closes at the end of this statement, so the manifest is
        // complete on disk before the manager wakes up.
        std::ofstream(managed + "/" + kFieldKindsModule, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        scripthost::SetDirectories(managed.c_str(), managed.c_str());
        scripthost::SetAssembliesPath(managed.c_str());

        m_Manager =
            static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The module's name, the folders and the manager's slot in the table are all set before
        // AwakeAfterLoad, which comes last.
        m_Manager->GetAssemblyNames().push_back(core::string(kFieldKindsModule));
        SetManagerInTable(kMonoManagerSlot, m_Manager);
        m_Manager->AwakeAfterLoad(0);
    }
    void TearDown() override
    {
        // The components are destroyed while the manager still exists. The manager leaves its slot
        // before it is destroyed, so the table never points at a dead object.
        for (MonoBehaviour* behaviour : m_Behaviours)
            DestroySingleObject(behaviour);
        SetManagerInTable(kMonoManagerSlot, nullptr);
        if (m_Manager != nullptr)
            DestroySingleObject(m_Manager);
        // Frees the handles and engine objects and closes the object module. The folder provider
        // is a member of this fixture, so it has to be unregistered before the fixture goes away.
        ScriptFieldValueKindTest::TearDown();
        SetApplicationFolderProvider(nullptr);
        // Takes the error from removing the folder, so a failed clean-up neither throws nor fails
        // the test.
        std::error_code ignored;
        std::filesystem::remove_all(m_Folders.bundle, ignored);
        SetConsoleHook(nullptr);
    }

    MonoBehaviour* MakeBehaviour(const char* name)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Recorded before the name and the script are set, so TearDown destroys the component even
        // if the test ends early.
        m_Behaviours.push_back(behaviour);
        behaviour->SetName(name);
        behaviour->SetScriptByClass(Class());
        return behaviour;
    }
    // The cast holds for components from MakeBehaviour(), whose script class is Everything.
    static Everything* ScriptOf(MonoBehaviour* behaviour) { return static_cast<Everything*>(behaviour->GetInstance()); }

    // Like Write(), but it starts from the component's own transfer, so the engine's fields come
    // before the script's. The flags are 0, so references take the in-memory form.
    static std::vector<uint8_t> WriteObject(Object& object)
    {
        SerializationBuffer bytes;
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer(0, kCurrentTargetPlatform);
        transfer.GetCachedWriter().Init(&writer);
        object.TransferWrite(transfer);
        EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    // The counterpart of WriteObject(). The component needs its script instance beforehand if the
    // script's fields are to be read into it.
    static size_t ReadObject(const std::vector<uint8_t>& data, Object& object)
    {
        SerializationBuffer bytes(data.begin(), data.end());
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().Init(&reader, 0, bytes.size());
        object.TransferRead(transfer);
        return transfer.GetCachedReader().End();
    }

    TestBundleFolders m_Folders;
    MonoManager* m_Manager = nullptr;
    std::vector<MonoBehaviour*> m_Behaviours;
};

TEST_F(BehaviourScriptFieldsTest, ScriptFieldsFollowTheBehavioursFieldsThroughEveryBackEnd)
{
    MonoBehaviour* behaviour = MakeBehaviour("abc");
    ASSERT_NE(ScriptOf(behaviour), nullptr);
    // Fills the instance the component already owns, so the values are written through the
    // component.
    Filled(ScriptOf(behaviour));

    // The behaviour's fields (m_GameObject, m_Enabled aligned), m_Script, m_Name aligned, then the script's.
    Bytes prefix;
    // 8 + 4 + 8 + 8 = 28 bytes. As a multiple of four, this lets the script's fields, whose
    // padding was counted from zero, be appended unchanged.
    prefix.PPtr(0).U8(1).Align().PPtr(0).String("abc");
    std::vector<uint8_t> expected = prefix.Get();
    const std::vector<uint8_t> fields = FilledStream(&InMemoryPPtr);
    expected.insert(expected.end(), fields.begin(), fields.end());
    const std::vector<uint8_t> written = WriteObject(*behaviour);
    EXPECT_EQ(written, expected);

    // Starts with a different name, so the equal bytes below also show that the name was read from
    // the stream.
    MonoBehaviour* back = MakeBehaviour("other");
    ASSERT_NE(ScriptOf(back), nullptr);
    EXPECT_EQ(ReadObject(written, *back), written.size());
    EXPECT_EQ(WriteObject(*back), expected);
    EXPECT_EQ(ScriptOf(back)->target, a);
    EXPECT_EQ(ElementOf(ScriptOf(back)->targets, 2), b);
    // The cached table was made on first use and is shared by both components of the class.
    EXPECT_EQ(back->GetScriptCache(), behaviour->GetScriptCache());
    EXPECT_NE(behaviour->GetScriptCache()->serializationLayout, nullptr);

    // Remapping reaches the script's references after m_GameObject and m_Script.
    Thing* c = MakeThing();
    MapFunctor functor;
    // Maps a alone, so references to b keep their ID during this run.
    functor.map = {{a->m_InstanceID, c->m_InstanceID}};
    PPtrRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    back->TransferRemapReferences(remap);
    EXPECT_EQ(ScriptOf(back)->target, c);
    EXPECT_EQ(ElementOf(ScriptOf(back)->targets, 0), c);
    EXPECT_EQ(ScriptOf(back)->style->Value().m_States[0].m_Background.m_InstanceID, c->m_InstanceID);

    // The type tree: "Base" "MonoBehaviour" with the engine fields, then the script's fields.
    TypeTree tree;
    GenerateTypeTree(*behaviour, tree, 0);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "MonoBehaviour");
    std::vector<std::string> names;
    for (const TypeTree* child : tree.m_Children)
        names.push_back(child->m_Name.c_str());
    // Four engine fields and the thirty fields of the script class. The size is checked first
    // because the next check takes the first six names.
    ASSERT_EQ(names.size(), 4u + 30u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 6),
              (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Script", "m_Name", "flag", "level"}));
    EXPECT_EQ(names.back(), "things");
}

TEST_F(BehaviourScriptFieldsTest, AComponentWithoutScriptInstanceWritesOnlyItsOwnFields)
{
    // Made without MakeBehaviour(), which would bind the script class and create an instance.
    MonoBehaviour* behaviour =
        static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Behaviours.push_back(behaviour);
    behaviour->SetName("abcd");
    Bytes expected;
    // The same four fields as the prefix above and nothing after them. The four letters of the
    // name need no padding, so the stream is 8 + 4 + 8 + 8 = 28 bytes.
    expected.PPtr(0).U8(1).Align().PPtr(0).String("abcd");
    EXPECT_EQ(WriteObject(*behaviour), expected.Get());
}
} // namespace
