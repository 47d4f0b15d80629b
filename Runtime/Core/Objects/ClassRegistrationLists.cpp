/*
 * Holds two fixed tables of class IDs and a slot per ID for the callbacks a class offers. Offers
 * are first collected in s_Provided, in whatever order they come; AddProvidedClassRegistrations
 * then walks the tables and hands each filled slot to the class registry. Offers therefore have to
 * be made before that walk, and the walk before RunClassRegistrations, which calls the callbacks.
 */
#include "Runtime/Core/Objects/ClassRegistrationLists.h"

#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/NamedObject.h"

// The order here is deliberately not ascending (150 follows 207) and must be kept: it decides the
// order of the AddClassRegistration calls and of addedOrder. It does not decide when callbacks
// run, since the registry goes through its entries by ascending ID. The array size is explicit, so
// a new row needs a larger kShellClassRegistrationCount, and a count larger than the rows would
// leave trailing entries with ID 0 and a null name.
const ClassRegistrationListEntry kShellClassRegistrationList[kShellClassRegistrationCount] = {
    {1, "GameObject"},
    {2, "Component"},
    {3, "LevelGameManager"},
    {4, "Transform"},
    {8, "Behaviour"},
    {9, "GameManager"},
    {12, "ParticleAnimator"},
    {15, "EllipsoidParticleEmitter"},
    {18, "EditorExtension"},
    {20, "Camera"},
    {21, "Material"},
    {23, "MeshRenderer"},
    {25, "Renderer"},
    {26, "ParticleRenderer"},
    {27, "Texture"},
    {28, "Texture2D"},
    {29, "SceneSettings"},
    {33, "MeshFilter"},
    {43, "Mesh"},
    {48, "Shader"},
    {49, "TextAsset"},
    {50, "Rigidbody2D"},
    {53, "Collider2D"},
    {54, "Rigidbody"},
    {56, "Collider"},
    {58, "CircleCollider2D"},
    {61, "BoxCollider2D"},
    {62, "PhysicsMaterial2D"},
    {64, "MeshCollider"},
    {65, "BoxCollider"},
    {74, "AnimationClip"},
    {81, "AudioListener"},
    {82, "AudioSource"},
    {83, "AudioClip"},
    {87, "MeshParticleEmitter"},
    {88, "ParticleEmitter"},
    {90, "Avatar"},
    {92, "GUILayer"},
    {95, "Animator"},
    {104, "RenderSettings"},
    {109, "CGProgram"},
    {111, "Animation"},
    {114, "MonoBehaviour"},
    {115, "MonoScript"},
    {124, "FlareLayer"},
    {127, "HaloManager"},
    {130, "NamedObject"},
    {135, "SphereCollider"},
    {157, "LightmapSettings"},
    {180, "AudioBehaviour"},
    {196, "NavMeshSettings"},
    {199, "ParticleSystemRenderer"},
    {207, "Motion"},
    {150, "PreloadData"},
    {89, "Cubemap"},
    {117, "Texture3D"},
    {205, "LODGroup"},
    {55, "PhysicsManager"},
    {19, "Physics2DSettings"},
    {230, "Joint2D"},
    {137, "SkinnedMeshRenderer"},
    {128, "Font"},
    {84, "RenderTexture"},
    {198, "ParticleSystem"},
    {5, "TimeManager"},
    {11, "AudioManager"},
    {13, "InputManager"},
    {30, "GraphicsSettings"},
    {47, "QualitySettings"},
    {78, "TagManager"},
    {94, "ScriptMapper"},
    {98, "DelayedCallManager"},
    {116, "MonoManager"},
    {126, "NavMeshLayers"},
    {129, "PlayerSettings"},
    {141, "BuildSettings"},
    {147, "ResourceManager"},
    {155, "MasterServerInterface"},
    {142, "AssetBundle"},
    {68, "EdgeCollider2D"},
    {132, "GUIText"},
    {108, "Light"},
    {120, "LineRenderer"},
    {102, "TextMesh"},
    {96, "TrailRenderer"},
};

