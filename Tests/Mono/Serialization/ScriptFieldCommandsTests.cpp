// Command lists built from hand-made class records: the field rules, the value kinds, base classes, nested
// classes and arrays, the depth limit, callbacks, the unsupported-enum report and the published table.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Serialization/ScriptFieldCommands.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <deque>
#include <string>
#include <thread>
#include <vector>

using scripthost::HostClass;
using scripthost::HostField;
using scripthost::HostMethod;
using scripthost::HostModule;
using scripthost::TypeCode;
using Kind = ScriptFieldValueKind;
using Type = ScriptFieldCommandType;

namespace
{
// The second member of a key has to fit the first: 0 goes with reading and 1 with remapping.
// CachedTableHoldsFourTrimmedListsPublishedOnce checks that the swapped pairs have no entry in the
// table.
constexpr ScriptFieldListKey kRead{kScriptFieldBinaryRead, 0};
constexpr ScriptFieldListKey kRemap{kScriptFieldRemap, 1};

// Shared by the whole file because the log callback is a plain function without a context
// argument. The fixture empties it before each test.
std::vector<std::string> s_Errors;
void CaptureReport(const char* message, const char*, LogType type)
{
    // Only errors are kept, so an empty s_Errors says nothing about warnings or other log types.
    if (type == kLogTypeError)
        s_Errors.push_back(message);
}

// Prints nothing, which keeps the errors that tests provoke on purpose out of the console. They
// still reach CaptureReport.
int SilenceConsole(int, const char*, va_list)
{
    return 0;
}

// A small world of classes: the engine's recognised classes, primitives and the test's own classes.
class ClassWorld
{
  public:
    // Parents are made before their children because Make stores the parent pointer at once. The
    // records placed in core are handed to the builder with every build, and the tests use the
    // same records as parents, attributes and field types.
    ClassWorld()
    {
        game.name = "Assembly-CSharp.dll";
        corlib.name = "mscorlib.dll";
        unloaded.name = "NotLoaded.dll";
        core.coreLibrary = &corlib;
        // The game module is the only one listed as loaded. The core library is known through its
        // own pointer, while the module named unloaded stays out so that a test can take a class
        // from it.
        core.loadedModules.push_back(&game);

        core.systemObject = Make("System", "Object", nullptr, &corlib);
        core.multicastDelegate = Make("System", "MulticastDelegate", core.systemObject, &corlib);
        core.engineObject = Make("ZorvaEngine", "Object", core.systemObject, &engine);
        HostClass* component = Make("ZorvaEngine", "Component", core.engineObject, &engine);
        HostClass* behaviour = Make("ZorvaEngine", "MonoBehaviour", component, &engine);
        // A field on the engine base class never becomes a script field.
        AddField(behaviour, "m_EngineOnly", scripthost::kTypeI4, Int());
        core.monoBehaviour = behaviour;
        core.scriptableObject = Make("ZorvaEngine", "ScriptableObject", core.engineObject, &engine);
        core.serializeField = Make("ZorvaEngine", "SerializeField", core.systemObject, &engine);
        core.serializePrivateVariables = Make("ZorvaEngine", "SerializePrivateVariables", core.systemObject, &engine);
        core.iSerializationCallbackReceiver =
            Make("ZorvaEngine", "ISerializationCallbackReceiver", nullptr, &engine, scripthost::kClassInterface);
        core.vector3 =
            Make("ZorvaEngine", "Vector3", nullptr, &engine, scripthost::kClassValueType, scripthost::kTypeValueType);
        core.guiStyle = Make("ZorvaEngine", "GUIStyle", core.systemObject, &engine);
        core.animationCurve = Make("ZorvaEngine", "AnimationCurve", core.systemObject, &engine);
    }

