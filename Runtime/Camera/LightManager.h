#pragma once
// LightManager: every light that is active and enabled, in the order the lights were added, and the answer
// to which lights light an object and how. Light culling (LightCulling.h) turns the list into a camera's
// VisibleLightList; the forward path asks for a ForwardLightSet per object (one main directional light, the
// additive per-pixel lights, up to four per-vertex lights, everything else folded into nine spherical-harmonics
// coefficients, with cross-fades at both limits), the vertex-lit path for a plain list of up to eight lights.
// Both rank the candidates by one importance score. Main thread only.

#include "Runtime/Camera/Light.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct LightProbeData;
struct SeenRenderer;

// One light's record for one camera cull.
struct VisibleLight
{
    Light* light = nullptr;
    const void* shadowedLightEntry = nullptr; // set by the shadow code for on-screen shadowed lights
    bool shadowsPossible = false;
    bool onScreen = false;
    int lightmapMode = 0; // 2 offline-only; m_Lightmapping when actually lightmapped; else 0
    uint32_t cullingMask = 0;
    bool touchesNear = false;
    bool touchesFar = false;
    Vector3f boundsCenter{0.0f, 0.0f, 0.0f};
    Vector3f boundsExtents{0.0f, 0.0f, 0.0f};
    float screenRect[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // x, y, width, height as fractions of the viewport
    bool hasCookie = false;
    int renderMode = 0;
    int type = 0;
    bool offScreen = false;
    float fade = 1.0f;
};

// A camera's lights: main directional, other directionals, on-screen spots, on-screen points, off-screen spots,
// off-screen points.
struct VisibleLightList
{
    std::vector<VisibleLight> lights;
    bool hasMainLight = false;
    int directionalCount = 0;
    int onScreenSpotCount = 0;
    int onScreenPointCount = 0;
    int offScreenSpotCount = 0;
    int offScreenPointCount = 0;

    void Clear() { *this = VisibleLightList(); }
};

struct LightImportance
{
    int index = 0;
    float score = 0.0f;
};

// The head of one object's light set; its light pointers (additive ones, then vertex ones) follow it.
struct ForwardLightSet
{
    float sh[27] = {}; // 9 coefficients, each red, green, blue
    const VisibleLight* mainLight = nullptr;
    int32_t additiveCount = 0;
    int32_t vertexCount = 0;
    float lastAdditiveFade = 1.0f;
    float lastVertexFade = 1.0f;

    const VisibleLight* const* GetLights() const
    {
        return reinterpret_cast<const VisibleLight* const*>(reinterpret_cast<const uint8_t*>(this) +
                                                            sizeof(ForwardLightSet));
    }
    const VisibleLight* GetAdditive(int i) const { return GetLights()[i]; }
    const VisibleLight* GetVertex(int i) const { return GetLights()[additiveCount + i]; }
};
static_assert(sizeof(ForwardLightSet) % alignof(const VisibleLight*) == 0, "light pointers follow the head aligned");

// Importance bias by render mode: auto 0, important +1000, not important -1000.
float ImportanceBiasOf(int renderMode);

class LightManager
{
  public:
    LightManager();
    ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    void AddLight(Light& light);
    void RemoveLight(Light& light);
    // The listed lights in order (the first after the head).
    LightListNode* First() { return m_Head.next != &m_Head ? m_Head.next : nullptr; }
    LightListNode* Next(LightListNode* node) { return node->next != &m_Head ? node->next : nullptr; }
    std::vector<Light*> GetLights();
    void GetLightsOfType(std::vector<Light*>& out, LightKind type, int layer);

    static void SortByImportance(std::vector<LightImportance>& out, const int* indices, int count,
                                 const VisibleLightList& list, const Vector3f& objectCentre);
    // Appends one ForwardLightSet (head and pointers) to the buffer; returns its offset. With probe data (at
    // least one tetrahedron) a renderer that uses light probes adds the probes' SH at its sampling position;
    // probeCache is its last tetrahedron.
    static size_t FindForwardLights(std::vector<uint8_t>& buffer, const int* indices, int count,
                                    const VisibleLightList& list, const SeenRenderer& renderer, bool lightmapped,
                                    bool dualLightmaps, bool vertexLitFallback, int pixelLightLimit,
                                    bool noAdditivePass, const ColorRGBAf& ambient,
                                    const LightProbeData* probes = nullptr, int* probeCache = nullptr);
    // Appends a 4-byte count and that many VisibleLight pointers; returns the offset.
    static size_t FindVertexLights(std::vector<uint8_t>& buffer, const int* indices, int count,
                                   const VisibleLightList& list, const SeenRenderer& renderer);

  private:
    LightListNode m_Head;
};

void AddLightToSH(const SeenRenderer& renderer, const Light& light, float sh[27], float weight);

LightManager& GetLightManager();
LightManager* GetLightManagerPtr();
void MakeLightManager();
void DisposeLightManager();
