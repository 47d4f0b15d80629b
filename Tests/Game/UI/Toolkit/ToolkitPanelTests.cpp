// Widgets under panels in the started player's frames on the null device: the widget base (size, pivot,
// ordering, bounds), panel lookup, clipping and culling pauses, and the once-per-frame batching pass
// (runs of one panel and material, refills of dirty batches only, full rebuilds, batches left empty or
// destroyed from outside), plus the tools that work on widgets and the animated alpha and colour.

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIDrawBatch.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Tweens/SpringPosition.h"
#include "Game/UI/Toolkit/Tweens/UIAnimatedColors.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestScripts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using api::Vector3;
using api::Vector4;
using Toolkit::UIDrawBatch;
using Toolkit::UIPanel;
using Toolkit::UIToolkitTools;
using Toolkit::UIWidget;

api::ManagedString* PanelText(const std::string& text)
{
    return scripthost::NewStringFromUtf8(text);
}

class ToolkitPanelTest : public ToolkitTestFixture
{
  protected:
    void SetUp() override
    {
        ToolkitTestFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* name : {"A", "B"})
        {
            api::Material* m = api::Material::Create(api::Shader::Find(PanelText(Toolkit::DefaultTextureShaderName)));
            m->set_name(PanelText(name));
            m_Materials.push_back(m);
            m_Handles.push_back(scripthost::Heap::NewHandle(m));
        }
    }
    void TearDown() override
    {
        for (scripthost::GCHandle h : m_Handles)
            scripthost::Heap::FreeHandle(h);
        ToolkitTestFixture::TearDown();
    }

    // A root object with a panel.
    UIPanel* MakePanel(const char* name, int order = 0, int layer = 0)
    {
        api::GameObject* root = api::GameObject::Create(PanelText(name));
        root->set_layer(layer);
        UIPanel* panel = root->AddComponent<UIPanel>();
        panel->SetDrawOrder(order);
        return panel;
    }
    // A widget under the parent with a material (none for -1), draw order and position.
    TestQuadWidget* MakeWidget(api::GameObject* parent, int material, int order, Vector3 at = Vector3(0, 0, 0))
    {
        api::GameObject* object = UIToolkitTools::CreateChildObject(parent);
        object->set_name(PanelText("Widget"));
        object->get_transform()->set_localPosition(at);
        auto* w = object->AddComponent<TestQuadWidget>();
        w->material = material >= 0 ? m_Materials[material] : nullptr;
        w->SetDrawOrder(order);
        return w;
    }
    static std::vector<UIDrawBatch*> Batches()
    {
        std::vector<UIDrawBatch*> out;
        auto* all = UIDrawBatch::GetAllBatches();
        for (int i = 0; i < all->count; ++i)
            out.push_back((*all)[i]);
        return out;
    }
    static int VertexCount(UIDrawBatch* b)
    {
        api::Mesh* mesh = b->useMeshA ? b->meshA : b->meshB;
        return mesh != nullptr ? mesh->get_vertexCount() : 0;
    }

    std::vector<api::Material*> m_Materials;
    std::vector<scripthost::GCHandle> m_Handles;
};

