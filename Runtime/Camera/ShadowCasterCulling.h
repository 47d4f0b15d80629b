#pragma once
// Shadow caster culling: which renderers can throw a shadow into the part of the view that receives shadows.
// The camera frustum, cut at the shadow distance, is extended towards the light (its planes that face away from
// the light dropped, silhouette-edge planes added) and the renderer scene is culled against that volume (or,
// for directional lights in scenes with occlusion data, the occlusion kit's caster query answers); candidates
// are filtered by cast-shadows flag, lightmapping, layer, layer cull distance and the light's own volume, turned
// into CasterEntry records with one CasterSlot per material that has a shadow caster pass, and assigned to the
// cascades they can reach.

#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>
#include <vector>

class Light;
struct SceneQuery;

struct CasterVolumePlanes
{
    Vector4f planes[10];
    int count = 0;
};

// One candidate list per renderer list of the scene query, compacted in place.
struct CasterCandidateLists
{
    std::vector<int> lists[5];
};

void BuildCasterVolume(const Vector4f cameraPlanes[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
                       float nearScale, float farScale, int lightType, const Vector3f& lightVector,
                       const bool skipPlane[6], CasterVolumePlanes& out);
// Adds the plane through the edge of camera planes a and b (running along c) and the light; false when none.
bool AddSilhouetteEdgePlane(int a, int b, int c, const Vector4f cameraPlanes[6], const Matrix4x4f& clipToWorld,
                            const Vector3f& cameraPosition, float nearScale, float farScale, int lightType,
                            const Vector3f& lightVector, CasterVolumePlanes& out);
void BuildCasterVolumeForLight(const Light& light, const CameraShadowScope& scope, CasterVolumePlanes& out);

struct CasterFilterContext
{
    const CameraShadowScope* scope = nullptr;
    bool excludeLightmapped = false;
    uint32_t layerMask = 0;
};
bool CasterPassesFilters(const CasterFilterContext& context, const RendererSlot& node, const AABB& worldBounds);

void GatherCasterCandidates(const Light& light, const CameraShadowScope& scope, bool excludeLightmapped,
                            CasterCandidateLists& out);
// Directional lights with occlusion data: the occlusion kit's caster query (OcclusionKit::QueryShadowCasters);
// false when it gives no answer (the caller then culls against the caster planes).
bool GatherCasterCandidatesOccluded(const SceneQuery& query, const Vector3f& towardsLight, CasterCandidateLists& out);

void BuildCasterEntries(const Light& light, const CameraShadowScope& scope, const SceneQuery& query,
                        const CasterCandidateLists& lists, dynamic_array<CasterEntry>& casters,
                        dynamic_array<CasterSlot>& parts, MinMaxAABB& casterBounds);
void AssignCastersToCascades(dynamic_array<CasterEntry>& casters, const CascadeFit* cascades, int cascadeCount,
                             const CameraShadowScope& scope, int projection, const Vector3f& lightDirection);
