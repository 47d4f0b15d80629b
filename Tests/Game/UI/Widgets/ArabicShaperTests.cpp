// The Arabic shaper on its own: contextual forms, lam-alef ligatures, the visual order with Latin and digit
// runs, mirrored brackets, lines and diacritics. Tables print code points in hex, so a failure shows which
// character went wrong; the character classes come from the script host's System.Char.

#include "Game/UI/Widgets/ArabicShaper.h"
#include "Platform/ScriptHost/UnicodeCategory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
using scripthost::corlib::Char;
using scripthost::corlib::UnicodeCategory;

// Turns each UTF-16 unit into four hex digits, separated by spaces: beh and fatha become "0628
// 064E". The buffer of 8 is enough for a space, four digits and the closing zero, since a char16_t
// never needs more than four digits.
std::string Hex(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
    {
        char buffer[8];
        std::snprintf(buffer, sizeof(buffer), "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
        out += buffer;
    }
    return out;
}

// Restores the shaper's option flags after each test.
class ArabicShaperTest : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        // Both flags are static and would carry over into the next test. Resetting them here and
        // not in the test body also covers a test that stops at a failed assertion.
        ArabicShaper::showDiacritics = true;
        ArabicShaper::useArabicDigits = false;
    }
};

// Base code points as they are typed, without a form. The shaped forms in the tables are from the
// Unicode presentation forms, such as 0xFE91, 0xFE92 and 0xFE90 for beh at the start, middle and
// end of a word.
constexpr char16_t kBeh = 0x0628;
constexpr char16_t kLam = 0x0644;
constexpr char16_t kAlef = 0x0627;
constexpr char16_t kAlefMadda = 0x0622;
constexpr char16_t kFatha = 0x064E;