TEST_F(ToolkitPanelTest, RunsOfOnePanelAndMaterialBecomeOneBatchEachInRenderOrder)
{
    struct Case
    {
        std::vector<int> materials;
        int batches;
    };
    for (const Case& c : {Case{{0, 1, 0}, 3}, Case{{0, 0, 1}, 2}})
    {
        UIPanel* panel = MakePanel("Panel");
        std::vector<TestQuadWidget*> widgets;
        for (size_t i = 0; i < c.materials.size(); ++i)
            widgets.push_back(MakeWidget(panel->get_gameObject(), c.materials[i], static_cast<int>(i) + 1));
        Frames(2);
        const std::vector<UIDrawBatch*> batches = Batches();
        ASSERT_EQ(static_cast<int>(batches.size()), c.batches);
        for (int i = 0; i < c.batches; ++i)
        {
            EXPECT_EQ(batches[i]->GetQueueOffset(), i);
            EXPECT_EQ(batches[i]->GetRenderQueue(), m_Materials[0]->get_renderQueue() + i);
            EXPECT_EQ(batches[i]->ownerPanel, panel);
        }
        EXPECT_EQ(VertexCount(batches[0]), c.batches == 3 ? 4 : 8);
        EXPECT_EQ(widgets[0]->GetDrawBatch(), batches[0]);
        EXPECT_EQ(widgets[2]->GetDrawBatch(), batches.back());
        EXPECT_EQ(panel->CountBatches(), c.batches);
        api::Object::Destroy(panel->get_gameObject());
        Frames(2);
        EXPECT_TRUE(Batches().empty());
    }

    // Two panels: every batch of the lower-order panel comes first.
    UIPanel* front = MakePanel("Front", 5);
    UIPanel* back = MakePanel("Back", 1);
    MakeWidget(front->get_gameObject(), 0, 0);
    MakeWidget(back->get_gameObject(), 0, 9);
    MakeWidget(back->get_gameObject(), 1, 10);
    Frames(2);
    const std::vector<UIDrawBatch*> batches = Batches();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0]->ownerPanel, back);
    EXPECT_EQ(batches[1]->ownerPanel, back);
    EXPECT_EQ(batches[2]->ownerPanel, front);
    // Only the first panel of the list runs the pass: the lower-order panel comes first (level 0's own
    // panels are in the list too).
    std::vector<UIPanel*> ours;
    for (int32_t i = 0; i < UIPanel::GetPanelList()->count; ++i)
        if (UIPanel* p = (*UIPanel::GetPanelList())[i]; p == back || p == front)
            ours.push_back(p);
    ASSERT_EQ(ours.size(), 2u);
    EXPECT_EQ(ours[0], back);
}

TEST_F(ToolkitPanelTest, ChangesRefillOnlyTheirBatchAndADrawOrderChangeRebuildsAll)
{
    UIPanel* panel = MakePanel("Panel");
    TestQuadWidget* a = MakeWidget(panel->get_gameObject(), 0, 1);
    TestQuadWidget* b = MakeWidget(panel->get_gameObject(), 1, 2);
    Frames(2);
    const std::vector<UIDrawBatch*> before = Batches();
    ASSERT_EQ(before.size(), 2u);
    const bool meshA0 = before[0]->useMeshA;
    const bool meshA1 = before[1]->useMeshA;

    // Colour, alpha, size and movement: the same batch objects, one upload into the changed one only.
    int step = 0;
    for (auto change :
         std::vector<std::function<void()>>{[&] { a->SetColor(api::Color(1, 0, 0, 1)); }, [&] { a->SetAlpha(0.5f); },
                                            [&] { a->SetWidth(40); },
                                            [&] { a->get_transform()->set_localPosition(Vector3(7, 3, 0)); }})
    {
        SCOPED_TRACE(step++);
        const int fillsB = b->fills;
        const bool wasA = before[0]->useMeshA;
        change();
        Frame();
        EXPECT_EQ(Batches(), before);
        EXPECT_NE(before[0]->useMeshA, wasA); // one upload switches meshes once
        EXPECT_EQ(before[1]->useMeshA, meshA1);
        EXPECT_EQ(b->fills, fillsB);
    }
    (void)meshA0;
    api::Mesh* mesh = before[0]->useMeshA ? before[0]->meshA : before[0]->meshB;
    scripthost::ManagedArray* colours = mesh->get_colors32();
    ASSERT_EQ(colours->GetLength(), 4);
    EXPECT_EQ(colours->At<api::Color32>(0).r, 255);
    EXPECT_EQ(colours->At<api::Color32>(0).a, 127);
    EXPECT_EQ(mesh->get_vertices()->At<Vector3>(2).x, 7 + 20.0f);

    // A draw-order change rebuilds every batch.
    b->SetDrawOrder(0);
    Frame();
    const std::vector<UIDrawBatch*> after = Batches();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NE(after[0], before[0]);
    EXPECT_NE(after[1], before[1]);
    EXPECT_EQ(b->GetDrawBatch(), after[0]);
}

