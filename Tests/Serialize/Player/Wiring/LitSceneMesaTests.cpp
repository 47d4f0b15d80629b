// A lit scene through the started player's real frames on Mesa's OpenGL ES 2.0: level 0 as the content builder
// writes it (its render settings with the ambient light and the six-sided sky, the built-in "Diffuse"), a
// directional and two point lights over three quads, drawn by the forward and by the vertex-lit path. The pixels
// read back match the colours computed here from the lighting formulas; quads that ignore depth show the loops'
// draw orders (opaque nearest first, transparent farthest first); the sky's faces come each from its own pass.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/RenderSurfacesGLES20.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/ZorvaEngineScriptModule.h"
#include "Runtime/Serialize/Player/LevelLoading.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Serialize/Player/QualitySettings.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"
#include "Tests/Serialize/Player/Wiring/StartedPlayerOnMesaTest.h"
#include "Tests/Support/PlayerDataFolderTest.h"
#include "Tests/Support/ScriptModuleFolder.h"
#include "Tests/Support/TestGameObjects.h"
#include "Tools/ContentBuilder/RenderSettingsContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr int kLitWindow = kMesaPlayerWindow;
constexpr int kLitLayer = 11;

// The vertex colour with no depth test: what shows is what was drawn last. Opaque or transparent by the queue
// tag; quads of one material differ by their vertex colours, so that only their distances order them.
std::string FlatShader(const char* name, const char* queue)
{
    return std::string("Shader \"") + name + "\" { SubShader { Tags { \"Queue\" = \"" + queue +
           "\" } Pass { ZTest Always ZWrite Off Cull Off Program \"vp\" { SubProgram \"gles \" { "
           "\"!!GLES#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesColor;\nuniform mat4 "
           "glstate_matrix_mvp;\nvarying lowp vec4 colour;\nvoid main() {\n  gl_Position = glstate_matrix_mvp * "
           "_glesVertex;\n  colour = _glesColor;\n}\n#endif\n#ifdef FRAGMENT\nvarying lowp vec4 colour;\nvoid main() "
           "{\n  gl_FragColor = colour;\n}\n#endif\n\" } } } } }";
}

// Six passes, pass i writing (u, v, i / 5): each sky face shows which pass drew it and with which coordinates.
std::string SixFaceSkyShader()
{
    std::string text = "Shader \"Test/SkyFaces\" { SubShader { ";
    for (int i = 0; i < 6; ++i)
        text += "Pass { ZWrite Off Cull Off Program \"vp\" { SubProgram \"gles \" { \"!!GLES#ifdef VERTEX\nattribute "
                "vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\nvarying "
                "mediump vec2 uv;\nvoid main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n  uv = "
                "_glesMultiTexCoord0.xy;\n}\n#endif\n#ifdef FRAGMENT\nvarying mediump vec2 uv;\nvoid main() {\n  "
                "gl_FragColor = vec4(uv, " +
                std::to_string(i) + ".0 / 5.0, 1.0);\n}\n#endif\n\" } } } ";
    return text + "} }";
}

struct PointLightSpec
{
    Vector3f position;
    float range;
    ColorRGBAf colour;
};

struct QuadSpec
{
    const char* name;
    float x0, y0, x1, y1; // world rectangle at z = 10, facing the camera
    ColorRGBAf colour;
};

// The lights and quads: quad A sees the directional light only, B and C one point light each as well.
const Vector3f kSunDirection(0.6f, 0.0f, 0.8f); // where the sun shines to (its forward axis)
const ColorRGBAf kSunColour(0.8f, 0.7f, 0.6f, 1.0f);
constexpr float kSunIntensity = 0.5f;
const PointLightSpec kPointLights[2] = {{Vector3f(0.0f, 8.0f, 7.0f), 6.0f, ColorRGBAf(1.0f, 0.2f, 0.1f, 1.0f)},
                                        {Vector3f(0.0f, -8.0f, 7.0f), 6.0f, ColorRGBAf(0.1f, 0.3f, 1.0f, 1.0f)}};
