#include "Tools/ContentBuilder/TerrainContent.h"

#include "Game/World/Terrain/LineCollider.h"
#include "Game/World/Terrain/SlopeSegmentTemplate.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentScripts.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/GameRunContent.h"
#include "Tools/ContentBuilder/WorldShaderContent.h"

#include <cstring>
#include <vector>

namespace
{

// One segment template of the level's slope.
struct TemplateDescription
{
    const char* name;
    const char* kind;
    int32_t weight;
    float minDistance;
    float span;
    int32_t minSteps, maxSteps;
    float minHeight, maxHeight;
    float sweepDegrees;
    bool blocksPlacement;
};
// The first stretch rolls gently; later the slope drops in descents, and far down in steep drops on which
// nothing is placed freely. Negative heights make a half-wave segment fall.
const TemplateDescription kInitialTemplate = {"Rolling Start", "Rolling", 1, 0.0f, 60.0f, 20, 40, 1.0f, 2.0f,
                                              360.0f,          false};
const TemplateDescription kTemplates[] = {
    {"Rolling", "Rolling", 2, 0.0f, 80.0f, 10, 40, 1.0f, 4.0f, 360.0f, false},
    {"Descent", "Descent", 3, 50.0f, 120.0f, 20, 40, -6.0f, -2.0f, 180.0f, false},
    {"Steep Drop", "Drop", 1, 200.0f, 60.0f, 20, 30, -12.0f, -6.0f, 180.0f, true},
};

struct MaterialDescription
{
    const char* name;
    ColorRGBAf colour;
};
const MaterialDescription kSlopeFace = {"Slope Face", ColorRGBAf(0.92f, 0.95f, 1.0f, 1.0f)};
const MaterialDescription kSlopeRim = {"Slope Rim", ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f)};
const MaterialDescription kSceneryFace = {"Scenery Face", ColorRGBAf(0.62f, 0.70f, 0.82f, 1.0f)};
const MaterialDescription kSceneryRim = {"Scenery Rim", ColorRGBAf(0.80f, 0.86f, 0.95f, 1.0f)};

// The scenery slope lies this far behind the slope the player rides.
constexpr float kSceneryDepth = 8.0f;

// How far the slope is kept, for the follow camera's widest run framing. A world builds while its newest chunk
// starts fewer than `pointsAhead` points past the view's right edge and keeps its oldest chunk until the point
// one view width left of the view (the viewport's x = -1) is `pointsBehind` points past it; its pool holds
// (ahead + behind) / per-chunk chunks. Once the pool is used up the newest chunk ends about (ahead - per-chunk)
// points past the viewport's x = -1, that is two view widths left of the right edge, so the slope reaches past
// the right edge only while `pointsAhead` exceeds two view widths and a chunk. A view at distance d spans
// 2 d tan(30 degrees) x aspect units across; the widest phone screens are 2.17 wide to 1 high. (Building much
// farther ahead is no remedy: a segment's placement set spawns when the segment is generated, and the placement
// manager hands back what lies more than 400 units past the view.)
constexpr float kWidestAspect = 2.17f;
constexpr float kViewWidthPerDistance = 2.0f * 0.57735027f * kWidestAspect;
// Forty points a chunk: half as many chunk objects and draws as twenty for the same stretch of slope.
constexpr int32_t kPointsPerChunk = 40;
// A margin for the camera's moves within a frame (a world builds one chunk a frame).
constexpr int32_t kBuildMargin = 40;
constexpr int32_t PointsAheadAt(float distance)
{
    return static_cast<int32_t>(2.0f * kViewWidthPerDistance * distance) + kPointsPerChunk + kBuildMargin;
}
constexpr int32_t kPointsBehind = 40;
// The hand-placed ledge: a low kicker on the first stretch, in its object's space.
const Vector3f kLedgePosition(30.0f, 2.5f, 0.0f);
const ZorvaEngine::Vector3 kLedgePoints[] = {{0.0f, 0.0f, 0.0f}, {3.0f, 0.6f, 0.0f}, {6.0f, 0.9f, 0.0f}};

template <class T> T* ScriptObjectOf(Object* object)
{
    return object != nullptr ? dynamic_cast<T*>(GetOrCreateScriptingObject(object)) : nullptr;
}

class TerrainBuilder
{
  public:
    TerrainBuilder(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0)
        : m_Session(session), m_Scripts(scripts), m_Level(level0), m_Shared(shared0), m_Assembly(session, scripts)
    {
    }

