// Value arrays, masks and the blend kernels over a small constant of every kind.

#include "Runtime/Animation/Velarin/ValueArray.h"
#include "Runtime/Animation/Velarin/VectorMath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace
{
using namespace velarin;
using math::Float4;
using math::float4;

// Components are compared one by one against an absolute tolerance, so q and -q count as different
// here although they describe the same rotation. A test that expects a certain hemisphere relies
// on that.
void ExpectFloat4Near(const float4& actual, const float4& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// Exact comparison, for results that must be plain copies or must come from the same float
// operations as the expected value. 0 and -0 still compare equal, while a NaN on either side
// fails.
void ExpectFloat4Eq(const float4& actual, const float4& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
    EXPECT_EQ(actual.w, expected.w);
}

// One value of every kind: a float, an int, a bool, a position, a rotation and a scale.
class VelarinValueArrays : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The order fixes the index of a value in the constant: float 0, int 1, bool 2, position
        // 3, rotation 4, scale 5. As there is one of each kind, the slot inside its kind is 0,
        // which is why the tests read element [0].
        const uint32_t kinds[] = {kFloatType, kIntType, kBoolType, kPositionType, kQuaternionType, kScaleType};
        constant = MakeValueArrayConstantForKinds(kinds, 6, allocator);
        // IDs run from 1000 to 1005, so an ID never equals its own index and a lookup that mixed
        // the two up would show.
        for (uint32_t i = 0; i < 6; ++i)
            constant->m_ValueArray[i].m_ID = 1000 + i;
        // The mask takes its layout from the constant, so the constant has to be built first.
        // Setting it to 1 selects all its slots; tests that need a narrower selection clear single
        // bytes afterwards.
        mask = MakeValueMask(*constant, allocator);
        SetValueMask(*mask, 1);
    }
    void TearDown() override
    {
        for (ValueArray* values : made)
            FreeValueArray(values, allocator);
        FreeValueMask(mask, allocator);
        FreeValueArrayConstant(constant, allocator);
    }
    // Builds an array with slot 0 filled in for all kinds except the bool, which keeps its initial
    // false. The array is recorded in made and freed by TearDown, so a test must not free it
    // itself.
    ValueArray* Make(float f, int32_t i, const float4& p, const float4& q, const float4& s)
    {
        ValueArray* values = MakeValueArray(*constant, allocator);
        values->m_FloatValues[0] = f;
        values->m_IntValues[0] = i;
        values->m_PositionValues[0] = p;
        values->m_QuaternionValues[0] = q;
        values->m_ScaleValues[0] = s;
        made.push_back(values);
        return values;
    }

    memory::VelarinAllocator allocator{kMemAnimation};
    ValueArrayConstant* constant = nullptr;
    ValueMask* mask = nullptr;
    // Arrays the fixture owns. A test that calls MakeValueArray directly must either push the
    // result here or free it before it ends, but not both.
    std::vector<ValueArray*> made;
};

// Slot numbers count up separately for each kind, except that bools and triggers draw from one
// counter. For bool, trigger, float, bool this gives 0, 1, 0, 2.
TEST_F(VelarinValueArrays, ConstantsNumberSlotsPerKindWithBoolsAndTriggersSharingOne)
{
    const uint32_t kinds[] = {kBoolType, kTriggerType, kFloatType, kBoolType};
    ValueArrayConstant* mixed = MakeValueArrayConstantForKinds(kinds, 4, allocator);
    ASSERT_EQ(mixed->m_Count, 4u);
    EXPECT_EQ(mixed->m_ValueArray[0].m_Index, 0u);
    EXPECT_EQ(mixed->m_ValueArray[1].m_Index, 1u);
    EXPECT_EQ(mixed->m_ValueArray[2].m_Index, 0u);
    EXPECT_EQ(mixed->m_ValueArray[3].m_Index, 2u);
    ValueArray* values = MakeValueArray(*mixed, allocator);
    // Two bools and one trigger make three bool slots.
    EXPECT_EQ(values->m_BoolCount, 3u);
    EXPECT_EQ(values->m_FloatCount, 1u);
    EXPECT_EQ(values->m_IntCount, 0u);
    // A kind with no values gets a null pointer instead of an empty block, so code has to look at
    // the count before it touches the data.
    EXPECT_TRUE(values->m_IntValues.IsNull());
    FreeValueArray(values, allocator);

    // The clone has its own value table, so it is freed separately and both frees are needed.
    ValueArrayConstant* clone = CloneValueArrayConstant(*mixed, allocator);
    EXPECT_NE(clone->m_ValueArray.Get(), mixed->m_ValueArray.Get());
    EXPECT_EQ(clone->m_ValueArray[3].m_Index, 2u);
    FreeValueArrayConstant(clone, allocator);
    FreeValueArrayConstant(mixed, allocator);

    // The lookup turns an ID into an index in the constant, not into a slot within a kind: 1003 is
    // the position at index 3. An unknown ID and a null constant both give -1.
    EXPECT_EQ(LookupValueIndex(constant, 1003), 3);
    EXPECT_EQ(LookupValueIndex(constant, 7), -1);
    EXPECT_EQ(LookupValueIndex(nullptr, 1003), -1);
}

