#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"

#include "Runtime/Graphics/Lumaquill/LumaquillParser.h"
#include "Runtime/Graphics/Lumaquill/LumaquillScanner.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"

#include <cstring>

namespace Lumaquill
{
namespace
{
// Indexed by platform; null where the platform has no name. The trailing blanks keep "gles " from matching
// "glesdesktop " or "gles3" texts.
const char* const kPlatformNames[] = {
    "opengl",       // 0
    "d3d9",         // 1
    "d3d11",        // 2
    "ps3",          // 3
    nullptr,        // 4
    nullptr,        // 5
    "xbox360",      // 6
    nullptr,        // 7
    "gles ",        // 8
    "flash",        // 9
    "glesdesktop ", // 10
    nullptr,        // 11
    "psp2",         // 12
    "ps4",          // 13
    "xboxone",      // 14
};
constexpr int32_t kPlatformNameCount = static_cast<int32_t>(sizeof(kPlatformNames) / sizeof(kPlatformNames[0]));

constexpr unsigned char kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};
constexpr size_t kShaderNameReserve = 99;
} // namespace

bool IsSubProgramForOtherPlatform(int32_t platform, const char* platformText)
{
    if (!platformText || platform < 0 || platform >= kPlatformNameCount || !kPlatformNames[platform])
        return false;
    return std::strstr(platformText, kPlatformNames[platform]) == nullptr;
}

void InitParserStateDefaults(ParserState& state)
{
    state.SetRootDefaults();
}

const core::string& GetLastParsedShaderName()
{
    return LumaquillParser::LastParsedShaderName();
}

std::unique_ptr<ParserShader> ParseLumaquillText(const char* text, size_t length, int32_t platform,
                                                 ShaderDiagnostics* diagnostics)
{
    if (!text)
        length = 0;
    if (length > 2 && std::memcmp(text, kByteOrderMark, 3) == 0)
    {
        text += 3;
        length -= 3;
    }
    LumaquillParser::SetPlatform(platform);

    ParserState base;
    InitParserStateDefaults(base);

    core::string& lastName = LumaquillParser::LastParsedShaderName();
    lastName.clear();
    lastName.reserve(kShaderNameReserve);

    LumaquillParser::PushBaseState(&base);
    LumaquillParser::SetDiagnostics(diagnostics);
    LumaquillParser::ClearProgramSlots();
    LumaquillParser::SkipSubProgram() = false;

    std::unique_ptr<ParserShader> shader(new ParserShader());
    LumaquillParser::SetCurrentShader(shader.get());

    // The scanner keeps the token texts of one text in its own storage, released in one piece by EndText,
    // so scanning makes no heap allocation per consumed token that outlives the parse.
    LumaquillScanner::SetDiagnostics(diagnostics);
    LumaquillScanner::SetErrorReporter(&LumaquillParser::ReportError);
    LumaquillScanner::BeginText(text ? text : "", length);
    const int result = LumaquillParser::Parse();
    LumaquillScanner::EndText();
    LumaquillScanner::SetErrorReporter(nullptr);
    LumaquillScanner::SetDiagnostics(nullptr);

    lastName.shrink_to_fit();
    LumaquillParser::SetCurrentShader(nullptr);
    LumaquillParser::SetDiagnostics(nullptr);
    // Programs written outside a pass (or left by a failed parse) belong to no node.
    LumaquillParser::ClearProgramSlots();
    LumaquillParser::SkipSubProgram() = false;
    LumaquillParser::ReleaseStateStack();

    if (result != kParseAccepted)
        shader.reset();
    return shader;
}
} // namespace Lumaquill
