/*
 * Checks how script classes are turned into shared caches of a kind and method slots, and how
 * script and text assets find, store and read back their data. The fixture loads an engine and a
 * game module through a manager, then empties the report list so that a test sees only its own
 * reports. Most class tests take caches through Cache or Hold, which keep a reference until
 * TearDown. Tests about reference counts retain and release by themselves, since a reference held
 * by the fixture would change the counts.
 */
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Mono/ScriptCacheTestClasses.h"

#include <new>

namespace monotest
{
namespace
{
class MonoScriptCacheTest : public MonoTest
{
  protected:
    void SetUp() override
    {
        // The base fixture comes first, then class registrations and the message table, and only
        // then the host and the manager. Assets are produced by class ID and method slots are
        // numbered by message, so both must be ready before a test body runs.
        MonoTest::SetUp();
        AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(TextAsset::kClassID, &TextAsset::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(MonoScript::kClassID, &MonoScript::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        // The message table is global and may exist already. Only a table made here is marked as
        // owned, so that TearDown does not destroy someone else's.
        if (GetMessageHandlerTable() == nullptr)
        {
            NumberMessages(CreateMessageHandlerTable());
            m_OwnsMessageTable = true;
        }
        ASSERT_TRUE(StartHost());
        WriteModuleFile("ZorvaEngine.dll", kEngineModule);
        WriteModuleFile("Assembly-CSharp.dll", kGameModule);
        m_Manager = CreateManager({"ZorvaEngine.dll", "", "Assembly-CSharp.dll"});
        m_Manager->AwakeAfterLoad(0);
        // Loading the small engine module leaves core-table reports behind. Without this line the
        // tests that expect no reports would fail.
        s_Reports.clear();
    }
    void TearDown() override
    {
        // Gives back one reference for each Hold call while the base fixture is still up. The
        // message table, which the slot numbers come from, goes last.
        for (MonoScriptCache* cache : m_Held)
            ReleaseMonoScriptCache(cache);
        MonoTest::TearDown();
        if (m_OwnsMessageTable)
            DestroyMessageHandlerTable();
    }
    template <class T> MonoScriptCache* Cache() { return Hold(&scripthost::ClassOf<T>()); }
    // Takes one reference per call and records it. Holding the same class twice puts the cache in
    // m_Held twice, and the two releases balance. A null class is allowed and gives the cache for
    // a missing script.
    MonoScriptCache* Hold(ScriptingClassPtr klass)
    {
        MonoScriptCache* cache = CreateOrFindMonoScriptCache(klass, nullptr);
        RetainMonoScriptCache(cache);
        m_Held.push_back(cache);
        return cache;
    }
    // Message slots follow the fixed ones in the same vector, so a message's slot is the base plus
    // its ID in the message table.
    int MessageSlot(const char* name) const { return kMessageSlotBase + GetMessageHandlerTable()->FindMessageID(name); }
    // Unwraps the slot's method so that it can be compared with the host's own method. Null stands
    // for an empty slot.
    const scripthost::HostMethod* Method(MonoScriptCache* cache, int slot) const
    {
        ScriptingMethodPtr method = cache->GetMethod(slot);
        return method != nullptr ? method->method : nullptr;
    }
    template <class T> const scripthost::HostMethod* Declared(const char* name, int parameters = -1) const
    {
        return scripthost::ClassOf<T>().FindMethod(name, parameters);
    }

    // Set to null by the test that destroys the manager itself, so that no dead pointer stays
    // behind.
    MonoManager* m_Manager = nullptr;
    // One entry for each reference to release, not one for each distinct cache.
    std::vector<MonoScriptCache*> m_Held;
    bool m_OwnsMessageTable = false;
};

TEST_F(MonoScriptCacheTest, KindsFollowTheClassificationOrder)
{
    struct Case
    {
        ScriptingClassPtr klass;
        int kind;
    };
    const Case cases[] = {
        {&scripthost::ClassOf<GoodBehaviour>(), kScriptKindBehaviour},
        {&scripthost::ClassOf<DataAsset>(), kScriptKindScriptableObject},
        {&scripthost::ClassOf<Player>(), kScriptKindNotDerived},
        {&scripthost::ClassOf<AbstractBehaviour>(), kScriptKindAbstract},
        {&scripthost::ClassOf<BehaviourInterfaceTag>(), kScriptKindAbstract},
        {&scripthost::ClassOf<GenericBehaviour>(), kScriptKindGeneric},
        {nullptr, kScriptKindMissing},
    };
    for (const Case& c : cases)
    {
        MonoScriptCache* cache = Hold(c.klass);
        EXPECT_EQ(c.kind, cache->scriptKind) << (c.klass != nullptr ? c.klass->name : "null");
        // Methods are collected only for kinds that can be instantiated. For an abstract, generic
        // or missing class the vector is empty, so a slot must not be indexed before the kind is
        // checked.
        EXPECT_EQ(IsInstantiableScriptKind(c.kind), !cache->methods.empty());
    }
    // Classifying an unusable class is silent; the text for the user comes from
    // GetScriptKindErrorText, on request.
    EXPECT_TRUE(s_Reports.empty());
}

TEST_F(MonoScriptCacheTest, RefusalTexts)
{
    struct Case
    {
        int kind;
        const char* name;
        const char* text;
    };
    // The kinds are written as plain numbers, which pins their values as well as the texts. An
    // empty name is shown as 'Unknown', the missing-script text ignores the name, and kinds
    // without a refusal, here 0 and -3, give an empty string.
    const Case cases[] = {
        {-2, "Foo", "The class named 'Foo' is not derived from MonoBehaviour or ScriptableObject!"},
        {-4, "Foo", "The class named 'Foo' is abstract. The script class can't be abstract!"},
        {-6, "", "The class named 'Unknown' is generic. Generic MonoBehaviours are not supported!"},
        {-7, "Foo", "The referenced script on this Behaviour is missing!"},
        {0, "Foo", ""},
        {-3, "Foo", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, std::string(GetScriptKindErrorText(c.kind, c.name).c_str())) << c.kind;
}

TEST_F(MonoScriptCacheTest, AcceptedSignaturesFillTheirSlotsWithoutReports)
{
    MonoScriptCache* cache = Cache<GoodBehaviour>();
    // An assertion, because the checks below index the vector: it has one entry for each fixed
    // slot and one for each message, filled or not.
    ASSERT_EQ(static_cast<size_t>(kFixedMethodSlotCount + GetMessageHandlerTable()->GetMessageCount()),
              cache->methods.size());
    EXPECT_EQ(Declared<GoodBehaviour>("Update"), Method(cache, kSlotUpdate));
    EXPECT_EQ(Declared<GoodBehaviour>("LateUpdate"), Method(cache, kSlotLateUpdate));
    // A Start that is a coroutine goes to a slot of its own and leaves the plain one null, so
    // whoever calls Start has to look at both.
    EXPECT_EQ(nullptr, Method(cache, kSlotStart)); // a coroutine Start
    EXPECT_EQ(Declared<GoodBehaviour>("Start"), Method(cache, kSlotCoroutineStart));
    EXPECT_EQ(Declared<GoodBehaviour>("OnRenderImage"), Method(cache, kSlotRenderImage));
    EXPECT_EQ(Declared<GoodBehaviour>("OnSerializeNetworkView"), Method(cache, kSlotSerializeNetworkView));
    EXPECT_EQ(Declared<GoodBehaviour>("OnAudioFilterRead"), Method(cache, kSlotAudioFilterRead));
    EXPECT_EQ(nullptr, Method(cache, kSlotFixedUpdate));
    for (const char* message : {"OnApplicationPause", "OnLevelWasLoaded", "OnParticleCollision", "OnCollisionEnter",
                                "OnPlayerConnected", "OnBecameVisible", "OnControllerColliderHit"})
        EXPECT_EQ(Declared<GoodBehaviour>(message), Method(cache, MessageSlot(message))) << message;
    EXPECT_EQ(nullptr, Method(cache, MessageSlot("OnTriggerEnter")));
    EXPECT_TRUE(s_Reports.empty());
}

// Methods are looked up from the class towards its bases: Update comes from the derived class,
// while LateUpdate is still found in GoodBehaviour.
TEST_F(MonoScriptCacheTest, DerivedMethodsHideBaseMethodsAndStaticOnesAreNotSeen)
{
    MonoScriptCache* cache = Cache<DerivedBehaviour>();
    EXPECT_EQ(Declared<DerivedBehaviour>("Update"), Method(cache, kSlotUpdate));
    EXPECT_EQ(Declared<GoodBehaviour>("LateUpdate"), Method(cache, kSlotLateUpdate));
    // A static Awake fills no slot and is not found by name either.
    EXPECT_EQ(nullptr, Method(cache, kSlotAwake));
    EXPECT_EQ(nullptr, cache->FindMethodByName("Awake"));
    EXPECT_EQ(Declared<DerivedBehaviour>("OnSerializeNetworkView"), Method(cache, kSlotSerializeNetworkView));
    EXPECT_EQ(Declared<GoodBehaviour>("OnBecameVisible"), cache->FindMethodByName("OnBecameVisible")->method);
    EXPECT_TRUE(s_Reports.empty());
}

TEST_F(MonoScriptCacheTest, WrongSignaturesAreReportedOnceWithTheirTexts)
{
    MonoScriptCache* cache = Cache<BadBehaviour>();
    // The whole list is compared, so the order and number of reports count as well as the texts.
    // The first four name the class; the six message reports after them do not.
    const std::vector<std::string> expected = {
        "Script error (BadBehaviour): Update() can not take parameters.",
        "Script error (BadBehaviour): LateUpdate() can not be a coroutine.",
        "Script error(BadBehaviour): OnRenderImage.\nThe function parameters have to be of type: RenderTexture and "
        "RenderTexture.\nThe function will be ignored.",
        "Script error (BadBehaviour): OnNetworkInstantiate.\nThe function must have exactly 1 parameters.\nThe "
        "function will be ignored.",
        "Script error: OnApplicationPause\nThis message parameter has to be of type: \nThe message will be ignored.",
        "Script error: OnApplicationQuit\nThe message must have 0 or 1 parameters.\nThe message will be ignored.",
        "Script error: OnBecameVisible\nThe message may not have any parameters.\nThe message will be ignored.",
        "Script error: OnCollisionEnter\nThis message parameter has to be of type: Collision\nThe message will be "
        "ignored.",
        "Script error: OnLevelWasLoaded\nThis message parameter has to be of type: \nThe message will be ignored.",
        "Script error: OnParticleCollision\nThis message parameter has to be of type: GameObject\nThe message will be "
        "ignored.",
    };
    EXPECT_EQ(expected, ReportsOfType(kLogTypeError));
    // A method with a wrong signature is reported and dropped, not stored, so nothing can call it
    // later with bad arguments. Main is the one method of this class that is accepted.
    for (int slot = 0; slot < static_cast<int>(cache->methods.size()); ++slot)
        if (slot != kSlotCoroutineMain)
        {
            EXPECT_EQ(nullptr, Method(cache, slot)) << slot;
        }
    EXPECT_EQ(Declared<BadBehaviour>("Main"), Method(cache, kSlotCoroutineMain));

    // A second holder of the class finds the built cache: nothing is reported again.
    EXPECT_EQ(cache, Cache<BadBehaviour>());
    EXPECT_EQ(expected.size(), ReportsOfType(kLogTypeError).size());
}

TEST_F(MonoScriptCacheTest, HoldersShareOneCacheUntilTheLastReleases)
{
    ScriptingClassPtr klass = &scripthost::ClassOf<GoodBehaviour>();
    MonoScriptCacheRegistry& registry = m_Manager->GetMethodCacheRegistry();
    MonoScriptCache* first = CreateOrFindMonoScriptCache(klass, nullptr);
    RetainMonoScriptCache(first);
    MonoScriptCache* second = CreateOrFindMonoScriptCache(klass, nullptr);
    RetainMonoScriptCache(second);
    EXPECT_EQ(first, second);
    // Two holders plus the one reference that building the cache leaves. Finding an existing cache
    // adds none, which is why a holder has to retain it.
    EXPECT_EQ(3, first->referenceCount.load());
    EXPECT_EQ(1u, registry.GetCount());
    ReleaseMonoScriptCache(first);
    EXPECT_EQ(1u, registry.GetCount());
    EXPECT_EQ(second, registry.Find(second->keyHash, second->key));
    // The count goes from 3 to 2 to 1. Once only the build's reference is left the cache leaves
    // the registry, and neither pointer may be used after this line.
    ReleaseMonoScriptCache(second); // the last holder: the registry lets it go
    EXPECT_EQ(0u, registry.GetCount());
    // The key is assembly, namespace and class name joined by colons, with no ".dll". A null class
    // has a fixed key of its own.
    EXPECT_EQ("Assembly-CSharp:Game:GoodBehaviour", std::string(MakeMonoScriptCacheKey(klass).c_str()));
    EXPECT_EQ("ClassNotFound", std::string(MakeMonoScriptCacheKey(nullptr).c_str()));
}

TEST_F(MonoScriptCacheTest, HoldersOutlivingTheManagerShareTheCacheUntilTheLastReleases)
{
    // As at the end of a build: the script assets go after the runtime manager and its registry.
    MonoScriptCache* first = CreateOrFindMonoScriptCache(&scripthost::ClassOf<GoodBehaviour>(), nullptr);
    RetainMonoScriptCache(first);
    MonoScriptCache* second = CreateOrFindMonoScriptCache(&scripthost::ClassOf<GoodBehaviour>(), nullptr);
    RetainMonoScriptCache(second);
    ASSERT_EQ(first, second);
    // The table entry is cleared before the manager dies, so that a lookup through the table
    // cannot return a destroyed object.
    SetManagerInTable(kMonoManagerSlot, nullptr);
    DestroySingleObject(m_Manager);
    m_Manager = nullptr;
    // Destroying the manager detaches the caches that still have holders instead of freeing them.
    // The flag tells the later releases that there is no registry to leave.
    EXPECT_FALSE(first->registered);
    ReleaseMonoScriptCache(first);
    // The other holder's cache is still alive: its count is its own reference and the one of the build.
    EXPECT_EQ(2, second->referenceCount.load());
    ReleaseMonoScriptCache(second);
}

TEST_F(MonoScriptCacheTest, EqualHashesWithDifferentKeysAreNotShared)
{
    MonoScriptCacheRegistry& registry = m_Manager->GetMethodCacheRegistry();
    // Builds a cache by hand instead of through CreateOrFindMonoScriptCache, so that two different
    // keys can be given the same hash, 42.
    auto make = [](const char* key)
    {
        void* memory = AllocateWithLabel(sizeof(MonoScriptCache), kMemScriptManager, 16, "", 0);
        MonoScriptCache* cache = new (memory) MonoScriptCache();
        cache->keyHash = 42;
        cache->key = key;
        return cache;
    };
    MonoScriptCache* a = make("A:ns:One");
    MonoScriptCache* b = make("B:ns:Two");
    // Retaining is what enters a cache in the registry: these two were never added explicitly, yet
    // the count below is 2.
    RetainMonoScriptCache(a);
    RetainMonoScriptCache(b);
    EXPECT_EQ(2u, registry.GetCount());
    EXPECT_EQ(a, registry.Find(42, core::string("A:ns:One")));
    EXPECT_EQ(b, registry.Find(42, core::string("B:ns:Two")));
    // The hash alone is no match; a third key with hash 42 finds nothing.
    EXPECT_EQ(nullptr, registry.Find(42, core::string("C:ns:Three")));
    ReleaseMonoScriptCache(a);
    // Removing one entry must leave the other with the same hash reachable.
    EXPECT_EQ(b, registry.Find(42, core::string("B:ns:Two")));
    ReleaseMonoScriptCache(b);
    EXPECT_EQ(0u, registry.GetCount());
}

// --- Script and text assets ---

template <class T> T* NewAsset()
{
    // Produce goes by class ID and returns the base type, so T must be registered and the cast is
    // unchecked. The caller owns the asset and has to end it with DestroySingleObject.
    T* asset = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->Reset();
    return asset;
}

TEST_F(MonoScriptCacheTest, ScriptAssetsFindTheirClassAndTheLookupsDropDeadEntries)
{
    MonoScript* script = NewAsset<MonoScript>();
    // Only stores the names. The class is looked up in AwakeAfterLoad, so until then the script
    // has no class and stays unclassified.
    script->InitMonoScript(core::string(), core::string("GoodBehaviour"), core::string("Game"),
                           core::string("Assembly-CSharp.dll"), false);
    EXPECT_EQ(nullptr, script->GetScriptClass());
    EXPECT_EQ(kScriptKindUnclassified, script->GetScriptKind());
    script->AwakeAfterLoad(0);
    EXPECT_EQ(&scripthost::ClassOf<GoodBehaviour>(), script->GetScriptClass());
    EXPECT_EQ(kScriptKindBehaviour, script->GetScriptKind());
    EXPECT_EQ("Game.GoodBehaviour", std::string(script->GetScriptFullClassName().c_str()));
    EXPECT_EQ("GoodBehaviour", std::string(script->GetScriptClassName().c_str()));

    EXPECT_EQ(script, FindMonoScriptByClassName("GoodBehaviour"));
    EXPECT_EQ(script, FindMonoScriptByFullName("GoodBehaviour", "Game", "Assembly-CSharp.dll"));
    // The namespace has to match exactly: an empty one does not act as a wildcard for "Game".
    EXPECT_EQ(nullptr, FindMonoScriptByFullName("GoodBehaviour", "", "Assembly-CSharp.dll"));
    EXPECT_EQ(script, FindMonoScriptForClass(&scripthost::ClassOf<GoodBehaviour>()));
    EXPECT_EQ(nullptr, FindMonoScriptForClass(nullptr));

    MonoScript* missing = NewAsset<MonoScript>();
    missing->InitMonoScript(core::string(), core::string("Gone"), core::string(), core::string("Assembly-CSharp.dll"),
                            false);
    // A class that cannot be found is no failure of the awake. The script keeps its stored name,
    // and without a namespace the full name has no leading dot.
    missing->AwakeAfterLoad(0);
    EXPECT_EQ(kScriptKindMissing, missing->GetScriptKind());
    EXPECT_EQ("Gone", std::string(missing->GetScriptFullClassName().c_str()));

    EXPECT_EQ(2u, m_Manager->GetScripts().size());
    DestroySingleObject(script);
    // The manager still lists the destroyed script at this point. The lookup meets the dead entry
    // and removes it, so the count drops from 2 to 1 only after this call.
    EXPECT_EQ(nullptr, FindMonoScriptByClassName("GoodBehaviour"));
    EXPECT_EQ(1u, m_Manager->GetScripts().size());
    DestroySingleObject(missing);
}

TEST_F(MonoScriptCacheTest, ScriptAssetsMadeForAClassHaveTheirCacheAtOnce)
{
    // The class is known here, so kind and cache are set without an awake. The assembly name is
    // stored with its ".dll" ending, unlike in the cache key.
    MonoScript* script = CreateMonoScriptForClass(&scripthost::ClassOf<DataAsset>());
    EXPECT_EQ("Assembly-CSharp.dll", std::string(script->GetAssemblyName().c_str()));
    EXPECT_EQ(kScriptKindScriptableObject, script->GetScriptKind());
    EXPECT_LT(script->GetInstanceID(), 0);
    MonoScriptCache* cache = script->GetScriptCache();
    script->AwakeAfterLoad(2); // bit 2: the off-thread awake built the cache already
    // The same pointer shows that the awake kept the cache and did not fetch another one.
    EXPECT_EQ(cache, script->GetScriptCache());
    DestroySingleObject(script);
}

TEST_F(MonoScriptCacheTest, ScriptAssetsSerializeAsLaidOut)
{
    MonoScript* script = NewAsset<MonoScript>();
    script->SetName("S");
    // The first argument is the script's text. It appears nowhere in the expected bytes, since a
    // script asset does not store it.
    script->InitMonoScript(core::string("ignored text"), core::string("P"), core::string(), core::string("Games"),
                           false);
    script->m_ExecutionOrder = -3;
    script->m_PropertiesHash = 0x01020304u;
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*script, bytes, 0));
    // Strings are a four-byte length and the characters, padded with zeros to a multiple of four:
    // "Games" takes 4 + 5 + 3 = 12 bytes. Numbers have their low byte first, so -3 begins with
    // 0xfd. The closing bool is not padded, which makes 41 bytes in all.
    const std::vector<uint8_t> expected = {
        1,    0,    0,    0,    'S', 0,   0,   0,                 // m_Name
        0xfd, 0xff, 0xff, 0xff,                                   // m_ExecutionOrder
        4,    3,    2,    1,                                      // m_PropertiesHash
        1,    0,    0,    0,    'P', 0,   0,   0,                 // m_ClassName
        0,    0,    0,    0,                                      // m_Namespace
        5,    0,    0,    0,    'G', 'a', 'm', 'e', 's', 0, 0, 0, // m_AssemblyName
        0,                                                        // m_IsEditorScript
    };
    EXPECT_EQ(expected, std::vector<uint8_t>(bytes.begin(), bytes.end()));

    MonoScript* copy = NewAsset<MonoScript>();
    // Reading returns the number of bytes used. Equality with the buffer size shows that reader
    // and writer agree on the layout to the last byte.
    EXPECT_EQ(bytes.size(), ReadObjectFromVector(*copy, bytes, 0));
    EXPECT_EQ("P", std::string(copy->GetClassName().c_str()));
    EXPECT_EQ("Games", std::string(copy->GetAssemblyName().c_str()));
    EXPECT_EQ(-3, copy->m_ExecutionOrder);
    EXPECT_EQ(0x01020304u, copy->m_PropertiesHash);
    DestroySingleObject(copy);
    DestroySingleObject(script);
}

TEST_F(MonoScriptCacheTest, TypeTreesListTheStoredFields)
{
    struct Field
    {
        const char* name;
        const char* type;
        // -1 marks a type without a fixed size, such as a string.
        int byteSize;
        // The flags without the alignment bits, which are masked out before the comparison.
        int metaFlags;
    };
    struct Case
    {
        Object* object;
        const char* type;
        int version;
        std::vector<Field> fields;
    };
    MonoScript* script = NewAsset<MonoScript>();
    TextAsset* text = NewAsset<TextAsset>();
    const Case cases[] = {
        {script,
         "MonoScript",
         4,
         {{"m_Name", "string", -1, 1},
          {"m_ExecutionOrder", "int", 4, 0x10},
          {"m_PropertiesHash", "unsigned int", 4, 0x10},
          {"m_ClassName", "string", -1, 0x10},
          {"m_Namespace", "string", -1, 0x10},
          {"m_AssemblyName", "string", -1, 0x10},
          {"m_IsEditorScript", "bool", 1, 0x1}}},
        {text,
         "TextAsset",
         1,
         {{"m_Name", "string", -1, 1}, {"m_Script", "string", -1, 0}, {"m_PathName", "string", -1, 0}}},
    };
    // Alignment bits follow from the layout of a field and its children. They are removed so that
    // the table lists only the flags that belong to the field itself.
    const int kLayoutFlags = kAlignBytesFlag | kAnyChildUsesAlignBytesFlag;
    for (const Case& c : cases)
    {
        TypeTree tree;
        GenerateTypeTree(*c.object, tree, 0);
        EXPECT_EQ(tree.m_Type, c.type);
        EXPECT_EQ(tree.m_Name, "Base");
        EXPECT_EQ(c.version, tree.m_Version) << c.type;
        // An assertion, because the loop below indexes the children by the expected count.
        ASSERT_EQ(c.fields.size(), tree.m_Children.size()) << c.type;
        for (size_t i = 0; i < c.fields.size(); ++i)
        {
            const TypeTree& node = *tree.m_Children[i];
            EXPECT_EQ(node.m_Name, c.fields[i].name);
            EXPECT_EQ(node.m_Type, c.fields[i].type) << c.fields[i].name;
            EXPECT_EQ(node.m_ByteSize, c.fields[i].byteSize) << c.fields[i].name;
            EXPECT_EQ(node.m_MetaFlag & ~kLayoutFlags, c.fields[i].metaFlags) << c.fields[i].name;
        }
    }
    DestroySingleObject(script);
    DestroySingleObject(text);
}

TEST_F(MonoScriptCacheTest, TextAssetsKeepBinaryDataAndStripInvalidText)
{
    struct Case
    {
        std::string text;
        bool binary;
        std::string stored;
    };
    // The third and fourth cases hold the same six bytes: a, 0xff, 0x7f, b, zero, c. As text, 0xff
    // and 0x7f are dropped and four bytes remain, the zero among them; as binary all six stay. The
    // valid two-byte character in the second case is kept. The literals are split after \x7f
    // because the b would otherwise be read as another hex digit.
    const Case cases[] = {
        {"plain", false, "plain"},
        {"caf\xc3\xa9", false, "caf\xc3\xa9"},
        {std::string("a\xff\x7f"
                     "b\0c",
                     6),
         false, std::string("ab\0c", 4)},
        {std::string("a\xff\x7f"
                     "b\0c",
                     6),
         true,
         std::string("a\xff\x7f"
                     "b\0c",
                     6)},
        {"", false, ""},
    };
    TextAsset* asset = NewAsset<TextAsset>();
    for (const Case& c : cases)
    {
        // Data and size are passed explicitly, since a C string would end at the embedded zero.
        // Stripping bytes is not a failure: the call returns true here too.
        EXPECT_TRUE(asset->SetScriptText(core::string(c.text.data(), c.text.size()), c.binary));
        // One asset serves all cases, so each result also shows that the earlier text was
        // replaced, and the last that empty text clears it.
        EXPECT_EQ(c.stored, std::string(asset->GetScriptText().data(), asset->GetScriptText().size()));
    }
    EXPECT_EQ("", std::string(asset->GetScriptClassName().c_str()));

    asset->SetScriptText(core::string("hi"));
    asset->SetPathName(core::string("a/b.txt"));
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*asset, bytes, 0));
    // Name, text and path in that order: 4 bytes for the empty name, 4 + 2 + 2 for "hi" and 4 + 7
    // + 1 for the path, 24 in all. Unlike a script asset, a text asset does store its text.
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 2,   0,   0,   0,   'h', 'i', 0,   0,
                                           7, 0, 0, 0, 'a', '/', 'b', '.', 't', 'x', 't', 0};
    EXPECT_EQ(expected, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    DestroySingleObject(asset);
}
} // namespace
} // namespace monotest