// Neutral means that blending with a new array changes nothing unexpectedly: zero numbers and
// positions, the identity rotation and a scale of one rather than zero.
TEST_F(VelarinValueArrays, NewArraysHoldNeutralValues)
{
    ValueArray* values = MakeValueArray(*constant, allocator);
    made.push_back(values);
    EXPECT_EQ(values->m_FloatValues[0], 0.0f);
    EXPECT_FALSE(values->m_BoolValues[0]);
    ExpectFloat4Eq(values->m_PositionValues[0], Float4(0, 0, 0, 0));
    ExpectFloat4Eq(values->m_QuaternionValues[0], Float4(0, 0, 0, 1));
    ExpectFloat4Eq(values->m_ScaleValues[0], Float4(1, 1, 1, 1));
    // Vector storage must begin on a 16-byte boundary, as aligned four-float loads fault or
    // misbehave otherwise.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values->m_PositionValues.Get()) % 16, 0u);
}

TEST_F(VelarinValueArrays, WeightedSumTakesTheDefaultsOnlyForTheMissingWeight)
{
    // Normalising gives about (0, 0, 0.7071, 0.7071), a rotation by 90 degrees about z.
    const float4 halfTurn = math::Normalize(Float4(0, 0, 1, 1));
    ValueArray* source = Make(2.0f, 5, Float4(4, 8, 12, 0), halfTurn, Float4(2, 2, 2, 1));
    ValueArray* defaults = Make(1.0f, 9, Float4(1, 1, 1, 0), Float4(0, 0, 0, 1), Float4(1, 1, 1, 1));
    ValueArray* result = Make(0, 0, Float4(0, 0, 0, 0), Float4(0, 0, 0, 1), Float4(1, 1, 1, 1));
    const ValueArray* sources[] = {source};
    const float weights[] = {0.25f};

    // The weights add up to 0.25, so the defaults enter with 0.75. The float is 0.25 * 2 + 0.75 *
    // 1 = 1.25 and the position's x is 0.25 * 4 + 0.75 * 1 = 1.75.
    WeightedSumOfValueArrays(defaults, *result, sources, weights, 1, *mask);
    EXPECT_FLOAT_EQ(result->m_FloatValues[0], 0.25f * 2.0f + 0.75f * 1.0f);
    ExpectFloat4Near(result->m_PositionValues[0], Float4(1.75f, 2.75f, 3.75f, 0));
    // Ints are picked, not mixed: the source's 5 wins over the default 9 even at a weight of only
    // 0.25.
    EXPECT_EQ(result->m_IntValues[0], 5);
    // Scales blend as a product of powers, 2^0.25 * 1^0.75, about 1.189. A linear blend would give
    // 1.25.
    ExpectFloat4Near(result->m_ScaleValues[0],
                     Float4(std::pow(2.0f, 0.25f), std::pow(2.0f, 0.25f), std::pow(2.0f, 0.25f), 1.0f));

    // Without defaults the missing 0.75 is simply left out and nothing is rescaled: the float
    // becomes 0.25 * 2 = 0.5 and the position a quarter of the source's.
    WeightedSumOfValueArrays(nullptr, *result, sources, weights, 1, *mask);
    EXPECT_FLOAT_EQ(result->m_FloatValues[0], 0.5f);
    ExpectFloat4Near(result->m_PositionValues[0], Float4(1, 2, 3, 0));
    // A single weighted rotation normalises back to the source.
    ExpectFloat4Near(result->m_QuaternionValues[0], halfTurn);
}

TEST_F(VelarinValueArrays, WeightedSumAlignsRotationHemispheresAndCarriesScaleSigns)
{
    // Already of unit length, since 0.36 + 0.64 = 1, so the blended rotation can be compared with
    // q directly.
    const float4 q = math::Normalize(Float4(0, 0.6f, 0, 0.8f));
    ValueArray* a = Make(0, 1, Float4(0, 0, 0, 0), q, Float4(4, -1, 1, 1));
    // The negated q is the same rotation in the opposite hemisphere. Summed as they stand, 0.5 q
    // and -0.5 q would cancel to zero and leave nothing to normalise, so the kernel has to flip
    // one of them first.
    ValueArray* b = Make(0, 2, Float4(0, 0, 0, 0), q * -1.0f, Float4(1, 1, -9, 1));
    ValueArray* result = Make(0, 0, Float4(0, 0, 0, 0), Float4(0, 0, 0, 1), Float4(1, 1, 1, 1));
    const ValueArray* sources[] = {a, b};
    const float weights[] = {0.5f, 0.5f};
    WeightedSumOfValueArrays(nullptr, *result, sources, weights, 2, *mask);
    ExpectFloat4Near(result->m_QuaternionValues[0], q);
    // The magnitudes are 4^0.5 = 2, 1 and 9^0.5 = 3. In y and z the two sources have opposite
    // signs, and the result carries b's: plus in y, minus in z. The sign has to be handled apart
    // from the power, which is not real for a negative base.
    ExpectFloat4Near(result->m_ScaleValues[0], Float4(2, 1, -3, 1), 1e-5f);
    // Ties go to the first source.
    EXPECT_EQ(result->m_IntValues[0], 1);
}

