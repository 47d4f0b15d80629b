/*
 * Cuts one shader text into tokens. BeginText copies the text and resets position, line and state;
 * NextToken then matches at the current position until a token results, and EndText drops the copy
 * and the token texts. Keywords come from the tables chosen by the current state, and a matched
 * keyword may itself switch the state, so the meaning of a word depends on the tokens before it.
 * The value of a token sits in one shared slot that a later token can overwrite, so read it before
 * asking for the next. Blanks, line ends, comments and directives are consumed inside the loop and
 * yield no token.
 */
#include "Runtime/Graphics/Lumaquill/LumaquillScanner.h"

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Graphics/Lumaquill/LumaquillKeywordTables.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace Lumaquill
{
namespace
{
struct ScannerData
{
    core::vector<char, kMemShader> buffer; // the text plus two NUL bytes
    size_t length = 0;                     // bytes of text, without the two NULs
    size_t pos = 0;
    bool active = false; // a text is begun and its end not yet returned
    int32_t line = 1;
    ScannerState state = ScannerState::kNormal;
    LumaquillTokenValue value{};
    // Pointers into these strings are handed out through value.text, so adding a text must not
    // move the earlier ones, as a regrowing vector could.
    core::deque<core::string, kMemShader> texts; // token texts of the current text
    ShaderDiagnostics* diagnostics = nullptr;
    LumaquillScanner::ErrorReporter reporter = nullptr;
    LumaquillScanner::FatalHandler fatal = nullptr;
};

ScannerData& Data()
{
    static ScannerData data;
    return data;
}

bool IsLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}
bool IsIdStart(int c)
{
    return IsLetter(c) || c == '_' || c == '#';
}
bool IsIdChar(int c)
{
    return IsIdStart(c) || IsDigit(c);
}
bool IsBlank(int c)
{
    return c == ' ' || c == '\t';
}
int Lower(int c)
{
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

// Line numbers saturate: a "#line" near the top of the range followed by more lines must not wrap negative.
void AdvanceLine(ScannerData& d, int32_t count)
{
    d.line = (d.line > INT32_MAX - count) ? INT32_MAX : d.line + count;
}

// Gives a byte as 0 to 255, or -1 past the end. Lookahead therefore needs no bounds check of its
// own, and a byte such as 0xFF is not mistaken for the end.
int At(const ScannerData& d, size_t p)
{
    return p < d.length ? static_cast<unsigned char>(d.buffer[p]) : -1;
}

// Length of a case-insensitive match of word at the current position, 0 when it does not match.
size_t MatchWord(const ScannerData& d, const char* word)
{
    size_t n = 0;
    for (; word[n]; ++n)
    {
        const int c = At(d, d.pos + n);
        if (c < 0 || Lower(c) != Lower(static_cast<unsigned char>(word[n])))
            return 0;
    }
    return n;
}

const char* StoreText(ScannerData& d, size_t start, size_t length)
{
    d.texts.emplace_back(d.buffer.data() + start, length);
    return d.texts.back().c_str();
}

struct ActiveTables
{
    const KeywordTable* tables[4];
    int count;
};

// Lists the tables in tie-breaking order. For texgen, channel and comparison the special table
// comes first, so its entry wins over an equally long one in the general tables. Fog and stencil
// blocks see only their own table, so other words there come out as identifiers.
ActiveTables TablesOf(ScannerState state)
{
    const KeywordTable& structure = StructureKeywords();
    const KeywordTable& render = RenderStateKeywords();
    const KeywordTable& values = ValueKeywords();
    switch (state)
    {
    case ScannerState::kNormal:
        return {{&structure, &render, &values, &TextureProgramKeywords()}, 4};
    case ScannerState::kTextureBlock:
        return {{&TextureBlockKeywords(), &TextureProgramKeywords()}, 2};
    case ScannerState::kFogBlock:
        return {{&FogBlockKeywords()}, 1};
    case ScannerState::kStencilBlock:
        return {{&StencilBlockKeywords()}, 1};
    case ScannerState::kTexGen:
        return {{&TexGenKeywords(), &structure, &render, &values}, 4};
    case ScannerState::kChannel:
        return {{&ChannelKeywords(), &structure, &render, &values}, 4};
    case ScannerState::kComparison:
        return {{&ComparisonKeywords(), &structure, &render, &values}, 4};
    case ScannerState::kColorMask:
        return {{&structure, &render, &values}, 3};
    case ScannerState::kColorMaterial:
        return {{&ColorMaterialKeywords()}, 1};
    }
    return {{}, 0};
}

// The longest keyword of the active tables at the current position; the first listed wins a tie.
const KeywordEntry* MatchKeyword(const ScannerData& d, size_t& length)
{
    const ActiveTables active = TablesOf(d.state);
    const KeywordEntry* best = nullptr;
    length = 0;
    for (int t = 0; t < active.count; ++t)
        for (const KeywordEntry& entry : *active.tables[t])
        {
            // Entries match as prefixes here; a keyword that is only the front of a longer word
            // loses later, in NextToken, to the longer identifier match.
            const size_t n = MatchWord(d, entry.text);
            if (n > length)
            {
                length = n;
                best = &entry;
            }
        }
    return best;
}

// Accepts an optional minus, then digits with an optional fraction, or a point followed by a
// digit. "-12.5" gives 5, "3." gives 2, ".5" gives 2, and "-" or "." alone gives 0. There is no
// exponent, so "1e3" matches only the "1".
size_t MatchNumber(const ScannerData& d)
{
    size_t p = d.pos;
    if (At(d, p) == '-')
        ++p;
    const size_t digitsStart = p;
    while (IsDigit(At(d, p)))
        ++p;
    if (p > digitsStart)
    {
        if (At(d, p) == '.')
        {
            ++p;
            while (IsDigit(At(d, p)))
                ++p;
        }
        return p - d.pos;
    }
    if (At(d, p) != '.' || !IsDigit(At(d, p + 1)))
        return 0;
    ++p;
    while (IsDigit(At(d, p)))
        ++p;
    return p - d.pos;
}

// Takes r, g, b, a and 0 in any order and with repeats, and ORs the bits: "RGB" gives length 3 and
// mask 8 + 4 + 2 = 14. "0" gives length 1 with mask 0, so the length, not the mask, tells whether
// anything matched.
size_t MatchColorMask(const ScannerData& d, int32_t& mask)
{
    size_t n = 0;
    mask = 0;
    for (;; ++n)
    {
        const int c = Lower(At(d, d.pos + n));
        if (c == 'r')
            mask |= 8;
        else if (c == 'g')
            mask |= 4;
        else if (c == 'b')
            mask |= 2;
        else if (c == 'a')
            mask |= 1;
        else if (c != '0')
            break;
    }
    return n;
}

enum class Directive
{
    kNone,
    kLine,
    kWarning,
    kError
};

Directive MatchDirective(const ScannerData& d, size_t& length)
{
    if ((length = MatchWord(d, "#warning")) != 0)
        return Directive::kWarning;
    if ((length = MatchWord(d, "#error")) != 0)
        return Directive::kError;
    if ((length = MatchWord(d, "#line")) != 0)
        return Directive::kLine;
    return Directive::kNone;
}

void ReadLineDirective(ScannerData& d)
{
    constexpr int kMaxDigits = 255;
    int digits = 0;
    int64_t value = 0;
    for (;;)
    {
        const int c = LumaquillScanner::ReadChar();
        if (c < 0)
            break;
        if (IsBlank(c))
            continue;
        if (!IsDigit(c))
            break; // the character that ends the directive is consumed
        if (digits < kMaxDigits)
        {
            ++digits;
            // The counter is 32-bit signed; a larger number saturates instead of wrapping.
            value = value * 10 + (c - '0');
            // Clamping after each digit keeps value * 10 well inside 64 bits: 9999999999 becomes
            // 2147483647 at its tenth digit, and further digits leave it there.
            if (value > INT32_MAX)
                value = INT32_MAX;
        }
    }
    d.line = static_cast<int32_t>(value);
}

// Returns false when the directive is not terminated (the error is reported and the input ends).
bool ReadDirectiveMessage(ScannerData& d, bool warning)
{
    while (IsBlank(At(d, d.pos)))
        ++d.pos;
    const size_t start = d.pos;
    while (d.pos < d.length && d.buffer[d.pos] != '\n' && d.buffer[d.pos] != '\r')
        ++d.pos;
    // The message needs at least one character and a line end after it, so an empty message and
    // one on an unterminated last line both end the scan.
    if (d.pos == start || d.pos >= d.length)
    {
        LumaquillScanner::ReportError(warning ? "#warning not terminated" : "#error not terminated");
        return false;
    }
    if (d.diagnostics)
        d.diagnostics->AddError(core::string(d.buffer.data() + start, d.pos - start), d.line, warning, false);
    return true; // the line end is scanned as an ordinary one
}

// Skips a block comment after its "/*". Returns false at the end of the text (error reported).
bool SkipBlockComment(ScannerData& d)
{
    int depth = 1;
    for (;;)
    {
        const int c = LumaquillScanner::ReadChar();
        if (c < 0)
        {
            LumaquillScanner::ReportError("Block comment not closed (EOF in comment)");
            return false;
        }
        if (c == '\n')
            AdvanceLine(d, 1);
        else if (c == '\r')
        {
            // "\r\n" is one line end; any other character after a bare "\r" is examined normally, so a
            // comment close right after it is still seen.
            AdvanceLine(d, 1);
            if (At(d, d.pos) == '\n')
                ++d.pos;
        }
        else if (c == '*')
        {
            while (At(d, d.pos) == '*')
                ++d.pos;
            if (At(d, d.pos) == '/')
            {
                ++d.pos;
                if (--depth == 0)
                    return true;
            }
        }
        else if (c == '/' && At(d, d.pos) == '*')
        {
            ++d.pos;
            ++depth;
        }
    }
}

int32_t Finish(ScannerData& d)
{
    d.active = false;
    return kTokEnd;
}

int32_t EmitKeyword(ScannerData& d, const KeywordEntry& entry, size_t length)
{
    d.pos += length;
    d.value.integer = entry.value;
    if (entry.next >= 0)
        d.state = static_cast<ScannerState>(entry.next);
    return entry.kind;
}
} // namespace

void LumaquillScanner::BeginText(const char* text, size_t length)
{
    ScannerData& d = Data();
    d.texts.clear();
    // This stays false until the whole copy has succeeded. If the allocation fails and the fatal
    // handler returns, NextToken then reports the end instead of scanning.
    d.active = false;
    try
    {
        d.buffer.assign(text, text + length);
        d.buffer.push_back(0);
        d.buffer.push_back(0);
    }
    catch (const std::bad_alloc&)
    {
        d.buffer.clear();
        d.length = 0;
        d.pos = 0;
        Fatal("out of dynamic memory in yy_scan_bytes()");
        return;
    }
    d.length = length;
    d.pos = 0;
    d.line = 1;
    d.state = ScannerState::kNormal;
    d.value.integer = 0;
    d.active = true;
}

void LumaquillScanner::EndText()
{
    ScannerData& d = Data();
    d.buffer.clear();
    d.buffer.shrink_to_fit();
    d.texts.clear();
    d.length = 0;
    d.pos = 0;
    d.active = false;
}

int LumaquillScanner::ReadChar()
{
    ScannerData& d = Data();
    if (d.pos >= d.length)
        return -1;
    return static_cast<unsigned char>(d.buffer[d.pos++]);
}

// Each round tries the rules that compete by length, then the fixed forms further down. Once
// Finish has run, further calls keep returning the end until the next BeginText.
int32_t LumaquillScanner::NextToken()
{
    ScannerData& d = Data();
    for (;;)
    {
        if (!d.active)
            return kTokEnd;
        if (d.pos >= d.length)
            return Finish(d);

        // This state is handled before the general rules because those would return identifiers,
        // numbers and single characters as tokens.
        if (d.state == ScannerState::kColorMaterial)
        {
            // Only the two modes are recognised; everything else, line ends included, is dropped.
            size_t length = 0;
            if (const KeywordEntry* entry = MatchKeyword(d, length))
                return EmitKeyword(d, *entry, length);
            ++d.pos;
            continue;
        }

        const int c = At(d, d.pos);

        // Rules with a match length, in priority order: a later rule must be strictly longer to win.
        enum class Rule
        {
            kNone,
            kMask,
            kKeyword,
            kDirective,
            kIdentifier,
            kNumber
        };
        Rule rule = Rule::kNone;
        size_t best = 0;
        int32_t mask = 0;
        // Tried first so that a mask wins ties: "0" has length 1 both as a mask and as a number
        // and comes out as a mask, while "0.5" is 1 as a mask but 3 as a number, so the number
        // wins.
        if (d.state == ScannerState::kColorMask)
        {
            const size_t n = MatchColorMask(d, mask);
            if (n > best)
                best = n, rule = Rule::kMask;
        }
        size_t keywordLength = 0;
        const KeywordEntry* keyword = MatchKeyword(d, keywordLength);
        if (keyword && keywordLength > best)
            best = keywordLength, rule = Rule::kKeyword;
        size_t directiveLength = 0;
        // '#' also starts an identifier, so "#warning" matches both rules at length 8 and the
        // earlier directive rule wins; "#warnings" has length 9 as an identifier and is not a
        // directive.
        const Directive directive = c == '#' ? MatchDirective(d, directiveLength) : Directive::kNone;
        if (directive != Directive::kNone && directiveLength > best)
            best = directiveLength, rule = Rule::kDirective;
        if (IsIdStart(c))
        {
            size_t n = 1;
            while (IsIdChar(At(d, d.pos + n)))
                ++n;
            if (n > best)
                best = n, rule = Rule::kIdentifier;
        }
        const size_t numberLength = MatchNumber(d);
        if (numberLength > best)
            best = numberLength, rule = Rule::kNumber;

        switch (rule)
        {
        case Rule::kMask:
            d.pos += best;
            d.value.integer = mask;
            // One mask ends the state; a token from another rule leaves it in force unless its
            // keyword entry switches it.
            d.state = ScannerState::kNormal;
            return kTokColorMaskValue;
        case Rule::kKeyword:
            return EmitKeyword(d, *keyword, best);
        case Rule::kDirective:
            d.pos += best;
            if (directive == Directive::kLine)
            {
                ReadLineDirective(d);
                continue;
            }
            if (!ReadDirectiveMessage(d, directive == Directive::kWarning))
                return Finish(d);
            continue;
        case Rule::kIdentifier:
            d.value.text = StoreText(d, d.pos, best);
            d.pos += best;
            return kTokIdentifier;
        case Rule::kNumber:
        {
            // Copied so that the conversion sees just the matched characters: from "1.5e3" it gets
            // "1.5", and scanning resumes at "e3".
            const core::string digits(d.buffer.data() + d.pos, best);
            d.value.number = StringToFloat(digits.c_str());
            d.pos += best;
            return kTokNumber;
        }
        case Rule::kNone:
            break;
        }

        // Closing one of these blocks brings the normal keywords back. In other states '}' reaches
        // the single-character case at the end and the state stays as it is.
        if (c == '}' && (d.state == ScannerState::kTextureBlock || d.state == ScannerState::kFogBlock ||
                         d.state == ScannerState::kStencilBlock))
        {
            ++d.pos;
            d.state = ScannerState::kNormal;
            return '}';
        }
        if (IsBlank(c))
        {
            while (IsBlank(At(d, d.pos)))
                ++d.pos;
            continue;
        }
        if (c == '\n' || c == '\r')
        {
            const int next = At(d, d.pos + 1);
            // Two different line-end characters in a row are one line end, so "\r\n" adds 1, while
            // "\n\n" is taken one at a time and adds 2.
            d.pos += (next == '\n' || next == '\r') && next != c ? 2 : 1;
            AdvanceLine(d, 1);
            continue;
        }
        if (c == '"')
        {
            size_t end = d.pos + 1;
            int32_t lineFeeds = 0;
            while (end < d.length && d.buffer[end] != '"')
                lineFeeds += d.buffer[end++] == '\n' ? 1 : 0;
            // Without a closing quote nothing has been consumed yet, so the '"' is returned as a
            // single character below and scanning goes on right after it.
            if (end < d.length)
            {
                d.value.text = StoreText(d, d.pos + 1, end - d.pos - 1);
                d.pos = end + 1;
                AdvanceLine(d, lineFeeds);
                return kTokString;
            }
        }
        // The name must start like an identifier and may hold blanks, parentheses, commas and
        // points: "[Range(0, 1)]" gives "Range(0, 1)". If a different character comes before ']',
        // the '[' is returned by itself.
        if (c == '[' && IsIdStart(At(d, d.pos + 1)))
        {
            size_t end = d.pos + 2;
            for (;; ++end)
            {
                const int b = At(d, end);
                if (!(IsIdChar(b) || IsBlank(b) || b == '(' || b == ')' || b == ',' || b == '.'))
                    break;
            }
            if (At(d, end) == ']')
            {
                d.value.text = StoreText(d, d.pos + 1, end - d.pos - 1);
                d.pos = end + 1;
                return kTokBracketName;
            }
        }
        if (c == '/' && At(d, d.pos + 1) == '/')
        {
            while (d.pos < d.length && d.buffer[d.pos] != '\n' && d.buffer[d.pos] != '\r')
                ++d.pos;
            // The line end is left in place so that the rule above counts it.
            continue;
        }
        if (c == '/' && At(d, d.pos + 1) == '*')
        {
            d.pos += 2;
            if (!SkipBlockComment(d))
                return Finish(d);
            continue;
        }
        // Any other byte stands for itself; a NUL byte gives 0, which the parser takes as the end of input.
        ++d.pos;
        d.value.integer = 0;
        return c;
    }
}

LumaquillTokenValue& LumaquillScanner::Value()
{
    return Data().value;
}

int32_t LumaquillScanner::GetLine()
{
    return Data().line;
}

ScannerState LumaquillScanner::GetState()
{
    return Data().state;
}

void LumaquillScanner::SetDiagnostics(ShaderDiagnostics* diagnostics)
{
    Data().diagnostics = diagnostics;
}

ShaderDiagnostics* LumaquillScanner::GetDiagnostics()
{
    return Data().diagnostics;
}

void LumaquillScanner::SetErrorReporter(ErrorReporter reporter)
{
    Data().reporter = reporter;
}

void LumaquillScanner::ReportError(const char* message)
{
    ScannerData& d = Data();
    if (d.reporter)
    {
        d.reporter(message);
        return;
    }
    if (d.diagnostics)
        d.diagnostics->AddError(FormatString("Parse error: %s", message), d.line, false, false);
}

void LumaquillScanner::SetFatalHandler(FatalHandler handler)
{
    Data().fatal = handler;
}

void LumaquillScanner::Fatal(const char* message)
{
    ScannerData& d = Data();
    // Cleared before the handler is called, because a handler may return and NextToken must then
    // give the end.
    d.active = false;
    if (d.fatal)
    {
        d.fatal(message);
        return;
    }
    std::fprintf(stderr, "%s\n", message);
    std::exit(2);
}
} // namespace Lumaquill
