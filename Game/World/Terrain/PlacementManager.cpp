/*
 * Each frame Update turns the camera's viewport edges into whole x positions, returns out-of-range
 * objects to their pools, then lets Advance walk the cursor up to the look-ahead target. Advance
 * samples the ground, applies blocked spans and requests, and hands each candidate to TryPlace,
 * which checks the rules, spawns and moves the cursor itself. The walk and SpawnFromSet share one
 * SpawnSetState per set, so a spawn through either one shifts the set's spacing for the other.
 * States are created on first use and need the object pool to exist by then, since their pools are
 * looked up just that once.
 */
#include "Game/World/Terrain/PlacementManager.h"

#include "Game/World/Terrain/SlopeGameLink.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/GizmosAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <string>

using terraintext::IsLive;
using ZorvaEngine::GameObject;
using ZorvaEngine::Mathf;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector3;

namespace
{
int32_t PrefabCount(scripthost::ArrayOf<GameObject*>* prefabs)
{
    return prefabs != nullptr ? prefabs->GetLength() : 0;
}

// The pool still belongs to the object pool in the scene (a state's pools outlive a destroyed object pool).
bool PoolIsLive(const PrefabPool* pool)
{
    // The pool is compared by address and never dereferenced here, so the question can be put
    // about a pool that has already been freed.
    ObjectPool* owner = ObjectPool::instance;
    if (owner == nullptr || !IsLive(owner))
        return false;
    return std::any_of(owner->pools.begin(), owner->pools.end(),
                       [pool](const std::unique_ptr<PrefabPool>& p) { return p.get() == pool; });
}
} // namespace

// ---- SpawnSet ------------------------------------------------------------------------------------------------

std::vector<std::string> SpawnSet::ExcludedKinds() const
{
    // Builds a new vector of converted strings on each call, so the placement code asks
    // HasExcludedKinds first.
    std::vector<std::string> kinds;
    if (excludedSegmentKinds != nullptr)
        for (int32_t i = 0; i < excludedSegmentKinds->GetLength(); ++i)
            kinds.push_back(terraintext::Utf8((*excludedSegmentKinds)[i]));
    return kinds;
}

void SpawnSet::DeclareScriptMembers(scripthost::ClassBuilder<SpawnSet>& c)
{
    using T = SpawnSet;
    c.Field<&T::prefabs>("prefabs")
        .Field<&T::excludedSegmentKinds>("excludedSegmentKinds")
        .Field<&T::checkPlayerExclusions>("checkPlayerExclusions")
        .Field<&T::maxActive>("maxActive")
        .Field<&T::startDistance>("startDistance")
        .Field<&T::startJitter>("startJitter")
        .Field<&T::segmentCheckDistance>("segmentCheckDistance")
        .Field<&T::clearanceBefore>("clearanceBefore")
        .Field<&T::length>("length")
        .Field<&T::minGap>("minGap")
        .Field<&T::maxGap>("maxGap")
        .Field<&T::canRepeat>("canRepeat")
        .Field<&T::repeatChance>("repeatChance")
        .Field<&T::minSlopeAngle>("minSlopeAngle")
        .Field<&T::maxSlopeAngle>("maxSlopeAngle")
        .Field<&T::alignToGround>("alignToGround")
        .Field<&T::heightOffset>("heightOffset")
        .Field<&T::heightJitter>("heightJitter")
        .Field<&T::avoidOverhangs>("avoidOverhangs")
        .Field<&T::despawnBehind>("despawnBehind")
        .Field<&T::despawnAhead>("despawnAhead")
        .Field<&T::leadDistance>("leadDistance")
        .Field<&T::featureBits>("featureBits");
}

// ---- PlacementRequest and SpawnSetSwap -----------------------------------------------------------------------

PlacementRequest* PlacementRequest::Create(SpawnSet* set, int32_t flags, int32_t x)
{
    // The request lives on the script heap. Once queued, it is kept alive by the marks in
    // TraceExtraReferences, not by the vector that holds it.
    auto* request = scripthost::Heap::New<PlacementRequest>(&scripthost::ClassOf<PlacementRequest>());
    request->set = set;
    request->flags = flags;
    request->x = x;
    return request;
}

