// The class registry: registration entries, the registered classes of the engine with their IDs, parents
// and abstract flags, the derivation matrix, name lookups, and the two registration lists.

#include "Runtime/Core/Objects/ClassRegistrationLists.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "ObjectTestSupport.h"

namespace
{
// One row describes a class as the registry should hold it. parentID refers to another row by its
// ID, not by its position, and -1 marks the root, which has no parent.
struct ClassRow
{
    int classID;
    const char* name;
    int parentID;
    bool isAbstract;
};

// The engine's registered classes as the registry's table gives them.
constexpr ClassRow kEngineClasses[] = {
    {0, "Object", -1, true},
    {1, "GameObject", 18, false},
    {2, "Component", 18, false},
    {3, "LevelGameManager", 9, true},
    {4, "Transform", 2, false},
    {5, "TimeManager", 6, false},
    {6, "GlobalGameManager", 9, true},
    {8, "Behaviour", 2, true},
    {9, "GameManager", 0, true},
    {11, "AudioManager", 6, false},
    {12, "ParticleAnimator", 2, false},
    {13, "InputManager", 6, false},
    {15, "EllipsoidParticleEmitter", 88, false},
    {18, "EditorExtension", 0, false},
    {19, "Physics2DSettings", 6, false},
    {20, "Camera", 8, false},
    {21, "Material", 130, false},
    {23, "MeshRenderer", 25, false},
    {25, "Renderer", 2, true},
    {26, "ParticleRenderer", 25, false},
    {27, "Texture", 130, true},
    {28, "Texture2D", 27, false},
    {29, "SceneSettings", 3, false},
    {30, "GraphicsSettings", 6, false},
    {33, "MeshFilter", 2, false},
    {43, "Mesh", 130, false},
    {47, "QualitySettings", 6, false},
    {48, "Shader", 49, false},
    {49, "TextAsset", 130, false},
    {50, "Rigidbody2D", 2, false},
    {53, "Collider2D", 8, true},
    {54, "Rigidbody", 2, false},
    {55, "PhysicsManager", 6, false},
    {56, "Collider", 2, true},
    {57, "Joint", 2, true},
    {58, "CircleCollider2D", 53, false},
    {59, "HingeJoint", 57, false},
    {60, "PolygonCollider2D", 69, false},
    {61, "BoxCollider2D", 53, false},
    {62, "PhysicsMaterial2D", 130, false},
    {64, "MeshCollider", 56, false},
    {65, "BoxCollider", 56, false},
    {68, "EdgeCollider2D", 53, false},
    {69, "PolygonColliderBase2D", 53, true},
    {74, "AnimationClip", 207, false},
    {75, "ConstantForce", 8, false},
    {78, "TagManager", 6, false},
    {81, "AudioListener", 180, false},
    {82, "AudioSource", 180, false},
    {83, "AudioClip", 130, false},
    {84, "RenderTexture", 27, false},
    {87, "MeshParticleEmitter", 88, false},
    {88, "ParticleEmitter", 2, true},
    {89, "Cubemap", 28, false},
    {90, "Avatar", 130, false},
    {91, "AnimatorController", 93, false},
    {92, "GUILayer", 8, false},
    {93, "RuntimeAnimatorController", 130, true},
    {94, "ScriptMapper", 6, false},
    {95, "Animator", 8, false},
    {96, "TrailRenderer", 25, false},
    {98, "DelayedCallManager", 6, false},
    {102, "TextMesh", 2, false},
    {104, "RenderSettings", 3, false},
    {108, "Light", 8, false},
    {109, "CGProgram", 49, false},
    {111, "Animation", 8, false},
    {114, "MonoBehaviour", 8, false},
    {115, "MonoScript", 49, false},
    {116, "MonoManager", 6, false},
    {117, "Texture3D", 27, false},
    {120, "LineRenderer", 25, false},
    {124, "FlareLayer", 8, false},
    {126, "NavMeshLayers", 6, false},
    {127, "HaloManager", 3, false},
    {128, "Font", 130, false},
    {129, "PlayerSettings", 6, false},
    {130, "NamedObject", 18, true},
    {132, "GUIText", 133, false},
    {133, "GUIElement", 8, true},
    {134, "PhysicMaterial", 130, false},
    {135, "SphereCollider", 56, false},
    {136, "CapsuleCollider", 56, false},
    {137, "SkinnedMeshRenderer", 25, false},
    {138, "FixedJoint", 57, false},
    {140, "RaycastCollider", 56, false},
    {141, "BuildSettings", 6, false},
    {142, "AssetBundle", 130, false},
    {143, "CharacterController", 56, false},
    {144, "CharacterJoint", 57, false},
    {145, "SpringJoint", 57, false},
    {146, "WheelCollider", 56, false},
    {147, "ResourceManager", 6, false},
    {150, "PreloadData", 130, false},
    {153, "ConfigurableJoint", 57, false},
    {154, "TerrainCollider", 56, false},
    {155, "MasterServerInterface", 6, false},
    {156, "TerrainData", 130, false},
    {157, "LightmapSettings", 3, false},
    {158, "WebCamTexture", 27, false},
    {160, "InteractiveCloth", 183, false},
    {161, "ClothRenderer", 25, false},
    {163, "SkinnedCloth", 183, false},
    {164, "AudioReverbFilter", 181, false},
    {165, "AudioHighPassFilter", 181, false},
    {166, "AudioChorusFilter", 181, false},
    {167, "AudioReverbZone", 8, false},
    {168, "AudioEchoFilter", 181, false},
    {169, "AudioLowPassFilter", 181, false},
    {170, "AudioDistortionFilter", 181, false},
    {180, "AudioBehaviour", 8, true},
    {181, "AudioFilter", 8, true},
    {183, "Cloth", 8, true},
    {191, "OffMeshLink", 8, false},
    {193, "Tree", 2, false},
    {194, "NavMesh", 130, false},
    {195, "NavMeshAgent", 8, false},
    {196, "NavMeshSettings", 3, false},
    {198, "ParticleSystem", 2, false},
    {199, "ParticleSystemRenderer", 25, false},
    {205, "LODGroup", 2, false},
    {207, "Motion", 130, true},
    {208, "NavMeshObstacle", 8, false},
    {221, "AnimatorOverrideController", 93, false},
    {222, "UIRenderer", 2, false},
    {223, "Canvas", 8, false},
    {224, "RectTransform", 2, false},
    {229, "AnchoredJoint2D", 230, true},
    {230, "Joint2D", 8, true},
    {231, "SpringJoint2D", 229, false},
    {232, "DistanceJoint2D", 229, false},
    {233, "HingeJoint2D", 229, false},
    {234, "SliderJoint2D", 229, false},
    {235, "WheelJoint2D", 229, false},
};
constexpr int kEngineClassCount = static_cast<int>(sizeof(kEngineClasses) / sizeof(kEngineClasses[0]));

// Returns null for an ID with no row, including the root's parent of -1. Loops that climb from
// parent to parent rely on that to stop.
const ClassRow* FindRow(int classID)
{
    for (const ClassRow& row : kEngineClasses)
        if (row.classID == classID)
            return &row;
    return nullptr;
}

// A registered stand-in object for every concrete class of the table.
template <int ClassID> class TableObject : public EditorExtension
{
  public:
    explicit TableObject(MemLabelIdentifier label) : EditorExtension(label) {}
    int GetClassID() const override { return ClassID; }
};

// The class ID is a template argument because a factory is a plain function pointer and has
// nowhere else to carry it. The label serves both the allocation and the constructor.
template <int ClassID> Object* TableFactory(MemLabelIdentifier label, ObjectCreationMode)
{
    return new (label) TableObject<ClassID>(label);
}

// Stands in where no object may be created; a null result is what producing such a class has to
// give.
Object* AbstractFactory(MemLabelIdentifier, ObjectCreationMode)
{
    return nullptr;
}

std::vector<int>* g_RegisterOrder = nullptr;

// The register pattern of every class: the parent first when it is missing, then the class itself.
void RegisterRow(const ClassRow& row, ObjectFactory factory);

// A registration function takes no arguments, so the row it stands for is fixed at compile time
// through Index. It picks the factory and leaves the parent handling to RegisterRow.
template <size_t Index> void RegisterTableClass()
{
    const ClassRow& row = kEngineClasses[Index];
    // The ID is used as a template argument here, which is why the table has to be constexpr. The
    // factory template is instantiated for abstract rows too, although they do not use it.
    ObjectFactory factory = row.isAbstract ? &AbstractFactory : &TableFactory<kEngineClasses[Index].classID>;
    if (g_RegisterOrder != nullptr)
        g_RegisterOrder->push_back(row.classID);
    RegisterRow(row, factory);
}

// Expands to one RegisterTableClass instance per index, in order, so entry i of the result
// registers row i of the table. Code that finds a row by position can call the function at the
// same position.
template <size_t... Indices>
constexpr std::array<ClassRegistrationFunction, sizeof...(Indices)>
MakeRegisterFunctions(std::index_sequence<Indices...>)
{
    return {&RegisterTableClass<Indices>...};
}
constexpr auto kRegisterFunctions = MakeRegisterFunctions(std::make_index_sequence<kEngineClassCount>());

// Works together with RegisterTableClass as a recursion up the parent chain. For AudioListener
// (81) in an empty registry it climbs through 180, 8, 2 and 18 to 0, then registers them on the
// way back, so no class is registered before its parent.
void RegisterRow(const ClassRow& row, ObjectFactory factory)
{
    // The root's -1 ends the recursion. A parent already known is left alone, so shared ancestors
    // are not walked again for each child.
    if (row.parentID >= 0 && Object::FindClassInfo(row.parentID) == nullptr)
    {
        for (int i = 0; i < kEngineClassCount; ++i)
            if (kEngineClasses[i].classID == row.parentID)
                kRegisterFunctions[i]();
    }
    // Object is registered with no factory at all, while other abstract classes pass one that
    // returns null. A class that came in early as a parent may reach this call again through its
    // own entry; the registry then keeps the first record.
    Object::RegisterClass(row.classID, row.parentID, row.name, 40, row.classID == 0 ? nullptr : factory,
                          row.isAbstract);
}

// Registering the table is left to each test, because some need a registry holding only their own
// few entries.
class ClassRegistryTest : public ObjectModuleTest
{
  protected:
    // Adds a registration entry for every class of the table (Object joins as a parent), then registers.
    void RegisterEngineTable()
    {
        for (int i = 0; i < kEngineClassCount; ++i)
            if (kEngineClasses[i].classID != 0)
                AddClassRegistration(kEngineClasses[i].classID, kRegisterFunctions[i], nullptr, nullptr, nullptr);
        // Runs only after all entries are in place. The order in which rows were added does not
        // matter, since each registration function brings in its missing ancestors.
        RunClassRegistrations();
    }
};

TEST_F(ClassRegistryTest, EveryTableClassIsRegisteredWithItsParentNameAndFlag)
{
    // Pins the number of rows, so a row dropped from or added to the table is noticed even though
    // the loop below would simply follow it.
    ASSERT_EQ(kEngineClassCount, 134);
    RegisterEngineTable();
    for (const ClassRow& row : kEngineClasses)
    {
        // Adds the class name to any failure in this pass, including those whose own message shows
        // just numbers.
        SCOPED_TRACE(row.name);
        const ClassInfo* info = Object::FindClassInfo(row.classID);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->name, row.name);
        EXPECT_EQ(info->isAbstract, row.isAbstract);
        // The root reports 0 as its parent although its row says -1, so a caller climbing by
        // parent ID has to stop at 0 itself.
        EXPECT_EQ(Object::GetParentClassID(row.classID), row.parentID < 0 ? 0 : row.parentID);
        EXPECT_TRUE(Object::IsClassRegistered(row.classID));
        EXPECT_EQ(FindClassIDByName(row.name), row.classID);
        // Every class derives from Object and from itself, and from each ancestor.
        EXPECT_TRUE(Object::ClassDerivesFrom(row.classID, 0));
        EXPECT_TRUE(Object::ClassDerivesFrom(row.classID, row.classID));
        // Climbs the table's own parent links and compares them with the registry. For Cubemap
        // (89) this visits 28, 27, 130, 18 and 0, then ends when -1 finds no row.
        for (const ClassRow* up = FindRow(row.parentID); up != nullptr; up = FindRow(up->parentID))
            EXPECT_TRUE(Object::ClassDerivesFrom(row.classID, up->classID)) << up->name;
    }
    EXPECT_EQ(std::count_if(std::begin(kEngineClasses), std::end(kEngineClasses),
                            [](const ClassRow& row) { return row.isAbstract; }),
              21);
}

