#pragma once
// HaloManager: the level manager that keeps the soft glows of the lights that draw a halo. Lights add, update and
// delete their halos through integer handles (Light::UpdateHalo); the manager draws all of them once per camera
// at render queue 3000 (a queue hook of the render manager) as camera-facing fans built on the CPU in camera
// space, in one draw call from one dynamic-buffer chunk, with the built-in shader "Hidden/Internal-Halo".
//
// Main thread only. Nothing is serialized: the halos exist only while their lights do.

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Scene/GameManager.h"

#include <cstdint>

struct VisibilityReport;

struct HaloEntry
{
    Vector3f position{0.0f, 0.0f, 0.0f}; // world space
    uint8_t color[4] = {0, 0, 0, 255};   // 8-bit red, green, blue, alpha
    float size = 1.0f;                   // world units: the fan's half width
    int handle = 0;
    uint32_t layerMask = 1;
};

// One vertex of a halo fan: what the halo shader binds (vertex, colour, first texture coordinate).
struct HaloVertex
{
    Vector3f position; // camera space
    uint8_t color[4];
    Vector2f uv;
};
static_assert(sizeof(HaloVertex) == 24, "the halo chunk's stride is 3 floats, 4 colour bytes and 2 floats");

class HaloManager : public LevelGameManager, public QueueHookRenderable
{
    ZORVA_DECLARE_OBJECT_CLASS(HaloManager, LevelGameManager, 127, false)

  public:
    static constexpr int kRenderQueue = 3000;
    // 3120 x 21 = 65520 vertices: one chunk within 16-bit vertex indexing.
    static constexpr int kMaxHalos = 3120;
    static constexpr int kVerticesPerHalo = 21;

    using LevelGameManager::LevelGameManager;
    ~HaloManager() override;
    static void RegisterClass() { RegisterObjectClass<HaloManager>(); }

    void AwakeAfterLoad(int awakeMode) override;

    // A new halo (position 0, colour (0, 0, 0, 255), size 1, layer 0's mask): handle 1 in an empty manager,
    // else the last entry's handle + 1.
    int AddHalo();
    // Unknown handles change nothing.
    void UpdateHalo(int handle, const Vector3f& position, const uint8_t color[4], float size, uint32_t layerMask);
    void DeleteHalo(int handle);
    const dynamic_array<HaloEntry>& GetHalos() const { return m_Halos; }

    // Draws the halos for the render manager's current camera; nothing with a replacement shader in the report.
    void RenderHalos(const VisibilityReport* report);
    void RenderAtQueue(int queue) override;

  private:
    dynamic_array<HaloEntry> m_Halos{kMemRenderer};
    bool m_Hooked = false;
};

// The current scene's halo manager, or null.
HaloManager* GetHaloManager();

// Writes the 21 strip vertices of one halo at camera-space v (see RenderHalos); returns false and writes nothing
// when the camera is within the halo (v.z > -size). Shared with the benchmark's baseline.
bool WriteHaloFan(const Vector3f& v, float size, const uint8_t color[4], HaloVertex* out);
