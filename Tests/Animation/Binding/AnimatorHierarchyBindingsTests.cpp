// The animator's hierarchy bindings on scene hierarchies: the walk's paths and nodes (a repeated path binds
// its first transform), the trimming of constant transform values against the scene (table of cases), the
// write-back of transforms, floats and object references with their defaults, the awake grouping of in-place
// writes, destroyed targets, the transform-change bits and messages, the avatar transform bindings in both
// modes, a flattened animator's bindings, and avatar indices outside the skeleton.

#include "Runtime/Animation/Binding/AnimationSetBindings.h"
#include "Runtime/Animation/Binding/Hierarchy/AnimatorHierarchyBindings.h"
#include "Runtime/Animation/Velarin/ControllerConstant.h"
#include "Runtime/Animation/Velarin/ValueArray.h"
#include "Tests/Animation/Binding/BindingTestSupport.h"
#include "Tests/Animation/Velarin/ControllerConstantFixture.h"
#include "Tests/Animation/Velarin/CountingAllocator.h"

#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

namespace bindingtest
{
namespace
{
using namespace velarin;

// An object-reference binding that records what it is given.
class ReferenceBinding final : public IAnimationBinding
{
  public:
    // The float half of the interface is inert: this binding is registered for a reference curve,
    // so the tests look at the reference methods below and at nothing returned here.
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    // The setters are const in the interface, so the last id lands in a mutable member, where a
    // test can read it back after ApplyPPtrValues.
    void SetPPtrValue(const BoundCurve&, int32_t id) const override { reference = id; }
    int32_t GetPPtrValue(const BoundCurve&) const override { return reference; }
    bool GenerateBinding(const core::string&, bool, GenericBinding&) const override { return false; }
    int BindValue(Object&, const GenericBinding&, BoundCurve&) const override { return 28; }
    core::string PropertyPathToCurveAttribute(Object&, const core::string&) const override { return {}; }
    core::string CurveAttributeToPropertyPath(const BoundCurve&) const override { return {}; }

    // Starts at 77 so that a default value of 77 proves the bindings asked this object for its
    // current reference when they were created. Each test gets a fresh fixture and therefore a
    // fresh 77.
    mutable int32_t reference = 77;
};

// Links the curve in BindMainClip to the binding registered in SetUp. Both must use this number,
// or the reference curve finds no ReferenceBinding.
constexpr uint8_t kReferenceKind = 23;

// Positions are compared in parent space, so moving the root or the arm does not disturb what is
// expected of a child: the hand stays at (7, 8, 9) wherever its parents go.
Vector3f Local(GameObject* owner)
{
    return owner->GetTransformPtr()->GetLocalPosition();
}

// Holds one scene and the objects built on it. A typical test calls BindMainClip to make the set,
// then Bind to make the bindings and a matching value array, fills slots found with TransformSlot
// or FloatSlot, and finally applies them to the scene.
class HierarchyBindingsTest : public BindingTest
{
  protected:
    // Builds the scene that the main clip addresses. Sibling order matters: the walk visits
    // children in this order, so the arm has to be created before its twin to be the first
    // transform with that path.
    void SetUp() override
    {
        BindingTest::SetUp();
        root = MakeGameObjectWithTransform("Character");
        arm = MakeGameObjectWithTransform("Arm", &TransformOf(root));
        hand = MakeGameObjectWithTransform("Hand", &TransformOf(arm));
        leg = MakeGameObjectWithTransform("Leg", &TransformOf(root));
        tail = MakeGameObjectWithTransform("Tail", &TransformOf(root));
        panel = MakeGameObjectWithTransform("Panel", &TransformOf(root));
        twin = MakeGameObjectWithTransform("Arm", &TransformOf(root)); // the same path as arm, after it
        // The hand and the leg stand exactly where the main clip's constants put them, so those
        // constants can be trimmed unless a test moves one. The arm is animated, and its (1, 2, 3)
        // shows up as a default value instead.
        TransformOf(arm).SetLocalPosition(Vector3f(1, 2, 3));
        TransformOf(hand).SetLocalPosition(Vector3f(7, 8, 9));
        TransformOf(leg).SetLocalPosition(Vector3f(4, 5, 6));
        fields = AddComponent<AnimatedFields>(panel);
        fields->m_Speed = 2.5f;
        glider = AddScript<Glider>(panel);
        // The cache receives a pointer to a member of this fixture, so TearDown has to unregister
        // it before the fixture goes away.
        Cache().RegisterBinding(AnimatedFields::kClassID, kReferenceKind, &references);
    }
    // Runs while the fixture's allocators are still alive. The bindings go first, because they
    // keep listeners on scene objects and were made from the set, which is freed after them. The
    // base class tears down last.
    void TearDown() override
    {
        // Pointers that a test never filled are still null here, so these calls also receive null.
        DestroyAnimatorGenericBindings(generic, m_Heap);
        DestroyAvatarTransformBindings(avatarBindings, m_Heap);
        if (values != nullptr)
            FreeValueArray(values, m_Heap);
        DestroyAnimationSetBindings(set, m_Heap);
        Cache().UnregisterBinding(kReferenceKind, &references);
        BindingTest::TearDown();
    }

    // One layer without mask (a second one, masked to the arm, on request); the float parameter "Speed"
    // defaults to 0.75.
    ControllerConstant* MakeController(bool twoLayers = false)
    {
        // Everything in the controller comes from m_Block and is not freed piece by piece; the
        // memory goes with the fixture.
        ControllerConstant* controller = memory::New<ControllerConstant>(m_Block);
        velarin_test::PointerArray(m_Block, controller->m_LayerCount, controller->m_LayerArray, twoLayers ? 2 : 1);
        if (twoLayers)
        {
            // Both masks list the leg first with weight 1, so a lookup that took the first element
            // without comparing paths would give 1 for both layers. The arm's first element weighs
            // 0 in layer 0 and 1 in layer 1, which is the {0, 1} expected as the root-motion
            // layers.
            for (uint32_t l = 0; l < 2; ++l)
            {
                SkeletonMask* mask = memory::New<SkeletonMask>(m_Block);
                SkeletonMaskElement other{Crc("Leg"), 1.0f};
                SkeletonMaskElement element{Crc("Arm"), l == 0 ? 0.0f : 1.0f};
                SkeletonMaskElement later{Crc("Arm"), 1.0f}; // only the first element of the path counts
                velarin_test::Fill(m_Block, mask->m_Count, mask->m_Data, {other, element, later});
                controller->m_LayerArray[l]->m_SkeletonMask = mask;
            }
        }
        // The parameter's id has to be the same hash as the attribute of the class 95 curve in
        // BindMainClip. That match is how the 0.75 set below becomes the curve's default value.
        ValueArrayConstant* parameters = MakeValueArrayConstant(1, kFloatType, m_Block);
        parameters->m_ValueArray[0].m_ID = Crc("Speed");
        controller->m_Values = parameters;
        controller->m_DefaultValues = MakeValueArray(*parameters, m_Block);
        controller->m_DefaultValues->m_FloatValues[0] = 0.75f;
        return controller;
    }

