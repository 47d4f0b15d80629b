#pragma once
// Texture themes: which textures go on which materials, which colours into which materials and which named
// assets into which holders. The TextureThemeSwitcher swaps one theme for another through the asset cache,
// keeping every texture both themes use loaded, and sets single textures on named renderers.

#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/SmallScriptTypes.h"

#include <cstdint>
#include <map>
#include <string>

// A behaviour that keeps one asset a theme gives it.
class AssetHolder : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AssetHolder, ZorvaEngine::MonoBehaviour, "", "AssetHolder")
  public:
    ZorvaEngine::Object* asset = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<AssetHolder>& c);
};

class ThemeTextureGroup : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ThemeTextureGroup, scripthost::ManagedObject, "", "ThemeTextureGroup")
  public:
    // The texture's path in the asset cache.
    scripthost::ManagedString* id = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Material*>* materials = nullptr;
    // Orders by id as text.
    int32_t CompareTo(ThemeTextureGroup* other);
    static void DeclareScriptMembers(scripthost::ClassBuilder<ThemeTextureGroup>& c);
};

class ThemeColour : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ThemeColour, scripthost::ManagedObject, "", "ThemeColour")
  public:
    ZorvaEngine::Material* material = nullptr;
    ZorvaEngine::Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    // Orders by the materials' names; entries without a material come first.
    int32_t CompareTo(ThemeColour* other);
    static void DeclareScriptMembers(scripthost::ClassBuilder<ThemeColour>& c);
};

class ThemeAssetGroup : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ThemeAssetGroup, scripthost::ManagedObject, "", "ThemeAssetGroup")
  public:
    scripthost::ManagedString* id = nullptr;
    scripthost::ArrayOf<AssetHolder*>* holders = nullptr;
    int32_t CompareTo(ThemeAssetGroup* other);
    static void DeclareScriptMembers(scripthost::ClassBuilder<ThemeAssetGroup>& c);
};

class TextureTheme : public ZorvaEngine::ScriptableObject
{
    ZORVA_SCRIPT_CLASS(TextureTheme, ZorvaEngine::ScriptableObject, "", "TextureTheme")
  public:
    scripthost::ArrayOf<ThemeTextureGroup*>* textureGroups = nullptr;
    scripthost::ArrayOf<ThemeColour*>* colourEntries = nullptr;
    scripthost::ArrayOf<ThemeAssetGroup*>* assetGroups = nullptr;

    static TextureTheme* Create(const std::string& name);
    void AddTextureGroup(const std::string& id, std::initializer_list<ZorvaEngine::Material*> materials);
    void AddColour(ZorvaEngine::Material* material, ZorvaEngine::Color colour);
    void AddAssetGroup(const std::string& id, std::initializer_list<AssetHolder*> holders);
    static void DeclareScriptMembers(scripthost::ClassBuilder<TextureTheme>& c);
};

// TextureThemeSwitcher/RendererSlot: a renderer under a name.
class ThemeRendererSlot : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ThemeRendererSlot, scripthost::ManagedObject, "", "TextureThemeSwitcher/RendererSlot")
  public:
    scripthost::ManagedString* name = nullptr;
    ZorvaEngine::Renderer* renderer = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ThemeRendererSlot>& c);
};

class TextureThemeSwitcher : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(TextureThemeSwitcher, ZorvaEngine::MonoBehaviour, "", "TextureThemeSwitcher")
  public:
    static TextureThemeSwitcher* Instance;

    scripthost::ArrayOf<ThemeRendererSlot*>* rendererSlots = nullptr;
    TextureTheme* current = nullptr;

    // Releases the groups `next` does not share, loads `next`, then drops the shared groups' old users.
    void SwitchTheme(TextureTheme* next);
    ThemeRendererSlot* FindRendererSlot(scripthost::ManagedString* slotName);
    // Puts the named texture on the slot's renderer (through the asset cache). The texture it replaces is
    // remembered (the first one since the slot's last reset), so ResetRendererTexture can restore it.
    void SetRendererTexture(scripthost::ManagedString* slotName, scripthost::ManagedString* textureName);
    // Restores the texture the slot had before it was switched (none: the slot's texture is released); nothing
    // for a slot that was not switched.
    void ResetRendererTexture(scripthost::ManagedString* slotName);
    void AddRendererSlot(const std::string& name, ZorvaEngine::Renderer* renderer);

    void Awake();
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<TextureThemeSwitcher>& c);

  private:
    // Slot name -> the name of the texture it had before it was switched (empty: none).
    std::map<std::string, std::string> replacedTextures;
};

void DeclareTextureThemeScriptClasses(scripthost::ModuleBuilder& m);
