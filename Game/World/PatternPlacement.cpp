/*
 * Places objects along the slope and scatters scenery around the player. GroundPatternPlacer picks
 * a plain row or a bitmap pattern, and its Place can be re-entered: progress lives in fields, so
 * Update repeats the call until done is set. A row is spawned directly, while a pattern is only
 * measured there and then handed to a GroundPatternRoutine, which moves the placer's cursor on as
 * it spawns over several frames. SceneryScatterer works apart from these, culling and refilling a
 * fixed set of slots in Update.
 */
#include "Game/World/PatternPlacement.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Flow/ThemeItems.h"
#include "Game/Player/Player.h"
#include "Game/World/AmbientConstants.h"
#include "Game/World/Terrain/GeometryUtils.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <algorithm>

using ZorvaEngine::Mathf;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Random;
using ZorvaEngine::Vector3;

namespace
{
// The lowest state value at which OnEnable starts a group. The comparison relies on the numeric
// order of the manager's states.
constexpr int32_t kRunUnderWay = 3;

int32_t EntryCount(const scripthost::ManagedArray* array)
{
    return array != nullptr ? array->GetLength() : 0;
}

// Along the ground, for a ground normal: (n.y, -n.x, 0).
Vector3 Along(Vector3 n)
{
    // A quarter turn that keeps the length: flat ground (0, 1, 0) gives (1, 0, 0), and a downhill
    // normal (0.6, 0.8, 0) gives (0.8, -0.6, 0).
    return Vector3(n.y, -n.x, 0.0f);
}

Quaternion GroundRotation(const SpawnSet& set, Vector3 normal)
{
    return set.alignToGround ? Quaternion::LookRotation(Vector3::get_forward(), normal) : Quaternion::get_identity();
}
} // namespace

// ---- GroundPatternPlacer ----

void GroundPatternPlacer::OnEnable()
{
    SlopeGameManager* manager = SlopeGameManager::Live();
    if (manager == nullptr || static_cast<int32_t>(manager->state) < kRunUnderWay)
        return;
    // Resets the group's progress so the component can be enabled again. rowsUntilPattern and
    // lastGroundHeight are left alone, as ChooseMode counts across activations.
    cursor = get_transform()->get_position();
    placed = 0;
    patternStarted = false;
    done = false;
    Place();
}

void GroundPatternPlacer::Update()
{
    if (!done)
        Place();
}

void GroundPatternPlacer::ChoosePlainRow()
{
    mode = 0;
    count = rowCount;
    // The first object sits one unit off the ground along the normal. With arc set, Place adds a
    // rise that shrinks by 0.1 per object, giving heights 1, 2, 2.9, 3.7 and so on.
    arcHeight = 1.0f;
    if (arc)
        arcRise = 1.0f;
}

void GroundPatternPlacer::ChooseMode(float g)
{
    // Ground higher than at the last choice makes a pattern due now, because the decrement below
    // takes 1 to 0.
    if (lastGroundHeight < g)
        rowsUntilPattern = 1;
    lastGroundHeight = g;
    mode = 0;
    rowsUntilPattern -= 1;
    if (rowsUntilPattern < 1 && allowPatterns)
    {
        // The new countdown spaces out the patterns: a draw of 3 gives two plain rows before the
        // next one, as long as the ground does not rise.
        rowsUntilPattern = Random::Range(2, 6);
        mode = 1;
    }
    if (mode == 0)
    {
        ChoosePlainRow();
        return;
    }
    scripthost::ArrayOf<ZorvaEngine::Texture2D*>* list = nullptr;
    int32_t eligible = 0;
    if (Random::Range(0, 2) == 0)
    {
        ThemeItem* theme = ThemeItem::Live();
        list = theme != nullptr ? theme->patternTextures : nullptr;
        eligible = EntryCount(list);
    }
    else
    {
        list = patterns;
        eligible = EntryCount(list);
        // The height limit applies to the placer's own list only, not to the theme's. With five
        // patterns and easyPatternCount 2, only the first two can be drawn above the limit; a
        // negative count is treated as 0.
        if (g > static_cast<float>(patternHeightLimit))
            eligible = std::min(eligible, std::max(0, easyPatternCount));
    }
    pattern = eligible > 0 ? (*list)[Random::Range(0, eligible)] : nullptr;
    // No current theme, no eligible pattern or a missing texture: the group is a plain row.
    if (!flowtext::IsLive(pattern))
    {
        // ChoosePlainRow also sets mode back to 0, so Place takes the row branch. The countdown
        // drawn above stands, so the next pattern still waits its turn.
        pattern = nullptr;
        ChoosePlainRow();
        return;
    }
    // One step along the ground per pixel column.
    count = pattern->get_width();
}

