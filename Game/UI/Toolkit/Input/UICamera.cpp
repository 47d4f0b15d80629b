/*
 * Polls mouse, touch, keys and axes and turns them into named notices sent to the game object
 * under the pointer or to the selected one. Enabled cameras sit in a shared list, highest depth
 * first, and only the first usable one runs the passes. A pass fills a pointer record, casts rays
 * through the listed cameras to find pointedObject, then has StepPointer work out press, drag,
 * click and drop from that record. Pointer, hover and selection state is static, so the cameras
 * share it, and the active pointer and event camera must be set before a notice goes out because
 * handlers may read them. Selection through SetSelection takes two steps: the old object is
 * released at once, the new one is applied by a coroutine at the end of the frame.
 */
#include "Game/UI/Toolkit/Input/UICamera.h"

#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/InputLiterals.h"
#include "Game/UI/Toolkit/Input/UIInputField.h"
#include "Game/UI/Toolkit/Input/UINotificationNames.h"
#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Toolkit
{
namespace
{
namespace api = ZorvaEngine;
using api::GameObject;
using api::Vector2;
using api::Vector3;

bool CameraPresent(api::Object* object)
{
    return UIToolkitTools::IsPresent(object);
}

float CameraNow()
{
    return api::Time::get_realtimeSinceStartup();
}

// The boxed class follows T, so the C++ type of the argument decides what a handler receives: a
// bool for a press, a float for the wheel, a Vector2 for a drag.
template <class T> scripthost::ManagedObject* CameraBoxed(T value)
{
    return scripthost::Box(scripthost::registration::TypeOf<T>().klass, &value);
}

// A hit whose collider is empty or no longer present gives null, which the callers treat as
// nothing hit.
GameObject* CameraHitObject(const api::RaycastHit& hit)
{
    auto* collider = static_cast<api::Component*>(static_cast<scripthost::ManagedObject*>(hit.m_Collider));
    return CameraPresent(collider) ? collider->get_gameObject() : nullptr;
}

float CameraLength(Vector2 v)
{
    return v.get_magnitude();
}

// The end-of-frame step of a selection change: waits for the end of the frame once, then applies.
class UISelectionStep : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(UISelectionStep, scripthost::ManagedObject, "Toolkit", "UICamera/SelectionStep")
  public:
    UICamera* owner = nullptr;
    scripthost::ManagedObject* current = nullptr;
    int32_t state = 0;

    // The first call hands out the wait and returns true, the second applies the selection and
    // returns false. State -1 then makes further calls do nothing.
    bool MoveNext()
    {
        if (state == 0)
        {
            state = 1;
            current = api::WaitForEndOfFrame::Create();
            return true;
        }
        if (state == 1)
        {
            state = -1;
            current = nullptr;
            // The frame end lies between the two calls, so the camera is checked again before it
            // is used.
            if (CameraPresent(owner))
                owner->ApplyPendingSelectionNow();
        }
        return false;
    }
    scripthost::ManagedObject* get_Current() { return current; }
    void Reset() {}
    // Ends the sequence early: a later MoveNext finds state -1 and leaves the pending selection
    // unapplied.
    void Dispose() { state = -1; }

    static void DeclareScriptMembers(scripthost::ClassBuilder<UISelectionStep>& c)
    {
        c.Implements<scripthost::corlib::IEnumerator>()
            .Implements<scripthost::corlib::IDisposable>()
            .Field<&UISelectionStep::owner>("owner", scripthost::kFieldPrivate)
            .Field<&UISelectionStep::current>("current", scripthost::kFieldPrivate)
            .Field<&UISelectionStep::state>("state", scripthost::kFieldPrivate)
            .Method<&UISelectionStep::MoveNext>("MoveNext")
            .Method<&UISelectionStep::get_Current>("get_Current")
            .Method<&UISelectionStep::Reset>("Reset")
            .Method<&UISelectionStep::Dispose>("Dispose");
    }
};
} // namespace

// The step class is local to this file's unnamed namespace, so this function is the way for module
// setup to register it.
void DeclareInputSelectionStep(scripthost::ModuleBuilder& m)
{
    m.Class<UISelectionStep>();
}

// ---- Records ------------------------------------------------------------------------------------------------

UIPointerState* UIPointerState::Create()
{
    return scripthost::Heap::New<UIPointerState>(&scripthost::ClassOf<UIPointerState>());
}

void UIPointerState::DeclareScriptMembers(scripthost::ClassBuilder<UIPointerState>& c)
{
    using P = UIPointerState;
    c.Field<&P::pressCamera>("pressCamera")
        .Field<&P::underPointer>("underPointer")
        .Field<&P::pressTarget>("pressTarget")
        .Field<&P::dragSource>("dragSource")
        .Field<&P::position>("position")
        .Field<&P::frameDelta>("frameDelta")
        .Field<&P::pressTravel>("pressTravel")
        .Field<&P::lastClickTime>("lastClickTime")
        .Field<&P::clickMode>("clickMode")
        .Field<&P::freshTouch>("freshTouch")
        .Field<&P::pressActive>("pressActive")
        .Field<&P::dragging>("dragging");
}

void UIHighlightEntry::DeclareScriptMembers(scripthost::ClassBuilder<UIHighlightEntry>& c)
{
    c.Field<&UIHighlightEntry::target>("target").Field<&UIHighlightEntry::litCount>("litCount");
}

// ---- Static state -------------------------------------------------------------------------------------------

