// Generated fixed-function GLSL: exact pieces for chosen keys, and a table of keys whose texts compile and
// link on Mesa as OpenGL ES 2.0 (version 200) and 3.0 ("300 es", matrices in uniform blocks).
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGenerator.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Packs one two-operand combiner word: scale from bit 24, modifier A from 18, kind A in 16 and 17,
// operation from 8, modifier B from 2, kind B in 0 and 1. For example (1, 1, 0, 0, 0, 1) gives
// 0x01010100. Nothing is masked, so a kind above 3 would spill into the modifier next to it.
uint32_t CombinerWord(int operation, int kindA, int modifierA, int kindB, int modifierB, int scale)
{
    return (static_cast<uint32_t>(scale) << 24) | (static_cast<uint32_t>(modifierA) << 18) |
           (static_cast<uint32_t>(kindA) << 16) | (static_cast<uint32_t>(operation) << 8) |
           (static_cast<uint32_t>(modifierB) << 2) | static_cast<uint32_t>(kindB);
}

// Going by the expected lines below, kind 1 reads the texture, kind 0 the previous result and kind
// 3 the vertex colour; operation 1 multiplies the two operands.
const uint32_t kModulateTexturePrevious = CombinerWord(1, 1, 0, 0, 0, 1);
// Operation 0 passes operand A through, so the kind given for B does not appear in the generated
// text.
const uint32_t kReplaceVertexColor = CombinerWord(0, 3, 0, 0, 0, 1);
const uint32_t kDot3 = CombinerWord(6, 1, 0, 0, 0, 1);
// Three-operand lerp of texture and previous by the constant colour's alpha.
const uint32_t kLerpByConstant = (1u << 24) | (1u << 16) | 0x8000u | (2u << 8) | 0u;

// Builds a key with no units, lights, fog or alpha test, as a base for the tests to fill in.
FixedFunctionKey EmptyFixedFunctionKey()
{
    FixedFunctionKey key;
    // The fill comes first because it covers the whole key. It leaves the light types and combiner
    // words at all ones, which stands for unused; the counts, flags and modes are then set back to
    // 0.
    std::memset(&key, 0xFF, sizeof(key));
    std::memset(key.texGenModes, 0, sizeof(key.texGenModes));
    key.unitFlags = 0;
    key.cubeMapUnits = 0;
    key.flags = 0;
    key.unitCount = 0;
    key.lightCount = 0;
    key.fogMode = 0;
    key.alphaTestFunc = 0;
    return key;
}

// Fills unit 0 alone. The combiner words of the other units keep their all-ones fill, which is
// harmless as long as unitCount stays 1.
FixedFunctionKey OneUnitKey(uint32_t color, uint32_t alpha)
{
    FixedFunctionKey key = EmptyFixedFunctionKey();
    key.unitCount = 1;
    key.colorCombiners[0] = color;
    key.alphaCombiners[0] = alpha;
    return key;
}

bool Contains(const core::string& text, const char* piece)
{
    return text.find(piece) != core::string::npos;
}

TEST(FixedFunctionGenerator, CombinerLines)
{
    struct Case
    {
        uint32_t color;
        uint32_t alpha;
        const char* lines;
    };
    // Equal colour and alpha words give one rgba line, different words a separate line for rgb and
    // for alpha. The dot product writes a whole vec4 first, so its alpha is then overwritten by
    // the second line. In the last case modifier 2 turns the texture into one minus itself,
    // modifier 1 spreads the previous alpha over all channels, and operation 3 adds the two and
    // subtracts 0.5.
    const Case cases[] = {
        {kModulateTexturePrevious, kModulateTexturePrevious, "        color = (texture).rgba * (prev).rgba;\n"},
        {kModulateTexturePrevious, kReplaceVertexColor,
         "        color.rgb = (texture).rgb * (prev).rgb;\n        color.a = (v_color).a;\n"},
        {kDot3, kReplaceVertexColor,
         "        color = vec4(vec3(4.0 * dot((texture).rgb - vec3(0.5), (prev).rgb - vec3(0.5))), (texture).a);\n"
         "        color.a = (v_color).a;\n"},
        {CombinerWord(1, 1, 0, 0, 0, 2), CombinerWord(1, 1, 0, 0, 0, 2),
         "        color = (texture).rgba * (prev).rgba * float(2.0);\n"},
        {kLerpByConstant, kLerpByConstant,
         "        color = mix((prev).rgba, (texture).rgba, (_glesTextureEnvColor0).a);\n"},
        {CombinerWord(3, 1, 2, 0, 1, 1), CombinerWord(3, 1, 2, 0, 1, 1),
         "        color = ((vec4(1.0) - texture).rgba + (prev).aaaa - vec4(0.5));\n"},
    };
    for (const Case& c : cases)
    {
        const core::string text = GenerateFixedFunctionFragmentShader(OneUnitKey(c.color, c.alpha), 200);
        EXPECT_TRUE(Contains(text, c.lines)) << text;
    }
}

