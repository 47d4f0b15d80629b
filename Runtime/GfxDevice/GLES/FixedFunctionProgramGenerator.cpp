/*
 * Writes the GLSL ES source of fixed-function shaders from a FixedFunctionKey; the result is plain
 * text that is compiled elsewhere. The vertex shader does transform, lighting, texture coordinates
 * and the fog factor, and the fragment shader runs the texture combiners in unit order, then fog
 * and the alpha test. Both derive their interpolated variables from the same key fields, so a
 * change to a name or type on one side must be repeated on the other or linking fails. Each packed
 * combiner word becomes an assignment through EmitCombinerLine, which asks EmitCombinerSource for
 * its operands. The GLSL version and the uniform buffer capability also shape the text but are not
 * part of the key.
 */
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGenerator.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"

#include <cstring>
#include <string>

namespace
{
// Both stay -1 until RegisterFixedFunctionBlockNames runs; BlockName falls back to its literal
// until then.
int g_TransformBlockName = -1;
int g_UVTransformBlockName = -1;

// The text of a registered block name (its literal before registration, or once the names are forgotten).
core::string BlockName(int index, const char* literal)
{
    const char* name = index != -1 ? Lumaquill::FastPropertyName::TextOf(index) : nullptr;
    return core::string(name != nullptr && std::strcmp(name, "<noninit>") != 0 ? name : literal);
}

// The spellings that differ between GLSL ES 1.00 and 3.00 and later. The storage qualifiers carry
// their own trailing space, so a declaration can be appended directly.
struct GlslWords
{
    const char* attribute;
    const char* vertexOut;
    const char* fragmentIn;
    const char* fragColor;
    const char* texture2D;
    const char* textureCube;
};

GlslWords WordsForVersion(int version)
{
    // From 3.00 on, one overloaded texture function samples both 2D and cube maps, and
    // gl_FragColor is replaced by an output the fragment shader declares itself.
    if (version >= 300)
        return {"in ", "out ", "in ", "_glesFragColor", "texture", "texture"};
    return {"attribute ", "varying ", "varying ", "gl_FragColor", "texture2D", "textureCube"};
}

core::string Num(int value)
{
    return core::string(std::to_string(value).c_str());
}

bool IsCubeUnit(const FixedFunctionKey& key, int unit)
{
    return (key.cubeMapUnits & (1u << unit)) != 0;
}

// Reads the even bit of the unit's pair in unitFlags: unit 2 tests bit 4, value 0x10. It is also
// set for units with a texgen mode, not just for non-identity matrices.
bool HasUnitMatrix(const FixedFunctionKey& key, int unit)
{
    return (key.unitFlags & (1u << (2 * unit))) != 0;
}

// Must be the first text appended, because GLSL ES 3.00 requires #version at the very start.
// Without the directive a shader is taken as version 1.00.
void AppendVersion(core::string& text, int version)
{
    if (version >= 300)
        text += "#version " + Num(version) + " es\n";
}

// Emits the light uniforms and the helper functions main calls. The text refers to
// _glesFrontMaterial, so the material uniform has to be declared before it. vertexColor is passed
// as a parameter because diffuseSource may name it and main's local is not visible inside these
// functions.
void AppendLightFunctions(core::string& text, const FixedFunctionKey& key, const char* diffuseSource)
{
    text += "struct LightSourceParameters {\n";
    text += "    vec4 diffuse;\n";
    text += "    vec4 position;\n";
    text += "    vec3 spotDirection;\n";
    text += "    vec4 atten;\n";
    text += "};\n";
    text += "uniform vec4 glstate_lightmodel_ambient;\n";
    // Four sets are declared whatever the light count; main reads at most that many.
    for (int j = 0; j < 4; ++j)
    {
        text += "uniform vec4 zorva_LightColor" + Num(j) + ";\n";
        text += "uniform vec4 zorva_LightPosition" + Num(j) + ";\n";
        text += "uniform vec4 zorva_SpotDirection" + Num(j) + ";\n";
        text += "uniform vec4 zorva_LightAtten" + Num(j) + ";\n";
    }
    text += "uniform mat3 _glesNormalMatrix;\n";
    // A homogeneous difference that handles points and directions alike. From eye (1,2,3,1) to a
    // light (0,0,1,0) it gives (0,0,1)*1 - (1,2,3)*0 = (0,0,1), independent of the eye position;
    // with both w at 1 it is a plain subtraction.
    text += "\nvec3 direction(vec4 from, vec4 to)\n";
    text += "{\n";
    text += "    return (to.xyz * from.w - from.xyz * to.w);\n";
    text += "}\n";
    text += "\nvec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 vertexColor)\n";
    text += "{\n";
    text += "    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n";
    text += core::string("    vec3 color = NdotL * ") + diffuseSource + ".rgb * light.diffuse.rgb;\n";
    // The half vector uses the fixed view direction (0,0,1) instead of the eye position, so
    // specular needs no modelview matrix. It is skipped for surfaces facing away from the light.
    if ((key.flags & kFFFlagSeparateSpecular) != 0)
    {
        text += "    if (NdotL > 0.0)\n";
        text += "    {\n";
        text += "        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));\n";
        text += "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n";
        text += "        color += pow(HdotN, _glesFrontMaterial.shininess) * _glesFrontMaterial.specular.rgb * "
                "light.diffuse.rgb;\n";
        text += "    }\n";
    }
    text += "    return color;\n";
    text += "}\n";
    text += "\nvec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)\n";
    text += "{\n";
    // The position is used as the direction without normalizing, so it has to arrive with unit
    // length.
    text += "    vec3 dirToLight = light.position.xyz;\n";
    text += "    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n";
    text += "}\n";
    // Shared by point and spot lights. The attenuation needs the squared distance, so dirToLight
    // is normalized last: at distance 2 with atten.z 0.25, distSqr is 4 and att is 1 / (1 + 1) =
    // 0.5.
    const char* const attenuationLines = "    vec3 dirToLight = direction(eyePosition, light.position);\n"
                                         "    float distSqr = dot(dirToLight, dirToLight);\n"
                                         "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
                                         "    dirToLight *= inversesqrt(distSqr);\n";
    text += "\nvec3 computePointLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 "
            "vertexColor)\n";
    text += "{\n";
    text += attenuationLines;
    text += "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n";
    text += "}\n";
    text += "\nvec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 "
            "vertexColor)\n";
    text += "{\n";
    text += attenuationLines;
    // spotDirection is compared with the direction towards the light, so it has to point from the
    // lit side back to the source. atten.x is the cosine where the cone starts and atten.y the
    // slope: with 0.5 and 4, rho 0.5 gives 0, 0.625 gives 0.5, and 0.75 or more gives 1.
    text += "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n";
    text += "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n";
    text += "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n";
    text += "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n";
    text += "}\n";
}
} // namespace

