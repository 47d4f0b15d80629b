#pragma once
// UICamera: the toolkit's input dispatcher, a behaviour on an object with an engine camera. Each frame the
// first enabled one (the event owner) reads touches, mouse and keys, finds the object under each pointer by a
// ray through the UI cameras against the widgets' box colliders, and sends it named notifications
// (UINotificationNames.h). Handlers read the static state (pointer, camera, hit, selection) while they run.
// On the device (platform 8) mouse, keyboard and controller input are off from Awake: touches only.

#include "Game/UI/Toolkit/Core/GrowableList.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/Math/RaycastHit.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Toolkit
{
// UICamera/MouseOrTouch: the state of one pointer (a mouse button, a finger, the confirm keys).
class UIPointerState : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(UIPointerState, scripthost::ManagedObject, "Toolkit", "UICamera/MouseOrTouch")
  public:
    enum ClickMode : int32_t
    {
        Off = 0,
        Always = 1,
        UnlessMoved = 2,
    };
    ZorvaEngine::Camera* pressCamera = nullptr;
    ZorvaEngine::GameObject* underPointer = nullptr;
    ZorvaEngine::GameObject* pressTarget = nullptr;
    ZorvaEngine::GameObject* dragSource = nullptr;
    ZorvaEngine::Vector2 position;
    ZorvaEngine::Vector2 frameDelta;
    ZorvaEngine::Vector2 pressTravel;
    float lastClickTime = 0.0f;
    int32_t clickMode = Always;
    bool freshTouch = true;
    bool pressActive = false;
    bool dragging = false;

    static UIPointerState* Create();
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIPointerState>& c);
};

// UICamera/HighlightEntry: an object with the number of holders of its hover highlight.
class UIHighlightEntry : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(UIHighlightEntry, scripthost::ManagedObject, "Toolkit", "UICamera/HighlightEntry")
  public:
    ZorvaEngine::GameObject* target = nullptr;
    int32_t litCount = 0;
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIHighlightEntry>& c);
};

// UICamera/DepthEntry: a hit with the touch depth of its object.
struct UIDepthEntry
{
    int32_t widgetDepth = 0;
    ZorvaEngine::RaycastHit rayHit;
};

void DeclareInputSelectionStep(scripthost::ModuleBuilder& m);

class UICamera : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UICamera, ZorvaEngine::MonoBehaviour, "Toolkit", "UICamera")
  public:
    enum HitMode : int32_t
    {
        NearestHit = 0,
        WidgetDepth = 1,
    };
    // The touch depth that takes an object out of a choice among several hits.
    static constexpr int32_t kIgnoredDepth = 2147483647;
    static constexpr int32_t kKeyPointerId = -100;
    static constexpr float kDoubleClickSeconds = 0.35f;
    static constexpr float kAxisThreshold = 0.75f;
    static constexpr float kAxisRepeatSeconds = 0.25f;

    // ---- Configuration ----
    scripthost::ManagedString* wheelAxis = nullptr;
    scripthost::ManagedString* navVerticalAxis = nullptr;
    scripthost::ManagedString* navHorizontalAxis = nullptr;
    int32_t hitMode = WidgetDepth;
    int32_t receiverLayers = -1;
    bool mouseInput = true;
    bool touchInput = true;
    bool multiTouch = true;
    bool keyboardInput = true;
    bool controllerInput = true;
    bool pressStaysOnTarget = true;
    bool keepTooltipOnMove = true;
    float tooltipWait = 1.0f;
    float mouseDragStart = 4.0f;
    float mouseClickSlop = 10.0f;
    float touchDragStart = 40.0f;
    float touchClickSlop = 40.0f;
    float rayLength = -1.0f;
    int32_t confirmKeyPrimary = 13;
    int32_t confirmKeySecondary = 330;
    int32_t backKeyPrimary = 27;
    int32_t backKeySecondary = 331;

    // ---- Run-time ----
    ZorvaEngine::GameObject* tooltipTarget = nullptr;
    float tooltipDueTime = 0.0f;
    ZorvaEngine::Camera* engineCameraCache = nullptr;
    bool mouseEmulatesTouch = false;

    // ---- Static state ----
    static GrowableList<UICamera*>* activeCameras;
    static void (*customInputHook)();
    static bool tooltipsEnabled;
    static ZorvaEngine::Vector2 lastPointerPosition;
    static ZorvaEngine::RaycastHit lastRaycastHit;
    static UICamera* processingCamera;
    static ZorvaEngine::Camera* eventCamera;
    static int32_t activePointerId;
    static UIPointerState* activePointer;
    static bool textFieldFocused;
    static ZorvaEngine::GameObject* eventObserver;
    static ZorvaEngine::GameObject* missReceiver;
    static ZorvaEngine::GameObject* selectionObject;
    static ZorvaEngine::GameObject* pendingSelection;
    static GrowableList<UIHighlightEntry*>* highlightEntries;
    static scripthost::ArrayOf<UIPointerState*>* mouseButtons;
    static ZorvaEngine::GameObject* hoverObject;
    static UIPointerState* keyPointer;
    static float nextAxisEventTime;
    static bool inDragNotice;
    static ZorvaEngine::GameObject* pointedObject;
    // Scratch of the ray cast, emptied after every use (the hit records hold no references the collector
    // must see beyond the cast).
    static std::vector<UIDepthEntry> depthScratch;
    // Finger records by id; the records are also held in fingerRecords so the collector sees them.
    static std::map<int32_t, UIPointerState*> touchesById;
    static GrowableList<UIPointerState*>* fingerRecords;

    // Back to the class initialiser's state (tests, reloads).
    static void ResetClassState();

    // ---- Properties and lookups ----
    ZorvaEngine::Camera* engineCamera();
    bool IsEventOwner();
    static UICamera* eventOwner();
    static ZorvaEngine::Camera* firstEngineCamera();
    static ZorvaEngine::GameObject* GetSelection() { return selectionObject; }
    static void SetSelection(ZorvaEngine::GameObject* value);
    static UICamera* FindForLayer(int32_t layer);
    static int32_t CompareByDepth(UICamera* a, UICamera* b);
    static bool CastPointer(ZorvaEngine::Vector3 screenPoint, ZorvaEngine::RaycastHit* hit);
    static bool PassesPanelClip(const ZorvaEngine::RaycastHit& hit);
    static void SendNotice(ZorvaEngine::GameObject* target, const char* name, scripthost::ManagedObject* argument);
    static bool HasHighlight(ZorvaEngine::GameObject* object);
    static void ChangeHighlight(ZorvaEngine::GameObject* object, bool on);
    static int32_t pressedPointerCount();
    static int32_t draggingPointerCount();
    static UIPointerState* MouseRecord(int32_t button);

    // ---- Passes ----
    static UIPointerState* PointerForFinger(int32_t fingerId);
    static void ForgetFinger(int32_t fingerId);
    static int32_t KeyStep(int32_t up, int32_t down);
    static int32_t KeyStep(int32_t up1, int32_t up2, int32_t down1, int32_t down2);
    static int32_t AxisStep(scripthost::ManagedString* axisName);
    void PollMouse();
    void PollTouches();
    void PollKeys();
    void StepPointer(bool pressedNow, bool releasedNow);
    void SetTooltipShown(bool show);
    // The end-of-frame step of a selection change.
    void ApplyPendingSelectionNow();

    // ---- Engine callbacks ----
    void Construct();
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnApplicationQuit();
    void FixedUpdate();
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UICamera>& c);

  private:
    void CloseTooltip();
    static void CompleteCast(bool hit);
};
} // namespace Toolkit
