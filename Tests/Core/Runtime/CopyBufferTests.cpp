/*
 * Checks that the copy buffer starts empty, hands out independent copies and can be set back to
 * empty text.
 */
#include "Runtime/Core/Runtime/CopyBuffer.h"

#include <gtest/gtest.h>

namespace
{
TEST(CopyBuffer, StartsEmptyAndHandsOutCopiesOfTheLastText)
{
    EXPECT_EQ("", GetCopyBufferText());
    SetCopyBufferText("first");
    core::string copy = GetCopyBufferText();
    copy += " changed";
    EXPECT_EQ("first", GetCopyBufferText());
    SetCopyBufferText("");
    EXPECT_EQ("", GetCopyBufferText());
}
} // namespace
