// The camera component: its stored settings and their repairs, the pixel rectangle on its target, the
// usable-view test, the conversions between world and screen, the target display, and its matrices.

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/SerializationRenames.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Camera/CameraTestSupport.h"

#include <cmath>

namespace
{
// Sets up cameras through their setters and checks what they answer, both as stored components and
// as mappings between world, view, viewport and screen. The fixture gives each test a fresh object
// module and a 1024 x 768 window, and the expected pixels and the 4:3 aspect follow from that
// size. Tests that move the transform call MarkTransformChanged before they read matrices or rays.
// Drawing is observed through the fixture's frame trace, and the rectangle functions are tested
// without a fixture, as they need no camera.
class CameraTest : public CameraSceneTest
{
};

TEST_F(CameraTest, StartsWithTheDocumentedDefaults)
{
    Camera* camera = MakeCamera("Main Camera");
    const ColorRGBAf& c = camera->GetBackgroundColor();
    EXPECT_NEAR(c.r, 0.192157f, 1e-6f);
    EXPECT_NEAR(c.g, 0.301961f, 1e-6f);
    EXPECT_NEAR(c.b, 0.474510f, 1e-6f);
    EXPECT_NEAR(c.a, 0.019608f, 1e-6f);
    EXPECT_EQ(camera->GetClearFlags(), kClearSkybox);
    EXPECT_EQ(camera->GetCullingMask(), 0xFFFFFFFFu);
    EXPECT_EQ(camera->GetFieldOfView(), 60.0f);
    EXPECT_EQ(camera->GetNear(), 0.3f);
    EXPECT_EQ(camera->GetFar(), 1000.0f);
    EXPECT_EQ(camera->GetOrthographicSize(), 5.0f);
    EXPECT_EQ(camera->GetRenderingPath(), kRenderPathUsePlayerSettings);
    EXPECT_TRUE(camera->GetOcclusionCulling());
    EXPECT_EQ(camera->GetStereoSeparation(), 0.022f);
    EXPECT_EQ(camera->GetStereoConvergence(), 10.0f);
}

TEST_F(CameraTest, ConsistencyCheckRepairsClipPlanesAndRenderingPath)
{
    struct Case
    {
        bool orthographic;
        float nearIn, farIn;
        int pathIn;
        float nearOut, farOut;
        int pathOut;
    };
    // Near is repaired before far, because far is measured from it: in the first row near 0
    // becomes 0.01 and far then 0.01 + 0.01 = 0.02. An orthographic near plane may be 0 or
    // negative and stays. A far plane in front of the near one moves to near + 0.01, so 0.1
    // becomes 0.31. The path is clamped to -1 to 2, which turns 7 into 2 and -4 into -1.
    const Case cases[] = {
        {false, 0.0f, 0.0f, 1, 0.01f, 0.02f, 1},
        {true, 0.0f, 0.0f, 2, 0.0f, 0.01f, 2},
        {true, -5.0f, 10.0f, 7, -5.0f, 10.0f, 2},
        {false, 0.3f, 0.1f, -4, 0.3f, 0.31f, -1},
    };
    Camera* camera = MakeCamera("Camera");
    for (const Case& c : cases)
    {
        camera->SetOrthographic(c.orthographic);
        camera->SetNearClipPlane(c.nearIn);
        camera->SetFarClipPlane(c.farIn);
        camera->SetRenderingPath(c.pathIn);
        camera->CheckConsistency();
        EXPECT_FLOAT_EQ(camera->GetNear(), c.nearOut);
        EXPECT_FLOAT_EQ(camera->GetFar(), c.farOut);
        EXPECT_EQ(camera->GetRenderingPath(), c.pathOut);
    }
}

TEST_F(CameraTest, ViewportMapsOntoTheWindowAndIsClippedToIt)
{
    struct Case
    {
        Rectf viewport;
        Rectf pixels;
        float aspect;
    };
    // The second viewport runs from 0.8 to 1.3 of the width and is cut at the window's right edge,
    // which leaves 0.2 * 1024 = 204.8 pixels. The aspect follows the cut rectangle, 204.8 / 768,
    // and not the requested half width.
    const Case cases[] = {
        {{0.5f, 0.0f, 0.5f, 1.0f}, {512.0f, 0.0f, 512.0f, 768.0f}, 512.0f / 768.0f},
        {{0.8f, 0.0f, 0.5f, 1.0f}, {0.8f * 1024.0f, 0.0f, 0.2f * 1024.0f, 768.0f}, (0.2f * 1024.0f) / 768.0f},
        {{0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1024.0f, 768.0f}, 1024.0f / 768.0f},
    };
    Camera* camera = MakeCamera("Camera");
    for (const Case& c : cases)
    {
        camera->SetNormalizedViewportRect(c.viewport);
        const Rectf r = camera->GetPixelRect(true);
        EXPECT_FLOAT_EQ(r.x, c.pixels.x);
        EXPECT_FLOAT_EQ(r.y, c.pixels.y);
        EXPECT_NEAR(r.width, c.pixels.width, 1e-3f);
        EXPECT_FLOAT_EQ(r.height, c.pixels.height);
        EXPECT_NEAR(camera->GetAspect(), c.aspect, 1e-4f);
    }
    EXPECT_NEAR(camera->GetAspect(), 1.3333f, 1e-4f);
    // From here the aspect no longer follows the viewport; derived from the next rectangle it
    // would be 512 / 768, about 0.67.
    camera->ForceAspect(2.0f);
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    EXPECT_EQ(camera->GetAspect(), 2.0f); // an explicit aspect stays
}

TEST_F(CameraTest, UnusableViewsAreNeitherCulledNorDrawn)
{
    struct Case
    {
        const char* what;
        Rectf viewport;
        bool orthographic;
        float nearPlane, farPlane, fieldOfView;
        bool usable;
    };
    // A viewport fails when no part of it is left on the target: x = 1 starts at the right edge,
    // and x = -1 with width 1 ends at the left one. Near 0 fails only in perspective, so the two
    // rows with that plane differ just in the projection.
    const Case cases[] = {
        {"full", {0, 0, 1, 1}, false, 0.3f, 1000.0f, 60.0f, true},
        {"x = 1", {1, 0, 1, 1}, false, 0.3f, 1000.0f, 60.0f, false},
        {"width 0", {0, 0, 0, 1}, false, 0.3f, 1000.0f, 60.0f, false},
        {"left of the target", {-1, 0, 1, 1}, false, 0.3f, 1000.0f, 60.0f, false},
        {"height 0", {0, 0, 1, 0}, false, 0.3f, 1000.0f, 60.0f, false},
        {"near = far", {0, 0, 1, 1}, false, 5.0f, 5.0f, 60.0f, false},
        {"perspective near 0", {0, 0, 1, 1}, false, 0.0f, 10.0f, 60.0f, false},
        {"orthographic near 0", {0, 0, 1, 1}, true, 0.0f, 10.0f, 60.0f, true},
        {"field of view 0", {0, 0, 1, 1}, false, 0.3f, 10.0f, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        Camera* camera = MakeCamera(c.what);
        camera->SetNormalizedViewportRect(c.viewport);
        camera->SetOrthographic(c.orthographic);
        camera->SetNearClipPlane(c.nearPlane);
        camera->SetFarClipPlane(c.farPlane);
        camera->SetFieldOfView(c.fieldOfView);
        EXPECT_EQ(camera->HasUsableView(), c.usable) << c.what;
        // The trace belongs to the fixture and collects calls from all rows, so it is emptied
        // before the count below is taken.
        renderer.ClearCalls();
        VisibilityReport results;
        camera->GatherVisibleForFrame(results);
        camera->DrawView(results, kRenderFlagBindTargets);
        // A usable view leaves two entries, from gathering and drawing together; an unusable one
        // must leave none, although both methods are still called.
        EXPECT_EQ(renderer.GetCalls().size(), c.usable ? 2u : 0u) << c.what;
    }
}

TEST_F(CameraTest, WorldAndScreenConversions)
{
    Camera* camera = MakeCamera("Camera");
    Transform* transform = camera->GetGameObject().GetTransformPtr();
    transform->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    camera->MarkTransformChanged();

    // Starts as true, so that the false expected below can only come from the call.
    bool visible = true;
    // The point has the camera's own z of -10, so its depth is 0 and there is nothing to divide by
    // in perspective. The answer is then the zero vector and not visible.
    const Vector3f onPlane = camera->WorldToScreenPoint(Vector3f(3.0f, 2.0f, -10.0f), &visible);
    EXPECT_EQ(onPlane, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(visible);

    const Vector3f centre = camera->WorldToScreenPoint(Vector3f(0.0f, 0.0f, 0.0f), &visible);
    EXPECT_TRUE(visible);
    EXPECT_NEAR(centre.x, 512.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 384.0f, 1e-3f);
    // The z of a screen point is the distance along the view direction in world units, here from
    // -10 to 0, and not a depth between 0 and 1. The way back below takes the same 10 as its z.
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    const Vector3f viewport = camera->WorldToViewportPoint(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(viewport.x, 0.5f, 1e-5f);
    EXPECT_NEAR(viewport.y, 0.5f, 1e-5f);

    const Vector3f back = camera->ScreenToWorldPoint(Vector3f(512.0f, 384.0f, 10.0f));
    EXPECT_NEAR(back.x, 0.0f, 1e-3f);
    EXPECT_NEAR(back.y, 0.0f, 1e-3f);
    EXPECT_NEAR(back.z, 0.0f, 1e-3f);
    const Vector3f corner = camera->ViewportToWorldPoint(Vector3f(1.0f, 1.0f, 10.0f));
    const Vector3f again = camera->WorldToViewportPoint(corner);
    EXPECT_NEAR(again.x, 1.0f, 1e-4f);
    EXPECT_NEAR(again.y, 1.0f, 1e-4f);

    const Ray perspective = camera->ScreenPointToRay(Vector2f(512.0f, 384.0f));
    EXPECT_NEAR(perspective.direction.z, 1.0f, 1e-5f);
    // The ray starts on the near plane, at -10 + 0.3 = -9.7, and not at the camera's position.
    EXPECT_NEAR(perspective.origin.z, -10.0f + 0.3f, 1e-4f);
}

TEST_F(CameraTest, OrthographicRaysAreParallelAlongTheForwardAxis)
{
    Camera* camera = MakeCamera("Camera");
    camera->SetOrthographic(true);
    camera->GetGameObject().GetTransformPtr()->SetPosition(Vector3f(1.0f, 2.0f, -5.0f));
    camera->MarkTransformChanged();
    const Vector2f points[] = {{0.0f, 0.0f}, {512.0f, 384.0f}, {1000.0f, 20.0f}};
    for (const Vector2f& p : points)
    {
        const Ray ray = camera->ScreenPointToRay(p);
        EXPECT_NEAR(ray.direction.x, 0.0f, 1e-5f);
        EXPECT_NEAR(ray.direction.y, 0.0f, 1e-5f);
        EXPECT_NEAR(ray.direction.z, 1.0f, 1e-5f);
        EXPECT_NEAR(ray.origin.z, -5.0f + 0.3f, 1e-4f);
    }
    const Ray left = camera->ScreenPointToRay(points[0]);
    // The orthographic size is half the height, by default 5, so half the width is 5 * 1024 / 768,
    // about 6.67. Pixel (0, 0) is the lower left corner and its ray starts at x = 1 - 6.67 = -5.67
    // and y = 2 - 5 = -3.
    EXPECT_NEAR(left.origin.x, 1.0f - 5.0f * 1024.0f / 768.0f, 1e-3f);
    EXPECT_NEAR(left.origin.y, 2.0f - 5.0f, 1e-3f);
}

TEST_F(CameraTest, TargetDisplayBeyondTheDisplaysDisablesTheCameraWhenAdded)
{
    struct Case
    {
        int displays;
        uint32_t targetDisplay;
        bool enabled;
    };
    // Displays count from 0, so the target must be less than the number of displays: with one
    // display, target 1 is already refused.
    const Case cases[] = {{1, 0, true}, {1, 1, false}, {2, 1, true}, {2, 2, false}};
    // Static because the query below is a lambda without captures, which could not read an
    // ordinary local variable.
    static int s_Displays = 1;
    SetDisplayCountQuery([] { return s_Displays; });
    for (const Case& c : cases)
    {
        s_Displays = c.displays;
        // Created disabled, so that the target display is already set when enabling adds the
        // camera to the managers. For a refused display the enabled flag itself drops back to
        // false.
        Camera* camera = MakeCamera("Camera", 0.0f, false);
        camera->SetTargetDisplay(c.targetDisplay);
        camera->SetEnabled(true);
        EXPECT_EQ(camera->GetEnabled(), c.enabled);
        EXPECT_EQ(camera->IsAddedToManager(), c.enabled);
    }
    SetDisplayCountQuery(nullptr);
    EXPECT_EQ(GetDisplayCount(), 1);
}

TEST_F(CameraTest, MatricesFollowTheTransformAndExplicitValuesStay)
{
    Camera* camera = MakeCamera("Camera");
    camera->GetGameObject().GetTransformPtr()->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    camera->MarkTransformChanged();
    // Camera space has z pointing backwards: the origin lies 10 units in front, at z = -10.
    const Vector3f inCamera = camera->GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(inCamera.z, -10.0f, 1e-5f);

    Matrix4x4f ortho;
    ortho.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 2.0f, 50.0f);
    camera->ForceProjection(ortho);
    // The explicit matrix hides this change for now; the 30 degrees show up only once the derived
    // projection is restored.
    camera->SetFieldOfView(30.0f);
    EXPECT_TRUE(CompareApproximately(camera->GetProjectionMatrix(), ortho, 1e-6f));
    // While a projection is forced, the distances are worked out from its matrix, which gives 2
    // and 50 although the camera's own planes are still 0.3 and 1000. Hence the tolerance, where
    // the last check of this test is exact.
    EXPECT_NEAR(camera->EffectiveNearDistance(), 2.0f, 1e-4f);
    EXPECT_NEAR(camera->EffectiveFarDistance(), 50.0f, 1e-3f);
    camera->RestoreDerivedProjection();
    Matrix4x4f perspective;
    perspective.SetPerspective(30.0f, 1024.0f / 768.0f, 0.3f, 1000.0f);
    EXPECT_TRUE(CompareApproximately(camera->GetProjectionMatrix(), perspective, 1e-6f));
    EXPECT_EQ(camera->EffectiveNearDistance(), 0.3f);
}

TEST_F(CameraTest, RoundTripsWithItsTypeTreeAndKnowsTheOldOrthographicName)
{
    Camera* camera = MakeCamera("Camera");
    // The values set here differ from the defaults, so a field lost in writing or reading would
    // show in the copy.
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(7.5f);
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0.0f, 0.5f, 1.0f));
    camera->SetDepth(-2.0f);
    camera->StoreLayerMask(0x30u);
    camera->StoreClearMode(kClearSolidColor);
    camera->SetTargetDisplay(3);

    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*camera, bytes, 0));
    Camera* copy = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    copy->Reset();
    // Reading has to use up exactly the bytes written; a difference would mean that the two
    // directions disagree on the layout.
    EXPECT_EQ(ReadObjectFromVector(*copy, bytes, 0), bytes.size());
    EXPECT_TRUE(copy->GetOrthographic());
    EXPECT_EQ(copy->GetOrthographicSize(), 7.5f);
    EXPECT_EQ(copy->GetNormalizedViewportRect().x, 0.25f);
    EXPECT_EQ(copy->GetDepth(), -2.0f);
    EXPECT_EQ(copy->GetCullingMask(), 0x30u);
    EXPECT_EQ(copy->GetClearFlags(), kClearSolidColor);
    EXPECT_EQ(copy->GetTargetDisplay(), 3u);

    TypeTree tree;
    GenerateTypeTree(*camera, tree, 0);
    EXPECT_EQ(tree.m_Version, 2);
    // These are the names in the serialized layout, some of them with spaces, and data is matched
    // by them. Changing one needs a rename entry such as the one checked below.
    const char* const paths[] = {"m_Enabled",
                                 "m_ClearFlags",
                                 "m_BackGroundColor",
                                 "m_NormalizedViewPortRect.width",
                                 "near clip plane",
                                 "far clip plane",
                                 "field of view",
                                 "orthographic",
                                 "orthographic size",
                                 "m_Depth",
                                 "m_CullingMask.m_Bits",
                                 "m_RenderingPath",
                                 "m_TargetTexture.m_PathID",
                                 "m_TargetDisplay",
                                 "m_HDR",
                                 "m_OcclusionCulling",
                                 "m_StereoConvergence",
                                 "m_StereoSeparation"};
    for (const char* path : paths)
        EXPECT_NE(FindTypeTreeNodeByPath(tree, path), nullptr) << path;
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_NormalizedViewPortRect")->m_Version, 2);
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_TargetTexture")->m_Type, "PPtr<RenderTexture>");
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_BackGroundColor")->m_Type, "ColorRGBA");

    // The renames are looked up after the class initializers have run and before the cleanups. An
    // entry is found by class and current field name and holds the set of older names.
    RunClassInitializers();
    const SerializationConversions& conversions = GetSerializationConversions();
    auto renames = conversions.fieldRenames.find({"Camera", "orthographic"});
    ASSERT_NE(renames, conversions.fieldRenames.end());
    EXPECT_EQ(renames->second.count("is ortho graphic"), 1u);
    RunClassCleanups();
}
} // namespace

