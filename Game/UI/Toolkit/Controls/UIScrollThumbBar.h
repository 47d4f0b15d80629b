#pragma once
// UIScrollThumbBar: a bar control made of a background sprite and a thumb sprite inside it. Its value (0..1)
// places the thumb along the bar and its bar size (0..1) sizes the thumb against the free background length.
// Pressing the background jumps the value to the pressed point; dragging the thumb moves it by the pointer's
// travel. Scroll areas drive it and listen to it; any code can listen to its changes.

#include "Game/UI/Toolkit/Controls/UIControlBase.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>

namespace Toolkit
{
class UISpriteWidget;

class UIScrollThumbBar : public UIControlBase
{
    ZORVA_SCRIPT_CLASS(UIScrollThumbBar, UIControlBase, "Toolkit", "UIScrollThumbBar")
  public:
    // UIScrollThumbBar/Axis.
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };

    UICallback::List* changeCallbacks = nullptr;
    UICallbackFunction* dragFinishedHandler = nullptr;
    UISpriteWidget* background = nullptr;
    UISpriteWidget* foreground = nullptr;
    ZorvaEngine::Transform* cachedTransform = nullptr;
    ZorvaEngine::Camera* cachedCamera = nullptr;
    Axis direction = Axis::Horizontal;
    bool inverted = false;
    float scrollValue = 0.0f;
    float barSize = 1.0f;
    bool needsRefresh = false;
    ZorvaEngine::Vector2 pressScreenPoint;

    // The bar whose change callbacks are running, none otherwise.
    static UIScrollThumbBar* current;

    UICallback::List* GetChangeCallbacks();
    UISpriteWidget* GetBackground() const { return background; }
    void SetBackground(UISpriteWidget* value);
    UISpriteWidget* GetForeground() const { return foreground; }
    void SetForeground(UISpriteWidget* value);
    Axis GetDirection() const { return direction; }
    void SetDirection(Axis value);
    bool GetInverted() const { return inverted; }
    void SetInverted(bool value);
    float GetScrollValue() const { return scrollValue; }
    void SetScrollValue(float value);
    float GetBarSize() const { return barSize; }
    void SetBarSize(float value);
    float GetAlpha();
    void SetAlpha(float value);
    void SetDragFinishedHandler(UICallbackFunction* handler) { dragFinishedHandler = handler; }

    void ScreenToValue(ZorvaEngine::Vector2 screenPoint);
    void Refresh();

    void Start();
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIScrollThumbBar>& c);

  private:
    ZorvaEngine::Transform* OwnTransform();
    void NotifyChange();
    static void OnBackgroundPress(scripthost::ManagedObject* target, ZorvaEngine::GameObject* sender, bool pressed);
    static void OnBackgroundDrag(scripthost::ManagedObject* target, ZorvaEngine::GameObject* sender,
                                 ZorvaEngine::Vector2 delta);
    static void OnThumbPress(scripthost::ManagedObject* target, ZorvaEngine::GameObject* sender, bool pressed);
    static void OnThumbDrag(scripthost::ManagedObject* target, ZorvaEngine::GameObject* sender,
                            ZorvaEngine::Vector2 delta);
};
} // namespace Toolkit