void GroundPatternPlacer::Place()
{
    TerrainWorld* world = TerrainWorld::Get(worldIndex);
    if (world == nullptr || !flowtext::IsLive(set))
        return;
    float g = 0.0f;
    Vector3 n;
    // Returning with done still false is what makes Update try again next frame.
    if (!world->SampleGroundBelow(cursor, g, n))
        return;
    // The kind of group is chosen only before anything is placed; a resumed pass carries on with
    // the same one.
    if (placed == 0)
    {
        ChooseMode(g);
        if (mode == 1)
        {
            patternStarted = true;
            patternCursor = cursor;
            cursor.y = g;
        }
    }
    if (mode == 1)
    {
        // Walks the ground one column at a time without spawning, just to find where the pattern
        // ends. patternCursor and placed are fields, so a failed sample resumes at the same
        // column.
        while (placed < count)
        {
            if (!world->SampleGroundBelow(patternCursor, g, n))
                return;
            patternCursor = patternCursor + Along(n) * static_cast<float>(set->length);
            placed += 1;
        }
        patternCursor.y = g;
        const Vector3 chordNormal = GeometryUtils::SegmentNormal(cursor, patternCursor);
        auto* routine = scripthost::Heap::New<GroundPatternRoutine>(&scripthost::ClassOf<GroundPatternRoutine>());
        // The new routine is held only by a local variable, so the scope roots it until
        // StartCoroutine has taken it.
        scripthost::RootScope keep(reinterpret_cast<scripthost::ManagedObject* const*>(&routine));
        routine->owner = this;
        routine->chordNormal = chordNormal;
        StartCoroutine(routine);
        // The routine does the rest; setting done stops Update from starting a second one.
        done = true;
        return;
    }
    PlacementManager* manager = PlacementManager::Instance;
    while (placed < count)
    {
        // Without a live manager nothing is spawned, but the row still advances and finishes.
        if (flowtext::IsLive(manager))
            manager->SpawnFromSet(set, cursor + n * arcHeight, GroundRotation(*set, n), spawnFlags);
        if (arc)
        {
            arcHeight += arcRise;
            arcRise -= 0.1f;
        }
        // The step follows the slope, not the x axis. With clearanceBefore 1 and length 2, objects
        // are 3 units apart along the ground.
        cursor = cursor + Along(n) * static_cast<float>(set->clearanceBefore + set->length);
        // Counted before the next sample, so a failure there cannot spawn the same object twice.
        // If it fails after the last object, the next pass finds placed equal to count and just
        // sets done.
        placed += 1;
        if (!world->SampleGroundBelow(cursor, g, n))
            return;
    }
    done = true;
}

void GroundPatternPlacer::SpawnPixel(int32_t x, int32_t y, Vector3 chordNormal, Quaternion rotation)
{
    if (PlacementManager* manager = PlacementManager::Instance; flowtext::IsLive(manager) && flowtext::IsLive(set))
        manager->SpawnFromSet(set, cursor + chordNormal * (static_cast<float>(y) + AmbientConstants::kPatternRowLift),
                              rotation, spawnFlags);
}

