#pragma once
// Creation and release of ScriptingMethod records, behind the interface the method lookup calls.

#include "Runtime/Mono/ScriptingMethod.h"

class IScriptingMethodFactory
{
  public:
    virtual ~IScriptingMethodFactory() = default;
    // The first of the class's own methods (host order) with that exact name that passes the filter, as a
    // new record; null when none.
    virtual ScriptingMethodPtr FindScriptMethod(ScriptingClassPtr klass, const char* name, int filter) = 0;
    virtual ScriptingMethodPtr CreateScriptMethod(ScriptingHostMethodPtr method) = 0;
    virtual void ReleaseScriptMethod(ScriptingMethodPtr method) = 0;
};

class ScriptingMethodFactory_Mono : public IScriptingMethodFactory
{
  public:
    ScriptingMethodPtr FindScriptMethod(ScriptingClassPtr klass, const char* name, int filter) override;
    ScriptingMethodPtr CreateScriptMethod(ScriptingHostMethodPtr method) override;
    void ReleaseScriptMethod(ScriptingMethodPtr method) override;
};