    // Returns a pointer into the classes deque, valid as long as the world lives. The code
    // defaults to an ordinary class, so value types, primitives and arrays must pass both their
    // flag and their own type code.
    HostClass* Make(const char* ns, const char* name, const HostClass* parent, HostModule* module, uint32_t flags = 0,
                    TypeCode code = scripthost::kTypeClass)
    {
        HostClass& c = classes.emplace_back();
        c.nameSpace = ns;
        c.name = name;
        c.parent = parent;
        c.module = module;
        c.flags = flags;
        c.primitiveCode = code;
        return &c;
    }
    HostClass* Primitive(const char* name, TypeCode code)
    {
        return Make("System", name, nullptr, &corlib, scripthost::kClassValueType, code);
    }
    // Made on first use and then shared, so repeated calls give the same pointer and a test can
    // compare valueClass with w.Int(). Primitive, in contrast, makes a new record on each call.
    HostClass* Int()
    {
        if (m_Int == nullptr)
            m_Int = Primitive("Int32", scripthost::kTypeI4);
        return m_Int;
    }
    // An array record takes its namespace and module from the element and its name with brackets
    // added, so "Plain" becomes "Plain[]". Those names show up in typeName and in the error for
    // unsupported enums. Each call makes a new record, even for the same element.
    HostClass* ArrayOf(HostClass* element)
    {
        HostClass* array = Make(element->nameSpace.c_str(), (element->name + "[]").c_str(), core.systemObject,
                                element->module, scripthost::kClassArray, scripthost::kTypeSzArray);
        array->elementClass = element;
        return array;
    }
    // The underlying type decides what becomes of an enum field: Int32 gives kInt, Byte gives
    // kByte, and Int16 is reported as unsupported. The serializable flag is not set unless it is
    // passed in extraFlags.
    HostClass* Enum(const char* name, TypeCode underlying, uint32_t extraFlags = 0)
    {
        HostClass* e = Make("", name, nullptr, &game, scripthost::kClassValueType | scripthost::kClassEnum | extraFlags,
                            scripthost::kTypeValueType);
        e->enumUnderlyingType = underlying;
        return e;
    }
    // A serializable class of the game module.
    HostClass* Nested(const char* name, uint32_t extraFlags = 0, HostModule* module = nullptr)
    {
        return Make("", name, core.systemObject, module != nullptr ? module : &game,
                    kScriptClassSerializable | extraFlags);
    }
    // Fields are appended, so the order of the calls is the declaration order that the expected
    // lists follow.
    static HostField& AddField(HostClass* owner, const char* name, TypeCode code, const HostClass* type,
                               uint32_t flags = scripthost::kFieldPublic, std::vector<const HostClass*> attributes = {})
    {
        HostField& f = owner->fields.emplace_back();
        f.name = name;
        f.type = {code, type};
        f.flags = flags;
        // The new field is already counted in size(), hence the subtraction: the first field lies
        // at 32, the second at 40, the third at 48. No object is laid out from these numbers; they
        // only have to differ and reach the command unchanged.
        f.offset = 32 + 8 * (owner->fields.size() - 1);
        f.parent = owner;
        f.attributes = std::move(attributes);
        return f;
    }
    // Adds the interface together with both methods, declared by this class. A derived class made
    // later receives neither in its own record, so callbacks found for it must come from walking
    // up to the parent.
    void AddCallbacks(HostClass* klass)
    {
        klass->interfaces.push_back(core.iSerializationCallbackReceiver);
        for (const char* name : {"OnBeforeSerialize", "OnAfterDeserialize"})
        {
            HostMethod& m = methods.emplace_back();
            m.name = name;
            m.klass = klass;
            klass->methods.push_back(&m);
        }
    }

    // Each call builds a new list and keeps it in the world. The returned pointers are taken after
    // the build has finished, when the list no longer grows, and stay valid until the world is
    // destroyed, even if the returned vector is dropped at once.
    std::vector<const ScriptFieldCommand*> Build(const HostClass* klass, ScriptFieldListKey key = kRead)
    {
        lists.emplace_back();
        BuildScriptFieldCommands(klass, core, 0, key, lists.back(), false);
        std::vector<const ScriptFieldCommand*> out;
        for (const ScriptFieldCommand& c : lists.back())
            out.push_back(&c);
        return out;
    }

    HostModule game, corlib, engine, unloaded;
    ScriptFieldCoreClasses core;
    // Deques are needed here: records point at one another and tests hold pointers into them, and
    // emplace_back on a deque leaves existing elements in place. A vector would move them when it
    // grows and leave those pointers dangling.
    std::deque<HostClass> classes;
    std::deque<HostMethod> methods;
    std::deque<ScriptFieldCommandList> lists;