GrowableList<UICamera*>* UICamera::activeCameras = nullptr;
void (*UICamera::customInputHook)() = nullptr;
bool UICamera::tooltipsEnabled = true;
Vector2 UICamera::lastPointerPosition;
api::RaycastHit UICamera::lastRaycastHit;
UICamera* UICamera::processingCamera = nullptr;
api::Camera* UICamera::eventCamera = nullptr;
// Mouse buttons 0, 1 and 2 use -1, -2 and -3, touches use their finger id (or 1 without
// multi-touch), and the key pointer uses kKeyPointerId.
int32_t UICamera::activePointerId = -1;
UIPointerState* UICamera::activePointer = nullptr;
bool UICamera::textFieldFocused = false;
GameObject* UICamera::eventObserver = nullptr;
GameObject* UICamera::missReceiver = nullptr;
GameObject* UICamera::selectionObject = nullptr;
// Set between SetSelection and the end-of-frame step. While it holds a live object, further
// SetSelection calls only replace it.
GameObject* UICamera::pendingSelection = nullptr;
GrowableList<UIHighlightEntry*>* UICamera::highlightEntries = nullptr;
scripthost::ArrayOf<UIPointerState*>* UICamera::mouseButtons = nullptr;
GameObject* UICamera::hoverObject = nullptr;
UIPointerState* UICamera::keyPointer = nullptr;
// Shared by both navigation axes, so a step on one also holds back the other.
float UICamera::nextAxisEventTime = 0.0f;
bool UICamera::inDragNotice = false;
GameObject* UICamera::pointedObject = nullptr;
// Reused between casts to save allocations. It must be empty whenever CastPointer moves on to the
// next camera or returns.
std::vector<UIDepthEntry> UICamera::depthScratch;
std::map<int32_t, UIPointerState*> UICamera::touchesById;
// The same records as in touchesById, kept in a host list that is declared as a script field.
// PointerForFinger and ForgetFinger must change both together.
GrowableList<UIPointerState*>* UICamera::fingerRecords = nullptr;

namespace
{
// Makes the list on first use and stores it back through the reference. Call sites go through this
// because the static lists start as null and ResetClassState sets them to null again.
template <class L> L* CameraMadeList(L*& list)
{
    if (list == nullptr)
        list = L::Create();
    return list;
}

// Makes one record for each of the three mouse buttons and one for the keys. Each part is tested
// by itself, so repeated calls keep the existing records and the press state in them.
void CameraMakeMouseRecords()
{
    if (UICamera::mouseButtons == nullptr)
    {
        UICamera::mouseButtons = scripthost::NewArrayOf<UIPointerState*>(&scripthost::ClassOf<UIPointerState>(), 3);
        for (int i = 0; i < 3; ++i)
            (*UICamera::mouseButtons)[i] = UIPointerState::Create();
    }
    if (UICamera::keyPointer == nullptr)
        UICamera::keyPointer = UIPointerState::Create();
}
} // namespace

// Puts each static back to its initial value. A new static needs a line here too, or its old value
// would outlive the reset. Lists and records are left null and are made again on demand.
void UICamera::ResetClassState()
{
    activeCameras = nullptr;
    customInputHook = nullptr;
    tooltipsEnabled = true;
    lastPointerPosition = Vector2();
    lastRaycastHit = api::RaycastHit();
    processingCamera = nullptr;
    eventCamera = nullptr;
    activePointerId = -1;
    activePointer = nullptr;
    textFieldFocused = false;
    eventObserver = nullptr;
    missReceiver = nullptr;
    selectionObject = nullptr;
    pendingSelection = nullptr;
    highlightEntries = nullptr;
    mouseButtons = nullptr;
    hoverObject = nullptr;
    keyPointer = nullptr;
    nextAxisEventTime = 0.0f;
    inDragNotice = false;
    pointedObject = nullptr;
    depthScratch.clear();
    touchesById.clear();
    fingerRecords = nullptr;
}

// The button must be 0, 1 or 2. The call also guarantees that keyPointer exists, which the
// counting methods below rely on.
UIPointerState* UICamera::MouseRecord(int32_t button)
{
    CameraMakeMouseRecords();
    return (*mouseButtons)[button];
}

// ---- Properties and lookups ---------------------------------------------------------------------------------

api::Camera* UICamera::engineCamera()
{
    // Only a null cache is looked up again. A cached camera that has since been destroyed is still
    // returned, so callers test the result with CameraPresent.
    if (engineCameraCache == nullptr)
        engineCameraCache = dynamic_cast<api::Camera*>(get_camera());
    return engineCameraCache;
}

bool UICamera::IsEventOwner()
{
    return eventOwner() == this;
}

// The list is sorted by depth, so the first enabled camera on an active object is the topmost
// usable one. Among equal depths, the one enabled first wins.
UICamera* UICamera::eventOwner()
{
    GrowableList<UICamera*>* list = CameraMadeList(activeCameras);
    for (int32_t i = 0; i < list->count; ++i)
    {
        UICamera* camera = (*list)[i];
        if (!CameraPresent(camera) || !camera->get_enabled())
            continue;
        if (UIToolkitTools::IsObjectActive(camera->get_gameObject()))
            return camera;
    }
    return nullptr;
}

api::Camera* UICamera::firstEngineCamera()
{
    UICamera* owner = eventOwner();
    return owner != nullptr ? owner->engineCamera() : nullptr;
}

UICamera* UICamera::FindForLayer(int32_t layer)
{
    GrowableList<UICamera*>* list = CameraMadeList(activeCameras);
    // Masking with 31 keeps the shift in range: layer 5 gives bit value 32, and layer 33 wraps to
    // layer 1 and gives 2.
    const int32_t bit = 1 << (layer & 31);
    for (int32_t i = 0; i < list->count; ++i)
    {
        UICamera* camera = (*list)[i];
        if (!CameraPresent(camera))
            continue;
        api::Camera* engine = camera->engineCamera();
        if (CameraPresent(engine) && (engine->get_cullingMask() & bit) != 0)
            return camera;
    }
    return nullptr;
}

// The result is reversed on purpose so that sorting puts the highest depth first: for depths 2 and
// 5 it returns 1, which means a belongs after b.
int32_t UICamera::CompareByDepth(UICamera* a, UICamera* b)
{
    // A camera without an engine camera sorts last.
    api::Camera* ea = CameraPresent(a) ? a->engineCamera() : nullptr;
    api::Camera* eb = CameraPresent(b) ? b->engineCamera() : nullptr;
    const float da = CameraPresent(ea) ? ea->get_depth() : -1e30f;
    const float db = CameraPresent(eb) ? eb->get_depth() : -1e30f;
    if (da < db)
        return 1;
    if (da > db)
        return -1;
    return 0;
}

