/*
 * Turns each script-side layout call into a request to the current layout stacks, followed by a
 * rectangle-based call on GUI. Short overloads fill in styles from the current skin and pass on to
 * a full overload that does the work. The same script code runs for the layout pass, where sizes
 * and hints are written to the stacks, and again for the other passes, which use the resulting
 * rectangles, so calls must come in the same order each time. Windows take a detour: LayoutWindow
 * wraps the caller's function in a heap object whose Run prepares the root stack first.
 */
#include "Runtime/IMGUI/ScriptSide/GUILayoutControls.h"

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/GUIControlSupport.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/IMGUI/ScriptSide/GUIWindowCallback.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"

#include <string>

namespace ZorvaEngine
{
namespace
{
using Str = scripthost::ManagedString*;
using Hints = GUILayoutHints*;

// What a slider is sized by.
constexpr const char* kSliderSampleText = "0000";
// The suffixes after a scroll region's style name that name its bar styles (the skin's bar slots' names).
constexpr const char* kHorizontalBarSuffix = "horizontalscrollbar";
constexpr const char* kVerticalBarSuffix = "verticalscrollbar";

GUISkin& Skin()
{
    return guicontrol::CurrentSkin();
}

// Replaces null by the shared empty style, so callers can hand the result on without a check and
// can still recognise "no style" by comparing pointers with get_noStyle().
GUIStyle* OrEmpty(GUIStyle* style)
{
    return style != nullptr ? style : GUIStyle::get_noStyle();
}

GUIContent* OrNone(GUIContent* content)
{
    return content != nullptr ? content : GUIContent::get_none();
}

// The stack class requested for rows, columns and areas. Scroll regions pass GUILayoutScrollStack
// in its place and check what they get back.
const scripthost::HostClass* PlainStack()
{
    return &scripthost::ClassOf<GUILayoutStack>();
}

// A close with no stack of its own open raises before anything is popped: only the root is left.
void RequireOpenStack()
{
    // The chain includes the root, so a size of 1 means nothing is open and raises; a size of 2
    // means one stack is open and passes.
    if (GUILayoutUtility::get_current()->stackChain.size() <= 1)
        guicontrol::RaiseEmptyStack();
}

// Shared by all row and column overloads; vertical is the only thing that tells the two apart. The
// stack stays on top of the chain until EndStack, so controls requested in between are placed in
// it.
void OpenStack(GUIContent* content, GUIStyle* style, Hints hints, bool vertical)
{
    // Nulls are replaced before anything else because the box test below compares pointers: a raw
    // null would differ from the shared empty objects and count as a style or content.
    style = OrEmpty(style);
    content = OrNone(content);
    GUILayoutStack* stack = GUILayoutUtility::BeginStack(style, hints, PlainStack());
    stack->vertical = vertical;
    // Content alone is enough for a row but not for a column: with a null style and a title,
    // OpenRow draws the box and OpenColumn draws nothing. The test is on identity, so a separate
    // style object with blank settings still gets a box.
    const bool boxed = vertical ? style != GUIStyle::get_noStyle()
                                : style != GUIStyle::get_noStyle() || content != GUIContent::get_none();
    if (boxed)
        GUI::DrawBox(stack->rect, content, style);
}

// The function behind the WindowCallback that LayoutWindow makes. The target is the
// GUILayoutWindowCallback bound there; a null target or one of another type is ignored.
void RunLayoutWindow(scripthost::ManagedObject* target, int32_t windowId)
{
    if (auto* window = dynamic_cast<GUILayoutWindowCallback*>(target))
        window->Run(windowId);
}
} // namespace

// --- GUILayoutWindowCallback ---

GUILayoutWindowCallback* GUILayoutWindowCallback::Create(WindowCallback* function, Rect screenRect, Hints hints,
                                                         GUIStyle* style)
{
    // The object lives on the script heap, not on the stack, because the callback holding it is
    // handed to GUI::DoWindow. Function, hints and style are stored as given, nulls included; Run
    // deals with them.
    auto* window = static_cast<GUILayoutWindowCallback*>(
        scripthost::Heap::NewObject(&scripthost::ClassOf<GUILayoutWindowCallback>()));
    window->function = function;
    window->screenRect = screenRect;
    window->hints = hints;
    window->style = style;
    return window;
}

void GUILayoutWindowCallback::Run(int32_t windowId)
{
    // Run needs the window's own layout tree to be current already, with its root on top: the
    // pointer is used without a check, and everything below writes to that stack.
    GUILayoutStack* top = GUILayoutUtility::get_current()->topStack;
    // Only the layout pass fills in the root. Doing so in a later pass would overwrite the
    // rectangle the layout worked out with the one the caller passed in.
    if (guicontrol::CurrentEvent().get_type() == guicontrol::kLayout)
    {
        top->resetPosition = true;
        top->rect = screenRect;
        if (hints != nullptr)
            top->ApplyHints(hints);
        top->isWindow = true;
        top->windowId = windowId;
        top->SetStyle(OrEmpty(style));
    }
    else
    {
        // The root's entries exist from the layout pass, so the cursor goes back to the start and
        // the function's requests are matched to them in order.
        top->ResetCursor();
    }
    // A window without a function is allowed: its root is still set up or rewound, and it just has
    // no controls.
    if (function != nullptr)
        function->Invoke(windowId);
}

void GUILayoutWindowCallback::DeclareScriptMembers(scripthost::ClassBuilder<GUILayoutWindowCallback>& c)
{
    using C = GUILayoutWindowCallback;
    c.Field<&C::function>("function", scripthost::kFieldPrivate)
        .Field<&C::hints>("hints", scripthost::kFieldPrivate)
        .Field<&C::style>("style", scripthost::kFieldPrivate)
        .Field<&C::screenRect>("screenRect", scripthost::kFieldPrivate)
        .Method<&C::Run>("Run");
}

// --- Content controls ---

void GUILayoutControls::Label(Str text, Hints hints)
{
    Label(GUIContent::TempText(text), Skin().get_labelStyle(), hints);
}
void GUILayoutControls::Label(GUIContent* content, Hints hints)
{
    Label(content, Skin().get_labelStyle(), hints);
}
// Content and style go to both calls unchanged, so the text is measured with the style it is drawn
// in. The rectangle is requested in every pass, also when nothing is drawn, to keep the sequence
// of requests in step with the layout pass.
void GUILayoutControls::Label(GUIContent* content, GUIStyle* style, Hints hints)
{
    const Rect rect = GUILayoutUtility::RequestRect(content, style, hints);
    GUI::DrawLabel(rect, content, style);
}

bool GUILayoutControls::Button(Str text, Hints hints)
{
    return Button(GUIContent::TempText(text), Skin().get_buttonStyle(), hints);
}
bool GUILayoutControls::Button(GUIContent* content, Hints hints)
{
    return Button(content, Skin().get_buttonStyle(), hints);
}
// The rectangle must be requested before the press is tested, since the hit area is the one the
// layout gave. Code that acts on a true result should still make the same requests as the layout
// pass did.
bool GUILayoutControls::Button(GUIContent* content, GUIStyle* style, Hints hints)
{
    const Rect rect = GUILayoutUtility::RequestRect(content, style, hints);
    return GUI::PushButton(rect, content, style);
}

bool GUILayoutControls::ToggleControl(bool value, Str text, Hints hints)
{
    return ToggleControl(value, GUIContent::TempText(text), Skin().get_toggleStyle(), hints);
}
bool GUILayoutControls::ToggleControl(bool value, GUIContent* content, GUIStyle* style, Hints hints)
{
    const Rect rect = GUILayoutUtility::RequestRect(content, style, hints);
    return GUI::ToggleControl(rect, value, content, style);
}

float GUILayoutControls::HorizontalSliderControl(float value, float leftValue, float rightValue, Hints hints)
{
    // Slot 7 is passed as the slider style and slot 8 as the thumb style. Both have the same type,
    // so the compiler would not notice a swap.
    GUISkin& skin = Skin();
    return HorizontalSliderControl(value, leftValue, rightValue, skin.GetSlot(7), skin.GetSlot(8), hints);
}
float GUILayoutControls::HorizontalSliderControl(float value, float leftValue, float rightValue, GUIStyle* slider,
                                                 GUIStyle* thumb, Hints hints)
{
    // Measuring a fixed text and not the value keeps the slider's size steady while it is dragged:
    // 5 and 1000 request the same rectangle. The thumb style has no part in the size.
    GUIContent* sample = GUIContent::TempText(scripthost::NewStringFromUtf8(kSliderSampleText));
    const Rect rect = GUILayoutUtility::RequestRect(sample, slider, hints);
    return GUI::SlideHorizontal(rect, value, leftValue, rightValue, slider, thumb);
}

// --- Spaces ---

void GUILayoutControls::Gap(float pixels)
{
    // Checked before the top stack is read, so a call outside a GUI pass raises without touching
    // the layout.
    GUIUtility::RequireGUIPass();
    GUILayoutStack* top = GUILayoutUtility::get_current()->topStack;
    // The direction of the enclosing stack picks the axis: Gap(10) in a row requests 10 by 0 with
    // a Width(10) hint, and in a column 0 by 10 with a Height(10) hint. With no top stack the
    // space is treated as vertical.
    if (top != nullptr && !top->vertical)
        GUILayoutUtility::RequestRect(pixels, 0.0f, GUILayoutUtility::get_spacerStyle(),
                                      MakeLayoutHints({Width(pixels)}));
    else
        GUILayoutUtility::RequestRect(0.0f, pixels, GUILayoutUtility::get_spacerStyle(),
                                      MakeLayoutHints({Height(pixels)}));
}

// --- Rows and columns ---

void GUILayoutControls::OpenRow(Hints hints)
{
    OpenStack(nullptr, nullptr, hints, false);
}
void GUILayoutControls::OpenRow(GUIStyle* style, Hints hints)
{
    OpenStack(nullptr, style, hints, false);
}
void GUILayoutControls::OpenRow(GUIContent* content, GUIStyle* style, Hints hints)
{
    OpenStack(content, style, hints, false);
}
// CloseRow and CloseColumn make the same call and pass no direction, so it is up to the caller to
// close stacks in the reverse order of opening.
void GUILayoutControls::CloseRow()
{
    GUILayoutUtility::EndStack();
}
void GUILayoutControls::OpenColumn(Hints hints)
{
    OpenStack(nullptr, nullptr, hints, true);
}
void GUILayoutControls::OpenColumn(GUIStyle* style, Hints hints)
{
    OpenStack(nullptr, style, hints, true);
}
void GUILayoutControls::OpenColumn(GUIContent* content, GUIStyle* style, Hints hints)
{
    OpenStack(content, style, hints, true);
}
void GUILayoutControls::CloseColumn()
{
    GUILayoutUtility::EndStack();
}

// --- Areas ---

void GUILayoutControls::OpenArea(Rect screenRect)
{
    OpenArea(screenRect, GUIContent::get_none(), GUIStyle::get_noStyle());
}

// Opens two things that must be closed together: an area stack for the layout and a GUI group that
// clips the children and moves their origin. CloseArea ends both.
void GUILayoutControls::OpenArea(Rect screenRect, GUIContent* content, GUIStyle* style)
{
    GUIUtility::RequireGUIPass();
    style = OrEmpty(style);
    GUILayoutStack* stack = GUILayoutUtility::BeginAreaStack(style, PlainStack());
    // Position and size are written in the layout pass only; the later passes use the rectangle
    // already held by the stack.
    if (guicontrol::CurrentEvent().get_type() == guicontrol::kLayout)
    {
        stack->resetPosition = true;
        // Equal minimum and maximum leave the layout no room to choose: a screen rectangle 200
        // wide gives 200 for both limits, whatever the children ask for.
        stack->minWidth = stack->maxWidth = screenRect.get_width();
        stack->minHeight = stack->maxHeight = screenRect.get_height();
        // Only the near corner comes from the screen rectangle; the far edges keep the stack's
        // present values. The size is carried by the limits set above.
        stack->rect =
            Rect::MinMaxRect(screenRect.get_x(), screenRect.get_y(), stack->rect.get_xMax(), stack->rect.get_yMax());
    }
    GUI::OpenGroup(stack->rect, OrNone(content), style);
}

void GUILayoutControls::CloseArea()
{
    GUIUtility::RequireGUIPass();
    if (guicontrol::CurrentEvent().get_type() == guicontrol::kUsed)
        return;
    // Comes before both closes, so a close with no area open leaves the layout chain and the group
    // stack as they were, still in step with each other.
    RequireOpenStack();
    GUILayoutUtility::EndStack();
    GUI::CloseGroup();
}

// --- Scroll regions ---

Vector2 GUILayoutControls::OpenScrollRegion(Vector2 scrollPosition, Hints hints)
{
    GUISkin& skin = Skin();
    return OpenScrollRegion(scrollPosition, false, false, skin.get_horizontalScrollbarStyle(),
                            skin.get_verticalScrollbarStyle(), skin.get_scrollViewStyle(), hints);
}

Vector2 GUILayoutControls::OpenScrollRegion(Vector2 scrollPosition, GUIStyle* style)
{
    return OpenScrollRegion(scrollPosition, style, nullptr);
}

// Looks up bar styles by name: a style called "list" tries "listverticalscrollbar" and
// "listhorizontalscrollbar". Each bar falls back on its own, so a skin may define just one of
// them. The style itself becomes the background, and a null style leaves the bare suffix as the
// name to look up.
Vector2 GUILayoutControls::OpenScrollRegion(Vector2 scrollPosition, GUIStyle* style, Hints hints)
{
    GUISkin& skin = Skin();
    const std::string name = style != nullptr ? scripthost::StringToUtf8(style->get_name()) : std::string();
    GUIStyle* vertical = skin.FindStyle((name + kVerticalBarSuffix).c_str());
    if (vertical == nullptr)
        vertical = skin.get_verticalScrollbarStyle();
    GUIStyle* horizontal = skin.FindStyle((name + kHorizontalBarSuffix).c_str());
    if (horizontal == nullptr)
        horizontal = skin.get_horizontalScrollbarStyle();
    return OpenScrollRegion(scrollPosition, false, false, horizontal, vertical, style, hints);
}

Vector2 GUILayoutControls::OpenScrollRegion(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                            GUIStyle* horizontalBar, GUIStyle* verticalBar, GUIStyle* background,
                                            Hints hints)
{
    GUIUtility::RequireGUIPass();
    // Hints are not given here but applied in the layout branch below, after the defaults. The
    // cast also gives null when the stack that comes back is of another class.
    auto* stack = dynamic_cast<GUILayoutScrollStack*>(
        GUILayoutUtility::BeginStack(background, nullptr, &scripthost::ClassOf<GUILayoutScrollStack>()));
    if (stack == nullptr)
    {
        // A plain stack of the layout pass where this pass opens a scroll region: put the chain back first.
        GUILayoutUtility::EndStack();
        RaiseArgumentException("GUILayout: the scroll region does not match the layout pass");
    }
    // These settings belong to the layout pass, which needs the bar styles and flags to work out
    // sizes. Content always runs top to bottom, and the region stretches both ways by default.
    if (guicontrol::CurrentEvent().get_type() == guicontrol::kLayout)
    {
        stack->resetPosition = true;
        stack->vertical = true;
        stack->stretchWidth = 1;
        stack->stretchHeight = 1;
        stack->verticalBarStyle = verticalBar;
        stack->horizontalBarStyle = horizontalBar;
        stack->needsVerticalBar = alwaysShowVertical;
        stack->needsHorizontalBar = alwaysShowHorizontal;
        // Applied last, so a hint that sets the same field as one of the defaults above wins.
        stack->ApplyHints(hints);
    }
    // The stack's rectangle is the visible window and the client size is the full content: a
    // region 200 high with a client height of 600 shows a third of it at a time. The returned
    // position must be passed back in at the next call, as nothing here stores it.
    return GUI::RunScrollArea(stack->rect, scrollPosition, Rect(0.0f, 0.0f, stack->clientWidth, stack->clientHeight),
                              alwaysShowHorizontal, alwaysShowVertical, horizontalBar, verticalBar, background);
}

// Closes with wheel handling on; callers who want the wheel left alone use the overload with the
// flag.
void GUILayoutControls::CloseScrollRegion()
{
    CloseScrollRegion(true);
}

void GUILayoutControls::CloseScrollRegion(bool handleScrollWheel)
{
    // Both stacks are checked first, so a close with none open changes neither.
    if (GUI::TopScrollArea() == nullptr)
        guicontrol::RaiseEmptyStack();
    RequireOpenStack();
    GUILayoutUtility::EndStack();
    GUI::CloseScrollArea(handleScrollWheel);
}

// --- Windows ---

Rect GUILayoutControls::LayoutWindow(int32_t id, Rect screenRect, WindowCallback* function, Str text, Hints hints)
{
    return LayoutWindow(id, screenRect, function, GUIContent::TempText(text), Skin().get_windowStyle(), hints);
}

// A new wrapper is made on each call, so Run sees this call's rectangle, hints and style. The
// style is used twice: by Run for the root stack and by DoWindow for the window itself.
Rect GUILayoutControls::LayoutWindow(int32_t id, Rect screenRect, WindowCallback* function, GUIContent* content,
                                     GUIStyle* style, Hints hints)
{
    GUIUtility::RequireGUIPass();
    GUILayoutWindowCallback* window = GUILayoutWindowCallback::Create(function, screenRect, hints, style);
    // The window's own layout sizes it: its rectangle is not forced.
    return GUI::DoWindow(id, screenRect, WindowCallback::Create(&RunLayoutWindow, window), content, style,
                         GUI::get_skin(), false);
}

// --- Hints ---

GUILayoutHint* GUILayoutControls::Width(float width)
{
    return GUILayoutHint::Create(kHintFixedWidth, width);
}

GUILayoutHint* GUILayoutControls::Height(float height)
{
    return GUILayoutHint::Create(kHintFixedHeight, height);
}

// Overloaded functions need the casts, because the bare address of a name such as Label does not
// say which overload is meant. Default arguments are not part of these pointer types, so hints
// appear as an ordinary parameter. A new overload needs its own alias and entry here.
void GUILayoutControls::DeclareScriptMembers(scripthost::ClassBuilder<GUILayoutControls>& c)
{
    using C = GUILayoutControls;
    using LabelText = void (*)(Str, Hints);
    using LabelContent = void (*)(GUIContent*, Hints);
    using LabelStyled = void (*)(GUIContent*, GUIStyle*, Hints);
    using ButtonText = bool (*)(Str, Hints);
    using ButtonContent = bool (*)(GUIContent*, Hints);
    using ButtonStyled = bool (*)(GUIContent*, GUIStyle*, Hints);
    using ToggleText = bool (*)(bool, Str, Hints);
    using ToggleStyled = bool (*)(bool, GUIContent*, GUIStyle*, Hints);
    using Slider = float (*)(float, float, float, Hints);
    using SliderStyled = float (*)(float, float, float, GUIStyle*, GUIStyle*, Hints);
    using StackHints = void (*)(Hints);
    using StackStyle = void (*)(GUIStyle*, Hints);
    using StackContent = void (*)(GUIContent*, GUIStyle*, Hints);
    using Area = void (*)(Rect);
    using AreaStyled = void (*)(Rect, GUIContent*, GUIStyle*);
    using ScrollHints = Vector2 (*)(Vector2, Hints);
    using ScrollStyle = Vector2 (*)(Vector2, GUIStyle*);
    using ScrollStyleHints = Vector2 (*)(Vector2, GUIStyle*, Hints);
    using ScrollFull = Vector2 (*)(Vector2, bool, bool, GUIStyle*, GUIStyle*, GUIStyle*, Hints);
    using CloseScroll = void (*)();
    using CloseScrollFlag = void (*)(bool);
    using WindowText = Rect (*)(int32_t, Rect, WindowCallback*, Str, Hints);
    using WindowStyled = Rect (*)(int32_t, Rect, WindowCallback*, GUIContent*, GUIStyle*, Hints);
    c.Method<static_cast<LabelText>(&C::Label)>("Label")
        .Method<static_cast<LabelContent>(&C::Label)>("Label")
        .Method<static_cast<LabelStyled>(&C::Label)>("Label")
        .Method<static_cast<ButtonText>(&C::Button)>("Button")
        .Method<static_cast<ButtonContent>(&C::Button)>("Button")
        .Method<static_cast<ButtonStyled>(&C::Button)>("Button")
        .Method<static_cast<ToggleText>(&C::ToggleControl)>("ToggleControl")
        .Method<static_cast<ToggleStyled>(&C::ToggleControl)>("ToggleControl")
        .Method<static_cast<Slider>(&C::HorizontalSliderControl)>("HorizontalSliderControl")
        .Method<static_cast<SliderStyled>(&C::HorizontalSliderControl)>("HorizontalSliderControl")
        .Method<&C::Gap>("Gap")
        .Method<static_cast<StackHints>(&C::OpenRow)>("OpenRow")
        .Method<static_cast<StackStyle>(&C::OpenRow)>("OpenRow")
        .Method<static_cast<StackContent>(&C::OpenRow)>("OpenRow")
        .Method<&C::CloseRow>("CloseRow")
        .Method<static_cast<StackHints>(&C::OpenColumn)>("OpenColumn")
        .Method<static_cast<StackStyle>(&C::OpenColumn)>("OpenColumn")
        .Method<static_cast<StackContent>(&C::OpenColumn)>("OpenColumn")
        .Method<&C::CloseColumn>("CloseColumn")
        .Method<static_cast<Area>(&C::OpenArea)>("OpenArea")
        .Method<static_cast<AreaStyled>(&C::OpenArea)>("OpenArea")
        .Method<&C::CloseArea>("CloseArea")
        .Method<static_cast<ScrollHints>(&C::OpenScrollRegion)>("OpenScrollRegion")
        .Method<static_cast<ScrollStyle>(&C::OpenScrollRegion)>("OpenScrollRegion")
        .Method<static_cast<ScrollStyleHints>(&C::OpenScrollRegion)>("OpenScrollRegion")
        .Method<static_cast<ScrollFull>(&C::OpenScrollRegion)>("OpenScrollRegion")
        .Method<static_cast<CloseScroll>(&C::CloseScrollRegion)>("CloseScrollRegion")
        .Method<static_cast<CloseScrollFlag>(&C::CloseScrollRegion)>("CloseScrollRegion")
        .Method<static_cast<WindowText>(&C::LayoutWindow)>("LayoutWindow")
        .Method<static_cast<WindowStyled>(&C::LayoutWindow)>("LayoutWindow")
        .Method<&C::Width>("Width")
        .Method<&C::Height>("Height");
}

void DeclareGUILayoutControlsClasses(scripthost::ModuleBuilder& m)
{
    m.Class<GUILayoutWindowCallback>();
    // Abstract and sealed together make a static class on the script side: it can be neither
    // created nor derived from. It has no class declaration of its own in C++, so namespace, name
    // and base are given here and its members are declared by an explicit call.
    auto controls = m.Declaration<GUILayoutControls>("ZorvaEngine", "GUILayoutControls",
                                                     &scripthost::ClassOf<scripthost::ManagedObject>(),
                                                     scripthost::kClassAbstract | scripthost::kClassSealed);
    GUILayoutControls::DeclareScriptMembers(controls);
}
} // namespace ZorvaEngine
