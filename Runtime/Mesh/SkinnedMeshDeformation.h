#pragma once
// Processor skinning: one SkinJobRecord (Runtime/GfxDevice/SkinJobRecord.h) deformed into its destination,
// first by its active blend shapes, then by its bones.
//
//   no bones, no blend shapes   the source vertices copied
//   blend shapes                ApplyBlendShapes into a temporary copy, which is then skinned (or, without
//                               bones, copied to the destination)
//   bones                       the vector kernels of VectorKernels.h for 1, 2 or 4 bones per vertex, on the
//                               packed skinned layout (position; normal; tangent); tangents without normals
//                               take the scalar path, which deforms the positions alone
//
// Per vertex every path computes the blended matrix B = sum of weight x bone matrix over the vertex's
// influences (weights as stored, not renormalised), position' = B x (position, 1), normal' = B3x3 x normal,
// tangent' = (B3x3 x tangent.xyz, tangent.w); nothing is renormalised.
//
// A record whose influences name a bone outside 0 .. boneCount - 1 (its lowest and highest bone index) is not
// skinned: its source (blend-shaped when it has shapes) is copied. A stream whose stride is not the packed
// size of its channels goes through the scalar path with the record's offsets, so no kernel walks past the
// vertices. Only the record's destination is written, so records of different meshes run in parallel.

struct SkinJobRecord;

void DeformSkinnedMesh(SkinJobRecord& request);
// The job-scheduler entry: DeformSkinnedMesh on the SkinJobRecord; returns 0.
int DeformSkinnedMeshJob(void* skinJobRecord);
