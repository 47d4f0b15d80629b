/*
 * Runs the basic immediate-mode controls (labels, boxes, push buttons, hold buttons, toggles and
 * textures) and gives access to the GUI state they share, such as the skin, colours and matrix.
 * The text and image overloads wrap their argument in a GUIContent, take a style from the current
 * skin when none is given, and end in one worker per kind of control. Labels, push buttons and
 * toggles are handed to the native GUI through internal calls. Boxes, hold buttons and textures
 * are decided here from the type of the current event, so an event must be current when they run.
 */
#include "Runtime/IMGUI/ScriptSide/GUI.h"

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUIClip.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/IMGUI/ScriptSide/GUISliderHandler.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Runtime/ScriptInterface/GraphicsAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;
using Str = scripthost::ManagedString*;

// These three are event type values, as Event::get_type and GetTypeForControl return them:
// Repaint, MouseDown and MouseUp in the EventType names.
constexpr int32_t kRepaintPass = 7;
constexpr int32_t kPointerDown = 0;
constexpr int32_t kPointerUp = 1;
// The focus argument of a box's control ID. Toggles pass 0 and hold buttons pass on what their
// caller gave.
constexpr int32_t kFocusPassive = 2;

// Joins two string literals, so the argument must be a literal: "get_changed" becomes
// "ZorvaEngine.GUI::get_changed". The macro is undefined again after the call sites.
#define ZORVA_GUI_CALL(name) "ZorvaEngine.GUI::" name
// Colours cross by pointer: a getter fills the caller's Color and a setter reads from it.
const InternalCallSite<void(Color*)> s_GetColor(ZORVA_GUI_CALL("INTERNAL_get_color"));
const InternalCallSite<void(const Color*)> s_SetColor(ZORVA_GUI_CALL("INTERNAL_set_color"));
const InternalCallSite<void(Color*)> s_GetBackgroundColor(ZORVA_GUI_CALL("INTERNAL_get_backgroundColor"));
const InternalCallSite<void(const Color*)> s_SetBackgroundColor(ZORVA_GUI_CALL("INTERNAL_set_backgroundColor"));
const InternalCallSite<void(Color*)> s_GetContentColor(ZORVA_GUI_CALL("INTERNAL_get_contentColor"));
const InternalCallSite<void(const Color*)> s_SetContentColor(ZORVA_GUI_CALL("INTERNAL_set_contentColor"));
const InternalCallSite<bool()> s_GetChanged(ZORVA_GUI_CALL("get_changed"));
const InternalCallSite<void(bool)> s_SetChanged(ZORVA_GUI_CALL("set_changed"));
const InternalCallSite<bool()> s_GetEnabled(ZORVA_GUI_CALL("get_enabled"));
const InternalCallSite<void(bool)> s_SetEnabled(ZORVA_GUI_CALL("set_enabled"));
const InternalCallSite<int32_t()> s_GetDepth(ZORVA_GUI_CALL("get_depth"));
const InternalCallSite<void(int32_t)> s_SetDepth(ZORVA_GUI_CALL("set_depth"));
const InternalCallSite<Str()> s_GetTooltip(ZORVA_GUI_CALL("Internal_GetTooltip"));
const InternalCallSite<void(Str)> s_SetTooltip(ZORVA_GUI_CALL("Internal_SetTooltip"));
const InternalCallSite<Str()> s_GetMouseTooltip(ZORVA_GUI_CALL("Internal_GetMouseTooltip"));
const InternalCallSite<Ref()> s_GetBlendMaterial(ZORVA_GUI_CALL("get_blendMaterial"));
const InternalCallSite<Ref()> s_GetBlitMaterial(ZORVA_GUI_CALL("get_blitMaterial"));
// The control calls take the rectangle by pointer, the content as an object and the style as the
// address of its native record, which is why the workers need a style that isn't null.
const InternalCallSite<void(const Rect*, Ref, intptr_t)> s_DoLabel(ZORVA_GUI_CALL("INTERNAL_CALL_DoLabel"));
const InternalCallSite<bool(const Rect*, Ref, intptr_t)> s_DoButton(ZORVA_GUI_CALL("INTERNAL_CALL_DoButton"));
const InternalCallSite<bool(const Rect*, int32_t, bool, Ref, intptr_t)>
    s_DoToggle(ZORVA_GUI_CALL("INTERNAL_CALL_DoToggle"));
