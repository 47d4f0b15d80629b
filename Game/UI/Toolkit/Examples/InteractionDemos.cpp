/*
 * Drives small demo behaviours on top of the toolkit: a chat box, a texture download, drag and
 * drop, and scripts that feed one control's value into a widget, the language table or an engine
 * setting. They are largely independent, each fetching its neighbours from its own game object.
 * The drag classes are the exception: a draggable moves under the shared drag layer, then lands in
 * a drop area or returns to its old parent. Callbacks reach their objects through static functions
 * that cast the target back. The function at the end registers the classes with the script host.
 */
#include "Game/UI/Toolkit/Examples/InteractionDemos.h"

#include "Game/UI/Toolkit/Controls/UILayoutTable.h"
#include "Game/UI/Toolkit/Controls/UIPopupMenu.h"
#include "Game/UI/Toolkit/Controls/UIValueSlider.h"
#include "Game/UI/Toolkit/Controls/ValueControlLiterals.h"
#include "Game/UI/Toolkit/Core/HostLists.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Examples/ExampleLiterals.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Input/UIInputField.h"
#include "Game/UI/Toolkit/Layout/UILanguageTable.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Game/UI/Toolkit/Layout/UITextFeed.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Game/UI/Toolkit/Widgets/UITextTools.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/WWWAPI.h"

#include <map>
#include <string>

namespace Toolkit
{
namespace
{
namespace api = ZorvaEngine;
using api::Color;
using api::Vector3;

// Takes the place of a plain null check on engine objects here. It is handed unchecked results of
// casts and component lookups, so it has to answer for null as well.
bool Live(api::Object* object)
{
    return UIToolkitTools::IsPresent(object);
}

// Allocates a new managed string on each call, so a caller that needs the text again should keep
// the result.
scripthost::ManagedString* DemoText(std::string_view utf8)
{
    return scripthost::NewStringFromUtf8(utf8);
}

// The fetch: the download is yielded until done, then its texture goes to the owner and the download is
// released (also when the coroutine is stopped early).
class DemoTextureFetchStep : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(DemoTextureFetchStep, scripthost::ManagedObject, "Toolkit",
                       "DemoTextureFetch/<Start>c__Iterator0")
  public:
    DemoTextureFetch* owner = nullptr;
    api::WWW* download = nullptr;
    // What the last MoveNext yielded; null once the fetch has ended.
    scripthost::ManagedObject* current = nullptr;
    // 0 before the first step, 1 while the download is pending, -1 once finished or disposed.
    // MoveNext answers false for -1, so a disposed step can't be resumed.
    int32_t state = 0;

    bool MoveNext()
    {
        if (state == 0)
        {
            state = 1;
            // Yielding the download itself makes the coroutine wait for it. A null download
            // returns false here and ends the coroutine on its first step.
            current = download;
            return download != nullptr;
        }
        if (state == 1)
        {
            state = -1;
            current = nullptr;
            // The owner may have been destroyed while the download ran, so it is checked again.
            // The texture must be taken before Dispose below releases the download.
            if (Live(owner) && download != nullptr)
                owner->ShowTexture(download->get_texture());
            Dispose();
        }
        return false;
    }
    scripthost::ManagedObject* get_Current() { return current; }
    void Reset() {}
    // May run twice, once from MoveNext and once from the host: the pointer is cleared after the
    // release, so the second call has nothing left to dispose.
    void Dispose()
    {
        state = -1;
        if (download != nullptr)
            download->Dispose();
        download = nullptr;
    }

    static void DeclareScriptMembers(scripthost::ClassBuilder<DemoTextureFetchStep>& c)
    {
        using S = DemoTextureFetchStep;
        c.Implements<scripthost::corlib::IEnumerator>()
            .Implements<scripthost::corlib::IDisposable>()
            .Field<&S::owner>("<>f__this", scripthost::kFieldPrivate)
            .Field<&S::download>("<www>", scripthost::kFieldPrivate)
            .Field<&S::current>("$current", scripthost::kFieldPrivate)
            .Field<&S::state>("$PC", scripthost::kFieldPrivate)
            .Method<&S::MoveNext>("MoveNext")
            .Method<&S::get_Current>("get_Current")
            .Method<&S::Reset>("Reset")
            .Method<&S::Dispose>("Dispose");
    }
};

// Callback bridge: the target arrives as a plain managed object, and one that is gone or of
// another class is ignored.
void ChatSubmit(scripthost::ManagedObject* target)
{
    if (auto* box = dynamic_cast<DemoChatBox*>(target); Live(box))
        box->OnSubmit();
}
} // namespace

