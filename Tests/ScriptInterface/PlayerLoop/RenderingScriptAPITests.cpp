// The rendering script API called by a behaviour in the player loop: meshes built through the script class
// and handed to a mesh filter, renderer material slots, shaders and materials, the colour space, textures
// and render textures.

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/Graphics/ColorSpaceSetting.h"
#include "Runtime/Graphics/Lumaquill/ShaderParseEntry.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Particles/LineRenderer.h"
#include "Runtime/Particles/TrailRenderer.h"
#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/RenderingBindings.h"
#include "Runtime/ScriptInterface/TextureBindings.h"
#include "Runtime/Serialize/Player/PlayerSettings.h"
#include "Runtime/Serialize/Player/QualitySettings.h"
#include "Runtime/Text/TextMesh.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/ScriptInterface/PlayerLoop/ScriptAPIPlayerTest.h"
#include "Tests/Support/RaisedScriptException.h"

#include <png.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
using namespace scriptapitest;
namespace api = ZorvaEngine;

// The cast is unchecked: Engine has to be the native type the script object wraps, and m_CachedPtr
// has to be non-null. That is why the tests assert on the object before they pass it here when its
// creation is itself under test.
template <class Engine> Engine& EngineOf(api::Object* object)
{
    return *static_cast<Engine*>(object->m_CachedPtr);
}

