// Quaternions, Euler angles and the rotation helpers on vectors.

#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Tests/Support/VectorExpectations.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The axis must have unit length, because it is not normalised here and a longer one would give a
// quaternion that is no rotation. The half angle goes into both parts: a quarter turn about x
// gives x = sin 45° and w = cos 45°, both about 0.7071.
Quaternionf AxisAngleQuaternion(const Vector3f& axis, float radians)
{
    const float s = std::sin(radians * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(radians * 0.5f));
}

// Compares the nine elements in storage order. A tolerance of 0 is allowed and then asks for equal
// values, which the LookRotation test relies on.
void ExpectMatrixNear(const Matrix3x3f& expected, const Matrix3x3f& actual, float tolerance)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "element " << i;
}
} // namespace

TEST(MatrixToQuaternion, IdentityGivesIdentityQuaternion)
{
    const Quaternionf q = MatrixToQuaternion(Matrix3x3f::identity);
    EXPECT_EQ(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), q);
}

TEST(MatrixToQuaternion, HalfTurnAboutYTakesTheYBranch)
{
    // Trace -1: the largest diagonal element is m(1,1), so the quaternion is built from y.
    const Matrix3x3f m(-1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, -1.0f);
    EXPECT_EQ(Quaternionf(0.0f, 1.0f, 0.0f, 0.0f), MatrixToQuaternion(m));
}

TEST(MatrixToQuaternion, RoundTripsThroughTheRotationMatrix)
{
    // Each case has a different largest component: w, x, y and z in turn. Only the first has a
    // positive trace (4w² - 1, about 2.4), so the other three must be rebuilt from the diagonal.
    const Quaternionf cases[] = {
        Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)),
        Normalize(Quaternionf(0.7f, -0.1f, 0.2f, -0.1f)),
        Normalize(Quaternionf(-0.2f, 0.9f, 0.1f, 0.05f)),
        Normalize(Quaternionf(0.1f, 0.1f, -0.95f, 0.2f)),
    };
    for (const Quaternionf& q : cases)
    {
        const Quaternionf back = MatrixToQuaternion(QuaternionToMatrix3x3(q));
        // q and -q are the same rotation, so the conversion may return either one. The sign of the
        // dot product brings the result back to the side of q before the components are compared,
        // which matters for inputs with a negative w such as the second case.
        const float sign = Dot(q, back) < 0.0f ? -1.0f : 1.0f;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(q[i], back[i] * sign, 1e-6f);
    }
}

TEST(QuaternionToEuler, DocumentedExamples)
{
    struct Case
    {
        const char* name;
        Quaternionf q;
        Vector3f expected;
        // Flag that QuaternionToEuler is expected to set: false at gimbal lock, even though the
        // angles are still filled in.
        bool ok;
    };
    const Case cases[] = {
        {"identity", Quaternionf::identity, Vector3f(0.0f, 0.0f, 0.0f), true},
        // Negative angles come back shifted by a full turn.
        {"minus 10 degrees about y", AxisAngleQuaternion(Vector3f::yAxis, -10.0f * kDeg2Rad),
         Vector3f(0.0f, 6.2831855f - 0.17453292f, 0.0f), true},
        // Pitch of +90° (m(1,2) = -1): gimbal lock, everything in y, x the constant π/2.
        {"plus 90 degrees about x", AxisAngleQuaternion(Vector3f::xAxis, kHalfPI), Vector3f(1.5707964f, 0.0f, 0.0f),
         false},
        {"minus 90 degrees about x", AxisAngleQuaternion(Vector3f::xAxis, -kHalfPI), Vector3f(4.712389f, 0.0f, 0.0f),
         false},
    };
    for (const Case& c : cases)
    {
        // Starts as the opposite of the expected flag, so a call that never wrote it would fail
        // the check below.
        bool ok = !c.ok;
        const Vector3f euler = QuaternionToEuler(c.q, ok);
        EXPECT_EQ(c.ok, ok) << c.name;
        EXPECT_NEAR(c.expected.x, euler.x, 1e-5f) << c.name;
        EXPECT_NEAR(c.expected.y, euler.y, 1e-5f) << c.name;
        EXPECT_NEAR(c.expected.z, euler.z, 1e-5f) << c.name;
    }
}

