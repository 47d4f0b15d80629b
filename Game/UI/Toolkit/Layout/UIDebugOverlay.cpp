/*
 * Keeps a short class-wide list of diagnostic texts and draws it through one overlay object.
 * AddLine fills the list and makes the object when none is present; OnGUI then reads the same list
 * on every GUI pass. The texts belong to the class and not to the object, so a new overlay shows
 * what was gathered before it. DrawBoundsOutline is independent of both and only issues debug
 * lines.
 */
#include "Game/UI/Toolkit/Layout/UIDebugOverlay.h"

#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Layout/LayoutHelperLiterals.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/GUILayoutControls.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Color.h"

#include <vector>

namespace Toolkit
{
namespace
{
namespace api = ZorvaEngine;
using api::Vector3;
} // namespace

scripthost::ManagedList* UIDebugOverlay::lines = nullptr;
UIDebugOverlay* UIDebugOverlay::current = nullptr;

scripthost::ManagedList* UIDebugOverlay::Lines()
{
    // Made on demand, so AddLine and OnGUI may come in either order and neither sees a null list.
    if (lines == nullptr)
        lines = HostLists::New(UISpriteAtlas::StringListClass());
    return lines;
}

void UIDebugOverlay::AddLine(scripthost::ManagedString* text)
{
    if (!api::Application::get_isPlaying())
    {
        api::Debug::Log(text);
        return;
    }
    scripthost::ManagedList* list = Lines();
    // With 21 texts held, entries 1 to 20 are kept and the new one becomes the 21st, so the count
    // never passes kMaxLines here.
    if (HostLists::Count(list) > kMaxLines - 1)
    {
        // Drop the oldest text.
        std::vector<scripthost::ManagedObject*> kept;
        for (int32_t i = 1; i < HostLists::Count(list); ++i)
            kept.push_back(HostLists::At(list, i));
        HostLists::Clear(list);
        for (scripthost::ManagedObject* item : kept)
            HostLists::Append(list, item);
    }
    HostLists::Append(list, text);
    // The text is already in the list at this point, so the overlay's first GUI pass includes it.
    if (!UIToolkitTools::IsPresent(current))
    {
        api::GameObject* object = api::GameObject::Create(scripthost::NewStringFromUtf8(DebugOverlayObjectName));
        current = object->AddComponent<UIDebugOverlay>();
        api::Object::DontDestroyOnLoad(object);
    }
}

void UIDebugOverlay::DrawBoundsOutline(api::Bounds bounds)
{
    // The extents are half the box's size: centre (2, 3, 5) with extents (1, 1, 4) gives x from 1
    // to 3 and y from 2 to 4, drawn at z 5. The box's depth has no effect.
    const Vector3 c = bounds.get_center();
    const Vector3 e = bounds.get_extents();
    const Vector3 min = c - e;
    const Vector3 max = c + e;
    const api::Color red = api::Color::get_red();
    api::Debug::DrawLine(Vector3(min.x, min.y, c.z), Vector3(max.x, min.y, c.z), red);
    api::Debug::DrawLine(Vector3(min.x, min.y, c.z), Vector3(min.x, max.y, c.z), red);
    api::Debug::DrawLine(Vector3(max.x, min.y, c.z), Vector3(max.x, max.y, c.z), red);
    api::Debug::DrawLine(Vector3(min.x, max.y, c.z), Vector3(max.x, max.y, c.z), red);
}

void UIDebugOverlay::OnGUI()
{
    scripthost::ManagedList* list = Lines();
    for (int32_t i = 0; i < HostLists::Count(list); ++i)
        api::GUILayoutControls::Label(static_cast<scripthost::ManagedString*>(HostLists::At(list, i)));
}

void UIDebugOverlay::DeclareScriptMembers(scripthost::ClassBuilder<UIDebugOverlay>& c)
{
    c.Field<&UIDebugOverlay::lines>("lines", scripthost::kFieldPrivate)
        .Field<&UIDebugOverlay::current>("current", scripthost::kFieldPrivate)
        .Method<&UIDebugOverlay::AddLine>("AddLine")
        .Method<&UIDebugOverlay::DrawBoundsOutline>("DrawBoundsOutline")
        .Method<&UIDebugOverlay::OnGUI>("OnGUI");
}
} // namespace Toolkit
