// The generic binding cache: fields of native components and of behaviour scripts found from their type
// trees and shared per class, the GameObject's active flag, the Animator's curves, the custom kinds and their
// registry, and values read and written through the bound curves.

#include "Runtime/Animation/Binding/MonoBehaviourAnimationBinding.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/EngineEventCallbacks.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Animation/Binding/BindingTestSupport.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

namespace bindingtest
{
namespace
{
// A custom binding that records what it was asked and binds to the attribute plus one.
class RecordingBinding final : public IAnimationBinding
{
  public:
    // The answer is what BindValue returns: 100002 or 100001 for a successful bind, -1 to refuse.
    explicit RecordingBinding(int answer) : m_Answer(answer) {}
    float GetFloatValue(const BoundCurve&) const override { return m_Value; }
    void SetFloatValue(const BoundCurve&, float value) const override { m_Value = value; }
    void SetPPtrValue(const BoundCurve&, int32_t id) const override { m_Reference = id; }
    int32_t GetPPtrValue(const BoundCurve&) const override { return m_Reference; }
    bool GenerateBinding(const core::string&, bool, GenericBinding&) const override { return false; }
    // Even a refusing binding writes its index into the record before it answers -1, which lets a
    // test check that the cache keeps such a change from the caller.
    int BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override
    {
        m_Target = &target;
        // The copy is taken before the index is written; otherwise m_Prepared would no longer show
        // the zero word that the cache handed over.
        m_Prepared = bound;
        SetBoundCurveIndex(bound, binding.attribute + 1);
        return m_Answer;
    }
    core::string PropertyPathToCurveAttribute(Object&, const core::string&) const override { return {}; }
    core::string CurveAttributeToPropertyPath(const BoundCurve&) const override { return {}; }

