// The navigation sample (Samples/Navigation.app): two stone platforms over a dark gap, joined only by an off-mesh
// link whose two ends are marked by yellow posts. Three agents (red, green and blue, each with a white nose
// showing where it faces) patrol from their pale marks on the left platform to the mirrored marks on the right
// and back, resting a second at each end; every leg jumps the gap along the link. Two boxes stand in their way and
// jump every few seconds between the red and the blue agent's line: the orange one on the left platform carves
// its box out of the navigation mesh, so paths go around it; the violet one on the right is an obstacle of the
// crowd that the agents steer around. The navigation mesh asset is baked here from code: one tile of 1 m cells
// over both platforms.
//
// Units are metres. The camera looks down at the platforms from the front, from z = -8.5.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/Samples/SampleBundle.h"
#include "Tools/ContentBuilder/Samples/SampleContent.h"
#include "Tools/NavMeshFixtures/NavMeshFixtures.h"
#include "Tools/Samples/NavigationSampleBehaviours.h"

#include <vector>

namespace
{
constexpr uint16_t kMainCameraTag = 5;
// The walkable ground: x from -6 to 6 and z from -3 to 3, without the gap from x = -1 to 1.
constexpr float kGroundHalfWidth = 6.0f;
constexpr float kGroundHalfDepth = 3.0f;
constexpr float kGapHalfWidth = 1.0f;
constexpr float kLinkEndX = 1.5f;
constexpr float kAgentStartX = -4.5f;
constexpr float kAgentHeight = 1.2f;
constexpr float kNavLabelSize = 0.16f;
// The boxes start in the red agent's line (z < 0); their shuttle mirrors them into the blue agent's.
constexpr float kBoxSize = 0.8f;
const Vector3f kCarvingBoxStart(-3.0f, kBoxSize / 2.0f, -2.0f);
const Vector3f kAvoidedBoxStart(3.0f, kBoxSize / 2.0f, -1.0f);
const ColorRGBA32 kNavLabelColour(235, 235, 225, 255);

bool Fail(core::string* error, const char* reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

// One tile of 1 m cells over the ground, the gap's cells left out.
std::vector<unsigned char> BakeGround()
{
    NavFixtureTile tile;
    tile.origin[0] = -kGroundHalfWidth;
    tile.origin[2] = -kGroundHalfDepth;
    tile.tileWidth = 2.0f * kGroundHalfWidth;
    tile.tileDepth = 2.0f * kGroundHalfDepth;
    tile.cellsX = static_cast<int>(tile.tileWidth);
    tile.cellsZ = static_cast<int>(tile.tileDepth);
    constexpr int gapFirst = static_cast<int>(kGroundHalfWidth - kGapHalfWidth);
    constexpr int gapEnd = static_cast<int>(kGroundHalfWidth + kGapHalfWidth);
    tile.cellPresent = [](int i, int) { return i < gapFirst || i >= gapEnd; };
    tile.bvTree = true;
    dtNavMeshSetup setup{};
    setup.origin[0] = tile.origin[0];
    setup.origin[2] = tile.origin[2];
    setup.tileWidth = tile.tileWidth;
    setup.tileDepth = tile.tileDepth;
    setup.maxTiles = 1;
    // Room in the polygon references for the pieces carving cuts the cells into.
    setup.maxPolys = 4 * tile.cellsX * tile.cellsZ;
    return BuildNavFixtureTileSet(setup, {{NavFixtureTileRef(setup, 0), BuildNavFixtureTile(tile)}});
}

class NavigationScene
{
  public:
    explicit NavigationScene(SampleContext& context) : m_Scene(context) {}

    bool Build(core::string* error)
    {
        Shader* diffuse = m_Scene.BuiltinShader("Diffuse");
        if (diffuse == nullptr)
            return Fail(error, "the built-in Diffuse shader is missing");
        if (!UseSampleRenderSettings(m_Scene, ColorRGBAf(0.3f, 0.3f, 0.33f, 1.0f)))
            return Fail(error, "the level has no render settings");
        if (!AddNavMesh())
            return Fail(error, "the navigation mesh cannot be made");
        Material* stone = m_Scene.AddMaterial("Platform Stone", *diffuse, ColorRGBAf(0.72f, 0.7f, 0.66f, 1.0f));
        Material* post = m_Scene.AddMaterial("Link Post", *diffuse, ColorRGBAf(0.95f, 0.8f, 0.15f, 1.0f));
        Material* nose = m_Scene.AddMaterial("Agent Nose", *diffuse, ColorRGBAf(0.95f, 0.95f, 0.95f, 1.0f));
        const float platformWidth = kGroundHalfWidth - kGapHalfWidth;
        Mesh* platform =
            m_Scene.AddMesh("Platform", MakeBoxMeshData(Vector3f(platformWidth, 0.4f, 2.0f * kGroundHalfDepth)));
        Mesh* postMesh = m_Scene.AddMesh("Link Post", MakeBoxMeshData(Vector3f(0.25f, 0.8f, 0.25f)));
        Mesh* body = m_Scene.AddMesh("Agent Body", MakeBoxMeshData(Vector3f(0.6f, kAgentHeight, 0.6f)));
        Mesh* noseMesh = m_Scene.AddMesh("Agent Nose", MakeBoxMeshData(Vector3f(0.2f, 0.2f, 0.3f)));
        Mesh* markMesh = m_Scene.AddMesh("Patrol Mark", MakeBoxMeshData(Vector3f(0.8f, 0.02f, 0.8f)));
        if (stone == nullptr || post == nullptr || nose == nullptr || platform == nullptr || postMesh == nullptr ||
            body == nullptr || noseMesh == nullptr || markMesh == nullptr)
            return Fail(error, "a material or mesh cannot be made");
        const float platformX = kGapHalfWidth + platformWidth / 2.0f;
        if (!MeshObject("Left Platform", Vector3f(-platformX, -0.2f, 0.0f), *platform, *stone) ||
            !MeshObject("Right Platform", Vector3f(platformX, -0.2f, 0.0f), *platform, *stone))
            return Fail(error, "a platform cannot be made");
        if (!AddLink(*postMesh, *post))
            return Fail(error, "the off-mesh link cannot be made");
        const struct
        {
            const char* name;
            float z;
            ColorRGBAf colour;
        } agents[] = {{"Red Agent", -1.8f, ColorRGBAf(0.85f, 0.2f, 0.15f, 1.0f)},
                      {"Green Agent", 0.0f, ColorRGBAf(0.2f, 0.7f, 0.25f, 1.0f)},
                      {"Blue Agent", 1.8f, ColorRGBAf(0.2f, 0.35f, 0.9f, 1.0f)}};
        for (const auto& a : agents)
        {
            Material* colour = m_Scene.AddMaterial(a.name, *diffuse, a.colour);
            const ColorRGBAf pale(0.5f + 0.5f * a.colour.r, 0.5f + 0.5f * a.colour.g, 0.5f + 0.5f * a.colour.b, 1.0f);
            Material* mark = m_Scene.AddMaterial(a.name, *diffuse, pale);
            const Vector3f start(kAgentStartX, 0.0f, a.z);
            const Vector3f lift(0.0f, 0.01f, 0.0f);
            if (colour == nullptr || mark == nullptr || !AddAgent(a.name, start, *body, *colour, *noseMesh, *nose) ||
                !MeshObject("Start Mark", start + lift, *markMesh, *mark) ||
                !MeshObject("End Mark", SamplePatrol::MirroredTarget(start) + lift, *markMesh, *mark))
                return Fail(error, "an agent or its marks cannot be made");
        }
        Material* carving = m_Scene.AddMaterial("Carving Box", *diffuse, ColorRGBAf(0.95f, 0.5f, 0.1f, 1.0f));
        Material* avoided = m_Scene.AddMaterial("Avoided Box", *diffuse, ColorRGBAf(0.55f, 0.3f, 0.8f, 1.0f));
        Mesh* boxMesh = m_Scene.AddMesh("Obstacle Box", MakeBoxMeshData(Vector3f(kBoxSize, kBoxSize, kBoxSize)));
        if (carving == nullptr || avoided == nullptr || boxMesh == nullptr ||
            !AddObstacle("Carving Box", kCarvingBoxStart, true, *boxMesh, *carving) ||
            !AddObstacle("Avoided Box", kAvoidedBoxStart, false, *boxMesh, *avoided))
            return Fail(error, "an obstacle cannot be made");
        if (m_Scene.AddLabel("Off-mesh link", Vector3f(0.0f, 2.0f, 0.0f), kNavLabelSize, kNavLabelColour) == nullptr ||
            m_Scene.AddLabel("Agents patrol between their marks", Vector3f(0.0f, -0.9f, -3.2f), kNavLabelSize,
                             kNavLabelColour) == nullptr)
            return Fail(error, "a label cannot be made");
        if (!MainCamera() || !Sun())
            return Fail(error, "the camera or the light cannot be made");
        return true;
    }

  private:
    bool AddNavMesh()
    {
        NavMeshSettings* settings = nullptr;
        for (const ContentFile::Entry& entry : m_Scene.Context().level.GetObjects())
            if (auto* found = dynamic_cast<NavMeshSettings*>(entry.object))
                settings = found;
        auto* mesh = m_Scene.Session().Create<NavMesh>();
        if (settings == nullptr || mesh == nullptr)
            return false;
        const std::vector<unsigned char> tiles = BakeGround();
        mesh->SetName("Platforms NavMesh");
        mesh->SetMeshData(tiles.data(), tiles.size());
        m_Scene.Context().shared.Add(*mesh);
        settings->m_NavMesh = mesh;
        return true;
    }

    bool MeshObject(const char* name, const Vector3f& position, Mesh& mesh, Material& material,
                    GameObject* parent = nullptr)
    {
        GameObject* object = m_Scene.NewObject(name, position, parent);
        if (object == nullptr || m_Scene.AddMeshRenderer(*object, mesh, material) == nullptr)
            return false;
        m_Scene.Finish(*object);
        return true;
    }

    bool AddLink(Mesh& postMesh, Material& post)
    {
        GameObject* start = m_Scene.NewObject("Link Start", Vector3f(-kLinkEndX, 0.0f, 0.0f));
        GameObject* end = m_Scene.NewObject("Link End", Vector3f(kLinkEndX, 0.0f, 0.0f));
        GameObject* holder = m_Scene.NewObject("Gap Link", Vector3f(0.0f, 0.0f, 0.0f));
        auto* link = m_Scene.Session().Create<OffMeshLink>();
        if (start == nullptr || end == nullptr || holder == nullptr || link == nullptr)
            return false;
        link->m_Start = start->GetTransformPtr();
        link->m_End = end->GetTransformPtr();
        link->m_BiDirectional = true;
        m_Scene.AddComponent(*holder, *link);
        m_Scene.Finish(*start);
        m_Scene.Finish(*end);
        m_Scene.Finish(*holder);
        // The posts stand beside the link's ends, clear of the agents' way.
        return MeshObject("Link Start Post", Vector3f(0.0f, 0.4f, -0.6f), postMesh, post, start) &&
               MeshObject("Link End Post", Vector3f(0.0f, 0.4f, -0.6f), postMesh, post, end);
    }

    bool AddAgent(const char* name, const Vector3f& position, Mesh& body, Material& colour, Mesh& noseMesh,
                  Material& nose)
    {
        GameObject* object = m_Scene.NewObject(name, position);
        auto* agent = m_Scene.Session().Create<NavMeshAgent>();
        if (object == nullptr || agent == nullptr)
            return false;
        agent->m_Radius = 0.4f;
        agent->m_Height = kAgentHeight;
        agent->m_Speed = 2.5f;
        m_Scene.AddComponent(*object, *agent);
        if (!m_Scene.AddBehaviour(*object, "SamplePatrol"))
            return false;
        m_Scene.Finish(*object);
        // The body stands on the agent's position; the nose points along the object's +z.
        return MeshObject("Body", Vector3f(0.0f, kAgentHeight / 2.0f, 0.0f), body, colour, object) &&
               MeshObject("Nose", Vector3f(0.0f, kAgentHeight * 0.75f, 0.4f), noseMesh, nose, object);
    }

    // The box mesh sits on the obstacle's object, so a carving obstacle cuts the box's own bounds.
    bool AddObstacle(const char* name, const Vector3f& position, bool carve, Mesh& mesh, Material& material)
    {
        GameObject* object = m_Scene.NewObject(name, position);
        auto* obstacle = m_Scene.Session().Create<NavMeshObstacle>();
        if (object == nullptr || obstacle == nullptr || m_Scene.AddMeshRenderer(*object, mesh, material) == nullptr)
            return false;
        obstacle->m_Radius = kBoxSize / 2.0f;
        obstacle->m_Height = kBoxSize;
        obstacle->m_Carve = carve;
        m_Scene.AddComponent(*object, *obstacle);
        if (!m_Scene.AddBehaviour(*object, "SampleObstacleShuttle"))
            return false;
        m_Scene.Finish(*object);
        return true;
    }

    bool MainCamera()
    {
        GameObject* object = m_Scene.NewObject("Main Camera", Vector3f(0.0f, 6.5f, -8.5f));
        auto* camera = m_Scene.Session().Create<Camera>();
        if (object == nullptr || camera == nullptr)
            return false;
        object->SetTag(kMainCameraTag);
        object->GetTransformPtr()->SetLocalEulerAngles(Vector3f(36.0f, 0.0f, 0.0f));
        camera->StoreClearMode(kClearSolidColor);
        camera->StoreBackdropColour(ColorRGBAf(0.08f, 0.09f, 0.12f, 1.0f));
        camera->SetFieldOfView(50.0f);
        camera->SetFarClipPlane(100.0f);
        m_Scene.AddComponent(*object, *camera);
        m_Scene.Finish(*object);
        return true;
    }

    bool Sun()
    {
        GameObject* object = m_Scene.NewObject("Sun", Vector3f(0.0f, 6.0f, -4.0f));
        auto* light = m_Scene.Session().Create<Light>();
        if (object == nullptr || light == nullptr)
            return false;
        object->GetTransformPtr()->SetLocalEulerAngles(Vector3f(50.0f, 30.0f, 0.0f));
        light->SetType(LightKind::Directional);
        light->SetColor(ColorRGBAf(1.0f, 0.97f, 0.9f, 1.0f));
        light->SetIntensity(0.6f);
        light->SetRenderMode(LightPriority::Important);
        m_Scene.AddComponent(*object, *light);
        m_Scene.Finish(*object);
        return true;
    }

    SampleScene m_Scene;
};
} // namespace

bool BuildNavigationSample(SampleContext& context, core::string* error)
{
    NavigationScene scene(context);
    return scene.Build(error);
}