void RegisterFixedFunctionBlockNames()
{
    g_TransformBlockName = Lumaquill::FastPropertyName::Make("_ffTransform").index;
    g_UVTransformBlockName = Lumaquill::FastPropertyName::Make("_ffUVTransform").index;
}

core::string GenerateFixedFunctionVertexShader(const FixedFunctionKey& key, int version)
{
    const GlslWords words = WordsForVersion(version);
    const bool blocks = GetGraphicsCaps().hasUniformBuffers;
    // Members of a uniform block take no qualifier of their own, while loose uniforms need one.
    const char* const prefix = blocks ? " " : "uniform ";
    const bool lighting = (key.flags & kFFFlagLighting) != 0;
    const int unitCount = key.unitCount < kFixedFunctionMaxUnits ? key.unitCount : kFixedFunctionMaxUnits;

    // One flag controls the modelview uniform and the eyePosition local, so neither appears
    // without the other. Spot and point lights need the position, and so does texgen mode 4 for
    // its reflection vector.
    bool needsEyePosition = lighting && key.lightCount > 0 && (key.flags & kFFFlagAllDirectional) == 0;
    for (int j = 0; j < unitCount; ++j)
        needsEyePosition = needsEyePosition || key.texGenModes[j] == 4;

    // Color material works by swapping the source name: the vertex color stands in for emission,
    // or for both ambient and diffuse, in the expressions generated below.
    const char* const emissionSource =
        (key.flags & kFFFlagColorMaterialEmission) != 0 ? "vertexColor" : "_glesFrontMaterial.emission";
    const bool colorMaterialAD = (key.flags & kFFFlagColorMaterialAmbientDiffuse) != 0;
    const char* const ambientSource = colorMaterialAD ? "vertexColor" : "_glesFrontMaterial.ambient";
    const char* const diffuseSource = colorMaterialAD ? "vertexColor" : "_glesFrontMaterial.diffuse";

    core::string text;
    AppendVersion(text, version);
    if (blocks)
        text += "uniform " + BlockName(g_TransformBlockName, "_ffTransform") + " {\n";
    text += core::string("    ") + prefix + "highp mat4 glstate_matrix_mvp;\n";
    if (needsEyePosition)
        text += core::string("    ") + prefix + "highp mat4 glstate_matrix_modelview0;\n";
    if (blocks)
        text += "};\n";
    text += core::string(words.attribute) + "highp vec4 _glesVertex;\n";
    text += core::string(words.attribute) + "mediump vec3 _glesNormal;\n";
    // Without a color stream the color comes from a uniform; main copies either one into
    // vertexColor, so later code need not care which it was.
    if ((key.flags & kFFFlagNoVertexColor) != 0)
        text += "uniform lowp vec4 _glesFFColor;\n";
    else
        text += core::string(words.attribute) + "lowp vec4 _glesColor;\n";
    text += core::string(words.vertexOut) + "lowp vec4 v_color;\n";
    if (key.fogMode > 0)
    {
        text += "uniform highp vec4 _glesFogParams;\n";
        text += "uniform lowp vec4 _glesFogColor;\n";
        text += core::string(words.vertexOut) + "lowp vec4 _glesFogColorPreMul;\n";
        text += core::string(words.vertexOut) + "lowp vec4 _glesFogVar;\n";
    }
    bool anyUnitMatrix = false;
    for (int j = 0; j < unitCount; ++j)
    {
        text += core::string(words.attribute) + (HasUnitMatrix(key, j) ? "highp" : "mediump") +
                " vec4 _glesMultiTexCoord" + Num(j) + ";\n";
        // Has to match the choice in the fragment generator. Cube maps win over the texgen mode,
        // and mode 2 passes all four components because its divide happens per pixel.
        const char* output = IsCubeUnit(key, j)        ? "highp vec3 v_texCoord"
                             : key.texGenModes[j] == 2 ? "highp vec4 v_texGenObjCoord"
                                                       : "mediump vec2 v_texCoord";
        text += core::string(words.vertexOut) + output + Num(j) + ";\n";
        anyUnitMatrix = anyUnitMatrix || HasUnitMatrix(key, j);
    }
    // Emitted when at least one unit has a matrix, since GLSL does not allow an empty uniform
    // block.
    if (anyUnitMatrix)
    {
        if (blocks)
            text += "uniform " + BlockName(g_UVTransformBlockName, "_ffUVTransform") + " {\n";
        // Units without a matrix leave no gap, so member offsets depend on the key: if unit 2
        // alone has one, glstate_matrix_texture2 is the first member. Offsets must therefore be
        // looked up per program.
        for (int k = 0; k < unitCount; ++k)
            if (HasUnitMatrix(key, k))
                text += core::string(prefix) + "highp mat4 glstate_matrix_texture" + Num(k) + ";\n";
        if (blocks)
            text += "};\n";
    }
    if (lighting)
    {
        text += "struct LightModelParameters {\n";
        text += "    vec4 ambient;\n";
        text += "};\n";
        text += "struct MaterialParameters {\n";
        text += "    vec4 emission;\n";
        text += "    vec4 ambient;\n";
        text += "    vec4 diffuse;\n";
        text += "    vec4 specular;\n";
        text += "    float shininess;\n";
        text += "};\n";
        text += "uniform LightModelParameters _glesLightModel;\n";
        text += "uniform MaterialParameters _glesFrontMaterial;\n";
        if (key.lightCount > 0)
            AppendLightFunctions(text, key, diffuseSource);
    }

    text += "\nvoid main()\n";
    text += "{\n";
    text += "    gl_Position = glstate_matrix_mvp * _glesVertex;\n";
    // For point primitives the size is undefined unless the shader writes it.
    if ((key.flags & kFFFlagPoints) != 0)
        text += "    gl_PointSize = 1.0;\n";
    if ((key.flags & kFFFlagNoVertexColor) != 0)
        text += "    vec4 vertexColor = _glesFFColor;\n";
    else
        text += "    vec4 vertexColor = _glesColor;\n";
    if (needsEyePosition)
        text += "    highp vec4 eyePosition  = glstate_matrix_modelview0 * _glesVertex;\n";

    for (int j = 0; j < unitCount; ++j)
    {
        const core::string unit = Num(j);
        const core::string matrix = "glstate_matrix_texture" + unit;
        if (IsCubeUnit(key, j))
        {
            text += "    v_texCoord" + unit + " = vec3(" + matrix + " * _glesMultiTexCoord" + unit + ");\n";
            // The transformed coordinate serves as the normal and is replaced by the eye vector
            // reflected about it. The emitted braces give n its own scope, so several units can
            // use this mode in one main.
            if (key.texGenModes[j] == 4)
            {
                text += "{\n";
                text += "    vec3 n = v_texCoord" + unit + ".xyz;\n";
                text += "    v_texCoord" + unit + " = reflect(eyePosition.xyz * eyePosition.w, n);\n";
                text += "}\n";
            }
        }
        else if (key.texGenModes[j] == 2)
            text += "    v_texGenObjCoord" + unit + " = (" + matrix + " * _glesMultiTexCoord" + unit + ").xyzw;\n";
        else if (HasUnitMatrix(key, j))
        {
            text += "    vec4 tmpTexCoord" + unit + " = (" + matrix + " * _glesMultiTexCoord" + unit + ").xyzw;\n";
            text += "    v_texCoord" + unit + " = tmpTexCoord" + unit;
            // The odd bit of the unit's pair selects a divide by w, done here per vertex, unlike
            // the per-pixel divide of mode 2.
            if ((key.unitFlags & (1u << (2 * j + 1))) != 0)
                text += ".xy / tmpTexCoord" + unit + ".w;\n";
            else
                text += ".xy;\n";
        }
        else
            text += "    v_texCoord" + unit + " = _glesMultiTexCoord" + unit + ".xy;\n";
    }

    // The factor scales the surface color, and fogPreMul adds the fog color times the remainder.
    // Setting the factor's alpha to 1 keeps fog out of alpha, as the added alpha becomes
    // _glesFogColor.a * 0. fogPreMul must follow the write of _glesFogVar, and both follow
    // gl_Position, whose z drives the fog.
    const char* const fogVar = "    _glesFogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
    const char* const fogPreMul = "    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);\n";
    // Squared exponential: if _glesFogParams.x * z is 2, _patchFog becomes 4 and the factor is
    // 2^-4 = 0.0625. Mode 2 skips the squaring, so a product of 2 gives 0.25.
    if (key.fogMode == 3)
    {
        text += "    float _patchFog = _glesFogParams.x * gl_Position.z;\n";
        text += "    _patchFog = _patchFog * _patchFog;\n";
        text += fogVar;
        text += fogPreMul;
    }
    else if (key.fogMode == 2)
    {
        text += "    float _patchFog = _glesFogParams.y * gl_Position.z;\n";
        text += fogVar;
        text += fogPreMul;
    }
    else if (key.fogMode == 1)
    {
        text += "    _glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0)); "
                "_glesFogVar.a = 1.0;\n";
        text += fogPreMul;
    }

    if (lighting)
    {
        // The part that does not depend on lights; with lighting on and no lights enabled it is
        // the whole color.
        text += core::string("    vec3 color        = ") + emissionSource + ".rgb + " + ambientSource +
                ".rgb * _glesLightModel.ambient.rgb;\n";
        if (key.lightCount > 0)
        {
            text += "    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);\n";
            // The key can count more than four lights, but uniforms exist for four, so further
            // ones add nothing.
            const int lights = key.lightCount < 4 ? key.lightCount : 4;
            for (int j = 0; j < lights; ++j)
            {
                const core::string light = "light" + Num(j);
                const core::string n = Num(j);
                text += "    LightSourceParameters " + light + ";\n";
                text += "    " + light + ".diffuse = zorva_LightColor" + n + ";\n";
                text += "    " + light + ".position = zorva_LightPosition" + n + ";\n";
                text += "    " + light + ".spotDirection = zorva_SpotDirection" + n + ".xyz;\n";
                text += "    " + light + ".atten = zorva_LightAtten" + n + ";\n";
                // Undoes the packing of BuildFixedFunctionKey: 0xFFFFFF01 gives type 1,
                // directional, for light 0 and type 0, spot, for light 1. Other values are treated
                // as point lights.
                const uint32_t type = (key.lightTypes >> (4 * j)) & 0xFu;
                if (type == 0)
                    text += "    color += computeSpotLight(" + light + ", eyePosition, eyeNormal, vertexColor);\n";
                else if (type == 1)
                    text += "    color += computeDirLight(" + light + ", eyeNormal, vertexColor);\n";
                else
                    text += "    color += computePointLight(" + light + ", eyePosition, eyeNormal, vertexColor);\n";
            }
        }
        // Alpha comes straight from the diffuse source; lights change only rgb.
        text += core::string("    float alpha = ") + diffuseSource + ".a;\n";
        text += "    v_color = vec4(color, alpha);\n";
    }
    else
        text += "    v_color = vertexColor;\n";
    text += "}\n";
    return text;
}