// The step rewrites the destination in place as its difference from the start: numbers and
// positions are subtracted, scales divided. A zero in the start scale would mean a division by
// zero, and the largest float stands in for the reciprocal.
TEST_F(VelarinValueArrays, RelativeToAZeroStartScaleGivesTheLargestFloatTimesTheDestination)
{
    ValueArray* start = Make(1.0f, 0, Float4(1, 1, 1, 0), Float4(0, 0, 0, 1), Float4(0, 2, 1, 1));
    ValueArray* destination = Make(3.0f, 4, Float4(2, 3, 4, 0), Float4(0, 0, 0, 1), Float4(0.5f, 3, 1e-38f, 1));
    RelativeToValueArray(*start, *destination, *mask);
    // The start's x scale is 0, so the expected value is 0.5 times the largest float, which is
    // still finite.
    EXPECT_EQ(destination->m_ScaleValues[0].x, 0.5f * 3.4028235e38f);
    // The ordinary case is a ratio, 3 / 2 = 1.5.
    EXPECT_EQ(destination->m_ScaleValues[0].y, 1.5f);
    EXPECT_EQ(destination->m_FloatValues[0], 2.0f);
    ExpectFloat4Eq(destination->m_PositionValues[0], Float4(1, 2, 3, 0));
    // Ints have no relative form here and stay as they were, although the mask selects them.
    EXPECT_EQ(destination->m_IntValues[0], 4);

    // Only the reciprocal is limited, not the product: 4 times the largest float overflows to
    // infinity, and callers must expect that.
    ValueArray* overflow = Make(0, 0, Float4(0, 0, 0, 0), Float4(0, 0, 0, 1), Float4(4, 1, 1, 1));
    RelativeToValueArray(*start, *overflow, *mask);
    EXPECT_TRUE(std::isinf(overflow->m_ScaleValues[0].x));
}

TEST_F(VelarinValueArrays, InvertingAMaskTwiceRestoresItAndTheAlgebraWorksPerByte)
{
    // Only two bytes are set; the others keep the 0 a new mask starts with. The 1 expected in the
    // inverted int byte depends on that.
    ValueMask* other = MakeValueMask(*constant, allocator);
    other->m_FloatValues[0] = 1;
    other->m_ScaleValues[0] = 1;
    ValueMask* copy = MakeValueMask(*constant, allocator);
    CopyValueMask(*copy, *other);
    InvertValueMask(*copy);
    EXPECT_EQ(copy->m_FloatValues[0], 0);
    EXPECT_EQ(copy->m_IntValues[0], 1);
    InvertValueMask(*copy);
    EXPECT_EQ(copy->m_FloatValues[0], 1);
    EXPECT_EQ(copy->m_IntValues[0], 0);
    EXPECT_EQ(copy->m_ScaleValues[0], 1);
    // The constant holds a bool, yet the mask reports no bool bytes, so a loop over bools must not
    // index the mask with the constant's count.
    EXPECT_EQ(copy->m_BoolCount, 0u);

    SetValueMask(*copy, 0);
    copy->m_IntValues[0] = 1;
    // Uniting works in place on the first mask. Now the int bit comes from copy, the float bit
    // from other, and the position is set in neither.
    UniteValueMask(*copy, *other);
    EXPECT_EQ(copy->m_IntValues[0], 1);
    EXPECT_EQ(copy->m_FloatValues[0], 1);
    EXPECT_EQ(copy->m_PositionValues[0], 0);
    // The int was set only in copy and drops out, while the float is set in both masks and stays.
    IntersectValueMask(*copy, *other);
    EXPECT_EQ(copy->m_IntValues[0], 0);
    EXPECT_EQ(copy->m_FloatValues[0], 1);
    // The inverted copy leaves the source as it was.
    CopyInvertedValueMask(*copy, *other);
    EXPECT_EQ(copy->m_FloatValues[0], 0);
    EXPECT_EQ(copy->m_IntValues[0], 1);
    EXPECT_EQ(copy->m_PositionValues[0], 1);
    EXPECT_EQ(copy->m_ScaleValues[0], 0);
    EXPECT_EQ(other->m_FloatValues[0], 1);
    FreeValueMask(copy, allocator);
    FreeValueMask(other, allocator);
}

