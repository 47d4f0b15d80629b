/*
 * Takes a pass from its tags and support check to the device state for drawing. For a normal pass
 * IsSupported has to run before Apply, because it creates the texture combiners that Apply sets
 * when no shader is active. GetChannels fills the default channel map, which Apply returns when
 * the state supplies none. A grab pass takes another path: Apply calls Grab, which asks the
 * installed camera query what to copy and keeps the texture in a process-wide store until
 * ReturnGrabTextures or ForgetGrabTextures empties it.
 */
#include "Runtime/Graphics/Lumaquill/ShaderPass.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Utilities/MurmurHash.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Graphics/Lumaquill/RuntimeShader.h"
#include "Runtime/Graphics/Lumaquill/ShaderProgram.h"
#include "Runtime/Graphics/Lumaquill/TagId.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"

#include <cstring>
#include <vector>

namespace Lumaquill
{
namespace
{
const SeamDeclaration kGrabCameraQuerySeam("SetGrabCameraQuery", "Graphics");

// Indexed by ShaderLightMode, so the order must follow the enum: FindLightMode returns the index
// as the mode.
const char* const kLightModeNames[kLightModeCount] = {
    "ALWAYS",     "VERTEX",      "VERTEXLM",     "VERTEXLMRGBM", "FORWARDBASE",
    "FORWARDADD", "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR",
};

constexpr uint32_t kHashSeed = 0x9747b28cu;
constexpr size_t kStackHashBytes = 1984;

// Channel-binding targets of the pass's default map.
constexpr int kTargetVertex = 1;
constexpr int kTargetColor = 2;
constexpr int kTargetNormal = 3;
// Stands for all texture coordinates at once; GetChannels replaces it with one target per stage,
// stage i using kTargetTexCoord0 + i.
constexpr int kTargetAllTexCoords = 4;
constexpr int kTargetTexCoord0 = 5;

// Null until the camera layer installs a query; Grab does nothing until then.
GrabCameraQuery s_GrabCameraQuery = nullptr;

// Shared by all passes. The textures belong to the temporary pool and are only held here; a named
// entry also marks that name as already grabbed.
struct GrabTextures
{
    RenderTexture* unnamed = nullptr;
    core::vector<std::pair<int32_t, RenderTexture*>, kMemShader> named;
};

GrabTextures& Grabs()
{
    static GrabTextures grabs;
    return grabs;
}

FastPropertyName DefaultGrabName()
{
    static FastPropertyName name;
    if (!name.IsValid())
        FastPropertyName::Init(name, "_GrabTexture");
    return name;
}

int32_t TagNumber(const char* text)
{
    return TagId::Intern(text);
}

bool HasSource(const VertexChannelMap& map, int target)
{
    // A target counts as bound only when its mask bit is set and its source is not 0xFF, the value
    // for no source.
    return (map.targetMask & (1u << target)) != 0 && map.sources[target] != 0xFF;
}

// The texture-coordinate rule of one stage: texgen modes 1, 4 and 5 need normals, 2 nothing, any other (or
// no texture) the first UV set.
void BindStageChannels(VertexChannelMap& map, int stage, int texGenMode)
{
    if (texGenMode == 1 || texGenMode == 4 || texGenMode == 5)
        map.Bind(kVertexChannelNormal, kTargetNormal);
    else if (texGenMode != 2)
        map.Bind(kVertexChannelTexCoord0, kTargetTexCoord0 + stage);
}
} // namespace

const char* GetLightModeName(int mode)
{
    return mode >= 0 && mode < kLightModeCount ? kLightModeNames[mode] : "";
}

int FindLightMode(const char* text)
{
    for (int m = 0; m < kLightModeCount; ++m)
        if (StrICmp(text, kLightModeNames[m]) == 0)
            return m;
    return -1;
}

void SetGrabCameraQuery(GrabCameraQuery query)
{
    s_GrabCameraQuery = query;
}

Pass::Pass(int32_t kind) : m_Kind(kind) {}

Pass::~Pass()
{
    // The destructor is private, so a pass ends through Release; the count starts at 1, which
    // makes the creator the first owner.
    ReleaseDeviceResources();
}

void Pass::Release()
{
    if (--m_RefCount == 0)
        delete this;
}

int32_t Pass::GetTag(int32_t tag) const
{
    auto it = m_Tags.find(tag);
    return it != m_Tags.end() ? it->second : -1;
}

int Pass::ReadTags()
{
    int mode;
    const int32_t lightMode = GetTag(TagNumber("LIGHTMODE"));
    if (lightMode != -1)
    {
        const char* value = TagId::GetName(lightMode);
        mode = FindLightMode(value);
        if (mode < 0)
        {
            ErrorString((core::string("Invalid lightMode: ") + value).c_str());
            mode = kLightModeAlways;
        }
    }
    else
    {
        // Without a LIGHTMODE tag the state decides: a pass with lighting on becomes a vertex-lit
        // pass, any other is drawn always.
        mode = m_State.lighting != 0 ? kLightModeVertex : kLightModeAlways;
    }
    uint32_t softVegetation = 0;
    const int32_t options = GetTag(TagNumber("REQUIREOPTIONS"));
    if (options != -1)
    {
        core::string upper = ToUpperAscii(TagId::GetName(options));
        if (upper.find("SOFTVEGETATION") != core::string::npos)
            softVegetation = 1;
    }
    // The mode goes in the upper 16 bits and the soft vegetation flag in bit 0: SHADOWCASTER (8)
    // with the flag gives 0x80001, and GetLightMode shifts right by 16 to get 8 back.
    m_LightModeWord = (static_cast<uint32_t>(mode) << 16) | softVegetation;
    return mode;
}

bool Pass::IsSupported(const PropertySheet*)
{
    const GfxCapabilities& caps = GetGraphicsCaps();
    if (m_Kind == kPassKindGrab)
        return caps.hasRenderToTexture && caps.npotRenderTextureSupport != 0;
    if (m_Kind != kPassKindNormal)
        return false;
    const char* shaderName = GetCurrentShaderName();
    // Without fixed function a pass needs both programs; a vertex or a fragment program alone is
    // not enough.
    if (!caps.hasFixedFunction && !(HasVertexProgram() && HasFragmentProgram()))
    {
        PrintConsoleLine("WARNING: Shader ");
        PrintConsoleLine("Unsupported: '%s' - Pass '%s' has no shader programs (Fixed-Function not supported)\n",
                         shaderName, m_Name.c_str());
        return false;
    }
    if (!m_State.IsSupportedByDevice())
    {
        PrintConsoleLine("WARNING: Shader ");
        PrintConsoleLine("Unsupported: '%s' - Pass '%s' shader state not supported\n", shaderName, m_Name.c_str());
        return false;
    }
    // Combiners are built once and then reused, so a change to the stages takes effect only after
    // ReleaseDeviceResources has dropped them.
    if (m_Combiners != nullptr)
        return true;
    // The devices of this system take the vertex colour and the stage textures from the channel map and the
    // sheet when the combiners are set, so the description holds only the stages.
    TextureCombinersDesc desc;
    desc.stageCount = static_cast<int>(m_Stages.size());
    desc.stages = m_Stages.data();
    m_Combiners = IsGfxDeviceCreated() ? GetGfxDevice().CreateTextureCombiners(desc) : nullptr;
    if (m_Combiners == nullptr)
    {
        PrintConsoleLine("WARNING: Shader ");
        PrintConsoleLine("Unsupported: '%s' - Invalid texture combiner\n", shaderName);
        return false;
    }
    return true;
}

const VertexChannelMap* Pass::Apply(uint32_t propertyHash, const PropertySheet* sheet, const void* shader)
{
    if (m_Kind == kPassKindGrab)
    {
        Grab();
        return nullptr;
    }
    if (m_Kind != kPassKindNormal)
        return nullptr;
    // The state is applied before IsShaderActive is asked, so the combiners are chosen by the
    // programs this pass has just set, not by those of the previous draw.
    const VertexChannelMap* channels = m_State.Apply(propertyHash, sheet, shader);
    GfxDevice& device = GetGfxDevice();
    if (!device.IsShaderActive() && m_Combiners != nullptr)
        device.SetTextureCombiners(m_Combiners, sheet);
    return channels != nullptr ? channels : &m_DefaultChannels;
}

uint32_t Pass::GetChannels(const PropertySheet* sheet)
{
    VertexChannelMap& map = m_DefaultChannels;
    // A non-empty map holds bindings made earlier, by a caller or by a previous call. The texgen
    // rules in the other branch therefore run only while the map is empty, and their result is
    // kept.
    if (map.targetMask != 0)
    {
        if (HasVertexProgram())
        {
            map.Unbind(kTargetAllTexCoords);
        }
        else
        {
            if (HasSource(map, kTargetAllTexCoords))
            {
                const int source = map.sources[kTargetAllTexCoords];
                for (size_t i = 0; i < m_Stages.size(); ++i)
                {
                    const TexEnv* env =
                        sheet != nullptr ? sheet->LookupTexEnv(FastPropertyName(m_Stages[i].textureProperty)) : nullptr;
                    // Only stages whose texture has texgen mode 0 take the shared source. With two
                    // such stages, the source of target 4 is bound to targets 5 and 6; a stage
                    // without a texture in the sheet gets nothing.
                    if (env != nullptr && env->GetTexGenMode() == 0 &&
                        kTargetTexCoord0 + static_cast<int>(i) < VertexChannelMap::kInputSlotCount)
                        map.Bind(source, kTargetTexCoord0 + static_cast<int>(i));
                }
            }
            map.Unbind(kTargetAllTexCoords);
            map.Bind(kVertexChannelVertex, kTargetVertex);
        }
    }
    else
    {
        map.Bind(kVertexChannelVertex, kTargetVertex);
        if (m_State.lighting != 0)
            map.Bind(kVertexChannelNormal, kTargetNormal);
        if (m_State.colorMaterial != 0)
            map.Bind(kVertexChannelColor, kTargetColor);
        for (size_t i = 0; i < m_Stages.size() && kTargetTexCoord0 + i < VertexChannelMap::kInputSlotCount; ++i)
        {
            const TextureKind kind =
                ShaderPropertyLookup::GetTextureKind(sheet, FastPropertyName(m_Stages[i].textureProperty));
            BindStageChannels(map, static_cast<int>(i), kind.texGenMode);
        }
        // With a fragment program but no vertex program, the textures of every variant are also
        // bound, by their index in the variant's texture list, so the mask covers whichever
        // variant is drawn.
        if (HasFragmentProgram() && !HasVertexProgram())
        {
            const Program* fragment = m_State.GetProgram(kShaderFragment);
            for (int v = 0; v < fragment->GetVariantCount(); ++v)
            {
                const auto& textures = fragment->GetVariant(v)->GetParams(0).GetTextureParams();
                for (size_t i = 0; i < textures.size() && kTargetTexCoord0 + i < VertexChannelMap::kInputSlotCount; ++i)
                {
                    const TextureKind kind =
                        ShaderPropertyLookup::GetTextureKind(sheet, FastPropertyName(textures[i].name));
                    BindStageChannels(map, static_cast<int>(i), kind.texGenMode);
                }
            }
        }
    }
    return map.sourceMask | m_ProgramChannels;
}

uint32_t Pass::ComputePropertyHash(const KeywordBitSet& keywords, const PropertySheet* sheet, const void*)
{
    SubProgram* variants[kProgramSlotCount] = {};
    // Starts with the 12 bytes of the header. The loop adds each variant's value size, since the
    // buffer must hold everything PrepareValues writes later.
    size_t size = 3 * sizeof(uint32_t);
    const KeywordBitSet& global = GetGlobalKeywordSet();
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        Program* program = m_State.GetProgram(slot);
        if (program == nullptr)
            continue;
        variants[slot] = program->FindVariant(global);
        if (variants[slot] != nullptr)
        {
            GpuProgramParameters& params = variants[slot]->GetParams(0);
            // Must come before GetValuesSize, so that the size is read from parameters that are
            // ready.
            params.MakeReady();
            size += static_cast<size_t>(params.GetValuesSize() > 0 ? params.GetValuesSize() : 0);
        }
    }
    alignas(16) uint8_t stack[kStackHashBytes];
    std::vector<uint8_t> heap;
    uint8_t* buffer = stack;
    // Two variants with 64 and 128 bytes of values need 12 + 64 + 128 = 204 bytes and stay on the
    // stack; the heap is used only above 1984 bytes.
    if (size > kStackHashBytes)
    {
        heap.resize(size);
        buffer = heap.data();
    }
    // The low 32 bits of the pass address keep passes with equal values apart. They also tie the
    // hash to this run, so it must not be stored.
    const uint32_t head[3] = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)), keywords.LowWord(),
                              keywords.HighWord()};
    std::memcpy(buffer, head, sizeof(head));
    uint8_t* cursor = buffer + sizeof(head);
    for (SubProgram* variant : variants)
        if (variant != nullptr)
            cursor = variant->GetParams(0).PrepareValues(sheet, cursor, cursor, nullptr, nullptr);
    // Hashes only the bytes written, up to the cursor, so uninitialised stack bytes never take
    // part.
    return ComputeMurmurHash2(buffer, static_cast<size_t>(cursor - buffer), kHashSeed);
}

