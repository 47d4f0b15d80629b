/*
 * Finds what lies under the mouse and sends the press, hold, click, release and hover messages to
 * it. DoSendMouseEvents empties the current hits, lets the cameras fill them (slot 0 from GUI
 * layers, 1 from the 3D raycast, 2 from the 2D one), then passes each slot to DispatchSlot. That
 * method compares the hit with the pressed and last hits, which static arrays keep from call to
 * call. EnsureStaticState must run before those arrays are used.
 */
#include "Runtime/ScriptInterface/SendMouseEvents.h"

#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/Ray.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/TextAPI.h"

#include <limits>

namespace ZorvaEngine
{
namespace
{
// The values index kMouseMessageNames and s_MessageNames, so both lists must keep the same order,
// with kMouseMessageCount last because it sizes them.
enum MouseMessage : int32_t
{
    kOnMousePress,
    kOnMouseHold,
    kOnMouseClick,
    kOnMouseRelease,
    kOnMouseHoverBegin,
    kOnMouseHover,
    kOnMouseHoverEnd,
    kMouseMessageCount,
};

const char* const kMouseMessageNames[kMouseMessageCount] = {
    "OnMousePress",      "OnMouseHold",  "OnMouseClick",    "OnMouseRelease",
    "OnMouseHoverBegin", "OnMouseHover", "OnMouseHoverEnd",
};

// Objects on layer 2 never receive mouse messages from the physics kinds.
constexpr int32_t kIgnoreRaycastLayerBit = 4;

// Dereferences s_MessageNames, so EnsureStaticState must have run.
scripthost::ManagedString* MessageName(MouseMessage message)
{
    return (*SendMouseEvents::s_MessageNames)[message];
}

GameObject* GameObjectOf(ScriptingObject* component)
{
    // A null or non-component argument gives a null target, which makes the resulting MouseHit
    // invalid.
    auto* asComponent = dynamic_cast<Component*>(component);
    return asComponent != nullptr ? asComponent->get_gameObject() : nullptr;
}

// The ray's reach: unlimited for a ray parallel to the screen plane, else |far - near| / direction z
// (in double, rounded to a float before the absolute value).
float RayDistance(Camera& camera, const Ray& ray)
{
    const float dirZ = ray.get_direction().z;
    if (Mathf::Approximately(0.0f, dirZ))
        return std::numeric_limits<float>::infinity();
    // The reach is measured along the ray, so a slanted ray goes farther: planes at 1 and 101 with
    // a direction z of 0.5 give 100 / 0.5 = 200.
    const double span =
        static_cast<double>(camera.get_farClipPlane()) - static_cast<double>(camera.get_nearClipPlane());
    return Mathf::Abs(static_cast<float>(span / static_cast<double>(dirZ)));
}

// Decides whether a camera whose ray misses wipes the physics hit of an earlier camera; with other
// flags that hit stays.
bool ClearsColour(Camera& camera)
{
    const int32_t flags = camera.get_clearFlags();
    return flags == 1 || flags == 2;
}
} // namespace

// The truth test also fails for destroyed objects, so a stored hit turns invalid when its target
// or camera is destroyed between calls.
bool MouseHit::IsValid() const
{
    return Object::op_Implicit(target) && Object::op_Implicit(camera);
}

// Two empty hits are equal. The same target seen through another camera is not, so it gets a hover
// end and a new hover begin.
bool MouseHit::Equals(const MouseHit& other) const
{
    return Object::op_Equality(target, other.target) && Object::op_Equality(camera, other.camera);
}

void MouseHit::SendMessage(scripthost::ManagedString* name) const
{
    // The target is dereferenced unchecked; callers test IsValid first.
    target->SendMessage(name, nullptr, DontRequireReceiver);
}

// Each slot's hit from the previous dispatch, against which hover changes are detected.
scripthost::ArrayOf<MouseHit>* SendMouseEvents::s_LastHit = nullptr;
// Each slot's pressed hit, kept until the button is up, so hold and release reach the pressed
// object even after the mouse has left it.
scripthost::ArrayOf<MouseHit>* SendMouseEvents::s_MouseDownHit = nullptr;
scripthost::ArrayOf<MouseHit>* SendMouseEvents::s_CurrentHit = nullptr;
scripthost::ArrayOf<RaycastHit2D>* SendMouseEvents::s_Hit2D = nullptr;
scripthost::ArrayOf<Camera*>* SendMouseEvents::s_Cameras = nullptr;
scripthost::ArrayOf<scripthost::ManagedString*>* SendMouseEvents::s_MessageNames = nullptr;

void SendMouseEvents::EnsureStaticState()
{
    // s_LastHit stands for all arrays made here. s_Cameras is left out because its length follows
    // the camera count.
    if (s_LastHit != nullptr)
        return;
    const scripthost::HostClass* hitClass = &scripthost::ClassOf<MouseHit>();
    s_LastHit = scripthost::NewArrayOf<MouseHit>(hitClass, kSlotCount);
    s_MouseDownHit = scripthost::NewArrayOf<MouseHit>(hitClass, kSlotCount);
    s_CurrentHit = scripthost::NewArrayOf<MouseHit>(hitClass, kSlotCount);
    s_Hit2D = scripthost::NewArrayOf<RaycastHit2D>(&scripthost::ClassOf<RaycastHit2D>(), 1);
    s_MessageNames = scripthost::NewArrayOf<scripthost::ManagedString*>(
        &scripthost::ClassOf<scripthost::ManagedString>(), kMouseMessageCount);
    for (int32_t i = 0; i < kMouseMessageCount; ++i)
        (*s_MessageNames)[i] = scripthost::NewStringFromUtf8(kMouseMessageNames[i]);
}

void SendMouseEvents::DoSendMouseEvents(int32_t mouseUsed, int32_t skipRTCameras)
{
    EnsureStaticState();
    const Vector3 mousePosition = Input::get_mousePosition();
    const int32_t cameraCount = Camera::get_allCamerasCount();
    // The array is reused while the camera count stays the same.
    if (s_Cameras == nullptr || s_Cameras->GetLength() != cameraCount)
        s_Cameras = scripthost::NewArrayOf<Camera*>(&scripthost::ClassOf<Camera>(), cameraCount);
    Camera::GetAllCameras(s_Cameras);
    for (int32_t i = 0; i < kSlotCount; ++i)
        (*s_CurrentHit)[i] = MouseHit();

    // With a nonzero mouseUsed the slots stay empty: the last target gets its hover end, while a
    // pressed object still gets hold or release, but no click.
    if (mouseUsed == 0)
    {
        // Later cameras overwrite the hits of earlier ones, so the order of GetAllCameras decides
        // which wins.
        for (int32_t c = 0; c < s_Cameras->GetLength(); ++c)
        {
            Camera* camera = (*s_Cameras)[c];
            if (!Object::op_Implicit(camera))
                continue;
            if (skipRTCameras != 0 && Object::op_Implicit(camera->get_targetTexture()))
                continue;
            if (!camera->get_pixelRect().Contains(mousePosition))
                continue;

            // Runs before the event mask test, so a camera with mask 0 still hits GUI elements. A
            // layer without a hit empties the slot; a camera without a layer leaves it alone.
            if (GUILayer* layer = camera->GetComponent<GUILayer>(); Object::op_Implicit(layer))
            {
                GUIElement* element = layer->HitTest(mousePosition);
                if (Object::op_Implicit(element))
                    (*s_CurrentHit)[0] = MouseHit{element->get_gameObject(), camera};
                else
                    (*s_CurrentHit)[0] = MouseHit();
            }

            const int32_t eventMask = camera->get_eventMask();
            if (eventMask == 0)
                continue;
            const Ray ray = camera->ScreenPointToRay(mousePosition);
            const float distance = RayDistance(*camera, ray);
            // For example, a culling mask of -1 and an event mask of 7 give 7 & ~4 = 3, which is
            // layers 0 and 1.
            const int32_t layerMask = camera->get_cullingMask() & eventMask & ~kIgnoreRaycastLayerBit;

            RaycastHit hit{};
            // The 3D ray reaches one unit farther than the 2D one; an infinite distance stays
            // infinite.
            const float reach3D = static_cast<float>(static_cast<double>(distance) + 1.0);
            if (Physics::Raycast(ray, &hit, reach3D, layerMask))
            {
                // A rigidbody takes precedence, so a hit on one of its colliders goes to the
                // body's game object.
                ScriptingObject* body = hit.get_rigidbody();
                GameObject* target = body != nullptr ? GameObjectOf(body) : GameObjectOf(hit.get_collider());
                (*s_CurrentHit)[1] = MouseHit{target, camera};
            }
            else if (ClearsColour(*camera))
            {
                (*s_CurrentHit)[1] = MouseHit();
            }

            // s_Hit2D holds one element, so a count of 1 means a hit.
            if (Physics2D::GetRayIntersectionNonAlloc(ray, s_Hit2D, distance, layerMask) == 1)
            {
                const RaycastHit2D& hit2D = (*s_Hit2D)[0];
                ScriptingObject* body = hit2D.get_rigidbody();
                GameObject* target = body != nullptr ? GameObjectOf(body) : GameObjectOf(hit2D.get_collider());
                (*s_CurrentHit)[2] = MouseHit{target, camera};
            }
            else if (ClearsColour(*camera))
            {
                (*s_CurrentHit)[2] = MouseHit();
            }
        }
    }

    // Dispatch waits until all cameras are done, so only the final hit of a slot gets messages. An
    // object hit in two slots gets them from both.
    for (int32_t i = 0; i < kSlotCount; ++i)
        DispatchSlot(i, (*s_CurrentHit)[i]);
}

void SendMouseEvents::DispatchSlot(int32_t slot, MouseHit hit)
{
    // Also registered as a script method, so it cannot rely on DoSendMouseEvents having made the
    // arrays.
    EnsureStaticState();
    const bool pressed = Input::GetMouseButtonDown(0);
    const bool held = Input::GetMouseButton(0);
    MouseHit& down = (*s_MouseDownHit)[slot];
    if (pressed)
    {
        if (hit.IsValid())
        {
            down = hit;
            down.SendMessage(MessageName(kOnMousePress));
        }
    }
    else if (!held)
    {
        if (down.IsValid())
        {
            // Click needs the release over the pressed target and precedes the release message:
            // pressed on A and let go over B, A gets only the release.
            if (hit.Equals(down))
                down.SendMessage(MessageName(kOnMouseClick));
            down.SendMessage(MessageName(kOnMouseRelease));
            // Emptied so that the release is sent once per press.
            down = MouseHit();
        }
    }
    else if (down.IsValid())
    {
        down.SendMessage(MessageName(kOnMouseHold));
    }

    MouseHit& last = (*s_LastHit)[slot];
    if (hit.Equals(last))
    {
        if (hit.IsValid())
            hit.SendMessage(MessageName(kOnMouseHover));
    }
    else
    {
        // Moving from A to B sends hover end to A, then hover begin and hover to B in the same
        // call.
        if (last.IsValid())
            last.SendMessage(MessageName(kOnMouseHoverEnd));
        if (hit.IsValid())
        {
            hit.SendMessage(MessageName(kOnMouseHoverBegin));
            hit.SendMessage(MessageName(kOnMouseHover));
        }
    }
    (*s_LastHit)[slot] = hit;
}

void SendMouseEvents::DeclareScriptMembers(scripthost::ClassBuilder<SendMouseEvents>& c)
{
    using C = SendMouseEvents;
    // The registered names differ from the C++ ones, as with s_Hit2D and "m_MouseRayHits2D", so
    // renaming a member here does not rename it for scripts.
    c.Field<&C::s_LastHit>("m_LastHit", scripthost::kFieldPrivate)
        .Field<&C::s_MouseDownHit>("m_MouseDownHit", scripthost::kFieldPrivate)
        .Field<&C::s_CurrentHit>("m_CurrentHit", scripthost::kFieldPrivate)
        .Field<&C::s_Hit2D>("m_MouseRayHits2D", scripthost::kFieldPrivate)
        .Field<&C::s_Cameras>("m_Cameras", scripthost::kFieldPrivate)
        .Field<&C::s_MessageNames>("m_MessageNames", scripthost::kFieldPrivate)
        .Method<&C::DoSendMouseEvents>("DoSendMouseEvents")
        .Method<&C::DispatchSlot>("DispatchSlot");
}

void DeclareSendMouseEventsClasses(scripthost::ModuleBuilder& m)
{
    m.ValueType<MouseHit>("ZorvaEngine", "SendMouseEvents/MouseHit",
                          &scripthost::ClassOf<scripthost::corlib::ValueType>())
        .Field<&MouseHit::target>("target")
        .Field<&MouseHit::camera>("camera");
    auto c = m.Declaration<SendMouseEvents>(
        "ZorvaEngine", "SendMouseEvents", &scripthost::ClassOf<scripthost::ManagedObject>(), scripthost::kClassSealed);
    SendMouseEvents::DeclareScriptMembers(c);
}
} // namespace ZorvaEngine
