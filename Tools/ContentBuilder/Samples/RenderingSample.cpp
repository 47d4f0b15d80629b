// The rendering sample (Samples/Rendering.app): one level of labelled exhibits, each a rendering feature of
// the engine that the game's content does not use.
//
//   upper row    LOD group (a near copy shows its sphere, a far one behind it its box), a point light, a spot
//                light, a compressed mesh, a mesh collider under a ray (SampleRayProbe), a PNG loaded at run
//                time (SampleImageLoader)
//   lower row    a particle system with the texture-sheet, colour-over-lifetime, force and collision modules,
//                a mesh particle emitter, static batching (four renderers over one combined mesh, drawn as
//                one batch), meshes combined at run time (SampleMeshCombiner), a text mesh
//   insets       top left: an image effect (SamplePixelate) that draws its camera's view through a temporary
//                render texture; top right: fog in its three modes (linear, exponential, exponential
//                squared), one row of pillars each, under the scene's fog colour
//   screen text  a GUIText title and a GUIText note, drawn by the main camera's GUI layer
//
// Units are metres and degrees. The main camera looks along +z from z = -10; the insets' scenes lie behind it
// (z = -100), where it cannot see them.

#include "Platform/Shell/PNGImage.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshCombiner.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Particles/LineRenderer.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Text/GUILayer.h"
#include "Runtime/Text/GUIText.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/MeshContent.h"
#include "Tools/ContentBuilder/ParticleContent.h"
#include "Tools/ContentBuilder/ParticleEmitterContent.h"
#include "Tools/ContentBuilder/Samples/SampleBundle.h"
#include "Tools/ContentBuilder/Samples/SampleContent.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr uint16_t kMainCameraTag = 5;
constexpr uint8_t kHighMeshCompression = 3;
// The insets' render textures, in pixels, with a 24-bit depth buffer.
constexpr int kInsetWidth = 400;
// Together with the width this sets the shape of the screens in the main view: InsetCamera gives a
// screen the height 5.0 * 225 / 400 = 2.8125 m. Changing one of the two pixel sizes therefore
// changes the screen as well as the texture, and the picture stays unstretched.
constexpr int kInsetHeight = 225;
// The screens in the main view that show them: centred at (+-x, y), in metres.
constexpr float kScreenX = 6.4f;
constexpr float kScreenY = 4.1f;
constexpr float kScreenWidth = 5.0f;
constexpr int kDepth24 = 2;

// Where the exhibits stand: two rows of six places, the labels under them.
constexpr float kColumns[6] = {-7.5f, -4.5f, -1.5f, 1.5f, 4.5f, 7.5f};
constexpr float kUpperRow = 1.2f;
constexpr float kLowerRow = -2.4f;
// The drop is taken from the row's centre, so the upper row's labels stand at y = 1.2 - 1.45 =
// -0.25 and the lower row's at -2.4 - 1.45 = -3.85. A taller exhibit needs a larger drop or its
// label will cover it.
constexpr float kLabelDrop = 1.45f;
constexpr float kLabelSize = 0.2f;
const ColorRGBA32 kLabelColour(235, 235, 240, 255);

// The insets' scenes, behind the main camera.
const Vector3f kEffectStage(-40.0f, 0.0f, -100.0f);
const Vector3f kFogStage(40.0f, 0.0f, -100.0f);

// The scene fog: the colour the fog rows fade into; linear from 40 to 70 metres, density 0.09 for the
// exponential modes. The main view's exhibits (its far LOD copy too) are nearer than the linear start, so only
// the fog rows, whose shaders pick their own mode, show it.
const ColorRGBAf kFogColour(0.72f, 0.78f, 0.86f, 1.0f);
// The far LOD copy stands at z = 25.5 and the main camera at z = -12.5, so it is 38 m away along
// the view axis and has 2 m to spare before this start. Moving the copy back or lowering the start
// would bring fog into the main view.
constexpr float kFogStart = 40.0f;
constexpr float kFogEnd = 70.0f;
// With the usual fog formulas the exponents are 0.09 * d and (0.09 * d) squared, equal at d = 1 /
// 0.09, about 11 m. At 6 m the squared mode is the clearer one (0.29 against 0.54); at 14 m it is
// the denser (1.59 against 1.26).
constexpr float kFogDensity = 0.09f;

// The inset screens and the loaded PNG use this shader. With lighting off and a main colour of
// (1,1,1,1), the texture's colours come through unchanged by the scene's lights.
const char* const kUnlitTextureShader = R"shader(// Unlit: the texture times the main colour.
Shader "Samples/Unlit Texture" {
Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
}
SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
        Lighting Off
        SetTexture [_MainTex] {
            constantColor [_Color]
            Combine texture * constant
        }
    }
}
Fallback Off
}
)shader";

// The particles: the texture times the particle's colour, blended over what is behind.
const char* const kParticleShader = R"shader(// Particles and lines: texture times vertex colour, alpha blended.
Shader "Samples/Particle" {
Properties {
    _MainTex ("Particle Texture", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Blend SrcAlpha OneMinusSrcAlpha
    Cull Off
    Lighting Off
    ZWrite Off
    Fog { Mode Off }
    BindChannels {
        Bind "Color", color
        Bind "Vertex", vertex
        Bind "TexCoord", texcoord
    }
    Pass {
        SetTexture [_MainTex] {
            Combine texture * primary
        }
    }
}
Fallback Off
}
)shader";

// One fog row's shader. The name is given to both the shader and its material and matches the name
// inside the text. The label serves as the row's caption, as part of its pillars' names, and as
// the key by which RotateLabelToCamera finds the caption again, so it must differ from the other
// object names in the level.
struct FogShader
{
    const char* name;
    const char* label;
    const char* text;
};
// The order decides the place of the rows: FogStage uses the index to compute x, and its loop runs
// to a literal 3, so a further entry needs a change there too.
const FogShader kFogShaders[3] = {
    {"Samples/Fog Linear", "linear", R"shader(Shader "Samples/Fog Linear" {
Properties { _Color ("Main Color", Color) = (1,1,1,1) }
SubShader { Pass { Fog { Mode Linear } Lighting Off Color [_Color] } }
Fallback Off
}
)shader"},
    {"Samples/Fog Exp", "exp", R"shader(Shader "Samples/Fog Exp" {
Properties { _Color ("Main Color", Color) = (1,1,1,1) }
SubShader { Pass { Fog { Mode Exp } Lighting Off Color [_Color] } }
Fallback Off
}
)shader"},
    {"Samples/Fog Exp2", "exp2", R"shader(Shader "Samples/Fog Exp2" {
Properties { _Color ("Main Color", Color) = (1,1,1,1) }
SubShader { Pass { Fog { Mode Exp2 } Lighting Off Color [_Color] } }
Fallback Off
}
)shader"},
};

// Returns false in every case, so that a caller can report and leave in one statement. A null
// error pointer means the caller does not want the text; otherwise the text replaces what the
// string held.
bool Fail(core::string* error, const char* text)
{
    if (error != nullptr)
        *error = text;
    return false;
}

// The alpha is opaque unless given. The particle textures pass 255 with a varying alpha, so their
// shape lies in the alpha channel alone and the particle's own colour supplies the tint.
ColorRGBA32 Grey(uint8_t v, uint8_t a = 255)
{
    return ColorRGBA32(v, v, v, a);
}

