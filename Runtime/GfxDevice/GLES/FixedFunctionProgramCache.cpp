/*
 * Condenses the state of a fixed-function draw into a key and turns that key into a linked GL
 * program, generating, compiling and linking on the first request and answering repeats from
 * memory. A program lookup comes first; on a miss the vertex and fragment shaders are looked up
 * separately, each under an ordering that ignores fields its generator does not read, and the pair
 * is then linked. The three maps live in one function-local static and own the GL names. Failures
 * are cached like successes, so a bad key is reported once and then yields program 0. A generator
 * that starts reading another key field needs that field added to its ordering here, or differing
 * draws would share one shader.
 */
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GlesConstantBuffers.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace
{
// Lexicographic comparison over a list of fields; returns from the enclosing function on the first
// difference.
#define ZORVA_FF_COMPARE(field)                                                                                        \
    if (a.field != b.field)                                                                                            \
        return a.field < b.field;

// Bounds the per-unit loops of the orderings, so a key with an oversized unitCount cannot index
// past the unit arrays.
int UnitsOf(const FixedFunctionKey& key)
{
    return std::min<int>(key.unitCount, kFixedFunctionMaxUnits);
}

struct ProgramKeyLess
{
    bool operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const
    {
        return FixedFunctionProgramKeyLess(a, b);
    }
};
struct VertexKeyLess
{
    bool operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const
    {
        return FixedFunctionVertexKeyLess(a, b);
    }
};
struct FragmentKeyLess
{
    bool operator()(const FixedFunctionKey& a, const FixedFunctionKey& b) const
    {
        return FixedFunctionFragmentKeyLess(a, b);
    }
};

// One key type serves three maps, and the comparator decides which fields count. Two draws that
// differ only in alphaTestFunc share a vertex shader but get two fragment shaders and two
// programs.
struct FixedFunctionCaches
{
    // Holds pointers to records, which refer to shaders by name while the two maps below own them.
    std::map<FixedFunctionKey, std::unique_ptr<FixedFunctionProgramGLES>, ProgramKeyLess> programs;
    std::map<FixedFunctionKey, uint32_t, VertexKeyLess> vertexShaders;
    std::map<FixedFunctionKey, uint32_t, FragmentKeyLess> fragmentShaders;
};

FixedFunctionCaches& GetFixedFunctionCaches()
{
    // Constructed on first use; the maps have no locking of their own.
    static FixedFunctionCaches caches;
    return caches;
}

uint32_t CompileFixedFunctionShader(GLenum kind, const core::string& text)
{
    const GLDispatchTable& gl = GetGL();
    const GLuint shader = gl.glCreateShader(kind);
    // The null length array passed below tells GL that the source is NUL-terminated.
    const GLchar* source = text.c_str();
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint status = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_FALSE)
    {
        // Zero-filled, so a driver that supplies no log leaves an empty string and nothing is
        // printed.
        char log[4096] = {};
        gl.glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        if (log[0] != '\0')
            ErrorString(core::string("-------- GLSL error: ").append(log).append("\n\n").c_str());
    }
    return shader; // cached even when compiling failed
}

const char* const kFixedFunctionAttributes[] = {"_glesVertex",         "_glesColor",          "_glesNormal",
                                                "_gles_unused__",      "_glesMultiTexCoord0", "_glesMultiTexCoord1",
                                                "_glesMultiTexCoord2", "_glesMultiTexCoord3", "_glesMultiTexCoord4",
                                                "_glesMultiTexCoord5", "_glesMultiTexCoord6", "_glesMultiTexCoord7"};
// Parallel to the name table above, entry by entry; -1 marks a name that is not bound. Texture
// coordinate n sits at location 3 + n.
const int kFixedFunctionAttributeLocations[] = {0, 1, 2, -1, 3, 4, 5, 6, 7, 8, 9, 10};

// Fills in the record whose two shader names are already set. On failure the program stays 0 and
// the parameters and uniform cache are left as constructed.
void LinkFixedFunctionProgram(GlesProgramBinding& binding, FixedFunctionProgramGLES& ff)
{
    const GLDispatchTable& gl = GetGL();
    ff.program = gl.glCreateProgram();
    const int maxAttribs = GetGraphicsCaps().maxVertexAttribs;
    // Locations have to be bound before glLinkProgram, since they take effect at the next link.
    // With 8 attributes available, locations 0 to 7 are bound, which reaches _glesMultiTexCoord4;
    // later names are left to the linker.
    for (size_t i = 0; i < sizeof(kFixedFunctionAttributes) / sizeof(kFixedFunctionAttributes[0]); ++i)
    {
        const int location = kFixedFunctionAttributeLocations[i];
        if (location >= 0 && location < maxAttribs)
            gl.glBindAttribLocation(ff.program, static_cast<GLuint>(location), kFixedFunctionAttributes[i]);
    }
    gl.glAttachShader(ff.program, ff.vertexShader);
    gl.glAttachShader(ff.program, ff.fragmentShader);
    gl.glLinkProgram(ff.program);
    GLint linked = GL_FALSE;
    gl.glGetProgramiv(ff.program, GL_LINK_STATUS, &linked);
    if (linked == GL_FALSE)
    {
        char log[4096] = {};
        gl.glGetProgramInfoLog(ff.program, sizeof(log), nullptr, log);
        if (log[0] != '\0')
            ErrorString(core::string("-------- GLSL error: ").append(log).append("\n\n").c_str());
        gl.glDeleteProgram(ff.program);
        ff.program = 0;
        return;
    }
    // The program must be current before the sampler loop, because glUniform1i writes to the
    // current program.
    UseProgramCached(binding, ff.program);
    ReflectUniforms(binding, ff.program, ff.parameters, nullptr);
    // Sampler i reads texture unit i. Uniform values stay with the program, so setting them once
    // after linking is enough; a location of -1 means this program has no such active sampler.
    for (int i = 0; i < kFixedFunctionMaxUnits; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "u_sampler%d", i);
        const GLint location = gl.glGetUniformLocation(ff.program, name);
        if (location != -1)
            gl.glUniform1i(location, i);
    }
    // Runs after ReflectUniforms because it is set up from the parameters filled there.
    ff.uniformCache.Init(ff.parameters, -1, -1);
}
} // namespace

