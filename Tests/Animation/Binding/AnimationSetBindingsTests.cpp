// The animation-set bindings of a controller with hand-made compiled clips: the union of the clips' bindings
// in set order, the transform constants, the value array description, the per-clip curve maps and curve
// counts, the layer masks, the parameter map and the gravity-weight value.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Binding/AnimationSetBindings.h"
#include "Runtime/Animation/Binding/BoundCurve.h"
#include "Runtime/Animation/Velarin/NamedValueIds.h"
#include "Tests/Animation/Binding/BindingTestSupport.h"
#include "Tests/Animation/Velarin/ClipFixture.h"
#include "Tests/Animation/Velarin/ControllerConstantFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace bindingtest
{
namespace
{
using namespace velarin;

bool Same(const GenericBinding& a, const GenericBinding& b)
{
    return a.path == b.path && a.attribute == b.attribute && a.classID == b.classID && a.customType == b.customType &&
           a.isPPtrCurve == b.isPPtrCurve && a.script.GetInstanceID() == b.script.GetInstanceID();
}

// One line per value: "<id> <type> <index>".
std::vector<std::string> Describe(const ValueArrayConstant& values)
{
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < values.m_Count; ++i)
        lines.push_back(std::to_string(values.m_ValueArray[i].m_ID) + " " +
                        std::to_string(values.m_ValueArray[i].m_Type) + " " +
                        std::to_string(values.m_ValueArray[i].m_Index));
    return lines;
}

std::string Line(uint32_t id, uint32_t type, uint32_t index)
{
    return std::to_string(id) + " " + std::to_string(type) + " " + std::to_string(index);
}

std::vector<int> Table(const AnimationSetClip& clip, int table, uint32_t count)
{
    if (clip.m_ValueTables[table] == nullptr)
        return {};
    return std::vector<int>(clip.m_ValueTables[table], clip.m_ValueTables[table] + count);
}

std::vector<int> Mask(const uint8_t* bytes, uint32_t count)
{
    return bytes == nullptr ? std::vector<int>() : std::vector<int>(bytes, bytes + count);
}

class AnimationSetBindingsTest : public BindingTest
{
  protected:
    // Two layers (the second masked to "Arm" with weight 1 and "Leg" with weight 0), parameters "Jump" and
    // "Speed".
    ControllerConstant* MakeController()
    {
        ControllerConstant* controller = memory::New<ControllerConstant>(m_Block);
        velarin_test::PointerArray(m_Block, controller->m_LayerCount, controller->m_LayerArray, 2);
        SkeletonMask* mask = memory::New<SkeletonMask>(m_Block);
        SkeletonMaskElement arm;
        arm.m_PathHash = Crc("Arm");
        arm.m_Weight = 1.0f;
        SkeletonMaskElement leg;
        leg.m_PathHash = Crc("Leg");
        leg.m_Weight = 0.0f;
        velarin_test::Fill(m_Block, mask->m_Count, mask->m_Data, {arm, leg});
        controller->m_LayerArray[1]->m_SkeletonMask = mask;
        ValueArrayConstant* parameters = MakeValueArrayConstant(2, kFloatType, m_Block);
        parameters->m_ValueArray[0].m_ID = Crc("Jump");
        parameters->m_ValueArray[1].m_ID = Crc("Speed");
        controller->m_Values = parameters;
        controller->m_DefaultValues = MakeValueArray(*parameters, m_Block);
        return controller;
    }

    memory::ChainedAllocator m_Block{8192};
    memory::VelarinAllocator m_Heap{kMemAnimation};
};

TEST_F(AnimationSetBindingsTest, TheClipsBindingsMergeIntoOneSetWithPerClipCurveMaps)
{
    const GenericBinding armPosition = TransformCurve("Arm", 1);
    const GenericBinding armScale = TransformCurve("Arm", 3);
    const GenericBinding legPosition = TransformCurve("Leg", 1);
    const GenericBinding legRotation = TransformCurve("Leg", 2);
    const GenericBinding rootPosition = TransformCurve("", 1);
    const GenericBinding fieldSpeed = Curve(230, Crc("m_Speed"));
    const GenericBinding muscle = Curve(95, 7, 8);
    const GenericBinding parameterSpeed = Curve(95, Crc("Speed"));
    const GenericBinding materialSlot = Curve(25, 2, 21, 1);

    // Clip A: 9 animated curves (4 streamed, 5 dense), then the root position and the leg rotation constant.
    AnimationClip* a =
        MakeCompiledClip({armScale, armPosition, fieldSpeed, muscle, parameterSpeed, rootPosition, legRotation}, 4, 5,
                         {0, 1, 0, 0, 0, 0, 1});
    // Clip B: 5 animated curves, then the arm position, the leg rotation (another value) and the same root
    // position constant.
    AnimationClip* b = MakeCompiledClip({legPosition, materialSlot, fieldSpeed, armPosition, legRotation, rootPosition},
                                        0, 5, {5, 5, 5, 0, 0, 1, 0, 0, 1, 0});
    b->GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>(a));
    // Muscle curves found through the index table count; an entry past the clip's curves does not.
    a->GetCompiledClip()->m_IndexArray[0] = 7;
    a->GetCompiledClip()->m_IndexArray[5] = 500;
    b->GetCompiledClip()->m_IndexArray[2] = 13;
    b->GetCompiledClip()->m_IndexArray[9] = 15;
    AnimationClip* bare =
        static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    bare->Reset();
    GameObject* notAClip = MakeGameObjectWithTransform("Other");
    const PPtr<AnimationClip> clips[] = {PPtr<AnimationClip>(a), PPtr<AnimationClip>(b), PPtr<AnimationClip>(bare),
                                         PPtr<AnimationClip>(notAClip->GetInstanceID()), PPtr<AnimationClip>()};

    ControllerConstant* controller = MakeController();
    AnimationSetBindings* set = CreateAnimationSetBindings(controller, clips, 5, m_Heap);
    ASSERT_NE(set, nullptr);

    // Positions by path hash (the root's 0 first, but it is constant), then rotations, then scales; the
    // constant transforms after the animated ones.
    const bool armFirst = Crc("Arm") < Crc("Leg");
    const GenericBinding& firstPosition = armFirst ? armPosition : legPosition;
    const GenericBinding& secondPosition = armFirst ? legPosition : armPosition;
    ASSERT_EQ(set->transformBindingCount, 5u);
    const TransformBinding expectedTransforms[] = {
        {firstPosition.path, 1}, {secondPosition.path, 1}, {legRotation.path, 2}, {armScale.path, 3}, {0, 1}};
    for (uint32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(set->transformBindings[i].path, expectedTransforms[i].path) << i;
        EXPECT_EQ(set->transformBindings[i].attribute, expectedTransforms[i].attribute) << i;
    }
    EXPECT_EQ(set->animatedTransformCount, 4u);
    ASSERT_EQ(set->constantValueCount, 3u);
    EXPECT_EQ(std::vector<float>(set->constantValues, set->constantValues + 3), (std::vector<float>{0, 1, 0}));

    // Floats: the Animator's parameter curve (class 95) before the component field (class 230); the muscle
    // curve gets no slot. The material slot is the one object reference.
    ASSERT_EQ(set->floatBindingCount, 2u);
    EXPECT_TRUE(Same(set->floatBindings[0], parameterSpeed));
    EXPECT_TRUE(Same(set->floatBindings[1], fieldSpeed));
    ASSERT_EQ(set->pptrBindingCount, 1u);
    EXPECT_TRUE(Same(set->pptrBindings[0], materialSlot));

    AnimationSet& animationSet = *set->animationSet;
    ASSERT_NE(animationSet.m_AnimatedValueConstant, nullptr);
    EXPECT_EQ(Describe(*animationSet.m_AnimatedValueConstant),
              (std::vector<std::string>{Line(Crc("Speed"), 1, 0), Line(Crc("m_Speed"), 1, 1), Line(2, 3, 0),
                                        Line(firstPosition.path, 6, 0), Line(secondPosition.path, 6, 1),
                                        Line(legRotation.path, 7, 0), Line(armScale.path, 8, 0), Line(0, 6, 2)}));

    // Per clip, per type, each slot's curve index in that clip (-1: the clip does not animate it).
    const int armSlot = armFirst ? 0 : 1;
    const int legSlot = 1 - armSlot;
    std::vector<int> positionsA(3, -1);
    positionsA[armSlot] = 3;
    positionsA[2] = 9;
    std::vector<int> positionsB(3, -1);
    positionsB[legSlot] = 0;
    positionsB[armSlot] = 5;
    positionsB[2] = 12;
    const AnimationSetClip& clipA = animationSet.m_ClipArray[0];
    const AnimationSetClip& clipB = animationSet.m_ClipArray[1];
    EXPECT_EQ(clipA.m_Clip, a->GetCompiledClip());
    EXPECT_EQ(clipA.m_ClipIndex, 0);
    EXPECT_EQ(clipA.m_IntegerTable, nullptr);
    EXPECT_EQ(Table(clipA, kClipPositionTable, 3), positionsA);
    EXPECT_EQ(Table(clipA, kClipQuaternionTable, 1), (std::vector<int>{12}));
    EXPECT_EQ(Table(clipA, kClipScaleTable, 1), (std::vector<int>{0}));
    EXPECT_EQ(Table(clipA, kClipFloatTable, 2), (std::vector<int>{8, 6}));
    EXPECT_EQ(Table(clipA, kClipIntTable, 1), (std::vector<int>{-1}));
    EXPECT_EQ(clipA.m_BoundCurveCount, 16u); // the leg rotation, animated in the set, ends at 16
    EXPECT_EQ(clipB.m_Clip, b->GetCompiledClip());
    EXPECT_EQ(clipB.m_ClipIndex, 1);
    EXPECT_EQ(clipB.m_IntegerTable, b->GetBindingConstant().pptrCurveMapping.data());
    EXPECT_EQ(Table(clipB, kClipPositionTable, 3), positionsB);
    EXPECT_EQ(Table(clipB, kClipQuaternionTable, 1), (std::vector<int>{8}));
    EXPECT_EQ(Table(clipB, kClipScaleTable, 1), (std::vector<int>{-1}));
    EXPECT_EQ(Table(clipB, kClipFloatTable, 2), (std::vector<int>{-1, 4}));
    EXPECT_EQ(Table(clipB, kClipIntTable, 1), (std::vector<int>{3}));
    EXPECT_EQ(clipB.m_BoundCurveCount, 14u); // animated curves end at 12; the muscle index 13 needs 14
    for (int j : {2, 3, 4})
    {
        const AnimationSetClip& empty = animationSet.m_ClipArray[j];
        EXPECT_EQ(empty.m_Clip, nullptr) << j;
        EXPECT_EQ(empty.m_ClipIndex, -1) << j;
        EXPECT_EQ(empty.m_BoundCurveCount, 0u) << j;
        for (int16_t* table : empty.m_ValueTables)
            EXPECT_EQ(table, nullptr) << j;
    }
    EXPECT_EQ(animationSet.m_IntegerStride, 4);

    // Layer 0 has no skeleton mask: everything. Layer 1: the floats, and what the mask weights ("Arm").
    ASSERT_EQ(animationSet.m_LayerCount, 2u);
    const ValueMask& all = *animationSet.m_LayerMaskArray[0];
    const ValueMask& masked = *animationSet.m_LayerMaskArray[1];
    EXPECT_EQ(Mask(all.m_FloatValues.Get(), all.m_FloatCount), (std::vector<int>{1, 1}));
    EXPECT_EQ(Mask(all.m_PositionValues.Get(), all.m_PositionCount), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(Mask(all.m_IntValues.Get(), all.m_IntCount), (std::vector<int>{1}));
    std::vector<int> maskedPositions(3, 0);
    maskedPositions[armSlot] = 1;
    EXPECT_EQ(Mask(masked.m_FloatValues.Get(), masked.m_FloatCount), (std::vector<int>{1, 1}));
    EXPECT_EQ(Mask(masked.m_IntValues.Get(), masked.m_IntCount), (std::vector<int>{0}));
    EXPECT_EQ(Mask(masked.m_PositionValues.Get(), masked.m_PositionCount), maskedPositions);
    EXPECT_EQ(Mask(masked.m_QuaternionValues.Get(), masked.m_QuaternionCount), (std::vector<int>{0}));
    EXPECT_EQ(Mask(masked.m_ScaleValues.Get(), masked.m_ScaleCount), (std::vector<int>{1}));

    // The Animator curve named after the parameter "Speed" drives it; "Jump" has none. No gravity weight.
    ASSERT_EQ(animationSet.m_ParameterCount, 2u);
    EXPECT_EQ(animationSet.m_ParameterMap[0], -1);
    EXPECT_EQ(animationSet.m_ParameterMap[1], 0);
    EXPECT_EQ(animationSet.m_GravityWeightIndex, -1);

    DestroyAnimationSetBindings(set, m_Heap);
    DestroyAnimationSetBindings(nullptr, m_Heap);
}

TEST_F(AnimationSetBindingsTest, ConstantsStayOnlyWhereEveryClipHoldsTheSameValue)
{
    const GenericBinding position = TransformCurve("Arm", 1);
    const GenericBinding rotation = TransformCurve("Arm", 2);
    const GenericBinding scale = TransformCurve("Leg", 3);
    // Both clips hold the position and the scale constant and equal; the rotation differs in its last float.
    AnimationClip* first = MakeCompiledClip({scale, rotation, position}, 0, 0, {1, 1, 1, 0, 0, 0, 1, 2, 3, 4});
    AnimationClip* second = MakeCompiledClip({position, rotation, scale}, 0, 0, {2, 3, 4, 0, 0, 0, -1, 1, 1, 1});
    const PPtr<AnimationClip> clips[] = {PPtr<AnimationClip>(first), PPtr<AnimationClip>(second)};
    AnimationSetBindings* set = CreateAnimationSetBindings(MakeController(), clips, 2, m_Heap);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->transformBindingCount, 3u);
    EXPECT_EQ(set->animatedTransformCount, 1u);
    EXPECT_EQ(set->transformBindings[0].attribute, 2u); // the animated rotation
    EXPECT_EQ(set->transformBindings[1].attribute, 1u); // then the constants: the position before the scale
    EXPECT_EQ(set->transformBindings[2].attribute, 3u);
    EXPECT_EQ(std::vector<float>(set->constantValues, set->constantValues + set->constantValueCount),
              (std::vector<float>{2, 3, 4, 1, 1, 1}));
    EXPECT_EQ(Describe(*set->animationSet->m_AnimatedValueConstant),
              (std::vector<std::string>{Line(rotation.path, 7, 0), Line(position.path, 6, 0), Line(scale.path, 8, 0)}));
    DestroyAnimationSetBindings(set, m_Heap);
}

