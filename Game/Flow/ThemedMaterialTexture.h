#pragma once
// ThemedMaterialTexture: while the texture-theme switcher exists, puts a named texture on a material when it
// is activated (through the asset cache, one user) and releases the material's texture when it is
// deactivated (one user less, the slot cleared). It belongs with the progress services but calls the asset
// cache and the theme switcher of the game flow, so it lives here.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

class ThemedMaterialTexture : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ThemedMaterialTexture, ZorvaEngine::MonoBehaviour, "", "ThemedMaterialTexture")
  public:
    // Serialized: the material to change and the name of its texture.
    ZorvaEngine::Material* material = nullptr;
    scripthost::ManagedString* textureName = nullptr;

    scripthost::ManagedString* get_TextureName() { return textureName; }

    void OnEnable();
    void OnDisable();

    static void DeclareScriptMembers(scripthost::ClassBuilder<ThemedMaterialTexture>& c);
};
