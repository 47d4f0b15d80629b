/*
 * Turns one combined GLSL text into GL programs and drives them at draw time. The constructor
 * splits the text, builds program 0 and keeps both stage texts only when the link succeeds;
 * CreateFogVariant later patches copies of those texts and sends them through the same
 * CompileAndLinkProgram. Program 0 settles the attribute locations and the variants copy them, so
 * the vertex setup can stay the same. Each program has its own uniform cache, which
 * ApplyGpuProgram uses after making that program current and while reading the value buffer in
 * layout order.
 */
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GLES/GlesConstantBuffers.h"
#include "Runtime/GfxDevice/GLES/GlesProgramBinaryCache.h"
#include "Runtime/GfxDevice/GLES/GlslFogPatch.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TexEnvBinding.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Lumaquill/CurrentShaderName.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kGlslProgramType = 6;
constexpr int kShaderLogBufferSize = 4096;
constexpr int kAttributeNameBufferSize = 256;
// Stride of one texture environment record in the value buffer. ApplyGpuProgram steps by this and
// not by sizeof(TexEnvBinding), so whatever fills the buffer must keep to it.
constexpr size_t kTexEnvRecordBytes = 80;
// Must equal the position of "TANGENT" in the name list of GlslChannelIndex.
constexpr int kTangentChannel = 5;

enum GlslLogKind
{
    kGlslLogVertex = 0,
    kGlslLogFragment = 1,
    kGlslLogProgram = 2,
};

struct GlslAttributeRow
{
    const char* name;
    int location;
    const char* channel; // null: no vertex channel
    int target;
};

// In the texture coordinate rows the location is the target minus 2 (target 7, location 5). The
// tangent search in BindAttributeLocations counts on that when it turns a slot into a location.
const GlslAttributeRow kGlslAttributeRows[] = {
    {"_glesVertex", 0, "Vertex", 1},           {"_glesColor", 1, "Color", 2},
    {"_glesNormal", 2, "Normal", 3},           {"_gles_unused__", -1, nullptr, 4},
    {"_glesMultiTexCoord0", 3, "TexCoord", 5}, {"_glesMultiTexCoord1", 4, "TexCoord1", 6},
    {"_glesMultiTexCoord2", 5, nullptr, 7},    {"_glesMultiTexCoord3", 6, nullptr, 8},
    {"_glesMultiTexCoord4", 7, nullptr, 9},    {"_glesMultiTexCoord5", 8, nullptr, 10},
    {"_glesMultiTexCoord6", 9, nullptr, 11},   {"_glesMultiTexCoord7", 10, nullptr, 12},
};

// The index of the upper-cased name in the vertex channel list, -1 for anything else.
int GlslChannelIndex(const char* name)
{
    // The order is the numbering: "TexCoord1" becomes "TEXCOORD1" and yields 4.
    static const char* const kChannelNames[] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"};
    core::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int i = 0; i < 6; ++i)
        if (upper == kChannelNames[i])
            return i;
    return -1;
}

const char* ShaderName()
{
    return Lumaquill::GetCurrentShaderName();
}

// Prints nothing at all when the log is empty. Compile failures pass their text, which puts the
// shader name, the stage and the whole source ahead of the log; link failures pass null and get
// the log line alone.
void PrintShaderLog(GLuint object, int kind, const char* text)
{
    const GLDispatchTable& gl = GetGL();
    char log[kShaderLogBufferSize] = {};
    GLsizei length = 0;
    if (kind == kGlslLogVertex || kind == kGlslLogFragment)
        gl.glGetShaderInfoLog(object, kShaderLogBufferSize, &length, log);
    else if (kind == kGlslLogProgram)
        gl.glGetProgramInfoLog(object, kShaderLogBufferSize, &length, log);
    else
        return;
    log[kShaderLogBufferSize - 1] = '\0';
    if (log[0] == '\0')
        return;
    if (text != nullptr)
    {
        ErrorString(FormatString("-------- %s\n", ShaderName()).c_str());
        ErrorString(FormatString("-------- failed compiling %s:\n",
                                 kind == kGlslLogVertex ? "vertex program" : "fragment shader")
                        .c_str());
        PrintConsoleText(text);
    }
    ErrorString(FormatString("-------- GLSL error: %s\n\n", log).c_str());
}

