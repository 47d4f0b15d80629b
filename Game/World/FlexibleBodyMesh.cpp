/*
 * Draws a bending body as a flat textured strip whose centre line is recomputed on each
 * FrameUpdate. Initialise has to run first, because it creates the mesh and the arrays that the
 * later steps fill. FrameUpdate shapes the line as a wave or as a Bezier curve, records the head
 * in the trail, steps the texture cell and passes the line to BuildMesh. On the ground the line
 * follows the trail of past head positions. AirborneUpdate switches to a free curve, and
 * GroundedUpdate turns that curve back into a trail. The flag followingTrail tells which of the
 * two holds, and with it whether controlPoints are world positions or offsets from the body.
 */
#include "Game/World/FlexibleBodyMesh.h"

#include "Game/Flow/FlowText.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerSkier.h"
#include "Game/Player/Skier.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Game/World/WorldConstants.h"
#include "Game/World/WorldMeshSupport.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/GizmosAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

using ZorvaEngine::Mathf;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Rect;
using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

namespace
{
// The smallest positive float: any jump input above it bends the body for a charge.
constexpr float kSmallestPositive = 1.401298e-45f;
const Vector3 kZAxis(0.0f, 0.0f, 1.0f);
const Vector3 kXAxis(1.0f, 0.0f, 0.0f);
const Vector3 kZero(0.0f, 0.0f, 0.0f);

// Turns the direction a quarter turn counter-clockwise in the x-y plane and drops z: (1, 0) gives
// (0, 1). Directions here mostly run towards the head, so for a body heading along +x the side
// points up.
Vector3 SideNormal(Vector3 d)
{
    return Vector3(-d.y, d.x, 0.0f);
}

// A missing curve counts as 0, which flattens whatever is multiplied by it.
float BodyCurveAt(ZorvaEngine::AnimationCurve* curve, float at)
{
    return curve != nullptr ? curve->Evaluate(at) : 0.0f;
}
} // namespace

// ---- Wake, enable, start ----

void FlexibleBodyMesh::Initialise()
{
    motor = get_gameObject()->GetComponent<CircleCollider>();
    bodyTransform = get_transform();
    // Only curves that were not set get a default. This one is 0 everywhere, so wave mode shows no
    // wave until a real shape is supplied, whatever the amplitude.
    if (waveShape == nullptr)
        waveShape = ZorvaEngine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 0.0f);
    if (waveAmplitudeBySpeed == nullptr)
        waveAmplitudeBySpeed = ZorvaEngine::AnimationCurve::Linear(0.0f, 0.0f, 20.0f, 1.0f);
    if (waveFalloff == nullptr)
        waveFalloff = ZorvaEngine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);

    // The sheet is row-major; a wrap goes back to the sheet's corner, not to the first cell.
    const int32_t count = std::max(0, cellCount);
    cells = worldmesh::NewArray<Rect>(count);
    // Example: a first cell at (0, 0) sized 0.25 by 0.5 gives x = 0, 0.25, 0.5 and 0.75. The next
    // x + width would be 1.25, so x returns to 0 and y becomes 0.5. After the eighth cell y +
    // height would be 1.5, so y returns to 0 as well.
    Rect r = firstCell;
    for (int32_t i = 0; i < count; ++i)
    {
        (*cells)[i] = r;
        r.set_x(r.get_x() + r.get_width());
        if (r.get_x() + r.get_width() > 1.0f)
        {
            r.set_x(0.0f);
            r.set_y(r.get_y() + r.get_height());
            if (r.get_y() + r.get_height() > 1.0f)
                r.set_y(0.0f);
        }
    }
    cellIndex = 0;

    auto* filter = get_gameObject()->GetComponent<ZorvaEngine::MeshFilter>();
    // A mesh already on the filter is reused and emptied below; a new one is made and named only
    // when there is none.
    mesh = worldmesh::IsLive(filter) ? filter->get_sharedMesh() : nullptr;
    if (!worldmesh::IsLive(mesh))
    {
        mesh = ZorvaEngine::Mesh::Create();
        mesh->set_name(flowtext::Str(flowtext::Utf8(get_gameObject()->get_name()) + WorldConstants::kBodyMeshSuffix));
        if (worldmesh::IsLive(filter))
            filter->set_sharedMesh(mesh);
    }
    // n segments need n + 1 points. Each point becomes two vertices and each segment two
    // triangles, hence 2 * (n + 1) vertices and 6 * n indices. These sizes stay fixed, so raising
    // segments later does not enlarge the mesh.
    const int32_t n = std::max(0, segments);
    points = worldmesh::NewArray<Vector3>(n + 1);
    segmentLengths = worldmesh::NewArray<float>(n + 1);
    mesh->Clear();
    mesh->MarkDynamic();
    vertices = worldmesh::NewArray<Vector3>(2 * (n + 1));
    uvs = worldmesh::NewArray<Vector2>(2 * (n + 1));
    triangles = worldmesh::NewArray<int32_t>(6 * n);
}