// ---- DemoChatBox -------------------------------------------------------------------------------------------

void DemoChatBox::Start()
{
    inputField = get_gameObject()->GetComponent<UIInputField>();
    if (fillSampleLines && Live(textList))
        for (int32_t i = 0; i < kSampleLines; ++i)
            textList->Add(DemoText(std::string(i % 2 == 1 ? ChatSampleOddText : ChatSampleEvenText) +
                                   ChatSampleBodyText + std::to_string(i) + TooltipLineEndText));
    if (Live(inputField))
        UICallback::AddFunction(inputField->GetSubmitCallbacks(),
                                UICallbackFunction::Create(&ChatSubmit, this, "OnSubmit"));
}

void DemoChatBox::Update()
{
    // Acts on the release of the key, not the press. The same keystroke may already have submitted
    // the field by then, which is what skipNextConfirm is for.
    if (!api::Input::GetKeyUp(kConfirmKey))
        return;
    // Opens the field for typing when it isn't selected. Without the flag, the key release that
    // follows a submit would find the field just deselected and select it again.
    if (!skipNextConfirm && Live(inputField) && !inputField->get_isSelected())
    {
        if (Live(inputField->textLabel))
            inputField->textLabel->SetMaxLines(1);
        inputField->set_isSelected(true);
    }
    // Cleared on each confirm release, whether or not it was skipped, so one submit swallows one
    // release at most.
    skipNextConfirm = false;
}

void DemoChatBox::OnSubmit()
{
    if (Live(textList) && Live(inputField))
    {
        // Codes are stripped so that typed text can't change the colours of the list. A line made
        // of nothing but codes ends up empty and isn't added, yet the field is still cleared and
        // deselected.
        scripthost::ManagedString* text = UITextTools::RemoveCodes(inputField->get_content());
        if (text != nullptr && !text->text.empty())
            textList->Add(text);
        inputField->set_content(scripthost::NewEmptyString());
        inputField->set_isSelected(false);
    }
    // Set even when the list or the field is missing, because the key release follows the submit
    // either way.
    skipNextConfirm = true;
}

void DemoChatBox::DeclareScriptMembers(scripthost::ClassBuilder<DemoChatBox>& c)
{
    using D = DemoChatBox;
    c.Field<&D::textList>("textList")
        .Field<&D::fillSampleLines>("fillSampleLines")
        .Field<&D::inputField>("inputField", scripthost::kFieldPrivate)
        .Field<&D::skipNextConfirm>("skipNextConfirm", scripthost::kFieldPrivate)
        .Method<&D::Start>("Start")
        .Method<&D::Update>("Update")
        .Method<&D::OnSubmit>("OnSubmit");
}

// ---- DemoTextureFetch --------------------------------------------------------------------------------------

void DemoTextureFetch::Start()
{
    if (url == nullptr)
        url = DemoText(TextureFetchDefaultUrl);
    if (url->text.empty())
        return;
    // The tools refuse addresses other than http, https and file (with a warning) and answer null.
    api::WWW* download = UIToolkitTools::StartDownload(url);
    if (download == nullptr)
        return;
    auto* step = scripthost::Heap::New<DemoTextureFetchStep>(&scripthost::ClassOf<DemoTextureFetchStep>());
    step->owner = this;
    step->download = download;
    // Until StartCoroutine takes the step over, this local pointer is its one reference, so it is
    // rooted to keep the collector from reclaiming it during the call.
    scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&step));
    StartCoroutine(step);
}

// Called by the fetch step when the download is done. The texture is stored first, so OnDestroy
// can release it even if the object has no texture widget to show it.
void DemoTextureFetch::ShowTexture(api::Texture2D* fetched)
{
    texture = fetched;
    if (!Live(texture))
        return;
    if (auto* widget = get_gameObject()->GetComponent<UITextureWidget>(); Live(widget))
    {
        widget->SetMainTexture(texture);
        widget->SnapToPixels();
    }
}