// Covers the fields of both stage orderings, so keys that are equal here are equal in the shader
// maps too.
bool FixedFunctionProgramKeyLess(const FixedFunctionKey& a, const FixedFunctionKey& b)
{
    // unitCount is compared before the loop, so a and b have the same count there and bounding by
    // a alone is enough. Unit entries past the count are ignored.
    ZORVA_FF_COMPARE(lightTypes)
    ZORVA_FF_COMPARE(unitFlags)
    ZORVA_FF_COMPARE(cubeMapUnits)
    ZORVA_FF_COMPARE(unitCount)
    ZORVA_FF_COMPARE(lightCount)
    ZORVA_FF_COMPARE(fogMode)
    ZORVA_FF_COMPARE(alphaTestFunc)
    ZORVA_FF_COMPARE(flags)
    for (int i = 0; i < UnitsOf(a); ++i)
    {
        ZORVA_FF_COMPARE(texGenModes[i])
        ZORVA_FF_COMPARE(colorCombiners[i])
        ZORVA_FF_COMPARE(alphaCombiners[i])
    }
    return false;
}

// Leaves out alphaTestFunc and the combiners, which the vertex generator does not read.
bool FixedFunctionVertexKeyLess(const FixedFunctionKey& a, const FixedFunctionKey& b)
{
    ZORVA_FF_COMPARE(lightTypes)
    ZORVA_FF_COMPARE(unitFlags)
    ZORVA_FF_COMPARE(cubeMapUnits)
    ZORVA_FF_COMPARE(unitCount)
    ZORVA_FF_COMPARE(lightCount)
    ZORVA_FF_COMPARE(fogMode)
    ZORVA_FF_COMPARE(flags)
    for (int i = 0; i < UnitsOf(a); ++i)
    {
        ZORVA_FF_COMPARE(texGenModes[i])
    }
    return false;
}

// Leaves out lights, unitFlags and flags, which the fragment generator does not read. texGenModes
// stays in because mode 2 changes the type of the interpolated coordinate.
bool FixedFunctionFragmentKeyLess(const FixedFunctionKey& a, const FixedFunctionKey& b)
{
    ZORVA_FF_COMPARE(cubeMapUnits)
    ZORVA_FF_COMPARE(unitCount)
    ZORVA_FF_COMPARE(fogMode)
    ZORVA_FF_COMPARE(alphaTestFunc)
    for (int i = 0; i < UnitsOf(a); ++i)
    {
        ZORVA_FF_COMPARE(texGenModes[i])
        ZORVA_FF_COMPARE(colorCombiners[i])
        ZORVA_FF_COMPARE(alphaCombiners[i])
    }
    return false;
}
#undef ZORVA_FF_COMPARE

