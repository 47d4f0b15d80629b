#include "Tools/ContentBuilder/Gles3ProgramContent.h"

#include <cctype>
#include <cstring>
#include <sstream>
#include <utility>
#include <vector>

namespace
{
constexpr char kGlesHeader[] = "!!GLES";
constexpr char kGles3Header[] = "!!GLES3";
constexpr char kFragmentOutput[] = "_glesFragData";
constexpr char kSubProgramOpen[] = "SubProgram \"gles \"";

bool IsIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Every whole-word occurrence of a name replaced.
std::string ReplaceWord(const std::string& text, const char* name, const char* replacement)
{
    const size_t length = std::strlen(name);
    std::string out;
    size_t cursor = 0;
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + length))
    {
        const bool startsWord = at == 0 || !IsIdentifierChar(text[at - 1]);
        const bool endsWord = at + length >= text.size() || !IsIdentifierChar(text[at + length]);
        if (!startsWord || !endsWord)
            continue;
        out.append(text, cursor, at - cursor);
        out += replacement;
        cursor = at + length;
    }
    out.append(text, cursor, std::string::npos);
    return out;
}

// GLSL ES 1.00 texture functions and their GLSL ES 3.00 names (the extensions' forms are core there).
const std::pair<const char*, const char*> kTextureFunctions[] = {
    {"texture2DLodEXT", "textureLod"}, {"texture2DLod", "textureLod"}, {"texture2DProjLod", "textureProjLod"},
    {"texture2DProj", "textureProj"},  {"texture2D", "texture"},       {"textureCubeLodEXT", "textureLod"},
    {"textureCubeLod", "textureLod"},  {"textureCube", "texture"},     {"shadow2DProjEXT", "textureProj"},
    {"shadow2DEXT", "texture"},        {"texture3D", "texture"},
};

// One stage's body: its declarations and look-ups in GLSL ES 3.00.
std::string TranslateStage(const std::string& body, bool fragment)
{
    std::string text = ReplaceWord(body, "attribute", "in");
    text = ReplaceWord(text, "varying", fragment ? "in" : "out");
    for (const auto& [from, to] : kTextureFunctions)
        text = ReplaceWord(text, from, to);
    if (!fragment)
        return "\n#version 300 es\n" + text;
    text = ReplaceWord(text, "gl_FragColor", kFragmentOutput);
    text = ReplaceWord(text, "gl_FragData[0]", kFragmentOutput);
    // The extensions these stages enable are core in GLSL ES 3.00, and naming them there is an error on
    // drivers that do not list them for it.
    std::istringstream lines(text);
    std::string kept;
    std::string line;
    bool declared = false;
    while (std::getline(lines, line))
    {
        if (line.rfind("#extension", 0) == 0)
            continue;
        // The output goes right before the first function: after every precision statement and directive.
        if (!declared && line.rfind("void main", 0) == 0)
        {
            kept += std::string("out mediump vec4 ") + kFragmentOutput + ";\n";
            declared = true;
        }
        kept += line;
        kept += '\n';
    }
    if (!text.empty() && text.back() != '\n' && !kept.empty())
        kept.pop_back();
    return "\n#version 300 es\n" + kept;
}

// The body between "#ifdef <name>" and its "#endif" (nested conditionals inside), as [start, end) offsets.
bool FindStage(const std::string& text, const char* name, size_t& bodyStart, size_t& bodyEnd)
{
    const std::string marker = std::string("#ifdef ") + name;
    const size_t open = text.find(marker);
    if (open == std::string::npos)
        return false;
    bodyStart = open + marker.size();
    size_t cursor = bodyStart;
    int depth = 1;
    while (depth > 0)
    {
        const size_t endif = text.find("#endif", cursor);
        if (endif == std::string::npos)
            return false;
        const size_t nested = text.find("#if", cursor);
        if (nested != std::string::npos && nested < endif)
        {
            ++depth;
            cursor = nested + 3;
            continue;
        }
        --depth;
        cursor = endif + 6;
        bodyEnd = endif;
    }
    return true;
}

// The offset just past the quoted string that opens at quote (a '"'); shader texts escape nothing inside.
size_t SkipQuoted(const std::string& text, size_t quote)
{
    const size_t close = text.find('"', quote + 1);
    return close == std::string::npos ? text.size() : close + 1;
}
} // namespace

std::string TranslateGlesProgramToGles3(const std::string& programText)
{
    if (programText.rfind(kGlesHeader, 0) != 0 || programText.rfind(kGles3Header, 0) == 0)
        return programText;
    std::string text = programText.substr(std::strlen(kGlesHeader));
    size_t start = 0;
    size_t end = 0;
    // The fragment stage first: it lies after the vertex stage, so the vertex offsets stay valid.
    if (FindStage(text, "FRAGMENT", start, end))
        text = text.substr(0, start) + TranslateStage(text.substr(start, end - start), true) + text.substr(end);
    if (FindStage(text, "VERTEX", start, end))
        text = text.substr(0, start) + TranslateStage(text.substr(start, end - start), false) + text.substr(end);
    return kGles3Header + text;
}

std::string AddGles3SubPrograms(const std::string& shaderText)
{
    std::string out;
    size_t cursor = 0;
    for (size_t at = shaderText.find(kSubProgramOpen); at != std::string::npos;
         at = shaderText.find(kSubProgramOpen, cursor))
    {
        // The block: from the keyword to its closing brace, quoted program texts skipped over.
        const size_t brace = shaderText.find('{', at);
        if (brace == std::string::npos)
            break;
        size_t i = brace + 1;
        int depth = 1;
        while (i < shaderText.size() && depth > 0)
        {
            const char c = shaderText[i];
            if (c == '"')
            {
                i = SkipQuoted(shaderText, i);
                continue;
            }
            depth += c == '{' ? 1 : c == '}' ? -1 : 0;
            ++i;
        }
        const std::string block = shaderText.substr(at, i - at);
        out.append(shaderText, cursor, i - cursor);
        // The twin: the platform text and every "!!GLES" program string in the block translated.
        std::string twin = "\n            SubProgram \"gles3\"" + block.substr(std::strlen(kSubProgramOpen));
        for (size_t q = twin.find('"'); q != std::string::npos; q = twin.find('"', q))
        {
            const size_t close = SkipQuoted(twin, q);
            const std::string quoted = twin.substr(q + 1, close - q - 2);
            if (quoted.rfind(kGlesHeader, 0) != 0)
            {
                q = close;
                continue;
            }
            const std::string translated = TranslateGlesProgramToGles3(quoted);
            twin.replace(q + 1, quoted.size(), translated);
            q += translated.size() + 2;
        }
        out += twin;
        cursor = i;
    }
    out.append(shaderText, cursor, std::string::npos);
    return out;
}
