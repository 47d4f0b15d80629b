// One frame of 500 animated quad sprites, each stepping one cell of a 128 x 64 atlas at 12 frames per second,
// in the player started from a Data folder the content builder writes:
//   BM_SpriteFrame        every sprite's per-frame update: the frame timer, the step to the next cell, the cell
//                         found in the atlas rows and its four texture coordinates written and uploaded
//   BM_PlainCellWrites    plain code writing the same four texture coordinates of the next cell into each of
//                         the same meshes and uploading them
// Every measured frame is one on which all 500 sprites step (at 12 frames per second in a 60 Hz game that is
// every fifth frame; the others only add to the timers), so it is the dearest frame.
// The goal: the first at most 2 times the second.

#include "Game/Flow/FlowText.h"
#include "Game/World/AnimatedQuadSprite.h"
#include "Platform/Clock/Clock.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "Benchmarks/Game/UI/ToolkitBenchPlayer.h"

namespace
{
namespace api = ZorvaEngine;

constexpr int kSpriteCount = 500;
constexpr float kFramesPerSecond = 12.0f;
constexpr int kAtlasWidth = 128;
constexpr int kAtlasHeight = 64;

bool EnsurePlayer()
{
    static const bool s_Started = toolkitbench::StartToolkitBenchPlayer();
    return s_Started;
}

// The content builder's sprite atlas material (its 128 x 64 atlas as the main texture), taken from its quad
// sprite prefab.
api::Material* AtlasMaterial()
{
    static api::Material* material = []() -> api::Material*
    {
        auto* prefab = dynamic_cast<api::GameObject*>(
            api::Resources::Load(flowtext::Str("world/quad sprite"), api::TypeOf<api::GameObject>()));
        if (prefab == nullptr)
            return nullptr;
        auto* renderer = dynamic_cast<api::Renderer*>(prefab->get_renderer());
        api::Material* shared = renderer != nullptr ? renderer->get_sharedMaterial() : nullptr;
        if (shared != nullptr)
            scripthost::Heap::NewHandle(shared);
        return shared;
    }();
    return material;
}

// 500 sprites on the atlas, each running a looping eight-cell animation (both rows); their speed makes every
// update step one cell whatever the player's frame time is.
const std::vector<AnimatedQuadSprite*>& Sprites()
{
    static const std::vector<AnimatedQuadSprite*> sprites = []
    {
        std::vector<AnimatedQuadSprite*> made;
        auto* materials = scripthost::NewArrayOf<api::Material*>(&scripthost::ClassOf<api::Material>(), 1);
        scripthost::Heap::NewHandle(materials);
        (*materials)[0] = AtlasMaterial();
        // A few frames of 1/60 s on the player's manual clock give the frame time the updates step by.
        if (auto* clock = dynamic_cast<ManualClock*>(const_cast<ClockSource*>(GetClockSource())))
            for (int frame = 0; frame < 3; ++frame)
            {
                clock->Advance(1.0 / 60.0);
                PlayerLoop();
            }
        const float dt = api::Time::get_deltaTime();
        for (int i = 0; i < kSpriteCount; ++i)
        {
            api::GameObject* object = api::GameObject::Create(flowtext::Str("Bench sprite"));
            scripthost::Heap::NewHandle(object);
            object->SetActive(false);
            object->AddComponent(flowtext::Str("MeshFilter"));
            object->AddComponent(flowtext::Str("MeshRenderer"));
            dynamic_cast<api::Renderer*>(object->get_renderer())->set_sharedMaterials(materials);
            auto* sprite = object->AddComponent<AnimatedQuadSprite>();
            QuadSpriteAnimation* animation = QuadSpriteAnimation::Create(flowtext::Str("Run"));
            animation->frameCount = 8;
            animation->framesPerSecond = kFramesPerSecond;
            sprite->animations =
                scripthost::NewArrayOf<QuadSpriteAnimation*>(&scripthost::ClassOf<QuadSpriteAnimation>(), 1);
            (*sprite->animations)[0] = animation;
            sprite->defaultAnimation = flowtext::Str("Run");
            sprite->useRealTime = false;
            object->SetActive(true);
            // Slightly over one cell's time per update, so each update steps exactly one cell.
            sprite->SetSpeed(dt > 0.0f ? (1.0001f / kFramesPerSecond) / dt : 0.0f);
            made.push_back(sprite);
        }
        return made;
    }();
    return sprites;
}

void BM_SpriteFrame(benchmark::State& state)
{
    if (!EnsurePlayer())
    {
        state.SkipWithError("the player did not start");
        return;
    }
    const std::vector<AnimatedQuadSprite*>& sprites = Sprites();
    for (auto _ : state)
    {
        for (AnimatedQuadSprite* sprite : sprites)
            sprite->Update();
        benchmark::ClobberMemory();
    }
    if (api::Time::get_deltaTime() <= 0.0f || sprites.front()->current == nullptr ||
        sprites.front()->GetTextureWidth() != static_cast<float>(kAtlasWidth))
        state.SkipWithError("the sprites did not step on the atlas");
}
BENCHMARK(BM_SpriteFrame);

void BM_PlainCellWrites(benchmark::State& state)
{
    if (!EnsurePlayer())
    {
        state.SkipWithError("the player did not start");
        return;
    }
    const std::vector<AnimatedQuadSprite*>& sprites = Sprites();
    std::vector<api::Mesh*> meshes;
    for (AnimatedQuadSprite* sprite : sprites)
        meshes.push_back(sprite->mesh);
    auto* uvs = scripthost::NewArrayOf<api::Vector2>(&scripthost::ClassOf<api::Vector2>(), 4);
    scripthost::Heap::NewHandle(uvs);
    int cell = 0;
    for (auto _ : state)
    {
        cell = (cell + 1) % 8;
        const float u0 = static_cast<float>((cell % 4) * 32) / kAtlasWidth;
        const float u1 = u0 + 32.0f / kAtlasWidth;
        const float vTop = 1.0f - static_cast<float>((cell / 4) * 32) / kAtlasHeight;
        const float vBottom = vTop - 32.0f / kAtlasHeight;
        for (api::Mesh* mesh : meshes)
        {
            (*uvs)[0] = api::Vector2(u0, vTop);
            (*uvs)[1] = api::Vector2(u0, vBottom);
            (*uvs)[2] = api::Vector2(u1, vTop);
            (*uvs)[3] = api::Vector2(u1, vBottom);
            mesh->set_uv(uvs);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCellWrites);
} // namespace
