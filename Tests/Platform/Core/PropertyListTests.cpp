// The bundle information reader: every value kind of the top-level dictionary, entities, what a malformed
// text leaves, and the writer's text read back.

#include "Platform/Core/PropertyList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Holds each value kind once in the shapes that are easy to misread: a boolean as a self-closed
// tag and as an open and close pair, an integer padded with spaces, a self-closed string, an array
// mixing strings with a number, and containers inside containers. The declaration, the document
// type and the comment before the dictionary have to be skipped.
const char* const kInfoText = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- the game's bundle -->
<dict>
	<key>CFBundleName</key>
	<string>Tumble &amp; Crest &lt;3 &#x263A;&#65;</string>
	<key>UIStatusBarHidden</key>
	<true/>
	<key>UIRequiresFullScreen</key><false></false>
	<key>Zorva_LoadingActivityIndicatorStyle</key>
	<integer> -2 </integer>
	<key>UISupportedInterfaceOrientations</key>
	<array>
		<string>UIInterfaceOrientationLandscapeRight</string>
		<integer>7</integer>
		<string>UIInterfaceOrientationLandscapeLeft</string>
	</array>
	<key>Empty</key><string/>
	<key>Nested</key><dict><key>Inner</key><array><array/></array></dict>
	<key>Ratio</key><real>1.5</real>
</dict>
</plist>
)";

TEST(PropertyListTest, ReadsEveryValueKindOfTheTopDictionary)
{
    // All the expectations below read this one parsed list, so a value that stopped the reader
    // early would also fail the checks on every key after it.
    const PropertyList list = PropertyList::Parse(kInfoText);
    // The three named entities become & and <, the hexadecimal reference 263A becomes the UTF-8
    // bytes E2 98 BA, and the decimal 65 becomes A. The literal is split before the A because a
    // hexadecimal escape takes every hex digit that follows, so \xBA and A together would be read
    // as one escape.
    EXPECT_EQ(list.GetString("CFBundleName"), std::string("Tumble & Crest <3 \xE2\x98\xBA"
                                                          "A"));
    EXPECT_EQ(list.GetBoolean("UIStatusBarHidden"), true);
    EXPECT_EQ(list.GetBoolean("UIRequiresFullScreen"), false);
    EXPECT_EQ(list.GetInteger("Zorva_LoadingActivityIndicatorStyle"), -2);
    // Elements of other kinds are left out of a string array.
    EXPECT_EQ(
        list.GetStringArray("UISupportedInterfaceOrientations"),
        (std::vector<std::string>{"UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"}));
    // A self-closed string is present with empty text, which differs from the missing value a
    // wrong kind or an absent key gives.
    EXPECT_EQ(list.GetString("Empty"), std::string());
    // A real number has no getter of its own here; its text comes back unconverted through
    // GetString.
    EXPECT_EQ(list.GetString("Ratio"), std::string("1.5"));
    const PropertyListValue* nested = list.Find("Nested");
    // Asserted rather than expected, because the next lines dereference the pointer.
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->kind, PropertyListValue::Kind::kDictionary);
    // Inner holds one element, the empty array inside it; at() throws if the key was not read.
    EXPECT_EQ(nested->dictionary.at("Inner").array.size(), 1u);
    // Another kind than asked, or absent: none.
    EXPECT_FALSE(list.GetInteger("UIStatusBarHidden").has_value());
    EXPECT_FALSE(list.GetString("Zorva_LoadingActivityIndicatorStyle").has_value());
    EXPECT_FALSE(list.GetBoolean("Missing").has_value());
    EXPECT_FALSE(list.GetStringArray("CFBundleName").has_value());
}

// Parse reports no error, so the surviving keys are the only sign of where reading stopped. A
// failed entry is dropped whole and nothing after it is read.
TEST(PropertyListTest, AValueThatCannotBeReadEndsTheDictionaryAndKeepsWhatCameBefore)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> keys;
    };
    // In the first row B has the integer text x, so B is dropped and C is lost too although its
    // value is fine; only A stays. An integer too large for 64 bits, an unknown entity, a
    // reference to character zero and an array cut off by the end of the text count as unreadable
    // in the same way. A date is accepted as a value, as its row keeps A and stops at the unknown
    // tag.
    const Case cases[] = {
        {"<plist><dict><key>A</key><integer>1</integer><key>B</key><integer>x</integer><key>C</key><true/>", {"A"}},
        {"<plist><dict><key>A</key><string>ok</string><key>B</key><string>a<b</string></dict>", {"A"}},
        {"<plist><dict><key>A</key><integer>99999999999999999999</integer></dict>", {}},
        {"<plist><dict><key>A</key><string>&bogus;</string></dict>", {}},
        {"<plist><dict><key>A</key><string>&#0;</string></dict>", {}},
        {"<plist><dict><key>A</key><date>2020</date><key>B</key><unknown/></dict>", {"A"}},
        {"<plist><dict><key>A</key><array><string>x</string>", {}},
        {"<plist><dict><key>A</key><true/><string>no key</string></dict>", {"A"}},
        {"<plist><array><string>not a dictionary</string></array></plist>", {}},
        {"", {}},
        {"<", {}},
        {"<plist><dict/></plist>", {}},
        {"<!-- unterminated", {}},
    };
    for (const Case& c : cases)
    {
        const PropertyList list = PropertyList::Parse(c.text);
        std::vector<std::string> keys;
        for (const auto& entry : list.GetEntries())
            keys.push_back(entry.first);
        EXPECT_EQ(keys, c.keys) << c.text;
    }
    // Nesting beyond 64 levels is not read.
    std::string deep = "<plist><dict><key>A</key><true/><key>Deep</key>";
    // The 100 opened arrays go past the limit, so Deep is dropped, while A stays because it was
    // complete before the nesting began.
    for (int i = 0; i < 100; ++i)
        deep += "<array>";
    const PropertyList list = PropertyList::Parse(deep);
    EXPECT_EQ(list.GetBoolean("A"), true);
    EXPECT_EQ(list.Find("Deep"), nullptr);
}

TEST(PropertyListTest, TheWrittenTextReadsBack)
{
    std::map<std::string, PropertyListValue> entries;
    // The kind is left at its default, which has to read back as a string.
    PropertyListValue text;
    // The text holds characters that are markup in XML, so it survives only if the writer escapes
    // them and the reader turns them back.
    text.text = "a <b> & c";
    entries["Text"] = text;
    PropertyListValue number;
    number.kind = PropertyListValue::Kind::kInteger;
    number.integer = -40;
    entries["Number"] = number;
    PropertyListValue flag;
    flag.kind = PropertyListValue::Kind::kBoolean;
    flag.boolean = true;
    entries["Flag"] = flag;
    PropertyListValue list;
    list.kind = PropertyListValue::Kind::kArray;
    list.array = {text, text};
    entries["List"] = list;
    const PropertyList read = PropertyList::Parse(WritePropertyList(entries));
    EXPECT_EQ(read.GetString("Text"), std::string("a <b> & c"));
    EXPECT_EQ(read.GetInteger("Number"), -40);
    EXPECT_EQ(read.GetBoolean("Flag"), true);
    EXPECT_EQ(read.GetStringArray("List"), (std::vector<std::string>{"a <b> & c", "a <b> & c"}));
    // A file that cannot be opened gives an empty list, the same as an empty text.
    EXPECT_TRUE(PropertyList::ReadFile("/nonexistent/Info.plist").GetEntries().empty());
}
} // namespace
