/*
 * Puts a terrain, a moving camera and wind into the running scene. The terrain and wind behaviours
 * tie an engine-side object to being enabled: OnEnable sets it up, and OnDisable, which OnDestroy
 * also calls, takes it down. The flyover instead records its starting pose in Start and derives
 * each later position from that.
 */
#include "Tools/Samples/TerrainSampleBehaviours.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Camera/ForceSources.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Tools/Samples/SampleBehaviourSupport.h"

#include <cmath>

void SampleTerrain::OnEnable()
{
    GameObject* gameObject = GameObjectOf(this);
    TerrainCollider* collider = SiblingComponentOf<TerrainCollider>(this);
    ITerrainManager* terrains = GetITerrainManager();
    if (gameObject == nullptr || collider == nullptr || terrains == nullptr)
        return;
    // The entry is made once and reused when the behaviour is enabled again; its fields are filled
    // anew each time.
    if (m_Entry == nullptr)
        m_Entry = std::make_shared<TerrainEntry>();
    TerrainEntry& entry = *m_Entry;
    entry.terrainData = collider->GetTerrainData();
    entry.gameObject = gameObject;
    // The position is read only here, so a terrain moved while enabled keeps the old one in its
    // entry until it is enabled again.
    if (Transform* transform = gameObject->GetTransformPtr())
        entry.cachedPosition = transform->GetPosition();
    entry.pixelError = kPixelError;
    entry.maximumLevel = 0;
    entry.baseMapDistance = kBaseMapDistance;
    entry.detailDistance = kDetailDistance;
    entry.detailDensity = 1.0f;
    entry.castShadows = false;
    entry.drawTreesAndDetails = true;
    entry.renderFlags = kTerrainDrawAll;
    // The manager gets a plain pointer while m_Entry keeps the ownership, so the entry must be
    // removed from the manager before it is freed.
    terrains->AddTerrain(&entry);
}

void SampleTerrain::OnDisable()
{
    ITerrainManager* terrains = GetITerrainManager();
    if (m_Entry == nullptr)
        return;
    // The entry leaves the manager before its records are destroyed. m_Entry itself is kept, for
    // the next OnEnable.
    if (terrains != nullptr)
        terrains->RemoveTerrain(m_Entry.get());
    TerrainManager::DestroyRecords(*m_Entry);
}

void SampleTerrain::DeclareScriptMembers(scripthost::ClassBuilder<SampleTerrain>& c)
{
    c.Method<&SampleTerrain::OnEnable>("OnEnable")
        .Method<&SampleTerrain::OnDisable>("OnDisable")
        .Method<&SampleTerrain::OnDestroy>("OnDestroy");
}

Vector3f SampleFlyover::PositionAfter(const Vector3f& start, float yawDegrees, float seconds)
{
    // Yaw 0 flies along +z and 90 along +x, which is why x takes the sine and z the cosine. After
    // 2 seconds at yaw 90, the camera is 16 metres further along x with its height unchanged.
    const float yaw = yawDegrees * 3.14159265f / 180.0f;
    const float distance = kFlightSpeed * seconds;
    return Vector3f(start.x + std::sin(yaw) * distance, start.y, start.z + std::cos(yaw) * distance);
}

void SampleFlyover::Start()
{
    GameObject* gameObject = GameObjectOf(this);
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return;
    m_Start = transform->GetPosition();
    m_Yaw = transform->GetLocalEulerAngles().y;
}

void SampleFlyover::Update()
{
    GameObject* gameObject = GameObjectOf(this);
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return;
    // Only the flown time adds up; the position is worked out from the start each frame, so any
    // other change to the camera's position is overwritten. Start must have run first to supply
    // the start and the yaw.
    m_Flown += GetTimeManager().GetDeltaTime();
    transform->SetPosition(PositionAfter(m_Start, m_Yaw, m_Flown));
}

void SampleFlyover::DeclareScriptMembers(scripthost::ClassBuilder<SampleFlyover>& c)
{
    c.Method<&SampleFlyover::Start>("Start").Method<&SampleFlyover::Update>("Update");
}

// Defined here, where DirectionalForceSource is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
SampleWind::SampleWind() = default;
SampleWind::~SampleWind() = default;

void SampleWind::OnEnable()
{
    GameObject* gameObject = GameObjectOf(this);
    if (gameObject == nullptr || gameObject->GetTransformPtr() == nullptr)
        return;
    m_Source = std::make_unique<DirectionalForceSource>(gameObject->GetTransformPtr());
    m_Source->mode = DirectionalForceSource::kModeDirectional;
    m_Source->strength = kStrength;
    m_Source->turbulence = kTurbulence;
    m_Source->pulseMagnitude = 0.2f;
    m_Source->pulseFrequency = 0.5f;
    // Enabled last, once the strength, turbulence and pulse are set.
    m_Source->SetEnabled(true);
}

void SampleWind::OnDisable()
{
    // Destroys the source. Resetting an empty pointer does nothing, so OnDestroy may follow
    // OnDisable.
    m_Source.reset();
}

void SampleWind::DeclareScriptMembers(scripthost::ClassBuilder<SampleWind>& c)
{
    c.Method<&SampleWind::OnEnable>("OnEnable")
        .Method<&SampleWind::OnDisable>("OnDisable")
        .Method<&SampleWind::OnDestroy>("OnDestroy");
}

void DeclareTerrainSampleClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SampleTerrain>();
    m.Class<SampleFlyover>();
    m.Class<SampleWind>();
}