FixedFunctionKey BuildFixedFunctionKey(const DeviceStateGLES20& s, int fogMode)
{
    FixedFunctionKey key;
    // Gives unused fields a fixed value. This matters for lightTypes, which is compared whole:
    // nibbles of absent lights stay 0xF, so equal light sets produce equal keys.
    std::memset(&key, 0xFF, sizeof(key));
    std::memset(key.texGenModes, 0, sizeof(key.texGenModes));
    key.unitFlags = 0;
    key.cubeMapUnits = 0;
    key.flags = 0;

    // With lighting off, light types, specular and color material stay out of the key, so leftover
    // light state does not split unlit draws into separate programs.
    const bool lighting = s.lightingEnabled != 0;
    if (lighting)
        key.flags |= kFFFlagLighting;
    key.lightCount = lighting ? static_cast<uint8_t>(s.enabledLightCount) : 0;
    if (lighting)
    {
        bool allDirectional = true;
        for (int i = 0; i < s.enabledLightCount && i < 8; ++i)
        {
            // Four bits per light, light 0 lowest. Types 1 and 0 turn 0xFFFFFFFF into 0xFFFFFFF1
            // and then 0xFFFFFF01.
            key.lightTypes =
                (key.lightTypes & ~(0xFu << (4 * i))) | ((static_cast<uint32_t>(s.lightTypes[i]) & 0xFu) << (4 * i));
            // Starts true, so lighting with no enabled lights also counts as all directional.
            allDirectional = allDirectional && s.lightTypes[i] == 1;
        }
        if (allDirectional)
            key.flags |= kFFFlagAllDirectional;
        if (s.separateSpecular != 0)
            key.flags |= kFFFlagSeparateSpecular;
        if (s.colorMaterialMode == 1)
            key.flags |= kFFFlagColorMaterialEmission;
        else if (s.colorMaterialMode == 2)
            key.flags |= kFFFlagColorMaterialAmbientDiffuse;
        else if (s.colorMaterialMode != 0)
            ErrorString("Unsupported color material mode");
    }
    if (s.hasVertexColor == 0)
        key.flags |= kFFFlagNoVertexColor;

    key.unitCount = static_cast<uint8_t>(std::min(std::max(s.activeUnitCount, 0), kFixedFunctionMaxUnits));
    for (int i = 0; i < key.unitCount; ++i)
    {
        const TextureUnitStateGLES20& unit = s.textureUnits[i];
        if (unit.dimension == 4)
            key.cubeMapUnits |= static_cast<uint8_t>(1u << i);
        key.colorCombiners[i] = static_cast<uint32_t>(unit.colorCombiner);
        key.alphaCombiners[i] = static_cast<uint32_t>(unit.alphaCombiner);
        key.texGenModes[i] = unit.texGenMode;
        // Two bits per unit: the even bit asks for the texture matrix, the odd one for a divide by
        // w. Unit 1 with a projective matrix sets 0b1100. A texgen mode above 0 requests the
        // matrix even when it is identity.
        if (unit.matrixIsIdentity == 0 || unit.texGenMode > 0)
            key.unitFlags |= 1u << (2 * i);
        if (unit.matrixIsProjective != 0)
            key.unitFlags |= 1u << (2 * i + 1);
    }

    key.fogMode = static_cast<int8_t>(fogMode == -1 ? 0 : fogMode);
    const uint8_t alpha = s.alphaFunc;
    // Becomes 0, meaning no test in the shader, when the QCOM alpha test is available or the
    // function is 0, 8 or 255.
    key.alphaTestFunc =
        GetGraphicsCaps().hasQcomAlphaTest || alpha == 0 || alpha == 8 || alpha == 255 ? 0 : static_cast<int8_t>(alpha);
    if (s.primitiveTopology == 5)
        key.flags |= kFFFlagPoints;
    return key;
}

FixedFunctionProgramGLES& GetFixedFunctionProgram(GlesProgramBinding& binding, const FixedFunctionKey& key,
                                                  int glslVersion)
{
    // A hit makes no GL call, while a miss that links leaves the new program current. glslVersion
    // is not part of the key, so a hit returns what the first request generated.
    FixedFunctionCaches& caches = GetFixedFunctionCaches();
    auto found = caches.programs.find(key);
    if (found != caches.programs.end())
        return *found->second;

    auto vertex = caches.vertexShaders.find(key);
    if (vertex == caches.vertexShaders.end())
        vertex = caches.vertexShaders
                     .emplace(key, CompileFixedFunctionShader(GL_VERTEX_SHADER,
                                                              GenerateFixedFunctionVertexShader(key, glslVersion)))
                     .first;
    auto fragment = caches.fragmentShaders.find(key);
    if (fragment == caches.fragmentShaders.end())
        fragment = caches.fragmentShaders
                       .emplace(key, CompileFixedFunctionShader(GL_FRAGMENT_SHADER,
                                                                GenerateFixedFunctionFragmentShader(key, glslVersion)))
                       .first;

    auto program = std::make_unique<FixedFunctionProgramGLES>();
    program->vertexShader = vertex->second;
    program->fragmentShader = fragment->second;
    LinkFixedFunctionProgram(binding, *program);
    // The record is heap-allocated and map nodes do not move, so the returned reference stays
    // valid until DestroyFixedFunctionCaches.
    return *caches.programs.emplace(key, std::move(program)).first->second;
}

void DestroyFixedFunctionCaches()
{
    FixedFunctionCaches& caches = GetFixedFunctionCaches();
    const GLDispatchTable& gl = GetGL();
    // With no GL installed any more (the shell let go of its context before the device went), the names died
    // with the context: only the memory of the records is left to free.
    if (gl.glDeleteShader != nullptr && gl.glDeleteProgram != nullptr)
    {
        // GL defers deleting a shader that is still attached to a program until that program goes,
        // so shaders may be deleted first.
        for (auto& [key, shader] : caches.vertexShaders)
            gl.glDeleteShader(shader);
        for (auto& [key, shader] : caches.fragmentShaders)
            gl.glDeleteShader(shader);
        for (auto& [key, program] : caches.programs)
            if (program->program != 0)
                gl.glDeleteProgram(program->program);
    }
    caches.vertexShaders.clear();
    caches.fragmentShaders.clear();
    caches.programs.clear();
}
