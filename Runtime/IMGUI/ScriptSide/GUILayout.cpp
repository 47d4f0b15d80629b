/*
 * Records size requests as a tree during the layout event, computes a rectangle for each, and
 * returns those rectangles in request order during later events. BeginPass or BeginWindowPass
 * selects the owner's cache and starts a new tree when laying out; stacks and requests then add
 * children to the open stack. RunLayout settles widths before heights, because wrapped text needs
 * its width to know its height. Later events step through the same children by cursor, so GUI code
 * has to repeat its requests in the same order.
 */
#include "Runtime/IMGUI/ScriptSide/GUILayout.h"

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/Base/GUIStyle.h"
#include "Runtime/IMGUI/Base/NativeEvent.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Runtime/ScriptInterface/Math/TextFormat.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using NativeOffset = ::RectOffset;
using NativeStyle = ::GUIStyle;

// These match kLayout and kUsed in GUIControlSupport.h. The layout event builds the tree, a used
// event gets placeholder rectangles, and other types read the tree that was built.
constexpr int32_t kLayoutPassEvent = 8;
constexpr int32_t kUsedEvent = 12;

const InternalCallSite<Rect(int32_t)> s_GetWindowRect("ZorvaEngine.GUILayoutUtility::Internal_GetWindowRect");
const InternalCallSite<void(int32_t, const Rect*)>
    s_MoveWindow("ZorvaEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow");

