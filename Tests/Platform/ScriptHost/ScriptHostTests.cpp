/*
 * Exercises the script host from end to end: class records, invocation, exceptions, strings,
 * arrays, the collector, manifests, internal calls and type objects. The fixture registers the zoo
 * module, starts a root domain and opens the module through a manifest built in memory, and tests
 * then find classes through the loaded image. Objects live on one shared heap, so collector tests
 * compare live counts against a count taken at their start or just before collecting. Natives and
 * call sites are matched by full name in tables that the internal-call tests fill themselves.
 */
#include "Platform/ScriptHost/ModuleManifest.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Tests/Platform/ScriptHost/ScriptHostTestClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

using namespace scripthost;
using hosttest::Animal;

namespace
{
// A missing result counts as false, so a loop that runs on this answer also ends when the call
// raised and returned null.
bool IsBoxedBoolTrue(ManagedObject* object)
{
    const void* value = object != nullptr ? Unbox(object) : nullptr;
    return value != nullptr && *static_cast<const bool*>(value);
}

class ScriptHostTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        hosttest::RegisterZooModule();
        ASSERT_NE(nullptr, InitializeRootDomain("Test Domain", "v2.0.50727"));
        // The manifest is built from the registered module's own class list hash, because an image
        // opens only when the two agree. The module must therefore be registered first.
        std::vector<uint8_t> manifest =
            WriteModuleManifest({hosttest::kModuleName, kModuleManifestLayoutVersion,
                                 FindRegisteredModule(hosttest::kModuleName)->GetClassListHash()});
        ImageOpenStatus status;
        HostImage* image = OpenImageFromData(manifest.data(), manifest.size(), "Managed/Zoo.dll", &status);
        ASSERT_NE(nullptr, image);
        // The image is fetched again through the loaded assembly, and that pointer is the one
        // kept. The opened one is closed on the next line.
        m_Image = GetAssemblyImage(LoadAssemblyFromImage(image, "Managed/Zoo.dll", &status));
        CloseImage(image);
        // These are C++ statics that survive from test to test. A leftover favourite would be a
        // root pointing at an object of an earlier run.
        Animal::s_Finalized = 0;
        Animal::s_Favourite = nullptr;
    }
    void TearDown() override { Shutdown(); }

    const HostClass* Find(const char* name) { return FindClassInImage(m_Image, "Zoo", name); }
    HostImage* m_Image = nullptr;
};

TEST_F(ScriptHostTest, ClassesCarryTheirFieldsWithTypeCodesFlagsAndAttributes)
{
    const HostClass* animal = Find("Animal");
    ASSERT_NE(nullptr, animal);
    EXPECT_EQ("Zoo.Animal", animal->GetFullName());
    EXPECT_EQ(GetCoreClass("System", "Object"), animal->parent);
    struct Expected
    {
        const char* name;
        TypeCode code;
        uint32_t flags;
    };
    // The rows follow the order of Animal::DeclareScriptMembers, since fields are compared by
    // index. The enum field mood reports kTypeValueType; its integer type is recorded on the
    // enum's class.
    const Expected expected[] = {
        {"legs", kTypeI4, kFieldPublic},         {"weight", kTypeR4, kFieldPrivate},
        {"name", kTypeString, kFieldPublic},     {"friendAnimal", kTypeClass, kFieldPublic},
        {"samples", kTypeSzArray, kFieldPublic}, {"home", kTypeValueType, kFieldPublic},
        {"mood", kTypeValueType, kFieldPublic},  {"s_Favourite", kTypeClass, kFieldPublic | kFieldStatic},
    };
    ASSERT_EQ(std::size(expected), animal->fields.size());
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(expected[i].name, animal->fields[i].name);
        EXPECT_EQ(expected[i].code, animal->fields[i].type.code);
        EXPECT_EQ(expected[i].flags, animal->fields[i].flags);
    }
    // The recorded offset addresses the C++ member of a real object.
    Animal* created = static_cast<Animal*>(Heap::NewObject(animal));
    created->legs = 7;
    EXPECT_EQ(7, *reinterpret_cast<const int32_t*>(reinterpret_cast<const unsigned char*>(created) +
                                                   animal->FindField("legs")->offset));
    // A field typed as a class pointer links to that class's own record, here Animal itself.
    EXPECT_EQ(animal, animal->FindField("friendAnimal")->type.klass);
    EXPECT_EQ("Single[]", animal->FindField("samples")->type.klass->name);
    const HostClass* mood = animal->FindField("mood")->type.klass;
    EXPECT_TRUE(mood->IsEnum());
    EXPECT_EQ(kTypeU1, mood->enumUnderlyingType);
    EXPECT_TRUE(HasAttribute(animal->FindField("legs")->attributes, Find("SerializeMe")));
    EXPECT_FALSE(HasAttribute(animal->FindField("name")->attributes, Find("SerializeMe")));
}

TEST_F(ScriptHostTest, MethodsCarryParametersReturnTypeStaticFlagAndAttributes)
{
    const HostClass* animal = Find("Animal");
    // A count of -1 accepts any number of parameters. A given count must match exactly, which is
    // why asking for "AddLegs" with 1 finds nothing below.
    const HostMethod* addLegs = animal->FindMethod("AddLegs", -1);
    ASSERT_NE(nullptr, addLegs);
    ASSERT_EQ(2, addLegs->GetParameterCount());
    EXPECT_EQ(kTypeI4, addLegs->parameters[0].code);
    EXPECT_EQ(kTypeR4, addLegs->parameters[1].code);
    EXPECT_EQ(kTypeI4, addLegs->returnType.code);
    EXPECT_FALSE(addLegs->isStatic);
    // A direct entry is not there for every method: AddLegs with its two parameters has none, the
    // parameterless IsHeavy has one. Callers must check for null.
    EXPECT_EQ(nullptr, addLegs->directEntry);
    EXPECT_TRUE(HasAttribute(addLegs->attributes, Find("SerializeMe")));
    EXPECT_TRUE(animal->FindMethod("Twice", 1)->isStatic);
    EXPECT_NE(nullptr, animal->FindMethod("IsHeavy", 0)->directEntry);
    // A pointer to a value type is recorded as a by-reference parameter.
    EXPECT_TRUE(animal->FindMethod("MoveHome", 1)->parameters[0].byReference);
    EXPECT_EQ(nullptr, animal->FindMethod("AddLegs", 1));
}

