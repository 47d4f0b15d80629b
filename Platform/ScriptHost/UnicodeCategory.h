#pragma once
// System.Char's character classification: the Unicode general category of a UTF-16 code unit, numbered as
// the class library's System.Globalization.UnicodeCategory, read from ICU's character tables. A lone
// surrogate is Surrogate; a code unit that Unicode leaves unassigned is OtherNotAssigned.

#include <cstdint>

namespace scripthost
{
class ModuleBuilder;

namespace corlib
{
enum class UnicodeCategory : int32_t
{
    UppercaseLetter = 0,
    LowercaseLetter = 1,
    TitlecaseLetter = 2,
    ModifierLetter = 3,
    OtherLetter = 4,
    NonSpacingMark = 5,
    SpacingCombiningMark = 6,
    EnclosingMark = 7,
    DecimalDigitNumber = 8,
    LetterNumber = 9,
    OtherNumber = 10,
    SpaceSeparator = 11,
    LineSeparator = 12,
    ParagraphSeparator = 13,
    Control = 14,
    Format = 15,
    Surrogate = 16,
    PrivateUse = 17,
    ConnectorPunctuation = 18,
    DashPunctuation = 19,
    OpenPunctuation = 20,
    ClosePunctuation = 21,
    InitialQuotePunctuation = 22,
    FinalQuotePunctuation = 23,
    OtherPunctuation = 24,
    MathSymbol = 25,
    CurrencySymbol = 26,
    ModifierSymbol = 27,
    OtherSymbol = 28,
    OtherNotAssigned = 29,
};

// The static members of System.Char that classify a character.
struct Char
{
    static UnicodeCategory GetUnicodeCategory(char16_t c);
    // The five punctuation categories plus connector, dash and other punctuation (18 to 24).
    static bool IsPunctuation(char16_t c);
    // Decimal digits, letter numbers and other numbers (8 to 10).
    static bool IsNumber(char16_t c);
    // Math, currency, modifier and other symbols (25 to 28).
    static bool IsSymbol(char16_t c);
    static bool IsUpper(char16_t c);
    static bool IsLower(char16_t c);
};

// Adds System.Globalization.UnicodeCategory and System.Char's classification members to the core library.
void DeclareCharClassification(ModuleBuilder& module);
} // namespace corlib
} // namespace scripthost