core::string GenerateFixedFunctionFragmentShader(const FixedFunctionKey& key, int version)
{
    const GlslWords words = WordsForVersion(version);
    const int unitCount = key.unitCount < kFixedFunctionMaxUnits ? key.unitCount : kFixedFunctionMaxUnits;
    // Functions 0 and 8 let every pixel through, so neither the reference uniform nor a discard is
    // generated.
    const bool alphaTest = key.alphaTestFunc != 0 && key.alphaTestFunc != 8;

    core::string text;
    AppendVersion(text, version);
    text += core::string(words.fragmentIn) + "lowp vec4 v_color;\n";
    if (alphaTest)
        text += "uniform lowp float _glesAlphaTestReference;\n";
    if (key.fogMode > 0)
    {
        text += core::string(words.fragmentIn) + "lowp vec4 _glesFogColorPreMul;\n";
        text += core::string(words.fragmentIn) + "lowp vec4 _glesFogVar;\n";
    }
    for (int i = 0; i < unitCount; ++i)
    {
        const core::string unit = Num(i);
        // Same name and type choice as in the vertex generator, declared here as input.
        const char* input = IsCubeUnit(key, i)        ? "highp vec3 v_texCoord"
                            : key.texGenModes[i] == 2 ? "highp vec4 v_texGenObjCoord"
                                                      : "mediump vec2 v_texCoord";
        text += core::string(words.fragmentIn) + input + unit + ";\n";
        text += core::string(IsCubeUnit(key, i) ? "uniform samplerCube u_sampler" : "uniform sampler2D u_sampler") +
                unit + ";\n";
        text += "uniform lowp vec4 _glesTextureEnvColor" + unit + ";\n";
    }
    if (version >= 300)
        text += "out lowp vec4 _glesFragColor;\n";
    text += "\nvoid main()\n";
    text += "{\n";
    text += "    lowp vec4 color = v_color;\n";
    // Mode 2 divides per pixel and stores the result in a local named like the ordinary input, so
    // the combiner code below samples v_texCoord in either case. It has to come before that code.
    for (int i = 0; i < unitCount; ++i)
    {
        if (!IsCubeUnit(key, i) && key.texGenModes[i] == 2)
        {
            const core::string unit = Num(i);
            text += "\thighp vec2 v_texCoord" + unit + " = v_texGenObjCoord" + unit + ".xy / v_texGenObjCoord" + unit +
                    ".w;\n";
        }
    }
    // Each unit gets its own block, so the names texture and prev can repeat. The initializer can
    // still call the texture function in 3.00, because a GLSL variable comes into scope after its
    // initializer.
    for (int j = 0; j < unitCount; ++j)
    {
        const core::string unit = Num(j);
        text += "    {\n        /* Combiner " + unit + " */\n";
        text += core::string("        lowp vec4 texture = ") +
                (IsCubeUnit(key, j) ? words.textureCube : words.texture2D) + "(u_sampler" + unit + ", v_texCoord" +
                unit + ");\n";
        // The incoming color is saved first, so the alpha assignment still reads the old value
        // after the rgb one has changed color.
        text += core::string("        lowp vec4 prev = ") + (j == 0 ? "v_color" : "color") + ";\n";
        // Equal words need one rgba assignment (part 0). Otherwise rgb (part 1) is written before
        // alpha (part 2), an order that matters for the dot products, whose rgb assignment also
        // writes alpha.
        if (key.colorCombiners[j] != key.alphaCombiners[j])
        {
            EmitCombinerLine(text, j, key.colorCombiners[j], 1);
            EmitCombinerLine(text, j, key.alphaCombiners[j], 2);
        }
        else
            EmitCombinerLine(text, j, key.alphaCombiners[j], 0);
        text += "    }\n";
    }
    text += core::string("    ") + words.fragColor +
            (key.fogMode > 0 ? " = color * _glesFogVar + _glesFogColorPreMul;\n" : " = color;\n");
    if (alphaTest)
    {
        // Holds the condition for discarding, the reverse of the one for passing: function 7 emits
        // "<", so with reference 0.5 an alpha of 0.4 is dropped and 0.5 is kept. The null entries
        // are not read, since the lookup is limited to 2 to 7. The test uses the combiner result
        // before fog.
        static const char* const kComparisons[] = {nullptr, nullptr, ">=", "!=", ">", "<=", "==", "<"};
        if (key.alphaTestFunc == 1)
            text += "        discard;\n";
        else if (key.alphaTestFunc >= 2 && key.alphaTestFunc <= 7)
        {
            text += core::string("    if (color.a ") + kComparisons[key.alphaTestFunc] + "_glesAlphaTestReference)\n";
            text += "        discard;\n";
        }
    }
    text += "}\n";
    return text;
}