TEST_F(ToolkitPanelTest, AnEmptiedBatchIsDestroyedInThatPassAndAnOutsideDestructionIsDropped)
{
    UIPanel* panel = MakePanel("Panel");
    TestQuadWidget* a = MakeWidget(panel->get_gameObject(), 0, 1);
    TestQuadWidget* b = MakeWidget(panel->get_gameObject(), 1, 2);
    TestQuadWidget* c = MakeWidget(panel->get_gameObject(), 0, 3);
    Frames(2);
    ASSERT_EQ(Batches().size(), 3u);
    UIDrawBatch* middle = Batches()[1];

    b->SetAlpha(0.0f);
    Frame();
    EXPECT_EQ(Batches().size(), 2u);
    EXPECT_EQ(b->GetDrawBatch(), nullptr);
    EXPECT_FALSE(UIToolkitTools::IsPresent(middle));

    // Destroyed from outside while marked for refill: dropped, the next batch is still refilled.
    UIDrawBatch* first = Batches()[0];
    UIDrawBatch* last = Batches()[1];
    const bool lastMesh = last->useMeshA;
    c->SetColor(api::Color(0, 0, 1, 1));
    first->SetNeedsRefill(true);
    api::Object::DestroyImmediate(first->get_gameObject());
    Frame();
    ASSERT_EQ(Batches().size(), 1u);
    EXPECT_EQ(Batches()[0], last);
    EXPECT_NE(last->useMeshA, lastMesh);

    // A widget whose batch is gone is placed again by a full rebuild; a disabled widget leaves its batch.
    a->SetColor(api::Color(0, 1, 0, 1));
    Frame();
    // b is hidden, so a and c (both of material A) now form one run.
    ASSERT_EQ(Batches().size(), 1u);
    EXPECT_NE(Batches()[0], last);
    EXPECT_EQ(VertexCount(Batches()[0]), 8);
    a->set_enabled(false);
    c->set_enabled(false);
    Frame();
    EXPECT_TRUE(Batches().empty());
}

