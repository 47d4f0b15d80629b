#pragma once
// MonoScript (class 115): the asset that stands for one script class. It names the class (class name,
// namespace, assembly file name), carries the execution order of the class's behaviours and the hash of its
// serialized field layout, and holds one reference to the class's method cache, rebuilt on every awake.
// A text asset by class, it stores none of the text asset's fields.
//
// The runtime manager keeps the instance IDs of every script asset (its script set); the lookups below walk
// that set and drop entries whose asset is gone.

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Mono/TextAsset.h"

#include <cstdint>

class MonoScript : public TextAsset
{
    ZORVA_DECLARE_OBJECT_CLASS(MonoScript, TextAsset, 115, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit MonoScript(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~MonoScript() override;

    // Transfer body (type-tree version 4): the named-object part, m_ExecutionOrder, m_PropertiesHash,
    // m_ClassName, m_Namespace, m_AssemblyName (strings aligned to 4), then m_IsEditorScript as one byte.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static void RegisterClass() { RegisterObjectClass<MonoScript>(); }

    // The text-asset part, then (unless bit 2 of the mode is set) the cache is rebuilt.
    void AwakeAfterLoad(int awakeMode) override;
    void AwakeAfterLoadOffThread() override;
    bool QueryClassFlag() const override { return true; }
    core::string GetScriptClassName() const override { return m_ClassName; }

    // Finds the class through the runtime manager and replaces the held cache by the class's cache (the
    // shared missing-script cache when the class is not found).
    void RebuildMonoScriptCache();

    ScriptingClassPtr GetScriptClass() const { return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr; }
    int GetScriptKind() const { return m_ScriptCache != nullptr ? m_ScriptCache->scriptKind : kScriptKindUnclassified; }
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    // "Namespace.ClassName", or the class name alone for the global namespace.
    core::string GetScriptFullClassName() const;

    void InitMonoScript(const core::string& scriptText, const core::string& className, const core::string& nameSpace,
                        const core::string& assemblyName, bool isEditorScript);
    void InitMonoScriptFromClass(ScriptingClassPtr klass);

    const core::string& GetClassName() const { return m_ClassName; }
    const core::string& GetNameSpace() const { return m_Namespace; }
    const core::string& GetAssemblyName() const { return m_AssemblyName; }
    bool IsEditorScript() const { return m_IsEditorScript; }

    int32_t m_ExecutionOrder = 0;
    uint32_t m_PropertiesHash = 0;

  private:
    MonoScriptCache* m_ScriptCache = nullptr;
    core::string m_ClassName;
    core::string m_Namespace;
    core::string m_AssemblyName;
    bool m_IsEditorScript = false;
};

template <class TransferFunction> void MonoScript::Transfer(TransferFunction& transfer)
{
    // The text asset's own fields are not stored for script assets.
    NamedObject::Transfer(transfer);
    transfer.SetVersion(4);
    if (transfer.IsRemapPPtrTransfer())
        return;
    constexpr int32_t kScriptFieldFlags = 0x10;
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kScriptFieldFlags);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kScriptFieldFlags);
    transfer.Transfer(m_ClassName, "m_ClassName", kScriptFieldFlags);
    transfer.Transfer(m_Namespace, "m_Namespace", kScriptFieldFlags);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptFieldFlags);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", 0x1);
}

// A new run-time script asset for a class that has none (a script adding a component of that class):
// created, given a run-time instance ID, reset, initialised from the class and awakened with mode 4.
MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass);

// Lookups over the runtime manager's script set (first match in set order; null without a manager).
MonoScript* FindMonoScriptByClassName(const char* className);
MonoScript* FindMonoScriptByFullName(const char* className, const char* nameSpace, const char* assemblyName);
MonoScript* FindMonoScriptForClass(ScriptingClassPtr klass);
void RegisterMonoScript(MonoScript* script);

// Offers TextAsset and MonoScript to the class registration lists.
void ProvideScriptAssetClassRegistrations();