// A ground of width x depth metres whose height rises and falls in two waves along x and one along z.
SampleMeshData MakeWavyGround(float width, float depth, int columns, int rows)
{
    // The grid has one more vertex than cells in either direction: 26 x 8 cells give 27 x 9 = 243
    // vertices and 26 * 8 * 6 = 1248 indices. Both counts must be above zero, because the
    // positions and texture coordinates divide by them.
    SampleMeshData data;
    // The two waves add up to at most 0.35 + 0.15 = 0.5 m above or below zero, which is what the
    // probe hanging above the ground has to clear. At the middle of the ground the height is 0.15.
    const auto height = [](float x, float z) { return 0.35f * std::sin(x * 2.6f) + 0.15f * std::cos(z * 3.0f); };
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c)
        {
            const float x = (static_cast<float>(c) / columns - 0.5f) * width;
            const float z = (static_cast<float>(r) / rows - 0.5f) * depth;
            // The slope is measured by sampling the height function a centimetre to either side.
            // This works at the border as well, since the function is defined beyond the grid and
            // no neighbouring vertex is needed. The differences are not divided by 2e because dx
            // and dz keep that length as their own run.
            const float e = 0.01f;
            const Vector3f dx(2.0f * e, height(x + e, z) - height(x - e, z), 0.0f);
            const Vector3f dz(0.0f, height(x, z + e) - height(x, z - e), 2.0f * e);
            data.positions.push_back(Vector3f(x, height(x, z), z));
            // The order of the operands makes the normal point up: the y part of the product is 2e
            // * 2e, which is positive whatever the slopes are. Swapping them would turn the
            // normals downwards, against the winding of the triangles.
            data.normals.push_back(Normalize(Cross(dz, dx)));
            data.uv.push_back(Vector2f(static_cast<float>(c) / columns, static_cast<float>(r) / rows));
        }
    // A row of vertices is columns + 1 long, so the vertex one row further in z is i + stride. For
    // 26 columns the stride is 27, and the first cell gives the triangles 0, 27, 1 and 1, 27, 28.
    const uint32_t stride = static_cast<uint32_t>(columns) + 1;
    for (uint32_t r = 0; r < static_cast<uint32_t>(rows); ++r)
        for (uint32_t c = 0; c < static_cast<uint32_t>(columns); ++c)
        {
            const uint32_t i = r * stride + c;
            // Clockwise seen from above (+y), the side the normals face.
            data.indices.insert(data.indices.end(), {i, i + stride, i + 1, i + 1, i + stride, i + stride + 1});
        }
    return data;
}

// The image the sample loads at run time: a face on a warm ground, 16 x 16 pixels, rows from the top.
shell::RGBAImage MakeSampleImage()
{
    // Each string must hold 16 characters, since the loop below indexes it by x without looking at
    // its length.
    static const char* const kRows[16] = {
        "................", "....########....", "..############..", ".##############.",
        ".###..####..###.", "####..####..####", "################", "################",
        "################", "###.########.###", "####.######.####", ".####......####.",
        ".##############.", "..############..", "....########....", "................",
    };
    shell::RGBAImage image;
    image.width = 16;
    image.height = 16;
    image.pixels.resize(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // Pixels are four bytes each, row after row. For y = 1 and x = 4 the offset is (1 * 16
            // + 4) * 4 = 80, and the character there is '#', so that pixel gets the face colour.
            uint8_t* p = &image.pixels[(static_cast<size_t>(y) * 16 + x) * 4];
            const bool face = kRows[y][x] == '#';
            p[0] = face ? 255 : 40;
            p[1] = face ? 205 : 90;
            p[2] = face ? 40 : 170;
            p[3] = 255;
        }
    return image;
}

bool WriteSampleImage(const core::string& dataFolder, core::string* error)
{
    // The overload with an error code reports trouble without throwing, and a folder that already
    // exists is no error. The code is not examined: if the folder could not be made, opening the
    // file below fails and reports it.
    std::error_code code;
    const std::filesystem::path raw = std::filesystem::path(dataFolder.c_str()) / "Raw";
    std::filesystem::create_directories(raw, code);
    const std::vector<uint8_t> bytes = shell::EncodePNG(MakeSampleImage());
    const std::filesystem::path path = raw / "Sample Image.png";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A file that did not open and a short write both leave this false. The check for null comes
    // first, so that fwrite is not reached without a file.
    const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write. A failing close counts as a failed write,
    // because buffered bytes may reach the disk only at this point, after fwrite has reported full
    // success.
    if (file != nullptr && std::fclose(file) != 0)
        return Fail(error, "Cannot write the sample's PNG file");
    return written || Fail(error, "Cannot write the sample's PNG file");
}

// Builds the level step by step through the SampleScene helper. Materials fills the pointers to
// shaders, materials and meshes that the later steps dereference, and each step returns false at
// its first failure. Objects follow one pattern: create the object, add its components, then call
// Finish on it; children are created under a parent that is already finished. The class holds its
// pointers without deleting them.
class RenderingScene
{
  public:
    explicit RenderingScene(SampleContext& context) : m_Scene(context) {}

    // The order matters at the start: Cameras already needs the unlit shader and the box from
    // Materials, and the exhibits need the rest. The conditions stop at the first failing step, so
    // the error names a group and not the exhibit. The PNG is written last, so a level that fails
    // to build leaves no new image in the data folder.
    bool Build(core::string* error)
    {
        if (!Materials())
            return Fail(error, "a shader, material, texture or mesh cannot be made");
        if (!Settings())
            return Fail(error, "the level has no render settings");
        if (!Cameras() || !Lights() || !Titles())
            return Fail(error, "the cameras, lights or screen texts cannot be made");
        if (!LodGroup() || !PointLight() || !SpotLight() || !CompressedMesh() || !RayProbe() || !LoadedImage())
            return Fail(error, "an exhibit of the upper row cannot be made");
        if (!Particles() || !MeshEmitter() || !StaticBatch() || !CombinedMeshes() || !TextMeshExhibit())
            return Fail(error, "an exhibit of the lower row cannot be made");
        if (!EffectStage() || !FogStage())
            return Fail(error, "an inset's scene cannot be made");
        return WriteSampleImage(m_Scene.Context().dataFolder, error);
    }

  private:
    ContentSession& Session() { return m_Scene.Session(); }