TEST_F(VelarinValueArrays, OverrideLayerAtFullWeightCopiesTheSourceExactly)
{
    // Not normalised: a full-weight override must not renormalise it.
    const float4 unnormalised = Float4(0.1f, 0.2f, 0.3f, 0.4f);
    ValueArray* defaults = Make(0, 0, Float4(0, 0, 0, 0), Float4(0, 0, 0, 1), Float4(1, 1, 1, 1));
    ValueArray* source = Make(2.5f, 3, Float4(1, 2, 3, 0), unnormalised, Float4(-2, 3, 4, 1));
    ValueArray* destination = Make(9.0f, 1, Float4(7, 7, 7, 0), Float4(0, 1, 0, 0), Float4(5, 5, 5, 1));
    // A byte of 1 in this mask means that no layer has written the slot yet.
    ValueMask* unwritten = MakeValueMask(*constant, allocator);
    SetValueMask(*unwritten, 1);
    // At weight 1 the formula base + w (source - base) could still round, and the checks below are
    // exact, so this weight has to come out as a plain copy. It also keeps the sign of the -2
    // scale.
    LayerValueArray(*defaults, *source, *mask, 1.0f, false, *destination, *unwritten);
    EXPECT_EQ(destination->m_FloatValues[0], 2.5f);
    EXPECT_EQ(destination->m_IntValues[0], 3);
    ExpectFloat4Eq(destination->m_PositionValues[0], Float4(1, 2, 3, 0));
    ExpectFloat4Eq(destination->m_QuaternionValues[0], unnormalised);
    ExpectFloat4Eq(destination->m_ScaleValues[0], Float4(-2, 3, 4, 1));
    // The layer clears the bytes of the slots it wrote, so that a following layer blends over this
    // result instead of starting again from the defaults.
    EXPECT_EQ(unwritten->m_FloatValues[0], 0);
    EXPECT_EQ(unwritten->m_QuaternionValues[0], 0);
    FreeValueMask(unwritten, allocator);
}