  private:
    HostClass* m_Int = nullptr;
};

struct Expected
{
    const char* name;
    Type type;
    Kind kind;
    uint32_t metaFlags;
    // Number of following commands that belong to this one, counting everything nested deeper as
    // well. It is 0 for plain values and arrays of them.
    uint32_t subCommands;
};

void ExpectCommands(const std::vector<const ScriptFieldCommand*>& list, const std::vector<Expected>& expected)
{
    // The sizes must match before the loop indexes both lists. A failing ASSERT leaves only this
    // helper, so the calling test carries on with its next statement.
    ASSERT_EQ(list.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE("command " + std::to_string(i));
        const ScriptFieldCommand& c = *list[i];
        EXPECT_EQ(c.type, expected[i].type);
        // A callback is identified by its method, so name is compared with the method's name and
        // the rest is skipped. The kNone and zeros in the expected callback rows are therefore not
        // checked.
        if (c.type == Type::kCallback)
        {
            ASSERT_NE(c.method, nullptr);
            EXPECT_EQ(c.method->name, expected[i].name);
            continue;
        }
        EXPECT_STREQ(c.name, expected[i].name);
        EXPECT_EQ(c.kind, expected[i].kind);
        EXPECT_EQ(c.metaFlags, expected[i].metaFlags);
        EXPECT_EQ(c.subCommandCount, expected[i].subCommands);
    }
}

class ScriptFieldCommandsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        s_Errors.clear();
        // Both hooks are set outside the fixture object, so TearDown has to put them back to null;
        // otherwise later tests in the same run would still log into s_Errors and have no console
        // output.
        SetLogCallback(&CaptureReport, false);
        SetConsoleHook(&SilenceConsole);
    }
    void TearDown() override
    {
        SetConsoleHook(nullptr);
        SetLogCallback(nullptr, false);
    }
    // GoogleTest makes a new fixture object for each test, so every test starts with only the
    // classes from the ClassWorld constructor.
    ClassWorld w;
};