    bool Materials()
    {
        Shader* diffuse = m_Scene.BuiltinShader("Diffuse");
        m_Unlit = m_Scene.AddShader("Samples/Unlit Texture", kUnlitTextureShader);
        m_ParticleShader = m_Scene.AddShader("Samples/Particle", kParticleShader);
        // Checked before the materials are made, since AddMaterial takes its shader by reference
        // and a null pointer must not be dereferenced.
        if (diffuse == nullptr || m_Unlit == nullptr || m_ParticleShader == nullptr)
            return false;
        m_Diffuse = diffuse;
        m_White = m_Scene.AddMaterial("Sample White", *diffuse, ColorRGBAf(0.9f, 0.9f, 0.9f, 1.0f));
        m_Floor = m_Scene.AddMaterial("Sample Floor", *diffuse, ColorRGBAf(0.35f, 0.37f, 0.42f, 1.0f));
        m_Green = m_Scene.AddMaterial("Sample Green", *diffuse, ColorRGBAf(0.3f, 0.85f, 0.35f, 1.0f));
        m_Red = m_Scene.AddMaterial("Sample Red", *diffuse, ColorRGBAf(0.9f, 0.25f, 0.2f, 1.0f));
        m_Yellow = m_Scene.AddMaterial("Sample Yellow", *diffuse, ColorRGBAf(0.95f, 0.8f, 0.25f, 1.0f));
        m_Orange = m_Scene.AddMaterial("Sample Orange", *diffuse, ColorRGBAf(0.95f, 0.55f, 0.2f, 1.0f));
        m_Blue = m_Scene.AddMaterial("Sample Blue", *diffuse, ColorRGBAf(0.35f, 0.55f, 0.95f, 1.0f));
        m_Sphere = m_Scene.AddMesh("Sample Sphere", &BuildSphereMesh);
        m_Cylinder = m_Scene.AddMesh("Sample Cylinder", &BuildCylinderMesh);
        // A box with sides of one metre, so an object's scale is also its size in metres. The
        // exhibits' positions, such as the top of the particle floor, are worked out on that
        // basis.
        m_Box = m_Scene.AddMesh("Sample Box", MakeBoxMeshData(Vector3f(1.0f, 1.0f, 1.0f)));

        // The particles' sheet: 2 x 2 tiles of 32 pixels, a disc, a square, a diamond and a ring, white on clear.
        Texture2D* sheet = m_Scene.AddTexture("Sample Particle Sheet", 64, 64,
                                              [](int x, int y)
                                              {
                                                  // Tiles are counted along x first, then along y.
                                                  // Pixel (40, 10) gives (10 / 32) * 2 + 40 / 32 = 1,
                                                  // the square.
                                                  const int tile = (y / 32) * 2 + x / 32;
                                                  // Measured from the tile's centre in units of 13
                                                  // pixels. The disc thus reaches 13 pixels out of the
                                                  // available 15.5, and the clear border of about 2.5
                                                  // pixels keeps texture filtering from pulling in a
                                                  // neighbouring tile.
                                                  const float u = (x % 32 - 15.5f) / 13.0f;
                                                  const float v = (y % 32 - 15.5f) / 13.0f;
                                                  const float r = std::sqrt(u * u + v * v);
                                                  bool in = false;
                                                  switch (tile)
                                                  {
                                                  case 0:
                                                      in = r <= 1.0f;
                                                      break;
                                                  case 1:
                                                      in = std::fabs(u) <= 0.8f && std::fabs(v) <= 0.8f;
                                                      break;
                                                  case 2:
                                                      in = std::fabs(u) + std::fabs(v) <= 1.0f;
                                                      break;
                                                  // Tile 3, the ring: between 0.55 * 13, about 7
                                                  // pixels, and 13 pixels from the centre.
                                                  default:
                                                      in = r <= 1.0f && r >= 0.55f;
                                                      break;
                                                  }
                                                  // Clear pixels keep white as their colour and differ
                                                  // in alpha only, so filtering across an edge blends
                                                  // towards transparent white and leaves no dark rim.
                                                  return in ? Grey(255) : Grey(255, 0);
                                              });
        Texture2D* dot = m_Scene.AddTexture("Sample Soft Dot", 32, 32,
                                            [](int x, int y)
                                            {
                                                const float u = (x - 15.5f) / 15.5f, v = (y - 15.5f) / 15.5f;
                                                // In the corners the distance is about 1.41, which
                                                // would make the fade -0.41. The clamp keeps it at
                                                // zero, since converting a negative float to an
                                                // unsigned byte is undefined. The four middle pixels
                                                // are about 0.046 from the centre and get alpha 243,
                                                // the brightest value in the texture.
                                                const float fade = std::max(0.0f, 1.0f - std::sqrt(u * u + v * v));
                                                return Grey(255, static_cast<uint8_t>(255.0f * fade));
                                            });
        // The textures are tested here because the final check looks at the materials alone, and
        // the texture is an optional argument of AddMaterial.
        if (sheet == nullptr || dot == nullptr)
            return false;
        m_SheetMaterial =
            m_Scene.AddMaterial("Sample Particle Sheet", *m_ParticleShader, ColorRGBAf(1, 1, 1, 1), sheet);
        m_DotMaterial = m_Scene.AddMaterial("Sample Soft Dot", *m_ParticleShader, ColorRGBAf(1, 1, 1, 1), dot);
        // No texture is given, so the shader's white default applies and a line shows its vertex
        // colours as they are.
        m_LineMaterial = m_Scene.AddMaterial("Sample Line", *m_ParticleShader, ColorRGBAf(1, 1, 1, 1));
        // One test for the whole set is enough: the material and mesh pointers have only been
        // stored so far, and nothing dereferences them until this method has returned true.
        return m_White != nullptr && m_Floor != nullptr && m_Green != nullptr && m_Red != nullptr &&
               m_Yellow != nullptr && m_Orange != nullptr && m_Blue != nullptr && m_Sphere != nullptr &&
               m_Cylinder != nullptr && m_Box != nullptr && m_SheetMaterial != nullptr && m_DotMaterial != nullptr &&
               m_LineMaterial != nullptr;
    }

    bool Settings()
    {
        RenderSettings* settings = UseSampleRenderSettings(m_Scene, ColorRGBAf(0.32f, 0.33f, 0.36f, 1.0f));
        if (settings == nullptr)
            return false;
        // These are scene-wide values. The fog row shaders replace the mode with their own but
        // take the colour, the linear range and the density from here, so a change alters all
        // three rows' look or range.
        settings->m_Fog = true;
        settings->m_FogMode = 1;
        // The fog camera clears its view to the same colour, so a pillar deep in the fog melts
        // into the background. With a different colour it would end as a flat silhouette.
        settings->m_FogColor = kFogColour;
        settings->m_LinearFogStart = kFogStart;
        settings->m_LinearFogEnd = kFogEnd;
        settings->m_FogDensity = kFogDensity;
        return true;
    }

    // Creates a camera with the lens and clear settings common to the three cameras and attaches
    // it to the object. It leaves Finish to the caller, who has more components to add, and
    // returns null if the camera cannot be created.
    Camera* AddCamera(GameObject& object, const Rectf& viewport, float depth, const ColorRGBAf& background)
    {
        auto* camera = Session().Create<Camera>();
        if (camera == nullptr)
            return nullptr;
        camera->SetNormalizedViewportRect(viewport);
        camera->SetDepth(depth);
        camera->StoreClearMode(kClearSolidColor);
        camera->StoreBackdropColour(background);
        camera->SetFieldOfView(50.0f);
        camera->SetFarClipPlane(200.0f);
        m_Scene.AddComponent(object, *camera);
        return camera;
    }

    bool Cameras()
    {
        // From 12.5 m away, a 50 degree vertical view covers 2 * 12.5 * tan(25), about 11.7 m, at
        // the exhibits' plane: y from about -5.0 to 6.6. That takes in the lower labels at -3.85
        // and the tops of the inset screens at about 5.5.
        GameObject* main = m_Scene.NewObject("Main Camera", Vector3f(0.0f, 0.8f, -12.5f));
        if (main == nullptr)
            return false;
        main->SetTag(kMainCameraTag);
        auto* guiLayer = Session().Create<GUILayer>();
        auto* listener = Session().Create<AudioListener>();
        // The test also does work: AddCamera attaches the camera, so it is on the object before
        // the GUI layer and the listener follow. The insets' cameras get no GUI layer, which keeps
        // the title and the note out of their pictures.
        if (AddCamera(*main, Rectf(0, 0, 1, 1), 0.0f, ColorRGBAf(0.12f, 0.13f, 0.17f, 1.0f)) == nullptr ||
            guiLayer == nullptr || listener == nullptr)
            return false;
        m_Scene.AddComponent(*main, *guiLayer);
        m_Scene.AddComponent(*main, *listener);
        m_Scene.Finish(*main);

        // The insets' cameras draw into render textures before the main camera, which shows them on two
        // screens above the exhibits: the image effect's (top left) and the fog's (top right).
        return InsetCamera("Image Effect Camera", kEffectStage + Vector3f(0.0f, 1.2f, 6.0f), 14.0f,
                           ColorRGBAf(0.2f, 0.1f, 0.25f, 1.0f), true, Vector3f(-kScreenX, kScreenY, 0.5f)) &&
               InsetCamera("Fog Camera", kFogStage + Vector3f(0.0f, 5.0f, 6.0f), 24.0f, kFogColour, false,
                           Vector3f(kScreenX, kScreenY, 0.5f));
    }

