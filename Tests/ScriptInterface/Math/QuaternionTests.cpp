/*
 * Checks script-side quaternion maths against hand-worked values, from Euler conversion to the
 * table of native entry points. Results that carry rounding go through ExpectQuaternion, which
 * compares component by component within a tolerance, while results that must match exactly go
 * through Equals. Where log output matters, a test puts a ReportRecorder on the stack; it installs
 * the report hook and points g_Reports at its own vector, and RecordReport fills that vector. Hook
 * and pointer are shared by the whole file, so the recorders' lifetimes must not overlap.
 */
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/QuaternionBindings.h"
#include "Tests/ScriptInterface/Math/MathTestValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector3;

namespace
{

// Compares components, not rotations: q and -q turn a vector the same way but do not match here,
// so expected values must carry the sign the code produces. A NaN component fails too, because its
// difference is never within the tolerance.
void ExpectQuaternion(const Quaternion& expected, const Quaternion& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
    EXPECT_NEAR(expected.w, actual.w, tolerance);
}

// Records every report with its file, line and mode through the report pre-processing hook.
struct RecordedReport
{
    std::string message;
    std::string file;
    int line;
    // Raw mode value as reported; the look rotation test turns it into a log type with
    // LogTypeFromMode.
    uint32_t mode;
};
// The hook is a plain function with no user argument, so it finds the current recorder's vector
// through this pointer. The recorder owns the vector; null means that nothing is recording.
std::vector<RecordedReport>* g_Reports = nullptr;

// Copies the texts, so a record stays valid after the report's own buffers are gone. A null
// fileName is stored as an empty string, while line must point to a valid int.
void RecordReport(const char* message, core::string*, core::string*, int, core::string* fileName, int* line,
                  uint32_t mode, int)
{
    // A report that arrives while no recorder is alive is dropped.
    if (g_Reports)
        g_Reports->push_back({message, fileName ? std::string(fileName->c_str()) : std::string(), *line, mode});
}

// Captures reports for the length of a scope. The destructor clears the shared hook and pointer
// whoever set them, so one recorder has to be gone before the next is built.
class ReportRecorder
{
  public:
    ReportRecorder()
    {
        // The target is set before the hook goes in, and the destructor removes the hook first, so
        // the hook is never installed without a vector to write to.
        g_Reports = &m_Reports;
        SetReportPreprocessHook(&RecordReport);
    }
    ~ReportRecorder()
    {
        SetReportPreprocessHook(nullptr);
        g_Reports = nullptr;
    }
    const std::vector<RecordedReport>& Reports() const { return m_Reports; }

