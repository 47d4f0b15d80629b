/*
 * Fills the level and the shared assets with two Bundles, "Winter" and "Aurora", the manager that
 * lists them, two texture themes and their switcher. BundleManagerBuilder does it in one pass:
 * Prepare finds the resource table, the shader and the scripts, and the later steps build on them.
 * Winter's textures and clip go into the shared assets and the resource table, while Aurora's go
 * into a separate bundle archive under the data folder. The themes use materials made for Winter,
 * so that step has to come before them.
 */
#include "Tools/ContentBuilder/BundleManagerContent.h"

#include "Game/Flow/Bundle.h"
#include "Game/Flow/BundleManager.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/Sound.h"
#include "Game/Flow/TextureTheme.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Tools/ContentBuilder/AudioContent.h"
#include "Tools/ContentBuilder/BundleArchiveContent.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Prepare searches the default resources for exactly this name, case included.
constexpr const char* kDiffuseShaderName = "Diffuse";
constexpr int kBundleClipRate = 22050;

struct BundleTextureColour
{
    uint8_t r, g, b;
};

// Brings a resource path to lower case before it is listed. The cast to unsigned char keeps
// std::tolower defined for non-ASCII bytes.
std::string LoweredResourcePath(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Used for a single Build. It holds references to the session, the scripts and the files, so these
// must outlive it, and its pointer members stay null until Prepare and MakeWinter set them.
class BundleManagerBuilder
{
  public:
    BundleManagerBuilder(ContentSession& session, ContentScripts& scripts, ContentFile& mainData, ContentFile& shared0,
                         const ContentFile& defaultResources)
        : m_Session(session), m_Scripts(scripts), m_Level(mainData), m_Shared(shared0),
          m_DefaultResources(defaultResources)
    {
    }

    bool Build(const core::string& dataFolder, core::string* error)
    {
        // Must come first: MakeAsset and MakeMaterial dereference the scripts, the resource table
        // and the shader without checking them.
        if (!Prepare())
            return Fail(error, "Cannot make the bundle and theme scripts, the resource table or the materials");
        Bundle* winter = MakeWinter();
        if (winter == nullptr)
            return Fail(error, "Cannot make the built-in Bundle \"Winter\"");
        Bundle* aurora = MakeAurora(dataFolder, error);
        // MakeAurora has already put its reason in error, so only false is passed on.
        if (aurora == nullptr)
            return false;
        // The order in the list becomes the order of the manager's array. The themes come last
        // because they need the slope and forest materials from MakeWinter.
        if (!MakeManager({winter, aurora}) || !MakeThemes())
            return Fail(error, "Cannot make the bundle manager or the texture themes");
        return true;
    }

  private:
    // Always returns false, so a caller can report and leave in one statement. A message already
    // in error is kept, which lets a more exact reason from a deeper call win; the caller should
    // therefore pass in an empty string.
    static bool Fail(core::string* error, const char* text)
    {
        if (error != nullptr && error->empty())
            *error = text;
        return false;
    }

    // Looks up what the other steps need and creates only missing scripts. The level must already
    // hold a ResourceManager and the default resources a "Diffuse" shader, as neither is made
    // here; without them the result is false.
    bool Prepare()
    {
        // The class ID is compared before the cast, so static_cast is enough here. If there were
        // several, the last would be taken.
        for (const ContentFile::Entry& entry : m_Level.GetObjects())
            if (entry.object->GetClassID() == ResourceManager::kClassID)
                m_Resources = static_cast<ResourceManager*>(entry.object);
        for (const ContentFile::Entry& entry : m_DefaultResources.GetObjects())
            if (auto* shader = dynamic_cast<Shader*>(entry.object))
                if (std::strcmp(shader->NamedObject::GetName(), kDiffuseShaderName) == 0)
                    m_Diffuse = shader;
        const char* names[] = {"Bundle", "BundleManager", "Sound", "TextureTheme", "TextureThemeSwitcher"};
        // Runs in step with names: names[i] is the class whose script goes into slots[i]. A new
        // script needs an entry at the same place in both.
        MonoScript** slots[] = {&m_BundleScript, &m_ManagerScript, &m_SoundScript, &m_ThemeScript, &m_SwitcherScript};
        for (size_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i)
        {
            // One script asset a class: the sound step may have made the Sound's already.
            for (const ContentFile::Entry& entry : m_Shared.GetObjects())
                if (auto* script = dynamic_cast<MonoScript*>(entry.object); script != nullptr && !*slots[i])
                    if (script->GetClassName() == names[i])
                        *slots[i] = script;
            // Found in the shared assets, so it is neither created nor added a second time.
            if (*slots[i] != nullptr)
                continue;
            *slots[i] = m_Scripts.CreateScript(m_Session, names[i]);
            if (*slots[i] == nullptr)
                return false;
            m_Shared.Add(**slots[i]);
        }
        return m_Resources != nullptr && m_Diffuse != nullptr;
    }

    // Goes from a native object to its script-side counterpart, creating that if needed. Null for
    // a null object or when the counterpart is not a T.
    template <class T> T* ScriptObjectOf(Object* object)
    {
        return object != nullptr ? dynamic_cast<T*>(GetOrCreateScriptingObject(object)) : nullptr;
    }

    // A data asset of the script's class in the shared assets.
    // `resourcePath`, when given, lists it with the resource manager too.
    template <class T> T* MakeAsset(MonoScript& script, const char* name, const char* resourcePath = nullptr)
    {
        MonoBehaviour* behaviour = m_Scripts.CreateBehaviour(m_Session, script);
        if (behaviour == nullptr)
            return nullptr;
        behaviour->SetName(name);
        m_Shared.Add(*behaviour);
        // The path is listed as given, unlike in AddResource below, so callers pass it in lower
        // case already, such as "themes/day theme".
        if (resourcePath != nullptr)
            m_Resources->AddResource(resourcePath, behaviour);
        // Callers get the script instance to fill in, while the behaviour around it is what the
        // files store. Null when the instance is not a T.
        return dynamic_cast<T*>(behaviour->GetInstance());
    }

    // A diffuse material without a texture, as the scenes reference them for the Bundles to fill.
    ZorvaEngine::Material* MakeMaterial(const char* name)
    {
        auto* material = m_Session.Create<Material>();
        if (material == nullptr)
            return nullptr;
        material->SetName(name);
        material->SetShader(m_Diffuse);
        Lumaquill::ZorvaPropertySheet& saved = material->GetSavedProperties();
        // The main texture property is saved with an empty entry, so the material has the slot but
        // no texture in it.
        saved.m_TexEnvs[Lumaquill::FastPropertyName::Make(ZorvaEngine::kMainTexturePropertyName)] =
            Lumaquill::ZorvaTexEnv();
        // White, the same value the day theme gives the slope.
        saved.m_Colors[Lumaquill::FastPropertyName::Make("_Color")] = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
        m_Shared.Add(*material);
        // Bundles and themes refer to materials by their script object, so that is returned
        // instead of the native one.
        return ScriptObjectOf<ZorvaEngine::Material>(material);
    }

    // A Sound without a clip.
    Sound* MakeEmptySound(const char* name)
    {
        // Goes into the shared assets with its clip left null. A Bundle names the clip meant for
        // it through AddClip.
        Sound* sound = MakeAsset<Sound>(*m_SoundScript, name);
        if (sound != nullptr)
            sound->clip = nullptr;
        return sound;
    }

    // A square texture of one colour with a darker border.
    Texture2D* MakeTexture(const char* name, int size, BundleTextureColour colour)
    {
        // The texture is not put into a file here, because the callers differ: Winter's go to the
        // shared assets, Aurora's into its archive.
        auto* texture = m_Session.Create<Texture2D>();
        if (texture == nullptr || !texture->InitTexture(size, size, kTexFormatARGB32, 0, 1))
            return nullptr;
        texture->SetName(name);
        uint8_t* pixels = texture->GetRawImageData();
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                // The outermost ring of pixels, one pixel wide at either size, so it looks thinner
                // on the larger variant.
                const bool border = x == 0 || y == 0 || x == size - 1 || y == size - 1;
                // Four bytes a pixel, rows one after another: in a 16-pixel texture, x = 3, y = 2
                // starts at (2 * 16 + 3) * 4 = 140.
                uint8_t* pixel = pixels + (static_cast<size_t>(y) * size + x) * 4;
                // ARGB32 keeps alpha in the first byte, then red, green and blue. "Trees" {40, 90,
                // 60} gives 255, 40, 90, 60 inside and 255, 20, 45, 30 on the border.
                pixel[0] = 255;
                pixel[1] = border ? colour.r / 2 : colour.r;
                pixel[2] = border ? colour.g / 2 : colour.g;
                pixel[3] = border ? colour.b / 2 : colour.b;
            }
        return texture;
    }

    // Puts the asset into the shared assets and lists it under "<bundle>/<variant>/<asset name>".
    void AddResource(Object& asset, const char* bundle, const char* variant)
    {
        // The asset must have its name by now, as the last part of the path comes from it. The
        // variant in the middle keeps two textures of the same name apart.
        m_Shared.Add(asset);
        const std::string path = std::string(bundle) + "/" + variant + "/" + asset.GetName();
        m_Resources->AddResource(LoweredResourcePath(path).c_str(), &asset);
    }

    BundlePlatformDescriptor* Descriptor(BundleSource* standard, BundleSource* high)
    {
        // The standard source comes first, the high-quality one second, both for the device
        // platform.
        return BundlePlatformDescriptor::Create(standard, high, Bundle::kDevicePlatform);
    }

    Bundle* NewBundle(const char* name)
    {
        Bundle* bundle = MakeAsset<Bundle>(*m_BundleScript, name);
        // Each bundle gets its own BundleContents on the script heap, in place before the callers
        // add textures, clips and platforms.
        if (bundle != nullptr)
            bundle->contents = scripthost::Heap::New<BundleContents>(&scripthost::ClassOf<BundleContents>());
        return bundle;
    }

    // Built in, loaded at start and following the quality: the slope's ground and the wind, and the themes'
    // textures (which the asset cache finds through it).
    Bundle* MakeWinter()
    {
        const char* kName = "Winter";
        // These materials are kept in members because MakeThemes uses the slope and the forest
        // again.
        m_Ground = MakeMaterial("Ground");
        m_Slope = MakeMaterial("Slope");
        m_Forest = MakeMaterial("Forest");
        Sound* wind = MakeEmptySound("Ambient Wind");
        Bundle* bundle = NewBundle(kName);
        // One check covers all five objects; nothing above it dereferences them.
        if (m_Ground == nullptr || m_Slope == nullptr || m_Forest == nullptr || wind == nullptr || bundle == nullptr)
            return nullptr;
        struct TextureDescription
        {
            const char* name;
            BundleTextureColour colour;
        };
        const TextureDescription textures[] = {
            {"Snow Ground", {236, 242, 250}},
            {"Snow Day", {250, 250, 255}},
            {"Snow Night", {90, 110, 160}},
            {"Trees", {40, 90, 60}},
        };
        // Each description gives two textures with the same name and colour: 16 pixels wide for
        // the standard variant, 32 for high quality. That makes eight shared assets and eight
        // resource paths.
        for (const TextureDescription& description : textures)
        {
            Texture2D* standard = MakeTexture(description.name, 16, description.colour);
            Texture2D* high = MakeTexture(description.name, 32, description.colour);
            if (standard == nullptr || high == nullptr)
                return nullptr;
            AddResource(*standard, kName, GameConstants::kStandardVariantPrefix);
            AddResource(*high, kName, GameConstants::kHighQualityVariantPrefix);
        }
        const SynthesisedSoundDescription tone = {"Wind Loop",     110.0f, 0.3f, kBundleClipRate,
                                                  kBundleClipRate, 1,      false};
        // AddSynthesisedClip takes the shared file as well, whereas Aurora's clip is made inline
        // and kept out of it.
        AudioClip* clip = AddSynthesisedClip(m_Session, m_Shared, tone);
        if (clip == nullptr)
            return nullptr;
        // The clip is listed under the standard variant only; the textures are listed under both.
        m_Resources->AddResource(
            LoweredResourcePath(std::string(kName) + "/" + GameConstants::kStandardVariantPrefix + "/" + tone.name)
                .c_str(),
            clip);
        // Only the ground texture and the wind clip are assigned through the bundle. "Snow Day",
        // "Snow Night" and "Trees" are named by the theme groups in MakeThemes instead.
        bundle->AddTexture("Snow Ground", {m_Ground});
        bundle->AddClip("Wind Loop", {wind});
        // Both variants are built in, so neither needs a file beside the Data folder's own.
        bundle->AddPlatform(
            Descriptor(BundleSource::Create(BundleSource::kBuiltIn), BundleSource::Create(BundleSource::kBuiltIn)));
        bundle->loadAtStart = true;
        bundle->followsQuality = true;
        return bundle;
    }

    // A bundle file in the streaming-assets folder, standard variant only: the aurora sky and its tune.
    Bundle* MakeAurora(const core::string& dataFolder, core::string* error)
    {
        // The material and the sound go into the shared assets, where the bundle can refer to
        // them. The texture and the clip below stay out, since they are to come from the archive.
        ZorvaEngine::Material* sky = MakeMaterial("Aurora Sky Dome");
        Sound* tune = MakeEmptySound("Aurora Music");
        Bundle* bundle = NewBundle("Aurora");
        Texture2D* texture = MakeTexture("Aurora Sky", 32, {60, 200, 150});
        const SynthesisedSoundDescription tone = {"Aurora Tune",   523.25f, 0.4f, kBundleClipRate,
                                                  kBundleClipRate, 1,       false};
        // Made inline because the archive has no room for a separate sound stream.
        AudioClip* clip = MakeInlineSynthesisedClip(m_Session, tone);
        if (sky == nullptr || tune == nullptr || bundle == nullptr || texture == nullptr || clip == nullptr)
        {
            Fail(error, "Cannot make the Bundle \"Aurora\"");
            return nullptr;
        }
        // The file's assets belong to the bundle file only, not to the Data folder's files.
        if (!WriteBundleArchiveFile(dataFolder + "/Raw/" + kShippedBundleFileName, "aurora", {texture, clip}, error))
            return nullptr;
        // The link to the archive is by name: "Aurora Sky" and "Aurora Tune" must match the names
        // given to the texture and the clip above, or the lookup would find nothing. The archive
        // lists them in lower case.
        bundle->AddTexture("Aurora Sky", {sky});
        bundle->AddClip("Aurora Tune", {tune});
        // The standard variant names the file written above by the same constant, so both change
        // together. High quality is marked as not available.
        bundle->AddPlatform(Descriptor(BundleSource::Create(BundleSource::kBundleFile, kShippedBundleFileName, "", 1),
                                       BundleSource::Create(BundleSource::kNotAvailable)));
        return bundle;
    }

    // Makes a named object at the origin with unit scale and adds it and its transform to the
    // level. It is not activated here: callers add their behaviour first and then call Activate.
    GameObject* NewGameObject(const char* name)
    {
        GameObject* gameObject = m_Session.Create<GameObject>();
        Transform* transform = m_Session.Create<Transform>();
        if (gameObject == nullptr || transform == nullptr)
            return nullptr;
        gameObject->SetName(name);
        transform->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
        transform->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
        // The transform is appended before any behaviour, so it is the object's first component.
        gameObject->AppendComponentNoNotify(transform);
        m_Level.Add(*gameObject);
        m_Level.Add(*transform);
        return gameObject;
    }

    // The scene counterpart of MakeAsset: the behaviour is attached to an object and stored in the
    // level, not in the shared assets.
    template <class T> T* AddBehaviour(GameObject& gameObject, MonoScript& script)
    {
        MonoBehaviour* behaviour = m_Scripts.CreateBehaviour(m_Session, script);
        if (behaviour == nullptr)
            return nullptr;
        gameObject.AppendComponentNoNotify(behaviour);
        m_Level.Add(*behaviour);
        return dynamic_cast<T*>(behaviour->GetInstance());
    }

    bool MakeManager(std::initializer_list<Bundle*> bundles)
    {
        GameObject* gameObject = NewGameObject("Bundles");
        auto* manager = gameObject != nullptr ? AddBehaviour<BundleManager>(*gameObject, *m_ManagerScript) : nullptr;
        if (manager == nullptr)
            return false;
        // A script array has a fixed length, so it is sized from the list before the loop fills
        // it: Winter at 0, Aurora at 1.
        manager->bundles =
            scripthost::NewArrayOf<Bundle*>(&scripthost::ClassOf<Bundle>(), static_cast<int32_t>(bundles.size()));
        int32_t i = 0;
        for (Bundle* bundle : bundles)
            (*manager->bundles)[i++] = bundle;
        // Comes after the array is filled, so the object is not active with an empty manager.
        gameObject->Activate();
        return true;
    }

    // Day and night: the slope's snow differs, the trees are shared; the night tints the slope blue.
    bool MakeThemes()
    {
        // Listed as resources: nothing in the level points at a theme until the items that pick one land, and an
        // unused-asset pass must be able to load them back.
        auto* day = MakeAsset<TextureTheme>(*m_ThemeScript, "Day Theme", "themes/day theme");
        auto* night = MakeAsset<TextureTheme>(*m_ThemeScript, "Night Theme", "themes/night theme");
        if (day == nullptr || night == nullptr)
            return false;
        // The texture names must match those made in MakeWinter. Both themes name the slope, with
        // different snow, and the forest, with the same "Trees", so a switch in either direction
        // covers the same two materials.
        day->AddTextureGroup("Snow Day", {m_Slope});
        day->AddTextureGroup("Trees", {m_Forest});
        day->AddColour(m_Slope, ZorvaEngine::Color{1.0f, 1.0f, 1.0f, 1.0f});
        night->AddTextureGroup("Snow Night", {m_Slope});
        night->AddTextureGroup("Trees", {m_Forest});
        // Red at 0.6 and green at 0.7 with blue left full gives the blue tint. Day sets the
        // slope's colour too, to plain white, so each theme states a value of its own.
        night->AddColour(m_Slope, ZorvaEngine::Color{0.6f, 0.7f, 1.0f, 1.0f});
        GameObject* gameObject = NewGameObject("Texture Themes");
        // The switcher gets no references here; the themes are reachable by their resource paths.
        auto* switcher =
            gameObject != nullptr ? AddBehaviour<TextureThemeSwitcher>(*gameObject, *m_SwitcherScript) : nullptr;
        if (switcher == nullptr)
            return false;
        gameObject->Activate();
        return true;
    }

    // The level takes the game objects and their components, the shared file the scripts,
    // materials, sounds, bundles and themes. The default resources are only read.
    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    ContentFile& m_Level;
    ContentFile& m_Shared;
    const ContentFile& m_DefaultResources;
    // From here to the switcher script, Prepare sets the pointers; once it has returned true none
    // of them is null.
    ResourceManager* m_Resources = nullptr;
    Shader* m_Diffuse = nullptr;
    MonoScript* m_BundleScript = nullptr;
    MonoScript* m_ManagerScript = nullptr;
    MonoScript* m_SoundScript = nullptr;
    MonoScript* m_ThemeScript = nullptr;
    MonoScript* m_SwitcherScript = nullptr;
    // Script objects made by MakeWinter, null before it has run.
    ZorvaEngine::Material* m_Ground = nullptr;
    ZorvaEngine::Material* m_Slope = nullptr;
    ZorvaEngine::Material* m_Forest = nullptr;
};
} // namespace

// Uses a fresh builder for each call. The resource table has to be in mainData and the "Diffuse"
// shader in defaultResources beforehand. A second call on the same files would reuse the scripts
// but add the objects again, and a failed call leaves in the files what it had already added.
bool AddBundleManagerContent(ContentSession& session, ContentScripts& scripts, ContentFile& mainData,
                             ContentFile& shared0, const ContentFile& defaultResources, const core::string& dataFolder,
                             core::string* error)
{
    return BundleManagerBuilder(session, scripts, mainData, shared0, defaultResources).Build(dataFolder, error);
}