    int m_Answer;
    // The interface's methods are const, so everything they record has to be mutable.
    mutable float m_Value = 0.0f;
    mutable int32_t m_Reference = 0;
    mutable Object* m_Target = nullptr;
    mutable BoundCurve m_Prepared;
};

// The default path is just a non-zero number and matches no object's name. The cache binds on the
// transform it is given, so the path matters only where a test passes its own, as for the active
// flag.
GenericBinding Binding(int classID, const char* attribute, uint32_t path = 0x1234u, uint8_t customType = 0)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = Crc(attribute);
    binding.classID = static_cast<uint16_t>(classID);
    binding.customType = customType;
    return binding;
}

// A record a caller prepared, to see whether a bind left it alone.
BoundCurve Sentinel()
{
    // The pointer 0x40 is only compared and never followed. The custom binding and target object
    // keep their defaults, which Untouched expects to be null.
    BoundCurve bound;
    bound.targetPtr = reinterpret_cast<void*>(0x40);
    bound.bindType = 99;
    return bound;
}

// All four fields are compared, so a bind that fails after filling in only part of the record is
// noticed too.
bool Untouched(const BoundCurve& bound)
{
    return bound.targetPtr == reinterpret_cast<void*>(0x40) && bound.bindType == 99 && bound.customBinding == nullptr &&
           bound.targetObject == nullptr;
}

using RecordRow = std::tuple<uint32_t, int32_t, int32_t>;
// Rows keep the table's own order, so comparing them with a sorted list also checks how the table
// is sorted.
std::vector<RecordRow> Rows(const PropertyBindingTable& table)
{
    std::vector<RecordRow> rows;
    for (uint32_t i = 0; i < table.recordCount; ++i)
        rows.emplace_back(table.records[i].attributeHash, table.records[i].byteOffset, table.records[i].bindType);
    return rows;
}

using CacheTest = BindingTest;

TEST_F(CacheTest, StartUpMakesAnEmptyCacheWithTheActiveFlagsHashAndTheKindsTheClassesRegister)
{
    GenericAnimationBindingCache& cache = Cache();
    // The literal pins the stored hash, and the next line ties it to the text it comes from, so a
    // change in either the name or the CRC shows up.
    EXPECT_EQ(cache.GetIsActiveHash(), 0x7C5A22F6u);
    EXPECT_EQ(cache.GetIsActiveHash(), Crc("m_IsActive"));
    // Each slot has to be empty except 24, which the fixture's SetUp fills.
    for (int kind = 0; kind < kCustomBindingKindCount; ++kind)
        EXPECT_EQ(cache.GetCustomBinding(kind) != nullptr, kind == 24) << kind;
    for (int classID = 0; classID < GenericAnimationBindingCache::kClassTableCount; ++classID)
        EXPECT_EQ(cache.GetClassTable(classID), nullptr);
    EXPECT_EQ(cache.GetScriptTableCount(), 0u);
    ASSERT_EQ(cache.GetRegistrations().size(), 1u);
    EXPECT_EQ(cache.GetRegistrations()[0].classID, 114);
    EXPECT_EQ(cache.GetRegistrations()[0].kind, 24);
    EXPECT_TRUE(IsSeamFilledByProduction("GetGenericAnimationBindingCache"));
    EXPECT_TRUE(IsSeamFilledByProduction("GenericAnimationBindingCache.MonoBehaviourPropertyBinding"));
}

// The object has no Animator component, yet the bind answers 100002. The class ID alone decides
// this, and the caller's record stays as it was.
TEST_F(CacheTest, AnimatorCurvesAnswerFloatAndBindNothing)
{
    GameObject* owner = MakeGameObjectWithTransform("Rig");
    // Kind 24 is registered and kind 8 is not, yet both must give the same answer as kind 0: for
    // this class the custom type plays no part.
    for (uint8_t customType : {uint8_t{0}, uint8_t{8}, uint8_t{24}})
    {
        BoundCurve bound = Sentinel();
        EXPECT_EQ(Cache().BindGeneric(Binding(95, "Speed", 0x1234u, customType), TransformOf(owner), bound), 100002);
        EXPECT_TRUE(Untouched(bound));
    }
}

// Two things must hold for class 1: the path is not 0 and the attribute is the hash of
// "m_IsActive". The two refusals below break one condition each.
TEST_F(CacheTest, TheActiveFlagBindsBelowTheRootOnly)
{
    GameObject* root = MakeGameObjectWithTransform("Rig");
    GameObject* arm = MakeGameObjectWithTransform("Arm", root->GetTransformPtr());
    const uint32_t armPath = Crc("Arm");

    BoundCurve refused = Sentinel();
    EXPECT_EQ(Cache().BindGeneric(Binding(1, "m_IsActive", 0), TransformOf(root), refused), -1);
    EXPECT_TRUE(Untouched(refused));
    // The same record is used again without a reset, which works because the first refusal left it
    // untouched.
    EXPECT_EQ(Cache().BindGeneric(Binding(1, "m_Enabled", armPath), TransformOf(arm), refused), -1);
    EXPECT_TRUE(Untouched(refused));

    BoundCurve active = Sentinel();
    ASSERT_EQ(Cache().BindGeneric(Binding(1, "m_IsActive", armPath), TransformOf(arm), active), 100001);
    EXPECT_EQ(active.bindType, 7);
    // No address is bound, since the flag is reached through the GameObject in targetObject. That
    // is also why the curve does not count as in place.
    EXPECT_EQ(active.targetPtr, nullptr);
    EXPECT_EQ(active.customBinding, nullptr);
    EXPECT_EQ(active.targetObject, arm);
    EXPECT_FALSE(IsBoundCurveInPlace(active));

    // A value turns the flag on only when its magnitude is above 0.001, so exactly 0.001 switches
    // the object off and -0.5 switches it on.
    SetBoundCurveFloatValue(active, 0.001f);
    EXPECT_FALSE(arm->IsActive());
    EXPECT_EQ(GetBoundCurveFloatValue(active), 0.0f);
    SetBoundCurveFloatValue(active, -0.5f);
    EXPECT_TRUE(arm->IsActive());
    EXPECT_EQ(GetBoundCurveFloatValue(active), 1.0f);
}

TEST_F(CacheTest, NativeFieldsBindByTheirDottedPathsHash)
{
    GameObject* owner = MakeGameObjectWithTransform("Panel");
    auto* fields = AddComponent<AnimatedFields>(owner);

    // The class table: floats, bools and flagged UInt8s with a place in the object, by the CRC-32 of the path.
    BoundCurve first = Sentinel();
    // The first bind on a class builds its table, so the table can be fetched only after this
    // line.
    ASSERT_EQ(Cache().BindGeneric(Binding(230, "m_Speed"), TransformOf(owner), first), 100002);
    const PropertyBindingTable* table = Cache().GetClassTable(230);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->scriptClass, nullptr);
    EXPECT_EQ(table->classID, 230u);
    // The table holds byte distances from the start of the object and not addresses, which is what
    // lets one table serve every object of the class.
    const auto offset = [&](const void* field)
    { return static_cast<int32_t>(static_cast<const uint8_t*>(field) - reinterpret_cast<const uint8_t*>(fields)); };
    // Seven rows are expected: the colour gives one for each channel and none for itself, while
    // m_Count, m_Locked and m_Steps give none.
    std::vector<RecordRow> expected = {
        {Crc("m_Speed"), offset(&fields->m_Speed), 5},     {Crc("m_Flag"), offset(&fields->m_Flag), 6},
        {Crc("m_Toggle"), offset(&fields->m_Toggle), 6},   {Crc("m_Color.r"), offset(&fields->m_Color.r), 5},
        {Crc("m_Color.g"), offset(&fields->m_Color.g), 5}, {Crc("m_Color.b"), offset(&fields->m_Color.b), 5},
        {Crc("m_Color.a"), offset(&fields->m_Color.a), 5},
    };
    // Tuples compare by their first element first, so this is ascending order of the attribute
    // hash, the order the table must have.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Rows(*table), expected);

