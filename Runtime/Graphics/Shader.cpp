/*
 * Turns a shader asset's text into a runtime shader and falls back to a shared error runtime when
 * that fails. ParseAndSetup replaces m_Shader, and UpdateActiveSubShader has to follow it to
 * choose the subshader and find the shadow passes, which point into the runtime shader. m_Shader
 * is either owned by its asset or the one shared through AssetState, and OwnsRuntimeShader tells
 * the two apart before anything is freed. The static functions keep and release the shared
 * runtime, and walk the live shaders to reparse them or apply a new LOD limit.
 */
#include "Runtime/Graphics/Shader.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Graphics/Lumaquill/CurrentShaderName.h"
#include "Runtime/Graphics/Lumaquill/RuntimeShader.h"
#include "Runtime/Graphics/Lumaquill/ShaderConversion.h"
#include "Runtime/Graphics/Lumaquill/ShaderDiagnostics.h"
#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"
#include "Runtime/Graphics/Lumaquill/ShaderPass.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shaders/ShaderLanguage.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Serialize/BuiltinResourceManager.h"

#include <cstdio>
#include <memory>

ZORVA_DEFINE_OBJECT_TRANSFERS(Shader)
ZORVA_DEFINE_OBJECT_TRANSFERS(CGProgram)

namespace
{
constexpr const char* kErrorShaderName = "Internal-ErrorShader.shader";
// The report's buffer: the message is cut to 254 characters whatever the length of the name.
constexpr size_t kNoValidSubShadersMessageSize = 255;

struct ShaderAssetState
{
    Shader* errorShader = nullptr;
    // Outlives errorShader: that object does not count as its owner, so its destructor leaves this
    // alone and ReleaseErrorShader frees it.
    Lumaquill::RuntimeShader* errorRuntime = nullptr;
    // Also set when the lookup found nothing, so a missing error shader is not requested again on
    // each call.
    bool errorShaderLookedUp = false;
    // Instance IDs instead of pointers, so a shader destroyed before the swap is simply not found.
    core::vector<int, kMemShader> pending;
};

ShaderAssetState& AssetState()
{
    static ShaderAssetState state;
    return state;
}

core::vector<Shader*> LiveShaders()
{
    core::vector<Object*> objects;
    Object::FindObjectsOfClass(Shader::kClassID, &objects, true);
    core::vector<Shader*> shaders;
    shaders.reserve(objects.size());
    for (Object* object : objects)
        if (Shader* shader = dynamic_cast<Shader*>(object))
            shaders.push_back(shader);
    return shaders;
}

// The first usable pass of any subshader, in order, whose light mode is the given one.
Lumaquill::Pass* FindFirstPassWithLightMode(const Lumaquill::RuntimeShader& runtime, int lightMode)
{
    for (int s = 0; s < runtime.GetSubShaderCount(); ++s)
    {
        const Lumaquill::SubShader& sub = runtime.GetSubShader(s);
        for (int p = 0; p < sub.GetPassCount(); ++p)
            if (sub.GetPass(p).GetLightMode() == lightMode)
                return &sub.GetPass(p);
    }
    return nullptr;
}
} // namespace

Shader::Shader(MemLabelIdentifier label, ObjectCreationMode mode) : TextAsset(label, mode)
{
    Lumaquill::ShaderLanguage::Initialize();
    // A new shader borrows the error runtime, if there is one, until its text is parsed. Off the
    // main thread the choice of a subshader is skipped, because it would act on the runtime that
    // other shaders share.
    m_Shader = AssetState().errorRuntime;
    if (mode != kCreateObjectFromNonMainThread)
        UpdateActiveSubShader();
}

Shader::~Shader()
{
    DestroyOwnRuntimeShader();
    ShaderAssetState& state = AssetState();
    // Clearing the flag lets FindErrorShader load the error shader again. errorRuntime stays,
    // since other shaders may still point to it.
    if (state.errorShader == this)
    {
        state.errorShader = nullptr;
        state.errorShaderLookedUp = false;
    }
}

bool Shader::OwnsRuntimeShader() const
{
    // Ownership is decided by this comparison alone. If errorRuntime were cleared while shaders
    // still pointed to it, each of them would pass as its owner and delete it.
    return m_Shader != nullptr && m_Shader != AssetState().errorRuntime;
}

// Leaves the two shadow pass pointers as they were, pointing into freed memory, so a caller that
// keeps the shader must reset them.
void Shader::DestroyOwnRuntimeShader()
{
    if (OwnsRuntimeShader())
        delete m_Shader;
    m_Shader = nullptr;
}

