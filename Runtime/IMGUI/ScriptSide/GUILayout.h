#pragma once
// Automatic layout: controls that ask for a rectangle without giving one become GUILayoutItems, collected in
// GUILayoutStacks that stack their children top to bottom or left to right, nested. In the layout pass (event
// type 8) every request adds an item; when the owner's GUI code returns the tree is measured and placed
// (widths measured, placed horizontally, heights measured at the placed widths, placed vertically); every
// later pass of the same event makes the same requests in the same order and gets the placed rectangles.
// GUILayoutUtility keeps one tree per owner (a behaviour's instance ID) and one per window, in two maps.
//
// A stack hands its children their positions and sizes along the stacking direction rounded to whole
// numbers (halves to the even neighbour); across it nothing is rounded. Neighbouring margins merge (the
// larger one counts); spaces (items of the spacer style) take part in sizes and stretch but not in margins.
//
// A request for a plain item (of GUILayoutItem itself) does not make an object: the stack keeps the item as a
// flat record among its children, and the walks run over those records (children of one style in tight
// loops). The item's object is made when something asks for it (GUILayoutStack::items by index or
// iterator, NextItem) and is the item from then on; stacks, wrapped items and items added as objects are
// objects from the start.
//
// Main thread only; all state is static (GUI passes never overlap).

#include "Platform/ScriptHost/ManagedTypes.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/ScriptInterface/Math/Rect.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <vector>

namespace ZorvaEngine
{
class GUIContent;
class GUIStyle;
class RectOffset;

enum GUILayoutHintKind : int32_t
{
    kHintFixedWidth = 0,
    kHintFixedHeight = 1,
    kHintMinWidth = 2,
    kHintMaxWidth = 3,
    kHintMinHeight = 4,
    kHintMaxHeight = 5,
    kHintStretchWidth = 6,
    kHintStretchHeight = 7,
    // 8 to 12 have no effect here.
    kHintSpacing = 13,
};

// One layout hint: a kind and its value, a float for the size kinds (0 to 5) and an integer for the stretch
// and spacing kinds (6, 7, 13). A value of the other type raises the invalid-cast error when applied.
class GUILayoutHint : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(GUILayoutHint, scripthost::ManagedObject, "ZorvaEngine", "GUILayoutHint")
  public:
    int32_t kind = 0;
    bool isInteger = false;
    float floatValue = 0.0f;
    int32_t intValue = 0;

    static GUILayoutHint* Create(int32_t kind, float value);
    static GUILayoutHint* CreateInteger(int32_t kind, int32_t value);
    float FloatValue() const;
    int32_t IntValue() const;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GUILayoutHint>& c);
};
using GUILayoutHints = scripthost::ArrayOf<GUILayoutHint*>;
// An array of the hints (C++ callers and tests).
GUILayoutHints* MakeLayoutHints(std::initializer_list<GUILayoutHint*> hints);

// The layout fields of an item: what a GUILayoutItem holds, and what a stack's record of a plain item holds
// while no object stands for it (see GUILayoutChildren).
struct GUILayoutItemFields
{
    GUIStyle* style = nullptr; // never null once made: the empty style stands for none
    float minWidth = 0.0f;
    float maxWidth = 0.0f;
    float minHeight = 0.0f;
    float maxHeight = 0.0f;
    Rect rect;
    int32_t stretchWidth = 0;
    int32_t stretchHeight = 0;
};

class GUILayoutItem : public scripthost::ManagedObject, public GUILayoutItemFields
{
    ZORVA_SCRIPT_CLASS(GUILayoutItem, scripthost::ManagedObject, "ZorvaEngine", "GUILayoutItem")
  public:
    // The item of the ranges and style (null: the empty style), the hints applied when given.
    static GUILayoutItem* Create(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
                                 GUILayoutHints* hints = nullptr);
    void Init(float minW, float maxW, float minH, float maxH, GUIStyle* itemStyle);

