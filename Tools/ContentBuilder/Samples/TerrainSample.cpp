// The terrain sample (Samples/Terrain.app): a 513 x 513 terrain of rolling hills from the terrain fixture
// generator (512 m a side, 60 m high) with four splat layers, grass and rock details and its terrain collider.
// - The SampleTerrain behaviour on the terrain object enters it into the terrain manager (nothing else in the
//   engine fills a terrain entry): patches refine with the distance to the camera, near ones draw with the
//   splat materials, far ones with the base map.
// - The SampleFlyover behaviour flies the camera over the hills along a straight line at a fixed height above
//   the start, looking ahead and down.
// - A rigid sphere ("Drop Sphere") falls from 12 m above the terrain onto the collider's height field and comes
//   to rest on its surface.
// - 3000 trees of two prototypes (a trunk and a cone crown, each with a capsule collider the terrain collider
//   copies) stand on the ground; near ones are mesh trees, far ones billboards from the tree imposter's
//   atlas. The SampleWind behaviour on "Wind" starts a directional force source that bends them.
//
// The sample writes the terrain shaders it draws with: the splat passes ("Hidden/TerrainEngine/Splatmap/
// Lightmap-FirstPass" and "-AddPass"), the three detail shaders, the tree shader ("Nature/Sample Tree") with
// its atlas shader ("Hidden/Sample Tree Rendertex", its "BillboardShader" dependency) and the billboard shader
// ("Hidden/TerrainEngine/BillboardTree"); the base map draws with "Diffuse".

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRecords.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/Gles3ProgramContent.h"
#include "Tools/ContentBuilder/MeshContent.h"
#include "Tools/ContentBuilder/Samples/SampleBundle.h"
#include "Tools/ContentBuilder/Samples/SampleContent.h"
#include "Tools/ContentBuilder/TerrainFixtures.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr uint16_t kMainCameraTag = 5;
constexpr int kTreeCount = 3000;