void FlexibleBodyMesh::OnEnable()
{
    // Enabling puts the body back into trail mode and discards a length changed while it ran.
    followingTrail = true;
    length = baseLength;
}

void FlexibleBodyMesh::Start()
{
    player = get_gameObject()->GetComponent<PlayerSkier>();
    // Without a live power-up powerUpTransform is not assigned here, and ShapeAlongTrail skips
    // placing an unset one.
    if (worldmesh::IsLive(player) && worldmesh::IsLive(player->powerUp))
        powerUpTransform = player->powerUp->get_transform();
}

void FlexibleBodyMesh::Update()
{
    // This is the world rotation, so a turning parent does not turn the body either.
    if (lockRotation)
        get_transform()->set_rotation(Quaternion::get_identity());
}

// ---- Helpers ----

Vector3 FlexibleBodyMesh::CubicBezier(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t)
{
    // The four weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125. The curve
    // meets p0 at t = 0 and p3 at t = 1, while p1 and p2 only pull on it.
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

Vector3 FlexibleBodyMesh::RotateAbout(Vector3 point, Vector3 pivot, float angle, Vector3 axis)
{
    // The angle is in degrees. Scaling the axis into Euler angles equals a turn about that axis
    // only for a coordinate axis, and the callers here pass z.
    return pivot + Quaternion::Euler(axis * angle) * (point - pivot);
}

// Takes and returns a point in the body's local space but tests it in world space. With an anchor,
// a lifted point is pulled back to its old distance from the anchor, so the body bends instead of
// stretching. The point comes back unchanged if there is no live world or no ground below it.
Vector3 FlexibleBodyMesh::ClampAboveGround(Vector3 point, const Vector3* anchor)
{
    ZorvaEngine::Transform* own = get_transform();
    Vector3 w = own->TransformPoint(point);
    CircleCollider* playerMotor = worldmesh::IsLive(player) ? player->GetMotor() : nullptr;
    // The terrain is the one the player's motor is on; -1 stands for no motor and fails the range
    // test below.
    const int32_t index = playerMotor != nullptr ? playerMotor->worldIndex : -1;
    TerrainWorld* world = index >= 0 && index < static_cast<int32_t>(TerrainWorld::instances.size())
                              ? TerrainWorld::instances[static_cast<size_t>(index)]
                              : nullptr;
    if (!worldmesh::IsLive(world))
        return point;
    float groundY = 0.0f;
    Vector3 normal;
    if (!world->SampleGroundBelow(w, groundY, normal))
        return point;
    const float margin = (motor != nullptr ? motor->radius : 0.0f) * 0.9f;
    // Example: ground at 2, point at 1.5 and radius 0.5 give a margin of 0.45 and a lift of 0.95,
    // which puts the point at 2.45. A point already above the margin gets a lift of 0 or less and
    // stays put.
    const float lift = groundY - w.y + margin;
    if (lift > 0.0f)
    {
        Vector3 a;
        float keep = 0.0f;
        if (anchor != nullptr)
        {
            a = own->TransformPoint(*anchor);
            // Measured before the lift, since lifting changes this distance.
            keep = Vector3::Distance(w, a);
        }
        w.y += lift;
        if (anchor != nullptr)
            w = a + (w - a).get_normalized() * keep;
    }
    return own->InverseTransformPoint(w);
}

void FlexibleBodyMesh::TrimTrailOlderThan(int32_t k)
{
    // Index 0 is the oldest entry. Two entries older than k are kept: for k = 10 eight are dropped
    // and entry 10 becomes entry 2. With k at 2 or less nothing goes.
    const int32_t drop = std::min(k - 2, static_cast<int32_t>(trail.size()));
    if (drop > 0)
        trail = std::vector<Vector3>(trail.begin() + drop, trail.end());
}

// ---- The frame update ----

void FlexibleBodyMesh::FrameUpdate()
{
    ZorvaEngine::Transform* own = get_transform();
    const Vector3 p = own->get_position();
    // Too short a trail is replaced by three points spread over the base length, so that the
    // backward walk has gaps to measure.
    if (trail.size() < 3)
    {
        const Vector3 half = own->get_right() * (baseLength * 0.5f);
        trail = {p + half, p, p - half};
    }
    const Vector3 h = own->get_position();
    if (followingTrail)
        controlPoints[0] = h;
    // Any other shapeMode leaves the points as they were, and the mesh is built from them again.
    if (shapeMode == 0)
        ShapeAsWave(h);
    else if (shapeMode == 1)
        ShapeAlongTrail(h);
    // Recorded after shaping, so the walk above starts at the present head and meets the previous
    // frame's entry first. In the air this is an offset from the body, not a world position;
    // GroundedUpdate replaces the whole trail on landing.
    trail.push_back(controlPoints[0]);
    const float now = ZorvaEngine::Time::get_timeSinceLevelLoad();
    // A rate of 0 or less stops the animation and keeps the division from being reached. At most
    // one cell is advanced per call, however much time has passed.
    if (cellsPerSecond > 0 && lastCellTime + 1.0f / static_cast<float>(cellsPerSecond) < now)
    {
        ++cellIndex;
        lastCellTime = now;
        if (cells == nullptr || cellIndex >= cells->GetLength())
            cellIndex = 0;
    }
    BuildMesh(points, segmentLengths, totalLength);
}

// Finds the control points by walking the trail back from the head, samples the Bezier curve into
// points, and places the attached parts while the running length passes their distances.
void FlexibleBodyMesh::ShapeAlongTrail(Vector3 h)
{
    ZorvaEngine::Transform* own = get_transform();
    Vector3* P = controlPoints;
    if (followingTrail)
    {
        const float d1 = length * firstControlFraction;
        const float d2 = length * secondControlFraction;
        P[1] = P[2] = kZero;
        bool found1 = false;
        bool found2 = false;
        float acc = 0.0f;
        Vector3 prev = h;
        int32_t k = static_cast<int32_t>(trail.size()) - 1;
        int32_t stoppedAt = 0;
        for (; k >= 0; --k)
        {
            const Vector3 cur = trail[static_cast<size_t>(k)];
            // acc is the path length from the head back to this entry. An entry usually lies past
            // the wanted distance, so the point is set back towards the head by the excess: with
            // d1 = 1 and entries 0.6 apart, acc is 1.2 at the second entry and P[1] lies 0.2
            // before it.
            acc += Vector3::Distance(prev, cur);
            const Vector3 back = (prev - cur).get_normalized();
            if (acc > d1 && !found1)
            {
                P[1] = cur + back * (acc - d1);
                found1 = true;
            }
            if (acc > d2 && !found2)
            {
                P[2] = cur + back * (acc - d2);
                found2 = true;
            }
            if (acc > length)
            {
                P[3] = cur + back * (acc - length);
                stoppedAt = k;
                break;
            }
            prev = cur;
        }
        // stoppedAt stays 0 when the trail is shorter than the body, and then nothing is trimmed.
        TrimTrailOlderThan(stoppedAt);
    }

    const int32_t n = std::max(1, segments);
    const float step = 1.0f / static_cast<float>(n);
    float t = 0.0f;
    totalLength = 0.0f;
    int32_t nextPart = 0;
    bool seatPlaced = !worldmesh::IsLive(seat);
    bool powerUpPlaced = !worldmesh::IsLive(powerUpTransform);
    const int32_t partCount = spacedParts != nullptr ? spacedParts->GetLength() : 0;
    Vector3 Q[4];
    // The curve is sampled in local space, because the mesh vertices are local. Airborne control
    // points are already offsets from a body with no rotation and need no conversion.
    for (int32_t k = 0; k < 4; ++k)
        Q[k] = followingTrail ? own->InverseTransformPoint(P[k]) : P[k];
    // ShapeAsWave may have left a shorter points array, and segments may have changed since
    // Initialise, so the array's own length is a limit too.
    const int32_t count = points != nullptr ? std::min(segments + 1, points->GetLength()) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        (*points)[i] = CubicBezier(Q[0], Q[1], Q[2], Q[3], t);
        t += step;
        const float len = i == 0 ? 0.0f : Vector3::Distance((*points)[i - 1], (*points)[i]);
        totalLength += len;
        (*segmentLengths)[i] = len;
        if (i == 0)
            continue;
        const Vector3 a = own->TransformPoint((*points)[i - 1]);
        const Vector3 b = own->TransformPoint((*points)[i]);
        const Vector3 dir = (a - b).get_normalized();
        const Vector3 side = SideNormal(dir);
        if (!seatPlaced)
        {
            // Example: with seatPlacement.x = 1.2 and a segment ending at length 1.5, over is 0.3
            // and the seat goes 0.3 back from b towards the head. The y part shifts it sideways
            // and z rolls it in degrees. The flag keeps later segments from moving it again.
            const float over = totalLength - seatPlacement.x;
            if (over > 0.0f)
            {
                ZorvaEngine::Transform* st = seat->get_transform();
                st->set_rotation(Quaternion::LookRotation(kZAxis, side) *
                                 Quaternion::AngleAxis(seatPlacement.z, kZAxis));
                st->set_position(b + dir * over + side * seatPlacement.y);
                seatPlaced = true;
            }
        }
        if (!powerUpPlaced)
        {
            const float over = totalLength - powerUpPlacement.x;
            if (over > 0.0f)
            {
                powerUpTransform->set_position(b + dir * over + side * powerUpPlacement.y);
                powerUpPlaced = true;
            }
        }
        if (nextPart < partCount)
        {
            // Part number nextPart belongs at spacedStart.x + spacing * nextPart along the body; v
            // is negative once the line has passed that spot. With start 0.3 and spacing 0.5, part
            // 2 belongs at 1.3; at length 1.5 v is -0.2, so subtracting dir * v moves 0.2 towards
            // the head. One segment places at most one part, and an empty slot still uses up its
            // position.
            const float v = spacing * static_cast<float>(nextPart) + spacedStart.x - totalLength;
            if (v < 0.0f)
            {
                if (ZorvaEngine::Component* part = (*spacedParts)[nextPart]; worldmesh::IsLive(part))
                {
                    part->get_transform()->set_position(b - dir * v);
                    part->get_transform()->set_right(dir);
                }
                ++nextPart;
            }
        }
    }
    if (count < 3)
        return;
    // The head takes its direction across two segments, the tail from the last one alone. Both
    // directions point out of the body, so the tail is reversed to face the same way as the head.
    PlaceEnd(head, (*points)[2], (*points)[0], headOffset, headTurnRate, false);
    PlaceEnd(tail, (*points)[count - 2], (*points)[count - 1], tailOffset, tailTurnRate, true);
}

