#pragma once
// UIToolkitTools: the toolkit's static tools. This file declares the object helpers the core needs first:
// activity tests for widgets and panels, the two forms of destruction used for run-time meshes, materials
// and batch objects, and the lookup of the scene camera that draws a layer. They keep no state; main
// thread only.
//
// Present means the engine's object equality says the reference is neither null nor destroyed.

#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cstdint>

namespace Toolkit
{
class UIToolkitTools
{
  public:
    // Whether the engine object reference is present (not null and not destroyed).
    static bool IsPresent(ZorvaEngine::Object* object)
    {
        return object != nullptr && ZorvaEngine::Object::op_Inequality(object, nullptr);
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

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIToolkitTools>& c);
};
} // namespace Toolkit
