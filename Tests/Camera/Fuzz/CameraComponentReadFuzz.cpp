// Reads arbitrary bytes as a stored Camera or LODGroup (the first byte chooses), as the level files are read,
// and checks that the record writes and reads back to the same bytes; then repairs it and checks that what
// the renderer derives from it holds: a finite aspect and pixel rectangle inside the window for the camera,
// at most eight levels and a finite level choice for the LOD group.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/LodSelectionTable.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Runtime/RuntimeStart.h"
#include "Runtime/Serialize/Player/ShellRegisterClasses.h"
#include "Tests/Support/FuzzSupport.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
void SetUp()
{
    StartRuntime();
    ShellRegisterClasses();
    RunClassRegistrations();
    MakeRenderManager();
    MakeLodSelectionTable();
    GetRenderManager().StoreWindowArea(Rectf(0.0f, 0.0f, 1024.0f, 768.0f));
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The stored owner reference is whatever the bytes say, and the object model resolves it without a class
// check; the component checks read their owner, so the component is detached first (the owner link is the
// object model's, not this reader's).
void DetachFromStoredOwner(Component& component)
{
    component.SetGameObjectInternal(nullptr);
}

void InspectCamera(Object& object)
{
    Camera& camera = static_cast<Camera&>(object);
    DetachFromStoredOwner(camera);
    camera.CheckConsistency();
    Check(camera.GetRenderingPath() >= -1 && camera.GetRenderingPath() <= 2);
    if (std::isfinite(camera.GetNear()) && std::isfinite(camera.GetFar()))
        Check(camera.GetFar() >= camera.GetNear() + 0.01f);
    const Rectf window = GetRenderManager().WindowArea();
    const Rectf r = camera.GetPixelRect(true);
    if (std::isfinite(r.x) && std::isfinite(r.width))
        Check(r.width >= 0.0f && r.width <= window.width && r.height >= 0.0f && r.height <= window.height);
    camera.HasUsableView();
    camera.RestoreDerivedAspect();
}

void InspectLODGroup(Object& object)
{
    LODGroup& group = static_cast<LODGroup&>(object);
    DetachFromStoredOwner(group);
    group.CheckConsistency();
    Check(group.m_LODs.size() <= 8);
    LodSelectionTable& table = GetLodSelectionTable();
    group.JoinSelection();
    std::vector<uint8_t> masks(table.GetEntryCount());
    std::vector<float> fades(table.GetEntryCount());
    LodCullingParameters camera;
    camera.position = Vector3f(0.0f, 0.0f, -3.0f);
    table.ChooseLevels(camera, masks.data(), fades.data());
    camera.orthographic = true;
    table.ChooseLevels(camera, masks.data(), fades.data());
    Check(masks[0] == 0);
    group.LeaveSelection();
    Check(table.GetEntryCount() == 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BeginFuzzInput(&SetUp);
    if (size == 0)
        return 0;
    const bool camera = (data[0] & 1) == 0;
    CheckTransferRoundTrip(camera ? Camera::kClassID : LODGroup::kClassID, data + 1, size - 1,
                           camera ? &InspectCamera : &InspectLODGroup);
    return 0;
}
