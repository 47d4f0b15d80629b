#pragma once
// PhysicMaterial (class 134): the friction and bounce of colliders. Each material owns one kit material in
// the main scene from its first AwakeAfterLoad until it is released; colliders pass its kit index to their
// shapes (0, the scene's default material, when they have none). The material that the physics manager's
// m_DefaultMaterial names is also copied into kit material 0.

#include "Platform/Physics3D/PhysicsKit.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>

class PhysicMaterial : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(PhysicMaterial, NamedObject, 134, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit PhysicMaterial(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~PhysicMaterial() override;

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void ReleaseMainThreadResources() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_DynamicFriction, "dynamicFriction", 0x800);
        transfer.Transfer(m_StaticFriction, "staticFriction", 0x800);
        transfer.Transfer(m_Bounciness, "bounciness", 0x800);
        transfer.Transfer(m_FrictionCombine, "frictionCombine");
        transfer.Transfer(m_BounceCombine, "bounceCombine");
        transfer.Transfer(m_FrictionDirection2, "frictionDirection2");
        transfer.Transfer(m_DynamicFriction2, "dynamicFriction2");
        transfer.Transfer(m_StaticFriction2, "staticFriction2");
    }
    static void RegisterClass() { RegisterObjectClass<PhysicMaterial>(); }
    // Registers the old spelling "bouncyness" of bounciness.
    static void InitializeClass();

    // The kit description of the fields: restitution is the bounciness clamped to 0..1 (negative or NaN
    // gives 0), anisotropy direction (1, 0, 0), no flags.
    physkit::MaterialDesc BuildKitDescription() const;
    // Anisotropy off below a friction-direction length of 0.1, else along the normalised direction.
    void ApplyAnisotropy();
    // Saves this material's kit description and loads it into kit material 0.
    void CopyToDefaultMaterial();

    // The kit index of this material, -1 while it has none.
    int GetMaterialIndex() const { return m_MaterialIndex; }
    bool HasKitMaterial() const { return m_HasKitMaterial; }

    // The scene rebuild: the kit description is saved and the kit material released; then re-created from
    // the saved description (false and index 0 when the kit refuses it).
    bool SaveAndReleaseKitMaterial(physkit::MaterialDesc& saved);
    bool RecreateKitMaterial(const physkit::MaterialDesc& saved);

    Vector3f m_FrictionDirection2 = Vector3f(0.0f, 0.0f, 0.0f);
    int32_t m_FrictionCombine = 0;
    int32_t m_BounceCombine = 0;
    float m_DynamicFriction = 0.4f;
    float m_StaticFriction = 0.4f;
    float m_Bounciness = 0.0f;
    float m_DynamicFriction2 = 0.0f;
    float m_StaticFriction2 = 0.0f;

  private:
    int32_t m_MaterialIndex = -1;
    bool m_HasKitMaterial = false;
};