    // A camera looking back along -z from the position into a render texture, and the screen in the main view
    // that shows the texture. The image effect's camera turns about its stage and pixelates its view.
    bool InsetCamera(const char* name, const Vector3f& position, float pitch, const ColorRGBAf& background, bool effect,
                     const Vector3f& screenPosition)
    {
        // The texture, the camera object and the screen's material share the given name; the
        // screen's object adds " Screen" to it. The material and the box come from Materials,
        // which must have run.
        auto* target = Session().Create<RenderTexture>();
        GameObject* object = m_Scene.NewObject(name, position);
        if (target == nullptr || object == nullptr)
            return false;
        target->SetName(name);
        target->SetWidth(kInsetWidth);
        target->SetHeight(kInsetHeight);
        target->SetDepthFormat(kDepth24);
        // The camera and the material refer to the texture by its instance ID alone. The texture
        // was created directly in the session, so this call is what enters it in the shared
        // content.
        m_Scene.Context().shared.Add(*target);
        // The half turn about y makes the camera look along -z, and a positive pitch tilts its
        // view downwards onto the stage.
        object->GetTransformPtr()->SetLocalEulerAngles(Vector3f(pitch, 180.0f, 0.0f));
        // Depth -1 lies below the main camera's 0, so the inset is rendered first and the main
        // view shows this frame's picture. At equal or higher depth the screen could show the
        // frame before.
        Camera* camera = AddCamera(*object, Rectf(0, 0, 1, 1), -1.0f, background);
        if (camera == nullptr)
            return false;
        camera->SetTargetTexture(RenderTextureRef{target->GetInstanceID()});
        if (effect && !m_Scene.AddBehaviour(*object, "SamplePixelate"))
            return false;
        m_Scene.Finish(*object);
        Material* material = m_Scene.AddMaterial(name, *m_Unlit, ColorRGBAf(1, 1, 1, 1));
        if (material == nullptr)
            return false;
        // The material was made without a texture, and the render texture is then entered by its
        // ID under _MainTex, the property that the unlit shader samples. The name must match the
        // shader's.
        Lumaquill::ZorvaTexEnv texture;
        texture.m_Texture = target->GetInstanceID();
        material->GetSavedProperties().m_TexEnvs[Lumaquill::FastPropertyName::Make("_MainTex")] = texture;
        // The height is computed from left to right, starting with a float: 5.0 * 225 / 400 =
        // 2.8125. Bracketing the two integer constants would divide them as integers and give a
        // height of zero. Centred at y = 4.1, the screen ends at about 2.69, just above its
        // caption at 2.35.
        GameObject* screen =
            MeshObject((core::string(name) + " Screen").c_str(), screenPosition, *m_Box, *material, nullptr,
                       Vector3f(kScreenWidth, kScreenWidth * kInsetHeight / kInsetWidth, 0.05f));
        if (screen == nullptr)
            return false;
        m_Scene.Finish(*screen);
        return true;
    }

    // Sets what the three kinds of light have in common and attaches the light. Range, spot angle
    // and render mode are left to the caller, who uses the returned pointer for them and then
    // calls Finish.
    Light* AddLight(GameObject& object, LightKind kind, const ColorRGBAf& colour, float intensity)
    {
        auto* light = Session().Create<Light>();
        if (light == nullptr)
            return nullptr;
        light->SetType(kind);
        light->SetColor(colour);
        light->SetIntensity(intensity);
        m_Scene.AddComponent(object, *light);
        return light;
    }

    bool Lights()
    {
        // For a directional light only the rotation counts, not the position. Its intensity of 0.2
        // is far below the 2.5 of the point and spot lights, so their effect stands out on the
        // white exhibits.
        GameObject* sun = m_Scene.NewObject("Directional Light", Vector3f(0.0f, 5.0f, -5.0f));
        if (sun == nullptr)
            return false;
        sun->GetTransformPtr()->SetLocalEulerAngles(Vector3f(40.0f, -25.0f, 0.0f));
        if (AddLight(*sun, LightKind::Directional, ColorRGBAf(1.0f, 0.97f, 0.92f, 1.0f), 0.2f) == nullptr)
            return false;
        m_Scene.Finish(*sun);
        return true;
    }

    // The object's position is a point of the viewport from 0 to 1 and not a place in the world;
    // the anchor says which part of the text sits on it. The note, anchored at its lower right on
    // (0.99, 0.015), therefore grows up and to the left and stays on the screen if it gets longer.
    GUIText* AddGUIText(const char* name, const char* text, const Vector3f& viewportPoint, int16_t anchor, int fontSize,
                        const ColorRGBA32& colour)
    {
        GameObject* object = m_Scene.NewObject(name, viewportPoint);
        auto* guiText = Session().Create<GUIText>();
        if (object == nullptr || guiText == nullptr)
            return nullptr;
        guiText->m_Text = text;
        guiText->m_Anchor = anchor;
        guiText->m_Font = PPtr<Font>(m_Scene.BuiltinFont());
        guiText->m_FontSize = fontSize;
        guiText->m_Color.color = colour;
        m_Scene.AddComponent(*object, *guiText);
        m_Scene.Finish(*object);
        return guiText;
    }

    bool Titles()
    {
        // Anchors: 1 upper centre, 8 lower right.
        return AddGUIText("Title", "Zorva engine sample: rendering", Vector3f(0.5f, 0.985f, 0.0f), 1, 22,
                          ColorRGBA32(255, 255, 255, 255)) != nullptr &&
               AddGUIText("Note", "GUIText: screen text of the GUI layer", Vector3f(0.99f, 0.015f, 0.0f), 8, 13,
                          ColorRGBA32(200, 210, 255, 255)) != nullptr;
    }

    // The common way to a drawn object. It does not call Finish, so that callers can still add
    // colliders, lines or behaviours. With a parent, the position and scale are relative to it.
    // The renderer argument is written on success only, so callers start it at null and read it
    // after testing the object.
    GameObject* MeshObject(const char* name, const Vector3f& position, Mesh& mesh, Material& material,
                           GameObject* parent = nullptr, const Vector3f& scale = Vector3f(1.0f, 1.0f, 1.0f),
                           MeshRenderer** renderer = nullptr)
    {
        GameObject* object = m_Scene.NewObject(name, position, parent);
        if (object == nullptr)
            return nullptr;
        object->GetTransformPtr()->SetLocalScale(scale);
        MeshRenderer* made = m_Scene.AddMeshRenderer(*object, mesh, material);
        if (made == nullptr)
            return nullptr;
        if (renderer != nullptr)
            *renderer = made;
        return object;
    }

    // The label is set 0.6 m nearer to the camera than the exhibits' plane, so that an exhibit
    // does not hide it.
    bool Label(const char* text, float column, float row)
    {
        return m_Scene.AddLabel(text, Vector3f(column, row - kLabelDrop, -0.6f), kLabelSize, kLabelColour) != nullptr;
    }