TEST(MatrixToEuler, GimbalConstantsAreExact)
{
    Vector3f euler;
    // +90° about x.
    const Matrix3x3f down(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, -1.0f, 0.0f);
    // The nine arguments are the columns of the matrix: y goes to z and z goes to -y, so m(1,2) is
    // the eighth argument, -1. The call returns false for gimbal lock but still writes all three
    // angles.
    EXPECT_FALSE(MatrixToEuler(down, euler));
    EXPECT_EQ(1.5707964f, euler.x);
    EXPECT_EQ(0.0f, euler.y);
    EXPECT_EQ(0.0f, euler.z);
    // -90° about x.
    const Matrix3x3f up(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_FALSE(MatrixToEuler(up, euler));
    // A pitch of -90° is reported as three quarters of a turn, 3π/2, and not as -1.5707964.
    EXPECT_EQ(4.712389f, euler.x);
    EXPECT_EQ(0.0f, euler.z);
}

TEST(MatrixToEuler, WrapKeepsTinyNegativeAnglesAndShiftsLargerOnes)
{
    struct Case
    {
        float yAngle;
        float expected;
    };
    // Angles down to -0.0001 stay as they are, so rounding noise around 0 does not jump to almost 2π.
    const Case cases[] = {
        {-0.00005f, -0.00005f}, {-0.0002f, 6.2831855f - 0.0002f}, {-1.0f, 6.2831855f - 1.0f}, {0.5f, 0.5f},
        {3.0f, 3.0f},
    };
    for (const Case& c : cases)
    {
        Vector3f euler;
        // A turn about y alone has no pitch, so it stays clear of gimbal lock and the call must
        // return true for every angle in the table.
        EXPECT_TRUE(MatrixToEuler(AxisAngleToMatrix(Vector3f::yAxis, c.yAngle), euler));
        // The tolerance has to be wider than the float spacing near 2π, about 5e-7, and much finer
        // than the smallest angle tested: -0.00005 must not pass as 0.
        EXPECT_NEAR(c.expected, euler.y, 2e-6f) << c.yAngle;
    }
}

TEST(EulerToQuaternion, ComposesZThenXThenY)
{
    // Three different non-zero angles, because rotations about different axes do not commute and
    // any other order of composition then gives a different matrix.
    const Vector3f angles(0.3f, -1.1f, 0.7f);
    const Quaternionf q = EulerToQuaternion(angles);
    // The product acts on a vector from right to left, so z is applied first, then x, then y.
    const Matrix3x3f expected = AxisAngleToMatrix(Vector3f::yAxis, angles.y) *
                                AxisAngleToMatrix(Vector3f::xAxis, angles.x) *
                                AxisAngleToMatrix(Vector3f::zAxis, angles.z);
    ExpectMatrixNear(expected, QuaternionToMatrix3x3(q), 1e-6f);

    // And back: the Euler angles of q rebuild the same rotation.
    bool ok = false;
    const Vector3f euler = QuaternionToEuler(q, ok);
    EXPECT_TRUE(ok);
    // The rotations are compared and not the angles, since y = -1.1 comes back shifted by a full
    // turn, as about 5.183. Comparing matrices also makes the sign of the quaternion irrelevant.
    ExpectMatrixNear(QuaternionToMatrix3x3(q), QuaternionToMatrix3x3(EulerToQuaternion(euler)), 1e-5f);
}

TEST(QuaternionSlerp, OppositeSignIsTheSameRotation)
{
    const Quaternionf q = Normalize(Quaternionf(0.3f, -0.2f, 0.5f, 0.78f));
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
    {
        // The dot product of q and -q is -1, so one end has to be negated before blending. Both
        // ends are then equal and every t gives q; without the negation the linear blend at t =
        // 0.5 would be the zero quaternion.
        const Quaternionf r = QuaternionSlerp(q, -q, t);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(q[i], r[i], 1e-6f) << "t " << t;
    }
}

TEST(QuaternionSlerp, DotOf095TakesTheLinearBranch)
{
    const Quaternionf q1 = Quaternionf::identity;
    const float t = 0.25f;
    {
        // x is chosen so that q2 has unit length. As q1 is the identity, the dot product is simply
        // the w of q2.
        const Quaternionf q2(std::sqrt(1.0f - 0.95f * 0.95f), 0.0f, 0.0f, 0.95f);
        // Stops the block if rounding moved the dot product off 0.95f, because the comparison
        // below only says something about the threshold itself when the value is hit exactly.
        ASSERT_EQ(0.95f, Dot(q1, q2));
        const Quaternionf linear = q1 + (q2 - q1) * t;
        // The linear blend is shorter than 1 (about 0.9906 here) and must be divided by its
        // length. The two formulas are close but distinct: x is about 0.0788 this way and about
        // 0.0793 with the sine weights.
        EXPECT_EQ(linear / Magnitude(linear), QuaternionSlerp(q1, q2, t));
    }
    {
        // Just below the threshold, where the sine weights are expected instead of the linear
        // blend.
        const Quaternionf q2(std::sqrt(1.0f - 0.9499f * 0.9499f), 0.0f, 0.0f, 0.9499f);
        const float theta = std::acos(Dot(q1, q2));
        const Quaternionf trig =
            (q1 * std::sin((1.0f - t) * theta) + q2 * std::sin(t * theta)) * (1.0f / std::sin(theta));
        EXPECT_EQ(trig, QuaternionSlerp(q1, q2, t));
    }
}

TEST(QuaternionSlerp, EndPointsAndMidpoint)
{
    const Quaternionf q1 = Quaternionf::identity;
    // A quarter turn has a half angle of 45°, so the dot product is about 0.707, well inside the
    // trigonometric branch.
    const Quaternionf q2 = AxisAngleQuaternion(Vector3f::zAxis, kHalfPI);
    const Quaternionf mid = QuaternionSlerp(q1, q2, 0.5f);
    const Quaternionf expected = AxisAngleQuaternion(Vector3f::zAxis, kHalfPI * 0.5f);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], mid[i], 1e-6f);
    // The angle is that of the rotation, 90°, not the 45° between the two quaternions as
    // four-component vectors.
    EXPECT_NEAR(kHalfPI, AngleBetweenQuaternions(q1, q2), 1e-5f);
    // The tolerance is looser because the angle is badly conditioned near a dot product of 1: an
    // error of 6e-8 there stands for about 7e-4 radians.
    EXPECT_NEAR(0.0f, AngleBetweenQuaternions(q2, q2), 1e-3f);
}