// An object with no panel above it counts as visible. Otherwise the hit point must lie in the part
// the panel shows.
bool UICamera::PassesPanelClip(const api::RaycastHit& hit)
{
    UIPanel* panel = UIToolkitTools::FindUpwards<UIPanel>(CameraHitObject(hit));
    return !CameraPresent(panel) || panel->PointVisible(hit.m_Point);
}

// Tries the cameras from the topmost down and stops at the first accepted hit. eventCamera is set
// to each camera tried, so after a hit it is the one that saw the object. pointedObject is written
// only on a hit, which is why callers pass the result on to CompleteCast.
bool UICamera::CastPointer(Vector3 screenPoint, api::RaycastHit* hit)
{
    GrowableList<UICamera*>* list = CameraMadeList(activeCameras);
    std::vector<UIDepthEntry>& scratch = depthScratch;
    for (int32_t c = 0; c < list->count; ++c)
    {
        UICamera* camera = (*list)[c];
        if (!CameraPresent(camera) || !camera->get_enabled() ||
            !UIToolkitTools::IsObjectActive(camera->get_gameObject()))
            continue;
        api::Camera* engine = camera->engineCamera();
        eventCamera = engine;
        if (!CameraPresent(engine))
            continue;
        const Vector3 viewport = engine->ScreenToViewportPoint(screenPoint);
        // Viewport coordinates run from 0 to 1 across the camera's area, so a pointer outside it
        // skips this camera. NaN fails no range comparison and therefore needs its own test.
        if (std::isnan(viewport.x) || std::isnan(viewport.y) || viewport.x < 0.0f || viewport.x > 1.0f ||
            viewport.y < 0.0f || viewport.y > 1.0f)
            continue;
        const api::Ray ray = engine->ScreenPointToRay(screenPoint);
        // A layer takes part only if the camera both draws it and is set to receive events from
        // it.
        const int32_t mask = engine->get_cullingMask() & camera->receiverLayers;
        // Without a positive rayLength the ray spans the clip range: near 0.3 and far 1000 give
        // 999.7.
        const float length =
            camera->rayLength > 0.0f ? camera->rayLength : engine->get_farClipPlane() - engine->get_nearClipPlane();
        // This mode takes the single hit the physics cast reports, with no widget depth and no
        // panel clip test.
        if (camera->hitMode == NearestHit)
        {
            api::RaycastHit found;
            if (api::Physics::Raycast(ray, &found, length, mask))
            {
                pointedObject = CameraHitObject(found);
                *hit = found;
                return true;
            }
            continue;
        }
        scripthost::ManagedArray* hits = api::Physics::RaycastAll(ray, length, mask);
        const int32_t n = hits != nullptr ? hits->GetLength() : 0;
        const auto* records = n > 0 ? static_cast<const api::RaycastHit*>(hits->GetData()) : nullptr;
        // Ordering matters only from two hits up. A single hit goes straight to the panel clip
        // test below.
        if (n > 1)
        {
            for (int32_t i = 0; i < n; ++i)
            {
                const int32_t depth = UIToolkitTools::TouchDepth(CameraHitObject(records[i]));
                if (depth == kIgnoredDepth)
                    continue;
                UIDepthEntry entry;
                entry.widgetDepth = depth;
                entry.rayHit = records[i];
                scratch.push_back(entry);
            }
            // Highest depth first; equal depths keep the order the cast gave them.
            std::stable_sort(scratch.begin(), scratch.end(),
                             [](const UIDepthEntry& a, const UIDepthEntry& b)
                             { return a.widgetDepth > b.widgetDepth; });
            // With depths 3, 7 and 7 the two sevens are tried first, in cast order, then the 3. A
            // candidate clipped away by its panel lets the next one have the pointer.
            for (const UIDepthEntry& entry : scratch)
            {
                const api::RaycastHit candidate = entry.rayHit;
                if (PassesPanelClip(candidate))
                {
                    pointedObject = CameraHitObject(candidate);
                    *hit = candidate;
                    scratch.clear();
                    return true;
                }
            }
            // All candidates were clipped. The buffer is emptied so that they are not mixed with
            // the hits of the next camera.
            scratch.clear();
        }
        else if (n == 1 && PassesPanelClip(records[0]))
        {
            pointedObject = CameraHitObject(records[0]);
            *hit = records[0];
            return true;
        }
    }
    *hit = api::RaycastHit();
    return false;
}

// Must follow CastPointer directly. After a miss it replaces the pointedObject left from an
// earlier cast with missReceiver or, failing that, eventObserver, so a press on empty space can
// still reach an object. The result may be null.
void UICamera::CompleteCast(bool hit)
{
    if (hit)
        return;
    pointedObject = missReceiver;
    if (!CameraPresent(pointedObject))
        pointedObject = eventObserver;
}

// The name is the method looked up on the target's scripts, and a target without such a method is
// not an error. A missing target sends nothing, not even to the observer.
void UICamera::SendNotice(GameObject* target, const char* name, scripthost::ManagedObject* argument)
{
    if (!CameraPresent(target))
        return;
    scripthost::ManagedString* method = scripthost::NewStringFromUtf8(name);
    target->SendMessage(method, argument, api::DontRequireReceiver);
    // The observer gets a copy of the notice. It is left out when it is the target itself, which
    // would otherwise be told twice.
    if (CameraPresent(eventObserver) && eventObserver != target)
        eventObserver->SendMessage(method, argument, api::DontRequireReceiver);
}

bool UICamera::HasHighlight(GameObject* object)
{
    GrowableList<UIHighlightEntry*>* list = CameraMadeList(highlightEntries);
    for (int32_t i = list->count - 1; i >= 0; --i)
        if (UIHighlightEntry* entry = (*list)[i]; entry != nullptr && entry->target == object)
            return true;
    return false;
}