#undef ZORVA_GUI_CALL

// The one place the due time is stored. It starts as the clock's time at the first access, not at
// program start, and the returned reference lets set_repeatStepDue write to it.
int64_t& RepeatStepDue()
{
    static int64_t due = GuiClock::get_now();
    return due;
}

// The host's string hash of each kind's fixed name (h = 31 h + c over the units).
int32_t NameHash(const char* name)
{
    // Unsigned arithmetic lets the hash wrap without undefined behaviour, and (hash << 5) - hash
    // is 31 times hash. "Box" runs through 66, 2157 and 66987.
    uint32_t hash = 0;
    for (const char* c = name; *c != '\0'; ++c)
        hash = (hash << 5) - hash + static_cast<uint32_t>(static_cast<unsigned char>(*c));
    return static_cast<int32_t>(hash);
}

// Indexed by GUIControlKind, so the order must follow the enumeration. A new kind needs a name
// here and an entry in GetControlHint's list, or its hint is 0. Changing a name changes the hint
// passed to GetControlID.
const char* const kHintNames[kGUIKindCount] = {"Box",        "repeatButton", "Toggle",    "ButtonGrid",
                                               "SliderHash", "BeginGroup",   "scrollView"};

// Controls that look at the event go through this, so running one with no current event raises a
// script exception instead of dereferencing null.
Event& ControlEvent()
{
    Event* current = Event::get_currentEvent();
    if (current == nullptr)
        RaiseNullReferenceException("There is no current event");
    return *current;
}

// The left and top edges belong to the rectangle, the right and bottom ones don't. With x 10 and
// width 100, 10 is inside and 110 is not, so two buttons side by side never both claim a pointer
// on their shared edge. A width or height of 0 or less contains nothing.
bool RectContains(const Rect& r, const Vector2& p)
{
    return p.x >= r.get_x() && p.x < r.get_x() + r.get_width() && p.y >= r.get_y() && p.y < r.get_y() + r.get_height();
}

// The current skin's style of a slot; the skin is read through get_skin, so outside a pass this raises.
GUIStyle* SkinStyle(GUIStyle* (GUISkin::*slot)())
{
    // A skin can be missing even inside a pass, as get_skin returns s_Skin without putting the
    // default in its place; hence the separate check before the slot is called.
    GUISkin* skin = GUI::get_skin();
    if (skin == nullptr)
        RaiseNullReferenceException("There is no current skin");
    return (skin->*slot)();
}

Color32 ToColor32(const Color& c)
{
    return Color32(c);
}
} // namespace

// Null at start, and filled by set_skin. Until then the overloads that take their style from the
// skin raise.
GUISkin* GUI::s_Skin = nullptr;
Rect GUI::s_SpareRect;
float GUI::s_ScrollStepSize = 10.0f;
int32_t GUI::s_ScrollBarSlot = 0;
int32_t GUI::s_HotTextField = -1;
int32_t GUI::s_PagingSide = 0;

// The pass is checked before the skin is read, so the caller gets an error outside a pass and not
// a leftover skin from an earlier one.
GUISkin* GUI::get_skin()
{
    GUIUtility::RequireGUIPass();
    return s_Skin;
}

void GUI::set_skin(GUISkin* value)
{
    GUIUtility::RequireGUIPass();
    // Setting null selects the default skin. That can be null as well, so the value is tested
    // again before MakeActive.
    if (value == nullptr)
        value = GUIUtility::GetDefaultSkin();
    // Stored before MakeActive runs, so anything that reads the skin during activation already
    // sees the new one.
    s_Skin = value;
    if (value != nullptr)
        value->MakeActive();
}