TEST_F(ScriptFieldCommandsTest, FieldRulesAndValueKindsFollowTheDeclarationOrder)
{
    using namespace scripthost;
    // One class receives a field per table row, in row order, and the expected commands come from
    // the same table. The comparison thus checks which fields are left out and also that the rest
    // keep their order.
    HostClass* behaviour = w.Make("", "Rules", w.core.monoBehaviour, &w.game);
    HostClass* handler = w.Make("", "Handler", w.core.multicastDelegate, &w.game);
    HostClass* texture = w.Make("ZorvaEngine", "Texture", w.core.engineObject, &w.engine);
    HostClass* boolClass = w.Primitive("Boolean", kTypeBoolean);
    HostClass* longClass = w.Primitive("Int64", kTypeI8);
    struct Row
    {
        const char* name;
        TypeCode code;
        const HostClass* type;
        uint32_t flags;
        bool serializeField;
        Kind kind; // kNone: absent
        uint32_t meta;
    };
    // Rows with the attribute set but kNone show its limits. It lets in a private field, but not
    // one that is static, read-only, constant or marked as not serialized, nor a delegate, nor a
    // name with a dot. Boolean and Byte share kByte and differ only in their flags, 0x900 against
    // 0x800. A field of the behaviour's own class is a reference, so it does not lead to endless
    // nesting.
    const Row rows[] = {
        {"publicInt", kTypeI4, w.Int(), kFieldPublic, false, Kind::kInt, 0x800},
        {"privateInt", kTypeI4, w.Int(), kFieldPrivate, false, Kind::kNone, 0},
        {"markedPrivate", kTypeI4, w.Int(), kFieldPrivate, true, Kind::kInt, 0x800},
        {"protectedInt", kTypeI4, w.Int(), kFieldFamily, false, Kind::kNone, 0},
        {"staticInt", kTypeI4, w.Int(), kFieldPublic | kFieldStatic, true, Kind::kNone, 0},
        {"readOnlyInt", kTypeI4, w.Int(), kFieldPublic | kFieldInitOnly, true, Kind::kNone, 0},
        {"constInt", kTypeI4, w.Int(), kFieldPublic | kFieldStatic | kFieldLiteral, true, Kind::kNone, 0},
        {"skipped", kTypeI4, w.Int(), kFieldPublic | kFieldNotSerialized, true, Kind::kNone, 0},
        {"callback", kTypeClass, handler, kFieldPublic, true, Kind::kNone, 0},
        {"Outer.inner", kTypeI4, w.Int(), kFieldPublic, true, Kind::kNone, 0},
        {"flag", kTypeBoolean, boolClass, kFieldPublic, false, Kind::kByte, 0x900},
        {"small", kTypeU1, w.Primitive("Byte", kTypeU1), kFieldPublic, false, Kind::kByte, 0x800},
        {"ratio", kTypeR4, w.Primitive("Single", kTypeR4), kFieldPublic, false, Kind::kFloat, 0x800},
        {"precise", kTypeR8, w.Primitive("Double", kTypeR8), kFieldPublic, false, Kind::kDouble, 0x800},
        {"label", kTypeString, w.Make("System", "String", w.core.systemObject, &w.corlib, 0, kTypeString), kFieldPublic,
         false, Kind::kString, 0x800},
        {"letter", kTypeChar, w.Primitive("Char", kTypeChar), kFieldPublic, false, Kind::kNone, 0},
        {"tiny", kTypeI1, w.Primitive("SByte", kTypeI1), kFieldPublic, false, Kind::kNone, 0},
        {"shortValue", kTypeI2, w.Primitive("Int16", kTypeI2), kFieldPublic, false, Kind::kNone, 0},
        {"ushortValue", kTypeU2, w.Primitive("UInt16", kTypeU2), kFieldPublic, false, Kind::kNone, 0},
        {"uintValue", kTypeU4, w.Primitive("UInt32", kTypeU4), kFieldPublic, false, Kind::kNone, 0},
        {"longValue", kTypeI8, longClass, kFieldPublic, false, Kind::kNone, 0},
        {"ulongValue", kTypeU8, w.Primitive("UInt64", kTypeU8), kFieldPublic, false, Kind::kNone, 0},
        {"longs", kTypeSzArray, w.ArrayOf(longClass), kFieldPublic, false, Kind::kNone, 0},
        {"anything", kTypeObject, w.core.systemObject, kFieldPublic, false, Kind::kNone, 0},
        {"position", kTypeValueType, w.core.vector3, kFieldPublic, false, Kind::kVector3, 0x800},
        {"curve", kTypeClass, w.core.animationCurve, kFieldPublic, false, Kind::kAnimationCurve, 0x800},
        {"style", kTypeClass, w.core.guiStyle, kFieldPublic, false, Kind::kGUIStyle, 0x800},
        {"texture", kTypeClass, texture, kFieldPublic, false, Kind::kPPtr, 0x800},
        {"intEnum", kTypeValueType, w.Enum("Mode", kTypeI4), kFieldPublic, false, Kind::kInt, 0x800},
        {"byteEnum", kTypeValueType, w.Enum("Flags8", kTypeU1), kFieldPublic, false, Kind::kByte, 0x800},
        {"self", kTypeClass, behaviour, kFieldPublic, false, Kind::kPPtr, 0x800},
        {"flags", kTypeSzArray, w.ArrayOf(boolClass), kFieldPublic, false, Kind::kByte, 0x900},
        {"textures", kTypeSzArray, w.ArrayOf(texture), kFieldPublic, false, Kind::kPPtr, 0x800},
    };
    std::vector<Expected> expected;
    for (const Row& row : rows)
    {
        std::vector<const HostClass*> attributes;
        if (row.serializeField)
            attributes.push_back(w.core.serializeField);
        ClassWorld::AddField(behaviour, row.name, row.code, row.type, row.flags, attributes);
        // An array keeps the kind of its element and differs only in the command type: an array of
        // Boolean is kByte with 0x900, like a single Boolean.
        if (row.kind != Kind::kNone)
            expected.push_back(
                {row.name, row.code == kTypeSzArray ? Type::kArray : Type::kValueField, row.kind, row.meta, 0});
    }
    ExpectCommands(w.Build(behaviour), expected);

    // The remapping list holds only the kinds that can reference objects.
    ExpectCommands(w.Build(behaviour, kRemap), {{"style", Type::kValueField, Kind::kGUIStyle, 0x800, 0},
                                                {"texture", Type::kValueField, Kind::kPPtr, 0x800, 0},
                                                {"self", Type::kValueField, Kind::kPPtr, 0x800, 0},
                                                {"textures", Type::kArray, Kind::kPPtr, 0x800, 0}});
    // The vector from Build is a temporary, but the command lives in w.lists, so this reference
    // outlasts the statement.
    const ScriptFieldCommand& first = *w.Build(behaviour).front();
    EXPECT_STREQ(first.typeName, "Int32");
    EXPECT_EQ(first.offset, behaviour->fields[0].offset);
    EXPECT_EQ(first.declaredKind, kTypeI4);
    EXPECT_EQ(first.valueClass, w.Int());
    // Unsupported primitives such as Int64 or Char are left out silently. Only unsupported enums
    // cause an error, as a later test shows.
    EXPECT_TRUE(s_Errors.empty());
}