bool CompileShader(GLuint shader, int kind, const core::string& text)
{
    const GLDispatchTable& gl = GetGL();
    const GLchar* source = text.c_str();
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint status = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_FALSE)
        PrintShaderLog(shader, kind, text.c_str());
    return status != GL_FALSE;
}

// Finds attributes by plain text search, so a name that occurs only in a comment counts as used.
// GL applies these bindings at the next link, hence the call has to come before glLinkProgram.
bool BindAttributeLocations(const core::string& vertexText, VertexChannelMap& channels, GLuint program)
{
    const GLDispatchTable& gl = GetGL();
    const int maxAttribs = GetGraphicsCaps().maxVertexAttribs;
    for (const GlslAttributeRow& row : kGlslAttributeRows)
    {
        if (vertexText.find(row.name) == core::string::npos)
            continue;
        if (row.location >= maxAttribs)
        {
            ErrorString("Shader uses too many vertex attributes for this platform");
            return false;
        }
        gl.glBindAttribLocation(program, static_cast<GLuint>(row.location), row.name);
        const int channel = row.channel != nullptr ? GlslChannelIndex(row.channel) : -1;
        if (channel >= 0)
            channels.Bind(channel, row.target);
    }
    // The tangent has no fixed location. It is bound only when the word occurs at least twice, so
    // a lone declaration takes no slot, and it gets the first target from 7 to 11 that the channel
    // map has free. Target 7 means location 5.
    const size_t firstTangent = vertexText.find("TANGENT");
    if (firstTangent != core::string::npos && vertexText.find("TANGENT", firstTangent + 1) != core::string::npos)
    {
        for (int slot = 7; slot <= 11; ++slot)
        {
            if ((channels.targetMask & (1u << slot)) != 0)
                continue;
            channels.Bind(kTangentChannel, slot);
            gl.glBindAttribLocation(program, static_cast<GLuint>(slot - 2), "_glesTANGENT");
            break;
        }
    }
    return true;
}

// The program copied from must be linked, since its active attributes are known only then; the
// other must not be linked yet, or the bindings have no effect on it. Built-in inputs report
// location -1 and are passed over.
void CopyAttributeLocations(GLuint to, GLuint from)
{
    const GLDispatchTable& gl = GetGL();
    GLint count = 0;
    gl.glGetProgramiv(from, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i)
    {
        char name[kAttributeNameBufferSize] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.glGetActiveAttrib(from, static_cast<GLuint>(i), kAttributeNameBufferSize, &length, &size, &type, name);
        const GLint location = gl.glGetAttribLocation(from, name);
        if (location != -1)
            gl.glBindAttribLocation(to, static_cast<GLuint>(location), name);
    }
}
} // namespace

// One object for the whole process. The constructor and CreateFogVariant make programs current
// through it, while ApplyGpuProgram uses the binding its caller passes.
GlesProgramBinding& GetGlslProgramBinding()
{
    static GlesProgramBinding binding;
    return binding;
}

core::string ExtractShaderSection(const core::string& text, const char* name, core::string* rest)
{
    const core::string needle = core::string("#ifdef ") + name;
    const size_t open = text.find(needle);
    // rest may be the same object as text, as in SplitGlslProgramText, and then already holds the
    // full text. Both early returns below leave it unsplit.
    if (rest != nullptr && rest != &text)
        *rest = text;
    if (open == core::string::npos)
        return core::string();
    const size_t bodyStart = open + needle.size();
    size_t cursor = bodyStart;
    int depth = 1;
    size_t close = core::string::npos;
    // "#if" also matches "#ifdef" and "#ifndef". For "#ifdef VERTEX", "#if A", "#endif", "#endif"
    // the depth goes 1, 2, 1, 0 and close ends on the second "#endif".
    while (depth > 0)
    {
        const size_t endif = text.find("#endif", cursor);
        if (endif == core::string::npos)
            return core::string();
        const size_t nested = text.find("#if", cursor);
        if (nested != core::string::npos && nested < endif)
        {
            ++depth;
            cursor = nested + 3;
        }
        else
        {
            --depth;
            cursor = endif + 6;
            close = endif;
        }
    }
    core::string section = text.substr(bodyStart, close - bodyStart);
    if (rest != nullptr)
    {
        // "#endif" and the one character after it (the line end) go with the section; never past the end.
        const size_t after = std::min(close + 7, text.size());
        // Built aside because text may be *rest, whose tail is still to be copied.
        core::string remaining = text.substr(0, open);
        remaining += text.substr(after);
        *rest = std::move(remaining);
    }
    return section;
}