  private:
    std::vector<RecordedReport> m_Reports;
};

TEST(ScriptQuaternion, EulerBuildsZThenXThenY)
{
    // Half of 90 degrees is 45, and sin 45 = cos 45 = 0.70710677, so the component of the turned
    // axis and w share this value.
    const float h = 0.70710677f;
    ExpectQuaternion(Quaternion(0.0f, h, 0.0f, h), Quaternion::Euler(0.0f, 90.0f, 0.0f), 1e-7f);
    ExpectQuaternion(Quaternion(h, 0.0f, 0.0f, h), Quaternion::Euler(90.0f, 0.0f, 0.0f), 1e-7f);
    ExpectQuaternion(Quaternion(h, 0.0f, 0.0f, h), Quaternion::Euler(Vector3(90.0f, 0.0f, 0.0f)), 1e-7f);
}

TEST(ScriptQuaternion, EulerAnglesReadBack)
{
    struct Case
    {
        Vector3 euler;
        Vector3 readBack;
        float tolerance;
    };
    // An angle reads back in 0 to 360, so -10 becomes 350. The small band below zero is the
    // exception: 0.0001 radians is about 0.0057 degrees, so -0.001 is kept while -0.01 becomes 360
    // - 0.01 = 359.99.
    const Case cases[] = {
        {Vector3(30.0f, 45.0f, 60.0f), Vector3(30.0f, 45.0f, 60.0f), 1e-4f},
        {Vector3(0.0f, 0.0f, -10.0f), Vector3(0.0f, 0.0f, 350.0f), 1e-4f},
        // The poles: z is folded into y and stored as 0.
        {Vector3(-90.0f, 0.0f, 0.0f), Vector3(270.0f, 0.0f, 0.0f), 1e-3f},
        {Vector3(90.0f, 0.0f, 0.0f), Vector3(90.0f, 0.0f, 0.0f), 1e-3f},
        // Within 0.0001 radians below zero the angle stays negative; further down it wraps.
        {Vector3(0.0f, -0.001f, 0.0f), Vector3(0.0f, -0.001f, 0.0f), 1e-5f},
        {Vector3(0.0f, -0.01f, 0.0f), Vector3(0.0f, 359.99f, 0.0f), 1e-3f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.euler.ToString().c_str());
        const Vector3 e = Quaternion::Euler(c.euler).get_eulerAngles();
        EXPECT_NEAR(c.readBack.x, e.x, c.tolerance);
        EXPECT_NEAR(c.readBack.y, e.y, c.tolerance);
        EXPECT_NEAR(c.readBack.z, e.z, c.tolerance);
    }
    EXPECT_EQ(0.0f, Quaternion::Euler(90.0f, 0.0f, 0.0f).get_eulerAngles().z);
    // Shorter than 1e-5: read as the identity.
    EXPECT_TRUE(Quaternion(0.0f, 0.0f, 0.0f, 0.0f).get_eulerAngles().Equals(Vector3(0.0f, 0.0f, 0.0f)));
    // Not normalised on input: the reading normalises first.
    const Vector3 scaled = Quaternion(0.0f, 0.0f, 0.0f, 5.0f).get_eulerAngles();
    // Dividing (0, 0, 0, 5) by its length 5 gives the identity, whose angles are exactly 0.
    EXPECT_TRUE(scaled.Equals(Vector3(0.0f, 0.0f, 0.0f)));
}

TEST(ScriptQuaternion, LookRotationCasesAndTheZeroViewLogLine)
{
    const float h = 0.7071068f;
    struct Case
    {
        Vector3 forward;
        Quaternion expected;
    };
    // Only the direction of forward counts, so (0, 0, 5) gives the same result as (0, 0, 1).
    // Turning z onto y takes -90 degrees about x, and sin(-45) gives the -h in the second row.
    const Case cases[] = {
        {Vector3(0.0f, 0.0f, 1.0f), Quaternion(0.0f, 0.0f, 0.0f, 1.0f)},
        // Parallel to the default up: the fallback turns the z axis onto forward.
        {Vector3(0.0f, 1.0f, 0.0f), Quaternion(-h, 0.0f, 0.0f, h)},
        {Vector3(0.0f, 0.0f, -1.0f), Quaternion(0.0f, 1.0f, 0.0f, 0.0f)},
        {Vector3(1.0f, 0.0f, 0.0f), Quaternion(0.0f, h, 0.0f, h)},
        {Vector3(0.0f, 0.0f, 5.0f), Quaternion(0.0f, 0.0f, 0.0f, 1.0f)},
    };
    {
        ReportRecorder recorder;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.forward.ToString().c_str());
            ExpectQuaternion(c.expected, Quaternion::LookRotation(c.forward), 1e-6f);
        }
        EXPECT_TRUE(recorder.Reports().empty());
    }

    // The second view is not zero, but its length of 1e-6 is too short to give a direction and is
    // handled like the zero vector.
    const Vector3 zeroViews[] = {Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1e-6f)};
    for (const Vector3& view : zeroViews)
    {
        SCOPED_TRACE(view.ToString().c_str());
        // A fresh recorder per view starts the count at zero, so exactly one report has to come
        // from this call.
        ReportRecorder recorder;
        EXPECT_TRUE(Quaternion::LookRotation(view).Equals(Quaternion::get_identity()));
        // Asserts rather than expects, because the next line reads element 0 and must not run on
        // an empty vector.
        ASSERT_EQ(1u, recorder.Reports().size());
        const RecordedReport& report = recorder.Reports()[0];
        EXPECT_EQ("Look rotation viewing vector is zero", report.message);
        EXPECT_EQ("", report.file);
        EXPECT_EQ(57, report.line);
        EXPECT_EQ(4u, report.mode);
        EXPECT_EQ(kLogTypeLog, LogTypeFromMode(report.mode));
    }

    // The engine's basis test lets a NaN frame through as a success, so a NaN forward comes back NaN
    // without reaching the zero-view report.
    ReportRecorder recorder;
    EXPECT_TRUE(std::isnan(Quaternion::LookRotation(Vector3(kNaN, 0.0f, 0.0f)).w));
    EXPECT_TRUE(recorder.Reports().empty());
}