TEST_F(ScriptHostTest, PropertiesCarryTypeAccessorsAccessAndStaticFlagInDeclarationOrder)
{
    const HostClass* animal = Find("Animal");
    ASSERT_EQ(5u, animal->properties.size());
    EXPECT_EQ("Weight", animal->properties[0].name);
    EXPECT_EQ("Census", animal->properties[4].name);
    const HostProperty* weight = animal->FindProperty("Weight");
    ASSERT_NE(nullptr, weight);
    EXPECT_EQ(kTypeR4, weight->type.code);
    EXPECT_EQ(animal, weight->parent);
    EXPECT_TRUE(HasAttribute(weight->attributes, Find("SerializeMe")));
    EXPECT_FALSE(weight->isStatic);
    EXPECT_EQ(nullptr, animal->FindProperty("LegCount")->setter);
    EXPECT_TRUE(animal->FindProperty("Census")->isStatic);
    EXPECT_EQ(animal, animal->FindProperty("Buddy")->type.klass);

    Animal* rex = Heap::New<Animal>(animal);
    // Accessors exchange values through a pointer to storage: the setter reads the float from it
    // and the getter writes into it.
    float value = 3.5f;
    weight->setter(rex, &value);
    EXPECT_EQ(3.5f, rex->weight);
    rex->weight = 7.0f;
    weight->getter(rex, &value);
    EXPECT_EQ(7.0f, value);
    Animal* buddy = Heap::New<Animal>(animal);
    // For a reference property the storage is the pointer variable, so its address is passed, not
    // the object itself.
    animal->FindProperty("Buddy")->setter(rex, &buddy);
    EXPECT_EQ(buddy, rex->friendAnimal);
    Animal* read = nullptr;
    animal->FindProperty("Buddy")->getter(rex, &read);
    EXPECT_EQ(buddy, read);

    // The public lookups: by name and exact type, on the class or a base, never a static or private accessor.
    const HostType floatType{kTypeR4, &ClassOf<float>()};
    const HostType intType{kTypeI4, &ClassOf<int32_t>()};
    const HostClass* dog = Find("Dog");
    // Dog declares no such property, so the lookup climbs to Animal and returns the very same
    // record.
    EXPECT_EQ(weight, dog->FindPublicWritableProperty("Weight", floatType));
    EXPECT_EQ(weight, dog->FindPublicReadableProperty("Weight", floatType));
    // The types must be equal; a float property is not offered to a caller holding an int.
    EXPECT_EQ(nullptr, dog->FindPublicWritableProperty("Weight", intType));
    EXPECT_EQ(nullptr, animal->FindPublicWritableProperty("LegCount", intType));
    EXPECT_NE(nullptr, animal->FindPublicReadableProperty("LegCount", intType));
    const HostProperty* home = animal->FindProperty("HomePoint");
    // The private setter hides "HomePoint" from the writable lookup only; its public getter is
    // still found.
    EXPECT_EQ(nullptr, animal->FindPublicWritableProperty("HomePoint", home->type));
    EXPECT_EQ(home, animal->FindPublicReadableProperty("HomePoint", home->type));
    EXPECT_EQ(nullptr, animal->FindPublicWritableProperty("Census", intType));
    // Names are case-sensitive, and lower-case "weight" is a field, which the property lookup does
    // not consider.
    EXPECT_EQ(nullptr, animal->FindPublicReadableProperty("weight", floatType));
}