// Derivation runs one way only: 114 derives from 8 but not the reverse, and classes on separate
// branches, such as 4 and 9, do not derive from each other.
TEST_F(ClassRegistryTest, DerivationAndDerivedClassLists)
{
    RegisterEngineTable();
    EXPECT_TRUE(Object::ClassDerivesFrom(114, 8));
    EXPECT_TRUE(Object::ClassDerivesFrom(114, 114));
    EXPECT_FALSE(Object::ClassDerivesFrom(8, 114));
    EXPECT_FALSE(Object::ClassDerivesFrom(4, 9));
    EXPECT_FALSE(Object::ClassDerivesFrom(7, 0));   // not registered
    EXPECT_FALSE(Object::ClassDerivesFrom(-1, 0));  // outside the matrix
    EXPECT_FALSE(Object::ClassDerivesFrom(4, 236)); // outside the matrix

    // The expected IDs are in ascending order, as the comparison is element by element. The base
    // belongs to its own result, so 180 appears in the full list and drops out of the concrete one
    // because it is abstract.
    struct Case
    {
        int base;
        bool onlyConcrete;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {180, true, {81, 82}},
        {180, false, {81, 82, 180}},
        {6, true, {5, 11, 13, 19, 30, 47, 55, 78, 94, 98, 116, 126, 129, 141, 147, 155}},
        {3, false, {3, 29, 104, 127, 157, 196}},
        {229, true, {231, 232, 233, 234, 235}},
    };
    for (const Case& c : cases)
    {
        // A new vector for each case keeps the results of the previous base out of the comparison.
        core::vector<int> found;
        Object::FindDerivedClassIDs(c.base, &found, c.onlyConcrete);
        EXPECT_EQ(std::vector<int>(found.begin(), found.end()), c.expected) << "base " << c.base;
    }
}

