// The viewport slide and the sound element; the screen-edge anchor at the right edge of the centred band.

#include "Game/Tween/GoTween.h"
#include "Game/UI/Screens/ScreenAnchor.h"
#include "Game/UI/Screens/ViewportTransitions.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tests/Game/UI/Screens/ScreenTestSupport.h"

#include <cmath>

// Checks where slides and anchors put an object by projecting its world position to screen pixels
// through a perspective camera. ViewCamera gives that camera a render texture of known size, so
// the expected pixels follow from plain fractions of its width and height. The slide tests set a
// viewport position, snap or play the transition, let time run past its length and project again.
// The anchor test also sets the screen size, since the anchor places by the UI width that follows
// from it. The last test needs no camera: it checks that a sound adds no waiting time to its
// group.
class ViewportAndAnchorTest : public ScreenTest
{
  protected:
    // A perspective camera at the origin looking down +z, drawing into a view of the size.
    static ZorvaEngine::Camera* ViewCamera(int32_t width, int32_t height)
    {
        ZorvaEngine::GameObject* object = NewObject("View Camera");
        auto* camera = dynamic_cast<ZorvaEngine::Camera*>(object->AddComponent(flowtext::Str("Camera")));
        // With a target texture the camera's pixel size comes from the texture and not from the
        // screen, so half the width of a 1024 view is 512 whatever screen size is set.
        camera->set_targetTexture(ZorvaEngine::RenderTexture::Create(width, height, 16, 0));
        return camera;
    }
};

TEST_F(ViewportAndAnchorTest, AViewportSlideSnapsAFifthOfTheViewBelowTheBottomAtItsDepth)
{
    ZorvaEngine::Camera* camera = ViewCamera(1024, 768);
    ASSERT_EQ(1024.0f, camera->get_pixelWidth());
    auto* slide = NewObject("Slide")->AddComponent<ViewportSlideTransition>();
    slide->SetCamera(camera);
    slide->get_transform()->set_position(ZorvaEngine::Vector3(0.0f, 0.0f, 10.0f));
    // The depths given here and below, 7 and -3, both differ from the object's own depth of 10.
    // The checks on z therefore show that a slide takes only x and y from these positions.
    slide->SetShownViewportPosition(ZorvaEngine::Vector3(0.5f, 0.5f, 7.0f));
    slide->SetHiddenViewportPosition(ZorvaEngine::Vector3(0.5f, -0.2f, -3.0f));
    const float depth = camera->WorldToViewportPoint(slide->get_transform()->get_position()).z;
    slide->SnapHidden();
    const ZorvaEngine::Vector3 hidden = camera->WorldToScreenPoint(slide->get_transform()->get_position());
    EXPECT_NEAR(512.0f, hidden.x, 1e-2f);
    // The hidden height is -0.2 of the view: -0.2 * 768 = -153.6, which is -768 / 5.
    EXPECT_NEAR(-768.0f / 5.0f, hidden.y, 1e-2f);
    EXPECT_NEAR(depth, hidden.z, 1e-4f);
    // The answer is the time until the slide ends, and running 0.4 seconds outlasts it. With a
    // delay of 0.2 the answer below becomes 0.2 + 0.3 = 0.5.
    EXPECT_EQ(0.3f, slide->PlayShow());
    RunFor(0.4);
    const ZorvaEngine::Vector3 shown = camera->WorldToScreenPoint(slide->get_transform()->get_position());
    EXPECT_NEAR(512.0f, shown.x, 1e-2f);
    EXPECT_NEAR(384.0f, shown.y, 1e-2f);
    EXPECT_NEAR(depth, shown.z, 1e-4f);
    slide->delay = 0.2f;
    EXPECT_EQ(0.5f, slide->PlayHide());

    // A hide started while a show runs stops the show where it is and slides from there.
    slide->delay = 0.0f;
    slide->PlayShow();
    RunFor(0.1);
    // Taken before PlayHide, so that the state of the show's own tween can be checked once the
    // hide has replaced it.
    AbstractGoTween* show = slide->GetTween();
    const ZorvaEngine::Vector3 midway = camera->WorldToScreenPoint(slide->get_transform()->get_position());
    slide->PlayHide();
    EXPECT_EQ(GoTweenStatus::Destroyed, show->GetState());
    // No time has run since the hide began, so the height must match exactly: the hide may not
    // jump to the shown position before it moves.
    EXPECT_EQ(midway.y, camera->WorldToScreenPoint(slide->get_transform()->get_position()).y);
    RunFor(0.4);
    EXPECT_NEAR(-768.0f / 5.0f, camera->WorldToScreenPoint(slide->get_transform()->get_position()).y, 1e-2f);
}

