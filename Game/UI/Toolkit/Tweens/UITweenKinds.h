#pragma once
// The eleven interface tween kinds: each animates one property of its object between startValue and endValue
// (the base supplies time, easing, repeat and finish). StartOn launches the kind on an object towards an end
// value from the property's current value; a length of 0 or less applies the end value at once (finished)
// without running the tween or its finish report. Targets are found lazily and searched again when gone.

#include "Game/UI/Toolkit/Tweens/UITweenBase.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cstdint>

namespace Toolkit
{
class UIWidget;
class UIPanel;
class UILayoutTable;

// The shared start of the kinds' StartOn: launch, capture the start value, set the end value, and apply at
// once when the length is 0 or less.
template <class K, class V> K* StartTweenOn(ZorvaEngine::GameObject* object, float length, V endValue)
{
    K* tween = UITweenBase::Launch<K>(object, length);
    if (tween == nullptr)
        return nullptr;
    tween->startValue = tween->get_value();
    tween->endValue = endValue;
    if (length <= 0.0f)
    {
        tween->ApplyProgress(1.0f, true);
        tween->set_enabled(false);
    }
    return tween;
}

class UIAlphaTween : public UITweenBase
{
    ZORVA_SCRIPT_CLASS(UIAlphaTween, UITweenBase, "Toolkit", "UIAlphaTween")
  public:
    float startValue = 1.0f;
    float endValue = 1.0f;
    UIWidget* targetWidget = nullptr;
    UIPanel* targetPanel = nullptr;

    void Awake() override;
    float get_value();
    void set_value(float value);
    void ApplyValue(float value, bool finished) override;
    static UIAlphaTween* StartOn(ZorvaEngine::GameObject* object, float length, float alpha);
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIAlphaTween>& c);
};

class UIColorTween : public UITweenBase
{
    ZORVA_SCRIPT_CLASS(UIColorTween, UITweenBase, "Toolkit", "UIColorTween")
  public:
    ZorvaEngine::Color startValue = ZorvaEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    ZorvaEngine::Color endValue = ZorvaEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    UIWidget* targetWidget = nullptr;
    ZorvaEngine::Material* targetMaterial = nullptr;
    ZorvaEngine::Light* targetLight = nullptr;

    void Awake() override;
    ZorvaEngine::Color get_value();
    void set_value(ZorvaEngine::Color value);
    void ApplyValue(float value, bool finished) override;
    static UIColorTween* StartOn(ZorvaEngine::GameObject* object, float length, ZorvaEngine::Color color);
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIColorTween>& c);
};

// The two camera kinds: the object's camera, found on first use.
class UIFieldOfViewTween : public UITweenBase
{
    ZORVA_SCRIPT_CLASS(UIFieldOfViewTween, UITweenBase, "Toolkit", "UIFieldOfViewTween")
  public:
    float startValue = 45.0f;
    float endValue = 45.0f;
    ZorvaEngine::Camera* targetCamera = nullptr;

    ZorvaEngine::Camera* GetCamera();
    float get_value();
    void set_value(float value);
    void ApplyValue(float value, bool finished) override;
    static UIFieldOfViewTween* StartOn(ZorvaEngine::GameObject* object, float length, float degrees);
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIFieldOfViewTween>& c);
};

class UIOrthoSizeTween : public UITweenBase
{
    ZORVA_SCRIPT_CLASS(UIOrthoSizeTween, UITweenBase, "Toolkit", "UIOrthoSizeTween")
  public:
    float startValue = 1.0f;
    float endValue = 1.0f;
    ZorvaEngine::Camera* targetCamera = nullptr;

    ZorvaEngine::Camera* GetCamera();
    float get_value();
    void set_value(float value);
    void ApplyValue(float value, bool finished) override;
    static UIOrthoSizeTween* StartOn(ZorvaEngine::GameObject* object, float length, float size);
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIOrthoSizeTween>& c);
};

// The widget-size kinds: the widget on the object, found on first use; with refreshTable they ask the table
// layout above them to lay out again after each write.
class UIHeightTween : public UITweenBase
{
    ZORVA_SCRIPT_CLASS(UIHeightTween, UITweenBase, "Toolkit", "UIHeightTween")
  public:
    int32_t startValue = 100;
    int32_t endValue = 100;
    bool refreshTable = false;
    UIWidget* targetWidget = nullptr;
    UILayoutTable* layoutTable = nullptr;

    UIWidget* GetWidget();
    int32_t get_value();
    void set_value(int32_t value);
    void ApplyValue(float value, bool finished) override;
    static UIHeightTween* StartOn(UIWidget* widget, float length, int32_t height);
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIHeightTween>& c);
};