TEST(ScriptQuaternion, AngleAxisFromToAndInverse)
{
    const float h = 0.70710677f;
    // The axis has length 2 and still gives the result of a unit axis, so it is normalised on the
    // way in.
    ExpectQuaternion(Quaternion(0.0f, h, 0.0f, h), Quaternion::AngleAxis(90.0f, Vector3(0.0f, 2.0f, 0.0f)), 1e-7f);
    // An axis without a direction, zero here and NaN on the next line, gives the exact identity
    // instead of spreading NaN.
    EXPECT_TRUE(Quaternion::AngleAxis(90.0f, Vector3()).Equals(Quaternion::get_identity()));
    EXPECT_TRUE(Quaternion::AngleAxis(90.0f, Vector3(kNaN, 0.0f, 0.0f)).Equals(Quaternion::get_identity()));

    // Opposite vectors do not determine an axis; for x onto -x the expected choice is a half turn
    // about y.
    ExpectQuaternion(Quaternion(0.0f, 1.0f, 0.0f, 0.0f),
                     Quaternion::FromToRotation(Vector3(1.0f, 0.0f, 0.0f), Vector3(-1.0f, 0.0f, 0.0f)), 1e-6f);
    EXPECT_TRUE(Quaternion::FromToRotation(Vector3(), Vector3(1.0f, 0.0f, 0.0f)).Equals(Quaternion::get_identity()));
    EXPECT_TRUE(Quaternion::FromToRotation(Vector3(1.0f, 0.0f, 0.0f), Vector3()).Equals(Quaternion::get_identity()));
    EXPECT_TRUE(Quaternion::FromToRotation(Vector3(1.0f, 0.0f, 0.0f), Vector3(2.0f, 0.0f, 0.0f))
                    .Equals(Quaternion::get_identity()));

    // Only x, y and z change sign; there is no division by the squared length, here 1 + 4 + 9 + 16
    // = 30. The result is therefore a true inverse just for unit quaternions.
    EXPECT_TRUE(Quaternion::Inverse(Quaternion(1.0f, 2.0f, 3.0f, 4.0f)).Equals(Quaternion(-1.0f, -2.0f, -3.0f, 4.0f)));
    // Shows real negation rather than subtraction from zero: 0 becomes -0 and -0 becomes 0. The
    // sign bit is read directly because Equals treats both zeros as equal.
    const Quaternion flipped = Quaternion::Inverse(Quaternion(0.0f, -0.0f, 1.0f, 1.0f));
    EXPECT_TRUE(std::signbit(flipped.x));
    EXPECT_FALSE(std::signbit(flipped.y));
}

TEST(ScriptQuaternion, SlerpAndLerpClampT)
{
    const Quaternion a = Quaternion::Euler(0.0f, 10.0f, 0.0f);
    const Quaternion b = Quaternion::Euler(0.0f, 80.0f, 0.0f);
    for (int useLerp = 0; useLerp < 2; ++useLerp)
    {
        SCOPED_TRACE(useLerp ? "Lerp" : "Slerp");
        auto blend = [&](float t) { return useLerp ? Quaternion::Lerp(a, b, t) : Quaternion::Slerp(a, b, t); };
        EXPECT_TRUE(blend(2.0f).Equals(blend(1.0f)));
        EXPECT_TRUE(blend(-1.0f).Equals(blend(0.0f)));
        // NaN passes through the clamp of t, so it reaches the result instead of turning into 0 or
        // 1.
        EXPECT_TRUE(std::isnan(blend(kNaN).x));
        // Halfway between 10 and 80 degrees is 45. A normalised Lerp meets Slerp at the midpoint,
        // so one expected value serves both.
        ExpectQuaternion(Quaternion::Euler(0.0f, 45.0f, 0.0f), blend(0.5f), 1e-6f);
    }
    // The second rotation is negated first (the shorter arc).
    EXPECT_TRUE(Quaternion::Lerp(Quaternion::get_identity(), Quaternion(0.0f, 0.0f, 0.0f, -1.0f), 0.5f)
                    .Equals(Quaternion::get_identity()));
    // The blend of two zero quaternions has length 0, and normalising it gives 0 / 0 with no
    // fallback to the identity.
    EXPECT_TRUE(std::isnan(Quaternion::Lerp(Quaternion(), Quaternion(), 0.5f).w));
}

