#pragma once
// Linking procedural materials with the kit's linker: PackSubstances combines the packages of a list of
// materials into one program, rebuilding each output texture so that its channels and alpha come from where
// the texture asks (ShuffleOutputs), fixing "$outputsize" and "$randomseed" as constants for materials that ask
// for it, selecting the outputs the program produces and recording each input's index in the engine handle.
// Each material that links cleanly gets a share of one SubstanceLinkedData; every failure is reported and
// marks the materials it concerns Broken.
//
// Runs under the procedural input mutex (ProceduralMaterial::GetInputMutex): the linker's UID callback reaches
// the material being pushed through one process-wide pointer.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Graphics/Procedural/ProceduralMaterial.h"

#include <cstdint>

class ProceduralTexture;
struct SubstanceLinkerHandle;

void PackSubstances(const core::vector<ProceduralMaterial*>& materials);
int ShuffleOutputs(SubstanceLinkerHandle* handle, const core::vector<ProceduralTexture*>& textures,
                   core::vector<SubstanceInput>& inputs);
void OnLinkerUIDChange(void* ignored, uint32_t kind, uint32_t previousUID, uint32_t newUID);
// The kit's pixel-format code of a texture format.
int GetSubstanceFormatCode(int textureFormat);
