/*
 * Keeps one shared name string; a pointer from GetCurrentShaderName is good only until the next
 * set, which may reallocate the text.
 */
#include "Runtime/Graphics/Lumaquill/CurrentShaderName.h"

#include "Runtime/Core/Containers/CoreString.h"

namespace Lumaquill
{
namespace
{
core::string& CurrentShaderNameText()
{
    static core::string name;
    return name;
}
} // namespace

const char* GetCurrentShaderName()
{
    return CurrentShaderNameText().c_str();
}

void SetCurrentShaderName(const char* name)
{
    CurrentShaderNameText() = name != nullptr ? name : "";
}
} // namespace Lumaquill