TEST_F(ClassRegistryTest, LookupsOfUnregisteredClasses)
{
    RegisterEngineTable();
    EXPECT_EQ(FindClassIDByName("Transform"), 4);
    // Names are matched with case, and an unknown name gives -1, which cannot be mistaken for
    // Object's ID of 0.
    EXPECT_EQ(FindClassIDByName("transform"), -1);
    EXPECT_EQ(Object::FindClassIDByNameString(core::string("MonoBehaviour")), 114);
    EXPECT_EQ(FindClassIDByName(nullptr), -1);
    EXPECT_EQ(Object::FindClassInfo(7), nullptr);
    EXPECT_EQ(Object::GetClassNameByID(7), "");
    // An unregistered class also gives 0, the same answer as for a child of Object. Only
    // FindClassInfo or IsClassRegistered tells the two apart.
    EXPECT_EQ(Object::GetParentClassID(7), 0);
    EXPECT_EQ(Object::GetParentClassID(0), 0);
    EXPECT_FALSE(Object::IsClassRegistered(7));
}

TEST_F(ClassRegistryTest, SecondRegisterClassKeepsTheFirst)
{
    RegisterEngineTable();
    // Parent, name and abstract flag all differ from row 4, so any field taken over from this
    // second call would show in the checks below.
    Object::RegisterClass(4, 18, "NotTransform", 8, nullptr, true);
    const ClassInfo* info = Object::FindClassInfo(4);
    EXPECT_EQ(info->name, "Transform");
    EXPECT_EQ(info->parent->classID, 2);
    EXPECT_FALSE(info->isAbstract);
}

