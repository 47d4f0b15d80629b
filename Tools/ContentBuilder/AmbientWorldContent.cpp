#include "Tools/ContentBuilder/AmbientWorldContent.h"

#include "Game/Player/ChainMotor.h"
#include "Game/World/AmbientBehaviours.h"
#include "Game/World/ParallaxBackdrop.h"
#include "Game/World/PatternPlacement.h"
#include "Game/World/ProceduralQuadMesh.h"
#include "Game/World/SmallAnimators.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Game/World/Terrain/SlopeSegmentTemplate.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Particles/TrailRenderer.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/MaterialContent.h"
#include "Tools/ContentBuilder/ParticleEmitterContent.h"
#include "Tools/ContentBuilder/WorldArtContent.h"
#include "Tools/ContentBuilder/WorldShaderContent.h"

#include <cstring>
#include <vector>

namespace
{
// The template whose segments open with a coin pattern or row.
constexpr const char* kPatternTemplateName = "Descent";
constexpr const char* kPatternCoinSetName = "Coin Set";

template <class T> T* ScriptObjectOf(Object* object)
{
    return object != nullptr ? dynamic_cast<T*>(GetOrCreateScriptingObject(object)) : nullptr;
}

class AmbientWorldBuilder
{
  public:
    AmbientWorldBuilder(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
        : m_Session(session), m_Scripts(scripts), m_Level(level0), m_Shared(shared0), m_Assembly(session, scripts)
    {
    }

    bool Build(Shader& shader)
    {
        m_Shader = &shader;
        Texture2D* skyTexture = Gradient("Sky Gradient");
        Material* sky = NewMaterial("Sky", ColorRGBAf(0.55f, 0.75f, 1.0f, 1.0f), skyTexture);
        Material* cloud = NewMaterial("Cloud", ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), nullptr);
        Material* hill = NewMaterial("Far Hill", ColorRGBAf(0.70f, 0.78f, 0.92f, 1.0f), nullptr);
        Material* pine = NewMaterial("Distant Pine", ColorRGBAf(0.35f, 0.55f, 0.50f, 1.0f), nullptr);
        if (sky == nullptr || cloud == nullptr || hill == nullptr || pine == nullptr)
            return false;
        // The layers' and the scatterer's prefabs: quads that wobble or sway. A layer's copies keep their world
        // size under the backdrop, so the backdrop's prefabs are sized in world units at its depth (about a
        // thousand units out, where the view is some 1150 units high).
        GameObject* cloudPrefab = QuadPrefab("Cloud", *cloud, Vector3f(240.0f, 80.0f, 1.0f), "PositionWobble");
        // The far hill's texture holds its summits in its upper half and its body below, reaching behind the slope.
        GameObject* hillPrefab = QuadPrefab("Far Hill", *hill, Vector3f(600.0f, 1000.0f, 1.0f), "PositionWobble");
        // The scatterer's distant pine stands on the crest of a snow knoll whose body reaches far below, so that
        // a pine scattered at the rider's height never hangs in the sky when the slope falls away under it.
        ZorvaEngine::MonoBehaviour* knollWobble = nullptr;
        GameObject* pinePrefab =
            QuadPrefab("Distant Pine", *pine, Vector3f(kDistantKnollWidth, kDistantKnollHeight, 1.0f), "RotationWobble",
                       &knollWobble);
        auto* still = dynamic_cast<RotationWobble*>(knollWobble);
        if (cloudPrefab == nullptr || hillPrefab == nullptr || pinePrefab == nullptr || still == nullptr)
            return false;
        // A knoll turns about its crest: a degree leaves the pines swaying a little in the wind and the flanks
        // still (a pixel at that depth), where the default thirty degrees would tip the whole hill.
        still->angleAmplitude = 1.0f;
        return Backdrop(*sky, *cloudPrefab, *hillPrefab) && Scatterer(*pinePrefab) && Updraft() && ChainSled() &&
               Skimmer() && PatternPlacer();
    }

  private:
    MonoScript* Script(const char* className) { return SharedScript(m_Session, m_Scripts, m_Shared, className); }

    template <class T> T* Behaviour(GameObject& gameObject, const char* className)
    {
        MonoScript* script = Script(className);
        return script != nullptr ? m_Assembly.AddBehaviour<T>(gameObject, *script) : nullptr;
    }