TEST(FixedFunctionGenerator, VersionAlphaTestAndEyePosition)
{
    FixedFunctionKey key = OneUnitKey(kModulateTexturePrevious, kModulateTexturePrevious);
    // Function 5 passes when alpha is greater than the reference, so the shader carries the
    // opposite comparison, <=, in front of the discard.
    key.alphaTestFunc = 5;
    const core::string fragment = GenerateFixedFunctionFragmentShader(key, 300);
    // A #version directive has to open the text in GLSL ES 3.00, so the check is for a prefix
    // rather than for any occurrence.
    EXPECT_EQ(fragment.rfind("#version 300 es\n", 0), 0u);
    EXPECT_TRUE(Contains(fragment, "    _glesFragColor = color;\n    if (color.a <=_glesAlphaTestReference)\n"
                                   "        discard;\n}\n"));
    EXPECT_EQ(GenerateFixedFunctionVertexShader(key, 300).rfind("#version 300 es\n", 0), 0u);
    // GLSL ES without a #version directive is read as version 1.00, which is what ES 2.0 texts
    // rely on.
    EXPECT_FALSE(Contains(GenerateFixedFunctionVertexShader(key, 200), "#version"));

    key.flags = kFFFlagLighting;
    key.lightCount = 1;
    // Light types take four bits per light, with light 0 in the lowest. 0xFFFFFFF2 is type 2 for
    // light 0 and no light in the other places.
    key.lightTypes = 0xFFFFFFF2u; // a point light
    EXPECT_TRUE(Contains(GenerateFixedFunctionVertexShader(key, 200), "eyePosition  = glstate_matrix_modelview0"));
    key.lightTypes = 0xFFFFFFF1u;
    // The flag must agree with the types in lightTypes. With directional lights alone no vector
    // from the vertex to a light is needed, so the eye position is not even declared.
    key.flags = kFFFlagLighting | kFFFlagAllDirectional;
    EXPECT_FALSE(Contains(GenerateFixedFunctionVertexShader(key, 200), "highp vec4 eyePosition"));
}

// Keys covering each light type, combiners, TexGen modes, alpha comparisons, fog modes and cube units.
std::vector<FixedFunctionKey> GeneratorKeyTable()
{
    // Builds 15 keys, in an order that explains the index in a failure message: 0 is the empty
    // key, 1 to 3 the light types, 4 the dot product, 5 the four units, 6 to 14 fog with alpha
    // test.
    std::vector<FixedFunctionKey> keys;
    keys.push_back(EmptyFixedFunctionKey());
    for (uint32_t type : {0u, 1u, 2u})
    {
        FixedFunctionKey key = OneUnitKey(kModulateTexturePrevious, kModulateTexturePrevious);
        key.flags = kFFFlagLighting | kFFFlagSeparateSpecular | (type == 1 ? kFFFlagAllDirectional : 0);
        key.lightCount = 2;
        // Both lights get the same type: for type 2 the word is 0xFFFFFF22. That is why the
        // all-directional flag above can depend on type 1 alone.
        key.lightTypes = 0xFFFFFF00u | (type << 4) | type;
        keys.push_back(key);
    }
    {
        FixedFunctionKey key = OneUnitKey(kDot3, kReplaceVertexColor);
        key.flags = kFFFlagLighting | kFFFlagColorMaterialAmbientDiffuse | kFFFlagNoVertexColor | kFFFlagPoints;
        // Lighting on with no lights, so the lighting code has to compile without any light's
        // contribution.
        key.lightCount = 0;
        keys.push_back(key);
    }
    {
        FixedFunctionKey key = EmptyFixedFunctionKey();
        key.unitCount = 4;
        // The second and fourth words have bit 0x8000 set, which marks three operands. The fourth
        // also has 3 in bits 13 and 14 where the lerp has 0, so a second three-operand form is
        // compiled too.
        const uint32_t words[4] = {CombinerWord(1, 1, 0, 0, 0, 2), kLerpByConstant, CombinerWord(7, 1, 0, 0, 0, 1),
                                   CombinerWord(9, 1, 0, 0, 0, 1) | 0x8000u | (3u << 13)};
        for (int i = 0; i < 4; ++i)
            key.colorCombiners[i] = key.alphaCombiners[i] = words[i];
        key.texGenModes[1] = 2;
        key.texGenModes[2] = 4;
        // Bit 2 belongs to unit 2, the same unit that is given TexGen mode 4 above.
        key.cubeMapUnits = 1u << 2;
        key.unitFlags = (3u << 0) | (1u << 2) | (1u << 4);
        key.flags = kFFFlagLighting | kFFFlagColorMaterialEmission;
        keys.push_back(key);
    }
    for (int8_t fog = 1; fog <= 3; ++fog)
        for (int8_t alpha : {int8_t(1), int8_t(2), int8_t(7)})
        {
            FixedFunctionKey key = OneUnitKey(kModulateTexturePrevious, kReplaceVertexColor);
            key.fogMode = fog;
            key.alphaTestFunc = alpha;
            keys.push_back(key);
        }
    return keys;
}

