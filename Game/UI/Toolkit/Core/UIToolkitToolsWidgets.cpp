// UIToolkitTools: the tools that work on widgets and panels: type names, the clipboard, colliders fitted to
// widgets, draw orders, pixel snapping and panel re-lookup.

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/TextEditor.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace Toolkit
{
using ZorvaEngine::GameObject;
using ZorvaEngine::Transform;
using ZorvaEngine::Vector3;

namespace
{
// The components that place or scale their own object (the interface root's scaler, the screen anchor)
// keep their transform when a hierarchy is snapped to pixels.
bool PlacesItself(Transform* t)
{
    scripthost::ManagedArray* behaviours = t->GetComponents<ZorvaEngine::MonoBehaviour>();
    for (int32_t i = 0; i < behaviours->GetLength(); ++i)
    {
        // Elements that are null or carry no class are skipped, since the class name is read
        // straight afterwards.
        auto* b = UIToolkitTools::ElementOf<ZorvaEngine::MonoBehaviour>(behaviours, i);
        if (b == nullptr || b->GetClass() == nullptr)
            continue;
        // The match is on the exact class name, so a class derived from one of these two under
        // another name is not recognised and its transform gets rounded like any other.
        const std::string& name = b->GetClass()->name;
        if (name == "UIRootScaler" || name == "UIScreenAnchor")
            return true;
    }
    return false;
}

// Copies a script array into a typed vector and drops null elements, so callers can use each
// pointer without a test. The array itself must not be null, because its length is read at once.
template <class T> std::vector<T*> ElementsOf(scripthost::ManagedArray* array)
{
    std::vector<T*> out;
    for (int32_t i = 0; i < array->GetLength(); ++i)
        if (T* item = UIToolkitTools::ElementOf<T>(array, i))
            out.push_back(item);
    return out;
}

// Sorts stably with a -1/0/1 comparison and renumbers the draw orders 0, 1, 2 ... keeping equal neighbours
// equal.
template <class T, class Compare> void Compact(std::vector<T*> items, Compare compare)
{
    if (items.empty())
        return;
    std::stable_sort(items.begin(), items.end(), [&](T* a, T* b) { return compare(a, b) < 0; });
    int32_t previous = items.front()->GetDrawOrder();
    int32_t index = 0;
    for (T* item : items)
    {
        // Equality is tested on the old draw orders, so the old value has to be saved in previous
        // before SetDrawOrder overwrites it. Sorted orders 3, 3, 7, 12 become 0, 0, 1, 2.
        if (item->GetDrawOrder() != previous)
        {
            previous = item->GetDrawOrder();
            ++index;
        }
        item->SetDrawOrder(index);
    }
}
} // namespace

scripthost::ManagedString* UIToolkitTools::ShortTypeName(const scripthost::HostClass* klass)
{
    if (klass == nullptr)
        return scripthost::NewStringFromUtf8(NullObjectNameText);
    // The name is qualified with its namespace first, because the prefixes are matched against the
    // qualified form. A class without a namespace keeps its bare name, with no leading dot.
    std::string name = klass->nameSpace.empty() ? klass->name : klass->nameSpace + "." + klass->name;
    const size_t toolkitPrefix = std::strlen(ToolkitClassPrefixText);
    const size_t enginePrefix = std::strlen(EngineNamespacePrefixText);
    // At most one prefix is removed, and the toolkit prefix is tried first. A name shorter than a
    // prefix simply compares unequal.
    if (name.compare(0, toolkitPrefix, ToolkitClassPrefixText) == 0)
        name.erase(0, toolkitPrefix);
    else if (name.compare(0, enginePrefix, EngineNamespacePrefixText) == 0)
        name.erase(0, enginePrefix);
    return scripthost::NewStringFromUtf8(name);
}

scripthost::ManagedString* UIToolkitTools::ShortTypeName(scripthost::ManagedObject* object)
{
    // The cast yields null both for a null object and for one that is not an engine object. Only
    // engine objects go through IsPresent, so one that is no longer present is named like null
    // instead of by its class.
    auto* engineObject = dynamic_cast<ZorvaEngine::Object*>(object);
    if (object == nullptr || (engineObject != nullptr && !IsPresent(engineObject)))
        return scripthost::NewStringFromUtf8(NullObjectNameText);
    return ShortTypeName(object->GetClass());
}

// The clipboard through an engine text editor: a paste into a fresh editor's text, and a copy of a fresh
// editor's text, which focusing selects whole (an empty text copies nothing).
scripthost::ManagedString* UIToolkitTools::GetClipboardText()
{
    ZorvaEngine::TextEditor* editor = ZorvaEngine::TextEditor::Create();
    editor->PasteClipboard();
    return scripthost::NewStringFromUtf16(editor->GetText());
}

void UIToolkitTools::SetClipboardText(scripthost::ManagedString* text)
{
    ZorvaEngine::TextEditor* editor = ZorvaEngine::TextEditor::Create();
    // The content has to be set before the focus call, because focusing selects the text that is
    // there at that moment. Null text is replaced by an empty string.
    editor->content = ZorvaEngine::GUIContent::Create(text != nullptr ? text : scripthost::NewEmptyString());
    editor->HandleFocusGained();
    editor->CopySelection();
}

// ---- Colliders ----

ZorvaEngine::BoxCollider* UIToolkitTools::EnsureBoxCollider(GameObject* object, bool includeInactive)
{
    if (!IsPresent(object))
        return nullptr;
    auto* collider = dynamic_cast<ZorvaEngine::Collider*>(object->get_collider());
    // A missing collider stays null through both casts, so the one test below covers no collider
    // as well as a collider of another shape.
    auto* box = dynamic_cast<ZorvaEngine::BoxCollider*>(collider);
    if (!IsPresent(box))
    {
        // A collider of another shape is removed before the box is added. Outside play mode the
        // removal goes through DestroyImmediate.
        if (IsPresent(collider))
        {
            if (ZorvaEngine::Application::get_isPlaying())
                ZorvaEngine::Object::Destroy(collider);
            else
                ZorvaEngine::Object::DestroyImmediate(collider);
        }
        box = object->AddComponent<ZorvaEngine::BoxCollider>();
        // Only a newly added box is made a trigger; a box that was already there keeps its own
        // setting. Both are refitted below.
        box->set_isTrigger(true);
    }
    FitBoxCollider(box, includeInactive);
    return box;
}

void UIToolkitTools::FitBoxCollider(ZorvaEngine::BoxCollider* box, bool includeInactive)
{
    if (!IsPresent(box))
        return;
    Transform* t = box->get_transform();
    // The bounds are measured from this transform and relative to it, so the result is already in
    // the local space that the collider's centre and size use.
    const ZorvaEngine::Bounds b = UIToolkitMath::LocalWidgetBounds(t, t, includeInactive);
    box->set_center(b.get_center());
    const Vector3 size = b.get_size();
    // The box is kept flat: the depth of the bounds is dropped from the size, while the centre
    // keeps its z.
    box->set_size(Vector3(size.x, size.y, 0.0f));
}

void UIToolkitTools::FitBoxCollider(GameObject* object, bool includeInactive)
{
    // Only refits an existing box. With another collider shape, or none, the cast gives null and
    // the overload above returns at once, so unlike EnsureBoxCollider nothing is added.
    if (IsPresent(object))
        FitBoxCollider(dynamic_cast<ZorvaEngine::BoxCollider*>(object->get_collider()), includeInactive);
}

// ---- Draw orders ----

int32_t UIToolkitTools::TouchDepth(GameObject* object)
{
    // A widget on the object itself decides the result alone. Otherwise the lowest hit order among
    // the enabled widgets below it counts, and 0 is returned when there are no widgets.
    if (UIWidget* own = object->GetComponent<UIWidget>(); IsPresent(own))
        return own->HitOrder();
    const std::vector<UIWidget*> widgets = ElementsOf<UIWidget>(object->GetComponentsInChildren<UIWidget>());
    if (widgets.empty())
        return 0;
    int32_t depth = INT32_MAX;
    for (UIWidget* w : widgets)
        if (w->get_enabled())
            depth = std::min(depth, w->HitOrder());
    return depth;
}

int32_t UIToolkitTools::NextFreeDepth(GameObject* object, bool skipChildrenWithColliders)
{
    // Starting at -1 makes the result 0 when no widget counts. Draw orders 2 and 5 give 6, and
    // purely negative orders also give 0.
    int32_t depth = -1;
    for (UIWidget* w : ElementsOf<UIWidget>(object->GetComponentsInChildren<UIWidget>()))
    {
        // A widget on the object itself still counts even if it has a collider; only descendants
        // with their own collider are left out.
        if (skipChildrenWithColliders && w->get_gameObject() != object && IsPresent(w->get_collider()))
            continue;
        depth = std::max(depth, w->GetDrawOrder());
    }
    return depth + 1;
}

// Moves a whole subtree by the same amount, so its internal order is kept. The result tells the
// caller which kind was moved: 0 for no object, 1 for panels, 2 for widgets. An object with a
// panel shifts the panels only, and its widgets keep their orders.
int32_t UIToolkitTools::ShiftDepth(GameObject* object, int32_t amount)
{
    if (!IsPresent(object))
        return 0;
    if (IsPresent(object->GetComponent<UIPanel>()))
    {
        for (UIPanel* p : ElementsOf<UIPanel>(object->GetComponentsInChildren<UIPanel>(true)))
            p->SetDrawOrder(p->GetDrawOrder() + amount);
        return 1;
    }
    for (UIWidget* w : ElementsOf<UIWidget>(object->GetComponentsInChildren<UIWidget>(true)))
        w->SetDrawOrder(w->GetDrawOrder() + amount);
    return 2;
}

void UIToolkitTools::RaiseToFront(GameObject* object)
{
    // The large step puts the subtree past the others and the compaction then closes the gap, so
    // repeated calls don't let the numbers grow. For widgets 0, 1, 2 on one panel, raising the
    // first gives 1000, 1, 2, which compacts to 2, 0, 1. This holds while the orders in use span
    // less than 1000.
    const int32_t result = ShiftDepth(object, 1000);
    if (result == 1)
        CompactPanelDepths();
    else if (result == 2)
        CompactWidgetDepths();
}

void UIToolkitTools::LowerToBack(GameObject* object)
{
    const int32_t result = ShiftDepth(object, -1000);
    if (result == 1)
        CompactPanelDepths();
    else if (result == 2)
        CompactWidgetDepths();
}

void UIToolkitTools::CompactAllDepths()
{
    CompactWidgetDepths();
    CompactPanelDepths();
}

void UIToolkitTools::CompactWidgetDepths()
{
    // The sort goes by host panel first, so numbering runs on from one panel to the next instead
    // of restarting at 0 for each.
    Compact(CollectLoaded<UIWidget>(), &UIWidget::CompareForBatching);
}

void UIToolkitTools::CompactPanelDepths()
{
    Compact(CollectLoaded<UIPanel>(), &UIPanel::CompareDrawOrder);
}

// ---- Snapping and panels ----

void UIToolkitTools::SnapHierarchyToPixels(Transform* transform)
{
    // The widget's own snap runs even on an object that places itself; the test below guards only
    // the generic rounding. Children are visited in either case.
    if (UIWidget* w = transform->GetComponent<UIWidget>(); IsPresent(w))
        w->SnapToPixels();
    if (!PlacesItself(transform))
    {
        transform->set_localPosition(RoundVector(transform->get_localPosition()));
        transform->set_localScale(RoundVector(transform->get_localScale()));
    }
    const int32_t n = transform->get_childCount();
    for (int32_t i = 0; i < n; ++i)
        SnapHierarchyToPixels(transform->GetChild(i));
}

void UIToolkitTools::NotifyParentChanged(GameObject* object)
{
    // Meant to run after a reparenting: each widget found looks up its panel again and moves over
    // only if the panel differs.
    for (UIWidget* w : ElementsOf<UIWidget>(object->GetComponentsInChildren<UIWidget>()))
        w->RecheckPanel();
}
} // namespace Toolkit