    virtual core::string Describe();
    virtual void ApplyHints(GUILayoutHints* hints);
    virtual void TakeStyleSettings(GUIStyle* newStyle);
    virtual void PlaceVertically(float y, float height);
    virtual void PlaceHorizontally(float x, float width);
    virtual void MeasureHeight() {}
    virtual void MeasureWidth() {}
    // The style's margin.
    virtual RectOffset* Margin();
    void SetStyle(GUIStyle* newStyle);
    GUIStyle* GetStyle() { return style; }
    bool IsSpace();

    static void DeclareScriptMembers(scripthost::ClassBuilder<GUILayoutItem>& c);

    // Set for stacks (of any stack class): their margin is ownMargin, and a later pass may reopen them.
    bool IsStack() const { return m_IsStack; }
    // Set while the item waits to be handed out again (see GUILayoutUtility).
    bool m_Spare = false; // not a script field

  protected:
    core::string DescribeItem();
    static int32_t s_DescribeIndent;
    bool m_IsStack = false; // not a script field
};

// A stack's record of one child: a plain item kept flat in the record itself (object null), or the child's
// object (a stack, a wrapped item, an item added as an object, or a plain item whose object was asked for),
// whose fields are then the child's and the record's own are unused.
struct GUILayoutChild : GUILayoutItemFields
{
    GUILayoutItem* object = nullptr;

    GUILayoutItemFields& Fields()
    {
        if (object != nullptr)
            return *object;
        return *this;
    }
};

// A stack's children in request order. The layout keeps plain items flat in their records and walks those; a
// child read as an object (by index, iterator, front or back) gets its object on first ask, made with the
// record's fields (a plain item kept from a replaced tree, else a new one), and keeps it from then on.
class GUILayoutChildren
{
  public:
    class iterator
    {
      public:
        iterator(GUILayoutChildren* owner, size_t index) : m_Owner(owner), m_Index(index) {}
        GUILayoutItem* operator*() const { return m_Owner->ObjectAt(m_Index); }
        iterator& operator++()
        {
            ++m_Index;
            return *this;
        }
        bool operator==(const iterator& other) const { return m_Index == other.m_Index; }
        bool operator!=(const iterator& other) const { return m_Index != other.m_Index; }

      private:
        GUILayoutChildren* m_Owner;
        size_t m_Index;
    };

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    GUILayoutItem* operator[](size_t index) { return ObjectAt(index); }
    // Past the end: std::out_of_range.
    GUILayoutItem* at(size_t index);
    GUILayoutItem* front() { return ObjectAt(0); }
    GUILayoutItem* back() { return ObjectAt(m_Size - 1); }
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, m_Size); }
    void push_back(GUILayoutItem* item);
    // Forgets the records, keeping their room.
    void clear()
    {
        m_Size = 0;
        m_Objects = 0;
        m_SharedStyle = nullptr;
        m_MixedStyles = false;
    }

    // The layout's own access: the records, a new flat plain item at the end (its fields but the style are
    // the caller's to set), the number of records with an object, and the object of one record (made when
    // missing).
    std::span<GUILayoutChild> Records() { return std::span<GUILayoutChild>(m_Records.data(), m_Size); }
    GUILayoutChild& AddFlat(GUIStyle* style)
    {
        NoteFlatStyle(style);
        return MakeFlat(Append(), style);
    }
    // Whether a record can be added without growing, and the flat record added so (with room only).
    bool HasRoom() const { return m_Size < m_Records.size(); }
    GUILayoutChild& AddFlatInRoom(GUIStyle* style)
    {
        NoteFlatStyle(style);
        return MakeFlat(m_Records[m_Size++], style);
    }
    size_t ObjectCount() const { return m_Objects; }
    GUILayoutItem* ObjectAt(size_t index);
    // The style every child has when every child is a flat plain item of one style; else null.
    GUIStyle* UniformStyle() const { return m_Objects == 0 && !m_MixedStyles ? m_SharedStyle : nullptr; }

  private:
    // Before a flat record is added: the first one's style is the shared one, another style mixes them.
    void NoteFlatStyle(GUIStyle* style)
    {
        if (m_Size == 0)
            m_SharedStyle = style;
        else if (style != m_SharedStyle)
            m_MixedStyles = true;
    }
    static GUILayoutChild& MakeFlat(GUILayoutChild& record, GUIStyle* style)
    {
        record.style = style;
        record.object = nullptr;
        return record;
    }
    // A record at the end; the room past the size keeps old records, which are overwritten when reused.
    GUILayoutChild& Append()
    {
        if (m_Size == m_Records.size())
            m_Records.emplace_back();
        return m_Records[m_Size++];
    }

    std::vector<GUILayoutChild> m_Records;
    size_t m_Size = 0;
    size_t m_Objects = 0;
    GUIStyle* m_SharedStyle = nullptr; // of the first flat record
    bool m_MixedStyles = false;        // a later flat record has another style
};

