/*
 * Works out which sub-shaders and passes of a shader can be drawn on the current device, and which
 * sub-shader serves each rendering path. A RuntimeShader owns its SubShader objects, while the
 * passes below them are reference counted, so a fallback's sub-shaders are copied but their passes
 * are shared. ResolveFallback appends those copies, ResolveDependencies then drops what the device
 * cannot run, and ChooseSubShader derives flags, path choices and queue from what is left. That
 * order matters: copies appended later would skip the support check, and the stored choices are
 * plain indices that go stale when the list changes. Tags are compared as interned numbers, with
 * -1 meaning that a tag is absent.
 */
#include "Runtime/Graphics/Lumaquill/RuntimeShader.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Graphics/Lumaquill/ShaderPass.h"
#include "Runtime/Graphics/Lumaquill/TagId.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Lumaquill
{
namespace
{
struct Tags
{
    int32_t lightMode = TagId::Intern("LIGHTMODE");
    int32_t shadowCaster = TagId::Intern("SHADOWCASTER");
    int32_t shadowCollector = TagId::Intern("SHADOWCOLLECTOR");
    int32_t vertexLMRGBM = TagId::Intern("VertexLMRGBM");
    int32_t shadowSupport = TagId::Intern("SHADOWSUPPORT");
    int32_t forceNoShadowCasting = TagId::Intern("ForceNoShadowCasting");
    int32_t trueText = TagId::Intern("true");
    int32_t queue = TagId::Intern("QUEUE");
    int32_t ignoreProjector = TagId::Intern("IGNOREPROJECTOR");
};

// Interned on first use, and again after the tag registry was torn down and rebuilt.
const Tags& TagNumbers()
{
    // A number kept across a rebuild of the registry may belong to another name, so one entry is
    // looked up by name as a probe. When it no longer matches, the whole set is interned again.
    static Tags tags;
    if (std::strcmp(TagId::GetName(tags.lightMode), "LIGHTMODE") != 0)
        tags = Tags();
    return tags;
}

bool IsShadowPass(const Pass& pass)
{
    const Tags& t = TagNumbers();
    const int32_t value = pass.GetTag(t.lightMode);
    return value != -1 && (value == t.shadowCaster || value == t.shadowCollector);
}

void ReportUndefinedQueue(const char* value)
{
    ErrorString((core::string("Undefined Queue: '") + value + "'").c_str());
}

struct QueueName
{
    const char* name;
    int queue;
};
const QueueName kQueueNames[] = {
    {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000},
};
} // namespace

// Accepts a queue name in any letter case, optionally followed by a signed offset: "Geometry+100"
// becomes "GEOMETRY+100", the rest "+100" parses as 100, and the result is 2100. A bare number is
// refused because a known name must come first. On false, outQueue is left untouched, so callers
// keep their own default.
bool ParseRenderQueue(const char* text, int& outQueue)
{
    const core::string upper = ToUpperAscii(text);
    for (const QueueName& entry : kQueueNames)
    {
        const size_t length = std::strlen(entry.name);
        if (upper.compare(0, length, entry.name) != 0)
            continue;
        if (upper.size() == length)
        {
            outQueue = entry.queue;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        const long offset = std::strtol(rest, &end, 10);
        // strtol leaves end at rest when it finds no digits, so "Geometryx" is not taken for plain
        // Geometry. Text after a number is ignored: "Transparent-5x" still gives 2995.
        if (end != rest)
        {
            outQueue = entry.queue + static_cast<int>(offset);
            return true;
        }
    }
    return false;
}

// ---- SubShader ---------------------------------------------------------------------------------------------

SubShader::~SubShader()
{
    for (Pass* pass : m_Passes)
        pass->Release();
}

// Shares the source's passes by taking a reference on each, so a state change made through one
// sub-shader shows in the other. The property list, path bits, forward-add flags and queue are
// reset instead of copied; UpdateFlagsFromPasses has to run before path bits and queue mean
// anything here.
void SubShader::CopyFrom(const SubShader& source)
{
    for (Pass* pass : m_Passes)
        pass->Release();
    m_Passes = source.m_Passes;
    for (Pass* pass : m_Passes)
        pass->AddRef();
    // Passes the source left unusable stay out of the count (they lie at the end of its array).
    m_PassCount = source.m_PassCount;
    m_Tags = source.m_Tags;
    m_ChannelMask = source.m_ChannelMask;
    m_LOD = source.m_LOD;
    m_CastsShadows = source.m_CastsShadows;
    m_ShadowCasterPass = source.m_ShadowCasterPass;
    m_ShadowCollectorPass = source.m_ShadowCollectorPass;
    m_PropertyList.clear();
    m_PathBits = 0;
    m_HasForwardAdd = m_ForwardAddShadows = m_NeedsDefaultPass = 0;
    m_Queue = -1;
}

// Appends the usable passes of that name to the destination and returns how many there were;
// duplicates are all taken, in their order here. The reference is added before the call because
// AppendPass takes none itself.
int SubShader::FindPassesByName(const char* name, SubShader& destination) const
{
    int appended = 0;
    for (int i = 0; i < m_PassCount; ++i)
    {
        Pass* pass = m_Passes[static_cast<size_t>(i)];
        if (pass->GetName() == name)
        {
            pass->AddRef();
            destination.AppendPass(pass);
            ++appended;
        }
    }
    return appended;
}

// Takes a reference of its own and inserts at the front, so passes added one after another end up
// in reverse order: adding A and then B gives B, A.
void SubShader::AddPass(Pass* pass)
{
    pass->AddRef();
    m_Passes.insert(m_Passes.begin(), pass);
    ++m_PassCount;
}

// Takes over a reference the caller already holds, unlike AddPass, which adds one. The destructor
// releases it.
void SubShader::AppendPass(Pass* pass)
{
    // Usable passes stay ahead of any unusable shadow pass.
    m_Passes.insert(m_Passes.begin() + m_PassCount, pass);
    ++m_PassCount;
}

// Leaves m_PassCount alone, so the caller has to set it again before anything walks the passes by
// count. RemoveUnsupportedPasses does this once its loop is done.
void SubShader::RemovePassAt(size_t index)
{
    m_Passes[index]->Release();
    m_Passes.erase(m_Passes.begin() + static_cast<std::ptrdiff_t>(index));
}

void SubShader::ReleaseDeviceResources()
{
    for (Pass* pass : m_Passes)
        pass->ReleaseDeviceResources();
}

// The mask is the union of the channels the counted passes read with this sheet. It has to be
// computed after unsupported passes are gone, or their channels would still be asked for.
void SubShader::UpdateChannelMask(const PropertySheet* sheet)
{
    m_ChannelMask = 0;
    for (int i = 0; i < m_PassCount; ++i)
        m_ChannelMask |= m_Passes[static_cast<size_t>(i)]->GetChannels(sheet);
}

int32_t SubShader::GetTag(int32_t tag) const
{
    auto it = m_Tags.find(tag);
    return it != m_Tags.end() ? it->second : -1;
}

// Returns false when the whole sub-shader has to be dropped; the pass list and count may then be
// half updated, and ResolveDependencies deletes the object at once. On true, the usable passes
// come first and m_PassCount covers just those. An empty sub-shader counts as supported.
bool SubShader::RemoveUnsupportedPasses(const PropertySheet* sheet)
{
    if (m_Passes.empty())
        return true;
    const Tags& t = TagNumbers();
    const bool fixedFunction = GetGraphicsCaps().hasFixedFunction;
    const char* shaderName = GetCurrentShaderName();
    // Unsupported shadow passes stay in the array but out of the count: they are moved behind the usable
    // passes at the end so that every walk over the first GetPassCount passes skips them.
    core::vector<uint8_t, kMemShader> unusable(m_Passes.size(), 0);
    bool removedOne = false;
    size_t i = 0;
    while (i < m_Passes.size())
    {
        Pass& pass = *m_Passes[i];
        if (pass.IsSupported(sheet))
        {
            ++i;
            continue;
        }
        if (IsShadowPass(pass))
        {
            unusable[i] = 1;
            ++i;
            continue;
        }
        // With fixed function, one unsupported ordinary pass rejects the sub-shader, except a
        // VertexLMRGBM pass, which is dropped without a message. Without fixed function the pass
        // is removed with a warning, and the checks after the loop decide whether the remainder is
        // still usable.
        if (fixedFunction)
        {
            if (pass.GetTag(t.lightMode) != t.vertexLMRGBM)
                return false;
        }
        else
        {
            PrintConsoleLine("WARNING: Shader ");
            PrintConsoleLine("Unsupported: '%s' - Pass '%s' removed.\n", shaderName, pass.GetName().c_str());
            removedOne = true;
        }
        // Comes after the warning because this may release the last reference, and the pass's name
        // is needed for the message. The index does not advance: the next pass has moved into slot
        // i, and the parallel unusable array is shortened to stay in step.
        RemovePassAt(i);
        unusable.erase(unusable.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // A stable split that keeps the relative order within both groups. For passes A, S, B with S
    // an unusable shadow pass, the result is A, B, S with a count of 2.
    core::vector<Pass*, kMemShader> ordered;
    ordered.reserve(m_Passes.size());
    for (size_t k = 0; k < m_Passes.size(); ++k)
        if (unusable[k] == 0)
            ordered.push_back(m_Passes[k]);
    m_PassCount = static_cast<int>(ordered.size());
    for (size_t k = 0; k < m_Passes.size(); ++k)
        if (unusable[k] != 0)
            ordered.push_back(m_Passes[k]);
    m_Passes.swap(ordered);

    if (!removedOne)
        return true;
    if (m_Passes.empty())
    {
        PrintConsoleLine("WARNING: Shader ");
        PrintConsoleLine("Unsupported: '%s' - All passes removed\n", shaderName);
        return false;
    }
    // Once a pass was removed, the sub-shader survives only if shadow passes are all that remain.
    // It is then flagged as needing a default pass; a remaining ordinary pass would mean drawing
    // an incomplete effect, so that case is rejected.
    for (const Pass* pass : m_Passes)
    {
        if (!IsShadowPass(*pass))
        {
            PrintConsoleLine("WARNING: Shader ");
            PrintConsoleLine("Unsupported: '%s' - Has unsupported passes\n", shaderName);
            return false;
        }
    }
    m_NeedsDefaultPass = 1;
    return true;
}

// Derives path bits, shadow pass indices and queue from the counted passes and the tags. Bit n of
// m_PathBits stands for rendering path n, which is how ChooseSubShader tests it. The shadow
// indices are positions in m_Passes, so this must run again after passes are added, removed or
// reordered.
void SubShader::UpdateFlagsFromPasses()
{
    const Tags& t = TagNumbers();
    m_PathBits = 0;
    m_ForwardAddShadows = 0;
    bool sawAlways = false;
    for (int i = 0; i < m_PassCount; ++i)
    {
        Pass& pass = *m_Passes[static_cast<size_t>(i)];
        switch (pass.ReadTags())
        {
        case kLightModeVertex:
            m_PathBits |= 1u;
            break;
        case kLightModeVertexLM:
        case kLightModeVertexLMRGBM:
            m_PathBits |= 2u;
            break;
        case kLightModeForwardBase:
            m_PathBits |= 4u;
            break;
        case kLightModePrePassBase:
        case kLightModePrePassFinal:
            m_PathBits |= 8u;
            break;
        case kLightModeForwardAdd:
            m_HasForwardAdd = 1;
            // Either sign is enough: programs that use shadow keywords, or the shadow support tag
            // being present with whatever value.
            if (pass.GetState().UsesShadowKeywords() || pass.GetTag(t.shadowSupport) != -1)
                m_ForwardAddShadows = 1;
            break;
        case kLightModeAlways:
            sawAlways = true;
            break;
        default:
            break;
        }
    }
    // Always passes count for a path only when no other pass named one. The value 5 sets bits 0
    // and 2, the same bits that Vertex and ForwardBase passes set.
    if (m_PathBits == 0 && sawAlways)
        m_PathBits = 5u;
    m_ShadowCasterPass = FindPassWithLightMode(kLightModeShadowCaster);
    m_ShadowCollectorPass = FindPassWithLightMode(kLightModeShadowCollector);
    if (GetTag(t.forceNoShadowCasting) == t.trueText)
        m_CastsShadows = 0;
    // Stays -1 when the tag is missing or cannot be parsed, which tells GetSubShaderQueue to use
    // the shader's queue instead.
    m_Queue = -1;
    const int32_t queue = GetTag(t.queue);
    if (queue != -1)
    {
        int parsed = 0;
        if (ParseRenderQueue(TagId::GetName(queue), parsed))
            m_Queue = parsed;
        else
            ReportUndefinedQueue(TagId::GetName(queue));
    }
}

int SubShader::FindPassWithLightMode(int lightMode) const
{
    const Tags& t = TagNumbers();
    for (int i = 0; i < m_PassCount; ++i)
    {
        const int32_t value = m_Passes[static_cast<size_t>(i)]->GetTag(t.lightMode);
        if (value != -1 && FindLightMode(TagId::GetName(value)) == lightMode)
            return i;
    }
    return -1;
}

// ---- RuntimeShader -----------------------------------------------------------------------------------------

RuntimeShader::RuntimeShader() = default;

RuntimeShader::~RuntimeShader()
{
    if (m_DefaultSheet != nullptr)
        m_DefaultSheet->Release();
    for (SubShader* sub : m_SubShaders)
        delete sub;
}

// Takes over the caller's reference: none is added here, and the destructor or the next call
// releases it.
void RuntimeShader::SetDefaultSheet(PropertySheet* sheet)
{
    if (m_DefaultSheet != nullptr)
        m_DefaultSheet->Release();
    m_DefaultSheet = sheet;
}

// Picks, for each rendering path, the first sub-shader within the LOD limit that supports it. The
// active sub-shader is the first within the limit, whatever paths it supports. Flags are refreshed
// first because the path bits tested below come from them.
void RuntimeShader::ChooseSubShader()
{
    for (SubShader* sub : m_SubShaders)
        sub->UpdateFlagsFromPasses();
    // A shader limit of -1 means none is set, so the global limit applies.
    const int32_t lod = m_MaximumLOD != -1 ? m_MaximumLOD : GetGlobalMaximumLOD();
    m_ActiveSubShader = -1;
    const int count = GetSubShaderCount();
    for (int path = 0; path < kRenderingPathCount; ++path)
    {
        m_PathChoice[path] = -1;
        for (int i = 0; i < count; ++i)
        {
            const SubShader& sub = *m_SubShaders[static_cast<size_t>(i)];
            if (sub.GetLOD() > lod)
                continue;
            if (m_ActiveSubShader == -1)
                m_ActiveSubShader = i;
            if ((sub.GetRenderingPathBits() & (1u << path)) != 0)
            {
                m_PathChoice[path] = i;
                break;
            }
        }
    }
    // Drops a path when a lower-numbered one found an earlier sub-shader, so a later sub-shader
    // does not win merely by supporting a higher path. If path 0 chose sub-shader 0 and path 2
    // chose sub-shader 1, path 2 becomes -1; if both chose 0, both stay. Path 1 is not in the list
    // and keeps its choice.
    for (int path : {0, 2, 3})
    {
        const int choice = m_PathChoice[path];
        if (choice == -1)
            continue;
        for (int lower = 0; lower < path; ++lower)
        {
            if (m_PathChoice[lower] != -1 && m_PathChoice[lower] < choice)
            {
                m_PathChoice[path] = -1;
                break;
            }
        }
    }
    // When the LOD limit excludes everything, the first sub-shader becomes active although the
    // path choices remain -1. With no sub-shaders the index is still 0, so users must check it
    // against the count, as GetTag does.
    if (m_ActiveSubShader == -1)
        m_ActiveSubShader = 0;

    const Tags& t = TagNumbers();
    m_Queue = 2000;
    m_IgnoreProjector = 0;
    if (count == 0)
        return;
    const SubShader& active = *m_SubShaders[static_cast<size_t>(m_ActiveSubShader)];
    const int32_t queue = active.GetTag(t.queue);
    if (queue != -1)
    {
        int parsed = 0;
        if (ParseRenderQueue(TagId::GetName(queue), parsed))
            m_Queue = parsed;
        else
            ReportUndefinedQueue(TagId::GetName(queue));
    }
    m_IgnoreProjector = active.GetTag(t.ignoreProjector) == t.trueText ? 1 : 0;
}

// Copies go to the end of the list, so in ChooseSubShader the shader's own sub-shaders are
// considered first. A missing fallback is reported and leaves the list as it was.
void RuntimeShader::ResolveFallback(ShaderDependencyList* dependencies, int mode)
{
    if (m_FallbackName.empty())
        return;
    const Shader* found = FindShaderByName(m_FallbackName.c_str(), dependencies, mode);
    if (found == nullptr)
    {
        PrintConsoleLine("Shader '%s': fallback shader '%s' not found\n", GetCurrentShaderName(),
                         m_FallbackName.c_str());
        return;
    }
    // A shader found while it is being parsed itself has no runtime form yet: nothing to copy.
    const RuntimeShader* fallback = found->GetRuntimeShader();
    if (fallback == nullptr)
        return;
    // Counted first: a fallback that is this very shader must not see its own copies.
    const int count = fallback->GetSubShaderCount();
    for (int i = 0; i < count; ++i)
    {
        SubShader* copy = new SubShader();
        copy->CopyFrom(fallback->GetSubShader(i));
        m_SubShaders.push_back(copy);
    }
}

// A missing dependency is just reported; it does not disable the shader. The support check then
// runs with this shader's default sheet, also on sub-shaders copied from a fallback.
void RuntimeShader::ResolveDependencies(ShaderDependencyList* dependencies, int mode)
{
    for (const DependencyPair& dependency : m_Dependencies)
    {
        if (FindShaderByName(dependency.second.c_str(), dependencies, mode) == nullptr)
            PrintConsoleLine("Shader '%s': dependency '%s' shader '%s' not found\n", GetCurrentShaderName(),
                             dependency.first.c_str(), dependency.second.c_str());
    }
    // Runs from the back so that erasing an entry does not shift the ones still to be visited.
    for (size_t i = m_SubShaders.size(); i-- > 0;)
    {
        if (!m_SubShaders[i]->RemoveUnsupportedPasses(m_DefaultSheet))
        {
            delete m_SubShaders[i];
            m_SubShaders.erase(m_SubShaders.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Done after the removal so that channel masks and property usage reflect just the passes that
    // can be drawn.
    for (SubShader* sub : m_SubShaders)
    {
        sub->UpdateChannelMask(m_DefaultSheet);
        for (int p = 0; p < sub->GetPassCount(); ++p)
            sub->GetPass(p).GetState().CollectPropertyReferences(m_DefaultSheet, m_PropertyUsage);
    }
}

// With activeOnly the answer comes from the active sub-shader alone, and -1 is returned if there
// is none. Otherwise the first sub-shader that carries the tag decides, even when a later one has
// a different value.
int32_t RuntimeShader::GetTag(int32_t tag, bool activeOnly) const
{
    if (activeOnly)
    {
        if (m_ActiveSubShader < 0 || m_ActiveSubShader >= GetSubShaderCount())
            return -1;
        return m_SubShaders[static_cast<size_t>(m_ActiveSubShader)]->GetTag(tag);
    }
    for (const SubShader* sub : m_SubShaders)
    {
        const int32_t value = sub->GetTag(tag);
        if (value != -1)
            return value;
    }
    return -1;
}

int RuntimeShader::FindSubShaderWithTag(int32_t tag, int32_t value) const
{
    for (int i = 0; i < GetSubShaderCount(); ++i)
        if (m_SubShaders[static_cast<size_t>(i)]->GetTag(tag) == value)
            return i;
    return -1;
}

// An index out of range falls back to the shader's queue too, so the caller gets a usable number
// even for a choice of -1.
int RuntimeShader::GetSubShaderQueue(int index) const
{
    if (index >= 0 && index < GetSubShaderCount())
    {
        const int own = m_SubShaders[static_cast<size_t>(index)]->GetQueue();
        if (own != -1)
            return own;
    }
    return m_Queue;
}

// The returned text belongs to the stored pair and is valid only while m_Dependencies is
// unchanged. Null means the name is not declared; a declared shader that could not be found still
// returns its name.
const char* RuntimeShader::FindDependencyName(const char* dependency) const
{
    for (const DependencyPair& pair : m_Dependencies)
        if (pair.first == dependency)
            return pair.second.c_str();
    return nullptr;
}

// Hands the caller a new sheet of its own, empty when no default sheet is set, so changing it
// leaves the shader's defaults alone.
PropertySheet* RuntimeShader::CreatePropertySheetCopy() const
{
    return m_DefaultSheet != nullptr ? new PropertySheet(*m_DefaultSheet) : new PropertySheet();
}

// Called for its side effect: GetDeviceStates builds a missing entry for the hash, so the device
// objects exist before drawing. The entry is found by the hash alone, so the hash must describe
// the values in this very sheet.
void RuntimeShader::UpdatePassStateHashes(uint32_t hash, const PropertySheet* sheet)
{
    for (SubShader* sub : m_SubShaders)
        for (int p = 0; p < sub->GetPassCount(); ++p)
            sub->GetPass(p).GetState().GetDeviceStates(hash, sheet);
}

void RuntimeShader::ReleaseDeviceResources()
{
    for (SubShader* sub : m_SubShaders)
        sub->ReleaseDeviceResources();
}
} // namespace Lumaquill