TEST_F(AnimationSetBindingsTest, NoClipsGiveEmptyListsAndTheGravityWeightIsFoundByItsName)
{
    ControllerConstant* controller = MakeController();
    EXPECT_EQ(CreateAnimationSetBindings(nullptr, nullptr, 0, m_Heap), nullptr);
    AnimationSetBindings* empty = CreateAnimationSetBindings(controller, nullptr, 0, m_Heap);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->floatBindingCount, 0u);
    EXPECT_EQ(empty->floatBindings, nullptr);
    EXPECT_EQ(empty->pptrBindingCount, 0u);
    EXPECT_EQ(empty->pptrBindings, nullptr);
    EXPECT_EQ(empty->transformBindingCount, 0u);
    EXPECT_EQ(empty->transformBindings, nullptr);
    EXPECT_EQ(empty->constantValueCount, 0u);
    EXPECT_EQ(empty->constantValues, nullptr);
    ASSERT_NE(empty->animationSet->m_AnimatedValueConstant, nullptr);
    EXPECT_EQ(empty->animationSet->m_AnimatedValueConstant->m_Count, 0u);
    EXPECT_EQ(empty->animationSet->m_GravityWeightIndex, -1);
    DestroyAnimationSetBindings(empty, m_Heap);

    const GenericBinding gravity = Curve(95, NamedValueIdByIndex(kGravityWeightNamedValueIndex));
    EXPECT_EQ(gravity.attribute, Crc("GravityWeight"));
    AnimationClip* clip = MakeCompiledClip({Curve(230, Crc("m_Speed")), gravity}, 2, 0, {});
    const PPtr<AnimationClip> clips[] = {PPtr<AnimationClip>(clip)};
    AnimationSetBindings* set = CreateAnimationSetBindings(controller, clips, 1, m_Heap);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->animationSet->m_GravityWeightIndex, 0); // class 95 sorts before 230
    EXPECT_EQ(set->animationSet->m_ParameterMap[0], -1);
    EXPECT_EQ(set->animationSet->m_ParameterMap[1], -1);
    DestroyAnimationSetBindings(set, m_Heap);
}
} // namespace
} // namespace bindingtest
