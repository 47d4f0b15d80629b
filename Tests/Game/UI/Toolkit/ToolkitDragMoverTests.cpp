// The drag mover, the camera panner and the drag forwarders through the real player loop: scripted touches
// (and the mouse wheel on a desktop platform) reach them through the input camera; the interface clock runs
// on the test's clock.

#include "Game/UI/Toolkit/Controls/DragLiterals.h"
#include "Game/UI/Toolkit/Controls/UICameraPanner.h"
#include "Game/UI/Toolkit/Controls/UIDragMover.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Game/UI/Toolkit/Tweens/SpringPosition.h"
#include "Tests/Game/UI/Toolkit/Support/ScrollSceneFixture.h"

#include <gtest/gtest.h>

namespace
{
namespace api = ZorvaEngine;
using Toolkit::SpringPosition;
using Toolkit::UICameraPanner;
using Toolkit::UIDragMover;
using Toolkit::UIPanel;
using Toolkit::UIPanForwarder;
using Toolkit::UIToolkitTools;
using DragRelease = UIDragMover::Release;
using api::Vector3;

// Checks how drags turn into movement: the step that starts a drag, locked axes, what follows a
// release, panel edges and wheel glide. MakeScene puts the mover on a handle but points it at the
// handle's parent, so the touch lands on a small box while the target moves and carries the handle
// along. The panner and forwarder fixtures below follow the same pattern: the drag begins on a
// content widget and something else moves, a camera or a scroll area. The tests then read
// positions, or the spring component found on the moved object.
class ToolkitDragMoverTest : public ScrollSceneFixture
{
  protected:
    // The target is what moves; the mover sits on its child. Destroying the panel's game object
    // removes both, since they hang below it.
    struct DragScene
    {
        UIPanel* panel;
        api::Transform* target;
        UIDragMover* mover;
    };
    // A panel with a target under it whose 16 × 16 handle (a widget with a box collider) carries the mover.
    DragScene MakeScene(UIPanel::ClipMode clip = UIPanel::ClipMode::Off,
                        Vector4 clipRect = Vector4(0.0f, 0.0f, 40.0f, 40.0f))
    {
        api::GameObject* window = api::GameObject::Create(InputText("Window"));
        auto* panel = window->AddComponent<UIPanel>();
        panel->SetClipMode(clip);
        // The rectangle is a centre followed by a size, so the default spans −20 to 20 on both
        // axes.
        panel->SetClipRect(clipRect);
        api::GameObject* target = UIToolkitTools::CreateChildObject(window);
        target->set_name(InputText("Target"));
        api::GameObject* handle = UIToolkitTools::CreateChildObject(target);
        handle->set_name(InputText("Handle"));
        auto* widget = handle->AddComponent<TestQuadWidget>();
        widget->SetWidth(16);
        widget->SetHeight(16);
        auto* box = dynamic_cast<api::BoxCollider*>(handle->AddComponent(InputText("BoxCollider")));
        // The box matches the 16 × 16 widget, so a press up to 8 units from the handle's centre
        // can hit it.
        box->set_size(Vector3(16.0f, 16.0f, 1.0f));
        auto* mover = handle->AddComponent<UIDragMover>();
        mover->moveTarget = target->get_transform();
        Frame();
        return {panel, target->get_transform(), mover};
    }
    static Vector3 At(api::Transform* t) { return t->get_position(); }
};

TEST_F(ToolkitDragMoverTest, TheFirstDragStepOfEveryPressMovesNothing)
{
    DragScene scene = MakeScene();
    scene.mover->release = DragRelease::Stop;
    // 4 is where the first pass leaves the target: 9 units of finger travel less the 5 used up by
    // the first step. The second press thus lands on the handle's centre, and start doubles as the
    // expected position of the target.
    for (float start : {0.0f, 4.0f})
    {
        Press(start, 0);
        MoveTo(start + 5, 0);
        EXPECT_FLOAT_EQ(At(scene.target).x, start) << start;
        MoveTo(start + 9, 0);
        EXPECT_NEAR(At(scene.target).x, start + 4.0f, 1e-4f) << start;
        Release(start + 9, 0);
        // The target must not drift in these frames, or the second pass would no longer find it at
        // 4.
        Frames(5);
    }
}

TEST_F(ToolkitDragMoverTest, ALockedScaleAxisLimitsTheMovementToTheTargetsLocalX)
{
    struct Case
    {
        float turn; // degrees about z
        Vector3 moved;
    };
    // The movement that counts runs from (1, 1) to (7, 6), which is (6, 5). Unturned, local X is
    // world X and keeps the 6; turned by 90 degrees, local X points along world Y and keeps the 5.
    const Case cases[] = {{0.0f, Vector3(6, 0, 0)}, {90.0f, Vector3(0, 5, 0)}};
    for (const Case& c : cases)
    {
        DragScene scene = MakeScene();
        scene.mover->release = DragRelease::Stop;
        scene.mover->dragScale = Vector3(1.0f, 0.0f, 1.0f);
        scene.target->set_localEulerAngles(Vector3(0.0f, 0.0f, c.turn));
        Press(0, 0);
        // This step is used up by the start of the drag, so the counted movement begins here and
        // not at the press.
        MoveTo(1, 1);
        MoveTo(7, 6);
        EXPECT_NEAR(At(scene.target).x, c.moved.x, 1e-3f) << c.turn;
        EXPECT_NEAR(At(scene.target).y, c.moved.y, 1e-3f) << c.turn;
        Release(7, 6);
        // Both cases put their handle at the origin. The old scene has to go first, or the next
        // press could land on the old handle.
        UIToolkitTools::DestroyNow(scene.panel->get_gameObject());
        Frame();
    }
}

TEST_F(ToolkitDragMoverTest, StopHaltsAtTheReleaseWhileGlideCarriesOn)
{
    for (DragRelease release : {DragRelease::Stop, DragRelease::Glide})
    {
        DragScene scene = MakeScene();
        scene.mover->release = release;
        Press(0, 0);
        MoveTo(2, 0);
        MoveTo(8, 0);
        Release(8, 0);
        // Read after the release, so the comparison covers just what happens once the finger is
        // up.
        const float released = At(scene.target).x;
        Frames(60);
        if (release == DragRelease::Stop)
            EXPECT_FLOAT_EQ(At(scene.target).x, released);
        else
            EXPECT_GT(At(scene.target).x, released + 1.0f);
        UIToolkitTools::DestroyNow(scene.panel->get_gameObject());
        Frame();
    }
}

TEST_F(ToolkitDragMoverTest, KeptInsideGlideHoldsTheContentInWhileDraggingAndGlideAndSpringSpringsItBack)
{
    // The 16-unit handle in a 40-unit clip area: 12 units of free travel to the right.
    for (DragRelease release : {DragRelease::Glide, DragRelease::GlideAndSpring})
    {
        // The limit needs a clip area with edges to hold the content in; MakeScene leaves clipping
        // off by default.
        DragScene scene = MakeScene(UIPanel::ClipMode::HardEdge);
        scene.mover->release = release;
        scene.mover->keepInPanel = true;
        Press(0, 0);
        MoveTo(2, 0);
        // The first step took 2 units, so 30 remain. Glide stops the target at (40 − 16) / 2 = 12
        // with the finger still down, while GlideAndSpring follows the whole 30.
        MoveTo(32, 0);
        if (release == DragRelease::Glide)
            EXPECT_NEAR(At(scene.target).x, 12.0f, 1e-3f);
        else
            EXPECT_NEAR(At(scene.target).x, 30.0f, 1e-3f);
        Release(32, 0);
        if (release == DragRelease::GlideAndSpring)
        {
            // The spring is looked up on the target, the object that has to come back, and not on
            // the handle with the mover.
            SpringPosition* spring = scene.target->GetComponent<SpringPosition>();
            ASSERT_NE(spring, nullptr);
            EXPECT_TRUE(spring->get_enabled());
            EXPECT_FLOAT_EQ(spring->springStrength, 13.0f);
        }
        // Long enough for the spring to bring the target back from 30 or beyond. Plain Glide must
        // end at 12 too, so its remaining speed may not carry it over the edge.
        Frames(240);
        EXPECT_NEAR(At(scene.target).x, 12.0f, 0.01f) << static_cast<int>(release);
        UIToolkitTools::DestroyNow(scene.panel->get_gameObject());
        Frame();
    }
}

TEST_F(ToolkitDragMoverTest, AReversedWheelCancelsTheGatheredWheelGlide)
{
    SetPlatform(0);
    // The input camera already exists when this test switches the platform, so its mouse input is
    // turned on by hand.
    m_Camera->mouseInput = true;
    DragScene scene = MakeScene();
    scene.mover->wheelFactor = 1.0f;
    MouseAt(ScreenAt(0, 0));
    Frame();
    ScrollWheel(10.0f); // +1 on the axis
    Frame();
    // One tick at a factor of 1 gives +1; the bound of 0.5 leaves room for what fades within the
    // frame.
    EXPECT_GT(scene.mover->wheelGlide, 0.5f);
    ScrollWheel(-10.0f);
    Frame();
    // Added to what was left the wheel would stand near −0.3; reset first it starts from −1.
    EXPECT_LT(scene.mover->wheelGlide, -0.5f);
    EXPECT_GE(scene.mover->wheelGlide, -1.0f);
    // The wheel glide pushes the target against the wheel's direction, here to the right.
    Frames(30);
    EXPECT_GT(At(scene.target).x, 0.0f);
}

class ToolkitCameraPannerTest : public InputSceneFixture
{
  protected:
    // An input camera showing one world unit per pixel that carries a panner over the bounds root, made
    // inactive so the panner wakes with its bounds root set; optionally under a root scaler.
    UICameraPanner* MakePanner(api::Transform* boundsRoot, Toolkit::UIRootScaler* root = nullptr)
    {
        api::GameObject* object = api::GameObject::Create(InputText("PanCam"));
        object->SetActive(false);
        // The parent is set before the local position, because −3600 is measured in the root's
        // units: −3600 × 2 / 720 = −10.
        if (root != nullptr)
            object->get_transform()->set_parent(root->get_transform());
        // 10 units in front of the content in world space (the root scales by 2 / 720).
        object->get_transform()->set_localPosition(Vector3(0.0f, 0.0f, root != nullptr ? -3600.0f : -10.0f));
        auto* camera = dynamic_cast<api::Camera*>(object->AddComponent(InputText("Camera")));
        ::Camera* native = ScriptingObjectToObject<::Camera>(camera);
        native->SetOrthographic(true);
        // The orthographic size is half the visible height, so kScreenSize pixels show kScreenSize
        // world units.
        native->SetOrthographicSize(kScreenSize * 0.5f);
        native->SetNearClipPlane(0.1f);
        native->SetFarClipPlane(100.0f);
        m_Input = object->AddComponent<Toolkit::UICamera>();
        // With thresholds of one pixel the short first moves of these tests, 2 or 20 pixels,
        // already count as drags.
        m_Input->touchDragStart = 1.0f;
        m_Input->touchClickSlop = 1.0f;
        auto* panner = object->AddComponent<UICameraPanner>();
        panner->boundsRoot = boundsRoot;
        object->SetActive(true);
        return panner;
    }
    // The content: a bounds root with one widget of the size at its origin that forwards its drags.
    api::Transform* MakeContent(UICameraPanner** pannerOut, int32_t size, Toolkit::UIRootScaler* root = nullptr)
    {
        // The order matters: the panner needs the bounds root, and the tile's forwarder needs the
        // panner.
        api::GameObject* content = api::GameObject::Create(InputText("Map"));
        content->AddComponent<UIPanel>();
        *pannerOut = MakePanner(content->get_transform(), root);
        api::GameObject* tile = UIToolkitTools::CreateChildObject(content);
        auto* widget = tile->AddComponent<TestQuadWidget>();
        widget->SetWidth(size);
        widget->SetHeight(size);
        auto* box = dynamic_cast<api::BoxCollider*>(tile->AddComponent(InputText("BoxCollider")));
        box->set_size(Vector3(static_cast<float>(size), static_cast<float>(size), 1.0f));
        tile->AddComponent<UIPanForwarder>()->panner = *pannerOut;
        Frame();
        return content->get_transform();
    }
    // Runs a frame per touch phase, so that a press, a move and a release are not merged. x and y
    // are screen pixels.
    void TouchPixel(TouchPhase phase, float x, float y)
    {
        Touch(0, phase, x, y);
        Frame();
    }
    // The local position is in the root's units when the camera hangs under a root scaler, hence
    // the adjustment in the expected values.
    static Vector3 Local(UICameraPanner* p) { return p->get_transform()->get_localPosition(); }

