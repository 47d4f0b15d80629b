// Prints the tokens of a Lumaquill shader text, one line each: kind, value, line. Diagnostics (from
// "#warning", "#error" and text errors) follow the tokens. Usage: LumaquillTokens <file>, or standard input.
#include "Runtime/Graphics/Lumaquill/LumaquillScanner.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"
#include "Tools/ToolSupport/ReadInputText.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    using namespace Lumaquill;
    std::string text;
    if (!ReadInputText(argc > 1 ? argv[1] : nullptr, text))
        return 1;

    ShaderDiagnostics diagnostics;
    LumaquillScanner::SetDiagnostics(&diagnostics);
    LumaquillScanner::BeginText(text.data(), text.size());
    // A NUL byte in the text also yields kind 0; the text really ends once the scanner stays at 0.
    for (;;)
    {
        const int32_t kind = LumaquillScanner::NextToken();
        const int32_t line = LumaquillScanner::GetLine();
        if (kind == kTokEnd)
        {
            if (LumaquillScanner::NextToken() == kTokEnd)
                break;
            std::printf("(End, -, %d)\n", line);
            continue;
        }
        const LumaquillTokenValue& v = LumaquillScanner::Value();
        if (kind == kTokIdentifier || kind == kTokString || kind == kTokBracketName)
            std::printf("(%s, \"%s\", %d)\n", TokenKindName(kind), v.text, line);
        else if (kind == kTokNumber)
            std::printf("(%s, %g, %d)\n", TokenKindName(kind), static_cast<double>(v.number), line);
        else
            std::printf("(%s, %d, %d)\n", TokenKindName(kind), v.integer, line);
    }
    LumaquillScanner::EndText();
    for (const ShaderDiagnostic& d : diagnostics.GetAll())
        std::printf("%s (line %d): %s\n", d.warning ? "warning" : "error", d.line, d.message.c_str());
    LumaquillScanner::SetDiagnostics(nullptr);
    return 0;
}