    // Animated: the arm's position and rotation, the tail's position, the hand's scale, the root's position,
    // the panel's fields "m_Speed" and "m_Color.r", the glider's "speed", the parameter curve "Speed" and an
    // object reference. Constant: the leg at (4, 5, 6), the hand at (7, 8, 9) and a missing transform.
    void BindMainClip(ControllerConstant* controller)
    {
        // A script curve also names its script. The id is taken from the live glider component, so
        // this helper depends on SetUp having added it.
        GenericBinding gliderSpeed = Curve(114, Crc("speed"));
        gliderSpeed.script = PPtr<Object>(glider->GetScriptInstanceID());
        // The ten animated curves come first and the three constant ones last. The 21 is the
        // number of animated components: 3 + 4 + 3 + 3 + 3 for the transforms, 4 floats and 1
        // reference. The nine constants follow the order of the last three curves: leg, hand,
        // missing transform.
        AnimationClip* clip =
            MakeCompiledClip({TransformCurve("Arm", 1), TransformCurve("Arm", 2), TransformCurve("Tail", 1),
                              TransformCurve("Arm/Hand", 3), TransformCurve("", 1), Curve(230, Crc("m_Speed")),
                              Curve(230, Crc("m_Color.r")), gliderSpeed, Curve(95, Crc("Speed"), 0, 0, ""),
                              Curve(230, 5, kReferenceKind, 1), TransformCurve("Leg", 1), TransformCurve("Arm/Hand", 1),
                              TransformCurve("Missing", 1)},
                             0, 21, {4, 5, 6, 7, 8, 9, 1, 1, 1});
        m_Clip = PPtr<AnimationClip>(clip);
        set = CreateAnimationSetBindings(controller, &m_Clip, 1, m_Heap);
        ASSERT_NE(set, nullptr);
        // Five of the eight transform bindings are animated, which makes five the smallest count
        // that trimming can reach. The other three are the constants, including the one whose path
        // has no transform in the scene.
        ASSERT_EQ(set->animatedTransformCount, 5u);
        ASSERT_EQ(set->transformBindingCount, 8u);
    }

    // Needs a set from BindMainClip or from the test itself. It can be called repeatedly, since
    // the previous bindings and values are released first; the table of trimming cases relies on
    // that. It returns void because the ASSERT macros require it.
    void Bind(bool allowOptimization, const AvatarConstant* avatar = nullptr,
              const ControllerConstant* controller = nullptr)
    {
        DestroyAnimatorGenericBindings(generic, m_Heap);
        // The scene is read at this point, both for the default values and for the trimming
        // comparison, so a test has to place its transforms before calling Bind.
        generic = CreateAnimatorGenericBindings(*set, TransformOf(root), avatar, controller, allowOptimization, m_Heap);
        ASSERT_NE(generic, nullptr);
        if (values != nullptr)
            FreeValueArray(values, m_Heap);
        // The array is sized from the slots that survived trimming, so it has to be rebuilt
        // together with the bindings. An array kept from an earlier Bind could have a different
        // number of slots.
        values = MakeValueArray(*generic->memory->activeValues, m_Heap);
        ASSERT_NE(values, nullptr);
    }

    // The set's position in its transform list of (path, attribute), and its per-type value slot.
    int TransformIndex(const char* path, uint32_t attribute) const
    {
        // The root is stored in the set with path 0, so its empty path is translated directly
        // instead of being hashed.
        const uint32_t hash = path[0] == '\0' ? 0 : Crc(path);
        // The position is looked up because the set need not keep the clip's curve order. The
        // result also indexes generic->transformCurves, as long as it is below the trimmed
        // transformCount.
        for (uint32_t i = 0; i < set->transformBindingCount; ++i)
            if (set->transformBindings[i].path == hash && set->transformBindings[i].attribute == attribute)
                return static_cast<int>(i);
        return -1;
    }
    // Positions, rotations and scales live in separate arrays, so a slot is the number of earlier
    // bindings with the same attribute. In a list of arm position, arm rotation, tail position,
    // the tail is at index 2 but in position slot 1. A binding that is not in the set gives -1.
    int TransformSlot(const char* path, uint32_t attribute) const
    {
        const int index = TransformIndex(path, attribute);
        int slot = 0;
        for (int i = 0; i < index; ++i)
            slot += set->transformBindings[i].attribute == attribute ? 1 : 0;
        return index < 0 ? -1 : slot;
    }
    // Float bindings share one array, so the index is the slot and also the position in
    // floatCurves. The path is not compared: each pair of class and attribute must occur once in
    // the set, as in the main clip.
    int FloatSlot(int classID, uint32_t attribute) const
    {
        for (uint32_t i = 0; i < set->floatBindingCount; ++i)
            if (set->floatBindings[i].classID == classID && set->floatBindings[i].attribute == attribute)
                return static_cast<int>(i);
        return -1;
    }

