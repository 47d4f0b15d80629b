#pragma once
// TextureBinder: gives materials their main textures at run time through the asset cache, so they follow
// the quality setting and are released with their last user.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <utility>
#include <vector>

// One (material, texture name) binding.
class TextureBinding : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(TextureBinding, scripthost::ManagedObject, "", "TextureBinder/Binding")
  public:
    ZorvaEngine::Material* material = nullptr;
    scripthost::ManagedString* textureName = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<TextureBinding>& c);
};

class TextureBinder : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(TextureBinder, ZorvaEngine::MonoBehaviour, "", "TextureBinder")
  public:
    scripthost::ArrayOf<TextureBinding*>* bindings = nullptr;
    bool applied = false;
    bool enabledFlag = true;

    // True when applied already; false outside play mode or without the asset cache; else binds every
    // material's main texture.
    bool Apply();
    void ApplyIfEnabled();
    // Releases and clears the bound main textures.
    void Release();
    void Reset() { applied = false; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<TextureBinder>& c);
};