TEST_F(ToolkitPanelTest, WidgetSizePivotOrderAndBounds)
{
    UIPanel* panel = MakePanel("Panel", 3);
    // A scale-encoded size becomes the widget's size; a small scale is a scale.
    for (const Vector3& scale : {Vector3(200, 50, 1), Vector3(6, 4, 1)})
    {
        api::GameObject* object = UIToolkitTools::CreateChildObject(panel->get_gameObject());
        object->get_transform()->set_localScale(scale);
        auto* w = object->AddComponent<TestQuadWidget>();
        const bool big = scale.x > 8;
        EXPECT_EQ(w->GetWidth(), big ? 200 : 100);
        EXPECT_EQ(w->GetHeight(), big ? 50 : 100);
        EXPECT_EQ(object->get_transform()->get_localScale().x, big ? 1.0f : 6.0f);
    }

    TestQuadWidget* w = MakeWidget(panel->get_gameObject(), 0, 7);
    w->SetWidth(2);
    EXPECT_EQ(w->GetWidth(), 4);
    w->SetWidth(100);
    w->SetHeight(60);
    const Vector3 cornerBefore = (*w->WorldCornerPoints())[2];
    w->SetPivot(Toolkit::PivotPoint::LowerLeft);
    EXPECT_EQ(w->get_transform()->get_localPosition().x, -50.0f);
    EXPECT_EQ(w->get_transform()->get_localPosition().y, -30.0f);
    EXPECT_EQ((*w->WorldCornerPoints())[2].x, cornerBefore.x);
    EXPECT_EQ((*w->WorldCornerPoints())[2].y, cornerBefore.y);
    EXPECT_EQ(w->ExtentSize().x, 100.0f);

    // Hit order as written: draw order + 1000 × the panel's.
    EXPECT_EQ(w->HitOrder(), 7 + 3000);
    EXPECT_EQ(UIToolkitTools::TouchDepth(w->get_gameObject()), 3007);

    // Equal orders sort by material instance ID, no material last.
    TestQuadWidget* x = MakeWidget(panel->get_gameObject(), 0, 1);
    TestQuadWidget* y = MakeWidget(panel->get_gameObject(), 1, 1);
    TestQuadWidget* none = MakeWidget(panel->get_gameObject(), -1, 1);
    const bool aFirst = m_Materials[0]->GetInstanceID() < m_Materials[1]->GetInstanceID();
    EXPECT_EQ(UIWidget::CompareForBatching(x, y), aFirst ? -1 : 1);
    EXPECT_EQ(UIWidget::CompareForBatching(x, none), -1);
    EXPECT_EQ(UIWidget::CompareForBatching(none, y), 1);
    EXPECT_EQ(UIWidget::CompareForBatching(x, x), 0);

    // Base texture and material setters refuse with an error and change nothing.
    ClearReports();
    UIWidget* base = w;
    base->UIWidget::SetMaterial(m_Materials[1]);
    base->UIWidget::SetMainTexture(nullptr);
    EXPECT_EQ(CountReports(kLogTypeError, "TestQuadWidget has no material"), 1) << ReportText();
    EXPECT_EQ(CountReports(kLogTypeError, "TestQuadWidget has no main texture"), 1);
    EXPECT_EQ(w->GetMaterial(), m_Materials[0]);

    // Bounds of a subtree whose widgets are all disabled: a zero box at its position.
    api::GameObject* group = UIToolkitTools::CreateChildObject(panel->get_gameObject());
    group->get_transform()->set_position(Vector3(5, 6, 0));
    TestQuadWidget* hidden = MakeWidget(group, 0, 0);
    hidden->set_enabled(false);
    api::Bounds world = Toolkit::UIToolkitMath::WorldWidgetBounds(group->get_transform());
    EXPECT_EQ(world.get_center().x, 5.0f);
    EXPECT_EQ(world.get_size().x, 0.0f);
    api::Bounds local = Toolkit::UIToolkitMath::LocalWidgetBounds(group->get_transform());
    EXPECT_EQ(local.get_size().x, 0.0f);
    local = Toolkit::UIToolkitMath::LocalWidgetBounds(group->get_transform(), true);
    EXPECT_EQ(local.get_size().x, 100.0f);
    hidden->set_enabled(true);
    world = Toolkit::UIToolkitMath::WorldWidgetBounds(group->get_transform());
    EXPECT_EQ(world.get_min().x, 5.0f - 50.0f);
    EXPECT_EQ(world.get_max().y, 6.0f + 50.0f);
}

TEST_F(ToolkitPanelTest, LocateForFromStartAddsAPanelAtTheRootAndMovesWidgetLayers)
{
    api::GameObject* root = api::GameObject::Create(PanelText("Root"));
    root->set_layer(8);
    api::GameObject* middle = UIToolkitTools::CreateChildObject(root);
    middle->set_layer(0);
    TestQuadWidget* deep = MakeWidget(middle, 0, 0);
    deep->get_gameObject()->set_layer(0);
    // A subtree with its own panel keeps its layer.
    api::GameObject* other = UIToolkitTools::CreateChildObject(root);
    other->set_layer(3);
    other->AddComponent<UIPanel>();
    TestQuadWidget* inOther = MakeWidget(other, 0, 0);
    inOther->get_gameObject()->set_layer(3);
    // Before Start a widget only joins an existing panel.
    EXPECT_FALSE(UIToolkitTools::IsPresent(root->GetComponent<UIPanel>()));
    Frame();
    UIPanel* added = root->GetComponent<UIPanel>();
    ASSERT_TRUE(UIToolkitTools::IsPresent(added));
    EXPECT_EQ(deep->GetPanel(), added);
    EXPECT_EQ(deep->get_gameObject()->get_layer(), 8);
    EXPECT_EQ(inOther->get_gameObject()->get_layer(), 3);
    EXPECT_EQ(inOther->GetPanel(), other->GetComponent<UIPanel>());
    // A lone widget without a parent gets no panel.
    auto* lone = api::GameObject::Create(PanelText("Lone"))->AddComponent<TestQuadWidget>();
    Frame();
    EXPECT_EQ(lone->GetPanel(), nullptr);

    // Re-parenting under another panel: the widget follows after NotifyParentChanged.
    deep->get_transform()->set_parent(other->get_transform());
    UIToolkitTools::NotifyParentChanged(deep->get_gameObject());
    EXPECT_EQ(deep->GetPanel(), other->GetComponent<UIPanel>());
}