// The downloaded texture belongs to this component, so it is destroyed along with it. A widget
// still showing it loses its picture at that point.
void DemoTextureFetch::OnDestroy()
{
    if (Live(texture))
        api::Object::Destroy(texture);
}

void DemoTextureFetch::DeclareScriptMembers(scripthost::ClassBuilder<DemoTextureFetch>& c)
{
    using D = DemoTextureFetch;
    c.Field<&D::url>("url")
        .Field<&D::texture>("texture", scripthost::kFieldPrivate)
        .Method<&D::Start>("Start")
        .Method<&D::OnDestroy>("OnDestroy")
        .Method<&D::ShowTexture>("ShowTexture");
}

// ---- Drag and drop -----------------------------------------------------------------------------------------

api::Transform* DemoDragLayer::layerRoot = nullptr;

void DemoDragLayer::Awake()
{
    // Static, so draggables need no reference to the layer. With several layers the last one to
    // wake wins, and readers check the value with Live because it isn't cleared when the layer
    // goes away.
    layerRoot = get_transform();
}

void DemoDragLayer::DeclareScriptMembers(scripthost::ClassBuilder<DemoDragLayer>& c)
{
    c.Field<&DemoDragLayer::layerRoot>("layerRoot", scripthost::kFieldPrivate).Method<&DemoDragLayer::Awake>("Awake");
}

void DemoDraggable::Awake()
{
    cachedTransform = get_transform();
}

// Shifts the orders by a relative amount, which keeps the widgets' order among themselves. Raise
// and lower must be paired: a drag start adds the amount once and Drop subtracts it once.
void DemoDraggable::RaiseDrawOrders(int32_t amount)
{
    scripthost::ManagedArray* widgets = get_gameObject()->GetComponentsInChildren<UIWidget>(false);
    for (int32_t i = 0; i < widgets->GetLength(); ++i)
        if (auto* w = UIToolkitTools::ElementOf<UIWidget>(widgets, i); Live(w))
            w->SetDrawOrder(w->GetDrawOrder() + amount);
}

void DemoDraggable::OnPressChanged(bool isPressed)
{
    if (!get_enabled())
        return;
    UICamera* camera = UICamera::processingCamera;
    if (isPressed)
    {
        // A second press while one is held is ignored, so pointerId stays with the pointer that
        // started it and OnDragDelta keeps following that one.
        if (pressed)
            return;
        pressed = true;
        pointerId = UICamera::activePointerId;
        // The lock is taken only if nobody holds it, and tookPressLock remembers that. On release
        // the flag is cleared only by the object that set it, so a setting made elsewhere
        // survives.
        if (Live(camera) && !camera->pressStaysOnTarget)
        {
            camera->pressStaysOnTarget = true;
            tookPressLock = true;
        }
    }
    else
    {
        pressed = false;
        if (tookPressLock && Live(camera))
            camera->pressStaysOnTarget = false;
        tookPressLock = false;
    }
    // The flag is cleared before Drop runs, so the old value is kept here to tell a finished drag
    // from a plain click.
    const bool wasDragging = dragging;
    dragging = false;
    // The collider steps aside while held, so the ray finds what lies under the dragged object.
    if (auto* collider = dynamic_cast<api::Collider*>(get_collider()); Live(collider))
        collider->set_enabled(!isPressed);
    // Only a drag is dropped: a plain press and release never moved the object or raised its draw orders, and
    // dropping it would take it out of its parent (no previous parent was kept) and lower them below their own.
    if (!isPressed && wasDragging)
        Drop();
}