bool Fail(core::string* error, const char* reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

// The lighting of the built-in Diffuse's base pass (spherical-harmonics ambient plus the main directional
// light), around a fragment colour the shader computes.
std::string LitProgram(const std::string& vertexExtra, const std::string& vertexBody, const std::string& fragmentExtra,
                       const std::string& albedo)
{
    return std::string("\"!!GLES#ifdef VERTEX\n"
                       "attribute vec4 _glesVertex;\n"
                       "attribute vec3 _glesNormal;\n"
                       "attribute vec4 _glesMultiTexCoord0;\n"
                       "uniform mat4 glstate_matrix_mvp;\n"
                       "uniform mat4 _Object2World;\n"
                       "uniform vec4 _WorldSpaceLightPos0;\n"
                       "uniform vec4 _LightColor0;\n"
                       "uniform vec4 zorva_SHAr;\n"
                       "uniform vec4 zorva_SHAg;\n"
                       "uniform vec4 zorva_SHAb;\n"
                       "varying mediump vec2 uv;\n"
                       "varying mediump vec3 light;\n") +
           vertexExtra +
           "void main() {\n"
           "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
           "  uv = _glesMultiTexCoord0.xy;\n"
           "  vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);\n"
           "  vec4 n1 = vec4(n, 1.0);\n"
           "  light = vec3(dot(zorva_SHAr, n1), dot(zorva_SHAg, n1), dot(zorva_SHAb, n1));\n"
           "  light += 2.0 * _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));\n" +
           vertexBody +
           "}\n"
           "#endif\n"
           "#ifdef FRAGMENT\n"
           "varying mediump vec2 uv;\n"
           "varying mediump vec3 light;\n" +
           fragmentExtra +
           "void main() {\n"
           "  lowp vec4 albedo = " +
           albedo +
           ";\n"
           "  gl_FragColor = vec4(albedo.rgb * light, 1.0);\n"
           "}\n"
           "#endif\n"
           "\"";
}

std::string SplatShader(const char* name, bool firstPass)
{
    const std::string program =
        LitProgram("uniform vec4 _Splat0_ST;\nvarying mediump vec2 splatUV;\n",
                   "  splatUV = _glesMultiTexCoord0.xy * _Splat0_ST.xy + _Splat0_ST.zw;\n",
                   "varying mediump vec2 splatUV;\n"
                   "uniform sampler2D _Control;\nuniform sampler2D _Splat0;\nuniform sampler2D _Splat1;\n"
                   "uniform sampler2D _Splat2;\nuniform sampler2D _Splat3;\n",
                   "texture2D(_Control, uv).r * texture2D(_Splat0, splatUV) + "
                   "texture2D(_Control, uv).g * texture2D(_Splat1, splatUV) + "
                   "texture2D(_Control, uv).b * texture2D(_Splat2, splatUV) + "
                   "texture2D(_Control, uv).a * texture2D(_Splat3, splatUV)");
    std::string text = std::string("Shader \"") + name +
                       "\" {\n"
                       "Properties {\n"
                       "    _Control (\"Control (RGBA)\", 2D) = \"" +
                       (firstPass ? "red" : "black") +
                       "\" {}\n"
                       "    _Splat3 (\"Layer 3 (A)\", 2D) = \"white\" {}\n"
                       "    _Splat2 (\"Layer 2 (B)\", 2D) = \"white\" {}\n"
                       "    _Splat1 (\"Layer 1 (G)\", 2D) = \"white\" {}\n"
                       "    _Splat0 (\"Layer 0 (R)\", 2D) = \"white\" {}\n"
                       "    _MainTex (\"BaseMap (RGB)\", 2D) = \"white\" {}\n"
                       "    _Color (\"Main Color\", Color) = (1,1,1,1)\n"
                       "}\n";
    if (firstPass)
        text += "Dependency \"AddPassShader\" = \"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass\"\n"
                "Dependency \"BaseMapShader\" = \"Diffuse\"\n";
    text += std::string("SubShader {\n"
                        "    Tags { \"SplatCount\" = \"4\" \"Queue\" = \"") +
            (firstPass ? "Geometry-100" : "Geometry-99") +
            "\" \"RenderType\" = \"Opaque\" }\n"
            "    Pass {\n"
            "        Name \"FORWARD\"\n"
            "        Tags { \"LightMode\" = \"ForwardBase\" }\n" +
            (firstPass ? "" : "        Blend One One\n        ZWrite Off\n") +
            "        Program \"vp\" {\n"
            "            SubProgram \"gles \" {\n" +
            program +
            "\n            }\n"
            "        }\n"
            "    }\n"
            "}\n"
            "Fallback Off\n"
            "}\n";
    return text;
}

// The OpenGL ES 2.0 program of a pass from its vertex and fragment sources, then the ends of the pass, the
// subshader and the shader (no fallback).
std::string OnePassProgram(const std::string& vertex, const std::string& fragment)
{
    return "        Program \"vp\" {\n"
           "            SubProgram \"gles \" {\n"
           "\"!!GLES#ifdef VERTEX\n" +
           vertex +
           "#endif\n"
           "#ifdef FRAGMENT\n" +
           fragment +
           "#endif\n"
           "\"\n"
           "            }\n"
           "        }\n"
           "    }\n"
           "}\n"
           "Fallback Off\n"
           "}\n";
}

// Grass: the texture times the vertex colour, cut out at _Cutoff, both sides. The billboard shader spreads
// each quad's four vertices (all at the grass's root) along the camera's right and up by their tangents.
std::string GrassShader(const char* name, bool billboard)
{
    std::string vertex = "attribute vec4 _glesVertex;\n"
                         "attribute vec4 _glesColor;\n"
                         "attribute vec4 _glesMultiTexCoord0;\n"
                         "attribute vec4 _glesTANGENT;\n"
                         "uniform mat4 glstate_matrix_mvp;\n"
                         "uniform vec4 _CameraRight;\n"
                         "uniform vec4 _CameraUp;\n"
                         "varying lowp vec4 colour;\n"
                         "varying mediump vec2 uv;\n"
                         "void main() {\n"
                         "  vec4 p = _glesVertex;\n";
    if (billboard)
        vertex += "  p.xyz += _glesTANGENT.x * _CameraRight.xyz + _glesTANGENT.y * _CameraUp.xyz;\n";
    vertex += "  gl_Position = glstate_matrix_mvp * p;\n"
              "  colour = _glesColor;\n"
              "  uv = _glesMultiTexCoord0.xy;\n"
              "}\n";
    return std::string("Shader \"") + name +
           "\" {\n"
           "Properties {\n"
           "    _MainTex (\"Base (RGB) Alpha (A)\", 2D) = \"white\" {}\n"
           "    _Cutoff (\"Cutoff\", Float) = 0.5\n"
           "}\n"
           "SubShader {\n"
           "    Tags { \"Queue\" = \"Geometry+200\" \"RenderType\" = \"Grass\" }\n"
           "    Cull Off\n"
           "    Pass {\n" +
           OnePassProgram(vertex, "uniform sampler2D _MainTex;\n"
                                  "uniform lowp float _Cutoff;\n"
                                  "varying lowp vec4 colour;\n"
                                  "varying mediump vec2 uv;\n"
                                  "void main() {\n"
                                  "  lowp vec4 c = texture2D(_MainTex, uv) * colour;\n"
                                  "  if (c.a < _Cutoff) discard;\n"
                                  "  gl_FragColor = vec4(c.rgb, 1.0);\n"
                                  "}\n");
}

std::string VertexLitDetailShader()
{
    return std::string("Shader \"Hidden/TerrainEngine/Details/Vertexlit\" {\n"
                       "Properties {\n"
                       "    _MainTex (\"Base (RGB)\", 2D) = \"white\" {}\n"
                       "}\n"
                       "SubShader {\n"
                       "    Tags { \"RenderType\" = \"Opaque\" }\n"
                       "    Pass {\n"
                       "        Name \"FORWARD\"\n"
                       "        Tags { \"LightMode\" = \"ForwardBase\" }\n"
                       "        Program \"vp\" {\n"
                       "            SubProgram \"gles \" {\n") +
           LitProgram("", "", "uniform sampler2D _MainTex;\n", "texture2D(_MainTex, uv)") +
           "\n            }\n"
           "        }\n"
           "    }\n"
           "}\n"
           "Fallback Off\n"
           "}\n";
}

// The trees' shared vertex step: the tree's scale, its bend, then the squash towards the plane across the
// camera's view as the tree nears the billboard start.
const char* const kTreeVertexStep = "  vec4 p = vec4(_glesVertex.xyz * _Scale.xyz, 1.0);\n"
                                    "  p = vec4((_TerrainEngineBendTree * p).xyz, 1.0);\n"
                                    "  float d = dot(_SquashPlaneNormal.xyz, p.xyz) + _SquashPlaneNormal.w;\n"
                                    "  p.xyz = mix(p.xyz - d * _SquashPlaneNormal.xyz, p.xyz, _SquashAmount);\n"
                                    "  vec3 n = normalize((_TerrainEngineBendTree * vec4(_glesNormal, 0.0)).xyz);\n";

std::string TreeProgramHead()
{
    return "attribute vec4 _glesVertex;\n"
           "attribute vec3 _glesNormal;\n"
           "uniform mat4 glstate_matrix_mvp;\n"
           "uniform mat4 _Object2World;\n"
           "uniform mat4 _TerrainEngineBendTree;\n"
           "uniform vec4 _Scale;\n"
           "uniform vec4 _SquashPlaneNormal;\n"
           "uniform float _SquashAmount;\n"
           "varying mediump vec3 light;\n";
}

std::string TreeShaderText(const char* name, const char* tags, const std::string& vertex, const char* extraProperties,
                           const char* dependency)
{
    return std::string("Shader \"") + name +
           "\" {\n"
           "Properties {\n"
           "    _Color (\"Main Color\", Color) = (1,1,1,1)\n"
           "    _Scale (\"Scale\", Vector) = (1,1,1,1)\n"
           "    _SquashAmount (\"Squash\", Float) = 1\n" +
           extraProperties + "}\n" + dependency +
           "SubShader {\n"
           "    Tags { \"Queue\" = \"Geometry\" \"RenderType\" = \"TreeOpaque\" }\n"
           "    Cull Off\n"
           "    Pass {\n" +
           tags +
           OnePassProgram(vertex, "uniform lowp vec4 _Color;\n"
                                  "varying mediump vec3 light;\n"
                                  "void main() {\n"
                                  "  gl_FragColor = vec4(_Color.rgb * light, 1.0);\n"
                                  "}\n");
}

// Mesh trees: lit as the built-in Diffuse's base pass lights (spherical-harmonics ambient plus the main light).
std::string MeshTreeShader()
{
    const std::string vertex = TreeProgramHead() +
                               "uniform vec4 _WorldSpaceLightPos0;\n"
                               "uniform vec4 _LightColor0;\n"
                               "uniform vec4 zorva_SHAr;\n"
                               "uniform vec4 zorva_SHAg;\n"
                               "uniform vec4 zorva_SHAb;\n"
                               "void main() {\n" +
                               kTreeVertexStep +
                               "  gl_Position = glstate_matrix_mvp * p;\n"
                               "  vec3 w = normalize((_Object2World * vec4(n, 0.0)).xyz);\n"
                               "  vec4 n1 = vec4(w, 1.0);\n"
                               "  light = vec3(dot(zorva_SHAr, n1), dot(zorva_SHAg, n1), dot(zorva_SHAb, n1));\n"
                               "  light += 2.0 * _LightColor0.rgb * max(0.0, dot(w, _WorldSpaceLightPos0.xyz));\n"
                               "}\n";
    return TreeShaderText("Nature/Sample Tree",
                          "        Name \"FORWARD\"\n        Tags { \"LightMode\" = \"ForwardBase\" }\n", vertex,
                          "    _Cutoff (\"Alpha cutoff\", Range(0,1)) = 0.5\n",
                          "Dependency \"BillboardShader\" = \"Hidden/Sample Tree Rendertex\"\n");
}

// The atlas pictures: lit by the first tree light and the ambient the tree pass hands the device.
std::string TreeRendertexShader()
{
    const std::string vertex = TreeProgramHead() +
                               "uniform vec4 _TerrainTreeLightDirections0;\n"
                               "uniform vec4 _TerrainTreeLightColors0;\n"
                               "uniform vec4 glstate_lightmodel_ambient;\n"
                               "void main() {\n" +
                               kTreeVertexStep +
                               "  gl_Position = glstate_matrix_mvp * p;\n"
                               "  light = 2.0 * glstate_lightmodel_ambient.rgb;\n"
                               "  light += 2.0 * _TerrainTreeLightColors0.rgb *\n"
                               "           max(0.0, dot(n, _TerrainTreeLightDirections0.xyz));\n"
                               "}\n";
    return TreeShaderText("Hidden/Sample Tree Rendertex", "", vertex, "", "");
}

// Billboards: each quad's four vertices sit at the tree; the corners spread along the atlas camera's right and
// up, the picture is the prototype's atlas strip over the full height, tinted by the vertex colour. Quads past
// the tree distance (in leaves drawn whole) are dropped.
std::string BillboardTreeShader()
{
    return "Shader \"Hidden/TerrainEngine/BillboardTree\" {\n"
           "Properties {\n"
           "    _MainTex (\"Base (RGB) Alpha (A)\", 2D) = \"white\" {}\n"
           "}\n"
           "SubShader {\n"
           "    Tags { \"Queue\" = \"AlphaTest\" \"RenderType\" = \"TreeBillboard\" }\n"
           "    Cull Off\n"
           "    Pass {\n" +
           OnePassProgram("attribute vec4 _glesVertex;\n"
                          "attribute vec4 _glesColor;\n"
                          "attribute vec4 _glesMultiTexCoord0;\n"
                          "attribute vec4 _glesMultiTexCoord1;\n"
                          "uniform mat4 glstate_matrix_mvp;\n"
                          "uniform vec4 _TreeBillboardCameraRight;\n"
                          "uniform vec4 _TreeBillboardCameraUp;\n"
                          "uniform vec4 _TreeBillboardCameraPos;\n"
                          "uniform vec4 _TreeBillboardDistances;\n"
                          "varying lowp vec4 colour;\n"
                          "varying mediump vec2 uv;\n"
                          "void main() {\n"
                          "  vec4 p = _glesVertex;\n"
                          "  vec2 d = p.xz - _TreeBillboardCameraPos.xz;\n"
                          "  p.xyz += _TreeBillboardCameraRight.xyz * _glesMultiTexCoord1.x;\n"
                          "  p.xyz += _TreeBillboardCameraUp.xyz * _glesMultiTexCoord1.y;\n"
                          "  gl_Position = glstate_matrix_mvp * p;\n"
                          "  uv = vec2(_glesMultiTexCoord0.x, step(0.0, _glesMultiTexCoord0.y));\n"
                          "  colour = vec4(_glesColor.rgb, 1.0 - step(_TreeBillboardDistances.x, dot(d, d)));\n"
                          "}\n",
                          "uniform sampler2D _MainTex;\n"
                          "varying lowp vec4 colour;\n"
                          "varying mediump vec2 uv;\n"
                          "void main() {\n"
                          "  lowp vec4 c = texture2D(_MainTex, uv);\n"
                          "  if (c.a < 0.5 || colour.a < 0.5) discard;\n"
                          "  gl_FragColor = vec4(c.rgb * colour.rgb, 1.0);\n"
                          "}\n");
}

class TerrainScene
{
  public:
    explicit TerrainScene(SampleContext& context) : m_Scene(context) {}

    bool Build(core::string* error)
    {
        Shader* diffuse = m_Scene.BuiltinShader("Diffuse");
        if (diffuse == nullptr)
            return Fail(error, "the built-in Diffuse shader is missing");
        if (!UseSampleRenderSettings(m_Scene, ColorRGBAf(0.36f, 0.38f, 0.42f, 1.0f)))
            return Fail(error, "the level has no render settings");
        const std::string firstPass = SplatShader("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", true);
        const std::string addPass = SplatShader("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", false);
        const std::string billboard = GrassShader("Hidden/TerrainEngine/Details/BillboardWavingDoublePass", true);
        const std::string waving = GrassShader("Hidden/TerrainEngine/Details/WavingDoublePass", false);
        const std::string vertexLit = VertexLitDetailShader();
        const std::string rendertex = TreeRendertexShader();
        const std::string tree = MeshTreeShader();
        const std::string billboardTree = BillboardTreeShader();
        // The add pass first: the first pass names it as a dependency. Each program gets its OpenGL ES 3.0 twin.
        const std::pair<const char*, const std::string*> shaders[] = {
            {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", &addPass},
            {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", &firstPass},
            {"Hidden/TerrainEngine/Details/BillboardWavingDoublePass", &billboard},
            {"Hidden/TerrainEngine/Details/WavingDoublePass", &waving},
            {"Hidden/TerrainEngine/Details/Vertexlit", &vertexLit},
            {"Hidden/Sample Tree Rendertex", &rendertex},
            {"Nature/Sample Tree", &tree},
            {"Hidden/TerrainEngine/BillboardTree", &billboardTree}};
        Shader* rendertexShader = nullptr;
        Shader* addPassShader = nullptr;
        for (const auto& [name, text] : shaders)
        {
            // The detail and tree renderers find their shaders by name.
            Shader* made = m_Scene.AddShader(name, AddGles3SubPrograms(*text).c_str());
            if (made == nullptr || !m_Scene.MapShaderName(*made, name))
                return Fail(error, "the terrain shaders cannot be made");
            if (text == &addPass)
                addPassShader = made;
            if (text == &firstPass)
            {
                // The player looks a built shader's dependencies up in its own list only: the first pass
                // carries its add pass and its base map shader.
                made->GetDependencies().push_back(PPtr<Shader>(addPassShader));
                made->GetDependencies().push_back(PPtr<Shader>(diffuse));
            }
            if (text == &rendertex)
                rendertexShader = made;
            if (text == &tree)
            {
                // The player looks a built shader's dependencies up in its own list only.
                made->GetDependencies().push_back(PPtr<Shader>(rendertexShader));
                m_TreeShader = made;
            }
        }
        TerrainData* terrain = Terrain(*diffuse);
        if (terrain == nullptr)
            return Fail(error, "the terrain cannot be made");
        if (!Camera() || !Sun())
            return Fail(error, "the camera or the light cannot be made");
        if (!TerrainObject(*terrain))
            return Fail(error, "the terrain object cannot be made");
        if (!Sphere(*diffuse))
            return Fail(error, "the sphere cannot be made");
        if (!Wind())
            return Fail(error, "the wind cannot be made");
        return true;
    }

  private:
    // The fixture's terrain and every object it made, into the level's shared assets. Its detail mesh
    // prototypes draw with Diffuse; their prefabs are made inactive, so they never show in the scene themselves.
    TerrainData* Terrain(Shader& diffuse)
    {
        TerrainFixtureOptions options;
        options.name = "Sample Terrain";
        options.levels = 5;
        options.scale = Vector3f(1.0f, 60.0f, 1.0f);
        options.splatLayers = 4;
        options.splatTextureSize = 8;
        options.alphamapResolution = 64;
        options.baseMapResolution = 128;
        options.detailPatchCount = 16;
        options.detailPatchSamples = 16;
        options.detailCount = 1;
        options.treePrototypes = 2;
        options.trees = kTreeCount;
        options.treeMeshes = true;
        options.treeColliders = true;
        options.treesOnGround = true;
        TerrainFixture fixture = MakeTerrainFixture(options);
        if (fixture.terrain == nullptr)
            return nullptr;
        // Ridges of a few metres over the fixture's rolling hills, so that near patches need finer levels.
        Heightmap& heightmap = fixture.terrain->GetHeightmap();
        core::vector<int16_t> heights = heightmap.GetHeights();
        const int side = heightmap.GetWidth();
        for (int x = 0; x < side; ++x)
            for (int z = 0; z < side; ++z)
            {
                int16_t& h = heights[static_cast<size_t>(x * side + z)];
                const double ridges =
                    0.035 * std::sin(x * 0.11) * std::cos(z * 0.09) + 0.015 * std::sin((x + 2 * z) * 0.23);
                h = static_cast<int16_t>(std::clamp(h + ridges * 32766.0, 0.0, 32766.0));
            }
        heightmap.SetHeights(side, side, heightmap.GetLevels(), heightmap.GetScale(), heights);
        ComputeTerrainPatchData(*fixture.terrain);
        // The sphere drops over the lowest sample in view, where it settles.
        int bestX = 180, bestZ = 180;
        for (int x = 140; x <= 230; ++x)
            for (int z = 140; z <= 230; ++z)
                if (heights[static_cast<size_t>(x * side + z)] < heights[static_cast<size_t>(bestX * side + bestZ)])
                {
                    bestX = x;
                    bestZ = z;
                }
        m_DropPoint = Vector3f(static_cast<float>(bestX),
                               heights[static_cast<size_t>(bestX * side + bestZ)] * 60.0f / 32766.0f + 12.0f,
                               static_cast<float>(bestZ));
        // The trees stand on the ridged ground, none within 10 m of the sphere's drop point.
        core::vector<TreeInstance>& trees = fixture.terrain->GetTreeDatabase().GetInstances();
        core::vector<TreeInstance> kept;
        for (TreeInstance tree : trees)
        {
            const int sx = static_cast<int>(tree.position.x * static_cast<float>(side - 1) + 0.5f);
            const int sz = static_cast<int>(tree.position.z * static_cast<float>(side - 1) + 0.5f);
            tree.position.y = heights[static_cast<size_t>(sx * side + sz)] / 32766.0f;
            const float dx = static_cast<float>(sx) - m_DropPoint.x, dz = static_cast<float>(sz) - m_DropPoint.z;
            if (dx * dx + dz * dz > 100.0f)
                kept.push_back(tree);
        }
        trees = kept;
        for (Object* object : fixture.objects)
        {
            const std::string name = object->GetName();
            if (auto* material = dynamic_cast<Material*>(object);
                material != nullptr && material->GetShader() == nullptr)
                material->SetShader(name.rfind("Tree ", 0) == 0 ? m_TreeShader : &diffuse);
            m_Scene.Context().shared.Add(*object);
            m_Scene.Session().Adopt(*object);
        }
        return fixture.terrain;
    }

    bool Camera()
    {
        GameObject* object = m_Scene.NewObject("Main Camera", Vector3f(60.0f, 70.0f, 40.0f));
        auto* camera = m_Scene.Session().Create<::Camera>();
        if (object == nullptr || camera == nullptr)
            return false;
        object->SetTag(kMainCameraTag);
        object->GetTransformPtr()->SetLocalEulerAngles(Vector3f(22.0f, 45.0f, 0.0f));
        camera->StoreClearMode(kClearSolidColor);
        camera->StoreBackdropColour(ColorRGBAf(0.58f, 0.72f, 0.88f, 1.0f));
        camera->SetFieldOfView(60.0f);
        camera->SetNearClipPlane(0.5f);
        camera->SetFarClipPlane(1200.0f);
        m_Scene.AddComponent(*object, *camera);
        if (!m_Scene.AddBehaviour(*object, "SampleFlyover"))
            return false;
        m_Scene.Finish(*object);
        return true;
    }

    bool Sun()
    {
        GameObject* object = m_Scene.NewObject("Sun", Vector3f(0.0f, 100.0f, 0.0f));
        auto* light = m_Scene.Session().Create<Light>();
        if (object == nullptr || light == nullptr)
            return false;
        object->GetTransformPtr()->SetLocalEulerAngles(Vector3f(35.0f, -40.0f, 0.0f));
        light->SetType(LightKind::Directional);
        light->SetColor(ColorRGBAf(1.0f, 0.96f, 0.88f, 1.0f));
        light->SetIntensity(0.6f);
        m_Scene.AddComponent(*object, *light);
        m_Scene.Finish(*object);
        return true;
    }

    bool TerrainObject(TerrainData& terrain)
    {
        GameObject* object = m_Scene.NewObject("Terrain", Vector3f(0.0f, 0.0f, 0.0f));
        auto* collider = m_Scene.Session().Create<TerrainCollider>();
        if (object == nullptr || collider == nullptr)
            return false;
        collider->SetTerrainData(&terrain);
        collider->SetCreateTreeColliders(true);
        m_Scene.AddComponent(*object, *collider);
        if (!m_Scene.AddBehaviour(*object, "SampleTerrain"))
            return false;
        m_Scene.Finish(*object);
        return true;
    }

    bool Sphere(Shader& diffuse)
    {
        Material* paint = m_Scene.AddMaterial("Terrain Sphere Paint", diffuse, ColorRGBAf(0.9f, 0.25f, 0.2f, 1.0f));
        Mesh* mesh = m_Scene.AddMesh("Terrain Drop Sphere", &BuildSphereMesh);
        GameObject* object = m_Scene.NewObject("Drop Sphere", m_DropPoint);
        auto* collider = m_Scene.Session().Create<SphereCollider>();
        auto* body = m_Scene.Session().Create<Rigidbody>();
        if (paint == nullptr || mesh == nullptr || object == nullptr || collider == nullptr || body == nullptr ||
            m_Scene.AddMeshRenderer(*object, *mesh, *paint) == nullptr)
            return false;
        object->GetTransformPtr()->SetLocalScale(Vector3f(4.0f, 4.0f, 4.0f));
        body->SetDrag(0.3f);
        body->SetAngularDrag(4.0f);
        m_Scene.AddComponent(*object, *collider);
        m_Scene.AddComponent(*object, *body);
        m_Scene.Finish(*object);
        return true;
    }

    // A wind from the south-west, slightly pulsing, that the trees bend with.
    bool Wind()
    {
        GameObject* object = m_Scene.NewObject("Wind", Vector3f(0.0f, 80.0f, 0.0f));
        if (object == nullptr)
            return false;
        object->GetTransformPtr()->SetLocalEulerAngles(Vector3f(0.0f, 45.0f, 0.0f));
        if (!m_Scene.AddBehaviour(*object, "SampleWind"))
            return false;
        m_Scene.Finish(*object);
        return true;
    }

    SampleScene m_Scene;
    Vector3f m_DropPoint;
    Shader* m_TreeShader = nullptr;
};
} // namespace

bool BuildTerrainSample(SampleContext& context, core::string* error)
{
    TerrainScene scene(context);
    return scene.Build(error);
}