TEST_F(ScriptHostTest, NewObjectRunsNoScriptConstructor)
{
    Animal* animal = static_cast<Animal*>(Heap::NewObject(Find("Animal")));
    ASSERT_NE(nullptr, animal);
    EXPECT_EQ(Find("Animal"), animal->GetClass());
    // The C++ member initialisers have run, hence 4 legs, while the script constructor has not.
    EXPECT_EQ(4, animal->legs);
    EXPECT_FALSE(animal->constructed);
    ManagedObject* exception = nullptr;
    // A script constructor is an ordinary method named ".ctor" that has to be invoked explicitly
    // after allocation.
    Invoke(Find("Animal")->FindMethod(".ctor", 0), animal, nullptr, &exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_TRUE(animal->constructed);
    EXPECT_EQ(nullptr, Heap::NewObject(GetCoreClass("System", "Array"))); // abstract
    EXPECT_EQ(nullptr, Heap::NewObject(Find("Point")));                   // value type
}

TEST_F(ScriptHostTest, InvokeUnpacksArgumentPointersAndBoxesValueResults)
{
    Animal* animal = static_cast<Animal*>(Heap::NewObject(Find("Animal")));
    int32_t more = 2;
    float scale = 1.5f;
    // For a value parameter the slot holds the address of the value.
    void* arguments[] = {&more, &scale};
    ManagedObject* exception = nullptr;
    ManagedObject* result = Invoke(Find("Animal")->FindMethod("AddLegs", 2), animal, arguments, &exception);
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(GetCoreClass("System", "Int32"), result->GetClass());
    // (4 + 2) * 1.5 = 9, returned as a boxed Int32.
    EXPECT_EQ(9, *static_cast<int32_t*>(Unbox(result)));

    // For a reference parameter the slot holds the object pointer itself, with no extra level of
    // address as in the property accessors.
    void* greetArguments[] = {NewStringFromUtf8("cat")};
    result = Invoke(Find("Animal")->FindMethod("Greet", 1), animal, greetArguments, &exception);
    EXPECT_EQ("hello cat", StringToUtf8(dynamic_cast<ManagedString*>(result)));

    int32_t value = 21;
    void* staticArguments[] = {&value};
    // A static method takes no target, so null is valid here and raises nothing.
    result = Invoke(Find("Animal")->FindMethod("Twice", 1), nullptr, staticArguments, &exception);
    EXPECT_EQ(42, *static_cast<int32_t*>(Unbox(result)));

    hosttest::Point point{1.0f, 1.0f};
    // By reference the slot is the address of the caller's own variable, so the method's change
    // from 1, 1 to 2, 3 shows up in point.
    void* byReference[] = {&point};
    Invoke(Find("Animal")->FindMethod("MoveHome", 1), animal, byReference, &exception);
    EXPECT_EQ(2.0f, point.x);
    EXPECT_EQ(3.0f, point.y);
}

TEST_F(ScriptHostTest, ExceptionsLandInTheOutSlotAndNeverLeaveInvoke)
{
    const HostClass* animalClass = Find("Animal");
    Animal* animal = static_cast<Animal*>(Heap::NewObject(animalClass));
    struct Case
    {
        const char* method;
        ManagedObject* target;
        const char* exceptionClass;
        const char* message;
    };
    // The three ways a call can fail: a script exception, a C++ exception that becomes
    // System.Exception with its text kept, and a null target for an instance method.
    const Case cases[] = {
        {"Fail", animal, "System.ArgumentException", "bad animal"},
        {"FailWithCppError", animal, "System.Exception", "native trouble"},
        {"IsHeavy", nullptr, "System.NullReferenceException", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        // The slot starts out null for each case, so an exception left by the previous one cannot
        // satisfy the checks.
        ManagedObject* exception = nullptr;
        EXPECT_EQ(nullptr, Invoke(animalClass->FindMethod(c.method, 0), c.target, nullptr, &exception));
        ASSERT_NE(nullptr, exception);
        EXPECT_EQ(c.exceptionClass, exception->GetClass()->GetFullName());
        Exception* managed = static_cast<Exception*>(exception);
        EXPECT_EQ(c.message, StringToUtf8(managed->m_Message));
        // The stack trace is one line per the invoked method, for example "Zoo.Animal:Fail ()" and
        // a line feed.
        EXPECT_EQ(std::string("Zoo.Animal:") + c.method + " ()\n", StringToUtf8(managed->m_StackTrace));
    }
    // Without an out-slot the exception is swallowed all the same.
    EXPECT_EQ(nullptr, Invoke(animalClass->FindMethod("Fail", 0), animal, nullptr, nullptr));
}

TEST_F(ScriptHostTest, VirtualAndInterfaceMethodsResolveByNameOnTheObjectsClass)
{
    ManagedObject* dog = Heap::NewObject(Find("Dog"));
    const HostMethod* sound = Find("Animal")->FindMethod("Sound", 0);
    // The lookup starts from Animal's record but answers with Dog's override, because the object's
    // class decides.
    EXPECT_EQ(Find("Dog")->FindMethod("Sound", 0), GetVirtualMethod(dog, sound));
    ManagedObject* counter = Heap::NewObject(Find("Counter"));
    const HostMethod* moveNext = GetCoreClass("System.Collections", "IEnumerator")->FindMethod("MoveNext", 0);
    // The second argument says whether interfaces count. Counter implements IEnumerator without
    // deriving from it, so the answer changes with the flag.
    EXPECT_TRUE(Find("Counter")->IsSubclassOf(GetCoreClass("System.Collections", "IEnumerator"), true));
    EXPECT_FALSE(Find("Counter")->IsSubclassOf(GetCoreClass("System.Collections", "IEnumerator"), false));
    ManagedObject* exception = nullptr;
    int trues = 0;
    // The interface's own method record is invoked, and Invoke finds Counter's MoveNext by itself.
    // current runs through 0, 1 and 2 with true and reaches 3 with false, which makes three.
    while (IsBoxedBoolTrue(Invoke(moveNext, counter, nullptr, &exception)))
        ++trues;
    EXPECT_EQ(3, trues);
}

TEST_F(ScriptHostTest, DirectCallEntriesAnswerResultWordsAndCatch)
{
    Animal* animal = static_cast<Animal*>(Heap::NewObject(Find("Animal")));
    animal->weight = 3.0f;
    ManagedObject* exception = nullptr;
    // The answer is a plain integer word, not a boxed object: true arrives as 1, as the weight of
    // 3 is above 2.
    EXPECT_EQ(1, Find("Animal")->FindMethod("IsHeavy", 0)->directEntry(animal, &exception, nullptr));
    // A raised exception also answers 0, the same word as false, so a caller has to look at the
    // exception slot to tell them apart.
    EXPECT_EQ(0, Find("Animal")->FindMethod("Fail", 0)->directEntry(animal, &exception, nullptr));
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ("System.ArgumentException", exception->GetClass()->GetFullName());
    // The switch is global to the host. Precompiled code is handed out only while it is on, and
    // the test leaves it off at the end.
    SetPrecompiledOnly(false);
    EXPECT_EQ(nullptr, GetPrecompiledCode(Find("Animal")->FindMethod("IsHeavy", 0)));
    SetPrecompiledOnly(true);
    EXPECT_NE(nullptr, GetPrecompiledCode(Find("Animal")->FindMethod("IsHeavy", 0)));
    SetPrecompiledOnly(false);
}

TEST_F(ScriptHostTest, StringsConvertBetweenUtf8AndUtf16)
{
    ManagedString* text = NewStringFromUtf8("a\xC3\xA9\xF0\x9F\x98\x80");
    ASSERT_NE(nullptr, text);
    // Seven bytes of UTF-8 become four UTF-16 units: one each for the first two characters and two
    // for the last. The length counts units, not characters.
    EXPECT_EQ(4, text->GetLength()); // a, é, and a surrogate pair
    EXPECT_EQ("a\xC3\xA9\xF0\x9F\x98\x80", StringToUtf8(text));
    // Malformed UTF-8 is refused as a whole. The last string begins with a valid letter, and still
    // no shortened string is returned.
    const char* invalid[] = {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "a\x80"};
    for (const char* bytes : invalid)
        EXPECT_EQ(nullptr, NewStringFromUtf8(bytes)) << bytes;
    // The other direction repairs instead of refusing: a surrogate without its partner has no
    // UTF-8 form and is written as U+FFFD, the replacement character.
    const char16_t lone[] = {u'x', 0xD800};
    EXPECT_EQ("x\xEF\xBF\xBD", StringToUtf8(NewStringFromUtf16(std::u16string_view(lone, 2))));
    EXPECT_EQ("", StringToUtf8(nullptr));
}

TEST_F(ScriptHostTest, ArraysAreZeroFilledWithTheElementStorageSize)
{
    ManagedArray* floats = NewArray(GetCoreClass("System", "Single"), 5);
    ASSERT_NE(nullptr, floats);
    EXPECT_EQ(5, floats->GetLength());
    EXPECT_EQ(4u, floats->GetElementSize());
    EXPECT_EQ("Single[]", floats->GetClass()->name);
    EXPECT_EQ(0.0f, floats->At<float>(4));
    ManagedArray* points = NewArray(Find("Point"), 2);
    // Value types are stored inline at their full size, whereas class elements take one pointer
    // each, as the next check shows.
    EXPECT_EQ(sizeof(hosttest::Point), points->GetElementSize());
    ManagedArray* animals = NewArray(Find("Animal"), 3);
    EXPECT_EQ(sizeof(void*), animals->GetElementSize());
    // A negative length yields null rather than an exception.
    EXPECT_EQ(nullptr, NewArray(Find("Animal"), -1));
}

// An array made from the element class alone (as the data reader and script code make them) is of the
// ArrayOf<T> type C++ code named for that element, so downcasts to it are well-defined.
TEST_F(ScriptHostTest, ArraysOfAnElementNamedInCppAreOfTheTypedArrayType)
{
    const HostClass* doubles = GetCoreClass("System", "Double");
    // The result is dropped on purpose: the call names ArrayOf<double> for this element class
    // before the array is made from the class alone.
    TypedArrayClassOf<double>(doubles);
    ManagedArray* made = NewArray(doubles, 3);
    ASSERT_NE(nullptr, made);
    EXPECT_NE(nullptr, dynamic_cast<ArrayOf<double>*>(made));
    EXPECT_EQ(3, made->GetLength());
    EXPECT_EQ(sizeof(double), made->GetElementSize());
    // Both routes lead to one array class per element class, so class pointers can be compared.
    EXPECT_EQ(ArrayClassOf(doubles), made->GetClass());
}

TEST_F(ScriptHostTest, AnArrayShowsFewerElementsThanItHoldsButNeverMore)
{
    ManagedArray* floats = NewArray(GetCoreClass("System", "Single"), 8);
    ASSERT_NE(nullptr, floats);
    void* storage = floats->GetData();
    struct Case
    {
        int32_t length;
        bool accepted;
        int32_t visible;
    };
    // The rows run in this order on one array. The refused lengths 9 and -1 expect 8 visible
    // elements because the row before them set 8, and a refusal changes nothing.
    const Case cases[] = {{3, true, 3}, {0, true, 0}, {8, true, 8}, {9, false, 8}, {-1, false, 8}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.accepted, floats->SetVisibleLength(c.length)) << c.length;
        EXPECT_EQ(c.visible, floats->GetLength()) << c.length;
        EXPECT_EQ(8, floats->GetCapacity());
        EXPECT_EQ(storage, floats->GetData()) << "the storage is kept";
    }

    // Elements hidden by a shorter length are still held by the collector.
    Heap::Collect();
    ManagedArray* animals = NewArray(Find("Animal"), 2);
    // The handle is the array's only root, and the array is the dog's only holder.
    GCHandle handle = Heap::NewHandle(animals);
    animals->At<ManagedObject*>(1) = Heap::NewObject(Find("Dog"));
    // This hides index 1, where the dog sits. If the collector walked only the visible part, the
    // live count would drop by one below.
    ASSERT_TRUE(animals->SetVisibleLength(1));
    const size_t before = Heap::GetLiveObjectCount();
    Heap::Collect();
    EXPECT_EQ(before, Heap::GetLiveObjectCount());
    Heap::FreeHandle(handle);
}

TEST_F(ScriptHostTest, CollectionKeepsRootsAndFreesTheRestCyclesIncluded)
{
    const size_t before = Heap::GetLiveObjectCount();
    Animal* kept = static_cast<Animal*>(Heap::NewObject(Find("Animal")));
    // Each kind of root is used once: a handle for kept, a static field for the favourite and a
    // scope for the array.
    GCHandle handle = Heap::NewHandle(kept);
    kept->name = NewStringFromUtf8("kept");
    kept->samples = NewArrayOf<float>(GetCoreClass("System", "Single"), 2);
    ManagedArray* animals = NewArray(Find("Animal"), 1);
    animals->At<ManagedObject*>(0) = Heap::NewObject(Find("Dog"));
    Animal::s_Favourite = static_cast<Animal*>(Heap::NewObject(Find("Animal")));
    ManagedObject* scoped = animals;
    // The scope is given the address of the local variable, so that variable must stay alive as
    // long as the scope does.
    RootScope scope(&scoped);

    Animal* a = static_cast<Animal*>(Heap::NewObject(Find("Animal")));
    Animal* b = static_cast<Animal*>(Heap::NewObject(Find("Animal")));
    a->friendAnimal = b;
    b->friendAnimal = a; // an unreachable cycle
    Heap::NewObject(Find("Counter"));

    Heap::Collect();
    // kept + name + samples, the array + its dog, the static favourite remain.
    EXPECT_EQ(before + 6, Heap::GetLiveObjectCount());
    // Only the two animals of the cycle count here. The Counter was freed as well but declares no
    // finalizer.
    EXPECT_EQ(2, Animal::s_Finalized);
    EXPECT_EQ(kept, Heap::GetHandleTarget(handle));
    EXPECT_EQ("kept", StringToUtf8(kept->name));

    Heap::FreeHandle(handle);
    Animal::s_Favourite = nullptr;
    Heap::Collect();
    // Without the handle and the static field only the array and the dog inside it are left, still
    // held by the scope.
    EXPECT_EQ(before + 2, Heap::GetLiveObjectCount());
    // A freed handle answers null.
    EXPECT_EQ(nullptr, Heap::GetHandleTarget(handle));
}

// Appends without looking for duplicates, so an object visited twice shows up as a count of 2.
void CollectVisited(ManagedObject* object, void* userData)
{
    static_cast<std::vector<ManagedObject*>*>(userData)->push_back(object);
}

// The engine's scan for what live scripts reach: static fields, root scopes and the given extra roots with
// everything their fields and elements reach, each once; strong handles are no roots. It frees nothing and
// leaves no mark behind, so the next scan and the next collection see the heap as before.
TEST_F(ScriptHostTest, TheScanOfWhatScriptsReachVisitsEachReachedObjectOnceAndLeavesNoMarks)
{
    Animal* extra = static_cast<Animal*>(Heap::NewObject(Find("Animal")));
    Animal* buddy = static_cast<Animal*>(Heap::NewObject(Find("Animal")));
    extra->friendAnimal = buddy;
    buddy->friendAnimal = extra; // a cycle among the reached
    extra->name = NewStringFromUtf8("extra");
    Animal::s_Favourite = static_cast<Animal*>(Heap::NewObject(Find("Animal")));
    ManagedArray* scoped = NewArray(Find("Animal"), 2);
    Animal* element = static_cast<Animal*>(Heap::NewObject(Find("Dog")));
    scoped->At<ManagedObject*>(1) = element;
    ManagedObject* scopedSlot = scoped;
    RootScope scope(&scopedSlot);
    Animal* handled = static_cast<Animal*>(Heap::NewObject(Find("Animal")));
    GCHandle handle = Heap::NewHandle(handled);
    Animal* unreachable = static_cast<Animal*>(Heap::NewObject(Find("Animal")));

    // The favourite and the scoped array are not passed in; the scan must find them through the
    // static field and the root scope.
    const std::vector<ManagedObject*> expected = {extra, buddy, extra->name, Animal::s_Favourite, scoped, element};
    // The second pass would miss objects if the first had left them marked as visited.
    for (int pass = 0; pass < 2; ++pass)
    {
        std::vector<ManagedObject*> visited;
        // The same root is given twice to show that it is still visited once.
        ManagedObject* roots[] = {extra, extra};
        Heap::ForEachObjectReachableFromScripts(roots, 2, &CollectVisited, &visited);
        for (ManagedObject* object : expected)
            EXPECT_EQ(1, std::count(visited.begin(), visited.end(), object)) << "pass " << pass;
        // The handled object is held by a strong handle alone, which keeps it through a collection
        // but does not make it reachable for this scan.
        EXPECT_EQ(0, std::count(visited.begin(), visited.end(), handled));
        EXPECT_EQ(0, std::count(visited.begin(), visited.end(), unreachable));
    }

    // No mark is left over: a collection keeps only what its own roots reach.
    const size_t before = Heap::GetLiveObjectCount();
    Heap::Collect();
    // The extra roots were valid for the scan only, so extra goes now, while the handled object,
    // the favourite and the scoped array with its dog stay.
    EXPECT_EQ(before - 4, Heap::GetLiveObjectCount()); // extra, its name and buddy, and the unreachable one
    EXPECT_EQ(handled, Heap::GetHandleTarget(handle));
    Heap::FreeHandle(handle);
    Animal::s_Favourite = nullptr;
}

// A holder of roots outside the host's fields (the tween runner's list) marks them at every collection;
// when the host frees every object its reset handler lets go of them, so no freed object is marked afterwards.
ManagedObject* g_ProvidedRoot = nullptr;
int g_Forgotten = 0;
// Runs during each collection while registered. After a reset there is nothing to mark, hence the
// null check.
void MarkProvidedRoot(Tracer& tracer, void*)
{
    if (g_ProvidedRoot != nullptr)
        tracer.Mark(g_ProvidedRoot);
}
// Must drop the pointer when the heap is reset, because the provider stays registered and would
// otherwise mark freed memory.
void ForgetProvidedRoot(void*)
{
    g_ProvidedRoot = nullptr;
    ++g_Forgotten;
}

TEST_F(ScriptHostTest, ARootProviderKeepsItsObjectsAndItsResetHandlerDropsThemWhenTheHeapIsReset)
{
    g_Forgotten = 0;
    Heap::AddRootProvider(&MarkProvidedRoot, nullptr);
    Heap::AddResetHandler(&ForgetProvidedRoot, nullptr);
    const size_t before = Heap::GetLiveObjectCount();
    // The provider is this object's only root, so the extra live object after the collection
    // proves that it was asked.
    g_ProvidedRoot = Heap::NewObject(Find("Animal"));
    Heap::Collect();
    EXPECT_EQ(before + 1, Heap::GetLiveObjectCount());
    EXPECT_EQ(0, g_Forgotten);
    // Frees every object, whether rooted or not, and runs the reset handler once.
    Heap::Reset();
    EXPECT_EQ(nullptr, g_ProvidedRoot);
    EXPECT_EQ(1, g_Forgotten);
    // Nothing stale is marked by the next collection.
    Heap::Collect();
    // A provider is removed by the same function and user data it was added with.
    Heap::RemoveRootProvider(&MarkProvidedRoot, nullptr);
}

TEST_F(ScriptHostTest, BoxedValuesTraceTheirReferenceFields)
{
    const size_t before = Heap::GetLiveObjectCount();
    // The box is a heap object of its own, so with the handle as its root the count stays one
    // higher after collecting.
    ManagedObject* boxed = Box(GetCoreClass("System", "Int32"), &before);
    GCHandle handle = Heap::NewHandle(boxed);
    Heap::Collect();
    EXPECT_EQ(before + 1, Heap::GetLiveObjectCount());
    Heap::FreeHandle(handle);
}

TEST_F(ScriptHostTest, ThreadsAttachAndDetachAsBookkeeping)
{
    EXPECT_NE(nullptr, GetCurrentDomain());
    EXPECT_TRUE(IsMainThread());
    std::thread worker(
        []
        {
            // A new thread starts without a domain, even though the main thread already has one.
            EXPECT_EQ(nullptr, GetCurrentDomain());
            EXPECT_FALSE(IsMainThread());
            HostThread* thread = AttachThread(GetRootDomain());
            ASSERT_NE(nullptr, thread);
            // Attaching again returns the same record, and the single detach below undoes both
            // calls.
            EXPECT_EQ(thread, AttachThread(GetRootDomain()));
            EXPECT_EQ(GetRootDomain(), GetCurrentDomain());
            DetachThread(thread);
            EXPECT_EQ(nullptr, GetCurrentDomain());
        });
    // The thread has to finish before TearDown shuts the host down.
    worker.join();
}

TEST_F(ScriptHostTest, ImagesOpenOnlyForCompiledModulesWithTheSameClassList)
{
    const uint64_t hash = FindRegisteredModule(hosttest::kModuleName)->GetClassListHash();
    struct Case
    {
        const char* label;
        ModuleManifest manifest;
        ImageOpenStatus status;
    };
    // A wrong hash, an unregistered name and the core library, even with its correct hash, are
    // invalid images. An unsupported layout version fails earlier, while the manifest is read, and
    // so reports kErrorReading.
    const Case cases[] = {
        {"match", {hosttest::kModuleName, kModuleManifestLayoutVersion, hash}, ImageOpenStatus::kOk},
        {"other hash", {hosttest::kModuleName, kModuleManifestLayoutVersion, hash ^ 1}, ImageOpenStatus::kImageInvalid},
        {"unknown module", {"Nothing.dll", kModuleManifestLayoutVersion, hash}, ImageOpenStatus::kImageInvalid},
        {"core library",
         {"mscorlib.dll", kModuleManifestLayoutVersion, FindRegisteredModule("mscorlib.dll")->GetClassListHash()},
         ImageOpenStatus::kImageInvalid},
        {"layout", {hosttest::kModuleName, kModuleManifestLayoutVersion + 1, hash}, ImageOpenStatus::kErrorReading},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::vector<uint8_t> bytes = WriteModuleManifest(c.manifest);
        // Starting from kOk shows that a refusal really writes the status.
        ImageOpenStatus status = ImageOpenStatus::kOk;
        HostImage* image = OpenImageFromData(bytes.data(), bytes.size(), "x", &status);
        EXPECT_EQ(c.status, status);
        EXPECT_EQ(c.status == ImageOpenStatus::kOk, image != nullptr);
        CloseImage(image);
    }
    // Assemblies are found by module name without the ".dll" ending.
    EXPECT_NE(nullptr, FindLoadedAssembly("Zoo"));
    EXPECT_NE(nullptr, FindLoadedAssembly("mscorlib"));
    EXPECT_EQ(nullptr, FindLoadedAssembly("Nothing"));
}

// Uses no fixture, since reading and writing a manifest needs no running host.
TEST(ModuleManifestTest, ReaderRefusesEveryMalformedManifest)
{
    const std::vector<uint8_t> good =
        WriteModuleManifest({"Game.dll", kModuleManifestLayoutVersion, 0x1122334455667788ull});
    ModuleManifest read;
    ASSERT_EQ(ManifestReadResult::kOk, ReadModuleManifest(good.data(), good.size(), read));
    EXPECT_EQ("Game.dll", read.moduleName);
    EXPECT_EQ(0x1122334455667788ull, read.classListHash);

    // The writer does not check names, which makes it possible to produce bad ones here and leaves
    // the refusal to the reader.
    auto withName = [](const std::string& name) {
        return WriteModuleManifest({name, kModuleManifestLayoutVersion, 7});
    };
    std::vector<uint8_t> badMagic = good;
    badMagic[0] = 'X';
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    // The bytes from 8 on hold the length of the name. An enormous length is reported as a bad
    // name, so it is rejected before the total size is compared.
    std::vector<uint8_t> hugeLength = good;
    hugeLength[8] = 0xFF;
    hugeLength[11] = 0xFF;
    struct Case
    {
        const char* label;
        std::vector<uint8_t> bytes;
        ManifestReadResult result;
    };
    // Ten bytes are too few for the fixed part, whereas losing only the last byte is a size
    // mismatch. The name with the embedded zero gives its length of 3 explicitly, or it would end
    // after the first letter.
    const Case cases[] = {
        {"empty", {}, ManifestReadResult::kTooShort},
        {"short", std::vector<uint8_t>(good.begin(), good.begin() + 10), ManifestReadResult::kTooShort},
        {"magic", badMagic, ManifestReadResult::kBadMagic},
        {"trailing bytes", longer, ManifestReadResult::kBadSize},
        {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1), ManifestReadResult::kBadSize},
        {"huge length", hugeLength, ManifestReadResult::kBadName},
        {"separator", withName("../Game.dll"), ManifestReadResult::kBadName},
        {"backslash", withName("a\\b.dll"), ManifestReadResult::kBadName},
        {"dot dot", withName(".."), ManifestReadResult::kBadName},
        {"nul", withName(std::string("a\0b", 3)), ManifestReadResult::kBadName},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.result, ReadModuleManifest(c.bytes.data(), c.bytes.size(), read));
    }
}