// An ID belongs on one of the two lists only. If it stood on both, a provided class would be added
// twice and the registry would report the second time as a duplicate. Each ID also has to be below
// kClassCount; the highest here is 235, the last one that fits.
const ClassRegistrationListEntry kAdditionalClassRegistrationList[kAdditionalClassRegistrationCount] = {
    {6, "GlobalGameManager"},
    {45, "Skybox"},
    {57, "Joint"},
    {59, "HingeJoint"},
    {60, "PolygonCollider2D"},
    {69, "PolygonColliderBase2D"},
    {75, "ConstantForce"},
    {91, "AnimatorController"},
    {93, "RuntimeAnimatorController"},
    {133, "GUIElement"},
    {134, "PhysicMaterial"},
    {136, "CapsuleCollider"},
    {138, "FixedJoint"},
    {140, "RaycastCollider"},
    {143, "CharacterController"},
    {144, "CharacterJoint"},
    {145, "SpringJoint"},
    {146, "WheelCollider"},
    {153, "ConfigurableJoint"},
    {154, "TerrainCollider"},
    {156, "TerrainData"},
    {158, "WebCamTexture"},
    {160, "InteractiveCloth"},
    {161, "ClothRenderer"},
    {163, "SkinnedCloth"},
    {164, "AudioReverbFilter"},
    {165, "AudioHighPassFilter"},
    {166, "AudioChorusFilter"},
    {167, "AudioReverbZone"},
    {168, "AudioEchoFilter"},
    {169, "AudioLowPassFilter"},
    {170, "AudioDistortionFilter"},
    {181, "AudioFilter"},
    {183, "Cloth"},
    {184, "SubstanceArchive"},
    {185, "ProceduralMaterial"},
    {186, "ProceduralTexture"},
    {191, "OffMeshLink"},
    {193, "Tree"},
    {194, "NavMesh"},
    {195, "NavMeshAgent"},
    {208, "NavMeshObstacle"},
    {212, "SpriteRenderer"},
    {213, "Sprite"},
    {221, "AnimatorOverrideController"},
    {222, "UIRenderer"},
    {223, "Canvas"},
    {224, "RectTransform"},
    {229, "AnchoredJoint2D"},
    {231, "SpringJoint2D"},
    {232, "DistanceJoint2D"},
    {233, "HingeJoint2D"},
    {234, "SliderJoint2D"},
    {235, "WheelJoint2D"},
};

namespace
{
// Indexed directly by class ID, so the callbacks offered for SpriteRenderer sit in slot 212. Slots
// start with four null callbacks, which means not provided.
ClassRegistrationEntry s_Provided[kClassCount];

bool IsProvided(const ClassRegistrationEntry& entry)
{
    // The register callback alone decides: an offer with only an initialize or cleanup function
    // counts as not provided and is skipped.
    return entry.registerClass != nullptr;
}

void AddFromList(const ClassRegistrationListEntry* list, int count, core::vector<int>* addedOrder)
{
    for (int i = 0; i < count; ++i)
    {
        // The list's ID is used as an index without a range check, so the tables themselves must
        // keep to 0 .. kClassCount - 1.
        const ClassRegistrationEntry& entry = s_Provided[list[i].classID];
        if (!IsProvided(entry))
            continue;
        AddClassRegistration(list[i].classID, entry.registerClass, entry.initialize, entry.postInitialize,
                             entry.cleanup);
        if (addedOrder != nullptr)
            addedOrder->push_back(list[i].classID);
    }
}
} // namespace

void ProvideClassRegistration(int classID, ClassRegistrationFunction registerClass,
                              ClassRegistrationFunction initialize, ClassRegistrationFunction postInitialize,
                              ClassRegistrationFunction cleanup)
{
    if (classID < 0 || classID >= kClassCount)
        return;
    // A later offer for the same ID silently replaces the earlier one; duplicates are reported
    // only by AddClassRegistration. Offering a null registerClass withdraws the class.
    s_Provided[classID] = ClassRegistrationEntry{registerClass, initialize, postInitialize, cleanup};
}

bool IsClassRegistrationProvided(int classID)
{
    // The range tests come first so that a bad ID never indexes the array. True means that
    // callbacks were offered, not that the registry has them or that the ID is on a list.
    return classID >= 0 && classID < kClassCount && IsProvided(s_Provided[classID]);
}

void ClearProvidedClassRegistrations()
{
    // Empties the offers only. Entries already passed to AddClassRegistration were stored there
    // separately and stay in the registry.
    for (ClassRegistrationEntry& entry : s_Provided)
        entry = ClassRegistrationEntry{};
}

void AddProvidedClassRegistrations(core::vector<int>* addedOrder)
{
    // The offers stay in place after this, so calling it again while the registry still holds its
    // entries reports every provided class as already registered. RunClassCleanups, which drops
    // those entries, has to come in between.
    AddFromList(kShellClassRegistrationList, kShellClassRegistrationCount, addedOrder);
    AddFromList(kAdditionalClassRegistrationList, kAdditionalClassRegistrationCount, addedOrder);
}

void ProvideCoreObjectClassRegistrations()
{
    ProvideClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
}