    // A group of two levels: a green sphere while the group fills more than a tenth of the screen's height,
    // then a red box down to a hundredth.
    bool LodCopy(const char* name, const Vector3f& position)
    {
        GameObject* root = m_Scene.NewObject(name, position);
        auto* group = Session().Create<LODGroup>();
        if (root == nullptr || group == nullptr)
            return false;
        // The size matches the sphere's scale of 1.6. Seen by a 50 degree camera, 1.6 m fills
        // about 0.12 to 0.14 of the height for the near copy and about 0.04 for the far one, to
        // either side of the 0.1 limit. Changing the size, the limits or the camera's distance can
        // make both copies show the same level.
        group->m_Size = 1.6f;
        m_Scene.AddComponent(*root, *group);
        m_Scene.Finish(*root);
        MeshRenderer* detailed = nullptr;
        MeshRenderer* coarse = nullptr;
        GameObject* near =
            MeshObject("LOD 0", Vector3f(0, 0, 0), *m_Sphere, *m_Green, root, Vector3f(1.6f, 1.6f, 1.6f), &detailed);
        if (near == nullptr)
            return false;
        m_Scene.Finish(*near);
        GameObject* far =
            MeshObject("LOD 1", Vector3f(0, 0, 0), *m_Box, *m_Red, root, Vector3f(1.2f, 1.2f, 1.2f), &coarse);
        if (far == nullptr)
            return false;
        m_Scene.Finish(*far);
        // The levels run from detailed to coarse with falling heights. They are filled in after
        // the children exist, because they hold the renderers' instance IDs; the group itself is
        // already attached and is changed in place.
        LOD levels[2];
        levels[0].screenRelativeHeight = 0.1f;
        levels[0].renderers.push_back(LODRenderer{RendererRef{detailed->GetInstanceID()}});
        levels[1].screenRelativeHeight = 0.01f;
        levels[1].renderers.push_back(LODRenderer{RendererRef{coarse->GetInstanceID()}});
        group->m_LODs.assign(levels, levels + 2);
        return true;
    }

    bool LodGroup()
    {
        // The far copy's x and y are chosen for the camera's perspective. Projected onto the
        // exhibits' plane, -18.2 * 12.5 / 38 gives x of about -6.0, and its height comes to about
        // 1.4, so it appears just to the right of the near copy at x = -7.5.
        return LodCopy("LOD Group Near", Vector3f(kColumns[0], kUpperRow, 0.0f)) &&
               LodCopy("LOD Group Far", Vector3f(-18.2f, 2.6f, 25.5f)) &&
               Label("LOD group\nnear: sphere, far: box", kColumns[0], kUpperRow);
    }

    bool PointLight()
    {
        GameObject* sphere = MeshObject("Point Lit Sphere", Vector3f(kColumns[1], kUpperRow, 0.0f), *m_Sphere, *m_White,
                                        nullptr, Vector3f(1.7f, 1.7f, 1.7f));
        if (sphere == nullptr)
            return false;
        m_Scene.Finish(*sphere);
        GameObject* lamp = m_Scene.NewObject("Point Light", Vector3f(kColumns[1] + 1.1f, kUpperRow + 0.9f, -1.2f));
        // The light is added only if its object exists, so the single test below covers both
        // failures.
        Light* light =
            lamp != nullptr ? AddLight(*lamp, LightKind::Point, ColorRGBAf(1.0f, 0.35f, 0.05f, 1.0f), 2.5f) : nullptr;
        if (light == nullptr)
            return false;
        // The lamp is offset by (1.1, 0.9, -1.2) from the sphere's centre, about 1.86 m, so the
        // sphere's side facing it lies well inside this range.
        light->SetRange(2.4f);
        light->SetRenderMode(LightPriority::Important);
        m_Scene.Finish(*lamp);
        return Label("Point light", kColumns[1], kUpperRow);
    }

    bool SpotLight()
    {
        GameObject* wall = MeshObject("Spot Lit Wall", Vector3f(kColumns[2], kUpperRow, 0.3f), *m_Box, *m_White,
                                      nullptr, Vector3f(2.3f, 1.9f, 0.2f));
        if (wall == nullptr)
            return false;
        m_Scene.Finish(*wall);
        GameObject* lamp = m_Scene.NewObject("Spot Light", Vector3f(kColumns[2] - 0.4f, kUpperRow + 0.5f, -2.5f));
        if (lamp == nullptr)
            return false;
        // Eight degrees down and to the right undo the lamp's offset. The wall's front face is 2.7
        // m away, and 2.7 * tan(8) is about 0.38, so the beam lands close to the wall's centre
        // from 0.4 m left and 0.5 m above it.
        lamp->GetTransformPtr()->SetLocalEulerAngles(Vector3f(8.0f, 8.0f, 0.0f));
        Light* light = AddLight(*lamp, LightKind::Spot, ColorRGBAf(0.2f, 0.9f, 1.0f, 1.0f), 2.5f);
        if (light == nullptr)
            return false;
        light->SetRange(7.0f);
        // Taken as the full opening angle, 30 degrees give a spot of radius 2.7 * tan(15), about
        // 0.72 m, at the wall. The wall is 1.9 m high, so the whole circle fits on it with its
        // edge visible.
        light->SetSpotAngle(30.0f);
        light->SetRenderMode(LightPriority::Important);
        m_Scene.Finish(*lamp);
        return Label("Spot light", kColumns[2], kUpperRow);
    }

    bool CompressedMesh()
    {
        // Built by the same function as the shared sphere but as a mesh of its own, so the
        // compression touches this exhibit alone and the two can be compared.
        Mesh* compressed = m_Scene.AddMesh("Sample Compressed Sphere", &BuildSphereMesh, kHighMeshCompression);
        if (compressed == nullptr)
            return false;
        GameObject* object = MeshObject("Compressed Mesh", Vector3f(kColumns[3], kUpperRow, 0.0f), *compressed,
                                        *m_Yellow, nullptr, Vector3f(1.7f, 1.7f, 1.7f));
        if (object == nullptr)
            return false;
        m_Scene.Finish(*object);
        return Label("Compressed mesh\n(high)", kColumns[3], kUpperRow);
    }

    bool RayProbe()
    {
        // The cells are 2.6 / 26 = 0.1 m by 1.4 / 8 = 0.175 m, fine enough to follow the waves.
        // The mesh is both drawn and used for the collision.
        Mesh* ground = m_Scene.AddMesh("Sample Wavy Ground", MakeWavyGround(2.6f, 1.4f, 26, 8));
        if (ground == nullptr)
            return false;
        GameObject* root =
            MeshObject("Mesh Collider", Vector3f(kColumns[4], kUpperRow - 0.5f, 0.0f), *ground, *m_Green);
        auto* collider = Session().Create<MeshCollider>();
        if (root == nullptr || collider == nullptr)
            return false;
        // The collider shares the renderer's mesh, so a ray hits the surface where it is seen.
        collider->SetSharedMesh(PPtr<Mesh>(ground));
        m_Scene.AddComponent(*root, *collider);
        m_Scene.Finish(*root);

        // The probe hangs 1.6 m above the ground's origin, and the ground rises 0.5 m at most, so
        // it stays clear of the surface. As a child it moves along if the ground is moved.
        GameObject* probe =
            MeshObject("Ray Probe", Vector3f(0.0f, 1.6f, 0.0f), *m_Box, *m_White, root, Vector3f(0.18f, 0.18f, 0.18f));
        if (probe == nullptr || !m_Scene.AddBehaviour(*probe, "SampleRayProbe"))
            return false;
        LineRendererDescription ray;
        ray.startWidth = ray.endWidth = 0.04f;
        ray.startColor = ray.endColor = ColorRGBA32(255, 80, 60, 255);
        ray.materialInstanceID = m_LineMaterial->GetInstanceID();
        LineRenderer* line = AddLineRenderer(Session(), *probe, ray);
        if (line == nullptr)
            return false;
        // AddLineRenderer is given the object and sets the component up on it, so the scene is
        // told of it by AddAppended and not by AddComponent, as for the particle components
        // further down.
        m_Scene.AddAppended(*line);
        m_Scene.Finish(*probe);
        // The marker is placed in world space by the probe; its scale is undone by the probe's own.
        GameObject* marker =
            MeshObject("Hit Marker", Vector3f(0.0f, -4.0f, 0.0f), *m_Sphere, *m_Red, probe, Vector3f(1.6f, 1.6f, 1.6f));
        if (marker == nullptr)
            return false;
        // The probe's scale of 0.18 applies to the marker too: its starting place is 4.0 * 0.18 =
        // 0.72 m below the probe, and its scale comes to 1.6 * 0.18 = 0.288.
        m_Scene.Finish(*marker);
        return Label("Mesh collider\nunder a ray", kColumns[4], kUpperRow);
    }