namespace
{
TEST(CameraRects, RoundingAndIntersection)
{
    struct Case
    {
        Rectf in;
        Rectf rounded;
    };
    // The edges are rounded and the size is taken between them: 0.4 + 10.2 = 10.6 goes to 11 and
    // 0.4 to 0, so the width is 11 and not 10. This way rectangles that share an edge still meet
    // after rounding. Halves go up, as 2.5 to 3 and 511.5 to 512 show.
    const Case rounding[] = {
        {{0.4f, 0.6f, 10.2f, 4.4f}, {0.0f, 1.0f, 11.0f, 4.0f}},
        {{511.5f, 0.0f, 512.2f, 768.0f}, {512.0f, 0.0f, 512.0f, 768.0f}},
        {{-0.2f, 2.5f, 1.0f, 1.0f}, {0.0f, 3.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : rounding)
    {
        const Rectf r = RoundRectToPixels(c.in);
        EXPECT_EQ(r.x, c.rounded.x);
        EXPECT_EQ(r.y, c.rounded.y);
        EXPECT_EQ(r.width, c.rounded.width);
        EXPECT_EQ(r.height, c.rounded.height);
    }
    Rectf a(0.0f, 0.0f, 10.0f, 10.0f);
    // The second rectangle covers x from 5 to 15 and y from -5 to 5, so 5 to 10 and 0 to 5 remain
    // in common.
    IntersectRectInPlace(a, Rectf(5.0f, -5.0f, 10.0f, 10.0f));
    EXPECT_EQ(a.x, 5.0f);
    EXPECT_EQ(a.y, 0.0f);
    EXPECT_EQ(a.width, 5.0f);
    EXPECT_EQ(a.height, 5.0f);
    IntersectRectInPlace(a, Rectf(50.0f, 50.0f, 1.0f, 1.0f));
    EXPECT_EQ(a.width, 0.0f); // disjoint: empty, never negative
    EXPECT_EQ(a.height, 0.0f);
}

TEST_F(CameraTest, ClipPlanesSkyProjectionAndViewSpaceConversions)
{
    Camera* camera = MakeCamera("Camera");
    Vector4f planes[6];
    PlanesFromMatrix(camera->GetWorldToClipMatrix(), planes);
    // The planes face inwards, so a point is inside when its signed distance is 0 or more. The
    // loop below checks that the normals have length 1, without which the sum would not be a
    // distance.
    auto inside = [&](const Vector3f& p, int plane)
    { return Dot(Vector3f(planes[plane].x, planes[plane].y, planes[plane].z), p) + planes[plane].w >= 0.0f; };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(Magnitude(Vector3f(planes[i].x, planes[i].y, planes[i].z)), 1.0f, 1e-5f) << i;
        EXPECT_TRUE(inside(Vector3f(0.0f, 0.0f, 5.0f), i)) << i;
    }
    EXPECT_FALSE(inside(Vector3f(0.0f, 0.0f, 0.1f), 4));    // in front of the near plane
    EXPECT_FALSE(inside(Vector3f(0.0f, 0.0f, 2000.0f), 5)); // beyond the far plane
    EXPECT_FALSE(inside(Vector3f(-100.0f, 0.0f, 5.0f), 0)); // left of the view

    // The derived skybox projection, and an explicit one that keeps its extents with another near plane.
    EXPECT_TRUE(CompareApproximately(camera->SkyProjection(0.3f), camera->GetProjectionMatrix(), 1e-6f));
    Matrix4x4f explicitProjection;
    explicitProjection.SetPerspective(40.0f, 2.0f, 0.3f, 1000.0f);
    camera->ForceProjection(explicitProjection);
    EXPECT_TRUE(CompareApproximately(camera->SkyProjection(0.3f), explicitProjection, 1e-4f));
    Matrix4x4f nearer;
    nearer.SetPerspective(40.0f, 2.0f, 0.1f, 1000.0f);
    // Only the near plane moves from 0.3 to 0.1: the extents at that plane shrink in proportion,
    // so the 40 degrees and the aspect of 2 are kept.
    EXPECT_TRUE(CompareApproximately(camera->SkyProjection(0.1f), nearer, 1e-4f));
    camera->RestoreDerivedProjection();

    const Vector3f centre = camera->ViewportDepthToViewSpace(Vector3f(0.5f, 0.5f, 7.0f));
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
    // The depth passes through unchanged and stays positive, unlike camera space, where points in
    // front have a negative z.
    EXPECT_EQ(centre.z, 7.0f);
    // The span is the view's width at the far plane: 2 * 1000 * tan(30 degrees) * 4 / 3, about
    // 1539.6, with half of the default 60 degrees in the tangent. The tolerance is a thousandth of
    // that, about 1.5 units.
    const float expectedSpan = 2.0f * 1000.0f * std::tan(30.0f * 3.14159265f / 180.0f) * (1024.0f / 768.0f);
    EXPECT_NEAR(camera->FarPlaneSpan(), expectedSpan, expectedSpan * 1e-3f);
}
} // namespace
