#pragma once
// How items, ranks and rewards are shown across the front end: ItemDisplay says it (the widget prefab, the
// picture or sprite name, the string-table key of the name, the sounds and the count) and ItemDisplayWidget
// is the small widget that shows it: a picture (a texture loaded by name) or an atlas icon, a count, a
// localised name and a short sound. Create instantiates the display's prefab under a parent and fills it.
//
// NamedTexture is the same picture handling on its own: it loads a texture by resource name onto its texture
// widget while it is enabled and gives it back when it is disabled.
//
// Pictures go through the asset cache and are given back once: the widget's when it is destroyed (or filled
// again), the named texture's when it is disabled. Main thread only.

#include "Game/UI/Widgets/WidgetPicture.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class ItemDisplayWidget;
class Sound;

namespace Toolkit
{
class UISpriteWidget;
class UITextWidget;
class UITextureWidget;
} // namespace Toolkit

class ItemDisplay : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(ItemDisplay, scripthost::ManagedObject, "", "ItemDisplay")
  public:
    // The picture name of a display that names none.
    static constexpr const char* kDefaultPictureName = "Unknown";

    // ---- Serialized, in order ----
    ItemDisplayWidget* widgetPrefab = nullptr;
    // The picture texture's resource name, or the icon's sprite name.
    scripthost::ManagedString* pictureName = nullptr;
    scripthost::ManagedString* nameKey = nullptr;
    // The sounds of this display (none: the widget's own).
    scripthost::ArrayOf<Sound*>* soundEntry = nullptr;
    int32_t count = 1;

    ItemDisplay();
    static ItemDisplay* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ItemDisplay>& c);
};

class ItemDisplayWidget : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ItemDisplayWidget, ZorvaEngine::MonoBehaviour, "", "ItemDisplayWidget")
  public:
    // The count label's text before the count ("x3").
    static constexpr const char* kCountPrefix = "x";

    // ---- Serialized, in order (each may be empty) ----
    Toolkit::UITextureWidget* picture = nullptr;
    Toolkit::UISpriteWidget* icon = nullptr;
    Toolkit::UITextWidget* countLabel = nullptr;
    Toolkit::UITextWidget* nameLabel = nullptr;
    // The sounds of which one plays when the widget is filled: the prefab's own, replaced by a display's
    // sounds when it has any.
    scripthost::ArrayOf<Sound*>* soundSet = nullptr;

    // A copy of the display's prefab under the parent, at its origin with no rotation or scale of its own,
    // filled. Null for a missing display or prefab, or a copy that is not an ItemDisplayWidget.
    static ItemDisplayWidget* Create(ItemDisplay* display, ZorvaEngine::Transform* parent);
    // Fills the widget: the picture (else the icon's sprite), the count (shown only above 1), the name, a sound.
    void Setup(ItemDisplay* display);
    // Gives the picture back to the asset cache and clears the picture's texture; at the end of the widget.
    void ReleasePicture();
    void OnDestroy();

    ZorvaEngine::Texture* GetLoadedPicture() const { return loadedPicture.Get(); }

    static void DeclareScriptMembers(scripthost::ClassBuilder<ItemDisplayWidget>& c);

  private:
    WidgetPicture loadedPicture;
};

class NamedTexture : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(NamedTexture, ZorvaEngine::MonoBehaviour, "", "NamedTexture")
  public:
    // ---- Serialized, in order ----
    scripthost::ManagedString* textureName = nullptr;
    // Found on the same object when not configured.
    Toolkit::UITextureWidget* textureWidget = nullptr;

    // Puts the named texture on the widget.
    void Load();
    // Gives the texture back; the widget keeps its reference.
    void Unload();
    void OnEnable() { Load(); }
    void OnDisable() { Unload(); }

    ZorvaEngine::Texture* GetLoadedTexture() const { return loadedTexture.Get(); }

    static void DeclareScriptMembers(scripthost::ClassBuilder<NamedTexture>& c);

  private:
    WidgetPicture loadedTexture;
};

void DeclareItemDisplayScriptClasses(scripthost::ModuleBuilder& m);
