#pragma once
// Fixed-function passes on the OpenGL ES devices draw with GLSL programs generated from a FixedFunctionKey:
// the condensed fixed-function state of a draw (combiners, TexGen modes, lights, fog, alpha test). This
// header holds the key and the text generator: one operation writes the vertex text for a key, one the
// fragment text, and the combiner emitter turns one texture-combiner word into one GLSL assignment. Texts are
// built by appending fixed pieces in a fixed order; version 200 is the OpenGL ES 2.0 form, 300 the 3.0 one.

#include "Runtime/Core/Containers/CoreString.h"

#include <cstdint>

constexpr int kFixedFunctionMaxUnits = 8;

struct FixedFunctionKey
{
    uint32_t colorCombiners[kFixedFunctionMaxUnits]; // 0xFFFFFFFF beyond unitCount
    uint32_t alphaCombiners[kFixedFunctionMaxUnits];
    int32_t texGenModes[kFixedFunctionMaxUnits];
    uint32_t lightTypes; // 4 bits per light; 0xFFFFFFFF with lighting off or no light
    uint32_t unitFlags;  // per unit i: bit 2i non-identity matrix or TexGen, bit 2i+1 projective matrix
    uint8_t cubeMapUnits;
    uint8_t unitCount;
    uint8_t lightCount;
    int8_t fogMode;
    int8_t alphaTestFunc;
    uint8_t flags;
};

enum FixedFunctionKeyFlags : uint8_t
{
    kFFFlagLighting = 1 << 0,
    kFFFlagSeparateSpecular = 1 << 1,
    kFFFlagAllDirectional = 1 << 2,
    kFFFlagPoints = 1 << 3,
    kFFFlagNoVertexColor = 1 << 4,
    kFFFlagColorMaterialAmbientDiffuse = 1 << 5,
    kFFFlagColorMaterialEmission = 1 << 6,
};

// Registers the property names of the two uniform blocks ("_ffTransform", "_ffUVTransform") once, at device
// start-up; the generated texts write the blocks' names from those indices.
void RegisterFixedFunctionBlockNames();
core::string GenerateFixedFunctionVertexShader(const FixedFunctionKey& key, int glslVersion);
core::string GenerateFixedFunctionFragmentShader(const FixedFunctionKey& key, int glslVersion);
// part: 0 whole colour, 1 colour channels, 2 alpha.
void EmitCombinerLine(core::string& text, int unit, uint32_t combiner, int part);
void EmitCombinerSource(core::string& text, int unit, int part, int modifier, int kind);
