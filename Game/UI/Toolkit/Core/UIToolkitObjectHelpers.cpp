/*
 * Picks the camera that draws a layer, destroys engine objects in the way that suits play or
 * editing, tests whether objects are active, and registers part of the toolkit's tools under their
 * script names. A missing reference ends the destroy and activity calls early, so callers may pass
 * one without testing it. The two destroy calls differ in what they ask the application, and that
 * decides whether the object goes at once or later.
 */
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

namespace Toolkit
{
ZorvaEngine::Camera* UIToolkitTools::CameraForLayer(int32_t layer)
{
    // Layer 5 gives mask 32, and layer 33 wraps to bit 1 and gives mask 2. The shift is unsigned
    // so that layer 31 can reach the top bit.
    const int32_t mask = static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) & 31u));
    scripthost::ManagedArray* cameras = FindAllOfType<ZorvaEngine::Camera>();
    if (cameras == nullptr)
        return nullptr;
    for (int32_t i = 0; i < cameras->GetLength(); ++i)
    {
        ZorvaEngine::Camera* camera = ElementOf<ZorvaEngine::Camera>(cameras, i);
        // Compared with zero rather than tested as positive, because the mask for layer 31 is
        // negative as a signed number.
        if (IsPresent(camera) && (camera->get_cullingMask() & mask) != 0)
            return camera;
    }
    return nullptr;
}

void UIToolkitTools::SafeDestroy(ZorvaEngine::Object* object)
{
    if (!IsPresent(object))
        return;
    if (ZorvaEngine::Application::get_isPlaying())
    {
        // A component has no parent of its own to leave, so only a game object is detached before
        // the delayed destruction.
        if (auto* gameObject = dynamic_cast<ZorvaEngine::GameObject*>(object))
            gameObject->get_transform()->set_parent(nullptr);
        ZorvaEngine::Object::Destroy(object);
    }
    else
        ZorvaEngine::Object::DestroyImmediate(object);
}

void UIToolkitTools::DestroyNow(ZorvaEngine::Object* object)
{
    if (!IsPresent(object))
        return;
    // This asks for the editor where SafeDestroy asks for play, so during play inside the editor
    // this call destroys at once while SafeDestroy waits.
    if (ZorvaEngine::Application::get_isEditor())
        ZorvaEngine::Object::DestroyImmediate(object);
    else
        ZorvaEngine::Object::Destroy(object);
}

bool UIToolkitTools::IsBehaviourActive(ZorvaEngine::Behaviour* behaviour)
{
    return IsPresent(behaviour) && behaviour->get_enabled() && behaviour->get_gameObject()->get_activeInHierarchy();
}

bool UIToolkitTools::IsObjectActive(ZorvaEngine::GameObject* object)
{
    return ZorvaEngine::Object::op_Implicit(object) && object->get_activeInHierarchy();
}

void UIToolkitTools::DeclareScriptMembers(scripthost::ClassBuilder<UIToolkitTools>& c)
{
    // The quoted names are separate from the C++ ones, so renaming a member does not change the
    // name registered here. Tools left out of the list, such as PlayClip, are not registered by
    // this call.
    c.Field<&UIToolkitTools::cachedListener>("cachedListener", scripthost::kFieldPrivate)
        .Field<&UIToolkitTools::volumeFetched>("volumeFetched", scripthost::kFieldPrivate)
        .Field<&UIToolkitTools::soundLevel>("soundLevel", scripthost::kFieldPrivate)
        .Method<&UIToolkitTools::CameraForLayer>("CameraForLayer")
        .Method<&UIToolkitTools::SafeDestroy>("SafeDestroy")
        .Method<&UIToolkitTools::DestroyNow>("DestroyNow")
        .Method<&UIToolkitTools::IsBehaviourActive>("IsBehaviourActive")
        .Method<&UIToolkitTools::IsObjectActive>("IsObjectActive")
        .Method<&UIToolkitTools::GetSoundLevel>("GetSoundLevel")
        .Method<&UIToolkitTools::SetSoundLevel>("SetSoundLevel")
        .Method<&UIToolkitTools::RandomInclusive>("RandomInclusive")
        .Method<&UIToolkitTools::HierarchyPath>("HierarchyPath")
        .Method<&UIToolkitTools::WriteDataFile>("WriteDataFile")
        .Method<&UIToolkitTools::ReadDataFile>("ReadDataFile")
        .Method<&UIToolkitTools::CreateChildObject>("CreateChildObject")
        .Method<&UIToolkitTools::CreateChildSprite>("CreateChildSprite")
        .Method<&UIToolkitTools::SetLayerRecursively>("SetLayerRecursively");
}
} // namespace Toolkit
