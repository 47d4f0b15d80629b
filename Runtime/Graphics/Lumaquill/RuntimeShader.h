#pragma once
// RuntimeShader: the executable form of one parsed shader: its subshaders (best first, fallback subshaders
// appended), the default property sheet, fallback and dependency names, and the choice of subshader per
// rendering path. SubShader: the passes of one alternative implementation and the summary of what they
// offer (rendering paths, forward-add and shadow passes, queue). Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Graphics/Lumaquill/CurrentShaderName.h"
#include "Runtime/Graphics/Lumaquill/ParseTree.h"
#include "Runtime/Graphics/Lumaquill/ShaderLookup.h"

#include <cstdint>
#include <utility>

namespace Lumaquill
{
class Pass;
class PropertySheet;

constexpr int kRenderingPathCount = 4; // 0 vertex-lit, 1 vertex-lit with lightmaps, 2 forward, 3 deferred

class SubShader
{
  public:
    SubShader() = default;
    ~SubShader();
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;

    // The fallback copy: the same passes (each referenced once more), tags, channel mask, LOD, casts-shadows
    // flag and shadow pass indices; the summary is recomputed later.
    void CopyFrom(const SubShader& source);
    // Appends this subshader's passes named exactly so to the destination (each referenced once more).
    int FindPassesByName(const char* name, SubShader& destination) const;
    // Inserts the pass first (referenced once more).
    void AddPass(Pass* pass);
    // Appends a pass the subshader now owns one reference of.
    void AppendPass(Pass* pass);
    void ReleaseDeviceResources();
    void UpdateChannelMask(const PropertySheet* sheet);

    // Drops the passes the device cannot run; false when the subshader is unusable without them.
    bool RemoveUnsupportedPasses(const PropertySheet* sheet);
    void UpdateFlagsFromPasses();
    int FindPassWithLightMode(int lightMode) const;

    // Passes within the pass count (shadow passes left unusable lie beyond it).
    int GetPassCount() const { return m_PassCount; }
    Pass& GetPass(int i) const { return *m_Passes[static_cast<size_t>(i)]; }
    // Every pass in the array, the unusable shadow passes included.
    int GetPassArraySize() const { return static_cast<int>(m_Passes.size()); }
    Pass& GetPassInArray(int i) const { return *m_Passes[static_cast<size_t>(i)]; }
    // Whether pass i of the array may be used (within the pass count).
    bool IsPassUsable(int i) const { return i >= 0 && i < m_PassCount; }

    ParserTagMap& GetTags() { return m_Tags; }
    const ParserTagMap& GetTags() const { return m_Tags; }
    int32_t GetTag(int32_t tag) const;
    uint32_t GetChannelMask() const { return m_ChannelMask; }
    core::vector<int32_t, kMemShader>& GetPropertyList() { return m_PropertyList; }
    int32_t GetLOD() const { return m_LOD; }
    void SetLOD(int32_t lod) { m_LOD = lod; }
    uint32_t GetRenderingPathBits() const { return m_PathBits; }
    bool HasForwardAddPass() const { return m_HasForwardAdd != 0; }
    bool ForwardAddHasShadows() const { return m_ForwardAddShadows != 0; }
    bool NeedsDefaultPass() const { return m_NeedsDefaultPass != 0; }
    bool CastsShadows() const { return m_CastsShadows != 0; }
    int32_t GetShadowCasterPassIndex() const { return m_ShadowCasterPass; }
    int32_t GetShadowCollectorPassIndex() const { return m_ShadowCollectorPass; }
    int32_t GetQueue() const { return m_Queue; }
    void Reserve(size_t passes) { m_Passes.reserve(passes); }

  private:
    void RemovePassAt(size_t index);

    core::vector<Pass*, kMemShader> m_Passes;
    int m_PassCount = 0;
    ParserTagMap m_Tags;
    uint32_t m_ChannelMask = 0;
    core::vector<int32_t, kMemShader> m_PropertyList;
    int32_t m_LOD = 0;
    uint32_t m_PathBits = 0;
    uint8_t m_HasForwardAdd = 0;
    uint8_t m_ForwardAddShadows = 0;
    uint8_t m_NeedsDefaultPass = 0;
    uint8_t m_CastsShadows = 1;
    int32_t m_ShadowCasterPass = -1;
    int32_t m_ShadowCollectorPass = -1;
    int32_t m_Queue = -1;
};

class RuntimeShader
{
  public:
    using DependencyPair = std::pair<core::string, core::string>;

    RuntimeShader();
    ~RuntimeShader();
    RuntimeShader(const RuntimeShader&) = delete;
    RuntimeShader& operator=(const RuntimeShader&) = delete;

    void ChooseSubShader();
    void ResolveFallback(ShaderDependencyList* dependencies, int mode);
    void ResolveDependencies(ShaderDependencyList* dependencies, int mode);
    // The tag's value (of the active subshader, or the first subshader that has it), or -1.
    int32_t GetTag(int32_t tag, bool activeOnly) const;
    int FindSubShaderWithTag(int32_t tag, int32_t value) const;
    int GetSubShaderQueue(int index) const;
    // The shader name of a dependency, or null.
    const char* FindDependencyName(const char* dependency) const;
    // A copy of the default sheet; the caller owns the reference.
    PropertySheet* CreatePropertySheetCopy() const;
    void UpdatePassStateHashes(uint32_t hash, const PropertySheet* sheet);
    void ReleaseDeviceResources();

    void AddSubShader(SubShader* subShader) { m_SubShaders.push_back(subShader); }
    int GetSubShaderCount() const { return static_cast<int>(m_SubShaders.size()); }
    SubShader& GetSubShader(int i) const { return *m_SubShaders[static_cast<size_t>(i)]; }
    int GetPathSubShader(int path) const { return m_PathChoice[path]; }
    int GetActiveSubShaderIndex() const { return m_ActiveSubShader; }
    int GetQueue() const { return m_Queue; }
    int32_t GetMaximumLOD() const { return m_MaximumLOD; }
    void SetMaximumLOD(int32_t lod) { m_MaximumLOD = lod; }
    bool IgnoresProjector() const { return m_IgnoreProjector != 0; }
    core::vector<int32_t, kMemShader>& GetPropertyUsage() { return m_PropertyUsage; }
    PropertySheet* GetDefaultSheet() const { return m_DefaultSheet; }
    void SetDefaultSheet(PropertySheet* sheet);
    const core::string& GetCustomEditorName() const { return m_CustomEditor; }
    void SetCustomEditorName(const core::string& name) { m_CustomEditor = name; }
    const core::string& GetFallbackName() const { return m_FallbackName; }
    void SetFallbackName(const core::string& name) { m_FallbackName = name; }
    core::vector<DependencyPair, kMemShader>& GetDependencies() { return m_Dependencies; }

  private:
    core::vector<SubShader*, kMemShader> m_SubShaders;
    int m_PathChoice[kRenderingPathCount] = {-1, -1, -1, -1};
    int m_ActiveSubShader = 0;
    int m_Queue = 2000;
    int32_t m_MaximumLOD = -1;
    uint8_t m_IgnoreProjector = 0;
    core::vector<int32_t, kMemShader> m_PropertyUsage;
    PropertySheet* m_DefaultSheet = nullptr;
    core::string m_CustomEditor;
    core::string m_FallbackName;
    core::vector<DependencyPair, kMemShader> m_Dependencies;
};

// Render queue texts ("Geometry+1", "Transparent -10"): false when the text names no queue.
bool ParseRenderQueue(const char* text, int& outQueue);
} // namespace Lumaquill