// Counts how many causes keep an object lit and sends HoverChanged only at the ends. Hover lights
// it (count 1, notice true), ApplyPendingSelectionNow raises it to 2 silently, leaving the hover
// lowers it to 1 silently, and dropping the selection reaches 0 and sends false. Switching off an
// object with no entry does nothing.
void UICamera::ChangeHighlight(GameObject* object, bool on)
{
    if (!CameraPresent(object))
        return;
    GrowableList<UIHighlightEntry*>* list = CameraMadeList(highlightEntries);
    // Runs backwards because entries are removed on the way. Removing index i moves only entries
    // that were already visited.
    for (int32_t i = list->count - 1; i >= 0; --i)
    {
        UIHighlightEntry* entry = (*list)[i];
        // Entries whose object has been destroyed are dropped in passing, without a notice.
        if (entry == nullptr || !CameraPresent(entry->target))
        {
            list->RemoveAtIndex(i);
            continue;
        }
        if (entry->target != object)
            continue;
        if (on)
            ++entry->litCount;
        else if (--entry->litCount < 1)
        {
            // The entry goes before the notice, so a handler that asks HasHighlight already gets
            // false.
            list->RemoveAtIndex(i);
            SendNotice(object, Notice::HoverChanged, CameraBoxed(false));
        }
        return;
    }
    if (on)
    {
        auto* entry = scripthost::Heap::New<UIHighlightEntry>(&scripthost::ClassOf<UIHighlightEntry>());
        entry->target = object;
        entry->litCount = 1;
        list->Append(entry);
        SendNotice(object, Notice::HoverChanged, CameraBoxed(true));
    }
}

// Counts the pointers that hold a live object pressed, over fingers, the three mouse buttons and
// the keys.
int32_t UICamera::pressedPointerCount()
{
    int32_t n = 0;
    for (const auto& [id, record] : touchesById)
        if (record != nullptr && CameraPresent(record->pressTarget))
            ++n;
    for (int b = 0; b < 3; ++b)
        if (CameraPresent(MouseRecord(b)->pressTarget))
            ++n;
    // keyPointer needs no null test, because the MouseRecord calls above have made it.
    if (CameraPresent(keyPointer->pressTarget))
        ++n;
    return n;
}

// StepPointer sets dragSource at the press, not at the first movement, so a pointer that is held
// still is counted here as well.
int32_t UICamera::draggingPointerCount()
{
    int32_t n = 0;
    for (const auto& [id, record] : touchesById)
        if (record != nullptr && CameraPresent(record->dragSource))
            ++n;
    for (int b = 0; b < 3; ++b)
        if (CameraPresent(MouseRecord(b)->dragSource))
            ++n;
    if (CameraPresent(keyPointer->dragSource))
        ++n;
    return n;
}

void UICamera::SetSelection(GameObject* value)
{
    // A change is already waiting and its old object has been told, so only the goal is swapped.
    // SetSelection(A) followed by SetSelection(B) in one frame selects just B, and null cancels
    // the change.
    if (CameraPresent(pendingSelection))
    {
        pendingSelection = value;
        return;
    }
    if (value == selectionObject)
        return;
    if (CameraPresent(selectionObject))
    {
        // The notice is sent in the name of the camera that draws the object's layer. If no listed
        // camera draws it, the selection is cleared without a notice.
        if (UICamera* camera = FindForLayer(selectionObject->get_layer()))
        {
            processingCamera = camera;
            eventCamera = camera->engineCamera();
            SendNotice(selectionObject, Notice::SelectionChanged, CameraBoxed(false));
            // Must use the same condition as ApplyPendingSelectionNow, so that the highlight added
            // there is taken back here.
            if (camera->controllerInput || camera->keyboardInput)
                ChangeHighlight(selectionObject, false);
            processingCamera = nullptr;
        }
    }
    // Between this line and the end of the frame nothing is selected, so keys and text typed
    // meanwhile go to no one.
    selectionObject = nullptr;
    pendingSelection = value;
    if (CameraPresent(value))
        if (UICamera* camera = FindForLayer(value->get_layer()))
        {
            auto* step = scripthost::Heap::New<UISelectionStep>(&scripthost::ClassOf<UISelectionStep>());
            step->owner = camera;
            camera->StartCoroutine(step);
        }
}

// Does nothing if the pending object was cancelled, destroyed or overtaken by a click while the
// coroutine waited.
void UICamera::ApplyPendingSelectionNow()
{
    if (!CameraPresent(pendingSelection))
        return;
    selectionObject = pendingSelection;
    // Cleared before the notices, so a handler that calls SetSelection starts a new change instead
    // of overwriting this one.
    pendingSelection = nullptr;
    processingCamera = this;
    eventCamera = engineCamera();
    if (controllerInput || keyboardInput)
        ChangeHighlight(selectionObject, true);
    SendNotice(selectionObject, Notice::SelectionChanged, CameraBoxed(true));
    processingCamera = nullptr;
}

// ---- Lifecycle ----------------------------------------------------------------------------------------------

void UICamera::Awake()
{
    // Default axis names fill in only fields that are still null, so names set in the scene are
    // kept.
    if (wheelAxis == nullptr)
        wheelAxis = scripthost::NewStringFromUtf8(WheelScrollAxis);
    if (navVerticalAxis == nullptr)
        navVerticalAxis = scripthost::NewStringFromUtf8(NavVerticalAxis);
    if (navHorizontalAxis == nullptr)
        navHorizontalAxis = scripthost::NewStringFromUtf8(NavHorizontalAxis);
    CameraMakeMouseRecords();
    api::Camera* engine = engineCamera();
    // A mask of 0 selects no layer for the engine's own camera events.
    if (CameraPresent(engine))
        engine->set_eventMask(0);
    const int32_t platform = api::Application::get_platform();
    // The platform overrides the input switches from the scene. The first group reads touch and no
    // mouse, and 8 also gives up keys and controller. The second group keeps the controller alone.
    // Platforms not listed keep the scene's values.
    if (platform == 11 || platform == 8 || platform == 21 || platform == 22)
    {
        mouseInput = false;
        touchInput = true;
        if (platform == 8)
        {
            keyboardInput = false;
            controllerInput = false;
        }
    }
    else if (platform == 9 || platform == 10)
    {
        mouseInput = false;
        touchInput = false;
        keyboardInput = false;
        controllerInput = true;
    }
    else if (platform == 7 || platform == 0)
        mouseEmulatesTouch = true;
    const Vector3 mouse = api::Input::get_mousePosition();
    // Starting from the real pointer position keeps the first PollMouse from seeing a jump from
    // (0, 0) as movement.
    MouseRecord(0)->position = Vector2(mouse.x, mouse.y);
    lastPointerPosition = Vector2(mouse.x, mouse.y);
    // -1 has all bits set and stands for not configured. It is replaced by the layers the camera
    // draws.
    if (receiverLayers == -1 && CameraPresent(engine))
        receiverLayers = engine->get_cullingMask();
}