void FlexibleBodyMesh::PlaceEnd(ZorvaEngine::Component* part, Vector3 localFrom, Vector3 localTo, Vector3 offset,
                                float turnRate, bool reversed)
{
    if (!worldmesh::IsLive(part))
        return;
    ZorvaEngine::Transform* own = get_transform();
    ZorvaEngine::Transform* pt = part->get_transform();
    const Vector3 d = own->TransformDirection((localTo - localFrom).get_normalized());
    // The offset is given as if the body end pointed along +x: an x of 0.2 moves the part 0.2
    // beyond the end.
    pt->set_position(own->TransformPoint(localTo) + Quaternion::FromToRotation(kXAxis, d) * offset);
    const Vector3 right = reversed ? d * -1.0f : d;
    // A positive rate eases the turn over several frames, while 0 or less snaps to the direction
    // at once.
    if (turnRate > 0.0f)
        pt->set_right(Vector3::Slerp(pt->get_right(), right, turnRate * ZorvaEngine::Time::get_deltaTime()));
    else
        pt->set_right(right);
}

// Resamples the trail into evenly spaced points from the head back, shifts each along the body's
// up axis by the wave, and rebuilds points and segmentLengths at the size that results. Only seat,
// head and tail are placed in this mode.
void FlexibleBodyMesh::ShapeAsWave(Vector3 h)
{
    ZorvaEngine::Transform* own = get_transform();
    const int32_t n = std::max(1, segments);
    const float step = length / static_cast<float>(n);
    float threshold = step;
    float acc = 0.0f;
    Vector3 prev = h;
    std::vector<Vector3> line = {own->InverseTransformPoint(h)};
    const bool playing = ZorvaEngine::Application::get_isPlaying();
    float amplitude = 2.0f;
    if (playing)
    {
        std::string scene = flowtext::Utf8(ZorvaEngine::Application::get_loadedLevelName());
        std::transform(scene.begin(), scene.end(), scene.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // Level names are lower-cased first, so their capitals do not matter. Elsewhere the
        // amplitude follows the horizontal speed, and without a motor it stays 2.
        if (scene == WorldConstants::kFixedWaveScene)
            amplitude = 0.25f;
        else if (motor != nullptr)
            amplitude = BodyCurveAt(waveAmplitudeBySpeed, motor->velocity.x);
    }
    int32_t k = static_cast<int32_t>(trail.size()) - 1;
    int32_t stoppedAt = 0;
    bool stopped = false;
    while (k >= 0 && !stopped)
    {
        const Vector3 cur = trail[static_cast<size_t>(k)];
        acc += Vector3::Distance(prev, cur);
        if (acc > threshold)
        {
            const float over = acc - threshold;
            const Vector3 w = cur + (prev - cur).get_normalized() * over;
            prev = w;
            if (playing)
            {
                // The phase moves with time and with the body's x position, so the wave travels
                // even when the body stands still. The falloff is read from 0 near the head to 1
                // at the tail; the default curve therefore keeps the head calm and lets the tail
                // swing most.
                const float phase = length - threshold + 0.15f * own->get_position().x + ZorvaEngine::Time::get_time();
                const float falloff = BodyCurveAt(waveFalloff, length != 0.0f ? threshold / length : 0.0f);
                const Vector3 sample = w + own->get_up() * (amplitude * BodyCurveAt(waveShape, phase) * falloff);
                line.push_back(own->InverseTransformPoint(sample));
            }
            else
                line.push_back(own->InverseTransformPoint(w));
            // The walk resumes from the point just placed, with k unchanged, so a long gap between
            // two trail entries can yield several points.
            acc = threshold;
            // The quarter step absorbs rounding at the end. With length 4 and 4 segments the
            // points fall at 1, 2, 3 and 4; at 4 the test 4.25 < 4 fails and the walk ends, which
            // with the head makes five points.
            if (threshold + 0.25f * step < length)
                threshold += step; // the same entry again
            else
            {
                stoppedAt = k;
                stopped = true;
            }
            continue;
        }
        prev = cur;
        --k;
    }
    if (stoppedAt > 2)
        TrimTrailOlderThan(stoppedAt);
    // At most segments + 1 points, so the mesh arrays stay large enough.
    if (static_cast<int32_t>(line.size()) > n + 1)
        line.resize(static_cast<size_t>(n + 1));
    const int32_t count = static_cast<int32_t>(line.size());
    points = worldmesh::NewArray<Vector3>(count);
    segmentLengths = worldmesh::NewArray<float>(count);
    totalLength = 0.0f;
    const Vector3 base = own->get_localPosition();
    bool seatPlaced = !worldmesh::IsLive(seat);
    bool headPlaced = !worldmesh::IsLive(head);
    bool tailPlaced = !worldmesh::IsLive(tail);
    // Sets a part once, at the first segment whose end lies beyond placement.x. Here headOffset
    // and tailOffset mean distance along the body, sideways shift and roll, whereas PlaceEnd reads
    // them as an offset from the end. Results are local positions based on the body's own, which
    // suits parts under the same parent as an unrotated body.
    auto place = [&](ZorvaEngine::Component* part, Vector3 placement, bool& placed, int32_t i)
    {
        if (placed)
            return;
        const float over = totalLength - placement.x;
        if (over <= 0.0f)
            return;
        const Vector3 dir = ((*points)[i - 1] - (*points)[i]).get_normalized();
        const Vector3 side = SideNormal(dir);
        ZorvaEngine::Transform* pt = part->get_transform();
        pt->set_localRotation(Quaternion::LookRotation(kZAxis, side) * Quaternion::AngleAxis(placement.z, kZAxis));
        pt->set_localPosition(base + (*points)[i] + dir * over + side * placement.y);
        placed = true;
    };
    for (int32_t i = 0; i < count; ++i)
    {
        (*points)[i] = line[static_cast<size_t>(i)];
        const float len = i == 0 ? 0.0f : Vector3::Distance((*points)[i - 1], (*points)[i]);
        (*segmentLengths)[i] = len;
        totalLength += len;
        if (i == 0)
            continue;
        place(seat, seatPlacement, seatPlaced, i);
        place(head, headOffset, headPlaced, i);
        place(tail, tailOffset, tailPlaced, i);
    }
}

// ---- The mesh ----

void FlexibleBodyMesh::BuildMesh(scripthost::ArrayOf<Vector3>* line, scripthost::ArrayOf<float>* lengths, float total)
{
    const int32_t count = line != nullptr ? line->GetLength() : 0;
    // The strip needs at least three points, so a shorter line is logged and the mesh keeps its
    // last shape.
    if (count <= 2)
    {
        ZorvaEngine::Debug::LogError(WorldConstants::kBodyTooShort);
        return;
    }
    if (cells == nullptr || cellIndex >= cells->GetLength() || vertices == nullptr || !worldmesh::IsLive(mesh))
        return;
    const Rect cell = (*cells)[cellIndex];
    const float x = cell.get_x(), y = cell.get_y(), w = cell.get_width(), hgt = cell.get_height();
    const float span = std::fabs((x + w) - x);
    const int32_t last = count - 1;
    // The vertex arrays have a fixed size, so points that do not fit are left out.
    const int32_t fit = std::min(count, vertices->GetLength() / 2);
    float cum = 0.0f;
    for (int32_t i = 0; i < fit; ++i)
    {
        const Vector3 p = (*line)[i];
        Vector3 d;
        float u = 0.0f;
        if (i == 0)
        {
            d = (p - (*line)[1]).get_normalized();
            u = x + w;
        }
        else if (i < last)
        {
            // Inner points take their direction from both neighbours, which spreads a bend over
            // the two segments that meet there.
            d = ((*line)[i - 1] - (*line)[i + 1]).get_normalized();
            cum += (*lengths)[i];
            // u runs from the cell's right edge at the head to its left edge at the tail, by
            // length and not by point number. For a cell at 0.25 with width 0.25, a quarter of the
            // way along gives 0.5 - 0.25 * 0.25 = 0.4375.
            u = (x + w) - (cum / total) * span;
        }
        else
        {
            d = ((*line)[last - 1] - p).get_normalized();
            u = x;
        }
        const Vector3 s = SideNormal(d) * width;
        (*vertices)[2 * i] = p + s;
        (*uvs)[2 * i] = Vector2(u, y + hgt);
        (*vertices)[2 * i + 1] = p - s;
        (*uvs)[2 * i + 1] = Vector2(u, y);
        if (i > 0 && 6 * i <= triangles->GetLength())
        {
            // Joins this point's vertex pair to the previous one: for i = 1 the two triangles are
            // 0, 1, 2 and 2, 1, 3, both wound the same way.
            const int32_t a = 2 * i;
            const int32_t six[6] = {a - 2, a - 1, a, a, a - 1, a + 1};
            for (int32_t j = 0; j < 6; ++j)
                (*triangles)[6 * (i - 1) + j] = six[j];
        }
    }
    mesh->set_vertices(vertices);
    mesh->set_uv(uvs);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
}

// ---- The owner's steps ----

void FlexibleBodyMesh::AirborneUpdate()
{
    ZorvaEngine::Transform* own = get_transform();
    const Vector3 p = own->get_position();
    Vector3* P = controlPoints;
    // Runs once per take-off. Clearing the rotation makes offsets from the body equal in world and
    // local axes, which the later steps and GroundedUpdate rely on.
    if (followingTrail)
    {
        own->set_rotation(Quaternion::get_identity());
        followingTrail = false;
        for (int32_t k = 0; k < 4; ++k)
            P[k] = P[k] - p;
        airBend = 0.0f;
    }
    // The airborne body starts as a straight line from the head at the origin back along -x, and
    // its ends are then bent.
    const Vector3 tailEnd(-length, 0.0f, 0.0f);
    P[1] = Vector3::Lerp(kZero, tailEnd, firstControlFraction);
    P[2] = Vector3::Lerp(kZero, tailEnd, secondControlFraction);
    Skier* skier = worldmesh::IsLive(player) ? player->GetSkier() : nullptr;
    const float input = worldmesh::IsLive(skier) ? skier->GetJumpInput() : 0.0f;
    const float target = input > kSmallestPositive ? airBendCharging : airBendIdle;
    // The bend starts from its present value, so it closes part of the remaining gap on each call
    // and its speed depends on how often this runs.
    airBend = Mathf::SmoothStep(airBend, target, airBendSmoothing);
    // The ends turn in opposite senses, so a positive bend curls both up. With length 4, fractions
    // 0.25 and 0.75 and a bend of 90 degrees, the head goes from (0, 0) to (-1, 1) and the tail
    // from (-4, 0) to (-3, 1).
    P[0] = RotateAbout(kZero, P[1], airBend, kZAxis);
    P[3] = RotateAbout(tailEnd, P[2], -airBend, kZAxis);
    // The order from head to tail matters: each point keeps its distance from the one before it,
    // which must already be in its final place.
    P[0] = ClampAboveGround(P[0], nullptr);
    P[1] = ClampAboveGround(P[1], &P[0]);
    P[2] = ClampAboveGround(P[2], &P[1]);
    P[3] = ClampAboveGround(P[3], &P[2]);
}

void FlexibleBodyMesh::GroundedUpdate()
{
    if (followingTrail)
        return;
    followingTrail = true;
    const Vector3 p = get_transform()->get_position();
    const Vector3* P = controlPoints;
    // Listed tail first, because the trail runs from oldest to newest. The body thus lands in the
    // shape it had in the air and straightens out as new head positions arrive.
    trail = {p + P[3], p + P[2], p + P[1], p + P[0]};
}

void FlexibleBodyMesh::OnDrawGizmos()
{
    ZorvaEngine::Transform* own = get_transform();
    ZorvaEngine::Gizmos::set_color(ZorvaEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    const Vector3 p = own->get_position();
    ZorvaEngine::Gizmos::DrawLine(p, p + own->get_forward() * 10.0f);
}

// ---- Registration ----

void FlexibleBodyMesh::DeclareScriptMembers(scripthost::ClassBuilder<FlexibleBodyMesh>& c)
{
    using F = FlexibleBodyMesh;
    // Marks the state that the class fills in itself, such as the mesh arrays and the current
    // bend; the fields without it are the settings.
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    c.Field<&F::head>("head")
        .Field<&F::tail>("tail")
        .Field<&F::seat>("seat")
        .Field<&F::spacedParts>("spacedParts")
        .Field<&F::waveShape>("waveShape")
        .Field<&F::waveAmplitudeBySpeed>("waveAmplitudeBySpeed")
        .Field<&F::waveFalloff>("waveFalloff")
        .Field<&F::motor>("motor", kPrivate)
        .Field<&F::bodyTransform>("bodyTransform", kPrivate)
        .Field<&F::points>("points", kPrivate)
        .Field<&F::mesh>("mesh", kPrivate)
        .Field<&F::vertices>("vertices", kPrivate)
        .Field<&F::triangles>("triangles", kPrivate)
        .Field<&F::uvs>("uvs", kPrivate)
        .Field<&F::player>("player", kPrivate)
        .Field<&F::cells>("cells", kPrivate)
        .Field<&F::segmentLengths>("segmentLengths", kPrivate)
        .Field<&F::powerUpTransform>("powerUpTransform", kPrivate)
        .Field<&F::firstCell>("firstCell")
        .Field<&F::cellCount>("cellCount")
        .Field<&F::cellsPerSecond>("cellsPerSecond")
        .Field<&F::shapeMode>("shapeMode")
        .Field<&F::firstControlFraction>("firstControlFraction")
        .Field<&F::secondControlFraction>("secondControlFraction")
        .Field<&F::segments>("segments")
        .Field<&F::baseLength>("baseLength")
        .Field<&F::width>("width")
        .Field<&F::headOffset>("headOffset")
        .Field<&F::headTurnRate>("headTurnRate")
        .Field<&F::tailOffset>("tailOffset")
        .Field<&F::tailTurnRate>("tailTurnRate")
        .Field<&F::seatPlacement>("seatPlacement")
        .Field<&F::powerUpPlacement>("powerUpPlacement")
        .Field<&F::spacedStart>("spacedStart")
        .Field<&F::spacing>("spacing")
        .Field<&F::lockRotation>("lockRotation")
        .Field<&F::totalLength>("totalLength", kPrivate)
        .Field<&F::airBendSmoothing>("airBendSmoothing")
        .Field<&F::airBend>("airBend", kPrivate)
        .Field<&F::airBendIdle>("airBendIdle")
        .Field<&F::airBendCharging>("airBendCharging")
        .Field<&F::cellIndex>("cellIndex", kPrivate)
        .Field<&F::lastCellTime>("lastCellTime", kPrivate)
        .Field<&F::length>("length", kPrivate)
        .Field<&F::followingTrail>("followingTrail", kPrivate)
        .Property<&F::get_Length, &F::set_Length>("Length")
        .Property<&F::get_FollowingTrail, &F::set_FollowingTrail>("FollowingTrail")
        .Method<&F::GroundedUpdate>("GroundedUpdate")
        .Method<&F::AirborneUpdate>("AirborneUpdate")
        .Method<&F::Awake>("Awake")
        .Method<&F::OnEnable>("OnEnable")
        .Method<&F::Start>("Start")
        .Method<&F::Update>("Update")
        .Method<&F::LateUpdate>("LateUpdate")
        .Method<&F::OnDrawGizmos>("OnDrawGizmos");
}

void DeclareFlexibleBodyScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<FlexibleBodyMesh>();
}
