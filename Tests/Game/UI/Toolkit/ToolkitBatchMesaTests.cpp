// Draw batches in the started player's frames on Mesa's OpenGL ES 2.0: a hard-clipped and a soft-clipped
// batch show their vertex colours cut at the hard edge and ramping over the feather in the read-back pixels,
// and the GL calls show one indexed draw per batch, six indices per quad, in render-queue order.

#include "Game/UI/Toolkit/Core/GrowableList.h"
#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIDrawBatch.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using api::Vector2;
using api::Vector3;
using api::Vector4;
using Toolkit::GrowableList;
using Toolkit::UIDrawBatch;

constexpr int kLayer = 9;
constexpr int kHalf = ToolkitTestFixture::kScreenSize / 2;

// glDrawElements calls of the frame, forwarded to Mesa.
struct IndexedDraw
{
    GLenum mode;
    GLsizei count;
    GLenum type;
};
std::vector<IndexedDraw> g_Draws;
void(GL_APIENTRY* g_RealDrawElements)(GLenum, GLsizei, GLenum, const void*) = nullptr;
void GL_APIENTRY RecordDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    g_Draws.push_back({mode, count, type});
    g_RealDrawElements(mode, count, type, indices);
}

class ToolkitBatchMesaTest : public ToolkitTestFixture
{
  protected:
    ToolkitBatchMesaTest() : ToolkitTestFixture(Graphics::Mesa) {}

