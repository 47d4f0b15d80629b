#pragma once
// ScriptMapper (class 94, global manager slot 4, stored in "mainData"): every shader of the build under the
// name at the head of its source, for Shader.Find, engine code asking for a built-in shader and the shader
// language's fallbacks, dependencies and UsePass references. Names shaders had in older versions resolve
// through a fixed table of legacy names. Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <map>

class Shader;

// The shaders by object ("m_ObjectToName", ordered by instance ID) and the name index rebuilt from it after
// every read (equal names in instance-ID order).
class NameToObjectMap
{
  public:
    struct ByInstanceID
    {
        bool operator()(const PPtr<Shader>& a, const PPtr<Shader>& b) const
        {
            return a.GetInstanceID() < b.GetInstanceID();
        }
    };
    using ObjectToName = std::map<PPtr<Shader>, core::string, ByInstanceID>;
    using NameToObject = std::multimap<core::string, PPtr<Shader>>;

    static const char* GetTypeString() { return "NameToObjectMap"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The entries of that name that resolve: the first is taken, each later one replaces it unless it is
    // hidden, not saved and not editable (hide flags 1, 4 and 8 all set). Null when none resolves.
    Shader* FindByName(const core::string& name) const;
    // Adds a pair unless the shader is already mapped (the first name stays); the name index follows.
    void Add(PPtr<Shader> shader, const core::string& name);
    void Clear();
    const ObjectToName& GetObjectToName() const { return m_ObjectToName; }

  private:
    void RebuildNameIndex();

    ObjectToName m_ObjectToName;
    NameToObject m_NameToObject;
};

class ScriptMapper : public GlobalGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(ScriptMapper, GlobalGameManager, 94, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    using GlobalGameManager::GlobalGameManager;
    bool QueryClassFlag() const override { return true; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Shaders, "m_Shaders");
    }
    static void RegisterClass() { RegisterObjectClass<ScriptMapper>(); }

    // The shader registered under the name, else the one under the name's current name (legacy table,
    // consulted once).
    Shader* FindShader(const core::string& name) const;
    // The current name of an old shader name, or null.
    static const char* FindLegacyName(const core::string& name);

    NameToObjectMap& GetShaders() { return m_Shaders; }
    const NameToObjectMap& GetShaders() const { return m_Shaders; }

  private:
    NameToObjectMap m_Shaders;
};

// The manager in slot 4, or null.
ScriptMapper* GetScriptMapperPtr();
ScriptMapper& GetScriptMapper();

// --- Serialized form of the map --------------------------------------------------------------------------

// One (shader, name) pair as stored: "pair" of "first" PPtr<Shader> and "second" string.
struct ShaderNamePair
{
    PPtr<Shader> first;
    core::string second;
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// The stored "map": the pairs in map order.
struct ShaderNamePairList
{
    core::vector<ShaderNamePair> pairs;
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(pairs, 0);
    }
};

template <class TransferFunction> void NameToObjectMap::Transfer(TransferFunction& transfer)
{
    ShaderNamePairList stored;
    if (!transfer.IsReading())
        for (const auto& entry : m_ObjectToName)
            stored.pairs.push_back(ShaderNamePair{entry.first, entry.second});
    transfer.Transfer(stored, "m_ObjectToName");
    if (transfer.IsRemapPPtrTransfer())
    {
        // References move to their new IDs; the map is rebuilt from the remapped pairs in their order.
        Clear();
        for (const ShaderNamePair& pair : stored.pairs)
            Add(pair.first, pair.second);
    }
    else if (transfer.IsReading())
    {
        Clear();
        for (const ShaderNamePair& pair : stored.pairs)
            m_ObjectToName.emplace(pair.first, pair.second);
        RebuildNameIndex();
    }
}