    // A vertical gradient, pale at the horizon and deep blue on top, 4 x 16.
    Texture2D* Gradient(const char* name)
    {
        auto* texture = m_Session.Create<Texture2D>();
        constexpr int kWidth = 4;
        constexpr int kHeight = 16;
        if (texture == nullptr || !texture->InitTexture(kWidth, kHeight, kTexFormatARGB32, 0, 1))
            return nullptr;
        texture->SetName(name);
        uint8_t* pixels = texture->GetRawImageData();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                uint8_t* p = pixels + (static_cast<size_t>(y) * kWidth + x) * 4;
                const int t = y * 255 / (kHeight - 1);
                p[0] = 255;
                p[1] = static_cast<uint8_t>(200 - t * 120 / 255);
                p[2] = static_cast<uint8_t>(225 - t * 80 / 255);
                p[3] = 255;
            }
        m_Shared.Add(*texture);
        return texture;
    }

    // A coin pattern bitmap: dark where the rows say '#'; rows from the top.
    Texture2D* Pattern(const char* name, const std::vector<const char*>& rows)
    {
        auto* texture = m_Session.Create<Texture2D>();
        const int width = static_cast<int>(std::strlen(rows[0]));
        const int height = static_cast<int>(rows.size());
        if (texture == nullptr || !texture->InitTexture(width, height, kTexFormatARGB32, 0, 1))
            return nullptr;
        texture->SetName(name);
        uint8_t* pixels = texture->GetRawImageData();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                uint8_t* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
                const uint8_t v = rows[static_cast<size_t>(height - 1 - y)][x] == '#' ? 0 : 255;
                p[0] = 255;
                p[1] = p[2] = p[3] = v;
            }
        m_Shared.Add(*texture);
        return texture;
    }

    Material* NewMaterial(const char* name, const ColorRGBAf& colour, Texture2D* texture)
    {
        Material* material = NewColourMaterial(m_Session, name, *m_Shader, colour, texture);
        if (material == nullptr)
            return nullptr;
        m_Shared.Add(*material);
        return material;
    }

    // A quad (filter, renderer and procedural quad) on the object, showing the material.
    bool AddQuad(GameObject& gameObject, Material& material)
    {
        auto* filter = m_Session.Create<MeshFilter>();
        auto* renderer = m_Session.Create<MeshRenderer>();
        if (filter == nullptr || renderer == nullptr)
            return false;
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Material>(&material));
        m_Assembly.AddComponent(gameObject, *filter);
        m_Assembly.AddComponent(gameObject, *renderer);
        return Behaviour<ProceduralQuadMesh>(gameObject, "ProceduralQuadMesh") != nullptr;
    }

    GameObject* QuadPrefab(const char* name, Material& material, const Vector3f& scale, const char* animator,
                           ZorvaEngine::MonoBehaviour** outAnimator = nullptr)
    {
        GameObject* gameObject = m_Assembly.NewObject(name);
        if (gameObject == nullptr || !AddQuad(*gameObject, material))
            return nullptr;
        gameObject->GetTransformPtr()->SetLocalScale(scale);
        ZorvaEngine::MonoBehaviour* behaviour = Behaviour<ZorvaEngine::MonoBehaviour>(*gameObject, animator);
        if (behaviour == nullptr)
            return nullptr;
        if (outAnimator != nullptr)
            *outAnimator = behaviour;
        m_Assembly.Finish(*gameObject, m_Shared);
        return gameObject;
    }

    ParallaxLayer* Layer(GameObject& prefab, float minY, float maxY, float speed, float z, float spread, float maxGap)
    {
        auto* layer = scripthost::Heap::New<ParallaxLayer>(&scripthost::ClassOf<ParallaxLayer>());
        auto* transform = ScriptObjectOf<ZorvaEngine::Transform>(prefab.GetTransformPtr());
        if (layer == nullptr || transform == nullptr)
            return nullptr;
        layer->prefabs = ArrayOf<ZorvaEngine::Transform>({transform});
        layer->minY = minY;
        layer->maxY = maxY;
        layer->speed = speed;
        layer->z = z;
        layer->spread = spread;
        layer->maxGap = maxGap;
        return layer;
    }

    // The sky quad in the scene with its clouds (drifting fast, high up) and far hills (slowly, low down). The
    // layers' coordinates are in backdrop units: the quad spans the view's width.
    bool Backdrop(Material& sky, GameObject& cloud, GameObject& hill)
    {
        GameObject* gameObject = m_Assembly.NewObject("Parallax Backdrop");
        if (gameObject == nullptr || !AddQuad(*gameObject, sky))
            return false;
        auto* backdrop = Behaviour<ParallaxBackdrop>(*gameObject, "ParallaxBackdrop");
        ParallaxLayer* clouds = Layer(cloud, 0.85f, 0.95f, 0.01f, -0.5f, 0.3f, 0.6f);
        ParallaxLayer* hills = Layer(hill, 0.72f, 0.74f, 0.002f, -0.2f, 0.25f, 0.5f);
        if (backdrop == nullptr || clouds == nullptr || hills == nullptr)
            return false;
        backdrop->layers = ArrayOf<ParallaxLayer>({clouds, hills});
        backdrop->material = ScriptObjectOf<ZorvaEngine::Material>(&sky);
        m_Assembly.Finish(*gameObject, m_Level);
        // The quad fills the main camera's view one unit inside its far plane, where the sky, drawn after the
        // opaque geometry at the far plane itself, would cover it: the camera clears with its colour instead.
        GameObject* cameraObject = FindObjectNamed(m_Level, "Main Camera");
        Camera* camera = cameraObject != nullptr
                             ? static_cast<Camera*>(cameraObject->FindComponentOfExactClass(Camera::kClassID))
                             : nullptr;
        if (camera == nullptr)
            return false;
        camera->StoreClearMode(kClearSolidColor);
        return true;
    }

    bool Scatterer(GameObject& pine)
    {
        GameObject* gameObject = m_Assembly.NewObject("Scenery Scatterer");
        auto* scatterer =
            gameObject != nullptr ? Behaviour<SceneryScatterer>(*gameObject, "SceneryScatterer") : nullptr;
        if (scatterer == nullptr)
            return false;
        scatterer->prefabs = ArrayOf<ZorvaEngine::GameObject>({ScriptObjectOf<ZorvaEngine::GameObject>(&pine)});
        scatterer->maxCount = 12;
        m_Assembly.Finish(*gameObject, m_Level);
        return true;
    }

    // A rising-wind box 12 wide and 30 high whose base is the object's position.
    bool Updraft()
    {
        GameObject* gameObject = m_Assembly.NewObject("Updraft Zone");
        auto* box = m_Session.Create<BoxCollider>();
        if (gameObject == nullptr || box == nullptr)
            return false;
        box->SetCenter(Vector3f(0.0f, 15.0f, 0.0f));
        box->SetSize(Vector3f(12.0f, 30.0f, 4.0f));
        box->SetIsTrigger(true);
        m_Assembly.AddComponent(*gameObject, *box);
        auto* zone = Behaviour<UpdraftZone>(*gameObject, "UpdraftZone");
        if (zone == nullptr)
            return false;
        zone->strength = 15.0f;
        m_Assembly.Finish(*gameObject, m_Shared);
        return true;
    }

    // A sled dragged on a three-link rope.
    bool ChainSled()
    {
        GameObject* gameObject = m_Assembly.NewObject("Chain Sled");
        auto* chain = gameObject != nullptr ? Behaviour<ChainMotor>(*gameObject, "ChainMotor") : nullptr;
        if (chain == nullptr)
            return false;
        chain->particleCount = 3;
        chain->segmentLength = 0.8f;
        chain->radius = 0.3f;
        m_Assembly.Finish(*gameObject, m_Shared);
        return true;
    }

    bool Skimmer()
    {
        GameObject* gameObject = m_Assembly.NewObject("Slope Skimmer");
        if (gameObject == nullptr)
            return false;
        TrailRendererDescription trail;
        trail.time = 0.6f;
        trail.startWidth = 0.4f;
        trail.endWidth = 0.0f;
        TrailRenderer* renderer = AddTrailRenderer(m_Session, *gameObject, trail);
        if (renderer == nullptr)
            return false;
        m_Assembly.AddAppended(*renderer);
        if (Behaviour<SlopeSkimmer>(*gameObject, "SlopeSkimmer") == nullptr)
            return false;
        m_Assembly.Finish(*gameObject, m_Shared);
        return true;
    }

    // The coin placer with its two patterns and its set, opened by the descent segments.
    bool PatternPlacer()
    {
        Texture2D* arrow = Pattern("Coin Arrow", {"..#..", ".###.", "#####", "..#..", "..#.."});
        Texture2D* wave = Pattern("Coin Wave", {"#...#...", ".#.#.#.#", "..#...#."});
        auto* coins = FindBehaviourNamed<SpawnSet>(m_Shared, kPatternCoinSetName);
        auto* descent = FindBehaviourNamed<SlopeSegmentTemplate>(m_Shared, kPatternTemplateName);
        GameObject* gameObject = m_Assembly.NewObject("Coin Pattern Placer");
        auto* placer =
            gameObject != nullptr ? Behaviour<GroundPatternPlacer>(*gameObject, "GroundPatternPlacer") : nullptr;
        if (arrow == nullptr || wave == nullptr || coins == nullptr || descent == nullptr || placer == nullptr)
            return false;
        placer->set = coins;
        placer->patterns = ArrayOf<ZorvaEngine::Texture2D>(
            {ScriptObjectOf<ZorvaEngine::Texture2D>(arrow), ScriptObjectOf<ZorvaEngine::Texture2D>(wave)});
        placer->rowCount = 6;
        placer->arc = true;
        placer->easyPatternCount = 1;
        placer->patternHeightLimit = 200;
        m_Assembly.Finish(*gameObject, m_Shared);

        GameObject* setObject = m_Assembly.NewObject("Coin Pattern Set");
        auto* set = setObject != nullptr ? Behaviour<SpawnSet>(*setObject, "SpawnSet") : nullptr;
        if (set == nullptr)
            return false;
        set->prefabs = ArrayOf<ZorvaEngine::GameObject>({ScriptObjectOf<ZorvaEngine::GameObject>(gameObject)});
        set->maxActive = 2;
        set->minSlopeAngle = -90.0f;
        set->maxSlopeAngle = 90.0f;
        m_Assembly.Finish(*setObject, m_Shared);
        descent->placementSet = set;
        // A descent may start a placer anywhere, but never more than the set's two at once.
        descent->spawnFlags = PlacementIgnoreStart | PlacementIgnoreSlope | PlacementIgnoreGap;
        return true;
    }

    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    ContentFile& m_Level;
    ContentFile& m_Shared;
    ContentAssembly m_Assembly;
    Shader* m_Shader = nullptr;
};

} // namespace

