// The sky on the recording device: a six-pass sky draws each face from a chunk of the dynamic vertex buffer with
// the face's own positions and texture coordinates, a missing chunk skips only its face, a sky that cannot draw
// still restores the matrices, and a camera's enabled Skybox component replaces the scene's sky.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Shaders/ShaderLanguage.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Graphics/ShaderAssetTestSupport.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
void AddSkyClasses()
{
    // The scene classes but NamedObject, which the shader assets register.
    AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(GameObject::kClassID, &GameObject::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Transform::kClassID, &Transform::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(Camera::kClassID, &Camera::RegisterClass, &Camera::InitializeClass, nullptr, nullptr);
    AddClassRegistration(Skybox::kClassID, &Skybox::RegisterClass, nullptr, nullptr, nullptr);
}

std::string SixPassSky()
{
    std::string text = "Shader \"Test/Sky\" { SubShader { ";
    for (int i = 0; i < 6; ++i)
        text += "Pass { ZWrite Off Color (" + std::to_string(i) + ", 0, 0, 1) } ";
    return text + "} }";
}

struct SkyVertexRecord
{
    float x, y, z, u, v;
};

class SkyboxDrawTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        // The sky's passes are fixed-function, which the devices emulate.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().hasFixedFunction = true;
        Lumaquill::ShaderLanguage::Initialize();
        m_Assets.Start(&AddSkyClasses);
        MakeRenderManager();
        GetRenderManager().StoreWindowArea(Rectf(0.0f, 0.0f, 64.0f, 64.0f));
        GameObject* owner = MakeGameObjectFromCode("Eye");
        m_Camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Camera->Reset();
        m_Camera->SetFarClipPlane(1000.0f);
        owner->AddComponentInternal(m_Camera);
        owner->Activate();
        m_Device.dynamicVBO.onDrawChunk = [this]()
        {
            std::vector<SkyVertexRecord> face(m_Device.dynamicVBO.releasedVertices);
            if (m_Device.dynamicVBO.vertexBytes.size() >= face.size() * sizeof(SkyVertexRecord))
                std::memcpy(face.data(), m_Device.dynamicVBO.vertexBytes.data(), face.size() * sizeof(SkyVertexRecord));
            m_Faces.push_back(face);
            m_Masks.push_back(m_Device.dynamicVBO.chunkChannelMask);
            m_Modes.push_back(m_Device.dynamicVBO.chunkRenderMode);
        };
    }
    void TearDown() override
    {
        m_Device.dynamicVBO.onDrawChunk = nullptr;
        DisposeRenderManager();
        m_Assets.Stop();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    GfxCapabilities m_SavedCaps;
    CombinerRecordingGfxDevice m_Device;
    ShaderAssetScene m_Assets;
    Camera* m_Camera = nullptr;
    std::vector<std::vector<SkyVertexRecord>> m_Faces;
    std::vector<uint32_t> m_Masks;
    std::vector<int> m_Modes;
};

TEST_F(SkyboxDrawTest, SixPassSkyDrawsEachFaceFromTheDynamicBufferWithItsOwnCoordinates)
{
    Material* sky = Material::CreateWithShader(m_Assets.MakeShader(SixPassSky()), 0);
    PaintSkyCube(sky, *m_Camera);
    ASSERT_EQ(m_Faces.size(), 6u);
    EXPECT_TRUE(m_Device.immediateVertices.empty());
    // The faces' first and third corners: position and (u, v).
    const SkyVertexRecord first[6] = {{-1, 1, 1, 0, 1},  {1, 1, -1, 0, 1},  {1, 1, 1, 0, 1},
                                      {-1, 1, -1, 0, 1}, {-1, 1, -1, 0, 1}, {-1, -1, 1, 0, 1}};
    const SkyVertexRecord third[6] = {{1, -1, 1, 1, 0},  {-1, -1, -1, 1, 0}, {1, -1, -1, 1, 0},
                                      {-1, -1, 1, 1, 0}, {1, 1, 1, 1, 0},    {1, -1, -1, 1, 0}};
    for (size_t face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        EXPECT_EQ(m_Masks[face], (1u << kVertexChannelVertex) | (1u << kVertexChannelTexCoord0));
        EXPECT_EQ(m_Modes[face], kDrawQuads);
        ASSERT_EQ(m_Faces[face].size(), 4u);
        for (const auto& [got, want] : {std::pair{m_Faces[face][0], first[face]}, {m_Faces[face][2], third[face]}})
        {
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.y, want.y);
            EXPECT_EQ(got.z, want.z);
            EXPECT_EQ(got.u, want.u);
            EXPECT_EQ(got.v, want.v);
        }
    }
}

TEST_F(SkyboxDrawTest, FacesWithoutAChunkAreSkippedAndTheMatricesComeBackInEveryCase)
{
    Matrix4x4f world, view, projection;
    world.SetTranslate(Vector3f(1, 2, 3));
    view.SetTranslate(Vector3f(4, 5, 6));
    projection.SetScale(Vector3f(2, 2, 2));
    m_Device.SetWorldMatrix(world);
    m_Device.SetViewMatrix(view);
    m_Device.SetProjectionMatrix(projection);
    auto expectMatricesKept = [&]()
    {
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_EQ(m_Device.GetWorldMatrix().GetPtr()[i], world.GetPtr()[i]);
            EXPECT_EQ(m_Device.GetViewMatrix().GetPtr()[i], view.GetPtr()[i]);
            EXPECT_EQ(m_Device.GetProjectionMatrix().GetPtr()[i], projection.GetPtr()[i]);
        }
    };
    m_Device.dynamicVBO.failGetChunk = true;
    PaintSkyCube(Material::CreateWithShader(m_Assets.MakeShader(SixPassSky()), 0), *m_Camera);
    EXPECT_TRUE(m_Faces.empty());
    expectMatricesKept();
    m_Device.dynamicVBO.failGetChunk = false;
    // A material without a shader draws nothing at all.
    Material* bare =
        static_cast<Material*>(Object::Produce(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    PaintSkyCube(bare, *m_Camera);
    PaintSkyCube(nullptr, *m_Camera);
    EXPECT_TRUE(m_Faces.empty());
    EXPECT_TRUE(m_Device.immediateVertices.empty());
    expectMatricesKept();
}

TEST_F(SkyboxDrawTest, AnEnabledSkyboxOnTheCameraReplacesTheScenesSky)
{
    // No render settings here: without its own sky the camera has none.
    EXPECT_EQ(FindCameraSkyMaterial(*m_Camera), nullptr);
    Material* own = Material::CreateWithShader(m_Assets.MakeShader(SixPassSky()), 0);
    auto* skybox = static_cast<Skybox*>(Object::Produce(Skybox::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    skybox->Reset();
    m_Camera->GetGameObject().AddComponentInternal(skybox);
    EXPECT_EQ(FindCameraSkyMaterial(*m_Camera), nullptr) << "a Skybox without a material";
    skybox->m_CustomSkybox = PPtr<Object>(own);
    EXPECT_EQ(Skybox::ResolveSkyMaterial(*skybox), own);
    EXPECT_EQ(FindCameraSkyMaterial(*m_Camera), own);
    skybox->SetEnabled(false);
    EXPECT_EQ(FindCameraSkyMaterial(*m_Camera), nullptr);
    // Something that is not a material resolves to none.
    skybox->SetEnabled(true);
    skybox->m_CustomSkybox = PPtr<Object>(m_Camera);
    EXPECT_EQ(Skybox::ResolveSkyMaterial(*skybox), nullptr);
}
} // namespace