class UIWidthTween : public UITweenBase
{
    ZORVA_SCRIPT_CLASS(UIWidthTween, UITweenBase, "Toolkit", "UIWidthTween")
  public:
    int32_t startValue = 100;
    int32_t endValue = 100;
    bool refreshTable = false;
    UIWidget* targetWidget = nullptr;
    UILayoutTable* layoutTable = nullptr;

    UIWidget* GetWidget();
    int32_t get_value();
    void set_value(int32_t value);
    void ApplyValue(float value, bool finished) override;
    static UIWidthTween* StartOn(UIWidget* widget, float length, int32_t width);
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIWidthTween>& c);
};

class UIPositionTween : public UITweenBase
{
    ZORVA_SCRIPT_CLASS(UIPositionTween, UITweenBase, "Toolkit", "UIPositionTween")
  public:
    ZorvaEngine::Vector3 startValue;
    ZorvaEngine::Vector3 endValue;
    ZorvaEngine::Transform* targetTransform = nullptr;

    ZorvaEngine::Transform* GetTransform();
    ZorvaEngine::Vector3 get_value();
    void set_value(ZorvaEngine::Vector3 value);
    void ApplyValue(float value, bool finished) override;
    static UIPositionTween* StartOn(ZorvaEngine::GameObject* object, float length, ZorvaEngine::Vector3 position);
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIPositionTween>& c);
};

// Euler angles in degrees, interpolated as rotations.
class UIRotationTween : public UITweenBase
{
    ZORVA_SCRIPT_CLASS(UIRotationTween, UITweenBase, "Toolkit", "UIRotationTween")
  public:
    ZorvaEngine::Vector3 startValue;
    ZorvaEngine::Vector3 endValue;
    ZorvaEngine::Transform* targetTransform = nullptr;

    ZorvaEngine::Transform* GetTransform();
    ZorvaEngine::Quaternion get_value();
    void set_value(ZorvaEngine::Quaternion value);
    void ApplyValue(float value, bool finished) override;
    static UIRotationTween* StartOn(ZorvaEngine::GameObject* object, float length, ZorvaEngine::Quaternion rotation);
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIRotationTween>& c);
};

class UIScaleTween : public UITweenBase
{
    ZORVA_SCRIPT_CLASS(UIScaleTween, UITweenBase, "Toolkit", "UIScaleTween")
  public:
    ZorvaEngine::Vector3 startValue = ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f);
    ZorvaEngine::Vector3 endValue = ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f);
    bool refreshTable = false;
    ZorvaEngine::Transform* targetTransform = nullptr;
    UILayoutTable* layoutTable = nullptr;

    ZorvaEngine::Transform* GetTransform();
    ZorvaEngine::Vector3 get_value();
    void set_value(ZorvaEngine::Vector3 value);
    void ApplyValue(float value, bool finished) override;
    static UIScaleTween* StartOn(ZorvaEngine::GameObject* object, float length, ZorvaEngine::Vector3 scale);
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIScaleTween>& c);
};

// Moves, turns and scales its object from a start transform (or where it was at its first update) to an end
// transform, optionally re-parenting it to the end transform when finished.
class UITransformTween : public UITweenBase
{
    ZORVA_SCRIPT_CLASS(UITransformTween, UITweenBase, "Toolkit", "UITransformTween")
  public:
    ZorvaEngine::Transform* startValue = nullptr;
    ZorvaEngine::Transform* endValue = nullptr;
    bool reparentOnFinish = false;
    ZorvaEngine::Transform* targetTransform = nullptr;
    ZorvaEngine::Vector3 initialPosition;
    ZorvaEngine::Quaternion initialRotation;
    ZorvaEngine::Vector3 initialScale;

    void ApplyValue(float value, bool finished) override;
    static UITransformTween* StartOn(ZorvaEngine::GameObject* object, float length, ZorvaEngine::Transform* to);
    static UITransformTween* StartOn(ZorvaEngine::GameObject* object, float length, ZorvaEngine::Transform* from,
                                     ZorvaEngine::Transform* to);
    static void DeclareScriptMembers(scripthost::ClassBuilder<UITransformTween>& c);
};

// The object's audio source, else the first one below it; the source is enabled exactly while its volume is
// above 0.01.
class UIVolumeTween : public UITweenBase
{
    ZORVA_SCRIPT_CLASS(UIVolumeTween, UITweenBase, "Toolkit", "UIVolumeTween")
  public:
    float startValue = 1.0f;
    float endValue = 1.0f;
    ZorvaEngine::AudioSource* targetSource = nullptr;

    ZorvaEngine::AudioSource* GetSource();
    float get_value();
    void set_value(float value);
    void ApplyValue(float value, bool finished) override;
    static UIVolumeTween* StartOn(ZorvaEngine::GameObject* object, float length, float volume);
    static void DeclareScriptMembers(scripthost::ClassBuilder<UIVolumeTween>& c);
};

void DeclareTweenKindClasses(scripthost::ModuleBuilder& m);
} // namespace Toolkit