TEST_F(ScriptFieldCommandsTest, BaseFieldsComeFirstAndPrivateVariablesApplyToTheMarkedClassOnly)
{
    HostClass* base = w.Make("", "BaseBehaviour", w.core.monoBehaviour, &w.game);
    ClassWorld::AddField(base, "basePublic", scripthost::kTypeI4, w.Int());
    ClassWorld::AddField(base, "basePrivate", scripthost::kTypeI4, w.Int(), scripthost::kFieldPrivate);
    HostClass* derived = w.Make("", "Derived", base, &w.game);
    // The attribute sits on the derived class alone. That lets ownPrivate in, while basePrivate
    // stays out because its own class is not marked. The m_EngineOnly field of the engine base
    // class does not appear either, as collection stops before that class.
    derived->attributes.push_back(w.core.serializePrivateVariables);
    ClassWorld::AddField(derived, "ownPrivate", scripthost::kTypeI4, w.Int(), scripthost::kFieldPrivate);
    ClassWorld::AddField(derived, "ownPublic", scripthost::kTypeI4, w.Int());
    ExpectCommands(w.Build(derived), {{"basePublic", Type::kValueField, Kind::kInt, 0x800, 0},
                                      {"ownPrivate", Type::kValueField, Kind::kInt, 0x800, 0},
                                      {"ownPublic", Type::kValueField, Kind::kInt, 0x800, 0}});

    // A class derived from ScriptableObject that declares no fields is valid input and gives an
    // empty list.
    HostClass* asset = w.Make("", "Settings", w.core.scriptableObject, &w.game);
    EXPECT_TRUE(w.Build(asset).empty());
}