TEST(SetFromToRotation, MapsFromOntoTo)
{
    struct Case
    {
        Vector3f from;
        Vector3f to;
    };
    // All vectors here have unit length, so c.to can be compared directly with the rotated c.from.
    const Case cases[] = {
        {Vector3f(1.0f, 0.0f, 0.0f), Vector3f(-1.0f, 0.0f, 0.0f)}, // opposite, fallback perpendicular
        {Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f)}, // opposite, first perpendicular
        {Vector3f(0.0f, 0.0f, 1.0f), Vector3f(0.0f, 0.0f, -1.0f)},
        {Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)},
        {Normalize(Vector3f(1.0f, 2.0f, 3.0f)), Normalize(Vector3f(-2.0f, 0.5f, 1.0f))},
        {Vector3f(0.0f, 0.0f, 1.0f), Vector3f(0.0f, 0.0f, 1.0f)}, // same: identity
    };
    for (const Case& c : cases)
    {
        Matrix3x3f m;
        m.SetFromToRotation(c.from, c.to);
        // This fixes only where from ends up. Many rotations do that, so the choice of axis for
        // opposite vectors is pinned down separately in the next test.
        ExpectVectorNear(c.to, m.MultiplyVector3(c.from), 1e-6f);
    }
}

TEST(SetFromToRotation, OppositeXAxisUsesTheZFallback)
{
    // u = (0, f.z, -f.y) is zero for the x axis, so u = (-f.z, 0, f.x) = (0, 0, 1): l = (0, 1, 0) and the
    // matrix is l·lᵀ - f·fᵀ - u·uᵀ = diag(-1, 1, -1).
    Matrix3x3f m;
    m.SetFromToRotation(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(-1.0f, 0.0f, 0.0f));
    const Matrix3x3f expected(-1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, -1.0f);
    // Every term of the matrix is 0 or ±1, so nothing is rounded and no tolerance is needed.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(expected[i], m[i]) << "element " << i;
}

