/*
 * Runs two endless coroutines on one mesh while the component is enabled, one for each flashing
 * vertex. OnEnable writes the base colours and starts both; OnDisable stops them. Each routine is
 * a VertexColorFlash, a small state machine: Step receives the state to resume in, puts what to
 * wait for in current and returns the next state. Both routines write the same mesh, so each step
 * reads the mesh's colours afresh and replaces just its own vertex.
 */
#include "Game/World/VertexColorFlasher.h"

#include "Game/World/WorldMeshSupport.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

using ZorvaEngine::Color;

namespace
{
constexpr int32_t kFlashedVertexA = 1;
constexpr int32_t kFlashedVertexB = 3;
// Must stay above the highest flashed index: vertex 3 needs four entries.
constexpr int32_t kFlashableVertices = 4;

// The mesh of the object's filter, or none.
ZorvaEngine::Mesh* FlasherMeshOf(ZorvaEngine::Component* owner)
{
    auto* filter = owner->GetComponent<ZorvaEngine::MeshFilter>();
    if (!worldmesh::IsLive(filter))
        return nullptr;
    ZorvaEngine::Mesh* mesh = filter->get_mesh();
    return worldmesh::IsLive(mesh) ? mesh : nullptr;
}

// An unset array counts as length 0, so it fails the size test in OnEnable.
int32_t LengthOf(scripthost::ArrayOf<Color>* colors)
{
    return colors != nullptr ? colors->GetLength() : 0;
}
} // namespace

void VertexColorFlasher::OnEnable()
{
    ZorvaEngine::Mesh* mesh = FlasherMeshOf(this);
    // Fewer than four vertices or colours cannot carry vertices 1 and 3: no routine starts.
    if (mesh == nullptr || mesh->get_vertexCount() < kFlashableVertices || LengthOf(baseColors) < kFlashableVertices ||
        LengthOf(flashColors) < kFlashableVertices)
        return;
    // A fade cut short by OnDisable leaves its vertex part way between the colours; this puts it
    // back to base.
    mesh->set_colors(baseColors);
    StartCoroutine(Flash(kFlashedVertexA));
    StartCoroutine(Flash(kFlashedVertexB));
}

void VertexColorFlasher::OnDisable()
{
    // A routine that outlived the disable would be joined by a second one for the same vertex at
    // the next enable.
    StopAllCoroutines();
}

GameEnumerator* VertexColorFlasher::Flash(int32_t index)
{
    auto* body = scripthost::Heap::New<VertexColorFlash>(&scripthost::ClassOf<VertexColorFlash>());
    body->owner = this;
    body->index = index;
    return body;
}

void VertexColorFlasher::DeclareScriptMembers(scripthost::ClassBuilder<VertexColorFlasher>& c)
{
    c.Field<&VertexColorFlasher::baseColors>("baseColors")
        .Field<&VertexColorFlasher::flashColors>("flashColors")
        .Method<&VertexColorFlasher::OnEnable>("OnEnable")
        .Method<&VertexColorFlasher::OnDisable>("OnDisable")
        .Method<&VertexColorFlasher::Flash>("Flash");
}

int32_t VertexColorFlash::Step(int32_t from)
{
    // State 0 fetches the mesh and falls into the pause, 2 sets up a fade, and 3 draws one step of
    // it. What must last between steps is kept in fields, since locals are lost at each return.
    switch (from)
    {
    case 0:
        mesh = FlasherMeshOf(owner);
        if (mesh == nullptr)
            return kFinished;
        scratch = worldmesh::NewArray<Color>(mesh->get_vertexCount());
        [[fallthrough]];
    case 1:
        // Resumed after a fade: pause again.
        current = ZorvaEngine::WaitForSeconds::Create(ZorvaEngine::Random::Range(1.0f, 5.0f));
        return 2;
    case 2:
        t = 0.0f;
        // A rate of 0.5 makes the fade last 2 seconds, a rate of 1.5 about 0.67 seconds.
        rate = ZorvaEngine::Random::Range(0.5f, 1.5f);
        [[fallthrough]];
    case 3:
    {
        if (t >= 1.0f || !worldmesh::IsLive(mesh))
        {
            current = ZorvaEngine::WaitForSeconds::Create(ZorvaEngine::Random::Range(1.0f, 5.0f));
            return 2;
        }
        // At t = 0 this is the pure flash colour, which makes the jump; at t = 0.25 it is still
        // three quarters flash.
        const Color colour = Color::Lerp((*owner->flashColors)[index], (*owner->baseColors)[index], t);
        const int32_t count = mesh->get_vertexCount();
        scratch = worldmesh::NewArray<Color>(count);
        ZorvaEngine::ManagedArray* now = mesh->get_colors();
        // Copying the current colours keeps the other routine's progress. Entries beyond the
        // mesh's colour array, or all of them if it has none, keep the new array's initial value.
        for (int32_t i = 0; now != nullptr && i < count && i < now->GetLength(); ++i)
            (*scratch)[i] = now->At<Color>(i);
        if (index < count)
            (*scratch)[index] = colour;
        mesh->set_colors(scratch);
        t += ZorvaEngine::Time::get_deltaTime() * rate;
        current = ZorvaEngine::WaitForEndOfFrame::Create();
        return 3;
    }
    default:
        return kFinished;
    }
}

void VertexColorFlash::DeclareScriptMembers(scripthost::ClassBuilder<VertexColorFlash>& c)
{
    using F = VertexColorFlash;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&F::owner>("<>f__this", kPrivate)
        .Field<&F::index>("index", kPrivate)
        .Field<&F::mesh>("<mesh>__0", kPrivate)
        .Field<&F::t>("<t>__1", kPrivate)
        .Field<&F::rate>("<rate>__2", kPrivate)
        .Field<&F::scratch>("<colors>__3", kPrivate);
}
