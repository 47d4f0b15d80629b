/*
 * Ties a script asset to its script class. A rebuild looks the class up by assembly, namespace and
 * name through the runtime manager and swaps the held method cache for the one of that class. A
 * script made at run time takes its names from the class, enters the manager's script set by
 * instance ID and is then awakened, which gives it a cache. The lookups walk that same set, so
 * they see a script only once it is registered.
 */
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Mono/MonoManager.h"

MonoScript::MonoScript(MemLabelIdentifier label, ObjectCreationMode mode) : TextAsset(label, mode) {}

MonoScript::~MonoScript()
{
    ReleaseMonoScriptCache(m_ScriptCache);
    m_ScriptCache = nullptr;
}

ZORVA_DEFINE_OBJECT_TRANSFERS(MonoScript)

void MonoScript::AwakeAfterLoad(int awakeMode)
{
    TextAsset::AwakeAfterLoad(awakeMode);
    // Bit 2: the off-thread awake has built the cache already.
    if ((awakeMode & 2) == 0)
        RebuildMonoScriptCache();
}

void MonoScript::AwakeAfterLoadOffThread()
{
    RebuildMonoScriptCache();
}

void MonoScript::RebuildMonoScriptCache()
{
    ScriptingClassPtr klass = nullptr;
    if (MonoManager* manager = GetMonoManagerPtr())
        klass = manager->FindScriptClassInAssembly(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str());
    // The old reference goes first. If this script was the last holder, the registered cache is
    // dropped and the next line builds a new one; fetched before the release, the old cache would
    // be found under an unchanged key and kept.
    ReleaseMonoScriptCache(m_ScriptCache);
    m_ScriptCache = CreateOrFindMonoScriptCache(klass, this);
    RetainMonoScriptCache(m_ScriptCache);
}

core::string MonoScript::GetScriptFullClassName() const
{
    if (m_Namespace.empty())
        return m_ClassName;
    return m_Namespace + "." + m_ClassName;
}

void MonoScript::InitMonoScript(const core::string& scriptText, const core::string& className,
                                const core::string& nameSpace, const core::string& assemblyName, bool isEditorScript)
{
    SetScriptText(scriptText);
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
    m_PropertiesHash = 0;
    m_IsEditorScript = isEditorScript;
    // The set stores the instance ID, so the script must have one by now. The cache is not touched
    // here; new names reach it at the next rebuild.
    RegisterMonoScript(this);
}

void MonoScript::InitMonoScriptFromClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return;
    // The image name comes without its extension and gets it back: a class from Game.dll yields
    // the assembly name Game.dll.
    InitMonoScript(core::string(), core::string(klass->name.c_str()), core::string(klass->nameSpace.c_str()),
                   GetScriptingClassImageName(klass) + "." + "dll", false);
}

MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass)
{
    MonoScript* script = new (kMemBaseObject) MonoScript(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(script);
    script->Reset();
    script->InitMonoScriptFromClass(klass);
    // Mode 4 has bit 2 clear (4 & 2 is 0), so this awake builds the cache. It must follow the
    // initialisation, which supplies the names for the class lookup.
    script->AwakeAfterLoad(4);
    return script;
}

namespace
{
// Walks the script set in order; entries that no longer resolve to a script asset are removed on the way.
template <class Match> MonoScript* FindMonoScriptIf(Match match)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return nullptr;
    auto& scripts = manager->GetScripts();
    for (auto it = scripts.begin(); it != scripts.end();)
    {
        Object* object = ResolveInstanceID(it->m_InstanceID);
        if (object == nullptr || !object->IsDerivedFrom(MonoScript::kClassID))
        {
            // Continues with the entry after the removed one. As a lookup can shrink the set, do
            // not keep an iterator into it across one.
            it = scripts.erase(it);
            continue;
        }
        MonoScript* script = static_cast<MonoScript*>(object);
        if (match(*script))
            return script;
        ++it;
    }
    return nullptr;
}
} // namespace

MonoScript* FindMonoScriptByClassName(const char* className)
{
    const core::string name = className != nullptr ? className : "";
    return FindMonoScriptIf([&](const MonoScript& script) { return script.GetClassName() == name; });
}

MonoScript* FindMonoScriptByFullName(const char* className, const char* nameSpace, const char* assemblyName)
{
    const core::string name = className != nullptr ? className : "";
    const core::string space = nameSpace != nullptr ? nameSpace : "";
    const core::string assembly = assemblyName != nullptr ? assemblyName : "";
    return FindMonoScriptIf(
        [&](const MonoScript& script) {
            return script.GetClassName() == name && script.GetNameSpace() == space &&
                   script.GetAssemblyName() == assembly;
        });
}

MonoScript* FindMonoScriptForClass(ScriptingClassPtr klass)
{
    // Scripts whose class was not found also report a null class; without this check the first of
    // them would match.
    if (klass == nullptr)
        return nullptr;
    return FindMonoScriptIf([&](const MonoScript& script) { return script.GetScriptClass() == klass; });
}

void RegisterMonoScript(MonoScript* script)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr || script == nullptr)
        return;
    // The set is ordered by ID alone, so registering a script again adds no second entry.
    MonoScriptReference reference;
    reference.m_InstanceID = script->GetInstanceID();
    manager->GetScripts().insert(reference);
}

void ProvideScriptAssetClassRegistrations()
{
    ProvideClassRegistration(TextAsset::kClassID, &TextAsset::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(MonoScript::kClassID, &MonoScript::RegisterClass, nullptr, nullptr, nullptr);
}