TEST_F(ToolkitPanelTest, ClipMovesPauseCullingAndClippedBatchesGetTheHalfPixelShift)
{
    UIPanel* panel = MakePanel("Panel");
    panel->SetClipMode(UIPanel::ClipMode::HardEdge);
    TestQuadWidget* w = MakeWidget(panel->get_gameObject(), 0, 0, Vector3(500, 0, 0));
    Frames(2);
    // The first move after start-up culls at once.
    panel->SetClipRect(Vector4(0, 0, 100, 100));
    Frame();
    EXPECT_FALSE(w->IsDrawn());
    EXPECT_TRUE(Batches().empty());

    // Two moves 0.1 s apart: culling stays off until 0.15 s after the second.
    panel->SetClipRect(Vector4(1, 0, 100, 100));
    Frame(0.1);
    EXPECT_TRUE(w->IsDrawn());
    panel->SetClipRect(Vector4(2, 0, 100, 100));
    Frame(0.1);
    EXPECT_TRUE(w->IsDrawn());
    Frame(0.04);
    EXPECT_TRUE(w->IsDrawn());
    Frame(0.02);
    EXPECT_FALSE(w->IsDrawn());

    // An edge-touching rectangle is visible: right edge at clipMin x.
    w->get_transform()->set_localPosition(Vector3(-48 - 50, 0, 0));
    Frame();
    EXPECT_TRUE(w->IsDrawn());
    w->get_transform()->set_localPosition(Vector3(-49 - 50, 0, 0));
    Frame();
    EXPECT_FALSE(w->IsDrawn());

    // Platform 2: a batch clipped at (0, 0) receives centre (-0.5, 0.5).
    w->get_transform()->set_localPosition(Vector3(0, 0, 0));
    panel->SetClipRect(Vector4(0, 0, 100, 100));
    Frames(3, 0.2);
    ASSERT_EQ(Batches().size(), 1u);
    SetPlatform(2);
    Frame();
    EXPECT_EQ(Batches()[0]->GetClipRect().x, -0.5f);
    EXPECT_EQ(Batches()[0]->GetClipRect().y, 0.5f);
    EXPECT_EQ(Batches()[0]->GetClipRect().z, 50.0f);
    SetPlatform(kDevicePlatform);
    Frame();
    EXPECT_EQ(Batches()[0]->GetClipRect().x, 0.0f);

    // Panel alpha: clamped, and an equal value flags nothing.
    panel->SetAlpha(1.7f);
    EXPECT_EQ(panel->GetAlpha(), 1.0f);
}