void PlacementRequest::DeclareScriptMembers(scripthost::ClassBuilder<PlacementRequest>& c)
{
    c.Flags(scripthost::kClassSerializable)
        .Field<&PlacementRequest::set>("set")
        .Field<&PlacementRequest::flags>("flags")
        .Field<&PlacementRequest::x>("x");
}

void SpawnSetSwap::Apply(PlacementManager* manager)
{
    // ReplaceSet answers false when `from` is not among the free sets. Keeping that answer stops
    // Revert from putting in a set that Apply never took out.
    if (IsLive(manager))
        applied = manager->ReplaceSet(from, to);
}

void SpawnSetSwap::Revert(PlacementManager* manager)
{
    if (applied && IsLive(manager))
        manager->ReplaceSet(to, from);
}

void SpawnSetSwap::DeclareScriptMembers(scripthost::ClassBuilder<SpawnSetSwap>& c)
{
    c.Flags(scripthost::kClassSerializable)
        .Field<&SpawnSetSwap::from>("from")
        .Field<&SpawnSetSwap::to>("to")
        .Field<&SpawnSetSwap::applied>("applied");
}

// ---- PlacementManager: registry and calls -----------------------------------------------------------------------

PlacementManager* PlacementManager::Instance = nullptr;
std::array<PlacementManager*, kWorldLayerCount> PlacementManager::byLayer{};

PlacementManager* PlacementManager::ForLayer(int32_t layer)
{
    // The check comes before the cast because a negative layer would turn into a huge index.
    if (layer < 0 || layer >= kWorldLayerCount)
        return nullptr;
    PlacementManager* manager = byLayer[static_cast<size_t>(layer)];
    return IsLive(manager) ? manager : nullptr;
}

void PlacementManager::AddRequest(SpawnSet* set, int32_t flags, int32_t x)
{
    // Creating the state now gives a set that is used by requests alone a record too, and
    // DespawnOutside and OnDisable work from those records.
    GetSetState(set);
    // Keeps the queue sorted by x, which Advance relies on. upper_bound puts a new entry behind
    // those with the same x, so equal positions stay in the order they were added.
    const auto at = std::upper_bound(requests.begin(), requests.end(), x,
                                     [](int32_t value, const PlacementRequest* r) { return value < r->x; });
    requests.insert(at, PlacementRequest::Create(set, flags, x));
}

void PlacementManager::AddSet(SpawnSet* set)
{
    // A set listed twice would be tried twice at each cursor position. Sets added here last until
    // the next OnEnable, which rebuilds the list from the serialized array.
    if (std::find(freeSets.begin(), freeSets.end(), set) != freeSets.end())
        return;
    freeSets.push_back(set);
    GetSetState(set);
}

void PlacementManager::AddBlockedSpan(Vector3 from, Vector3 to)
{
    // Drops a span the walk has already passed. With lastEnd 50, a span ending at 50.9 floors to
    // 50 and is dropped, while one ending at 51 is kept.
    if (lastEnd >= Mathf::FloorToInt(to.x))
        return;
    blockedSpans.push_back({from, to});
}

void PlacementManager::Restart()
{
    // The work is done by OnDisable and OnEnable, which the toggle triggers. Set states survive
    // it, so the random start drawn for a set stays the same.
    set_enabled(false);
    set_enabled(true);
}

SpawnSetState* PlacementManager::GetSetState(SpawnSet* set)
{
    // Finds the set's record or creates it on first use. A missing set gets one as well, with a
    // start of 0 and no pools.
    if (const auto found = states.find(set); found != states.end())
        return found->second;
    auto state = std::make_unique<SpawnSetState>();
    state->set = set;
    const int32_t start = IsLive(set) ? set->startDistance : 0;
    const int32_t jitter = IsLive(set) ? set->startJitter : 0;
    // The integer Range leaves out its upper bound: start 100 with jitter 50 gives a firstX from
    // 100 to 149.
    state->firstX = start + (jitter > 0 ? ZorvaEngine::Random::Range(0, jitter) : 0);
    // A startDistance of -1 puts openX out of reach. The walk then goes by firstX alone, and
    // SpawnFromSet, which needs both thresholds, refuses the set unless PlacementIgnoreStart is
    // given.
    state->openX = start == -1 ? kNoLimit : start;
    if (IsLive(set))
        if (scripthost::ArrayOf<GameObject*>* prefabs = set->GetPrefabs())
            for (int32_t i = 0; i < prefabs->GetLength(); ++i)
                if (PrefabPool* pool = ObjectPool::GetPool((*prefabs)[i]))
                    state->pools.push_back(pool);
    // stateList owns the record and the map holds a plain pointer to it. The pointer stays valid
    // when the vector grows, because only the unique_ptr moves.
    SpawnSetState* raw = state.get();
    states[set] = raw;
    stateList.push_back(std::move(state));
    return raw;
}

