/*
 * Builds the default GUI skin from a constant table of style descriptions and stores it in the
 * default resources under a fixed path ID. AddBuiltinGUISkin collects the skin's script and the
 * file's textures, creates the skin behaviour, and for each slot makes a style, lets Describe copy
 * the matching table row into its native record and hands it to the skin. Rows name textures by
 * path ID, and a map built from the file turns these into instance IDs. Script and textures must
 * therefore be in the file beforehand, and the rows must keep the order of the slot names.
 */
#include "Tools/ContentBuilder/GUISkinContent.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/Base/GUIStyle.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ScriptInterface/GUIStyleBindings.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/SmallScriptTypes.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <map>

namespace
{
// The skin is stored under exactly this ID, while the script's ID below is one to look up: that
// object must already be there.
constexpr int32_t kSkinPathID = 11000;
constexpr int32_t kSkinScriptPathID = 12001;

// Path IDs of the skin's textures in the default resources.
enum SkinTexture : int32_t
{
    // Goes through the same lookup as the real IDs and finds nothing, as long as no texture has
    // path ID 0; the state then has no background.
    kNone = 0,
    kBox = 11001,
    kButtonActive = 11002,
    kButtonHover = 11003,
    kButtonOnHover = 11004,
    kButtonOn = 11005,
    kButton = 11006,
    kHorizontalThumb = 11007,
    kHorizontalScrollbar = 11008,
    kHorizontalSlider = 11009,
    kSliderThumbActive = 11010,
    kSliderThumb = 11011,
    kSliderThumbHover = 11012,
    kToggleActive = 11013,
    kToggleHover = 11014,
    kToggleOnHover = 11015,
    kToggleOn = 11016,
    kToggleOnActive = 11017,
    kToggle = 11018,
    kVerticalThumb = 11019,
    kVerticalScrollbar = 11020,
    kVerticalSlider = 11021,
    kWindowOn = 11022,
    kWindow = 11023,
    kTextField = 11024,
    kTextFieldOn = 11025,
    kTextFieldHover = 11026,
};

// Alignment numbers: upper left 0, upper centre 1, middle left 3, middle centre 4.
constexpr int32_t kUpperCentre = 1;
constexpr int32_t kMiddleLeft = 3;
constexpr int32_t kMiddleCentre = 4;

const ColorRGBAf kText(0.85f, 0.85f, 0.85f, 1.0f);
const ColorRGBAf kBrightText(1.0f, 1.0f, 1.0f, 1.0f);

struct Offsets
{
    // The order matters, as the table fills these by position: left, right, top, bottom. The
    // window's border {8, 8, 18, 8} is thus 18 at the top, for the title band.
    int32_t left, right, top, bottom;
};

// Assigns field by field, so the table's order does not depend on how RectOffset lays out its
// members.
RectOffset Make(const Offsets& o)
{
    RectOffset offset;
    offset.m_Left = o.left;
    offset.m_Right = o.right;
    offset.m_Top = o.top;
    offset.m_Bottom = o.bottom;
    return offset;
}

// One style's look: the textures of its eight states (normal, hover, active, focused, then the "on" forms),
// offsets and sizes.
struct StyleDescription
{
    // Indexed by GUIStyle's state numbers. The button, for example, names the same pressed texture
    // at index 2 and at index 6, so it looks alike when pressed whether on or off.
    SkinTexture states[GUIStyle::kStateCount];
    // Border is the part of the texture that is not stretched, and overflow widens the drawn
    // background beyond the control, or shrinks it when negative. The horizontal slider is 12 high
    // with an overflow of -4 above and below, so its track is drawn 12 - 4 - 4 = 4 pixels high
    // while the 12 pixel thumb keeps its full room. The toggle pads its text by 18 on the left: 14
    // for the box in its border and 4 of gap.
    Offsets border, margin, padding, overflow;
    int32_t alignment;
    // On for the label and the text area, whose text may run over several lines.
    bool wordWrap;
    // Copied unchanged into the record; the text field and the text area use 1, the other rows 0.
    int32_t clipping;
    // 0 leaves that direction free. The scroll bars fix their thickness at 15 and stretch along
    // their length, and their thumbs are 13 thick.
    float fixedWidth, fixedHeight;
    bool stretchWidth, stretchHeight;
    // Has a default so that rows may leave it out; the window alone sets it. Its top padding of 20
    // keeps the contents below the title band, and the offset of -18 moves the title back up to 20
    // - 18 = 2 pixels from the top edge.
    Vector2f contentOffset = Vector2f(0.0f, 0.0f);
};

// A style that draws nothing and takes no room (the scroll bars' step buttons).
const StyleDescription kBlankStyle{{kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
                                   {0, 0, 0, 0},
                                   {0, 0, 0, 0},
                                   {0, 0, 0, 0},
                                   {0, 0, 0, 0},
                                   0,
                                   false,
                                   0,
                                   0.0f,
                                   0.0f,
                                   false,
                                   false};

// In slot order (kGUISkinSlotNames).
const StyleDescription kStyles[ZorvaEngine::kGUISkinSlotCount] = {
    // box
    {{kBox, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
     {6, 6, 6, 6},
     {4, 4, 4, 4},
     {4, 4, 4, 4},
     {0, 0, 0, 0},
     kUpperCentre,
     false,
     0,
     0.0f,
     0.0f,
     true,
     false},
    // button
    {{kButton, kButtonHover, kButtonActive, kNone, kButtonOn, kButtonOnHover, kButtonActive, kNone},
     {6, 6, 6, 6},
     {4, 4, 4, 4},
     {6, 6, 3, 3},
     {0, 0, 0, 0},
     kMiddleCentre,
     false,
     0,
     0.0f,
     0.0f,
     true,
     false},
    // toggle: the box at the left (its texture's clear part stretches), the text beside it
    {{kToggle, kToggleHover, kToggleActive, kNone, kToggleOn, kToggleOnHover, kToggleOnActive, kNone},
     {14, 0, 14, 0},
     {4, 4, 4, 4},
     {18, 0, 2, 2},
     {0, 0, -2, 0},
     kMiddleLeft,
     false,
     0,
     0.0f,
     0.0f,
     false,
     false},
    // label
    {{kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
     {0, 0, 0, 0},
     {4, 4, 4, 4},
     {2, 2, 3, 3},
     {0, 0, 0, 0},
     0,
     true,
     0,
     0.0f,
     0.0f,
     true,
     false},
    // textfield
    {{kTextField, kTextFieldHover, kNone, kTextFieldOn, kTextFieldOn, kNone, kNone, kNone},
     {3, 3, 3, 3},
     {4, 4, 4, 4},
     {3, 3, 3, 3},
     {0, 0, 0, 0},
     0,
     false,
     1,
     0.0f,
     0.0f,
     true,
     false},
    // textarea
    {{kTextField, kTextFieldHover, kNone, kTextFieldOn, kTextFieldOn, kNone, kNone, kNone},
     {3, 3, 3, 3},
     {4, 4, 4, 4},
     {3, 3, 3, 3},
     {0, 0, 0, 0},
     0,
     true,
     1,
     0.0f,
     0.0f,
     true,
     false},
    // window: the title in the top band
    {{kWindow, kNone, kNone, kNone, kWindowOn, kNone, kNone, kNone},
     {8, 8, 18, 8},
     {0, 0, 0, 0},
     {8, 8, 20, 8},
     {0, 0, 0, 0},
     kUpperCentre,
     false,
     0,
     0.0f,
     0.0f,
     true,
     false,
     Vector2f(0.0f, -18.0f)},
    // horizontalslider
    {{kHorizontalSlider, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
     {3, 3, 0, 0},
     {4, 4, 4, 4},
     {-1, -1, 0, 0},
     {0, 0, -4, -4},
     0,
     false,
     0,
     0.0f,
     12.0f,
     true,
     false},
    // horizontalsliderthumb
    {{kSliderThumb, kSliderThumbHover, kSliderThumbActive, kNone, kNone, kNone, kNone, kNone},
     {4, 4, 4, 4},
     {0, 0, 0, 0},
     {6, 6, 0, 0},
     {0, 0, 0, 0},
     0,
     false,
     0,
     12.0f,
     12.0f,
     false,
     false},
    // verticalslider
    {{kVerticalSlider, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
     {0, 0, 3, 3},
     {4, 4, 4, 4},
     {0, 0, -1, -1},
     {-4, -4, 0, 0},
     0,
     false,
     0,
     12.0f,
     0.0f,
     false,
     true},
    // verticalsliderthumb
    {{kSliderThumb, kSliderThumbHover, kSliderThumbActive, kNone, kNone, kNone, kNone, kNone},
     {4, 4, 4, 4},
     {0, 0, 0, 0},
     {0, 0, 6, 6},
     {0, 0, 0, 0},
     0,
     false,
     0,
     12.0f,
     12.0f,
     false,
     false},
    // horizontalscrollbar
    {{kHorizontalScrollbar, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
     {4, 4, 4, 4},
     {4, 4, 1, 4},
     {0, 0, 0, 0},
     {0, 0, 0, 0},
     0,
     false,
     0,
     0.0f,
     15.0f,
     true,
     false},
    // horizontalscrollbarthumb
    {{kHorizontalThumb, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
     {4, 4, 4, 4},
     {0, 0, 0, 0},
     {6, 6, 0, 0},
     {0, 0, -1, 1},
     0,
     false,
     0,
     0.0f,
     13.0f,
     true,
     false},
    // horizontalscrollbarleftbutton, horizontalscrollbarrightbutton: no step buttons drawn
    kBlankStyle,
    kBlankStyle,
    // verticalscrollbar
    {{kVerticalScrollbar, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
     {4, 4, 4, 4},
     {1, 4, 4, 4},
     {0, 0, 0, 0},
     {0, 0, 0, 0},
     0,
     false,
     0,
     15.0f,
     0.0f,
     false,
     true},
    // verticalscrollbarthumb
    {{kVerticalThumb, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
     {4, 4, 4, 4},
     {0, 0, 0, 0},
     {0, 0, 6, 6},
     {-1, -1, 0, 0},
     0,
     false,
     0,
     13.0f,
     0.0f,
     false,
     true},
    // verticalscrollbarupbutton, verticalscrollbardownbutton
    kBlankStyle,
    kBlankStyle,
    // scrollview
    {{kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
     {0, 0, 0, 0},
     {0, 0, 0, 0},
     {0, 0, 0, 0},
     {0, 0, 0, 0},
     0,
     false,
     0,
     0.0f,
     0.0f,
     true,
     true},
};

// Fills a native style record from one table row, replacing the background and text colour of all
// eight states and the layout fields. The name is not part of a row, so the caller sets it.
void Describe(::GUIStyle& record, const StyleDescription& description, const std::map<int32_t, int>& textures)
{
    for (int state = 0; state < ::GUIStyle::kStateCount; ++state)
    {
        // A path ID that is not in the map gives instance ID 0, just like kNone. A texture absent
        // from the file therefore shows up as a missing background and not as a failure.
        const auto found = textures.find(description.states[state]);
        record.m_States[state].m_Background.m_InstanceID = found != textures.end() ? found->second : 0;
        // The pressed and "on" looks are brighter.
        record.m_States[state].m_TextColor =
            state == ::GUIStyle::kNormal || state == ::GUIStyle::kFocused ? kText : kBrightText;
    }
    record.m_Border = Make(description.border);
    record.m_Margin = Make(description.margin);
    record.m_Padding = Make(description.padding);
    record.m_Overflow = Make(description.overflow);
    record.m_Alignment = description.alignment;
    record.m_WordWrap = description.wordWrap;
    record.m_TextClipping = description.clipping;
    record.m_FixedWidth = description.fixedWidth;
    record.m_FixedHeight = description.fixedHeight;
    record.m_StretchWidth = description.stretchWidth;
    record.m_StretchHeight = description.stretchHeight;
    record.m_ContentOffset = description.contentOffset;
}
} // namespace

// Returns false when the script is absent, when the behaviour, its skin instance or a style's
// record cannot be had, or when the file does not take the skin. The behaviour goes into the file
// as the last step, so a failure before that adds nothing to it.
bool AddBuiltinGUISkin(ContentSession& session, ContentScripts& scripts, ContentFile& defaultResources)
{
    MonoScript* script = nullptr;
    std::map<int32_t, int> textures; // path ID -> instance ID
    // One pass finds both. All textures of the file go into the map, not just the skin's, which
    // does no harm because rows ask for particular path IDs.
    for (const ContentFile::Entry& entry : defaultResources.GetObjects())
    {
        // Another kind of object under this ID makes the cast give null, which ends in the same
        // failure as a missing script.
        if (entry.pathID == kSkinScriptPathID)
            script = dynamic_cast<MonoScript*>(entry.object);
        else if (dynamic_cast<Texture2D*>(entry.object) != nullptr)
            textures[entry.pathID] = entry.object->GetInstanceID();
    }
    if (script == nullptr)
        return false;
    // The skin and its styles are made as script code makes them, through their natives.
    RegisterInternalCallTable(ZorvaEngine::GetScriptableObjectInternalCalls());
    // Has to come before the first GUIStyle::Create below, which relies on these natives to make
    // the record behind each style.
    ZorvaEngine::RegisterGUIStyleInternalCalls();
    // Done before the behaviour is created, so that the script is tied to its class when the
    // instance is made.
    script->RebuildMonoScriptCache();
    MonoBehaviour* behaviour = scripts.CreateBehaviour(session, *script);
    if (behaviour == nullptr)
        return false;
    // The script at the fixed ID must really be the skin's: an instance of another class gives
    // null here.
    auto* skin = dynamic_cast<ZorvaEngine::GUISkin*>(behaviour->GetInstance());
    if (skin == nullptr)
        return false;
    behaviour->SetName("GameSkin");
    for (int slot = 0; slot < ZorvaEngine::kGUISkinSlotCount; ++slot)
    {
        ZorvaEngine::GUIStyle* style = ZorvaEngine::GUIStyle::Create();
        // The script-side style keeps its native record as an untyped pointer. The values are
        // written straight into that record, so the style object sees them without further
        // copying.
        auto* record = static_cast<::GUIStyle*>(style->m_NativeValue);
        if (record == nullptr)
            return false;
        // The name comes from the same index as the table row and the slot. Inserting a slot means
        // changing the names and kStyles at the same position, or styles would carry each other's
        // look.
        record->m_Name = ZorvaEngine::kGUISkinSlotNames[slot];
        Describe(*record, kStyles[slot], textures);
        skin->SetSlot(slot, style);
    }
    return defaultResources.AddWithPathID(kSkinPathID, *behaviour);
}