void UICamera::OnEnable()
{
    GrowableList<UICamera*>* list = CameraMadeList(activeCameras);
    // The new camera goes to the end and is sorted into place: with depths 5, 2 and a new 3, the 3
    // swaps with the 2 and stops behind the 5. The whole list is sorted again, so a depth changed
    // at run time takes effect only when the next camera is enabled.
    list->Append(this);
    // Insertion sort keeps cameras of equal depth in the order they came.
    for (int32_t i = 1; i < list->count; ++i)
        for (int32_t j = i; j > 0 && CompareByDepth((*list)[j - 1], (*list)[j]) > 0; --j)
            std::swap((*list)[j - 1], (*list)[j]);
}

void UICamera::OnDisable()
{
    CameraMadeList(activeCameras)->RemoveFirst(this);
}

void UICamera::OnApplicationQuit()
{
    // Forgets the highlights without sending HoverChanged to their objects.
    CameraMadeList(highlightEntries)->MakeEmpty();
}

// ---- Passes -------------------------------------------------------------------------------------------------

UIPointerState* UICamera::PointerForFinger(int32_t fingerId)
{
    auto found = touchesById.find(fingerId);
    if (found != touchesById.end())
        return found->second;
    UIPointerState* record = UIPointerState::Create();
    // Makes PollTouches treat the first sight of a finger as a press, even when its phase does not
    // say so.
    record->freshTouch = true;
    touchesById[fingerId] = record;
    CameraMadeList(fingerRecords)->Append(record);
    return record;
}

void UICamera::ForgetFinger(int32_t fingerId)
{
    auto found = touchesById.find(fingerId);
    if (found == touchesById.end())
        return;
    // The list removal reads the record through the iterator, so it has to come before erase,
    // which invalidates the iterator.
    CameraMadeList(fingerRecords)->RemoveFirst(found->second);
    touchesById.erase(found);
}

// Returns 1, -1 or 0 for keys that went down this frame. If both go down together, up wins.
int32_t UICamera::KeyStep(int32_t up, int32_t down)
{
    if (api::Input::GetKeyDown(up))
        return 1;
    if (api::Input::GetKeyDown(down))
        return -1;
    return 0;
}

int32_t UICamera::KeyStep(int32_t up1, int32_t up2, int32_t down1, int32_t down2)
{
    if (api::Input::GetKeyDown(up1) || api::Input::GetKeyDown(up2))
        return 1;
    if (api::Input::GetKeyDown(down1) || api::Input::GetKeyDown(down2))
        return -1;
    return 0;
}

// Turns a held axis into single steps. After a step at time t nothing more comes until t +
// kAxisRepeatSeconds has passed. PollKeys asks the vertical axis first, so on a diagonal push the
// vertical step uses up the turn. Real time is used, so navigation works while the game is paused.
int32_t UICamera::AxisStep(scripthost::ManagedString* axisName)
{
    const float now = CameraNow();
    if (nextAxisEventTime >= now)
        return 0;
    const float value = api::Input::GetAxis(axisName);
    if (value > kAxisThreshold)
    {
        nextAxisEventTime = now + kAxisRepeatSeconds;
        return 1;
    }
    if (value < -kAxisThreshold)
    {
        nextAxisEventTime = now + kAxisRepeatSeconds;
        return -1;
    }
    return 0;
}

void UICamera::CloseTooltip()
{
    if (CameraPresent(tooltipTarget))
        SetTooltipShown(false);
}

// A due time of 0 means that no tooltip is scheduled. The target stays set while the tooltip is
// visible and is cleared only after the hide notice, which still needs it.
void UICamera::SetTooltipShown(bool show)
{
    tooltipDueTime = 0.0f;
    SendNotice(tooltipTarget, Notice::TooltipChanged, CameraBoxed(show));
    if (!show)
        tooltipTarget = nullptr;
}

// Refreshes what lies under the mouse on physics steps, so PollMouse can skip its own cast in
// frames with no button activity at normal time scale.
void UICamera::FixedUpdate()
{
    if (!mouseInput || !api::Application::get_isPlaying() || !IsEventOwner())
        return;
    CompleteCast(CastPointer(api::Input::get_mousePosition(), &lastRaycastHit));
    for (int b = 0; b < 3; ++b)
        MouseRecord(b)->underPointer = pointedObject;
}

void UICamera::Update()
{
    if (!api::Application::get_isPlaying() || !IsEventOwner())
        return;
    processingCamera = this;
    if (touchInput)
    {
        if (mouseEmulatesTouch)
            PollMouse();
        else
        {
            PollTouches();
            // The mouse is read only while no finger is down, so one touch is not handled a second
            // time as a mouse press.
            if (mouseInput && api::Input::get_touchCount() == 0)
                PollMouse();
        }
    }
    else if (mouseInput)
        PollMouse();
    // The hook runs after the pointers and before text and keys, so a selection it clears gets no
    // input this frame.
    if (customInputHook != nullptr)
        customInputHook();
    if (mouseInput && CameraPresent(selectionObject))
    {
        const bool back = (backKeyPrimary != 0 && api::Input::GetKeyDown(backKeyPrimary)) ||
                          (backKeySecondary != 0 && api::Input::GetKeyDown(backKeySecondary));
        if (back)
            SetSelection(nullptr);
    }
    if (CameraPresent(selectionObject))
    {
        std::string typed = scripthost::StringToUtf8(api::Input::get_inputString());
        // DeleteKeyText is added behind the characters typed this frame, so both arrive in one
        // notice.
        if (keyboardInput && api::Input::GetKeyDown(127))
            typed += DeleteKeyText;
        if (!typed.empty())
        {
            if (!keepTooltipOnMove)
                CloseTooltip();
            SendNotice(selectionObject, Notice::TextEntered, scripthost::NewStringFromUtf8(typed));
        }
    }
    else
        textFieldFocused = false;
    // Tested again because the text handler may have dropped or destroyed the selected object.
    if (CameraPresent(selectionObject))
        PollKeys();
    if (mouseInput && CameraPresent(hoverObject))
    {
        const float wheel = api::Input::GetAxis(wheelAxis);
        if (wheel != 0.0f)
            SendNotice(hoverObject, Notice::WheelScrolled, CameraBoxed(wheel));
        // Shows the tooltip once its wait is over, or at once while key 304 or 303 is held.
        // SetTooltipShown sets the due time to 0, so this happens once for each wait.
        if (tooltipsEnabled && tooltipDueTime != 0.0f &&
            (tooltipDueTime < CameraNow() || api::Input::GetKey(304) || api::Input::GetKey(303)))
        {
            tooltipTarget = hoverObject;
            SetTooltipShown(true);
        }
    }
    processingCamera = nullptr;
}

