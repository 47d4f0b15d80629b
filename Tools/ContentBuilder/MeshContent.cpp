/*
 * Generates the built-in shapes in code and stores them in a content file under fixed path ids.
 * Each shape function collects vertices and triangles in a MeshBuilder, which puts the corners in
 * front-face order by the vertex normals, and then copies the result into the mesh with WriteTo.
 * Sphere and capsule share BuildRings; cylinder side and plane use Grid directly. AddBuiltinMeshes
 * runs through a table of ids, names and shape functions.
 */
#include "Tools/ContentBuilder/MeshContent.h"

#include "Runtime/Mesh/Mesh.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kRadius = 0.5f;
// Steps of 15 degrees around the axis.
constexpr int kSegments = 24;
constexpr int kRings = 16;

// The four vertex arrays run in parallel, so one index means the same vertex in each. Vertices go
// in through Add, which keeps the lengths equal; pushing to one array alone would shift its data
// against the others.
struct MeshBuilder
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector4f> tangents;
    std::vector<Vector2f> uv;
    std::vector<uint32_t> indices;

    uint32_t Add(const Vector3f& p, const Vector3f& n, const Vector4f& t, const Vector2f& texCoord)
    {
        positions.push_back(p);
        normals.push_back(n);
        tangents.push_back(t);
        uv.push_back(texCoord);
        return static_cast<uint32_t>(positions.size() - 1);
    }

    // Front faces are clockwise seen from outside, which makes cross(b - a, c - a) point along the outward
    // normal; the corners are put in that order. Triangles of no area (at the poles) are left out.
    void Triangle(uint32_t a, uint32_t b, uint32_t c)
    {
        // The cross product's length is twice the area, and the limit applies to its square, so a
        // length below 0.000001 counts as no area. The three vertices must have been added before
        // this call.
        const Vector3f face = Cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (SqrMagnitude(face) < 1e-12f)
            return;
        // Only the sign matters, so the sum is not normalized. The quad's first triangle shows the
        // swap: its cross product is (0, 0, 1) while its normals point to -z, the dot product is
        // -3, and b and c change places. Wrong normals would therefore also turn the face round.
        const Vector3f outward = normals[a] + normals[b] + normals[c];
        if (Dot(face, outward) < 0.0f)
            std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }

    // A grid of (columns + 1) x (rows + 1) vertices made by vertex(column, row), two triangles per cell.
    template <class VertexFunction> void Grid(int columns, int rows, VertexFunction vertex)
    {
        // Lets a grid follow vertices already in the builder. The callback must add exactly one
        // vertex per call, or the index arithmetic below points to the wrong ones.
        const uint32_t first = static_cast<uint32_t>(positions.size());
        for (int row = 0; row <= rows; ++row)
            for (int column = 0; column <= columns; ++column)
                vertex(column, row);
        const uint32_t width = static_cast<uint32_t>(columns) + 1;
        for (uint32_t row = 0; row < static_cast<uint32_t>(rows); ++row)
            for (uint32_t column = 0; column < static_cast<uint32_t>(columns); ++column)
            {
                // With 24 columns the width is 25, so the cell at row 1, column 2 starts at first
                // + 27 and has its other corners at 28, 52 and 53 after first.
                const uint32_t i = first + row * width + column;
                Triangle(i, i + width, i + 1);
                Triangle(i + 1, i + width, i + width + 1);
            }
    }

    void WriteTo(Mesh& mesh) const
    {
        // Old content is cleared first, then positions go in ahead of the data that refers to
        // them. The bounds come last, when the geometry is complete.
        mesh.Clear(false);
        mesh.SetVertices(positions.data(), positions.size());
        mesh.SetNormals(normals.data(), normals.size());
        mesh.SetTangents(tangents.data(), tangents.size());
        mesh.SetUv(0, uv.data(), uv.size());
        mesh.SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, kMeshTopologyTriangles, 0);
        mesh.RecalculateBounds();
    }
};

// The direction around the y axis at angle phi, and the tangent following it.
Vector3f Around(float phi)
{
    // Angle 0 points along +x and a quarter turn along +z.
    return Vector3f(std::cos(phi), 0.0f, std::sin(phi));
}
Vector4f TangentAround(float phi)
{
    // The derivative of Around. The w of -1 sets the bitangent's side: at angle 0, cross(normal,
    // tangent) is (0, -1, 0), and times -1 it points up, the way v grows.
    return Vector4f(-std::sin(phi), 0.0f, std::cos(phi), -1.0f);
}

// One ring of a sphere-like surface: polar angle theta (0 at the top), its centre moved up by lift.
struct Ring
{
    float theta;
    float lift;
};