TEST(FromToQuaternion, NearZeroInputGivesIdentity)
{
    EXPECT_EQ(Quaternionf::identity, FromToQuaternion(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)));
    // The second argument is checked for length as well: 0.000005 is too short to give a
    // direction.
    EXPECT_EQ(Quaternionf::identity, FromToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.000005f, 0.0f)));
    // Lengths 3 and 5 must not influence the result; only the directions x and z count.
    const Quaternionf q = FromToQuaternion(Vector3f(3.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 5.0f));
    ExpectVectorNear(Vector3f(0.0f, 0.0f, 1.0f), QuaternionToMatrix3x3(q).MultiplyVector3(Vector3f::xAxis), 1e-6f);
}

TEST(LookRotation, FailuresAndSuccess)
{
    // Cleared to zero before each failing call, so the identity found afterwards must have been
    // written by that call.
    Matrix3x3f m = Matrix3x3f::zero;
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0.0f, 0.0f, 0.000001f), Vector3f::yAxis, m));
    ExpectMatrixNear(Matrix3x3f::identity, m, 0.0f);

    m = Matrix3x3f::zero;
    // Forward is parallel to up, so their cross product is zero and no sideways axis can be
    // derived, although forward itself is long enough.
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0.0f, 2.0f, 0.0f), Vector3f::yAxis, m));
    ExpectMatrixNear(Matrix3x3f::identity, m, 0.0f);

    EXPECT_TRUE(LookRotationToMatrix(Vector3f(0.0f, 0.0f, 3.0f), Vector3f::yAxis, m));
    ExpectMatrixNear(Matrix3x3f::identity, m, 0.0f);

    EXPECT_TRUE(LookRotationToMatrix(Vector3f(1.0f, 0.0f, 0.0f), Vector3f::yAxis, m));
    // The matrix carries the z axis onto the forward direction and, since up is already
    // perpendicular to it, leaves y in place.
    ExpectVectorNear(Vector3f(1.0f, 0.0f, 0.0f), m.MultiplyVector3(Vector3f::zAxis), 1e-6f);
    ExpectVectorNear(Vector3f(0.0f, 1.0f, 0.0f), m.MultiplyVector3(Vector3f::yAxis), 1e-6f);

    // The quaternion form leaves its output untouched on failure.
    Quaternionf q(0.5f, 0.5f, 0.5f, 0.5f);
    // Unlike the matrix form, which writes the identity on failure, this one leaves the caller
    // with its old value, so the return value or the initial value matters.
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0.0f, 0.0f, 0.0f), Vector3f::yAxis, q));
    EXPECT_EQ(Quaternionf(0.5f, 0.5f, 0.5f, 0.5f), q);
    EXPECT_TRUE(LookRotationToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), Vector3f::yAxis, q));
    EXPECT_EQ(Quaternionf::identity, q);
}

TEST(VectorRotationHelpers, OrthoNormalize)
{
    Vector3f a(0.0f, 0.0f, 0.0f);
    Vector3f b(0.0f, 3.0f, 0.0f);
    // A zero first vector has no direction and is replaced by the x axis. b is already
    // perpendicular to that and only gets scaled to length 1.
    OrthoNormalize(a, b);
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), a);
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), b);

    // b parallel to a: replaced by a perpendicular of a.
    a = Vector3f(0.0f, 0.0f, 2.0f);
    b = Vector3f(0.0f, 0.0f, 5.0f);
    OrthoNormalize(a, b);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), a);
    // The same perpendicular that OrthoNormalVectorFast gives for the z axis in the next test.
    EXPECT_EQ(Vector3f(0.0f, -1.0f, 0.0f), b);

    a = Vector3f(1.0f, 1.0f, 0.0f);
    b = Vector3f(0.0f, 1.0f, 1.0f);
    OrthoNormalize(a, b);
    EXPECT_NEAR(0.0f, Dot(a, b), 1e-6f);
    // Taking the part along a out of b leaves (-0.5, 0.5, 1), about 1.22 long, so b has to be
    // scaled again after the projection.
    EXPECT_NEAR(1.0f, Magnitude(b), 1e-6f);
}

