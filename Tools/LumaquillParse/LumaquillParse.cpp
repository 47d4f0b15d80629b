// Prints the parse tree of a Lumaquill shader text: properties, subshaders, passes with their resolved state
// values, texture stages with packed combiners, programs with the subprograms of the chosen platform; then
// the diagnostics. Usage: LumaquillParse [--platform N] [file]; without a file the text is read from
// standard input. The platform defaults to 8 (OpenGL ES 2.0). Exit status 0 when the text parsed, 1 when it
// did not, 2 for a usage error.
#include "Runtime/Graphics/Lumaquill/ParseTreeDump.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"
#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"
#include "Tools/ToolSupport/ReadInputText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    using namespace Lumaquill;
    int32_t platform = kShaderPlatformGLES20;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--platform") == 0 && i + 1 < argc)
            platform = static_cast<int32_t>(std::strtol(argv[++i], nullptr, 10));
        else if (!path && argv[i][0] != '-')
            path = argv[i];
        else
        {
            std::fprintf(stderr, "usage: %s [--platform N] [file]\n", argv[0]);
            return 2;
        }
    }
    std::string text;
    if (!ReadInputText(path, text))
        return 2;

    ShaderDiagnostics diagnostics;
    const std::unique_ptr<ParserShader> shader = ParseLumaquillText(text.data(), text.size(), platform, &diagnostics);
    if (shader)
        std::fputs(DumpParseTree(*shader).c_str(), stdout);
    else
        std::fputs("parse failed\n", stdout);
    std::fputs(DumpDiagnostics(diagnostics).c_str(), stdout);
    return shader ? 0 : 1;
}