    // Skeleton: the root, the arm, the hand, the leg.
    AvatarConstant* MakeAvatar(std::initializer_list<int32_t> human, int32_t rootMotionNode = -1)
    {
        // The skeleton covers part of the scene: the tail and the panel have no node, which gives
        // the walk transforms without a node index. Parents come before their children, and the
        // hand's parent is node 1, the arm.
        AvatarConstant* avatar = memory::New<AvatarConstant>(m_Block);
        Skeleton* skeleton = memory::New<Skeleton>(m_Block);
        // The two fills share m_Count, so the id list and the node list must have the same length
        // and the same order.
        velarin_test::Fill(m_Block, skeleton->m_Count, skeleton->m_ID, {0u, Crc("Arm"), Crc("Arm/Hand"), Crc("Leg")});
        velarin_test::Fill(m_Block, skeleton->m_Count, skeleton->m_Node,
                           {Node{-1, -1}, Node{0, -1}, Node{1, -1}, Node{0, -1}});
        avatar->m_AvatarSkeleton = skeleton;
        // With an empty list the human count and array stay as constructed, which is how tests ask
        // for an avatar without a human.
        if (human.size() != 0)
            velarin_test::Fill(m_Block, avatar->m_HumanSkeletonIndexCount, avatar->m_HumanSkeletonIndexArray, human);
        avatar->m_RootMotionBoneIndex = rootMotionNode;
        return avatar;
    }

    // Entry i belongs to skeleton node i, so the list must follow the node order of the avatar it
    // is used with.
    SkeletonPose* MakePose(std::initializer_list<math::xform> nodes)
    {
        SkeletonPose* pose = memory::New<SkeletonPose>(m_Block);
        velarin_test::Fill(m_Block, pose->m_Count, pose->m_X, nodes);
        return pose;
    }

    // The rotation is stored as given, without normalising, so that tests can pass a quaternion of
    // length 2 and check that the write-back normalises it. The scale stays as xform constructs
    // it.
    static math::xform At(float x, float y, float z, math::float4 q = math::Float4(0, 0, 0, 1))
    {
        math::xform value;
        value.t = math::Float4(x, y, z, 0);
        value.q = q;
        return value;
    }

    GameObject* root = nullptr;
    GameObject* arm = nullptr;
    GameObject* hand = nullptr;
    GameObject* leg = nullptr;
    GameObject* tail = nullptr;
    GameObject* panel = nullptr;
    GameObject* twin = nullptr;
    AnimatedFields* fields = nullptr;
    MonoBehaviour* glider = nullptr;
    ReferenceBinding references;

