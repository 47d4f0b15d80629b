#pragma once
// The started player of the game-flow tests with the slope core's worlds and lines of level 0 removed, so
// that each test builds its own: terrain worlds configured before they wake, segment templates, line
// colliders from point lists and overhang pieces.

#include "Game/World/Terrain/LineCollider.h"
#include "Game/World/Terrain/OverhangBuilder.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Game/World/Terrain/TerrainClasses.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Tests/Game/Flow/FlowTestSupport.h"

#include <algorithm>
#include <cfloat>
#include <functional>
#include <initializer_list>
#include <vector>

using ZorvaEngine::Vector3;

class TerrainPlayerTest : public FlowPlayerTest
{
  protected:
    void SetUp() override
    {
        FlowPlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        RemoveLevelTerrain();
        m_Camera = ZorvaEngine::Camera::get_main();
        ASSERT_TRUE(IsLive(m_Camera));
    }

    // Level 0's own worlds and lines leave; the table starts empty.
    void RemoveLevelTerrain()
    {
        for (ZorvaEngine::ManagedArray* found :
             {ZorvaEngine::Object::FindObjectsOfType(ZorvaEngine::TypeOf<LineCollider>()),
              ZorvaEngine::Object::FindObjectsOfType(ZorvaEngine::TypeOf<TerrainWorld>()),
              ZorvaEngine::Object::FindObjectsOfType(ZorvaEngine::TypeOf<PlacementManager>())})
            for (int32_t i = 0; found != nullptr && i < found->GetLength(); ++i)
                if (auto* component = dynamic_cast<ZorvaEngine::Component*>(found->At<ZorvaEngine::Object*>(i)))
                    ZorvaEngine::Object::DestroyImmediate(component->get_gameObject());
        TerrainWorld::ResetForTests();
        PlacementManager::ResetForTests();
    }

    // A main placement manager of layer 0 (PlacementManager::Instance), configured before it wakes.
    PlacementManager* NewMainPlacementManager(const std::function<void(PlacementManager&)>& configure = {})
    {
        ZorvaEngine::GameObject* object = NewObject("Placement");
        object->SetActive(false);
        auto* manager = object->AddComponent<PlacementManager>();
        manager->isMain = true;
        if (configure)
            configure(*manager);
        object->SetActive(true);
        return manager;
    }
    // A spawn set of the prefabs, placed on any ground slope.
    SpawnSet* NewSpawnSet(const char* name, std::initializer_list<ZorvaEngine::GameObject*> prefabs)
    {
        auto* set = NewBehaviour<SpawnSet>(name);
        set->prefabs = scripthost::NewArrayOf<ZorvaEngine::GameObject*>(&scripthost::ClassOf<ZorvaEngine::GameObject>(),
                                                                        static_cast<int32_t>(prefabs.size()));
        int32_t i = 0;
        for (ZorvaEngine::GameObject* prefab : prefabs)
            (*set->prefabs)[i++] = prefab;
        set->minSlopeAngle = -90.0f;
        set->maxSlopeAngle = 90.0f;
        return set;
    }

    void PlaceCamera(float x, float y) { m_Camera->get_transform()->set_position({x, y, -10.0f}); }

    SlopeSegmentTemplate* NewTemplate(const char* kind, int32_t minSteps, int32_t maxSteps, float minHeight,
                                      float maxHeight, float sweepDegrees = 360.0f, float phaseDegrees = 90.0f)
    {
        auto* t = NewBehaviour<SlopeSegmentTemplate>(kind);
        t->kind = flowtext::Str(kind);
        t->minSteps = minSteps;
        t->maxSteps = maxSteps;
        t->minHeight = minHeight;
        t->maxHeight = maxHeight;
        t->sweepDegrees = sweepDegrees;
        t->phaseDegrees = phaseDegrees;
        return t;
    }
    // A flat template: the surface stays at the segment's start height.
    SlopeSegmentTemplate* FlatTemplate(const char* kind, int32_t steps)
    {
        return NewTemplate(kind, steps, steps, 1.0f, 1.0f, 0.0f, 90.0f);
    }
    static scripthost::ArrayOf<SlopeSegmentTemplate*>* TemplateList(std::initializer_list<SlopeSegmentTemplate*> list)
    {
        auto* array = scripthost::NewArrayOf<SlopeSegmentTemplate*>(&scripthost::ClassOf<SlopeSegmentTemplate>(),
                                                                    static_cast<int32_t>(list.size()));
        int32_t i = 0;
        for (SlopeSegmentTemplate* t : list)
            (*array)[i++] = t;
        return array;
    }

