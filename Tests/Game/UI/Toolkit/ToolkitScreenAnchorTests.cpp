// The screen anchor and the screen stretch through the real player loop: the reference rectangle from a
// container widget, a panel or a camera, the anchor points and offsets, the stretch rules and insets, and the
// public set-up and placement steps that place an object at once.

#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Game/UI/Toolkit/Layout/UIScreenAnchor.h"
#include "Game/UI/Toolkit/Layout/UIScreenStretch.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Tests/Game/UI/Toolkit/Support/InputSceneFixture.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestScripts.h"

#include <gtest/gtest.h>

namespace
{
namespace api = ZorvaEngine;
using api::Vector2;
using api::Vector3;
using Toolkit::PivotPoint;
using Toolkit::UIScreenAnchor;
using Toolkit::UIScreenStretch;
using Toolkit::UIToolkitTools;
using AnchorPoint = UIScreenAnchor::Point;
using StretchRule = UIScreenStretch::Rule;

// Supplies a camera and short builders for containers and anchors. The builders only configure
// objects; nothing is placed until a test runs a frame or calls Place, so a test can still change
// fields after building.
class ToolkitScreenAnchorTest : public InputSceneFixture
{
  protected:
    void SetUp() override
    {
        InputSceneFixture::SetUp();
        // The camera is made and given a frame before any test object exists, because anchors and
        // stretches without a container look for a camera to measure against.
        m_Camera = MakeCamera("UICam");
        Frame();
    }
    // A widget of the size at the position (local under a parent, else world).
    TestQuadWidget* MakeWidget(const char* name, Vector3 at, int32_t width, int32_t height,
                               api::GameObject* parent = nullptr)
    {
        api::GameObject* object =
            parent != nullptr ? UIToolkitTools::CreateChildObject(parent) : api::GameObject::Create(InputText(name));
        object->set_name(InputText(name));
        // Under a parent the position is local, so a scaled or shifted parent moves the widget
        // with it. The same numbers without a parent are world coordinates.
        if (parent != nullptr)
            object->get_transform()->set_localPosition(at);
        else
            object->get_transform()->set_position(at);
        auto* widget = object->AddComponent<TestQuadWidget>();
        widget->SetWidth(width);
        widget->SetHeight(height);
        return widget;
    }
    // Builds an anchor on an object of its own at the scene's top level, not under the container.
    // Destroying the container therefore leaves the anchor behind, and tests that loop must
    // destroy both.
    UIScreenAnchor* MakeAnchor(api::GameObject* container, AnchorPoint point, Vector2 fraction = Vector2(0.0f, 0.0f))
    {
        api::GameObject* object = api::GameObject::Create(InputText("Anchored"));
        // A start position that no test expects as a result, so an anchor that never placed its
        // object fails the check. The depth of 2 shows whether z is kept.
        object->get_transform()->set_position(Vector3(-7.0f, -3.0f, 2.0f));
        auto* anchor = object->AddComponent<UIScreenAnchor>();
        anchor->referenceObject = container;
        anchor->anchorPoint = point;
        anchor->offsetFraction = fraction;
        return anchor;
    }
    static Vector3 Position(api::Component* c) { return c->get_transform()->get_position(); }