    bool LoadedImage()
    {
        // The material is the quad's own and has no texture, so the quad is plain white until
        // SampleImageLoader has loaded the picture. On a shared material the loaded picture would
        // show up on other objects too.
        Material* material = m_Scene.AddMaterial("Sample Loaded Image", *m_Unlit, ColorRGBAf(1, 1, 1, 1));
        if (material == nullptr)
            return false;
        GameObject* quad = MeshObject("Loaded PNG", Vector3f(kColumns[5], kUpperRow, 0.0f), *m_Box, *material, nullptr,
                                      Vector3f(1.8f, 1.8f, 0.05f));
        if (quad == nullptr || !m_Scene.AddBehaviour(*quad, "SampleImageLoader"))
            return false;
        m_Scene.Finish(*quad);
        return Label("PNG loaded\nat run time", kColumns[5], kUpperRow);
    }

    bool Particles()
    {
        const float x = kColumns[0];
        // The box is 0.1 m thick and centred 0.75 m below the row, so its top is at -0.75 + 0.05 =
        // -0.7 from the row. The collision plane below uses that figure, and a change to the
        // floor's height or thickness must be carried over to it.
        GameObject* floor = MeshObject("Particle Floor", Vector3f(x, kLowerRow - 0.75f, 0.0f), *m_Box, *m_Floor,
                                       nullptr, Vector3f(2.6f, 0.1f, 1.2f));
        if (floor == nullptr)
            return false;
        m_Scene.Finish(*floor);
        // The collision plane: the floor's top face (a plane's normal is its transform's up).
        GameObject* plane = m_Scene.NewObject("Particle Collision Plane", Vector3f(x, kLowerRow - 0.7f, 0.0f));
        if (plane == nullptr)
            return false;
        m_Scene.Finish(*plane);

        // The emitter starts 0.5 m left of the column's centre, since the force module carries the
        // particles to the right. It is 0.1 m above the plane, which equals the particles'
        // collision radius.
        GameObject* emitter = m_Scene.NewObject("Particle System", Vector3f(x - 0.5f, kLowerRow - 0.6f, 0.0f));
        if (emitter == nullptr)
            return false;
        // The shape's cone opens along the system's z axis: turned to point up.
        emitter->GetTransformPtr()->SetLocalEulerAngles(Vector3f(-90.0f, 0.0f, 0.0f));
        // At 14 particles a second living 2.6 seconds, about 36 are alive at once, so the limit of
        // 200 is not reached. The fixed seed gives the random choices a repeatable start.
        ParticleSystemDescription description;
        description.startLifetime = 2.6f;
        description.startSpeed = 3.2f;
        description.startSize = 0.32f;
        description.gravityModifier = 0.6f;
        description.rate = 14.0f;
        description.randomSeed = 7;
        description.maxNumParticles = 200;
        ParticleSystem* system = AddParticleSystem(Session(), *emitter, description);
        ParticleSystemRendererDescription look;
        look.materialInstanceID = m_SheetMaterial->GetInstanceID();
        // Made only once the system exists; the one test of the renderer then covers both.
        ParticleSystemRenderer* renderer =
            system != nullptr ? AddParticleSystemRenderer(Session(), *emitter, look) : nullptr;
        if (renderer == nullptr)
            return false;
        // Texture sheet: a random tile of the 2 x 2 sheet per particle.
        UVModule& sheet = system->GetUVModule();
        sheet.SetEnabled(true);
        // The tile counts must agree with the texture: 64 pixels in 2 tiles of 32. Other values
        // would cut the shapes apart.
        sheet.tilesX = 2;
        sheet.tilesY = 2;
        sheet.frameOverTime.minMaxState = kMMCTwoConstants;
        // Colour over lifetime: yellow to red, fading out at the end.
        ColorModule& colour = system->GetColorModule();
        colour.SetEnabled(true);
        // Times are fractions of a particle's life. The alpha stays at 1 up to 0.7, which is 1.82
        // of the 2.6 seconds, then falls evenly: at 0.85 it is 0.5 and at the end 0, so a particle
        // does not vanish abruptly.
        const GradientColorKey colours[2] = {{ColorRGBAf(1.0f, 0.95f, 0.3f, 1.0f), 0.0f},
                                             {ColorRGBAf(1.0f, 0.2f, 0.5f, 1.0f), 1.0f}};
        const GradientAlphaKey alphas[3] = {{1.0f, 0.0f}, {1.0f, 0.7f}, {0.0f, 1.0f}};
        colour.gradient.maxGradient.SetKeys(colours, 2, alphas, 3);
        colour.gradient.minMaxState = kMMGGradient;
        // Force over lifetime: a steady push to the right (world space).
        ForceModule& force = system->GetForceModule();
        force.SetEnabled(true);
        // The emitter is turned by -90 degrees about x, so its own y and z axes do not match the
        // world's. In world space a value put into y or z later will mean up or forward.
        force.inWorldSpace = true;
        force.x.SetScalar(1.1f);
        force.y.SetScalar(0.0f);
        force.z.SetScalar(0.0f);
        // Collision with the floor's plane: the particles bounce.
        CollisionModule& collision = system->GetCollisionModule();
        collision.SetEnabled(true);
        // The plane is referenced through its transform, which is why it is an object of its own
        // and exists before the emitter is built.
        collision.planes[0] = PPtr<Transform>(plane->GetTransformPtr());
        collision.bounce = 0.6f;
        collision.dampen = 0.1f;
        // The radius keeps a particle's centre this far above the plane, so the shape does not
        // sink halfway into the floor when it bounces.
        collision.particleRadius = 0.1f;
        m_Scene.AddAppended(*system);
        m_Scene.AddAppended(*renderer);
        m_Scene.Finish(*emitter);
        return Label("Particle modules: sheet,\ncolour, force, collision", x, kLowerRow);
    }