// Rings must be listed from bottom to top, at least two of them for any surface. The last column
// repeats the first one's position with u = 1 instead of 0, so the texture closes without running
// backwards across a segment. The height maps y to v: for the capsule, -1 gives 0 and 1 gives 1.
void BuildRings(MeshBuilder& b, const std::vector<Ring>& rings, float totalHeight)
{
    b.Grid(kSegments, static_cast<int>(rings.size()) - 1,
           [&](int column, int row)
           {
               const float u = static_cast<float>(column) / kSegments;
               const float phi = u * 2.0f * kPi;
               const Ring& ring = rings[static_cast<size_t>(row)];
               const Vector3f side = Around(phi) * std::sin(ring.theta);
               const Vector3f normal(side.x, std::cos(ring.theta), side.z);
               // The lift moves the position but not the normal.
               const Vector3f position = normal * kRadius + Vector3f(0.0f, ring.lift, 0.0f);
               b.Add(position, normal, TangentAround(phi), Vector2f(u, position.y / totalHeight + 0.5f));
           });
}
} // namespace

void BuildSphereMesh(Mesh& mesh)
{
    MeshBuilder b;
    std::vector<Ring> rings;
    // Counts down because theta is 0 at the top: r = 16 gives the bottom pole. At either pole a
    // whole ring falls on one point, and Triangle drops the flat half of those cells.
    for (int r = kRings; r >= 0; --r)
        rings.push_back(Ring{kPi * static_cast<float>(r) / kRings, 0.0f});
    BuildRings(b, rings, 2.0f * kRadius);
    b.WriteTo(mesh);
}

void BuildCapsuleMesh(Mesh& mesh)
{
    MeshBuilder b;
    std::vector<Ring> rings;
    // Eight steps per hemisphere give two sets of nine rings. Both equators have the same theta
    // and so the same normals, which shades the part between y = -0.5 and 0.5 as a straight
    // cylinder. The poles end up at -1 and 1.
    const int half = kRings / 2;
    for (int r = half; r >= 0; --r) // the lower hemisphere, from the bottom pole to its equator
        rings.push_back(Ring{kPi * 0.5f + kPi * 0.5f * static_cast<float>(r) / half, -0.5f});
    for (int r = half; r >= 0; --r) // the upper one; the step between the equators is the cylinder
        rings.push_back(Ring{kPi * 0.5f * static_cast<float>(r) / half, 0.5f});
    BuildRings(b, rings, 2.0f);
    b.WriteTo(mesh);
}

void BuildCylinderMesh(Mesh& mesh)
{
    MeshBuilder b;
    // The side alone, two units high. The caps get vertices of their own because their normals
    // point along y, which keeps the rim sharp.
    b.Grid(kSegments, 1,
           [&](int column, int row)
           {
               const float u = static_cast<float>(column) / kSegments;
               const float phi = u * 2.0f * kPi;
               const Vector3f normal = Around(phi);
               b.Add(normal * kRadius + Vector3f(0.0f, row == 0 ? -1.0f : 1.0f, 0.0f), normal, TangentAround(phi),
                     Vector2f(u, static_cast<float>(row)));
           });
    for (float y : {-1.0f, 1.0f})
    {
        const Vector3f normal(0.0f, y, 0.0f);
        const Vector4f tangent(1.0f, 0.0f, 0.0f, -1.0f);
        const uint32_t centre = b.Add(Vector3f(0.0f, y, 0.0f), normal, tangent, Vector2f(0.5f, 0.5f));
        const uint32_t first = static_cast<uint32_t>(b.positions.size());
        for (int s = 0; s < kSegments; ++s)
        {
            const float phi = static_cast<float>(s) / kSegments * 2.0f * kPi;
            const Vector3f d = Around(phi);
            b.Add(d * kRadius + Vector3f(0.0f, y, 0.0f), normal, tangent,
                  Vector2f(0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f));
        }
        // The remainder closes the circle: segment 23 joins back to the first rim vertex. No
        // doubled seam vertex is needed, as the cap's texture is laid flat over the disc. Both
        // caps use the same order here and Triangle turns the one that needs it.
        for (uint32_t s = 0; s < static_cast<uint32_t>(kSegments); ++s)
            b.Triangle(centre, first + s, first + (s + 1) % kSegments);
    }
    b.WriteTo(mesh);
}