// No copy of the colours, the changed and enabled flags or the depth is kept here. Reads and
// writes go straight to the native GUI, so a change made on that side shows at the next read.
Color GUI::get_color()
{
    Color c;
    s_GetColor(&c);
    return c;
}
void GUI::set_color(Color value)
{
    // The address is that of the by-value parameter, which lives only until this setter returns.
    s_SetColor(&value);
}
Color GUI::get_backgroundColor()
{
    Color c;
    s_GetBackgroundColor(&c);
    return c;
}
void GUI::set_backgroundColor(Color value)
{
    s_SetBackgroundColor(&value);
}
Color GUI::get_contentColor()
{
    Color c;
    s_GetContentColor(&c);
    return c;
}
void GUI::set_contentColor(Color value)
{
    s_SetContentColor(&value);
}
bool GUI::get_changed()
{
    return s_GetChanged();
}
void GUI::set_changed(bool value)
{
    s_SetChanged(value);
}
bool GUI::get_enabled()
{
    return s_GetEnabled();
}
void GUI::set_enabled(bool value)
{
    s_SetEnabled(value);
}
int32_t GUI::get_depth()
{
    return s_GetDepth();
}
void GUI::set_depth(int32_t value)
{
    s_SetDepth(value);
}
// The matrix belongs to GUIClip and not to the internal calls above, so both accessors only
// forward to it.
Matrix4x4 GUI::get_matrix()
{
    return GUIClip::GetMatrix();
}
void GUI::set_matrix(Matrix4x4 value)
{
    GUIClip::SetMatrix(value);
}
Str GUI::get_tooltip()
{
    Str tooltip = s_GetTooltip();
    // Script code gets the empty text when the native side has no tooltip, so it can read the
    // length without a null check.
    return tooltip != nullptr ? tooltip : scripthost::NewStringFromUtf8("");
}
void GUI::set_tooltip(Str value)
{
    s_SetTooltip(value);
}
// Passes the native result on as it is; unlike get_tooltip it does not turn null into the empty
// text.
Str GUI::get_mouseTooltip()
{
    return s_GetMouseTooltip();
}
int64_t GUI::get_repeatStepDue()
{
    return RepeatStepDue();
}
void GUI::set_repeatStepDue(int64_t value)
{
    // If this is the first access, the due time is first set from the clock and then overwritten,
    // so the stored value wins either way.
    RepeatStepDue() = value;
}

int32_t GUI::GetControlHint(GUIControlKind kind)
{
    // Hashed once, on the first call, and the same for the rest of the process.
    static const int32_t kHints[kGUIKindCount] = {
        NameHash(kHintNames[0]), NameHash(kHintNames[1]), NameHash(kHintNames[2]), NameHash(kHintNames[3]),
        NameHash(kHintNames[4]), NameHash(kHintNames[5]), NameHash(kHintNames[6])};
    // A kind outside the enumeration gives 0 instead of reading past the array; index 0 gives the
    // hash of "Box", 66987.
    return kind >= 0 && kind < kGUIKindCount ? kHints[kind] : 0;
}

// --- Labels ---

void GUI::DrawLabel(Rect position, Str text)
{
    // Without a style argument the skin is read, so this form raises outside a GUI pass or when
    // there is no skin. The forms given a style go on to DoLabel without that check.
    DrawLabel(position, GUIContent::TempText(text), SkinStyle(&GUISkin::get_labelStyle));
}
void GUI::DrawLabel(Rect position, Texture* image)
{
    DrawLabel(position, GUIContent::TempImage(image), SkinStyle(&GUISkin::get_labelStyle));
}
void GUI::DrawLabel(Rect position, GUIContent* content)
{
    DrawLabel(position, content, SkinStyle(&GUISkin::get_labelStyle));
}
void GUI::DrawLabel(Rect position, Str text, GUIStyle* style)
{
    DrawLabel(position, GUIContent::TempText(text), style);
}
void GUI::DrawLabel(Rect position, Texture* image, GUIStyle* style)
{
    DrawLabel(position, GUIContent::TempImage(image), style);
}
void GUI::DrawLabel(Rect position, GUIContent* content, GUIStyle* style)
{
    DoLabel(position, content, style);
}
// All label overloads end here. No control ID is requested and the event type isn't tested on this
// side, so the native call is made for whatever event is current.
void GUI::DoLabel(Rect position, GUIContent* content, GUIStyle* style)
{
    // Checked first because the style's native address is read from it below. The text is the one
    // an Event without a record raises with.
    if (style == nullptr)
        RaiseNullReferenceException("GetRef");
    s_DoLabel(&position, content, style->GetNativeStyleAddress());
}