    bool Build(Shader& shader)
    {
        m_Shader = &shader;
        m_WorldScript = m_Scripts.CreateScript(m_Session, "TerrainWorld");
        m_TemplateScript = m_Scripts.CreateScript(m_Session, "SlopeSegmentTemplate");
        m_LineScript = m_Scripts.CreateScript(m_Session, "LineCollider");
        if (m_WorldScript == nullptr || m_TemplateScript == nullptr || m_LineScript == nullptr)
            return false;
        for (MonoScript* script : {m_WorldScript, m_TemplateScript, m_LineScript})
            m_Shared.Add(*script);

        SlopeSegmentTemplate* initial = MakeTemplate(kInitialTemplate);
        std::vector<SlopeSegmentTemplate*> templates;
        for (const TemplateDescription& description : kTemplates)
            templates.push_back(MakeTemplate(description));
        if (initial == nullptr)
            return false;
        auto* list = scripthost::NewArrayOf<SlopeSegmentTemplate*>(&scripthost::ClassOf<SlopeSegmentTemplate>(),
                                                                   static_cast<int32_t>(templates.size()));
        for (size_t i = 0; i < templates.size(); ++i)
        {
            if (templates[i] == nullptr)
                return false;
            (*list)[static_cast<int32_t>(i)] = templates[i];
        }

        TerrainWorld* slope = MakeWorld("Terrain", Vector3f(0.0f, 0.0f, 0.0f), kSlopeFace, kSlopeRim);
        TerrainWorld* scenery =
            MakeWorld("Scenery Terrain", Vector3f(0.0f, 0.0f, kSceneryDepth), kSceneryFace, kSceneryRim);
        if (slope == nullptr || scenery == nullptr)
            return false;
        for (TerrainWorld* world : {slope, scenery})
        {
            world->initialTemplate = initial;
            world->templates = list;
            world->pointsPerChunk = kPointsPerChunk;
            world->pointsBehind = kPointsBehind;
        }
        slope->pointsAhead = PointsAheadAt(kFollowCameraWidestDistance);
        scenery->pointsAhead = PointsAheadAt(kFollowCameraWidestDistance + kSceneryDepth);
        slope->layer = WorldLayer0;
        slope->leaderLayer = WorldLayer0;
        scenery->layer = WorldLayer1;
        scenery->leaderLayer = WorldLayer0;
        scenery->worldSpaceUV = true;
        // The scenery's face hangs deep below its rim and keeps behind the slope the player rides: leaning its
        // lower rows towards the camera by the defaults' 10 units would bring them in front of that slope, 8
        // units nearer, where they cut grey wedges into its snow.
        scenery->bandDrop1 = ZorvaEngine::Vector2(8.0f, 1.0f);
        scenery->bandDrop2 = ZorvaEngine::Vector2(40.0f, 2.0f);
        return MakeLedge();
    }

  private:
    ZorvaEngine::Material* MakeMaterial(const MaterialDescription& description)
    {
        Material* material = m_Session.Create<Material>();
        if (material == nullptr)
            return nullptr;
        material->SetName(description.name);
        // The builder parses no shader, so the saved properties are written as the world shader declares them.
        material->SetShader(m_Shader);
        material->GetSavedProperties().m_Colors[Lumaquill::FastPropertyName::Make("_Color")] = description.colour;
        if (m_Shared.Add(*material) == 0)
            return nullptr;
        return ScriptObjectOf<ZorvaEngine::Material>(material);
    }

    // A template prefab: a root object of the shared assets with its template behaviour.
    SlopeSegmentTemplate* MakeTemplate(const TemplateDescription& d)
    {
        GameObject* gameObject = m_Assembly.NewObject(d.name, Vector3f(0.0f, 0.0f, 0.0f));
        auto* t = gameObject != nullptr ? m_Assembly.AddBehaviour<SlopeSegmentTemplate>(*gameObject, *m_TemplateScript)
                                        : nullptr;
        if (t == nullptr)
            return nullptr;
        t->kind = terraintext::Str(d.kind);
        t->weight = d.weight;
        t->minDistance = d.minDistance;
        t->span = d.span;
        t->minSteps = d.minSteps;
        t->maxSteps = d.maxSteps;
        t->minHeight = d.minHeight;
        t->maxHeight = d.maxHeight;
        t->sweepDegrees = d.sweepDegrees;
        t->blocksPlacement = d.blocksPlacement;
        m_Assembly.Finish(*gameObject, m_Shared);
        return t;
    }

    TerrainWorld* MakeWorld(const char* name, const Vector3f& position, const MaterialDescription& face,
                            const MaterialDescription& rim)
    {
        ZorvaEngine::Material* faceMaterial = MakeMaterial(face);
        ZorvaEngine::Material* rimMaterial = MakeMaterial(rim);
        GameObject* gameObject = m_Assembly.NewObject(name, position);
        auto* world =
            gameObject != nullptr ? m_Assembly.AddBehaviour<TerrainWorld>(*gameObject, *m_WorldScript) : nullptr;
        if (world == nullptr || faceMaterial == nullptr || rimMaterial == nullptr)
            return nullptr;
        world->faceMaterial = faceMaterial;
        world->rimMaterial = rimMaterial;
        m_Assembly.Finish(*gameObject, m_Level);
        return world;
    }

    bool MakeLedge()
    {
        GameObject* gameObject = m_Assembly.NewObject("Ledge", kLedgePosition);
        auto* line =
            gameObject != nullptr ? m_Assembly.AddBehaviour<LineCollider>(*gameObject, *m_LineScript) : nullptr;
        if (line == nullptr)
            return false;
        const int32_t count = static_cast<int32_t>(sizeof(kLedgePoints) / sizeof(kLedgePoints[0]));
        line->points =
            scripthost::NewArrayOf<ZorvaEngine::Vector3>(&scripthost::ClassOf<ZorvaEngine::Vector3>(), count);
        for (int32_t i = 0; i < count; ++i)
            (*line->points)[i] = kLedgePoints[i];
        line->label = terraintext::Str("Ledge");
        line->collideWithEndPoints = true;
        line->frictionBonus = 0.1f;
        m_Assembly.Finish(*gameObject, m_Level);
        return true;
    }

    ContentSession& m_Session;
    ContentScripts& m_Scripts;
    ContentFile& m_Level;
    ContentFile& m_Shared;
    Shader* m_Shader = nullptr;
    MonoScript* m_WorldScript = nullptr;
    MonoScript* m_TemplateScript = nullptr;
    MonoScript* m_LineScript = nullptr;
    ContentAssembly m_Assembly;
};
} // namespace

bool AddTerrainContent(ContentSession& session, ContentScripts& scripts, ContentFile& level0, ContentFile& shared0,
                       const ContentFile& defaultResources)
{
    Shader* shader = FindWorldShader(defaultResources);
    if (shader == nullptr)
        return false;
    return TerrainBuilder(session, scripts, level0, shared0).Build(*shader);
}
