#pragma once
// Token kinds of the Lumaquill shader language. Kinds 1-255 are single characters standing for themselves;
// 0 is the end of input; named tokens start above the byte range.

#include <cstdint>

namespace Lumaquill
{
enum LumaquillToken : int32_t
{
    kTokEnd = 0,
    kTokFirstNamed = 258,

    // Free tokens.
    kTokIdentifier = kTokFirstNamed,
    kTokString,
    kTokBracketName,
    kTokNumber,

    // Structure keywords.
    kTokShader,
    kTokProperties,
    kTokRange,
    kTokCategory,
    kTokSubShader,
    kTokPass,
    kTokUsePass,
    kTokGrabPass,
    kTokFallback,
    kTokDependency,
    kTokCustomEditor,
    kTokLOD,
    kTokName,
    kTokTags,
    kTokBindChannels,
    kTokBind,
    kTokMaterial,
    kTokFog,
    kTokStencil,
    kTokProgram,
    kTokSubProgram,
    kTokGpuProgramID,
    kTokTrue,  // On, True
    kTokFalse, // Off, False

    // Render-state keywords.
    kTokColor,
    kTokLighting,
    kTokSeparateSpecular,
    kTokColorMaterial,
    kTokZWrite,
    kTokZTest,
    kTokAlphaTest,
    kTokAlphaToMask,
    kTokCull,
    kTokCullFace, // value 1 Front, 2 Back
    kTokColorMask,
    kTokBlend,
    kTokBlendOp,
    kTokOffset,
    kTokAmbient,
    kTokDiffuse,
    kTokSpecular,
    kTokEmission,
    kTokShininess,

    // Value keywords.
    kTokBlendFactor,
    kTokBlendOperation,

    // Texture and program keywords.
    kTokSetTexture,
    kTokTexDimension, // 2 2D/Rect, 3 3D, 4 Cube, 5 Any
    kTokFloat,        // Float, Int
    kTokVector,
    kTokMatrix,
    kTokKeywords,
    kTokConstBuffer,
    kTokBindCB,
    kTokSetBuffer,
    kTokVectorInt,
    kTokScalarInt,
    kTokVectorBool,
    kTokScalarBool,

    // Texture-block keywords.
    kTokConstantColor,
    kTokCombine,
    kTokOneMinus, // "One" inside a texture block
    kTokQuad,
    kTokDouble,
    kTokLerp,
    kTokDot3,
    kTokDot3RGBA,
    kTokLightmapMode,
    kTokTexGen,
    kTokCombinerSource,
    kTokTexGenMode,

    // Fog-block keywords.
    kTokMode,
    kTokDensity,
    kTokFogMode,

    // Stencil-block keywords.
    kTokRef,
    kTokReadMask,
    kTokWriteMask,
    kTokComp,
    kTokCompFront,
    kTokCompBack,
    kTokStencilPass,
    kTokFail,
    kTokZFail,
    kTokPassFront,
    kTokFailFront,
    kTokZFailFront,
    kTokPassBack,
    kTokFailBack,
    kTokZFailBack,
    kTokComparison,
    kTokStencilOp,

    // Vertex channels, colour-material modes, colour masks.
    kTokChannel,
    kTokColorMaterialMode,
    kTokColorMaskValue,

    kTokLastNamed
};

// A readable name of a token kind ("Identifier", "Pass", "'{'" ...), for tools and test output.
const char* TokenKindName(int32_t kind);
} // namespace Lumaquill
