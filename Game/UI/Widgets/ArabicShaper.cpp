#include "Game/UI/Widgets/ArabicShaper.h"

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/UnicodeCategory.h"

#include <algorithm>
#include <string_view>

using scripthost::corlib::Char;

bool ArabicShaper::showDiacritics = true;
bool ArabicShaper::useArabicDigits = false;

namespace
{
constexpr char16_t kLineFeed = u'\n';
// Marks the alef that a lam-alef ligature consumed; the reordering drops it.
constexpr char16_t kPlaceholder = 0xFFFF;
constexpr char16_t kFirstDiacritic = 0x064B;
constexpr char16_t kLastDiacritic = 0x0653;
constexpr char16_t kIsolatedLam = 0xFEDD;
constexpr char16_t kArabicDigitZero = 0x0660;

// The isolated forms of the letters that never join the letter after them.
constexpr char16_t kNonJoining[] = {0xFE8D, 0xFE81, 0xFE83, 0xFE87, 0xFEA9, 0xFEAB, 0xFEAD, 0xFEAF, 0xFEED, 0xFEEF};

// The alef that follows a lam, and the code stored for the ligature: 2 below its isolated form, so that the
// contextual offsets (+2 isolated, +3 final) land on the ligature's forms.
struct LamAlef
{
    char16_t alef;
    char16_t ligatureBase;
};
constexpr LamAlef kLamAlefs[] = {{0xFE87, 0xFEF7}, {0xFE8D, 0xFEF9}, {0xFE83, 0xFEF5}, {0xFE81, 0xFEF3}};

bool IsDiacritic(char16_t c)
{
    return c >= kFirstDiacritic && c <= kLastDiacritic;
}

bool IsNonJoining(char16_t c)
{
    return std::find(std::begin(kNonJoining), std::end(kNonJoining), c) != std::end(kNonJoining);
}

// The letter before breaks the joining: the word starts after it.
bool BreaksAfter(char16_t previous)
{
    return previous == u' ' || previous == u'*' || previous == u'A' || previous == u'<' || previous == u'>' ||
           Char::IsPunctuation(previous) || IsNonJoining(previous);
}

bool IsLatinOrNumber(char16_t c)
{
    return Char::IsUpper(c) || Char::IsLower(c) || Char::IsNumber(c);
}

// Kept in their own left-to-right order by the reordering.
bool IsLeftToRight(char16_t c)
{
    return IsLatinOrNumber(c) || Char::IsSymbol(c) || Char::IsPunctuation(c);
}

char16_t Mirror(char16_t c)
{
    switch (c)
    {
    case u'(':
        return u')';
    case u')':
        return u'(';
    case u'<':
        return u'>';
    case u'>':
        return u'<';
    default:
        return c;
    }
}

// Whether the code is one of the table's isolated forms or a lam-alef ligature: only these have the
// contextual forms at +1, +2 and +3.
bool HasContextualForms(char16_t c)
{
    for (const LamAlef& pair : kLamAlefs)
        if (pair.ligatureBase == c)
            return true;
    for (const LetterFormPair& pair : IsolatedFormTable::Instance().Pairs())
        if (pair.isolatedForm == c)
            return true;
    return false;
}

// Copied piece by piece: GCC 12 at -O3 misreads a replace within the string as an overlapping copy
// (-Wrestrict).
void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to)
{
    if (from.empty())
        return;
    std::u16string result;
    size_t copied = 0;
    for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, copied))
    {
        result.append(text, copied, at - copied);
        result.append(to);
        copied = at + from.size();
    }
    if (copied == 0)
        return;
    result.append(text, copied, std::u16string::npos);
    text = std::move(result);
}

// Moves the pending left-to-right run into the result, last element first (the scan runs backwards).
void FlushRun(std::u16string& run, std::u16string& result)
{
    result.append(run.rbegin(), run.rend());
    run.clear();
}
} // namespace

// ---- IsolatedFormTable -------------------------------------------------------------------------------------------

