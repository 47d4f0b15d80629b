// Reads arbitrary bytes as a stored ParticleSystem (settings and every module), then simulates a few frames
// of it as the update job would: every limit applied on load must keep the counts, steps and curve
// evaluation in range whatever the stored rates, bursts, lengths and curves are. The particles are then
// drawn as billboards with the stored texture sheet (its frames and tiles), as the renderer prepares them.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Support/FuzzConsole.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    static const bool initialized = []
    {
        InitializeObjectModule();
        AddClassRegistration(EditorExtension::kClassID, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Component::kClassID, &Component::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(ParticleSystem::kClassID, &ParticleSystem::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        return true;
    }();
    (void)initialized;

    SerializationBuffer bytes(data, data + size);
    auto* system = static_cast<ParticleSystem*>(
        Object::Produce(ParticleSystem::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ReadObjectFromVector(*system, bytes, 0);

    // A stored cap of millions is valid data; the harness keeps the memory of one run small.
    InitialModule& initial = system->GetInitialModule();
    initial.maxNumParticles = std::min(initial.maxNumParticles, 2000);
    // So is a "speed" of thousands, which simulates that many seconds per frame in 0.03 s steps.
    system->GetReadOnlyState().speed = std::min(system->GetReadOnlyState().speed, 100.0f);
    system->GetState().playing = true;
    system->GetState().physicsGravity = Vector3f(0.0f, -9.81f, 0.0f);
    for (float dt : {0.02f, 0.07f, 0.5f, 0.0f})
        system->Update(dt, false, false, 0);
    system->Emit(7);
    if (system->GetParticles().GetCount() > static_cast<size_t>(std::max(initial.maxNumParticles, 0)))
        __builtin_trap();

    const size_t count = system->GetParticles().GetCount();
    ParticleRenderData renderData;
    renderData.Resize(count, true);
    system->FillRenderData(renderData, 0);
    int tilesX = 1, tilesY = 1;
    system->GetNumTiles(tilesX, tilesY);
    const Matrix4x4f view;
    const ParticleRendererSettings settings;
    const ParticleQuadSetup setup =
        BuildParticleQuadSetup(view, view, settings, ParticleCameraInfo(), tilesX, tilesY, true);
    std::vector<ParticleVertex> quads(4 * count);
    WriteQuadsForMode(quads.data(), setup, settings, system->GetParticles(), renderData, 0, count, view, view);
    DestroySingleObject(system);
    return 0;
}
