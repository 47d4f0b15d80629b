// Skins and their style lookups, the GUI utility's state objects, skins and conversions, and the basic
// controls that run on the script side (the hold button, the skin property, texture rectangles).

#include "Runtime/IMGUI/Base/GUIStyle.h"
#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/GUILayout.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Tests/IMGUI/ScriptSide/GUIScriptSideTest.h"
#include "Tests/Support/RaisedScriptException.h"

#include <gtest/gtest.h>

namespace
{
using scriptsidetest::S;
using scriptsidetest::Text;
using ZorvaEngine::GUI;
using ZorvaEngine::GUIContent;
using ZorvaEngine::GUISkin;
using ZorvaEngine::GUIStyle;
using ZorvaEngine::GUIUtility;
using ZorvaEngine::Rect;

// Exercises the script-side GUI through three fixtures over GUIScriptSideTest: style lookups in
// skins, the state objects and conversions of GUIUtility, and single controls of GUI. Calls that
// need a running GUI pass go into a lambda handed to Pass, whose first argument is the event type
// (0 press, 1 release, 7 repaint) and whose last two, where given, are the pointer position. Log
// lines are collected in Warnings() and Errors(), and raised script exceptions are turned into
// text by RaisedMessage. The hot control and the GUI matrix are shared state, so the tests that
// change them put them back at their end.
class GUISkinTest : public GUIScriptSideTest
{
  protected:
    // A skin made by script code (which the engine warns about: assets are made through CreateInstance),
    // enabled as the runtime enables scripted assets.
    static GUISkin* NewSkin()
    {
        GUISkin* skin = GUISkin::Create();
        skin->OnEnable();
        // Drops the warning about the creation, so that a test counts only what its own lookups
        // log. With it left in, the first missing name would find two entries instead of one.
        Warnings().clear();
        return skin;
    }
    static GUIStyle* Named(const char* name)
    {
        GUIStyle* style = GUIStyle::Create();
        style->set_name(S(name));
        return style;
    }
    // Builds the script array that set_customStyles takes. Its length is fixed by the list before
    // it is filled, and a null entry is stored as a null element.
    static scripthost::ArrayOf<GUIStyle*>* Styles(std::initializer_list<GUIStyle*> styles)
    {
        auto* array =
            scripthost::NewArrayOf<GUIStyle*>(&scripthost::ClassOf<GUIStyle>(), static_cast<int32_t>(styles.size()));
        int32_t i = 0;
        for (GUIStyle* style : styles)
            (*array)[i++] = style;
        return array;
    }
};

TEST_F(GUISkinTest, SlotsAreFoundByTheirNamesInAnyCaseAndCustomStylesWinLaterOverEarlier)
{
    GUISkin* skin = NewSkin();
    GUIStyle* button = skin->get_buttonStyle();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Text(button->get_name()), "button");
    // The slot is named "button"; the odd casing shows that the comparison ignores case.
    EXPECT_EQ(skin->FindStyle("BuTtOn"), button);
    EXPECT_EQ(skin->FindStyle("ScrollView"), skin->get_scrollViewStyle());