TEST_F(VelarinValueArrays, LayersBlendFromTheDefaultsWhereNothingWasWrittenYet)
{
    ValueArray* defaults = Make(1.0f, 10, Float4(1, 1, 1, 0), Float4(0, 0, 0, 1), Float4(1, 1, 1, 1));
    ValueArray* source = Make(3.0f, 20, Float4(3, 5, 7, 0), Float4(0, 0, 0, -1), Float4(4, 4, 4, 1));
    // The destination's values lie far from the defaults, so a blend that starts from the wrong
    // base gives a clearly different number.
    ValueArray* destination = Make(100.0f, 30, Float4(100, 100, 100, 0), Float4(1, 0, 0, 0), Float4(9, 9, 9, 1));
    ValueMask* unwritten = MakeValueMask(*constant, allocator);

    // With fresh set, all slots count as unwritten and the base is the defaults; without it, the
    // base is what the destination already holds.
    struct Case
    {
        float weight;
        bool additive;
        bool fresh;
        float expectedFloat;
        int32_t expectedInt;
        float4 expectedPosition;
        float4 expectedScale;
    };
    // Traced for the float, case one is 1 + 0.5 * (3 - 1) = 2 and case three is 100 + 0.5 * 3 =
    // 101.5. The scales are 4^0.5 = 2 and 9 * 4^0.5 = 18. Weights 0.5 and 0.51 sit on the two
    // sides of the switch for ints, and the additive layer leaves the int at 30.
    const Case cases[] = {
        // Override from the defaults: base + w (source - base); ints keep the base up to 0.5.
        {0.5f, false, true, 2.0f, 10, Float4(2, 3, 4, 0), Float4(2, 2, 2, 1)},
        {0.51f, false, true, 1.0f + 0.51f * 2.0f, 20, Float4(1 + 0.51f * 2, 1 + 0.51f * 4, 1 + 0.51f * 6, 0),
         Float4(std::pow(4.0f, 0.51f), std::pow(4.0f, 0.51f), std::pow(4.0f, 0.51f), 1)},
        // Additive over what an earlier layer wrote: base + w source, scales multiplied by source^w.
        {0.5f, true, false, 101.5f, 30, Float4(101.5f, 102.5f, 103.5f, 0), Float4(18, 18, 18, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "weight " << c.weight << " additive " << c.additive);
        // A layer step writes into the destination, so its values are put back before the next
        // case; otherwise the third case would build on the second one's result.
        destination->m_FloatValues[0] = 100.0f;
        destination->m_IntValues[0] = 30;
        destination->m_PositionValues[0] = Float4(100, 100, 100, 0);
        destination->m_ScaleValues[0] = Float4(9, 9, 9, 1);
        destination->m_QuaternionValues[0] = Float4(0, 0, 0, 1);
        // This must be set anew as well, because the previous case has cleared it.
        SetValueMask(*unwritten, c.fresh ? 1 : 0);
        LayerValueArray(*defaults, *source, *mask, c.weight, c.additive, *destination, *unwritten);
        EXPECT_FLOAT_EQ(destination->m_FloatValues[0], c.expectedFloat);
        EXPECT_EQ(destination->m_IntValues[0], c.expectedInt);
        ExpectFloat4Near(destination->m_PositionValues[0], c.expectedPosition, 1e-5f);
        ExpectFloat4Near(destination->m_ScaleValues[0], c.expectedScale, 1e-5f);
        // The source rotation (0, 0, 0, -1) is the identity in the other hemisphere: the override flips it.
        ExpectFloat4Near(destination->m_QuaternionValues[0], c.additive ? Float4(0, 0, 0, -1) : Float4(0, 0, 0, 1));
        // The byte ends at 0 whether it started as 1 or as 0, and for additive layers as well as
        // for overrides.
        EXPECT_EQ(unwritten->m_FloatValues[0], 0);
    }
    FreeValueMask(unwritten, allocator);
}

TEST_F(VelarinValueArrays, AddScaledDifferenceAndMaskedCopiesTouchOnlySelectedSlots)
{
    ValueArray* a = Make(3.0f, 1, Float4(3, 3, 3, 0), math::Normalize(Float4(0, 0, 1, 1)), Float4(4, 4, 4, 1));
    ValueArray* b = Make(1.0f, 2, Float4(1, 1, 1, 0), Float4(0, 0, 0, 1), Float4(2, 2, 2, 1));
    ValueArray* destination = Make(10.0f, 3, Float4(10, 10, 10, 0), Float4(0, 0, 0, 1), Float4(1, 1, 1, 1));
    // Leaves the int out, so the destination must keep its 3.
    mask->m_IntValues[0] = 0;
    // Adds half of what separates a from b: the float is 10 + 0.5 * (3 - 1) = 11, and the scale is
    // multiplied by (4 / 2)^0.5.
    AddScaledValueDifference(*a, *b, *destination, 0.5f, *mask);
    EXPECT_FLOAT_EQ(destination->m_FloatValues[0], 11.0f);
    ExpectFloat4Near(destination->m_PositionValues[0], Float4(11, 11, 11, 0));
    ExpectFloat4Near(destination->m_ScaleValues[0], Float4(std::sqrt(2.0f), std::sqrt(2.0f), std::sqrt(2.0f), 1));
    // Since b is the identity, the difference is a's rotation itself. Weighting halves x, y and z,
    // keeps w and normalises, which gives about 53 degrees here and not the 45 an exact half of
    // the angle would be.
    ExpectFloat4Near(destination->m_QuaternionValues[0], math::Normalize(Float4(0, 0, 0.5f, 1)));
    EXPECT_EQ(destination->m_IntValues[0], 3);

    // Now neither the float nor the int is selected, so the float stays at 11 while the position
    // is taken over.
    mask->m_FloatValues[0] = 0;
    CopyValuesUnderMask(*a, *destination, *mask);
    EXPECT_FLOAT_EQ(destination->m_FloatValues[0], 11.0f);
    ExpectFloat4Eq(destination->m_PositionValues[0], Float4(3, 3, 3, 0));

    // This copy takes no mask, so the float and the int arrive too although their mask bytes are
    // 0.
    CopyValueArray(*b, *destination);
    EXPECT_EQ(destination->m_FloatValues[0], 1.0f);
    EXPECT_EQ(destination->m_IntValues[0], 2);
}

TEST_F(VelarinValueArrays, MapsCopyOnlyBetweenValuesOfTheSameKind)
{
    // Destination: a float and a position; the map takes the source's float and, for the position, the
    // source's int (a kind mismatch, skipped).
    const uint32_t kinds[] = {kFloatType, kPositionType};
    ValueArrayConstant* other = MakeValueArrayConstantForKinds(kinds, 2, allocator);
    ValueArray* source = Make(4.5f, 8, Float4(1, 2, 3, 0), Float4(0, 0, 0, 1), Float4(1, 1, 1, 1));
    ValueArray* pulled = MakeValueArray(*other, allocator);
    made.push_back(pulled);
    // In a pull, entry i belongs to value i of the destination and names the value of the source
    // to read.
    const int32_t pullMap[] = {0, 1};
    PullValuesThroughMap(*constant, *source, *other, *pulled, pullMap);
    EXPECT_EQ(pulled->m_FloatValues[0], 4.5f);
    // The skipped position still holds the zero it was created with.
    ExpectFloat4Eq(pulled->m_PositionValues[0], Float4(0, 0, 0, 0));

    ValueArray* pushed = Make(0, 0, Float4(0, 0, 0, 0), Float4(0, 0, 0, 1), Float4(1, 1, 1, 1));
    pulled->m_PositionValues[0] = Float4(7, 8, 9, 0);
    // In a push the map is read the other way: entry i belongs to value i of the source and names
    // the destination value. Value 1, the position, goes to index 3 of the fixture's constant,
    // which is a position too.
    const int32_t pushMap[] = {0, 3};
    PushValuesThroughMap(*other, *pulled, *constant, *pushed, pushMap);
    EXPECT_EQ(pushed->m_FloatValues[0], 4.5f);
    ExpectFloat4Eq(pushed->m_PositionValues[0], Float4(7, 8, 9, 0));
    // The array pulled was laid out by this constant but is freed later, by TearDown, which needs
    // only the array and the allocator.
    FreeValueArrayConstant(other, allocator);
}
} // namespace

namespace
{
// Long arrays whose masks mix whole, empty and patchy blocks: the kernels' block paths must give, slot by
// slot, what the formulas give.
class VelarinLongValueArrays : public ::testing::Test
{
  protected:
    // Neither 150 nor 70 is a multiple of 4, 8 or 16, so there are slots left over after whole
    // blocks of those sizes.
    static constexpr uint32_t kFloats = 150;
    static constexpr uint32_t kVectors = 70;