TEST_F(ToolkitPanelTest, DepthToolsCollidersAndChildWidgets)
{
    // Depths are compacted over every loaded widget: only this test's own take part (level 0 holds widgets of
    // its own, switched off).
    // (a widget below another one's object goes with it).
    for (UIWidget* loaded : UIToolkitTools::CollectLoaded<UIWidget>())
        if (UIToolkitTools::IsPresent(loaded))
            api::Object::DestroyImmediate(loaded->get_gameObject());
    UIPanel* panel = MakePanel("Panel");
    api::GameObject* root = panel->get_gameObject();
    EXPECT_EQ(UIToolkitTools::NextFreeDepth(root), 0);
    for (int order : {3, 3, 10, 12})
        MakeWidget(root, 0, order);
    EXPECT_EQ(UIToolkitTools::NextFreeDepth(root), 13);
    UIToolkitTools::CompactWidgetDepths();
    std::vector<int> orders;
    for (int i = 0; i < root->get_transform()->get_childCount(); ++i)
        orders.push_back(root->get_transform()->GetChild(i)->GetComponent<UIWidget>()->GetDrawOrder());
    EXPECT_EQ(orders, (std::vector<int>{0, 0, 1, 2}));

    // A child widget: named after its type, 100 × 100, in front of its siblings.
    auto* child = UIToolkitTools::CreateChildWidget<TestQuadWidget>(root);
    EXPECT_EQ(scripthost::StringToUtf8(child->get_gameObject()->get_name()), "TestQuadWidget");
    EXPECT_EQ(child->GetDrawOrder(), 3);
    EXPECT_EQ(scripthost::StringToUtf8(UIToolkitTools::ShortTypeName<api::GameObject>()), "GameObject");
    EXPECT_EQ(scripthost::StringToUtf8(UIToolkitTools::ShortTypeName(static_cast<scripthost::ManagedObject*>(nullptr))),
              Toolkit::NullObjectNameText);

    // Panels shift panel orders only.
    EXPECT_EQ(UIToolkitTools::ShiftDepth(root, 5), 1);
    EXPECT_EQ(panel->GetDrawOrder(), 5);
    EXPECT_EQ(child->GetDrawOrder(), 3);
    UIToolkitTools::RaiseToFront(child->get_gameObject());
    EXPECT_EQ(child->GetDrawOrder(), 3); // compacted back behind nothing new

    // A trigger box fitted to the widgets, with no depth.
    child->SetWidth(40);
    child->get_transform()->set_localPosition(Vector3(0, 0, 0));
    api::BoxCollider* box = UIToolkitTools::EnsureBoxCollider(child->get_gameObject());
    ASSERT_TRUE(UIToolkitTools::IsPresent(box));
    EXPECT_EQ(box->get_size().x, 40.0f);
    EXPECT_EQ(box->get_size().y, 100.0f);
    EXPECT_EQ(box->get_size().z, 0.0f);
    EXPECT_TRUE(child->HasBoxCollider());
    child->resizeColliderOnChange = true;
    child->SetHeight(30);
    EXPECT_EQ(box->get_size().y, 30.0f);

    // Pixel snapping rounds positions and resets widget scales.
    child->get_transform()->set_localPosition(Vector3(1.5f, 2.4f, 0.6f));
    child->get_transform()->set_localScale(Vector3(-3, 2, 1));
    UIToolkitTools::SnapHierarchyToPixels(root->get_transform());
    EXPECT_EQ(child->get_transform()->get_localPosition().x, 2.0f);
    EXPECT_EQ(child->get_transform()->get_localPosition().y, 2.0f);
    EXPECT_EQ(child->get_transform()->get_localScale().x, -1.0f);
}

TEST_F(ToolkitPanelTest, AnimatedAlphaAndColourReachWidgetAndPanel)
{
    UIPanel* panel = MakePanel("Panel");
    TestQuadWidget* w = MakeWidget(panel->get_gameObject(), 0, 0);
    auto* fade = panel->get_gameObject()->AddComponent<Toolkit::UIAnimatedAlpha>();
    auto* both = w->get_gameObject()->AddComponent<Toolkit::UIAnimatedAlpha>();
    auto* tint = w->get_gameObject()->AddComponent<Toolkit::UIAnimatedColor>();
    fade->alpha = 0.5f;
    both->alpha = 0.8f;
    tint->color = api::Color(0, 1, 0, 0.8f);
    Frames(2);
    EXPECT_EQ(panel->GetAlpha(), 0.5f);
    EXPECT_EQ(w->GetColor().g, 1.0f);
    EXPECT_FLOAT_EQ(w->EffectiveAlpha(), 0.4f);

    // Without a widget the colour animator does nothing.
    auto* stray = api::GameObject::Create(PanelText("Stray"))->AddComponent<Toolkit::UIAnimatedColor>();
    Frame();
    EXPECT_EQ(stray->targetWidget, nullptr);
    EXPECT_EQ(CountReports(kLogTypeException, ""), 0);
}