void PlacementManager::RemoveSetState(SpawnSet* set)
{
    const auto found = states.find(set);
    if (found == states.end())
        return;
    SpawnSetState* state = found->second;
    // The map entry goes first, so it never points at a freed record. Pointers from an earlier
    // GetSetState call are invalid after this.
    states.erase(found);
    stateList.erase(std::remove_if(stateList.begin(), stateList.end(),
                                   [state](const std::unique_ptr<SpawnSetState>& s) { return s.get() == state; }),
                    stateList.end());
}

bool PlacementManager::ReplaceSet(SpawnSet* oldSet, SpawnSet* newSet)
{
    const auto at = std::find(freeSets.begin(), freeSets.end(), oldSet);
    if (at == freeSets.end())
        return false;
    // The new set goes to the end of the list, so it is tried after the others. If it has no state
    // yet it starts with gap 0 and its own random start.
    freeSets.erase(at);
    RemoveSetState(oldSet);
    freeSets.push_back(newSet);
    GetSetState(newSet);
    return true;
}

int32_t PlacementManager::CountActive(const SpawnSetState& state) const
{
    int32_t count = 0;
    // extraPools count towards maxActive, but DespawnOutside and OnDisable return objects from
    // `pools` alone.
    for (const std::vector<PrefabPool*>* list : {&state.pools, &state.extraPools})
        for (const PrefabPool* pool : *list)
            if (PoolIsLive(pool))
                count += pool->CountInUse();
    return count;
}

// ---- Lifecycle -----------------------------------------------------------------------------------------------

void PlacementManager::Awake()
{
    // On layer 0 a manager registers only if it is marked as main; one that is not still gets a
    // holder and runs. On the other layers the last manager to wake takes the slot, even after the
    // error is logged.
    if (layer == WorldLayer0)
    {
        if (isMain)
        {
            Instance = this;
            byLayer[0] = this;
        }
    }
    else if (layer >= 0 && layer < kWorldLayerCount)
    {
        if (IsLive(byLayer[static_cast<size_t>(layer)]))
            ZorvaEngine::Debug::LogError("A placement manager is already registered for world layer " +
                                         std::to_string(static_cast<int32_t>(layer)));
        byLayer[static_cast<size_t>(layer)] = this;
    }
    // The holder becomes a sibling of this object, not a child, so moving or deactivating the
    // manager's object does not carry the placed objects along. For an object named "Trees" it is
    // called "Trees Objects".
    GameObject* holderObject =
        GameObject::Create(terraintext::Str(terraintext::Utf8(get_gameObject()->get_name()) + kHolderSuffix));
    holder = holderObject->get_transform();
    holder->set_parent(get_transform()->get_parent());
}

void PlacementManager::OnEnable()
{
    // GetSetState looks up a set's pools once, when it creates the record, so nothing is queued or
    // listed before the object pool is there.
    if (ObjectPool::instance == nullptr || !IsLive(ObjectPool::instance))
        return;
    if (initialRequests != nullptr)
        for (int32_t i = 0; i < initialRequests->GetLength(); ++i)
            if (PlacementRequest* entry = (*initialRequests)[i])
                AddRequest(entry->set, entry->flags, entry->x);
    // Rebuilding from the serialized array undoes earlier AddSet and ReplaceSet changes to the
    // list.
    freeSets.clear();
    if (sets != nullptr)
        for (int32_t i = 0; i < sets->GetLength(); ++i)
        {
            freeSets.push_back((*sets)[i]);
            GetSetState((*sets)[i]);
        }
}

