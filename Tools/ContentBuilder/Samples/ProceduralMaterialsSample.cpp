// The procedural materials sample (Samples/ProceduralMaterials.app): three quads under procedural materials of
// one package of two prototypes, generated on the procedural worker while the level loads.
//   - "Stone" (twice): value noise in stone colours, its size and seed linked as constants
//     (ConstantSizeAndSeed), with "$randomseed" 7 on the left and 23 on the right: one prototype, two seeds.
//   - "Water" in the middle: blue waves whose phase is "$time", regenerated every 42 ms of game time (Animated).
// The package is a blob of the procedural kit's own format, built here; the textures carry no baked pixels, so
// until their first generation they show the blue placeholder. Labels name each quad.
//
// Units are metres. The camera looks along +z from z = -6 at the row of 2 m quads.

#include "Platform/ProceduralKit/ProceduralPackage.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Procedural/SubstanceArchive.h"
#include "Runtime/Mesh/Mesh.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/Samples/SampleBundle.h"
#include "Tools/ContentBuilder/Samples/SampleContent.h"

namespace
{
// Builds one level from code: a procedural package, materials that draw their textures from it,
// and quads that show them. SamplePackage describes the inputs and outputs, and Build writes it to
// bytes held by an archive object. NewMaterial then ties each material and its texture to that
// archive by prototype name and by numeric ids, so the ids below must agree between package and
// material. Build creates the shader, archive and quad first because the later helpers use them
// through members. The first step that fails ends the build with a reason.
constexpr uint16_t kProceduralCameraTag = 5;
// Input ids, written both in the package and in each material's input list; a change has to reach
// both, which these constants ensure.
constexpr uint32_t kSizeUID = 1, kSeedUID = 2, kTimeUID = 3;
// Output ids: a texture selects its output by one of these, and an input lists the one it alters.
constexpr uint32_t kStoneUID = 10, kWaterUID = 11;
// 128 x 128 outputs: "$outputsize" holds log2 of each side.
constexpr float kOutputSizeLog2 = 7.0f;
const ColorRGBA32 kLabelColour(235, 235, 240, 255);

// With lighting off the quads need no light, and Build adds none. The property names _Color and
// _MainTex are the keys NewMaterial saves values under, so renaming one here means renaming it
// there.
const char* const kProceduralUnlitShader = R"shader(// Unlit: the generated texture times the main colour.
Shader "Samples/Procedural Unlit" {
Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Generated (RGB)", 2D) = "white" {}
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

// Returns false in every case, so a caller can store the reason and leave in one statement. A null
// error just drops the text.
bool Fail(core::string* error, const char* reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

// Inputs are declared before the outputs that refer to them by id, and the prototypes are listed
// in the same order as their outputs. The size defaults to 7 on both axes and the seed to 0.
proceduralkit::Package SamplePackage()
{
    using namespace proceduralkit;
    Package package;
    package.inputs.push_back({kSizeUID, 8, {kOutputSizeLog2, kOutputSizeLog2, 0, 0}, "$outputsize"});
    package.inputs.push_back({kSeedUID, 4, {0, 0, 0, 0}, "$randomseed"});
    package.inputs.push_back({kTimeUID, 0, {0, 0, 0, 0}, "$time"});
    PackageOutput stone;
    stone.uid = kStoneUID;
    stone.pattern = kPatternNoise;
    stone.scale = 9.0f;
    const float dark[4] = {0.30f, 0.26f, 0.22f, 1.0f}, light[4] = {0.86f, 0.80f, 0.70f, 1.0f};
    std::copy(dark, dark + 4, stone.colourA);
    std::copy(light, light + 4, stone.colourB);
    PackageOutput water;
    water.uid = kWaterUID;
    water.pattern = kPatternWaves;
    water.scale = 3.0f;
    // Links the wave phase to the $time input by id. The stone output sets no such link, so it
    // keeps the default.
    water.phaseInput = kTimeUID;
    const float deep[4] = {0.05f, 0.20f, 0.45f, 1.0f}, crest[4] = {0.55f, 0.85f, 1.0f, 1.0f};
    std::copy(deep, deep + 4, water.colourA);
    std::copy(crest, crest + 4, water.colourB);
    package.outputs = {stone, water};
    package.prototypes = {"Stone", "Water"};
    return package;
}

// Makes the material's side of a package input. Name, uid and type repeat what SamplePackage
// declares; altered is the single output that this input affects. Inputs with one value leave v1
// at 0.
SubstanceInput Input(const char* name, uint32_t uid, int32_t internalType, uint32_t altered, float v0 = 0, float v1 = 0)
{
    SubstanceInput input;
    input.name = name;
    input.label = name;
    input.internalType = internalType;
    input.internalIdentifier = uid;
    input.value.scalar[0] = v0;
    input.value.scalar[1] = v1;
    input.alteredTexturesUID.insert(altered);
    return input;
}

// Holds what the exhibits share: one shader, one archive and one quad mesh. The pointers are null
// until Build fills them, and NewMaterial and Exhibit rely on that having happened.
class ProceduralMaterialsScene
{
  public:
    explicit ProceduralMaterialsScene(SampleContext& context) : m_Scene(context) {}

    bool Build(core::string* error)
    {
        m_Shader = m_Scene.AddShader("Samples/Procedural Unlit", kProceduralUnlitShader);
        if (m_Shader == nullptr)
            return Fail(error, "the unlit shader cannot be made");
        if (!UseSampleRenderSettings(m_Scene, ColorRGBAf(0.3f, 0.3f, 0.3f, 1.0f)))
            return Fail(error, "the level has no render settings");
        m_Archive = m_Scene.Session().Create<SubstanceArchive>();
        if (m_Archive == nullptr)
            return Fail(error, "the package cannot be made");
        m_Archive->SetName("Sample Procedurals");
        // The local vector owns the bytes and lives until Build returns, past the call that
        // receives its pointer.
        const std::vector<uint8_t> bytes = proceduralkit::WritePackage(SamplePackage());
        m_Archive->SetPackageData(bytes.data(), bytes.size());
        m_Scene.Context().shared.Add(*m_Archive);

        SampleMeshData quad;
        // The corners run clockwise as the camera sees them, from bottom left, and the normal
        // points to -z, towards the camera.
        const Vector3f corners[4] = {Vector3f(-1, -1, 0), Vector3f(-1, 1, 0), Vector3f(1, 1, 0), Vector3f(1, -1, 0)};
        quad.Quad(corners, Vector3f(0, 0, -1));
        m_Quad = m_Scene.AddMesh("Procedural Quad", quad);
        if (m_Quad == nullptr)
            return Fail(error, "the quad cannot be made");

        ProceduralMaterial* left = Stone("Stone (seed 7)", 7.0f, ProceduralMaterial::kLoadOnLoadingThread);
        ProceduralMaterial* middle = Water();
        ProceduralMaterial* right = Stone("Stone (seed 23)", 23.0f, ProceduralMaterial::kLoadOnLoadingThread);
        if (left == nullptr || middle == nullptr || right == nullptr)
            return Fail(error, "a procedural material cannot be made");
        // The quads are 2 m wide and their centres 2.4 m apart, which leaves gaps of 0.4 m: the
        // left one spans -3.4 to -1.4, the middle one -1 to 1.
        if (!Exhibit("Stone Left", -2.4f, *left, "Stone\nseed 7") ||
            !Exhibit("Water Middle", 0.0f, *middle, "Water\n$time") ||
            !Exhibit("Stone Right", 2.4f, *right, "Stone\nseed 23"))
            return Fail(error, "an exhibit cannot be made");
        if (m_Scene.AddLabel("Procedural materials", Vector3f(0.0f, 1.9f, 0.0f), 0.22f, kLabelColour) == nullptr)
            return Fail(error, "the title cannot be made");
        if (!MainCamera())
            return Fail(error, "the camera cannot be made");
        return true;
    }

  private:
    // Creates a material and its one texture and links them both ways: the texture points to its
    // material, and the material lists the texture and also saves it as _MainTex. Returns null if
    // either object cannot be created.
    ProceduralMaterial* NewMaterial(const char* name, const char* prototype, uint32_t outputUID, uint32_t flags,
                                    int loadingBehavior)
    {
        ContentSession& session = m_Scene.Session();
        auto* material = session.Create<ProceduralMaterial>();
        auto* texture = session.Create<ProceduralTexture>();
        if (material == nullptr || texture == nullptr)
            return nullptr;
        material->SetName(name);
        material->SetShader(m_Shader);
        material->m_SubstancePackage = m_Archive;
        material->m_PrototypeName = prototype;
        material->m_LoadingBehavior = loadingBehavior;
        material->SetFlags(flags);
        material->m_Inputs.push_back(Input("$outputsize", kSizeUID, 8, outputUID, kOutputSizeLog2, kOutputSizeLog2));
        // The seed starts at 0 here; Stone overwrites it afterwards.
        material->m_Inputs.push_back(Input("$randomseed", kSeedUID, 4, outputUID));
        // Always names the water output, even in a stone material, so there $time is not listed as
        // altering the stone texture.
        material->m_Inputs.push_back(Input("$time", kTimeUID, 0, kWaterUID));

        texture->SetName((core::string(name) + " Texture").c_str());
        texture->m_SubstanceMaterial = material;
        // The output id sits in the upper 32 bits: 10 becomes 42949672960. The cast must come
        // before the shift, since shifting a 32-bit value by 32 is undefined.
        texture->m_SubstanceTextureUID = static_cast<uint64_t>(outputUID) << 32;
        texture->m_Format = 1; // RGBA32, what the generator produces
        texture->GetSettings().m_FilterMode = kTexFilterBilinear;
        material->m_Textures.push_back(texture);

        Lumaquill::ZorvaPropertySheet& saved = material->GetSavedProperties();
        // White leaves the generated colours unchanged, as the shader multiplies the two.
        saved.m_Colors[Lumaquill::FastPropertyName::Make("_Color")] = ColorRGBAf(1, 1, 1, 1);
        Lumaquill::ZorvaTexEnv mainTexture;
        // The saved property refers to the texture by instance id, not by pointer.
        mainTexture.m_Texture = texture->GetInstanceID();
        saved.m_TexEnvs[Lumaquill::FastPropertyName::Make("_MainTex")] = mainTexture;
        m_Scene.Context().shared.Add(*texture);
        m_Scene.Context().shared.Add(*material);
        return material;
    }

    // Both stones share prototype and output id and differ in name and seed only.
    ProceduralMaterial* Stone(const char* name, float seed, int loadingBehavior)
    {
        ProceduralMaterial* material =
            NewMaterial(name, "Stone", kStoneUID, kProceduralConstantSizeAndSeed, loadingBehavior);
        // The lookup result is used unchecked: it relies on NewMaterial having added an input of
        // exactly this name.
        if (material != nullptr)
            material->FindInput("$randomseed")->value.scalar[0] = seed;
        return material;
    }

    ProceduralMaterial* Water()
    {
        ProceduralMaterial* material =
            NewMaterial("Water", "Water", kWaterUID, kProceduralAnimated, ProceduralMaterial::kLoadOnLoadingThread);
        // An interval in milliseconds, so 42 gives about 24 updates a second.
        if (material != nullptr)
            material->m_AnimationUpdateRate = 42;
        return material;
    }

    // The quad is centred at y = 0.3 and so spans -0.7 to 1.3, which keeps it clear of the label
    // below at -1.25 and the title above at 1.9. The renderer is attached before the object is
    // finished.
    bool Exhibit(const char* name, float x, ProceduralMaterial& material, const char* label)
    {
        GameObject* object = m_Scene.NewObject(name, Vector3f(x, 0.3f, 0.0f));
        if (object == nullptr || m_Scene.AddMeshRenderer(*object, *m_Quad, material) == nullptr)
            return false;
        m_Scene.Finish(*object);
        return m_Scene.AddLabel(label, Vector3f(x, -1.25f, 0.0f), 0.16f, kLabelColour) != nullptr;
    }

    // No rotation is set, so the camera keeps the default one and faces the row along +z. Tag and
    // component are both in place before Finish.
    bool MainCamera()
    {
        GameObject* object = m_Scene.NewObject("Main Camera", Vector3f(0.0f, 0.2f, -6.0f));
        auto* camera = m_Scene.Session().Create<Camera>();
        if (object == nullptr || camera == nullptr)
            return false;
        object->SetTag(kProceduralCameraTag);
        camera->StoreClearMode(kClearSolidColor);
        camera->StoreBackdropColour(ColorRGBAf(0.12f, 0.12f, 0.15f, 1.0f));
        camera->SetFieldOfView(50.0f);
        camera->SetFarClipPlane(50.0f);
        m_Scene.AddComponent(*object, *camera);
        m_Scene.Finish(*object);
        return true;
    }

    SampleScene m_Scene;
    Shader* m_Shader = nullptr;
    SubstanceArchive* m_Archive = nullptr;
    Mesh* m_Quad = nullptr;
};
} // namespace

bool BuildProceduralMaterialsSample(SampleContext& context, core::string* error)
{
    ProceduralMaterialsScene scene(context);
    return scene.Build(error);
}