    Toolkit::UICamera* m_Camera = nullptr;
};

TEST_F(ToolkitScreenAnchorTest, MiddleWithHalfTheWidthAsOffsetSitsAHundredUnitsRightOfA200WideContainersCentre)
{
    TestQuadWidget* container = MakeWidget("Container", Vector3(10.0f, 5.0f, 0.0f), 200, 80);
    UIScreenAnchor* anchor = MakeAnchor(container->get_gameObject(), AnchorPoint::Middle, Vector2(0.5f, 0.0f));
    Frame();
    const Vector3 p = Position(anchor);
    // The container's centre is at 10 and half its width of 200 is added: 10 + 0.5 * 200 = 110.
    // The y fraction is 0, so y stays at the centre's 5.
    EXPECT_FLOAT_EQ(p.x, 110.0f);
    EXPECT_FLOAT_EQ(p.y, 5.0f);
    EXPECT_FLOAT_EQ(p.z, 2.0f); // the object keeps its depth
    EXPECT_FLOAT_EQ(anchor->referenceRect.get_width(), 200.0f);
}

TEST_F(ToolkitScreenAnchorTest, EachPointFollowsItsSideOrCornerOfTheContainerInItsParentsSpace)
{
    // The container sits under a parent scaled by 2: the rectangle is taken in the parent's space and the
    // point turned back into world space.
    api::GameObject* parent = api::GameObject::Create(InputText("Parent"));
    parent->get_transform()->set_position(Vector3(4.0f, 0.0f, 0.0f));
    parent->get_transform()->set_localScale(Vector3(2.0f, 2.0f, 1.0f));
    // In the parent's space the container spans -10 to 10 across and -5 to 5 up, which gives the
    // expected points in the table below.
    TestQuadWidget* container = MakeWidget("Container", Vector3(0.0f, 0.0f, 0.0f), 20, 10, parent);
    struct Case
    {
        AnchorPoint point;
        Vector2 local; // in the parent's space
    };
    const Case cases[] = {
        {AnchorPoint::LowerLeft, Vector2(-10, -5)}, {AnchorPoint::MiddleLeft, Vector2(-10, 0)},
        {AnchorPoint::UpperLeft, Vector2(-10, 5)},  {AnchorPoint::UpperCentre, Vector2(0, 5)},
        {AnchorPoint::UpperRight, Vector2(10, 5)},  {AnchorPoint::MiddleRight, Vector2(10, 0)},
        {AnchorPoint::LowerRight, Vector2(10, -5)}, {AnchorPoint::LowerCentre, Vector2(0, -5)},
        {AnchorPoint::Middle, Vector2(0, 0)},
    };
    for (const Case& c : cases)
    {
        // Each point gets a new anchor, so every case starts from the same far position and cannot
        // pass on the result of the case before.
        UIScreenAnchor* anchor = MakeAnchor(container->get_gameObject(), c.point);
        Frame();
        const Vector3 p = Position(anchor);
        // Turns the local point into world space with the parent's scale of 2 and shift of 4.
        // LowerLeft, for example, is (-10, -5) locally and lands at x = 4 - 20 = -16 and y = -10.
        EXPECT_FLOAT_EQ(p.x, 4.0f + 2.0f * c.local.x) << static_cast<int>(c.point);
        EXPECT_FLOAT_EQ(p.y, 2.0f * c.local.y) << static_cast<int>(c.point);
        UIToolkitTools::DestroyNow(anchor->get_gameObject());
    }
}

TEST_F(ToolkitScreenAnchorTest, AContainerWithoutAWidgetIsTheBoundsOfTheWidgetsUnderItWithOrWithoutAParent)
{
    for (bool withParent : {false, true})
    {
        api::GameObject* parent = nullptr;
        if (withParent)
        {
            parent = api::GameObject::Create(InputText("Parent"));
            parent->get_transform()->set_localScale(Vector3(2.0f, 2.0f, 1.0f));
        }
        api::GameObject* container =
            withParent ? UIToolkitTools::CreateChildObject(parent) : api::GameObject::Create(InputText("Group"));
        // This sets the world position, so the group stands at 100 in both rounds, whatever the
        // parent's scale. Only the item's offset and size below it are doubled.
        container->get_transform()->set_position(Vector3(100.0f, 0.0f, 0.0f));
        // The item carries its own panel, so none is added at the group (which would make it a panel container).
        TestQuadWidget* item = MakeWidget("Item", Vector3(10.0f, 0.0f, 0.0f), 20, 20, container);
        item->get_gameObject()->AddComponent<Toolkit::UIPanel>();
        UIScreenAnchor* anchor = MakeAnchor(container, AnchorPoint::MiddleRight);
        Frame();
        // The item spans local x 0 .. 20 of the group: its right edge is 20 local units right of the group.
        const float scale = withParent ? 2.0f : 1.0f;
        // Without a parent the edge is at 100 + 20 = 120; under the parent scaled by 2 it is at
        // 100 + 40 = 140.
        EXPECT_FLOAT_EQ(Position(anchor).x, 100.0f + 20.0f * scale) << withParent;
        EXPECT_FLOAT_EQ(Position(anchor).y, 0.0f) << withParent;
        UIToolkitTools::DestroyNow(anchor->get_gameObject());
        // Destroying the parent takes the group and its item along; without a parent the group is
        // destroyed itself. The anchor is a separate object and goes first.
        UIToolkitTools::DestroyNow(withParent ? parent : container);
        Frame();
    }
}

TEST_F(ToolkitScreenAnchorTest, InCameraModeTheUpperRightCornerWithAnInsetIsAScreenPointAtTheObjectsDepth)
{
    api::GameObject* object = api::GameObject::Create(InputText("Corner"));
    object->get_transform()->set_position(Vector3(0.0f, 0.0f, 3.0f));
    // No referenceObject is set, so the anchor falls back to a camera and measures the screen
    // instead of a container.
    auto* anchor = object->AddComponent<UIScreenAnchor>();
    anchor->anchorPoint = AnchorPoint::UpperRight;
    // Negative units pull the point inwards from the upper right corner, left and down.
    anchor->offsetUnits = Vector2(-10.0f, -10.0f);
    Frame();
    EXPECT_EQ(anchor->viewCamera, m_Camera->engineCamera()); // found by the object's layer
    // The placed position is projected back to pixels, so the check holds whatever world size the
    // camera shows. With a screen of 64 the point is expected at 54 on both axes.
    const Vector3 screen = m_Camera->engineCamera()->WorldToScreenPoint(Position(anchor));
    EXPECT_NEAR(screen.x, kScreenSize - 10.0f, 1e-3f);
    EXPECT_NEAR(screen.y, kScreenSize - 10.0f, 1e-3f);
    // The depth survives the trip through screen space; the tolerance allows for rounding in the
    // projection.
    EXPECT_NEAR(Position(anchor).z, 3.0f, 1e-4f);
}

TEST_F(ToolkitScreenAnchorTest, AnUnclippedPanelContainerIsTheScreenAroundThePanelsOrigin)
{
    api::GameObject* panelObject = api::GameObject::Create(InputText("Panel"));
    panelObject->get_transform()->set_position(Vector3(100.0f, 0.0f, 0.0f));
    panelObject->AddComponent<Toolkit::UIPanel>();
    UIScreenAnchor* anchor = MakeAnchor(panelObject, AnchorPoint::MiddleLeft);
    Frame();
    // Without a root half the screen size: 32 pixels left of the panel.
    EXPECT_FLOAT_EQ(Position(anchor).x, 100.0f - kScreenSize * 0.5f);
    EXPECT_FLOAT_EQ(Position(anchor).y, 0.0f);
}

TEST_F(ToolkitScreenAnchorTest, AClippedPanelContainerIsItsClipRectAndAnUnclippedOneUnderARootIsTheVirtualScreen)
{
    api::GameObject* clipped = api::GameObject::Create(InputText("Clipped"));
    clipped->get_transform()->set_position(Vector3(100.0f, 0.0f, 0.0f));
    auto* panel = clipped->AddComponent<Toolkit::UIPanel>();
    panel->SetClipMode(Toolkit::UIPanel::ClipMode::HardEdge);
    // The rectangle is given as centre and size: centre (10, 0), 40 wide and 20 high. With the
    // panel at x = 100 its left edge is 100 + 10 - 20 = 90 and its lower edge is -10.
    panel->SetClipRect(api::Vector4(10.0f, 0.0f, 40.0f, 20.0f));
    UIScreenAnchor* corner = MakeAnchor(clipped, AnchorPoint::LowerLeft);
    Frame();
    EXPECT_FLOAT_EQ(Position(corner).x, 90.0f);
    EXPECT_FLOAT_EQ(Position(corner).y, -10.0f);

    // Under a root 720 units high the unclipped panel's area is 720 units high (and as wide as the square
    // screen): its left edge is 360 units left of the panel, one world unit at the root's scale.
    auto* root = api::GameObject::Create(InputText("Root"))->AddComponent<Toolkit::UIRootScaler>();
    api::GameObject* unclipped = UIToolkitTools::CreateChildObject(root->get_gameObject());
    unclipped->AddComponent<Toolkit::UIPanel>();
    // The anchored object is a sibling of the panel under the root, so its rectangle is measured
    // in the root's units while its position is checked in world units.
    api::GameObject* object = UIToolkitTools::CreateChildObject(root->get_gameObject());
    auto* edge = object->AddComponent<UIScreenAnchor>();
    edge->referenceObject = unclipped;
    edge->anchorPoint = AnchorPoint::MiddleLeft;
    Frame();
    // The square screen makes the area 720 by 720 units around the panel's origin, so it starts at
    // -360.
    EXPECT_FLOAT_EQ(edge->referenceRect.get_x(), -360.0f);
    EXPECT_NEAR(Position(edge).x, -1.0f, 1e-5f);
}

TEST_F(ToolkitScreenAnchorTest, PlaceAfterTheContainerResizedInTheSameFrameGivesTheNewPlaceAtOnce)
{
    TestQuadWidget* container = MakeWidget("Container", Vector3(0.0f, 0.0f, 0.0f), 100, 40);
    UIScreenAnchor* anchor = MakeAnchor(container->get_gameObject(), AnchorPoint::MiddleRight);
    Frame();
    EXPECT_FLOAT_EQ(Position(anchor).x, 50.0f);
    // Only the width changes and no frame follows, so the result below can come from nothing but
    // the direct Place call. The right edge moves from 100 / 2 = 50 to 300 / 2 = 150.
    container->SetWidth(300);
    anchor->Place();
    EXPECT_FLOAT_EQ(Position(anchor).x, 150.0f);
}

TEST_F(ToolkitScreenAnchorTest, SetUpAndPlacePlaceAnObjectThatNeverWokeAndTheOlderContainerFieldMovesOver)
{
    TestQuadWidget* container = MakeWidget("Container", Vector3(20.0f, 0.0f, 0.0f), 40, 40);
    api::GameObject* hidden = api::GameObject::Create(InputText("Hidden"));
    // Deactivated before the anchor is added, so the player loop never sets the anchor up and the
    // test must call SetUp and Place itself, in that order.
    hidden->SetActive(false);
    auto* anchor = hidden->AddComponent<UIScreenAnchor>();
    anchor->legacyWidget = container;
    anchor->anchorPoint = AnchorPoint::UpperCentre;
    // SetUp turns the older widget reference into its game object and clears the old field,
    // leaving referenceObject as the one source for Place.
    anchor->SetUp();
    EXPECT_EQ(anchor->referenceObject, container->get_gameObject());
    EXPECT_EQ(anchor->legacyWidget, nullptr);
    anchor->Place();
    // The container is 40 by 40 around (20, 0), so the middle of its upper edge is (20, 20).
    EXPECT_FLOAT_EQ(Position(anchor).x, 20.0f);
    EXPECT_FLOAT_EQ(Position(anchor).y, 20.0f);
}

TEST_F(ToolkitScreenAnchorTest, ASingleShotAnchorPlacesOnceAndRemovesItself)
{
    TestQuadWidget* container = MakeWidget("Container", Vector3(0.0f, 0.0f, 0.0f), 40, 40);
    UIScreenAnchor* anchor = MakeAnchor(container->get_gameObject(), AnchorPoint::LowerLeft);
    // Set before the first frame, since that frame already places the object.
    anchor->singleShot = true;
    // The game object is kept because the anchor removes itself during the frames below; from then
    // on its pointer must not be used.
    api::GameObject* object = anchor->get_gameObject();
    Frames(2);
    EXPECT_FLOAT_EQ(object->get_transform()->get_position().x, -20.0f);
    EXPECT_EQ(object->GetComponent<UIScreenAnchor>(), nullptr);
    // An anchor still at work would follow the container to 50 - 20 = 30. The object staying at
    // -20 shows that the placement is final.
    container->get_transform()->set_position(Vector3(50.0f, 0.0f, 0.0f));
    Frame();
    EXPECT_FLOAT_EQ(object->get_transform()->get_position().x, -20.0f);
}

TEST_F(ToolkitScreenAnchorTest, WhileTheObjectsAnimationPlaysTheAnchorLeavesTheObjectToIt)
{
    TestQuadWidget* container = MakeWidget("Container", Vector3(30.0f, 0.0f, 0.0f), 40, 40);
    api::GameObject* object = api::GameObject::Create(InputText("Animated"));
    // Adding a component by name returns a general component, hence the cast to the animation
    // type.
    auto* animation = dynamic_cast<api::Animation*>(object->AddComponent(InputText("Animation")));
    // The clip is given no curves, so it moves nothing itself. Any change of position while it
    // plays would have to come from the anchor.
    api::AnimationClip* clip = api::AnimationClip::Create();
    clip->set_name(InputText("slide"));
    animation->AddClip(clip, InputText("slide"));
    animation->set_wrapMode(2); // loop, so it keeps playing
    auto* anchor = object->AddComponent<UIScreenAnchor>();
    anchor->referenceObject = container->get_gameObject();
    // Asserted, here and after the frame, because an animation that is not playing would make the
    // unmoved position below meaningless.
    ASSERT_TRUE(animation->Play(InputText("slide")));
    Frame();
    ASSERT_TRUE(animation->get_isPlaying());
    // The object is still at the origin where it was created, although the container's centre is
    // at 30.
    EXPECT_FLOAT_EQ(Position(anchor).x, 0.0f);
    animation->set_enabled(false); // a disabled animation no longer holds the anchor
    Frame();
    EXPECT_FLOAT_EQ(Position(anchor).x, 30.0f);
}

TEST_F(ToolkitScreenAnchorTest, APivotConvertsToThePointOfTheSameName)
{
    // All nine pivots are paired by name. Casting a pivot's number to a point would choose another
    // side or corner for some of them, so the conversion has to go through the names.
    const std::pair<PivotPoint, AnchorPoint> pairs[] = {
        {PivotPoint::UpperLeft, AnchorPoint::UpperLeft},   {PivotPoint::UpperCentre, AnchorPoint::UpperCentre},
        {PivotPoint::UpperRight, AnchorPoint::UpperRight}, {PivotPoint::MiddleLeft, AnchorPoint::MiddleLeft},
        {PivotPoint::Middle, AnchorPoint::Middle},         {PivotPoint::MiddleRight, AnchorPoint::MiddleRight},
        {PivotPoint::LowerLeft, AnchorPoint::LowerLeft},   {PivotPoint::LowerCentre, AnchorPoint::LowerCentre},
        {PivotPoint::LowerRight, AnchorPoint::LowerRight},
    };
    for (const auto& [pivot, point] : pairs)
        EXPECT_EQ(UIScreenAnchor::PointFromPivot(pivot), point) << static_cast<int>(pivot);
    // The numbering differs: the upper-left pivot is 0 but the upper-left point is 2.
    EXPECT_EQ(static_cast<int>(UIScreenAnchor::PointFromPivot(PivotPoint::UpperLeft)), 2);
}

// Builds on the anchor fixture for its camera and its widget builder, since a stretch takes its
// reference from a container or a camera as an anchor does.
class ToolkitScreenStretchTest : public ToolkitScreenAnchorTest
{
  protected:
    // A null container selects camera mode. Fraction, inset and aspect keep their defaults, so a
    // test that needs others must set them before the next frame.
    UIScreenStretch* MakeStretch(api::GameObject* object, api::GameObject* container, StretchRule rule)
    {
        auto* stretch = object->AddComponent<UIScreenStretch>();
        stretch->referenceObject = container;
        stretch->stretchRule = rule;
        return stretch;
    }
};

TEST_F(ToolkitScreenStretchTest, TheRulesSizeTheOwnWidgetAndLeaveTheExcludedAxisAlone)
{
    struct Case
    {
        StretchRule rule;
        int32_t width;
        int32_t height;
    };
    // Half of the 200 by 80 container is 100 by 40, and an axis outside the rule keeps the
    // widget's 50 or 60. FromHeight takes both sides from the height, 0.5 * 80 = 40.
    // ContainKeepRatio does not apply the fraction: with the default aspect it gives the largest
    // square that fits, 80 by 80.
    const Case cases[] = {
        {StretchRule::Off, 50, 60},        {StretchRule::WidthOnly, 100, 60},
        {StretchRule::HeightOnly, 50, 40}, {StretchRule::WidthAndHeight, 100, 40},
        {StretchRule::FromHeight, 40, 40}, {StretchRule::ContainKeepRatio, 80, 80},
    };
    TestQuadWidget* container = MakeWidget("Container", Vector3(0.0f, 0.0f, 0.0f), 200, 80);
    for (const Case& c : cases)
    {
        // A new widget for each rule starts again at 50 by 60, sizes that differ from the
        // stretched ones, so an axis left alone can be told from one that was set.
        TestQuadWidget* widget = MakeWidget("Stretched", Vector3(0.0f, 0.0f, 0.0f), 50, 60);
        UIScreenStretch* stretch = MakeStretch(widget->get_gameObject(), container->get_gameObject(), c.rule);
        stretch->sizeFraction = Vector2(0.5f, 0.5f);
        Frame();
        EXPECT_EQ(widget->GetWidth(), c.width) << static_cast<int>(c.rule);
        EXPECT_EQ(widget->GetHeight(), c.height) << static_cast<int>(c.rule);
        UIToolkitTools::DestroyNow(widget->get_gameObject());
    }
}

TEST_F(ToolkitScreenStretchTest, TheRatioRulesCoverOrFitA16By9ReferenceWithA4By3Shape)
{
    TestQuadWidget* container = MakeWidget("Container", Vector3(0.0f, 0.0f, 0.0f), 1600, 900);
    for (StretchRule rule : {StretchRule::CoverKeepRatio, StretchRule::ContainKeepRatio})
    {
        // An object without a widget has no width or height to set, so the stretch writes the size
        // into its local scale.
        api::GameObject* plain = api::GameObject::Create(InputText("Plain"));
        UIScreenStretch* stretch = MakeStretch(plain, container->get_gameObject(), rule);
        stretch->aspectSource = Vector2(4.0f, 3.0f);
        Frame();
        const Vector3 s = plain->get_transform()->get_localScale();
        // A 4 by 3 shape needs a factor of 1600 / 4 = 400 to fill the width and 900 / 3 = 300 to
        // fill the height. Covering takes the larger, giving 1600 by 1200, which overhangs in
        // height; fitting takes the smaller, giving 1200 by 900.
        EXPECT_FLOAT_EQ(s.x, rule == StretchRule::CoverKeepRatio ? 1600.0f : 1200.0f);
        EXPECT_FLOAT_EQ(s.y, rule == StretchRule::CoverKeepRatio ? 1200.0f : 900.0f);
        UIToolkitTools::DestroyNow(plain);
    }
}

TEST_F(ToolkitScreenStretchTest, InsetsComeOffOnceForAWidgetTwiceWithAFittedColliderAndAtlasScaledForASprite)
{
    TestQuadWidget* container = MakeWidget("Container", Vector3(0.0f, 0.0f, 0.0f), 200, 100);

    TestQuadWidget* widget = MakeWidget("Widget", Vector3(0.0f, 0.0f, 0.0f), 50, 50);
    UIScreenStretch* stretch =
        MakeStretch(widget->get_gameObject(), container->get_gameObject(), StretchRule::WidthAndHeight);
    // The inset is taken from the whole size, not from each side: 200 - 10 = 190 and 100 - 10 =
    // 90.
    stretch->sizeInset = Vector2(10.0f, 10.0f);
    Frame();
    EXPECT_EQ(widget->GetWidth(), 190);
    EXPECT_EQ(widget->GetHeight(), 90);

    // With a fitted collider the collider loses the inset once and the widget twice.
    auto* box = dynamic_cast<api::BoxCollider*>(widget->get_gameObject()->AddComponent(InputText("BoxCollider")));
    // The collider was added after the stretch had already run a frame, so the test hands it over
    // directly.
    stretch->ownCollider = box;
    stretch->fitCollider = true;
    Frame();
    // The collider is 200 - 10 = 190 wide, and the widget loses the inset again: 190 - 10 = 180.
    // The height goes from 100 to 90 to 80 in the same way.
    EXPECT_EQ(widget->GetWidth(), 180);
    EXPECT_EQ(widget->GetHeight(), 80);
    EXPECT_FLOAT_EQ(box->get_size().x, 190.0f);
    EXPECT_FLOAT_EQ(box->get_size().z, 0.0f);

    // A sprite on an atlas of pixel scale 2 loses twice the inset.
    api::GameObject* atlasObject = api::GameObject::Create(InputText("Atlas"));
    auto* atlas = atlasObject->AddComponent<Toolkit::UISpriteAtlas>();
    // The pixel scale multiplies the inset before it comes off: 200 - 2 * 10 = 180.
    atlas->SetPixelScale(2.0f);
    api::GameObject* spriteObject = api::GameObject::Create(InputText("Sprite"));
    auto* sprite = spriteObject->AddComponent<Toolkit::UISpriteWidget>();
    sprite->SetAtlas(atlas);
    UIScreenStretch* spriteStretch = MakeStretch(spriteObject, container->get_gameObject(), StretchRule::WidthOnly);
    spriteStretch->sizeInset = Vector2(10.0f, 10.0f);
    // Read before the frame, because WidthOnly must leave whatever height the sprite already has.
    const int32_t heightBefore = sprite->GetHeight();
    Frame();
    EXPECT_EQ(sprite->GetWidth(), 180);
    EXPECT_EQ(sprite->GetHeight(), heightBefore);
    // A sprite takes the new size as its own width, so the scale stays 1; writing both would
    // enlarge it twice.
    EXPECT_FLOAT_EQ(spriteObject->get_transform()->get_localScale().x, 1.0f);
}

TEST_F(ToolkitScreenStretchTest, InCameraModeUnderARootTheScreenIsTheRootsHeightInUnits)
{
    auto* root = api::GameObject::Create(InputText("Root"))->AddComponent<Toolkit::UIRootScaler>();
    api::GameObject* plain = UIToolkitTools::CreateChildObject(root->get_gameObject());
    UIScreenStretch* stretch = MakeStretch(plain, nullptr, StretchRule::WidthAndHeight);
    stretch->sizeFraction = Vector2(0.5f, 1.0f);
    Frame();
    // Asserted because without a camera there is no screen to measure and the sizes below would
    // mean nothing.
    ASSERT_NE(stretch->viewCamera, nullptr);
    // The reference rectangle stays in screen pixels; the root's units enter only when the size is
    // worked out.
    EXPECT_FLOAT_EQ(stretch->referenceRect.get_height(), static_cast<float>(kScreenSize));
    const Vector3 s = plain->get_transform()->get_localScale();
    // The root is 720 units high on a 64 pixel screen, so a pixel is 720 / 64 = 11.25 units. Half
    // the width is 32 * 11.25 = 360 and the full height is 64 * 11.25 = 720.
    EXPECT_FLOAT_EQ(s.x, 360.0f);
    EXPECT_FLOAT_EQ(s.y, 720.0f);
    // The rule covers width and height only, so the depth scale is untouched.
    EXPECT_FLOAT_EQ(s.z, 1.0f);
}

TEST_F(ToolkitScreenStretchTest, PlaceAfterTheContainerResizedGivesTheNewSizeAtOnceAndNoReferenceChangesNothing)
{
    TestQuadWidget* container = MakeWidget("Container", Vector3(0.0f, 0.0f, 0.0f), 100, 100);
    TestQuadWidget* widget = MakeWidget("Widget", Vector3(0.0f, 0.0f, 0.0f), 50, 50);
    UIScreenStretch* stretch =
        MakeStretch(widget->get_gameObject(), container->get_gameObject(), StretchRule::WidthOnly);
    // This frame runs the stretch's own set-up, so the later direct Place has its widget and
    // container ready. With the default fraction the widget takes the container's full width.
    Frame();
    EXPECT_EQ(widget->GetWidth(), 100);
    container->SetWidth(240);
    stretch->Place();
    EXPECT_EQ(widget->GetWidth(), 240);

    // Neither container nor camera (the set-up step that finds one has not run): nothing happens.
    api::GameObject* lone = api::GameObject::Create(InputText("Lone"));
    auto* loneStretch = lone->AddComponent<UIScreenStretch>();
    loneStretch->stretchRule = StretchRule::WidthAndHeight;
    // Called with no frame in between: a frame would let the stretch find the fixture's camera and
    // resize the object.
    loneStretch->Place();
    EXPECT_FLOAT_EQ(lone->get_transform()->get_localScale().x, 1.0f);
}
} // namespace