// --- Boxes ---

void GUI::DrawBox(Rect position, Str text)
{
    DrawBox(position, GUIContent::TempText(text), SkinStyle(&GUISkin::get_boxStyle));
}
void GUI::DrawBox(Rect position, Texture* image)
{
    DrawBox(position, GUIContent::TempImage(image), SkinStyle(&GUISkin::get_boxStyle));
}
void GUI::DrawBox(Rect position, GUIContent* content)
{
    DrawBox(position, content, SkinStyle(&GUISkin::get_boxStyle));
}
void GUI::DrawBox(Rect position, Str text, GUIStyle* style)
{
    DrawBox(position, GUIContent::TempText(text), style);
}
void GUI::DrawBox(Rect position, Texture* image, GUIStyle* style)
{
    DrawBox(position, GUIContent::TempImage(image), style);
}
void GUI::DrawBox(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::RequireGUIPass();
    // The ID is requested before the event type is looked at, so a box asks for one in every pass
    // and not just when it draws.
    const int32_t id = GUIUtility::GetControlID(GetControlHint(kGUIKindBox), kFocusPassive);
    // Boxes take no input and act only on a repaint. The style is used for nothing but drawing, so
    // a null style raises on the repaint and not on other events.
    if (ControlEvent().get_type() == kRepaintPass)
    {
        if (style == nullptr)
            RaiseNullReferenceException("GetRef");
        style->Draw(position, content, id);
    }
}

// --- Push buttons ---

bool GUI::PushButton(Rect position, Str text)
{
    // The bool that comes back is the native call's answer for the current event. Nothing is
    // remembered here between calls, so a caller has to act on it at once.
    return DoButton(position, GUIContent::TempText(text), SkinStyle(&GUISkin::get_buttonStyle));
}
bool GUI::PushButton(Rect position, Texture* image)
{
    return DoButton(position, GUIContent::TempImage(image), SkinStyle(&GUISkin::get_buttonStyle));
}
bool GUI::PushButton(Rect position, GUIContent* content)
{
    return DoButton(position, content, SkinStyle(&GUISkin::get_buttonStyle));
}
bool GUI::PushButton(Rect position, Str text, GUIStyle* style)
{
    return DoButton(position, GUIContent::TempText(text), style);
}
bool GUI::PushButton(Rect position, Texture* image, GUIStyle* style)
{
    return DoButton(position, GUIContent::TempImage(image), style);
}
bool GUI::PushButton(Rect position, GUIContent* content, GUIStyle* style)
{
    return DoButton(position, content, style);
}
// All push button overloads end here. Unlike RunHoldButton it asks for no control ID and handles
// no events itself; the native call does the work.
bool GUI::DoButton(Rect position, GUIContent* content, GUIStyle* style)
{
    if (style == nullptr)
        RaiseNullReferenceException("GetRef");
    return s_DoButton(&position, content, style->GetNativeStyleAddress());
}

// --- Hold buttons ---

bool GUI::HoldButton(Rect position, Str text)
{
    // The public overloads all pass focus 0; only a direct call of RunHoldButton can choose
    // another value.
    return RunHoldButton(position, GUIContent::TempText(text), SkinStyle(&GUISkin::get_buttonStyle), 0);
}
bool GUI::HoldButton(Rect position, Texture* image)
{
    return RunHoldButton(position, GUIContent::TempImage(image), SkinStyle(&GUISkin::get_buttonStyle), 0);
}
bool GUI::HoldButton(Rect position, GUIContent* content)
{
    return RunHoldButton(position, content, SkinStyle(&GUISkin::get_buttonStyle), 0);
}
bool GUI::HoldButton(Rect position, Str text, GUIStyle* style)
{
    return RunHoldButton(position, GUIContent::TempText(text), style, 0);
}
bool GUI::HoldButton(Rect position, Texture* image, GUIStyle* style)
{
    return RunHoldButton(position, GUIContent::TempImage(image), style, 0);
}
bool GUI::HoldButton(Rect position, GUIContent* content, GUIStyle* style)
{
    return RunHoldButton(position, content, style, 0);
}