class GUILayoutStack : public GUILayoutItem
{
    ZORVA_SCRIPT_CLASS(GUILayoutStack, GUILayoutItem, "ZorvaEngine", "GUILayoutStack")
  public:
    GUILayoutChildren items; // owned, request order
    RectOffset* ownMargin = nullptr;
    bool vertical = true;
    bool resetPosition = false;
    float spacing = 0.0f;
    bool isWindow = false;
    int32_t windowId = -1;
    int32_t cursor = 0;
    int32_t stretchSumX = 100;
    int32_t stretchSumY = 100;
    bool keepWidthPadding = false;
    bool keepHeightPadding = false;
    float contentMinWidth = 100.0f;
    float contentMaxWidth = 100.0f;
    float contentMinHeight = 100.0f;
    float contentMaxHeight = 100.0f;

    GUILayoutStack() { m_IsStack = true; }

    // A new stack: sizes 0, the empty style, the initial values above.
    static GUILayoutStack* Create();
    // Sets up a stack made by the host (of this class or a derived one).
    void InitStack();

    core::string Describe() override;
    void ApplyHints(GUILayoutHints* hints) override;
    void TakeStyleSettings(GUIStyle* newStyle) override;
    void PlaceVertically(float y, float height) override;
    void PlaceHorizontally(float x, float width) override;
    void MeasureHeight() override;
    void MeasureWidth() override;
    RectOffset* Margin() override;

    // Back to the state of a new stack (above), keeping its margin wrapper and the room of its list; with a
    // style, the state of a new stack given that style (SetStyle).
    void ResetToInitial(GUIStyle* newStyle = nullptr);

    void Add(GUILayoutItem* item);
    void ResetCursor() { cursor = 0; }
    // The child at the cursor, advancing it; past the end the argument error names the index, the count and
    // the event's raw type. NextChild gives its record (no object is made for a flat plain item).
    GUILayoutItem* NextItem();
    GUILayoutChild& NextChild();

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GUILayoutStack>& c);

  protected:
    // The stack's own measurement and placement, which the scroll stack wraps.
    void StackMeasureWidth();
    void StackMeasureHeight();
    void StackPlaceHorizontally(float x, float width);
    void StackPlaceVertically(float y, float height);
};

// An item whose height depends on its width (word-wrapped content): measured by its style.
class GUILayoutWrappedItem : public GUILayoutItem
{
    ZORVA_SCRIPT_CLASS(GUILayoutWrappedItem, GUILayoutItem, "ZorvaEngine", "GUILayoutWrappedItem")
  public:
    GUIContent* content = nullptr; // its own copy
    float forcedMinHeight = 0.0f;
    float forcedMaxHeight = 0.0f;

    static GUILayoutWrappedItem* Create(GUIStyle* style, GUIContent* content, GUILayoutHints* hints);
    void MeasureWidth() override;
    void MeasureHeight() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GUILayoutWrappedItem>& c);
};