// The order matters: the old hover goes out before the buttons are handled and the new hover comes
// in after them, so press and release handlers never run with a highlight on an object the free
// pointer has left.
void UICamera::PollMouse()
{
    // Fixed steps become rare or stop when time is slowed, so below a scale of 0.9 the cast is
    // made here. At scale 1 it is made only while a button is held or released, and otherwise the
    // result of FixedUpdate is used.
    bool cast = mouseInput && api::Time::get_timeScale() < 0.9f;
    if (!cast)
        for (int b = 0; b < 3 && !cast; ++b)
            cast = api::Input::GetMouseButton(b) || api::Input::GetMouseButtonUp(b);
    UIPointerState* first = MouseRecord(0);
    const Vector3 mouse = api::Input::get_mousePosition();
    const Vector2 position(mouse.x, mouse.y);
    first->position = position;
    // Must be taken before lastPointerPosition is overwritten below.
    first->frameDelta = Vector2(position.x - lastPointerPosition.x, position.y - lastPointerPosition.y);
    const bool moved = position.x != lastPointerPosition.x || position.y != lastPointerPosition.y;
    lastPointerPosition = position;
    if (cast)
    {
        CompleteCast(CastPointer(mouse, &lastRaycastHit));
        first->underPointer = pointedObject;
    }
    // The buttons share one pointer, so position, delta and object are copied. Press target,
    // travel and click state stay separate for each button.
    for (int b = 1; b < 3; ++b)
    {
        UIPointerState* record = MouseRecord(b);
        record->position = first->position;
        record->frameDelta = first->frameDelta;
        record->underPointer = first->underPointer;
    }
    bool held = false;
    for (int b = 0; b < 3; ++b)
        held = held || api::Input::GetMouseButton(b);
    if (held)
        tooltipDueTime = 0.0f;
    else if (mouseInput && moved && !(keepTooltipOnMove && hoverObject == first->underPointer))
    {
        // Movement restarts a wait that is still running. With no wait running, it closes a
        // tooltip that is already visible.
        if (tooltipDueTime != 0.0f)
            tooltipDueTime = CameraNow() + tooltipWait;
        else
            CloseTooltip();
    }
    // The hover is frozen while a button is held, so the object keeps its highlight during a drag.
    if (mouseInput && !held && CameraPresent(hoverObject) && hoverObject != first->underPointer)
    {
        CloseTooltip();
        ChangeHighlight(hoverObject, false);
        hoverObject = nullptr;
    }
    if (mouseInput)
    {
        for (int b = 0; b < 3; ++b)
        {
            const bool pressedNow = api::Input::GetMouseButtonDown(b);
            const bool releasedNow = api::Input::GetMouseButtonUp(b);
            activePointer = MouseRecord(b);
            activePointerId = -1 - b;
            // The camera that saw the press is remembered, and the later events of that press are
            // reported with it, even when the pointer has moved over another camera's view.
            if (pressedNow)
                activePointer->pressCamera = eventCamera;
            else if (activePointer->pressTarget != nullptr)
                eventCamera = activePointer->pressCamera;
            StepPointer(pressedNow, releasedNow);
        }
        activePointer = nullptr;
    }
    if (mouseInput && !held && hoverObject != MouseRecord(0)->underPointer)
    {
        tooltipDueTime = CameraNow() + tooltipWait;
        hoverObject = MouseRecord(0)->underPointer;
        ChangeHighlight(hoverObject, true);
    }
}

// Runs each touch through lookup, cast and StepPointer before the next one is read, because
// pointedObject, eventCamera and activePointer hold one pointer at a time.
void UICamera::PollTouches()
{
    for (int32_t index = 0; index < api::Input::get_touchCount(); ++index)
    {
        const api::Touch touch = api::Input::GetTouch(index);
        // Without multi-touch the id is always 1 and the loop stops after the first touch.
        activePointerId = multiTouch ? touch.m_FingerId : 1;
        activePointer = PointerForFinger(activePointerId);
        UIPointerState* p = activePointer;
        const bool pressedNow = touch.m_Phase == 0 || p->freshTouch;
        const bool releasedNow = touch.m_Phase == 3 || touch.m_Phase == 4;
        p->freshTouch = false;
        // A new press has no earlier position to compare with, so its delta is zero. Later, moving
        // from (100, 50) to (103, 46) gives (3, -4).
        p->frameDelta =
            pressedNow ? Vector2() : Vector2(touch.m_Position.x - p->position.x, touch.m_Position.y - p->position.y);
        p->position = touch.m_Position;
        CompleteCast(CastPointer(Vector3(p->position.x, p->position.y, 0.0f), &lastRaycastHit));
        p->underPointer = pointedObject;
        lastPointerPosition = p->position;
        if (pressedNow)
            p->pressCamera = eventCamera;
        else if (p->pressTarget != nullptr)
            eventCamera = p->pressCamera;
        // Finger records end with the touch, so the time of the previous click is lost. A tap
        // count above 1 sets it to now, which makes a click on release count as a double click.
        if (touch.m_TapCount > 1)
            p->lastClickTime = CameraNow();
        StepPointer(pressedNow, releasedNow);
        // Only after StepPointer, which still needs the record for the release. The next touch
        // with this id gets a new record.
        if (releasedNow)
            ForgetFinger(activePointerId);
        activePointer = nullptr;
        if (!multiTouch)
            break;
    }
}

