// The wiring report: seams declared where they live, one record per table entry, marked only by the
// production fill (a test's double in the slot leaves the seam open), and the report sorted by layer.

#include "Runtime/Core/Modules/SeamRegistry.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace
{
struct TestHookTable
{
    void (*first)() = nullptr;
    int (*second)(int) = nullptr;
};

// Names follow the order of the table's fields, one for each hook.
const char* const kTestHookTableEntries[] = {"TestHookTable.first", "TestHookTable.second"};
// Every field is one pointer wide, so two names must match the table's size exactly. Adding a hook
// without its name stops the build.
static_assert(std::size(kTestHookTableEntries) * sizeof(void*) == sizeof(TestHookTable));
// These objects declare their seams when they are constructed, before any test runs. Marks are not
// taken back here, so each test that marks a seam uses one of its own.
const SeamTableDeclaration kTestHookTableSeams("ZTestLayer", kTestHookTableEntries);
const SeamDeclaration kTestSetterSeam("SetTestSetter", "ZTestLayer");
const SeamDeclaration kMarkedOnceSeam("SetMarkedOnce", "ZTestLayer");
// Declared last but in the layer that sorts first, so the report cannot pass by keeping
// declaration order.
const SeamDeclaration kEarlierLayerSeam("SetEarlierLayer", "ATestLayer");

// The hooks are only compared by address and never called.
void ProductionFirst() {}
void DoubleFirst() {}
int ProductionSecond(int value)
{
    return value;
}

TEST(SeamRegistry, DeclaredSeamsStartOpenAndAMarkFillsThem)
{
    ASSERT_NE(FindSeam("SetMarkedOnce"), nullptr);
    EXPECT_STREQ(FindSeam("SetMarkedOnce")->layer, "ZTestLayer");
    EXPECT_EQ(FindSeam("NeverDeclared"), nullptr);
    EXPECT_FALSE(IsSeamFilledByProduction("SetMarkedOnce"));
    MarkSeamFilledByProduction("SetMarkedOnce");
    EXPECT_TRUE(IsSeamFilledByProduction("SetMarkedOnce"));
    EXPECT_FALSE(IsSeamFilledByProduction("NeverDeclared"));
}

TEST(SeamRegistry, AProductionFillMarksAnEmptyEntryAndLeavesATestsDoubleUnmarked)
{
    TestHookTable table;
    table.first = &DoubleFirst;
    FillSeamIfEmpty(table.first, &ProductionFirst, "TestHookTable.first");
    EXPECT_EQ(table.first, &DoubleFirst);
    // The refused fill must not mark the entry; the report test below also expects it to be open.
    EXPECT_FALSE(IsSeamFilledByProduction("TestHookTable.first"));

    FillSeamIfEmpty(table.second, &ProductionSecond, "TestHookTable.second");
    EXPECT_EQ(table.second, &ProductionSecond);
    EXPECT_TRUE(IsSeamFilledByProduction("TestHookTable.second"));
}

TEST(SeamRegistry, TheReportListsEverySeamByLayerThenNameAndTheOpenListOnlyTheOpenOnes)
{
    MarkSeamFilledByProduction("SetTestSetter");
    const std::string report = FormatWiringReport().c_str();
    EXPECT_NE(report.find("ZTestLayer SetTestSetter: filled\n"), std::string::npos);
    EXPECT_NE(report.find("ZTestLayer TestHookTable.first: open\n"), std::string::npos);
    // find returns npos, the largest value, for missing text, so a missing left side fails the
    // comparison. The right sides were already found above.
    EXPECT_LT(report.find("ATestLayer SetEarlierLayer"), report.find("ZTestLayer SetTestSetter"));
    EXPECT_LT(report.find("ZTestLayer SetTestSetter"), report.find("ZTestLayer TestHookTable.first"));

    const std::string open = FormatOpenSeams().c_str();
    EXPECT_NE(open.find("ZTestLayer TestHookTable.first\n"), std::string::npos);
    EXPECT_EQ(open.find("SetTestSetter"), std::string::npos);
}
} // namespace