// The hot control carries the hold from one event to the next: the press sets it, repaints test
// it, the release clears it. A press, three repaints and a release, all inside the rectangle,
// return false, true, true, true, true.
bool GUI::RunHoldButton(Rect position, GUIContent* content, GUIStyle* style, int32_t focus)
{
    GUIUtility::RequireGUIPass();
    const int32_t id = GUIUtility::GetControlID(GetControlHint(kGUIKindRepeatButton), focus, position);
    Event& current = ControlEvent();
    // The type is asked for this control's ID, not read with get_type, so what the event means can
    // differ from one control to another.
    switch (current.GetTypeForControl(id))
    {
    case kPointerDown:
        if (RectContains(position, current.get_mousePosition()))
        {
            // Becoming hot ties the coming release to this button, and using the event changes its
            // type to 12, so later controls don't read it as a press. The press itself returns
            // false; the first true comes with a repaint or the release.
            GUIUtility::set_hotControl(id);
            current.Use();
        }
        return false;
    case kPointerUp:
        // Only the button that took the press reacts, so a pointer pressed elsewhere and let go
        // over this one does nothing.
        if (GUIUtility::get_hotControl() == id)
        {
            // Cleared wherever the pointer is, or a release outside the rectangle would leave the
            // button hot. Position is tested afterwards, and only for the result; Use changes the
            // type, not the position.
            GUIUtility::set_hotControl(0);
            current.Use();
            return RectContains(position, current.get_mousePosition());
        }
        return false;
    case kRepaintPass:
        if (style == nullptr)
            RaiseNullReferenceException("GetRef");
        style->Draw(position, content, id);
        // True once per repaint while the button is held with the pointer over it. Sliding off
        // gives false but keeps the button hot, so sliding back resumes the hold.
        return id == GUIUtility::get_hotControl() && RectContains(position, current.get_mousePosition());
    // Drags, key events and events already used end up here and are left untouched for other
    // controls.
    default:
        return false;
    }
}

// --- Toggles ---

bool GUI::ToggleControl(Rect position, bool value, Str text)
{
    return ToggleControl(position, value, GUIContent::TempText(text), SkinStyle(&GUISkin::get_toggleStyle));
}
bool GUI::ToggleControl(Rect position, bool value, Texture* image)
{
    return ToggleControl(position, value, GUIContent::TempImage(image), SkinStyle(&GUISkin::get_toggleStyle));
}
bool GUI::ToggleControl(Rect position, bool value, GUIContent* content)
{
    return ToggleControl(position, value, content, SkinStyle(&GUISkin::get_toggleStyle));
}
bool GUI::ToggleControl(Rect position, bool value, Str text, GUIStyle* style)
{
    return ToggleControl(position, value, GUIContent::TempText(text), style);
}
bool GUI::ToggleControl(Rect position, bool value, Texture* image, GUIStyle* style)
{
    return ToggleControl(position, value, GUIContent::TempImage(image), style);
}
bool GUI::ToggleControl(Rect position, bool value, GUIContent* content, GUIStyle* style)
{
    // Only this path requests an ID; the overload below takes the caller's, so using it adds no
    // request.
    const int32_t id = GUIUtility::GetControlID(GetControlHint(kGUIKindToggle), 0, position);
    return DoToggle(position, id, value, content, style);
}
bool GUI::ToggleControl(Rect position, int32_t id, bool value, GUIContent* content, GUIStyle* style)
{
    return DoToggle(position, id, value, content, style);
}
// The toggle's state is not stored here: value goes in, the native call returns the state after
// this event, and the caller must keep it for the next pass. Ignoring the result makes the toggle
// fall back to the old value.
bool GUI::DoToggle(Rect position, int32_t id, bool value, GUIContent* content, GUIStyle* style)
{
    if (style == nullptr)
        RaiseNullReferenceException("GetRef");
    return s_DoToggle(&position, id, value, content, style->GetNativeStyleAddress());
}

// --- Textures ---

