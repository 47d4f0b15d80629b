#pragma once
// Pass: one rendering pass of a subshader: its render state (PassState) with up to six programs, the
// fixed-function texture stages, the vertex channels it needs, its tags and its light mode. A grab pass
// draws nothing: it copies the camera's screen area into a temporary texture and publishes it as a global
// texture property for the passes that follow. Passes are shared between subshaders by reference count.
// Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Lumaquill/ParseTree.h"
#include "Runtime/Graphics/Lumaquill/PassState.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

#include <cstdint>

namespace Lumaquill
{
class PropertySheet;

enum ShaderLightMode : int
{
    kLightModeAlways = 0,
    kLightModeVertex = 1,
    kLightModeVertexLM = 2,
    kLightModeVertexLMRGBM = 3,
    kLightModeForwardBase = 4,
    kLightModeForwardAdd = 5,
    kLightModePrePassBase = 6,
    kLightModePrePassFinal = 7,
    kLightModeShadowCaster = 8,
    kLightModeShadowCollector = 9,
    kLightModeCount = 10,
};
// "ALWAYS" ... "SHADOWCOLLECTOR".
const char* GetLightModeName(int mode);
// The light mode a text names (ASCII case ignored), or -1.
int FindLightMode(const char* text);

enum PassKind : int32_t
{
    kPassKindNormal = 0,
    kPassKindGrab = 2,
};

// The non-built-in properties a pass reads: sorted, distinct, with their total byte size.
struct PropertyUsage
{
    core::vector<int32_t, kMemShader> names;
    uint32_t totalSize = 0;
};

class Pass
{
  public:
    explicit Pass(int32_t kind);
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void AddRef() { ++m_RefCount; }
    // At 0 the pass is destroyed.
    void Release();
    int GetRefCount() const { return m_RefCount; }

    // Computes and stores the light-mode word; returns the light mode.
    int ReadTags();
    bool IsSupported(const PropertySheet* sheet);
    // Sets the device state for drawing; the channel map to draw with (null for a grab pass).
    const VertexChannelMap* Apply(uint32_t propertyHash, const PropertySheet* sheet, const void* shader);
    // The source channel mask the pass needs; computes the default channel map when needed.
    uint32_t GetChannels(const PropertySheet* sheet);
    uint32_t ComputePropertyHash(const KeywordBitSet& keywords, const PropertySheet* sheet, const void* shader);
    void ReleaseDeviceResources();

    // The value of a tag, or -1.
    int32_t GetTag(int32_t tag) const;

    PassState& GetState() { return m_State; }
    const PassState& GetState() const { return m_State; }
    VertexChannelMap& GetDefaultChannels() { return m_DefaultChannels; }
    const VertexChannelMap& GetDefaultChannels() const { return m_DefaultChannels; }
    uint32_t GetProgramChannels() const { return m_ProgramChannels; }
    void AddProgramChannels(uint32_t channels) { m_ProgramChannels |= channels; }
    const core::string& GetName() const { return m_Name; }
    void SetName(const core::string& name) { m_Name = name; }
    int32_t GetKind() const { return m_Kind; }
    // The fixed-function stages: what the device's combiners read, and per stage its matrix property and
    // whether it has a constant colour.
    core::vector<TextureCombinerStage, kMemShader>& GetStages() { return m_Stages; }
    const core::vector<TextureCombinerStage, kMemShader>& GetStages() const { return m_Stages; }
    core::vector<int32_t, kMemShader>& GetStageMatrixProperties() { return m_StageMatrixProperties; }
    core::vector<uint8_t, kMemShader>& GetStageHasConstantColor() { return m_StageHasConstantColor; }
    TextureCombiners* GetCombiners() const { return m_Combiners; }
    uint32_t GetLightModeWord() const { return m_LightModeWord; }
    int GetLightMode() const { return static_cast<int>(m_LightModeWord >> 16); }
    ParserTagMap& GetTags() { return m_Tags; }
    const ParserTagMap& GetTags() const { return m_Tags; }
    int32_t GetGrabTextureName() const { return m_GrabName; }
    void SetGrabTextureName(int32_t name) { m_GrabName = name; }
    PropertyUsage& GetPropertyUsage() { return m_Usage; }
    const PropertyUsage& GetPropertyUsage() const { return m_Usage; }

  private:
    ~Pass();
    void Grab();
    bool HasVertexProgram() const { return m_State.GetProgram(kShaderVertex) != nullptr; }
    bool HasFragmentProgram() const { return m_State.GetProgram(kShaderFragment) != nullptr; }

    PassState m_State;
    VertexChannelMap m_DefaultChannels;
    uint32_t m_ProgramChannels = 0;
    core::string m_Name;
    int32_t m_Kind;
    core::vector<TextureCombinerStage, kMemShader> m_Stages;
    core::vector<int32_t, kMemShader> m_StageMatrixProperties;
    core::vector<uint8_t, kMemShader> m_StageHasConstantColor;
    TextureCombiners* m_Combiners = nullptr;
    int m_RefCount = 1;
    uint32_t m_LightModeWord = 0;
    ParserTagMap m_Tags;
    int32_t m_GrabName = -1;
    PropertyUsage m_Usage;
};

// A hash of the first float of each listed property's value (0 for an empty list).
uint32_t ComputePropertyValuesHash(const core::vector<int32_t, kMemShader>& properties, const PropertySheet* sheet);

// What a grab pass needs of the camera being rendered: the size to grab (the active render texture's, else
// the camera's pixel rectangle), the viewport to copy, the projection and whether it renders in HDR.
struct GrabCameraInfo
{
    int width = 0;
    int height = 0;
    int viewport[4] = {0, 0, 0, 0};
    Matrix4x4f projection;
    bool hdr = false;
};
// False when no camera is being rendered. Installed by the camera layer.
using GrabCameraQuery = bool (*)(GrabCameraInfo& out);
void SetGrabCameraQuery(GrabCameraQuery query);

// Returns the unnamed grab texture and every named one to the pool (a camera finished rendering).
void ReturnGrabTextures();
// Forgets them without returning them (engine shut-down: the pool is gone).
void ForgetGrabTextures();
// Grab textures currently held (the unnamed one counts).
int GetGrabTextureCount();
} // namespace Lumaquill