// The four sides of an offset, read once.
struct Sides
{
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

Sides SidesOfRecord(const ::RectOffset& record)
{
    return Sides{static_cast<float>(record.m_Left), static_cast<float>(record.m_Right),
                 static_cast<float>(record.m_Top), static_cast<float>(record.m_Bottom)};
}

// Records are read directly where a wrapper has one: what get_left, get_padding, get_fixedWidth and the
// others read, without an internal call each (the layout reads them many times a pass). A wrapper without
// a record goes through its getters, which raise.
[[gnu::noinline]] Sides SidesThroughGetters(RectOffset* offset)
{
    return Sides{static_cast<float>(offset->get_left()), static_cast<float>(offset->get_right()),
                 static_cast<float>(offset->get_top()), static_cast<float>(offset->get_bottom())};
}

// A missing offset counts as four zero sides, so callers need no null test of their own.
inline Sides SidesOf(RectOffset* offset)
{
    if (offset == nullptr)
        return Sides{};
    if (const auto* record = static_cast<const ::RectOffset*>(offset->m_NativeValue))
        return SidesOfRecord(*record);
    return SidesThroughGetters(offset);
}

const ::GUIStyle* StyleRecord(GUIStyle* style)
{
    // Null comes back both for a missing style and for a wrapper without a record, so a caller
    // that falls back to the getters must hold a real style.
    return style != nullptr ? static_cast<const ::GUIStyle*>(style->m_NativeValue) : nullptr;
}

[[gnu::noinline]] Sides OffsetThroughGetter(GUIStyle* style, RectOffset* (GUIStyle::*getter)())
{
    return SidesOf((style->*getter)());
}

[[gnu::always_inline]] inline Sides PaddingOf(GUIStyle* style)
{
    if (const ::GUIStyle* record = StyleRecord(style))
        return SidesOfRecord(record->m_Padding);
    return OffsetThroughGetter(style, &GUIStyle::get_padding);
}

[[gnu::always_inline]] inline Sides MarginOf(GUIStyle* style)
{
    if (const ::GUIStyle* record = StyleRecord(style))
        return SidesOfRecord(record->m_Margin);
    return OffsetThroughGetter(style, &GUIStyle::get_margin);
}

// Writes two sides of an offset, into its record where it has one (what the setters do).
void SetSides(RectOffset* offset, int32_t NativeOffset::*leadSide, int32_t NativeOffset::*trailSide,
              void (RectOffset::*setLead)(int32_t), void (RectOffset::*setTrail)(int32_t), int32_t lead, int32_t trail)
{
    // Only the two sides of one axis are written. Width measurement can therefore replace left and
    // right without disturbing the top and bottom that height measurement sets.
    if (auto* record = static_cast<::RectOffset*>(offset->m_NativeValue))
    {
        record->*leadSide = lead;
        record->*trailSide = trail;
        return;
    }
    (offset->*setLead)(lead);
    (offset->*setTrail)(trail);
}

// Halves to the even neighbour (the default rounding mode), as std::nearbyint, without the library call: below
// 2^23 in size, adding and taking away 2^23 leaves the whole number the mode rounds to (the sum's unit is 1),
// and the sign is put back (-0.4 gives -0); from 2^23 on a float is whole already (NaN and infinities stay).
float RoundEven(float value)
{
    constexpr float kWhole = 8388608.0f;
    const float size = std::fabs(value);
    if (!(size < kWhole))
        return value;
    // With 2.5 the sum 8388610.5 lies halfway between two floats and goes to the even 8388610,
    // leaving 2; 3.5 goes to 8388612 and leaves 4. The brackets matter, since folding the two
    // constants together would undo the rounding.
    return std::copysign((size + kWhole) - kWhole, value);
}

// Unlike std::clamp this has a defined result when min is above max: the lower bound is tested
// first, so a value of 5 with bounds 10 and 3 gives 10.
float Clamp(float value, float min, float max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

int32_t LayoutEventType()
{
    Event* current = Event::get_currentEvent();
    if (current == nullptr)
        RaiseNullReferenceException("There is no current event");
    return current->get_type();
}

// The event type the layout decides by: 8 (layout), 12 (used) or any other. The current event record's raw
// type gives the same decision as the type scripts read (whose filter only turns other types into "ignore"),
// without an internal call; an Event without a record goes through the script getter.
int32_t LayoutDecisionType()
{
    if (Event* current = Event::get_currentEvent())
        if (const auto* record = static_cast<const NativeEvent*>(current->m_Ptr))
            return record->type;
    return LayoutEventType();
}

int32_t CurrentRawEventType()
{
    // Used for an error message, so a missing event gives -1 here instead of raising a second
    // error.
    Event* current = Event::get_currentEvent();
    return current != nullptr ? current->get_rawType() : -1;
}

// Spaces are recognised by identity: an item is a space when its style pointer equals this object.
// A copy with the same settings would be treated as an ordinary style.
GUIStyle* g_SpacerStyle = nullptr;
// The working record of the running pass. Its topStack moves as stacks open and close, while the
// stored caches keep pointing at their roots.
LayoutCache* g_Current = nullptr;
// Caches by owner id. Windows have a map of their own, so a window and another owner may use the
// same number without sharing a tree.
std::map<int32_t, LayoutCache*>* g_StoredLayouts = nullptr;
std::map<int32_t, LayoutCache*>* g_StoredWindows = nullptr;
// Items and stacks of replaced trees, to be handed out again.
std::vector<GUILayoutItem*>* g_SpareItems = nullptr;
// An object on a spare list has m_Spare set, and the flag is cleared when it is taken off. Keeping
// the two in step is what prevents one object from being listed twice.
std::vector<GUILayoutStack*>* g_SpareStacks = nullptr;

// The collector cannot see these globals and C++ containers by itself, so they are reported here.
// A new global that holds a host object has to be added both here and in ForgetLayoutRoots.
void MarkLayoutRoots(scripthost::Tracer& tracer, void*)
{
    tracer.Mark(g_SpacerStyle);
    tracer.Mark(g_Current);
    for (auto* map : {g_StoredLayouts, g_StoredWindows})
        if (map != nullptr)
            for (const auto& entry : *map)
                tracer.Mark(entry.second);
    if (g_SpareItems != nullptr)
        for (GUILayoutItem* item : *g_SpareItems)
            tracer.Mark(item);
    if (g_SpareStacks != nullptr)
        for (GUILayoutStack* stack : *g_SpareStacks)
            tracer.Mark(stack);
}

// The host's heap was reset: the caches went with it.
void ForgetLayoutRoots(void*)
{
    // The pointers now refer to objects of a heap that is gone, so they are dropped without being
    // touched. The containers themselves stay, which lets EnsureLayoutRoots see that it has
    // already registered.
    g_SpacerStyle = nullptr;
    g_Current = nullptr;
    if (g_StoredLayouts != nullptr)
        g_StoredLayouts->clear();
    if (g_StoredWindows != nullptr)
        g_StoredWindows->clear();
    if (g_SpareItems != nullptr)
        g_SpareItems->clear();
    if (g_SpareStacks != nullptr)
        g_SpareStacks->clear();
}

void EnsureLayoutRoots()
{
    // The four containers are made together and not deleted on a heap reset, so testing one is
    // enough and the two callbacks are registered a single time.
    if (g_StoredLayouts != nullptr)
        return;
    g_StoredLayouts = new std::map<int32_t, LayoutCache*>(); // outlives static destructors of callers
    g_StoredWindows = new std::map<int32_t, LayoutCache*>();
    g_SpareItems = new std::vector<GUILayoutItem*>();
    g_SpareStacks = new std::vector<GUILayoutStack*>();
    // Registration comes before the first host object is stored in the globals; an object stored
    // earlier could be collected while still in use.
    scripthost::Heap::AddRootProvider(&MarkLayoutRoots, nullptr);
    scripthost::Heap::AddResetHandler(&ForgetLayoutRoots, nullptr);
}

LayoutCache& Current()
{
    if (g_Current != nullptr) // made after the roots
        return *g_Current;
    EnsureLayoutRoots();
    g_Current = LayoutCache::Create();
    return *g_Current;
}

template <class T> T* NewOf()
{
    return static_cast<T*>(scripthost::Heap::NewObject(&scripthost::ClassOf<T>()));
}

const char* StretchMark(int32_t stretch)
{
    return stretch != 0 ? "+" : " ";
}

// The class records exist from their first request on, which these make at start-up.
const scripthost::HostClass* const g_PlainItemClass = &scripthost::ClassOf<GUILayoutItem>();
const scripthost::HostClass* const g_PlainStackClass = &scripthost::ClassOf<GUILayoutStack>();

bool IsPlainItem(const GUILayoutItem* item)
{
    // An exact class comparison, not a subclass test. A derived item fails it, which keeps derived
    // objects off the spare lists and makes the layout call their own measurement.
    return item->GetClass() == g_PlainItemClass;
}

bool IsPlainStack(const GUILayoutItem* item)
{
    return item->GetClass() == g_PlainStackClass;
}

// Keeps the plain items and stacks of a replaced tree (the root included when it is a plain stack). An
// object already kept is not kept twice, so a tree that holds one object in two places is handed out once.
void KeepReplacedTree(GUILayoutStack* root)
{
    // Trees whose root is missing, already kept or of a derived class are left to the collector.
    // The same holds for derived stacks further down, whose children are not visited either.
    if (root == nullptr || root->m_Spare || !IsPlainStack(root))
        return;
    EnsureLayoutRoots();
    std::vector<GUILayoutStack*>& stacks = *g_SpareStacks;
    // The spare list doubles as the work queue: stacks found on the way are appended, and next
    // runs on until it reaches the end. An index is used because push_back may move the vector's
    // storage.
    size_t next = stacks.size();
    root->m_Spare = true;
    stacks.push_back(root);
    while (next < stacks.size())
    {
        GUILayoutStack* stack = stacks[next++];
        if (stack->items.ObjectCount() == 0) // flat plain items only
        {
            // Flat children have no objects to save, so dropping the records is enough.
            stack->items.clear();
            continue;
        }
        for (GUILayoutChild& record : stack->items.Records())
        {
            GUILayoutItem* child = record.object;
            if (child == nullptr || child->m_Spare)
                continue;
            if (IsPlainStack(child))
            {
                child->m_Spare = true;
                stacks.push_back(static_cast<GUILayoutStack*>(child));
            }
            else if (IsPlainItem(child))
            {
                // The flag is set before the item is listed, so a second record that points to the
                // same item is skipped by the test above.
                child->m_Spare = true;
                g_SpareItems->push_back(child);
            }
        }
        // Emptied after its children are saved. A spare stack that kept its records would hold on
        // to objects that may meanwhile be in use in another tree.
        stack->items.clear();
    }
}

// A plain item object whose fields the caller sets: a kept one or a new one.
GUILayoutItem* TakeItemObject()
{
    EnsureLayoutRoots();
    if (g_SpareItems->empty())
        return NewOf<GUILayoutItem>();
    GUILayoutItem* item = g_SpareItems->back();
    g_SpareItems->pop_back();
    // A reused item still has the sizes, style and rectangle of its former use, so the caller has
    // to overwrite all its layout fields, as ObjectAt does by copying a whole record.
    item->m_Spare = false;
    return item;
}

// An item's stretch weights from a style record's settings: a direction stretches where the style does and
// has no fixed size there.
inline void TakeRecordStretch(GUILayoutItemFields& item, const ::GUIStyle& record)
{
    // The weight is 1 or 0 at this point. A style with a fixed width of 80 gets 0 even when its
    // stretch flag is on; a hint applied later can still set another weight.
    item.stretchWidth = record.m_FixedWidth == 0.0f && record.m_StretchWidth ? 1 : 0;
    item.stretchHeight = record.m_FixedHeight == 0.0f && record.m_StretchHeight ? 1 : 0;
}

// A new plain item's ranges, with its rectangle empty.
inline void SetPlainRanges(GUILayoutItemFields& item, float minWidth, float maxWidth, float minHeight, float maxHeight)
{
    item.minWidth = minWidth;
    item.maxWidth = maxWidth;
    item.minHeight = minHeight;
    item.maxHeight = maxHeight;
    item.rect = Rect(0.0f, 0.0f, 0.0f, 0.0f);
}

// An item's stretch weights from the style's settings, and the style stored (TakeStyleSettings of an item).
inline void TakeItemStyleSettings(GUILayoutItemFields& item, GUIStyle* newStyle)
{
    // The style must not be null, as the fallback calls its getters. Callers put the empty style
    // in place of a missing one first.
    if (const ::GUIStyle* record = StyleRecord(newStyle))
        TakeRecordStretch(item, *record);
    else
    {
        item.stretchWidth = newStyle->get_fixedWidth() == 0.0f && newStyle->get_stretchWidth() ? 1 : 0;
        item.stretchHeight = newStyle->get_fixedHeight() == 0.0f && newStyle->get_stretchHeight() ? 1 : 0;
    }
    item.style = newStyle;
}

// Calls the function with each hint of the array in order (missing entries skipped).
template <class Function> void ForEachHint(GUILayoutHints* hints, Function&& function)
{
    // Hints run in array order and each sees what the earlier ones did, so the order of
    // conflicting hints decides the result.
    for (int32_t i = 0; i < hints->GetLength(); ++i)
        if (const GUILayoutHint* hint = (*hints)[i])
            function(*hint);
}

// One direction of an item's size hints: its range and stretch weight there.
struct HintAxis
{
    float GUILayoutItemFields::*minSize;
    float GUILayoutItemFields::*maxSize;
    int32_t GUILayoutItemFields::*stretch;
};
constexpr HintAxis kWidthHints{&GUILayoutItemFields::minWidth, &GUILayoutItemFields::maxWidth,
                               &GUILayoutItemFields::stretchWidth};
constexpr HintAxis kHeightHints{&GUILayoutItemFields::minHeight, &GUILayoutItemFields::maxHeight,
                                &GUILayoutItemFields::stretchHeight};

enum class SizeHint
{
    kFixed,
    kMin,
    kMax,
};

// Keeps min at or below max after each hint, with the latest hint winning. From a range of 0 to 0,
// "max 50" then "min 100" ends as 100 to 100, while "min 100" then "max 50" ends as 50 to 50.
void ApplySizeHint(GUILayoutItemFields& item, const HintAxis& axis, SizeHint which, float value)
{
    float& minSize = item.*axis.minSize;
    float& maxSize = item.*axis.maxSize;
    switch (which)
    {
    case SizeHint::kFixed:
        minSize = maxSize = value;
        item.*axis.stretch = 0;
        break;
    case SizeHint::kMin:
        minSize = value;
        // On a range that starts as 0 to 0, as stacks and wrapped items do, a min hint of 100 also
        // lifts the max to 100. The max is then no longer 0, which measurement reads as a range
        // that was set.
        if (maxSize < minSize)
            maxSize = minSize;
        break;
    case SizeHint::kMax:
        maxSize = value;
        if (minSize > maxSize)
            minSize = maxSize;
        // A max or fixed size switches stretching off, but a stretch hint later in the array can
        // put a weight back.
        item.*axis.stretch = 0;
        break;
    }
}

// The size kinds (0 to 5) in kind order.
struct SizeHintKind
{
    const HintAxis* axis;
    SizeHint which;
};
// Indexed directly by the hint's kind, so the order has to follow the hint constants: entry 3
// limits the largest width and entry 4 the smallest height.
constexpr SizeHintKind kSizeHintKinds[] = {
    {&kWidthHints, SizeHint::kFixed}, {&kHeightHints, SizeHint::kFixed}, {&kWidthHints, SizeHint::kMin},
    {&kWidthHints, SizeHint::kMax},   {&kHeightHints, SizeHint::kMin},   {&kHeightHints, SizeHint::kMax},
};

// ApplyHints of an item.
void ApplyItemHints(GUILayoutItemFields& item, GUILayoutHints* hints)
{
    if (hints == nullptr)
        return;
    ForEachHint(hints,
                [&](const GUILayoutHint& hint)
                {
                    // The bounds protect the table lookup below. Kinds outside the ones handled
                    // here are passed over, which lets GUILayoutStack::ApplyHints read further
                    // kinds from the same array.
                    if (hint.kind >= kHintFixedWidth && hint.kind <= kHintMaxHeight)
                    {
                        const SizeHintKind& kind = kSizeHintKinds[hint.kind];
                        // FloatValue raises when the hint was made with an integer, so the way a
                        // hint is created has to agree with its kind.
                        ApplySizeHint(item, *kind.axis, kind.which, hint.FloatValue());
                    }
                    else if (hint.kind == kHintStretchWidth)
                    {
                        item.stretchWidth = hint.IntValue();
                    }
                    else if (hint.kind == kHintStretchHeight)
                    {
                        item.stretchHeight = hint.IntValue();
                    }
                });
    // Size hints keep their own range in order, so an inverted one can only come from the caller:
    // 100 to 50 becomes 100 to 100. A max of 0 is left alone because it stands for a size still to
    // be measured.
    for (const HintAxis* axis : {&kWidthHints, &kHeightHints})
        if (item.*axis->maxSize != 0.0f && item.*axis->maxSize < item.*axis->minSize)
            item.*axis->maxSize = item.*axis->minSize;
}

// Adds a flat plain item to the stack: what GUILayoutItem::Create gives the object, in the stack's record.
inline void AddPlainItem(GUILayoutStack& stack, float minWidth, float maxWidth, float minHeight, float maxHeight,
                         GUIStyle* style, GUILayoutHints* hints)
{
    if (style == nullptr)
        style = GUIStyle::get_noStyle();
    // The item is stored as a record inside the stack, without a host object. One is made by
    // GUILayoutChildren::ObjectAt if somebody asks for the child as an object.
    GUILayoutChild& item = stack.items.AddFlat(style);
    SetPlainRanges(item, minWidth, maxWidth, minHeight, maxHeight);
    // Style settings go in before the hints, since both write the stretch weights and the hints
    // are meant to have the last word.
    TakeItemStyleSettings(item, style);
    if (hints != nullptr)
        ApplyItemHints(item, hints);
}

// A plain stack in its initial state (with the style when one is given): a kept one or a new one.
GUILayoutStack* TakeStack(GUIStyle* style = nullptr)
{
    EnsureLayoutRoots();
    // New and reused stacks must look alike to the caller, so both paths end with the same
    // defaults and with the given style, or the empty style when there is none.
    if (g_SpareStacks->empty())
    {
        GUILayoutStack* made = GUILayoutStack::Create();
        if (style != nullptr)
            made->SetStyle(style);
        return made;
    }
    GUILayoutStack* stack = g_SpareStacks->back();
    g_SpareStacks->pop_back();
    stack->m_Spare = false;
    stack->ResetToInitial(style);
    return stack;
}
} // namespace

// --- GUILayoutHint ---

GUILayoutHint* GUILayoutHint::Create(int32_t kind, float value)
{
    GUILayoutHint* hint = NewOf<GUILayoutHint>();
    hint->kind = kind;
    hint->floatValue = value;
    return hint;
}

GUILayoutHint* GUILayoutHint::CreateInteger(int32_t kind, int32_t value)
{
    GUILayoutHint* hint = NewOf<GUILayoutHint>();
    hint->kind = kind;
    hint->isInteger = true;
    hint->intValue = value;
    return hint;
}

float GUILayoutHint::FloatValue() const
{
    // The two kinds of value are kept apart without conversion, so reading a hint as the wrong
    // kind raises an error instead of returning the unused field.
    if (isInteger)
        scripthost::RaiseCore("System", "InvalidCastException", "The layout hint's value is not a float");
    return floatValue;
}

int32_t GUILayoutHint::IntValue() const
{
    if (!isInteger)
        scripthost::RaiseCore("System", "InvalidCastException", "The layout hint's value is not an integer");
    return intValue;
}

void GUILayoutHint::DeclareScriptMembers(scripthost::ClassBuilder<GUILayoutHint>& c)
{
    c.Field<&GUILayoutHint::kind>("kind");
}

// Null entries may be passed in; they take up a slot and ForEachHint skips them.
GUILayoutHints* MakeLayoutHints(std::initializer_list<GUILayoutHint*> hints)
{
    auto* array = scripthost::NewArrayOf<GUILayoutHint*>(&scripthost::ClassOf<GUILayoutHint>(),
                                                         static_cast<int32_t>(hints.size()));
    int32_t i = 0;
    for (GUILayoutHint* hint : hints)
        (*array)[i++] = hint;
    return array;
}

// --- GUILayoutItem ---

int32_t GUILayoutItem::s_DescribeIndent = 0;

GUILayoutItem* GUILayoutItem::Create(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
                                     GUILayoutHints* hints)
{
    GUILayoutItem* item = NewOf<GUILayoutItem>();
    item->Init(minWidth, maxWidth, minHeight, maxHeight, style);
    // Hints come after Init because Init takes the stretch weights from the style and would
    // overwrite what they set.
    if (hints != nullptr)
        item->ApplyHints(hints);
    return item;
}

void GUILayoutItem::Init(float minW, float maxW, float minH, float maxH, GUIStyle* itemStyle)
{
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    rect = Rect(0.0f, 0.0f, 0.0f, 0.0f);
    // Replacing a missing style here keeps the style field set for the measuring and placing code,
    // which reads it without a null test.
    SetStyle(itemStyle != nullptr ? itemStyle : GUIStyle::get_noStyle());
}

// Stores the style and lets TakeStyleSettings derive the stretch weights from it. For a stack that
// step also copies the style's margin into ownMargin.
void GUILayoutItem::SetStyle(GUIStyle* newStyle)
{
    style = newStyle;
    TakeStyleSettings(newStyle);
}

void GUILayoutItem::TakeStyleSettings(GUIStyle* newStyle)
{
    TakeItemStyleSettings(*this, newStyle);
}

void GUILayoutItem::ApplyHints(GUILayoutHints* hints)
{
    ApplyItemHints(*this, hints);
}

void GUILayoutItem::PlaceHorizontally(float x, float width)
{
    // Horizontal and vertical placement write separate halves of the rectangle, so the width set
    // first is still there when the heights are measured.
    rect.set_x(x);
    rect.set_width(width);
}

void GUILayoutItem::PlaceVertically(float y, float height)
{
    rect.set_y(y);
    rect.set_height(height);
}

RectOffset* GUILayoutItem::Margin()
{
    return style->get_margin();
}

bool GUILayoutItem::IsSpace()
{
    // The null test matters before the spacer exists: g_SpacerStyle is null then, and an item
    // without a style would otherwise count as a space.
    return style != nullptr && style == g_SpacerStyle;
}

core::string GUILayoutItem::DescribeItem()
{
    // The indent is shared by the whole recursive description. GUILayoutStack::Describe raises it
    // by 4 around its children and lowers it again.
    core::string text(static_cast<size_t>(std::max(0, s_DescribeIndent)), ' ');
    scripthost::ManagedString* name = style != nullptr ? style->get_name() : nullptr;
    // The temporary string behind c_str() lives until the end of this statement, long enough for
    // the append; the pointer must not be stored.
    text += style == nullptr ? "NULL" : (name != nullptr ? scripthost::StringToUtf8(name) : std::string()).c_str();
    text += TextFormat::Format(" {0} x: {1}-{2}, y: {3}-{4}   -   W: {5}-{6}",
                               {GetClass()->name.c_str(), rect.get_x(), rect.get_x() + rect.get_width(), rect.get_y(),
                                rect.get_y() + rect.get_height(), minWidth, maxWidth});
    text += StretchMark(stretchWidth);
    text += TextFormat::Format(", H: {0}-{1}", {minHeight, maxHeight});
    text += StretchMark(stretchHeight);
    return text;
}

core::string GUILayoutItem::Describe()
{
    return DescribeItem();
}

void GUILayoutItem::DeclareScriptMembers(scripthost::ClassBuilder<GUILayoutItem>& c)
{
    using C = GUILayoutItem;
    c.Field<&C::style>("style", scripthost::kFieldPrivate)
        .Field<&C::minWidth>("minWidth")
        .Field<&C::maxWidth>("maxWidth")
        .Field<&C::minHeight>("minHeight")
        .Field<&C::maxHeight>("maxHeight")
        .Field<&C::rect>("rect")
        .Field<&C::stretchWidth>("stretchWidth")
        .Field<&C::stretchHeight>("stretchHeight");
}

// --- GUILayoutStack ---

GUILayoutStack* GUILayoutStack::Create()
{
    GUILayoutStack* stack = NewOf<GUILayoutStack>();
    stack->InitStack();
    return stack;
}

void GUILayoutStack::InitStack()
{
    // The margin object comes first because Init sets the style, and a stack's style settings are
    // copied into ownMargin.
    ownMargin = RectOffset::Create();
    Init(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_noStyle());
}

// Brings a reused stack back to the state of a new one. A field added to the stack that a pass can
// change needs a line here, or its value leaks from one layout into the next.
void GUILayoutStack::ResetToInitial(GUIStyle* newStyle)
{
    items.clear();
    vertical = true;
    resetPosition = false;
    spacing = 0.0f;
    isWindow = false;
    windowId = -1;
    cursor = 0;
    // Starting values only: measuring a stack with children replaces the sums and content sizes
    // before placement reads them.
    stretchSumX = stretchSumY = 100;
    keepWidthPadding = keepHeightPadding = false;
    contentMinWidth = contentMaxWidth = contentMinHeight = contentMaxHeight = 100.0f;
    // The style's margin (the empty style's without one) is copied into ownMargin, all four sides.
    Init(0.0f, 0.0f, 0.0f, 0.0f, newStyle != nullptr ? newStyle : GUIStyle::get_noStyle());
}

void GUILayoutStack::TakeStyleSettings(GUIStyle* newStyle)
{
    // The item part stores the style and the stretch weights; what follows gives the stack a
    // margin of its own. It has to be a copy, because measuring an unstyled stack rewrites its
    // margin, and writing through to the style would change the other users of that style.
    TakeItemStyleSettings(*this, newStyle);
    if (ownMargin == nullptr)
        ownMargin = RectOffset::Create();
    // Record to record where both have one (what the getters and setters below do).
    const ::GUIStyle* styleRecord = StyleRecord(newStyle);
    // Both records have to exist for the direct copy. If either is missing, the sides are read and
    // written pair by pair, which uses setters where ownMargin has no record.
    if (auto* own = static_cast<::RectOffset*>(ownMargin->m_NativeValue); own != nullptr && styleRecord != nullptr)
    {
        *own = styleRecord->m_Margin;
        return;
    }
    const Sides margin = MarginOf(newStyle);
    SetSides(ownMargin, &::RectOffset::m_Left, &::RectOffset::m_Right, &RectOffset::set_left, &RectOffset::set_right,
             static_cast<int32_t>(margin.left), static_cast<int32_t>(margin.right));
    SetSides(ownMargin, &::RectOffset::m_Top, &::RectOffset::m_Bottom, &RectOffset::set_top, &RectOffset::set_bottom,
             static_cast<int32_t>(margin.top), static_cast<int32_t>(margin.bottom));
}

void GUILayoutStack::ApplyHints(GUILayoutHints* hints)
{
    // The item part handles sizes and stretch. The loop below looks at the same hints again for
    // what only a stack has: the padding choices and the spacing.
    GUILayoutItem::ApplyHints(hints);
    if (hints == nullptr)
        return;
    ForEachHint(hints,
                [&](const GUILayoutHint& hint)
                {
                    switch (hint.kind)
                    {
                    // Crossed: a width hint keeps padding in the height measurement, a height hint in the
                    // width one.
                    case kHintFixedWidth:
                    case kHintMinWidth:
                    case kHintMaxWidth:
                        // The flag makes an unstyled stack count its children's outer margins as
                        // inner padding instead of handing them to its parent through ownMargin.
                        keepHeightPadding = true;
                        break;
                    case kHintFixedHeight:
                    case kHintMinHeight:
                    case kHintMaxHeight:
                        keepWidthPadding = true;
                        break;
                    case kHintSpacing:
                        // The spacing hint must hold an integer; IntValue raises otherwise.
                        spacing = static_cast<float>(hint.IntValue());
                        break;
                    default:
                        break;
                    }
                });
}

RectOffset* GUILayoutStack::Margin()
{
    return ownMargin;
}

void GUILayoutStack::Add(GUILayoutItem* item)
{
    items.push_back(item);
}

namespace
{
[[noreturn, gnu::noinline, gnu::cold]] void RaisePastTheEnd(int32_t cursor, size_t count)
{
    // Reached when a later event asks for more children than the layout event recorded, typically
    // because GUI code branched differently between the two.
    RaiseArgumentException("Getting control %d's position in a group with only %d controls when doing %d. "
                           "The controls of this pass do not match those of the layout pass.",
                           cursor, static_cast<int32_t>(count), CurrentRawEventType());
}
} // namespace

GUILayoutChild& GUILayoutStack::NextChild()
{
    const std::span<GUILayoutChild> records = items.Records();
    // The unsigned cast turns a negative cursor into a very large number, so one comparison covers
    // both ends of the range.
    if (static_cast<uint32_t>(cursor) >= records.size())
        RaisePastTheEnd(cursor, records.size());
    // The cursor moves on with the read, so each call uses up one child and a failed call leaves
    // the cursor where it was.
    return records[static_cast<size_t>(cursor++)];
}

GUILayoutItem* GUILayoutStack::NextItem()
{
    // The index is saved because NextChild advances the cursor. NextChild also does the range
    // check that ObjectAt leaves to its caller.
    const int32_t index = cursor;
    NextChild();
    return items.ObjectAt(static_cast<size_t>(index));
}

// --- GUILayoutChildren ---

GUILayoutItem* GUILayoutChildren::at(size_t index)
{
    if (index >= m_Size)
        throw std::out_of_range("GUILayoutChildren::at");
    return ObjectAt(index);
}

void GUILayoutChildren::push_back(GUILayoutItem* item)
{
    GUILayoutChild& record = Append();
    if (item == nullptr)
        static_cast<GUILayoutItemFields&>(record) = GUILayoutItemFields();
    // For a child with an object, the numbers in the record are not kept up to date. Read them
    // through Fields(), as the layout code does for mixed children.
    record.style = nullptr; // the object's fields count; the record's style is traced
    record.object = item;
    if (item != nullptr)
        ++m_Objects;
    else
        m_MixedStyles = true; // an empty record is no child of the shared style
}

GUILayoutItem* GUILayoutChildren::ObjectAt(size_t index)
{
    GUILayoutChild& record = m_Records[index];
    if (record.object == nullptr)
    {
        // Turns a flat record into an object on first request and keeps it, so later calls return
        // the same one. The complete field copy also overwrites whatever a reused item still held.
        GUILayoutItem* item = TakeItemObject();
        static_cast<GUILayoutItemFields&>(*item) = static_cast<const GUILayoutItemFields&>(record);
        record.object = item;
        // The count has to follow, since KeepReplacedTree skips the search for objects in a stack
        // where it is zero.
        ++m_Objects;
    }
    return record.object;
}

void GUILayoutStack::MeasureWidth()
{
    // The work sits in separately named functions so that GUILayoutScrollStack can override
    // MeasureWidth and still run the ordinary measurement inside it.
    StackMeasureWidth();
}
void GUILayoutStack::MeasureHeight()
{
    StackMeasureHeight();
}
void GUILayoutStack::PlaceHorizontally(float x, float width)
{
    StackPlaceHorizontally(x, width);
}
void GUILayoutStack::PlaceVertically(float y, float height)
{
    StackPlaceVertically(y, height);
}

namespace
{
// One axis of a stack's measurement and placement: the sides of an offset that lead and trail along it, the
// item's size range, stretch, measurement and placement along it, and the stack's content range, stretch sum
// and padding choice along it.
struct LayoutAxis
{
    // Through these member pointers one set of functions serves both directions. The two constants
    // below must list their members in this same order; many neighbours have equal types, so a
    // swapped pair would still compile.
    float Sides::*lead;
    float Sides::*trail;
    float GUILayoutItemFields::*minSize;
    float GUILayoutItemFields::*maxSize;
    int32_t GUILayoutItemFields::*stretch;
    void (GUILayoutItem::*measure)();
    void (GUILayoutItem::*place)(float, float);
    float GUILayoutStack::*contentMin;
    float GUILayoutStack::*contentMax;
    int32_t GUILayoutStack::*stretchSum;
    bool GUILayoutStack::*keepPadding;
    int32_t NativeOffset::*leadSide;
    int32_t NativeOffset::*trailSide;
    void (RectOffset::*setLead)(int32_t);
    void (RectOffset::*setTrail)(int32_t);
    bool NativeStyle::*recordStretches;
    float NativeStyle::*recordFixedSize;
    bool (GUIStyle::*styleStretches)();
    float (GUIStyle::*fixedSize)();
    // Across the stack the children's ranges are compared with their margins (widths) or without (heights).
    bool crossWithMargins;
    bool horizontal;
};

constexpr LayoutAxis kHorizontalAxis{&Sides::left,
                                     &Sides::right,
                                     &GUILayoutItemFields::minWidth,
                                     &GUILayoutItemFields::maxWidth,
                                     &GUILayoutItemFields::stretchWidth,
                                     &GUILayoutItem::MeasureWidth,
                                     &GUILayoutItem::PlaceHorizontally,
                                     &GUILayoutStack::contentMinWidth,
                                     &GUILayoutStack::contentMaxWidth,
                                     &GUILayoutStack::stretchSumX,
                                     &GUILayoutStack::keepWidthPadding,
                                     &::RectOffset::m_Left,
                                     &::RectOffset::m_Right,
                                     &RectOffset::set_left,
                                     &RectOffset::set_right,
                                     &::GUIStyle::m_StretchWidth,
                                     &::GUIStyle::m_FixedWidth,
                                     &GUIStyle::get_stretchWidth,
                                     &GUIStyle::get_fixedWidth,
                                     true,
                                     true};
// The vertical counterpart of the table above. The last two values differ on purpose: heights
// across a row are compared without margins, and rectangles store y and height.
constexpr LayoutAxis kVerticalAxis{&Sides::top,
                                   &Sides::bottom,
                                   &GUILayoutItemFields::minHeight,
                                   &GUILayoutItemFields::maxHeight,
                                   &GUILayoutItemFields::stretchHeight,
                                   &GUILayoutItem::MeasureHeight,
                                   &GUILayoutItem::PlaceVertically,
                                   &GUILayoutStack::contentMinHeight,
                                   &GUILayoutStack::contentMaxHeight,
                                   &GUILayoutStack::stretchSumY,
                                   &GUILayoutStack::keepHeightPadding,
                                   &::RectOffset::m_Top,
                                   &::RectOffset::m_Bottom,
                                   &RectOffset::set_top,
                                   &RectOffset::set_bottom,
                                   &::GUIStyle::m_StretchHeight,
                                   &::GUIStyle::m_FixedHeight,
                                   &GUIStyle::get_stretchHeight,
                                   &GUIStyle::get_fixedHeight,
                                   false,
                                   false};

// The style's stretch flag and fixed size along the axis, from its record where it has one (read once).
bool StyleStretches(GUIStyle* style, const ::GUIStyle* record, const LayoutAxis& axis)
{
    // The style is read through its getter when there is no record, so callers pass the record
    // they looked up once instead of searching again.
    if (record != nullptr)
        return record->*axis.recordStretches;
    return (style->*axis.styleStretches)();
}

float StyleFixedSize(GUIStyle* style, const ::GUIStyle* record, const LayoutAxis& axis)
{
    if (record != nullptr)
        return record->*axis.recordFixedSize;
    return (style->*axis.fixedSize)();
}

// The child's object when it measures and places itself (a stack or a derived item); null for a plain item,
// flat or not, which has nothing to measure and is placed by storing its rectangle.
GUILayoutItem* SelfLayingObject(const GUILayoutChild& child)
{
    GUILayoutItem* object = child.object;
    return object != nullptr && !IsPlainItem(object) ? object : nullptr;
}

// The margins of the children in a walk: consecutive children of one style read it once (no script code
// runs during a walk, so a style cannot change in between).
class ChildMargins
{
  public:
    const Sides& Of(GUILayoutChild& child, GUIStyle* style)
    {
        // A child stack answers with ownMargin, not with its style's margin, because measuring an
        // unstyled stack replaces ownMargin with the outer margins of its children.
        if (child.object != nullptr && child.object->IsStack())
        {
            // Stack margins have a slot of their own, so the remembered style margin survives a
            // stack between two items of one style. The returned reference holds until the next
            // call, so callers copy the side they need.
            m_Stack = SidesOf(static_cast<GUILayoutStack*>(child.object)->ownMargin);
            return m_Stack;
        }
        if (style != m_Style)
        {
            m_Style = style;
            m_Sides = MarginOf(style);
        }
        return m_Sides;
    }