TEST_F(ScriptFieldCommandsTest, NestedClassesLieInlineAndRemappingKeepsOnlyReferences)
{
    HostClass* texture = w.Make("ZorvaEngine", "Texture", w.core.engineObject, &w.engine);
    HostClass* plain = w.Nested("Plain");
    ClassWorld::AddField(plain, "count", scripthost::kTypeI4, w.Int());
    HostClass* withRef = w.Nested("WithRef");
    ClassWorld::AddField(withRef, "count", scripthost::kTypeI4, w.Int());
    ClassWorld::AddField(withRef, "image", scripthost::kTypeClass, texture);
    HostClass* point = w.Nested("Point", scripthost::kClassValueType);
    // Nested creates records with the type code of an ordinary class even when the value type flag
    // is passed, so a struct needs its code set by hand.
    point->primitiveCode = scripthost::kTypeValueType;
    ClassWorld::AddField(point, "x", scripthost::kTypeI4, w.Int());

    HostClass* behaviour = w.Make("", "Holder", w.core.monoBehaviour, &w.game);
    ClassWorld::AddField(behaviour, "plain", scripthost::kTypeClass, plain);
    ClassWorld::AddField(behaviour, "withRef", scripthost::kTypeClass, withRef);
    ClassWorld::AddField(behaviour, "point", scripthost::kTypeValueType, point);
    ClassWorld::AddField(behaviour, "plains", scripthost::kTypeSzArray, w.ArrayOf(plain));
    // Not nested classes: not serializable, abstract, generic, core library, a module not loaded.
    ClassWorld::AddField(behaviour, "unmarked", scripthost::kTypeClass,
                         w.Make("", "Unmarked", w.core.systemObject, &w.game));
    // Nested sets the serializable flag, so each of these four classes is turned down for one
    // trait alone: abstract, generic, part of the core library, or from a module that is not
    // loaded.
    ClassWorld::AddField(behaviour, "abstract", scripthost::kTypeClass,
                         w.Nested("Abstract", scripthost::kClassAbstract));
    ClassWorld::AddField(behaviour, "generic", scripthost::kTypeClass, w.Nested("Generic", scripthost::kClassGeneric));
    ClassWorld::AddField(behaviour, "corlib", scripthost::kTypeClass, w.Nested("Core", 0, &w.corlib));
    ClassWorld::AddField(behaviour, "elsewhere", scripthost::kTypeClass, w.Nested("Elsewhere", 0, &w.unloaded));

    std::vector<const ScriptFieldCommand*> list = w.Build(behaviour);
    // The tree is stored flat, parents before their contents, and the last number tells how far to
    // skip. The command for withRef is at index 2 and owns 2 commands, so its next sibling, point,
    // is at 2 + 2 + 1 = 5. An array of a nested class describes its element once, whatever its
    // length at run time.
    ExpectCommands(list, {{"plain", Type::kNestedClass, Kind::kNestedClass, 0x800, 1},
                          {"count", Type::kValueField, Kind::kInt, 0x800, 0},
                          {"withRef", Type::kNestedClass, Kind::kNestedClass, 0x800, 2},
                          {"count", Type::kValueField, Kind::kInt, 0x800, 0},
                          {"image", Type::kValueField, Kind::kPPtr, 0x800, 0},
                          {"point", Type::kNestedClass, Kind::kNestedClass, 0x800, 1},
                          {"x", Type::kValueField, Kind::kInt, 0x800, 0},
                          {"plains", Type::kNestedArray, Kind::kNestedClass, 0x800, 1},
                          {"count", Type::kValueField, Kind::kInt, 0x800, 0}});
    EXPECT_STREQ(list[0]->typeName, "Plain");
    EXPECT_STREQ(list[7]->typeName, "Plain[]");
    EXPECT_STREQ(list[7]->elementTypeName, "Plain");
    EXPECT_EQ(list[7]->valueClass, plain);

    // Nested commands left with nothing to remap disappear altogether, as plain, point and plains
    // do. For withRef the count falls from 2 to 1, because its integer is dropped and only the
    // image remains.
    ExpectCommands(w.Build(behaviour, kRemap), {{"withRef", Type::kNestedClass, Kind::kNestedClass, 0x800, 1},
                                                {"image", Type::kValueField, Kind::kPPtr, 0x800, 0}});
}

TEST_F(ScriptFieldCommandsTest, ClassesEightLevelsDeepKeepOnlyValueFields)
{
    // Level i holds a value, an int array and a field of level i + 1; the behaviour's own class is depth 0.
    constexpr int kLevels = 10;
    // The records for all levels are made first, because the field loop gives level i a pointer to
    // level i + 1.
    std::vector<HostClass*> levels;
    for (int i = 0; i < kLevels; ++i)
        levels.push_back(w.Nested(("Level" + std::to_string(i)).c_str()));
    HostClass* ints = w.ArrayOf(w.Int());
    for (int i = 0; i < kLevels; ++i)
    {
        ClassWorld::AddField(levels[i], "value", scripthost::kTypeI4, w.Int());
        ClassWorld::AddField(levels[i], "values", scripthost::kTypeSzArray, ints);
        if (i + 1 < kLevels)
            ClassWorld::AddField(levels[i], "next", scripthost::kTypeClass, levels[i + 1]);
    }
    HostClass* behaviour = w.Make("", "Deep", w.core.monoBehaviour, &w.game);
    ClassWorld::AddField(behaviour, "next", scripthost::kTypeClass, levels[0]);

    // Level k is declared at depth k + 1, so levels 0..6 keep all three fields and level 7 (depth 8) only
    // its value.
    std::vector<Expected> expected{{"next", Type::kNestedClass, Kind::kNestedClass, 0x800, 0}};
    for (int depth = 1; depth <= 8; ++depth)
    {
        expected.push_back({"value", Type::kValueField, Kind::kInt, 0x800, 0});
        // At depth 8 both the array and the next class are dropped, so nothing deeper is reached.
        if (depth < 8)
        {
            expected.push_back({"values", Type::kArray, Kind::kInt, 0x800, 0});
            expected.push_back({"next", Type::kNestedClass, Kind::kNestedClass, 0x800, 0});
        }
    }
    // Each nested command owns everything after it.
    for (size_t i = 0; i < expected.size(); ++i)
        if (expected[i].type == Type::kNestedClass)
            expected[i].subCommands = static_cast<uint32_t>(expected.size() - i - 1);
    // The list has 1 + 7 * 3 + 1 = 23 commands. The first one owns the other 22, and the last
    // nested one, at index 21, owns only the value at depth 8. Counting to the end of the list
    // works because "next" is the last field of every level.
    ExpectCommands(w.Build(behaviour), expected);
}

