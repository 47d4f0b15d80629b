// The script side and the natives of Time, Random, the external-call texts and Behaviour.enabled, over the
// script API fixture (the player-loop behaviour of the same classes is tested with the started player).

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "Tests/ScriptInterface/API/ScriptAPITestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace apitest
{
namespace
{
using namespace ZorvaEngine;

class EngineServicesTest : public ScriptAPITest
{
};

// Counted outside the object, because the operation is already deleted when the test asks.
int g_DeletedOperations = 0;
struct CountedOperation : ::AsyncOperation
{
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0f; }
    ~CountedOperation() override { ++g_DeletedOperations; }
};

TEST(RandomGeneratorTest, SeedingStepsAndUnitFloatsFollowTheGeneratorsRules)
{
    const RandomState seeded = MakeRandomState(1);
    EXPECT_EQ(seeded.x, 1u);
    // Each word is the previous one times 1812433253 plus 1, modulo 2^32; from x = 1 this gives y
    // = 1812433254.
    EXPECT_EQ(seeded.y, 1812433254u);
    EXPECT_EQ(seeded.z, seeded.y * 1812433253u + 1u);
    EXPECT_EQ(seeded.w, seeded.z * 1812433253u + 1u);

    SeedRandomGenerator(1);
    RandomState r = seeded;
    for (int i = 0; i < 5; ++i)
    {
        // One xorshift step: x is mixed into s, the other three words move down one place, and the
        // new w is also the word returned.
        const uint32_t s = r.x ^ (r.x << 11);
        r = RandomState{r.y, r.z, r.w, r.w ^ (r.w >> 19) ^ s ^ (s >> 8)};
        EXPECT_EQ(NextRandomWord(), r.w) << i;
    }

    struct Unit
    {
        uint32_t word;
        float expected;
    };
    // Only the low 23 bits count: 0xFF800000 has them all clear and gives 0, 0x7FFFFF has them all
    // set and gives 1, so both ends can occur.
    for (const Unit& c : {Unit{0u, 0.0f}, Unit{0x7FFFFFu, 1.0f}, Unit{0xFF800000u, 0.0f}, Unit{0xFFFFFFFFu, 1.0f}})
        EXPECT_EQ(RandomUnitFromWord(c.word), c.expected) << std::hex << c.word;
    // The divisor is 2^23 - 1, not 2^23: 1 / 8388607 lies just above 2^-23, whose bits are
    // 0x34000000, and rounds to the next float.
    EXPECT_EQ(std::bit_cast<uint32_t>(RandomUnitFromWord(1)), 0x34000001u);
}

TEST_F(EngineServicesTest, RandomRangesKeepTheirEndsAndTheSameSeedGivesTheSameSequence)
{
    SeedRandomGenerator(77);
    std::vector<float> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(Random::get_value());
    SeedRandomGenerator(77);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Random::get_value(), first[size_t(i)]) << i;

    struct IntRange
    {
        int32_t min;
        int32_t max;
        int32_t low;
        int32_t high;
    };
    // The first end is included and the second is not, in either direction: (3, 0) gives 3, 2 or
    // 1, and (0, 1) gives only 0. The last row spans 4294967295 values, a width that does not fit
    // in int32_t.
    for (const IntRange& c : {IntRange{0, 1, 0, 0}, IntRange{3, 0, 1, 3}, IntRange{-5, 5, -5, 4},
                              IntRange{INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX - 1}})
    {
        for (int i = 0; i < 200; ++i)
        {
            const int32_t value = Random::Range(c.min, c.max);
            EXPECT_TRUE(value >= c.low && value <= c.high) << c.min << " " << c.max << ": " << value;
        }
    }
    // Equal ends: no step.
    const RandomState before = GetRandomState();
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(GetRandomState().w, before.w);

    for (int i = 0; i < 200; ++i)
    {
        // The float form takes its ends in either order, and both ends are allowed results.
        const float value = Random::Range(1.0f, 0.0f);
        EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << value;
    }
}