void DemoDraggable::OnDragDelta(api::Vector2 delta)
{
    // Deltas count only from the pointer that pressed the object; a second finger's movement is
    // dropped.
    if (!pressed || UICamera::activePointerId != pointerId || !get_enabled())
        return;
    // The first delta only starts the drag: it reparents the object and raises it, then returns
    // without applying the movement. Moving begins with the second delta.
    if (!dragging)
    {
        dragging = true;
        previousParent = cachedTransform->get_parent();
        // Looked up before the move to the drag layer, so it is the scaler above the object's
        // original place.
        rootScaler = UIToolkitTools::FindUpwards<UIRootScaler>(get_gameObject());
        if (Live(DemoDragLayer::layerRoot))
        {
            cachedTransform->set_parent(DemoDragLayer::layerRoot);
            // The local depth is reset after the reparenting, which puts the object in the layer's
            // own plane whatever depth it had before.
            Vector3 p = cachedTransform->get_localPosition();
            p.z = 0.0f;
            cachedTransform->set_localPosition(p);
        }
        RaiseDrawOrders(kDragDrawOrderRaise);
        // Tells the widgets below that their parent changed, so it has to come after set_parent.
        // Drop does the same after its own reparenting.
        UIToolkitTools::NotifyParentChanged(get_gameObject());
        return;
    }
    // Converts the pointer's delta to local units: with an adjustment of 1.5, a delta of (10, 0)
    // moves the object by 15. Without a scaler the delta is used as it is.
    const float adjustment = Live(rootScaler) ? rootScaler->GetPixelAdjustment() : 1.0f;
    cachedTransform->set_localPosition(cachedTransform->get_localPosition() +
                                       Vector3(delta.x, delta.y, 0.0f) * adjustment);
}

// Ends a drag and relies on what its start stored: previousParent for the way back and the raised
// draw orders. The target comes from the camera's last raycast hit; no new ray is cast here.
void DemoDraggable::Drop()
{
    auto* hitCollider = dynamic_cast<api::Collider*>(UICamera::lastRaycastHit.get_collider());
    DemoDropArea* area = Live(hitCollider) ? hitCollider->get_gameObject()->GetComponent<DemoDropArea>() : nullptr;
    if (Live(area))
    {
        cachedTransform->set_parent(area->get_transform());
        Vector3 p = cachedTransform->get_localPosition();
        p.z = 0.0f;
        cachedTransform->set_localPosition(p);
    }
    else
        cachedTransform->set_parent(previousParent);
    // Undoes the raise made at the drag start, whether the object landed in an area or went back
    // to its parent.
    RaiseDrawOrders(-kDragDrawOrderRaise);
    // Searched after the reparenting, so it finds the table above the object's new place. The
    // table is only asked to lay out again; this call moves nothing itself.
    if (auto* table = UIToolkitTools::FindUpwards<UILayoutTable>(get_gameObject()); Live(table))
        table->repositionRequested = true;
    UIToolkitTools::NotifyParentChanged(get_gameObject());
}

void DemoDraggable::DeclareScriptMembers(scripthost::ClassBuilder<DemoDraggable>& c)
{
    using D = DemoDraggable;
    c.Field<&D::spawnPrefab>("spawnPrefab")
        .Field<&D::cachedTransform>("cachedTransform", scripthost::kFieldPrivate)
        .Field<&D::previousParent>("previousParent", scripthost::kFieldPrivate)
        .Field<&D::rootScaler>("rootScaler", scripthost::kFieldPrivate)
        .Field<&D::pressed>("pressed", scripthost::kFieldPrivate)
        .Field<&D::pointerId>("pointerId", scripthost::kFieldPrivate)
        .Field<&D::dragging>("dragging", scripthost::kFieldPrivate)
        .Field<&D::tookPressLock>("tookPressLock", scripthost::kFieldPrivate)
        .Method<&D::Awake>("Awake")
        .Method<&D::OnPressChanged>("OnPressChanged")
        .Method<&D::OnDragDelta>("OnDragDelta")
        .Method<&D::Drop>("Drop");
}

// Trades a dropped draggable for an instance of its spawnPrefab, placed where the pointer's ray
// hit the surface. Objects without a DemoDraggable are left untouched.
void DemoSpawnSurface::OnDropReceived(api::GameObject* dropped)
{
    if (!Live(dropped))
        return;
    auto* draggable = dropped->GetComponent<DemoDraggable>();
    if (!Live(draggable))
        return;
    if (api::GameObject* clone = UIToolkitTools::InstantiateChild(get_gameObject(), draggable->spawnPrefab);
        Live(clone))
    {
        api::Transform* t = clone->get_transform();
        t->set_position(UICamera::lastRaycastHit.get_point());
        // LookRotation turns the forward axis onto the surface normal, and the extra 90 degrees
        // about x bring the up axis there instead. The clone then stands upright on the surface:
        // on a wall it sticks straight out.
        if (alignToNormal)
            t->set_rotation(api::Quaternion::LookRotation(UICamera::lastRaycastHit.get_normal()) *
                            api::Quaternion::Euler(90.0f, 0.0f, 0.0f));
    }
    api::Object::Destroy(dropped);
}

