#pragma once
// PassState: the render state of one runtime pass: fixed-function lighting, material and fog, the six
// programs, and the values from which the device's blend, depth, raster and stencil state objects are made.
// Any value may be a literal or a shader property, so device states can only be built against a property
// sheet: the pass state keeps a small list of device-state sets keyed by a hash of the property values they
// were made from. Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/GfxDevice/GfxDeviceStates.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

struct VertexChannelMap;

namespace Lumaquill
{
class PropertySheet;
class Program;
class SubProgram;

constexpr int kProgramSlotCount = 6;

// Indices of the blend values.
enum PassBlendValue : int
{
    kPassBlendSource = 0,
    kPassBlendDestination,
    kPassBlendSourceAlpha,
    kPassBlendDestinationAlpha,
    kPassBlendOperation,
    kPassBlendOperationAlpha,
    kPassBlendColorMask,
    kPassBlendAlphaTest,
    kPassBlendAlphaToMask,
    kPassBlendValueCount,
};

// Stencil face groups and their values (comparison first).
enum PassStencilFace : int
{
    kStencilBothFaces = 0,
    kStencilFrontFace = 1,
    kStencilBackFace = 2,
};
enum PassStencilValue : int
{
    kStencilComparison = 0,
    kStencilPass = 1,
    kStencilFail = 2,
    kStencilDepthFail = 3,
};

class PassState
{
  public:
    struct DeviceStates
    {
        uint32_t key = 0;
        DeviceBlendState* blend = nullptr;
        DeviceDepthState* depth = nullptr;
        DeviceRasterState* raster = nullptr;
        DeviceStencilState* stencil = nullptr;
        GfxBlendState blendDesc; // what the blend object was made from (capability checks read it)
    };

    PassState();
    ~PassState();
    PassState(const PassState&) = delete;
    PassState& operator=(const PassState&) = delete;

    // No program: 0. A program that is not supported marks the state unsupported: 0. Otherwise the slot
    // keeps a reference and the program's channel mask is returned.
    uint32_t SetProgram(int slot, Program* program);
    // The entry of that key, made (with its four device objects) when missing.
    const DeviceStates& GetDeviceStates(uint32_t key, const PropertySheet* sheet);
    // Records the ordinary properties the device states read; those the shader's list lacks are appended.
    void CollectPropertyReferences(const PropertySheet* defaultSheet, core::vector<int32_t, kMemShader>& shaderList);
    bool IsSupportedByDevice() const;
    bool UsesShadowKeywords() const;
    // Sets the whole state on the device; the vertex variant's channel map, or null without a vertex program.
    // The shader asset (a Shader, or null) is marked for the error shader when no program variant fits.
    const VertexChannelMap* Apply(uint32_t key, const PropertySheet* sheet, const void* shader);
    // The variants Apply would hand to the device for the global keyword set (null slots stay null); false
    // when a selection failed.
    bool SelectProgramVariants(SubProgram* out[kProgramSlotCount]);
    void ReleasePrograms();
    // Resolves the colours and shininess that name no property once, so that drawing does not resolve them
    // again (the conversion calls it after filling the values; change no value afterwards without calling it).
    void CacheLiteralValues();
    // Forgets the device objects (they belong to the device's state caches).
    void ReleaseDeviceStates() { m_DeviceStates.clear(); }

    // Resolve one value against a sheet (the drawing-time lookup for property values).
    static float Resolve(const GfxFloatValue& value, const PropertySheet* sheet);

    int GetDeviceStateCount() const { return static_cast<int>(m_DeviceStates.size()); }
    const DeviceStates& GetDeviceStateEntry(int i) const { return m_DeviceStates[static_cast<size_t>(i)]; }
    Program* GetProgram(int slot) const { return m_Programs[slot]; }
    bool IsUnsupported() const { return m_Unsupported != 0; }
    const core::vector<int32_t, kMemShader>& GetReferencedProperties() const { return m_ReferencedProperties; }
    bool StatesDependOnProperties() const { return m_StatesDependOnProperties != 0; }

    // The resolved descriptions of a sheet (what GetDeviceStates hands to the device).
    void ResolveBlendState(const PropertySheet* sheet, GfxBlendState& out) const;
    void ResolveDepthState(const PropertySheet* sheet, GfxDepthState& out) const;
    void ResolveRasterState(const PropertySheet* sheet, GfxRasterState& out) const;
    void ResolveStencilState(const PropertySheet* sheet, int cull, GfxStencilState& out) const;

    // ---- Values, filled by the conversion ----
    GfxFloatValue alphaTestReference;
    GfxFloatValue shininess;
    GfxColorValue constantColor, diffuse, ambient, specular, emission;
    GfxFloatValue stencilReference;
    uint8_t lighting = 0;
    uint8_t separateSpecular = 0;
    GfxFloatValue fogStart, fogEnd, fogDensity;
    GfxColorValue fogColor;
    int32_t fogMode = 0; // 0 off, 1 linear, 2 exp, 3 exp2, 255 global, -1 the scene's
    int32_t colorMaterial = 0;
    GfxFloatValue blend[kPassBlendValueCount];
    GfxFloatValue depthWrite, depthComparison;
    GfxFloatValue cull, offsetUnits, offsetFactor;
    GfxFloatValue stencilReadMask, stencilWriteMask;
    GfxFloatValue stencil[3][4];

  private:
    enum LiteralSlot
    {
        kLiteralAmbient,
        kLiteralDiffuse,
        kLiteralSpecular,
        kLiteralEmission,
        kLiteralConstant,
        kLiteralCount,
    };
    void ResolveColorSlot(int slot, const GfxColorValue& value, const PropertySheet* sheet, ColorRGBAf& out) const
    {
        if (m_LiteralColorReady[slot] != 0)
            out = m_LiteralColors[slot];
        else
            ResolveColorFromSheet(value, sheet, out);
    }
    static void ResolveColorFromSheet(const GfxColorValue& value, const PropertySheet* sheet, ColorRGBAf& out);

    core::vector<DeviceStates, kMemShader> m_DeviceStates;
    ColorRGBAf m_LiteralColors[kLiteralCount];
    uint8_t m_LiteralColorReady[kLiteralCount] = {};
    // The last keyword set the variants were selected for, and the selection (selections never change).
    uint64_t m_SelectedKeywords = ~0ull;
    SubProgram* m_SelectedVariants[kProgramSlotCount] = {};
    bool m_SelectionValid = false;
    Program* m_Programs[kProgramSlotCount] = {};
    uint8_t m_Unsupported = 0;
    core::vector<int32_t, kMemShader> m_ReferencedProperties;
    uint8_t m_StatesDependOnProperties = 0;
};

// The scene's fog mode, used by passes whose fog mode is -1 (the render settings set it).
int GetSceneFogMode();
void SetSceneFogMode(int mode);
// Whether passes set their stencil state (cleared while a render loop draws with stencil of its own).
bool ArePassStencilStatesAllowed();
void SetPassStencilStatesAllowed(bool allowed);
} // namespace Lumaquill
