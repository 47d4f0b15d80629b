// Particles on Mesa's OpenGL ES 2.0: one camera frame of a billboard, a stretched particle and a mesh
// particle, drawn by their renderers through the device's dynamic buffer, reads back with each shape's
// coverage and colour.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Tests/ParticleSystem/Rendering/ParticleRenderingScene.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/MesaOrthoFrameTest.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class ParticleRenderingMesa : public MesaOrthoFrameTest
{
  protected:
    void StartScene() override { StartParticleRenderingScene(kFrameSize, kFrameSize); }
    void StopScene() override { StopParticleRenderingScene(); }
    // A renderer of one particle of that colour and size at (x, y, -10) in world space.
    ParticleSystemRenderer& MakeParticle(const char* name, int mode, Vector3f position, float size, ColorRGBA32 color)
    {
        GameObject* owner = MakeGameObjectFromCode(name);
        auto* system = static_cast<ParticleSystem*>(
            Object::Produce(ParticleSystem::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        system->Reset();
        owner->AddComponentInternal(system);
        system->GetReadOnlyState().moveWithTransform = false;
        auto* renderer = static_cast<ParticleSystemRenderer*>(
            Object::Produce(ParticleSystemRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->Reset();
        owner->AddComponentInternal(renderer);
        renderer->SetRenderMode(mode);
        renderer->SetMaxParticleSize(100.0f);
        ParticleSystemParticles& ps = system->GetParticles();
        ps.SetCount(1);
        ps.position[0] = position;
        ps.velocity[0] = ps.animatedVelocity[0] = Vector3f(0.0f, 0.0f, 0.0f);
        ps.rotation[0] = 0.0f;
        ps.size[0] = size;
        ps.color[0] = color;
        ps.randomSeed[0] = 1;
        ps.lifetime[0] = ps.startLifetime[0] = 1.0f;
        return *renderer;
    }
};
} // namespace

TEST_F(ParticleRenderingMesa, BillboardsStretchedAndMeshParticlesReadBackWithTheirCoverageAndColours)
{
    ASSERT_NO_FATAL_FAILURE(BindVertexColorProgram());

    // A unit square mesh from the particle's position.
    Mesh* square = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    square->AwakeAfterLoad(4);
    const Vector3f corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    square->SetVertices(corners, 4);
    const uint32_t triangles[6] = {0, 1, 2, 2, 1, 3};
    square->SetIndices(triangles, 6, 0, kMeshTopologyTriangles, 0);

    // Billboard: 8 x 8 around (-8, 8). Stretched: from (8, 8) back 8 along its velocity, 4 wide. Mesh: 6 x 6
    // from (-8, -8).
    ParticleSystemRenderer& billboard = MakeParticle("Billboard", kParticleRenderBillboard,
                                                     Vector3f(-8.0f, 8.0f, -10.0f), 8.0f, ColorRGBA32(255, 0, 0, 255));
    ParticleSystemRenderer& stretched = MakeParticle("Stretched", kParticleRenderStretched,
                                                     Vector3f(8.0f, 8.0f, -10.0f), 4.0f, ColorRGBA32(0, 255, 0, 255));
    static_cast<ParticleSystem*>(stretched.GetGameObject().FindComponentDerivedFrom(ParticleSystem::kClassID))
        ->GetParticles()
        .velocity[0] = Vector3f(1.0f, 0.0f, 0.0f);
    ParticleSystemRenderer& mesh =
        MakeParticle("Mesh", kParticleRenderMesh, Vector3f(-8.0f, -8.0f, -10.0f), 6.0f, ColorRGBA32(0, 0, 255, 255));
    mesh.SetMeshReference(0, PPtr<Mesh>(square));
    mesh.AwakeAfterLoad(4);

    billboard.Render(0, *m_ProgramOutput.channels);
    stretched.Render(0, *m_ProgramOutput.channels);
    mesh.Render(0, *m_ProgramOutput.channels);

    const RGBAImage image = ReadPixelsRGBA(0, 0, kFrameSize, kFrameSize);
    const uint8_t red[3] = {255, 0, 0};
    const uint8_t green[3] = {0, 255, 0};
    const uint8_t blue[3] = {0, 0, 255};
    EXPECT_EQ(Count(image, red), 64);
    EXPECT_EQ(Count(image, green), 32);
    EXPECT_EQ(Count(image, blue), 36);
    // Each where it belongs: the billboard's centre, the stretched quad's middle, the mesh's centre.
    EXPECT_EQ(image.At(8, 24)[0], 255);
    EXPECT_EQ(image.At(20, 24)[1], 255);
    EXPECT_EQ(image.At(11, 11)[2], 255);
    if (HasFailure())
        WritePNG("particle_frame.png", image);
}
