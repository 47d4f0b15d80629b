/*
 * Builds the physics shapes of a terrain: one height field from the heightmap, then optionally a
 * static capsule for each tree whose prefab has one. CreateShape releases whatever exists before
 * building, so it serves for first creation and for rebuilding after a heightmap reload.
 * ReleaseShape undoes it all: the base shape, the tree actors and the link to the heightmap.
 */
#include "Runtime/Terrain/TerrainCollider.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Terrain/TerrainRecords.h"

#include <algorithm>
#include <cmath>

ZORVA_DEFINE_OBJECT_TRANSFERS(TerrainCollider)

namespace
{
constexpr const char* kTreeCollidersFailed =
    "Could not create tree colliders. Maybe there are more Trees then PhysX can handle?";
constexpr int kCapsuleColliderClassID = 136;

void OnTerrainColliderTerrainChanged(Object* receiver, int, MessageData& data)
{
    static_cast<TerrainCollider*>(receiver)->OnTerrainChanged(static_cast<int>(data.value));
}
} // namespace

TerrainCollider::TerrainCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode) {}

// Released here because the tree shapes and the heightmap link belong to this class; once the base
// destructor runs, this override can no longer be reached.
TerrainCollider::~TerrainCollider()
{
    TerrainCollider::ReleaseShape();
}

void TerrainCollider::InitializeClass()
{
    RegisterMessageHandler(kClassID, kTerrainChanged, &OnTerrainColliderTerrainChanged);
}

// The reload value 8 is left alone: a reloaded heightmap rebuilds the shape through
// CreateShapeOnHeightmap instead.
void TerrainCollider::OnTerrainChanged(int flags)
{
    if (flags == kTerrainDataDestroyed)
        ReleaseShape();
}

ShapePose TerrainCollider::GetStaticPose() const
{
    // The terrain's rotation is ignored: heightmaps lie along the world axes.
    ShapePose pose;
    if (const Transform* transform = GetTransform())
        pose.position = transform->GetPosition();
    return pose;
}

void TerrainCollider::SetShapePose()
{
    Collider::SetShapePose();
}

void TerrainCollider::TransformChanged(int mask)
{
    TransformChangedBase(mask);
    if (m_Shape != 0)
        SetShapePose();
}

// Each early return leaves the collider with no shape, no tree actors and no heightmap link, since
// the release comes first.
void TerrainCollider::CreateShape(Component* ignoreRigidbody)
{
    ReleaseShape();
    TerrainData* terrain = ResolveAs(m_TerrainData);
    ITerrainManager* terrains = GetITerrainManager();
    if (terrain == nullptr || terrains == nullptr)
        return;
    Heightmap& heightmap = terrain->GetHeightmap();
    // A heightmap that failed its size check has no height field.
    const uint32_t field = heightmap.IsValid() ? terrains->GetHeightmapHeightField(heightmap) : 0;
    if (field == 0)
        return;
    physkit::ShapeDesc desc;
    desc.kind = physkit::kShapeHeightField;
    desc.flags = 0x120008;
    desc.density = 1.0f;
    desc.mass = -1.0f;
    desc.skinWidth = -1.0f;
    desc.heightField = field;
    // Height samples are integers, so this is the world height of one sample step; a sample of
    // kHeightmapMaxValue comes out scale.y high.
    desc.heightScale = heightmap.GetScale().y / static_cast<float>(kHeightmapMaxValue);
    desc.rowScale = heightmap.GetScale().x;
    desc.columnScale = heightmap.GetScale().z;
    // Clears the low seven bits and keeps the rest: index 300 gives 256, and any index from 0 to
    // 127 gives 0.
    desc.materialIndexHighBits = static_cast<uint32_t>(terrains->GetHeightmapPhysicMaterial(heightmap)) & ~0x7Fu;
    desc.holeMaterial = 1;
    desc.meshFlags = 1;
    FinishShape(desc, true, ignoreRigidbody);
    if (m_Shape != 0)
        LinkToHeightmap(heightmap);
    if (m_CreateTreeColliders)
        CreateTreeColliders();
}