void GUI::DrawTextureScaled(Rect position, Texture* image)
{
    // The short forms fill in mode 0 (stretch to the rectangle), blending on and aspect 0, which
    // tells the full form to take the aspect from the image.
    DrawTextureScaled(position, image, 0, true, 0.0f);
}
void GUI::DrawTextureScaled(Rect position, Texture* image, int32_t scaleMode)
{
    DrawTextureScaled(position, image, scaleMode, true, 0.0f);
}
void GUI::DrawTextureScaled(Rect position, Texture* image, int32_t scaleMode, bool alphaBlend)
{
    DrawTextureScaled(position, image, scaleMode, alphaBlend, 0.0f);
}

// Works out where to draw and which part of the texture to show, without drawing. Mode 0 stretches
// the whole texture over position, mode 1 fills position and crops the texture, mode 2 shows the
// whole texture in a smaller centred rectangle. Aspects are width divided by height.
bool GUI::ComputeScaledTextureRects(Rect position, int32_t scaleMode, float imageAspect, Rect* outScreenRect,
                                    Rect* outSourceRect)
{
    // An unknown mode leaves both outputs unwritten, so callers must test the result before they
    // use them.
    if (scaleMode < 0 || scaleMode > 2)
        return false;
    // An empty rectangle or an aspect of 0 or less still has rectangles: they are empty, or cover nothing of
    // the texture, and drawing them shows nothing. Callers that measure with this get them like any other.
    const double rectAspect = static_cast<double>(position.get_width()) / static_cast<double>(position.get_height());
    // The sums are done in double and rounded to float once, when a rectangle is built. A height
    // of 0 with a positive width makes the rectangle's aspect infinite, so s becomes 0 and the
    // result is empty.
    const double image = imageAspect;
    Rect screen = position;
    Rect source(0.0f, 0.0f, 1.0f, 1.0f);
    if (scaleMode == 1)
    {
        // The image is narrower than the rectangle, so its top and bottom are cut. For 200 by 100
        // and aspect 1, s is 0.5 and the source is (0, 0.25, 1, 0.5), the middle half of the
        // height.
        if (image < rectAspect)
        {
            const double s = image / rectAspect;
            source = Rect(0.0f, static_cast<float>((1.0 - s) * 0.5), 1.0f, static_cast<float>(s));
        }
        else
        {
            // The sides are cut: 200 by 100 with aspect 4 gives s = 0.5 and source (0.25, 0, 0.5,
            // 1). Equal aspects come here too, with s = 1 and nothing cut.
            const double s = rectAspect / image;
            source = Rect(static_cast<float>(0.5 - s * 0.5), 0.0f, static_cast<float>(s), 1.0f);
        }
    }
    else if (scaleMode == 2)
    {
        const double x = position.get_x();
        const double y = position.get_y();
        const double w = position.get_width();
        const double h = position.get_height();
        if (image < rectAspect)
        {
            // Full height, narrower and centred: (0, 0, 200, 100) with aspect 1 gives s = 0.5 and
            // screen (50, 0, 100, 100).
            const double s = image / rectAspect;
            screen = Rect(static_cast<float>(x + w * (1.0 - s) * 0.5), position.get_y(), static_cast<float>(s * w),
                          position.get_height());
        }
        else
        {
            // Full width, lower and centred: (0, 0, 200, 100) with aspect 4 gives s = 0.5 and
            // screen (0, 25, 200, 50), which has the aspect 4 asked for. Equal aspects give back
            // position.
            const double s = rectAspect / image;
            screen = Rect(position.get_x(), static_cast<float>(y + h * (1.0 - s) * 0.5), position.get_width(),
                          static_cast<float>(s * h));
        }
    }
    *outScreenRect = screen;
    *outSourceRect = source;
    return true;
}

