// Scans arbitrary bytes as a shader text until the end of input, checking that every token's text is
// readable and the line counter never goes negative.
#include "Runtime/Graphics/Lumaquill/LumaquillScanner.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstdlib>
#include <cstring>

namespace
{
void IgnoreFatal(const char*) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    using namespace Lumaquill;
    ShaderDiagnostics diagnostics;
    LumaquillScanner::SetDiagnostics(&diagnostics);
    LumaquillScanner::SetFatalHandler(IgnoreFatal);
    LumaquillScanner::BeginText(reinterpret_cast<const char*>(data), size);
    // Every call that returns a token consumes at least one byte, so after size + 1 calls the text is over and
    // every further call must return the end of input.
    for (size_t i = 0; i <= size; ++i)
    {
        const int32_t kind = LumaquillScanner::NextToken();
        if (LumaquillScanner::GetLine() < 0)
            std::abort();
        if (kind == kTokIdentifier || kind == kTokString || kind == kTokBracketName)
            (void)std::strlen(LumaquillScanner::Value().text);
    }
    if (LumaquillScanner::NextToken() != kTokEnd)
        std::abort();
    LumaquillScanner::EndText();
    LumaquillScanner::SetDiagnostics(nullptr);
    return 0;
}