TEST(VectorRotationHelpers, OrthoNormalVectorFast)
{
    const Vector3f inputs[] = {Vector3f::xAxis, Vector3f::yAxis, Vector3f::zAxis,
                               Normalize(Vector3f(1.0f, -2.0f, 3.0f)), Normalize(Vector3f(0.2f, 0.1f, -0.9f))};
    for (const Vector3f& n : inputs)
    {
        const Vector3f p = OrthoNormalVectorFast(n);
        EXPECT_NEAR(0.0f, Dot(n, p), 1e-6f);
        EXPECT_NEAR(1.0f, Magnitude(p), 1e-6f);
    }
    // Many unit vectors are perpendicular to an axis, so the loop alone would accept any of them;
    // these two lines fix the one that is returned.
    EXPECT_EQ(Vector3f(0.0f, -1.0f, 0.0f), OrthoNormalVectorFast(Vector3f::zAxis));
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), OrthoNormalVectorFast(Vector3f::xAxis));
}

TEST(VectorRotationHelpers, SlerpVector3)
{
    // Direction halfway round, length halfway between 1 and 2.
    const Vector3f r = SlerpVector3(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 2.0f, 0.0f), 0.5f);
    ExpectVectorNear(Vector3f(1.5f / std::sqrt(2.0f), 1.5f / std::sqrt(2.0f), 0.0f), r, 1e-6f);

    // Near-zero and parallel inputs fall back to the linear blend.
    EXPECT_EQ(Vector3f(0.5f, 0.0f, 0.0f), SlerpVector3(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), 0.5f));
    EXPECT_EQ(Vector3f(1.5f, 0.0f, 0.0f), SlerpVector3(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(2.0f, 0.0f, 0.0f), 0.5f));

    // Opposite directions turn about a perpendicular axis: halfway is perpendicular to both.
    const Vector3f half = SlerpVector3(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(-1.0f, 0.0f, 0.0f), 0.5f);
    EXPECT_NEAR(0.0f, half.x, 1e-6f);
    // A plain linear blend of opposite vectors would be zero at the midpoint, which the length
    // check rules out.
    EXPECT_NEAR(1.0f, Magnitude(half), 1e-6f);
}

TEST(VectorRotationHelpers, NormalizeRobust)
{
    struct Case
    {
        Vector3f v;
        Vector3f expected;
        // One over the original length, with 0 standing for a vector whose components all counted
        // as zero.
        float inverseLength;
    };
    const Case cases[] = {
        {Vector3f(3.0f, 4.0f, 0.0f), Vector3f(0.6f, 0.8f, 0.0f), 0.2f},
        {Vector3f(0.0f, 0.0f, -2.0f), Vector3f(0.0f, 0.0f, -1.0f), 0.5f},
        // Components below 0.00001 count as zero; all zero gives the up vector.
        {Vector3f(0.000001f, -0.000009f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), 0.0f},
        {Vector3f(5.0f, 0.000001f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), 0.2f},
        // Ties: x wins, the sign of the winning component is kept.
        {Vector3f(-2.0f, 2.0f, 1.0f), Vector3f(-2.0f / 3.0f, 2.0f / 3.0f, 1.0f / 3.0f), 1.0f / 3.0f},
        // Squares of these would overflow a float.
        {Vector3f(3e30f, 4e30f, 0.0f), Vector3f(0.6f, 0.8f, 0.0f), 2e-31f},
    };
    for (const Case& c : cases)
    {
        // Starts at a value that no case expects, so an output left unwritten is noticed.
        float inverseLength = -1.0f;
        const Vector3f n = NormalizeRobust(c.v, inverseLength);
        ExpectVectorNear(c.expected, n, 1e-6f);
        // The tolerance scales with the expected value, as a fixed 1e-6 would accept 0 in place of
        // 2e-31. The tiny constant keeps it positive when 0 is expected.
        EXPECT_NEAR(c.inverseLength, inverseLength, c.inverseLength * 1e-6f + 1e-38f);
    }
}