void UICamera::PollKeys()
{
    activePointerId = kKeyPointerId;
    activePointer = keyPointer;
    textFieldFocused = false;
    if (CameraPresent(selectionObject))
    {
        textFieldFocused = CameraPresent(selectionObject->GetComponent<UIInputField>());
    }
    const bool confirmDown = (confirmKeyPrimary != 0 && api::Input::GetKeyDown(confirmKeyPrimary)) ||
                             (confirmKeySecondary != 0 && api::Input::GetKeyDown(confirmKeySecondary));
    const bool confirmUp = (confirmKeyPrimary != 0 && api::Input::GetKeyUp(confirmKeyPrimary)) ||
                           (confirmKeySecondary != 0 && api::Input::GetKeyUp(confirmKeySecondary));
    if (confirmDown || confirmUp)
    {
        // The confirm key acts as a pointer resting on the selected object, so press and click run
        // through the same StepPointer code. Because the target equals selectionObject, the press
        // does not clear the selection.
        keyPointer->underPointer = selectionObject;
        StepPointer(confirmDown, confirmUp);
        keyPointer->underPointer = nullptr;
    }
    int32_t vertical = 0;
    int32_t horizontal = 0;
    if (keyboardInput)
    {
        // With a text field focused only codes 273 to 276 steer. Codes 119, 115, 100 and 97 are
        // not used for navigation then.
        if (textFieldFocused)
        {
            vertical = KeyStep(273, 274);
            horizontal = KeyStep(275, 276);
        }
        else
        {
            vertical = KeyStep(119, 273, 115, 274);
            horizontal = KeyStep(100, 275, 97, 276);
        }
    }
    if (controllerInput)
    {
        // A null or empty axis name switches that axis off. Keys and axis add up: 1 and 1 give 2,
        // which still sends one notice below, while 1 and -1 cancel out.
        if (navVerticalAxis != nullptr && !scripthost::StringToUtf8(navVerticalAxis).empty())
            vertical += AxisStep(navVerticalAxis);
        if (navHorizontalAxis != nullptr && !scripthost::StringToUtf8(navHorizontalAxis).empty())
            horizontal += AxisStep(navHorizontalAxis);
    }
    // Keys and axes are reported with the same codes, so a handler need not know which device was
    // used.
    if (vertical != 0)
        SendNotice(selectionObject, Notice::KeyCommand, CameraBoxed<int32_t>(vertical > 0 ? 273 : 274));
    if (horizontal != 0)
        SendNotice(selectionObject, Notice::KeyCommand, CameraBoxed<int32_t>(horizontal > 0 ? 275 : 276));
    if (keyboardInput && api::Input::GetKeyDown(9))
        SendNotice(selectionObject, Notice::KeyCommand, CameraBoxed<int32_t>(9));
    // Either configured back key is reported as 27. With mouseInput on, Update has already cleared
    // the selection for this key and skips PollKeys.
    if (backKeyPrimary != 0 && api::Input::GetKeyDown(backKeyPrimary))
        SendNotice(selectionObject, Notice::KeyCommand, CameraBoxed<int32_t>(27));
    if (backKeySecondary != 0 && api::Input::GetKeyDown(backKeySecondary))
        SendNotice(selectionObject, Notice::KeyCommand, CameraBoxed<int32_t>(27));
    activePointer = nullptr;
}