// The second extraction works on what the first left over, so rest ends as the part outside both
// sections. It goes in front of each body, which keeps a leading "#version" line first. A stage
// without a section gets the shared part alone.
void SplitGlslProgramText(const core::string& text, core::string& vertexText, core::string& fragmentText)
{
    core::string rest = text;
    const core::string vertexBody = ExtractShaderSection(rest, "VERTEX", &rest);
    const core::string fragmentBody = ExtractShaderSection(rest, "FRAGMENT", &rest);
    vertexText = rest + vertexBody;
    fragmentText = rest + fragmentBody;
}

core::string AddDefaultFragmentPrecision(const core::string& fragmentText, bool highp)
{
    // GLSL ES wants "#version" ahead of other code, so the precision line goes after the header
    // lines. A precision statement further down in the shader still overrides it.
    const size_t head = SkipPreprocessorHeader(fragmentText, 0);
    core::string result = fragmentText.substr(0, head);
    result += highp ? "precision highp float;\n" : "precision mediump float;\n";
    result += fragmentText.substr(head);
    return result;
}

void ComputeGlslFogParams(int fogMode, float density, float start, float end, float out[4])
{
    // The factors move a base-e falloff to base 2: e^(-d*z) equals 2^(-z*out[1]), and e^(-(d*z)^2)
    // equals 2^(-(z*out[0])^2). A density of 0.02 gives about 0.0240 and 0.0289.
    out[0] = density * 1.2011224f; // 1 / sqrt(ln 2)
    out[1] = density * 1.442695f;  // 1 / ln 2
    out[2] = 0.0f;
    out[3] = 0.0f;
    if (fogMode == kFogLinear)
    {
        // z*out[2] + out[3] falls from 1 at start to 0 at end: for 10 and 110 the scale is 0.01,
        // out[2] is -0.01 and out[3] is 1.1. When both distances nearly coincide, scale 0 avoids
        // the division and leaves both terms 0.
        const float range = end - start;
        const float scale = std::fabs(range) > 0.0001f ? 1.0f / range : 0.0f;
        out[2] = -scale;
        out[3] = scale * end;
    }
}

GlslGpuProgramGLES::GlslGpuProgramGLES(const char* source, CreateGpuProgramOutput& output)
{
    m_ProgramType = kGlslProgramType;
    output.created = true;
    // An empty source counts as created but gets no GL program; ApplyGpuProgram then returns 0 at
    // once and CreateFogVariant finds no kept text.
    if (source == nullptr || source[0] == '\0')
        return;

    // Cleared only at the very end, so the early return below leaves the program marked
    // unsupported.
    m_NotSupported = true;
    if (output.channels == nullptr)
        output.channels = new VertexChannelMap();

    const GLDispatchTable& gl = GetGL();
    m_Programs[0] = gl.glCreateProgram();
    core::string vertexText;
    core::string fragmentText;
    SplitGlslProgramText(source, vertexText, fragmentText);
    if (!CompileAndLinkProgram(0, vertexText, fragmentText, *output.channels))
    {
        PrintShaderLog(m_Programs[0], kGlslLogProgram, nullptr);
        PrintConsoleLine("Warning: Creation of shader '%s' failed.\n", ShaderName());
        return;
    }
    // Kept only after a successful link, because CreateFogVariant takes a non-empty fragment text
    // as the sign that program 0 can lend its attribute locations. The precision line is not in
    // the kept text; CompileAndLinkProgram adds it for each variant.
    m_VertexSource = vertexText;
    m_FragmentSource = fragmentText;

    if (output.parameters == nullptr)
        output.parameters = new GpuProgramParameters();
    ReflectUniforms(GetGlslProgramBinding(), m_Programs[0], *output.parameters, nullptr);
    m_UniformCaches[0].Init(*output.parameters, -1, -1);
    if (static_cast<int>(output.parameters->GetTextureParams().size()) <= GetGraphicsCaps().maxTexUnits)
        m_NotSupported = false;
    else
        PrintConsoleLine("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n",
                         ShaderName());
}

