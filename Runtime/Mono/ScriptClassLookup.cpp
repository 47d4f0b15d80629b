#include "Runtime/Mono/ScriptClassLookup.h"

#include "Platform/ScriptHost/ScriptHostRuntime.h"

ScriptingClassPtr ScriptClassLookup::FindClass(const char* assemblyName, const char* nameSpace, const char* name)
{
    const core::string space = nameSpace != nullptr ? nameSpace : "";
    const core::string bare = name != nullptr ? name : "";
    Key key(assemblyName != nullptr ? assemblyName : "", space.empty() ? bare : space + "." + bare);
    auto found = m_ByName.find(key);
    if (found != m_ByName.end())
        return found->second;
    ScriptingClassPtr hostClass = m_Provider->FindScriptClass(assemblyName, space.c_str(), bare.c_str());
    ScriptingClassPtr klass = hostClass != nullptr ? m_Provider->ClassForHostClass(hostClass) : nullptr;
    m_ByName.emplace(std::move(key), klass);
    if (hostClass != nullptr)
        m_ByHostClass[hostClass] = klass;
    return klass;
}

ScriptingClassPtr ScriptClassLookup::ClassForScriptHostClass(ScriptingClassPtr hostClass)
{
    auto found = m_ByHostClass.find(hostClass);
    if (found != m_ByHostClass.end())
        return found->second;
    ScriptingClassPtr klass = m_Provider->ClassForHostClass(hostClass);
    m_ByHostClass.emplace(hostClass, klass);
    return klass;
}

ScriptingClassPtr ScriptClassLookup::ScriptingClassFromSystemType(ScriptingObjectPtr typeObject)
{
    if (typeObject == nullptr)
        return nullptr;
    return ClassForScriptHostClass(scripthost::GetClassFromTypeObject(typeObject));
}

void ScriptClassLookup::ClearClassLookup()
{
    m_ByName.clear();
    m_ByHostClass.clear();
}
