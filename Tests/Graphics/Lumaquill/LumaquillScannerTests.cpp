/*
 * Feeds short shader texts to the static scanner and compares the tokens, line numbers and
 * diagnostics that come back. Scan drives one full pass over a text: it installs a diagnostics
 * sink, starts the text, pulls tokens up to the end token and then detaches both. Two
 * value-parameterised suites run tables of texts through it, while the plain tests call the
 * scanner directly where they need a particular call order. The scanner keeps its text, state,
 * sink and handlers between calls, so a test that installs something has to remove it again, or
 * later tests would inherit it.
 */
#include "Runtime/Graphics/Lumaquill/LumaquillScanner.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace Lumaquill
{
namespace
{
struct Tok
{
    // Either a kTok constant or the character itself, as in '{', for single-character tokens.
    int32_t kind;
    std::string value; // text for text tokens, "%g" for numbers, the integer otherwise
    int32_t line;
    bool operator==(const Tok& o) const { return kind == o.kind && value == o.value && line == o.line; }
};

// GoogleTest picks this up to print tokens when a comparison fails; without it the failure would
// show raw bytes.
std::ostream& operator<<(std::ostream& os, const Tok& t)
{
    return os << "(" << TokenKindName(t.kind) << ", " << t.value << ", " << t.line << ")";
}

struct ScanResult
{
    std::vector<Tok> tokens;
    std::vector<ShaderDiagnostic> diagnostics;
};

// Results are copied out of the scanner and the sink, so the returned value stays valid after the
// scanner has moved on to another text.
ScanResult Scan(const std::string& text)
{
    ScanResult result;
    // Must outlive the scan because the scanner holds its address; the sink is set back to null
    // below before this local goes out of scope.
    ShaderDiagnostics diagnostics;
    LumaquillScanner::SetDiagnostics(&diagnostics);
    LumaquillScanner::BeginText(text.data(), text.size());
    // The bound keeps a scanner that never reports the end from hanging the test. A text of n
    // bytes gives at most n tokens plus the end, so n + 1 rounds are enough: "--1" has 3 bytes and
    // needs 3 rounds, two for tokens and one for the end.
    for (size_t guard = 0; guard <= text.size(); ++guard)
    {
        const int32_t kind = LumaquillScanner::NextToken();
        if (kind == kTokEnd)
            break;
        const LumaquillTokenValue& v = LumaquillScanner::Value();
        // Stays empty for single-character tokens, which is why the tables expect "" next to '{'
        // or '-'.
        std::string value;
        if (kind == kTokIdentifier || kind == kTokString || kind == kTokBracketName)
            value = v.text;
        else if (kind == kTokNumber)
        {
            // "%g" keeps six significant digits and drops trailing zeros, so "3." is compared as
            // "3" and "-.5" as "-0.5".
            char buffer[32];
            std::snprintf(buffer, sizeof(buffer), "%g", static_cast<double>(v.number));
            value = buffer;
        }
        else if (kind >= kTokFirstNamed)
            value = std::to_string(v.integer);
        result.tokens.push_back({kind, value, LumaquillScanner::GetLine()});
    }
    // Asks once more after the end. This also fails if the loop ran out of rounds while tokens
    // were still coming.
    EXPECT_EQ(LumaquillScanner::NextToken(), kTokEnd) << "the end of input must stay the end";
    LumaquillScanner::EndText();
    LumaquillScanner::SetDiagnostics(nullptr);
    for (const ShaderDiagnostic& d : diagnostics.GetAll())
        result.diagnostics.push_back(d);
    return result;
}

// Drops values and lines, so the diagnostic tables can state just the order of token kinds around
// a directive or comment.
std::vector<int32_t> Kinds(const ScanResult& r)
{
    std::vector<int32_t> kinds;
    for (const Tok& t : r.tokens)
        kinds.push_back(t.kind);
    return kinds;
}

struct KindCase
{
    // Goes to Scan as a C string, so a table text cannot contain a NUL byte; that case has its own
    // test below.
    const char* text;
    std::vector<Tok> expected;
};

// Shared by the keyword and the free-token tables, which differ just in their instantiation
// prefix.
class ScannerTokens : public testing::TestWithParam<KindCase>
{
};

TEST_P(ScannerTokens, GiveTheExpectedTokens)
{
    const KindCase& c = GetParam();
    EXPECT_EQ(Scan(c.text).tokens, c.expected) << "text: " << c.text;
}

// Many words are keywords only in the state set by an earlier word, so these texts start with the
// word that opens the state. "Less" after ZTest would be a comparison, but in "ZTest Pass Less"
// the Pass returns to the normal state and "Less" becomes an identifier. Keywords without a
// payload expect "0", which also catches a value left over from the token before: in "Bind ATTR15
// Color" the 28 must not show up on Color. In the colour masks alpha is 1 and RGB together 14.
INSTANTIATE_TEST_SUITE_P(
    LumaquillKeywords, ScannerTokens,
    testing::Values(
        // Case-insensitive and whole-word.
        KindCase{"pass PASS Pass", {{kTokPass, "0", 1}, {kTokPass, "0", 1}, {kTokPass, "0", 1}}},
        KindCase{"Passes Pass2", {{kTokIdentifier, "Passes", 1}, {kTokIdentifier, "Pass2", 1}}},
        KindCase{"SubShader subshader SUBSHADER",
                 {{kTokSubShader, "0", 1}, {kTokSubShader, "0", 1}, {kTokSubShader, "0", 1}}},
        KindCase{"On True Off false",
                 {{kTokTrue, "0", 1}, {kTokTrue, "0", 1}, {kTokFalse, "0", 1}, {kTokFalse, "0", 1}}},
        // Comparison state stays until a comparison name or a keyword that returns to normal.
        KindCase{"ZTest LEqual", {{kTokZTest, "0", 1}, {kTokComparison, "4", 1}}},
        KindCase{"ZTest On Greater", {{kTokZTest, "0", 1}, {kTokTrue, "0", 1}, {kTokComparison, "5", 1}}},
        KindCase{"ZTest Pass Less", {{kTokZTest, "0", 1}, {kTokPass, "0", 1}, {kTokIdentifier, "Less", 1}}},
        // Colour masks.
        KindCase{"ColorMask RGB", {{kTokColorMask, "0", 1}, {kTokColorMaskValue, "14", 1}}},
        KindCase{"ColorMask 0", {{kTokColorMask, "0", 1}, {kTokColorMaskValue, "0", 1}}},
        KindCase{"ColorMask a", {{kTokColorMask, "0", 1}, {kTokColorMaskValue, "1", 1}}},
        KindCase{"ColorMask RGBAx", {{kTokColorMask, "0", 1}, {kTokIdentifier, "RGBAx", 1}}},
        KindCase{"ColorMask Back", {{kTokColorMask, "0", 1}, {kTokCullFace, "2", 1}}},
        // Blend factors and operations.
        KindCase{"Blend SrcAlpha OneMinusSrcAlpha",
                 {{kTokBlend, "0", 1}, {kTokBlendFactor, "5", 1}, {kTokBlendFactor, "10", 1}}},
        KindCase{"Blend One ConstantColor",
                 {{kTokBlend, "0", 1}, {kTokBlendFactor, "1", 1}, {kTokBlendFactor, "1", 1}}},
        KindCase{"BlendOp LogicalOrInverted", {{kTokBlendOp, "0", 1}, {kTokBlendOperation, "20", 1}}},
        KindCase{"Cull Front", {{kTokCull, "0", 1}, {kTokCullFace, "1", 1}}},
        // Channels: "Color" is the channel after Bind; Bind inside a texture block is plain.
        KindCase{"Bind \"vertex\" Color", {{kTokBind, "0", 1}, {kTokString, "vertex", 1}, {kTokChannel, "2", 1}}},
        KindCase{"Bind ATTR15 Color", {{kTokBind, "0", 1}, {kTokChannel, "28", 1}, {kTokColor, "0", 1}}},
        KindCase{"SetTexture Bind TexCoord0",
                 {{kTokSetTexture, "0", 1}, {kTokBind, "0", 1}, {kTokIdentifier, "TexCoord0", 1}}},
        // Texture block: two-word sources with one blank, One as the one-minus prefix, texgen, "}" back to normal.
        KindCase{
            "SetTexture combine one previous alpha",
            {{kTokSetTexture, "0", 1}, {kTokCombine, "0", 1}, {kTokOneMinus, "0", 1}, {kTokCombinerSource, "4", 1}}},
        KindCase{"SetTexture Previous  Alpha",
                 {{kTokSetTexture, "0", 1}, {kTokCombinerSource, "0", 1}, {kTokIdentifier, "Alpha", 1}}},
        KindCase{"2D TexGen CubeNormal Color } Color",
                 {{kTokTexDimension, "2", 1},
                  {kTokTexGen, "0", 1},
                  {kTokTexGenMode, "5", 1},
                  {kTokIdentifier, "Color", 1},
                  {'}', "", 1},
                  {kTokColor, "0", 1}}},
        KindCase{"Cube 3D Any Rect",
                 {{kTokTexDimension, "4", 1},
                  {kTokTexDimension, "3", 1},
                  {kTokTexDimension, "5", 1},
                  {kTokTexDimension, "2", 1}}},
        // Fog and stencil blocks.
        KindCase{"Fog { Mode Off Color } Off",
                 {{kTokFog, "0", 1},
                  {'{', "", 1},
                  {kTokMode, "0", 1},
                  {kTokFogMode, "0", 1},
                  {kTokColor, "0", 1},
                  {'}', "", 1},
                  {kTokFalse, "0", 1}}},
        KindCase{"Fog { Mode Global }",
                 {{kTokFog, "0", 1}, {'{', "", 1}, {kTokMode, "0", 1}, {kTokFogMode, "255", 1}, {'}', "", 1}}},
        KindCase{"Stencil { Pass Zero Comp Always } Pass",
                 {{kTokStencil, "0", 1},
                  {'{', "", 1},
                  {kTokStencilPass, "0", 1},
                  {kTokStencilOp, "1", 1},
                  {kTokComp, "0", 1},
                  {kTokComparison, "8", 1},
                  {'}', "", 1},
                  {kTokPass, "0", 1}}},
        // Colour material drops everything but its two modes.
        KindCase{"ColorMaterial \n x{ AmbientAndDiffuse Emission",
                 {{kTokColorMaterial, "0", 1}, {kTokColorMaterialMode, "2", 1}, {kTokEmission, "0", 1}}}));

INSTANTIATE_TEST_SUITE_P(
    LumaquillFreeTokens, ScannerTokens,
    testing::Values(
        KindCase{"-.5 3. 12.25", {{kTokNumber, "-0.5", 1}, {kTokNumber, "3", 1}, {kTokNumber, "12.25", 1}}},
        KindCase{"--1", {{'-', "", 1}, {kTokNumber, "-1", 1}}},
        KindCase{"1.5e3", {{kTokNumber, "1.5", 1}, {kTokIdentifier, "e3", 1}}},
        KindCase{"# #x _a", {{kTokIdentifier, "#", 1}, {kTokIdentifier, "#x", 1}, {kTokIdentifier, "_a", 1}}},
        KindCase{"[_MainTex] [a b(1,2).c]", {{kTokBracketName, "_MainTex", 1}, {kTokBracketName, "a b(1,2).c", 1}}},
        KindCase{"[1] [", {{'[', "", 1}, {kTokNumber, "1", 1}, {']', "", 1}, {'[', "", 1}}},
        KindCase{"\"a\nb\nc\" x", {{kTokString, "a\nb\nc", 3}, {kTokIdentifier, "x", 3}}},
        KindCase{"\" open", {{'"', "", 1}, {kTokIdentifier, "open", 1}}},
        KindCase{"a\r\nb\n\rc\rd\ne",
                 {{kTokIdentifier, "a", 1},
                  {kTokIdentifier, "b", 2},
                  {kTokIdentifier, "c", 3},
                  {kTokIdentifier, "d", 4},
                  {kTokIdentifier, "e", 5}}},
        KindCase{"a // Pass\nb / .", {{kTokIdentifier, "a", 1}, {kTokIdentifier, "b", 2}, {'/', "", 2}, {'.', "", 2}}},
        KindCase{"\xC3\xA9", {{0xC3, "", 1}, {0xA9, "", 1}}},
        // Comments nest; "\r\n" counts once inside them.
        KindCase{"/* a /* b */ c */ x", {{kTokIdentifier, "x", 1}}},
        KindCase{"/* \r\n \n */ x /**/ y", {{kTokIdentifier, "x", 3}, {kTokIdentifier, "y", 3}}},
        // A comment close directly after a bare carriage return still closes the comment.
        KindCase{"/* a\r*/ x", {{kTokIdentifier, "x", 2}}}, KindCase{"/* ***/ x", {{kTokIdentifier, "x", 1}}},
        // Directives.
        KindCase{"#line 40\nx", {{kTokIdentifier, "x", 40}}}, KindCase{"#LINE 4 2\nx", {{kTokIdentifier, "x", 42}}},
        KindCase{"#line\nx\ny", {{kTokIdentifier, "x", 0}, {kTokIdentifier, "y", 1}}},
        KindCase{"#lines", {{kTokIdentifier, "#lines", 1}}},
        KindCase{"#line 99999999999999999999\nx\ny",
                 {{kTokIdentifier, "x", INT32_MAX}, {kTokIdentifier, "y", INT32_MAX}}},
        KindCase{"#line 2147483647\n\"a\nb\" x", {{kTokString, "a\nb", INT32_MAX}, {kTokIdentifier, "x", INT32_MAX}}}));

// Scan cannot be used here: it would stop at the NUL as if the text were over, and its extra
// NextToken call would then return b instead of the end.
TEST(LumaquillScanner, NulByteYieldsEndOfInputTokenAndScanningCanGoOn)
{
    // The explicit length keeps the byte after the NUL; building the string from the literal alone
    // would stop at "a".
    const std::string text("a\0b", 3);
    ShaderDiagnostics diagnostics;
    LumaquillScanner::SetDiagnostics(&diagnostics);
    LumaquillScanner::BeginText(text.data(), text.size());
    EXPECT_EQ(LumaquillScanner::NextToken(), kTokIdentifier);
    EXPECT_EQ(LumaquillScanner::NextToken(), kTokEnd);
    EXPECT_EQ(LumaquillScanner::NextToken(), kTokIdentifier);
    EXPECT_STREQ(LumaquillScanner::Value().text, "b");
    // Asked twice because, unlike the NUL in the middle, the real end has to repeat.
    EXPECT_EQ(LumaquillScanner::NextToken(), kTokEnd);
    EXPECT_EQ(LumaquillScanner::NextToken(), kTokEnd);
    LumaquillScanner::EndText();
    LumaquillScanner::SetDiagnostics(nullptr);
}

TEST(LumaquillScanner, BeginTextResetsLineAndState)
{
    Scan("ZTest\n\n");
    ShaderDiagnostics diagnostics;
    LumaquillScanner::BeginText("Less", 4);
    EXPECT_EQ(LumaquillScanner::GetLine(), 1);
    EXPECT_EQ(LumaquillScanner::GetState(), ScannerState::kNormal);
    EXPECT_EQ(LumaquillScanner::NextToken(), kTokIdentifier);
    LumaquillScanner::EndText();
}

struct DiagnosticCase
{
    const char* text;
    std::vector<int32_t> kinds; // tokens before the end of input
    const char* message;
    int32_t line;
    // False for an unterminated #warning too, since that is reported as a parse error.
    bool warning;
};

class ScannerDiagnostics : public testing::TestWithParam<DiagnosticCase>
{
};

TEST_P(ScannerDiagnostics, ReportTheExpectedDiagnostic)
{
    const DiagnosticCase& c = GetParam();
    const ScanResult r = Scan(c.text);
    EXPECT_EQ(Kinds(r), c.kinds) << "text: " << c.text;
    // Has to be an ASSERT, because the checks below index the first element.
    ASSERT_EQ(r.diagnostics.size(), 1u) << "text: " << c.text;
    EXPECT_EQ(std::string(r.diagnostics[0].message.c_str()), c.message);
    EXPECT_EQ(r.diagnostics[0].line, c.line);
    EXPECT_EQ(r.diagnostics[0].warning != 0, c.warning);
}

INSTANTIATE_TEST_SUITE_P(
    LumaquillDirectives, ScannerDiagnostics,
    testing::Values(
        DiagnosticCase{"a\n#warning  look here \nb", {kTokIdentifier, kTokIdentifier}, "look here ", 2, true},
        DiagnosticCase{"#ERROR bad\r\nb", {kTokIdentifier}, "bad", 1, false},
        DiagnosticCase{"a\n#warning\nb", {kTokIdentifier}, "Parse error: #warning not terminated", 2, false},
        DiagnosticCase{"#warning   ", {}, "Parse error: #warning not terminated", 1, false},
        DiagnosticCase{"#error text at the end", {}, "Parse error: #error not terminated", 1, false},
        DiagnosticCase{"a\n/* never closed\n",
                       {kTokIdentifier},
                       "Parse error: Block comment not closed (EOF in comment)",
                       3,
                       false},
        DiagnosticCase{"/* /* */", {}, "Parse error: Block comment not closed (EOF in comment)", 1, false}));

// Filled by RecordReport, whose signature has no room for a context pointer. Each test using it
// clears it first, as it keeps its contents between tests.
std::vector<std::string> g_Reported;
void RecordReport(const char* message)
{
    g_Reported.push_back(message);
}

// With a reporter installed the message arrives without the "Parse error: " prefix, and the
// diagnostics sink that Scan sets stays empty.
TEST(LumaquillScanner, TextErrorsGoThroughAnInstalledReporter)
{
    g_Reported.clear();
    LumaquillScanner::SetErrorReporter(RecordReport);
    const ScanResult r = Scan("/* x");
    // Removed before the ASSERT below, which could otherwise leave the test early with the
    // reporter still installed.
    LumaquillScanner::SetErrorReporter(nullptr);
    EXPECT_TRUE(r.diagnostics.empty());
    ASSERT_EQ(g_Reported.size(), 1u);
    EXPECT_EQ(g_Reported[0], "Block comment not closed (EOF in comment)");
}

TEST(LumaquillScanner, FatalHandlerObservesTheMessageAndEndsTheInput)
{
    g_Reported.clear();
    LumaquillScanner::SetFatalHandler(RecordReport);
    LumaquillScanner::BeginText("Pass Pass", 9);
    EXPECT_EQ(LumaquillScanner::NextToken(), kTokPass);
    // The handler returns here, so the scanner itself has to stop: the second "Pass" is never
    // delivered and the next token is the end.
    LumaquillScanner::Fatal("fatal flex scanner internal error--no action found");
    EXPECT_EQ(LumaquillScanner::NextToken(), kTokEnd);
    LumaquillScanner::EndText();
    LumaquillScanner::SetFatalHandler(nullptr);
    ASSERT_EQ(g_Reported.size(), 1u);
    EXPECT_EQ(g_Reported[0], "fatal flex scanner internal error--no action found");
}

// The suite name ends in DeathTest so that GoogleTest runs it ahead of the other suites. No
// handler is installed, so Fatal ends the child process; the expected output is a regular
// expression, hence the escaped parentheses.
TEST(LumaquillScannerDeathTest, DefaultFatalPrintsAndExitsWithStatusTwo)
{
    EXPECT_EXIT(LumaquillScanner::Fatal("out of dynamic memory in yy_scan_bytes()"), testing::ExitedWithCode(2),
                "out of dynamic memory in yy_scan_bytes\\(\\)");
}
} // namespace
} // namespace Lumaquill