TEST_F(ArabicShaperTest, LettersTakeTheirFormForTheirPlaceInTheWord)
{
    // The logical text is in typing order and the visual text is in drawing order from left to
    // right. A line is therefore reversed as well as shaped: three behs come out as final, medial,
    // initial.
    struct Case
    {
        const char* what;
        std::u16string logical;
        std::u16string visual;
    };
    // A lam-alef pair becomes one character, so the output can be shorter than the input. Alef
    // joins only to the letter before it, which is why a beh after alef with madda stands alone
    // and keeps its base code. Hamza and peh keep their own codes, yet the behs next to them take
    // joined forms.
    const Case cases[] = {
        {"one joining letter alone keeps its base code", {u' ', kBeh, u' '}, {u' ', kBeh, u' '}},
        {"beh initial, medial, final", {kBeh, kBeh, kBeh}, {0xFE90, 0xFE92, 0xFE91}},
        {"lam-alef at a word's start is the isolated ligature", {kLam, kAlef}, {0xFEFB}},
        {"lam-alef after a joining letter is the final ligature", {kBeh, kLam, kAlef}, {0xFEFC, 0xFE91}},
        {"alef with madda at a word's start keeps its base code", {kAlefMadda, kBeh}, {kBeh, kAlefMadda}},
        {"alef with madda after a joining letter is final", {kBeh, kAlefMadda}, {0xFE82, 0xFE91}},
        {"before '<' a letter is final, not medial", {kBeh, kBeh, u'<'}, {u'>', 0xFE90, 0xFE91}},
        {"hamza has no forms and keeps its code", {kBeh, 0x0621, kBeh}, {0xFE90, 0x0621, 0xFE91}},
        {"peh, of another alphabet, keeps its code and joins", {0x067E, kBeh}, {0xFE90, 0x067E}},
        {"an empty text stays empty", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(ArabicShaper::Shape(c.logical)), Hex(c.visual)) << c.what;
}

TEST_F(ArabicShaperTest, LatinRunsDigitsAndBracketsKeepTheirOrderInTheReversedLine)
{
    struct Case
    {
        const char* what;
        bool arabicDigits;
        std::u16string logical;
        std::u16string visual;
    };
    // Reversing the line alone would put ')' first, so brackets are also swapped for their mirror
    // image, and "(beh)" looks the same before and after. Latin words and numbers are put back in
    // reading order after the reversal. The space between two Latin words belongs to their run; if
    // it split the run, "ab cd" would come out as "cd ab".
    const Case cases[] = {
        {"'(' and ')' swap", false, {u'(', kBeh, u')'}, {u'(', kBeh, u')'}},
        {"a Latin word keeps its order at the mirrored place",
         false,
         {kBeh, u' ', u'a', u'b', u'c', u' ', kBeh},
         {kBeh, u' ', u'a', u'b', u'c', u' ', kBeh}},
        {"a space between two Latin words stays between them",
         false,
         {kBeh, u' ', u'a', u'b', u' ', u'c', u'd'},
         {u'a', u'b', u' ', u'c', u'd', u' ', kBeh}},
        {"Arabic digits keep the number's order", true, u"2024", {0x0662, 0x0660, 0x0662, 0x0664}},
        {"digits stay ASCII by default", false, u"2024", u"2024"},
        {"a number in an Arabic line", true, {kBeh, u' ', u'1', u'2'}, {0x0661, 0x0662, u' ', kBeh}},
    };
    for (const Case& c : cases)
    {
        // Set for each case, so a case does not inherit the flag from the one before it.
        ArabicShaper::useArabicDigits = c.arabicDigits;
        EXPECT_EQ(Hex(ArabicShaper::Shape(c.logical)), Hex(c.visual)) << c.what;
    }
}

TEST_F(ArabicShaperTest, EachLineIsShapedAndReversedOnItsOwn)
{
    const std::u16string first = {kBeh, kBeh};
    const std::u16string second = {kLam, kAlef};
    // Lam and alef merge into one ligature, so this line gets shorter. Later lines must still
    // start at the right place.
    const std::u16string third = {u'(', kBeh};
    const std::u16string firstShaped = {0xFE90, 0xFE91};
    const std::u16string secondShaped = {0xFEFB};
    // The line "(" and beh is reversed and its bracket mirrored, so it ends in ')'.
    const std::u16string thirdShaped = {kBeh, u')'};
    EXPECT_EQ(Hex(ArabicShaper::Shape(first + u"\n" + second)), Hex(firstShaped + u"\n" + secondShaped));
    // Here the input holds a backslash and an 'n' as two characters. They come out as one real
    // line feed, and the lines keep their order from top to bottom; only the characters within a
    // line are reversed.
    EXPECT_EQ(Hex(ArabicShaper::Shape(first + u"\\n" + second + u"\n" + third)),
              Hex(firstShaped + u"\n" + secondShaped + u"\n" + thirdShaped))
        << "the written line break is a line break";
    EXPECT_EQ(Hex(ArabicShaper::Shape(first + u"\n\n")), Hex(firstShaped + u"\n\n")) << "empty lines are kept";
}

TEST_F(ArabicShaperTest, AFathaDirectlyPrecedesItsLettersShapedFormOrIsDropped)
{
    // The mark stands between two letters but does not break their joining: beh is still initial
    // (0xFE91) and 0x062A still final (0xFE96). After the reversal the mark comes just before the
    // letter it followed in typing order.
    const std::u16string text = {kBeh, kFatha, 0x062A};
    EXPECT_EQ(Hex(ArabicShaper::Shape(text)), Hex({0xFE96, kFatha, 0xFE91}));
    ArabicShaper::DisableDiacritics();
    // Without marks the letters have the same forms as before, so dropping the mark changes only
    // the length.
    EXPECT_EQ(Hex(ArabicShaper::Shape(text)), Hex({0xFE96, 0xFE91}));
    ArabicShaper::EnableDiacritics();
    // The marks are typed as fatha, then 0x0651. In the reversed line they appear as 0x0651, then
    // fatha, which is the same order when read from right to left.
    EXPECT_EQ(Hex(ArabicShaper::Shape({kBeh, kFatha, 0x0651, kBeh})), Hex({0xFE90, 0x0651, kFatha, 0xFE91}))
        << "two marks on one letter keep their order";
}

TEST_F(ArabicShaperTest, MarksBeforeTheFirstLetterStandAtTheFrontAndNoNulComesOut)
{
    std::vector<DiacriticMark> marks;
    const std::u16string stripped = ArabicShaper::RemoveDiacritics({kFatha, kBeh, kFatha}, marks);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].position, 0);
    // Positions are indexes into the text with its marks, not into the stripped text: the second
    // fatha is at 2, although only one letter is left after stripping. RestoreDiacritics relies on
    // this to put each mark back.
    EXPECT_EQ(marks[1].position, 2);
    EXPECT_EQ(Hex(ArabicShaper::RestoreDiacritics(stripped, marks)), Hex({kFatha, kBeh, kFatha}));
    // Neither text has a letter before its first mark, and the second has no letter at all. Equal
    // lengths show that no mark is lost or doubled, and the search for NUL that no unfilled place
    // is left in the result.
    for (const std::u16string& text : {std::u16string{kFatha, kBeh}, std::u16string{kFatha, 0x0650}})
    {
        const std::u16string shaped = ArabicShaper::Shape(text);
        EXPECT_EQ(shaped.size(), text.size()) << Hex(text);
        EXPECT_EQ(shaped.find(u'\0'), std::u16string::npos) << Hex(shaped);
    }
}