void Shader::ReleaseMainThreadResources()
{
    // The shared runtime keeps its device resources, because other shaders may still use it.
    if (OwnsRuntimeShader())
        m_Shader->ReleaseDeviceResources();
}

void Shader::AwakeAfterLoad(int awakeMode)
{
    TextAsset::AwakeAfterLoad(awakeMode);
    ParseAndSetup(m_Script.data(), m_Script.size());
    UpdateActiveSubShader();
}

void Shader::AwakeAfterLoadOffThread()
{
    // Puts the parse off: the borrowed runtime is dropped and the shader marked, so that
    // EnsureParsed does the work at the first request.
    if (m_Shader != nullptr && m_Shader == AssetState().errorRuntime)
    {
        m_Shader = nullptr;
        m_ShadowCasterPass = nullptr;
        m_ShadowCollectorPass = nullptr;
        m_NeedsParsing = true;
    }
}

bool Shader::SetScriptText(const core::string& text, bool binary)
{
    TextAsset::SetScriptText(text, binary);
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    ParseAndSetup(m_Script.data(), m_Script.size());
    UpdateActiveSubShader();
    // False means the text gave no runtime shader of its own. That holds without an error runtime
    // too, as both pointers are then null.
    return m_Shader != AssetState().errorRuntime;
}

void Shader::ParseAndSetup(const char* text, size_t length)
{
    ShaderAssetState& state = AssetState();
    // Cleared before the build, so that a shader reached again through its own dependencies
    // returns from EnsureParsed at once instead of parsing without end.
    m_NeedsParsing = false;
    DestroyOwnRuntimeShader();

    // The parse entry's two halves, so that a shader whose subshaders all dropped out still comes back
    // (without subshaders) and is reported here as such.
    const GfxCapabilities& caps = GetGraphicsCaps();
    Lumaquill::ShaderDiagnostics diagnostics;
    std::unique_ptr<Lumaquill::ParserShader> tree =
        Lumaquill::ParseLumaquillText(text, length, caps.shaderPlatform, &diagnostics);
    Lumaquill::SetCurrentShaderName(Lumaquill::GetLastParsedShaderName().c_str());
    std::unique_ptr<Lumaquill::RuntimeShader> result;
    if (tree && !diagnostics.HasErrors())
    {
        // A baked shader may use only what m_Dependencies already lists; otherwise lookups go by
        // name and can add to that list.
        result.reset(Lumaquill::CreateRuntimeShader(*tree, &m_Dependencies,
                                                    m_ShaderIsBaked ? Lumaquill::kShaderLookupDependenciesOnly
                                                                    : Lumaquill::kShaderLookupByName,
                                                    diagnostics, this));
        if (result->GetSubShaderCount() == 0 && tree->fallbackOff == 0)
            diagnostics.AddError("No subshaders can run on this graphics card", -1, true, false);
    }
    tree.reset();
    m_ShaderName = Lumaquill::GetCurrentShaderName();
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;

    // Without fixed function, a subshader that needs a default pass borrows the first pass of the
    // error shader. ChooseSubShader must run before the active index is read. While the error
    // shader itself is first parsed, errorRuntime is still null and this is skipped.
    if (!caps.hasFixedFunction && result && state.errorRuntime != nullptr && result->GetSubShaderCount() > 0)
    {
        result->ChooseSubShader();
        Lumaquill::SubShader& active = result->GetSubShader(result->GetActiveSubShaderIndex());
        const Lumaquill::RuntimeShader& error = *state.errorRuntime;
        if (active.NeedsDefaultPass() && error.GetSubShaderCount() > 0 &&
            error.GetSubShader(error.GetActiveSubShaderIndex()).GetPassCount() > 0)
        {
            PrintConsoleLine("WARNING: Shader ");
            PrintConsoleLine("Unsupported: '%s' - Inserting default pass.\n", m_ShaderName.c_str());
            active.AddPass(&error.GetSubShader(error.GetActiveSubShaderIndex()).GetPass(0));
        }
    }

    if (result && result->GetSubShaderCount() == 0)
    {
        PrintConsoleLine("ERROR: Shader ");
        PrintConsoleLine("%s - Has No SubShaders - Setting to default shader.\n", m_ShaderName.c_str());
        char message[kNoValidSubShadersMessageSize];
        // The fixed text takes 32 characters, so a name of up to 222 fits whole; a longer one
        // pushes out the end of the message.
        std::snprintf(message, sizeof(message), "No valid subshaders in '%s'.shader", m_ShaderName.c_str());
        ReportMessage(message, 0, "", 0, kModeError, GetInstanceID());
        result.reset();
        m_Shader = state.errorRuntime;
        return;
    }
    if (!result)
    {
        PrintConsoleLine("WARNING: Shader ");
        PrintConsoleLine("Unsupported: '%s' - Setting to default shader.\n", m_ShaderName.c_str());
        m_Shader = state.errorRuntime;
        return;
    }
    m_Shader = result.release();
}