void GroundPatternPlacer::DeclareScriptMembers(scripthost::ClassBuilder<GroundPatternPlacer>& c)
{
    using G = GroundPatternPlacer;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&G::set>("set")
        .Field<&G::patterns>("patterns")
        .Field<&G::spawnFlags>("spawnFlags")
        .Field<&G::worldIndex>("worldIndex")
        .Field<&G::rowCount>("rowCount")
        .Field<&G::easyPatternCount>("easyPatternCount")
        .Field<&G::patternHeightLimit>("patternHeightLimit")
        .Field<&G::allowPatterns>("allowPatterns")
        .Field<&G::arc>("arc")
        .Field<&G::pattern>("pattern", kPrivate)
        .Field<&G::cursor>("cursor", kPrivate)
        .Field<&G::patternCursor>("patternCursor", kPrivate)
        .Field<&G::placed>("placed", kPrivate)
        .Field<&G::arcHeight>("arcHeight", kPrivate)
        .Field<&G::arcRise>("arcRise", kPrivate)
        .Field<&G::mode>("mode", kPrivate)
        .Field<&G::rowsUntilPattern>("rowsUntilPattern", kPrivate)
        .Field<&G::lastGroundHeight>("lastGroundHeight", kPrivate)
        .Field<&G::patternStarted>("patternStarted", kPrivate)
        .Field<&G::count>("count", kPrivate)
        .Field<&G::done>("done", kPrivate)
        .Method<&G::OnEnable>("OnEnable")
        .Method<&G::Update>("Update")
        .Method<&G::ChooseMode>("ChooseMode")
        .Method<&G::Place>("Place");
}

// Runs from 0 on the first call and returns 1 to pause. The position in the bitmap is kept in
// column and row, so a resumed call goes straight back into the loops.
int32_t GroundPatternRoutine::Step(int32_t from)
{
    // Checked on every call, since the placer, its texture or its set may be destroyed between two
    // frames.
    if (!flowtext::IsLive(owner) || !flowtext::IsLive(owner->pattern) || !flowtext::IsLive(owner->set))
        return kFinished;
    ZorvaEngine::Texture2D* texture = owner->pattern;
    if (from == 0)
    {
        stepAlong = Along(chordNormal) * static_cast<float>(owner->set->length);
        rotation = GroundRotation(*owner->set, chordNormal);
        budget = AmbientConstants::kPatternSpawnsPerFrame;
        column = 0;
        row = 0;
    }
    const int32_t height = texture->get_height();
    while (column < owner->count)
    {
        while (row < height)
        {
            // White (grayscale 1) places nothing; any darker pixel places one object.
            const bool dark = texture->GetPixel(column, row).get_grayscale() < 1.0f;
            if (dark)
                owner->SpawnPixel(column, row, chordNormal, rotation);
            // The row moves on before the pause below, so the next call starts at the following
            // pixel. After a pause on the last row, the inner loop is skipped and the next column
            // begins.
            ++row;
            // Only dark pixels use up the budget; white ones are passed over within the same
            // frame.
            if (dark && --budget == 0)
            {
                budget = AmbientConstants::kPatternSpawnsPerFrame;
                current = nullptr;
                return 1;
            }
        }
        row = 0;
        ++column;
        // The cursor moves only once a column is complete, so a pause halfway leaves the remaining
        // pixels on the same base point.
        owner->cursor = owner->cursor + stepAlong;
    }
    return kFinished;
}

void GroundPatternRoutine::DeclareScriptMembers(scripthost::ClassBuilder<GroundPatternRoutine>& c)
{
    // owner is the only object reference this class adds; the rest of its state is plain values.
    c.Field<&GroundPatternRoutine::owner>("<>f__this", scripthost::kFieldPrivate);
}

// ---- SceneryScatterer ----

void SceneryScatterer::Awake()
{
    // Slots are allocated once. Live entries fill the front, from 0 to count - 1, and the slots
    // behind them are null; a negative maxCount gives no slots.
    spawned.assign(static_cast<size_t>(std::max(0, maxCount)), nullptr);
}

