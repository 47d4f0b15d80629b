/*
 * Starts and stops the shader globals behind one running flag, so a repeated Initialize cannot
 * replace a live global sheet. The keyword registry is not built here; it builds itself on first
 * use.
 */
#include "Runtime/Graphics/Shaders/ShaderLanguage.h"

#include "Runtime/Graphics/Lumaquill/RuntimeShader.h"
#include "Runtime/Graphics/Lumaquill/TagId.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"

namespace Lumaquill
{
namespace
{
bool s_ShaderLanguageRunning = false;
} // namespace

void ShaderLanguage::Initialize()
{
    if (s_ShaderLanguageRunning)
        return;
    s_ShaderLanguageRunning = true;
    CreateShaderPropertyGlobals();
}

void ShaderLanguage::CleanupRegistries()
{
    FastPropertyName::CleanupRegistry();
    TagId::Cleanup();
    KeywordRegistry::Cleanup();
}

void ShaderLanguage::Shutdown()
{
    // Not guarded by the flag: the global pointers may already be null here, so Shutdown without
    // Initialize is harmless to them.
    DestroyShaderPropertyGlobals();
    CleanupRegistries();
    SetCurrentShaderName(nullptr);
    s_ShaderLanguageRunning = false;
}

bool ShaderLanguage::IsInitialized()
{
    return s_ShaderLanguageRunning;
}
} // namespace Lumaquill