    bool MeshEmitter()
    {
        const float x = kColumns[1];
        GameObject* object = m_Scene.NewObject("Mesh Particle Emitter", Vector3f(x, kLowerRow, 0.0f));
        if (object == nullptr)
            return false;
        object->GetTransformPtr()->SetLocalScale(Vector3f(1.8f, 1.8f, 1.8f));
        auto* filter = Session().Create<MeshFilter>();
        if (filter == nullptr)
            return false;
        // The filter and the emitter name the same sphere. No mesh renderer is added, so the
        // sphere itself stays invisible and its shape appears through the particles alone.
        filter->SetSharedMesh(PPtr<Mesh>(m_Sphere));
        m_Scene.AddComponent(*object, *filter);
        MeshParticleEmitterDescription emitter;
        emitter.mesh = m_Sphere;
        emitter.emitter.minSize = 0.12f;
        emitter.emitter.maxSize = 0.22f;
        emitter.emitter.minEnergy = 1.2f;
        emitter.emitter.maxEnergy = 1.8f;
        // Equal limits make the rate constant. With energies from 1.2 to 1.8 taken as seconds of
        // life, about 90 * 1.5 = 135 particles are alive at a time.
        emitter.emitter.minEmission = 90.0f;
        emitter.emitter.maxEmission = 90.0f;
        // The particles live in the object's own space and so follow its transform. Their small
        // speed along the surface normals lets the cloud swell slightly beyond the sphere.
        emitter.emitter.useWorldSpace = false;
        emitter.minNormalVelocity = 0.15f;
        emitter.maxNormalVelocity = 0.3f;
        ParticleAnimatorDescription animator;
        // The colours are spread over a particle's life. Alpha rises from 40 to 255 in the middle
        // and falls to 0, so particles fade in and out. The loop copies five entries and must
        // match the length of this array.
        const ColorRGBA32 fade[5] = {ColorRGBA32(120, 255, 255, 40), ColorRGBA32(120, 230, 255, 220),
                                     ColorRGBA32(90, 160, 255, 255), ColorRGBA32(80, 90, 255, 180),
                                     ColorRGBA32(60, 40, 200, 0)};
        for (int i = 0; i < 5; ++i)
            animator.animator.colorAnimation[i] = fade[i];
        ParticleRendererDescription look;
        look.materialInstanceID = m_DotMaterial->GetInstanceID();
        // The three are created in a chain, each only if the one before it exists, so testing the
        // last is enough to know that the pointers used below are all valid.
        MeshParticleEmitter* made = AddMeshParticleEmitter(Session(), *object, emitter);
        ParticleAnimator* animates = made != nullptr ? AddParticleAnimator(Session(), *object, animator) : nullptr;
        ParticleRenderer* draws = animates != nullptr ? AddParticleRenderer(Session(), *object, look) : nullptr;
        if (draws == nullptr)
            return false;
        m_Scene.AddAppended(*made);
        m_Scene.AddAppended(*animates);
        m_Scene.AddAppended(*draws);
        m_Scene.Finish(*object);
        return Label("Mesh particle emitter", x, kLowerRow);
    }

    // Four boxes combined ahead of time into one mesh of four submeshes, in world space; each renderer draws
    // its submesh (its subset index) from the shared mesh at the identity transform, so the four go to the
    // device as one static batch.
    bool StaticBatch()
    {
        const float x = kColumns[2];
        const Vector3f places[4] = {
            Vector3f(x - 0.55f, kLowerRow - 0.45f, 0.0f), Vector3f(x + 0.55f, kLowerRow - 0.45f, 0.0f),
            Vector3f(x - 0.55f, kLowerRow + 0.6f, 0.0f), Vector3f(x + 0.55f, kLowerRow + 0.6f, 0.0f)};
        CombineInstances instances;
        // The position in this list becomes the submesh number that the renderers ask for later.
        // The boxes differ so that they can be told apart: for i = 2 the rotation values are 0.6
        // about y and 0.4 about z, and the height is 0.8 - 0.2 = 0.6.
        for (int i = 0; i < 4; ++i)
        {
            CombineInstance instance;
            instance.mesh = m_Box;
            Matrix4x4f matrix;
            matrix.SetTRS(places[i], EulerToQuaternion(Vector3f(0.0f, 0.3f * i, 0.2f * i)),
                          Vector3f(0.8f, 0.8f - 0.1f * i, 0.8f));
            instance.transform = matrix;
            instances.push_back(instance);
        }
        auto* combined = Session().Create<Mesh>();
        if (combined == nullptr)
            return false;
        combined->SetName("Sample Static Batch");
        // The first flag keeps the four parts as separate submeshes; merged into one, the subset
        // indices 1 to 3 would have nothing to draw. The second applies the instances' matrices,
        // which puts the vertices at their final places.
        CombineMeshes(instances, *combined, false, true);
        m_Scene.Context().shared.Add(*combined);
        for (int i = 0; i < 4; ++i)
        {
            char name[32];
            std::snprintf(name, sizeof(name), "Static Box %d", i + 1);
            MeshRenderer* renderer = nullptr;
            // The object stays at the origin with scale 1 because the box's place is already in
            // the vertices; setting it here again would move the box twice.
            GameObject* box =
                MeshObject(name, Vector3f(0, 0, 0), *combined, *m_Blue, nullptr, Vector3f(1.0f, 1.0f, 1.0f), &renderer);
            if (box == nullptr)
                return false;
            // Material slot 0 of this renderer draws submesh i. The renderer pointer is valid
            // here, since MeshObject fills it whenever it returns an object.
            renderer->SetSubsetIndex(0, i);
            m_Scene.Finish(*box);
        }
        return Label("Static batching", x, kLowerRow);
    }

    bool CombinedMeshes()
    {
        const float x = kColumns[3];
        // The root is put together by hand, as MeshObject needs a mesh and this filter starts
        // without one: SampleMeshCombiner supplies it at run time from the children.
        GameObject* root = m_Scene.NewObject("Combined Mesh", Vector3f(x, kLowerRow, 0.0f));
        auto* filter = Session().Create<MeshFilter>();
        auto* renderer = Session().Create<MeshRenderer>();
        if (root == nullptr || filter == nullptr || renderer == nullptr)
            return false;
        renderer->SetMaterialCount(1);
        // The root's material is orange and the parts' is red, so an orange shape shows that the
        // combining has taken place.
        renderer->SetMaterialAt(0, PPtr<Material>(m_Orange));
        m_Scene.AddComponent(*root, *filter);
        m_Scene.AddComponent(*root, *renderer);
        // The spin sits on the root, so the result turns as one piece about the root's origin, and
        // the parts, being children, turn with it.
        if (!m_Scene.AddBehaviour(*root, "SampleMeshCombiner") || !m_Scene.AddBehaviour(*root, "SampleSpin"))
            return false;
        m_Scene.Finish(*root);
        struct Part
        {
            const char* name;
            Mesh* mesh;
            Vector3f position;
            Vector3f scale;
        };
        // Positions and scales are relative to the root. The parts are kept within about a metre
        // of it, so that the turning shape stays in its column.
        const Part parts[3] = {
            {"Combined Part Box", m_Box, Vector3f(-0.6f, -0.35f, 0.0f), Vector3f(0.8f, 0.8f, 0.8f)},
            {"Combined Part Sphere", m_Sphere, Vector3f(0.6f, -0.35f, 0.0f), Vector3f(0.9f, 0.9f, 0.9f)},
            {"Combined Part Cylinder", m_Cylinder, Vector3f(0.0f, 0.55f, 0.0f), Vector3f(0.5f, 0.35f, 0.5f)}};
        for (const Part& part : parts)
        {
            GameObject* object = MeshObject(part.name, part.position, *part.mesh, *m_Red, root, part.scale);
            if (object == nullptr)
                return false;
            m_Scene.Finish(*object);
        }
        return Label("Meshes combined\nat run time", x, kLowerRow);
    }