    Toolkit::UICamera* m_Input = nullptr;
};

TEST_F(ToolkitCameraPannerTest, WithSmoothStartTheFirstStepWaitsAndAHundredPixelsMoveTheCameraByTheAdjustment)
{
    for (bool withRoot : {false, true})
    {
        Toolkit::UIRootScaler* root = nullptr;
        if (withRoot)
            root = api::GameObject::Create(InputText("Root"))->AddComponent<Toolkit::UIRootScaler>();
        UICameraPanner* panner = nullptr;
        MakeContent(&panner, 40, root);
        panner->release = DragRelease::Stop;
        panner->boundsRoot = api::GameObject::Create(InputText("Empty"))->get_transform(); // no constraint
        const float adjustment = withRoot ? 720.0f / kScreenSize : 1.0f;
        TouchPixel(kTouchBegan, 30, 32);
        TouchPixel(kTouchMoved, 32, 32);
        EXPECT_FLOAT_EQ(Local(panner).x, 0.0f) << withRoot; // the first step only starts the drag
        TouchPixel(kTouchMoved, 132, 32);
        // The camera moves against the finger, so the content seems to follow it: 100 pixels to
        // the right give −100 without a root.
        EXPECT_NEAR(Local(panner).x, -100.0f * adjustment, 1e-2f) << withRoot;
        EXPECT_FLOAT_EQ(Local(panner).y, 0.0f);
        TouchPixel(kTouchEnded, 132, 32);
        UIToolkitTools::DestroyNow(panner->get_gameObject());
        if (root != nullptr)
            UIToolkitTools::DestroyNow(root->get_gameObject());
        Frame();
    }
}

TEST_F(ToolkitCameraPannerTest, PastTheBoundsTheReleaseSpringsTheCameraBackWithStrength13)
{
    UICameraPanner* panner = nullptr;
    // The tile is exactly as large as the view. There is no slack, and a camera move to either
    // side passes the bounds.
    MakeContent(&panner, kScreenSize);
    // Without the smooth start the first step counts in full: 52 − 32 = 20 pixels.
    panner->smoothStart = false;
    TouchPixel(kTouchBegan, 32, 32);
    TouchPixel(kTouchMoved, 52, 32);
    EXPECT_NEAR(Local(panner).x, -20.0f, 1e-3f); // GlideAndSpring lets the drag go past the edge
    TouchPixel(kTouchEnded, 52, 32);
    SpringPosition* spring = panner->GetComponent<SpringPosition>();
    ASSERT_NE(spring, nullptr);
    EXPECT_TRUE(spring->get_enabled());
    EXPECT_FLOAT_EQ(spring->springStrength, 13.0f);
    EXPECT_TRUE(spring->useWorldSpace);
    EXPECT_TRUE(spring->useRealTime);
    Frames(240);
    EXPECT_NEAR(Local(panner).x, 0.0f, 0.01f);
}

TEST_F(ToolkitCameraPannerTest, HeldAtTheEdgeWhileDraggingWithStopAndABoundsRootWithoutChildrenNeverConstrains)
{
    UICameraPanner* panner = nullptr;
    MakeContent(&panner, kScreenSize);
    panner->smoothStart = false;
    panner->release = DragRelease::Stop;
    TouchPixel(kTouchBegan, 32, 32);
    TouchPixel(kTouchMoved, 52, 32);
    // The same drag reaches −20 under GlideAndSpring; here the constraint takes the whole step
    // back.
    EXPECT_NEAR(Local(panner).x, 0.0f, 1e-3f);
    TouchPixel(kTouchEnded, 52, 32);

    // The camera is still at 0 here, so the second drag starts from the same place with another
    // bounds root.
    panner->boundsRoot = api::GameObject::Create(InputText("Empty"))->get_transform();
    panner->release = DragRelease::GlideAndSpring;
    TouchPixel(kTouchBegan, 32, 32);
    TouchPixel(kTouchMoved, 52, 32);
    TouchPixel(kTouchEnded, 52, 32);
    EXPECT_EQ(panner->ConstrainOffset().get_magnitude(), 0.0f);
    Frames(60);
    EXPECT_LT(Local(panner).x, -20.0f); // it glided on and nothing pulled it back
    SpringPosition* spring = panner->GetComponent<SpringPosition>();
    // A missing spring and a disabled one both mean that nothing pulls the camera.
    EXPECT_TRUE(spring == nullptr || !spring->get_enabled());
}

TEST_F(ToolkitCameraPannerTest, WithoutABoundsRootThePannerLogsItsPathAndDisablesItself)
{
    api::GameObject* object = api::GameObject::Create(InputText("Lost"));
    // The object is active, so the panner wakes inside AddComponent, before a bounds root could be
    // set. That is why no frame is needed before the checks.
    object->AddComponent(InputText("Camera"));
    auto* panner = object->AddComponent<UICameraPanner>();
    EXPECT_FALSE(panner->get_enabled());
    EXPECT_EQ(CountReports(kLogTypeError, std::string("Lost") + Toolkit::NoBoundsRootError), 1) << ReportText();
}

class ToolkitScrollForwarderTest : public ScrollSceneFixture
{
};

TEST_F(ToolkitScrollForwarderTest, AContentWidgetWithAForwarderDragsItsScrollArea)
{
    Toolkit::UIScrollArea* area = MakeArea(Vector4(0.0f, 0.0f, 40.0f, 20.0f));
    // With the eased start off, the first 6-unit step moves the area in full, and with keepInside
    // off the area is not pulled back although the item fits inside it.
    area->easeDragStart = false;
    area->keepInside = false;
    api::GameObject* item = UIToolkitTools::CreateChildObject(area->get_gameObject());
    auto* widget = item->AddComponent<TestQuadWidget>();
    widget->SetWidth(16);
    widget->SetHeight(16);
    auto* box = dynamic_cast<api::BoxCollider*>(item->AddComponent(InputText("BoxCollider")));
    box->set_size(Vector3(16.0f, 16.0f, 1.0f));
    auto* forwarder = item->AddComponent<Toolkit::UIScrollForwarder>();
    Frame();
    EXPECT_EQ(forwarder->scrollArea, area); // found above at start
    Press(0, 0);
    MoveTo(6, 0);
    EXPECT_NEAR(Position(area).x, 6.0f, 1e-4f);
    Release(6, 0);
}
} // namespace