void PlacementManager::OnDisable()
{
    for (const std::unique_ptr<SpawnSetState>& state : stateList)
    {
        for (PrefabPool* pool : state->pools)
        {
            if (!PoolIsLive(pool))
                continue;
            // Works on a copy, because Return changes which objects are in use while the loop
            // runs.
            const std::vector<GameObject*> inUse = pool->GetInUse();
            for (GameObject* object : inUse)
                pool->Return(object);
            pool->Flush();
        }
        // Resets the spacing but keeps firstX, openX and the pools, which are settled once per
        // record.
        state->gap = 0;
        state->lastX = kNotStarted;
        state->lastSpawned = PooledRef();
        state->repeating = false;
    }
    lastEnd = 0;
    // The marker makes the next Advance choose its start from the camera again. Requests from
    // initialRequests are queued anew by OnEnable; those added at run time are gone.
    cursor = kNotStarted;
    requests.clear();
    blockedSpans.clear();
}

void PlacementManager::OnDestroy()
{
    if (Instance == this)
        Instance = nullptr;
    // Clears a slot only if it still holds this manager, as a later one may have taken it over.
    // The loop variable is a reference to the pointer so that the null reaches the array.
    for (PlacementManager*& entry : byLayer)
        if (entry == this)
            entry = nullptr;
}

void PlacementManager::Update()
{
    TerrainWorld* terrain = TerrainWorld::Get(layer);
    ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
    if (terrain == nullptr || !IsLive(camera))
        return;
    // ViewportToWorldPoint needs the distance from the camera to the terrain's plane; under a
    // perspective camera the visible width grows with it.
    const float depth =
        std::fabs(terrain->get_transform()->get_position().z - camera->get_transform()->get_position().z);
    // Rounding goes outwards on both sides: edges at -3.2 and 40.1 become -4 and 41, so the range
    // covers the whole view.
    const int32_t left = Mathf::FloorToInt(camera->ViewportToWorldPoint(Vector3(0.0f, 0.0f, depth)).x);
    const int32_t right = Mathf::CeilToInt(camera->ViewportToWorldPoint(Vector3(1.0f, 0.0f, depth)).x);
    // Despawning comes first so that objects returned in this frame no longer count against
    // maxActive during the walk.
    DespawnOutside(left, right);
    Advance(terrain, left, right);
}

// ---- Despawning and the cursor walk ---------------------------------------------------------------------------

void PlacementManager::DespawnOutside(int32_t left, int32_t right)
{
    for (const std::unique_ptr<SpawnSetState>& state : stateList)
    {
        if (!IsLive(state->set))
            continue;
        const float low = static_cast<float>(left - state->set->despawnBehind);
        // The upper bound never falls below the cursor, or objects just placed ahead of the view
        // could be taken away at once. With right 60, despawnAhead 20 and the cursor at 160, it is
        // 160 and not 80.
        const float high = static_cast<float>(Mathf::Max(cursor, right + state->set->despawnAhead));
        for (PrefabPool* pool : state->pools)
        {
            if (!PoolIsLive(pool))
                continue;
            // Collected first and despawned afterwards, because Despawn changes the pool's in-use
            // objects while they would be iterated.
            std::vector<GameObject*> outside;
            for (GameObject* object : pool->GetInUse())
            {
                if (!IsLive(object))
                    continue;
                const float x = object->get_transform()->get_position().x;
                if (x < low || x > high)
                    outside.push_back(object);
            }
            for (GameObject* object : outside)
                ObjectPool::Despawn(object);
        }
    }
}

