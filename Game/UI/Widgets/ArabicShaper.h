#pragma once
// ArabicShaper: turns a logical Arabic text into what a renderer that draws characters one by one, left to
// right, shows correctly. Each letter becomes its presentation form for its place in the word (isolated,
// initial, medial, final), lam followed by an alef becomes one lam-alef ligature, diacritic marks are taken
// out before the shaping and put back afterwards (or dropped), ASCII digits may become Arabic-Indic digits,
// and each line is reversed into visual order while runs of Latin letters, digits and symbols keep their
// own order and paired brackets are mirrored. The string table binds Shape as the text filter of the Arabic
// table; nothing else calls it.
//
// Everything is static: two option flags and the lazily built letter table. Main thread only.

#include "Platform/ScriptHost/ManagedTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// A letter and its isolated presentation form (UTF-16 codes).
class LetterFormPair
{
  public:
    LetterFormPair(int32_t letter, int32_t isolatedForm) : letter(letter), isolatedForm(isolatedForm) {}
    int32_t letter;
    int32_t isolatedForm;
};

// The 34 letters with an isolated form in the presentation forms block (alef with madda and with hamza
// above and below, then U+0625 to U+063A and U+0641 to U+064A). Hamza, waw with hamza and letters of other
// alphabets written in Arabic script have none.
class IsolatedFormTable
{
  public:
    static IsolatedFormTable& Instance();
    // The isolated form of the letter, or the code itself when the table has no pair for it.
    int32_t Convert(int32_t code) const;
    const std::vector<LetterFormPair>& Pairs() const { return pairs; }

  private:
    IsolatedFormTable();
    std::vector<LetterFormPair> pairs;
};

// A diacritic mark taken out of a text, with its index in the text before removal.
class DiacriticMark
{
  public:
    DiacriticMark(char16_t mark, int32_t position) : mark(mark), position(position) {}
    char16_t mark;
    int32_t position;
};

class ArabicShaper
{
  public:
    // Put the removed marks back into the shaped text (true) or drop them. Default true.
    static bool showDiacritics;
    // Digits '0' to '9' become U+0660 to U+0669. Default false.
    static bool useArabicDigits;

    // The two-character text "\n" written in a table: replaced by a line feed before the lines are split.
    static constexpr char16_t kLineBreakLiteral[] = u"\\n";

    // The string table's text filter: every line shaped and reversed on its own, joined by line feeds.
    static scripthost::ManagedString* Shape(scripthost::ManagedString* text);
    static std::u16string Shape(std::u16string text);
    static std::u16string ShapeLine(const std::u16string& line);
    // The text without the nine marks U+064B to U+0653, which are recorded with their positions.
    static std::u16string RemoveDiacritics(const std::u16string& text, std::vector<DiacriticMark>& marks);
    // The letters with each mark at the index it had in the input text. Marks before the first letter stand
    // at the front.
    static std::u16string RestoreDiacritics(const std::u16string& letters, const std::vector<DiacriticMark>& marks);

    // Punctuation, numbers, symbols, upper- and lower-case letters keep their code.
    static bool IsIgnored(char16_t c);
    static bool IsInitialForm(const std::u16string& letters, size_t index);
    static bool IsFinalForm(const std::u16string& letters, size_t index);
    static bool IsMedialForm(const std::u16string& letters, size_t index);

    static void EnableDiacritics() { showDiacritics = true; }
    static void DisableDiacritics() { showDiacritics = false; }
    static void EnableArabicDigits() { useArabicDigits = true; }
    static void DisableArabicDigits() { useArabicDigits = false; }
};