TEST_F(ViewportAndAnchorTest, AViewportSlideWithoutACameraStaysWhereItIs)
{
    // No camera draws layer 30 and none is set.
    scripthost::ManagedArray* cameras =
        ZorvaEngine::Object::FindObjectsOfType(ZorvaEngine::TypeOf<ZorvaEngine::Camera>());
    for (int32_t i = 0; i < cameras->GetLength(); ++i)
    {
        ::Camera* native =
            ScriptingObjectToObject<::Camera>(Toolkit::UIToolkitTools::ElementOf<ZorvaEngine::Camera>(cameras, i));
        // Only bit 30 is cleared; the cameras keep drawing their other layers.
        native->StoreLayerMask(static_cast<uint32_t>(native->GetCullingMask()) & ~(1u << 30));
    }
    ZorvaEngine::GameObject* object = NewObject("Lost Slide");
    object->set_layer(30);
    auto* slide = object->AddComponent<ViewportSlideTransition>();
    slide->FindCamera();
    ASSERT_EQ(nullptr, slide->GetCamera());
    const ZorvaEngine::Vector3 place(3.0f, 4.0f, 5.0f);
    object->get_transform()->set_position(place);
    // A hidden height of -0.2 would move the object if it were applied, so an unchanged y shows
    // that SnapHidden did nothing.
    slide->SetHiddenViewportPosition(ZorvaEngine::Vector3(0.5f, -0.2f, 0.0f));
    slide->SnapHidden();
    EXPECT_EQ(place.y, object->get_transform()->get_position().y);
    // The length is answered even when nothing can move, so whoever waits for the show waits as
    // long as usual.
    EXPECT_EQ(0.3f, slide->PlayShow());
    RunFor(0.4);
    EXPECT_EQ(place.x, object->get_transform()->get_position().x);
    EXPECT_EQ(place.y, object->get_transform()->get_position().y);
    EXPECT_EQ(place.z, object->get_transform()->get_position().z);
}

TEST_F(ViewportAndAnchorTest, TheBandAnchorSitsAtTheBandsRightEdge)
{
    // The fraction is 0.5 + 512 / width: 0.5 + 0.5 = 1 at 1024, and 0.5 + 0.374817 at 1366. It
    // isn't clamped, so a UI 800 wide gives 0.5 + 0.64 = 1.14, to the right of the screen.
    EXPECT_FLOAT_EQ(1.0f, CentredBandAnchor::BandEdgeFraction(1024.0f));
    EXPECT_NEAR(0.874817f, CentredBandAnchor::BandEdgeFraction(1366.0f), 1e-6f);
    EXPECT_NEAR(0.5f + 512.0f / 1365.333f, CentredBandAnchor::BandEdgeFraction(1365.333f), 1e-6f);
    EXPECT_GT(CentredBandAnchor::BandEdgeFraction(800.0f), 1.0f);

    // A 1366 by 768 screen under a UI root 768 units high: a UI 1366 units wide.
    ScreenSurfaceSizeChanged(1366, 768, 1);
    ScreenSetRenderingSize(1366, 768);
    ZorvaEngine::GameObject* rootObject = NewObject("Band Root");
    auto* root = rootObject->AddComponent<Toolkit::UIRootScaler>();
    root->heightRule = Toolkit::UIRootScaler::HeightRule::Fixed;
    root->fixedHeight = 768;
    ZorvaEngine::Camera* camera = ViewCamera(1366, 768);
    ZorvaEngine::GameObject* object = NewObject("Anchored");
    object->get_transform()->set_parent(rootObject->get_transform());
    // One unit above the view's axis, so an anchor that also centred the object vertically would
    // fail the check on y.
    object->get_transform()->set_position(ZorvaEngine::Vector3(0.0f, 1.0f, 10.0f));
    const ZorvaEngine::Vector3 before = camera->WorldToScreenPoint(object->get_transform()->get_position());
    auto* anchor = object->AddComponent<CentredBandAnchor>();
    anchor->uiCamera = camera;
    anchor->Start();
    const ZorvaEngine::Vector3 after = camera->WorldToScreenPoint(object->get_transform()->get_position());
    // This is 683 + 512 = 1195 pixels: half the screen plus half of the 1024 wide band.
    EXPECT_NEAR(0.874817f * 1366.0f, after.x, 0.05f);
    EXPECT_NEAR(before.y, after.y, 1e-3f);
    EXPECT_NEAR(before.z, after.z, 1e-4f);
    EXPECT_EQ(camera, anchor->uiCamera);

    // Without a screen size there is no UI width to place by: the object stays.
    ScreenSurfaceSizeChanged(0, 0, 1);
    ScreenSetRenderingSize(0, 0);
    const ZorvaEngine::Vector3 kept = object->get_transform()->get_position();
    anchor->Start();
    EXPECT_EQ(kept.x, object->get_transform()->get_position().x);
}

TEST_F(ViewportAndAnchorTest, ASoundElementNeverMakesItsGroupWait)
{
    ZorvaEngine::GameObject* object = NewObject("Sounds");
    object->AddComponent<SoundTransition>();
    auto* group = object->AddComponent<TransitionGroup>();
    // The group may switch its object off only once hiding has ended. With a length of 0 that
    // happens within Deactivate, so the object is already inactive below without any time having
    // run.
    group->deactivateWhenHidden = true;
    object->SetActive(true);
    EXPECT_EQ(0.0f, group->Activate());
    EXPECT_EQ(nullptr, object->GetComponent<SoundTransition>()->GetTween());
    EXPECT_EQ(0.0f, group->Deactivate());
    EXPECT_FALSE(object->get_activeSelf());
}
