/*
 * Keeps the process-wide table of loaded shaders, the error shader and the shaders marked for it
 * in one state object. Register fills the table and Find reads it, or reads only the caller's
 * dependency list in mode 1. The shader pointers are borrowed: nothing here deletes them.
 */
#include "Runtime/Graphics/Lumaquill/ShaderLookupStandIn.h"

#include "Runtime/Core/Modules/SeamRegistry.h"

namespace Lumaquill
{
namespace
{
const SeamDeclaration kShaderLookupStandInSeam("ShaderLookupStandIn", "Graphics");

struct LookupState
{
    ShaderDependencyList loaded;
    RuntimeShader* errorShader = nullptr;
    core::vector<const void*, kMemShader> markedForErrorShader;
};

LookupState& State()
{
    static LookupState state;
    return state;
}
} // namespace

void ShaderLookupStandIn::Register(const char* name, RuntimeShader* shader)
{
    ShaderDependencyList& loaded = State().loaded;
    for (auto it = loaded.begin(); it != loaded.end(); ++it)
    {
        if (it->name == name)
        {
            // Erasing invalidates the iterator, which is harmless only because the function
            // returns right after; names are unique here, so no second match can follow.
            if (shader == nullptr)
                loaded.erase(it);
            else
                it->shader = shader;
            return;
        }
    }
    if (shader != nullptr)
        loaded.push_back(ShaderDependency{core::string(name), shader});
}

void ShaderLookupStandIn::Clear()
{
    // Assigning a fresh state drops the error shader and the marks along with the table.
    State() = LookupState();
}

RuntimeShader* ShaderLookupStandIn::Find(const char* name, ShaderDependencyList* dependencies, int mode)
{
    if (name == nullptr)
        return nullptr;
    if (mode == kShaderLookupDependenciesOnly)
    {
        if (dependencies != nullptr)
            for (const ShaderDependency& d : *dependencies)
                if (d.name == name)
                    return d.shader;
        return nullptr;
    }
    for (const ShaderDependency& d : State().loaded)
    {
        if (d.name == name)
        {
            // The entry is copied, so a later mode 1 lookup in that list still finds the shader
            // after the table is cleared.
            if (dependencies != nullptr)
                dependencies->push_back(d);
            return d.shader;
        }
    }
    return nullptr;
}

RuntimeShader* ShaderLookupStandIn::GetErrorShader()
{
    return State().errorShader;
}

void ShaderLookupStandIn::SetErrorShader(RuntimeShader* shader)
{
    State().errorShader = shader;
}

void ShaderLookupStandIn::MarkForErrorShader(const void* shader)
{
    State().markedForErrorShader.push_back(shader);
}

int ShaderLookupStandIn::GetMarkedForErrorShaderCount()
{
    return static_cast<int>(State().markedForErrorShader.size());
}
} // namespace Lumaquill