    void SetUp() override
    {
        ToolkitTestFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The level's camera: orthographic, one pixel per unit over [-32, 32], looking down +z, black.
        const RenderManager::CameraList& cameras = GetRenderManager().GetScreenCameras();
        ASSERT_EQ(cameras.size(), 1u);
        ::Camera& camera = *cameras[0].Resolve();
        Transform& transform = *camera.GetGameObject().GetTransformPtr();
        transform.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        transform.SetRotation(Quaternionf::identity);
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(static_cast<float>(kHalf));
        camera.SetNearClipPlane(0.1f);
        camera.SetFarClipPlane(100.0f);
        camera.StoreClearMode(kClearSolidColor);
        camera.StoreBackdropColour(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
        camera.StoreLayerMask(1u << kLayer);
        m_Material =
            api::Material::Create(api::Shader::Find(scripthost::NewStringFromUtf8(Toolkit::DefaultTextureShaderName)));
        m_Material->set_name(scripthost::NewStringFromUtf8("Batch test material"));
        m_MaterialHandle = scripthost::Heap::NewHandle(m_Material);
    }
    void TearDown() override
    {
        if (m_MaterialHandle != 0)
            scripthost::Heap::FreeHandle(m_MaterialHandle);
        ToolkitTestFixture::TearDown();
    }

    // A batch on its own object 10 units in front of the camera, with quads over [x0, x1] x [y0, y1] split
    // into `quads` columns, in one colour.
    UIDrawBatch* MakeBatch(float x0, float y0, float x1, float y1, api::Color32 colour, int quads = 1)
    {
        api::GameObject* owner = api::GameObject::Create(scripthost::NewStringFromUtf8("Batch"));
        owner->set_layer(kLayer);
        owner->get_transform()->set_position(Vector3(0.0f, 0.0f, 10.0f));
        UIDrawBatch* batch = owner->AddComponent<UIDrawBatch>();
        batch->SetBaseMaterial(m_Material);
        auto* positions = GrowableList<Vector3>::Create();
        auto* uvs = GrowableList<Vector2>::Create();
        auto* colors = GrowableList<api::Color32>::Create();
        scripthost::RootScope keep{reinterpret_cast<scripthost::ManagedObject* const*>(&positions), 1};
        scripthost::RootScope keepUV{reinterpret_cast<scripthost::ManagedObject* const*>(&uvs), 1};
        scripthost::RootScope keepColours{reinterpret_cast<scripthost::ManagedObject* const*>(&colors), 1};
        const float step = (x1 - x0) / static_cast<float>(quads);
        for (int q = 0; q < quads; ++q)
        {
            const float a = x0 + step * static_cast<float>(q);
            const float b = a + step;
            // Bottom-left, top-left, top-right, bottom-right.
            for (const Vector3& v : {Vector3(a, y0, 0), Vector3(a, y1, 0), Vector3(b, y1, 0), Vector3(b, y0, 0)})
            {
                positions->Append(v);
                uvs->Append(Vector2(0.5f, 0.5f));
                colors->Append(colour);
            }
        }
        batch->Upload(positions, nullptr, nullptr, uvs, colors);
        return batch;
    }

    api::Material* m_Material = nullptr;
    scripthost::GCHandle m_MaterialHandle = 0;
};

// Pixel centres of column x and row y in view units (y up, origin at the screen's centre).
float UnitX(int x)
{
    return static_cast<float>(x - kHalf) + 0.5f;
}
float UnitY(int y)
{
    return static_cast<float>(y - kHalf) + 0.5f;
}

TEST_F(ToolkitBatchMesaTest, HardAndSoftClipsCutAndFadeTheVertexColours)
{
    // Left: red over [-30, -2] x [-30, 30], hard-clipped to centre (-16, 0), half size (8, 20).
    UIDrawBatch* hard = MakeBatch(-30, -30, -2, 30, api::Color32(255, 0, 0, 255));
    hard->SetClipRect(Vector4(-16, 0, 8, 20));
    hard->SetClipMode(UIDrawBatch::ClipMode::HardEdge);
    // Right: green over [2, 30] x [-30, 30], soft-clipped to centre (16, 0), half size (12, 20), feather (0, 10):
    // cut at x 4 and 28, fading over the last 10 units towards y ±20.
    UIDrawBatch* soft = MakeBatch(2, -30, 30, 30, api::Color32(0, 255, 0, 255));
    soft->SetClipRect(Vector4(16, 0, 12, 20));
    soft->SetClipFeather(Vector2(0, 10));
    soft->SetClipMode(UIDrawBatch::ClipMode::SoftEdge);

    Frame();
    Frame();
    const RGBAImage& image = Presented();
    ASSERT_EQ(image.width, kScreenSize);
    EXPECT_EQ(CountReports(kLogTypeError, ""), 0) << ReportText();
    const auto expected = [&](int x, int y, uint8_t out[4])
    {
        const float ux = UnitX(x);
        const float uy = UnitY(y);
        out[0] = out[1] = out[2] = 0;
        out[3] = image.At(x, y)[3]; // destination alpha is whatever blending left
        if (ux > -24.0f && ux < -8.0f && uy > -20.0f && uy < 20.0f)
            out[0] = 255;
        if (ux > 4.0f && ux < 28.0f && uy > -20.0f && uy < 20.0f)
        {
            const float edge = std::min(1.0f, std::max(0.0f, (1.0f - std::fabs(uy) / 20.0f) * 2.0f));
            out[1] = static_cast<uint8_t>(std::lround(255.0f * edge));
        }
    };
    EXPECT_TRUE(ImageMatches(image, expected, 4, "toolkit_clipped_batches"));
    // The ramp itself: full inside 10 units of the centre, half at 15, nearly nothing at 19.5.
    const auto green = [&](float uy) { return image.At(kHalf + 16, static_cast<int>(uy + kHalf - 0.5f))[1]; };
    EXPECT_EQ(green(0.5f), 255);
    EXPECT_NEAR(green(15.5f), 114, 4);
    EXPECT_LT(green(19.5f), 20);
    EXPECT_EQ(image.At(kHalf + 16, kHalf + 25)[1], 0);
}

TEST_F(ToolkitBatchMesaTest, OneIndexedDrawPerBatchInRenderQueueOrder)
{
    // Created in one order, queued in another: 3 quads at offset 0, 1 quad at offset 2, 2 quads at offset 1.
    UIDrawBatch* three = MakeBatch(-30, -30, -10, -10, api::Color32(255, 0, 0, 255), 3);
    UIDrawBatch* one = MakeBatch(-5, -5, 5, 5, api::Color32(0, 255, 0, 255), 1);
    UIDrawBatch* two = MakeBatch(10, 10, 30, 30, api::Color32(0, 0, 255, 255), 2);
    one->SetQueueOffset(2);
    two->SetQueueOffset(1);
    EXPECT_EQ(three->GetRenderQueue(), 3000);
    EXPECT_EQ(two->GetRenderQueue(), 3001);
    EXPECT_EQ(one->GetRenderQueue(), 3002);
    Frame();

    const GLDispatchTable* mesa = &GetGL();
    GLDispatchTable recording = *mesa;
    g_RealDrawElements = mesa->glDrawElements;
    recording.glDrawElements = &RecordDrawElements;
    g_Draws.clear();
    SetGLDispatch(&recording);
    Frame();
    SetGLDispatch(mesa);

    ASSERT_EQ(g_Draws.size(), 3u);
    const GLsizei counts[3] = {18, 12, 6};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(g_Draws[i].mode, static_cast<GLenum>(GL_TRIANGLES)) << i;
        EXPECT_EQ(g_Draws[i].count, counts[i]) << i;
        EXPECT_EQ(g_Draws[i].type, static_cast<GLenum>(GL_UNSIGNED_SHORT)) << i;
    }
    const RGBAImage& image = Presented();
    EXPECT_EQ(image.At(kHalf - 20, kHalf - 20)[0], 255);
    EXPECT_EQ(image.At(kHalf, kHalf)[1], 255);
    EXPECT_EQ(image.At(kHalf + 20, kHalf + 20)[2], 255);
    if (HasFailure())
        WritePNG("toolkit_batch_order.png", image);
}
} // namespace