constexpr float kPointIntensity = 1.0f;
const QuadSpec kQuads[3] = {{"A", -12.0f, -2.0f, -8.0f, 2.0f, ColorRGBAf(0.9f, 0.9f, 0.9f, 1.0f)},
                            {"B", -2.0f, 6.0f, 2.0f, 10.0f, ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f)},
                            {"C", -2.0f, -10.0f, 2.0f, -6.0f, ColorRGBAf(0.7f, 0.9f, 0.7f, 1.0f)}};
constexpr float kQuadZ = 10.0f;

// The light attenuation profile over the squared normalised distance, before its fade at 0.64.
float PointFalloff(float squaredNormalisedDistance)
{
    return 1.0f / (1.0f + 25.0f * squaredNormalisedDistance);
}

float Clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

class LitSceneMesaTest : public StartedPlayerOnMesaTest
{
  protected:
    void SetUp() override { StartPlayerOnMesa("zorva-lit-scene"); }

    // The level's camera: orthographic over [-16, 16] at the origin looking down +z, one pixel per unit, clearing
    // with the sky, seeing the test layer only.
    Camera& SetUpCamera(int renderingPath)
    {
        Camera& camera = *GetRenderManager().GetScreenCameras()[0].Resolve();
        Transform& transform = *camera.GetGameObject().GetTransformPtr();
        transform.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        transform.SetRotation(Quaternionf::identity);
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(16.0f);
        camera.SetNearClipPlane(0.1f);
        camera.SetFarClipPlane(100.0f);
        camera.StoreClearMode(kClearSkybox);
        camera.StoreLayerMask(1u << kLitLayer);
        camera.SetRenderingPath(renderingPath);
        return camera;
    }

