/*
 * Places the entries one at a time, waiting until the view's right edge plus lead reaches the next
 * free x and ground exists there. Each Update first drops objects that are gone or far behind the
 * view, then tries at most one placement, with index and nextX carrying progress between frames.
 * OnEnable rewinds that progress and OnDisable returns what is still out to the pool. The active
 * flag gates the work and clears itself once the last entry is used and no spawned object remains.
 */
#include "Game/World/Terrain/SequencePlacer.h"

#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/SlopeGameLink.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"

#include <algorithm>
#include <cmath>

using terraintext::IsLive;
using ZorvaEngine::Mathf;
using ZorvaEngine::Vector3;

void SequenceEntry::DeclareScriptMembers(scripthost::ClassBuilder<SequenceEntry>& c)
{
    c.Flags(scripthost::kClassSerializable)
        .Field<&SequenceEntry::prefab>("prefab")
        .Field<&SequenceEntry::gap>("gap")
        .Field<&SequenceEntry::width>("width")
        .Field<&SequenceEntry::tiltFactor>("tiltFactor");
}

SequencePlacer* SequencePlacer::instance = nullptr;

bool SequencePlacer::IsActive()
{
    return IsLive(instance) && instance->active;
}

void SequencePlacer::SetActive(bool value)
{
    if (IsLive(instance))
        instance->active = value;
}

void SequencePlacer::Awake()
{
    // The placer that woke last wins, and the static IsActive and SetActive then speak for it
    // alone.
    instance = this;
}

void SequencePlacer::OnEnable()
{
    // The active flag is not touched here. A finished sequence leaves index at the end, so playing
    // it again needs this rewind as well as SetActive(true).
    index = 0;
    nextX = 0;
}

void SequencePlacer::OnDisable()
{
    for (ZorvaEngine::GameObject* object : spawned)
        if (IsLive(object))
            ObjectPool::Despawn(object);
    spawned.clear();
}

void SequencePlacer::OnDestroy()
{
    // Clears the pointer only if it is still ours, so destroying an older placer does not cut off
    // a newer one.
    if (instance == this)
        instance = nullptr;
}

void SequencePlacer::Update()
{
    TerrainWorld* world = TerrainWorld::Get(0);
    ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
    // While any of these holds, nothing is placed and nothing is despawned; the sequence simply
    // pauses where it is.
    if (!active || SlopeGameLink::CurrentPlayerTransform() == nullptr || SlopeGameLink::IsSummaryScreenShowing() ||
        world == nullptr || !IsLive(camera))
        return;
    const float worldZ = world->get_transform()->get_position().z;
    // ViewportToWorldPoint needs the distance from the camera, so the view edges are measured on
    // the terrain's own z plane.
    const float depth = std::fabs(worldZ - camera->get_transform()->get_position().z);
    const int32_t left = Mathf::FloorToInt(camera->ViewportToWorldPoint(Vector3(0.0f, 0.0f, depth)).x);
    const int32_t right = Mathf::CeilToInt(camera->ViewportToWorldPoint(Vector3(1.0f, 0.0f, depth)).x);

    // The index moves on only when an object is kept, since an erase shifts the next one into the
    // same slot.
    for (size_t i = 0; i < spawned.size();)
    {
        ZorvaEngine::GameObject* object = spawned[i];
        if (!IsLive(object))
        {
            spawned.erase(spawned.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // With left 300 and despawnBehind 100, an object at x 199.5 floors to 199, is 101 behind
        // and goes; one at 200 stays.
        if (left - Mathf::FloorToInt(object->get_transform()->get_position().x) > despawnBehind)
        {
            ObjectPool::Despawn(object);
            spawned.erase(spawned.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }

    const int32_t count = entries != nullptr ? entries->GetLength() : 0;
    if (index < count)
    {
        SequenceEntry* e = (*entries)[index];
        const int32_t x = right + lead;
        // Returning leaves index alone, so the same entry is tried again next frame at the x the
        // view has reached by then. An overhang piece at x delays the entry too.
        if (x < nextX || world->HasPieceAt(x))
            return;
        const int32_t width = e != nullptr ? e->width : 0;
        float h1 = 0.0f;
        // The far end is sampled first: without ground there the entry waits, whereas a missing
        // near end only falls back to height 0.
        if (!world->SampleGround(static_cast<float>(x + width), h1))
            return;
        float h0 = 0.0f;
        if (!world->SampleGround(static_cast<float>(x), h0))
            h0 = 0.0f;
        const float tilt = e != nullptr ? e->tiltFactor : 0.0f;
        // Slope angle in degrees, scaled by the entry's factor. A drop of 10 over width 20 is
        // about -26.6 degrees, which a factor of 0.5 turns into about -13.3.
        const float angle = std::atan2(h1 - h0, static_cast<float>(width)) * tilt * 57.29578f;
        const ZorvaEngine::Quaternion rotation = ZorvaEngine::Quaternion::AngleAxis(angle, Vector3(0.0f, 0.0f, 1.0f));
        // The higher of the two ground samples carries the object, before the offset is added.
        const Vector3 position(static_cast<float>(x), std::max(h0, h1) + heightOffset, worldZ + depthOffset);
        ZorvaEngine::GameObject* object = e != nullptr ? ObjectPool::Spawn(e->prefab, position, rotation) : nullptr;
        if (IsLive(object))
            spawned.push_back(object);
        // Advances even when nothing was spawned, so a null entry or a failed spawn cannot stall
        // the sequence.
        ++index;
        // The gap counts from this entry's x, not from the end of its width: placed at 150 with a
        // next gap of 30, the next one waits for x 180. A null next entry adds no gap.
        if (index < count && (*entries)[index] != nullptr)
            nextX = x + (*entries)[index]->gap;
        else if (index < count)
            nextX = x;
    }
    else if (spawned.empty())
        active = false;
}

void SequencePlacer::TraceExtraReferences(scripthost::Tracer& tracer)
{
    // The plain vector is not among the declared fields, so its objects are marked for the heap
    // here.
    for (ZorvaEngine::GameObject* object : spawned)
        tracer.Mark(object);
}

void SequencePlacer::DeclareScriptMembers(scripthost::ClassBuilder<SequencePlacer>& c)
{
    using T = SequencePlacer;
    c.Field<&T::entries>("entries")
        .Field<&T::lead>("lead")
        .Field<&T::despawnBehind>("despawnBehind")
        .Field<&T::heightOffset>("heightOffset")
        .Field<&T::depthOffset>("depthOffset")
        .Field<&T::active>("active")
        .Field<&T::index>("index", scripthost::kFieldPrivate)
        .Field<&T::nextX>("nextX", scripthost::kFieldPrivate)
        .Field<&T::instance>("instance", scripthost::kFieldPrivate)
        .Method<&T::Awake>("Awake")
        .Method<&T::OnEnable>("OnEnable")
        .Method<&T::OnDisable>("OnDisable")
        .Method<&T::OnDestroy>("OnDestroy")
        .Method<&T::Update>("Update");
}

void DeclareSequencePlacerScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SequenceEntry>();
    m.Class<SequencePlacer>();
}
