#pragma once
// UIValueSlider: the value control used as a progress bar (driven by code) and as a slider (driven by touches
// and arrow keys). Its value from 0 to 1, optionally snapped to a number of steps, sizes a foreground widget
// (or scales a foreground object, or fills a filled sprite) along one axis and moves an optional thumb to the
// end of the fill. Changes go to the change callbacks or, when none is usable, as a message to a configured
// object. UISoundLevelSlider binds a slider to the toolkit's interface sound level.

#include "Game/UI/Toolkit/Controls/UIControlBase.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>

namespace ZorvaEngine
{
class BoxCollider;
}

namespace Toolkit
{
class UIWidget;
class UISpriteWidget;

class UIValueSlider : public UIControlBase
{
    ZORVA_SCRIPT_CLASS(UIValueSlider, UIControlBase, "Toolkit", "UIValueSlider")
  public:
    // UIValueSlider/Axis.
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    // Below this value the fill counts as empty (a plain foreground widget is hidden).
    static constexpr float kEmptyValue = 0.001f;
    // The arrow-key step of a continuous slider.
    static constexpr float kContinuousKeyStep = 0.125f;

    // ---- Configuration ----
    ZorvaEngine::Transform* foreground = nullptr;
    ZorvaEngine::Transform* thumb = nullptr;
    UICallback::List* changeCallbacks = nullptr;
    ZorvaEngine::GameObject* messageTarget = nullptr;
    scripthost::ManagedString* messageName = nullptr; // Notice::SliderChanged unless data names another
    Axis direction = Axis::Horizontal;
    int32_t stepCount = 0;
    float rawValue = 1.0f;
    // (0, 0): taken from the foreground (or the box collider) by Init.
    ZorvaEngine::Vector2 fullSize;
    ZorvaEngine::Vector2 centerOffset;

    // ---- Run-time ----
    ZorvaEngine::BoxCollider* boxCollider = nullptr;
    ZorvaEngine::Transform* cachedTransform = nullptr;
    ZorvaEngine::Transform* foregroundTransform = nullptr;
    UIWidget* foregroundWidget = nullptr;
    UISpriteWidget* foregroundSprite = nullptr;
    bool initialised = false;

    // The slider whose change is being reported, none otherwise.
    static UIValueSlider* current;

    UICallback::List* GetChangeCallbacks();
    // The snapped value.
    float GetValue() const;
    void SetValue(float value) { Set(value, false); }
    ZorvaEngine::Vector2 GetFullSize() const { return fullSize; }
    void SetFullSize(ZorvaEngine::Vector2 size);
    void Set(float value, bool force);
    void ForceUpdate() { Set(rawValue, true); }
    // Sets the value from the active pointer's position on the slider's plane.
    void UpdateDrag();
    void Init();

    void Awake();
    void Start();
    void OnPressChanged(bool pressed);
    void OnDragDelta(ZorvaEngine::Vector2 delta);
    void OnKeyCommand(int32_t key);

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIValueSlider>& c);

  private:
    void Report(float value);
    static void OnThumbPress(scripthost::ManagedObject* target, ZorvaEngine::GameObject* sender, bool pressed);
    static void OnThumbDrag(scripthost::ManagedObject* target, ZorvaEngine::GameObject* sender,
                            ZorvaEngine::Vector2 delta);
};

// Binds the slider on its object to the interface sound level: the slider starts at the stored level and every
// change of it is stored.
class UISoundLevelSlider : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UISoundLevelSlider, ZorvaEngine::MonoBehaviour, "Toolkit", "UISoundLevelSlider")
  public:
    UIValueSlider* slider = nullptr;

    void Awake();
    // The change callback: stores the reporting slider's value as the sound level.
    void OnSliderChange();
    static void DeclareScriptMembers(scripthost::ClassBuilder<UISoundLevelSlider>& c);
};

void DeclareValueSliderClasses(scripthost::ModuleBuilder& m);
} // namespace Toolkit