    void SetUp() override
    {
        std::vector<uint32_t> kinds;
        kinds.insert(kinds.end(), kFloats, kFloatType);
        kinds.insert(kinds.end(), kVectors, kPositionType);
        kinds.insert(kinds.end(), kVectors, kQuaternionType);
        constant = MakeValueArrayConstantForKinds(kinds.data(), static_cast<uint32_t>(kinds.size()), allocator);
        mask = MakeValueMask(*constant, allocator);
        unwritten = MakeValueMask(*constant, allocator);
        for (uint32_t i = 0; i < kFloats; ++i)
        {
            // Slots 0 to 63 are all selected. From 64 to 100 there are only zeros and, at
            // multiples of 7, twos; above 100 the slots not divisible by 3 are selected. A byte of
            // 2 is not zero but does not select either: the tests expect such slots to stay
            // unchanged.
            mask->m_FloatValues[i] = (i < 64 || (i > 100 && i % 3 != 0)) ? 1 : (i % 7 == 0 ? 2 : 0);
            // Slots 16 to 31 form a solid unwritten run and multiples of 5 are scattered through
            // the rest, so written and unwritten slots meet inside the fully selected part.
            unwritten->m_FloatValues[i] = (i >= 16 && i < 32) || i % 5 == 0 ? 1 : 0;
        }
        for (uint32_t i = 0; i < kVectors; ++i)
        {
            // After 64 selected slots only 64, 66 and 68 follow. Positions and rotations share the
            // pattern, and the weighted sum test relies on that when it checks both after looking
            // at the rotation's byte alone.
            mask->m_PositionValues[i] = mask->m_QuaternionValues[i] = (i < 64 || i % 2 == 0) ? 1 : 0;
            unwritten->m_PositionValues[i] = unwritten->m_QuaternionValues[i] = i >= 16 && i < 40 ? 1 : 0;
        }
        // Index k fixes the role listed at the arrays member, and the tests address the arrays by
        // that number. Shifting by k keeps them apart: float slot 10 holds 3.7, 0.7, -2.3 and
        // -5.3.
        for (int k = 0; k < 4; ++k)
        {
            ValueArray* values = MakeValueArray(*constant, allocator);
            for (uint32_t i = 0; i < kFloats; ++i)
                values->m_FloatValues[i] = 0.37f * i - 3.0f * k;
            for (uint32_t i = 0; i < kVectors; ++i)
            {
                values->m_PositionValues[i] = Float4(0.5f * i, -1.0f * k, 0.25f * i * k, 0);
                // The mix of signs makes rotations fall in opposite hemispheres. Between arrays 0
                // and 1 the dot product before normalising is 0.0004 i * i - 0.16, negative below
                // slot 20 and positive above it, so both branches of the hemisphere test are used
                // within one array.
                values->m_QuaternionValues[i] =
                    math::Normalize(Float4(0.02f * i, k - 1.5f, 0.3f, k % 2 ? -1.0f : 1.0f));
            }
            arrays.push_back(values);
        }
    }
    void TearDown() override
    {
        for (ValueArray* values : arrays)
            FreeValueArray(values, allocator);
        FreeValueMask(unwritten, allocator);
        FreeValueMask(mask, allocator);
        FreeValueArrayConstant(constant, allocator);
    }

    // The destination's rotations and their unwritten bytes before a layer step.
    struct Rotations
    {
        std::vector<float4> values;
        std::vector<uint8_t> fresh;
    };
    // Must be called before the layer step, because that step overwrites the destination's
    // rotations and clears the unwritten bytes. The vectors are copies, not views.
    Rotations RotationsBefore() const
    {
        const float4* values = arrays[3]->m_QuaternionValues.Get();
        const uint8_t* fresh = unwritten->m_QuaternionValues.Get();
        return {std::vector<float4>(values, values + kVectors), std::vector<uint8_t>(fresh, fresh + kVectors)};
    }
    // After the layer step each selected rotation is blend(base, source), base being the default where nothing
    // was written yet; the others are as they were.
    template <class Blend> void ExpectRotations(const Rotations& before, Blend blend) const
    {
        // The comparison is exact, so blend has to do the same float operations in the same order
        // as the kernel. The source is read from arrays[1] at this moment, so this check must run
        // before anything rewrites that array.
        for (uint32_t i = 0; i < kVectors; ++i)
        {
            const float4 base = before.fresh[i] == 1 ? arrays[0]->m_QuaternionValues[i] : before.values[i];
            ExpectFloat4Eq(arrays[3]->m_QuaternionValues[i], mask->m_QuaternionValues[i] == 1
                                                                 ? blend(base, arrays[1]->m_QuaternionValues[i])
                                                                 : before.values[i]);
        }
    }

