#pragma once
// Finding loaded shaders by name (fallbacks, dependencies and UsePass references) and the error shader,
// until the shader asset and its by-name lookup exist: a process-wide list of (name, runtime shader) that
// the loader (or a test) fills. A lookup in mode 0 searches that list and records each hit in the
// dependency list it is given; mode 1 searches only the given dependency list.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"

namespace Lumaquill
{
class RuntimeShader;

struct ShaderDependency
{
    core::string name;
    RuntimeShader* shader = nullptr;
};
using ShaderDependencyList = core::vector<ShaderDependency, kMemShader>;

enum ShaderLookupMode : int
{
    kShaderLookupByName = 0,
    kShaderLookupDependenciesOnly = 1,
};

class ShaderLookupStandIn
{
  public:
    // A loaded shader under its name (a later one of the same name replaces it); null removes the name.
    static void Register(const char* name, RuntimeShader* shader);
    static void Clear();
    static RuntimeShader* Find(const char* name, ShaderDependencyList* dependencies, int mode);

    // The error shader's runtime form (null while none is loaded), and the queue of shaders that failed to
    // select a program variant and are to switch to it.
    static RuntimeShader* GetErrorShader();
    static void SetErrorShader(RuntimeShader* shader);
    static void MarkForErrorShader(const void* shader);
    static int GetMarkedForErrorShaderCount();
};

inline RuntimeShader* FindShaderByName(const char* name, ShaderDependencyList* dependencies, int mode)
{
    return ShaderLookupStandIn::Find(name, dependencies, mode);
}
} // namespace Lumaquill