TEST_F(ScriptFieldCommandsTest, CallbackCommandsSurroundEachReceiverClass)
{
    HostClass* empty = w.Make("", "EmptyReceiver", w.core.monoBehaviour, &w.game);
    w.AddCallbacks(empty);
    // Callbacks alone are enough to keep a list: the class has no fields, yet both commands are
    // there. Both also appear in the list for reading, not just the one that runs after it.
    ExpectCommands(w.Build(empty), {{"OnBeforeSerialize", Type::kCallback, Kind::kNone, 0, 0},
                                    {"OnAfterDeserialize", Type::kCallback, Kind::kNone, 0, 0}});
    const ScriptFieldCommand& before = *w.Build(empty).front();
    EXPECT_EQ(before.beforeSerialize, 1);
    EXPECT_EQ(before.afterDeserialize, 0);

    // Inherited implementations are found; a nested receiver gets its own pair inside its commands.
    HostClass* nested = w.Nested("NestedReceiver");
    w.AddCallbacks(nested);
    ClassWorld::AddField(nested, "value", scripthost::kTypeI4, w.Int());
    HostClass* derived = w.Make("", "DerivedReceiver", empty, &w.game);
    ClassWorld::AddField(derived, "inner", scripthost::kTypeClass, nested);
    // The 3 commands of inner are its own callback pair and its value. The outer pair encloses the
    // whole, so the last two commands have the same name but belong to different classes.
    ExpectCommands(w.Build(derived), {{"OnBeforeSerialize", Type::kCallback, Kind::kNone, 0, 0},
                                      {"inner", Type::kNestedClass, Kind::kNestedClass, 0x800, 3},
                                      {"OnBeforeSerialize", Type::kCallback, Kind::kNone, 0, 0},
                                      {"value", Type::kValueField, Kind::kInt, 0x800, 0},
                                      {"OnAfterDeserialize", Type::kCallback, Kind::kNone, 0, 0},
                                      {"OnAfterDeserialize", Type::kCallback, Kind::kNone, 0, 0}});
    // The method found is the one declared by the base class; the derived class has no entry of
    // its own.
    EXPECT_EQ(w.Build(derived).front()->method->klass, empty);

    // Value types get no callbacks; a class of no serializable fields gives an empty list.
    HostClass* point = w.Nested("ReceiverPoint", scripthost::kClassValueType);
    w.AddCallbacks(point);
    EXPECT_TRUE(w.Build(point).empty());
    EXPECT_TRUE(w.Build(w.Make("", "Nothing", w.core.monoBehaviour, &w.game)).empty());
}

TEST_F(ScriptFieldCommandsTest, UnsupportedEnumIsReportedAndFallsToTheNestedClassRule)
{
    HostClass* behaviour = w.Make("", "Holder", w.core.monoBehaviour, &w.game);
    HostClass* shortEnum = w.Enum("Size", scripthost::kTypeI2);
    ClassWorld::AddField(behaviour, "size", scripthost::kTypeValueType, shortEnum);
    ClassWorld::AddField(behaviour, "sizes", scripthost::kTypeSzArray, w.ArrayOf(shortEnum));
    // After the report the field is tried as a nested class. The enum record lacks the
    // serializable flag, so it is turned down there too and no command remains.
    EXPECT_TRUE(w.Build(behaviour).empty());
    EXPECT_EQ(s_Errors,
              (std::vector<std::string>{"Unsupported enum type 'Size' used for field 'size' in class 'Holder'",
                                        "Unsupported enum type 'Size[]' used for field 'sizes' in class 'Holder'"}));

    // Reported on every build, so once per list and field when a table is made.
    s_Errors.clear();
    MonoScriptCache cache;
    cache.klass = behaviour;
    ASSERT_NE(GetCachedScriptFieldCommands(&cache, kRead, w.core), nullptr);
    // The first request builds all four lists, and each build reports both fields: 4 * 2 = 8
    // errors. The request for the remapping list below finds the finished table and adds none.
    EXPECT_EQ(s_Errors.size(), 8u);
    GetCachedScriptFieldCommands(&cache, kRemap, w.core);
    EXPECT_EQ(s_Errors.size(), 8u);
    // The layout is released through the function stored next to it in the cache, so the caller
    // does not need to know its type.
    cache.freeSerializationLayout(cache.serializationLayout);
}

