#pragma once
// UIToolkitTools: the toolkit's static tools. This file declares the object helpers the core needs first:
// activity tests for widgets and panels, the two forms of destruction used for run-time meshes, materials
// and batch objects, and the lookup of the scene camera that draws a layer. They keep no state; main
// thread only.
//
// Present means the engine's object equality says the reference is neither null nor destroyed.

#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/WWWAPI.h"

#include <cstdint>
#include <vector>

namespace ZorvaEngine
{
class BoxCollider;
}

namespace Toolkit
{
class UIWidget;
class UIPanel;
class UISpriteAtlas;
class UISpriteWidget;

class UIToolkitTools
{
  public:
    // Whether the engine object reference is present (not null and not destroyed).
    static bool IsPresent(ZorvaEngine::Object* object)
    {
        // A wrapper whose native pointer is cached refers to a live object (the engine clears the pointer when
        // the object dies); the others ask the engine's equality.
        if (object == nullptr)
            return false;
        if (object->m_CachedPtr != nullptr)
            return true;
        return ZorvaEngine::Object::op_Inequality(object, nullptr);
    }

    // The engine's scene query for objects of type T: an array whose elements are T objects (read them
    // with ElementOf); empty when there are none.
    template <class T> static scripthost::ManagedArray* FindAllOfType()
    {
        return ZorvaEngine::Object::FindObjectsOfType(ZorvaEngine::TypeOf<T>());
    }
    template <class T> static T* ElementOf(scripthost::ManagedArray* array, int32_t index)
    {
        return dynamic_cast<T*>(array->At<scripthost::ManagedObject*>(index));
    }

    // The first camera of the scene query whose culling mask draws the layer (taken modulo 32); null when
    // none does.
    static ZorvaEngine::Camera* CameraForLayer(int32_t layer);

    // Nothing for an object that is not present. While playing, a game object is first detached from its
    // parent (so it leaves its parent's children at once), then the object is destroyed at the end of the
    // frame; when not playing it is destroyed at once.
    static void SafeDestroy(ZorvaEngine::Object* object);
    // Nothing for an object that is not present; at once in the editor, otherwise at the end of the frame.
    static void DestroyNow(ZorvaEngine::Object* object);

    // Present, enabled and on an object active in the hierarchy.
    static bool IsBehaviourActive(ZorvaEngine::Behaviour* behaviour);
    // The object converts to true and is active in the hierarchy.
    static bool IsObjectActive(ZorvaEngine::GameObject* object);

    // ---- Sound and system ----
    static ZorvaEngine::AudioListener* cachedListener;
    static bool volumeFetched;
    static float soundLevel;

    // The interface sound level (read once from the preference SoundLevelKey, default 1).
    static float GetSoundLevel();
    // Stores and writes a level that differs from the cached one.
    static void SetSoundLevel(float value);
    // False on the web players (platforms 3 and 5).
    static bool CanUseFiles();
    // Plays the clip once on the listener's audio source at volume × sound level; null when nothing plays
    // (no clip, a volume of 0.01 or less, no usable listener).
    static ZorvaEngine::AudioSource* PlayClip(ZorvaEngine::AudioClip* clip, float volume = 1.0f, float pitch = 1.0f);
    // A new download of an http, https or file address (other addresses are refused with a warning); with a
    // form it posts the form's data and headers (a null form takes the plain path). A failure raised while it
    // is made is logged as an error. Null when nothing was started.
    static ZorvaEngine::WWW* StartDownload(scripthost::ManagedString* url, ZorvaEngine::WWWPostForm* form = nullptr);
    // min .. max, both included (min without drawing when they are equal).
    static int32_t RandomInclusive(int32_t min, int32_t max);
    // The object's name after its ancestors' names, joined by HierarchySeparatorText.
    static scripthost::ManagedString* HierarchyPath(ZorvaEngine::GameObject* object);
    static ZorvaEngine::Vector3 RoundVector(ZorvaEngine::Vector3 v);
    // Red, green and blue times alpha; unchanged for an alpha of exactly 1.
    static ZorvaEngine::Color PremultiplyAlpha(ZorvaEngine::Color c);
    // The colour-text forwarders of UITextTools: six upper-case digits RRGGBB, six digits at the offset to an
    // opaque colour, the text without its colour codes.
    static scripthost::ManagedString* ColorToHexText(ZorvaEngine::Color c);
    static ZorvaEngine::Color HexTextToColor(scripthost::ManagedString* text, int32_t offset);
    static scripthost::ManagedString* RemoveColorCodes(scripthost::ManagedString* text);
    // Files directly in the persistent data path, named by a plain file name only (not empty, no '/' or
    // '\', not "." or "..", no NUL): anything else is refused with a warning (false / null). Null bytes
    // delete the file.
    static bool WriteDataFile(scripthost::ManagedString* fileName, scripthost::ArrayOf<uint8_t>* bytes);
    static scripthost::ArrayOf<uint8_t>* ReadDataFile(scripthost::ManagedString* fileName);

    // The type's full name without the toolkit's class prefix or the engine's namespace; NullObjectNameText
    // for an object that is not present.
    static scripthost::ManagedString* ShortTypeName(const scripthost::HostClass* klass);
    template <class T> static scripthost::ManagedString* ShortTypeName()
    {
        return ShortTypeName(&scripthost::ClassOf<T>());
    }
    static scripthost::ManagedString* ShortTypeName(scripthost::ManagedObject* object);
    // The system copy buffer, through a single-line text editor.
    static scripthost::ManagedString* GetClipboardText();
    static void SetClipboardText(scripthost::ManagedString* text);