// Writes one operand. The full vec4 expression goes in parentheses and the swizzle follows, so it
// applies after the complement: kind 1, modifier 3, part 1 gives "(vec4(1.0) - texture).aaa".
// Modifiers 2 and 3 take the complement, 1 and 3 read alpha.
void EmitCombinerSource(core::string& text, int unit, int part, int modifier, int kind)
{
    text += "(";
    if (modifier == 2 || modifier == 3)
        text += "vec4(1.0) - ";
    switch (kind)
    {
    case 0:
        text += "prev";
        break;
    case 1:
        text += "texture";
        break;
    case 2:
        text += "_glesTextureEnvColor" + Num(unit);
        break;
    case 3:
        text += "v_color";
        break;
    // EmitCombinerLine masks the kind to two bits, so this is reached only by other callers
    // passing a kind outside 0 to 3.
    default:
        PrintConsoleLine("Error: Unsupported combiner source %d\n", kind);
        text += "vec4(1.0)";
        break;
    }
    text += ")";
    if (modifier > 3)
        return;
    const bool alphaModifier = modifier == 1 || modifier == 3;
    if (part == 2)
        text += ".a";
    else if (part == 1)
        text += alphaModifier ? ".aaa" : ".rgb";
    else
        text += alphaModifier ? ".aaaa" : ".rgba";
}