void PlacementManager::Advance(TerrainWorld* terrain, int32_t left, int32_t right)
{
    if (cursor == kNotStarted)
    {
        // Starts a little left of the view. With left -4 and startOffset 5 the cursor and lastEnd
        // are -9, so a set with clearanceBefore 1 fits from -8 onwards.
        cursor = left - startOffset;
        lastEnd = cursor;
        for (const std::unique_ptr<SpawnSetState>& state : stateList)
        {
            state->lastX = lastEnd;
            state->gap = 0;
        }
    }
    // After a camera jump the cursor skips ahead instead of filling all the ground between: with
    // left at 500 and lookBehind 100 it resumes at 400 or later.
    cursor = Mathf::Max(cursor, left - lookBehind);
    const int32_t target = right + lookAhead;
    // At least 1, since a step of zero or less would keep the loop below from ending.
    const int32_t step = Mathf::Max(1, emptyStep);
    while (cursor < target)
    {
        float groundY = 0.0f;
        Vector3 normal;
        // Without ground at the cursor the walk stops and keeps its position, so the next Update
        // tries the same x again.
        if (!terrain->SampleGroundContact(static_cast<float>(cursor), groundY, normal, false))
            return;
        // Makes the angle signed: positive where the ground falls towards +x, negative where it
        // rises. A normal tilted 30 degrees to the right gives 30, the lower end of the default
        // slope range.
        float angle = Vector3::Angle(Vector3::get_up(), normal);
        if (Vector3::Dot(normal, Vector3::get_right()) < 0.0f)
            angle = -angle;
        const std::optional<TerrainWorld::SegmentRef> segment = terrain->GetSegmentAt(cursor);

        // The x by which a free placement must end, lowered below by spans and requests that lie
        // ahead.
        int32_t limit = kNoLimit;
        bool moved = false;
        // There is no increment in the header because a reached span is erased and the next one
        // slides into its index.
        for (size_t i = 0; i < blockedSpans.size();)
        {
            const BlockedSpan span = blockedSpans[i];
            if (span.from.x > static_cast<float>(cursor))
            {
                // A span ahead shortens the room whether or not it lies below the surface; that
                // test waits until the cursor reaches it.
                limit = Mathf::Min(limit, Mathf::FloorToInt(span.from.x));
                ++i;
                continue;
            }
            // A reached span acts once and is then dropped. With the cursor at 100, a span from 98
            // to 110.5 moves lastEnd and the cursor to 111.
            blockedSpans.erase(blockedSpans.begin() + static_cast<std::ptrdiff_t>(i));
            if (terrain->IsAtOrBelowSurface(span.from) && terrain->IsAtOrBelowSurface(span.to))
                continue;
            lastEnd = Mathf::Max(lastEnd, Mathf::CeilToInt(span.to.x));
            if (lastEnd > cursor)
                moved = true;
            cursor = Mathf::Max(cursor, lastEnd);
        }
        // The ground, angle and segment were sampled at the old cursor, so the loop starts over at
        // the new one.
        if (moved)
            continue;

        bool placed = false;
        PlacementRequest* pending = nullptr;
        // The queue is sorted by x, so reached requests are tried before any that lie ahead. One
        // that is refused stays queued and is tried again further on, which makes its x the
        // earliest position and not an exact one.
        for (size_t i = 0; i < requests.size(); ++i)
        {
            PlacementRequest* request = requests[i];
            const int32_t clearance = IsLive(request->set) ? request->set->clearanceBefore : 0;
            if (request->x > cursor)
            {
                // For a request at 200 with clearance 10, free sets must end by 190 while the
                // cursor is below that. From 190 to 199 the request becomes pending instead.
                if (cursor < request->x - clearance)
                    limit = Mathf::Min(limit, request->x - clearance);
                else if (pending == nullptr || request->x < pending->x)
                    pending = request;
                continue;
            }
            if (TryPlace(request->set, terrain, groundY, normal, angle, kNoLimit, request->flags, segment) != nullptr)
            {
                requests.erase(requests.begin() + static_cast<std::ptrdiff_t>(i));
                placed = true;
                break;
            }
        }
        if (pending != nullptr)
        {
            // Jumps straight to the request so that no free set takes its clearance. In the
            // example lastEnd is at most 190, so the clearance of 10 is met at 200.
            cursor = pending->x;
            continue;
        }
        // List order is priority: the first set that passes the rules takes the position.
        if (!placed)
            for (SpawnSet* set : freeSets)
                if (TryPlace(set, terrain, groundY, normal, angle, limit, 0, segment) != nullptr)
                {
                    placed = true;
                    break;
                }
        // Stepping is needed only when nothing was placed, as TryPlace moves the cursor past what
        // it places.
        if (!placed)
            cursor += step;
    }
}

