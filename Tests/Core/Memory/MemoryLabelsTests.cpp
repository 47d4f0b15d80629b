/*
 * Checks that label numbers turn into their names, with numbers outside the label range read as
 * Custom, and that labelled strings and vectors can allocate.
 */
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Memory/MemoryLabels.h"

#include <gtest/gtest.h>

TEST(MemoryLabels, NamesByNumber)
{
    struct Case
    {
        int label;
        const char* name;
    } cases[] = {
        {0, "Default"},    {2, "NewDelete"}, {13, "Texture"}, {56, "StaticString"},
        {78, "TempAlloc"}, {85, "WinRTTLS"}, {86, "Custom"},  {-1, "Custom"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetMemoryLabelName(c.label), c.name) << c.label;
}

TEST(CoreContainers, LabelledStringAndVectorAllocate)
{
    core::string text("a long enough text to leave the small-string buffer behind");
    text += text;
    // The literal is 58 characters, so appending the text to itself gives 116.
    EXPECT_EQ(text.size(), 116u);
    core::vector<int, kMemDynamicArray> values(1000, 7);
    EXPECT_EQ(values[999], 7);
}