    memory::VelarinAllocator allocator{kMemAnimation};
    ValueArrayConstant* constant = nullptr;
    ValueMask* mask = nullptr;
    ValueMask* unwritten = nullptr;
    std::vector<ValueArray*> arrays; // defaults, two sources, destination
};

TEST_F(VelarinLongValueArrays, WeightedSumMatchesTheFormulaSlotBySlot)
{
    ValueArray& defaults = *arrays[0];
    ValueArray& destination = *arrays[3];
    const ValueArray* sources[] = {arrays[1], arrays[2]};
    const float weights[] = {0.5f, 0.3f};
    // Computed from the same sum instead of written as 0.2f, because the rounded results can
    // differ and the floats below are compared for equality.
    const float rest = 1.0f - (0.5f + 0.3f);
    // The destination is overwritten in place, so the values that unselected slots must keep are
    // saved first.
    std::vector<float> before(destination.m_FloatValues.Get(), destination.m_FloatValues.Get() + kFloats);
    std::vector<float4> rotationsBefore(destination.m_QuaternionValues.Get(),
                                        destination.m_QuaternionValues.Get() + kVectors);
    WeightedSumOfValueArrays(&defaults, destination, sources, weights, 2, *mask);
    for (uint32_t i = 0; i < kFloats; ++i)
    {
        // Slots whose byte is 2 fall into the unchanged branch.
        const float expected = mask->m_FloatValues[i] == 1
                                   ? 0.5f * sources[0]->m_FloatValues[i] + 0.3f * sources[1]->m_FloatValues[i] +
                                         rest * defaults.m_FloatValues[i]
                                   : before[i];
        EXPECT_EQ(destination.m_FloatValues[i], expected) << i;
    }
    for (uint32_t i = 0; i < kVectors; ++i)
    {
        if (mask->m_QuaternionValues[i] != 1)
        {
            ExpectFloat4Eq(destination.m_QuaternionValues[i], rotationsBefore[i]);
            continue;
        }
        // The sum starts at zero, so the first dot product is 0 and the first source keeps its
        // sign. Later parts are flipped towards the running sum, not towards the first source, and
        // the defaults come last; changing that order changes the result.
        float4 sum = Float4(0, 0, 0, 0);
        const float4* parts[] = {&sources[0]->m_QuaternionValues[i], &sources[1]->m_QuaternionValues[i],
                                 &defaults.m_QuaternionValues[i]};
        const float w[] = {0.5f, 0.3f, rest};
        for (int k = 0; k < 3; ++k)
            sum = sum + *parts[k] * (math::Dot4(sum, *parts[k]) < 0.0f ? -w[k] : w[k]);
        ExpectFloat4Eq(destination.m_QuaternionValues[i], math::Normalize(sum));
        // Reached only for selected slots, as the loop has skipped the others.
        ExpectFloat4Eq(destination.m_PositionValues[i], sources[0]->m_PositionValues[i] * 0.5f +
                                                            sources[1]->m_PositionValues[i] * 0.3f +
                                                            defaults.m_PositionValues[i] * rest);
    }
}

TEST_F(VelarinLongValueArrays, OverrideLayerMatchesTheFormulaSlotBySlot)
{
    ValueArray& defaults = *arrays[0];
    ValueArray& source = *arrays[1];
    ValueArray& destination = *arrays[3];
    const float w = 0.4f;
    std::vector<float> before(destination.m_FloatValues.Get(), destination.m_FloatValues.Get() + kFloats);
    // Saved because the layer clears the bytes it uses to choose the base.
    std::vector<uint8_t> fresh(unwritten->m_FloatValues.Get(), unwritten->m_FloatValues.Get() + kFloats);
    const Rotations rotations = RotationsBefore();
    LayerValueArray(defaults, source, *mask, w, false, destination, *unwritten);
    for (uint32_t i = 0; i < kFloats; ++i)
    {
        const bool selected = mask->m_FloatValues[i] == 1;
        const float base = fresh[i] == 1 ? defaults.m_FloatValues[i] : before[i];
        // Slot 16 is unwritten, so its base is the default 5.92, and with source 2.92 it becomes
        // 5.92 + 0.4 * (-3) = 4.72. Slot 1 has been written, so its base is the destination's
        // -8.63, and with source -2.63 it becomes -6.23.
        EXPECT_EQ(destination.m_FloatValues[i], selected ? base + w * (source.m_FloatValues[i] - base) : before[i])
            << i;
        // An unselected slot keeps its byte too, so a later layer that does select it still starts
        // from the defaults.
        EXPECT_EQ(unwritten->m_FloatValues[i], selected ? 0 : fresh[i]) << i;
    }
    ExpectRotations(rotations,
                    [w](const float4& base, const float4& s)
                    {
                        // The sign bit is tested rather than a value below zero, so a dot product
                        // of -0 flips the source as well.
                        const float k = std::signbit(math::Dot4(base, s)) ? -1.0f : 1.0f;
                        return math::Normalize(base + (s * k - base) * w);
                    });
}

TEST_F(VelarinLongValueArrays, AdditiveLayerAndRelativeMatchTheFormulasSlotBySlot)
{
    ValueArray& defaults = *arrays[0];
    ValueArray& source = *arrays[1];
    ValueArray& destination = *arrays[3];
    const float w = 0.6f;
    const Rotations rotations = RotationsBefore();
    LayerValueArray(defaults, source, *mask, w, true, destination, *unwritten);
    // The weighted source rotation is multiplied on the right of the base. No hemisphere test is
    // needed in this formula, unlike in the override.
    ExpectRotations(rotations,
                    [w](const float4& base, const float4& s) { return math::QuatMul(base, math::QuatWeight(s, w)); });

    ValueArray& start = *arrays[2];
    // The relative step rewrites source in place. It therefore comes after ExpectRotations, which
    // reads that array, and needs this copy of the old rotations.
    std::vector<float4> before(source.m_QuaternionValues.Get(), source.m_QuaternionValues.Get() + kVectors);
    RelativeToValueArray(start, source, *mask);
    // The result is the rotation that leads from start to the old value: start times the result
    // gives that value back.
    for (uint32_t i = 0; i < kVectors; ++i)
        ExpectFloat4Eq(source.m_QuaternionValues[i],
                       mask->m_QuaternionValues[i] == 1
                           ? math::Normalize(math::QuatMul(math::QuatConj(start.m_QuaternionValues[i]), before[i]))
                           : before[i]);
}

// The mask steps byte by byte over lengths below, at and past multiples of their step, with bytes other
// than 0 and 1.
TEST(VelarinValueMasks, StepsWorkPerByteAtEveryLength)
{
    memory::VelarinAllocator allocator{kMemAnimation};
    // A count of 0 is included, so the steps also have to cope with a mask that has no bytes.
    for (uint32_t count : {0u, 1u, 7u, 8u, 15u, 16u, 17u, 30u, 31u, 32u, 33u, 47u, 70u})
    {
        ValueArrayConstant* constant = MakeValueArrayConstant(count, kFloatType, allocator);
        ValueMask* a = MakeValueMask(*constant, allocator);
        ValueMask* b = MakeValueMask(*constant, allocator);
        ValueMask* result = MakeValueMask(*constant, allocator);
        // The patterns have lengths 3 and 5, which share no factor, so after 15 slots all pairs of
        // a first and a second byte have occurred.
        const uint8_t first[] = {0, 1, 255};
        const uint8_t second[] = {2, 0, 1, 255, 3};
        for (uint32_t i = 0; i < count; ++i)
        {
            a->m_FloatValues[i] = first[i % 3];
            b->m_FloatValues[i] = second[i % 5];
        }
        // Expected bytes are computed from a and b, which stay unchanged; only result is worked
        // on. That is why it is filled again before the steps that modify it in place.
        const auto check = [&](const char* what, auto expected)
        {
            for (uint32_t i = 0; i < count; ++i)
                EXPECT_EQ(result->m_FloatValues[i], expected(a->m_FloatValues[i], b->m_FloatValues[i]))
                    << what << " count " << count << " byte " << i;
        };
        CopyValueMask(*result, *a);
        UniteValueMask(*result, *b);
        // A nonzero target byte becomes 1, even 255, while a zero takes the other byte as it is,
        // so 0 united with 255 gives 255.
        check("unite", [](uint8_t t, uint8_t f) { return t != 0 ? 1 : f; });
        CopyValueMask(*result, *a);
        IntersectValueMask(*result, *b);
        // A nonzero target lets the other byte through unchanged: 255 intersected with 2 gives 2,
        // not 1.
        check("intersect", [](uint8_t t, uint8_t f) { return t != 0 ? f : 0; });
        CopyInvertedValueMask(*result, *b);
        // Only the lowest bit flips: 0 becomes 1, 2 becomes 3 and 255 becomes 254. Doing it twice
        // therefore restores any byte, not just 0 and 1.
        check("inverted copy", [](uint8_t, uint8_t f) { return f ^ 1; });
        CopyValueMask(*result, *b);
        InvertValueMask(*result);
        check("invert", [](uint8_t, uint8_t f) { return f ^ 1; });

        // The defaults go where the mask selects a slot, the last one included.
        ValueArray* defaults = MakeValueArray(*constant, allocator);
        ValueArray* values = MakeValueArray(*constant, allocator);
        SetValueMask(*result, 0);
        for (uint32_t i = 0; i < count; ++i)
        {
            defaults->m_FloatValues[i] = 1.0f;
            values->m_FloatValues[i] = 2.0f;
        }
        // With a count of 0 the unsigned count - 1 would wrap round to a huge index.
        if (count > 0)
            result->m_FloatValues[count - 1] = 1;
        CopyValuesUnderMask(*defaults, *values, *result);
        for (uint32_t i = 0; i < count; ++i)
            EXPECT_EQ(values->m_FloatValues[i], i + 1 == count ? 1.0f : 2.0f) << count << " " << i;
        // There is no fixture here, so all six objects have to be freed within the iteration.
        FreeValueArray(values, allocator);
        FreeValueArray(defaults, allocator);
        FreeValueMask(result, allocator);
        FreeValueMask(b, allocator);
        FreeValueMask(a, allocator);
        FreeValueArrayConstant(constant, allocator);
    }
}
} // namespace