bool PlacementManager::PassesPlayerExclusions(scripthost::ArrayOf<GameObject*>* prefabs, bool freePlacement)
{
    const SlopeGameLink& link = SlopeGameLink::Get();
    // With no check installed or no current player there is nothing to compare against, so the set
    // passes.
    if (!link.prefabDuplicatesPlayer || SlopeGameLink::CurrentPlayerTransform() == nullptr)
        return true;
    // One matching prefab rules out the whole set, even though a spawn would pick just one of them
    // at random.
    for (int32_t i = 0; i < prefabs->GetLength(); ++i)
        if (link.prefabDuplicatesPlayer((*prefabs)[i], freePlacement))
            return false;
    return true;
}

GameObject* PlacementManager::SpawnUnderHolder(scripthost::ArrayOf<GameObject*>* prefabs, Vector3 position,
                                               Quaternion rotation)
{
    // Range excludes its upper bound, so the index fits the array. The array must not be empty,
    // which both callers check beforehand.
    GameObject* prefab = (*prefabs)[ZorvaEngine::Random::Range(0, prefabs->GetLength())];
    GameObject* object = ObjectPool::Spawn(prefab, position, rotation);
    if (IsLive(object) && IsLive(holder))
        object->get_transform()->set_parent(holder);
    return object;
}

// Tries one set at the cursor. The rules come first, and a refusal leaves cursor and lastEnd as
// they were. A spawn then updates the set's state, lastEnd and the cursor, so the caller must not
// add a step of its own.
GameObject* PlacementManager::TryPlace(SpawnSet* set, TerrainWorld* terrain, float groundY, Vector3 normal, float angle,
                                       int32_t limit, int32_t flags,
                                       const std::optional<TerrainWorld::SegmentRef>& segment)
{
    scripthost::ArrayOf<GameObject*>* prefabs = IsLive(set) ? set->GetPrefabs() : nullptr;
    if (prefabs == nullptr)
    {
        // Logged once per set, not at every cursor step.
        if (std::find(m_Reported.begin(), m_Reported.end(), set) == m_Reported.end())
        {
            m_Reported.push_back(set);
            ZorvaEngine::Debug::LogError(IsLive(set) ? "A spawn set has no prefab array: " +
                                                           terraintext::Utf8(set->get_gameObject()->get_name())
                                                     : std::string("A placement manager holds a missing spawn set"));
        }
        return nullptr;
    }
    // An empty array is passed over without a log, unlike a missing one.
    if (prefabs->GetLength() == 0)
        return nullptr;
    SpawnSetState* state = GetSetState(set);
    if (set->checkPlayerExclusions && !PassesPlayerExclusions(prefabs, true))
        return nullptr;
    if ((flags & PlacementIgnoreSlope) == 0 && (angle < set->minSlopeAngle || angle > set->maxSlopeAngle))
        return nullptr;
    // Reaching either threshold is enough here, while SpawnFromSet asks for both.
    if (!(cursor >= state->firstX || cursor >= state->openX || (flags & PlacementIgnoreStart) != 0))
        return nullptr;
    // lastEnd is shared by all sets, so this is the distance to whatever was placed or blocked
    // last. With lastEnd 100 and clearanceBefore 3, the first fit is at 103.
    if (cursor - lastEnd < set->clearanceBefore)
        return nullptr;
    // The whole length must fit before the limit: with limit 120 and length 10 the cursor may be
    // at most 110.
    if (limit != kNoLimit && limit - cursor < set->length)
        return nullptr;
    // Measured from the start of this set's last object, not its end: a gap of 30 after one at 100
    // allows the next at 130.
    const int32_t d = cursor - state->lastX;
    if (!state->repeating)
    {
        if (d < state->gap)
            return nullptr;
    }
    else if (d > set->clearanceBefore + set->length)
    {
        state->repeating = false;
        return nullptr;
    }
    if ((flags & PlacementIgnoreLimit) == 0 && CountActive(*state) >= set->maxActive)
        return nullptr;
    // Where no segment is found at the cursor, the exclusion does not apply.
    if (set->HasExcludedKinds() && segment &&
        segment->HasSegmentKind(set->ExcludedKinds(), cursor, set->segmentCheckDistance))
        return nullptr;
    // Looks at the two ends of the object's length, not at the stretch between them.
    if (set->avoidOverhangs && (terrain->HasPieceAt(cursor) || terrain->HasPieceAt(cursor + set->length)))
        return nullptr;

    // The jitter only adds height: offset 1 with jitter 2 gives 1 to 3 above the ground.
    const float height = set->heightOffset + ZorvaEngine::Random::get_value() * set->heightJitter;
    const Vector3 position(static_cast<float>(cursor), groundY + height, terrain->get_transform()->get_position().z);
    // Forward stays along z and the ground normal serves as up, so the object tilts with the slope
    // within the x-y plane.
    const Quaternion rotation =
        set->alignToGround ? Quaternion::LookRotation(Vector3::get_forward(), normal) : Quaternion::get_identity();
    GameObject* object = SpawnUnderHolder(prefabs, position, rotation);
    state->lastX = cursor;
    state->lastSpawned = PooledRef(object);
    lastEnd = cursor + set->length;
    if (set->canRepeat && ZorvaEngine::Random::get_value() <= set->repeatChance)
    {
        state->repeating = true;
        // The nearest x that meets the set's own clearance, so the copy can follow at once. With
        // length 5 and clearance 2, an object at 100 puts the cursor at 107.
        cursor = lastEnd + set->clearanceBefore;
    }
    else
    {
        state->repeating = false;
        cursor = lastEnd + Mathf::Max(1, emptyStep);
    }
    // Drawn anew after each placement, also during a repeat run, where it starts to count once the
    // run is over.
    state->gap = Mathf::RoundToInt(ZorvaEngine::Random::Range(set->minGap, set->maxGap));
    return object;
}

