// Parses arbitrary bytes as a shader text, twice: as they are, and spliced into the body of a pass so that
// the deeper rules (state commands, texture stages, programs) are reached without the fuzzer first having
// to find the shader's outer structure. Checks that the parse entry always leaves the state stack empty, that
// a returned tree can be printed, and that a failed parse gives a diagnostic. Leaks are the sanitizer's to
// find: a syntax error must free every partly built node.
#include "Runtime/Graphics/Lumaquill/LumaquillParser.h"
#include "Runtime/Graphics/Lumaquill/LumaquillScanner.h"
#include "Runtime/Graphics/Lumaquill/ParseTreeDump.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"
#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"
#include "Runtime/Graphics/Lumaquill/TagId.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstdlib>
#include <string>

namespace
{
void IgnoreFatal(const char*) {}

void ParseOnce(const std::string& text, int32_t platform)
{
    using namespace Lumaquill;
    ShaderDiagnostics diagnostics;
    const std::unique_ptr<ParserShader> shader = ParseLumaquillText(text.data(), text.size(), platform, &diagnostics);
    if (LumaquillParser::StateStackDepth() != 0)
        std::abort();
    if (shader)
        (void)DumpParseTree(*shader);
    else if (!diagnostics.HasErrors())
        std::abort();
    (void)DumpDiagnostics(diagnostics);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    using namespace Lumaquill;
    static unsigned runs = 0;
    LumaquillScanner::SetFatalHandler(IgnoreFatal);
    const std::string raw(reinterpret_cast<const char*>(data), size);
    // The first byte also picks the platform, so both the filtering and the pass-through path run.
    const int32_t platform = (size > 0 && (data[0] & 1)) ? kShaderPlatformGLES30 : kShaderPlatformGLES20;
    ParseOnce(raw, platform);
    ParseOnce("Shader \"F\" { Properties { _A (\"a\", 2D) = \"white\" {} } SubShader { Pass { " + raw + " } } }",
              platform);
    // Random names would grow the registries without bound over a long run; start them afresh now and then.
    if (++runs % 256 == 0)
    {
        FastPropertyName::CleanupRegistry();
        TagId::Cleanup();
    }
    return 0;
}
