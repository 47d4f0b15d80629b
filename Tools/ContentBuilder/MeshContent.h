#pragma once
// The built-in meshes of "zorva default resources" that are made here, in code: "Sphere.fbx" (10200),
// "Cylinder.fbx" (10203), "Plane.fbx" (10204), "Capsule.fbx" (10205), the primitives' "Cube.fbx" (10202),
// "New-Cylinder.fbx" (10206), "New-Sphere.fbx" (10207), "New-Capsule.fbx" (10208), "New-Plane.fbx" (10209) and
// "Quad.fbx" (10210), and the light shapes "icosphere.fbx" (10211), "icosahedron.fbx" (10212) and "pyramid.fbx"
// (10213). Each has
// positions, normals,
// tangents and one set of texture coordinates, one submesh of triangles whose front faces are clockwise seen
// from outside, and is written through the mesh's own transfer (uncompressed).
//   Sphere    radius 0.5 around the origin, 24 segments around by 16 rings
//   Cylinder  radius 0.5, from y = -1 to y = 1, 24 segments, with flat caps
//   Plane     10 x 10 in the x-z plane facing +y, 10 x 10 quads, texture coordinates 0 to 1
//   Capsule   radius 0.5, height 2 along y: two hemispheres joined by a cylinder of height 1
//   New-*     the same shapes as the four above
//   Cube      1 x 1 x 1 around the origin, four corners per face
//   Quad      1 x 1 in the x-y plane facing -z
//   icosphere the icosahedron split twice (320 triangles) on the unit sphere; icosahedron unsplit (20)
//   pyramid   apex at the origin, square base at z = 1 from -1 to 1 in x and y (a spot light's shape)

class ContentFile;
class ContentSession;
class Mesh;

// Adds the meshes at their identifiers. False when a mesh cannot be made.
bool AddBuiltinMeshes(ContentSession& session, ContentFile& file);

// The shapes on their own (for the tests): fill an empty mesh.
void BuildSphereMesh(Mesh& mesh);
void BuildCylinderMesh(Mesh& mesh);
void BuildPlaneMesh(Mesh& mesh);
void BuildCapsuleMesh(Mesh& mesh);
void BuildCubeMesh(Mesh& mesh);
void BuildQuadMesh(Mesh& mesh);
// The unit icosahedron, each triangle split into four subdivisions times.
void BuildIcosphereMesh(Mesh& mesh, int subdivisions);
void BuildPyramidMesh(Mesh& mesh);