TEST_F(ArabicShaperTest, TheTableConvertsItsLettersAndLeavesOthers)
{
    const IsolatedFormTable& table = IsolatedFormTable::Instance();
    EXPECT_EQ(table.Pairs().size(), 34u);
    // Each pair is a base code and its expected isolated form. The last three come back unchanged,
    // so a caller can pass any character through Convert without checking first whether it has a
    // form.
    const int32_t pairs[][2] = {{0x0627, 0xFE8D}, {0x0623, 0xFE83}, {0x0625, 0xFE87}, {0x0622, 0xFE81},
                                {0x0644, 0xFEDD}, {0x0629, 0xFE93}, {0x0649, 0xFEEF}, {0x064A, 0xFEF1},
                                {0x0621, 0x0621}, {0x0624, 0x0624}, {'a', 'a'}};
    for (const auto& pair : pairs)
        EXPECT_EQ(table.Convert(pair[0]), pair[1]) << std::hex << pair[0];
}

// Uses no fixture, because it calls only the character class and never touches the shaper's flags.
TEST(CoreLibraryCharTest, GeneralCategoriesFollowTheClassLibrary)
{
    struct Case
    {
        char16_t c;
        UnicodeCategory category;
    };
    // Includes the edges of the range: 0xD800 is half of a surrogate pair and has its own category
    // even when alone, and 0xFFFF is never assigned to a character.
    const Case cases[] = {{u'A', UnicodeCategory::UppercaseLetter},
                          {u'a', UnicodeCategory::LowercaseLetter},
                          {u'5', UnicodeCategory::DecimalDigitNumber},
                          {u' ', UnicodeCategory::SpaceSeparator},
                          {u'(', UnicodeCategory::OpenPunctuation},
                          {u')', UnicodeCategory::ClosePunctuation},
                          {u'*', UnicodeCategory::OtherPunctuation},
                          {u'<', UnicodeCategory::MathSymbol},
                          {u'$', UnicodeCategory::CurrencySymbol},
                          {0x0628, UnicodeCategory::OtherLetter},
                          {0x064E, UnicodeCategory::NonSpacingMark},
                          {0x0660, UnicodeCategory::DecimalDigitNumber},
                          {0xD800, UnicodeCategory::Surrogate},
                          {0xFFFF, UnicodeCategory::OtherNotAssigned},
                          {u'\n', UnicodeCategory::Control}};
    // The cast makes the stream print the code as a hex number, so a failure names the character
    // even when it cannot be displayed.
    for (const Case& c : cases)
        EXPECT_EQ(Char::GetUnicodeCategory(c.c), c.category) << std::hex << static_cast<int>(c.c);
    // These predicates each cover several categories: '-' is dash punctuation and '+' a math
    // symbol. 0x00B2 is a number without being a decimal digit.
    EXPECT_TRUE(Char::IsPunctuation(u'-'));
    EXPECT_TRUE(Char::IsSymbol(u'+'));
    EXPECT_TRUE(Char::IsNumber(0x00B2)) << "superscript two is another number";
    EXPECT_FALSE(Char::IsUpper(u'a'));
    EXPECT_TRUE(Char::IsLower(u'a'));
}
} // namespace
