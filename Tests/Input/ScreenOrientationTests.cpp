// Orientation helpers: conversions, rotation transforms, orienting a view, and the view controllers'
// auto-rotation and status-bar answers.

#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Input/ScreenOrientation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The mask is one bit per content orientation, 1 << (content - 1), so 3 gives 4 and 4 gives 8.
// Inputs outside 1 to 4 fall back to content 1 with mask 1, as the rows for 0, 5 and -3 show.
TEST(ScreenOrientation, ConversionsAndMasks)
{
    struct Case
    {
        int interfaceOrientation;
        int content;
        int mask;
    };
    const Case cases[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 4}, {4, 4, 8}, {0, 1, 1}, {5, 1, 1}, {-3, 1, 1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(ConvertToContentOrientation(c.interfaceOrientation), c.content);
        // Starts at -1, which no row expects, so a call that leaves the mask unwritten fails the
        // check.
        int mask = -1;
        EXPECT_EQ(ConvertToContentOrientationAndMask(c.interfaceOrientation, &mask), c.content);
        EXPECT_EQ(mask, c.mask) << c.interfaceOrientation;
        // The mask pointer is optional: null must still yield the content orientation.
        EXPECT_EQ(ConvertToContentOrientationAndMask(c.interfaceOrientation, nullptr), c.content);
    }
}

// Compares with a tolerance because sines and cosines of quarter turns need not come out as exact
// zeros and ones.
void ExpectTransform(const ViewTransform& t, double a, double b, double c, double d)
{
    EXPECT_NEAR(t.a, a, 1e-12);
    EXPECT_NEAR(t.b, b, 1e-12);
    EXPECT_NEAR(t.c, c, 1e-12);
    EXPECT_NEAR(t.d, d, 1e-12);
}

TEST(ScreenOrientation, RotationTransforms)
{
    ExpectTransform(OrientationRotationTransform(1), 1, 0, 0, 1);
    ExpectTransform(OrientationRotationTransform(2), -1, 0, 0, -1);
    ExpectTransform(OrientationRotationTransform(3), 0, 1, -1, 0);
    ExpectTransform(OrientationRotationTransform(4), 0, -1, 1, 0);
    // An orientation outside 1 to 4 gives the identity, the same as orientation 1.
    ExpectTransform(OrientationRotationTransform(5), 1, 0, 0, 1);
    // The relative form turns from the first orientation to the second: equal ones cancel to the
    // identity, 3 to 4 is a half turn, and 4 to 1 is the same quarter turn as 1 to 3.
    ExpectTransform(OrientationRelativeTransform(3, 3), 1, 0, 0, 1);
    ExpectTransform(OrientationRelativeTransform(3, 4), -1, 0, 0, -1);
    ExpectTransform(OrientationRelativeTransform(1, 3), 0, 1, -1, 0);
    ExpectTransform(OrientationRelativeTransform(4, 1), 0, 1, -1, 0);
}

TEST(ScreenOrientation, OrientingAViewSwapsItsBoundsOnAQuarterTurn)
{
    struct Case
    {
        int controllerOrientation;
        int target;
        bool relative;
        double width, height;
    };
    // A 320x480 portrait view with the identity transform each time.
    const Case cases[] = {
        {1, 3, false, 480, 320}, {1, 2, false, 320, 480}, {1, 4, true, 480, 320},
        {3, 3, true, 320, 480},  {3, 1, true, 480, 320},  {7, 1, false, 320, 480},
    };
    for (const Case& c : cases)
    {
        // A new view for each row, since OrientView changes the view in place and a swap would
        // carry into the next row.
        OrientedView view;
        view.width = 320;
        view.height = 480;
        OrientView(c.controllerOrientation, view, c.target, c.relative);
        EXPECT_NEAR(view.width, c.width, 1e-9) << c.controllerOrientation << "->" << c.target;
        EXPECT_NEAR(view.height, c.height, 1e-9) << c.controllerOrientation << "->" << c.target;
    }
    // Turning an already turned view back gives its first bounds.
    OrientedView view;
    view.width = 320;
    view.height = 480;
    OrientView(1, view, 3, false);
    // The controller orientation passed here is 3, where the first call left the view. The turn
    // back must swap the bounds again and end at the identity.
    OrientView(3, view, 1, false);
    EXPECT_NEAR(view.width, 320, 1e-9);
    EXPECT_NEAR(view.height, 480, 1e-9);
    ExpectTransform(view.transform, 1, 0, 0, 1);
}

class ViewControllerAnswersTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Screen state is shared between tests, so it is reset before the manager is created and
        // again after it is destroyed.
        ResetScreenState();
        CreateScreenManager();
    }
    void TearDown() override
    {
        DestroyScreenManager();
        ResetScreenState();
    }
};

TEST_F(ViewControllerAnswersTest, AutorotationFollowsTheRequestAndTheMask)
{
    struct Case
    {
        int requested;
        int enabledMask;
        int supported;
        bool autorotate;
        bool toPortrait, toUpsideDown, toLeft, toRight;
    };
    // The supported mask has bit 1 << n for interface orientation n, one place above the enabled
    // mask: 12 (4 | 8) becomes 24 (8 | 16). Requests 1 to 4 ignore the enabled mask; request 5
    // uses it and is the one that autorotates, even with nothing enabled. Requests 0 and 7 report
    // portrait as supported yet refuse every turn.
    const Case cases[] = {
        {3, 0, 8, false, false, false, true, false},   {1, 15, 2, false, true, false, false, false},
        {4, 0, 16, false, false, false, false, true},  {5, 1, 2, true, true, false, false, false},
        {5, 15, 30, true, true, true, true, true},     {5, 12, 24, true, false, false, true, true},
        {5, 0, 0, true, false, false, false, false},   {0, 15, 2, false, false, false, false, false},
        {7, 15, 2, false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.requested);
        // Sets or clears all four bits, so nothing enabled by the previous row remains.
        for (int bit : {1, 2, 4, 8})
            GetScreenManager().SetAllowedOrientation(bit, (c.enabledMask & bit) != 0);
        GetScreenManager().RequestOrientation(c.requested);
        EXPECT_EQ(SupportedInterfaceOrientations(), c.supported);
        EXPECT_EQ(ShouldAutorotate(), c.autorotate);
        EXPECT_EQ(ShouldAutorotateToInterfaceOrientation(1), c.toPortrait);
        EXPECT_EQ(ShouldAutorotateToInterfaceOrientation(2), c.toUpsideDown);
        EXPECT_EQ(ShouldAutorotateToInterfaceOrientation(3), c.toLeft);
        EXPECT_EQ(ShouldAutorotateToInterfaceOrientation(4), c.toRight);
    }
}

TEST_F(ViewControllerAnswersTest, StatusBar)
{
    EXPECT_TRUE(PrefersStatusBarHidden(std::nullopt));
    // Follows the answer just given by PrefersStatusBarHidden, so each pair of calls has to stay
    // in this order.
    EXPECT_TRUE(IsStatusBarHidden());
    EXPECT_FALSE(PrefersStatusBarHidden(false));
    EXPECT_FALSE(IsStatusBarHidden());
    EXPECT_TRUE(PrefersStatusBarHidden(true));

    // The checks for 0 must come before the translucent style is passed, because from then on a
    // missing value answers 1.
    EXPECT_EQ(PreferredStatusBarStyle(std::nullopt), 0);
    EXPECT_EQ(PreferredStatusBarStyle(std::string("UIStatusBarStyleDefault")), 0);
    EXPECT_EQ(PreferredStatusBarStyle(std::string("UIStatusBarStyleBlackTranslucent")), 1);
    // Once seen, the light style stays.
    EXPECT_EQ(PreferredStatusBarStyle(std::nullopt), 1);
}
} // namespace
