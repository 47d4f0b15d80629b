#include "Runtime/Mono/ScriptMethodLookup.h"

#include <algorithm>

ScriptingMethodPtr ScriptMethodLookup::FindMethod(ScriptingClassPtr klass, const char* name, int filter)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    {
        auto classEntry = m_ByClass.find(klass);
        if (classEntry != m_ByClass.end())
        {
            auto nameEntry = classEntry->second.find(name);
            if (nameEntry != classEntry->second.end())
                for (const Entry& entry : nameEntry->second)
                {
                    if (entry.method == nullptr)
                    {
                        if (entry.filter == filter)
                            return nullptr;
                        continue;
                    }
                    // A base class's method cached under this class does not answer "this class only".
                    if ((filter & kMethodFilterOwnClassOnly) && entry.method->method->klass != klass)
                        continue;
                    if (ScriptingMethodPassesFilter(*entry.method, filter))
                        return entry.method;
                }
        }
    }
    ScriptingMethodPtr result = m_Factory->FindScriptMethod(klass, name, filter);
    if (result == nullptr && !(filter & kMethodFilterOwnClassOnly) && klass->parent != nullptr)
        result = FindMethod(klass->parent, name, filter);
    // Looked up again: the recursion above may have added entries to the maps.
    m_ByClass[klass][name].push_back(Entry{result, filter});
    return result;
}

ScriptingMethodPtr ScriptMethodLookup::FindMethodByNames(const char* assemblyName, const char* nameSpace,
                                                         const char* className, const char* methodName, int filter)
{
    return FindMethod(m_ClassLookup->FindClass(assemblyName, nameSpace, className), methodName, filter);
}

ScriptingMethodPtr ScriptMethodLookup::MethodForScriptHostMethod(ScriptingHostMethodPtr method)
{
    if (method == nullptr)
        return nullptr;
    auto found = m_ByHostMethod.find(method);
    if (found != m_ByHostMethod.end())
        return found->second;
    ScriptingMethodPtr record = m_Factory->CreateScriptMethod(method);
    m_ByHostMethod.emplace(method, record);
    return record;
}

void ScriptMethodLookup::CollectMethods(ScriptingClassPtr klass, core::vector<ScriptingMethodPtr>& output, int filter)
{
    for (ScriptingClassPtr current = klass; current != nullptr; current = current->parent)
    {
        for (const scripthost::HostMethod* method : current->methods)
        {
            ScriptingMethodPtr record = MethodForScriptHostMethod(method);
            if (record != nullptr && ScriptingMethodPassesFilter(*record, filter))
                output.push_back(record);
        }
        if (filter & kMethodFilterOwnClassOnly)
            break;
    }
}

void ScriptMethodLookup::ClearMethodLookup()
{
    core::vector<ScriptingMethodPtr> all;
    for (const auto& classEntry : m_ByClass)
        for (const auto& nameEntry : classEntry.second)
            for (const Entry& entry : nameEntry.second)
                if (entry.method != nullptr)
                    all.push_back(entry.method);
    for (const auto& entry : m_ByHostMethod)
        if (entry.second != nullptr)
            all.push_back(entry.second);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (ScriptingMethodPtr method : all)
        m_Factory->ReleaseScriptMethod(method);
    m_ByClass.clear();
    m_ByHostMethod.clear();
}
