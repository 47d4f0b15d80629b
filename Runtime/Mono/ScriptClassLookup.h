#pragma once
// Finds script classes by assembly, namespace and name, remembering hits and misses, so each key asks the
// type provider once.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <utility>

// Implemented by the runtime manager.
class IScriptingTypeProvider
{
  public:
    virtual ~IScriptingTypeProvider() = default;
    virtual ScriptingClassPtr FindScriptClass(const char* assemblyName, const char* nameSpace, const char* name) = 0;
    // The engine's class handle for a script-host class (the identity here).
    virtual ScriptingClassPtr ClassForHostClass(ScriptingClassPtr hostClass) = 0;
    virtual void NotifyTypesChanged() {}
};

class ScriptClassLookup
{
  public:
    explicit ScriptClassLookup(IScriptingTypeProvider* provider) : m_Provider(provider) {}

    ScriptingClassPtr FindClass(const char* assemblyName, const char* nameSpace, const char* name);
    ScriptingClassPtr ClassForScriptHostClass(ScriptingClassPtr hostClass);
    // The class of a System.Type object; null for null.
    ScriptingClassPtr ScriptingClassFromSystemType(ScriptingObjectPtr typeObject);
    void ClearClassLookup();

  private:
    using Key = std::pair<core::string, core::string>; // (assembly name, qualified name)
    IScriptingTypeProvider* m_Provider;
    core::map<Key, ScriptingClassPtr, std::less<Key>, kMemScriptManager> m_ByName;
    core::map<ScriptingClassPtr, ScriptingClassPtr, std::less<ScriptingClassPtr>, kMemScriptManager> m_ByHostClass;
};