// Expects m_TreeShapes to be empty, which the release at the start of CreateShape ensures;
// otherwise a rebuild would double the capsules.
void TerrainCollider::CreateTreeColliders()
{
    TerrainData* terrain = ResolveAs(m_TerrainData);
    ITerrainManager* terrains = GetITerrainManager();
    const physkit::SceneHandle scene = GetPhysicsScene();
    GameObject* gameObject = GetGameObjectPtr();
    if (terrain == nullptr || terrains == nullptr || scene == 0 || gameObject == nullptr)
        return;
    const Vector3f size = terrains->GetTerrainSize(terrain->GetHeightmap());
    const Transform* transform = GetTransform();
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    const uint32_t messages = gameObject->GetSupportedMessages();
    physkit::StaticActorDesc actor;
    actor.density = 0.0f;
    // Bit 0 wins over bit 1: a mask of 3 gives group 2, a mask of 2 gives group 1, and neither bit
    // gives 0.
    actor.group = (messages & 1u) != 0 ? 2 : ((messages & 2u) != 0 ? 1 : 0);
    actor.shape.kind = physkit::kShapeCapsule;
    actor.shape.flags = 0x120008;
    actor.shape.density = 1.0f;
    actor.shape.mass = -1.0f;
    actor.shape.skinWidth = -1.0f;
    actor.shape.materialIndex = static_cast<physkit::MaterialIndex>(GetMaterialIndex());
    // Tree capsules point back to this collider, so a contact with a tree is reported as one with
    // the terrain.
    actor.shape.userData = this;

    TreeDatabase& trees = terrain->GetTreeDatabase();
    const core::vector<TreePrototype>& prototypes = trees.GetPrototypes();
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    for (const TreeInstance& tree : trees.GetInstances())
    {
        if (tree.index < 0 || tree.index >= static_cast<int>(prototypes.size()))
            continue;
        GameObject* prefab = ResolveAs(prototypes[static_cast<size_t>(tree.index)].prefab);
        const CapsuleCollider* capsule =
            prefab != nullptr
                ? dynamic_cast<const CapsuleCollider*>(prefab->FindComponentDerivedFrom(kCapsuleColliderClassID))
                : nullptr;
        if (capsule == nullptr)
            continue;
        const float ws = tree.widthScale, hs = tree.heightScale;
        // Scales may be negative, so their absolute value is used. The physics height leaves out
        // the two round caps: radius 0.5 and height 4 with scales 2 and 1.5 give r = 1, a full
        // height of 6 and a stored height of 4. A capsule no taller than its caps is clamped to
        // 1e-5, almost a sphere.
        const float r = std::fabs(ws) * capsule->m_Radius;
        actor.shape.radius = std::max(1e-5f, r);
        actor.shape.height = std::max(1e-5f, std::max(1e-5f, std::fabs(hs) * capsule->m_Height) - 2.0f * r);
        actor.shape.group = static_cast<uint16_t>(prefab->GetLayer());
        const Vector3f& c = capsule->m_Center;
        // Tree positions are fractions of the terrain size. With the terrain at x = 100 and 1000
        // wide, a tree at 0.25 with centre 0.1 and width scale 2 stands at 100 + 250 + 0.2 =
        // 350.2. The pose keeps its default rotation.
        const Vector3f at(position.x + tree.position.x * size.x + c.x * ws,
                          position.y + tree.position.y * size.y + c.y * hs,
                          position.z + tree.position.z * size.z + c.z * ws);
        actor.globalPose = physkit::Pose();
        actor.globalPose.position = physkit::Vec3{at.x, at.y, at.z};
        const physkit::ActorHandle made = kit.CreateStaticActor(scene, actor);
        // All or nothing: one failure removes the capsules already made and ends the loop, while
        // the height field stays.
        if (made == 0)
        {
            ErrorStringObject(kTreeCollidersFailed, GetInstanceID());
            ReleaseTreeActors();
            return;
        }
        m_TreeShapes.push_back(kit.GetActorShape(made, 0));
    }
}

// Only shape handles are stored, so each actor is found through its shape; releasing the actor is
// what removes the capsule.
void TerrainCollider::ReleaseTreeActors()
{
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    for (physkit::ShapeHandle shape : m_TreeShapes)
        if (const physkit::ActorHandle actor = kit.GetShapeActor(shape))
            kit.ReleaseActor(actor);
    m_TreeShapes.clear();
}

void TerrainCollider::ReleaseShape()
{
    Collider::ReleaseShape();
    if (!m_TreeShapes.empty())
        ReleaseTreeActors();
    UnlinkFromHeightmap();
}