    // ---- Finding things ----
    // Every loaded object of type T (inactive ones and assets included) whose hide flags are 0.
    template <class T> static std::vector<T*> CollectLoaded()
    {
        std::vector<T*> found;
        scripthost::ManagedArray* all = ZorvaEngine::Resources::FindObjectsOfTypeAll(ZorvaEngine::TypeOf<T>());
        for (int32_t i = 0; i < all->GetLength(); ++i)
        {
            T* item = ElementOf<T>(all, i);
            if (item != nullptr && item->get_gameObject()->get_hideFlags() == 0)
                found.push_back(item);
        }
        return found;
    }
    template <class T> static T* FindUpwards(ZorvaEngine::GameObject* object)
    {
        if (!IsPresent(object))
            return nullptr;
        for (ZorvaEngine::Transform* t = object->get_transform(); IsPresent(t); t = t->get_parent())
            if (T* found = t->GetComponent<T>(); IsPresent(found))
                return found;
        return nullptr;
    }
    static ZorvaEngine::GameObject* TopmostObject(ZorvaEngine::GameObject* object);
    static bool IsDescendant(ZorvaEngine::Transform* parent, ZorvaEngine::Transform* child);

    // ---- Creating children ----
    // A new object under the parent with a clean local transform and the parent's layer (at the scene
    // root without a parent).
    static ZorvaEngine::GameObject* CreateChildObject(ZorvaEngine::GameObject* parent);
    // A clone of the prefab placed like CreateChildObject's objects; null when the clone is no game object.
    static ZorvaEngine::GameObject* InstantiateChild(ZorvaEngine::GameObject* parent, ZorvaEngine::GameObject* prefab);

    // A new object under the parent named after T, carrying a new T.
    template <class T> static T* CreateChildComponent(ZorvaEngine::GameObject* parent)
    {
        ZorvaEngine::GameObject* child = CreateChildObject(parent);
        child->set_name(ShortTypeName<T>());
        return child->AddComponent<T>();
    }
    // A new 100 × 100 widget under the parent, in front of the parent's widgets, on the parent's layer.
    template <class T> static T* CreateChildWidget(ZorvaEngine::GameObject* parent)
    {
        const int32_t order = NextFreeDepth(parent);
        T* widget = CreateChildComponent<T>(parent);
        widget->SetWidth(100);
        widget->SetHeight(100);
        widget->SetDrawOrder(order);
        widget->get_gameObject()->set_layer(parent->get_layer());
        return widget;
    }

    // A new sprite widget (as CreateChildWidget) drawing the atlas's sprite of that name: nine-slice when the
    // atlas holds the sprite with slice borders, else plain. The atlas may be absent.
    static UISpriteWidget* CreateChildSprite(ZorvaEngine::GameObject* parent, UISpriteAtlas* atlas,
                                             scripthost::ManagedString* spriteName);

    // ---- Colliders ----
    // The object's box collider (a trigger made when missing, replacing another collider), fitted.
    static ZorvaEngine::BoxCollider* EnsureBoxCollider(ZorvaEngine::GameObject* object, bool includeInactive = false);
    // Fits the box to the widgets under its object, in the object's local space, with a zero depth.
    static void FitBoxCollider(ZorvaEngine::BoxCollider* box, bool includeInactive = false);
    static void FitBoxCollider(ZorvaEngine::GameObject* object, bool includeInactive = false);

    // ---- Draw orders ----
    static int32_t TouchDepth(ZorvaEngine::GameObject* object);
    static int32_t NextFreeDepth(ZorvaEngine::GameObject* object, bool skipChildrenWithColliders = false);
    // 0 nothing done, 1 panels shifted, 2 widgets shifted.
    static int32_t ShiftDepth(ZorvaEngine::GameObject* object, int32_t amount);
    static void RaiseToFront(ZorvaEngine::GameObject* object);
    static void LowerToBack(ZorvaEngine::GameObject* object);
    static void CompactAllDepths();
    static void CompactWidgetDepths();
    static void CompactPanelDepths();

    // ---- Life, activity, messages and layers ----
    static void MessageAllObjects(scripthost::ManagedString* message, scripthost::ManagedObject* argument = nullptr);
    static void SetSelfActive(ZorvaEngine::GameObject* object, bool state);
    static void SetTreeActive(ZorvaEngine::GameObject* object, bool state);
    static void SetChildrenActive(ZorvaEngine::GameObject* object, bool state);
    static void ActivateTree(ZorvaEngine::Transform* transform);
    static void DeactivateTree(ZorvaEngine::Transform* transform);
    static void SetLayerRecursively(ZorvaEngine::GameObject* object, int32_t layer);
    // Rounds positions and scales of the hierarchy (widgets snap to pixels), except where a component places
    // or scales its own object.
    static void SnapHierarchyToPixels(ZorvaEngine::Transform* transform);
    // Every widget under the object looks for its panel again.
    static void NotifyParentChanged(ZorvaEngine::GameObject* object);

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIToolkitTools>& c);
};
} // namespace Toolkit