// A stack whose content may be larger than its view: it asks its parent for little (32 pixels) while its
// content keeps its natural size, and records the client size and whether the bars take room.
class GUILayoutScrollStack : public GUILayoutStack
{
    ZORVA_SCRIPT_CLASS(GUILayoutScrollStack, GUILayoutStack, "ZorvaEngine", "GUILayoutScrollStack")
  public:
    GUIStyle* horizontalBarStyle = nullptr;
    GUIStyle* verticalBarStyle = nullptr;
    float measuredMinWidth = 0.0f;
    float measuredMaxWidth = 0.0f;
    float measuredMinHeight = 0.0f;
    float measuredMaxHeight = 0.0f;
    float clientWidth = 0.0f;
    float clientHeight = 0.0f;
    bool allowHorizontalScroll = true;
    bool allowVerticalScroll = true;
    bool needsHorizontalBar = false;
    bool needsVerticalBar = false;

    static GUILayoutScrollStack* Create();
    void MeasureWidth() override;
    void PlaceHorizontally(float x, float width) override;
    void MeasureHeight() override;
    void PlaceVertically(float y, float height) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GUILayoutScrollStack>& c);
};

// GUILayoutUtility/LayoutCache: one owner's or window's tree.
class LayoutCache : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(LayoutCache, scripthost::ManagedObject, "ZorvaEngine", "GUILayoutUtility/LayoutCache")
  public:
    GUILayoutStack* topStack = nullptr;
    std::vector<GUILayoutStack*> stackChain; // open stacks, innermost last
    GUILayoutStack* areaStacks = nullptr;

    // A new root pushed on an empty chain and an empty holder.
    static LayoutCache* Create();
    // Popping or peeking an empty chain raises the invalid-operation error.
    GUILayoutStack* PopChain();
    GUILayoutStack* PeekChain();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
};

// The plain stacks and the plain items' objects (of exactly those two classes) of a tree that a layout pass
// replaces are kept and handed out again, in their initial state, as the stacks and item objects of the
// trees that follow; a stack keeps the room of its records too. A layout pass nearly always makes the
// requests of the one before it, so a GUI that does not change allocates nothing. Items and stacks of
// derived classes, and what they hold, are left to the collector.
class GUILayoutUtility
{
  public:
    static LayoutCache* SelectCache(int32_t id, bool isWindow);
    static void BeginPass(int32_t ownerId);
    static void BeginWindowPass(int32_t windowId, GUIStyle* style, GUILayoutHints* hints);
    static void RunLayout();
    static void RunLayoutFullScreen();
    static void LayoutAreas(GUILayoutStack* holder);
    static void LayoutSingleStack(GUILayoutStack* stack);
    // A stack of the class (GUILayoutStack or one derived from it; anything else raises the argument error).
    static GUILayoutStack* CreateStackOfType(const scripthost::HostClass* kind);
    // What a replaced tree left to hand out again (tests).
    static size_t GetSpareCount();
    static GUILayoutStack* BeginStack(GUIStyle* style, GUILayoutHints* hints, const scripthost::HostClass* kind);
    static void EndStack();
    static GUILayoutStack* BeginAreaStack(GUIStyle* style, const scripthost::HostClass* kind);
    static Rect RequestRect(GUIContent* content, GUIStyle* style, GUILayoutHints* hints);
    static Rect RequestRect(float width, float height, GUIStyle* style, GUILayoutHints* hints);
    static Rect RequestRectRange(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
                                 GUILayoutHints* hints);
    // The style of spaces; its stretch-width flag is off whenever it is read.
    static GUIStyle* get_spacerStyle();
    // The working cache (what the last SelectCache copied in).
    static LayoutCache* get_current();
    static Rect get_placeholderRect() { return Rect(0.0f, 0.0f, 1.0f, 1.0f); }

    static Rect Internal_GetWindowRect(int32_t windowId);
    static void Internal_MoveWindow(int32_t windowId, Rect rect);

    static void DeclareScriptMembers(scripthost::ClassBuilder<GUILayoutUtility>& c);
};

void DeclareGUILayoutClasses(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
