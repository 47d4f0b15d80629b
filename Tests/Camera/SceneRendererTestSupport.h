#pragma once
// A drawable test renderer (a renderer subclass whose transform data is the bounds the test sets) and the
// fixture that registers it with the scene classes, the scene settings (which make the renderer scene) and
// puts the scene settings into their level-manager slot on request.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TestSceneRenderer : public Renderer
{
    ZORVA_DECLARE_OBJECT_CLASS(TestSceneRenderer, Renderer, 232, false)

  public:
    explicit TestSceneRenderer(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Renderer(label, 1, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<TestSceneRenderer>(); }

    void DrawSubset(int subset, const VertexChannelMap&) override { drawnSubsets.push_back(subset); }
    void UpdateTransformInfo() override { m_TransformInfo.worldAABB = bounds; }
    void BecameVisible() override
    {
        Renderer::BecameVisible();
        ++becameVisible;
    }
    void BecameInvisible() override
    {
        Renderer::BecameInvisible();
        ++becameInvisible;
    }
    int GetLayer() const override { return layer; }
    const char* GetName() const override { return name.c_str(); }

    AABB bounds;
    int layer = 0;
    int becameVisible = 0;
    int becameInvisible = 0;
    std::string name = "Renderer";
    std::vector<int> drawnSubsets;
};

class SceneRendererTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        InitializeObjectModule();
        AddSceneClassRegistrations();
        AddClassRegistration(GameManager::kClassID, &GameManager::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(LevelGameManager::kClassID, &LevelGameManager::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(SceneSettings::kClassID, &SceneSettings::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(TestSceneRenderer::kClassID, &TestSceneRenderer::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        SceneSettings::InitializeClass();
    }
    void TearDown() override
    {
        SetManagerInTable(kSceneSettingsSlot, nullptr);
        DestroyLiveObjects();
        SceneSettings::CleanupClass();
        CleanupObjectModule();
    }

    TestSceneRenderer* MakeRenderer(int index)
    {
        TestSceneRenderer* renderer = static_cast<TestSceneRenderer*>(
            Object::Produce(TestSceneRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->bounds = AABB(Vector3f(static_cast<float>(index), 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
        return renderer;
    }
    TestSceneRenderer* AddToScene(TestSceneRenderer* renderer)
    {
        renderer->SetSceneHandle(GetRendererScene().InsertRenderer(*renderer));
        return renderer;
    }
    SceneSettings* MakeSceneSettings()
    {
        SceneSettings* settings = static_cast<SceneSettings*>(
            Object::Produce(SceneSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        settings->Reset();
        SetManagerInTable(kSceneSettingsSlot, settings);
        return settings;
    }
};