IsolatedFormTable& IsolatedFormTable::Instance()
{
    static IsolatedFormTable* const instance = new IsolatedFormTable();
    return *instance;
}

IsolatedFormTable::IsolatedFormTable()
{
    static constexpr int32_t kPairs[][2] = {
        {0x0622, 0xFE81}, {0x0623, 0xFE83}, {0x0625, 0xFE87}, {0x0626, 0xFE89}, {0x0627, 0xFE8D}, {0x0628, 0xFE8F},
        {0x0629, 0xFE93}, {0x062A, 0xFE95}, {0x062B, 0xFE99}, {0x062C, 0xFE9D}, {0x062D, 0xFEA1}, {0x062E, 0xFEA5},
        {0x062F, 0xFEA9}, {0x0630, 0xFEAB}, {0x0631, 0xFEAD}, {0x0632, 0xFEAF}, {0x0633, 0xFEB1}, {0x0634, 0xFEB5},
        {0x0635, 0xFEB9}, {0x0636, 0xFEBD}, {0x0637, 0xFEC1}, {0x0638, 0xFEC5}, {0x0639, 0xFEC9}, {0x063A, 0xFECD},
        {0x0641, 0xFED1}, {0x0642, 0xFED5}, {0x0643, 0xFED9}, {0x0644, 0xFEDD}, {0x0645, 0xFEE1}, {0x0646, 0xFEE5},
        {0x0647, 0xFEE9}, {0x0648, 0xFEED}, {0x0649, 0xFEEF}, {0x064A, 0xFEF1}};
    pairs.reserve(std::size(kPairs));
    for (const auto& pair : kPairs)
        pairs.emplace_back(pair[0], pair[1]);
}

int32_t IsolatedFormTable::Convert(int32_t code) const
{
    for (const LetterFormPair& pair : pairs)
        if (pair.letter == code)
            return pair.isolatedForm;
    return code;
}

// ---- ArabicShaper ------------------------------------------------------------------------------------------------

scripthost::ManagedString* ArabicShaper::Shape(scripthost::ManagedString* text)
{
    if (text == nullptr)
        return nullptr;
    return scripthost::NewStringFromUtf16(Shape(text->text));
}

std::u16string ArabicShaper::Shape(std::u16string text)
{
    ReplaceAll(text, kLineBreakLiteral, std::u16string_view(&kLineFeed, 1));
    if (text.find(kLineFeed) == std::u16string::npos)
        return ShapeLine(text);
    std::u16string result;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(kLineFeed, start);
        if (start != 0)
            result += kLineFeed;
        result += ShapeLine(text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
        if (end == std::u16string::npos)
            return result;
        start = end + 1;
    }
}

std::u16string ArabicShaper::RemoveDiacritics(const std::u16string& text, std::vector<DiacriticMark>& marks)
{
    marks.clear();
    std::u16string stripped;
    stripped.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (IsDiacritic(text[i]))
            marks.emplace_back(text[i], static_cast<int32_t>(i));
        else
            stripped += text[i];
    }
    return stripped;
}

std::u16string ArabicShaper::RestoreDiacritics(const std::u16string& letters, const std::vector<DiacriticMark>& marks)
{
    std::u16string out;
    out.reserve(letters.size() + marks.size());
    // Marks go back where the count of letters and marks so far reaches their position; the walk before the
    // first letter puts the marks that preceded every letter at the front.
    const auto placeMarks = [&]
    {
        for (const DiacriticMark& mark : marks)
            if (mark.position == static_cast<int32_t>(out.size()))
                out += mark.mark;
    };
    placeMarks();
    for (char16_t letter : letters)
    {
        out += letter;
        placeMarks();
    }
    return out;
}

bool ArabicShaper::IsIgnored(char16_t c)
{
    return Char::IsPunctuation(c) || Char::IsNumber(c) || Char::IsSymbol(c) || Char::IsUpper(c) || Char::IsLower(c);
}