// Decodes a packed combiner into one assignment to color. For 0x01010100 the scale is 1, operand A
// is kind 1 (texture), the operation is 1 and operand B is kind 0 (prev), so part 0 emits "color =
// (texture).rgba * (prev).rgba;".
void EmitCombinerLine(core::string& text, int unit, uint32_t combiner, int part)
{
    const int kindB = static_cast<int>(combiner & 0x3u);
    const int modifierB = static_cast<int>((combiner >> 2) & 0x3Fu);
    const int kindA = static_cast<int>((combiner >> 16) & 0x3u);
    const int modifierA = static_cast<int>((combiner >> 18) & 0x3Fu);
    const int scale = static_cast<int>((combiner >> 24) & 0xFFu);
    // Bit 15 switches bits 8 to 14 from an operation code to a third operand plus a function, so
    // two-operand codes have to stay below 0x80.
    const bool threeOperand = (combiner & 0x8000u) != 0;
    const int kindC = static_cast<int>((combiner >> 8) & 0x3u);
    // The result is odd, so operand C works on alpha: a stored 0 becomes modifier 1, alpha, and a
    // stored 1 becomes 3, one minus alpha.
    const int modifierC = 2 * static_cast<int>((combiner >> 11) & 0x3u) + 1;

    int operation = 0;
    if (threeOperand)
    {
        const int function = static_cast<int>((combiner >> 13) & 0x3u);
        if (function == 0)
            operation = 5;
        else if (function == 1)
            operation = 8;
        else if (function == 3)
            operation = 9;
        else
        {
            ErrorString("Combiner function not supported by OpenGLES, defaulting to LERP!");
            operation = 5;
        }
    }
    else
    {
        operation = static_cast<int>((combiner >> 8) & 0xFFu);
        // Dot products write all four components. As the rgb half they are widened to part 0, and
        // a separate alpha assignment then overwrites alpha; as the alpha half they emit nothing.
        if (operation == 6 || operation == 7)
        {
            if (part == 2)
                return;
            part = 0;
        }
    }

    text += "        color";
    if (part == 1)
        text += ".rgb";
    else if (part == 2)
        text += ".a";
    text += " = ";
    // The type matching the assigned part, for the constants emitted below.
    const char* const typeName = part == 0 ? "vec4" : part == 1 ? "vec3" : "float";
    auto src = [&](int kind, int modifier, int inPart) { EmitCombinerSource(text, unit, inPart, modifier, kind); };
    switch (operation)
    {
    case 0:
        src(kindA, modifierA, part);
        break;
    case 1:
        src(kindA, modifierA, part);
        text += " * ";
        src(kindB, modifierB, part);
        break;
    case 2:
    case 3:
    case 4:
        text += "(";
        src(kindA, modifierA, part);
        text += operation == 4 ? " - " : " + ";
        src(kindB, modifierB, part);
        if (operation == 3)
            text += core::string(" - ") + typeName + "(0.5)";
        text += ")";
        break;
    // mix takes B first, so C's alpha is the weight of A: with A 1.0, B 0.2 and C 0.25 the result
    // is 0.2 * 0.75 + 1.0 * 0.25 = 0.4.
    case 5:
        text += "mix(";
        src(kindB, modifierB, part);
        text += ", ";
        src(kindA, modifierA, part);
        text += ", ";
        src(kindC, modifierC, 2);
        text += ")";
        break;
    // Inputs in 0 to 1 stand for -1 to 1, and the factor 4 makes up for halving both vectors: A =
    // B = (0.5, 0.5, 1) gives 4 * 0.25 = 1. Operation 6 keeps A's alpha, while 7 puts the dot
    // product in alpha too.
    case 6:
    case 7:
        text += operation == 6 ? "vec4(vec3(4.0 * dot(" : "vec4(4.0 * dot(";
        src(kindA, modifierA, 1);
        text += " - vec3(0.5), ";
        src(kindB, modifierB, 1);
        text += " - vec3(0.5))";
        if (operation == 6)
        {
            text += "), ";
            src(kindA, modifierA, 2);
            text += ")";
        }
        else
            text += ")";
        break;
    // A * C plus or minus B. C is read at the width of the assigned part here, unlike the scalar
    // weight of mix.
    case 8:
    case 9:
        text += "(";
        src(kindA, modifierA, part);
        text += " * ";
        src(kindC, modifierC, part);
        text += operation == 8 ? " + " : " - ";
        src(kindB, modifierB, part);
        text += ")";
        break;
    // Reports the code and emits a constant 1.0 of the right type, so the assignment is still
    // complete GLSL.
    default:
        ErrorString(FormatString("Error: Unsupported combiner operation %d\n", operation).c_str());
        text += core::string(typeName) + "(1.0)";
        break;
    }
    // The sums and differences above are already in parentheses, so the factor applies to the
    // whole expression.
    if (scale != 1)
        text += " * float(" + Num(scale) + ".0)";
    text += ";\n";
}