    // The level's sun turned to shine along kSunDirection, and two point lights.
    void SetUpLights()
    {
        GameObject* sunObject = FindGameObjectNamed("Directional Light");
        ASSERT_NE(sunObject, nullptr);
        Light* sun = static_cast<Light*>(sunObject->FindComponentOfExactClass(Light::kClassID));
        ASSERT_NE(sun, nullptr);
        // Forward (0, 0, 1) turned about y by atan2(0.6, 0.8).
        const float half = 0.5f * std::atan2(kSunDirection.x, kSunDirection.z);
        sunObject->GetTransformPtr()->SetRotation(Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half)));
        sun->SetColor(kSunColour);
        sun->SetIntensity(kSunIntensity);
        for (const PointLightSpec& spec : kPointLights)
        {
            GameObject* owner = MakeGameObjectFromCode("Point Light");
            owner->GetTransformPtr()->SetPosition(spec.position);
            Light* light = static_cast<Light*>(AddComponent(*owner, Light::kClassID));
            ASSERT_NE(light, nullptr);
            light->SetType(LightKind::Point);
            light->SetRange(spec.range);
            light->SetColor(spec.colour);
            light->SetIntensity(kPointIntensity);
        }
        // Room for both point lights per pixel.
        QualitySettings* quality = GetQualitySettingsPtr();
        ASSERT_NE(quality, nullptr);
        quality->GetQualitySettingsForEditing()[static_cast<size_t>(quality->GetCurrentIndex())].pixelLightCount = 4;
    }

    static Mesh* MakeQuadMesh(float x0, float y0, float x1, float y1, const ColorRGBAf* vertexColour = nullptr)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->Reset();
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        const Vector3f vertices[4] = {Vector3f(x0, y0, 0), Vector3f(x1, y0, 0), Vector3f(x1, y1, 0),
                                      Vector3f(x0, y1, 0)};
        const Vector3f normals[4] = {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1)};
        const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
        mesh->SetVertices(vertices, 4);
        mesh->SetNormals(normals, 4);
        mesh->SetUv(0, uvs, 4);
        if (vertexColour != nullptr)
        {
            const ColorRGBAf colours[4] = {*vertexColour, *vertexColour, *vertexColour, *vertexColour};
            mesh->SetColors(colours, 4);
        }
        mesh->SetSubMeshCount(1);
        // Clockwise as the camera sees them: the front faces.
        const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
        mesh->SetIndices(indices, 6, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
        mesh->RecalculateBounds();
        return mesh;
    }

    // A quad on the test layer at depth z with a material of the shader in the colour.
    void MakeQuad(const char* name, float x0, float y0, float x1, float y1, float z, Shader* shader,
                  const ColorRGBAf& colour)
    {
        Material* material = Material::CreateWithShader(shader, 0);
        material->SetColor(Lumaquill::FastPropertyName::Make("_Color"), colour);
        MakeQuadWithMaterial(name, MakeQuadMesh(x0, y0, x1, y1), z, material);
    }
    void MakeQuadWithMaterial(const char* name, Mesh* mesh, float z, Material* material)
    {
        GameObject* owner = MakeGameObjectFromCode(name);
        owner->SetLayer(kLitLayer);
        owner->GetTransformPtr()->SetPosition(Vector3f(0.0f, 0.0f, z));
        auto* filter = static_cast<MeshFilter*>(AddComponent(*owner, MeshFilter::kClassID));
        filter->m_Mesh = PPtr<Mesh>(mesh);
        auto* renderer = static_cast<MeshRenderer*>(AddComponent(*owner, MeshRenderer::kClassID));
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Material>(material));
    }

    Shader* MakeShader(const std::string& text)
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetScriptText(core::string(text.c_str(), text.size()));
        return shader;
    }

    void MakeLitQuads()
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        ASSERT_NE(mapper, nullptr);
        Shader* diffuse = mapper->FindShader("Diffuse");
        ASSERT_NE(diffuse, nullptr);
        for (const QuadSpec& quad : kQuads)
            MakeQuad(quad.name, quad.x0, quad.y0, quad.x1, quad.y1, kQuadZ, diffuse, quad.colour);
    }

    // The world point seen at the centre of pixel (x, y) on the quads' plane.
    static Vector3f PixelToWorld(int x, int y)
    {
        return Vector3f(static_cast<float>(x) + 0.5f - 16.0f, static_cast<float>(y) + 0.5f - 16.0f, kQuadZ);
    }

    static ColorRGBAf Ambient() { return GetRenderSettingsPtr()->m_AmbientLight; }

    // The lit colour of a quad with normal (0, 0, -1) at the world point: albedo x (ambient + 2 x the lights'
    // colour x N.L x attenuation). Per pixel the point lights' attenuation is the lookup profile at the pixel;
    // per vertex it is 1 / (1 + 25 d^2 / r^2) at the corners, the same at each corner of these quads.
    static void ExpectedLitColour(const QuadSpec& quad, const Vector3f& world, bool perVertex, float out[3])
    {
        const Vector3f normal(0.0f, 0.0f, -1.0f);
        const Vector3f toSun = -kSunDirection;
        const float sunLight = std::max(0.0f, Dot(normal, toSun)) * kSunIntensity;
        const ColorRGBAf ambient = Ambient();
        float light[3] = {ambient.r + 2.0f * kSunColour.r * sunLight, ambient.g + 2.0f * kSunColour.g * sunLight,
                          ambient.b + 2.0f * kSunColour.b * sunLight};
        for (const PointLightSpec& spec : kPointLights)
        {
            const Vector3f at = perVertex ? Vector3f(quad.x0, quad.y0, kQuadZ) : world;
            const Vector3f toLight = spec.position - at;
            const float squared = Dot(toLight, toLight) / (spec.range * spec.range);
            if (squared >= 1.0f)
                continue;
            const float ndotl = std::max(0.0f, Dot(normal, toLight) / std::sqrt(Dot(toLight, toLight)));
            const float strength = 2.0f * ndotl * PointFalloff(squared) * kPointIntensity;
            light[0] += spec.colour.r * strength;
            light[1] += spec.colour.g * strength;
            light[2] += spec.colour.b * strength;
        }
        const float albedo[3] = {quad.colour.r, quad.colour.g, quad.colour.b};
        for (int c = 0; c < 3; ++c)
            out[c] = Clamp01(albedo[c] * light[c]);
    }

    // Every pixel inside each quad (a pixel's margin left at the edges) within the tolerance of the lighting
    // formulas; the image goes to a PNG on a mismatch.
    void ExpectLitQuads(const RGBAImage& image, bool perVertex, int tolerance, const char* pngName)
    {
        int checked = 0;
        for (const QuadSpec& quad : kQuads)
            for (int y = 0; y < kLitWindow; ++y)
                for (int x = 0; x < kLitWindow; ++x)
                {
                    const Vector3f world = PixelToWorld(x, y);
                    if (world.x < quad.x0 + 1.0f || world.x > quad.x1 - 1.0f || world.y < quad.y0 + 1.0f ||
                        world.y > quad.y1 - 1.0f)
                        continue;
                    float expected[3];
                    ExpectedLitColour(quad, world, perVertex, expected);
                    const uint8_t* p = image.At(x, y);
                    for (int c = 0; c < 3; ++c)
                        EXPECT_NEAR(p[c], expected[c] * 255.0f, tolerance)
                            << "quad " << quad.name << " pixel (" << x << ", " << y << ") channel " << c;
                    ++checked;
                }
        EXPECT_EQ(checked, 3 * 2 * 2);
        if (HasFailure())
            WritePNG(pngName, image);
    }

    // Around the quads the level's sky, not the camera's background colour: pale blue between the horizon and
    // the zenith.
    static void ExpectSky(const uint8_t* pixel)
    {
        EXPECT_GT(pixel[2], 200);
        EXPECT_GT(pixel[2], pixel[0]);
        EXPECT_GE(pixel[1], pixel[0]);
    }
};

