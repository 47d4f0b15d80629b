#pragma once
// The forward render loop: one stage of a camera (opaque or transparent draw items) drawn with the forward
// rendering path. Each item gets a subshader, its ForwardLightSet and one pass record per pass that runs; the
// records are sorted with the stage's order and executed with consecutive equal states merged by the
// BatchRenderer. In the opaque stage the shadowed lights that touch a receiving object get their shadow maps
// first (ForwardShadows.h); a light without a map draws unshadowed.

#include "Runtime/Camera/CameraStageRunner.h"

#include <cstdint>
#include <vector>

struct VisibleLight;
struct VisibleLightList;
class RenderTexture;

// Pass-word layout: bits 0-7 the pass index, bits 8-15 the light mode, bit 24 the object's first pass, bit 25
// set on every pass of an object that emits more than one.
constexpr uint32_t kForwardFirstPassBit = 1u << 24;
constexpr uint32_t kForwardMultiPassBit = 1u << 25;

struct PassTicket
{
    uint32_t itemIndex = 0;
    uint32_t passWord = 0;
};

// 1 when the pass runs (see the pass-selection rules of the forward path).
int ForwardPassWanted(uint32_t requirementMask, uint32_t passRequirementBits, int lightMode, bool lightmapped,
                      bool useRGBM, bool vertexLitFallback, bool hasAdditiveLights);

// The two ticket orders over the stage's draw items.
bool OpaqueTicketOrder(const dynamic_array<DrawItem>& items, const PassTicket& a, const PassTicket& b);
bool TransparentTicketOrder(const dynamic_array<DrawItem>& items, const PassTicket& a, const PassTicket& b);

// What one forward stage did (the tests and benchmarks read it).
struct ForwardStageStats
{
    std::vector<PassTicket> executed; // in execution order
    int stateChanges = 0;
    int flushes = 0;
    int shadowMaps = 0; // shadow maps drawn before the passes
};

void RunForwardStage(CameraStageRunner& runner, const dynamic_array<DrawItem>& items, bool opaqueStage,
                     bool disableBatching, RenderTexture* screenSpaceShadow, const VisibleLightList& lights,
                     bool linearColor, bool clearCamera, ForwardStageStats* stats = nullptr);