    struct Case
    {
        const char* attribute;
        int result;
        void* target;
        int32_t bindType;
    };
    // The last three cases fix how a path is formed: a struct has no curve of its own, a channel
    // needs its parent's name ("m_Color.r", not "r"), and the type tree's root node is not part of
    // the path.
    const Case cases[] = {
        {"m_Speed", 100002, &fields->m_Speed, 5},
        {"m_Flag", 100001, &fields->m_Flag, 6},
        {"m_Toggle", 100001, &fields->m_Toggle, 6},
        {"m_Color.a", 100002, &fields->m_Color.a, 5},
        {"m_Count", -1, nullptr, 0},
        {"m_Locked", -1, nullptr, 0},
        {"m_Steps", -1, nullptr, 0},
        {"m_Color", -1, nullptr, 0},
        {"r", -1, nullptr, 0},
        {"Base.m_Speed", -1, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        BoundCurve bound = Sentinel();
        EXPECT_EQ(Cache().BindGeneric(Binding(230, c.attribute), TransformOf(owner), bound), c.result) << c.attribute;
        // A failed lookup here leaves bindType 0 and not the sentinel's 99: the component was
        // found, so the record was cleared before the field was searched. When no component is
        // found, the record stays untouched.
        EXPECT_EQ(bound.bindType, c.bindType) << c.attribute;
        if (c.result != -1)
        {
            EXPECT_EQ(bound.targetPtr, c.target) << c.attribute;
            EXPECT_EQ(bound.targetObject, fields) << c.attribute;
            EXPECT_TRUE(IsBoundCurveInPlace(bound)) << c.attribute;
        }
    }

    // The nested path hashed in steps equals the hash of the joined text in one pass.
    uint32_t state = CRC32Update(CRC32Begin(), "m_Color", 7);
    state = CRC32Update(CRC32Update(state, ".", 1), "r", 1);
    EXPECT_EQ(CRC32End(state), Crc("m_Color.r"));

    BoundCurve alpha;
    Cache().BindGeneric(Binding(230, "m_Color.a"), TransformOf(owner), alpha);
    SetBoundCurveFloatValue(alpha, 0.75f);
    EXPECT_EQ(fields->m_Color.a, 0.75f);
    EXPECT_EQ(GetBoundCurveFloatValue(alpha), 0.75f);
}

TEST_F(CacheTest, BooleanTargetsStoreTheThresholdedValueAndReadOneOrZero)
{
    GameObject* owner = MakeGameObjectWithTransform("Panel");
    auto* fields = AddComponent<AnimatedFields>(owner);
    BoundCurve flag;
    BoundCurve toggle;
    ASSERT_EQ(Cache().BindGeneric(Binding(230, "m_Flag"), TransformOf(owner), flag), 100001);
    ASSERT_EQ(Cache().BindGeneric(Binding(230, "m_Toggle"), TransformOf(owner), toggle), 100001);
    // The stored value is 1 when the magnitude is above 0.001: 0.0011 and -0.0011 give 1, while
    // 0.001 and -0.001 give 0. NaN fails every ordered comparison and so gives 0; infinity gives
    // 1.
    const struct
    {
        float written;
        uint8_t stored;
    } cases[] = {{0.001f, 0},   {0.0011f, 1},
                 {-0.5f, 1},    {-0.001f, 0},
                 {0.0f, 0},     {1.0f, 1},
                 {-0.0011f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0},
                 {-0.0f, 0},    {std::numeric_limits<float>::infinity(), 1}};
    for (const auto& c : cases)
    {
        SetBoundCurveFloatValue(flag, c.written);
        SetBoundCurveFloatValue(toggle, c.written);
        uint8_t flagByte = 0;
        // The raw byte is copied out so that the check sees what was really stored, without going
        // through a conversion from bool.
        std::memcpy(&flagByte, &fields->m_Flag, 1);
        EXPECT_EQ(flagByte, c.stored) << c.written;
        EXPECT_EQ(fields->m_Toggle, c.stored) << c.written;
        EXPECT_EQ(GetBoundCurveFloatValue(flag), c.stored != 0 ? 1.0f : 0.0f) << c.written;
    }
    // Writing stores only 0 or 1, but the field can hold another value from elsewhere; reading
    // must still give 1 for any non-zero byte such as 7.
    fields->m_Toggle = 7;
    EXPECT_EQ(GetBoundCurveFloatValue(toggle), 1.0f);
}

TEST_F(CacheTest, ComponentsOfOneClassShareItsTableAndMissingComponentsBindNothing)
{
    GameObject* left = MakeGameObjectWithTransform("Left");
    GameObject* right = MakeGameObjectWithTransform("Right");
    AnimatedFields* leftFields = AddComponent<AnimatedFields>(left);
    MoreAnimatedFields* rightFields = AddComponent<MoreAnimatedFields>(right);
    BoundCurve leftSpeed;
    BoundCurve rightSpeed;
    ASSERT_EQ(Cache().BindGeneric(Binding(230, "m_Speed"), TransformOf(left), leftSpeed), 100002);
    const PropertyBindingTable* table = Cache().GetClassTable(230);
    // The derived component is found through its base class and binds through the base's table.
    ASSERT_EQ(Cache().BindGeneric(Binding(230, "m_Speed"), TransformOf(right), rightSpeed), 100002);
    EXPECT_EQ(Cache().GetClassTable(230), table);
    // The component is of class 231, but the binding asked for 230, so only the table of 230 is
    // used and none is made for the derived class.
    EXPECT_EQ(Cache().GetClassTable(231), nullptr);
    EXPECT_EQ(leftSpeed.targetPtr, &leftFields->m_Speed);
    EXPECT_EQ(rightSpeed.targetPtr, &rightFields->m_Speed);
    EXPECT_EQ(rightSpeed.targetObject, rightFields);

    // No component of the class, a class ID past the tables (16 bits from a file), a class nobody registered.
    for (int classID : {231 /* on Left */, 300, 65535, 120})
    {
        BoundCurve bound = Sentinel();
        EXPECT_EQ(Cache().BindGeneric(Binding(classID, "m_Speed"), TransformOf(left), bound), -1) << classID;
        EXPECT_TRUE(Untouched(bound)) << classID;
    }
    // The accessor has to answer null for an ID past the tables instead of indexing with it.
    EXPECT_EQ(Cache().GetClassTable(300), nullptr);
}

TEST_F(CacheTest, ScriptFieldsBindInsideTheScriptInstanceOnePerScriptClass)
{
    GameObject* first = MakeGameObjectWithTransform("First");
    GameObject* second = MakeGameObjectWithTransform("Second");
    MonoBehaviour* firstGlider = AddScript<Glider>(first);
    MonoBehaviour* secondGlider = AddScript<Glider>(second);
    // Second now has two components of class 114, so the class ID cannot tell them apart; the
    // script reference in the binding has to choose.
    MonoBehaviour* beacon = AddScript<Beacon>(second);
    auto* firstInstance = static_cast<Glider*>(firstGlider->GetInstance());
    auto* secondInstance = static_cast<Glider*>(secondGlider->GetInstance());
    ASSERT_NE(firstInstance, nullptr);

    const auto scriptBinding = [](MonoBehaviour* behaviour, const char* attribute, uint8_t customType = 0)
    {
        GenericBinding binding = Binding(114, attribute, 0x1234u, customType);
        // The binding names the script asset and not the component, so the same binding would fit
        // any behaviour that runs this script.
        binding.script = PPtr<Object>(behaviour->GetScriptInstanceID());
        return binding;
    };
    struct Case
    {
        const char* attribute;
        int result;
        void* target;
        int32_t bindType;
    };
    // Targets are addresses inside the script instance, while targetObject is the MonoBehaviour
    // that owns it. Fields of the MonoBehaviour itself are therefore not found by this route.
    const Case cases[] = {
        {"speed", 100002, &firstInstance->speed, 5},
        {"lift", 100002, &firstInstance->lift, 5},
        {"gliding", 100001, &firstInstance->gliding, 6}, // a script bool is a UInt8 marked as a boolean
        {"gear", -1, nullptr, 0},                        // a script byte is a plain UInt8
        {"laps", -1, nullptr, 0},
        {"m_Enabled", -1, nullptr, 0}, // the behaviour's own field, outside the script instance
        {"m_Name", -1, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        BoundCurve bound = Sentinel();
        EXPECT_EQ(Cache().BindGeneric(scriptBinding(firstGlider, c.attribute), TransformOf(first), bound), c.result)
            << c.attribute;
        EXPECT_EQ(bound.bindType, c.bindType) << c.attribute;
        if (c.result != -1)
        {
            EXPECT_EQ(bound.targetPtr, c.target) << c.attribute;
            EXPECT_EQ(bound.targetObject, firstGlider) << c.attribute;
        }
    }
    ASSERT_EQ(Cache().GetScriptTableCount(), 1u);
    const PropertyBindingTable& gliderTable = Cache().GetScriptTable(0);
    EXPECT_EQ(gliderTable.scriptClass, &scripthost::ClassOf<Glider>());
    EXPECT_EQ(gliderTable.classID, 114u);
    // The three rows are speed, gliding and lift; gear and laps are left out because of their
    // types.
    EXPECT_EQ(gliderTable.recordCount, 3u);

    // A second behaviour of the class shares its table; another class gets its own.
    BoundCurve secondSpeed;
    ASSERT_EQ(Cache().BindGeneric(scriptBinding(secondGlider, "speed"), TransformOf(second), secondSpeed), 100002);
    // The shared table's offset is applied to the second instance, so the address differs although
    // the table count stays at 1.
    EXPECT_EQ(secondSpeed.targetPtr, &secondInstance->speed);
    EXPECT_EQ(Cache().GetScriptTableCount(), 1u);
    BoundCurve lit;
    ASSERT_EQ(Cache().BindGeneric(scriptBinding(beacon, "lit"), TransformOf(second), lit), 100001);
    ASSERT_EQ(Cache().GetScriptTableCount(), 2u);
    // Script tables are kept in the order in which their classes were first bound, so Beacon comes
    // after Glider.
    EXPECT_EQ(Cache().GetScriptTable(1).scriptClass, &scripthost::ClassOf<Beacon>());
    SetBoundCurveFloatValue(lit, 0.0f);
    EXPECT_FALSE(static_cast<Beacon*>(beacon->GetInstance())->lit);
    SetBoundCurveFloatValue(secondSpeed, 4.5f);
    EXPECT_EQ(secondInstance->speed, 4.5f);

    // The enabled flag binds through kind 24 only.
    BoundCurve enabled = Sentinel();
    ASSERT_EQ(Cache().BindGeneric(scriptBinding(firstGlider, "m_Enabled", 24), TransformOf(first), enabled), 100001);
    EXPECT_EQ(enabled.bindType, 24);
    EXPECT_EQ(enabled.targetObject, firstGlider);
    EXPECT_EQ(enabled.customBinding, Cache().GetCustomBinding(24));
    EXPECT_EQ(GetBoundCurveFloatValue(enabled), 1.0f);
    // 0.0005 lies below the 0.001 threshold, so a value that is not zero still disables the
    // behaviour.
    SetBoundCurveFloatValue(enabled, 0.0005f);
    EXPECT_FALSE(firstGlider->GetEnabled());
    EXPECT_EQ(GetBoundCurveFloatValue(enabled), 0.0f);
    SetBoundCurveFloatValue(enabled, 1.0f);
    EXPECT_TRUE(firstGlider->GetEnabled());

    // A script reference that is no script, or a script no behaviour here runs, binds nothing.
    GenericBinding notAScript = scriptBinding(firstGlider, "speed");
    notAScript.script = PPtr<Object>(first);
    BoundCurve bound = Sentinel();
    EXPECT_EQ(Cache().BindGeneric(notAScript, TransformOf(first), bound), -1);
    // Unlike the native case with no matching component, a failed script bind clears the record,
    // so bindType is 0 and not 99.
    EXPECT_EQ(bound.bindType, 0);
    bound = Sentinel();
    EXPECT_EQ(Cache().BindGeneric(scriptBinding(beacon, "intensity"), TransformOf(first), bound), -1);
    EXPECT_EQ(bound.bindType, 0);

    // The tables go when the animation module's engine event list is raised (nothing in the engine does).
    GetEngineEventCallbacks().Invoke(EngineEventCallbacks::kAnimationModule);
    EXPECT_EQ(Cache().GetScriptTableCount(), 0u);
}

TEST_F(CacheTest, CustomKindsBindThroughTheLatestRegistration)
{
    GameObject* owner = MakeGameObjectWithTransform("Panel");
    auto* fields = AddComponent<AnimatedFields>(owner);
    RecordingBinding first(100002);
    RecordingBinding second(100001);
    RecordingBinding refusing(-1);
    Cache().RegisterBinding(230, 21, &first);
    // The slot depends on the kind alone: this registration names class 25, yet it answers the
    // bind on class 230 below.
    Cache().RegisterBinding(25, 21, &second); // replaces the first; the class is only recorded
    Cache().RegisterBinding(230, 22, &refusing);

    // The component has no field of this name. With a custom kind the attribute goes to the
    // binding as it is, and the binding alone decides what it means.
    GenericBinding binding = Binding(230, "m_Anything", 0x1234u, 21);
    BoundCurve bound = Sentinel();
    ASSERT_EQ(Cache().BindGeneric(binding, TransformOf(owner), bound), 100001);
    EXPECT_EQ(first.m_Target, nullptr);
    EXPECT_EQ(second.m_Target, fields);
    // The binding saw the prepared record: kind, itself, the target, and a zero word.
    EXPECT_EQ(second.m_Prepared.bindType, 21);
    EXPECT_EQ(second.m_Prepared.customBinding, &second);
    EXPECT_EQ(second.m_Prepared.targetObject, fields);
    EXPECT_EQ(second.m_Prepared.targetPtr, nullptr);
    EXPECT_EQ(bound.bindType, 21);
    EXPECT_EQ(bound.customBinding, &second);
    EXPECT_EQ(bound.targetObject, fields);
    // The index that BindValue wrote reaches the caller, which shows that the record changed by
    // the binding is the one handed back.
    EXPECT_EQ(GetBoundCurveIndex(bound), binding.attribute + 1);
    SetBoundCurveFloatValue(bound, 3.25f);
    EXPECT_EQ(second.m_Value, 3.25f);
    EXPECT_EQ(GetBoundCurveFloatValue(bound), 3.25f);
    BoundCurve reference = Sentinel();
    GenericBinding pptr = binding;
    pptr.isPPtrCurve = 1;
    // Reference curves enter through their own function but reach the same registered binding,
    // here with the same answer.
    ASSERT_EQ(Cache().BindPPtrGeneric(pptr, TransformOf(owner), reference), 100001);
    SetBoundCurvePPtrValue(reference, 4321);
    EXPECT_EQ(GetBoundCurvePPtrValue(reference), 4321);

    // A binding that refuses, a kind nobody registered, a kind past the table, a missing target: untouched.
    const struct
    {
        int classID;
        // The last two rows use the registered kind 21 on classes of which Panel has no component:
        // it holds a 230, but neither a 231 nor a 114.
        uint8_t kind;
    } failing[] = {{230, 22}, {230, 23}, {230, 20}, {230, 25}, {230, 200}, {231, 21}, {114, 21}};
    for (const auto& f : failing)
    {
        bound = Sentinel();
        // "m_Speed" would bind on class 230 with kind 0, so a -1 here also shows that a failing
        // custom kind does not fall back to the field table.
        EXPECT_EQ(Cache().BindGeneric(Binding(f.classID, "m_Speed", 0x1234u, f.kind), TransformOf(owner), bound), -1)
            << f.classID << " " << int(f.kind);
        EXPECT_TRUE(Untouched(bound)) << f.classID << " " << int(f.kind);
    }

    // The registry keeps every registration in order.
    std::vector<std::pair<int, int>> registrations;
    for (const GenericAnimationBindingCache::Registration& r : Cache().GetRegistrations())
        registrations.emplace_back(r.classID, r.kind);
    // The entry from the fixture's SetUp comes first. The replaced registration (230, 21) stays
    // listed next to its successor, so this list is a record and not a view of the slots.
    EXPECT_THAT(registrations,
                ::testing::ElementsAre(std::pair(114, 24), std::pair(230, 21), std::pair(25, 21), std::pair(230, 22)));
    Cache().UnregisterBinding(21, &first); // not the one in the slot: kept
    EXPECT_EQ(Cache().GetCustomBinding(21), &second);
    Cache().UnregisterBinding(21, &second);
    EXPECT_EQ(Cache().GetCustomBinding(21), nullptr);
    // The recording bindings are locals of this test, while the cache lives on after the body, so
    // each one still in a slot must be taken out before the test ends.
    Cache().UnregisterBinding(22, &refusing);
}

TEST_F(CacheTest, AwakingABoundTargetPassesTheAnimationsMode)
{
    GameObject* owner = MakeGameObjectWithTransform("Panel");
    MonoBehaviour* glider = AddScript<Glider>(owner);
    // A script component's awake with the animation's mode keeps it bound and enabled.
    AwakeBoundTarget(*glider);
    EXPECT_NE(glider->GetInstance(), nullptr);
    EXPECT_TRUE(glider->GetEnabled());
}
} // namespace
} // namespace bindingtest