int NativeAdd(int a, int b)
{
    return a + b;
}
float NativeWeight(Animal* animal)
{
    return animal->weight;
}

void NativeSetFlag(ManagedObject*, uint16_t) {}
void NativeSetTint(ManagedObject*, const float*) {}
void NativeClear(ManagedObject*) {}

// A call site whose signature has another shape than its native's is counted and reported when it binds; one
// that names other types of the same layout is not.
TEST_F(ScriptHostTest, CallSitesOfAnotherShapeThanTheirNativeAreReported)
{
    struct Tint
    {
        float r, g, b, a;
    };
    // The cast to a common function type loses the signature, so it is recorded separately for
    // comparison with call sites.
    AddInternalCall("Zoo.Animal::set_flag", reinterpret_cast<InternalCallFunction>(&NativeSetFlag),
                    InternalCallSignatureOf<void(ManagedObject*, uint16_t)>::Get());
    AddInternalCall("Zoo.Animal::set_tint", reinterpret_cast<InternalCallFunction>(&NativeSetTint),
                    InternalCallSignatureOf<void(ManagedObject*, const float*)>::Get());
    AddInternalCall("Zoo.Animal::Clear", reinterpret_cast<InternalCallFunction>(&NativeClear),
                    InternalCallSignatureOf<void(ManagedObject*)>::Get());
    const size_t before = GetInternalCallSignatureMismatchCount();
    // Pointers to different types have the same shape, so Animal* for ManagedObject* and Tint* for
    // float* are no mismatch.
    static const InternalCallSite<void(Animal*, const Tint*)> tint("Zoo.Animal::set_tint");
    tint.Bind();
    EXPECT_EQ(before, GetInternalCallSignatureMismatchCount());
    // A bool is one byte where the native takes a two-byte integer, which counts as another shape.
    static const InternalCallSite<void(ManagedObject*, bool)> flag("Zoo.Animal::set_flag");
    flag.Bind();
    EXPECT_EQ(before + 1, GetInternalCallSignatureMismatchCount());
    static const InternalCallSite<void(ManagedObject*, bool)> flagAgain("Zoo.Animal::set_flag");
    flagAgain.Bind();
    EXPECT_EQ(before + 1, GetInternalCallSignatureMismatchCount()) << "each name is counted once";
    static const InternalCallSite<void(ManagedObject*, bool)> clear("Zoo.Animal::Clear");
    clear.Bind();
    EXPECT_EQ(before + 2, GetInternalCallSignatureMismatchCount()) << "a parameter too many";
}