// Spawns at the caller's point under the set's exclusion, limit, start, gap and segment rules.
// Slope, clearance, length and overhangs are not checked, and cursor and lastEnd stay untouched.
GameObject* PlacementManager::SpawnFromSet(SpawnSet* set, Vector3 position, Quaternion rotation, int32_t flags)
{
    scripthost::ArrayOf<GameObject*>* prefabs = IsLive(set) ? set->GetPrefabs() : nullptr;
    if (PrefabCount(prefabs) == 0)
        return nullptr;
    SpawnSetState* state = GetSetState(set);
    if (set->checkPlayerExclusions && !PassesPlayerExclusions(prefabs, false))
        return nullptr;
    if ((flags & PlacementIgnoreLimit) == 0 && CountActive(*state) >= set->maxActive)
        return nullptr;
    if ((flags & PlacementIgnoreStart) == 0 &&
        (position.x < static_cast<float>(state->firstX) || position.x < static_cast<float>(state->openX)))
        return nullptr;
    const int32_t xi = Mathf::RoundToInt(position.x);
    // Compares with the fixed minGap, not the random gap of the walk. The difference is signed, so
    // a point behind the set's last object is refused too.
    if ((flags & PlacementIgnoreGap) == 0 && static_cast<float>(xi - state->lastX) < set->minGap)
        return nullptr;
    if (set->HasExcludedKinds())
        if (TerrainWorld* world = TerrainWorld::Get(0))
            if (const std::optional<TerrainWorld::SegmentRef> segment = world->GetSegmentAt(xi);
                segment && segment->HasSegmentKind(set->ExcludedKinds(), xi, set->segmentCheckDistance))
                return nullptr;
    GameObject* object = SpawnUnderHolder(prefabs, position, rotation);
    // Static objects stay where they are, so their ground is closed to the walk. One at x 50 with
    // clearanceBefore 2 and length 8 blocks 48 to 58.
    if (IsLive(object) && object->get_isStatic() && set->clearanceBefore + set->length > 0)
    {
        const Vector3 p = object->get_transform()->get_position();
        AddBlockedSpan(p - Vector3(static_cast<float>(set->clearanceBefore), 0.0f, 0.0f),
                       p + Vector3(static_cast<float>(set->length), 0.0f, 0.0f));
    }
    // This also holds back the walk: after a spawn at 300 with a gap of 30, the set is not placed
    // freely before 330 unless it is in a repeat run.
    state->lastX = xi;
    state->lastSpawned = PooledRef(object);
    return object;
}

// ---- Debug view and bookkeeping --------------------------------------------------------------------------------