TEST_F(ScriptFieldCommandsTest, CachedTableHoldsFourTrimmedListsPublishedOnce)
{
    HostClass* texture = w.Make("ZorvaEngine", "Texture", w.core.engineObject, &w.engine);
    HostClass* behaviour = w.Make("", "Cached", w.core.monoBehaviour, &w.game);
    ClassWorld::AddField(behaviour, "a", scripthost::kTypeI4, w.Int());
    ClassWorld::AddField(behaviour, "b", scripthost::kTypeI4, w.Int());
    ClassWorld::AddField(behaviour, "c", scripthost::kTypeClass, texture);

    // A null cache is allowed and gives null.
    EXPECT_EQ(GetCachedScriptFieldCommands(nullptr, kRead, w.core), nullptr);

    MonoScriptCache cache;
    cache.klass = behaviour;
    const ScriptFieldCommandList* lists[2] = {};
    // Both threads begin with an empty cache, so each may find no table yet. Equal pointers
    // afterwards show that both were given the same published one, whichever thread came first.
    std::thread first([&] { lists[0] = GetCachedScriptFieldCommands(&cache, kRead, w.core); });
    std::thread second([&] { lists[1] = GetCachedScriptFieldCommands(&cache, kRead, w.core); });
    // Both joins must come before lists is read; they guarantee that the writes made by the
    // threads are visible here.
    first.join();
    second.join();
    ASSERT_NE(lists[0], nullptr);
    EXPECT_EQ(lists[0], lists[1]);
    EXPECT_EQ(GetCachedScriptFieldCommands(&cache, kRead, w.core), lists[0]);
    ASSERT_NE(cache.serializationLayout, nullptr);
    EXPECT_EQ(cache.freeSerializationLayout, &FreeScriptFieldCommandCache);

    struct KeyRow
    {
        ScriptFieldListKey key;
        size_t length; // 0: no entry
    };
    // Three fields give 3 commands in the reading, writing and type tree lists. Remapping keeps
    // only the texture reference c, hence 1. The last two keys combine a valid use with the wrong
    // second member and must give null, although the table exists by now.
    const KeyRow keys[] = {{{kScriptFieldBinaryRead, 0}, 3}, {{kScriptFieldBinaryWrite, 0}, 3},
                           {{kScriptFieldTypeTree, 0}, 3},   {{kScriptFieldRemap, 1}, 1},
                           {{kScriptFieldRemap, 0}, 0},      {{kScriptFieldBinaryRead, 1}, 0}};
    for (const KeyRow& row : keys)
    {
        const ScriptFieldCommandList* list = GetCachedScriptFieldCommands(&cache, row.key, w.core);
        if (row.length == 0)
        {
            EXPECT_EQ(list, nullptr);
            continue;
        }
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->size(), row.length);
        // Capacity equal to size shows that the spare room left from building was given back,
        // which matters because the lists stay for as long as the cache entry.
        EXPECT_EQ(list->capacity(), row.length);
    }
    // The layout is stored without its type. The cast is justified by the earlier check that its
    // release function is FreeScriptFieldCommandCache. The count of 4 matches the four keys above
    // with a length other than 0.
    const ScriptFieldCommandCache* table = static_cast<const ScriptFieldCommandCache*>(cache.serializationLayout);
    EXPECT_EQ(table->count, 4);
    cache.freeSerializationLayout(cache.serializationLayout);
}
} // namespace