    // Backs the constant data: controllers, masks, avatars and poses. What comes from here needs
    // no matching free call.
    memory::ChainedAllocator m_Block{8192};
    // Backs what has a create and destroy pair. Each of those objects must be released with this
    // same allocator, by the test or by TearDown.
    memory::VelarinAllocator m_Heap{kMemAnimation};
    PPtr<AnimationClip> m_Clip;
    // The four pointers start null so that TearDown can run after a test that created only some of
    // them. A test that destroys one itself has to reset or replace the pointer, or it would be
    // released twice.
    AnimationSetBindings* set = nullptr;
    AnimatorGenericBindings* generic = nullptr;
    AvatarTransformBindings* avatarBindings = nullptr;
    ValueArray* values = nullptr;
};

// The hand follows its parent before the leg is visited, which tells depth-first order from
// breadth-first order.
TEST_F(HierarchyBindingsTest, TheWalkGivesPathsDepthFirstAndARepeatedPathBindsItsFirstTransform)
{
    core::vector<HierarchyTransformEntry> entries;
    GenerateTransformBindingMap(TransformOf(root), MakeAvatar({}), false, entries);
    std::vector<uint32_t> paths;
    std::vector<int32_t> nodes;
    for (const HierarchyTransformEntry& entry : entries)
    {
        paths.push_back(entry.path);
        nodes.push_back(entry.nodeIndex);
    }
    EXPECT_EQ(paths, (std::vector<uint32_t>{0, Crc("Arm"), Crc("Arm/Hand"), Crc("Leg"), Crc("Tail"), Crc("Panel"),
                                            Crc("Arm")}));
    // Nodes are found by path, so the twin gets node 1 as well, just like the arm. Being the first
    // transform of a path matters when curves are bound, not in this map.
    EXPECT_EQ(nodes, (std::vector<int32_t>{0, 1, 2, 3, -1, -1, 1}));
    EXPECT_EQ(entries[1].transform, &TransformOf(arm));

    BindMainClip(MakeController());
    Bind(false);
    // Trimming is off, so every transform curve of the set has a record and the set's index can be
    // used directly.
    const BoundCurve& armPosition = generic->transformCurves[TransformIndex("Arm", 1)];
    EXPECT_EQ(armPosition.targetObject, &TransformOf(arm));
    EXPECT_EQ(armPosition.bindType, 1);
}

// Trimming works from the end of the transform list: it drops trailing constants that match the
// scene and stops at the first one that differs. The missing transform has nothing to differ from
// and does not stop it, so the "all equal" case gets down to the five animated bindings.
TEST_F(HierarchyBindingsTest, ConstantTransformValuesEqualToTheSceneAreTrimmed)
{
    BindMainClip(MakeController());
    const int hand = TransformIndex("Arm/Hand", 1);
    const int legIndex = TransformIndex("Leg", 1);
    // A moved transform keeps itself and all bindings before it, hence index + 1. With the leg at
    // index 5 and the hand at 6, moving the hand keeps 7, the unchanged leg included. The
    // tolerance is bracketed from both sides: a difference of about 0.000005 still counts as
    // equal, 0.0001 does not.
    const struct Case
    {
        const char* name;
        bool allow;
        Vector3f handPosition;
        Vector3f legPosition;
        uint32_t kept;
        bool atDefault;
    } cases[] = {
        {"all equal", true, Vector3f(7, 8, 9), Vector3f(4, 5, 6), 5, true},
        {"within the tolerance", true, Vector3f(7, 8, 9.000005f), Vector3f(4.000005f, 5, 6), 5, true},
        {"the hand moved", true, Vector3f(7, 8, 9.0001f), Vector3f(4, 5, 6), static_cast<uint32_t>(hand + 1), false},
        {"the leg moved", true, Vector3f(7, 8, 9), Vector3f(4, 5.5f, 6), static_cast<uint32_t>(legIndex + 1), false},
        {"not allowed", false, Vector3f(7, 8, 9), Vector3f(4, 5, 6), 8, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The member needs this-> because a local index named hand hides it. Both positions are
        // set in every case, so no case inherits a move from the one before.
        TransformOf(this->hand).SetLocalPosition(c.handPosition);
        TransformOf(leg).SetLocalPosition(c.legPosition);
        Bind(c.allow);
        // constantsAtDefault is true just when all constants were dropped. With trimming not
        // allowed it is false, although the scene matches, and all 8 bindings remain.
        EXPECT_EQ(generic->transformCount, c.kept);
        EXPECT_EQ(generic->constantsAtDefault, c.atDefault);
        // Floats and references are always written; the trimmed transforms have no values.
        EXPECT_EQ(generic->memory->activeValues->m_Count, set->floatBindingCount + set->pptrBindingCount + c.kept);
        EXPECT_EQ(generic->floatCount, set->floatBindingCount);
    }
}

TEST_F(HierarchyBindingsTest, TransformValuesAreWrittenAndTheRootSeparately)
{
    BindMainClip(MakeController());
    // Gives the root a position that no curve value uses, so the test can tell a skipped root from
    // a written one.
    TransformOf(root).SetLocalPosition(Vector3f(0.5f, 0, 0));
    Bind(true);
    ASSERT_EQ(generic->transformCount, 5u);
    // Defaults are the scene's current values (fourth component 0).
    const math::float4 armDefault = generic->memory->defaultValues->m_PositionValues[TransformSlot("Arm", 1)];
    EXPECT_EQ(std::vector<float>({armDefault.x, armDefault.y, armDefault.z, armDefault.w}),
              (std::vector<float>{1, 2, 3, 0}));
    // A scale binding on a child adds bit 8.
    EXPECT_EQ(generic->changeMask, 3 | 8);
    // The root's slots are noted apart from the other transforms, with -1 where the set has no
    // such curve. The clip moves the root but does not rotate it.
    EXPECT_EQ(generic->rootPositionIndex, TransformSlot("", 1));
    EXPECT_EQ(generic->rootRotationIndex, -1);
    EXPECT_TRUE(HasRootTransformBinding(*generic));

    values->m_PositionValues[TransformSlot("Arm", 1)] = math::Float4(10, 11, 12, 0);
    values->m_PositionValues[TransformSlot("Tail", 1)] = math::Float4(-1, -2, -3, 0);
    values->m_PositionValues[TransformSlot("", 1)] = math::Float4(3, 3, 3, 0);
    // Length 2 on purpose: the transform must end up with the unit quaternion, z = 2 / 2 = 1.
    values->m_QuaternionValues[TransformSlot("Arm", 2)] = math::Float4(0, 0, 2, 0);
    values->m_ScaleValues[TransformSlot("Arm/Hand", 3)] = math::Float4(2, 3, 4, 0);
    // SetUp has already moved the arm, so its flag is cleared here. Otherwise the check that the
    // write raises no change flag would say nothing.
    TransformOf(arm).SetHasChanged(false);
    // The third argument names the transform to leave out. The root's value (3, 3, 3) is in the
    // array but reaches the scene in the separate root write further down.
    WriteTransformValues(*generic, *values, &TransformOf(root));
    EXPECT_EQ(Local(arm), Vector3f(10, 11, 12));
    EXPECT_EQ(Local(tail), Vector3f(-1, -2, -3));
    EXPECT_EQ(Local(twin), Vector3f(0, 0, 0)); // the second "Arm" is never bound
    const Quaternionf rotation = TransformOf(arm).GetLocalRotation();
    EXPECT_FLOAT_EQ(rotation.z, 1.0f);
    EXPECT_FLOAT_EQ(rotation.w, 0.0f);
    EXPECT_EQ(TransformOf(hand).GetLocalScale(), Vector3f(2, 3, 4));
    // The cached scale kind has to follow the new scale, since it is state derived from it.
    EXPECT_EQ(TransformOf(hand).GetScaleKind(), Transform::ComputeScaleKind(Vector3f(2, 3, 4)));
    EXPECT_EQ(Local(root), Vector3f(0.5f, 0, 0));   // skipped
    EXPECT_FALSE(TransformOf(arm).GetHasChanged()); // no message yet

    WriteRootTransformValues(*generic, *values, TransformOf(root));
    EXPECT_EQ(Local(root), Vector3f(3, 3, 3));
    EXPECT_TRUE(TransformOf(root).GetHasChanged());
}

TEST_F(HierarchyBindingsTest, FloatsAndReferencesAreWrittenWithOneAwakePerObject)
{
    BindMainClip(MakeController());
    // The controller passed here provides the default of the "Speed" parameter; the other float
    // defaults are read from the scene objects.
    Bind(true, nullptr, MakeController());
    auto* gliderInstance = static_cast<Glider*>(glider->GetInstance());
    ASSERT_NE(gliderInstance, nullptr);
    const int speed = FloatSlot(230, Crc("m_Speed"));
    const int red = FloatSlot(230, Crc("m_Color.r"));
    const int script = FloatSlot(114, Crc("speed"));
    const int parameter = FloatSlot(95, Crc("Speed"));
    // The slots are used as array indexes below, so a curve that was not found (-1) has to end the
    // test here.
    ASSERT_GE(speed, 0);
    ASSERT_GE(red, 0);
    ASSERT_GE(script, 0);
    ASSERT_GE(parameter, 0);

    // Defaults: the fields as they are, the parameter's controller default, the reference as it is.
    const float* defaults = generic->memory->defaultValues->m_FloatValues.Get();
    // SetUp wrote the 2.5. The 0.1 and the 1.5 were not set by the fixture: they are the values
    // the components start with.
    EXPECT_EQ(defaults[speed], 2.5f);
    EXPECT_EQ(defaults[red], 0.1f);
    EXPECT_EQ(defaults[script], 1.5f);
    EXPECT_EQ(defaults[parameter], 0.75f);
    ASSERT_EQ(generic->pptrCount, 1u);
    EXPECT_EQ(generic->memory->defaultValues->m_IntValues[0], 77);
    // The parameter curve feeds the animator's own values: nothing in the scene is bound for it.
    EXPECT_EQ(generic->floatCurves[parameter].bindType, kUnbound);

    values->m_FloatValues[speed] = 4.0f;
    values->m_FloatValues[red] = 0.9f;
    values->m_FloatValues[script] = 8.0f;
    values->m_IntValues[0] = 4242;
    ApplyFloatValues(*generic, *values);
    ApplyPPtrValues(*generic, *values);
    EXPECT_EQ(fields->m_Speed, 4.0f);
    EXPECT_EQ(fields->m_Color.r, 0.9f);
    EXPECT_EQ(gliderInstance->speed, 8.0f);
    EXPECT_EQ(references.reference, 4242);
    // Two floats were written to this component, m_Speed and m_Color.r, but records next to each
    // other with the same target share one awake. The reference write through the registered
    // binding adds none.
    EXPECT_EQ(fields->animationAwakes, 1);
}

// Awakes are grouped by runs of equal targets, not by distinct targets. The order fields, other,
// fields makes three runs, so the first component wakes twice and the second once.
TEST_F(HierarchyBindingsTest, InPlaceWritesAlternatingBetweenObjectsAwakeEachRun)
{
    AnimatedFields* other = AddComponent<AnimatedFields>(leg);
    BoundCurve records[3];
    // The records are filled by hand to fix their order, which a created set would decide itself.
    // They live on the stack and register no listeners, so these bindings are not passed to the
    // destroy function.
    records[0] = BoundCurve{&fields->m_Speed, kBindFloat, nullptr, fields};
    records[1] = BoundCurve{&other->m_Speed, kBindFloat, nullptr, other};
    records[2] = BoundCurve{&fields->m_Locked, kBindFloat, nullptr, fields};
    AnimatorGenericBindings bindings;
    bindings.floatCount = 3;
    bindings.floatCurves = records;
    ValueArrayConstant* constant = MakeValueArrayConstant(3, kFloatType, m_Heap);
    ValueArray* three = MakeValueArray(*constant, m_Heap);
    three->m_FloatValues[0] = 1.0f;
    three->m_FloatValues[1] = 2.0f;
    three->m_FloatValues[2] = 3.0f;
    ApplyFloatValues(bindings, *three);
    EXPECT_EQ(fields->animationAwakes, 2);
    EXPECT_EQ(other->animationAwakes, 1);
    EXPECT_EQ(other->m_Speed, 2.0f);
    EXPECT_EQ(fields->m_Locked, 3.0f);
    // TearDown does not know these two objects, so they are released here.
    FreeValueArray(three, m_Heap);
    FreeValueArrayConstant(constant, m_Heap);
}

TEST_F(HierarchyBindingsTest, ADestroyedTargetIsForgottenAndSkipped)
{
    BindMainClip(MakeController());
    Bind(true);
    const int script = FloatSlot(114, Crc("speed"));
    const int speed = FloatSlot(230, Crc("m_Speed"));
    // Shows that the record really pointed at the behaviour, so that the null found after its
    // destruction is a change.
    ASSERT_EQ(generic->floatCurves[script].targetObject, glider);

    // The behaviour goes: its record is cleared; the next write skips it and writes the rest.
    DestroyObjectImmediate(glider);
    const BoundCurve& cleared = generic->floatCurves[script];
    EXPECT_EQ(cleared.bindType, kUnbound);
    EXPECT_EQ(cleared.targetObject, nullptr);
    EXPECT_EQ(cleared.targetPtr, nullptr);
    // The dead target's slot gets a value too. The write must step over the cleared record without
    // using its old pointer and still deliver the 6 to the panel's field.
    values->m_FloatValues[script] = 8.0f;
    values->m_FloatValues[speed] = 6.0f;
    ApplyFloatValues(*generic, *values);
    EXPECT_EQ(fields->m_Speed, 6.0f);

    // A transform goes: the transforms after it still receive their own values.
    const bool armFirst = TransformIndex("Arm", 1) < TransformIndex("Tail", 1);
    // The set decides whether the arm or the tail comes first, and the earlier one has to go: the
    // survivor then lies behind the cleared record. If a skipped record did not use up its slot,
    // the survivor would receive the destroyed transform's position.
    GameObject* first = armFirst ? arm : tail;
    GameObject* second = armFirst ? tail : arm;
    const char* secondPath = armFirst ? "Tail" : "Arm";
    DestroyObjectImmediate(first);
    EXPECT_EQ(generic->transformCurves[TransformIndex(armFirst ? "Arm" : "Tail", 1)].targetObject, nullptr);
    values->m_PositionValues[TransformSlot(secondPath, 1)] = math::Float4(5, 5, 5, 0);
    WriteTransformValues(*generic, *values, nullptr);
    EXPECT_EQ(Local(second), Vector3f(5, 5, 5));

    // Destroying the set afterwards leaves no listener behind on the targets still bound.
    DestroyAnimatorGenericBindings(generic, m_Heap);
    // Reset so that TearDown does not destroy the same bindings again.
    generic = nullptr;
    EXPECT_FALSE(fields->HasEventListeners());
    EXPECT_FALSE(TransformOf(leg).HasEventListeners());
}

TEST_F(HierarchyBindingsTest, ChangeMessagesGoToTheRootOrItsChildren)
{
    // A position-only set sends 3.
    m_Clip = PPtr<AnimationClip>(MakeCompiledClip({TransformCurve("Leg", 1)}, 0, 3, {}));
    // The main clip is not used here because its scale curve would add bit 8 to the mask and its
    // root curve would give the set a root binding.
    set = CreateAnimationSetBindings(MakeController(), &m_Clip, 1, m_Heap);
    ASSERT_NE(set, nullptr);
    Bind(true);
    EXPECT_EQ(generic->changeMask, 3);
    EXPECT_FALSE(HasRootTransformBinding(*generic));

    // A raised flag stays up until it is cleared, so each send needs a clean start to show whom it
    // reached.
    const auto reset = [&]
    {
        for (GameObject* o : {root, arm, leg})
            TransformOf(o).SetHasChanged(false);
    };
    reset();
    SendTransformChangedForBindings(TransformOf(root), generic, nullptr, 0);
    EXPECT_TRUE(TransformOf(root).GetHasChanged());
    reset();
    // With this flag the message starts below the root: the leg is marked and the root itself is
    // not.
    SendTransformChangedForBindings(TransformOf(root), generic, nullptr, kSendTransformChangedToChildren);
    EXPECT_FALSE(TransformOf(root).GetHasChanged());
    EXPECT_TRUE(TransformOf(leg).GetHasChanged());
    reset();
    // With neither generic nor avatar bindings there is no change to report, so the root is not
    // marked.
    SendTransformChangedForBindings(TransformOf(root), nullptr, nullptr, 0);
    EXPECT_FALSE(TransformOf(root).GetHasChanged());
}

TEST_F(HierarchyBindingsTest, AvatarNodesBindTheHumanAndItsAncestorsAndThePoseSkipsTheRootNode)
{
    // Node 2 (the hand) is human; 99 lies outside the skeleton and is ignored.
    avatarBindings = CreateAvatarTransformBindings(TransformOf(root), MakeAvatar({2, 99}), m_Heap);
    ASSERT_NE(avatarBindings, nullptr);
    ASSERT_EQ(avatarBindings->nodeCount, 4u);
    // The hand is human, and its ancestors, the arm and the root, are bound with it. The leg is
    // neither human nor an ancestor of the hand, so its node has no transform.
    EXPECT_EQ(std::vector<Transform*>(avatarBindings->nodeTransforms, avatarBindings->nodeTransforms + 4),
              (std::vector<Transform*>{&TransformOf(root), &TransformOf(arm), &TransformOf(hand), nullptr}));
    EXPECT_EQ(avatarBindings->changeMask, 3);

    // Each entry tests one rule: (9, 9, 9) must not reach the root, the arm's quaternion of length
    // 2 must arrive normalised with y = 1, and the leg's (3, 3, 3) has no transform to go to, so
    // the leg keeps (4, 5, 6).
    const SkeletonPose* pose = MakePose({At(9, 9, 9), At(1, 1, 1, math::Float4(0, 2, 0, 0)), At(2, 2, 2), At(3, 3, 3)});
    WriteSkeletonPoseToTransforms(*avatarBindings, *pose);
    EXPECT_EQ(Local(root), Vector3f(0, 0, 0));
    EXPECT_EQ(Local(arm), Vector3f(1, 1, 1));
    EXPECT_FLOAT_EQ(TransformOf(arm).GetLocalRotation().y, 1.0f);
    EXPECT_EQ(Local(hand), Vector3f(2, 2, 2));
    EXPECT_EQ(Local(leg), Vector3f(4, 5, 6));

    // The hand goes: its node forgets it.
    DestroyObjectImmediate(hand);
    EXPECT_EQ(avatarBindings->nodeTransforms[2], nullptr);
    // Writes once more with an empty node inside the chain; the node must be passed over.
    WriteSkeletonPoseToTransforms(*avatarBindings, *pose);

    // Without a human nothing is bound.
    DestroyAvatarTransformBindings(avatarBindings, m_Heap);
    // An avatar without a human still yields an object with one entry per node, all of them null,
    // and a mask of 0. Callers therefore do not need a special case for it.
    avatarBindings = CreateAvatarTransformBindings(TransformOf(root), MakeAvatar({}), m_Heap);
    ASSERT_NE(avatarBindings, nullptr);
    EXPECT_EQ(avatarBindings->changeMask, 0);
    for (uint32_t i = 0; i < avatarBindings->nodeCount; ++i)
        EXPECT_EQ(avatarBindings->nodeTransforms[i], nullptr) << i;
    DestroyAvatarTransformBindings(avatarBindings, m_Heap);
    // A null avatar is not a failure either: the result is an object with no nodes.
    avatarBindings = CreateAvatarTransformBindings(TransformOf(root), nullptr, m_Heap);
    ASSERT_NE(avatarBindings, nullptr);
    EXPECT_EQ(avatarBindings->nodeCount, 0u);
}

TEST_F(HierarchyBindingsTest, NodeValueIndexesRootMotionLayersAndTheEvaluationContext)
{
    // One controller serves both the set and the bindings. Its two masked layers are what the
    // root-motion weights below are read from.
    ControllerConstant* controller = MakeController(true);
    BindMainClip(controller);
    AvatarConstant* avatar = MakeAvatar({2}, 1);
    Bind(true, avatar, controller);
    const AnimatorBindingMemory& memory = *generic->memory;
    ASSERT_EQ(memory.nodeCount, 4u);
    // nodeValueIndexes leads from a skeleton node to its slots in the position, rotation and scale
    // arrays, so an evaluation can go by node instead of by path. A channel without a value has
    // -1.
    EXPECT_EQ(memory.nodeValueIndexes[1].m_TIndex, TransformSlot("Arm", 1));
    EXPECT_EQ(memory.nodeValueIndexes[1].m_QIndex, TransformSlot("Arm", 2));
    EXPECT_EQ(memory.nodeValueIndexes[2].m_SIndex, TransformSlot("Arm/Hand", 3));
    EXPECT_EQ(memory.nodeValueIndexes[0].m_TIndex, TransformSlot("", 1));
    // The leg's position is constant and trimmed: no slot.
    EXPECT_EQ(memory.nodeValueIndexes[3].m_TIndex, -1);
    // The root-motion node is the arm: layer 0's first arm element weighs 0, layer 1's weighs 1.
    ASSERT_EQ(memory.layerCount, 2u);
    EXPECT_EQ(std::vector<int>(memory.rootMotionLayers, memory.rootMotionLayers + 2), (std::vector<int>{0, 1}));

    ControllerEvalContext context;
    // The context borrows: the checks compare pointers, not contents. It is usable only while the
    // generic bindings, the avatar, the controller and the set are alive.
    FillControllerEvalContext(*generic, context);
    EXPECT_EQ(context.m_AnimatedValueConstant, memory.activeValues);
    EXPECT_EQ(context.m_DefaultValues, memory.defaultValues);
    EXPECT_EQ(context.m_NodeSlotMap, memory.nodeValueIndexes);
    EXPECT_EQ(context.m_LayerGenericRootMotion, memory.rootMotionLayers);
    EXPECT_EQ(context.m_Avatar, avatar);
    EXPECT_EQ(context.m_Controller, controller);
    EXPECT_EQ(context.m_AnimationSet, set->animationSet);
}

// Repeats both creates and refuses one allocation further along each time, until a run finishes
// before reaching the refused one. Every point where a create can stop halfway is visited that
// way.
TEST_F(HierarchyBindingsTest, ACreateThatRunsOutOfMemoryAnywhereLeavesNothingBehind)
{
    ControllerConstant* controller = MakeController(true);
    BindMainClip(controller);
    AvatarConstant* avatar = MakeAvatar({2}, 1);
    for (int failAt = 0;; ++failAt)
    {
        SCOPED_TRACE(failAt);
        // A new heap per round keeps its counts separate. The set, the controller and the avatar
        // were allocated elsewhere, so what is counted belongs to the two creates.
        velarin_test::CountingAllocator heap;
        heap.FailAt(failAt);
        AnimatorGenericBindings* bindings =
            CreateAnimatorGenericBindings(*set, TransformOf(root), avatar, controller, true, heap);
        AvatarTransformBindings* nodes = CreateAvatarTransformBindings(TransformOf(root), avatar, heap);
        // If both creates together need 12 allocations, rounds 0 to 11 each hit the refused one,
        // and round 12 is the first with Calls() <= failAt. That round must succeed and ends the
        // loop.
        const bool done = heap.Calls() <= failAt;
        // (A value array short of memory keeps fewer slots rather than failing, so a refusal need not fail.)
        if (done)
        {
            EXPECT_NE(bindings, nullptr);
            EXPECT_NE(nodes, nullptr);
        }
        // A create that fails has to take back its listeners before it returns null, as the caller
        // then holds nothing to destroy. This is checked before the destroy calls for that reason.
        if (bindings == nullptr)
        {
            EXPECT_FALSE(fields->HasEventListeners());
        }
        DestroyAnimatorGenericBindings(bindings, heap);
        DestroyAvatarTransformBindings(nodes, heap);
        // Zero live allocations covers both outcomes: what a failed create released itself and
        // what the destroy calls released.
        EXPECT_EQ(heap.Live(), 0);
        EXPECT_FALSE(TransformOf(arm).HasEventListeners());
        if (done)
            break;
    }
}

// What the Animator component does with the bindings each frame, until it exists: bind once, then per frame
// write the evaluated values back and send the change messages.
struct TestAnimator
{
    // Keeps references to the transform and the allocator, so both must outlive the animator. In
    // the test it is a local variable and is gone before TearDown frees the set and the scene.
    TestAnimator(const AnimationSetBindings& set, Transform& transform, memory::Allocator& heap)
        : root(transform), allocator(heap)
    {
        generic = CreateAnimatorGenericBindings(set, root, nullptr, nullptr, true, allocator);
        // The values exist only if the bindings do, so a caller that finds values non-null may
        // rely on both. WriteFrame uses the two pointers without checking them.
        values = generic != nullptr ? MakeValueArray(*generic->memory->activeValues, allocator) : nullptr;
    }
    ~TestAnimator()
    {
        FreeValueArray(values, allocator);
        DestroyAnimatorGenericBindings(generic, allocator);
    }
    // The order matters: WriteTransformValues leaves out the root and raises no change flags, so
    // the root is written after it and the change message goes out last, when all positions of the
    // frame are in place.
    void WriteFrame()
    {
        ApplyFloatValues(*generic, *values);
        ApplyPPtrValues(*generic, *values);
        WriteTransformValues(*generic, *values, &root);
        WriteRootTransformValues(*generic, *values, root);
        SendTransformChangedForBindings(root, generic, nullptr, 0);
    }

    Transform& root;
    memory::Allocator& allocator;
    AnimatorGenericBindings* generic = nullptr;
    ValueArray* values = nullptr;
};

TEST_F(HierarchyBindingsTest, ATestAnimatorWritesTheSceneEveryFrame)
{
    BindMainClip(MakeController());
    TestAnimator animator(*set, TransformOf(root), m_Heap);
    // Covers the bindings as well, since values stay null when creating them failed.
    ASSERT_NE(animator.values, nullptr);
    const int speed = FloatSlot(230, Crc("m_Speed"));
    for (int frame = 1; frame <= 3; ++frame)
    {
        SCOPED_TRACE(frame);
        const float f = static_cast<float>(frame);
        animator.values->m_PositionValues[TransformSlot("Tail", 1)] = math::Float4(f, 0, 0, 0);
        animator.values->m_PositionValues[TransformSlot("", 1)] = math::Float4(0, f, 0, 0);
        animator.values->m_FloatValues[speed] = 10.0f * f;
        animator.values->m_IntValues[0] = 100 + frame;
        // Cleared in every frame, so that the raised flag seen afterwards comes from this frame's
        // write and not from an earlier one.
        TransformOf(tail).SetHasChanged(false);
        animator.WriteFrame();
        EXPECT_EQ(Local(tail), Vector3f(f, 0, 0));
        EXPECT_EQ(Local(root), Vector3f(0, f, 0));
        EXPECT_EQ(fields->m_Speed, 10.0f * f);
        EXPECT_EQ(references.reference, 100 + frame);
        // One awake per frame: the panel's two animated fields are written in one run, so after
        // frame 3 the count is 3.
        EXPECT_EQ(fields->animationAwakes, frame);
        EXPECT_TRUE(TransformOf(tail).GetHasChanged());
        // The trimmed constants (the leg, the hand's position) are left to the scene.
        EXPECT_EQ(Local(leg), Vector3f(4, 5, 6));
        EXPECT_EQ(Local(hand), Vector3f(7, 8, 9));
    }
}

// A flattened character: the exposed transforms "Spine", "Decor" and "Extra" directly under the root.
// Skeleton ids are paths ("Hips", "Hips/Spine"); name ids are the transforms' own names, and one name id
// lies past the skeleton's nodes.
class FlattenedBindingsTest : public HierarchyBindingsTest
{
  protected:
    // Adds a second hierarchy beside the base scene. There is no transform for "Hips", and the
    // spine sits directly under the root, so the scene path "Spine" does not match the skeleton
    // path "Hips/Spine". The name ids have to make that connection.
    void SetUp() override
    {
        HierarchyBindingsTest::SetUp();
        flat = MakeGameObjectWithTransform("Flat");
        spine = MakeGameObjectWithTransform("Spine", &TransformOf(flat));
        decor = MakeGameObjectWithTransform("Decor", &TransformOf(flat));
        extra = MakeGameObjectWithTransform("Extra", &TransformOf(flat));
        spineFields = AddComponent<AnimatedFields>(spine);
        decorFields = AddComponent<AnimatedFields>(decor);
        avatar = memory::New<AvatarConstant>(m_Block);
        Skeleton* skeleton = memory::New<Skeleton>(m_Block);
        velarin_test::Fill(m_Block, skeleton->m_Count, skeleton->m_ID, {0u, Crc("Hips"), Crc("Hips/Spine")});
        velarin_test::Fill(m_Block, skeleton->m_Count, skeleton->m_Node, {Node{-1, -1}, Node{0, -1}, Node{1, -1}});
        avatar->m_AvatarSkeleton = skeleton;
        // These positions take the place of the scene's as the reference for trimming: hips at y =
        // 1, spine at y = 2.
        avatar->m_AvatarSkeletonPose = MakePose({At(0, 0, 0), At(0, 1, 0), At(0, 2, 0)});
        // Entry i names node i: "Spine" is entry 2 and so node 2. The skeleton's last node is 2,
        // so "Extra" at entry 5 has a matching name but no node to follow.
        velarin_test::Fill(m_Block, avatar->m_SkeletonNameIDCount, avatar->m_SkeletonNameIDArray,
                           {0u, Crc("Hips"), Crc("Spine"), 5u, 6u, Crc("Extra")});
    }

    GameObject* flat = nullptr;
    GameObject* spine = nullptr;
    GameObject* decor = nullptr;
    GameObject* extra = nullptr;
    AnimatedFields* spineFields = nullptr;
    AnimatedFields* decorFields = nullptr;
    AvatarConstant* avatar = nullptr;
};

TEST_F(FlattenedBindingsTest, FloatsBindThroughSkeletonNodesOnlyAndTransformsTakeTheAvatarPose)
{
    // The two curves without constants are the floats. The six constants are (0, 2, 0) for the
    // spine, equal to the avatar pose, and (0, 1.5, 0) for the hips, where the pose has y = 1.
    m_Clip = PPtr<AnimationClip>(
        MakeCompiledClip({Curve(230, Crc("m_Speed"), 0, 0, "Hips/Spine"), Curve(230, Crc("m_Speed"), 0, 0, "Ghost"),
                          TransformCurve("Hips/Spine", 1), TransformCurve("Hips", 1)},
                         0, 2, {0, 2, 0, 0, 1.5f, 0}));
    set = CreateAnimationSetBindings(MakeController(), &m_Clip, 1, m_Heap);
    ASSERT_NE(set, nullptr);
    generic = CreateAnimatorGenericBindingsFlattened(*set, TransformOf(flat), avatar, nullptr, true, m_Heap);
    ASSERT_NE(generic, nullptr);

    // The spine's field binds through its node; "Ghost" is no node and stays unbound, though "Decor" is no
    // node either.
    int bound = 0;
    // Goes through the list itself because both float curves share class and attribute and differ
    // only in their path, which FloatSlot does not compare.
    for (uint32_t i = 0; i < generic->floatCount; ++i)
    {
        const BoundCurve& record = generic->floatCurves[i];
        if (set->floatBindings[i].path == Crc("Hips/Spine"))
        {
            EXPECT_EQ(record.targetObject, spineFields);
            ++bound;
        }
        else
        {
            EXPECT_EQ(record.bindType, kUnbound);
            EXPECT_NE(record.targetObject, decorFields);
        }
    }
    // Without this count the test would also pass if the spine's curve were absent from the set.
    EXPECT_EQ(bound, 1);

    // No transform records; the spine's constant equals the avatar pose, the hips' (1.5) does not: kept.
    EXPECT_EQ(generic->transformCount, 0u);
    EXPECT_EQ(generic->rootPositionIndex, -1);
    EXPECT_FALSE(generic->constantsAtDefault);
    const AnimatorBindingMemory& memory = *generic->memory;
    const int hips = TransformSlot("Hips", 1);
    EXPECT_EQ(memory.nodeValueIndexes[1].m_TIndex, hips);
    // The default is the pose's y = 1, not the clip's constant 1.5.
    EXPECT_EQ(memory.defaultValues->m_PositionValues[hips].y, 1.0f);
}

TEST_F(FlattenedBindingsTest, ExposedTransformsFollowTheirNodesInWorldSpace)
{
    // Moves the parent away from the origin so that local and world space differ. If the pose were
    // written as a local position, the spine would end up at x = 10 + 5 = 15 instead of 5.
    TransformOf(flat).SetLocalPosition(Vector3f(10, 0, 0));
    avatarBindings = CreateAvatarTransformBindingsFlattened(TransformOf(flat), avatar, m_Heap);
    ASSERT_NE(avatarBindings, nullptr);
    // "Spine" is node 2; "Decor" is none; "Extra" matches a name id past the skeleton: none.
    ASSERT_EQ(avatarBindings->exposedCount, 1u);
    EXPECT_EQ(avatarBindings->exposedTransforms[0].transform, &TransformOf(spine));
    EXPECT_EQ(avatarBindings->exposedTransforms[0].skeletonIndex, 2);
    EXPECT_EQ(avatarBindings->exposedTransforms[0].skeletonIndexForUpdateTransform, 2);
    EXPECT_EQ(avatarBindings->changeMask, 0);

    // Only entry 2 can reach the scene, through the spine. Its quaternion has w = 2 and must
    // arrive normalised, with w = 1.
    const SkeletonPose* global = MakePose({At(0, 0, 0), At(0, 0, 0), At(5, 6, 7, math::Float4(0, 0, 0, 2))});
    WriteGlobalPoseToExposedTransforms(*avatarBindings, *global);
    const Vector3f world = TransformOf(spine).GetPosition();
    EXPECT_FLOAT_EQ(world.x, 5.0f);
    EXPECT_FLOAT_EQ(world.y, 6.0f);
    EXPECT_FLOAT_EQ(world.z, 7.0f);
    EXPECT_FLOAT_EQ(TransformOf(spine).GetLocalRotation().w, 1.0f);

    DestroyObjectImmediate(spine);
    EXPECT_EQ(avatarBindings->exposedTransforms[0].transform, nullptr);
    // The entry remains in the list with a null transform, and the write has to pass over it.
    WriteGlobalPoseToExposedTransforms(*avatarBindings, *global);
}
} // namespace
} // namespace bindingtest
