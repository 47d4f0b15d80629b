/*
 * Turns shader names into live shader objects. A request tries the name index first, then
 * translates the name once through the legacy table and tries again; both attempts end in
 * NameToObjectMap::FindByName, which resolves the stored references. The shader language enters
 * through Lumaquill::FindShaderByName, which asks the mapper or searches a caller's dependency
 * list, and has the result parsed before returning it. Of the two maps, the one keyed by object is
 * the master and the name index must mirror it.
 */
#include "Runtime/Graphics/ScriptMapper.h"

#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Graphics/Lumaquill/CurrentShaderName.h"
#include "Runtime/Graphics/Shader.h"

#include <cstring>

ZORVA_DEFINE_OBJECT_TRANSFERS(ScriptMapper)

namespace
{
// A leading space is part of an old name: " Diffuse" has an entry, while "Diffuse" without the
// space has none.
struct LegacyShaderName
{
    const char* oldName;
    const char* currentName;
};

// Searched in order with whole-text byte comparison; the first match wins.
const LegacyShaderName kLegacyShaderNames[] = {
    {" VertexLit", "VertexLit"},
    {" Diffuse", "Diffuse"},
    {" Glossy", "Specular"},
    {" Bumped", "Bumped Diffuse"},
    {" BumpedSpecular", "Bumped Specular"},
    {"ParallaxBump/Diffuse", "Parallax Diffuse"},
    {"ParallaxBump/Specular", "Parallax Specular"},
    {"Alpha/VertexLit", "Transparent/VertexLit"},
    {"Alpha/Diffuse", "Transparent/Diffuse"},
    {"Alpha/Glossy", "Transparent/Specular"},
    {"Alpha/Bumped", "Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Reflective/Specular"},
    {"Reflective/Bumped", "Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
    {"Self-Illumin/Glossy", "Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
};
static_assert(sizeof(kLegacyShaderNames) / sizeof(kLegacyShaderNames[0]) == 37, "thirty-seven legacy names");

// The mask is 13 and the whole of it must be set: flags 5 (1 and 4) still count as an ordinary
// shader.
constexpr uint32_t kHiddenNotSavedNotEditable = 1u | 4u | 8u;

// The live (or loadable) shader behind a reference; anything else gives null.
Shader* ResolveShader(const PPtr<Shader>& reference)
{
    return dynamic_cast<Shader*>(ResolveInstanceID(reference.GetInstanceID()));
}
} // namespace

// --- NameToObjectMap ----------------------------------------------------------------------------------------

Shader* NameToObjectMap::FindByName(const core::string& name) const
{
    Shader* choice = nullptr;
    const auto range = m_NameToObject.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        Shader* shader = ResolveShader(it->second);
        if (shader == nullptr)
            continue;
        // With an ordinary shader A followed by a masked B, A stays; with B first, A replaces it.
        // Of two ordinary shaders the later one wins.
        if (choice == nullptr || (shader->GetHideFlags() & kHiddenNotSavedNotEditable) != kHiddenNotSavedNotEditable)
            choice = shader;
    }
    return choice;
}

void NameToObjectMap::Add(PPtr<Shader> shader, const core::string& name)
{
    // Indexing a refused pair would make the shader reachable under a name that m_ObjectToName
    // does not hold.
    if (m_ObjectToName.emplace(shader, name).second)
        m_NameToObject.emplace(name, shader);
}

void NameToObjectMap::Clear()
{
    m_ObjectToName.clear();
    m_NameToObject.clear();
}

void NameToObjectMap::RebuildNameIndex()
{
    // Equal keys of a multimap keep their insertion order, so walking the map by instance ID makes
    // the highest ID the last candidate in FindByName.
    m_NameToObject.clear();
    for (const auto& entry : m_ObjectToName)
        m_NameToObject.emplace(entry.second, entry.first);
}

// --- ScriptMapper -------------------------------------------------------------------------------------------

Shader* ScriptMapper::FindShader(const core::string& name) const
{
    // A name whose references all fail to resolve counts as missing too, so it still gets its
    // chance in the legacy table.
    if (Shader* shader = m_Shaders.FindByName(name))
        return shader;
    if (const char* current = FindLegacyName(name))
        return m_Shaders.FindByName(current);
    return nullptr;
}

const char* ScriptMapper::FindLegacyName(const core::string& name)
{
    // The length test must come first: memcmp reads name.size() bytes of the table text and would
    // run past a shorter entry.
    for (const LegacyShaderName& entry : kLegacyShaderNames)
        if (name.size() == std::strlen(entry.oldName) && std::memcmp(name.data(), entry.oldName, name.size()) == 0)
            return entry.currentName;
    return nullptr;
}

ScriptMapper* GetScriptMapperPtr()
{
    return dynamic_cast<ScriptMapper*>(GetManagerPtrFromTable(kScriptMapperSlot));
}

ScriptMapper& GetScriptMapper()
{
    // Requires a ScriptMapper in the slot, since the pointer is dereferenced untested; code that
    // can run without one tests GetScriptMapperPtr, as FindShaderByName does.
    return *GetScriptMapperPtr();
}

// --- The shader language's lookup -----------------------------------------------------------------------------

namespace Lumaquill
{
Shader* FindShaderByName(const char* name, ShaderDependencyList* dependencies, int mode)
{
    if (name == nullptr)
        return nullptr;
    // A lookup can load and parse another shader, which changes the current name.
    // Shader::ParseAndSetup reads that name after building its runtime shader, so a nested lookup
    // must put it back or the outer shader would take the wrong name.
    const core::string savedName = GetCurrentShaderName();
    const core::string wanted(name);
    Shader* found = nullptr;
    if (mode == kShaderLookupDependenciesOnly)
    {
        // Old and current name are accepted in the same pass, so the earliest matching dependency
        // wins, whereas FindShader tries the old name over all shaders first.
        const char* current = ScriptMapper::FindLegacyName(wanted);
        if (dependencies != nullptr)
        {
            for (const PPtr<Shader>& entry : *dependencies)
            {
                Shader* shader = ResolveShader(entry);
                if (shader == nullptr)
                    continue;
                // Parsing is what sets a shader's name, so it has to happen before the comparison.
                shader->EnsureParsed();
                const core::string nameText = shader->GetNameText();
                if (nameText == wanted || (current != nullptr && nameText == current))
                {
                    found = shader;
                    break;
                }
            }
        }
    }
    else if (ScriptMapper* mapper = GetScriptMapperPtr())
    {
        found = mapper->FindShader(wanted);
    }
    if (found != nullptr)
    {
        found->EnsureParsed();
        // A dependencies-only hit came from the list already. By name, the shader is added once,
        // compared by instance ID, so repeated lookups do not grow the list.
        if (mode == kShaderLookupByName && dependencies != nullptr)
        {
            bool held = false;
            for (const PPtr<Shader>& entry : *dependencies)
                held = held || entry.GetInstanceID() == found->GetInstanceID();
            if (!held)
                dependencies->push_back(PPtr<Shader>(found));
        }
    }
    SetCurrentShaderName(savedName.c_str());
    return found;
}
} // namespace Lumaquill
