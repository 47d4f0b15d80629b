#pragma once
// ZorvaEngine.SendMouseEvents: once a frame (the player loop's mouse-event step, when the build settings ask
// for it) finds the game object under the pointer in three hit kinds per camera (0 the camera's GUI layer,
// 1 3D colliders, 2 2D colliders) and sends the mouse messages (OnMousePress, OnMouseHold, OnMouseClick,
// OnMouseRelease, OnMouseHoverBegin, OnMouseHover, OnMouseHoverEnd) by name to it. Written entirely on the
// script API: cameras, ray casts, input and message sends.
//
// A camera later in the list overrides an earlier camera's hit of a kind when it hits something, and also
// when it misses but clears the colour buffer (clear flags 1 or 2); one that clears only depth or nothing
// leaves the earlier hit in place.

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Math/RaycastHit.h"

#include <cstdint>

namespace ZorvaEngine
{
class Camera;
class GameObject;

// SendMouseEvents/MouseHit: the object hit and the camera it was hit through; both null when empty.
struct MouseHit
{
    GameObject* target = nullptr;
    Camera* camera = nullptr;

    // Both set and both still alive.
    bool IsValid() const;
    // Targets equal and cameras equal under the object equality (destroyed counts as null).
    bool Equals(const MouseHit& other) const;
    void SendMessage(scripthost::ManagedString* name) const;
};

class SendMouseEvents
{
  public:
    static constexpr int kSlotCount = 3;

    // mouseUsed: the GUI took the mouse this frame (every hit is then empty); skipRTCameras: cameras drawing
    // into a render texture are left out.
    static void DoSendMouseEvents(int32_t mouseUsed, int32_t skipRTCameras);
    // The messages of one slot; updates its press and previous hits.
    static void DispatchSlot(int32_t slot, MouseHit hit);

    static void DeclareScriptMembers(scripthost::ClassBuilder<SendMouseEvents>& c);

    // Static state, made on first use (the host clears it with the domain).
    static scripthost::ArrayOf<MouseHit>* s_LastHit;
    static scripthost::ArrayOf<MouseHit>* s_MouseDownHit;
    static scripthost::ArrayOf<MouseHit>* s_CurrentHit;
    static scripthost::ArrayOf<RaycastHit2D>* s_Hit2D;
    static scripthost::ArrayOf<Camera*>* s_Cameras;
    static scripthost::ArrayOf<scripthost::ManagedString*>* s_MessageNames;

  private:
    static void EnsureStaticState();
};

void DeclareSendMouseEventsClasses(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
