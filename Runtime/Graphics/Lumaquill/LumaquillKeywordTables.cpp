/*
 * Holds the keyword tables for shader text, one per group of words, and turns token kinds back
 * into names for messages. Each row gives a word, its token kind, a value that tells apart words
 * of the same kind, and a ScannerState number or -1 where the row names no state. The states let
 * one word have different meanings: Pass is kTokPass in the structure table but kTokStencilPass in
 * the stencil table. The accessors each build their table on first call and return that same
 * object afterwards.
 */
#include "Runtime/Graphics/Lumaquill/LumaquillKeywordTables.h"

#include "Runtime/Graphics/Lumaquill/LumaquillScanner.h"

namespace Lumaquill
{
namespace
{
// Short integer forms of the scanner states for the last column of the rows. They are cast because
// that column also holds -1, which is not one of these states.
constexpr int32_t kN = static_cast<int32_t>(ScannerState::kNormal);
constexpr int32_t kTB = static_cast<int32_t>(ScannerState::kTextureBlock);
constexpr int32_t kFog = static_cast<int32_t>(ScannerState::kFogBlock);
constexpr int32_t kCM = static_cast<int32_t>(ScannerState::kColorMaterial);
constexpr int32_t kSt = static_cast<int32_t>(ScannerState::kStencilBlock);
constexpr int32_t kTG = static_cast<int32_t>(ScannerState::kTexGen);
constexpr int32_t kCh = static_cast<int32_t>(ScannerState::kChannel);
constexpr int32_t kCmp = static_cast<int32_t>(ScannerState::kComparison);
constexpr int32_t kMask = static_cast<int32_t>(ScannerState::kColorMask);

// Words that shape the file, plus the booleans. On and True share one kind, as do Off and False,
// so the parser sees no difference in the token. Fog, Stencil and Bind name the states whose own
// tables redefine words found here, such as Range, Off and Pass; those rows must stay out of this
// table.
const KeywordEntry kStructureEntries[] = {
    {"Shader", kTokShader, 0, -1},
    {"Properties", kTokProperties, 0, -1},
    {"Range", kTokRange, 0, -1},
    {"Category", kTokCategory, 0, -1},
    {"SubShader", kTokSubShader, 0, -1},
    {"Pass", kTokPass, 0, kN},
    {"UsePass", kTokUsePass, 0, kN},
    {"GrabPass", kTokGrabPass, 0, kN},
    {"Fallback", kTokFallback, 0, -1},
    {"Dependency", kTokDependency, 0, -1},
    {"CustomEditor", kTokCustomEditor, 0, -1},
    {"LOD", kTokLOD, 0, -1},
    {"Name", kTokName, 0, -1},
    {"Tags", kTokTags, 0, -1},
    {"BindChannels", kTokBindChannels, 0, -1},
    {"Bind", kTokBind, 0, kCh},
    {"Material", kTokMaterial, 0, -1},
    {"Fog", kTokFog, 0, kFog},
    {"Stencil", kTokStencil, 0, kSt},
    {"Program", kTokProgram, 0, kN},
    {"SubProgram", kTokSubProgram, 0, kN},
    {"GpuProgramID", kTokGpuProgramID, 0, -1},
    {"On", kTokTrue, 0, -1},
    {"True", kTokTrue, 0, -1},
    {"Off", kTokFalse, 0, -1},
    {"False", kTokFalse, 0, -1},
};
// Fixed-function state words. ZTest and AlphaTest name the comparison state, ColorMaterial its own
// mode state and ColorMask the mask state, since their arguments are read differently. Front and
// Back are one kind with values 1 and 2; Off is not listed here because the structure table
// already has it as kTokFalse.
const KeywordEntry kRenderStateEntries[] = {
    {"Color", kTokColor, 0, -1},
    {"Lighting", kTokLighting, 0, -1},
    {"SeparateSpecular", kTokSeparateSpecular, 0, -1},
    {"ColorMaterial", kTokColorMaterial, 0, kCM},
    {"ZWrite", kTokZWrite, 0, -1},
    {"ZTest", kTokZTest, 0, kCmp},
    {"AlphaTest", kTokAlphaTest, 0, kCmp},
    {"AlphaToMask", kTokAlphaToMask, 0, -1},
    {"Cull", kTokCull, 0, -1},
    {"Front", kTokCullFace, 1, -1},
    {"Back", kTokCullFace, 2, -1},
    {"ColorMask", kTokColorMask, 0, kMask},
    {"Blend", kTokBlend, 0, kN},
    {"BlendOp", kTokBlendOp, 0, kN},
    {"Offset", kTokOffset, 0, -1},
    {"Ambient", kTokAmbient, 0, -1},
    {"Diffuse", kTokDiffuse, 0, -1},
    {"Specular", kTokSpecular, 0, -1},
    {"Emission", kTokEmission, 0, -1},
    {"Shininess", kTokShininess, 0, -1},
};
// Blend factors and blend operations, two kinds whose values are numbered separately: One is
// factor 1 while Sub is operation 1, so a value means nothing without its kind. ConstantColor and
// ConstantAlpha give the same factor as One, and their OneMinus forms the same as Zero. Operations
// run without a gap from Add at 0 to LogicalOrInverted at 20.
const KeywordEntry kValueEntries[] = {
    {"Zero", kTokBlendFactor, 0, -1},
    {"One", kTokBlendFactor, 1, -1},
    {"DstColor", kTokBlendFactor, 2, -1},
    {"SrcColor", kTokBlendFactor, 3, -1},
    {"OneMinusDstColor", kTokBlendFactor, 4, -1},
    {"SrcAlpha", kTokBlendFactor, 5, -1},
    {"OneMinusSrcColor", kTokBlendFactor, 6, -1},
    {"DstAlpha", kTokBlendFactor, 7, -1},
    {"OneMinusDstAlpha", kTokBlendFactor, 8, -1},
    {"SrcAlphaSaturate", kTokBlendFactor, 9, -1},
    {"OneMinusSrcAlpha", kTokBlendFactor, 10, -1},
    {"ConstantColor", kTokBlendFactor, 1, -1},
    {"ConstantAlpha", kTokBlendFactor, 1, -1},
    {"OneMinusConstantColor", kTokBlendFactor, 0, -1},
    {"OneMinusConstantAlpha", kTokBlendFactor, 0, -1},
    {"Add", kTokBlendOperation, 0, -1},
    {"Sub", kTokBlendOperation, 1, -1},
    {"RevSub", kTokBlendOperation, 2, -1},
    {"Min", kTokBlendOperation, 3, -1},
    {"Max", kTokBlendOperation, 4, -1},
    {"LogicalClear", kTokBlendOperation, 5, -1},
    {"LogicalSet", kTokBlendOperation, 6, -1},
    {"LogicalCopy", kTokBlendOperation, 7, -1},
    {"LogicalCopyInverted", kTokBlendOperation, 8, -1},
    {"LogicalNoop", kTokBlendOperation, 9, -1},
    {"LogicalInvert", kTokBlendOperation, 10, -1},
    {"LogicalAnd", kTokBlendOperation, 11, -1},
    {"LogicalNand", kTokBlendOperation, 12, -1},
    {"LogicalOr", kTokBlendOperation, 13, -1},
    {"LogicalNor", kTokBlendOperation, 14, -1},
    {"LogicalXor", kTokBlendOperation, 15, -1},
    {"LogicalEquiv", kTokBlendOperation, 16, -1},
    {"LogicalAndReverse", kTokBlendOperation, 17, -1},
    {"LogicalAndInverted", kTokBlendOperation, 18, -1},
    {"LogicalOrReverse", kTokBlendOperation, 19, -1},
    {"LogicalOrInverted", kTokBlendOperation, 20, -1},
};
// Texture dimensions and the words for program parameters. 2D and Rect both give dimension 2, so
// they cannot be told apart by kind and value; the same holds for Float and Int, which are both
// kTokFloat. SetTexture and the dimension words name the texture-block state, the parameter words
// name none.
const KeywordEntry kTextureProgramEntries[] = {
    {"SetTexture", kTokSetTexture, 0, kTB},
    {"2D", kTokTexDimension, 2, kTB},
    {"Rect", kTokTexDimension, 2, kTB},
    {"3D", kTokTexDimension, 3, kTB},
    {"Cube", kTokTexDimension, 4, kTB},
    {"Any", kTokTexDimension, 5, kTB},
    {"Float", kTokFloat, 0, -1},
    {"Int", kTokFloat, 0, -1},
    {"Vector", kTokVector, 0, -1},
    {"Matrix", kTokMatrix, 0, -1},
    {"Keywords", kTokKeywords, 0, -1},
    {"ConstBuffer", kTokConstBuffer, 0, -1},
    {"BindCB", kTokBindCB, 0, -1},
    {"SetBuffer", kTokSetBuffer, 0, -1},
    {"VectorInt", kTokVectorInt, 0, -1},
    {"ScalarInt", kTokScalarInt, 0, -1},
    {"VectorBool", kTokVectorBool, 0, -1},
    {"ScalarBool", kTokScalarBool, 0, -1},
};
// Words inside a texture block. One is kTokOneMinus here, not the blend factor of the value table,
// and Bind names no state, whereas the structure table's Bind names the channel state. The
// combiner sources with Alpha are single keywords containing a space, and their value is that of
// the plain source plus 4: Texture is 1, Texture Alpha is 5.
const KeywordEntry kTextureBlockEntries[] = {
    {"Bind", kTokBind, 0, -1},
    {"ConstantColor", kTokConstantColor, 0, -1},
    {"Combine", kTokCombine, 0, -1},
    {"One", kTokOneMinus, 0, -1},
    {"Quad", kTokQuad, 0, -1},
    {"Double", kTokDouble, 0, -1},
    {"Lerp", kTokLerp, 0, -1},
    {"Dot3", kTokDot3, 0, -1},
    {"Dot3RGBA", kTokDot3RGBA, 0, -1},
    {"LightmapMode", kTokLightmapMode, 0, -1},
    {"TexGen", kTokTexGen, 0, kTG},
    {"Previous", kTokCombinerSource, 0, -1},
    {"Texture", kTokCombinerSource, 1, -1},
    {"Constant", kTokCombinerSource, 2, -1},
    {"Primary", kTokCombinerSource, 3, -1},
    {"Previous Alpha", kTokCombinerSource, 4, -1},
    {"Texture Alpha", kTokCombinerSource, 5, -1},
    {"Constant Alpha", kTokCombinerSource, 6, -1},
    {"Primary Alpha", kTokCombinerSource, 7, -1},
};
// Each mode names the texture-block state again, so after "TexGen CubeReflect" (value 4) the words
// of the enclosing block apply once more. Changing that column to kN would drop the scanner out of
// the block too early.
const KeywordEntry kTexGenEntries[] = {
    {"SphereMap", kTokTexGenMode, 1, kTB},  {"ObjectLinear", kTokTexGenMode, 2, kTB},
    {"EyeLinear", kTokTexGenMode, 3, kTB},  {"CubeReflect", kTokTexGenMode, 4, kTB},
    {"CubeNormal", kTokTexGenMode, 5, kTB},
};
// Words inside a fog block. Off is fog mode 0 here rather than the kTokFalse of the structure
// table. Modes run from 0 to 3, and Global stands apart at 255. No row names a state, so none of
// these words ends the block.
const KeywordEntry kFogBlockEntries[] = {
    {"Color", kTokColor, 0, -1},     {"Range", kTokRange, 0, -1},  {"Mode", kTokMode, 0, -1},
    {"Density", kTokDensity, 0, -1}, {"Off", kTokFogMode, 0, -1},  {"Linear", kTokFogMode, 1, -1},
    {"Exp", kTokFogMode, 2, -1},     {"Exp2", kTokFogMode, 3, -1}, {"Global", kTokFogMode, 255, -1},
};
// Words inside a stencil block. Pass and Zero have other kinds elsewhere, and the comparison words
// are repeated with the same values as in the comparison table but with -1 as state: there they
// name the normal state, which here would leave the block after the first comparison. A changed
// comparison value must be changed in both tables.
const KeywordEntry kStencilBlockEntries[] = {
    {"Ref", kTokRef, 0, -1},
    {"ReadMask", kTokReadMask, 0, -1},
    {"WriteMask", kTokWriteMask, 0, -1},
    {"Comp", kTokComp, 0, -1},
    {"CompFront", kTokCompFront, 0, -1},
    {"CompBack", kTokCompBack, 0, -1},
    {"Pass", kTokStencilPass, 0, -1},
    {"Fail", kTokFail, 0, -1},
    {"ZFail", kTokZFail, 0, -1},
    {"PassFront", kTokPassFront, 0, -1},
    {"FailFront", kTokFailFront, 0, -1},
    {"ZFailFront", kTokZFailFront, 0, -1},
    {"PassBack", kTokPassBack, 0, -1},
    {"FailBack", kTokFailBack, 0, -1},
    {"ZFailBack", kTokZFailBack, 0, -1},
    {"Never", kTokComparison, 1, -1},
    {"Less", kTokComparison, 2, -1},
    {"Equal", kTokComparison, 3, -1},
    {"LEqual", kTokComparison, 4, -1},
    {"Greater", kTokComparison, 5, -1},
    {"NotEqual", kTokComparison, 6, -1},
    {"GEqual", kTokComparison, 7, -1},
    {"Always", kTokComparison, 8, -1},
    {"Keep", kTokStencilOp, 0, -1},
    {"Zero", kTokStencilOp, 1, -1},
    {"Replace", kTokStencilOp, 2, -1},
    {"IncrSat", kTokStencilOp, 3, -1},
    {"DecrSat", kTokStencilOp, 4, -1},
    {"Invert", kTokStencilOp, 5, -1},
    {"IncrWrap", kTokStencilOp, 6, -1},
    {"DecrWrap", kTokStencilOp, 7, -1},
};
// The argument of ZTest or AlphaTest. Each word names the normal state, so the comparison state
// lasts for one argument: "ZTest LEqual" goes to kCmp, yields kTokComparison with value 4 and
// returns to kN. Values start at 1, leaving 0 unused by these words.
const KeywordEntry kComparisonEntries[] = {
    {"Never", kTokComparison, 1, kN},  {"Less", kTokComparison, 2, kN},    {"Equal", kTokComparison, 3, kN},
    {"LEqual", kTokComparison, 4, kN}, {"Greater", kTokComparison, 5, kN}, {"NotEqual", kTokComparison, 6, kN},
    {"GEqual", kTokComparison, 7, kN}, {"Always", kTokComparison, 8, kN},
};
// The argument of a Bind outside texture blocks; each word names the normal state again. Color and
// Color0 are the same channel 2, but TexCoord (4) and TexCoord0 (5) differ. Numbered names follow
// a fixed offset: TexCoordN is 5 + N, so TexCoord7 is 12, and ATTRN is 13 + N, so ATTR15 is 28.
const KeywordEntry kChannelEntries[] = {
    {"Vertex", kTokChannel, 1, kN},     {"Color", kTokChannel, 2, kN},      {"Color0", kTokChannel, 2, kN},
    {"Normal", kTokChannel, 3, kN},     {"TexCoord", kTokChannel, 4, kN},   {"TexCoord0", kTokChannel, 5, kN},
    {"TexCoord1", kTokChannel, 6, kN},  {"TexCoord2", kTokChannel, 7, kN},  {"TexCoord3", kTokChannel, 8, kN},
    {"TexCoord4", kTokChannel, 9, kN},  {"TexCoord5", kTokChannel, 10, kN}, {"TexCoord6", kTokChannel, 11, kN},
    {"TexCoord7", kTokChannel, 12, kN}, {"ATTR0", kTokChannel, 13, kN},     {"ATTR1", kTokChannel, 14, kN},
    {"ATTR2", kTokChannel, 15, kN},     {"ATTR3", kTokChannel, 16, kN},     {"ATTR4", kTokChannel, 17, kN},
    {"ATTR5", kTokChannel, 18, kN},     {"ATTR6", kTokChannel, 19, kN},     {"ATTR7", kTokChannel, 20, kN},
    {"ATTR8", kTokChannel, 21, kN},     {"ATTR9", kTokChannel, 22, kN},     {"ATTR10", kTokChannel, 23, kN},
    {"ATTR11", kTokChannel, 24, kN},    {"ATTR12", kTokChannel, 25, kN},    {"ATTR13", kTokChannel, 26, kN},
    {"ATTR14", kTokChannel, 27, kN},    {"ATTR15", kTokChannel, 28, kN},
};
// The argument of ColorMaterial. Emission is a mode with value 1 here, while in the render-state
// table it is the kTokEmission keyword, which is why ColorMaterial needs its own state.
const KeywordEntry kColorMaterialEntries[] = {
    {"Emission", kTokColorMaterialMode, 1, kN},
    {"AmbientAndDiffuse", kTokColorMaterialMode, 2, kN},
};
} // namespace

const KeywordTable& StructureKeywords()
{
    // The row count comes from the array itself, so a row can be added without touching this line;
    // the other accessors work alike.
    static const KeywordTable table{kStructureEntries, sizeof(kStructureEntries) / sizeof(kStructureEntries[0])};
    return table;
}

const KeywordTable& RenderStateKeywords()
{
    static const KeywordTable table{kRenderStateEntries, sizeof(kRenderStateEntries) / sizeof(kRenderStateEntries[0])};
    return table;
}

const KeywordTable& ValueKeywords()
{
    static const KeywordTable table{kValueEntries, sizeof(kValueEntries) / sizeof(kValueEntries[0])};
    return table;
}

const KeywordTable& TextureProgramKeywords()
{
    static const KeywordTable table{kTextureProgramEntries,
                                    sizeof(kTextureProgramEntries) / sizeof(kTextureProgramEntries[0])};
    return table;
}

const KeywordTable& TextureBlockKeywords()
{
    static const KeywordTable table{kTextureBlockEntries,
                                    sizeof(kTextureBlockEntries) / sizeof(kTextureBlockEntries[0])};
    return table;
}

const KeywordTable& TexGenKeywords()
{
    static const KeywordTable table{kTexGenEntries, sizeof(kTexGenEntries) / sizeof(kTexGenEntries[0])};
    return table;
}

const KeywordTable& FogBlockKeywords()
{
    static const KeywordTable table{kFogBlockEntries, sizeof(kFogBlockEntries) / sizeof(kFogBlockEntries[0])};
    return table;
}

const KeywordTable& StencilBlockKeywords()
{
    static const KeywordTable table{kStencilBlockEntries,
                                    sizeof(kStencilBlockEntries) / sizeof(kStencilBlockEntries[0])};
    return table;
}

const KeywordTable& ComparisonKeywords()
{
    static const KeywordTable table{kComparisonEntries, sizeof(kComparisonEntries) / sizeof(kComparisonEntries[0])};
    return table;
}

const KeywordTable& ChannelKeywords()
{
    static const KeywordTable table{kChannelEntries, sizeof(kChannelEntries) / sizeof(kChannelEntries[0])};
    return table;
}

const KeywordTable& ColorMaterialKeywords()
{
    static const KeywordTable table{kColorMaterialEntries,
                                    sizeof(kColorMaterialEntries) / sizeof(kColorMaterialEntries[0])};
    return table;
}

// Looks a kind up by its distance from kTokFirstNamed and spells single-character kinds out. Named
// kinds give string literals that stay valid; characters give a pointer into a small shared buffer
// that later calls reuse, so copy the text if it has to last.
const char* TokenKindName(int32_t kind)
{
    // The order must be that of the token kinds, starting at kTokFirstNamed.
    static const char* const kNames[] = {
        "Identifier",
        "String",
        "BracketName",
        "Number",
        "Shader",
        "Properties",
        "Range",
        "Category",
        "SubShader",
        "Pass",
        "UsePass",
        "GrabPass",
        "Fallback",
        "Dependency",
        "CustomEditor",
        "LOD",
        "Name",
        "Tags",
        "BindChannels",
        "Bind",
        "Material",
        "Fog",
        "Stencil",
        "Program",
        "SubProgram",
        "GpuProgramID",
        "True",
        "False",
        "Color",
        "Lighting",
        "SeparateSpecular",
        "ColorMaterial",
        "ZWrite",
        "ZTest",
        "AlphaTest",
        "AlphaToMask",
        "Cull",
        "CullFace",
        "ColorMask",
        "Blend",
        "BlendOp",
        "Offset",
        "Ambient",
        "Diffuse",
        "Specular",
        "Emission",
        "Shininess",
        "BlendFactor",
        "BlendOperation",
        "SetTexture",
        "TexDimension",
        "Float",
        "Vector",
        "Matrix",
        "Keywords",
        "ConstBuffer",
        "BindCB",
        "SetBuffer",
        "VectorInt",
        "ScalarInt",
        "VectorBool",
        "ScalarBool",
        "ConstantColor",
        "Combine",
        "OneMinus",
        "Quad",
        "Double",
        "Lerp",
        "Dot3",
        "Dot3RGBA",
        "LightmapMode",
        "TexGen",
        "CombinerSource",
        "TexGenMode",
        "Mode",
        "Density",
        "FogMode",
        "Ref",
        "ReadMask",
        "WriteMask",
        "Comp",
        "CompFront",
        "CompBack",
        "StencilPass",
        "Fail",
        "ZFail",
        "PassFront",
        "FailFront",
        "ZFailFront",
        "PassBack",
        "FailBack",
        "ZFailBack",
        "Comparison",
        "StencilOp",
        "Channel",
        "ColorMaterialMode",
        "ColorMaskValue",
    };
    // This catches a kind added without a name, but only by count: two names in swapped places
    // still compile and give wrong messages.
    static_assert(sizeof(kNames) / sizeof(kNames[0]) == kTokLastNamed - kTokFirstNamed, "one name per kind");
    // Each slot holds 8 bytes; the longest text, a backslash, x, two digits and the ending zero,
    // takes 5.
    static char single[4][8];
    static int next = 0;
    if (kind == kTokEnd)
        return "End";
    if (kind >= kTokFirstNamed && kind < kTokLastNamed)
        return kNames[kind - kTokFirstNamed];
    // The upper bound keeps kind >> 4 within the 16 hex digits used below.
    if (kind > 0 && kind < 256)
    {
        // A few rotating slots so that two names may be used in one message.
        char* text = single[next++ & 3];
        // Printable ASCII is shown in quotes: 65 gives 'A'. Other characters become hex: 10 splits
        // into 0 and 10 and gives \x0A.
        if (kind >= 32 && kind < 127)
            text[0] = '\'', text[1] = static_cast<char>(kind), text[2] = '\'', text[3] = 0;
        else
        {
            static const char kHex[] = "0123456789ABCDEF";
            text[0] = '\\', text[1] = 'x', text[2] = kHex[kind >> 4], text[3] = kHex[kind & 15], text[4] = 0;
        }
        return text;
    }
    // Reached by negative kinds and by others outside the ranges above.
    return "<unknown token>";
}
} // namespace Lumaquill