// Zero handles are modes without a program, or shader objects that were never needed because a
// stored binary was loaded.
GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    const GLDispatchTable& gl = GetGL();
    for (int m = 0; m < kGlslFogModeCount; ++m)
    {
        if (m_VertexShaders[m] != 0)
            gl.glDeleteShader(m_VertexShaders[m]);
        if (m_FragmentShaders[m] != 0)
            gl.glDeleteShader(m_FragmentShaders[m]);
        if (m_Programs[m] != 0)
            gl.glDeleteProgram(m_Programs[m]);
        m_UniformCaches[m].Free();
    }
}

// Expects m_Programs[m] to exist already. A stored binary that is absent or does not load falls
// through to a normal compile. After a failure the shader objects stay in the arrays, for
// CreateFogVariant or the destructor to delete.
bool GlslGpuProgramGLES::CompileAndLinkProgram(int m, const core::string& vertexText, const core::string& fragmentText,
                                               VertexChannelMap& channels)
{
    const GLDispatchTable& gl = GetGL();
    const GfxCapabilities& caps = GetGraphicsCaps();
    core::string binaryPath;
    if (caps.hasProgramBinaryCache)
    {
        binaryPath = GetProgramBinaryPath((vertexText + fragmentText).c_str(), m, caps);
        if (!binaryPath.empty() && IsFileCreated(binaryPath))
        {
            // Needed even for a stored binary, since in mode 0 this step also fills the channel
            // map. The comma expression turns the void copy call into true.
            const bool bound = m == 0 ? BindAttributeLocations(vertexText, channels, m_Programs[0])
                                      : (CopyAttributeLocations(m_Programs[m], m_Programs[0]), true);
            if (bound && LoadProgramBinary(m_Programs[m], binaryPath))
                return true;
        }
    }

    if (caps.maxVertexTextureUnits == 0 &&
        (vertexText.find("texture2D") != core::string::npos || vertexText.find("tex2D") != core::string::npos))
    {
        ErrorString(FormatString("GLES20: %s:\n", ShaderName()).c_str());
        ErrorString("GLES20: vprog textures are used, but not supported.\n");
        return false;
    }

    m_VertexShaders[m] = gl.glCreateShader(GL_VERTEX_SHADER);
    if (m == 0)
        BindAttributeLocations(vertexText, channels, m_Programs[0]);
    else
        CopyAttributeLocations(m_Programs[m], m_Programs[0]);
    if (!CompileShader(m_VertexShaders[m], kGlslLogVertex, vertexText))
        return false;

    m_FragmentShaders[m] = gl.glCreateShader(GL_FRAGMENT_SHADER);
    const core::string fragmentWithPrecision = AddDefaultFragmentPrecision(fragmentText, caps.useHighpInFragment);
    if (!CompileShader(m_FragmentShaders[m], kGlslLogFragment, fragmentWithPrecision))
        return false;

    gl.glAttachShader(m_Programs[m], m_VertexShaders[m]);
    gl.glAttachShader(m_Programs[m], m_FragmentShaders[m]);
    gl.glLinkProgram(m_Programs[m]);
    GLint linked = GL_FALSE;
    gl.glGetProgramiv(m_Programs[m], GL_LINK_STATUS, &linked);
    if (linked == GL_FALSE)
    {
        PrintShaderLog(m_Programs[m], kGlslLogProgram, nullptr);
        return false;
    }
    if (!binaryPath.empty())
        StoreProgramBinary(m_Programs[m], binaryPath);
    return true;
}