TEST(ScriptQuaternion, ProductsAndRotatingPoints)
{
    const Quaternion turn = Quaternion::AngleAxis(90.0f, Vector3(0.0f, 0.0f, 1.0f));
    const Vector3 rotated = turn * Vector3(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(0.0f, rotated.x, 1e-6f);
    EXPECT_NEAR(1.0f, rotated.y, 1e-6f);
    EXPECT_EQ(0.0f, rotated.z);

    const Vector3 p(1.5f, -2.0f, 3.25f);
    EXPECT_TRUE((Quaternion::get_identity() * p).Equals(p));
    // w enters the matrix only multiplied by x, y or z.
    EXPECT_TRUE((Quaternion(0.0f, 0.0f, 0.0f, 2.0f) * p).Equals(p));
    // With x, y and z at 0 those products vanish and the matrix is the identity, so even the
    // all-zero quaternion leaves p unchanged.
    EXPECT_TRUE((Quaternion(0.0f, 0.0f, 0.0f, 0.0f) * p).Equals(p));

    // rhs applies first: a quarter turn about z, then about x.
    const Quaternion aboutX = Quaternion::AngleAxis(90.0f, Vector3(1.0f, 0.0f, 0.0f));
    // Traced: turn takes (1, 0, 0) to (0, 1, 0), and aboutX takes that to (0, 0, 1). The other
    // order would end at (0, 1, 0).
    const Vector3 both = (aboutX * turn) * Vector3(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(0.0f, both.x, 1e-6f);
    EXPECT_NEAR(0.0f, both.y, 1e-6f);
    EXPECT_NEAR(1.0f, both.z, 1e-6f);
    EXPECT_TRUE((Quaternion::get_identity() * aboutX).Equals(aboutX));
}

TEST(ScriptQuaternion, EqualsHashAndText)
{
    // Equals matches NaN with NaN and 0 with -0, which plain float comparison would not do for
    // NaN.
    EXPECT_TRUE(Quaternion(kNaN, 0.0f, -0.0f, 1.0f).Equals(Quaternion(kNaN, 0.0f, 0.0f, 1.0f)));
    EXPECT_FALSE(Quaternion(0.0f, 0.0f, 0.0f, 1.0f).Equals(ZorvaEngine::Vector4(0.0f, 0.0f, 0.0f, 1.0f)));
    // The bits of 1.0 are 0x3F800000 and w enters the hash shifted right by one; the three zero
    // components add nothing.
    EXPECT_EQ(0x3F800000 >> 1, Quaternion::get_identity().GetHashCode());
    EXPECT_EQ("(0.0, 0.0, 0.0, 1.0)", Quaternion::get_identity().ToString());
    // A default-built quaternion is all zeros, not the identity.
    EXPECT_TRUE(Quaternion().Equals(Quaternion(0.0f, 0.0f, 0.0f, 0.0f)));
}

TEST(ScriptQuaternion, InternalCallTableNamesEveryNative)
{
    const char* const expected[] = {
        "ZorvaEngine.Quaternion::INTERNAL_CALL_AngleAxis",
        "ZorvaEngine.Quaternion::INTERNAL_CALL_FromToRotation",
        "ZorvaEngine.Quaternion::INTERNAL_CALL_LookRotation",
        "ZorvaEngine.Quaternion::INTERNAL_CALL_Slerp",
        "ZorvaEngine.Quaternion::INTERNAL_CALL_Lerp",
        "ZorvaEngine.Quaternion::INTERNAL_CALL_Inverse",
        "ZorvaEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad",
        "ZorvaEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad",
    };
    const ZorvaEngine::InternalCallTable table = ZorvaEngine::GetQuaternionInternalCalls();
    // The order of the table is part of the check, and the sizes must agree before the loop uses
    // one index for both lists.
    ASSERT_EQ(std::size(expected), table.size());
    for (size_t i = 0; i < table.size(); ++i)
    {
        EXPECT_STREQ(expected[i], table[i].name);
        EXPECT_NE(nullptr, table[i].function);
    }
    // The host calls through the registered pointer with the native's own signature.
    using Inverse = Quaternion (*)(const Quaternion*);
    const Quaternion q(1.0f, 2.0f, 3.0f, 4.0f);
    // Entry 5 is Inverse in the list above. The cast has to name the native's exact signature,
    // since a call through another function type is undefined.
    EXPECT_TRUE(reinterpret_cast<Inverse>(table[5].function)(&q).Equals(Quaternion(-1.0f, -2.0f, -3.0f, 4.0f)));
}
} // namespace