    bool TextMeshExhibit()
    {
        const float x = kColumns[4];
        // The text takes the last two places of the row: 4.5 + 1.5 = 6.0 is midway between the
        // columns at 4.5 and 7.5. The tags set the colours of the two words, and white would apply
        // to text outside them.
        return m_Scene.AddLabel("<color=#ffb040>Text</color> <color=#60d0ff>Mesh</color>",
                                Vector3f(x + 1.5f, kLowerRow + 0.1f, 0.0f), 0.55f,
                                ColorRGBA32(255, 255, 255, 255)) != nullptr &&
               Label("Text mesh (rich text)", x + 1.5f, kLowerRow);
    }

    // The image effect's stage: a ring of coloured spheres round a white box, turning (SampleSpin) in front of
    // the inset's camera, which shows it in blocks.
    bool EffectStage()
    {
        GameObject* pivot = m_Scene.NewObject("Image Effect Stage", kEffectStage);
        if (pivot == nullptr || !m_Scene.AddBehaviour(*pivot, "SampleSpin"))
            return false;
        m_Scene.Finish(*pivot);
        Material* colours[4] = {m_Red, m_Green, m_Blue, m_Yellow};
        for (int i = 0; i < 8; ++i)
        {
            // Eight balls, 45 degrees apart on a circle of 2 m. Neighbours are 2 * 2 * sin(22.5),
            // about 1.53 m, apart and have scale 0.9, so they do not touch. With four colours
            // taken in turn, balls opposite each other, such as 1 and 5, match.
            const float angle = 2.0f * kPi * static_cast<float>(i) / 8.0f;
            char name[32];
            std::snprintf(name, sizeof(name), "Effect Ball %d", i + 1);
            GameObject* ball = MeshObject(name, Vector3f(2.0f * std::cos(angle), 0.4f, 2.0f * std::sin(angle)),
                                          *m_Sphere, *colours[i % 4], pivot, Vector3f(0.9f, 0.9f, 0.9f));
            if (ball == nullptr)
                return false;
            m_Scene.Finish(*ball);
        }
        GameObject* centre = MeshObject("Effect Box", Vector3f(0.0f, 0.4f, 0.0f), *m_Box, *m_White, pivot);
        if (centre == nullptr)
            return false;
        m_Scene.Finish(*centre);
        // The lamp is not a child of the pivot, so it stays in place while the stage turns beneath
        // it. It stands on the camera's side, at z + 3 with the camera at z + 6, and lights the
        // faces that the camera sees.
        GameObject* lamp = m_Scene.NewObject("Effect Light", kEffectStage + Vector3f(0.0f, 4.0f, 3.0f));
        if (lamp == nullptr || AddLight(*lamp, LightKind::Point, ColorRGBAf(1, 1, 1, 1), 1.6f) == nullptr)
            return false;
        m_Scene.Finish(*lamp);
        // These two captions belong to the main view, below the inset screens. The fog's caption
        // is made here as well, so removing this stage would take it away from the other screen.
        return m_Scene.AddLabel("Image effect: pixelated through\na temporary render texture",
                                Vector3f(-kScreenX, 2.35f, 0.4f), 0.15f, kLabelColour) != nullptr &&
               m_Scene.AddLabel("Fog in its three modes", Vector3f(kScreenX, 2.35f, 0.4f), 0.15f, kLabelColour) !=
                   nullptr;
    }

    // A label of a stage behind the main camera faces its inset's camera, which looks along -z.
    bool RotateLabelToCamera(const char* name)
    {
        // Searches the level's entries for a game object of that exact name; the cast passes over
        // components and other kinds. It relies on AddLabel naming the object after its text. The
        // first match is turned, so an earlier object with the same name would be turned instead.
        // Whole names are compared, so "exp" does not find "exp2".
        for (const ContentFile::Entry& entry : m_Scene.Context().level.GetObjects())
            if (auto* object = dynamic_cast<GameObject*>(entry.object);
                object != nullptr && core::string(object->GetName()) == name)
            {
                object->GetTransformPtr()->SetLocalEulerAngles(Vector3f(0.0f, 180.0f, 0.0f));
                return true;
            }
        // No object has this name. FogStage treats this as a failure, so a caption facing the
        // wrong way does not go unnoticed.
        return false;
    }

    // Three rows of pillars going away from the fog camera, one per fog mode; every pillar has the same colour,
    // so the rows show how each mode thickens with distance.
    bool FogStage()
    {
        for (int mode = 0; mode < 3; ++mode)
        {
            // If the shader cannot be made, the material stays null too, so one test covers both.
            // The pillars of a row share the material and thus its fog mode.
            Shader* shader = m_Scene.AddShader(kFogShaders[mode].name, kFogShaders[mode].text);
            Material* material = shader != nullptr ? m_Scene.AddMaterial(kFogShaders[mode].name, *shader,
                                                                         ColorRGBAf(0.85f, 0.25f, 0.2f, 1.0f))
                                                   : nullptr;
            if (material == nullptr)
                return false;
            const float x = (1.0f - static_cast<float>(mode)) * 2.4f; // seen from behind: linear on the left
            // The pillars stand 8 m apart, and the camera is 6 m in front of the first, so along z
            // they are 6, 14, 22 and so on up to 62 m away. The last three, at 46, 54 and 62 m,
            // lie beyond the linear start of 40, so the linear row fades only at its far end.
            for (int i = 0; i < 8; ++i)
            {
                char name[48];
                std::snprintf(name, sizeof(name), "Fog Pillar %s %d", kFogShaders[mode].label, i + 1);
                GameObject* pillar = MeshObject(name, kFogStage + Vector3f(x, 0.5f, -8.0f * static_cast<float>(i)),
                                                *m_Box, *material, nullptr, Vector3f(0.8f, 1.0f, 0.8f));
                if (pillar == nullptr)
                    return false;
                m_Scene.Finish(*pillar);
            }
            // The caption floats above the first pillar, whose top is at y = 1.0. It has to be
            // turned round, since labels face a camera looking along +z and this one looks the
            // other way.
            if (m_Scene.AddLabel(kFogShaders[mode].label, kFogStage + Vector3f(x, 1.6f, 0.0f), 0.3f,
                                 ColorRGBA32(30, 40, 60, 255)) == nullptr ||
                !RotateLabelToCamera(kFogShaders[mode].label))
                return false;
        }
        return true;
    }

    // The helper that the steps use to create and register things. It is built from the caller's
    // context, which must outlive this object.
    SampleScene m_Scene;
    Shader* m_Diffuse = nullptr;
    Shader* m_Unlit = nullptr;
    Shader* m_ParticleShader = nullptr;
    // The material and mesh pointers are null until Materials has succeeded. They are shared among
    // the exhibits, so a change made to one of them, say its colour, shows wherever it is used.
    Material* m_White = nullptr;
    Material* m_Floor = nullptr;
    Material* m_Green = nullptr;
    Material* m_Red = nullptr;
    Material* m_Yellow = nullptr;
    Material* m_Orange = nullptr;
    Material* m_Blue = nullptr;
    Material* m_SheetMaterial = nullptr;
    Material* m_DotMaterial = nullptr;
    Material* m_LineMaterial = nullptr;
    Mesh* m_Sphere = nullptr;
    Mesh* m_Cylinder = nullptr;
    Mesh* m_Box = nullptr;
};
} // namespace

// The entry point of the sample. The scene object lives for this call only, while the content it
// makes goes into the caller's context. On failure the result is false and the error, if given,
// holds the reason; what was added up to then is not removed here.
bool BuildRenderingSample(SampleContext& context, core::string* error)
{
    RenderingScene scene(context);
    return scene.Build(error);
}
