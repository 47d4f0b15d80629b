/*
 * Adds fog to a finished pair of GLSL shaders by editing their text, and reads and writes yes/no
 * preferences. PatchFogIntoShader is the centre: it declares the fog variables after the
 * preprocessor header, computes a fog factor after the vertex position is written, and blends the
 * fragment colour with the fog colour at the end of main. The per-vertex form passes two vec4
 * varyings and the compact form a single float, and the same form must be used in both shaders.
 * FogVaryingsFit tells whether the limit leaves room for the two varyings.
 */
#include "Runtime/GfxDevice/GLES/GlslFogPatch.h"

#include "Platform/Device/UserDefaults.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"

#include <cstdlib>
#include <cstring>
#include <optional>

namespace
{
bool IsGlslSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Counts without overlap, since the search resumes behind each hit. The needle must not be empty,
// or the search would not advance.
size_t CountOccurrences(const core::string& text, const char* needle)
{
    const size_t length = std::strlen(needle);
    size_t count = 0;
    for (size_t at = text.find(needle); at != core::string::npos; at = text.find(needle, at + length))
        ++count;
    return count;
}

// Indexed [form: 0 per-vertex, 1 compact][version >= 150].
const char* const kFogVertexDeclarations[2][2] = {
    {"uniform highp vec4 _zorva_FogParams;\nuniform lowp vec4 _zorva_FogColor;\nvarying lowp vec4 "
     "_zorva_FogColorPreMul;\nvarying lowp vec4 _zorva_FogVar;\n",
     "uniform highp vec4 _zorva_FogParams;\nuniform lowp vec4 _zorva_FogColor;\nout lowp vec4 "
     "_zorva_FogColorPreMul;\nout lowp vec4 _zorva_FogVar;\n"},
    {"uniform highp vec4 _zorva_FogParams;\nvarying lowp float _zorva_FogVar;\n",
     "uniform highp vec4 _zorva_FogParams;\nout lowp float _zorva_FogVar;\n"},
};

const char* const kFogFragmentDeclarations[2][2] = {
    {"varying lowp vec4 _zorva_FogColorPreMul;\nvarying lowp vec4 _zorva_FogVar;\n",
     "in lowp vec4 _zorva_FogColorPreMul;\nin lowp vec4 _zorva_FogVar;\n"},
    {"uniform lowp vec4 _zorva_FogColor;\nvarying lowp float _zorva_FogVar;\n",
     "uniform lowp vec4 _zorva_FogColor;\nin lowp float _zorva_FogVar;\n"},
};

// Indexed [form][mode - 1].
const char* const kFogVertexCode[2][3] = {
    {"  _zorva_FogVar = vec4(clamp (_zorva_FogParams.z * gl_Position.z + _zorva_FogParams.w, 0.0, 1.0)); "
     "_zorva_FogVar.a = 1.0;\n  _zorva_FogColorPreMul = _zorva_FogColor * (vec4(1.0)-_zorva_FogVar);\n",
     "  float _patchFog = _zorva_FogParams.y * gl_Position.z;\n  _zorva_FogVar = vec4(clamp (exp2(-_patchFog), "
     "0.0, 1.0)); _zorva_FogVar.a = 1.0;\n  _zorva_FogColorPreMul = _zorva_FogColor * (vec4(1.0)-_zorva_FogVar);\n",
     "  float _patchFog = _zorva_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n  "
     "_zorva_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _zorva_FogVar.a = 1.0;\n  _zorva_FogColorPreMul = "
     "_zorva_FogColor * (vec4(1.0)-_zorva_FogVar);\n"},
    {"  _zorva_FogVar = clamp (_zorva_FogParams.z * gl_Position.z + _zorva_FogParams.w, 0.0, 1.0);\n",
     "  float _patchFog = _zorva_FogParams.y * gl_Position.z;\n  _zorva_FogVar = clamp (exp2(-_patchFog), 0.0, "
     "1.0);\n",
     "  float _patchFog = _zorva_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n  "
     "_zorva_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n"},
};

const char* const kFragmentColorOutputs[] = {"gl_FragData[0]", "gl_FragColor", "_glesFragData[0]", "_glesFragColor"};
} // namespace

// The 2 is for the varyings of the per-vertex form. With a limit of 8, a vertex shader with six
// "varying " declarations fits and one with seven does not.
bool FogVaryingsFit(const core::string& vertexText)
{
    return static_cast<size_t>(GetGraphicsCaps().maxVaryingVectors) >= 2 + CountOccurrences(vertexText, "varying ");
}

// Declarations must go behind #version and #extension lines, so this finds the first character
// that is neither blank nor part of a line starting with '#'. For "#version 300 es\nin vec4 a;"
// the result is 16, the 'i' of "in". A comment also ends the header.
size_t SkipPreprocessorHeader(const core::string& text, size_t start)
{
    size_t p = start;
    while (p < text.size())
    {
        const char c = text[p];
        if (IsGlslSpace(c))
            ++p;
        else if (c == '#')
        {
            while (p < text.size() && text[p] != '\n' && text[p] != '\r')
                ++p;
        }
        else
            break;
    }
    return p;
}