bool ArabicShaper::IsInitialForm(const std::u16string& letters, size_t index)
{
    const char16_t c = letters[index];
    if (index > 0 && !BreaksAfter(letters[index - 1]))
        return false;
    if (c == u' ' || IsNonJoining(c) || index + 1 >= letters.size())
        return false;
    const char16_t next = letters[index + 1];
    return next != u' ' && !Char::IsPunctuation(next);
}

bool ArabicShaper::IsFinalForm(const std::u16string& letters, size_t index)
{
    return index > 0 && !BreaksAfter(letters[index - 1]) && letters[index] != u' ';
}

bool ArabicShaper::IsMedialForm(const std::u16string& letters, size_t index)
{
    if (index == 0 || index + 1 >= letters.size())
        return false;
    const char16_t c = letters[index];
    const char16_t previous = letters[index - 1];
    const char16_t next = letters[index + 1];
    if (c == u' ' || IsNonJoining(c))
        return false;
    // An 'A' before the letter does not break the joining here; after it, it does.
    if (previous == u' ' || previous == u'*' || previous == u'<' || previous == u'>' || Char::IsPunctuation(previous) ||
        IsNonJoining(previous))
        return false;
    return next != u' ' && next != u'A' && next != u'<' && next != u'>' && !Char::IsPunctuation(next);
}

std::u16string ArabicShaper::ShapeLine(const std::u16string& line)
{
    std::vector<DiacriticMark> marks;
    const std::u16string stripped = RemoveDiacritics(line, marks);
    std::u16string letters = stripped;
    std::u16string shaped = stripped;
    const IsolatedFormTable& table = IsolatedFormTable::Instance();
    const size_t length = letters.size();
    for (size_t i = 0; i < length; ++i)
    {
        bool skip = false;
        letters[i] = static_cast<char16_t>(table.Convert(letters[i]));
        if (letters[i] == kIsolatedLam && i + 1 < length)
        {
            letters[i + 1] = static_cast<char16_t>(table.Convert(letters[i + 1]));
            for (const LamAlef& pair : kLamAlefs)
                if (letters[i + 1] == pair.alef)
                {
                    letters[i] = pair.ligatureBase;
                    shaped[i + 1] = kPlaceholder;
                    skip = true;
                    break;
                }
        }
        // A letter without presentation forms (hamza, letters of other alphabets) keeps its base code.
        if (!IsIgnored(letters[i]) && HasContextualForms(letters[i]))
        {
            if (IsMedialForm(letters, i))
                shaped[i] = static_cast<char16_t>(letters[i] + 3);
            else if (IsFinalForm(letters, i))
                shaped[i] = static_cast<char16_t>(letters[i] + 1);
            else if (IsInitialForm(letters, i))
                shaped[i] = static_cast<char16_t>(letters[i] + 2);
        }
        if (skip)
            ++i;
        if (useArabicDigits && letters[i] >= u'0' && letters[i] <= u'9')
            shaped[i] = static_cast<char16_t>(kArabicDigitZero + (letters[i] - u'0'));
    }
    if (showDiacritics)
        shaped = RestoreDiacritics(shaped, marks);

    // Visual order: scanned from the end, Arabic characters go straight to the result while a run of Latin
    // letters, digits and symbols collects in `run` and joins the result in its own order.
    std::u16string result;
    std::u16string run;
    result.reserve(shaped.size());
    const size_t last = shaped.empty() ? 0 : shaped.size() - 1;
    for (size_t p = shaped.size(); p-- > 0;)
    {
        const char16_t c = shaped[p];
        const bool inside = p > 0 && p < last;
        if (inside && Char::IsPunctuation(c) &&
            (Char::IsPunctuation(shaped[p - 1]) || Char::IsPunctuation(shaped[p + 1])))
            result += Mirror(c);
        else if (inside && c == u' ' && IsLatinOrNumber(shaped[p - 1]) && IsLatinOrNumber(shaped[p + 1]))
            run += u' ';
        else if (IsLeftToRight(c))
            run += Mirror(c);
        else
        {
            FlushRun(run, result);
            if (c != kPlaceholder)
                result += c;
        }
    }
    FlushRun(run, result);
    return result;
}
