#pragma once
// The vertex-lit render loop: one stage of a camera drawn with the vertex-lit rendering path. No per-pixel
// lights, additive passes or shadows: each object gets up to eight fixed-function vertex lights, its lightmap
// in the vertex-lit form, the ambient colour and the passes of its vertex-lit subshader whose light mode fits
// (ALWAYS, VERTEX, VERTEXLM, VERTEXLMRGBM). Records are sorted with the stage's order and executed with equal
// states merged by the BatchRenderer.

#include "Runtime/Camera/CameraStageRunner.h"

#include <cstdint>
#include <vector>

struct VisibleLightList;

// Record word: bits 0-7 the pass index, bit 16 the object's first record, bit 17 set on every record of an
// object that emits two or more.
constexpr uint32_t kVertexLitFirstRecordBit = 1u << 16;
constexpr uint32_t kVertexLitMultiRecordBit = 1u << 17;

struct VertexLitPassRecord
{
    uint32_t itemIndex = 0;
    uint32_t passWord = 0;
};

int VertexLitPassWanted(uint32_t requirementMask, uint32_t passRequirementBits, int lightMode, bool lightmapped,
                        bool useRGBM);
bool VertexLitOpaqueOrder(const dynamic_array<DrawItem>& items, const VertexLitPassRecord& a,
                          const VertexLitPassRecord& b);
bool VertexLitTransparentOrder(const dynamic_array<DrawItem>& items, const VertexLitPassRecord& a,
                               const VertexLitPassRecord& b);
// The records one subshader's passes give an object (the preparation step, alone for tests).
void EmitVertexLitRecords(uint32_t itemIndex, const uint32_t* passLightModeWords, int passCount,
                          uint32_t requirementMask, bool lightmapped, bool useRGBM,
                          std::vector<VertexLitPassRecord>& out);

struct VertexLitStageStats
{
    std::vector<VertexLitPassRecord> executed;
    int stateChanges = 0;
};

void RunVertexLitStage(CameraStageRunner& runner, const dynamic_array<DrawItem>& items, bool opaqueStage,
                       const VisibleLightList& lights, bool linearColor, bool clearCamera,
                       VertexLitStageStats* stats = nullptr);
