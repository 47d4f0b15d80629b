#pragma once
// Terrain fixtures made in code (the project has no terrain editor): TerrainData assets with a heightmap of
// rolling hills (33 x 33 or 513 x 513 samples), its patch errors and minimum and maximum patch heights computed
// here, splat layers with solid-coloured layer textures and alpha maps that share the weight across them,
// texture and mesh detail layers with patches, and tree prototypes with trees. The terrain tests and the
// terrain sample share it.
//
// The patch error of this writer: the largest height difference (world units) between a patch's samples and
// the surface its corner-step grid (every 2^level samples) interpolates; 0 for level 0.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class GameObject;
class Material;
class Mesh;
class Object;
class TerrainData;
class Texture2D;

struct TerrainFixtureOptions
{
    const char* name = "Terrain Fixture";
    int levels = 1;                               // 1: 33 x 33 samples, 5: 513 x 513
    Vector3f scale = Vector3f(2.0f, 20.0f, 2.0f); // sample step along x, full height, sample step along z
    int splatLayers = 2;
    int splatTextureSize = 8;    // side of each solid-coloured layer texture
    int alphamapResolution = 16; // side of each alpha map
    int baseMapResolution = 16;
    bool writeAlphaTextures = true; // false leaves the list empty (the asset makes them when awoken)
    // Detail layers: a billboard grass texture, a waving grass texture and a vertex-lit mesh (a small
    // pyramid), and, when set, a mesh layer whose renderer has two materials (it contributes nothing).
    bool details = true;
    bool twoMaterialMeshLayer = false;
    int detailPatchCount = 2;   // patches along each side
    int detailPatchSamples = 8; // cells along each side of a patch
    int detailCount = 3;        // objects per cell where a layer grows
    bool preloadAtlas = true;   // the detail textures on the preload list
    int treePrototypes = 1;
    int trees = 4;
    // Tree prototypes as drawable prefabs: a tree mesh of two submeshes (trunk, crown), a mesh renderer of
    // two materials ("Tree Bark" and "Tree Leaves", without a shader: the caller gives them one) and, when
    // set, a capsule collider around the trunk. Without it the prefabs are bare game objects.
    bool treeMeshes = false;
    bool treeColliders = false;
    // Trees on a jittered grid over the whole terrain, standing on the ground; else on the diagonal.
    bool treesOnGround = false;
};

struct TerrainFixture
{
    TerrainData* terrain = nullptr;
    // Every object made, the terrain first; each is live (a run-time object) until the caller destroys it.
    core::vector<Object*> objects;
};

// Height sample (0 to 32766) of the fixture's hills at grid point (x, z) of a grid of that side.
int16_t TerrainFixtureHeight(int x, int z, int side);

// The two-submesh tree of the drawable prototypes: a six-sided trunk (submesh 0) 0.5 wide and 2 high under
// an eight-sided cone crown (submesh 1) 3.2 wide from 1.5 to 6 high, standing on the origin.
Mesh* MakeTreeMesh();

// Fills the heightmap's patch errors and minimum and maximum patch heights from its samples.
void ComputeTerrainPatchData(TerrainData& terrain);

TerrainFixture MakeTerrainFixture(const TerrainFixtureOptions& options);

// The fixture's objects as one serialized file (path IDs in the order of objects, from 1); false with the
// reason in error.
bool WriteTerrainFixtureFile(const TerrainFixture& fixture, const core::string& path, core::string* error);
bool WriteTerrainFixtureBytes(const TerrainFixture& fixture, core::vector<uint8_t>& bytes, core::string* error);
