/*
 * Records an owner's path in a ring buffer and places carried layers along it. Record adds to the
 * ring, and LayOut walks it from the head towards older points, measuring distance along the path.
 * Trail is passed by value, yet its head and count are references, so changes reach the owner's
 * own fields.
 */
#include "Game/Player/TrailFollow.h"

#include "Game/World/Terrain/TerrainText.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"

#include <algorithm>

using terraintext::IsLive;
using ZorvaEngine::Vector3;

namespace trailfollow
{
namespace
{
int32_t SlotsOf(const Trail& trail)
{
    return trail.points != nullptr ? trail.points->GetLength() : 0;
}
} // namespace

void AddPoint(Trail trail, Vector3 point)
{
    const int32_t slots = SlotsOf(trail);
    if (slots == 0)
        return;
    auto& points = *trail.points;
    if (trail.count == 0)
    {
        trail.head = 0;
        trail.count = 1;
        points[0] = point;
        return;
    }
    // Squared lengths are compared, which spares a square root; spacingSquared must therefore hold
    // the spacing times itself.
    if (Vector3::SqrMagnitude(point - points[trail.head]) < trail.spacingSquared)
        return;
    // The head wraps, so in 8 slots 7 is followed by 0. Once count equals the slots, each new
    // point overwrites the oldest.
    trail.head = trail.head + 1 >= slots ? 0 : trail.head + 1;
    points[trail.head] = point;
    if (trail.count < slots)
        ++trail.count;
}

void Record(Trail trail, Vector3 position, const std::vector<CarriedLayer*>& layers)
{
    const int32_t slots = SlotsOf(trail);
    if (slots == 0)
        return;
    if (trail.count > 0)
    {
        AddPoint(trail, position);
        return;
    }
    auto& points = *trail.points;
    trail.head = 0;
    trail.count = 1;
    points[0] = position;
    // Only as many as the buffer holds besides the head: more would write past it.
    for (size_t i = 0; i < layers.size() && trail.count < slots; ++i)
    {
        if (!IsLive(layers[i]))
            continue;
        points[slots - 1 - static_cast<int32_t>(i)] = layers[i]->get_transform()->get_position();
        ++trail.count;
    }
}

void LayOut(Trail trail, Vector3 position, const std::vector<CarriedLayer*>& layers)
{
    if (layers.empty() || trail.count <= 0)
        return;
    const int32_t slots = SlotsOf(trail);
    auto& points = *trail.points;
    // anchor is the last placed object, used for the connector; walk is the point measured from,
    // which also moves over trail points passed on the way.
    Vector3 anchor = position;
    Vector3 walk = anchor;
    float acc = 0.0f;
    int32_t i = trail.head;
    int32_t visited = 0;
    for (CarriedLayer* layer : layers)
    {
        if (!IsLive(layer))
            continue;
        // visited is not reset between layers, so when the recorded trail runs out, the remaining
        // layers keep their places.
        while (visited < trail.count)
        {
            const Vector3 point = points[i];
            const float d = Vector3::Distance(point, walk);
            if (acc + d >= layer->spacing)
            {
                // With spacing 2, acc 1.5 and a segment of 1.5, t is 0.5 / 1.5 = 0.33, which puts
                // the layer 2 along the path.
                const float t = d > 0.0f ? std::max(0.0f, (layer->spacing - acc) / d) : 0.0f;
                const Vector3 placed = Vector3::Lerp(walk, point, t);
                const Vector3 dir = point - walk;
                ZorvaEngine::Transform* transform = layer->get_transform();
                transform->set_position(placed);
                // dir points backwards along the trail, and its quarter turn becomes the layer's
                // up: for an owner moving right, dir (-1, 0) gives up (0, 1).
                transform->set_rotation(ZorvaEngine::Quaternion::LookRotation(
                    Vector3(0.0f, 0.0f, 1.0f), Vector3(dir.y, -dir.x, 0.0f).get_normalized()));
                if (IsLive(layer->connector))
                    layer->connector->set_position(Vector3::Lerp(anchor, placed, 0.5f));
                // i and visited stay as they are, since the next layer may fall on the rest of
                // this same segment.
                anchor = walk = placed;
                acc = 0.0f;
                break;
            }
            acc += d;
            walk = point;
            ++visited;
            i = i - 1 < 0 ? slots - 1 : i - 1;
        }
    }
}
} // namespace trailfollow