  private:
    GUIStyle* m_Style = nullptr;
    Sides m_Sides;
    Sides m_Stack;
};

// A plain item's placement along the axis: its rectangle's position and size there.
template <const LayoutAxis& axis> void StoreRect(Rect& rect, float position, float size)
{
    // The axis is a compile-time constant, so the branch for the other direction is dropped and
    // the loops that store rectangles carry no test.
    if constexpr (axis.horizontal)
    {
        rect.set_x(position);
        rect.set_width(size);
    }
    else
    {
        rect.set_y(position);
        rect.set_height(size);
    }
}

// A child's placement along the axis: a plain item's rectangle is stored, anything else places itself.
template <const LayoutAxis& axis> void PlaceChild(GUILayoutChild& child, float position, float size)
{
    if (GUILayoutItem* object = SelfLayingObject(child))
    {
        (object->*axis.place)(position, size);
        return;
    }
    // Fields() picks the object's rectangle for a plain item that has an object and the record's
    // own for a flat one, so either way it is the one that is read later.
    StoreRect<axis>(child.Fields().rect, position, size);
}

// Measures a stack along an axis: its children first (each just before it is read), then their sum when the
// stack runs along it (neighbouring margins merged) or their largest otherwise, with the outer margins taken
// as the stack's own (the empty style) or merged into its padding; hints' fixed ranges and the style's fixed
// size win. (The axis is a template argument, so its member pointers become plain offsets.)
template <const LayoutAxis& axis> void MeasureChildren(GUILayoutStack& stack, bool along)
{
    const std::span<GUILayoutChild> children = stack.items.Records();
    GUIStyle* const style = stack.style;
    const ::GUIStyle* const styleRecord = StyleRecord(style);
    // Copied by value before the loop, so measuring a child cannot change the padding in use here.
    const Sides padding = PaddingOf(style);
    float& minSize = stack.*axis.minSize;
    float& maxSize = stack.*axis.maxSize;
    int32_t& stretch = stack.*axis.stretch;
    if (children.empty())
    {
        // An empty stack is exactly as large as its padding. The content sizes and stretch sum
        // keep their old values, which does no harm because placement returns early for a stack
        // without children.
        minSize = maxSize = padding.*axis.lead + padding.*axis.trail;
        return;
    }
    GUIStyle* const spacer = g_SpacerStyle;
    ChildMargins margins;
    float contentMin = 0.0f;
    float contentMax = 0.0f;
    int32_t stretchSum = 0;
    float lead = 0.0f;
    float trail = 0.0f;
    GUIStyle* const uniform = stack.items.UniformStyle();
    // When spaces are the shared style they take the general path, since along the stack they add
    // neither margin nor spacing.
    if (uniform != nullptr && uniform != spacer)
    {
        // Flat plain items of one style: nothing to measure, one margin; the same arithmetic in the same order.
        const Sides margin = MarginOf(uniform);
        lead = margin.*axis.lead;
        trail = margin.*axis.trail;
        if (along)
        {
            const float spacing = stack.spacing;
            const float neighbours = std::max(lead, trail);
            float merged = 0.0f;
            // Two items 50 wide with margins of 4 and a spacing of 2 add 52 and then 56, together
            // 108; taking off the extra spacing leaves 106. Between neighbours the larger margin
            // counts once, and the outer margins are not part of the sum.
            for (const GUILayoutChild& child : children)
            {
                contentMin += child.*axis.minSize + spacing + merged;
                contentMax += child.*axis.maxSize + spacing + merged;
                stretchSum += child.*axis.stretch;
                merged = neighbours;
            }
            // The loop adds spacing after the last child too, so one is taken back.
            contentMin -= spacing;
            contentMax -= spacing;
        }
        else
        {
            const float sides = axis.crossWithMargins ? lead + trail : 0.0f;
            for (const GUILayoutChild& child : children)
            {
                contentMin = std::max(contentMin, child.*axis.minSize + sides);
                contentMax = std::max(contentMax, child.*axis.maxSize + sides);
                stretchSum += child.*axis.stretch;
            }
        }
    }
    else if (along)
    {
        const float spacing = stack.spacing;
        bool first = true;
        float previousTrail = 0.0f;
        for (GUILayoutChild& child : children)
        {
            // The child is measured before its fields and margin are read, because measuring a
            // stack sets its size range and may rewrite its ownMargin.
            if (GUILayoutItem* object = SelfLayingObject(child))
                (object->*axis.measure)();
            const GUILayoutItemFields& fields = child.Fields();
            // A space adds its plain size and is skipped for margins. previousTrail is left alone,
            // so the items on its two sides still merge their margins as if they were neighbours.
            if (fields.style == spacer)
            {
                contentMin += fields.*axis.minSize;
                contentMax += fields.*axis.maxSize;
                stretchSum += fields.*axis.stretch;
                continue;
            }
            const Sides& margin = margins.Of(child, fields.style);
            const float merged = first ? 0.0f : std::max(margin.*axis.lead, previousTrail);
            contentMin += fields.*axis.minSize + spacing + merged;
            contentMax += fields.*axis.maxSize + spacing + merged;
            previousTrail = margin.*axis.trail;
            stretchSum += fields.*axis.stretch;
            first = false;
        }
        contentMin -= spacing;
        contentMax -= spacing;
        // The first child's leading margin and the last ordinary child's trailing margin become
        // the outer margins, which are settled below either as the stack's own margin or as
        // padding.
        GUILayoutChild& front = children.front();
        lead = margins.Of(front, front.Fields().style).*axis.lead;
        trail = previousTrail;
    }
    else
    {
        bool found = false;
        for (GUILayoutChild& child : children)
        {
            if (GUILayoutItem* object = SelfLayingObject(child))
                (object->*axis.measure)();
            const GUILayoutItemFields& fields = child.Fields();
            if (fields.style != spacer)
            {
                const Sides& margin = margins.Of(child, fields.style);
                // Across the stack the smallest margin is taken as the outer one. Children with
                // larger margins have the difference counted as part of the content.
                lead = found ? std::min(lead, margin.*axis.lead) : margin.*axis.lead;
                trail = found ? std::min(trail, margin.*axis.trail) : margin.*axis.trail;
                found = true;
                const float sides = axis.crossWithMargins ? margin.*axis.lead + margin.*axis.trail : 0.0f;
                contentMin = std::max(contentMin, fields.*axis.minSize + sides);
                contentMax = std::max(contentMax, fields.*axis.maxSize + sides);
            }
            stretchSum += fields.*axis.stretch;
        }
    }
    if (!along && axis.crossWithMargins)
    {
        // The outer margins come off again because they are added as padding or margin later.
        // Widths of 100 with margins 4 and 4, and 90 with margins 10 and 10, give 110 at first and
        // 102 after this step.
        contentMin -= lead + trail;
        contentMax -= lead + trail;
    }
    stack.*axis.contentMin = contentMin;
    stack.*axis.contentMax = contentMax;
    stack.*axis.stretchSum = stretchSum;
    float leadPadding = 0.0f;
    float trailPadding = 0.0f;
    // An unstyled stack hands its children's outer margins to its parent through ownMargin, where
    // they can merge with those of its neighbours. Counting them as padding as well would add the
    // same space twice, so both paddings stay 0 here.
    if (style == GUIStyle::get_noStyle() && !(stack.*axis.keepPadding))
    {
        SetSides(stack.ownMargin, axis.leadSide, axis.trailSide, axis.setLead, axis.setTrail,
                 static_cast<int32_t>(lead), static_cast<int32_t>(trail));
    }
    else
    {
        // Padding and outer margin overlap: with a padding of 10 and a margin of 4, the content
        // starts 10 in, not 14.
        leadPadding = std::max(padding.*axis.lead, lead);
        trailPadding = std::max(padding.*axis.trail, trail);
    }
    // A smallest size set earlier, by a hint for instance, is kept unless the content needs more.
    minSize = std::max(minSize, contentMin + leadPadding + trailPadding);
    // A max of 0 means that no range was set, so the stack takes the content's largest size and
    // stretches along with its children. A range that was set switches stretching off.
    if (maxSize == 0.0f)
    {
        stretch += stretchSum + (StyleStretches(style, styleRecord, axis) ? 1 : 0);
        maxSize = contentMax + leadPadding + trailPadding;
    }
    else
    {
        stretch = 0;
    }
    // Content can push the min above a max that a hint set; the max then follows, so placement
    // does not meet an inverted range.
    maxSize = std::max(maxSize, minSize);
    const float fixedSize = StyleFixedSize(style, styleRecord, axis);
    // The style's fixed size has the last word: with a fixed width of 200, a stack holding 300 of
    // content still reports 200 to 200.
    if (fixedSize != 0.0f)
    {
        minSize = maxSize = fixedSize;
        stretch = 0;
    }
}

// Where a child of the margin goes across a stack placed at (position, size) before its range clamps it: the
// empty style spans the stack's own margin, any other the padding or the child's margin, the larger.
struct Span
{
    float position;
    float size;
};
template <const LayoutAxis& axis>
Span SpanAcross(const Sides& margin, const Sides& own, const Sides& padding, bool styled, float position, float size)
{
    // Undoes the stack's own margin and applies the child's instead. At position 10 with size 100,
    // own margins of 4 and child margins of 6 give position 12 and size 96.
    if (!styled)
        return Span{position - own.*axis.lead + margin.*axis.lead,
                    size + own.*axis.lead + own.*axis.trail - (margin.*axis.lead + margin.*axis.trail)};
    // With a padding of 10 and a margin of 4 on both sides, position 10 and size 100 become
    // position 20 and size 80.
    const float lead = std::max(margin.*axis.lead, padding.*axis.lead);
    return Span{position + lead, size - std::max(margin.*axis.trail, padding.*axis.trail) - lead};
}

// Places the children of a stack (which has some) along an axis: one after another when the stack runs
// along it (sizes between their ranges by one common fraction, the rest shared by stretch, neighbouring
// margins merged), each across the whole span otherwise.
template <const LayoutAxis& axis> void PlaceChildren(GUILayoutStack& stack, bool along, float position, float size)
{
    // Relies on a finished measurement along the same axis, which set the content range and
    // stretch sum used here. The list must not be empty, because front() and back() are read
    // below; both callers return early in that case.
    const std::span<GUILayoutChild> children = stack.items.Records();
    const float contentMin = stack.*axis.contentMin;
    const float contentMax = stack.*axis.contentMax;
    const int32_t stretchSum = stack.*axis.stretchSum;
    const Sides padding = PaddingOf(stack.style);
    const bool styled = stack.style != GUIStyle::get_noStyle();
    GUIStyle* const spacer = g_SpacerStyle;
    ChildMargins margins;
    if (along)
    {
        const float spacing = stack.spacing;
        // Only a styled stack insets its children. An unstyled one passed the outer margins to its
        // parent, which allowed for them when it chose this position.
        if (styled)
        {
            GUILayoutChild& front = children.front();
            const float lead = std::max(padding.*axis.lead, margins.Of(front, front.Fields().style).*axis.lead);
            GUILayoutChild& back = children.back();
            const float trail = std::max(padding.*axis.trail, margins.Of(back, back.Fields().style).*axis.trail);
            position += lead;
            size -= lead + trail;
        }
        const float available = size - spacing * static_cast<float>(static_cast<int32_t>(children.size()) - 1);
        float t = 0.0f;
        // The test avoids dividing by zero when the children have no leeway. With content from 100
        // to 200 and 150 available, t is 0.5, and a child ranging from 50 to 100 gets 75.
        if (contentMin != contentMax)
            t = std::clamp((available - contentMin) / (contentMax - contentMin), 0.0f, 1.0f);
        float extra = 0.0f;
        // Space beyond the largest sizes is shared by weight: with 260 available, a content max of
        // 200 and a stretch sum of 2, each unit of weight adds 30. Without stretching children the
        // rest stays empty.
        if (available > contentMax && stretchSum > 0)
            extra = (available - contentMax) / static_cast<float>(stretchSum);
        GUIStyle* const uniform = stack.items.UniformStyle();
        if (uniform != nullptr && uniform != spacer)
        {
            // Flat plain items of one style: one margin, the rectangles stored; the same arithmetic.
            const Sides margin = MarginOf(uniform);
            const float neighbours = std::max(margin.*axis.lead, margin.*axis.trail);
            float merged = 0.0f;
            for (GUILayoutChild& child : children)
            {
                const float childMin = child.*axis.minSize;
                const float extent =
                    childMin + (child.*axis.maxSize - childMin) * t + extra * static_cast<float>(child.*axis.stretch);
                position += merged;
                merged = neighbours;
                // The stored values are rounded but the running position is not, so rounding
                // errors do not add up. Extents of 33.3 start at 0, 33 and 67, where adding up
                // rounded sizes would put the third at 66.
                StoreRect<axis>(child.rect, RoundEven(position), RoundEven(extent));
                position += extent + spacing;
            }
            return;
        }
        bool first = true;
        float previousTrail = 0.0f;
        for (GUILayoutChild& child : children)
        {
            const GUILayoutItemFields& fields = child.Fields();
            const float childMin = fields.*axis.minSize;
            const float extent =
                childMin + (fields.*axis.maxSize - childMin) * t + extra * static_cast<float>(fields.*axis.stretch);
            // Spaces add no margin here either, in step with the measurement. If this differed
            // from MeasureChildren, the children would no longer fill the measured size.
            if (fields.style != spacer)
            {
                const Sides& margin = margins.Of(child, fields.style);
                position += first ? 0.0f : std::max(margin.*axis.lead, previousTrail);
                previousTrail = margin.*axis.trail;
                first = false;
            }
            PlaceChild<axis>(child, RoundEven(position), RoundEven(extent));
            position += extent + spacing;
        }
        return;
    }
    const Sides own = SidesOf(stack.ownMargin);
    GUIStyle* const uniform = stack.items.UniformStyle();
    if (uniform != nullptr)
    {
        // Flat plain items of one style (spaces too: across, they have margins like any item): one span.
        const Span span = SpanAcross<axis>(MarginOf(uniform), own, padding, styled, position, size);
        for (GUILayoutChild& child : children)
        {
            // A child that does not stretch is held within its range, while a stretching one takes
            // the span even above its max. In a span of 200, a range of 50 to 80 gives 80 without
            // stretch and 200 with it.
            const float placed =
                child.*axis.stretch == 0 ? Clamp(span.size, child.*axis.minSize, child.*axis.maxSize) : span.size;
            StoreRect<axis>(child.rect, span.position, placed);
        }
        return;
    }
    for (GUILayoutChild& child : children)
    {
        const GUILayoutItemFields& fields = child.Fields();
        const Span span = SpanAcross<axis>(margins.Of(child, fields.style), own, padding, styled, position, size);
        const float placed =
            fields.*axis.stretch == 0 ? Clamp(span.size, fields.*axis.minSize, fields.*axis.maxSize) : span.size;
        PlaceChild<axis>(child, span.position, placed);
    }
}
} // namespace

void GUILayoutStack::StackMeasureWidth()
{
    // Widths run along the stack when it is horizontal, so the flag is inverted here and passed as
    // it is for heights.
    MeasureChildren<kHorizontalAxis>(*this, !vertical);
}

void GUILayoutStack::StackMeasureHeight()
{
    MeasureChildren<kVerticalAxis>(*this, vertical);
}

void GUILayoutStack::StackPlaceHorizontally(float x, float width)
{
    // The stack's own rectangle is stored first, with the position its parent gave it, even when
    // there are no children to place.
    GUILayoutItem::PlaceHorizontally(x, width);
    if (items.empty())
        return;
    // Children of such a stack are placed from 0, in coordinates relative to the stack; its own
    // rectangle above keeps the real position.
    if (resetPosition)
        x = 0.0f;
    PlaceChildren<kHorizontalAxis>(*this, !vertical, x, width);
}

void GUILayoutStack::StackPlaceVertically(float y, float height)
{
    GUILayoutItem::PlaceVertically(y, height);
    if (items.empty())
        return;
    if (resetPosition)
        y = 0.0f;
    PlaceChildren<kVerticalAxis>(*this, vertical, y, height);
}

core::string GUILayoutStack::Describe()
{
    core::string text = DescribeItem();
    text += TextFormat::Format(" Content min height: {0} {\n", {contentMinHeight});
    // Raised for the children and lowered again after the loop, so siblings at one level line up.
    s_DescribeIndent += 4;
    for (GUILayoutItem* child : items) // each child's object, made when missing
        text += child->Describe() + "\n";
    s_DescribeIndent -= 4;
    text += core::string(static_cast<size_t>(std::max(0, s_DescribeIndent)), ' ') + "}";
    return text;
}

void GUILayoutStack::TraceExtraReferences(scripthost::Tracer& tracer)
{
    GUILayoutItem::TraceExtraReferences(tracer);
    // Children are kept in plain records and not in declared fields, so their styles and objects
    // are reported to the collector here. A flat child has just a style to report.
    for (GUILayoutChild& child : items.Records())
    {
        tracer.Mark(child.style);
        tracer.Mark(child.object);
    }
}

void GUILayoutStack::DeclareScriptMembers(scripthost::ClassBuilder<GUILayoutStack>& c)
{
    using C = GUILayoutStack;
    c.Field<&C::ownMargin>("ownMargin", scripthost::kFieldPrivate)
        .Field<&C::vertical>("vertical")
        .Field<&C::resetPosition>("resetPosition")
        .Field<&C::spacing>("spacing")
        .Field<&C::isWindow>("isWindow")
        .Field<&C::windowId>("windowId");
}

// --- GUILayoutWrappedItem ---

GUILayoutWrappedItem* GUILayoutWrappedItem::Create(GUIStyle* style, GUIContent* content, GUILayoutHints* hints)
{
    GUILayoutWrappedItem* item = NewOf<GUILayoutWrappedItem>();
    item->Init(0.0f, 0.0f, 0.0f, 0.0f, style);
    // The content is copied because callers often pass one of GUIContent's shared temporaries. By
    // the time the item is measured, that object may show another control's text or have been
    // cleared.
    item->content = GUIContent::Create(content);
    item->ApplyHints(hints);
    // Recorded after the hints and before any measurement, so these hold the hinted heights, with
    // 0 for none. MeasureHeight overwrites minHeight and maxHeight and could not tell a hint from
    // an earlier result by them.
    item->forcedMinHeight = item->minHeight;
    item->forcedMaxHeight = item->maxHeight;
    return item;
}

void GUILayoutWrappedItem::MeasureWidth()
{
    // A width of 0 means not set. When hints set both ends, the text measurement is skipped;
    // otherwise only the missing end is filled in.
    if (minWidth != 0.0f && maxWidth != 0.0f)
        return;
    float measuredMin = 0.0f;
    float measuredMax = 0.0f;
    style->CalcMinMaxWidth(content, &measuredMin, &measuredMax);
    if (minWidth == 0.0f)
        minWidth = measuredMin;
    if (maxWidth == 0.0f)
        maxWidth = measuredMax;
}

void GUILayoutWrappedItem::MeasureHeight()
{
    if (forcedMinHeight != 0.0f && forcedMaxHeight != 0.0f)
        return;
    // Uses the width from horizontal placement, so heights have to be measured after
    // PlaceHorizontally. Measured again after a change of width, the item gives the height for the
    // new line breaks.
    const float h = style->CalcHeight(content, rect.get_width());
    minHeight = forcedMinHeight != 0.0f ? forcedMinHeight : h;
    maxHeight = forcedMaxHeight != 0.0f ? forcedMaxHeight : h;
}

void GUILayoutWrappedItem::DeclareScriptMembers(scripthost::ClassBuilder<GUILayoutWrappedItem>& c)
{
    c.Field<&GUILayoutWrappedItem::content>("content", scripthost::kFieldPrivate);
}

// --- GUILayoutScrollStack ---

GUILayoutScrollStack* GUILayoutScrollStack::Create()
{
    GUILayoutScrollStack* stack = NewOf<GUILayoutScrollStack>();
    stack->InitStack();
    return stack;
}

namespace
{
// The room a scroll bar takes across the view: its fixed width and left margin (vertical bar) or its fixed
// height and top margin (horizontal bar).
float BarRoom(GUIStyle* bar, bool vertical)
{
    // A vertical bar with a fixed width of 15 and a left margin of 1 takes 16 pixels from the
    // view.
    if (vertical)
        return bar->get_fixedWidth() + static_cast<float>(bar->get_margin()->get_left());
    return bar->get_fixedHeight() + static_cast<float>(bar->get_margin()->get_top());
}

// A scrolling view asks its parent for little (at most 32 pixels) while its content keeps its own size;
// hints still set the range.
void AskLittle(float& minSize, float& maxSize, int32_t& stretch, float hintMin, float hintMax)
{
    // Content at least 500 wide asks for 32, so the parent may make the view much smaller than
    // what it shows. The largest size is kept, and a hinted range replaces these values.
    if (minSize > 32.0f)
        minSize = 32.0f;
    if (hintMin != 0.0f)
        minSize = hintMin;
    if (hintMax != 0.0f)
    {
        maxSize = hintMax;
        stretch = 0;
    }
}
} // namespace

void GUILayoutScrollStack::MeasureWidth()
{
    const float hintMin = minWidth;
    const float hintMax = maxWidth;
    // Cleared so that the measurement gives the content's natural size; a hinted range of 200
    // would otherwise mix into it. The hints were saved above and are applied to the view
    // afterwards.
    if (allowHorizontalScroll)
        minWidth = maxWidth = 0.0f;
    StackMeasureWidth();
    // What the content needs is kept apart from what the view asks for. Placement compares it with
    // the room it gets to decide whether to scroll.
    measuredMinWidth = minWidth;
    measuredMaxWidth = maxWidth;
    if (allowHorizontalScroll)
        AskLittle(minWidth, maxWidth, stretchWidth, hintMin, hintMax);
}

void GUILayoutScrollStack::PlaceHorizontally(float x, float width)
{
    float available = width;
    // The room is taken off before the fit is tested, because a vertical bar can leave the content
    // too wide and so call for a horizontal one.
    if (needsVerticalBar && verticalBarStyle != nullptr)
        available -= BarRoom(verticalBarStyle, true);
    // With a width of 200 and a bar room of 16 there are 184 left: content at least 150 wide is
    // laid out at 184, while content at least 300 wide goes on to the scrolling case below.
    if (!allowHorizontalScroll || measuredMinWidth <= available)
    {
        needsHorizontalBar = false;
        if (allowHorizontalScroll)
        {
            minWidth = measuredMinWidth;
            maxWidth = measuredMaxWidth;
        }
        StackPlaceHorizontally(x, available);
        // Placing the content stored its own width in the rectangle. The view takes up the full
        // width given to it, so that is put back, and clientWidth keeps the content's.
        rect.set_width(width);
        clientWidth = available;
        return;
    }
    // Set during horizontal placement because MeasureHeight, which runs afterwards, adds the
    // horizontal bar's height when this is true.
    needsHorizontalBar = true;
    minWidth = measuredMinWidth;
    maxWidth = measuredMaxWidth;
    StackPlaceHorizontally(x, measuredMinWidth);
    rect.set_width(width);
    clientWidth = measuredMinWidth;
}

void GUILayoutScrollStack::MeasureHeight()
{
    const float hintMin = minHeight;
    const float hintMax = maxHeight;
    if (allowVerticalScroll)
        minHeight = maxHeight = 0.0f;
    StackMeasureHeight();
    measuredMinHeight = minHeight;
    measuredMaxHeight = maxHeight;
    // The bar's height is added after the content height was saved, so measuredMinHeight stays
    // free of it and can be compared with the available room in PlaceVertically.
    if (needsHorizontalBar && horizontalBarStyle != nullptr)
    {
        const float room = BarRoom(horizontalBarStyle, false);
        minHeight += room;
        maxHeight += room;
    }
    if (allowVerticalScroll)
        AskLittle(minHeight, maxHeight, stretchHeight, hintMin, hintMax);
}

void GUILayoutScrollStack::PlaceVertically(float y, float height)
{
    float available = height;
    if (needsHorizontalBar && horizontalBarStyle != nullptr)
        available -= BarRoom(horizontalBarStyle, false);
    // Overflowing content is laid out at its full measured height, which is more than the view
    // shows; otherwise it gets the available height below.
    if (allowVerticalScroll && available < measuredMinHeight)
    {
        if (!needsHorizontalBar && !needsVerticalBar)
        {
            // The vertical bar will take room: the content is placed and measured again at the narrower width.
            float barRoom = 0.0f;
            if (verticalBarStyle != nullptr)
                barRoom = BarRoom(verticalBarStyle, true);
            // With a view 200 wide, a bar room of 16 and a content minimum of 150, the new width
            // is 184. It is not allowed below the content's minimum, so PlaceHorizontally finds
            // that the content fits and does not ask for a horizontal bar.
            clientWidth = std::max(rect.get_width() - barRoom, measuredMinWidth);
            const float width = rect.get_width();
            PlaceHorizontally(rect.get_x(), clientWidth);
            // Wrapped text may need more lines at the narrower width, so measuredMinHeight is
            // refreshed here and the steps below use the new value.
            MeasureHeight();
            // The placement above narrowed the rectangle; the view itself keeps its width, and the
            // bar is drawn in the difference.
            rect.set_width(width);
        }
        // The range the view asked its parent for is put back after the content is placed with its
        // measured one.
        const float keptMin = minHeight;
        const float keptMax = maxHeight;
        minHeight = measuredMinHeight;
        maxHeight = measuredMaxHeight;
        StackPlaceVertically(y, measuredMinHeight);
        minHeight = keptMin;
        maxHeight = keptMax;
        // The rectangle gets the visible height and clientHeight the content's, so the two differ
        // by the distance there is to scroll.
        rect.set_height(height);
        clientHeight = measuredMinHeight;
        return;
    }
    if (allowVerticalScroll)
    {
        minHeight = measuredMinHeight;
        maxHeight = measuredMaxHeight;
    }
    StackPlaceVertically(y, available);
    rect.set_height(height);
    clientHeight = available;
}

void GUILayoutScrollStack::DeclareScriptMembers(scripthost::ClassBuilder<GUILayoutScrollStack>& c)
{
    using C = GUILayoutScrollStack;
    c.Field<&C::horizontalBarStyle>("horizontalBarStyle", scripthost::kFieldPrivate)
        .Field<&C::verticalBarStyle>("verticalBarStyle", scripthost::kFieldPrivate)
        .Field<&C::clientWidth>("clientWidth")
        .Field<&C::clientHeight>("clientHeight")
        .Field<&C::needsHorizontalBar>("needsHorizontalBar")
        .Field<&C::needsVerticalBar>("needsVerticalBar");
}

// --- LayoutCache ---

LayoutCache* LayoutCache::Create()
{
    LayoutCache* cache = NewOf<LayoutCache>();
    cache->topStack = GUILayoutStack::Create();
    // The root is also the first entry of the chain. EndStack counts on it: a chain of length 1
    // means that nothing but the root is open.
    cache->stackChain.push_back(cache->topStack);
    cache->areaStacks = GUILayoutStack::Create();
    return cache;
}

GUILayoutStack* LayoutCache::PopChain()
{
    if (stackChain.empty())
        scripthost::RaiseCore("System", "InvalidOperationException", "Stack empty.");
    GUILayoutStack* top = stackChain.back();
    stackChain.pop_back();
    return top;
}

GUILayoutStack* LayoutCache::PeekChain()
{
    if (stackChain.empty())
        scripthost::RaiseCore("System", "InvalidOperationException", "Stack empty.");
    return stackChain.back();
}

// The chain is a plain C++ vector, so its stacks are marked one by one along with the root and the
// area holder.
void LayoutCache::TraceExtraReferences(scripthost::Tracer& tracer)
{
    scripthost::ManagedObject::TraceExtraReferences(tracer);
    tracer.Mark(topStack);
    tracer.Mark(areaStacks);
    for (GUILayoutStack* stack : stackChain)
        tracer.Mark(stack);
}

// --- GUILayoutUtility ---

LayoutCache* GUILayoutUtility::get_current()
{
    return &Current();
}

// Finds or creates the owner's cache and loads it into the working record. The stacks are shared
// by pointer but the chain is copied, so opening and closing stacks does not alter the stored
// chain.
LayoutCache* GUILayoutUtility::SelectCache(int32_t id, bool isWindow)
{
    // Has to come first, because Current() creates the maps that the next line dereferences.
    LayoutCache& current = Current();
    std::map<int32_t, LayoutCache*>& map = isWindow ? *g_StoredWindows : *g_StoredLayouts;
    // Indexing adds a null entry for an id seen for the first time, and the test below fills it.
    // References into a std::map stay valid when other entries are added.
    LayoutCache*& cache = map[id];
    if (cache == nullptr)
        cache = LayoutCache::Create();
    current.topStack = cache->topStack;
    current.stackChain = cache->stackChain;
    current.areaStacks = cache->areaStacks;
    return cache;
}

namespace
{
// The layout pass starts a new tree in both the cache and the working record; other passes read the cache's.
void StartPass(LayoutCache* cache, GUILayoutStack* root)
{
    LayoutCache& current = Current();
    // With a root, the cache gets a new tree and an empty area holder. Without one, the tree of
    // the last layout event stays and its rectangles are read.
    if (root != nullptr)
    {
        cache->topStack = root;
        cache->stackChain.clear();
        cache->stackChain.push_back(root);
        cache->areaStacks = TakeStack();
    }
    // Done in both cases, so the working record starts at the root with just the root on its
    // chain, whatever an earlier pass left open.
    current.topStack = cache->topStack;
    current.stackChain = cache->stackChain;
    current.areaStacks = cache->areaStacks;
}
} // namespace

namespace
{
// The layout pass's new root: the cache's old tree is kept for handing out again first.
GUILayoutStack* ReplaceTree(LayoutCache* cache)
{
    // The old stacks go onto the spare list before the new root is taken, so the new root may be
    // one of them. Nothing may hold on to stacks or items of the old tree past this point.
    KeepReplacedTree(cache->topStack);
    KeepReplacedTree(cache->areaStacks);
    return TakeStack();
}
} // namespace

void GUILayoutUtility::BeginPass(int32_t ownerId)
{
    LayoutCache* cache = SelectCache(ownerId, false);
    // Only the layout event replaces the tree. For other types StartPass gets null and the
    // recorded tree remains.
    StartPass(cache, LayoutDecisionType() == kLayoutPassEvent ? ReplaceTree(cache) : nullptr);
}

void GUILayoutUtility::BeginWindowPass(int32_t windowId, GUIStyle* style, GUILayoutHints* hints)
{
    LayoutCache* cache = SelectCache(windowId, true);
    GUILayoutStack* root = nullptr;
    if (LayoutDecisionType() == kLayoutPassEvent)
    {
        root = ReplaceTree(cache);
        // TakeStack made the root unstyled; setting the style now also replaces its margin. The
        // hints follow so that they can override the style's stretch weights.
        root->SetStyle(style != nullptr ? style : GUIStyle::get_noStyle());
        // A value other than -1 makes RunLayout treat this root as a window's and lay it out
        // through LayoutSingleStack.
        root->windowId = windowId;
        if (hints != nullptr)
            root->ApplyHints(hints);
    }
    StartPass(cache, root);
}

void GUILayoutUtility::RunLayout()
{
    LayoutCache& current = Current();
    GUILayoutStack* root = current.topStack;
    // An ordinary root starts at 0, 0 and is no larger than its content or the screen: on a screen
    // 800 wide, content up to 300 wide gets 300.
    if (root->windowId == -1)
    {
        root->MeasureWidth();
        root->PlaceHorizontally(0.0f, std::min(static_cast<float>(Screen::get_width()), root->maxWidth));
        // The heights come after the horizontal placement because wrapped items compute theirs
        // from the width they were given.
        root->MeasureHeight();
        root->PlaceVertically(0.0f, std::min(static_cast<float>(Screen::get_height()), root->maxHeight));
    }
    else
    {
        LayoutSingleStack(root);
    }
    // Areas are laid out separately from the root's children, so they neither take room in it nor
    // depend on its size.
    LayoutAreas(current.areaStacks);
}

void GUILayoutUtility::RunLayoutFullScreen()
{
    LayoutCache& current = Current();
    GUILayoutStack* root = current.topStack;
    root->MeasureWidth();
    // Unlike RunLayout this gives the root the whole screen even when its content is smaller,
    // which leaves room for stretching children to fill.
    root->PlaceHorizontally(0.0f, static_cast<float>(Screen::get_width()));
    root->MeasureHeight();
    root->PlaceVertically(0.0f, static_cast<float>(Screen::get_height()));
    LayoutAreas(current.areaStacks);
}

void GUILayoutUtility::LayoutAreas(GUILayoutStack* holder)
{
    for (GUILayoutChild& child : holder->items.Records())
    {
        // The check covers a flat record too, which has no object, so the cast below is applied
        // only to real stacks.
        if (child.object == nullptr || !child.object->IsStack())
            scripthost::RaiseCore("System", "InvalidCastException", "An area holds an item that is not a stack");
        LayoutSingleStack(static_cast<GUILayoutStack*>(child.object));
    }
    // Later events fetch the areas with NextChild, so the holder has to start again from its first
    // child.
    holder->ResetCursor();
}

void GUILayoutUtility::LayoutSingleStack(GUILayoutStack* stack)
{
    if (!stack->isWindow)
    {
        // The range set beforehand is saved because measuring can enlarge it. An area set to 200
        // to 200 whose content needs 350 measures 350 and is then held to 200.
        const float w0 = stack->minWidth;
        const float w1 = stack->maxWidth;
        stack->MeasureWidth();
        stack->PlaceHorizontally(stack->rect.get_x(), Clamp(stack->maxWidth, w0, w1));
        const float h0 = stack->minHeight;
        const float h1 = stack->maxHeight;
        stack->MeasureHeight();
        stack->PlaceVertically(stack->rect.get_y(), Clamp(stack->maxHeight, h0, h1));
        return;
    }
    stack->MeasureWidth();
    const Rect window = Internal_GetWindowRect(stack->windowId);
    // The window keeps its current width as far as the content allows: a window 100 wide with
    // content of at least 150 becomes 150 wide.
    stack->PlaceHorizontally(window.get_x(), Clamp(window.get_width(), stack->minWidth, stack->maxWidth));
    stack->MeasureHeight();
    stack->PlaceVertically(window.get_y(), Clamp(window.get_height(), stack->minHeight, stack->maxHeight));
    // Reports the resulting rectangle back, since the native side owns the window's position and
    // size.
    Internal_MoveWindow(stack->windowId, stack->rect);
}

GUILayoutStack* GUILayoutUtility::CreateStackOfType(const scripthost::HostClass* kind)
{
    // Two checks guard the cast: the host class must derive from GUILayoutStack, and the
    // dynamic_cast confirms that the C++ object made for it does as well.
    if (kind == nullptr || !kind->IsSubclassOf(&scripthost::ClassOf<GUILayoutStack>(), false))
        RaiseArgumentException("The stack kind must be GUILayoutStack or a class derived from it");
    auto* stack = dynamic_cast<GUILayoutStack*>(scripthost::Heap::NewObject(kind));
    if (stack == nullptr)
        RaiseArgumentException("The stack kind must be GUILayoutStack or a class derived from it");
    stack->InitStack();
    return stack;
}

namespace
{
GUILayoutStack* OpenStack(GUILayoutStack* parent, GUIStyle* style, GUILayoutHints* hints,
                          const scripthost::HostClass* kind)
{
    const int32_t type = LayoutDecisionType();
    GUILayoutStack* stack = nullptr;
    // A used event builds stacks as the layout event does and does not look for recorded ones, so
    // callers still get a stack to work with.
    if (type == kLayoutPassEvent || type == kUsedEvent)
    {
        if (style == nullptr)
            style = GUIStyle::get_noStyle();
        // Only the plain class is reused from the spare list; derived stacks are created anew and
        // receive their style separately.
        if (kind == g_PlainStackClass)
        {
            stack = TakeStack(style);
        }
        else
        {
            stack = GUILayoutUtility::CreateStackOfType(kind);
            stack->SetStyle(style);
        }
        if (hints != nullptr)
            stack->ApplyHints(hints);
        // Added after style and hints are set, so the parent's child is complete. During a used
        // event this also adds to the tree.
        parent->Add(stack);
    }
    else
    {
        // Takes the parent's next recorded child. If it is a flat item or not a stack, the calls
        // no longer match the layout event and an error is raised.
        GUILayoutItem* next = parent->NextChild().object;
        stack = next != nullptr && next->IsStack() ? static_cast<GUILayoutStack*>(next) : nullptr;
        if (stack == nullptr)
            RaiseArgumentException("GUILayout: the layout stack does not match the layout pass when doing %s",
                                   EventTypeToString(LayoutEventType()).c_str());
        // The children are read from the first again; without this, a second event over the same
        // tree would run past the end.
        stack->ResetCursor();
    }
    LayoutCache& current = Current();
    // Pushed in both cases, so each opened stack needs one EndStack, whatever the event type.
    current.stackChain.push_back(stack);
    current.topStack = stack;
    return stack;
}
} // namespace

GUILayoutStack* GUILayoutUtility::BeginStack(GUIStyle* style, GUILayoutHints* hints, const scripthost::HostClass* kind)
{
    return OpenStack(Current().topStack, style, hints, kind);
}

GUILayoutStack* GUILayoutUtility::BeginAreaStack(GUIStyle* style, const scripthost::HostClass* kind)
{
    // Areas go below the separate holder instead of the open stack, yet they join the same chain,
    // so EndStack returns to the stack that was open before.
    return OpenStack(Current().areaStacks, style, nullptr, kind);
}

// The root stays on the chain: closing it raises the empty-stack error before anything is popped, so the
// owner's tree is still there for the rest of the event.
void GUILayoutUtility::EndStack()
{
    LayoutCache& current = Current();
    if (current.stackChain.size() <= 1)
        scripthost::RaiseCore("System", "InvalidOperationException", "Stack empty.");
    current.PopChain();
    // The stack below on the chain becomes the target of requests again, with its cursor where it
    // was before the nested stack was opened.
    current.topStack = current.PeekChain();
}

Rect GUILayoutUtility::RequestRect(GUIContent* content, GUIStyle* style, GUILayoutHints* hints)
{
    GUIUtility::RequireGUIPass();
    const int32_t type = LayoutDecisionType();
    if (type == kLayoutPassEvent)
    {
        if (style == nullptr)
            style = GUIStyle::get_noStyle();
        // Text that wraps has no known height yet, so a wrapped item measures itself once the
        // width is settled. Other content gets its size now, with min equal to max.
        if (style->get_heightDependsOnWidth())
        {
            Current().topStack->Add(GUILayoutWrappedItem::Create(style, content, hints));
        }
        else
        {
            const Vector2 size = style->CalcSize(content);
            AddPlainItem(*Current().topStack, size.x, size.x, size.y, size.y, style, hints);
        }
        // Real rectangles exist only after RunLayout, so the layout event returns a placeholder;
        // callers must not use it for drawing or hit tests.
        return get_placeholderRect();
    }
    if (type == kUsedEvent)
        return get_placeholderRect();
    // The rectangle comes from the layout event's tree. The request's own content, style and hints
    // are not looked at, only its place in the order.
    return Current().topStack->NextChild().Fields().rect;
}

Rect GUILayoutUtility::RequestRect(float width, float height, GUIStyle* style, GUILayoutHints* hints)
{
    return RequestRectRange(width, width, height, height, style, hints);
}

namespace
{
[[gnu::noinline]] Rect RequestRectRangeInAnyPass(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                                 GUIStyle* style, GUILayoutHints* hints);
} // namespace

Rect GUILayoutUtility::RequestRectRange(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                        GUIStyle* style, GUILayoutHints* hints)
{
    // Short paths for a later pass's next rectangle and for the layout pass's request without hints of a
    // style with a record into a stack with room; everything else takes the general one.
    const Event* current = Event::get_currentEvent();
    // The test for g_Current avoids creating the working record here; the general path does that.
    // The type is read straight from the event's record, as LayoutDecisionType does.
    if (current != nullptr && current->m_Ptr != nullptr && g_Current != nullptr)
    {
        const int32_t type = static_cast<const NativeEvent*>(current->m_Ptr)->type;
        GUILayoutStack* top = g_Current->topStack;
        if (type != kLayoutPassEvent && type != kUsedEvent)
            return top->NextChild().Fields().rect;
        // Hints and a full list are left to the general path, which applies the former and makes
        // room for the latter. What is added here has to equal the result of AddPlainItem for the
        // same arguments.
        if (type == kLayoutPassEvent && hints == nullptr && top->items.HasRoom())
        {
            // If no empty style is there yet, StyleRecord gives null for it and the general path
            // below takes over, which fetches one through get_noStyle.
            GUIStyle* itemStyle = style != nullptr ? style : GUIStyle::ExistingNoStyle();
            if (const ::GUIStyle* record = StyleRecord(itemStyle))
            {
                GUILayoutChild& item = top->items.AddFlatInRoom(itemStyle);
                SetPlainRanges(item, minWidth, maxWidth, minHeight, maxHeight);
                TakeRecordStretch(item, *record);
                return get_placeholderRect();
            }
        }
    }
    return RequestRectRangeInAnyPass(minWidth, maxWidth, minHeight, maxHeight, style, hints);
}

namespace
{
Rect RequestRectRangeInAnyPass(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
                               GUILayoutHints* hints)
{
    // Gives the same results as the short paths, and also covers events without a record and the
    // first request before the working record exists.
    const int32_t type = LayoutDecisionType();
    if (type == kLayoutPassEvent)
    {
        AddPlainItem(*Current().topStack, minWidth, maxWidth, minHeight, maxHeight, style, hints);
        return GUILayoutUtility::get_placeholderRect();
    }
    if (type == kUsedEvent)
        return GUILayoutUtility::get_placeholderRect();
    return Current().topStack->NextChild().Fields().rect;
}
} // namespace

size_t GUILayoutUtility::GetSpareCount()
{
    EnsureLayoutRoots();
    // Counts objects waiting to be reused, not those in live trees. The containers are made first,
    // as this may be called before any layout.
    return g_SpareItems->size() + g_SpareStacks->size();
}

GUIStyle* GUILayoutUtility::get_spacerStyle()
{
    EnsureLayoutRoots();
    // Made once and kept as a root, since spaces are recognised by this very object. After a heap
    // reset the pointer is null and the next call makes another.
    if (g_SpacerStyle == nullptr)
        g_SpacerStyle = GUIStyle::Create();
    // Repeated on each call, so a space does not start to stretch in width because the shared
    // style was changed in between.
    g_SpacerStyle->set_stretchWidth(false);
    return g_SpacerStyle;
}

Rect GUILayoutUtility::Internal_GetWindowRect(int32_t windowId)
{
    return s_GetWindowRect(windowId);
}

void GUILayoutUtility::Internal_MoveWindow(int32_t windowId, Rect rect)
{
    s_MoveWindow(windowId, &rect);
}

void GUILayoutUtility::DeclareScriptMembers(scripthost::ClassBuilder<GUILayoutUtility>& c)
{
    using C = GUILayoutUtility;
    using ByContent = Rect (*)(GUIContent*, GUIStyle*, GUILayoutHints*);
    using BySize = Rect (*)(float, float, GUIStyle*, GUILayoutHints*);
    // The two RequestRect overloads share one script name, so the casts select the function and
    // scripts tell them apart by their parameters.
    c.Method<&C::BeginPass>("BeginPass")
        .Method<&C::RunLayout>("RunLayout")
        .Method<&C::RunLayoutFullScreen>("RunLayoutFullScreen")
        .Method<&C::EndStack>("EndStack")
        .Method<static_cast<ByContent>(&C::RequestRect)>("RequestRect")
        .Method<static_cast<BySize>(&C::RequestRect)>("RequestRect")
        .Method<&C::RequestRectRange>("RequestRectRange")
        .Method<&C::get_spacerStyle>("get_spacerStyle")
        .Method<&C::Internal_GetWindowRect>("Internal_GetWindowRect")
        .Method<&C::Internal_MoveWindow>("Internal_MoveWindow");
}

void DeclareGUILayoutClasses(scripthost::ModuleBuilder& m)
{
    // Base classes are declared before the classes derived from them: the item before the stack
    // and the wrapped item, and the stack before the scroll stack.
    m.Class<GUILayoutHint>();
    m.Class<GUILayoutItem>();
    m.Class<GUILayoutStack>();
    m.Class<GUILayoutWrappedItem>();
    m.Class<GUILayoutScrollStack>();
    m.Class<LayoutCache>();
    // GUILayoutUtility has no instances, so it is declared by name on top of the managed object
    // class; abstract and sealed together mark a static class for the host.
    auto utility = m.Declaration<GUILayoutUtility>("ZorvaEngine", "GUILayoutUtility",
                                                   &scripthost::ClassOf<scripthost::ManagedObject>(),
                                                   scripthost::kClassAbstract | scripthost::kClassSealed);
    GUILayoutUtility::DeclareScriptMembers(utility);
}
} // namespace ZorvaEngine