void GUI::DrawTextureScaled(Rect position, Texture* image, int32_t scaleMode, bool alphaBlend, float imageAspect)
{
    // Tested before the image, so a null texture logs its warning on repaints only and not for
    // every other event as well.
    if (ControlEvent().get_type() != kRepaintPass)
        return;
    if (image == nullptr)
    {
        Debug::LogWarning("GUI.DrawTextureScaled was given a null texture: nothing is drawn");
        return;
    }
    // Exactly 0 means "use the image's own aspect"; any other value, negative ones included, is
    // taken as given.
    if (imageAspect == 0.0f)
    {
        const int32_t height = image->get_height();
        if (height == 0)
            return;
        // Both sizes are converted before the division: 300 by 200 gives 1.5, where integer
        // division would give 1. The height of 0 was turned away above.
        imageAspect = static_cast<float>(image->get_width()) / static_cast<float>(height);
    }
    Rect screen;
    Rect source;
    if (!ComputeScaledTextureRects(position, scaleMode, imageAspect, &screen, &source))
        return;
    // The internal calls return a general object reference, so the cast relies on both giving a
    // Material.
    auto* material = static_cast<Material*>(alphaBlend ? s_GetBlendMaterial() : s_GetBlitMaterial());
    // The GUI colour is read at this moment and tints the texture, so a colour set after the call
    // has no effect on it.
    Graphics::DrawTexture(screen, image, source, 0, 0, 0, 0, ToColor32(get_color()), material);
}

// Blends by default, like the short forms of DrawTextureScaled.
void GUI::DrawTextureRegion(Rect position, Texture* image, Rect texCoords)
{
    DrawTextureRegion(position, image, texCoords, true);
}

void GUI::DrawTextureRegion(Rect position, Texture* image, Rect texCoords, bool alphaBlend)
{
    // No fitting is done here: the region texCoords is stretched over position whatever the aspect
    // of either, and callers that want it kept can get rectangles from ComputeScaledTextureRects.
    if (ControlEvent().get_type() != kRepaintPass)
        return;
    auto* material = static_cast<Material*>(alphaBlend ? s_GetBlendMaterial() : s_GetBlitMaterial());
    Graphics::DrawTexture(position, image, texCoords, 0, 0, 0, 0, ToColor32(get_color()), material);
}