TEST_F(LitSceneMesaTest, LevelRenderSettingsHoldTheAmbientLightAndTheSixSidedSky)
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    ASSERT_NE(settings, nullptr);
    const ColorRGBAf ambient = GetLevel0AmbientLight();
    EXPECT_EQ(settings->m_AmbientLight.r, ambient.r);
    EXPECT_EQ(settings->m_AmbientLight.b, ambient.b);
    const Material* sky = dynamic_cast<Material*>(settings->m_SkyboxMaterial.Resolve());
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(sky->GetShader(), nullptr);
    EXPECT_STREQ(sky->GetShader()->GetName(), "RenderFX/Skybox");
    ScriptMapper* mapper = GetScriptMapperPtr();
    ASSERT_NE(mapper, nullptr);
    for (const char* name : {"Hidden/BlitCopy", "RenderFX/Skybox Cubed", "Diffuse"})
        EXPECT_NE(mapper->FindShader(name), nullptr) << name;
}

TEST_F(LitSceneMesaTest, ForwardPathLightsPerPixelOverTheSky)
{
    SetUpCamera(kRenderPathForward);
    ASSERT_NO_FATAL_FAILURE(SetUpLights());
    ASSERT_NO_FATAL_FAILURE(MakeLitQuads());
    ASSERT_TRUE(PlayerLoop());
    ASSERT_TRUE(PlayerLoop());
    const RGBAImage& image = m_Shell.presented;
    ASSERT_EQ(image.width, kLitWindow);
    ExpectLitQuads(image, false, 4, "lit_scene_forward.png");
    ExpectSky(image.At(28, 28));
}

TEST_F(LitSceneMesaTest, VertexLitPathLightsPerVertexOverTheSky)
{
    SetUpCamera(kRenderPathVertexLit);
    ASSERT_NO_FATAL_FAILURE(SetUpLights());
    ASSERT_NO_FATAL_FAILURE(MakeLitQuads());
    ASSERT_TRUE(PlayerLoop());
    ASSERT_TRUE(PlayerLoop());
    const RGBAImage& image = m_Shell.presented;
    ASSERT_EQ(image.width, kLitWindow);
    ExpectLitQuads(image, true, 4, "lit_scene_vertex_lit.png");
    ExpectSky(image.At(28, 28));
}