void BuildPlaneMesh(Mesh& mesh)
{
    // Ten quads over ten units make each quad one unit wide, with 121 vertices in all, centred on
    // the origin and facing up.
    constexpr int kQuads = 10;
    constexpr float kSize = 10.0f;
    MeshBuilder b;
    b.Grid(kQuads, kQuads,
           [&](int column, int row)
           {
               const float u = static_cast<float>(column) / kQuads;
               const float v = static_cast<float>(row) / kQuads;
               b.Add(Vector3f((u - 0.5f) * kSize, 0.0f, (v - 0.5f) * kSize), Vector3f(0.0f, 1.0f, 0.0f),
                     Vector4f(1.0f, 0.0f, 0.0f, -1.0f), Vector2f(u, v));
           });
    b.WriteTo(mesh);
}

void BuildCubeMesh(Mesh& mesh)
{
    MeshBuilder b;
    // Six faces of four corners each, so that every face has its own normal and full texture square.
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f})
        {
            Vector3f n(0.0f, 0.0f, 0.0f), u(0.0f, 0.0f, 0.0f), v(0.0f, 0.0f, 0.0f);
            n[axis] = sign;
            // The two other axes follow in cyclic order: for axis 0, u runs along y and v along z.
            // Both signs of an axis share them, so one of the two faces comes out mirrored and
            // Triangle corrects it.
            u[(axis + 1) % 3] = 1.0f;
            v[(axis + 2) % 3] = 1.0f;
            const uint32_t first = static_cast<uint32_t>(b.positions.size());
            for (int corner = 0; corner < 4; ++corner)
            {
                // Corners go round the square as (0,0), (1,0), (1,1), (0,1), so the two triangles
                // below share the diagonal from the first to the third.
                const float a = (corner == 1 || corner == 2) ? 1.0f : 0.0f;
                const float c = corner >= 2 ? 1.0f : 0.0f;
                b.Add(n * 0.5f + u * (a - 0.5f) + v * (c - 0.5f), n, Vector4f(u, -1.0f), Vector2f(a, c));
            }
            b.Triangle(first, first + 1, first + 2);
            b.Triangle(first, first + 2, first + 3);
        }
    b.WriteTo(mesh);
}

void BuildQuadMesh(Mesh& mesh)
{
    MeshBuilder b;
    const Vector3f normal(0.0f, 0.0f, -1.0f);
    const Vector4f tangent(1.0f, 0.0f, 0.0f, -1.0f);
    // One-sided, facing -z, with the texture's origin at the lower left.
    const uint32_t first = b.Add(Vector3f(-0.5f, -0.5f, 0.0f), normal, tangent, Vector2f(0.0f, 0.0f));
    b.Add(Vector3f(0.5f, -0.5f, 0.0f), normal, tangent, Vector2f(1.0f, 0.0f));
    b.Add(Vector3f(0.5f, 0.5f, 0.0f), normal, tangent, Vector2f(1.0f, 1.0f));
    b.Add(Vector3f(-0.5f, 0.5f, 0.0f), normal, tangent, Vector2f(0.0f, 1.0f));
    b.Triangle(first, first + 1, first + 2);
    b.Triangle(first, first + 2, first + 3);
    b.WriteTo(mesh);
}