void GUI::DeclareScriptMembers(scripthost::ClassBuilder<GUI>& c)
{
    using C = GUI;
    using LabelText = void (*)(Rect, Str);
    using LabelContent = void (*)(Rect, GUIContent*);
    using LabelTextStyle = void (*)(Rect, Str, GUIStyle*);
    using LabelContentStyle = void (*)(Rect, GUIContent*, GUIStyle*);
    using ButtonText = bool (*)(Rect, Str);
    using ButtonContent = bool (*)(Rect, GUIContent*);
    using ButtonTextStyle = bool (*)(Rect, Str, GUIStyle*);
    using ButtonContentStyle = bool (*)(Rect, GUIContent*, GUIStyle*);
    using ToggleText = bool (*)(Rect, bool, Str);
    using ToggleContent = bool (*)(Rect, bool, GUIContent*);
    using ToggleTextStyle = bool (*)(Rect, bool, Str, GUIStyle*);
    using ToggleContentStyle = bool (*)(Rect, bool, GUIContent*, GUIStyle*);
    using ToggleById = bool (*)(Rect, int32_t, bool, GUIContent*, GUIStyle*);
    using TextureFull = void (*)(Rect, Texture*, int32_t, bool, float);
    using TexturePlain = void (*)(Rect, Texture*);
    using RegionFull = void (*)(Rect, Texture*, Rect, bool);
    // Overloaded names need a cast to pick one function, hence the aliases above. Labels, boxes,
    // buttons and toggles list their text and content forms here but not the Texture forms, and
    // DrawTextureScaled lists only its shortest and fullest. An overload added to the class needs
    // its own line to be listed.
    c.Field<&C::s_Skin>("s_Skin", scripthost::kFieldPrivate)
        .Method<&C::get_skin>("get_skin")
        .Method<&C::set_skin>("set_skin")
        .Method<&C::get_color>("get_color")
        .Method<&C::set_color>("set_color")
        .Method<&C::get_backgroundColor>("get_backgroundColor")
        .Method<&C::set_backgroundColor>("set_backgroundColor")
        .Method<&C::get_contentColor>("get_contentColor")
        .Method<&C::set_contentColor>("set_contentColor")
        .Method<&C::get_changed>("get_changed")
        .Method<&C::set_changed>("set_changed")
        .Method<&C::get_enabled>("get_enabled")
        .Method<&C::set_enabled>("set_enabled")
        .Method<&C::get_depth>("get_depth")
        .Method<&C::set_depth>("set_depth")
        .Method<&C::get_matrix>("get_matrix")
        .Method<&C::set_matrix>("set_matrix")
        .Method<&C::get_tooltip>("get_tooltip")
        .Method<&C::set_tooltip>("set_tooltip")
        .Method<&C::get_mouseTooltip>("get_mouseTooltip")
        .Method<&C::get_spareRect>("get_spareRect")
        .Method<&C::set_spareRect>("set_spareRect")
        .Method<&C::get_pagingSide>("get_pagingSide")
        .Method<&C::set_pagingSide>("set_pagingSide")
        .Method<static_cast<LabelText>(&C::DrawLabel)>("DrawLabel")
        .Method<static_cast<LabelContent>(&C::DrawLabel)>("DrawLabel")
        .Method<static_cast<LabelTextStyle>(&C::DrawLabel)>("DrawLabel")
        .Method<static_cast<LabelContentStyle>(&C::DrawLabel)>("DrawLabel")
        .Method<&C::DoLabel>("DoLabel")
        .Method<static_cast<LabelText>(&C::DrawBox)>("DrawBox")
        .Method<static_cast<LabelContent>(&C::DrawBox)>("DrawBox")
        .Method<static_cast<LabelTextStyle>(&C::DrawBox)>("DrawBox")
        .Method<static_cast<LabelContentStyle>(&C::DrawBox)>("DrawBox")
        .Method<static_cast<ButtonText>(&C::PushButton)>("PushButton")
        .Method<static_cast<ButtonContent>(&C::PushButton)>("PushButton")
        .Method<static_cast<ButtonTextStyle>(&C::PushButton)>("PushButton")
        .Method<static_cast<ButtonContentStyle>(&C::PushButton)>("PushButton")
        .Method<&C::DoButton>("DoButton")
        .Method<static_cast<ButtonText>(&C::HoldButton)>("HoldButton")
        .Method<static_cast<ButtonContent>(&C::HoldButton)>("HoldButton")
        .Method<static_cast<ButtonTextStyle>(&C::HoldButton)>("HoldButton")
        .Method<static_cast<ButtonContentStyle>(&C::HoldButton)>("HoldButton")
        .Method<&C::RunHoldButton>("RunHoldButton")
        .Method<static_cast<ToggleText>(&C::ToggleControl)>("ToggleControl")
        .Method<static_cast<ToggleContent>(&C::ToggleControl)>("ToggleControl")
        .Method<static_cast<ToggleTextStyle>(&C::ToggleControl)>("ToggleControl")
        .Method<static_cast<ToggleContentStyle>(&C::ToggleControl)>("ToggleControl")
        .Method<static_cast<ToggleById>(&C::ToggleControl)>("ToggleControl")
        .Method<&C::DoToggle>("DoToggle")
        .Method<static_cast<TexturePlain>(&C::DrawTextureScaled)>("DrawTextureScaled")
        .Method<static_cast<TextureFull>(&C::DrawTextureScaled)>("DrawTextureScaled")
        .Method<static_cast<RegionFull>(&C::DrawTextureRegion)>("DrawTextureRegion");
}

void DeclareGUIClass(scripthost::ModuleBuilder& m)
{
    // Abstract together with sealed is how the script host's metadata marks a static class: it can
    // be neither created nor derived from.
    auto c = m.Declaration<GUI>("ZorvaEngine", "GUI", &scripthost::ClassOf<scripthost::ManagedObject>(),
                                scripthost::kClassAbstract | scripthost::kClassSealed);
    // All groups add to the same builder, so together they make up one script class. Leaving out a
    // call would drop that group's members from it.
    GUI::DeclareScriptMembers(c);
    GUI::DeclareSliderMembers(c);
    GUI::DeclareGridMembers(c);
    GUI::DeclareTextFieldMembers(c);
    GUI::DeclareScrollAreaMembers(c);
    GUI::DeclareWindowMembers(c);
}
} // namespace ZorvaEngine