// Moves activePointer through one frame of press, movement and release. The caller must have set
// its position, delta, underPointer and eventCamera first. Press and release may arrive in the
// same call, which then gives a complete click.
void UICamera::StepPointer(bool pressedNow, bool releasedNow)
{
    UIPointerState* p = activePointer;
    if (p == nullptr)
        return;
    bool isMouse = false;
    // Identity with a mouse record picks the mouse thresholds. Fingers and the key pointer use the
    // touch ones.
    for (int b = 0; b < 3; ++b)
        isMouse = isMouse || p == MouseRecord(b);
    const float dragStart = isMouse ? mouseDragStart : touchDragStart;
    const float clickSlop = isMouse ? mouseClickSlop : touchClickSlop;
    if (pressedNow)
    {
        CloseTooltip();
        p->pressActive = true;
        // Ends a press whose release was never seen, before the target is replaced. After a normal
        // release the target is null and nothing is sent.
        SendNotice(p->pressTarget, Notice::PressChanged, CameraBoxed(false));
        p->pressTarget = p->underPointer;
        p->dragSource = p->underPointer;
        p->clickMode = UIPointerState::UnlessMoved;
        p->pressTravel = Vector2();
        p->dragging = false;
        SendNotice(p->pressTarget, Notice::PressChanged, CameraBoxed(true));
        // Pressing anything but the selected object clears the selection now. The new object is
        // selected only if the release takes the click path.
        if (p->pressTarget != selectionObject)
        {
            CloseTooltip();
            SetSelection(nullptr);
        }
    }
    else
    {
        // The press follows the pointer: the object it left is told false and the new one true.
        // dragSource stays with the first object, so drag and drop still know where the press
        // began.
        if (!pressStaysOnTarget && !releasedNow && p->pressActive && p->pressTarget != pointedObject)
        {
            inDragNotice = true;
            SendNotice(p->pressTarget, Notice::PressChanged, CameraBoxed(false));
            p->pressTarget = pointedObject;
            SendNotice(p->pressTarget, Notice::PressChanged, CameraBoxed(true));
            inDragNotice = false;
        }
        if (CameraPresent(p->pressTarget) && CameraLength(p->frameDelta) != 0.0f)
        {
            // The travel is a vector sum, so moving (6, 0) and back by (-6, 0) gives 0, not 12.
            p->pressTravel = Vector2(p->pressTravel.x + p->frameDelta.x, p->pressTravel.y + p->frameDelta.y);
            const float travel = CameraLength(p->pressTravel);
            if (!p->dragging && travel > dragStart)
            {
                p->dragging = true;
                // The first drag notice carries the whole travel so the object catches up with the
                // pointer. With a drag start of 4 and two moves of (3, 0), the first stays silent
                // at 3 and the second sends (6, 0).
                p->frameDelta = p->pressTravel;
            }
            if (p->dragging)
            {
                CloseTooltip();
                inDragNotice = true;
                // Read before the notice: a drag handler may switch the click off, but once it is
                // off no handler can bring it back during this press.
                const bool wasOff = p->clickMode == UIPointerState::Off;
                SendNotice(p->dragSource, Notice::DragDelta, CameraBoxed(p->frameDelta));
                inDragNotice = false;
                if (wasOff)
                    p->clickMode = UIPointerState::Off;
                // Drag and click limits are separate. With a drag start of 4 and a click slop of
                // 10, a travel of 6 already drags but still clicks on release.
                if (p->clickMode == UIPointerState::UnlessMoved && travel > clickSlop)
                    p->clickMode = UIPointerState::Off;
            }
        }
    }
    if (releasedNow)
    {
        p->pressActive = false;
        CloseTooltip();
        if (CameraPresent(p->pressTarget))
        {
            SendNotice(p->pressTarget, Notice::PressChanged, CameraBoxed(false));
            // Tells a target that is still hovered so once more after its press ended. It goes out
            // directly and leaves the highlight count alone.
            if (mouseInput && p->pressTarget == hoverObject)
                SendNotice(p->pressTarget, Notice::HoverChanged, CameraBoxed(true));
            // dragSource is still the object first pressed, so releasing over it takes the click
            // path even after a long drag. The second test covers an object that slid away from
            // under a pointer that hardly moved.
            const bool clickPath = p->dragSource == p->underPointer ||
                                   (p->clickMode != UIPointerState::Off && CameraLength(p->pressTravel) < dragStart);
            if (clickPath)
            {
                // A click selects at once, so a waiting change is dropped. Otherwise the
                // end-of-frame step would replace the object just clicked.
                pendingSelection = nullptr;
                if (selectionObject != p->pressTarget)
                {
                    selectionObject = p->pressTarget;
                    SendNotice(p->pressTarget, Notice::SelectionChanged, CameraBoxed(true));
                }
                // With the click switched off by the drag, the object is still selected but not
                // activated.
                if (p->clickMode != UIPointerState::Off)
                {
                    // The time is read before the handlers run, so a slow handler does not stretch
                    // the interval. Every click stores its time, so a quick third click counts as
                    // a double click again.
                    const float now = CameraNow();
                    SendNotice(p->pressTarget, Notice::Activated, nullptr);
                    if (now < p->lastClickTime + kDoubleClickSeconds)
                        SendNotice(p->pressTarget, Notice::DoubleActivated, nullptr);
                    p->lastClickTime = now;
                }
            }
            else
                SendNotice(p->underPointer, Notice::DropReceived, p->dragSource);
        }
        // Cleared after the notices, whose handlers may still read the press target and drag
        // source through activePointer.
        p->dragging = false;
        p->pressTarget = nullptr;
        p->dragSource = nullptr;
    }
}

// Static fields that refer to host objects are declared beside the instance fields. The plain C++
// containers depthScratch and touchesById are not, and the finger records are declared through
// fingerRecords instead.
void UICamera::DeclareScriptMembers(scripthost::ClassBuilder<UICamera>& c)
{
    using U = UICamera;
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    c.Field<&U::wheelAxis>("wheelAxis")
        .Field<&U::navVerticalAxis>("navVerticalAxis")
        .Field<&U::navHorizontalAxis>("navHorizontalAxis")
        .Field<&U::hitMode>("hitMode")
        .Field<&U::receiverLayers>("receiverLayers")
        .Field<&U::mouseInput>("mouseInput")
        .Field<&U::touchInput>("touchInput")
        .Field<&U::multiTouch>("multiTouch")
        .Field<&U::keyboardInput>("keyboardInput")
        .Field<&U::controllerInput>("controllerInput")
        .Field<&U::pressStaysOnTarget>("pressStaysOnTarget")
        .Field<&U::keepTooltipOnMove>("keepTooltipOnMove")
        .Field<&U::tooltipWait>("tooltipWait")
        .Field<&U::mouseDragStart>("mouseDragStart")
        .Field<&U::mouseClickSlop>("mouseClickSlop")
        .Field<&U::touchDragStart>("touchDragStart")
        .Field<&U::touchClickSlop>("touchClickSlop")
        .Field<&U::rayLength>("rayLength")
        .Field<&U::confirmKeyPrimary>("confirmKeyPrimary")
        .Field<&U::confirmKeySecondary>("confirmKeySecondary")
        .Field<&U::backKeyPrimary>("backKeyPrimary")
        .Field<&U::backKeySecondary>("backKeySecondary")
        .Field<&U::tooltipTarget>("tooltipTarget", kPrivate)
        .Field<&U::tooltipDueTime>("tooltipDueTime", kPrivate)
        .Field<&U::engineCameraCache>("engineCameraCache", kPrivate)
        .Field<&U::mouseEmulatesTouch>("mouseEmulatesTouch", kPrivate)
        .Field<&U::activeCameras>("activeCameras", kPrivate)
        .Field<&U::processingCamera>("processingCamera")
        .Field<&U::eventCamera>("eventCamera")
        .Field<&U::activePointer>("activePointer")
        .Field<&U::eventObserver>("eventObserver")
        .Field<&U::missReceiver>("missReceiver")
        .Field<&U::selectionObject>("selectionObject", kPrivate)
        .Field<&U::pendingSelection>("pendingSelection", kPrivate)
        .Field<&U::highlightEntries>("highlightEntries", kPrivate)
        .Field<&U::mouseButtons>("mouseButtons", kPrivate)
        .Field<&U::hoverObject>("hoverObject")
        .Field<&U::keyPointer>("keyPointer", kPrivate)
        .Field<&U::pointedObject>("pointedObject")
        .Field<&U::fingerRecords>("fingerRecords", kPrivate)
        .Method<&U::Awake>("Awake")
        .Method<&U::OnEnable>("OnEnable")
        .Method<&U::OnDisable>("OnDisable")
        .Method<&U::OnApplicationQuit>("OnApplicationQuit")
        .Method<&U::FixedUpdate>("FixedUpdate")
        .Method<&U::Update>("Update");
}
} // namespace Toolkit
