/*
 * Translates ICU's general category of a code unit into the class library's numbering and answers
 * the character class questions from it. GetUnicodeCategory does the table lookup, and the
 * predicates test its result against one value or a run of neighbouring values. The predicates
 * over a run depend on the order of the UnicodeCategory enumerators, which a separate function
 * registers with a module.
 */
#include "Platform/ScriptHost/UnicodeCategory.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <unicode/uchar.h>

namespace scripthost
{
namespace corlib
{
// The two numberings differ (ICU's uppercase letter is 1, here it is 0), so a plain cast would
// give wrong categories and each one is mapped by name.
UnicodeCategory Char::GetUnicodeCategory(char16_t c)
{
    // One code unit is looked up by itself, so either half of a surrogate pair yields Surrogate,
    // not the category of the whole character.
    switch (static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c))))
    {
    case U_UPPERCASE_LETTER:
        return UnicodeCategory::UppercaseLetter;
    case U_LOWERCASE_LETTER:
        return UnicodeCategory::LowercaseLetter;
    case U_TITLECASE_LETTER:
        return UnicodeCategory::TitlecaseLetter;
    case U_MODIFIER_LETTER:
        return UnicodeCategory::ModifierLetter;
    case U_OTHER_LETTER:
        return UnicodeCategory::OtherLetter;
    case U_NON_SPACING_MARK:
        return UnicodeCategory::NonSpacingMark;
    case U_COMBINING_SPACING_MARK:
        return UnicodeCategory::SpacingCombiningMark;
    case U_ENCLOSING_MARK:
        return UnicodeCategory::EnclosingMark;
    case U_DECIMAL_DIGIT_NUMBER:
        return UnicodeCategory::DecimalDigitNumber;
    case U_LETTER_NUMBER:
        return UnicodeCategory::LetterNumber;
    case U_OTHER_NUMBER:
        return UnicodeCategory::OtherNumber;
    case U_SPACE_SEPARATOR:
        return UnicodeCategory::SpaceSeparator;
    case U_LINE_SEPARATOR:
        return UnicodeCategory::LineSeparator;
    case U_PARAGRAPH_SEPARATOR:
        return UnicodeCategory::ParagraphSeparator;
    // Tab and line feed land here, not among the separators.
    case U_CONTROL_CHAR:
        return UnicodeCategory::Control;
    case U_FORMAT_CHAR:
        return UnicodeCategory::Format;
    case U_SURROGATE:
        return UnicodeCategory::Surrogate;
    case U_PRIVATE_USE_CHAR:
        return UnicodeCategory::PrivateUse;
    case U_CONNECTOR_PUNCTUATION:
        return UnicodeCategory::ConnectorPunctuation;
    case U_DASH_PUNCTUATION:
        return UnicodeCategory::DashPunctuation;
    // ICU's start and end are the library's open and close: '(' gives 20 and ')' gives 21.
    case U_START_PUNCTUATION:
        return UnicodeCategory::OpenPunctuation;
    case U_END_PUNCTUATION:
        return UnicodeCategory::ClosePunctuation;
    case U_INITIAL_PUNCTUATION:
        return UnicodeCategory::InitialQuotePunctuation;
    case U_FINAL_PUNCTUATION:
        return UnicodeCategory::FinalQuotePunctuation;
    case U_OTHER_PUNCTUATION:
        return UnicodeCategory::OtherPunctuation;
    case U_MATH_SYMBOL:
        return UnicodeCategory::MathSymbol;
    case U_CURRENCY_SYMBOL:
        return UnicodeCategory::CurrencySymbol;
    case U_MODIFIER_SYMBOL:
        return UnicodeCategory::ModifierSymbol;
    case U_OTHER_SYMBOL:
        return UnicodeCategory::OtherSymbol;
    // ICU's unassigned category has no case of its own and ends here.
    default:
        return UnicodeCategory::OtherNotAssigned;
    }
}

namespace
{
// Both ends count. Renumbering the enum would silently change what the callers accept.
bool InRange(UnicodeCategory category, UnicodeCategory first, UnicodeCategory last)
{
    return category >= first && category <= last;
}
} // namespace

bool Char::IsPunctuation(char16_t c)
{
    // '-' is dash punctuation (19) and passes; '+' is a math symbol (25), just past the end.
    return InRange(GetUnicodeCategory(c), UnicodeCategory::ConnectorPunctuation, UnicodeCategory::OtherPunctuation);
}

bool Char::IsNumber(char16_t c)
{
    // Wider than the decimal digits: '½' is an other number (10) and passes too.
    return InRange(GetUnicodeCategory(c), UnicodeCategory::DecimalDigitNumber, UnicodeCategory::OtherNumber);
}

bool Char::IsSymbol(char16_t c)
{
    // '$' (26) and '^' (27) pass, while '%' is other punctuation (24) and does not.
    return InRange(GetUnicodeCategory(c), UnicodeCategory::MathSymbol, UnicodeCategory::OtherSymbol);
}

bool Char::IsUpper(char16_t c)
{
    // Titlecase letters such as U+01C5 have a category of their own, so they are neither upper nor
    // lower.
    return GetUnicodeCategory(c) == UnicodeCategory::UppercaseLetter;
}

bool Char::IsLower(char16_t c)
{
    return GetUnicodeCategory(c) == UnicodeCategory::LowercaseLetter;
}

void DeclareCharClassification(ModuleBuilder& module)
{
    module.Enum<UnicodeCategory>("System.Globalization", "UnicodeCategory", &ClassOf<Enum>());
}
} // namespace corlib
} // namespace scripthost
