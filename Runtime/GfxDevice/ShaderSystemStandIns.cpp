#include "Runtime/GfxDevice/ShaderSystemStandIns.h"

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Modules/SeamRegistry.h"

namespace
{
const SeamDeclaration kLoadingShaderNameSeam("LoadingShaderNameStandIn", "GfxDevice");

core::string& LoadingShaderName()
{
    static core::string name;
    return name;
}
} // namespace

const char* LoadingShaderNameStandIn::Get()
{
    return LoadingShaderName().c_str();
}

void LoadingShaderNameStandIn::Set(const char* name)
{
    LoadingShaderName() = name != nullptr ? name : "";
}