TEST_F(ScriptHostTest, InternalCallsBindByFullName)
{
    AddInternalCall("Zoo.Animal::Add", reinterpret_cast<InternalCallFunction>(&NativeAdd));
    AddInternalCall("Zoo.Animal::get_weight", reinterpret_cast<InternalCallFunction>(&NativeWeight));
    // A call site keeps what it has bound, so it is a static object that looks up the name once
    // and not on each call.
    static const InternalCallSite<int(int, int)> add("Zoo.Animal::Add");
    EXPECT_EQ(5, add(2, 3));
    static const InternalCallSite<float(Animal*)> weight("Zoo.Animal::get_weight");
    Animal* animal = static_cast<Animal*>(Heap::NewObject(Find("Animal")));
    EXPECT_EQ(1.5f, InvokeFloatInternalCall(weight, animal));
    try
    {
        // The helper checks the receiver itself. NativeWeight reads through the pointer at once,
        // so the check has to come before the native runs.
        InvokeFloatInternalCall(weight, static_cast<Animal*>(nullptr));
        ADD_FAILURE() << "a null receiver raises";
    }
    catch (const ScriptExceptionThrow& thrown)
    {
        EXPECT_EQ("System.NullReferenceException", thrown.exception->GetClass()->GetFullName());
    }
    // Making a site for an unknown name raises nothing; the exception comes with the first call.
    static const InternalCallSite<void()> missing("Zoo.Animal::Missing");
    try
    {
        missing();
        ADD_FAILURE() << "an unregistered name raises";
    }
    catch (const ScriptExceptionThrow& thrown)
    {
        EXPECT_EQ("System.MissingMethodException", thrown.exception->GetClass()->GetFullName());
        EXPECT_EQ("Missing internal call: Zoo.Animal::Missing", StringToUtf8(thrown.exception->m_Message));
    }
}