    // A world configured before it wakes.
    TerrainWorld* NewWorld(const std::function<void(TerrainWorld&)>& configure)
    {
        ZorvaEngine::GameObject* object = NewObject("World");
        object->SetActive(false);
        auto* world = object->AddComponent<TerrainWorld>();
        configure(*world);
        object->SetActive(true);
        return world;
    }
    // A layer-0 world of flat ground at height `height` with 20-step segments, restarted.
    TerrainWorld* FlatWorld(float height, const std::function<void(TerrainWorld&)>& more = {})
    {
        SlopeSegmentTemplate* flat = FlatTemplate("Flat", 20);
        TerrainWorld* world = NewWorld(
            [&](TerrainWorld& w)
            {
                w.initialTemplate = flat;
                w.templates = TemplateList({flat});
                w.baseHeight = height;
                if (more)
                    more(w);
            });
        world->Restart();
        return world;
    }

    // A line collider from world points (its object at the origin), configured before it becomes active.
    LineCollider* NewLine(std::initializer_list<Vector3> points,
                          const std::function<void(LineCollider&)>& configure = {})
    {
        ZorvaEngine::GameObject* object = NewObject("Line");
        object->SetActive(false);
        auto* line = object->AddComponent<LineCollider>();
        line->points =
            scripthost::NewArrayOf<Vector3>(&scripthost::ClassOf<Vector3>(), static_cast<int32_t>(points.size()));
        int32_t i = 0;
        for (const Vector3& p : points)
            (*line->points)[i++] = p;
        if (configure)
            configure(*line);
        object->SetActive(true);
        return line;
    }

    // An overhang piece with columns of width 1 from x0: top and underside heights per column. The builder is
    // switched off (it builds nothing and is registered nowhere) and its lines are written directly; its
    // overall x-range is the lines' unless the test widens it.
    OverhangBuilder* NewPiece(float x0, std::initializer_list<float> top, std::initializer_list<float> under)
    {
        auto* piece = NewBehaviour<OverhangBuilder>("Piece");
        piece->set_enabled(false);
        piece->topPoints.clear();
        piece->undersidePoints.clear();
        float x = x0;
        for (float y : top)
        {
            piece->topPoints.push_back({x, y, 0.0f});
            x += 1.0f;
        }
        x = x0;
        for (float y : under)
        {
            piece->undersidePoints.push_back({x, y, 0.0f});
            x += 1.0f;
        }
        piece->edgePointCount = static_cast<int32_t>(piece->topPoints.size());
        piece->edgeBoundsMin = {FLT_MAX, FLT_MAX};
        piece->edgeBoundsMax = {-FLT_MAX, -FLT_MAX};
        for (const auto* line : {&piece->topPoints, &piece->undersidePoints})
            for (const Vector3& p : *line)
            {
                piece->edgeBoundsMin = {std::min(piece->edgeBoundsMin.x, p.x), std::min(piece->edgeBoundsMin.y, p.y)};
                piece->edgeBoundsMax = {std::max(piece->edgeBoundsMax.x, p.x), std::max(piece->edgeBoundsMax.y, p.y)};
            }
        piece->boundsMin = piece->edgeBoundsMin;
        piece->boundsMax = piece->edgeBoundsMax;
        return piece;
    }

    static std::vector<Vector3> AllPoints(const TerrainWorld& world)
    {
        std::vector<Vector3> points;
        for (const TerrainWorld::Chunk* chunk : world.activeChunks)
            points.insert(points.end(), chunk->points.begin(), chunk->points.end());
        return points;
    }

    ZorvaEngine::Camera* m_Camera = nullptr;
};