TEST_F(LitSceneMesaTest, OpaqueDrawsNearestFirstAndTransparentFarthestFirstInBothPaths)
{
    Material* opaque = Material::CreateWithShader(MakeShader(FlatShader("Test/FlatOpaque", "Geometry")), 0);
    Material* transparent =
        Material::CreateWithShader(MakeShader(FlatShader("Test/FlatTransparent", "Transparent")), 0);
    const ColorRGBAf red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), white(1, 1, 1, 1);
    // Left half: opaque quads overlapping at x in [-8, -4]; right half: transparent ones at x in [4, 8].
    MakeQuadWithMaterial("Near opaque", MakeQuadMesh(-12, -4, -4, 4, &red), 5.0f, opaque);
    MakeQuadWithMaterial("Far opaque", MakeQuadMesh(-8, -4, 0, 4, &green), 20.0f, opaque);
    MakeQuadWithMaterial("Near transparent", MakeQuadMesh(4, -4, 12, 4, &blue), 5.0f, transparent);
    MakeQuadWithMaterial("Far transparent", MakeQuadMesh(0, -4, 8, 4, &white), 20.0f, transparent);
    for (int path : {kRenderPathForward, kRenderPathVertexLit})
    {
        // A solid background: the sky, drawn after the opaque objects, covers what writes no depth.
        SetUpCamera(path).StoreClearMode(kClearSolidColor);
        ASSERT_TRUE(PlayerLoop());
        const RGBAImage& image = m_Shell.presented;
        ASSERT_EQ(image.width, kLitWindow);
        // The overlaps show the quad drawn last: the far opaque one, the near transparent one.
        const uint8_t* opaqueOverlap = image.At(10, 16);
        EXPECT_EQ(opaqueOverlap[1], 255) << "path " << path;
        EXPECT_EQ(opaqueOverlap[0], 0) << "path " << path;
        const uint8_t* transparentOverlap = image.At(21, 16);
        EXPECT_EQ(transparentOverlap[2], 255) << "path " << path;
        EXPECT_EQ(transparentOverlap[0], 0) << "path " << path;
        // Outside the overlaps each quad shows alone.
        EXPECT_EQ(image.At(6, 16)[0], 255);
        EXPECT_EQ(image.At(26, 16)[2], 255);
        if (HasFailure())
            WritePNG("lit_scene_order_" + std::to_string(path) + ".png", image);
    }
}

TEST_F(LitSceneMesaTest, EachSkyFaceIsDrawnByItsOwnPassWithItsOwnCoordinates)
{
    Camera& camera = SetUpCamera(kRenderPathForward);
    camera.SetOrthographic(false);
    camera.SetFieldOfView(90.0f);
    Material* sky = Material::CreateWithShader(MakeShader(SixFaceSkyShader()), 0);
    // The camera's own sky replaces the scene's.
    Skybox* skybox = static_cast<Skybox*>(AddComponent(camera.GetGameObject(), Skybox::kClassID));
    ASSERT_NE(skybox, nullptr);
    skybox->m_CustomSkybox = PPtr<Object>(sky);
    // Looking at each face's centre: (view direction, the face), with the face's u growing to the right of the
    // image and v upwards (the side faces), read at the pixels left and right of and above and below the centre.
    struct View
    {
        Quaternionf rotation;
        int face;
    };
    const float s = std::sqrt(0.5f);
    const View views[] = {
        {Quaternionf::identity, 0},    // +z
        {Quaternionf(0, 1, 0, 0), 1},  // -z
        {Quaternionf(0, s, 0, s), 2},  // +x
        {Quaternionf(0, -s, 0, s), 3}, // -x
    };
    for (const View& view : views)
    {
        camera.GetGameObject().GetTransformPtr()->SetRotation(view.rotation);
        ASSERT_TRUE(PlayerLoop());
        const RGBAImage& image = m_Shell.presented;
        ASSERT_EQ(image.width, kLitWindow);
        const uint8_t* centre = image.At(16, 16);
        EXPECT_NEAR(centre[2], view.face * 51, 2) << "face " << view.face;
        EXPECT_NEAR(centre[0], 128, 8) << "face " << view.face;
        EXPECT_NEAR(centre[1], 128, 8) << "face " << view.face;
        EXPECT_LT(image.At(4, 16)[0], image.At(28, 16)[0]) << "u grows to the right on face " << view.face;
        EXPECT_LT(image.At(16, 4)[1], image.At(16, 28)[1]) << "v grows upwards on face " << view.face;
        if (HasFailure())
            WritePNG("lit_scene_sky_face_" + std::to_string(view.face) + ".png", image);
    }
}
} // namespace