void Pass::ReleaseDeviceResources()
{
    m_State.ReleaseDeviceStates();
    if (m_Combiners != nullptr)
    {
        // Combiners go back to the device that made them; once the device is gone they are deleted
        // directly. Clearing the pointer allows repeated calls and lets IsSupported build them
        // again.
        if (IsGfxDeviceCreated())
            GetGfxDevice().DeleteTextureCombiners(m_Combiners);
        else
            delete m_Combiners;
        m_Combiners = nullptr;
    }
}

void Pass::Grab()
{
    GrabCameraInfo camera;
    if (s_GrabCameraQuery == nullptr || !s_GrabCameraQuery(camera))
        return;
    GfxDevice& device = GetGfxDevice();
    const int format = camera.hdr ? device.GetDefaultHdrRenderTextureFormat() : device.GetDefaultRenderTextureFormat();
    GrabTextures& grabs = Grabs();
    RenderTexture* texture = nullptr;
    if (m_GrabName == -1)
    {
        if (grabs.unnamed != nullptr)
            ReleaseTemporary(grabs.unnamed);
        // The store is assigned before the null check, so a failed request leaves null there and
        // not the texture just released.
        grabs.unnamed = texture = GetTemporary(camera.width, camera.height, kRTDepth24, format);
    }
    else
    {
        // A named texture is grabbed once until ReturnGrabTextures runs, and later passes share
        // it; the unnamed one is grabbed afresh by each pass.
        for (const auto& entry : grabs.named)
            if (entry.first == m_GrabName && entry.second != nullptr)
                return; // grabbed already for this camera
        texture = GetTemporary(camera.width, camera.height, kRTDepth24, format);
        if (texture != nullptr)
            grabs.named.emplace_back(m_GrabName, texture);
    }
    if (texture == nullptr)
        return;
    texture->GrabFromActiveTarget(camera.viewport[0], camera.viewport[1], camera.viewport[2], camera.viewport[3]);
    // Marks the vertical texel size flipped (negative) where the texture origin is at the top.
    texture->CorrectVerticalTexelSize(false);

    texture->SetFilterMode(1);
    PropertySheet* global = GetGlobalPropertySheet();
    if (global == nullptr)
        return;
    const FastPropertyName name = m_GrabName != -1 ? FastPropertyName(m_GrabName) : DefaultGrabName();
    TexEnv* env = global->SetTexture(name, texture);
    if (env == nullptr)
        return;
    env->SetScale(1.0f, 1.0f);
    env->SetOffset(0.0f, 0.0f);
    float y = 0.5f;
    // The vertical scale is negative only when the projection is not inverted and the device's
    // origin is not at the bottom left.
    if (!device.GetInvertProjectionMatrix())
        y = device.UsesBottomLeftOrigin() ? 0.5f : -0.5f;
    Matrix4x4f scale;
    // Maps clip space from -1..1 to 0..1, with the offset in the last four floats: x = -1 gives
    // -0.5 + 0.5 = 0 and x = 1 gives 1. With y = -0.5 the vertical axis flips, so clip y = 1 lands
    // on 0.
    const float s[16] = {0.5f, 0, 0, 0, 0, y, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};
    std::memcpy(scale.GetPtr(), s, sizeof(s));
    const Matrix4x4f matrix = scale * camera.projection;
    env->SetMatrix(matrix.GetPtr());
    env->SetTexGenMode(3);
}