void DemoSpawnSurface::DeclareScriptMembers(scripthost::ClassBuilder<DemoSpawnSurface>& c)
{
    c.Field<&DemoSpawnSurface::alignToNormal>("alignToNormal")
        .Method<&DemoSpawnSurface::OnDropReceived>("OnDropReceived");
}

// ---- DemoSceneButton and DemoColorPicker -------------------------------------------------------------------

void DemoSceneButton::OnActivated()
{
    // An empty or missing scene name makes the button do nothing.
    if (sceneName != nullptr && !sceneName->text.empty())
        api::Application::LoadLevelAsync(sceneName);
}

void DemoSceneButton::DeclareScriptMembers(scripthost::ClassBuilder<DemoSceneButton>& c)
{
    c.Field<&DemoSceneButton::sceneName>("sceneName").Method<&DemoSceneButton::OnActivated>("OnActivated");
}

void DemoColorPicker::OnSelectionChange(scripthost::ManagedString* choice)
{
    // A widget set in advance is kept; otherwise the one on this object is looked up on the first
    // choice, and again if it has since gone.
    if (!Live(widget))
        widget = get_gameObject()->GetComponent<UIWidget>();
    if (choice == nullptr)
        return;
    // Shared by every picker, made on first use.
    static const std::map<std::u16string, int32_t> choices = []
    {
        // Maps each choice's text to its position in ColorChoiceTexts. The keys are UTF-16 because
        // the text of managed strings is, so a choice can be looked up without converting it.
        std::map<std::u16string, int32_t> table;
        for (int32_t i = 0; i < kColorChoiceCount; ++i)
            table[DemoText(ColorChoiceTexts[i])->text] = i;
        return table;
    }();
    auto found = choices.find(choice->text);
    // The match is exact, including upper and lower case; an unknown text leaves the colour as it
    // was.
    if (found == choices.end() || !Live(widget))
        return;
    // Must keep the order and length of ColorChoiceTexts, since the index found there is used
    // here: "Green" is entry 2 in both. A name added to one list alone would pick a wrong colour
    // or read past the end.
    static const Color kColors[] = {Color::get_white(),  Color::get_red(),  Color::get_green(),  Color::get_blue(),
                                    Color::get_yellow(), Color::get_cyan(), Color::get_magenta()};
    widget->SetColor(kColors[found->second]);
}

void DemoColorPicker::DeclareScriptMembers(scripthost::ClassBuilder<DemoColorPicker>& c)
{
    // Registered under the message's name, not the method's own, so that the selection message
    // finds it.
    c.Field<&DemoColorPicker::widget>("widget").Method<&DemoColorPicker::OnSelectionChange>(SelectionChangedMessage);
}

// ---- DemoTextReveal ----------------------------------------------------------------------------------------

