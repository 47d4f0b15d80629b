/*
 * Connects the shared tween clock to concrete properties: alpha, colour, camera view, widget size,
 * transform and volume. A step reaches a kind through ApplyValue, which mixes its two end values
 * by the shaped factor and writes the result to a target found on the object or below it and then
 * cached. Kinds that need a camera, widget or audio source switch themselves off when there is
 * none, so the complaint is not repeated each frame. The StartOn functions launch a kind from
 * code, and the size and scale kinds can also ask a layout table above them to follow the change.
 */
#include "Game/UI/Toolkit/Tweens/UITweenKinds.h"

#include "Game/UI/Toolkit/Controls/UILayoutTable.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Tweens/TweenLiterals.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

namespace Toolkit
{
namespace api = ZorvaEngine;
using api::Color;
using api::Quaternion;
using api::Vector3;

namespace
{
// The test for a usable target throughout this code. A pointer that is set can still fail it,
// which is why the getters below return an explicit nullptr instead of the cached pointer.
bool KindPresent(api::Object* object)
{
    return UIToolkitTools::IsPresent(object);
}

// start × (1 − v) + end × v, without clamping.
float Blend(float from, float to, float v)
{
    // At v = 1 the first term vanishes and the result is the end value itself. A shaping curve may
    // overshoot: from 100 to 200 with v = 1.1 gives −10 + 220 = 210.
    return from * (1.0f - v) + to * v;
}
Vector3 Blend(Vector3 from, Vector3 to, float v)
{
    return Vector3(Blend(from.x, to.x, v), Blend(from.y, to.y, v), Blend(from.z, to.z, v));
}

// A kind without the widget or camera it drives: one warning, and the tween stops.
void MissingTarget(UITweenBase* tween, const char* text)
{
    api::Debug::LogWarning(scripthost::NewStringFromUtf8(text), tween);
    // Disabling ends the per-frame updates, which would otherwise log the same warning at each
    // step.
    tween->set_enabled(false);
}

// The table refresh of the size kinds: the table above the object is asked to lay out again; without one
// the refresh is switched off for good.
void RefreshTable(UITweenBase* tween, bool& refreshTable, UILayoutTable*& table)
{
    if (!refreshTable)
        return;
    if (!KindPresent(table))
    {
        // Both references are fields of the calling tween, so the search upwards is not repeated
        // once a table is found, nor once the switch below has been cleared.
        table = UIToolkitTools::FindUpwards<UILayoutTable>(tween->get_gameObject());
        if (!KindPresent(table))
        {
            refreshTable = false;
            return;
        }
    }
    // Only raises a flag, so several tweens under one table can ask in the same frame without each
    // forcing a layout.
    table->repositionRequested = true;
}

// Fills the caller's own field on first use and again if the cached transform is no longer
// present, so the transform kinds need no Awake of their own.
api::Transform* OwnTransform(UITweenBase* tween, api::Transform*& cached)
{
    if (!KindPresent(cached))
        cached = tween->get_transform();
    return cached;
}
} // namespace

// ---- Alpha ----------------------------------------------------------------------------------------------

void UIAlphaTween::Awake()
{
    UITweenBase::Awake();
    // A panel on the object itself takes precedence; the search for a widget among the children
    // happens only without one. The base Awake has to run as well, since it supplies the callback
    // list and the curve.
    targetPanel = GetComponent<UIPanel>();
    if (!KindPresent(targetPanel))
    {
        targetPanel = nullptr;
        targetWidget = get_gameObject()->GetComponentInChildren<UIWidget>();
    }
}

// Reads from the same target that set_value writes to, in the same order of preference. With
// neither target it reports 0.
float UIAlphaTween::get_value()
{
    if (KindPresent(targetWidget))
        return targetWidget->GetColor().a;
    if (KindPresent(targetPanel))
        return targetPanel->GetAlpha();
    return 0.0f;
}

void UIAlphaTween::set_value(float value)
{
    if (KindPresent(targetWidget))
        targetWidget->SetAlpha(value);
    else if (KindPresent(targetPanel))
        targetPanel->SetAlpha(value);
}

void UIAlphaTween::ApplyValue(float value, bool)
{
    // Lerp keeps its factor within 0 and 1, unlike Blend, so a curve that overshoots to 1.1 still
    // gives endValue and alpha stays between the two ends.
    set_value(api::Mathf::Lerp(startValue, endValue, value));
}

UIAlphaTween* UIAlphaTween::StartOn(api::GameObject* object, float length, float alpha)
{
    return StartTweenOn<UIAlphaTween>(object, length, alpha);
}

void UIAlphaTween::DeclareScriptMembers(scripthost::ClassBuilder<UIAlphaTween>& c)
{
    using T = UIAlphaTween;
    c.Field<&T::startValue>("startValue")
        .Field<&T::endValue>("endValue")
        .Field<&T::targetWidget>("targetWidget", scripthost::kFieldPrivate)
        .Field<&T::targetPanel>("targetPanel", scripthost::kFieldPrivate)
        .Property<&T::get_value, &T::set_value>("value")
        .Method<&T::StartOn>("StartOn");
}

// ---- Colour ---------------------------------------------------------------------------------------------

void UIColorTween::Awake()
{
    UITweenBase::Awake();
    api::GameObject* object = get_gameObject();
    // Unlike the alpha kind, this one collects all the targets it can find instead of stopping at
    // the first. The casts give null for a missing or different component, and the later presence
    // tests then skip it.
    targetWidget = object->GetComponentInChildren<UIWidget>();
    if (auto* renderer = dynamic_cast<api::Renderer*>(object->get_renderer()); KindPresent(renderer))
        targetMaterial = renderer->get_material();
    targetLight = dynamic_cast<api::Light*>(object->get_light());
}

// Only one target can answer, so the order widget, light, material decides. set_value writes to
// all that are present, so after a step they share one colour even if they began with different
// ones.
Color UIColorTween::get_value()
{
    if (KindPresent(targetWidget))
        return targetWidget->GetColor();
    if (KindPresent(targetLight))
        return targetLight->get_color();
    if (KindPresent(targetMaterial))
        return targetMaterial->get_color();
    return Color(0.0f, 0.0f, 0.0f, 1.0f);
}

void UIColorTween::set_value(Color value)
{
    if (KindPresent(targetWidget))
        targetWidget->SetColor(value);
    if (KindPresent(targetMaterial))
        targetMaterial->set_color(value);
    if (KindPresent(targetLight))
    {
        targetLight->set_color(value);
        // A light that is almost black is switched off, and comes back on when the colour
        // brightens. Alpha does not count: (0.003, 0.003, 0.003) sums to 0.009 and turns it off,
        // whatever the alpha.
        targetLight->set_enabled(value.r + value.g + value.b > 0.01f);
    }
}

void UIColorTween::ApplyValue(float value, bool)
{
    // As with alpha, the clamped Lerp keeps an overshooting curve from pushing channels past the
    // end colours.
    set_value(Color::Lerp(startValue, endValue, value));
}

UIColorTween* UIColorTween::StartOn(api::GameObject* object, float length, Color color)
{
    return StartTweenOn<UIColorTween>(object, length, color);
}

void UIColorTween::DeclareScriptMembers(scripthost::ClassBuilder<UIColorTween>& c)
{
    using T = UIColorTween;
    c.Field<&T::startValue>("startValue")
        .Field<&T::endValue>("endValue")
        .Field<&T::targetWidget>("targetWidget", scripthost::kFieldPrivate)
        .Field<&T::targetMaterial>("targetMaterial", scripthost::kFieldPrivate)
        .Field<&T::targetLight>("targetLight", scripthost::kFieldPrivate)
        .Property<&T::get_value, &T::set_value>("value")
        .Method<&T::StartOn>("StartOn");
}

// ---- Camera kinds ---------------------------------------------------------------------------------------

api::Camera* UIFieldOfViewTween::GetCamera()
{
    if (!KindPresent(targetCamera))
        targetCamera = dynamic_cast<api::Camera*>(get_gameObject()->get_camera());
    return KindPresent(targetCamera) ? targetCamera : nullptr;
}

float UIFieldOfViewTween::get_value()
{
    api::Camera* camera = GetCamera();
    return camera != nullptr ? camera->get_fieldOfView() : 0.0f;
}

void UIFieldOfViewTween::set_value(float value)
{
    if (api::Camera* camera = GetCamera())
        camera->set_fieldOfView(value);
}

void UIFieldOfViewTween::ApplyValue(float value, bool)
{
    // Checked before writing because set_value does nothing without a camera; the tween would
    // otherwise run on silently to its end.
    if (GetCamera() == nullptr)
        return MissingTarget(this, FieldOfViewTweenNoCameraText);
    set_value(Blend(startValue, endValue, value));
}

UIFieldOfViewTween* UIFieldOfViewTween::StartOn(api::GameObject* object, float length, float degrees)
{
    return StartTweenOn<UIFieldOfViewTween>(object, length, degrees);
}

void UIFieldOfViewTween::DeclareScriptMembers(scripthost::ClassBuilder<UIFieldOfViewTween>& c)
{
    using T = UIFieldOfViewTween;
    c.Field<&T::startValue>("startValue")
        .Field<&T::endValue>("endValue")
        .Field<&T::targetCamera>("targetCamera", scripthost::kFieldPrivate)
        .Property<&T::get_value, &T::set_value>("value")
        .Method<&T::StartOn>("StartOn");
}

// Same lookup as in the field of view kind, with a cache of its own, so both kinds can drive one
// camera side by side.
api::Camera* UIOrthoSizeTween::GetCamera()
{
    if (!KindPresent(targetCamera))
        targetCamera = dynamic_cast<api::Camera*>(get_gameObject()->get_camera());
    return KindPresent(targetCamera) ? targetCamera : nullptr;
}

float UIOrthoSizeTween::get_value()
{
    api::Camera* camera = GetCamera();
    return camera != nullptr ? camera->get_orthographicSize() : 0.0f;
}

void UIOrthoSizeTween::set_value(float value)
{
    if (api::Camera* camera = GetCamera())
        camera->set_orthographicSize(value);
}

void UIOrthoSizeTween::ApplyValue(float value, bool)
{
    // Stops the tween with a warning here, while get_value and set_value tolerate a missing camera
    // quietly.
    if (GetCamera() == nullptr)
        return MissingTarget(this, OrthoSizeTweenNoCameraText);
    set_value(Blend(startValue, endValue, value));
}

UIOrthoSizeTween* UIOrthoSizeTween::StartOn(api::GameObject* object, float length, float size)
{
    return StartTweenOn<UIOrthoSizeTween>(object, length, size);
}

void UIOrthoSizeTween::DeclareScriptMembers(scripthost::ClassBuilder<UIOrthoSizeTween>& c)
{
    using T = UIOrthoSizeTween;
    c.Field<&T::startValue>("startValue")
        .Field<&T::endValue>("endValue")
        .Field<&T::targetCamera>("targetCamera", scripthost::kFieldPrivate)
        .Property<&T::get_value, &T::set_value>("value")
        .Method<&T::StartOn>("StartOn");
}

// ---- Widget sizes ---------------------------------------------------------------------------------------

UIWidget* UIHeightTween::GetWidget()
{
    if (!KindPresent(targetWidget))
        targetWidget = GetComponent<UIWidget>();
    return KindPresent(targetWidget) ? targetWidget : nullptr;
}

int32_t UIHeightTween::get_value()
{
    UIWidget* widget = GetWidget();
    return widget != nullptr ? widget->GetHeight() : 0;
}

void UIHeightTween::set_value(int32_t value)
{
    if (UIWidget* widget = GetWidget())
        widget->SetHeight(value);
}

void UIHeightTween::ApplyValue(float value, bool)
{
    if (GetWidget() == nullptr)
        return MissingTarget(this, HeightTweenNoWidgetText);
    // Mixed as floats and rounded, because truncating would lag behind: from 10 to 21 at 0.7 the
    // mix is 17.7, which gives 18 and not 17.
    set_value(api::Mathf::RoundToInt(Blend(static_cast<float>(startValue), static_cast<float>(endValue), value)));
    // Asked for at each step, not just the last, so the rows around the widget move along while it
    // grows or shrinks.
    RefreshTable(this, refreshTable, layoutTable);
}

UIHeightTween* UIHeightTween::StartOn(UIWidget* widget, float length, int32_t height)
{
    // The widget must be tested first, since its object is fetched from it in the call below.
    if (!KindPresent(widget))
        return nullptr;
    return StartTweenOn<UIHeightTween>(widget->get_gameObject(), length, height);
}

void UIHeightTween::DeclareScriptMembers(scripthost::ClassBuilder<UIHeightTween>& c)
{
    using T = UIHeightTween;
    // The settings are declared openly and the cached targets as private; get_value and set_value
    // appear to scripts as the single property "value".
    c.Field<&T::startValue>("startValue")
        .Field<&T::endValue>("endValue")
        .Field<&T::refreshTable>("refreshTable")
        .Field<&T::targetWidget>("targetWidget", scripthost::kFieldPrivate)
        .Field<&T::layoutTable>("layoutTable", scripthost::kFieldPrivate)
        .Property<&T::get_value, &T::set_value>("value")
        .Method<&T::StartOn>("StartOn");
}

// Own object only, as for height. The cached widget is looked up afresh if it is no longer
// present.
UIWidget* UIWidthTween::GetWidget()
{
    if (!KindPresent(targetWidget))
        targetWidget = GetComponent<UIWidget>();
    return KindPresent(targetWidget) ? targetWidget : nullptr;
}

int32_t UIWidthTween::get_value()
{
    UIWidget* widget = GetWidget();
    return widget != nullptr ? widget->GetWidth() : 0;
}

void UIWidthTween::set_value(int32_t value)
{
    if (UIWidget* widget = GetWidget())
        widget->SetWidth(value);
}

void UIWidthTween::ApplyValue(float value, bool)
{
    if (GetWidget() == nullptr)
        return MissingTarget(this, WidthTweenNoWidgetText);
    // Shrinking works the same way: from 200 to 101 at 0.25 the mix is 175.25, which gives 175.
    set_value(api::Mathf::RoundToInt(Blend(static_cast<float>(startValue), static_cast<float>(endValue), value)));
    RefreshTable(this, refreshTable, layoutTable);
}

UIWidthTween* UIWidthTween::StartOn(UIWidget* widget, float length, int32_t width)
{
    // Returns null without launching anything, so callers have to test the result before setting
    // further options on it.
    if (!KindPresent(widget))
        return nullptr;
    return StartTweenOn<UIWidthTween>(widget->get_gameObject(), length, width);
}

void UIWidthTween::DeclareScriptMembers(scripthost::ClassBuilder<UIWidthTween>& c)
{
    using T = UIWidthTween;
    c.Field<&T::startValue>("startValue")
        .Field<&T::endValue>("endValue")
        .Field<&T::refreshTable>("refreshTable")
        .Field<&T::targetWidget>("targetWidget", scripthost::kFieldPrivate)
        .Field<&T::layoutTable>("layoutTable", scripthost::kFieldPrivate)
        .Property<&T::get_value, &T::set_value>("value")
        .Method<&T::StartOn>("StartOn");
}

// ---- Transform kinds ------------------------------------------------------------------------------------

api::Transform* UIPositionTween::GetTransform()
{
    return OwnTransform(this, targetTransform);
}

Vector3 UIPositionTween::get_value()
{
    // The position is relative to the parent, so the tween keeps its path when the parent moves.
    // UITransformTween works with world positions instead.
    return GetTransform()->get_localPosition();
}

void UIPositionTween::set_value(Vector3 value)
{
    GetTransform()->set_localPosition(value);
}

void UIPositionTween::ApplyValue(float value, bool)
{
    // Blend does not clamp, so a shaping curve can carry the object past its end and back: from x
    // = 0 to 100, a factor of 1.1 puts it at 110.
    set_value(Blend(startValue, endValue, value));
}

UIPositionTween* UIPositionTween::StartOn(api::GameObject* object, float length, Vector3 position)
{
    return StartTweenOn<UIPositionTween>(object, length, position);
}

void UIPositionTween::DeclareScriptMembers(scripthost::ClassBuilder<UIPositionTween>& c)
{
    using T = UIPositionTween;
    c.Field<&T::startValue>("startValue")
        .Field<&T::endValue>("endValue")
        .Field<&T::targetTransform>("targetTransform", scripthost::kFieldPrivate)
        .Property<&T::get_value, &T::set_value>("value")
        .Method<&T::StartOn>("StartOn");
}

api::Transform* UIRotationTween::GetTransform()
{
    return OwnTransform(this, targetTransform);
}

Quaternion UIRotationTween::get_value()
{
    return GetTransform()->get_localRotation();
}

void UIRotationTween::set_value(Quaternion value)
{
    GetTransform()->set_localRotation(value);
}

void UIRotationTween::ApplyValue(float value, bool)
{
    // The end values are angles, but the turn is made between orientations. Angles of 0 and 360
    // about one axis are the same orientation, so such a pair does not give a full spin.
    set_value(Quaternion::Slerp(Quaternion::Euler(startValue), Quaternion::Euler(endValue), value));
}

UIRotationTween* UIRotationTween::StartOn(api::GameObject* object, float length, Quaternion rotation)
{
    UIRotationTween* tween = Launch<UIRotationTween>(object, length);
    if (tween == nullptr)
        return nullptr;
    // The start is the present rotation, so launching again in the middle of a turn goes on from
    // there. Both ends are turned into angles because that is how this kind stores them, while its
    // value is a quaternion.
    tween->startValue = tween->get_value().get_eulerAngles();
    tween->endValue = rotation.get_eulerAngles();
    if (length <= 0.0f)
    {
        // Without a duration the end is written at once and the tween switched off. Step is not
        // involved here, so this path runs no finish callbacks and sends no finish message.
        tween->ApplyProgress(1.0f, true);
        tween->set_enabled(false);
    }
    return tween;
}

void UIRotationTween::DeclareScriptMembers(scripthost::ClassBuilder<UIRotationTween>& c)
{
    using T = UIRotationTween;
    c.Field<&T::startValue>("startValue")
        .Field<&T::endValue>("endValue")
        .Field<&T::targetTransform>("targetTransform", scripthost::kFieldPrivate)
        .Property<&T::get_value, &T::set_value>("value")
        .Method<&T::StartOn>("StartOn");
}

api::Transform* UIScaleTween::GetTransform()
{
    return OwnTransform(this, targetTransform);
}

Vector3 UIScaleTween::get_value()
{
    return GetTransform()->get_localScale();
}

void UIScaleTween::set_value(Vector3 value)
{
    GetTransform()->set_localScale(value);
}

void UIScaleTween::ApplyValue(float value, bool)
{
    set_value(Blend(startValue, endValue, value));
    // Scaling changes the space the object takes up, so this kind shares the table refresh with
    // the width and height kinds.
    RefreshTable(this, refreshTable, layoutTable);
}

UIScaleTween* UIScaleTween::StartOn(api::GameObject* object, float length, Vector3 scale)
{
    return StartTweenOn<UIScaleTween>(object, length, scale);
}

void UIScaleTween::DeclareScriptMembers(scripthost::ClassBuilder<UIScaleTween>& c)
{
    using T = UIScaleTween;
    c.Field<&T::startValue>("startValue")
        .Field<&T::endValue>("endValue")
        .Field<&T::refreshTable>("refreshTable")
        .Field<&T::targetTransform>("targetTransform", scripthost::kFieldPrivate)
        .Field<&T::layoutTable>("layoutTable", scripthost::kFieldPrivate)
        .Property<&T::get_value, &T::set_value>("value")
        .Method<&T::StartOn>("StartOn");
}

void UITransformTween::ApplyValue(float value, bool finished)
{
    // Without an end transform nothing is written and no starting pose is recorded, though the
    // clock keeps running.
    if (!KindPresent(endValue))
        return;
    if (!KindPresent(targetTransform))
    {
        // Where the object is at the first update with an end transform is the start without one.
        targetTransform = get_transform();
        // The pose has to be stored because the tween moves this same object; reading it anew at
        // each step would blend from a moving start. It is taken once and kept as long as
        // targetTransform stays present.
        initialPosition = targetTransform->get_position();
        initialRotation = targetTransform->get_rotation();
        initialScale = targetTransform->get_localScale();
    }
    const bool hasStart = KindPresent(startValue);
    // The start and end transforms are read again at each step, so the tween follows them if they
    // move during play. Position and rotation are in world space, but scale is local.
    const Vector3 fromPosition = hasStart ? startValue->get_position() : initialPosition;
    const Quaternion fromRotation = hasStart ? startValue->get_rotation() : initialRotation;
    const Vector3 fromScale = hasStart ? startValue->get_localScale() : initialScale;
    targetTransform->set_position(Blend(fromPosition, endValue->get_position(), value));
    targetTransform->set_localScale(Blend(fromScale, endValue->get_localScale(), value));
    targetTransform->set_rotation(Quaternion::Slerp(fromRotation, endValue->get_rotation(), value));
    // Step passes finished as true only when a Single pass ends, so a repeating tween never
    // changes its parent this way. The pose is written before the parent changes.
    if (reparentOnFinish && finished)
        targetTransform->set_parent(endValue);
}

UITransformTween* UITransformTween::StartOn(api::GameObject* object, float length, api::Transform* to)
{
    // A null start makes ApplyValue use the recorded pose of the object itself.
    return StartOn(object, length, nullptr, to);
}

UITransformTween* UITransformTween::StartOn(api::GameObject* object, float length, api::Transform* from,
                                            api::Transform* to)
{
    UITransformTween* tween = Launch<UITransformTween>(object, length);
    if (tween == nullptr)
        return nullptr;
    // Launch only resets and enables the tween and takes no step, so both transforms are in place
    // before the first value is applied.
    tween->startValue = from;
    tween->endValue = to;
    if (length <= 0.0f)
    {
        // Writes the end pose immediately. Passing true also lets reparentOnFinish take effect in
        // a launch of no length.
        tween->ApplyProgress(1.0f, true);
        tween->set_enabled(false);
    }
    return tween;
}

void UITransformTween::DeclareScriptMembers(scripthost::ClassBuilder<UITransformTween>& c)
{
    using T = UITransformTween;
    using To = UITransformTween* (*)(api::GameObject*, float, api::Transform*);
    using FromTo = UITransformTween* (*)(api::GameObject*, float, api::Transform*, api::Transform*);
    // StartOn is overloaded here, and its bare address would be ambiguous; the casts choose one
    // overload each, and both are declared under the same name.
    c.Field<&T::startValue>("startValue")
        .Field<&T::endValue>("endValue")
        .Field<&T::reparentOnFinish>("reparentOnFinish")
        .Field<&T::targetTransform>("targetTransform", scripthost::kFieldPrivate)
        .Field<&T::initialPosition>("initialPosition", scripthost::kFieldPrivate)
        .Field<&T::initialRotation>("initialRotation", scripthost::kFieldPrivate)
        .Field<&T::initialScale>("initialScale", scripthost::kFieldPrivate)
        .Method<static_cast<To>(&T::StartOn)>("StartOn")
        .Method<static_cast<FromTo>(&T::StartOn)>("StartOn");
}

// ---- Volume ---------------------------------------------------------------------------------------------

api::AudioSource* UIVolumeTween::GetSource()
{
    if (KindPresent(targetSource))
        return targetSource;
    targetSource = GetComponent<api::AudioSource>();
    if (!KindPresent(targetSource))
        targetSource = get_gameObject()->GetComponentInChildren<api::AudioSource>();
    if (KindPresent(targetSource))
        return targetSource;
    targetSource = nullptr;
    api::Debug::LogError(scripthost::NewStringFromUtf8(VolumeTweenNoSourceText), this);
    set_enabled(false);
    return nullptr;
}

float UIVolumeTween::get_value()
{
    api::AudioSource* source = GetSource();
    return source != nullptr ? source->get_volume() : 0.0f;
}

void UIVolumeTween::set_value(float value)
{
    if (api::AudioSource* source = GetSource())
    {
        source->set_volume(value);
        // A nearly silent source is switched off and comes back on once it is louder: 0.005
        // disables it, 0.02 enables it. The volume is read back, so the test uses what the source
        // holds and not what was requested.
        source->set_enabled(source->get_volume() > 0.01f);
    }
}

void UIVolumeTween::ApplyValue(float value, bool)
{
    // No message is needed at this point, because GetSource has already logged the error and
    // disabled the tween.
    if (GetSource() == nullptr)
        return;
    set_value(Blend(startValue, endValue, value));
}

UIVolumeTween* UIVolumeTween::StartOn(api::GameObject* object, float length, float volume)
{
    return StartTweenOn<UIVolumeTween>(object, length, volume);
}

void UIVolumeTween::DeclareScriptMembers(scripthost::ClassBuilder<UIVolumeTween>& c)
{
    using T = UIVolumeTween;
    c.Field<&T::startValue>("startValue")
        .Field<&T::endValue>("endValue")
        .Field<&T::targetSource>("targetSource", scripthost::kFieldPrivate)
        .Property<&T::get_value, &T::set_value>("value")
        .Method<&T::StartOn>("StartOn");
}

void DeclareTweenKindClasses(scripthost::ModuleBuilder& m)
{
    // The enums and the base class are declared ahead of the kinds that build on them. A new kind
    // needs its own line below to be declared to scripts with the rest.
    DeclareTweenEnums(m);
    m.Class<UITweenBase>();
    m.Class<UIAlphaTween>();
    m.Class<UIColorTween>();
    m.Class<UIFieldOfViewTween>();
    m.Class<UIHeightTween>();
    m.Class<UIOrthoSizeTween>();
    m.Class<UIPositionTween>();
    m.Class<UIRotationTween>();
    m.Class<UIScaleTween>();
    m.Class<UITransformTween>();
    m.Class<UIVolumeTween>();
    m.Class<UIWidthTween>();
}
} // namespace Toolkit