TEST_F(EngineServicesTest, TimeSettersClampAndRefuse)
{
    struct Step
    {
        float set;
        float stored;
    };
    // The fixed step is clamped to the range 0.0001 to 10, whereas an out-of-range time scale
    // below is refused and the old value stays.
    for (const Step& c : {Step{0.0f, 0.0001f}, Step{20.0f, 10.0f}, Step{0.05f, 0.05f}})
    {
        Time::set_fixedDeltaTime(c.set);
        EXPECT_FLOAT_EQ(Time::get_fixedDeltaTime(), c.stored) << c.set;
    }
    Time::set_fixedDeltaTime(0.02f);
    for (const float refused : {100.5f, -0.1f})
    {
        // Cleared in each round so that the count of one covers the refused call alone; setting
        // exactly 100 is in range and reports nothing.
        s_Reports.clear();
        Time::set_timeScale(100.0f);
        Time::set_timeScale(refused);
        EXPECT_EQ(Time::get_timeScale(), 100.0f) << refused;
        ASSERT_EQ(s_Reports.size(), 1u) << refused;
        EXPECT_EQ(s_Reports[0].message, "Time.timeScale is out of range. Needs to be between 0 and 100.");
    }
    Time::set_timeScale(1.0f);
    const int32_t frames = Time::get_frameCount();
    Frame();
    EXPECT_EQ(Time::get_frameCount(), frames + 1);
}

TEST_F(EngineServicesTest, ExternalCallTextsQuoteEscapeAndSeparateTheirArguments)
{
    auto* args =
        scripthost::NewArrayOf<scripthost::ManagedObject*>(&scripthost::ClassOf<scripthost::ManagedObject>(), 5);
    ManagedObject** items = static_cast<ManagedObject**>(args->GetData());
    const int32_t number = 42;
    const float half = 0.5f;
    items[0] = S("say \"hi\"\n\\");
    // Box reads the value through the pointer, so its C++ type has to match the class: int32_t,
    // float and char16_t here.
    items[1] = scripthost::Box(scripthost::GetCoreClass("System", "Int32"), &number);
    items[2] = scripthost::Box(scripthost::GetCoreClass("System", "Single"), &half);
    items[3] = nullptr;
    const char16_t quote = u'"';
    items[4] = scripthost::Box(scripthost::GetCoreClass("System", "Char"), &quote);
    // Strings are double-quoted with quote, newline and backslash escaped; the char is
    // single-quoted, so its double quote needs no escape. Null becomes the bare word.
    EXPECT_EQ(Text(Application::BuildExternalCallText(S("greet"), args)),
              "greet(\"say \\\"hi\\\"\\n\\\\\", 42, 0.5, null, '\"');");
    EXPECT_EQ(Text(Application::BuildExternalCallText(S("none"), nullptr)), "none();");
    EXPECT_EQ(Text(Application::ToExternalLiteral(args)), "[\"say \\\"hi\\\"\\n\\\\\", 42, 0.5, null, '\"']");
}

TEST_F(EngineServicesTest, BehaviourEnabledSwitchesTheEngineBehaviour)
{
    Probe* probe = AddBehaviour<Probe>(MakeObject("Switch"));
    auto* behaviour = static_cast<::Behaviour*>(static_cast<ScriptingObject*>(probe)->m_CachedPtr);
    EXPECT_TRUE(probe->get_enabled());
    probe->set_enabled(false);
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_FALSE(probe->get_enabled());
    probe->set_enabled(true);
    EXPECT_TRUE(behaviour->GetEnabled());
    // Spelled in full because the engine's own ::Object is visible as well, and the using
    // directive makes the short name ambiguous.
    ZorvaEngine::Object::DestroyImmediate(probe);
    EXPECT_EQ(RaisedMessage([&] { probe->get_enabled(); }), "");
}
TEST_F(EngineServicesTest, AnOperationObjectReleasesItsOperationOnceAndWithoutOneRaisesGetRef)
{
    auto* object = static_cast<ZorvaEngine::AsyncOperation*>(
        scripthost::Heap::NewObject(&scripthost::ClassOf<ZorvaEngine::AsyncOperation>()));
    auto* operation = new CountedOperation();
    // The count goes from 1 to 2 with this Retain, back to 1 in InternalDestroy, and to 0 with the
    // Release at the end, which deletes the operation. Without the extra reference InternalDestroy
    // would delete it, and its count could not be read afterwards.
    operation->Retain();
    object->m_Ptr = operation;
    object->InternalDestroy();
    EXPECT_EQ(object->m_Ptr, nullptr);
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    // The first call cleared m_Ptr, so a second one raises instead of releasing twice.
    EXPECT_EQ(RaisedMessage([&] { object->InternalDestroy(); }), "GetRef");
    // The finalizer of an object that holds nothing does not raise.
    EXPECT_EQ(RaisedMessage([&] { object->Finalize(); }), "(nothing raised)");
    operation->Release();
    EXPECT_EQ(g_DeletedOperations, 1);
}
} // namespace
} // namespace apitest
