#pragma once
// Finds ScriptingMethod records by class, name and filter, remembering hits and misses.
//
// A remembered miss answers only for the filter it was found with: a miss for "no parameters only" says
// nothing about a method with parameters, so a later lookup with another filter asks the host again. (A
// miss that answered every filter would hide existing methods.) Likewise a base class's method cached under
// a derived class does not answer a lookup restricted to the derived class itself (filter bit 8).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Mono/ScriptClassLookup.h"
#include "Runtime/Mono/ScriptingMethodFactory.h"

class ScriptMethodLookup
{
  public:
    ScriptMethodLookup(IScriptingMethodFactory* factory, ScriptClassLookup* classLookup)
        : m_Factory(factory), m_ClassLookup(classLookup)
    {
    }
    ~ScriptMethodLookup() { ClearMethodLookup(); }

    ScriptingMethodPtr FindMethod(ScriptingClassPtr klass, const char* name, int filter);
    ScriptingMethodPtr FindMethodByNames(const char* assemblyName, const char* nameSpace, const char* className,
                                         const char* methodName, int filter);
    ScriptingMethodPtr MethodForScriptHostMethod(ScriptingHostMethodPtr method);
    // Appends the class's methods that pass the filter, then (without bit 8) those of each base class.
    void CollectMethods(ScriptingClassPtr klass, core::vector<ScriptingMethodPtr>& output, int filter);
    // Releases every record once and empties both maps.
    void ClearMethodLookup();

  private:
    struct Entry
    {
        ScriptingMethodPtr method; // null: a remembered miss
        int filter;                // the filter a miss was found with
    };
    using NameMap =
        core::map<core::string, core::vector<Entry, kMemScriptManager>, std::less<core::string>, kMemScriptManager>;

    IScriptingMethodFactory* m_Factory;
    ScriptClassLookup* m_ClassLookup;
    core::map<ScriptingClassPtr, NameMap, std::less<ScriptingClassPtr>, kMemScriptManager> m_ByClass;
    core::map<ScriptingHostMethodPtr, ScriptingMethodPtr, std::less<ScriptingHostMethodPtr>, kMemScriptManager>
        m_ByHostMethod;
};