uint32_t ComputePropertyValuesHash(const core::vector<int32_t, kMemShader>& properties, const PropertySheet* sheet)
{
    if (properties.empty())
        return 0;
    constexpr size_t kStackWords = 64;
    float stack[kStackWords];
    std::vector<float> heap;
    float* words = stack;
    if (properties.size() > kStackWords)
    {
        heap.resize(properties.size());
        words = heap.data();
    }
    for (size_t i = 0; i < properties.size(); ++i)
        words[i] = *ShaderPropertyLookup::GetFloat(sheet, FastPropertyName(properties[i])).value;
    // Only the values are hashed, in list order and not the names, so results are comparable only
    // between calls with the same property list. The bits count: 0.0 and -0.0 give different
    // input.
    return ComputeMurmurHash2(words, properties.size() * sizeof(float), kHashSeed);
}

void ReturnGrabTextures()
{
    GrabTextures& grabs = Grabs();
    if (grabs.unnamed != nullptr)
        ReleaseTemporary(grabs.unnamed);
    grabs.unnamed = nullptr;
    for (const auto& entry : grabs.named)
        if (entry.second != nullptr)
            ReleaseTemporary(entry.second);
    // Emptying the list is what lets the next camera grab the same names again.
    grabs.named.clear();
}

void ForgetGrabTextures()
{
    GrabTextures& grabs = Grabs();
    grabs.unnamed = nullptr;
    grabs.named.clear();
}

int GetGrabTextureCount()
{
    const GrabTextures& grabs = Grabs();
    // Grab stores a named entry only when it got a texture, so the list size is the number held.
    return (grabs.unnamed != nullptr ? 1 : 0) + static_cast<int>(grabs.named.size());
}
} // namespace Lumaquill
