#pragma once
// Geometry helpers of the navigation core. Points are 3 x f32 with y up; "2D" means x and z with y ignored.
// Polygons are arrays of points (count at most 6); edge j runs from vertex j to vertex j + 1, the last back
// to vertex 0. Arithmetic is f32 as written (no contraction), so results are reproducible bit for bit.

// The point of triangle abc nearest to p (3D).
void closestPointOnTriangle(float* out, const float* p, const float* a, const float* b, const float* c);
// True and the height of the triangle's plane under p when p lies over the triangle (2D), up to 1e-4 of the
// barycentric weights outside it; otherwise false and the height is not written.
bool heightOnTriangle(const float* p, const float* a, const float* b, const float* c, float* outHeight);
// Squared 2D distance from p to segment s-e; outT the parameter of the nearest point (0 for s == e).
float pointSegmentDistanceSq2D(const float* p, const float* s, const float* e, float* outT);
// Inside or on the border of a convex polygon.
bool pointInConvexPoly2D(const float* p, const float* verts, int count);
// True when p lies inside (crossing test); per edge the squared distance and the parameter.
bool pointPolyEdgeDistances2D(const float* p, const float* verts, int count, float* outDistances, float* outParameters);
// True when segment start-end meets the convex polygon; the segment parameters where it enters and leaves and
// the edges it crosses there (-1 when it starts or ends inside). The outputs are written in every case.
bool clipSegmentByConvexPoly2D(const float* start, const float* end, const float* verts, int count, float* outTMin,
                               float* outTMax, int* outEntryEdge, int* outExitEdge);
// True when two convex polygons overlap by more than 1e-4; touching along an edge is no overlap.
bool convexPolysOverlap2D(const float* polyA, int countA, const float* polyB, int countB);
// The range of the dot products of the vertices with the 2D axis (x, z).
void projectPolyOnAxis2D(const float* axis, const float* verts, int count, float* outMin, float* outMax);
