#include "Runtime/Physics/PhysicMaterial.h"

#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialize/SerializationRenames.h"

#include <cmath>

ZORVA_DEFINE_OBJECT_TRANSFERS(PhysicMaterial)

PhysicMaterial::PhysicMaterial(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

PhysicMaterial::~PhysicMaterial()
{
    PhysicMaterial::ReleaseMainThreadResources();
}

void PhysicMaterial::InitializeClass()
{
    RegisterRenamedSerializedField("PhysicMaterial", "bouncyness", "bounciness");
}

void PhysicMaterial::Reset()
{
    NamedObject::Reset();
    m_FrictionCombine = 0;
    m_BounceCombine = 0;
    m_DynamicFriction = 0.4f;
    m_StaticFriction = 0.4f;
    m_Bounciness = 0.0f;
    m_DynamicFriction2 = 0.0f;
    m_StaticFriction2 = 0.0f;
    m_FrictionDirection2 = Vector3f(0.0f, 0.0f, 0.0f);
}

physkit::MaterialDesc PhysicMaterial::BuildKitDescription() const
{
    physkit::MaterialDesc desc;
    desc.dynamicFriction = m_DynamicFriction;
    desc.staticFriction = m_StaticFriction;
    // A NaN fails both comparisons and ends at 0.
    desc.restitution = m_Bounciness > 0.0f ? std::fmin(m_Bounciness, 1.0f) : 0.0f;
    desc.dynamicFrictionV = m_DynamicFriction2;
    desc.staticFrictionV = m_StaticFriction2;
    desc.dirOfAnisotropy = {1.0f, 0.0f, 0.0f};
    desc.flags = 0;
    desc.frictionCombineMode = m_FrictionCombine;
    desc.restitutionCombineMode = m_BounceCombine;
    return desc;
}

void PhysicMaterial::AwakeAfterLoad(int awakeMode)
{
    NamedObject::AwakeAfterLoad(awakeMode);
    const physkit::SceneHandle scene = GetPhysicsScene();
    if (scene == 0)
        return;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    const physkit::MaterialDesc desc = BuildKitDescription();
    if (m_HasKitMaterial)
        kit.LoadMaterial(scene, static_cast<physkit::MaterialIndex>(m_MaterialIndex), desc);
    else
    {
        const physkit::MaterialIndex index = kit.CreateMaterial(scene, desc);
        if (index == physkit::kInvalidMaterialIndex)
            return; // the kit reported why through its output stream
        m_MaterialIndex = index;
        m_HasKitMaterial = true;
    }
    ApplyAnisotropy();
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && manager->GetResolvedDefaultMaterial() == this)
        CopyToDefaultMaterial();
}

void PhysicMaterial::ApplyAnisotropy()
{
    if (!m_HasKitMaterial)
        return;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    const physkit::SceneHandle scene = GetPhysicsScene();
    const physkit::MaterialIndex index = static_cast<physkit::MaterialIndex>(m_MaterialIndex);
    physkit::MaterialDesc desc;
    if (!kit.SaveMaterial(scene, index, desc))
        return;
    const float length = Magnitude(m_FrictionDirection2);
    if (!(length >= 0.1f))
    {
        desc.dirOfAnisotropy = {0.0f, 0.0f, 0.0f};
        desc.flags &= ~physkit::kMaterialAnisotropic;
    }
    else
    {
        const Vector3f direction = m_FrictionDirection2 / length;
        desc.dirOfAnisotropy = {direction.x, direction.y, direction.z};
        desc.flags |= physkit::kMaterialAnisotropic;
    }
    kit.LoadMaterial(scene, index, desc);
}

void PhysicMaterial::CopyToDefaultMaterial()
{
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    const physkit::SceneHandle scene = GetPhysicsScene();
    physkit::MaterialDesc desc;
    if (m_HasKitMaterial && kit.SaveMaterial(scene, static_cast<physkit::MaterialIndex>(m_MaterialIndex), desc))
        kit.LoadMaterial(scene, 0, desc);
}

void PhysicMaterial::ReleaseMainThreadResources()
{
    if (!m_HasKitMaterial)
        return;
    if (const physkit::SceneHandle scene = GetPhysicsScene())
        physkit::GetPhysicsKit().ReleaseMaterial(scene, static_cast<physkit::MaterialIndex>(m_MaterialIndex));
    m_HasKitMaterial = false;
    m_MaterialIndex = -1;
}

bool PhysicMaterial::SaveAndReleaseKitMaterial(physkit::MaterialDesc& saved)
{
    const physkit::SceneHandle scene = GetPhysicsScene();
    saved = BuildKitDescription();
    const bool had = m_HasKitMaterial && physkit::GetPhysicsKit().SaveMaterial(
                                             scene, static_cast<physkit::MaterialIndex>(m_MaterialIndex), saved);
    ReleaseMainThreadResources();
    return had;
}

bool PhysicMaterial::RecreateKitMaterial(const physkit::MaterialDesc& saved)
{
    const physkit::MaterialIndex index = physkit::GetPhysicsKit().CreateMaterial(GetPhysicsScene(), saved);
    if (index == physkit::kInvalidMaterialIndex)
    {
        m_MaterialIndex = 0;
        m_HasKitMaterial = false;
        return false;
    }
    m_MaterialIndex = index;
    m_HasKitMaterial = true;
    return true;
}
