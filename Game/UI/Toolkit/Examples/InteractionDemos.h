#pragma once
// The toolkit's interaction demonstrations: a chat box over an input field and a text feed, a texture fetched
// from an address, drag and drop of widgets onto drop areas and spawn surfaces, a scene-loading button, a
// colour picker, a typewriter text reveal, a slider-driven tint, a language picker and a shader-detail switch.
// The game uses none of them. Set-up that other behaviours rely on (the drag layer's root, the draggable's
// transform) runs when the behaviour wakes, the rest at Start. Main thread only.

#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace ZorvaEngine
{
class Texture2D;
}

namespace Toolkit
{
class UIInputField;
class UIPopupMenu;
class UIRootScaler;
class UITextFeed;
class UITextWidget;
class UIValueSlider;
class UIWidget;

class DemoChatBox : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoChatBox, ZorvaEngine::MonoBehaviour, "Toolkit", "DemoChatBox")
  public:
    static constexpr int32_t kConfirmKey = 13; // Return
    static constexpr int32_t kSampleLines = 30;

    UITextFeed* textList = nullptr;
    bool fillSampleLines = false;
    UIInputField* inputField = nullptr;
    // Set by a submit, so the release of the key that submitted does not reopen the field.
    bool skipNextConfirm = false;

    void Start();
    void Update();
    // The input field's submit callback.
    void OnSubmit();
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoChatBox>& c);
};

// Shows the picture at `url` (http, https or file) in the texture widget of its object.
class DemoTextureFetch : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoTextureFetch, ZorvaEngine::MonoBehaviour, "Toolkit", "DemoTextureFetch")
  public:
    scripthost::ManagedString* url = nullptr; // null: the TextureFetchDefaultUrl setting
    ZorvaEngine::Texture2D* texture = nullptr;

    void Start();
    void OnDestroy();
    // The download's end: the texture into the widget.
    void ShowTexture(ZorvaEngine::Texture2D* fetched);
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoTextureFetch>& c);
};

// A marker: draggables dropped on its collider move under it.
class DemoDropArea : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoDropArea, ZorvaEngine::MonoBehaviour, "Toolkit", "DemoDropArea")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoDropArea>&) {}
};

// The parent of whatever is being dragged (so it draws above everything else).
class DemoDragLayer : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoDragLayer, ZorvaEngine::MonoBehaviour, "Toolkit", "DemoDragLayer")
  public:
    static ZorvaEngine::Transform* layerRoot;
    void Awake();
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoDragLayer>& c);
};

class DemoDraggable : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoDraggable, ZorvaEngine::MonoBehaviour, "Toolkit", "DemoDraggable")
  public:
    static constexpr int32_t kDragDrawOrderRaise = 100;

    ZorvaEngine::GameObject* spawnPrefab = nullptr; // what a spawn surface makes of it
    ZorvaEngine::Transform* cachedTransform = nullptr;
    ZorvaEngine::Transform* previousParent = nullptr;
    UIRootScaler* rootScaler = nullptr;
    bool pressed = false;
    int32_t pointerId = 0; // the finger that holds it; others are ignored
    bool dragging = false;
    bool tookPressLock = false;

    void Awake();
    void OnPressChanged(bool isPressed);
    void OnDragDelta(ZorvaEngine::Vector2 delta);
    void Drop();
    void RaiseDrawOrders(int32_t amount);
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoDraggable>& c);
};

// Turns a dropped draggable into a clone of its spawn prefab at the hit point.
class DemoSpawnSurface : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoSpawnSurface, ZorvaEngine::MonoBehaviour, "Toolkit", "DemoSpawnSurface")
  public:
    bool alignToNormal = false;
    void OnDropReceived(ZorvaEngine::GameObject* dropped);
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoSpawnSurface>& c);
};

class DemoSceneButton : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoSceneButton, ZorvaEngine::MonoBehaviour, "Toolkit", "DemoSceneButton")
  public:
    scripthost::ManagedString* sceneName = nullptr;
    void OnActivated();
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoSceneButton>& c);
};

// Colours its widget after the name a popup menu chose (ColorChoiceTexts); other names change nothing.
class DemoColorPicker : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoColorPicker, ZorvaEngine::MonoBehaviour, "Toolkit", "DemoColorPicker")
  public:
    UIWidget* widget = nullptr;
    // The popup menu's selection message (SelectionChangedMessage).
    void OnSelectionChange(scripthost::ManagedString* choice);
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoColorPicker>& c);
};

// Types its label's text out at charsPerSecond, pausing four times as long after a line feed, '!', '.', '?'.
class DemoTextReveal : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoTextReveal, ZorvaEngine::MonoBehaviour, "Toolkit", "DemoTextReveal")
  public:
    int32_t charsPerSecond = 40; // below 1 counts as 1
    UITextWidget* label = nullptr;
    scripthost::ManagedString* fullText = nullptr;
    int32_t shown = 0;
    float nextCharTime = 0.0f; // game time

    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoTextReveal>& c);
};

// Tints a sprite along a colour ramp after a slider's value (keeping the sprite's alpha).
class DemoSliderTint : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoSliderTint, ZorvaEngine::MonoBehaviour, "Toolkit", "DemoSliderTint")
  public:
    UIWidget* sprite = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Color>* ramp = nullptr; // null: red, yellow, green (made at Start)
    UIValueSlider* slider = nullptr;

    void Start();
    void Update();
    void ApplyTint();
    // The ramp's colour at value 0 .. 1 (ramp[0] for values below 0, the last entry past the end).
    static ZorvaEngine::Color RampColor(scripthost::ArrayOf<ZorvaEngine::Color>* ramp, float value);
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoSliderTint>& c);
};

// Fills its popup menu with the language table's languages and switches the language on a choice.
class DemoLanguagePicker : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoLanguagePicker, ZorvaEngine::MonoBehaviour, "Toolkit", "DemoLanguagePicker")
  public:
    UIPopupMenu* popupList = nullptr;
    void Start();
    // The choice function: the language of the popup list reporting the change (UIPopupMenu::current).
    void OnChoice();
    static void ChoiceFunction(scripthost::ManagedObject* target);
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoLanguagePicker>& c);
};

// Keeps the global shader level of detail at (quality level + 1) × 100.
class DemoShaderDetail : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(DemoShaderDetail, ZorvaEngine::MonoBehaviour, "Toolkit", "DemoShaderDetail")
  public:
    int32_t appliedLevel = 600; // quality level 5 counts as applied
    void Update();
    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoShaderDetail>& c);
};

void DeclareInteractionDemoClasses(scripthost::ModuleBuilder& m);
} // namespace Toolkit