// Compiles one stage and returns the shader even when that fails, so the caller can delete it
// either way. The log is added to on failure only: empty after both stages means both compiled.
GLuint CompileGeneratedShader(GLenum kind, const core::string& text, std::string& log)
{
    const GLDispatchTable& gl = GetGL();
    const GLuint shader = gl.glCreateShader(kind);
    // The pointer is valid just as long as text lives; glShaderSource copies the string, so that
    // is enough. The null length array makes GL read up to the terminating zero.
    const char* source = text.c_str();
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint status = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_FALSE)
    {
        char buffer[4096] = {};
        gl.glGetShaderInfoLog(shader, sizeof(buffer), nullptr, buffer);
        log += buffer;
        log += "\n";
        log += source;
    }
    return shader;
}

void ExpectGeneratedProgramsLink(int version)
{
    const GLDispatchTable& gl = GetGL();
    int index = 0;
    for (const FixedFunctionKey& key : GeneratorKeyTable())
    {
        std::string log;
        const GLuint vs =
            CompileGeneratedShader(GL_VERTEX_SHADER, GenerateFixedFunctionVertexShader(key, version), log);
        const GLuint fs =
            CompileGeneratedShader(GL_FRAGMENT_SHADER, GenerateFixedFunctionFragmentShader(key, version), log);
        const GLuint program = gl.glCreateProgram();
        gl.glAttachShader(program, vs);
        gl.glAttachShader(program, fs);
        gl.glLinkProgram(program);
        GLint linked = GL_FALSE;
        gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
        // An expectation rather than an assert: a failing key is reported with its compiler log
        // and source, and the remaining keys are still tried.
        EXPECT_TRUE(linked == GL_TRUE && log.empty()) << "key " << index << " version " << version << "\n" << log;
        // A shader attached to a program outlives glDeleteShader until it is detached, so the
        // program goes first and the shaders are then freed at once.
        gl.glDeleteProgram(program);
        gl.glDeleteShader(vs);
        gl.glDeleteShader(fs);
        ++index;
    }
}

TEST(FixedFunctionGeneratorMesa, TextsCompileOnOpenGLES2)
{
    std::string reason;
    if (UseMesaGL(2, &reason) == nullptr)
        GTEST_SKIP() << reason;
    // Saved after the skip above, so a skipped test leaves the capabilities untouched. The helper
    // has no early return, so the restore at the end is reached even when keys fail.
    const bool saved = GetGraphicsCaps().hasUniformBuffers;
    GetGraphicsCaps().hasUniformBuffers = false;
    ExpectGeneratedProgramsLink(200);
    GetGraphicsCaps().hasUniformBuffers = saved;
}

TEST(FixedFunctionGeneratorMesa, TextsCompileOnOpenGLES3WithUniformBlocks)
{
    std::string reason;
    if (UseMesaGL(3, &reason) == nullptr)
        GTEST_SKIP() << reason;
    const bool saved = GetGraphicsCaps().hasUniformBuffers;
    // The generator consults this capability along with the version number, so both have to be set
    // to get matrices in uniform blocks.
    GetGraphicsCaps().hasUniformBuffers = true;
    ExpectGeneratedProgramsLink(300);
    GetGraphicsCaps().hasUniformBuffers = saved;
}
} // namespace