void Shader::UpdateActiveSubShader()
{
    // Reset before the null test, so that a shader without a runtime keeps no pointers into a
    // former one.
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    if (m_Shader == nullptr)
        return;
    m_Shader->ChooseSubShader();
    // The search covers all subshaders, not just the chosen one, which makes these passes the
    // fallback for subshaders that have none of their own.
    m_ShadowCasterPass = FindFirstPassWithLightMode(*m_Shader, Lumaquill::kLightModeShadowCaster);
    m_ShadowCollectorPass = FindFirstPassWithLightMode(*m_Shader, Lumaquill::kLightModeShadowCollector);
}

void Shader::EnsureParsed()
{
    if (!m_NeedsParsing)
        return;
    // This can run in the middle of another shader's build, whose current name must survive.
    const core::string savedName = Lumaquill::GetCurrentShaderName();
    ParseAndSetup(m_Script.data(), m_Script.size());
    UpdateActiveSubShader();
    Lumaquill::SetCurrentShaderName(savedName.c_str());
}

bool Shader::IsSupported() const
{
    return m_Shader != AssetState().errorRuntime;
}

Lumaquill::PropertySheet* Shader::CreatePropertySheet() const
{
    return m_Shader != nullptr ? m_Shader->CreatePropertySheetCopy() : nullptr;
}

const VertexChannelMap* Shader::ApplyPass(int subShader, int pass, uint32_t propertyHash,
                                          const Lumaquill::PropertySheet* sheet) const
{
    if (m_Shader == nullptr || subShader < 0 || subShader >= m_Shader->GetSubShaderCount())
        return nullptr;
    Lumaquill::SubShader& sub = m_Shader->GetSubShader(subShader);
    if (pass < 0 || pass >= sub.GetPassCount())
        return nullptr;
    return sub.GetPass(pass).Apply(propertyHash, sheet, this);
}

Lumaquill::Pass* Shader::FindCasterPass(int subShader) const
{
    if (m_Shader == nullptr || subShader < 0 || subShader >= m_Shader->GetSubShaderCount())
        return nullptr;
    const Lumaquill::SubShader& sub = m_Shader->GetSubShader(subShader);
    if (!sub.CastsShadows())
        return nullptr;
    // The subshader's own pass comes first. If subshader 0 casts shadows but its index is -1, and
    // subshader 1 holds the shader's first caster pass, asking for 0 returns that pass.
    const int own = sub.GetShadowCasterPassIndex();
    return own >= 0 ? &sub.GetPassInArray(own) : m_ShadowCasterPass;
}

Lumaquill::Pass* Shader::FindCollectorPass(int subShader) const
{
    if (m_Shader == nullptr || subShader < 0 || subShader >= m_Shader->GetSubShaderCount())
        return nullptr;
    const Lumaquill::SubShader& sub = m_Shader->GetSubShader(subShader);
    // Unlike the caster lookup, this does not ask CastsShadows, so a subshader that casts none can
    // still get a collector pass.
    const int own = sub.GetShadowCollectorPassIndex();
    return own >= 0 ? &sub.GetPassInArray(own) : m_ShadowCollectorPass;
}

int Shader::ActiveSubShaderSlot() const
{
    return m_Shader != nullptr ? m_Shader->GetActiveSubShaderIndex() : 0;
}

Shader* Shader::FindDependencyShader(const char* dependency)
{
    if (m_Shader == nullptr || dependency == nullptr)
        return nullptr;
    // Goes in two steps: the runtime shader maps the dependency to a shader name, then the name is
    // looked up. An empty name counts as no dependency.
    const char* name = m_Shader->FindDependencyName(dependency);
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    return Lumaquill::FindShaderByName(name, &m_Dependencies,
                                       m_ShaderIsBaked ? Lumaquill::kShaderLookupDependenciesOnly
                                                       : Lumaquill::kShaderLookupByName);
}

Shader* Shader::FindErrorShader()
{
    ShaderAssetState& state = AssetState();
    if (state.errorShader == nullptr && !state.errorShaderLookedUp)
    {
        // Set before the load, so a call that arrives during it gets null instead of starting a
        // second load.
        state.errorShaderLookedUp = true;
        KeepErrorShader(GetBuiltinResourceManager().GetResource(kClassID, kErrorShaderName));
    }
    return state.errorShader;
}

