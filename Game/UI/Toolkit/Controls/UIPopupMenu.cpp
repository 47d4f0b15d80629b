/*
 * Builds a list of text rows above or below a control, tracks the highlighted row and reports the
 * chosen string. Open checks the conditions and lets BuildList create a temporary object with
 * background, highlight and one label per item; a failed build ends in Close, which also does the
 * normal closing. Row hooks and key commands meet in Choose, which moves the highlight and hands
 * the row's string to SetValue, where the listeners run. Awake creates the lists and converts
 * older settings, and StartUp then applies the first value.
 */
#include "Game/UI/Toolkit/Controls/UIPopupMenu.h"

#include "Game/UI/Toolkit/Controls/UIButtonActions.h"
#include "Game/UI/Toolkit/Controls/UIPointerResponders.h"
#include "Game/UI/Toolkit/Controls/ValueControlLiterals.h"
#include "Game/UI/Toolkit/Controls/ValueControlSupport.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Input/UIEventHooks.h"
#include "Game/UI/Toolkit/Input/UINotificationNames.h"
#include "Game/UI/Toolkit/Layout/UILanguageTable.h"
#include "Game/UI/Toolkit/Tweens/UITweenKinds.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

#include <algorithm>
#include <string>

namespace Toolkit
{
namespace api = ZorvaEngine;
using api::Color;
using api::Mathf;
using api::Vector2;
using api::Vector3;
using ValueControls::IsEmpty;
using ValueControls::Present;
using ValueControls::SameText;

// SetValue points this at the menu while its listeners run, so a listener shared by several menus
// can tell which one changed.
UIPopupMenu* UIPopupMenu::current = nullptr;

// ---- UIPopupMenu/LegacyCallback -----------------------------------------------------------------------------

UIPopupLegacyCallback* UIPopupLegacyCallback::Create(Function function, scripthost::ManagedObject* target)
{
    auto* callback =
        static_cast<UIPopupLegacyCallback*>(scripthost::Heap::NewObject(&scripthost::ClassOf<UIPopupLegacyCallback>()));
    // The function is stored under a general pointer type. Call casts it back to Function, so
    // nothing with another signature may be stored here.
    callback->m_Function = reinterpret_cast<ScriptCallbackList::AnyFunction>(function);
    callback->m_Target = target;
    return callback;
}

// Runs each entry of the invocation list with its own target, so a combined callback reaches all
// its parts. Entries without a function are skipped.
void UIPopupLegacyCallback::Call(scripthost::ManagedString* value)
{
    for (int32_t i = 0; i < GetInvocationCount(); ++i)
    {
        ScriptCallbackList* single = GetInvocation(i);
        if (single->m_Function != nullptr)
            reinterpret_cast<Function>(single->m_Function)(single->m_Target, value);
    }
}

void UIPopupLegacyCallback::DeclareScriptMembers(scripthost::ClassBuilder<UIPopupLegacyCallback>& c)
{
    DeclareCallbackFields(c);
    c.Method<&UIPopupLegacyCallback::Call>("Invoke");
}

// ---- Lists and properties -----------------------------------------------------------------------------------

namespace
{
UIKeyboardNavigator* PopupNavigator(UIPopupMenu* menu)
{
    auto* navigator = menu->GetComponent<UIKeyboardNavigator>();
    return Present(navigator) ? navigator : nullptr;
}

// Returns -1 for a label that is not in the list, such as a highlighted label left from a list
// that has been closed.
int32_t PopupLabelIndex(GrowableList<UITextWidget*>* labels, UITextWidget* label)
{
    for (int32_t i = 0; i < labels->count; ++i)
        if ((*labels)[i] == label)
            return i;
    return -1;
}

template <class T> T* PopupElement(scripthost::ManagedArray* array, int32_t index)
{
    return UIToolkitTools::ElementOf<T>(array, index);
}
} // namespace

scripthost::ManagedList* UIPopupMenu::GetItems()
{
    // The list is created on first use, so callers never see null.
    if (items == nullptr)
        items = HostLists::New(UISpriteAtlas::StringListClass());
    return items;
}

UICallback::List* UIPopupMenu::GetChangeCallbacks()
{
    if (changeCallbacks == nullptr)
        changeCallbacks = UICallback::NewList();
    return changeCallbacks;
}

GrowableList<UITextWidget*>* UIPopupMenu::GetItemLabels()
{
    if (itemLabels == nullptr)
        itemLabels = GrowableList<UITextWidget*>::Create();
    return itemLabels;
}

void UIPopupMenu::AddItem(scripthost::ManagedString* item)
{
    HostLists::Append(GetItems(), item);
}

bool UIPopupMenu::IsOpen()
{
    // There is no separate flag: the menu counts as open as long as it holds a list object.
    return Present(openObject);
}

// Keys belong either to the menu or to the keyboard navigator on the same object. Without a
// navigator the menu handles them.
bool UIPopupMenu::GetHandlesKeys()
{
    UIKeyboardNavigator* navigator = PopupNavigator(this);
    return navigator == nullptr || !navigator->get_enabled();
}

void UIPopupMenu::SetHandlesKeys(bool value)
{
    // The value is inverted: true disables the navigator. Without a navigator the call changes
    // nothing, and GetHandlesKeys stays true.
    if (UIKeyboardNavigator* navigator = PopupNavigator(this))
        navigator->set_enabled(!value);
}

bool UIPopupMenu::HasFont() const
{
    return Present(fontAsset) || Present(engineFont);
}

// Gives the size the glyphs are made in. An engine font takes fontSize directly, while a font
// asset has its own size and is scaled by ActiveFontScale.
int32_t UIPopupMenu::ActiveFontSize()
{
    if (Present(engineFont) || !Present(fontAsset))
        return fontSize;
    return fontAsset->GetSize();
}

float UIPopupMenu::ActiveFontScale()
{
    if (Present(engineFont) || !Present(fontAsset))
        return 1.0f;
    const int32_t size = fontAsset->GetSize();
    // Size times scale gives fontSize again: an asset of size 20 with fontSize 16 yields 0.8. A
    // size of zero falls back to 1 to avoid the division.
    return size != 0 ? static_cast<float>(fontSize) / static_cast<float>(size) : 1.0f;
}

// ---- Value ------------------------------------------------------------------------------------------------

void UIPopupMenu::SetValue(scripthost::ManagedString* value)
{
    const bool hasLabel = Present(valueLabel);
    bool changed = false;
    if (!SameText(value, selectedValue))
    {
        selectedValue = value;
        // Null clears the selection silently: the label keeps its text and no listener runs.
        if (value == nullptr)
            return;
        if (hasLabel)
        {
            // Only the shown text is translated. selectedValue keeps the untranslated string,
            // which listeners receive and the rows are compared with.
            valueLabel->SetText(
                localized ? scripthost::NewStringFromUtf8(UILanguageTable::Translate(scripthost::StringToUtf8(value)))
                          : value);
        }
        changed = true;
    }
    // With a label, repeating the current value reports nothing; StartUp relies on this rule when
    // it clears the value first.
    if ((selectedValue != nullptr && changed) || !hasLabel)
    {
        current = this;
        if (legacyCallback != nullptr)
            legacyCallback->Call(selectedValue);
        // The callback list replaces the message to the receiver, so only one of the two runs. The
        // legacy callback above runs in addition to either.
        if (UICallback::AnyUsable(changeCallbacks))
            UICallback::RunAll(changeCallbacks);
        else
            ValueControls::SendChangeMessage(legacyReceiver, legacyFunctionName, selectedValue);
        current = nullptr;
    }
    // Without a label every choice is reported, also one that repeats the last.
    if (!hasLabel)
        selectedValue = nullptr;
}

// ---- Opening and closing ----------------------------------------------------------------------------------

void UIPopupMenu::Open()
{
    // An already open list makes usable false, so a second Open closes it. If nothing is open, the
    // Close below returns at once.
    const bool usable = get_enabled() && UIToolkitTools::IsObjectActive(get_gameObject()) && !IsOpen() &&
                        Present(atlas) && HasFont() && HostLists::Count(GetItems()) > 0;
    if (!usable || !BuildList())
        Close(false);
}

// Creates the whole list and returns false when the highlight sprite cannot be resolved. By then
// openObject exists and the keys are switched over, so the caller has to run Close to undo both.
bool UIPopupMenu::BuildList()
{
    GrowableList<UITextWidget*>* labels = GetItemLabels();
    labels->MakeEmpty();
    // The navigator is disabled while the list is open, so key commands move between the rows.
    SetHandlesKeys(true);
    api::Transform* t = get_transform();
    if (!Present(menuPanel))
        menuPanel = UIPanel::LocateFor(t, true);
    api::Transform* p = t->get_parent();
    // The bounds are measured in the parent's space, where the list object is created as a
    // sibling, so they can serve directly as its local position.
    const api::Bounds bounds = UIToolkitMath::LocalWidgetBounds(Present(p) ? p : t, t);

    openObject = UIToolkitTools::CreateChildObject(Present(p) ? p->get_gameObject() : nullptr);
    openObject->set_name(ValueControls::Text(PopupListObjectName));
    openObject->set_layer(get_gameObject()->get_layer());
    api::Transform* list = openObject->get_transform();
    // The origin is the control's lower left corner. The rows hang down from it at negative y,
    // which suits the list placed below.
    list->set_localPosition(bounds.get_min());
    list->set_localRotation(api::Quaternion::get_identity());
    list->set_localScale(Vector3(1.0f, 1.0f, 1.0f));

    backgroundSprite = UIToolkitTools::CreateChildSprite(openObject, atlas, backgroundSpriteName);
    backgroundSprite->SetPivot(PivotPoint::UpperLeft);
    backgroundSprite->SetDrawOrder(
        UIToolkitTools::NextFreeDepth(Present(menuPanel) ? menuPanel->get_gameObject() : get_gameObject()));
    backgroundSprite->SetColor(backgroundColor);
    const api::Vector4 border = backgroundSprite->GetInsets();
    backgroundBorder = border.y;
    // Raised by its border, the background overlaps the control's edge by that amount, and the
    // rows are laid out from y = 0 downwards.
    backgroundSprite->get_transform()->set_localPosition(Vector3(0.0f, border.y, 0.0f));

    highlightSprite = UIToolkitTools::CreateChildSprite(openObject, atlas, highlightSpriteName);
    highlightSprite->SetPivot(PivotPoint::UpperLeft);
    highlightSprite->SetColor(highlightColor);
    UISpriteData* hs = highlightSprite->ResolveSprite();
    // The slices of this sprite are needed below for the highlight's size, so the build cannot go
    // on without it.
    if (hs == nullptr)
    {
        api::Debug::LogWarning(
            ValueControls::Text((PopupHighlightMissingText + scripthost::StringToUtf8(highlightSpriteName)).c_str()),
            this);
        return false;
    }

    const int32_t activeSize = ActiveFontSize();
    const float activeScale = ActiveFontScale();
    const float pixel = Present(fontAsset) ? fontAsset->GetPixelScale() : 1.0f;
    // lineHeight is measured in the label's own unscaled space, step in the list's space. Size 20,
    // pixel scale 1 and font scale 0.8 give 20 and 16.
    const float lineHeight = static_cast<float>(activeSize) * pixel;
    const float step = lineHeight * activeScale;
    const float inset = border.x + padding.x;

    float x = 0.0f;
    float y = -padding.y;
    scripthost::ManagedList* entries = GetItems();
    for (int32_t i = 0; i < HostLists::Count(entries); ++i)
    {
        auto* s = static_cast<scripthost::ManagedString*>(HostLists::At(entries, i));
        UITextWidget* label = UIToolkitTools::CreateChildWidget<UITextWidget>(openObject);
        label->SetPivot(PivotPoint::UpperLeft);
        label->SetFontAsset(fontAsset);
        label->SetEngineFont(engineFont);
        label->SetFontSize(fontSize);
        label->SetFontStyle(fontStyle);
        // Without a language table the item's own string is shown.
        label->SetText(localized && UILanguageTable::HasInstance() ? UILanguageTable::current->Lookup(s) : s);
        label->SetColor(textColor);
        // Rows sit at z = -1. Highlight adds 1 to that, which puts the highlight sprite at z = 0
        // behind the text.
        label->get_transform()->set_localPosition(Vector3(inset, y, -1.0f));
        label->SetFitMode(TextFitMode::GrowBoth);
        label->SnapToPixels();
        if (activeScale != 1.0f)
            label->get_transform()->set_localScale(Vector3(activeScale, activeScale, activeScale));
        // With step 16 and padding 4 the rows start at -4, -24, -44 and so on.
        y -= step + padding.y;
        x = std::max(x, step);

        UIEventHooks* hooks = UIEventHooks::GetOrAdd(label->get_gameObject());
        hooks->hoverChangedHandler = UIHookBoolHandler::Create(&OnItemHover, this);
        hooks->pressChangedHandler = UIHookBoolHandler::Create(&OnItemPress, this);
        // The untranslated item travels with the row, and Choose reads it back from here as the
        // new value.
        hooks->userData = s;
        // The label already has its final position and no slide tween yet, so the highlight can be
        // placed on it at once. Equal items each match, and the last one keeps the highlight.
        if (SameText(s, selectedValue))
            Highlight(label, true);
        labels->Append(label);
    }

    const float width = bounds.get_size().x;
    // x is the inner width. With font scale 1, a control 200 wide and an inset of 10 give 180, and
    // adding both insets below brings the background back to 200.
    x = std::max(x, width * activeScale - inset * 2.0f);
    for (int32_t i = 0; i < labels->count; ++i)
    {
        api::BoxCollider* box = UIToolkitTools::EnsureBoxCollider((*labels)[i]->get_gameObject());
        const float z = box->get_center().z;
        // The collider lives in the label's scaled space, so list sizes are divided by the scale:
        // 80 at scale 0.8 becomes 100, centred at 50. The height includes the padding, so
        // neighbouring rows leave no gap for the pointer.
        box->set_center(Vector3(x / activeScale * 0.5f, -lineHeight * 0.5f, z));
        box->set_size(Vector3(x / activeScale, (step + padding.y) / activeScale, 1.0f));
    }

    x += inset * 2.0f;
    y -= border.y;
    backgroundSprite->SetWidth(Mathf::RoundToInt(x));
    // After two rows y is -44, and with a border of 5 it becomes -49. The height is then 5 + 49 =
    // 54: two borders, the first padding and two rows of 20.
    backgroundSprite->SetHeight(Mathf::RoundToInt(border.y - y));

    // The factor 2 covers both sides: a left slice of 4 at pixel scale 1 widens the highlight by
    // 8, matching the offset of 4 that Highlight applies.
    const float f = 2.0f * atlas->GetPixelScale();
    highlightSprite->SetWidth(Mathf::RoundToInt(x - inset * 2.0f + static_cast<float>(hs->sliceLeft) * f));
    highlightSprite->SetHeight(Mathf::RoundToInt(step + static_cast<float>(hs->sliceTop) * f));

    bool above = placement == Placement::Above;
    if (placement == Placement::Automatic)
    {
        UICamera* camera = UICamera::FindForLayer(get_gameObject()->get_layer());
        // The viewport's y runs from 0 at the bottom to 1 at the top, so a control at 0.3 opens
        // its list upwards. Without a camera the list goes below.
        if (Present(camera) && Present(camera->engineCamera()))
            above = camera->engineCamera()->WorldToViewportPoint(t->get_position()).y < 0.5f;
    }

    if (animated)
    {
        const float bottom = y + step;
        // The animations take the current positions and heights as their end state, so they must
        // start after the layout is finished.
        AnimateEntry(highlightSprite, above, bottom);
        for (int32_t i = 0; i < labels->count; ++i)
            AnimateEntry((*labels)[i], above, bottom);
        FadeIn(backgroundSprite);
        GrowIn(backgroundSprite, above, bottom);
    }
    if (above)
    {
        const Vector3 min = bounds.get_min();
        // Shifts the whole list so that its lower border overlaps the control's top edge. With y =
        // -49 and a border of 5 the origin lies 44 above the top edge and the background ends 5
        // below it. The tweens are not disturbed, since they move children in local space.
        list->set_localPosition(Vector3(min.x, bounds.get_max().y - y - border.y, min.z));
    }
    return true;
}

void UIPopupMenu::Close(bool selected)
{
    // Passing true leaves the list open; the calls in this file pass false to close it.
    if (selected || !IsOpen())
        return;
    // With the labels gone, key commands find no row to move to, even while the old list is still
    // fading.
    GetItemLabels()->MakeEmpty();
    SetHandlesKeys(false);
    if (animated)
    {
        scripthost::ManagedArray* widgets = openObject->GetComponentsInChildren<UIWidget>();
        for (int32_t i = 0; i < widgets->GetLength(); ++i)
        {
            UIWidget* widget = PopupElement<UIWidget>(widgets, i);
            if (!Present(widget))
                continue;
            Color faded = widget->GetColor();
            faded.a = 0.0f;
            if (UIColorTween* tween = UIColorTween::StartOn(widget->get_gameObject(), kAnimationSeconds, faded))
                tween->easing = UITweenBase::Easing::SineOut;
        }
        // Rows that fade out must not be chosen any more, so their colliders are switched off at
        // once.
        scripthost::ManagedArray* colliders = openObject->GetComponentsInChildren<api::Collider>();
        for (int32_t i = 0; i < colliders->GetLength(); ++i)
            if (auto* collider = PopupElement<api::Collider>(colliders, i); Present(collider))
                collider->set_enabled(false);
        // The delay equals the length of the fade, so the object goes away when it has become
        // invisible.
        api::Object::Destroy(openObject, kAnimationSeconds);
    }
    else
        api::Object::Destroy(openObject);
    // The pointers are dropped at once, not after the fade. IsOpen is therefore false straight
    // away, and a new list can be built while the old one fades.
    backgroundSprite = nullptr;
    highlightSprite = nullptr;
    openObject = nullptr;
}

// ---- Highlighting and choosing ----------------------------------------------------------------------------

void UIPopupMenu::Highlight(UITextWidget* label, bool instant)
{
    if (!Present(highlightSprite) || !Present(label))
        return;
    // A label still sliding in keeps the highlight where it is.
    if (auto* slide = label->GetComponent<UIPositionTween>(); Present(slide) && slide->get_enabled())
        return;
    // Stored before the sprite is resolved, so key commands can step on from this row even when
    // the highlight cannot be moved.
    highlightedLabel = label;
    UISpriteData* hs = highlightSprite->ResolveSprite();
    if (hs == nullptr)
        return;
    const float s = Present(atlas) ? atlas->GetPixelScale() : 1.0f;
    // Moves the sprite left and up by its slices, so its border lies around the text. A left slice
    // of 4 at scale 1 puts it 4 to the left of the label.
    const Vector3 pos = label->get_transform()->get_localPosition() +
                        Vector3(-static_cast<float>(hs->sliceLeft) * s, static_cast<float>(hs->sliceTop) * s, 1.0f);
    if (instant || !animated)
        highlightSprite->get_transform()->set_localPosition(pos);
    else if (UIPositionTween* tween =
                 UIPositionTween::StartOn(highlightSprite->get_gameObject(), kHighlightSeconds, pos))
        tween->easing = UITweenBase::Easing::SineOut;
}

// Shared by row presses and key commands. It sets the value and leaves the list open, so keys can
// step through several rows.
void UIPopupMenu::Choose(UITextWidget* label, bool instant)
{
    Highlight(label, instant);
    UIEventHooks* hooks = Present(label) ? label->GetComponent<UIEventHooks>() : nullptr;
    // A label that is missing or has no hooks yields null, which SetValue treats as clearing the
    // selection.
    SetValue(Present(hooks) ? dynamic_cast<scripthost::ManagedString*>(hooks->userData) : nullptr);
    // The press was received by the row's object, so the activation sounds on the menu's own
    // object are played from here, at pitch 1.
    scripthost::ManagedArray* sounds = get_gameObject()->GetComponents<UIClickSound>();
    for (int32_t i = 0; i < sounds->GetLength(); ++i)
    {
        auto* sound = PopupElement<UIClickSound>(sounds, i);
        if (Present(sound) && sound->soundTrigger == UIClickSound::Trigger::Activated)
            UIToolkitTools::PlayClip(sound->clip, sound->volume, 1.0f);
    }
}

void UIPopupMenu::OnItemHover(scripthost::ManagedObject* target, api::GameObject* item, bool over)
{
    // target is the menu that was handed over when the hook was created. Leaving a row is ignored,
    // so the highlight stays on the last one.
    if (over && Present(item))
        static_cast<UIPopupMenu*>(target)->Highlight(item->GetComponent<UITextWidget>(), false);
}

void UIPopupMenu::OnItemPress(scripthost::ManagedObject* target, api::GameObject* item, bool pressed)
{
    // The choice is made on the press, not the release, and the highlight jumps there without a
    // tween.
    if (pressed && Present(item))
        static_cast<UIPopupMenu*>(target)->Choose(item->GetComponent<UITextWidget>(), true);
}

// ---- Entry animations -------------------------------------------------------------------------------------

void UIPopupMenu::FadeIn(UIWidget* widget)
{
    const Color shown = widget->GetColor();
    Color hidden = shown;
    hidden.a = 0.0f;
    // The tween is given only its end colour, so the widget has to be transparent before it
    // starts.
    widget->SetColor(hidden);
    if (UIColorTween* tween = UIColorTween::StartOn(widget->get_gameObject(), kAnimationSeconds, shown))
        tween->easing = UITweenBase::Easing::SineOut;
}

void UIPopupMenu::SlideIn(UIWidget* widget, bool above, float bottom)
{
    api::Transform* t = widget->get_transform();
    const Vector3 target = t->get_localPosition();
    // Rows start at the edge next to the control: at the bottom of a list above it, at y = 0 for a
    // list below it. Only y changes.
    t->set_localPosition(Vector3(target.x, above ? bottom : 0.0f, target.z));
    if (UIPositionTween* tween = UIPositionTween::StartOn(widget->get_gameObject(), kAnimationSeconds, target))
        tween->easing = UITweenBase::Easing::SineOut;
}

void UIPopupMenu::GrowIn(UIWidget* widget, bool above, float)
{
    // The background starts one line high plus both borders: 16 + 2 * 5 = 26. For a full height of
    // 54 the starting scale is 26 / 54, about 0.48.
    const float minSize = static_cast<float>(ActiveFontSize()) * ActiveFontScale() + backgroundBorder * 2.0f;
    const float height = static_cast<float>(widget->GetHeight());
    api::Transform* t = widget->get_transform();
    t->set_localScale(Vector3(1.0f, height != 0.0f ? minSize / height : 1.0f, 1.0f));
    if (UIScaleTween* tween = UIScaleTween::StartOn(widget->get_gameObject(), kAnimationSeconds, Vector3(1, 1, 1)))
        tween->easing = UITweenBase::Easing::SineOut;
    if (!above)
        return;
    const Vector3 target = t->get_localPosition();
    // The pivot is at the top, so scaling alone would grow the box downwards. Starting 54 - 26 =
    // 28 lower keeps the bottom edge in place while a list above the control grows upwards.
    t->set_localPosition(target - Vector3(0.0f, height - minSize, 0.0f));
    if (UIPositionTween* tween = UIPositionTween::StartOn(widget->get_gameObject(), kAnimationSeconds, target))
        tween->easing = UITweenBase::Easing::SineOut;
}

void UIPopupMenu::AnimateEntry(UIWidget* widget, bool above, float bottom)
{
    FadeIn(widget);
    SlideIn(widget, above, bottom);
}

// ---- Keys, language and lifecycle -------------------------------------------------------------------------

void UIPopupMenu::OnKeyCommand(int32_t key)
{
    // While an enabled navigator handles the keys, the menu ignores them.
    if (!get_enabled() || !UIToolkitTools::IsObjectActive(get_gameObject()) || !GetHandlesKeys())
        return;
    GrowableList<UITextWidget*>* labels = GetItemLabels();
    const int32_t index = PopupLabelIndex(labels, highlightedLabel);
    switch (key)
    {
    case 273:
        // At the first row, or with no highlighted row (-1), nothing happens; the selection does
        // not wrap round.
        if (index > 0)
            Choose((*labels)[index - 1], false);
        break;
    case 274:
        if (index >= 0 && index + 1 < labels->count)
            Choose((*labels)[index + 1], false);
        break;
    case 27:
        Close(false);
        break;
    default:
        break;
    }
}

void UIPopupMenu::OnLanguageChanged(scripthost::ManagedObject* argument)
{
    auto* table = dynamic_cast<UILanguageTable*>(argument);
    // Translates again from the stored untranslated value, so switching languages repeatedly does
    // not build on an earlier translation.
    if (localized && table != nullptr && Present(valueLabel) && !IsEmpty(selectedValue))
        valueLabel->SetText(table->Lookup(selectedValue));
}

void UIPopupMenu::UpgradeSettings()
{
    if (UICallback::AnyUsable(changeCallbacks))
    {
        legacyReceiver = nullptr;
        legacyFunctionName = nullptr;
    }
    if (legacyTextScale != 0.0f)
    {
        // Turns the old relative scale into a size: an asset of size 24 with scale 0.5 gives 12.
        // Setting the scale to zero marks it as converted, so a second run leaves fontSize alone.
        fontSize =
            Present(fontAsset) ? Mathf::RoundToInt(static_cast<float>(fontAsset->GetSize()) * legacyTextScale) : 16;
        legacyTextScale = 0.0f;
    }
    if (Present(legacyFont))
    {
        if (!Present(fontAsset))
            fontAsset = legacyFont;
        legacyFont = nullptr;
    }
    // Comes after the legacy font was moved over, so that one is unwrapped too. Clearing fontAsset
    // leaves a single font source.
    if (!Present(engineFont) && Present(fontAsset) && fontAsset->IsDynamic())
    {
        engineFont = fontAsset->GetDynamicFont();
        fontAsset = nullptr;
    }
}

void UIPopupMenu::StartUp()
{
    if (!api::Application::get_isPlaying())
        return;
    if (!Present(valueLabel))
    {
        // Without a label the menu keeps no selection, in line with SetValue, which drops it after
        // each report.
        selectedValue = nullptr;
        return;
    }
    if (IsEmpty(selectedValue))
    {
        // With nothing selected, the first item becomes the value. GetItems has just made sure
        // that items exists.
        if (HostLists::Count(GetItems()) > 0)
            SetValue(static_cast<scripthost::ManagedString*>(HostLists::At(items, 0)));
        return;
    }
    scripthost::ManagedString* value = selectedValue;
    // SetValue skips a value equal to the current one, so it is cleared first. The label is then
    // filled and the listeners hear the initial value.
    selectedValue = nullptr;
    SetValue(value);
}

void UIPopupMenu::Awake()
{
    GetItems();
    GetChangeCallbacks();
    GetItemLabels();
    // The default name is set before UpgradeSettings, which clears it again when the callback list
    // is usable.
    if (legacyFunctionName == nullptr)
        legacyFunctionName = ValueControls::Text(SelectionChangedMessage);
    UpgradeSettings();
}

void UIPopupMenu::Start()
{
    StartUp();
}

void UIPopupMenu::DeclareScriptMembers(scripthost::ClassBuilder<UIPopupMenu>& c)
{
    using T = UIPopupMenu;
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    // items has to stay the last field of this chain, because the statement after it changes the
    // type of the most recently added field.
    c.Field<&T::atlas>("atlas")
        .Field<&T::fontAsset>("fontAsset")
        .Field<&T::engineFont>("engineFont")
        .Field<&T::valueLabel>("valueLabel")
        .Field<&T::backgroundSpriteName>("backgroundSpriteName")
        .Field<&T::highlightSpriteName>("highlightSpriteName")
        .Field<&T::items>("items");
    // A List<string>, so the serializer sees its element type.
    c.GetClass().fields.back().type.klass = UISpriteAtlas::StringListClass();
    c.Field<&T::changeCallbacks>("changeCallbacks")
        .Field<&T::selectedValue>("selectedValue")
        .Field<&T::menuPanel>("menuPanel", kPrivate)
        .Field<&T::openObject>("openObject", kPrivate)
        .Field<&T::backgroundSprite>("backgroundSprite", kPrivate)
        .Field<&T::highlightSprite>("highlightSprite", kPrivate)
        .Field<&T::highlightedLabel>("highlightedLabel", kPrivate)
        .Field<&T::itemLabels>("itemLabels", kPrivate)
        .Field<&T::legacyReceiver>("legacyReceiver")
        .Field<&T::legacyFunctionName>("legacyFunctionName")
        .Field<&T::legacyFont>("legacyFont")
        .Field<&T::legacyCallback>("legacyCallback", kPrivate)
        .Field<&T::fontSize>("fontSize")
        .Field<&T::fontStyle>("fontStyle")
        .Field<&T::placement>("placement")
        .Field<&T::padding>("padding")
        .Field<&T::textColor>("textColor")
        .Field<&T::backgroundColor>("backgroundColor")
        .Field<&T::highlightColor>("highlightColor")
        .Field<&T::animated>("animated")
        .Field<&T::localized>("localized")
        .Field<&T::backgroundBorder>("backgroundBorder", kPrivate)
        .Field<&T::legacyTextScale>("legacyTextScale")
        .Field<&T::current>("current")
        .Property<&T::GetValue, &T::SetValue>("value")
        .Property<&T::GetValue, &T::SetValue>("selection")
        .Property<&T::IsOpen>("isOpen")
        .Property<&T::GetHandlesKeys, &T::SetHandlesKeys>("handlesKeys")
        .Property<&T::HasFont>("hasFont")
        .Property<&T::ActiveFontSize>("activeFontSize")
        .Property<&T::ActiveFontScale>("activeFontScale")
        .Method<&T::GetLegacyCallback>("GetLegacyCallback")
        .Method<&T::SetLegacyCallback>("SetLegacyCallback")
        .Method<&T::Open>("Open")
        .Method<&T::Close>("Close")
        .Method<&T::Awake>("Awake")
        .Method<&T::Start>("Start")
        .Method<&T::OnActivated>(Notice::Activated)
        .Method<&T::OnSelectionChanged>(Notice::SelectionChanged)
        .Method<&T::OnKeyCommand>(Notice::KeyCommand)
        .Method<&T::OnLanguageChanged>(Notice::LanguageChanged);
    UICallback::DeclareListField(c.GetClass(), "changeCallbacks");
}

void DeclarePopupMenuClasses(scripthost::ModuleBuilder& m)
{
    // The label list and the placement enum are declared before the menu, whose fields use both
    // types.
    DeclareGrowableListClass<UITextWidget*>(m, "GrowableList`1[UITextWidget]");
    m.Enum<UIPopupMenu::Placement>("Toolkit", "UIPopupMenu/Placement", scripthost::GetEnumClass());
    m.Class<UIPopupLegacyCallback>();
    m.Class<UIPopupMenu>();
}
} // namespace Toolkit