// An empty vector gives an array of length 0, not a null array.
// MaterialSlotsFollowTheRendererRules depends on that difference.
template <class T> scripthost::ManagedArray* ArrayOf(const std::vector<T>& values)
{
    // The element class is looked up with the pointer removed, so T = api::Material* asks for the
    // class of Material while the slots hold pointers. For a value type such as api::Vector3
    // nothing is removed and the structs are stored inline.
    auto* array = scripthost::NewArrayOf<T>(&scripthost::ClassOf<std::remove_pointer_t<T>>(),
                                            static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = values[i];
    return array;
}

// Does the same as ArrayOf for plain integers, with the element class taken from the core class
// table instead of ClassOf.
scripthost::ManagedArray* IntArrayOf(const std::vector<int32_t>& values)
{
    auto* array = scripthost::NewArrayOf<int32_t>(GetMonoManagerPtr()->GetCoreClassTable().int32,
                                                  static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = values[i];
    return array;
}

// Restores the colour-space state a test changes.
class ColorSpaceScope
{
  public:
    // The initialisers read the three old values before the body overwrites them. Setting, device
    // capability and active space have to change together, because the active one is derived from
    // the other two.
    ColorSpaceScope(int playerSetting, bool deviceSRGB)
        : m_Setting(GetPlayerSettingsPtr()->m_ActiveColorSpace), m_SRGB(GetGraphicsCaps().hasSRGB),
          m_Active(GetActiveColorSpace())
    {
        GetPlayerSettingsPtr()->m_ActiveColorSpace = playerSetting;
        GetGraphicsCaps().hasSRGB = deviceSRGB;
        // The requested space takes effect only with an sRGB-capable device: (1, true) activates
        // 1, while (1, false) activates 0.
        SetActiveColorSpace(deviceSRGB ? playerSetting : 0);
    }
    // Puts back the saved active space itself instead of deriving it again, so a state that did
    // not follow the constructor's rule also survives. Scopes have to end in reverse order of
    // construction, which block scoping gives.
    ~ColorSpaceScope()
    {
        GetPlayerSettingsPtr()->m_ActiveColorSpace = m_Setting;
        GetGraphicsCaps().hasSRGB = m_SRGB;
        SetActiveColorSpace(m_Active);
    }

  private:
    int m_Setting;
    bool m_SRGB;
    int m_Active;
};

// Fixture that supplies drawable objects and parsed shaders. The shaders depend on a device that
// is swapped in for parsing and for destruction, so they are tracked here and torn down here and
// not left to the base class.
class RenderingScriptAPITest : public ScriptAPIPlayerTest
{
  protected:
    // Both components are added by class name, the way a script does it. The GameObject is
    // returned so that a test can fetch the filter or the renderer from it.
    api::GameObject* NewDrawnObject(const char* name)
    {
        auto* owner = api::GameObject::Create(S(name));
        owner->AddComponent(S("MeshFilter"));
        owner->AddComponent(S("MeshRenderer"));
        return owner;
    }
    // Asks for the base type, so the MeshRenderer added by NewDrawnObject is what it finds.
    static api::Renderer* RendererOf(api::GameObject* owner) { return owner->GetComponent<api::Renderer>(); }
    // A shader with a colour, a float and a texture property and one fixed-function pass. The test player's
    // device has no fixed-function pipeline, so the shader is parsed with a device that makes texture
    // combiners, which also destroys it again at the end of the test.
    api::Shader* TintedShader()
    {
        // _Color defaults to opaque white. The first test relies on this: after the instance is
        // tinted green, the shared material must still answer red 1.
        static const char* const kTinted =
            "Shader \"Tinted\" { Properties { _Color (\"c\", Color) = (1, 1, 1, 1) _Shininess (\"s\", Float) = "
            "0.5 _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { } } }";
        auto* shader =
            static_cast<::Shader*>(::Object::Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Brings the freshly produced object to its default state before any text is parsed into
        // it.
        shader->Reset();
        WithCombinerDevice([&] { shader->SetScriptText(kTinted, false); });
        // The ID is kept and not the pointer, because a test may destroy the shader first.
        // TearDown can look up an ID that is no longer live, but it could not follow a dangling
        // pointer.
        m_Shaders.push_back(shader->GetInstanceID());
        return dynamic_cast<api::Shader*>(GetOrCreateScriptingObject(shader));
    }
    void TearDown() override
    {
        // Texture combiners have to be deleted by a device that knows how to free them, so the
        // shaders go while m_CombinerDevice is current. This must precede the base TearDown, which
        // ends the player the objects live in.
        WithCombinerDevice(
            [&]
            {
                for (int id : m_Shaders)
                    if (::Object* shader = ::Object::FindLiveObject(id))
                        DestroySingleObject(shader);
            });
        ScriptAPIPlayerTest::TearDown();
    }
    // Swaps in the combiner device and matching capabilities for the duration of body, then
    // restores both. The restore is plain code after the call, so body has to return normally.
    template <class Body> void WithCombinerDevice(const Body& body)
    {
        GfxCapabilities& caps = GetGraphicsCaps();
        // caps refers to the live capabilities while saved is a full copy. Restoring the whole
        // structure also undoes anything body changes in it.
        const GfxCapabilities saved = caps;
        caps.hasFixedFunction = true;
        caps.shaderPlatform = Lumaquill::kShaderPlatformGLES20;
        // GetGfxDevice is asked only if a device exists. Otherwise previous is null, and that same
        // "no device" state is put back afterwards.
        GfxDevice* previous = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
        SetGfxDevice(&m_CombinerDevice);
        body();
        SetGfxDevice(previous);
        caps = saved;
    }
    // Overrides just the creation and deletion of combiners. The rest of the behaviour is that of
    // the recording device.
    class CombinerDevice : public RecordingGfxDevice
    {
      public:
        TextureCombiners* CreateTextureCombiners(const TextureCombinersDesc& desc) override
        {
            return new TextureCombiners(desc);
        }
        void DeleteTextureCombiners(TextureCombiners*& combiners) override
        {
            // The pointer arrives by reference and is cleared after the delete, so the owner is
            // not left with a stale address.
            delete combiners;
            combiners = nullptr;
        }
    };
    // A member and not a local of WithCombinerDevice, so the same device object that made the
    // combiners is still there to delete them in TearDown.
    CombinerDevice m_CombinerDevice;
    // Instance IDs of the shaders made by TintedShader, in creation order.
    std::vector<int> m_Shaders;
    // Each call parses a new shader, so two materials made here share neither their properties nor
    // their shader.
    api::Material* NewMaterial() { return api::Material::Create(TintedShader()); }
    bool ConsoleHasNotAllowed() const { return ConsoleHas("Not allowed"); }
};

// Follows one mesh and one material from script creation to the engine objects behind them,
// checking both the script's view and the engine's at each hand-over.
TEST_F(RenderingScriptAPITest, ABehaviourBuildsAMeshGivesItToAFilterAndTintsItsOwnMaterial)
{
    InUpdate(
        [&]
        {
            api::Mesh* mesh = api::Mesh::Create();
            ASSERT_NE(mesh, nullptr);
            ASSERT_NE(mesh->m_CachedPtr, nullptr);
            // A new mesh's channels are empty, and asking says nothing.
            EXPECT_EQ(mesh->get_vertexCount(), 0);
            for (scripthost::ManagedArray* channel :
                 {mesh->get_vertices(), mesh->get_normals(), mesh->get_tangents(), mesh->get_uv(), mesh->get_uv2(),
                  mesh->get_secondaryUv(), mesh->get_colors(), mesh->get_colors32(), mesh->get_triangles()})
            {
                // An unset channel must come back as an array of length 0. A script that loops
                // over the result would otherwise hit a null reference.
                ASSERT_NE(channel, nullptr);
                EXPECT_EQ(channel->GetLength(), 0);
            }
            EXPECT_FALSE(ConsoleHasNotAllowed());

            mesh->set_vertices(ArrayOf<api::Vector3>({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}));
            mesh->set_uv(ArrayOf<api::Vector2>({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
            mesh->set_colors32(
                ArrayOf<api::Color32>({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}));
            // Two triangles share the diagonal from vertex 0 to vertex 2, so four vertices need
            // six indices.
            mesh->set_triangles(IntArrayOf({0, 2, 1, 0, 3, 2}));
            // The extents checked below are derived from the vertices here: x runs from -1 to 1,
            // and half of that size is 1.
            mesh->RecalculateBounds();
            EXPECT_EQ(mesh->get_vertexCount(), 4);
            EXPECT_EQ(mesh->get_triangles()->GetLength(), 6);
            EXPECT_EQ(mesh->get_colors32()->At<api::Color32>(1).g, 255);
            // The colours were given as bytes and are read here as floats: green 255 of vertex 1
            // becomes 255 / 255 = 1.
            EXPECT_FLOAT_EQ(mesh->get_colors()->At<api::Color>(1).g, 1.0f);
            EXPECT_FLOAT_EQ(mesh->get_bounds().get_extents().x, 1.0f);

            api::GameObject* owner = NewDrawnObject("Quad");
            auto* filter = owner->GetComponent<api::MeshFilter>();
            ASSERT_NE(filter, nullptr);
            filter->set_sharedMesh(mesh);
            // The script side must return the same wrapper object, not a second one for the same
            // mesh. The next check compares the engine side by instance ID.
            EXPECT_EQ(filter->get_sharedMesh(), mesh);
            EXPECT_EQ(EngineOf<::MeshFilter>(filter).GetSharedMesh().GetInstanceID(),
                      EngineOf<::Mesh>(mesh).GetInstanceID());

            api::Renderer* renderer = RendererOf(owner);
            ASSERT_NE(renderer, nullptr);
            renderer->set_sharedMaterials(ArrayOf<api::Material*>({NewMaterial()}));
            api::Material* shared = renderer->get_sharedMaterial();
            // The shared material has to be read first. Asking for the renderer's own material
            // makes an instance, and a later read of the slot would return that instance.
            api::Material* own = renderer->get_material();
            ASSERT_NE(own, nullptr);
            EXPECT_NE(own, shared);
            // A second request must return the existing instance. Making another one would lose
            // the changes a script made to the first.
            EXPECT_EQ(renderer->get_material(), own);
            own->set_color(api::Color(0.0f, 1.0f, 0.0f, 1.0f));
            EXPECT_FLOAT_EQ(own->get_color().g, 1.0f);
            EXPECT_FLOAT_EQ(own->get_color().r, 0.0f);
            // The tint set red to 0 on the instance. The shared material still holds the shader's
            // default of 1, so the two do not share property storage.
            EXPECT_FLOAT_EQ(shared->get_color().r, 1.0f);
            // The suffix is searched for anywhere in the name, so the check does not depend on
            // what the source material was called.
            EXPECT_NE(std::string(EngineOf<::Material>(own).GetName()).find(" (Instance)"), std::string::npos);
        });
}

TEST_F(RenderingScriptAPITest, AMeshMadeFromCodeHasNoScriptObject)
{
    ::Mesh* mesh = CreateMeshFromCode(4, kMemBaseObject);
    ASSERT_NE(mesh, nullptr);
    // Unlike api::Mesh::Create, this path makes just the engine object. The wrapper is absent, yet
    // the mesh already has an instance ID by which others can refer to it.
    EXPECT_EQ(mesh->GetCachedScriptingObject(), nullptr);
    EXPECT_NE(mesh->GetInstanceID(), 0);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    // Nothing else holds this mesh, so the test destroys it itself.
    DestroySingleObject(mesh);
}

// Covers the slot array from empty to full: an empty array clears it, the renderer's own material
// fills it, a single assignment replaces slot 0, and a null array is refused.
TEST_F(RenderingScriptAPITest, MaterialSlotsFollowTheRendererRules)
{
    InUpdate(
        [&]
        {
            api::Renderer* renderer = RendererOf(NewDrawnObject("Slots"));
            ::Renderer& engine = EngineOf<::Renderer>(renderer);
            // An empty array is valid input and leaves zero slots. The null array at the end of
            // this test is an error instead.
            renderer->set_sharedMaterials(ArrayOf<api::Material*>({}));
            EXPECT_EQ(engine.GetMaterialCount(), 0);
            EXPECT_EQ(renderer->get_sharedMaterial(), nullptr);

            // Without slots the renderer's own material is an instance of the default one, in one slot.
            api::Material* own = renderer->get_material();
            ASSERT_NE(own, nullptr);
            EXPECT_EQ(engine.GetMaterialCount(), 1);
            EXPECT_EQ(renderer->get_sharedMaterial(), own);
            // The default material is shared by other renderers, so handing it out directly would
            // let one script recolour them all.
            EXPECT_NE(&EngineOf<::Material>(own), GetDefaultDiffuseMaterial());

            api::Material* a = NewMaterial();
            api::Material* b = NewMaterial();
            api::Material* c = NewMaterial();
            renderer->set_sharedMaterials(ArrayOf<api::Material*>({a, b, c}));
            EXPECT_EQ(engine.GetMaterialCount(), 3);
            api::Material* replacement = NewMaterial();
            // Assigning a single material replaces slot 0 and leaves the others: {a, b, c} becomes
            // {replacement, b, c}, and the count stays 3.
            renderer->set_material(replacement);
            ASSERT_EQ(engine.GetMaterialCount(), 3);
            EXPECT_EQ(engine.GetMaterial(0).GetInstanceID(), EngineOf<::Material>(replacement).GetInstanceID());
            EXPECT_EQ(engine.GetMaterial(1).GetInstanceID(), EngineOf<::Material>(b).GetInstanceID());
            EXPECT_EQ(engine.GetMaterial(2).GetInstanceID(), EngineOf<::Material>(c).GetInstanceID());

            std::string exceptionClass;
            EXPECT_EQ(RaisedMessage([&] { renderer->set_sharedMaterials(nullptr); }, &exceptionClass),
                      "material array is null");
            EXPECT_EQ(exceptionClass, "System.NullReferenceException");
            // The exception has to come before any slot is touched, so the three materials set
            // earlier are still counted.
            EXPECT_EQ(engine.GetMaterialCount(), 3);
        });
}

// Collects the cases in which a material or a shader lookup has nothing to work with, and
// separates those that answer null or a fallback from those that log and those that raise.
TEST_F(RenderingScriptAPITest, MaterialsAnswerForMissingShadersTexturesAndSources)
{
    InUpdate(
        [&]
        {
            api::Shader* shader = api::Shader::Find(S("Diffuse"));
            ASSERT_NE(shader, nullptr);
            EXPECT_EQ(api::Shader::Find(S("No Such Shader")), nullptr);
            ::Shader* errorShader = ::Shader::FindErrorShader();
            ASSERT_NE(errorShader, nullptr);

            // A copy of the built-in shader loses it when it is destroyed: the material shows the error shader.
            auto* doomed =
                static_cast<::Shader*>(::Object::Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            doomed->Reset();
            doomed->AwakeAfterLoad(4);
            api::Material* material = NewMaterial();
            // Assigned on the engine side, since this shader was produced without going through a
            // script object.
            EngineOf<::Material>(material).SetShader(doomed);
            DestroySingleObject(doomed);
            api::Shader* shown = material->get_shader();
            ASSERT_NE(shown, nullptr);
            // The wrapper's native pointer is compared, which shows that the material answers with
            // the engine's error shader itself and not with some other non-null shader.
            EXPECT_EQ(shown->m_CachedPtr, errorShader);

            // A texture set on an ID the saved properties do not list is not returned.
            api::Material* plain = NewMaterial();
            api::Texture2D* texture = api::Texture2D::Create(4, 4);
            plain->SetTexture(S("_NotDeclaredTex"), texture);
            EXPECT_EQ(plain->GetTexture(S("_NotDeclaredTex")), nullptr);
            // _MainTex is declared by the Tinted shader, so this texture does come back, in
            // contrast to the undeclared name above.
            plain->set_mainTexture(texture);
            EXPECT_EQ(plain->get_mainTexture(), texture);

            // After -1 the getter must give the same queue as the engine's effective one, while
            // the custom value itself stays -1. The two are separate values, so both are checked.
            plain->set_renderQueue(-1);
            EXPECT_EQ(plain->get_renderQueue(), EngineOf<::Material>(plain).GetRenderQueue());
            EXPECT_EQ(EngineOf<::Material>(plain).GetCustomRenderQueue(), -1);

            // A null source is reported in the console and does not raise, so the script carries
            // on. Creating a material from a null shader, below, raises instead.
            plain->CopyPropertiesFromMaterial(nullptr);
            EXPECT_TRUE(ConsoleHas("Trying to copy properties from null material."));

            std::string exceptionClass;
            // The cast gives the null argument the type Shader*, so it is the creation from a
            // shader that is called.
            RaisedMessage([&] { api::Material::Create(static_cast<api::Shader*>(nullptr)); }, &exceptionClass);
            EXPECT_EQ(exceptionClass, "System.NullReferenceException");
        });
}

TEST_F(RenderingScriptAPITest, ColoursRoundTripInLinearSpaceAndTheColourSpaceNeedsSRGB)
{
    InUpdate(
        [&]
        {
            {
                // Linear space is requested, but without sRGB support the active space stays 0.
                // The inner block ends this scope before the next one starts, so the second saves
                // the original state and not this one.
                ColorSpaceScope linearWithoutSRGB(1, false);
                EXPECT_EQ(api::QualitySettings::get_activeColorSpace(), 0);
            }
            ColorSpaceScope linear(1, true);
            EXPECT_EQ(api::QualitySettings::get_activeColorSpace(), 1);
            api::Material* material = NewMaterial();
            const api::Color given(0.25f, 0.5f, 0.75f, 0.5f);
            material->SetColor(S("_Color"), given);
            // Written by name and read back by ID, so the check also covers that both forms reach
            // the same property.
            const api::Color back = material->GetColor(api::Shader::PropertyToID(S("_Color")));
            // The three colour channels get a tolerance for the conversion into linear space and
            // back. Alpha is compared more strictly, as it is not part of that conversion.
            EXPECT_NEAR(back.r, given.r, 1e-5f);
            EXPECT_NEAR(back.g, given.g, 1e-5f);
            EXPECT_NEAR(back.b, given.b, 1e-5f);
            EXPECT_FLOAT_EQ(back.a, given.a);
            EXPECT_EQ(api::QualitySettings::GetQualityLevel(), ::GetQualitySettingsPtr()->GetCurrentIndex());
            EXPECT_EQ(api::Screen::get_width(), GetScreenManager().GetWidth());
            EXPECT_EQ(api::Screen::get_height(), GetScreenManager().GetHeight());
        });
}

// Script strings are UTF-16 and the engine's property names are UTF-8, so the names are chosen by
// their length after conversion and not by their character count.
TEST_F(RenderingScriptAPITest, PropertyNamesOfEveryLengthFindTheirRegisteredIndex)
{
    // A null string gives -1 and does not raise.
    EXPECT_EQ(ZorvaEngine::PropertyNameFromScriptString(nullptr), -1);
    const std::string ascii255(255, 'p');
    const std::string ascii300(300, 'q');
    std::string wide;     // 200 units, 600 UTF-8 bytes: does not fit the stack buffer
    std::string nearFull; // 127 two-byte units: 254 bytes and the terminator fit exactly
    // The euro sign is one UTF-16 unit but three bytes in UTF-8, so 200 of them give 600 bytes.
    for (int i = 0; i < 200; ++i)
        wide += "\xe2\x82\xac";
    // This character takes two bytes in UTF-8, so 127 of them give 254 bytes.
    for (int i = 0; i < 127; ++i)
        nearFull += "\xc3\xa9";
    // The last name starts with a character outside the basic plane: two UTF-16 units (a surrogate
    // pair) that must become one four-byte sequence, followed by a plain letter.
    for (const std::string& name :
         {std::string("_Color"), ascii255, ascii300, wide, nearFull, std::string("\xf0\x9f\x98\x80x")})
    {
        const int32_t id = ZorvaEngine::PropertyNameFromScriptString(S(name));
        // The expected index is made from the original UTF-8 bytes. A conversion that cut the name
        // short or encoded it wrongly would register a different name and give another index.
        EXPECT_EQ(id, Lumaquill::FastPropertyName::Make(name.c_str()).index) << name.size();
        EXPECT_EQ(id, api::Shader::PropertyToID(S(name))) << name.size();
    }
    // Guards against a lookup that gives one answer to everything, which the comparisons above
    // could miss.
    EXPECT_NE(api::Shader::PropertyToID(S("_A")), api::Shader::PropertyToID(S("_B")));
}

// The steps build on one texture and their order matters: pixels are read and encoded while its
// memory is accessible, and Apply then takes that access away for the rest of the test.
TEST_F(RenderingScriptAPITest, ScriptTexturesAreReadableAndEncodeWhatTheyHold)
{
    InUpdate(
        [&]
        {
            api::Texture2D* texture = api::Texture2D::Create(2, 2);
            ASSERT_NE(texture, nullptr);
            ::Texture2D& engine = EngineOf<::Texture2D>(texture);
            // The two-argument creation picks these defaults. The layout of the bytes written
            // below depends on this format.
            EXPECT_EQ(engine.GetTextureFormat(), 5);
            EXPECT_TRUE(engine.HasMipMap());
            EXPECT_TRUE(engine.IsReadable());
            EXPECT_EQ(texture->get_width(), 2);
            EXPECT_EQ(texture->get_height(), 2);

            // ARGB32 rows, bottom row first.
            const uint8_t argb[16] = {255, 255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 10, 20, 30};
            // Fills the first 16 bytes, which are the 2 x 2 pixels of the full-size level at 4
            // bytes each. The smaller mip levels are left alone.
            std::memcpy(engine.GetRawImageData(), argb, sizeof(argb));
            // Pixel (0, 0) is the first four bytes, 255, 255, 0, 0. Read as alpha, red, green,
            // blue, that is opaque red.
            const api::Color red = texture->GetPixel(0, 0);
            EXPECT_FLOAT_EQ(red.r, 1.0f);
            EXPECT_FLOAT_EQ(red.g, 0.0f);
            // Row 1 starts at byte 8 (2 pixels of 4 bytes), where alpha is 128.
            EXPECT_FLOAT_EQ(texture->GetPixel(0, 1).a, 128.0f / 255.0f);

            scripthost::ManagedArray* png = texture->EncodeToPNG();
            ASSERT_NE(png, nullptr);
            png_image image;
            // libpng's simplified reader requires the structure to be zeroed and its version set
            // before the first call.
            std::memset(&image, 0, sizeof(image));
            image.version = PNG_IMAGE_VERSION;
            ASSERT_TRUE(png_image_begin_read_from_memory(&image, png->GetData(), png->GetLength()));
            // The output format has to be chosen before PNG_IMAGE_SIZE, which works out the buffer
            // size from it: 2 x 2 pixels of 4 bytes make 16.
            image.format = PNG_FORMAT_RGBA;
            std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
            // A row stride of 0 asks libpng for tightly packed rows, top row first.
            ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
            ASSERT_EQ(image.width, 2u);
            ASSERT_EQ(image.height, 2u);
            // The file holds the top row first.
            const uint8_t expected[16] = {0, 0, 255, 128, 10, 20, 30, 255, 255, 0, 0, 255, 0, 255, 0, 255};
            // Both the row order and the channel order change: the stored 128, 0, 0, 255 of the
            // upper row comes out first, as 0, 0, 255, 128.
            EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.end()), std::vector<uint8_t>(expected, expected + 16));

            std::string exceptionClass;
            // The size of a Texture2D cannot be assigned through this property and raises. A
            // render texture accepts it, as RenderTexturesFollowTheActiveColourSpace shows.
            RaisedMessage([&] { texture->set_width(4); }, &exceptionClass);
            EXPECT_EQ(exceptionClass, "System.Exception");

            // The second argument gives up the readable copy, so from here on reading, encoding
            // and applying again must all fail with the same message.
            texture->Apply(true, true);
            const std::string notReadable = "Texture '' is not readable, the texture memory can not be accessed "
                                            "from scripts. You can make the texture readable in the Texture Import "
                                            "Settings.";
            EXPECT_EQ(RaisedMessage([&] { texture->GetPixel(0, 0); }), notReadable);
            EXPECT_EQ(RaisedMessage([&] { texture->EncodeToPNG(); }), notReadable);
            EXPECT_EQ(RaisedMessage([&] { texture->Apply(); }), notReadable);

            // A width of 10001 is out of range. The exception carries a general message, and the
            // specific reason goes to the console, so both are checked.
            EXPECT_EQ(RaisedMessage([&] { api::Texture2D::Create(10001, 4); }, &exceptionClass),
                      "Failed to create texture because of invalid parameters.");
            EXPECT_EQ(exceptionClass, "ZorvaEngine.ZorvaException");
            EXPECT_TRUE(ConsoleHas("Texture has out of range width / height"));
        });
}

TEST_F(RenderingScriptAPITest, ReadPixelsNeedsTheScreenReadPermission)
{
    InUpdate(
        [&]
        {
            api::Texture2D* texture = api::Texture2D::Create(4, 4);
            // The permission is a global switch and not a property of the texture, so it has to be
            // put back for the tests that follow.
            ZorvaEngine::SetScreenReadAllowed(false);
            std::string exceptionClass;
            const std::string message =
                RaisedMessage([&] { texture->ReadPixels(api::Rect(0, 0, 4, 4), 0, 0); }, &exceptionClass);
            ZorvaEngine::SetScreenReadAllowed(true);
            EXPECT_EQ(message, "Reading from the screen is not allowed when you have used a downloaded texture "
                               "without proper crossdomain.xml authorization");
            EXPECT_EQ(exceptionClass, "System.Security.SecurityException");
        });
}

// Creates one render texture under each colour space, because the sRGB flag is settled from the
// space active at the time of creation.
TEST_F(RenderingScriptAPITest, RenderTexturesFollowTheActiveColourSpace)
{
    InUpdate(
        [&]
        {
            {
                // The device supports sRGB here as well, so it is the colour space alone that
                // makes the flag false.
                ColorSpaceScope gamma(0, true);
                api::RenderTexture* texture = api::RenderTexture::Create(64, 32, 16, 0);
                ::RenderTexture& engine = EngineOf<::RenderTexture>(texture);
                EXPECT_FALSE(engine.GetSRGB());
                EXPECT_TRUE(engine.IsCreatedFromScript());
                EXPECT_EQ(texture->get_width(), 64);
                EXPECT_EQ(texture->get_height(), 32);
                // The requested 16 depth bits give format 1, and the 24 bits used further down
                // give format 2.
                EXPECT_EQ(engine.GetDepthFormat(), 1);
                // Calls through the base class, so the check covers that width access reaches the
                // render texture's own handling.
                api::Texture* asTexture = texture;
                asTexture->set_width(128);
                EXPECT_EQ(asTexture->get_width(), 128);
            }
            ColorSpaceScope linear(1, true);
            api::RenderTexture* texture = api::RenderTexture::Create(16, 16, 24, 0);
            EXPECT_TRUE(EngineOf<::RenderTexture>(texture).GetSRGB());
            EXPECT_EQ(EngineOf<::RenderTexture>(texture).GetDepthFormat(), 2);
        });
}

// The included list expands to string literals, so the table is fixed when the test is compiled.
constexpr const char* kInternalCallTable[] = {
#include "Classes/Registration/InternalCallTable.inc"
};

// Every name of the rendering classes in the player's internal-call table has a native (the player's table
// installs its self-reporting stand-ins only for names nothing registered).
TEST_F(RenderingScriptAPITest, EveryRenderingNameOfTheTableHasANative)
{
    const char* const classes[] = {"Renderer",   "Light",         "Shader",       "Material",        "Texture",
                                   "Texture2D",  "RenderTexture", "Screen",       "QualitySettings", "Mesh",
                                   "MeshFilter", "LineRenderer",  "TrailRenderer"};
    int checked = 0;
    for (const char* name : kInternalCallTable)
    {
        const std::string text = name;
        // A name has the form Class::Method behind its namespace. For
        // "ZorvaEngine.Material::SetColor" the separator is at 20 and the prefix is 12 long, so
        // the 8 characters of "Material" are cut out.
        const size_t separator = text.find("::");
        ASSERT_NE(separator, std::string::npos) << text;
        const std::string className =
            text.substr(std::string("ZorvaEngine.").size(), separator - std::string("ZorvaEngine.").size());
        bool rendering = false;
        // The text cut out above means something only if the name starts with the prefix, hence
        // the test for it here. The class name is compared whole, so "Mesh" does not also match
        // "MeshFilter".
        for (const char* c : classes)
            rendering = rendering || (text.rfind("ZorvaEngine.", 0) == 0 && className == c);
        if (!rendering)
            continue;
        ++checked;
        EXPECT_NE(scripthost::LookupInternalCall(name), nullptr) << name;
        EXPECT_FALSE(scripthost::IsStandInInternalCall(name)) << name;
    }
    // Without this the test would pass when the filter matched nothing.
    EXPECT_GT(checked, 100);
}

TEST_F(RenderingScriptAPITest, LightsLinesAndTrailsTakeTheirValuesFromScripts)
{
    InUpdate(
        [&]
        {
            auto* owner = api::GameObject::Create(S("Lamp"));
            auto* light = dynamic_cast<api::Light*>(owner->AddComponent(S("Light")));
            ASSERT_NE(light, nullptr);
            // Blue is above 1 on purpose: a light's colour is kept as floats and must not be
            // clamped.
            light->set_color(api::Color(0.25f, 0.5f, 2.0f, 1.0f));
            EXPECT_FLOAT_EQ(EngineOf<::Light>(light).GetColor().b, 2.0f);
            EXPECT_FLOAT_EQ(light->get_color().r, 0.25f);

            auto* lineOwner = api::GameObject::Create(S("Line"));
            auto* line = dynamic_cast<api::LineRenderer*>(lineOwner->AddComponent(S("LineRenderer")));
            ASSERT_NE(line, nullptr);
            // Line colours are stored as bytes, so they are clamped and rounded: 2.0 and 1.5
            // become 255, -1.0 becomes 0, 0.5 x 255 = 127.5 becomes 128 and 0.25 x 255 = 63.75
            // becomes 64.
            line->SetColors(api::Color(2.0f, 1.5f, -1.0f, 1.0f), api::Color(0.5f, 0.0f, 1.0f, 0.25f));
            // A reference to the live parameters, so the width checks below see what SetWidth
            // changes later.
            const auto& parameters = EngineOf<::LineRenderer>(line).GetParameters();
            EXPECT_EQ(parameters.startColor, ColorRGBA32(255, 255, 0, 255));
            EXPECT_EQ(parameters.endColor, ColorRGBA32(128, 0, 255, 64));
            line->SetWidth(0.5f, 2.0f);
            EXPECT_FLOAT_EQ(parameters.startWidth, 0.5f);
            EXPECT_FLOAT_EQ(parameters.endWidth, 2.0f);
            // The count has to be set before the position: index 1 exists only once there are two
            // vertices.
            line->SetVertexCount(2);
            line->SetPosition(1, api::Vector3(1, 2, 3));
            ASSERT_EQ(EngineOf<::LineRenderer>(line).GetPositions().size(), 2u);
            EXPECT_FLOAT_EQ(EngineOf<::LineRenderer>(line).GetPositions()[1].y, 2.0f);
            // A line renderer is a renderer: its material slots answer as any renderer's.
            EXPECT_NE(line->get_material(), nullptr);

            auto* trailOwner = api::GameObject::Create(S("Trail"));
            auto* trail = dynamic_cast<api::TrailRenderer*>(trailOwner->AddComponent(S("TrailRenderer")));
            ASSERT_NE(trail, nullptr);
            trail->set_time(3.5f);
            trail->set_startWidth(0.75f);
            // Exact comparison is fine, since 3.5 and 0.75 have exact float representations.
            EXPECT_EQ(trail->get_time(), 3.5f);
            EXPECT_EQ(trail->get_startWidth(), 0.75f);

            auto* textOwner = api::GameObject::Create(S("Text"));
            auto* text = dynamic_cast<api::TextMesh*>(textOwner->AddComponent(S("TextMesh")));
            ASSERT_NE(text, nullptr);
            // Written straight into the engine field, so the getter is tested without relying on a
            // setter.
            static_cast<::TextMesh*>(text->m_CachedPtr)->m_CharacterSize = 0.125f;
            EXPECT_EQ(text->get_characterSize(), 0.125f);

            // Destroys the engine side at once, while the script object can still be called. The
            // next access must therefore raise a null reference exception and not read freed
            // memory.
            api::Object::DestroyImmediate(trail);
            std::string exceptionClass;
            RaisedMessage([&] { trail->get_time(); }, &exceptionClass);
            EXPECT_EQ(exceptionClass, "System.NullReferenceException");
        });
}

} // namespace
