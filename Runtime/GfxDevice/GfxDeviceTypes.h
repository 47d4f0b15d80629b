#pragma once
// Small types shared by the device interface and its callers: texture identifiers, topologies, clear flags,
// fog parameters, per-draw property blocks and the shader-pass value records. Types owned by other units
// (state descriptions, programs, surfaces, property sheets) are only declared here so that the interface
// can name them without pulling their headers in.

#include "Runtime/Core/Math/Color.h"

#include <cstdint>

// Identifier of a texture on the device; 0 means none. Handed out by GfxDevice::CreateTextureID.
using TextureID = int32_t;

// Mesh topologies, also the primitive kinds of immediate mode.
enum GfxPrimitiveType : int
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
};

// Bits of the clear flags of GfxDevice::Clear.
enum GfxClearFlags : uint32_t
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7,
};

// Program stages; SetShaders and SetShadersMainThread take one program per stage (2 = fragment).
enum ShaderType : int
{
    kShaderNone = 0,
    kShaderVertex = 1,
    kShaderFragment = 2,
    kShaderGeometry = 3,
    kShaderHull = 4,
    kShaderDomain = 5,
    kShaderTypeCount = 6,
};

// Fog modes of GfxFogParams; 0 is off.
enum FogMode : int
{
    kFogDisabled = 0,
    kFogLinear = 1,
    kFogExp = 2,
    kFogExp2 = 3,
};

// The device's current fog (written by EnableFog; DisableFog zeroes mode and density).
struct GfxFogParams
{
    int32_t mode = kFogDisabled;
    ColorRGBAf color;
    float start = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
};

// Shader-pass values: a float that may come from a property sheet (propertyIndex -1 = use the float), and a
// colour of four such floats with one property index for the whole colour (-1 = build it from the floats).
struct GfxFloatValue
{
    float value = 0.0f;
    int32_t propertyIndex = -1;
};

struct GfxColorValue
{
    GfxFloatValue components[4];
    int32_t propertyIndex = -1;
};

// One per-renderer property of the coming draw. rowCount is 1 for a vector, 4 for a matrix; a non-zero
// textureDimension marks a texture property whose value is a texture identifier. dataOffset indexes the
// 32-bit words of the block's data.
struct GfxPerDrawProperty
{
    int32_t name = -1;
    uint8_t rowCount = 0;
    uint8_t reserved0 = 0;
    uint8_t textureDimension = 0;
    uint8_t reserved1 = 0;
    int32_t dataOffset = 0;
};
static_assert(sizeof(GfxPerDrawProperty) == 12, "per-draw property descriptors are packed as three words");

// What a renderer hands to SetPerDrawProperties: its descriptors and the data words they point into.
struct GfxPerDrawPropertyBlock
{
    const GfxPerDrawProperty* properties = nullptr;
    int propertyCount = 0;
    const uint32_t* data = nullptr;
    int dataCount = 0;
};

// Back-buffer depth formats (GfxDevice::GetBackBufferDepthFormat).
enum BackBufferDepthFormat : int
{
    kBackBufferDepthNone = 0,
    kBackBufferDepth16 = 1,
    kBackBufferDepth24 = 2,
};

// Declared here, defined by their own units.
class GpuProgram;
class GpuProgramParameters;
struct CreateGpuProgramOutput;
class SubProgram;
// The shader system's property sheets (Runtime/Graphics/Shaders/PropertySheet.h, built into the device's library).
namespace Lumaquill
{
class PropertySheet;
}
using PropertySheet = Lumaquill::PropertySheet;
class TextureCombiners;
struct TextureCombinersDesc;
struct TexEnvBinding;
struct GfxBlendState;
struct GfxDepthState;
struct GfxStencilState;
struct GfxRasterState;
class DeviceBlendState;
class DeviceDepthState;
class DeviceStencilState;
class DeviceRasterState;
struct GfxVertexLight;
struct RenderSurfaceBase;
class RenderTexture;
class PixelImage;
class GPUSkinningInfo;
// A GPU skinning job is the device's skinning record (GPUSkinningInfo.h).
using GpuSkinningJob = GPUSkinningInfo;
class VBO;
class DynamicVBO;
struct VertexChannelMap;
struct VertexBufferData;
struct SkinJobRecord;

// Render surfaces are handed around as pointers to their common record.
using RenderSurfaceHandle = RenderSurfaceBase*;