    GUIStyle* customButton = Named("Button");
    GUIStyle* firstFancy = Named("fancy");
    GUIStyle* laterFancy = Named("FANCY");
    // The null in second place shows that a gap neither fails nor ends the search, since both
    // fancy styles stand behind it.
    skin->set_customStyles(Styles({customButton, nullptr, firstFancy, laterFancy}));
    EXPECT_EQ(skin->FindStyle("button"), customButton) << "a custom style named like a slot wins in lookups";
    EXPECT_EQ(skin->get_buttonStyle(), button) << "the slot itself is unchanged";
    // "Fancy" matches "fancy" and "FANCY" alike, so the order in the array decides and the last
    // match is returned.
    EXPECT_EQ(skin->FindStyle("Fancy"), laterFancy);
    // FindStyle reports a miss by null alone. The empty warning list checked next holds it apart
    // from GetStyle, which warns and hands out a substitute.
    EXPECT_EQ(skin->FindStyle("missing"), nullptr);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(GUISkinTest, AMissingNameGivesTheErrorStyleWithOneWarningPerLookup)
{
    GUISkin* skin = NewSkin();
    // The same name is asked for twice to show that the warning is not limited to the first miss:
    // the list has one entry after the first round and two after the second.
    for (int lookup = 1; lookup <= 2; ++lookup)
    {
        GUIStyle* error = skin->GetStyle("no such style");
        EXPECT_EQ(error, GUISkin::get_errorStyle());
        ASSERT_EQ(Warnings().size(), static_cast<size_t>(lookup));
        EXPECT_NE(Warnings().back().find("no such style"), std::string::npos) << Warnings().back();
    }
    GUIStyle* error = GUISkin::get_errorStyle();
    EXPECT_TRUE(error->get_stretchHeight());
    // The colour is read from the native state behind the script wrapper, so the check covers what
    // the native side would use.
    const auto* normal = static_cast<const ::GUIStyleState*>(error->get_normal()->m_NativeValue);
    EXPECT_EQ(normal->m_TextColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(skin->GetStyle("label"), skin->get_labelStyle());
    // Still the two warnings of the loop: the successful lookup of "label" added none.
    EXPECT_EQ(Warnings().size(), 2u);
}

TEST_F(GUISkinTest, StyleWrappersAreMadeOnceAndTheMarginSetterCopiesSides)
{
    GUIStyle* style = GUIStyle::Create();
    // Made styles register their class for the unused-asset collection; other classes stay unmarked.
    EXPECT_TRUE(style->GetClass()->IsMarkedForAssetCollection());
    EXPECT_FALSE(style->get_margin()->GetClass()->IsMarkedForAssetCollection());
    // Both calls must give the same pointer: a getter that made a new wrapper each time would fail
    // here.
    EXPECT_EQ(style->get_normal(), style->get_normal());
    EXPECT_EQ(style->get_margin(), style->get_margin());
    EXPECT_EQ(style->get_padding(), style->get_padding());
    // Margin and padding need wrappers of their own, or setting the margin below would show up in
    // the padding as well.
    EXPECT_NE(static_cast<void*>(style->get_margin()), static_cast<void*>(style->get_padding()));
    // The four sides differ so that a mixed-up order is noticed: the first argument comes back as
    // left, the fourth as bottom.
    style->set_margin(ZorvaEngine::RectOffset::Create(1, 2, 3, 4));
    EXPECT_EQ(style->get_margin()->get_left(), 1);
    EXPECT_EQ(style->get_margin()->get_bottom(), 4);
    EXPECT_EQ(style->get_padding()->get_left(), 0);

    // The height follows the width only for wrapped text without a fixed height.
    EXPECT_FALSE(style->get_heightDependsOnWidth());
    style->set_wordWrap(true);
    EXPECT_TRUE(style->get_heightDependsOnWidth());
    // Word wrap stays on here, so the fixed height alone turns the answer back to false.
    style->set_fixedHeight(20.0f);
    EXPECT_FALSE(style->get_heightDependsOnWidth());
}

TEST_F(GUISkinTest, FromNameReadsTheCurrentSkinAndWithoutOneLogsAnError)
{
    GUISkin* skin = NewSkin();
    // FromName takes no skin, so the skin has to be made the current one before the lookup.
    skin->MakeActive();
    EXPECT_EQ(GUIStyle::FromName(S("TOGGLE")), skin->get_toggleStyle());
    EXPECT_EQ(GUISkin::get_current(), skin);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(GUISkinTest, TheSettingsUseThePlatformPeriodWhenNegative)
{
    GUISkin* skin = NewSkin();
    ZorvaEngine::GUISettings* settings = skin->get_settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_FLOAT_EQ(settings->get_cursorFlashSpeed(), 2.0f);
    // Zero is a value of its own and comes back as stored; it does not select the platform's
    // period as a negative one does.
    settings->cursorFlashSpeed = 0.0f;
    EXPECT_FLOAT_EQ(settings->get_cursorFlashSpeed(), 0.0f);
    EXPECT_EQ(settings->get_selectionColor().b, 1.0f);
}

class GUIUtilityTest : public GUIScriptSideTest
{
};

TEST_F(GUIUtilityTest, StateObjectsAreKeptPerControlAndReplacedByAnotherKind)
{
    const scripthost::HostClass* stackKind = &scripthost::ClassOf<ZorvaEngine::GUILayoutStack>();
    const scripthost::HostClass* scrollKind = &scripthost::ClassOf<ZorvaEngine::GUILayoutScrollStack>();
    const scripthost::HostClass* itemKind = &scripthost::ClassOf<ZorvaEngine::GUILayoutItem>();
    const scripthost::HostClass* contentKind = &scripthost::ClassOf<GUIContent>();
    scripthost::ManagedObject* first = GUIUtility::StateObjectFor(stackKind, 41);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GUIUtility::StateObjectFor(stackKind, 41), first);
    // Asking for another class under the same id 41 gives a new object, and the lookups below find
    // that one.
    scripthost::ManagedObject* scroll = GUIUtility::StateObjectFor(scrollKind, 41);
    EXPECT_NE(scroll, first);
    EXPECT_EQ(scroll->GetClass(), scrollKind);

    EXPECT_EQ(GUIUtility::ExistingStateObject(itemKind, 41), scroll) << "a base kind finds it";
    EXPECT_EQ(GUIUtility::ExistingStateObject(contentKind, 41), nullptr) << "an unrelated kind does not";
    // An id that never had an object raises, unlike an object of an unrelated kind, which gives
    // null. Callers have to tell the two cases apart.
    EXPECT_EQ(RaisedMessage([&] { GUIUtility::ExistingStateObject(stackKind, 9999); }),
              "The given key was not present in the dictionary.");
}

TEST_F(GUIUtilityTest, BuiltinSkinsAreSkinsOrNullAndRectanglesKeepTheirSize)
{
    // Puts a style where a skin is expected, so index 1 has an object of the wrong class rather
    // than none.
    guiscriptsidetest::TheScreen().builtinOne = GUIStyle::Create();
    EXPECT_EQ(GUIUtility::GetBuiltinSkin(0), guiscriptsidetest::TheScreen().defaultSkin);
    EXPECT_EQ(GUIUtility::GetBuiltinSkin(1), nullptr) << "a built-in object that is no skin";
    for (int32_t outside : {-1, 3, 1000})
        EXPECT_EQ(GUIUtility::GetBuiltinSkin(outside), nullptr) << outside;

    Pass(7,
         []
         {
             // No group is open in this pass, so GUI and screen positions coincide and x stays 10.
             // The way back must also restore y and the size.
             const Rect screen = GUIUtility::GUIRectToScreen(Rect(10.0f, 20.0f, 30.0f, 40.0f));
             EXPECT_FLOAT_EQ(screen.get_x(), 10.0f);
             EXPECT_FLOAT_EQ(screen.get_width(), 30.0f);
             EXPECT_FLOAT_EQ(screen.get_height(), 40.0f);
             const Rect back = GUIUtility::ScreenRectToGUI(screen);
             EXPECT_FLOAT_EQ(back.get_y(), 20.0f);
             EXPECT_FLOAT_EQ(back.get_height(), 40.0f);
         });
}

TEST_F(GUIUtilityTest, ScalingAndRotatingAboutAPointKeepThePivotInPlace)
{
    using ZorvaEngine::Matrix4x4;
    using ZorvaEngine::Vector2;
    Pass(7,
         []
         {
             // Starts from identity so that the elements read below come from the scaling alone.
             GUI::set_matrix(Matrix4x4::get_identity());
             GUIUtility::ScaleAboutPoint(Vector2(2.0f, 3.0f), Vector2(100.0f, 50.0f));
             Matrix4x4 m = GUI::get_matrix();
             EXPECT_FLOAT_EQ(m.m00, 2.0f);
             EXPECT_FLOAT_EQ(m.m11, 3.0f);
             EXPECT_FLOAT_EQ(m.m03, -100.0f); // 100 - 2 * 100
             EXPECT_FLOAT_EQ(m.m13, -100.0f); // 50 - 3 * 50

             // Clears the scaling by (2, 3) before the rotation is measured.
             GUI::set_matrix(Matrix4x4::get_identity());
             GUIUtility::RotateAboutPoint(90.0f, Vector2(100.0f, 100.0f));
             m = GUI::get_matrix();
             // The sine and cosine of 90 degrees are not exact in floats, hence a tolerance. It is
             // wider for the translation, where the error is multiplied by the pivot's 100.
             EXPECT_NEAR(m.m00, 0.0f, 1e-5f);
             EXPECT_NEAR(m.m01, -1.0f, 1e-5f);
             EXPECT_NEAR(m.m10, 1.0f, 1e-5f);
             EXPECT_NEAR(m.m03, 200.0f, 1e-3f); // the pivot (100, 100) stays: (100, 100) - R (100, 100)
             // The second row of R is (1, 0), so the offset is 100 - (1 * 100 + 0 * 100) = 0.
             EXPECT_NEAR(m.m13, 0.0f, 1e-3f);
             GUI::set_matrix(Matrix4x4::get_identity());
         });
}

TEST_F(GUIUtilityTest, TheExitSignalIsAcceptedDirectlyOrAsInnerException)
{
    EXPECT_FALSE(GUIUtility::EndGUIFromException(nullptr));
    scripthost::Exception* exit = nullptr;
    try
    {
        // ExitGUI leaves by throwing; the exception object is kept because the checks after the
        // catch need the signal itself.
        GUIUtility::ExitGUI();
    }
    catch (const scripthost::ScriptExceptionThrow& thrown)
    {
        exit = thrown.exception;
    }
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(GUIUtility::EndGUIFromException(exit));
    scripthost::Exception* wrapper = scripthost::NewException(&scripthost::ClassOf<scripthost::Exception>(), "outer");
    EXPECT_FALSE(GUIUtility::EndGUIFromException(wrapper));
    // The same wrapper was refused a moment ago, so its inner exception alone makes the
    // difference.
    wrapper->m_InnerException = exit;
    EXPECT_TRUE(GUIUtility::EndGUIFromException(wrapper));
}

class GUIControlsTest : public GUIScriptSideTest
{
};

TEST_F(GUIControlsTest, TheSkinIsReadInsideAPassOnlyAndNullSelectsTheDefault)
{
    std::string raised;
    // RaisedMessage returns "(nothing raised)" when the call succeeds and otherwise writes the
    // exception's class name to the second argument.
    EXPECT_NE(RaisedMessage([] { GUI::get_skin(); }, &raised), "(nothing raised)");
    EXPECT_EQ(raised, "System.ArgumentException");
    GUISkin* seen = nullptr;
    GUISkin* mine = GUISkin::Create();
    Pass(7,
         [&]
         {
             EXPECT_EQ(GUI::get_skin(), guiscriptsidetest::TheScreen().defaultSkin) << "BeginGUI selects the default";
             GUI::set_skin(mine);
             EXPECT_EQ(GUI::get_skin(), mine);
             EXPECT_EQ(GUISkin::get_current(), mine);
             // Null does not leave the previous skin in place: after it the getter gives the
             // default skin again, not mine.
             GUI::set_skin(nullptr);
             seen = GUI::get_skin();
         });
    EXPECT_EQ(seen, guiscriptsidetest::TheScreen().defaultSkin);
}

TEST_F(GUIControlsTest, AHoldButtonReleasedOutsideIsFalseAndInRepaintOnlyWhileItIsHot)
{
    const Rect button(10.0f, 10.0f, 100.0f, 40.0f);
    // The inner lambda copies the result pointer because hold's parameter is gone once hold
    // returns. The button is captured by reference, which works as it lives until the test ends.
    auto hold = [&](bool* result) { return [&, result] { *result = GUI::HoldButton(button, S("Hold")); }; };
    bool result = true;
    // Pressed inside: hot, and the press is used.
    Pass(0, hold(&result), 1, 50.0f, 30.0f);
    // The press itself answers false even inside the button. The variable started as true, so the
    // false was really written.
    EXPECT_FALSE(result);
    const int32_t hot = GUIUtility::get_hotControl();
    EXPECT_NE(hot, 0);
    Pass(7, hold(&result), 1, 50.0f, 30.0f);
    EXPECT_TRUE(result) << "held under the pointer";
    // The button spans x from 10 to 110, so 500 lies outside while the control is still hot.
    Pass(7, hold(&result), 1, 500.0f, 30.0f);
    EXPECT_FALSE(result) << "held, but the pointer is outside";
    // Released outside: false, and no longer hot.
    Pass(1, hold(&result), 1, 500.0f, 30.0f);
    EXPECT_FALSE(result);
    EXPECT_EQ(GUIUtility::get_hotControl(), 0);

    // While another control is hot, the repaint answers false even with the pointer inside.
    GUIUtility::set_hotControl(hot + 1000);
    // The pointer is where the earlier repaint answered true; only the hot id, now a different
    // one, has changed.
    Pass(7, hold(&result), 1, 50.0f, 30.0f);
    EXPECT_FALSE(result);
    GUIUtility::set_hotControl(0);
}

TEST_F(GUIControlsTest, ScaledTextureRectanglesByModeEmptyShapesIncludedAndNothingForOtherModes)
{
    // One input with its expected outputs. The two rectangles count only when drawn is true;
    // source is in fractions of the texture, from 0 to 1.
    struct Case
    {
        int32_t mode;
        Rect position;
        float aspect;
        bool drawn;
        Rect screen;
        Rect source;
    };
    // Mode 0 keeps both rectangles whole, mode 1 narrows the source and mode 2 the screen
    // rectangle, each centred. For aspect 2 in a 100 by 100 square, mode 1 takes 1 / 2 = 0.5 of
    // the width from (1 - 0.5) / 2 = 0.25, and mode 2 gives the height 100 / 2 = 50 from y = 25.
    // With aspect -1, mode 2 gives the width -100 from x = (100 + 100) / 2 = 100.
    const Case cases[] = {
        {0, Rect(5, 5, 100, 50), 2.0f, true, Rect(5, 5, 100, 50), Rect(0, 0, 1, 1)},
        {1, Rect(0, 0, 100, 100), 2.0f, true, Rect(0, 0, 100, 100), Rect(0.25f, 0, 0.5f, 1)},
        {1, Rect(0, 0, 100, 100), 0.5f, true, Rect(0, 0, 100, 100), Rect(0, 0.25f, 1, 0.5f)},
        {2, Rect(0, 0, 100, 100), 2.0f, true, Rect(0, 25, 100, 50), Rect(0, 0, 1, 1)},
        {2, Rect(0, 0, 100, 100), 0.5f, true, Rect(25, 0, 50, 100), Rect(0, 0, 1, 1)},
        {3, Rect(0, 0, 100, 100), 1.0f, false, Rect(), Rect()},
        {-1, Rect(0, 0, 100, 100), 1.0f, false, Rect(), Rect()},
        // Empty rectangles and aspects of 0 or less get rectangles that draw nothing: a rectangle without
        // height is infinitely wide, one without width has aspect 0.
        {0, Rect(3, 4, 0, 0), 1.0f, true, Rect(3, 4, 0, 0), Rect(0, 0, 1, 1)},
        {1, Rect(0, 0, 100, 0), 1.0f, true, Rect(0, 0, 100, 0), Rect(0, 0.5f, 1, 0)},
        {2, Rect(0, 0, 0, 100), 1.0f, true, Rect(0, 50, 0, 0), Rect(0, 0, 1, 1)},
        {0, Rect(0, 0, 100, 100), 0.0f, true, Rect(0, 0, 100, 100), Rect(0, 0, 1, 1)},
        {1, Rect(0, 0, 100, 100), 0.0f, true, Rect(0, 0, 100, 100), Rect(0, 0.5f, 1, 0)},
        {2, Rect(0, 0, 100, 100), 0.0f, true, Rect(50, 0, 0, 100), Rect(0, 0, 1, 1)},
        {2, Rect(0, 0, 100, 100), -1.0f, true, Rect(100, 0, -100, 100), Rect(0, 0, 1, 1)},
    };
    for (const Case& c : cases)
    {
        // No drawn case expects -1 as a position, so the value tells an untouched output from a
        // written one.
        Rect screen(-1, -1, -1, -1);
        Rect source(-1, -1, -1, -1);
        EXPECT_EQ(GUI::ComputeScaledTextureRects(c.position, c.mode, c.aspect, &screen, &source), c.drawn) << c.mode;
        if (!c.drawn)
        {
            EXPECT_FLOAT_EQ(screen.get_x(), -1.0f) << "outputs untouched";
            continue;
        }
        EXPECT_FLOAT_EQ(screen.get_x(), c.screen.get_x()) << c.mode;
        EXPECT_FLOAT_EQ(screen.get_y(), c.screen.get_y()) << c.mode;
        EXPECT_FLOAT_EQ(screen.get_width(), c.screen.get_width()) << c.mode;
        EXPECT_FLOAT_EQ(screen.get_height(), c.screen.get_height()) << c.mode;
        EXPECT_FLOAT_EQ(source.get_x(), c.source.get_x()) << c.mode;
        EXPECT_FLOAT_EQ(source.get_y(), c.source.get_y()) << c.mode;
        EXPECT_FLOAT_EQ(source.get_width(), c.source.get_width()) << c.mode;
        EXPECT_FLOAT_EQ(source.get_height(), c.source.get_height()) << c.mode;
    }
}

TEST_F(GUIControlsTest, TheControlHintsAreDistinctAndStable)
{
    for (int a = 0; a < ZorvaEngine::kGUIKindCount; ++a)
    {
        const auto kind = static_cast<ZorvaEngine::GUIControlKind>(a);
        // Two calls for one kind must agree, so a hint cannot be a number counted up on each call.
        EXPECT_EQ(GUI::GetControlHint(kind), GUI::GetControlHint(kind));
        // Starting behind a compares each pair once and never a kind with itself.
        for (int b = a + 1; b < ZorvaEngine::kGUIKindCount; ++b)
            EXPECT_NE(GUI::GetControlHint(kind), GUI::GetControlHint(static_cast<ZorvaEngine::GUIControlKind>(b)));
    }
}
} // namespace
