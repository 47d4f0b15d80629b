// Canvases: the overlay's screen drive, the alpha range, render modes, the root list's order and its
// re-sorting, nesting and moving to the root, the mask and placeholder entries of the rebuild, renderers on
// inactive objects, and the stored form of the three classes.

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Tests/Support/ObjectBytesTestSupport.h"
#include "Tests/UI/UITestSupport.h"

#include <algorithm>

namespace UITests
{
namespace
{
// Exercises canvases end to end on small object trees built with the fixture's MakeCanvas,
// MakeRenderer and Add. A canvas first collects its renderers into a flat entry list
// (RebuildEntries), and PrepareForRender then turns that list into batched submeshes in its mesh
// cache, returning false when there is nothing to draw. The checks read both stages: Selectors
// gives one number per entry (0 plain, 1 mask opening, 2 mask closing, -1 nested canvas
// placeholder), and GetMeshCache shows the resulting batches. Root canvases also share one global
// list, so tests that count or index it depend on which canvases exist at that moment.
bool InRootList(const Canvas* canvas)
{
    // A list that does not exist yet counts as not containing the canvas, so the helper can be
    // called at any time.
    const core::vector<Canvas*>* roots = GetRootCanvasList();
    return roots != nullptr && std::find(roots->begin(), roots->end(), canvas) != roots->end();
}

TEST_F(CanvasTest, ClassInitialisationInstallsTheThreeHooks)
{
    const ModuleHookTable& hooks = GetModuleHookTable();
    EXPECT_EQ(&CanvasFrameStart, hooks.canvasFrameStart);
    EXPECT_EQ(&CanvasUpdate, hooks.canvasUpdate);
    EXPECT_EQ(&CanvasRender, hooks.canvasRender);
    // The root list must exist before the first canvas does; no canvas has been made in this test.
    ASSERT_NE(nullptr, GetRootCanvasList());
}

TEST_F(CanvasTest, TheOverlayDrivesItsRectangleFromTheScreenAndItsScaleFactor)
{
    Canvas* canvas = MakeCanvas("overlay", Canvas::kRenderModeOverlay);
    RectTransform* rect = Add<RectTransform>(*Owner(*canvas));
    canvas->SetScaleFactor(2.0f);
    // The frame start hook writes the rectangle, so the fields below hold the screen-driven values
    // only after this call.
    CanvasFrameStart();
    // The expected numbers fit a 1024 by 768 screen: the size is divided by the scale factor, 1024
    // / 2 = 512 and 768 / 2 = 384, so that the scaled rectangle covers the screen again.
    EXPECT_EQ(Vector2f(512, 384).x, rect->m_SizeDelta.x);
    EXPECT_EQ(384.0f, rect->m_SizeDelta.y);
    // The position is the middle of the screen in unscaled pixels, which goes with the pivot of
    // 0.5 and the anchors at 0 checked below.
    EXPECT_EQ(512.0f, rect->m_Position.x);
    EXPECT_EQ(384.0f, rect->m_Position.y);
    EXPECT_EQ(0.0f, rect->m_AnchorMax.x);
    EXPECT_EQ(0.5f, rect->m_Pivot.y);
    const Vector3f& scale = Owner(*canvas)->GetTransformPtr()->GetLocalScale();
    EXPECT_EQ(2.0f, scale.x);
    EXPECT_EQ(2.0f, scale.y);
    EXPECT_EQ(2.0f, scale.z);
    // A camera canvas keeps its rectangle.
    Canvas* camera = MakeCanvas("camera", Canvas::kRenderModeCamera);
    RectTransform* cameraRect = Add<RectTransform>(*Owner(*camera));
    CanvasFrameStart();
    // 100 is the size delta a new RectTransform starts with, so the frame start has written
    // nothing here.
    EXPECT_EQ(100.0f, cameraRect->m_SizeDelta.x);
}

TEST_F(CanvasTest, AlphaIsKeptInRangeAndAnInvisibleCanvasDrawsNothing)
{
    Canvas* canvas = MakeCanvas("canvas", Canvas::kRenderModeOverlay);
    // The canvas needs something to draw: with no renderer PrepareForRender returns false whatever
    // the alpha is, and the two results below would not depend on it.
    MakeRenderer("quad", Owner(*canvas), Rectf(0, 0, 10, 10));
    canvas->m_Alpha = 1.5f;
    // m_Alpha is a plain field that accepts any number; CheckConsistency is what brings it into
    // 0..1, here 1.5 to 1 and below -0.2 to 0.
    canvas->CheckConsistency();
    EXPECT_EQ(1.0f, canvas->m_Alpha);
    EXPECT_TRUE(canvas->PrepareForRender());
    canvas->m_Alpha = -0.2f;
    canvas->CheckConsistency();
    EXPECT_EQ(0.0f, canvas->m_Alpha);
    EXPECT_FALSE(canvas->PrepareForRender());
    // The setter clamps by itself, without CheckConsistency: a factor of 0 is raised to the
    // minimum.
    canvas->SetScaleFactor(0.0f);
    EXPECT_EQ(Canvas::kMinScaleFactor, canvas->GetScaleFactor());
}

TEST_F(CanvasTest, AnOtherRenderModeIsDrawnInNeitherPass)
{
    // The pools and the renderer scene must be there before CanvasUpdate, which adds an
    // intermediate renderer to the scene for a camera canvas.
    CreateIntermediateRendererPools();
    MakeRendererScene();
    // Mode 2 is neither the overlay nor the camera mode, and the canvas keeps it as given.
    Canvas* canvas = MakeCanvas("canvas", 2);
    MakeRenderer("quad", Owner(*canvas), Rectf(0, 0, 10, 10));
    // Drops the calls recorded during setup, so that the search below sees only what the update
    // and the render issue.
    device.calls.clear();
    CanvasUpdate();
    CanvasRender();
    EXPECT_EQ(0, GetRendererScene().GetIntermediateRenderers().GetCount());
    // rfind with position 0 can match only at the start of the string, so this is a prefix test on
    // the recorded call.
    EXPECT_TRUE(std::none_of(device.calls.begin(), device.calls.end(),
                             [](const std::string& call) { return call.rfind("DrawBuffers", 0) == 0; }));
    // The mode is ruled out before any batching: the mesh cache has not been built, rather than
    // built and left undrawn.
    EXPECT_FALSE(canvas->GetMeshCache().HasBeenBuilt());
    // The same canvas in camera mode gives the scene one renderer per submesh.
    canvas->m_RenderMode = Canvas::kRenderModeCamera;
    CanvasUpdate();
    EXPECT_EQ(1, GetRendererScene().GetIntermediateRenderers().GetCount());
    // The scene's list is emptied while the scene and the pools still exist; the teardown then
    // runs in the reverse order of the setup.
    GetRendererScene().GetIntermediateRenderers().Resize(0);
    DisposeRendererScene();
    DestroyIntermediateRendererPools();
}

TEST_F(CanvasTest, RootOverlaysAreDrawnLargestZFirstAndSmallMovesDoNotReSort)
{
    Canvas* near = MakeCanvas("near", Canvas::kRenderModeOverlay, nullptr, Vector3f(0, 0, 2));
    Canvas* far = MakeCanvas("far", Canvas::kRenderModeOverlay, nullptr, Vector3f(0, 0, 5));
    // UpdateParentCanvas takes the canvas's z as its order key and puts the root list in order, so
    // z 5 comes before z 2.
    near->UpdateParentCanvas();
    far->UpdateParentCanvas();
    ASSERT_EQ(2u, GetRootCanvasList()->size());
    EXPECT_EQ(far, (*GetRootCanvasList())[0]);
    EXPECT_EQ(near, (*GetRootCanvasList())[1]);

    // A move of 0.00005 keeps the order key; one of 0.5 takes the new z and sorts again.
    Transform* transform = Owner(*far)->GetTransformPtr();
    transform->SetLocalPosition(Vector3f(0, 0, 5.00005f));
    far->UpdateParentCanvas();
    // The key still holds the old 5.0, not 5.00005: it can lag behind the transform by a tiny
    // amount, which spares the list a sort.
    EXPECT_EQ(5.0f, far->GetOrderKey());
    transform->SetLocalPosition(Vector3f(0, 0, 1.5f));
    far->UpdateParentCanvas();
    EXPECT_EQ(1.5f, far->GetOrderKey());
    // With the new key 1.5 the canvas falls behind the one at z 2, so the two swap places.
    EXPECT_EQ(near, (*GetRootCanvasList())[0]);
    EXPECT_EQ(far, (*GetRootCanvasList())[1]);
}

TEST_F(CanvasTest, ANestedCanvasIsNeverARootAndJoinsTheListWhenMovedToTheRoot)
{
    Canvas* root = MakeCanvas("root", Canvas::kRenderModeOverlay);
    Canvas* nested = MakeCanvas("nested", Canvas::kRenderModeOverlay, Owner(*root), Vector3f(0, 0, 3));
    // The parent link is set up on creation, with no call to UpdateParentCanvas from here.
    EXPECT_EQ(root, nested->GetParentCanvas());
    EXPECT_FALSE(InRootList(nested));
    ASSERT_EQ(1u, root->GetChildCanvases().size());

    // Changing the transform's parent is enough: the canvas leaves its old parent's child list and
    // enters the root list without a further call. The world position stays, so z 3 becomes its
    // order key.
    Owner(*nested)->GetTransformPtr()->SetParent(nullptr, Transform::kWorldPositionStays);
    EXPECT_EQ(nullptr, nested->GetParentCanvas());
    EXPECT_TRUE(root->GetChildCanvases().empty());
    ASSERT_EQ(2u, GetRootCanvasList()->size());
    EXPECT_EQ(nested, (*GetRootCanvasList())[0]); // z 3 before z 0
    EXPECT_EQ(3.0f, nested->GetOrderKey());
}

TEST_F(CanvasTest, MasksGetTheirClosingEntriesInnerFirst)
{
    Canvas* canvas = MakeCanvas("canvas", Canvas::kRenderModeOverlay);
    GameObject* root = Owner(*canvas);
    // plain, outer mask, inner mask under it, an element under the inner mask: both masks open at the end.
    MakeRenderer("plain", root, Rectf(0, 0, 5, 5));
    UIRenderer* outer = MakeRenderer("outer", root, Rectf(0, 0, 50, 50), true);
    // The inner mask hangs under the outer mask's object, not beside it. A mask stays open for as
    // long as the walk is below its object, so the nesting of objects decides where the closing
    // entries go.
    UIRenderer* inner = MakeRenderer("inner", Owner(*outer), Rectf(0, 0, 40, 40), true);
    MakeRenderer("content", Owner(*inner), Rectf(0, 0, 30, 30));
    canvas->RebuildEntries();
    // By index: 0 plain, 1 outer opens, 2 inner opens, 3 content, 4 inner closes, 5 outer closes.
    EXPECT_EQ((std::vector<int>{0, 1, 1, 0, 2, 2}), Selectors(*canvas));
    // A mask has two entries. Registration 1 records where its closing entry went, so later
    // changes to the renderer can reach that entry as well.
    EXPECT_EQ(4, inner->GetRegistration(1).index);
    EXPECT_EQ(5, outer->GetRegistration(1).index);
    EXPECT_EQ(inner->GetMaskClosingMaterialID(), canvas->GetEntries()[4].material);
    EXPECT_EQ(outer->GetMaskOpeningMaterialID(), canvas->GetEntries()[1].material);

    // A sibling after the outer mask closes both before it is entered.
    MakeRenderer("after", root, Rectf(60, 60, 5, 5));
    canvas->RebuildEntries();
    // The closing entries keep indices 4 and 5 and the new sibling gets 6, outside both masks.
    EXPECT_EQ((std::vector<int>{0, 1, 1, 0, 2, 2, 0}), Selectors(*canvas));
}

TEST_F(CanvasTest, AMaskThatIsTheLastRendererStillCloses)
{
    Canvas* canvas = MakeCanvas("canvas", Canvas::kRenderModeOverlay);
    MakeRenderer("plain", Owner(*canvas), Rectf(0, 0, 5, 5));
    MakeRenderer("mask", Owner(*canvas), Rectf(0, 0, 50, 50), true);
    // No renderer follows that would make the walk leave the mask, so the closing entry has to
    // come from the end of the rebuild.
    canvas->RebuildEntries();
    EXPECT_EQ((std::vector<int>{0, 1, 2}), Selectors(*canvas));
}

TEST_F(CanvasTest, NestedCanvasesGetPlaceholdersAtTheirFirstRendererOnly)
{
    Canvas* canvas = MakeCanvas("canvas", Canvas::kRenderModeOverlay);
    GameObject* root = Owner(*canvas);
    MakeRenderer("first", root, Rectf(0, 0, 10, 10));
    Canvas* nested = MakeCanvas("nested", Canvas::kRenderModeOverlay, root);
    MakeRenderer("nested quad", Owner(*nested), Rectf(100, 100, 10, 10));
    MakeRenderer("nested quad 2", Owner(*nested), Rectf(120, 100, 10, 10));
    // A canvas with only a deeper canvas's renderers gets no placeholder.
    Canvas* empty = MakeCanvas("empty", Canvas::kRenderModeOverlay, root);
    Canvas* deeper = MakeCanvas("deeper", Canvas::kRenderModeOverlay, Owner(*empty));
    MakeRenderer("deeper quad", Owner(*deeper), Rectf(200, 0, 10, 10));
    MakeRenderer("last", root, Rectf(300, 0, 10, 10));
    // The nested canvas's box comes from its rectangle.
    RectTransform* nestedRect = Add<RectTransform>(*Owner(*nested));
    nestedRect->m_Position = Vector2f(100, 100);
    nestedRect->m_SizeDelta = Vector2f(30, 10);

    canvas->RebuildEntries();
    // Two quads under "nested" give one -1, and "empty" gives none because its only renderer
    // belongs to "deeper". The sequence is first, nested, last.
    EXPECT_EQ((std::vector<int>{0, -1, 0}), Selectors(*canvas));
    // For a nested canvas the order key is the number of its placeholder, counted from 0; -1 marks
    // a child that got none. Sorting by this key is what puts "empty" ahead of "nested" below.
    EXPECT_EQ(0.0f, nested->GetOrderKey());
    EXPECT_EQ(-1.0f, empty->GetOrderKey());
    // The stored position is taken as the corner and the size delta as the extent. The default
    // pivot of 0.5 does not shift the box, which would otherwise start at 85, 95.
    EXPECT_EQ(Rectf(100, 100, 30, 10), canvas->GetEntries()[1].rect);
    // The skipped child comes first in the sorted children; the placeholder still meets "nested".
    EXPECT_EQ(empty, canvas->GetChildCanvases()[0]);
    EXPECT_EQ(nested, canvas->GetChildCanvases()[1]);

    ASSERT_TRUE(canvas->PrepareForRender());
    const CanvasMeshCache& cache = canvas->GetMeshCache();
    // "first" and "last" share material and texture and never overlap the placeholder: one batch, then the
    // placeholder with no indices.
    ASSERT_EQ(2, cache.GetSubmeshCount());
    EXPECT_FALSE(cache.GetSubmesh(0).placeholder);
    EXPECT_TRUE(cache.GetSubmesh(1).placeholder);
    ASSERT_EQ(1, cache.GetMeshCount());
    // Both submeshes live in the same mesh. The placeholder keeps a submesh of its own, so submesh
    // numbers in the cache and in the mesh stay in step.
    EXPECT_EQ(2u, cache.GetMesh(0)->GetSubMeshCount());
    EXPECT_EQ(0u, cache.GetMesh(0)->GetSubMeshFast(1).indexCount);
    // Two quads at 6 indices each, merged into one batch.
    EXPECT_EQ(12u, cache.GetMesh(0)->GetSubMeshFast(0).indexCount);
}

TEST_F(CanvasTest, APlaceholderBetweenTwoEntriesSplitsTheBatches)
{
    Canvas* canvas = MakeCanvas("canvas", Canvas::kRenderModeOverlay);
    GameObject* root = Owner(*canvas);
    MakeRenderer("first", root, Rectf(0, 0, 10, 10));
    Canvas* nested = MakeCanvas("nested", Canvas::kRenderModeOverlay, root);
    MakeRenderer("nested quad", Owner(*nested), Rectf(0, 0, 10, 10)); // overlaps "first"
    // Overlaps both: drawn after the nested canvas, whose rectangle covers "first".
    MakeRenderer("last", root, Rectf(5, 5, 10, 10));
    // Overlap with the placeholder is judged by this rectangle. It covers 0..10 on both axes, so
    // it meets "first" fully and "last" in 5..10.
    RectTransform* nestedRect = Add<RectTransform>(*Owner(*nested));
    nestedRect->m_Position = Vector2f(0, 0);
    nestedRect->m_SizeDelta = Vector2f(10, 10);
    ASSERT_TRUE(canvas->PrepareForRender());
    EXPECT_EQ((std::vector<int>{0, -1, 0}), Selectors(*canvas));
    const CanvasMeshCache& cache = canvas->GetMeshCache();
    // "first" and "last" could share a batch by material, but "last" must be drawn after the
    // nested canvas. Merging them would move it in front of the placeholder and change what covers
    // what.
    ASSERT_EQ(3, cache.GetSubmeshCount());
    EXPECT_TRUE(cache.GetSubmesh(1).placeholder);
    EXPECT_EQ(3u, cache.GetMesh(0)->GetSubMeshCount());
    EXPECT_EQ(0u, cache.GetMesh(0)->GetSubMeshFast(1).indexCount);
    EXPECT_EQ(0, cache.GetSubmesh(1).material);
}

TEST_F(CanvasTest, ARendererOnAnInactiveObjectIsStillCollectedAndDrawn)
{
    Canvas* canvas = MakeCanvas("canvas", Canvas::kRenderModeOverlay);
    UIRenderer* hidden = MakeRenderer("hidden", Owner(*canvas), Rectf(0, 0, 10, 10));
    // The rebuild does not look at the active state, so deactivating the object neither removes
    // the entry nor its four vertices.
    Owner(*hidden)->Deactivate(0);
    ASSERT_FALSE(Owner(*hidden)->IsActiveInHierarchy());
    canvas->RebuildEntries();
    ASSERT_EQ(1, canvas->GetEntryCount());
    ASSERT_TRUE(canvas->PrepareForRender());
    EXPECT_EQ(4u, canvas->GetMeshCache().GetMesh(0)->GetVertexCount());
}

TEST_F(CanvasTest, RendererChangesReachTheirEntriesAndTheCanvasDirtiness)
{
    Canvas* canvas = MakeCanvas("canvas", Canvas::kRenderModeOverlay);
    UIRenderer* renderer = MakeRenderer("quad", Owner(*canvas), Rectf(0, 0, 10, 10));
    // A successful prepare clears the dirty state; without it the flags checked below would still
    // be set from making the renderer.
    ASSERT_TRUE(canvas->PrepareForRender());
    ASSERT_FALSE(canvas->IsGeometryDirty());
    // The renderer is already white, and setting an equal colour is no change, so the batches are
    // kept.
    renderer->SetColor(ColorRGBA32(255, 255, 255, 255));
    EXPECT_FALSE(canvas->IsGeometryDirty());
    renderer->SetColor(ColorRGBA32(255, 255, 254, 255));
    EXPECT_TRUE(canvas->IsGeometryDirty());
    // The new colour is written straight into the existing entry; no rebuild has run since it was
    // set.
    EXPECT_EQ(254, canvas->GetEntries()[0].color.b);

    // A moved renderer's entry follows it.
    Owner(*renderer)->GetTransformPtr()->SetLocalPosition(Vector3f(20, 0, 0));
    EXPECT_EQ(Rectf(20, 0, 10, 10), canvas->GetEntries()[0].rect);

    // A destroyed renderer leaves its entry and the canvas collects again.
    ASSERT_TRUE(canvas->PrepareForRender());
    DestroyGameObjectHierarchy(*Owner(*renderer));
    EXPECT_TRUE(canvas->IsStructureDirty());
    // The structure is dirty, so this call collects the renderers again, finds none and returns
    // false with an empty entry list.
    EXPECT_FALSE(canvas->PrepareForRender());
    EXPECT_EQ(0, canvas->GetEntryCount());
}

TEST_F(CanvasTest, ABatchedMeshDestroyedFromOutsideIsBuiltAgain)
{
    Canvas* canvas = MakeCanvas("canvas", Canvas::kRenderModeOverlay);
    MakeRenderer("quad", Owner(*canvas), Rectf(0, 0, 10, 10));
    ASSERT_TRUE(canvas->PrepareForRender());
    DestroySingleObject(canvas->GetMeshCache().GetMesh(0));
    // The cache reports a destroyed mesh as null and not as a stale pointer, so callers have to
    // expect null here.
    EXPECT_EQ(nullptr, canvas->GetMeshCache().GetMesh(0));
    // No renderer has changed; the missing mesh alone must make the canvas build its batches
    // again.
    ASSERT_TRUE(canvas->PrepareForRender());
    ASSERT_NE(nullptr, canvas->GetMeshCache().GetMesh(0));
    EXPECT_EQ(4u, canvas->GetMeshCache().GetMesh(0)->GetVertexCount());
}

TEST_F(CanvasTest, MaskMaterialCopiesAreMadeOnceAndTakeTheStencilReference)
{
    GameObject* owner = NewObject("renderer");
    UIRenderer* renderer = Add<UIRenderer>(*owner);
    const Lumaquill::FastPropertyName stencil = Lumaquill::FastPropertyName::Make("_Stencil");
    const Lumaquill::FastPropertyName op = Lumaquill::FastPropertyName::Make("_StencilOp");
    const Lumaquill::FastPropertyName colorMask = Lumaquill::FastPropertyName::Make("_ColorMask");
    // The reference is set on the source before SetMaterial, because the copies are made from the
    // source's values at that point.
    material->SetFloat(stencil, 1.0f);
    renderer->SetMaterial(material, nullptr);
    const int opening = renderer->GetMaskOpeningMaterialID();
    const int closing = renderer->GetMaskClosingMaterialID();
    // Setting the same material again keeps both copies. New ones would get new instance IDs, and
    // entries holding the old IDs would point at nothing.
    renderer->SetMaterial(material, nullptr);
    EXPECT_EQ(opening, renderer->GetMaskOpeningMaterialID());
    // The copies are looked up by instance ID. This gives null once an object is gone, which the
    // checks after the material change rely on.
    auto* openingMaterial = static_cast<Material*>(Object::FindLiveObject(opening));
    auto* closingMaterial = static_cast<Material*>(Object::FindLiveObject(closing));
    ASSERT_NE(nullptr, openingMaterial);
    ASSERT_NE(nullptr, closingMaterial);
    // With the source's reference at 1, the opening copy holds 1 and the closing copy 2.
    EXPECT_EQ(1.0f, openingMaterial->GetFloat(stencil));
    EXPECT_EQ(3.0f, openingMaterial->GetFloat(op));
    EXPECT_EQ(2.0f, closingMaterial->GetFloat(stencil));
    EXPECT_EQ(4.0f, closingMaterial->GetFloat(op));
    EXPECT_EQ(0.0f, closingMaterial->GetFloat(colorMask));
    EXPECT_EQ(13u, closingMaterial->GetHideFlags());

    // Another material without "_Stencil": the old copies go, the closing copy keeps its own reference.
    Material* plain = Material::CreateWithShader(assets.MakeShader(kPlainShader), 0);
    renderer->SetMaterial(plain, nullptr);
    EXPECT_EQ(nullptr, Object::FindLiveObject(opening));
    EXPECT_EQ(nullptr, Object::FindLiveObject(closing));
    auto* plainClosing = static_cast<Material*>(Object::FindLiveObject(renderer->GetMaskClosingMaterialID()));
    ASSERT_NE(nullptr, plainClosing);
    // The stencil reference is not added to a copy whose shader lacks it, while the operation is
    // still set.
    EXPECT_FALSE(plainClosing->HasProperty(stencil));
    EXPECT_EQ(4.0f, plainClosing->GetFloat(op));
}

TEST_F(CanvasTest, VerticesAreReallocatedOnlyWhenTheirCountChanges)
{
    GameObject* owner = NewObject("renderer");
    UIRenderer* renderer = Add<UIRenderer>(*owner);
    std::vector<UIVertex> eight = Quad(0, 0, 1, 1);
    const std::vector<UIVertex> second = Quad(2, 0, 1, 1);
    eight.insert(eight.end(), second.begin(), second.end());
    renderer->SetVertices(eight.data(), 8);
    const UIVertex* first = renderer->GetVertices();
    // An equal count reuses the buffer and overwrites its contents, so the pointer stays the same.
    // With another count, callers must fetch the pointer again.
    renderer->SetVertices(eight.data(), 8);
    EXPECT_EQ(first, renderer->GetVertices());
    renderer->SetVertices(eight.data(), 4);
    EXPECT_EQ(4, renderer->GetVertexCount());
    // The vertex buffer is aligned to 16 bytes, also after the count has changed from 8 to 4.
    EXPECT_EQ(0, reinterpret_cast<uintptr_t>(renderer->GetVertices()) % 16);
    // Clear drops the vertices together with the material, whose ID goes back to 0.
    renderer->Clear();
    EXPECT_EQ(nullptr, renderer->GetVertices());
    EXPECT_EQ(0, renderer->GetMaterialID());
}

// Each class's fields through the binary transfers and back.
TEST_F(CanvasTest, StoredFieldsRoundTripThroughTheBinaryTransfers)
{
    Canvas* canvas = MakeCanvas("canvas", Canvas::kRenderModeOverlay);
    canvas->m_Alpha = 0.25f;
    // ID 0 means no camera, so the stored record refers to no other object there.
    canvas->m_Camera.m_InstanceID = 0;
    canvas->m_Normals = true;
    canvas->m_PositionUVs = true;
    canvas->m_PixelPerfect = false;
    RectTransform* rect = Add<RectTransform>(*Owner(*canvas));
    rect->m_AnchorMin = Vector2f(0.1f, 0.2f);
    rect->m_AnchorMax = Vector2f(0.3f, 0.4f);
    rect->m_Position = Vector2f(5, 6);
    rect->m_SizeDelta = Vector2f(7, 8);
    rect->m_Pivot = Vector2f(0.9f, 1.0f);

    auto* canvasCopy = static_cast<Canvas*>(Object::Produce(Canvas::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Reset puts the defaults in first. The values written above are then found in the copy only
    // if the read has brought them over.
    canvasCopy->Reset();
    ASSERT_GT(ReadObjectFromVector(*canvasCopy, WriteObjectBytes(*canvas), 0), 0u);
    EXPECT_EQ(0.25f, canvasCopy->m_Alpha);
    EXPECT_EQ(0, canvasCopy->m_RenderMode);
    EXPECT_TRUE(canvasCopy->m_Normals);
    EXPECT_TRUE(canvasCopy->m_PositionUVs);
    EXPECT_FALSE(canvasCopy->m_PixelPerfect);

    auto* rectCopy =
        static_cast<RectTransform*>(Object::Produce(RectTransform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    rectCopy->Reset();
    ASSERT_GT(ReadObjectFromVector(*rectCopy, WriteObjectBytes(*rect), 0), 0u);
    EXPECT_EQ(0.1f, rectCopy->m_AnchorMin.x);
    EXPECT_EQ(0.4f, rectCopy->m_AnchorMax.y);
    EXPECT_EQ(6.0f, rectCopy->m_Position.y);
    EXPECT_EQ(7.0f, rectCopy->m_SizeDelta.x);
    EXPECT_EQ(0.9f, rectCopy->m_Pivot.x);

    // The renderer stores only its component part.
    UIRenderer* renderer = MakeRenderer("quad", Owner(*canvas), Rectf(0, 0, 1, 1));
    // The empty renderer goes on the same object on purpose of comparison: a component stores its
    // owner, so two owners would give different bytes. With that equal, matching bytes show that
    // vertices and material are not stored.
    UIRenderer* empty = Add<UIRenderer>(*Owner(*renderer));
    EXPECT_EQ(WriteObjectBytes(*empty), WriteObjectBytes(*renderer));
}
} // namespace
} // namespace UITests