int g_StandInCalls = 0;
// Returns an integer and never sets the float return register. A caller that took a float from it
// directly would read whatever was left there.
intptr_t CountingStandIn()
{
    ++g_StandInCalls;
    return 0;
}

float NativeHalf(float value)
{
    return value * 0.5f;
}

// Leaves a value in the float return register, as some earlier call would.
__attribute__((noinline)) float LeaveInFloatRegister(float value)
{
    // The volatile copy keeps the compiler from reducing the function to nothing.
    volatile float kept = value;
    return kept;
}

TEST_F(ScriptHostTest, StandInRegistrationsAreMarkedAndTheirFloatsReadZero)
{
    AddStandInInternalCall("Zoo.Animal::get_height", reinterpret_cast<InternalCallFunction>(&CountingStandIn));
    AddStandInInternalCall("Zoo.Animal::Half", reinterpret_cast<InternalCallFunction>(&CountingStandIn));
    EXPECT_TRUE(IsStandInInternalCall("Zoo.Animal::get_height"));
    EXPECT_FALSE(IsStandInInternalCall("Zoo.Animal::Unregistered"));
    g_StandInCalls = 0;

    static const InternalCallSite<float(Animal*)> height("Zoo.Animal::get_height");
    Animal* animal = static_cast<Animal*>(Heap::NewObject(Find("Animal")));
    // Leaves 123 behind, so a result of 0 shows that the helper supplies the zero and does not
    // read the register.
    LeaveInFloatRegister(123.0f);
    EXPECT_EQ(0.0f, InvokeFloatInternalCall(height, animal));
    // The registered function is still called; only its float result is replaced.
    EXPECT_EQ(1, g_StandInCalls);
    // A null receiver raises before the stand-in is reached.
    try
    {
        InvokeFloatInternalCall(height, static_cast<Animal*>(nullptr));
        ADD_FAILURE() << "a null receiver raises";
    }
    catch (const ScriptExceptionThrow& thrown)
    {
        EXPECT_EQ("System.NullReferenceException", thrown.exception->GetClass()->GetFullName());
    }
    EXPECT_EQ(1, g_StandInCalls);

    // The receiver-less form of a static member; a real native registered later replaces the mark, but a
    // call site bound before keeps what it bound.
    static const InternalCallSite<float(float)> half("Zoo.Animal::Half");
    LeaveInFloatRegister(7.0f);
    EXPECT_EQ(0.0f, InvokeStaticFloatInternalCall(half, 8.0f));
    EXPECT_EQ(2, g_StandInCalls);
    AddInternalCall("Zoo.Animal::Half", reinterpret_cast<InternalCallFunction>(&NativeHalf));
    EXPECT_FALSE(IsStandInInternalCall("Zoo.Animal::Half"));
    // A new site is needed to see the replacement. It binds NativeHalf, giving 8 * 0.5 = 4, and
    // the counter stays at 2.
    static const InternalCallSite<float(float)> halfAgain("Zoo.Animal::Half");
    EXPECT_EQ(4.0f, InvokeStaticFloatInternalCall(halfAgain, 8.0f));
    EXPECT_EQ(2, g_StandInCalls);
}