namespace
{
TEST_F(LitSceneMesaTest, TheCubeMapSkyShowsTheCubeFaceInEachDirection)
{
    Camera& camera = SetUpCamera(kRenderPathForward);
    camera.SetOrthographic(false);
    camera.SetFieldOfView(90.0f);
    ScriptMapper* mapper = GetScriptMapperPtr();
    ASSERT_NE(mapper, nullptr);
    Shader* cubed = mapper->FindShader("RenderFX/Skybox Cubed");
    ASSERT_NE(cubed, nullptr);
    // Faces +x, -x, +y, -y, +z, -z in distinct colours.
    const uint8_t colours[6][3] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 200, 0}, {0, 200, 200}, {200, 0, 200}};
    Cubemap* cube = static_cast<Cubemap*>(Object::Produce(Cubemap::kClassID, 0, kMemTexture, kCreateObjectDefault));
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, 0, Cubemap::kFaceCount));
    for (int face = 0; face < Cubemap::kFaceCount; ++face)
    {
        uint8_t* texels = cube->GetRawImageData(face);
        ASSERT_NE(texels, nullptr);
        for (int i = 0; i < 16; ++i)
        {
            texels[i * 4 + 0] = colours[face][0];
            texels[i * 4 + 1] = colours[face][1];
            texels[i * 4 + 2] = colours[face][2];
            texels[i * 4 + 3] = 255;
        }
    }
    cube->UpdateImageDataDontTouchMipmap();
    Material* sky = Material::CreateWithShader(cubed, 0);
    sky->SetTexture(Lumaquill::FastPropertyName::Make("_Tex"), cube);
    Skybox* skybox = static_cast<Skybox*>(AddComponent(camera.GetGameObject(), Skybox::kClassID));
    ASSERT_NE(skybox, nullptr);
    skybox->m_CustomSkybox = PPtr<Object>(sky);
    const float s = std::sqrt(0.5f);
    // (camera rotation, the face it looks at): +z, +x, -x, -z.
    const std::pair<Quaternionf, int> views[] = {{Quaternionf::identity, 4},
                                                 {Quaternionf(0, s, 0, s), 0},
                                                 {Quaternionf(0, -s, 0, s), 1},
                                                 {Quaternionf(0, 1, 0, 0), 5}};
    for (const auto& [rotation, face] : views)
    {
        camera.GetGameObject().GetTransformPtr()->SetRotation(rotation);
        ASSERT_TRUE(PlayerLoop());
        const RGBAImage& image = m_Shell.presented;
        ASSERT_EQ(image.width, kLitWindow);
        // The default tint of 0.5 grey leaves the cube map's colour as it is.
        const uint8_t* centre = image.At(16, 16);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(centre[c], colours[face][c], 3) << "face " << face << " channel " << c;
        if (HasFailure())
            WritePNG("lit_scene_cube_sky_" + std::to_string(face) + ".png", image);
    }
}
} // namespace