void SceneryScatterer::Update()
{
    // Culling comes first, so slots freed here can be refilled in the same frame. It needs the
    // camera only and goes on without a player.
    Cull();
    if (!flowtext::IsLive(Player::current))
        return;
    const Vector3 p = Player::current->get_transform()->get_position();
    Fill(p + areaMin, p + areaMax);
}

void SceneryScatterer::Cull()
{
    ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
    if (!flowtext::IsLive(camera))
        return;
    const Vector3 c = camera->get_transform()->get_position();
    int32_t i = 0;
    while (i < count)
    {
        ZorvaEngine::GameObject* o = spawned[static_cast<size_t>(i)];
        bool drop = !flowtext::IsLive(o);
        if (!drop)
        {
            const Vector3 at = o->get_transform()->get_position();
            // The x test is signed, so only objects left behind are dropped: with a limit of 100
            // and the camera at 250, one at 140 goes and one at 400 stays. The y test works both
            // ways.
            if (c.x - at.x > cullDistance.x || Mathf::Abs(c.y - at.y) > cullDistance.y)
            {
                ObjectPool::Despawn(o);
                drop = true;
            }
        }
        if (!drop)
        {
            ++i;
            continue;
        }
        --count;
        // Fills the hole with the last entry and does not advance i, so the moved object is
        // checked next. Dropping index 0 of A, B, C leaves C, B with count 2.
        spawned[static_cast<size_t>(i)] = spawned[static_cast<size_t>(count)];
        spawned[static_cast<size_t>(count)] = nullptr;
    }
}

void SceneryScatterer::Fill(Vector3 min, Vector3 max)
{
    const int32_t choices = EntryCount(prefabs);
    // The slot check matters if maxCount is raised after Awake, because spawned keeps its first
    // size.
    while (count < maxCount && static_cast<size_t>(count) < spawned.size() && choices > 0)
    {
        // Each object is a random step from the last one, pulled into the box. If the player has
        // moved on, the walk catches up at min.x.
        const float x = Mathf::Clamp(lastPosition.x + Random::Range(stepMin.x, stepMax.x), min.x, max.x);
        // At the far edge the pass ends without changing lastPosition. In a box from 120 to 150, a
        // step of 8 from 145 is clamped to 150 and stops, while a step of 2 places an object at
        // 147.
        if (x >= max.x)
            return;
        const float y = Mathf::Clamp(lastPosition.y + Random::Range(stepMin.y, stepMax.y), min.y, max.y);
        const float z = Mathf::Clamp(lastPosition.z + Random::Range(stepMin.z, stepMax.z), min.z, max.z);
        ZorvaEngine::GameObject* prefab = (*prefabs)[Random::Range(0, choices)];
        ZorvaEngine::GameObject* o = ObjectPool::Spawn(prefab, Vector3(x, y, z), Quaternion::get_identity());
        spawned[static_cast<size_t>(count)] = o;
        count += 1;
        lastPosition = Vector3(x, y, z);
    }
}

// spawned is a plain vector outside the declared fields, so its objects are reported to the tracer
// here.
void SceneryScatterer::TraceExtraReferences(scripthost::Tracer& tracer)
{
    for (ZorvaEngine::GameObject* o : spawned)
        tracer.Mark(o);
}

void SceneryScatterer::DeclareScriptMembers(scripthost::ClassBuilder<SceneryScatterer>& c)
{
    using S = SceneryScatterer;
    c.Field<&S::prefabs>("prefabs")
        .Field<&S::maxCount>("maxCount")
        .Field<&S::cullDistance>("cullDistance")
        .Field<&S::areaMin>("areaMin")
        .Field<&S::areaMax>("areaMax")
        .Field<&S::stepMin>("stepMin")
        .Field<&S::stepMax>("stepMax")
        .Field<&S::count>("count", scripthost::kFieldPrivate)
        .Field<&S::lastPosition>("lastPosition", scripthost::kFieldPrivate)
        .Method<&S::Awake>("Awake")
        .Method<&S::Update>("Update");
}

void DeclarePatternPlacementScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<GroundPatternPlacer>();
    m.Class<GroundPatternRoutine>();
    m.Class<SceneryScatterer>();
}