void PlacementManager::OnDrawGizmos()
{
    if (Instance != this)
        return;
    TerrainWorld* terrain = TerrainWorld::Get(layer);
    for (const BlockedSpan& span : blockedSpans)
    {
        const bool below =
            terrain != nullptr && terrain->IsAtOrBelowSurface(span.from) && terrain->IsAtOrBelowSurface(span.to);
        // Yellow marks a span with both ends at or below the surface, which the walk will ignore;
        // red marks one that will block it.
        ZorvaEngine::Gizmos::set_color(below ? ZorvaEngine::Color(1.0f, 0.92f, 0.016f, 0.5f)
                                             : ZorvaEngine::Color(1.0f, 0.0f, 0.0f, 0.5f));
        ZorvaEngine::Gizmos::DrawCube((span.from + span.to) * 0.5f, Vector3(span.to.x - span.from.x, 20.0f, 0.0f));
    }
    ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
    if (terrain == nullptr || !IsLive(camera))
        return;
    const float depth =
        std::fabs(terrain->get_transform()->get_position().z - camera->get_transform()->get_position().z);
    const int32_t left = Mathf::FloorToInt(camera->ViewportToWorldPoint(Vector3(0.0f, 0.0f, depth)).x);
    const int32_t right = Mathf::CeilToInt(camera->ViewportToWorldPoint(Vector3(1.0f, 0.0f, depth)).x);
    const auto line = [terrain](int32_t x, ZorvaEngine::Color color)
    {
        float y = 0.0f;
        terrain->SampleGround(static_cast<float>(x), y);
        ZorvaEngine::Gizmos::set_color(color);
        ZorvaEngine::Gizmos::DrawLine(Vector3(static_cast<float>(x), y, 0.0f),
                                      Vector3(static_cast<float>(x), y + 100.0f, 0.0f));
    };
    // The red lines show the furthest the cursor may lag behind the view and the view's right edge
    // plus debugReach; the blue one is the cursor.
    line(left - lookBehind, ZorvaEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    line(cursor, ZorvaEngine::Color(0.0f, 0.0f, 1.0f, 1.0f));
    line(right + debugReach, ZorvaEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
}

void PlacementManager::TraceExtraReferences(scripthost::Tracer& tracer)
{
    // Script objects held in plain C++ containers are marked by hand here, and a new member of
    // that kind needs its own mark. The states map needs none, as its keys are the sets recorded
    // in stateList.
    tracer.Mark(holder);
    for (SpawnSet* set : freeSets)
        tracer.Mark(set);
    for (const std::unique_ptr<SpawnSetState>& state : stateList)
    {
        tracer.Mark(state->set);
        tracer.Mark(state->lastSpawned.target);
    }
    for (PlacementRequest* request : requests)
        tracer.Mark(request);
    for (SpawnSet* set : m_Reported)
        tracer.Mark(set);
}

void PlacementManager::DeclareScriptMembers(scripthost::ClassBuilder<PlacementManager>& c)
{
    using T = PlacementManager;
    c.Field<&T::sets>("sets")
        .Field<&T::initialRequests>("initialRequests")
        .Field<&T::layer>("layer")
        .Field<&T::isMain>("isMain")
        .Field<&T::lookBehind>("lookBehind")
        .Field<&T::debugReach>("debugReach")
        .Field<&T::lookAhead>("lookAhead")
        .Field<&T::emptyStep>("emptyStep")
        .Field<&T::startOffset>("startOffset")
        .Field<&T::lastEnd>("lastEnd", scripthost::kFieldPrivate)
        .Field<&T::cursor>("cursor", scripthost::kFieldPrivate)
        .Field<&T::Instance>("Instance", scripthost::kFieldPrivate)
        .Method<&T::Awake>("Awake")
        .Method<&T::OnEnable>("OnEnable")
        .Method<&T::OnDisable>("OnDisable")
        .Method<&T::Update>("Update")
        .Method<&T::OnDestroy>("OnDestroy")
        .Method<&T::OnDrawGizmos>("OnDrawGizmos")
        .Method<&T::Restart>("Restart");
}

void PlacementManager::ResetForTests()
{
    // Clears the static registry alone; managers that still exist keep their own state.
    Instance = nullptr;
    byLayer.fill(nullptr);
}

void DeclarePlacementScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SpawnSet>();
    m.Class<PlacementRequest>();
    m.Class<SpawnSetSwap>();
    m.Class<PlacementManager>();
}