const std::vector<int>& GetAmbientWorldAssetClasses()
{
    constexpr int MS = MonoScript::kClassID, GO = GameObject::kClassID, T = Transform::kClassID,
                  MB = MonoBehaviour::kClassID, MF = MeshFilter::kClassID, MR = MeshRenderer::kClassID,
                  TX = Texture2D::kClassID, MT = Material::kClassID;
    // The layer texture and the four layer and scenery materials; the backdrop layer prefabs (cloud and far
    // hill: mesh, renderer, quad and drift) after the quad's script, the distant pine after the drift's; the
    // updraft zone (box collider), the chain sled and the slope skimmer (its trail) after their scripts; the two
    // coin patterns, then the pattern placer and its set.
    static const std::vector<int> classes = {TX,
                                             MT,
                                             MT,
                                             MT,
                                             MT,
                                             MS,
                                             GO,
                                             T,
                                             MF,
                                             MR,
                                             MB,
                                             MB,
                                             GO,
                                             T,
                                             MF,
                                             MR,
                                             MB,
                                             MB,
                                             MS,
                                             GO,
                                             T,
                                             MF,
                                             MR,
                                             MB,
                                             MB,
                                             MS,
                                             MS,
                                             MS,
                                             GO,
                                             T,
                                             BoxCollider::kClassID,
                                             MB,
                                             MS,
                                             GO,
                                             T,
                                             MB,
                                             MS,
                                             GO,
                                             T,
                                             TrailRenderer::kClassID,
                                             MB,
                                             TX,
                                             TX,
                                             MS,
                                             GO,
                                             T,
                                             MB,
                                             GO,
                                             T,
                                             MB};
    return classes;
}

bool AddAmbientWorldContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0,
                            const ContentFile& defaultResources)
{
    Shader* shader = FindWorldShader(defaultResources);
    return shader != nullptr && AmbientWorldBuilder(session, scripts, level0, shared0).Build(*shader);
}