TEST_F(ToolkitPanelTest, TheClipboardGoesThroughTheSystemCopyBuffer)
{
    // From an empty buffer an empty text round-trips.
    api::GUIUtility::set_systemCopyBuffer(PanelText(""));
    UIToolkitTools::SetClipboardText(PanelText(""));
    EXPECT_EQ(scripthost::StringToUtf8(UIToolkitTools::GetClipboardText()), "");
    UIToolkitTools::SetClipboardText(PanelText("Score: 42"));
    EXPECT_EQ(scripthost::StringToUtf8(UIToolkitTools::GetClipboardText()), "Score: 42");
    EXPECT_EQ(scripthost::StringToUtf8(api::GUIUtility::get_systemCopyBuffer()), "Score: 42");
    api::GUIUtility::set_systemCopyBuffer(PanelText("pasted"));
    EXPECT_EQ(scripthost::StringToUtf8(UIToolkitTools::GetClipboardText()), "pasted");
    // An empty text copies nothing.
    UIToolkitTools::SetClipboardText(PanelText(""));
    EXPECT_EQ(scripthost::StringToUtf8(api::GUIUtility::get_systemCopyBuffer()), "pasted");
}
} // namespace

namespace
{
TEST_F(ToolkitPanelTest, KeepInsideHonoursTheSoftEdgeAndAFaintWidgetIsNotDrawn)
{
    UIPanel* panel = MakePanel("Panel");
    panel->SetClipMode(UIPanel::ClipMode::SoftEdge);
    panel->SetClipRect(Vector4(0, 0, 100, 100));
    panel->SetClipFeather(api::Vector2(10, 10));
    api::GameObject* content = UIToolkitTools::CreateChildObject(panel->get_gameObject());
    TestQuadWidget* w = MakeWidget(content, 0, 0, Vector3(45, 0, 0));
    w->SetWidth(20);
    w->SetHeight(20);
    // The area shrinks by the feather: [-40, 40]; the content's right edge 55 moves back to 40.
    EXPECT_TRUE(panel->KeepInside(content->get_transform(), false));
    auto* spring = content->GetComponent<Toolkit::SpringPosition>();
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(spring->targetPosition.x, -15.0f);
    EXPECT_EQ(spring->springStrength, 13.0f);
    EXPECT_TRUE(panel->KeepInside(content->get_transform(), true));
    EXPECT_EQ(content->get_transform()->get_localPosition().x, -15.0f);
    EXPECT_FALSE(spring->get_enabled());
    EXPECT_FALSE(panel->KeepInside(content->get_transform(), true));

    // Alpha 0.0005 is not drawn; 0.5 fills the widget again on the next pass.
    panel->SetClipMode(UIPanel::ClipMode::Off);
    w->SetAlpha(0.0005f);
    Frames(2);
    EXPECT_FALSE(w->IsDrawn());
    EXPECT_TRUE(Batches().empty());
    const int fills = w->fills;
    w->SetAlpha(0.5f);
    Frame();
    EXPECT_TRUE(w->IsDrawn());
    EXPECT_EQ(w->fills, fills + 1);
    EXPECT_EQ(Batches().size(), 1u);

    // A forced pass at once, and a full rebuild makes new batch objects.
    UIDrawBatch* before = Batches()[0];
    UIPanel::ForceUpdateNow();
    ASSERT_EQ(Batches().size(), 1u);
    EXPECT_NE(Batches()[0], before);
}
} // namespace