void DemoTextReveal::Update()
{
    // Setup runs once, on the first frame that finds a label. This tests for plain null, not Live,
    // so a label destroyed later doesn't start the setup again.
    if (label == nullptr)
    {
        label = get_gameObject()->GetComponent<UITextWidget>();
        if (!Live(label))
        {
            // Back to null, so that the next frame searches again.
            label = nullptr;
            return;
        }
        // Codes and symbols are switched off because the text is revealed one character at a time,
        // and a cut in the middle of a code would otherwise show up as stray characters.
        label->SetColorCodes(false);
        label->SetSymbolMode(UIFontSymbolMode::None);
        // The whole text is wrapped once, before any of it is shown. Line breaks are then fixed,
        // and a word doesn't jump to the next line while it is being revealed.
        scripthost::ManagedString* wrapped = label->GetText();
        if (UIFontAsset* font = label->GetFontAsset(); Live(font))
            font->WrapToRegion(label->GetText(), label->NominalFontSize(), wrapped, label->GetWidth(),
                               label->GetHeight(), label->GetMaxLines());
        fullText = wrapped != nullptr ? wrapped : scripthost::NewEmptyString();
    }
    if (!Live(label))
        return;
    const auto length = static_cast<int32_t>(fullText->text.size());
    // Removes only this component; the label stays with its full text. An empty text ends here on
    // the first frame.
    if (shown >= length)
    {
        api::Object::Destroy(this);
        return;
    }
    const float now = api::Time::get_time();
    if (now < nextCharTime)
        return;
    // Keeps the division below away from zero and the delay from turning negative.
    if (charsPerSecond < 1)
        charsPerSecond = 1;
    float delay = 1.0f / static_cast<float>(charsPerSecond);
    const char16_t next = fullText->text[static_cast<size_t>(shown)];
    // The character about to appear sets the wait after it, so the pause follows the end of a
    // sentence or line. At 10 characters per second a letter waits 0.1 s and a full stop 0.4 s.
    if (next == u'\n' || next == u'!' || next == u'.' || next == u'?')
        delay *= 4.0f;
    // Counted from the current time, not from the time that was due, so at most one character
    // appears per frame and a slow frame isn't caught up.
    nextCharTime = now + delay;
    // Raised before the text is cut, so the prefix includes the character that was just timed.
    ++shown;
    label->SetText(scripthost::NewStringFromUtf16(std::u16string_view(fullText->text).substr(0, shown)));
}

void DemoTextReveal::DeclareScriptMembers(scripthost::ClassBuilder<DemoTextReveal>& c)
{
    using D = DemoTextReveal;
    c.Field<&D::charsPerSecond>("charsPerSecond")
        .Field<&D::label>("label", scripthost::kFieldPrivate)
        .Field<&D::fullText>("fullText", scripthost::kFieldPrivate)
        .Field<&D::shown>("shown", scripthost::kFieldPrivate)
        .Field<&D::nextCharTime>("nextCharTime", scripthost::kFieldPrivate)
        .Method<&D::Update>("Update");
}

// ---- DemoSliderTint ----------------------------------------------------------------------------------------

Color DemoSliderTint::RampColor(scripthost::ArrayOf<Color>* r, float value)
{
    const int32_t n = r->GetLength();
    const float v = value * static_cast<float>(n - 1);
    const int32_t i = api::Mathf::FloorToInt(v);
    Color c = (*r)[0];
    if (i >= 0)
    {
        if (i + 1 < n)
            c = Color::Lerp((*r)[i], (*r)[i + 1], v - static_cast<float>(i));
        else if (i < n)
            c = (*r)[i];
        else
            c = (*r)[n - 1];
    }
    return c;
}

void DemoSliderTint::Start()
{
    // Fills in red, yellow and green only when there is no array at all; an empty one stays empty
    // and turns the tint off in ApplyTint.
    if (ramp == nullptr)
    {
        ramp = scripthost::NewArrayOf<Color>(&scripthost::ClassOf<Color>(), 3);
        (*ramp)[0] = Color::get_red();
        (*ramp)[1] = Color::get_yellow();
        (*ramp)[2] = Color::get_green();
    }
    slider = get_gameObject()->GetComponent<UIValueSlider>();
    // Tints at once, so the sprite has the right colour before the first Update.
    ApplyTint();
}

void DemoSliderTint::Update()
{
    ApplyTint();
}

void DemoSliderTint::ApplyTint()
{
    // The length test is needed as well as the null test, since RampColor reads the first entry
    // unconditionally.
    if (!Live(sprite) || ramp == nullptr || ramp->GetLength() == 0 || !Live(slider))
        return;
    Color c = RampColor(ramp, slider->GetValue());
    // Only the hue follows the slider; the sprite keeps its own alpha, so a fade set elsewhere
    // isn't overwritten each frame.
    c.a = sprite->GetColor().a;
    sprite->SetColor(c);
}

void DemoSliderTint::DeclareScriptMembers(scripthost::ClassBuilder<DemoSliderTint>& c)
{
    using D = DemoSliderTint;
    c.Field<&D::sprite>("sprite")
        .Field<&D::ramp>("ramp")
        .Field<&D::slider>("slider", scripthost::kFieldPrivate)
        .Method<&D::Start>("Start")
        .Method<&D::Update>("Update")
        .Method<&D::RampColor>("RampColor");
}