// Gives 0 unless #version is the first thing in the text after blanks. atoi stops at the first
// non-digit, so "#version 300 es" gives 300.
int GetGlslVersion(const core::string& text)
{
    size_t p = 0;
    while (p < text.size() && IsGlslSpace(text[p]))
        ++p;
    if (p >= text.size() || text[p] != '#')
        return 0;
    ++p;
    while (p < text.size() && IsGlslSpace(text[p]))
        ++p;
    if (text.compare(p, 7, "version") != 0)
        return 0;
    p += 7;
    while (p < text.size() && IsGlslSpace(text[p]))
        ++p;
    return std::atoi(text.c_str() + p);
}

// Moves position behind the next semicolon and the line breaks after it. False means there is no
// semicolon or nothing follows it, so there is no place left to insert code.
bool FindStatementEnd(const core::string& text, size_t& position)
{
    const size_t semicolon = text.find(';', position);
    if (semicolon == core::string::npos)
    {
        position = text.size();
        return false;
    }
    size_t p = semicolon + 1;
    while (p < text.size() && (text[p] == '\n' || text[p] == '\r'))
        ++p;
    position = p;
    return p < text.size();
}

void ReplaceAll(core::string& text, const char* needle, const char* replacement, size_t start)
{
    const size_t needleLength = std::strlen(needle);
    if (needleLength == 0)
        return;
    const size_t replacementLength = std::strlen(replacement);
    // The search resumes behind the inserted text, so a replacement that contains the needle does
    // not loop forever.
    for (size_t at = text.find(needle, start); at != core::string::npos; at = text.find(needle, at + replacementLength))
        text.replace(at, needleLength, replacement);
}

// Both texts are edited in place, and the declarations go in before the first check that can fail.
// After false the strings may be partly patched, so a caller that wants to fall back must keep its
// own copies.
bool PatchFogIntoShader(core::string& vs, core::string& fs, int fogMode, bool perVertexForm)
{
    const size_t vertexHead = SkipPreprocessorHeader(vs, 0);
    const size_t fragmentHead = SkipPreprocessorHeader(fs, 0);
    const int form = perVertexForm ? 0 : 1;
    // One version picks the keywords for both shaders, varying below 150 and in/out from 150 on,
    // so the pair must use the same style.
    const int version = GetGlslVersion(perVertexForm ? vs : fs);
    const int modern = version >= 150 ? 1 : 0;
    vs.insert(vertexHead, kFogVertexDeclarations[form][modern]);
    fs.insert(fragmentHead, kFogFragmentDeclarations[form][modern]);

    // Searched after the insertion so that the offset is current; the inserted declarations do not
    // mention gl_Position, so the hit is in the shader's own code.
    size_t statement = vs.find("gl_Position");
    if (statement == core::string::npos || !FindStatementEnd(vs, statement))
        return false;
    // The range check keeps fogMode - 1 inside the three columns of the table.
    if (fogMode >= 1 && fogMode <= 3)
        vs.insert(statement, kFogVertexCode[form][fogMode - 1]);

    const char* output = nullptr;
    // The first name in table order that occurs anywhere in the text is used, and only that one is
    // redirected.
    for (const char* candidate : kFragmentColorOutputs)
    {
        if (fs.find(candidate) != core::string::npos)
        {
            output = candidate;
            break;
        }
    }
    if (output == nullptr)
        return false;

    const size_t mainAt = fs.find("main");
    const size_t brace = mainAt == core::string::npos ? core::string::npos : fs.find('{', mainAt);
    if (brace == core::string::npos)
        return false;
    fs.insert(brace + 1, "\nlowp vec4 _patchFragColor;\n");
    // Redirects the shader's writes to a local variable, so the final colour can be read back and
    // blended. Starting inside main leaves a declaration of the output above it unchanged.
    ReplaceAll(fs, output, "_patchFragColor", brace + 1);

    // The last brace of the text is taken as the end of main, so main has to be the last function.
    const size_t lastBrace = fs.rfind('}');
    if (lastBrace == core::string::npos || lastBrace == 0)
        return false;
    // Both forms blend the colour channels alike: colour 0.8, fog colour 0.4 and factor 0.25 give
    // 0.8 * 0.25 + 0.4 * 0.75 = 0.5. The compact form mixes only rgb, so alpha passes through here
    // too.
    core::string ending;
    if (perVertexForm)
    {
        ending = "\n  ";
        ending += output;
        ending += " = _patchFragColor * _zorva_FogVar + _zorva_FogColorPreMul;\n";
    }
    else
    {
        ending = "\n  _patchFragColor.rgb = mix (_zorva_FogColor.rgb, _patchFragColor.rgb, _zorva_FogVar); ";
        ending += output;
        ending += " = _patchFragColor;\n";
    }
    fs.insert(lastBrace - 1, ending);
    return true;
}

// Only the exact strings "yes" and "no" count, the two that SetPrefBool writes. A missing key, a
// value of another type or any other text, "YES" included, gives the default.
bool GetPrefBool(const char* key, bool defaultValue)
{
    const std::optional<UserDefaultsValue> value = GetStandardUserDefaults().ObjectForKey(key);
    if (!value.has_value() || !value->IsString())
        return defaultValue;
    if (value->text == "yes")
        return true;
    if (value->text == "no")
        return false;
    return defaultValue;
}

void SetPrefBool(const char* key, bool value)
{
    GetStandardUserDefaults().SetString(key, value ? "yes" : "no");
}