TEST_F(ScriptHostTest, TypeObjectsAreOnePerClass)
{
    ManagedObject* type = GetTypeObject(Find("Dog"));
    EXPECT_EQ(type, GetTypeObject(Find("Dog")));
    EXPECT_EQ(Find("Dog"), GetClassFromTypeObject(type));
    // An ordinary object is not taken for a type object, even if its class is known to the host.
    EXPECT_EQ(nullptr, GetClassFromTypeObject(Heap::NewObject(Find("Dog"))));
    EXPECT_EQ(nullptr, GetTypeObject(nullptr));
}
} // namespace

namespace
{
TEST_F(ScriptHostTest, TheCoreStringClassComparesStartsAndLowersWithTheInvariantCulture)
{
    const HostClass* stringClass = GetCoreClass("System", "String");
    ASSERT_NE(nullptr, stringClass);
    const HostMethod* compare = stringClass->FindMethod("Compare", 2);
    const HostMethod* startsWith = stringClass->FindMethod("StartsWith", 1);
    const HostMethod* toLower = stringClass->FindMethod("ToLower", 0);
    ASSERT_NE(nullptr, compare);
    ASSERT_NE(nullptr, startsWith);
    ASSERT_NE(nullptr, toLower);
    EXPECT_TRUE(compare->isStatic);
    EXPECT_FALSE(startsWith->isStatic);

    // Holds two strings and the expected sign of their comparison. Comparing code units would
    // place the accented "étage" after "f"; here the base letters decide first and the accent only
    // breaks a tie.
    struct CompareCase
    {
        const char* a;
        const char* b;
        int sign;
    };
    // Lower case before upper case of the same letters; an accented letter beside its base letter; null first.
    for (const CompareCase& c :
         {CompareCase{"alpha", "Alpha", -1}, CompareCase{"\xC3\xA9tage", "etage", 1},
          CompareCase{"\xC3\xA9tage", "f", -1}, CompareCase{"same", "same", 0}, CompareCase{nullptr, "a", -1}})
    {
        // A null string is passed as a null slot, which is a valid argument for Compare.
        void* arguments[] = {c.a != nullptr ? NewStringFromUtf8(c.a) : nullptr, NewStringFromUtf8(c.b)};
        ManagedObject* exception = nullptr;
        ManagedObject* result = Invoke(compare, nullptr, arguments, &exception);
        ASSERT_NE(nullptr, result) << c.b;
        const int32_t value = *static_cast<int32_t*>(Unbox(result));
        // Reduces the result to -1, 0 or 1, since only its sign is relied on.
        EXPECT_EQ(c.sign, (value > 0) - (value < 0)) << (c.a != nullptr ? c.a : "null") << " vs " << c.b;
    }

    ManagedString* text = NewStringFromUtf8("\xC3\x89tage Alpha");
    void* prefix[] = {NewStringFromUtf8("\xC3\x89tage")};
    ManagedObject* exception = nullptr;
    EXPECT_TRUE(IsBoxedBoolTrue(Invoke(startsWith, text, prefix, &exception)));
    void* other[] = {NewStringFromUtf8("Alpha")};
    // "Alpha" does occur in the text, but not at its start.
    EXPECT_FALSE(IsBoxedBoolTrue(Invoke(startsWith, text, other, &exception)));
    void* none[] = {nullptr};
    // Unlike Compare, StartsWith does not accept null: it raises, and Invoke returns no result.
    EXPECT_EQ(nullptr, Invoke(startsWith, text, none, &exception));
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ("System.ArgumentNullException", exception->GetClass()->GetFullName());

    // The variable still holds the exception from the call above and has to be cleared before the
    // next check.
    exception = nullptr;
    ManagedObject* lowered = Invoke(toLower, text, nullptr, &exception);
    EXPECT_EQ(nullptr, exception);
    // The accented capital is lowered too, not just the plain Latin letters.
    EXPECT_EQ("\xC3\xA9tage alpha", StringToUtf8(dynamic_cast<ManagedString*>(lowered)));
}
} // namespace
