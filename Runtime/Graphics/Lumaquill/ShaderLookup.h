#pragma once
// Finding shaders by name for the shader language (fallbacks, dependencies and UsePass references): the
// script mapper's lookup, or, for a baked shader, a search of the shader's own dependency list
// (Runtime/Graphics/ScriptMapper.cpp).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Objects/PPtr.h"

class Shader;

namespace Lumaquill
{
// The shaders one shader found by name while it was parsed (the shader asset's m_Dependencies).
using ShaderDependencyList = core::vector<PPtr<Shader>, kMemShader>;

enum ShaderLookupMode : int
{
    kShaderLookupByName = 0,           // the script mapper; each shader found is recorded once in the list
    kShaderLookupDependenciesOnly = 1, // the shader is baked: only the list is searched
};

// The shader of that name (parsed first when its parse is pending), or null. The current shader name is kept.
Shader* FindShaderByName(const char* name, ShaderDependencyList* dependencies, int mode);
} // namespace Lumaquill
