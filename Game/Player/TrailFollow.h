#pragma once
// The trail that carried layers follow: a ring of recent positions, newest at the head, recorded whenever the
// owner has moved at least the spacing from the newest point, and the layers laid along it at their spacings,
// each turned to face along the trail with its connector halfway to the object in front of it. The player lays
// out its carried layers this way and a trailing creature its followers.

#include "Game/Player/CarriedLayer.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <cstdint>
#include <vector>

namespace trailfollow
{
struct Trail
{
    scripthost::ArrayOf<ZorvaEngine::Vector3>* points;
    int32_t& head;
    int32_t& count;
    float spacingSquared;
};

// Adds the point when it lies at least the spacing from the newest one (the first point always).
void AddPoint(Trail trail, ZorvaEngine::Vector3 point);
// One frame's recording at the owner's position: an empty trail starts at it and is seeded with the layers'
// places (backwards from the last slot, as many as fit besides the head), so walking back from the head passes
// them in order.
void Record(Trail trail, ZorvaEngine::Vector3 position, const std::vector<CarriedLayer*>& layers);
// Places the layers along the trail behind the owner's position.
void LayOut(Trail trail, ZorvaEngine::Vector3 position, const std::vector<CarriedLayer*>& layers);
} // namespace trailfollow