void Shader::KeepErrorShader(Object* object)
{
    ShaderAssetState& state = AssetState();
    state.errorShaderLookedUp = true;
    Shader* shader = dynamic_cast<Shader*>(object);
    state.errorShader = shader;
    // Taken only when none is kept yet, because shaders may already point to the present one. From
    // here on the runtime is shared and the error shader no longer owns it.
    if (shader != nullptr && state.errorRuntime == nullptr)
        state.errorRuntime = shader->m_Shader;
}

void Shader::ReleaseErrorShader()
{
    ShaderAssetState& state = AssetState();
    // Shaders must let go before errorRuntime is cleared and the runtime deleted; one that still
    // held it would then look like its owner and delete it again.
    Lumaquill::RuntimeShader* shared = state.errorRuntime;
    // Shaders still alive stop pointing at it.
    for (Shader* shader : LiveShaders())
    {
        if (shader->m_Shader == shared)
        {
            shader->m_Shader = nullptr;
            shader->m_ShadowCasterPass = nullptr;
            shader->m_ShadowCollectorPass = nullptr;
        }
    }
    state.errorRuntime = nullptr;
    state.errorShader = nullptr;
    state.errorShaderLookedUp = false;
    state.pending.clear();
    delete shared;
}

Lumaquill::RuntimeShader* Shader::GetSharedErrorRuntimeShader()
{
    return AssetState().errorRuntime;
}

void Shader::CleanupShaderLanguage()
{
    // The error runtime is freed while the shader language is still up.
    ReleaseErrorShader();
    Lumaquill::ShaderLanguage::Shutdown();
}

void Shader::SetGlobalMaximumLOD(int32_t lod)
{
    if (lod == Lumaquill::GetGlobalMaximumLOD())
        return;
    Lumaquill::SetGlobalMaximumLOD(lod);
    // Only the choice of subshader is renewed: the shadow passes were searched over all subshaders
    // and do not depend on it.
    for (Shader* shader : LiveShaders())
        if (shader->m_Shader != nullptr)
            shader->m_Shader->ChooseSubShader();
}

void Shader::ReparseAllShaders()
{
    const core::vector<Shader*> shaders = LiveShaders();
    for (Shader* shader : shaders)
    {
        // All owned runtimes are dropped and marked before the first parse, so a shader that
        // refers to one later in the list has it parsed through EnsureParsed instead of finding an
        // old runtime.
        if (shader->OwnsRuntimeShader())
        {
            shader->DestroyOwnRuntimeShader();
            shader->m_ShadowCasterPass = nullptr;
            shader->m_ShadowCollectorPass = nullptr;
            shader->m_NeedsParsing = true;
        }
    }
    // Cached pass data may refer to the passes just freed, so it goes before new ones are built.
    Material::DropAllCachedPassData();
    const Shader* error = AssetState().errorShader;
    for (Shader* shader : shaders)
    {
        // The error shader keeps its runtime, which other shaders share. Those that had fallen
        // back to it are parsed again and may recover.
        if (shader == error)
            continue;
        shader->ParseAndSetup(shader->m_Script.data(), shader->m_Script.size());
        shader->UpdateActiveSubShader();
    }
    Material::RecomputeAllStateKeys();
}

// Only queues the shader; its runtime stays alive until ApplyPendingErrorShaders, so code still
// working with one of its passes is not cut off.
void Shader::MarkForErrorShader(const Shader* shader)
{
    if (shader != nullptr)
        AssetState().pending.push_back(shader->GetInstanceID());
}

void Shader::ApplyPendingErrorShaders()
{
    ShaderAssetState& state = AssetState();
    if (state.pending.empty())
        return;
    for (const int instanceID : state.pending)
    {
        Shader* shader = dynamic_cast<Shader*>(Object::FindLiveObject(instanceID));
        // Skips shaders that are gone or already on the error runtime, which also makes a second
        // mark of the same shader harmless.
        if (shader == nullptr || !shader->OwnsRuntimeShader())
            continue;
        shader->DestroyOwnRuntimeShader();
        // m_NeedsParsing stays false, so EnsureParsed does not undo the swap; new text or
        // ReparseAllShaders does.
        shader->m_Shader = state.errorRuntime;
        shader->m_ShadowCasterPass = nullptr;
        shader->m_ShadowCollectorPass = nullptr;
    }
    state.pending.clear();
    Material::DropAllCachedPassData();
}

int Shader::GetPendingErrorShaderCount()
{
    // Counts marks, not shaders: one marked twice before the swap counts as 2.
    return static_cast<int>(AssetState().pending.size());
}