// ---- DemoLanguagePicker and DemoShaderDetail ---------------------------------------------------------------

void DemoLanguagePicker::Start()
{
    popupList = get_gameObject()->GetComponent<UIPopupMenu>();
    if (!Live(popupList))
        return;
    UILanguageTable* table = UILanguageTable::GetInstance();
    // With language assets present, their names replace the menu's items. Otherwise the items the
    // menu already has are kept.
    if (Live(table) && table->languageAssets != nullptr && table->languageAssets->GetLength() > 0)
    {
        scripthost::ManagedList* items = popupList->GetItems();
        HostLists::Clear(items);
        for (int32_t i = 0; i < table->languageAssets->GetLength(); ++i)
            if (api::TextAsset* asset = (*table->languageAssets)[i]; Live(asset))
                HostLists::Append(items, asset->get_name());
        // Set before the callback is added, so a change raised by this call can't come back
        // through OnChoice as if the user had chosen.
        popupList->SetValue(table->activeLanguage);
    }
    // A function value with this behaviour as its target: the record names the behaviour and "OnChoice", and
    // runs the method of that name, so the class declares it.
    UICallback::AddFunction(popupList->GetChangeCallbacks(),
                            UICallbackFunction::Create(&DemoLanguagePicker::ChoiceFunction, this, "OnChoice"));
}

// Casts the target back to the picker and forwards the call; it has the plain function shape the
// callback record needs.
void DemoLanguagePicker::ChoiceFunction(scripthost::ManagedObject* target)
{
    if (auto* picker = dynamic_cast<DemoLanguagePicker*>(target))
        picker->OnChoice();
}

void DemoLanguagePicker::OnChoice()
{
    UILanguageTable* table = UILanguageTable::GetInstance();
    // Reads the menu from UIPopupMenu::current, not from popupList, so the choice comes from the
    // menu that is current when the callback runs.
    if (Live(table) && Live(UIPopupMenu::current))
        table->SetLanguage(UIPopupMenu::current->GetValue());
}

void DemoLanguagePicker::DeclareScriptMembers(scripthost::ClassBuilder<DemoLanguagePicker>& c)
{
    c.Field<&DemoLanguagePicker::popupList>("popupList", scripthost::kFieldPrivate)
        .Method<&DemoLanguagePicker::Start>("Start")
        .Method<&DemoLanguagePicker::OnChoice>("OnChoice");
}

void DemoShaderDetail::Update()
{
    // Quality levels count from 0, so level 0 allows shader detail up to 100 and level 2 up to
    // 300.
    const int32_t level = (api::QualitySettings::GetQualityLevel() + 1) * 100;
    // Polled each frame, but the global setting is written only when the level differs from the
    // one last applied.
    if (level == appliedLevel)
        return;
    appliedLevel = level;
    api::Shader::set_globalMaximumLOD(level);
}

void DemoShaderDetail::DeclareScriptMembers(scripthost::ClassBuilder<DemoShaderDetail>& c)
{
    c.Field<&DemoShaderDetail::appliedLevel>("appliedLevel", scripthost::kFieldPrivate)
        .Method<&DemoShaderDetail::Update>("Update");
}

// Has to live in this source file, because DemoTextureFetchStep is local to it. The step is listed
// too, since DemoTextureFetch allocates it through its class record.
void DeclareInteractionDemoClasses(scripthost::ModuleBuilder& m)
{
    m.Class<DemoChatBox>();
    m.Class<DemoTextureFetch>();
    m.Class<DemoTextureFetchStep>();
    m.Class<DemoDropArea>();
    m.Class<DemoDragLayer>();
    m.Class<DemoDraggable>();
    m.Class<DemoSpawnSurface>();
    m.Class<DemoSceneButton>();
    m.Class<DemoColorPicker>();
    m.Class<DemoTextReveal>();
    m.Class<DemoSliderTint>();
    m.Class<DemoLanguagePicker>();
    m.Class<DemoShaderDetail>();
}
} // namespace Toolkit