int GlslGpuProgramGLES::CreateFogVariant(int m, GpuProgramParameters& layout, VertexChannelMap& channels)
{
    if (m <= 0 || m >= kGlslFogModeCount || m_VariantFailed[m] != 0 || m_FragmentSource.empty())
        return 0;
    if (m_Programs[m] != 0)
        return m;

    // Copies, because a failed patch leaves its texts half edited and the other modes still need
    // the plain ones.
    core::string vertexText = m_VertexSource;
    core::string fragmentText = m_FragmentSource;
    const bool perVertex = FogVaryingsFit(vertexText);
    if (!PatchFogIntoShader(vertexText, fragmentText, m, perVertex))
    {
        PrintConsoleLine("failed to patch fog code into shader\n");
        m_VariantFailed[m] = 1;
        return 0;
    }

    const GLDispatchTable& gl = GetGL();
    m_Programs[m] = gl.glCreateProgram();
    if (CompileAndLinkProgram(m, vertexText, fragmentText, channels))
    {
        ReflectUniforms(GetGlslProgramBinding(), m_Programs[m], layout, nullptr);
        // GL answers -1 for a uniform the linker dropped, and ApplyGpuProgram then skips it. Both
        // locations go to Init because reflection leaves these two names out of the layout, so the
        // cache could not size itself for them otherwise.
        m_FogParamsLocations[m] = gl.glGetUniformLocation(m_Programs[m], "_zorva_FogParams");
        m_FogColorLocations[m] = gl.glGetUniformLocation(m_Programs[m], "_zorva_FogColor");
        layout.MakeReady();
        m_UniformCaches[m].Init(layout, m_FogParamsLocations[m], m_FogColorLocations[m]);
        return m;
    }

    // With the handles back at 0, ApplyGpuProgram falls back to program 0 and the destructor does
    // not delete them twice. The failed flag stops a new attempt on the next call.
    if (m_VertexShaders[m] != 0)
        gl.glDeleteShader(m_VertexShaders[m]);
    if (m_FragmentShaders[m] != 0)
        gl.glDeleteShader(m_FragmentShaders[m]);
    m_VertexShaders[m] = 0;
    m_FragmentShaders[m] = 0;
    gl.glDeleteProgram(m_Programs[m]);
    m_Programs[m] = 0;
    m_VariantFailed[m] = 1;
    return 0;
}

int GlslGpuProgramGLES::ApplyGpuProgram(GfxDevice& device, GlesProgramBinding& binding, GpuProgramParameters& layout,
                                        const uint8_t* values)
{
    if (m_Programs[0] == 0)
        return 0;
    const GfxFogParams& fog = device.GetFogParams();
    int m = fog.mode > 0 && fog.mode < kGlslFogModeCount ? fog.mode : 0;
    // A mode without a program (never asked for, or failed) draws with the fog-mode-0 program.
    if (m_Programs[m] == 0)
        m = 0;
    UseProgramCached(binding, m_Programs[m]);

    // The buffer holds the value parameters first, then one record per texture. SetProgramValues
    // moves the cursor even past values it does not resend, which is what leaves it on the first
    // texture record.
    const uint8_t* cursor = values;
    SetProgramValues(m_UniformCaches[m], layout, nullptr, &cursor);
    for (const GpuProgramParameters::TextureParameter& texture : layout.GetTextureParams())
    {
        TexEnvBinding env;
        std::memcpy(&env, cursor, std::min(sizeof(env), kTexEnvRecordBytes));
        cursor += kTexEnvRecordBytes;
        ApplyTexEnvToUnit(device, texture.index, texture.samplerUnit, env);
    }
    if (m <= 0)
        return m;

    if (m_FogColorLocations[m] >= 0)
        m_UniformCaches[m].Set4(false, m_FogColorLocations[m], fog.color.GetPtr());
    float params[4];
    // Fog comes from the device's present state and not from the buffer, so it is worked out at
    // each apply; the cache holds back the upload when nothing changed.
    ComputeGlslFogParams(m, fog.density, fog.start, fog.end, params);
    if (m_FogParamsLocations[m] >= 0)
        m_UniformCaches[m].Set4(false, m_FogParamsLocations[m], params);
    return m;
}

GpuProgram* CreateGlslGpuProgramGLES(const char* source, CreateGpuProgramOutput& output)
{
    return new GlslGpuProgramGLES(source, output);
}
