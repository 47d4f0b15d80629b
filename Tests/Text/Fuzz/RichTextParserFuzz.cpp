// Parses arbitrary UTF-16 text (the input's byte pairs) as rich-text markup, with a scale from the first
// byte, and checks that every record lies inside the text and that the nesting of what is kept holds.

#include "Runtime/Text/RichTextParser.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    if (size == 0)
        return 0;
    const float scale = static_cast<float>(data[0]) / 16.0f;
    // Exactly the text's units on the heap, so a read past its end is caught.
    const size_t count = (size - 1) / 2;
    std::vector<uint16_t> text(count);
    if (count)
        std::memcpy(text.data(), data + 1, count * 2);
    const core::vector<RichTextTag> tags = RichTextParser::Parse(text.data(), static_cast<int>(count), scale);
    for (const RichTextTag& tag : tags)
        if (tag.start < 0 || tag.length < 0 || tag.start + tag.length > static_cast<int>(count))
            std::abort();
    if (!tags.empty() && !RichTextParser::ValidateNesting(tags))
        std::abort();
    return 0;
}
