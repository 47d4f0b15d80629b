// Older particles, a line and a trail on Mesa's OpenGL ES 2.0: one camera frame drawn by their renderers
// through the device's dynamic buffer reads back with each one's coverage and colour.

#include "Tests/Particles/Rendering/OlderRenderingScene.h"
#include "Tests/Support/MesaOrthoFrameTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// Checks the three older renderers by the pixels they leave, not by recorded vertices. The two
// hooks build and remove the shared scene at the frame's size. The test fills an emitter, a line
// and a trail by hand, calls each Render directly, then counts the pixels of each colour and
// probes one pixel inside each shape. The shapes lie at one depth without overlapping, so none can
// hide another.
class OlderRenderingMesa : public MesaOrthoFrameTest
{
  protected:
    void StartScene() override { StartOlderRenderingScene(kFrameSize, kFrameSize); }
    void StopScene() override { StopOlderRenderingScene(); }
};
} // namespace

TEST_F(OlderRenderingMesa, AFrameOfParticlesALineAndATrailReadsBackWithTheirCoverageAndColours)
{
    // A fatal failure inside a helper only leaves the helper; the wrapper makes it end the test
    // before anything is drawn.
    ASSERT_NO_FATAL_FAILURE(BindVertexColorProgram());

    // Older particles: an 8 x 8 red billboard around (-8, 8).
    GameObject* effect = MakeGameObjectFromCode("effect");
    auto& emitter = AddOlderComponent<EllipsoidParticleEmitter>(*effect, [](EllipsoidParticleEmitter&) {});
    emitter.GetInfo().useWorldSpace = true;
    auto& particles =
        AddOlderComponent<ParticleRenderer>(*effect, [](ParticleRenderer& r) { r.m_MaxParticleSize = 100.0f; });
    Particle p;
    p.position = Vector3f(-8.0f, 8.0f, -10.0f);
    p.size = 8.0f;
    p.energy = p.startEnergy = 1.0f;
    p.color = ColorRGBA32(255, 0, 0, 255);
    emitter.GetParticles().push_back(p);

    // A green line from (2, -8) to (14, -8), 4 wide.
    GameObject* lineObject = MakeGameObjectFromCode("line");
    auto& line = AddOlderComponent<LineRenderer>(*lineObject, [](LineRenderer&) {});
    // No SetVertexCount comes first, so this relies on a freshly reset line holding two positions;
    // an index out of range is only logged.
    line.SetPosition(0, Vector3f(2.0f, -8.0f, -10.0f));
    line.SetPosition(1, Vector3f(14.0f, -8.0f, -10.0f));
    line.SetWidth(4.0f, 4.0f);
    line.SetColors(ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 255, 0, 255));

    // A blue trail recorded from (-14, -8) to (-2, -8), 4 wide.
    GameObject* trailObject = MakeGameObjectFromCode("trail");
    auto& trail = AddOlderComponent<TrailRenderer>(*trailObject,
                                                   [](TrailRenderer& t)
                                                   {
                                                       t.GetParameters().startWidth = t.GetParameters().endWidth = 4.0f;
                                                       // All five entries are blue, so blending between
                                                       // neighbours along the trail gives no other colour
                                                       // to miss in the count.
                                                       for (ColorRGBA32& c : t.GetColors().m_Color)
                                                           c = ColorRGBA32(0, 0, 255, 255);
                                                   });
    // The object has to be moved before each UpdateSceneNode, which records the point where the
    // object stands at that moment.
    trailObject->GetTransformPtr()->SetPosition(Vector3f(-14.0f, -8.0f, -10.0f));
    trail.UpdateSceneNode();
    trailObject->GetTransformPtr()->SetPosition(Vector3f(-2.0f, -8.0f, -10.0f));
    trail.UpdateSceneNode();
    ASSERT_EQ(2u, trail.GetPoints().size());

    particles.Render(*m_ProgramOutput.channels);
    line.Render(*m_ProgramOutput.channels);
    trail.Render(*m_ProgramOutput.channels);

    const RGBAImage image = ReadPixelsRGBA(0, 0, kFrameSize, kFrameSize);
    const uint8_t red[3] = {255, 0, 0};
    const uint8_t green[3] = {0, 255, 0};
    const uint8_t blue[3] = {0, 0, 255};
    // World (x, y) lands on pixel (x + 16, y + 16), rows counted from the bottom. The edges fall
    // between pixels, so the counts are the plain areas: 8 x 8 = 64 and 12 x 4 = 48.
    EXPECT_EQ(Count(image, red), 64);
    EXPECT_EQ(Count(image, green), 48);
    EXPECT_EQ(Count(image, blue), 48);
    // Each where it belongs.
    EXPECT_EQ(image.At(8, 24)[0], 255);
    EXPECT_EQ(image.At(24, 8)[1], 255);
    EXPECT_EQ(image.At(8, 8)[2], 255);
    if (HasFailure())
        WritePNG("older_particles_frame.png", image);
}