// Creates an object by ID alone and checks that its name and ancestry come from the registry.
TEST_F(ClassRegistryTest, ProduceThroughTheTableFactories)
{
    RegisterEngineTable();
    Object* transform = Object::Produce(4, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->GetCachedClassID(), 4);
    EXPECT_EQ(transform->GetClassName(), "Transform");
    EXPECT_TRUE(transform->IsDerivedFrom(2));
    DestroySingleObject(transform);
    // Renderer is abstract, so nothing is created, whichever value is passed as the second
    // argument.
    EXPECT_EQ(Object::Produce(25, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    EXPECT_EQ(Object::Produce(25, 12, kMemBaseObject, kCreateObjectDefault), nullptr);
}

// Registration callbacks take no user argument, so they reach the current test's log through this
// pointer. A test has to set it before any of the functions below can run, and clears it at its
// end because it points to a local vector.
std::vector<std::string>* g_Calls = nullptr;
void RegisterFirst()
{
    g_Calls->push_back("register first");
}
void RegisterSecond()
{
    g_Calls->push_back("register second");
}
// Each number makes a separate function, so the log shows which class a step ran for.
template <int N> void Initialize()
{
    g_Calls->push_back("init " + std::to_string(N));
}
template <int N> void PostInitialize()
{
    g_Calls->push_back("post " + std::to_string(N));
}
template <int N> void Cleanup()
{
    g_Calls->push_back("cleanup " + std::to_string(N));
}

// Entries and classes treat duplicates in opposite ways: a second entry for an ID is reported and
// wins, while a second RegisterClass call leaves the first record in place.
TEST_F(ClassRegistryTest, SecondRegistrationEntryIsReportedAndReplacesTheFirst)
{
    std::vector<std::string> calls;
    g_Calls = &calls;
    ObjectReportCapture reports;
    AddClassRegistration(11, &RegisterFirst, nullptr, nullptr, nullptr);
    AddClassRegistration(11, &RegisterSecond, nullptr, nullptr, nullptr);
    ASSERT_EQ(reports.Messages().size(), 1u);
    EXPECT_EQ(reports.Messages()[0], "ClassID: 11 is already registered. ClassID's have to be unique");
    RunClassRegistrations();
    // Only the later function may run; the replaced one must not be called as well.
    EXPECT_EQ(calls, (std::vector<std::string>{"register second"}));
    g_Calls = nullptr;
}

// Valid IDs run from 0 to 235, so 236 is the first one refused. Both ways in are covered, the
// entry table and RegisterClass, and each refusal gives one message.
TEST_F(ClassRegistryTest, OutOfRangeClassIDsAreRefused)
{
    ObjectReportCapture reports;
    // The log pointer is null in this test, so RegisterFirst must not be called. Refused entries
    // are never run.
    AddClassRegistration(236, &RegisterFirst, nullptr, nullptr, nullptr);
    AddClassRegistration(-3, &RegisterFirst, nullptr, nullptr, nullptr);
    Object::RegisterClass(300, 0, "Huge", 8, nullptr, false);
    EXPECT_EQ(reports.Messages().size(), 3u);
    EXPECT_EQ(reports.Messages()[0], "ClassID: 236 is out of range. ClassID's have to be below 236");
    // Lookups with an ID outside the range have to return null rather than read past the table.
    EXPECT_EQ(GetClassRegistrationEntry(236), nullptr);
    EXPECT_EQ(Object::FindClassInfo(300), nullptr);
}

// Entries are added as 40, 3, 17, but each phase visits them as 3, 17, 40 and passes over steps
// that are null. Class 17 has no initializer, so the first phase logs 3 and 40, the second 3 and
// 17, and the cleanups 17 and 40.
TEST_F(ClassRegistryTest, InitializersRunInClassIDOrderAndCleanupsFreeTheEntries)
{
    std::vector<std::string> calls;
    g_Calls = &calls;
    AddClassRegistration(40, &RegisterFirst, &Initialize<40>, nullptr, &Cleanup<40>);
    AddClassRegistration(3, &RegisterFirst, &Initialize<3>, &PostInitialize<3>, nullptr);
    AddClassRegistration(17, &RegisterFirst, nullptr, &PostInitialize<17>, &Cleanup<17>);
    RunClassRegistrations();
    RunClassInitializers();
    RunClassPostInitializers();
    RunClassCleanups();
    // All three entries share one registration function, so these first lines show how many ran
    // but not in what order.
    const std::vector<std::string> expected = {"register first", "register first", "register first",
                                               "init 3",         "init 40",        "post 3",
                                               "post 17",        "cleanup 17",     "cleanup 40"};
    EXPECT_EQ(calls, expected);
    // Class 3 had no cleanup function, yet its entry is gone: freeing does not depend on having
    // one.
    EXPECT_EQ(GetClassRegistrationEntry(3), nullptr);
    g_Calls = nullptr;
}

// The shell's list as the shell's registration step gives it, in its order.
const ClassRegistrationListEntry kExpectedShellList[] = {
    {1, "GameObject"},
    {2, "Component"},
    {3, "LevelGameManager"},
    {4, "Transform"},
    {8, "Behaviour"},
    {9, "GameManager"},
    {12, "ParticleAnimator"},
    {15, "EllipsoidParticleEmitter"},
    {18, "EditorExtension"},
    {20, "Camera"},
    {21, "Material"},
    {23, "MeshRenderer"},
    {25, "Renderer"},
    {26, "ParticleRenderer"},
    {27, "Texture"},
    {28, "Texture2D"},
    {29, "SceneSettings"},
    {33, "MeshFilter"},
    {43, "Mesh"},
    {48, "Shader"},
    {49, "TextAsset"},
    {50, "Rigidbody2D"},
    {53, "Collider2D"},
    {54, "Rigidbody"},
    {56, "Collider"},
    {58, "CircleCollider2D"},
    {61, "BoxCollider2D"},
    {62, "PhysicsMaterial2D"},
    {64, "MeshCollider"},
    {65, "BoxCollider"},
    {74, "AnimationClip"},
    {81, "AudioListener"},
    {82, "AudioSource"},
    {83, "AudioClip"},
    {87, "MeshParticleEmitter"},
    {88, "ParticleEmitter"},
    {90, "Avatar"},
    {92, "GUILayer"},
    {95, "Animator"},
    {104, "RenderSettings"},
    {109, "CGProgram"},
    {111, "Animation"},
    {114, "MonoBehaviour"},
    {115, "MonoScript"},
    {124, "FlareLayer"},
    {127, "HaloManager"},
    {130, "NamedObject"},
    {135, "SphereCollider"},
    {157, "LightmapSettings"},
    {180, "AudioBehaviour"},
    {196, "NavMeshSettings"},
    {199, "ParticleSystemRenderer"},
    {207, "Motion"},
    {150, "PreloadData"},
    {89, "Cubemap"},
    {117, "Texture3D"},
    {205, "LODGroup"},
    {55, "PhysicsManager"},
    {19, "Physics2DSettings"},
    {230, "Joint2D"},
    {137, "SkinnedMeshRenderer"},
    {128, "Font"},
    {84, "RenderTexture"},
    {198, "ParticleSystem"},
    {5, "TimeManager"},
    {11, "AudioManager"},
    {13, "InputManager"},
    {30, "GraphicsSettings"},
    {47, "QualitySettings"},
    {78, "TagManager"},
    {94, "ScriptMapper"},
    {98, "DelayedCallManager"},
    {116, "MonoManager"},
    {126, "NavMeshLayers"},
    {129, "PlayerSettings"},
    {141, "BuildSettings"},
    {147, "ResourceManager"},
    {155, "MasterServerInterface"},
    {142, "AssetBundle"},
    {68, "EdgeCollider2D"},
    {132, "GUIText"},
    {108, "Light"},
    {120, "LineRenderer"},
    {102, "TextMesh"},
    {96, "TrailRenderer"},
};

// Order matters as well as content, since provided classes are added in the order of this list. It
// is not sorted: 150 and 89 follow 207, for example.
TEST(ClassRegistrationLists, ShellListMatchesTheShellOrder)
{
    ASSERT_EQ(kShellClassRegistrationCount, 85);
    // Both lengths are asserted first, so the loop cannot index past the end of either array.
    ASSERT_EQ(sizeof(kExpectedShellList) / sizeof(kExpectedShellList[0]), 85u);
    for (int i = 0; i < kShellClassRegistrationCount; ++i)
    {
        EXPECT_EQ(kShellClassRegistrationList[i].classID, kExpectedShellList[i].classID) << "entry " << i;
        EXPECT_STREQ(kShellClassRegistrationList[i].name, kExpectedShellList[i].name) << "entry " << i;
    }
}

// Checks that the two lists split the classes between them: no ID on both, and none of the table's
// classes missing except Object.
TEST(ClassRegistrationLists, AdditionalListHoldsEveryOtherClassWithAnID)
{
    std::set<int> shell;
    for (const ClassRegistrationListEntry& entry : kShellClassRegistrationList)
        shell.insert(entry.classID);
    std::map<int, std::string> additional;
    int previous = -1;
    for (const ClassRegistrationListEntry& entry : kAdditionalClassRegistrationList)
    {
        // Strictly ascending IDs also rule out a class listed twice. Starting from -1 lets any
        // valid ID come first.
        EXPECT_GT(entry.classID, previous) << "ascending";
        previous = entry.classID;
        EXPECT_EQ(shell.count(entry.classID), 0u) << entry.name;
        EXPECT_LT(entry.classID, kClassCount);
        additional[entry.classID] = entry.name;
    }
    // Every class of the registry's table other than Object is on one of the two lists, under its name.
    for (const ClassRow& row : kEngineClasses)
    {
        if (row.classID == 0 || shell.count(row.classID) != 0)
            continue;
        // Asserting the count first matters because operator[] on a map inserts a missing key,
        // which would also change the size checked at the end.
        ASSERT_EQ(additional.count(row.classID), 1u) << row.name;
        EXPECT_EQ(additional[row.classID], row.name);
    }
    // Classes that other parts give IDs outside the registry's table.
    const std::pair<int, const char*> others[] = {{45, "Skybox"},
                                                  {184, "SubstanceArchive"},
                                                  {185, "ProceduralMaterial"},
                                                  {186, "ProceduralTexture"},
                                                  {212, "SpriteRenderer"},
                                                  {213, "Sprite"}};
    // A missing ID would be inserted here with an empty name and so fail the comparison.
    for (const auto& other : others)
        EXPECT_EQ(additional[other.first], other.second);
    // The table has 133 classes besides Object; 85 are on the shell list, which leaves 48, and the
    // 6 above make 54. Any further entry in the list changes this number.
    EXPECT_EQ(additional.size(), 54u);
}

// Unlike RegisterRow, this does not bring in a missing parent, so EditorExtension (18) has to be
// registered before it runs. The class counts as concrete, but its factory returns null, which is
// enough because no object of it is produced.
void RegisterTestSpriteRenderer()
{
    Object::RegisterClass(212, 18, "SpriteRenderer", 40, &AbstractFactory, false);
}

TEST_F(ClassRegistryTest, ProvidedClassesAreAddedInListOrder)
{
    // Provided registrations outlast a single test, so they are cleared before use and again at
    // the end.
    ClearProvidedClassRegistrations();
    ProvideCoreObjectClassRegistrations();
    ProvideClassRegistration(212, &RegisterTestSpriteRenderer, nullptr, nullptr, nullptr);
    // The log pointer is null here, so RegisterFirst would write through it if this class were
    // ever run. The test depends on classes missing from both lists being left out.
    ProvideClassRegistration(7, &RegisterFirst, nullptr, nullptr, nullptr); // on neither list
    ObjectReportCapture reports;
    core::vector<int> order;
    AddProvidedClassRegistrations(&order);
    // The shell list is taken first, where 18 stands before 130, and 212 follows from the
    // additional list. Class 7 is dropped without a message.
    EXPECT_EQ(std::vector<int>(order.begin(), order.end()), (std::vector<int>{18, 130, 212}));
    EXPECT_TRUE(reports.Messages().empty());

    RunClassRegistrations();
    // Object is not among the added IDs, yet it is registered once the entries have run.
    EXPECT_EQ(Object::GetClassNameByID(0), "Object");
    EXPECT_EQ(Object::GetClassNameByID(18), "EditorExtension");
    EXPECT_EQ(Object::GetClassNameByID(130), "NamedObject");
    EXPECT_TRUE(Object::FindClassInfo(130)->isAbstract);
    EXPECT_FALSE(Object::FindClassInfo(18)->isAbstract);
    EXPECT_TRUE(Object::ClassDerivesFrom(212, 18));
    const ClassRegistrationEntry* unlisted = GetClassRegistrationEntry(7);
    // Having no entry and having one without a registration function mean the same thing here:
    // nothing runs for this class.
    EXPECT_TRUE(unlisted == nullptr || unlisted->registerClass == nullptr);
    ClearProvidedClassRegistrations();
}
} // namespace