// Each level multiplies the 20 triangles by four, so 2 levels give 320 and 0 leaves the plain
// icosahedron. The radius is 1, not kRadius.
void BuildIcosphereMesh(Mesh& mesh, int subdivisions)
{
    // The twelve corners of the icosahedron on the unit sphere, then each triangle split into four per level.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vector3f> corners = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                     {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (Vector3f& corner : corners)
        corner = Normalize(corner);
    std::vector<uint32_t> faces = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                                   4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                                   6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    for (int level = 0; level < subdivisions; ++level)
    {
        std::vector<uint32_t> finer;
        auto middle = [&corners](uint32_t a, uint32_t b)
        {
            // Normalizing lifts the edge's midpoint onto the sphere. A new corner is made on each
            // call, so an edge shared by two triangles gets two equal midpoints: two levels end
            // with 12 + 60 + 240 = 312 corners.
            corners.push_back(Normalize(corners[a] + corners[b]));
            return static_cast<uint32_t>(corners.size() - 1);
        };
        for (size_t f = 0; f < faces.size(); f += 3)
        {
            const uint32_t a = faces[f], b = faces[f + 1], c = faces[f + 2];
            const uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
            // Three triangles at the old corners and one in the middle, in the winding of the old
            // triangle.
            finer.insert(finer.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        faces = std::move(finer);
    }
    MeshBuilder b;
    for (const Vector3f& p : corners)
    {
        const float phi = std::atan2(p.z, p.x);
        // On a unit sphere the position is its own normal. The angle runs from -pi to pi, which
        // maps to u from 0 to 1; a point on +x gets 0.5.
        b.Add(p, p, TangentAround(phi), Vector2f(phi / (2.0f * kPi) + 0.5f, p.y * 0.5f + 0.5f));
    }
    for (size_t f = 0; f < faces.size(); f += 3)
        b.Triangle(faces[f], faces[f + 1], faces[f + 2]);
    b.WriteTo(mesh);
}

void BuildPyramidMesh(Mesh& mesh)
{
    // Apex at the origin, the square base at z = 1 from -1 to 1: a spot light's cone fits inside once x and y
    // are scaled by range / cot(half angle) and z by the range. Flat faces, three or four corners each.
    const Vector3f apex(0.0f, 0.0f, 0.0f);
    const Vector3f base[4] = {{-1.0f, -1.0f, 1.0f}, {1.0f, -1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {-1.0f, 1.0f, 1.0f}};
    MeshBuilder b;
    // The corners' cross product points outwards on a front face, as on the other built-in shapes.
    auto face = [&b](const Vector3f* corners, int count)
    {
        Vector3f centre(0.0f, 0.0f, 0.0f);
        for (int i = 0; i < count; ++i)
            centre += corners[i];
        centre = centre / static_cast<float>(count);
        Vector3f normal = Normalize(Cross(corners[1] - corners[0], corners[2] - corners[0]));
        // Compares the normal with the direction from an inner point, (0, 0, 0.5), to the face's
        // centre. For the first side the cross product points to (0, 1, 1), the direction is about
        // (0, -0.67, 0.17), the dot product is negative, and the normal is turned to (0, -1, -1)
        // before scaling.
        const bool outwards = Dot(normal, centre - Vector3f(0.0f, 0.0f, 0.5f)) > 0.0f;
        if (!outwards)
            normal = -normal;
        const Vector3f edge = Normalize(corners[1] - corners[0]);
        const uint32_t first = b.Add(corners[0], normal, Vector4f(edge.x, edge.y, edge.z, -1.0f), Vector2f(0.0f, 0.0f));
        for (int i = 1; i < count; ++i)
            b.Add(corners[i], normal, Vector4f(edge.x, edge.y, edge.z, -1.0f),
                  Vector2f(i == 1 || i == 2 ? 1.0f : 0.0f, i >= 2 ? 1.0f : 0.0f));
        // A fan from the first corner: one triangle for a side, two for the base.
        for (uint32_t i = 1; i + 1 < static_cast<uint32_t>(count); ++i)
        {
            if (outwards)
                b.Triangle(first, first + i, first + i + 1);
            else
                b.Triangle(first, first + i + 1, first + i);
        }
    };
    for (int side = 0; side < 4; ++side)
    {
        // The remainder pairs the last base corner with the first, closing the fourth side.
        const Vector3f corners[3] = {apex, base[side], base[(side + 1) % 4]};
        face(corners, 3);
    }
    face(base, 4);
    b.WriteTo(mesh);
}

bool AddBuiltinMeshes(ContentSession& session, ContentFile& file)
{
    struct BuiltinMesh
    {
        int32_t pathID;
        const char* name;
        void (*build)(Mesh&);
    };
    // The meshes are created in this order, which is not the order of the ids. Entries that share
    // a function still become separate meshes. The two lambdas capture nothing, so they convert to
    // plain function pointers while fixing the number of subdivisions.
    const BuiltinMesh meshes[] = {
        {10200, "Sphere", &BuildSphereMesh},
        {10203, "Cylinder", &BuildCylinderMesh},
        {10204, "Plane", &BuildPlaneMesh},
        {10205, "Capsule", &BuildCapsuleMesh},
        {10202, "Cube", &BuildCubeMesh},
        {10206, "New-Cylinder", &BuildCylinderMesh},
        {10207, "New-Sphere", &BuildSphereMesh},
        {10208, "New-Capsule", &BuildCapsuleMesh},
        {10209, "New-Plane", &BuildPlaneMesh},
        {10210, "Quad", &BuildQuadMesh},
        {10211, "icosphere", [](Mesh& mesh) { BuildIcosphereMesh(mesh, 2); }},
        {10212, "icosahedron", [](Mesh& mesh) { BuildIcosphereMesh(mesh, 0); }},
        {10213, "pyramid", &BuildPyramidMesh},
    };
    for (const BuiltinMesh& description : meshes)
    {
        Mesh* mesh = session.Create<Mesh>();
        if (mesh == nullptr)
            return false;
        mesh->SetName(description.name);
        description.build(*mesh);
        // The first failure ends the work, and meshes added before it stay in the file.
        if (!file.AddWithPathID(description.pathID, *mesh))
            return false;
    }
    return true;
}
