/*
 * Drives a hazard that moves along its own right axis and drags a strip mesh behind it. Each
 * Update first sets the stage-dependent speeds and reach, then steers and moves the body, and then
 * records the new place in the trail, from which the vertices are rewritten. Debris and volume
 * come last because they read the speed and the dormant flag set by the move. Awake must have
 * built the arrays and the mesh, and Start the trail, before the first Update. Contains answers
 * from the same trail points and the mesh bounds, so it reflects the last trail update.
 */
#include "Game/World/Terrain/PursuingHazard.h"

#include "Game/World/Terrain/SlopeGameLink.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/AudioAPI.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/GizmosAPI.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <algorithm>
#include <cmath>

using terraintext::IsLive;
using ZorvaEngine::Mathf;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

namespace
{
constexpr const char* kMeshObjectName = "Pursuit Band";
// KeyCode.KeypadPlus: held, the hazard runs ten times as fast (a tuning aid).
constexpr int32_t kFastKey = 270;
const Vector3 kForward(0.0f, 0.0f, 1.0f);
const Vector3 kBack(0.0f, 0.0f, -1.0f);
} // namespace

PursuingHazard* PursuingHazard::instance = nullptr;

PursuingHazard* PursuingHazard::Live()
{
    return IsLive(instance) ? instance : nullptr;
}

void HazardDebris::Update()
{
    ZorvaEngine::Transform* t = get_transform();
    t->set_position(t->get_position() + t->get_right() * (speed * ZorvaEngine::Time::get_deltaTime()));
}

void PursuingHazard::Awake()
{
    // Hazards of other world layers run as well but never become the shared instance.
    if (worldIndex == 0)
        instance = this;
    BuildMesh();
    smoothedRotation = Quaternion::get_identity();
}

void PursuingHazard::BuildMesh()
{
    // The vertices hold world positions, so the band gets an object of its own that is neither
    // parented to the body nor moved with it.
    meshObject = ZorvaEngine::GameObject::Create(terraintext::Str(kMeshObjectName));
    meshFilter = dynamic_cast<ZorvaEngine::MeshFilter*>(meshObject->AddComponent(terraintext::Str("MeshFilter")));
    auto* renderer = dynamic_cast<ZorvaEngine::Renderer*>(meshObject->AddComponent(terraintext::Str("MeshRenderer")));
    if (renderer != nullptr && IsLive(trailMaterial))
        renderer->set_material(trailMaterial);
    // A negative count is treated as 0. Each point owns two vertices, the even one on the lower
    // edge and the odd one on the upper edge, and neighbouring points are joined by two triangles.
    // 100 points give 200 vertices and 6 * 99 = 594 indices.
    const int32_t n = std::max(pointCount, 0);
    vertices = terraintext::NewArray<Vector3>(2 * n);
    triangles = terraintext::NewArray<int32_t>(n > 1 ? 6 * (n - 1) : 0);
    for (int32_t v = 0, k = 0; v < 2 * n - 2; v += 2)
    {
        // For v = 0 this gives the triangles 0, 2, 1 and 1, 2, 3: the quad between the first two
        // points, both wound the same way.
        const int32_t order[6] = {v, v + 2, v + 1, v + 1, v + 2, v + 3};
        for (int32_t o : order)
            (*triangles)[k++] = o;
    }
    uv = terraintext::NewArray<Vector2>(2 * n);
    for (int32_t i = 0; i < n; ++i)
    {
        // u depends on the slot and not on the recorded point, so the texture stays fixed to the
        // head as points move down the trail. With 100 points it runs from 0 to 0.99.
        const float u = static_cast<float>(i) / static_cast<float>(n);
        (*uv)[2 * i] = Vector2(u, 0.0f);
        (*uv)[2 * i + 1] = Vector2(u, 1.0f);
    }
    mesh = ZorvaEngine::Mesh::Create();
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    mesh->set_uv(uv);
    if (meshFilter != nullptr)
        meshFilter->set_mesh(mesh);
}

void PursuingHazard::Start()
{
    const Vector3 p = get_transform()->get_position();
    // All vertices start on the body, so the band has no area until points are recorded. The fresh
    // trail points keep a zero up axis, which holds their vertices together even when UpdateTrail
    // writes them.
    lastTrailPosition = p;
    for (int32_t i = 0; i < vertices->GetLength(); ++i)
        (*vertices)[i] = p;
    // With no points the trail is empty, and Follow and UpdateTrail both return at once, so such a
    // hazard never moves.
    const int32_t n = std::max(pointCount, 0);
    trail = scripthost::NewArrayOf<PursuingHazardTrailPoint*>(&scripthost::ClassOf<PursuingHazardTrailPoint>(), n);
    for (int32_t i = 0; i < n; ++i)
    {
        auto* point = scripthost::Heap::New<PursuingHazardTrailPoint>(&scripthost::ClassOf<PursuingHazardTrailPoint>());
        point->position = p;
        (*trail)[i] = point;
    }
    stageIndex = 0;
    stageStart = 0.0f;
    // The configured values are saved as the base of the first stage. From here on UpdateStages
    // overwrites minSpeed, maxSpeed and reach, so with stages present a direct change to them
    // lasts only until the next update.
    baseMinSpeed = minSpeed;
    baseMaxSpeed = maxSpeed;
    baseReach = reach;
    baseAnimationTime = 0.0f;
    animationTime = 0.0f;
    emitters.clear();
    if (IsLive(animation))
    {
        ZorvaEngine::AnimationClip* clip = animation->get_clip();
        animationState = IsLive(clip) ? animation->get_Item(clip->get_name()) : nullptr;
        // Puts the animated object into its pose for time 0 before the first stage update.
        SampleAnimation();
        ZorvaEngine::ManagedArray* found =
            animation->get_gameObject()->GetComponentsInChildren<ZorvaEngine::ParticleEmitter>(true);
        for (int32_t i = 0; found != nullptr && i < found->GetLength(); ++i)
            if (auto* emitter = dynamic_cast<ZorvaEngine::ParticleEmitter*>(found->At<ZorvaEngine::Object*>(i)))
                emitters.push_back(emitter);
    }
}

void PursuingHazard::SampleAnimation()
{
    // The clip is scrubbed, not played: the time is set by hand and Sample applies the pose at
    // once, so the animation follows run distance.
    if (animationState != nullptr && !ZorvaEngine::NativeItemReference::op_Equality(animationState, nullptr))
        animationState->set_time(animationTime);
    if (IsLive(animation))
        animation->Sample();
}

void PursuingHazard::Update()
{
    // While time stands still nothing moves, and no trail point or debris is made.
    const float dt = ZorvaEngine::Time::get_deltaTime();
    if (dt == 0.0f)
        return;
    UpdateStages();
    Follow();
    UpdateTrail();
    SpawnDebris();
    UpdateVolume();
    // Read after the move, so the key takes effect in the next frame.
    speedMultiplier = ZorvaEngine::Input::GetKey(kFastKey) ? 10.0f : 1.0f;
}

void PursuingHazard::LateUpdate()
{
    // Runs after Update has turned the body. The visual follows with a smoothing of its own, on
    // top of the one in Move, and so lags behind the real heading.
    smoothedRotation = Quaternion::Lerp(smoothedRotation, get_transform()->get_rotation(),
                                        visualTurnRate * ZorvaEngine::Time::get_deltaTime());
    if (IsLive(visual))
        visual->set_rotation(smoothedRotation);
}

void PursuingHazard::OnDestroy()
{
    // The band is not a child of this object, so it would outlive the hazard if it were not
    // destroyed here.
    if (IsLive(meshObject))
        ZorvaEngine::Object::Destroy(meshObject);
    // A hazard of another layer must not clear the shared instance when it goes.
    if (instance == this)
        instance = nullptr;
}

// Turns run distance into strength by interpolating within the current stage. The gains of
// finished stages are added to the base values, so the end of one stage equals the start of the
// next and nothing jumps.
void PursuingHazard::UpdateStages()
{
    // Without stages the base values stay as they are.
    if (stages == nullptr || stages->GetLength() == 0)
        return;
    const int32_t last = stages->GetLength() - 1;
    stageIndex = std::clamp(stageIndex, 0, last);
    const float d = SlopeGameLink::RunDistance();
    PursuingHazardStage* s = (*stages)[stageIndex];
    if (s == nullptr)
        return;
    float e = d - stageStart;
    if (e > s->duration)
    {
        if (stageIndex < last)
        {
            // The overshoot is carried into the next stage. With a duration of 5000 and d = 5100,
            // e is 5100, stageStart becomes 5000 and the new e is 100. If the next stage also
            // lasts 5000, t is 0.02. At most one stage is passed per call.
            stageStart = d - (e - s->duration);
            baseMaxSpeed += s->maxSpeedGain;
            baseMinSpeed += s->minSpeedGain;
            baseReach += s->reachGain;
            baseAnimationTime += s->animationTimeGain;
            ++stageIndex;
            s = (*stages)[stageIndex];
            if (s == nullptr)
                return;
            e = d - stageStart;
        }
        else
            e = s->duration;
    }
    // The clamp also covers an e that still exceeds the new stage's duration, until the next call
    // moves on again.
    const float t = Mathf::Clamp01(e / s->duration);
    maxSpeed = baseMaxSpeed + t * s->maxSpeedGain;
    minSpeed = baseMinSpeed + t * s->minSpeedGain;
    reach = baseReach + t * s->reachGain;
    animationTime = baseAnimationTime + t * s->animationTimeGain;
    SampleAnimation();
}

void PursuingHazard::Follow()
{
    ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
    if (!IsLive(camera) || trail == nullptr || trail->GetLength() == 0)
        return;
    // With 20 cap points this is entry 20, the first one behind the rounded head. The trail is
    // updated after this method, so the position is from the previous frame.
    const int32_t tipIndex = std::clamp(capPoints, 0, trail->GetLength() - 1);
    const Vector3 tip = (*trail)[tipIndex]->position;
    const Vector3 vp = camera->WorldToViewportPoint(tip + Vector3(0.0f, reach, 0.0f));
    ZorvaEngine::Transform* playerTransform = SlopeGameLink::CurrentPlayerTransform();
    if (vp.x > 1.0f || (playerTransform == nullptr && vp.y < 0.0f))
    {
        // Ahead of the view (or below it with nobody to chase): silent and still.
        SetDormant(true);
        return;
    }
    // More than one full view width behind the left edge, the particles and sound go off, but
    // unlike the case above the hazard keeps moving and can catch up.
    SetDormant(camera->WorldToViewportPoint(tip).x < -1.0f);
    Move(ZorvaEngine::Time::get_deltaTime());
}

// Picks a speed, steps along the body's right axis, then turns that axis towards the next heading.
// Follow has already made sure there is a live camera, which stands in as the target when there is
// no player.
void PursuingHazard::Move(float dt)
{
    ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
    ZorvaEngine::Transform* playerTransform = SlopeGameLink::CurrentPlayerTransform();
    ZorvaEngine::Transform* target = playerTransform != nullptr ? playerTransform : camera->get_transform();
    const Vector3 targetPosition = target->get_position();
    TerrainWorld* world = TerrainWorld::Get(worldIndex);
    ZorvaEngine::Transform* body = get_transform();
    const Vector3 position = body->get_position();
    if (world != nullptr && world->HasPieceAt(static_cast<int32_t>(position.x)) &&
        world->IsAboveSurface(targetPosition))
        speed = minSpeed * overhangSpeedFactor;
    else
        speed = Mathf::Lerp(minSpeed, maxSpeed, Mathf::Clamp01((targetPosition.x - position.x) / catchUpDistance));

    // The multiplier is left out of the speed field, so debris launched from that field does not
    // get the tenfold speed.
    Vector3 velocity = body->get_right() * (speed * speedMultiplier);
    Vector3 next = position + velocity * dt;
    Quaternion wanted = body->get_rotation();
    float g = 0.0f;
    float ground = 0.0f;
    Vector3 normal(0.0f, 1.0f, 0.0f);
    if (world != nullptr && world->IsRetainedX(next.x) && world->SampleGroundBelow(next, ground, normal))
    {
        g = ground;
        if (ground < next.y)
        {
            // The new position is already computed, so this pull only bends the heading. The body
            // descends in later frames because its right axis has turned downwards.
            velocity.y += fallAcceleration * dt;
            // The cross product turns a heading into the matching up axis: heading (1, 0, 0) gives
            // (0, 1, 0). Looking along z with that up axis makes the right axis point along the
            // heading.
            wanted =
                Quaternion::LookRotation(kForward, Vector3::Cross(velocity.get_normalized(), kBack).get_normalized());
        }
        else
        {
            // At or below the ground the body is lifted onto it and aligned with the slope, so its
            // right axis runs along the surface.
            next.y = ground;
            wanted = Quaternion::LookRotation(kForward, normal);
        }
    }
    else if (playerTransform != nullptr)
    {
        // Without ground to follow, the body turns straight towards the player.
        wanted = Quaternion::LookRotation(
            kForward,
            Vector3::Cross(kForward, (playerTransform->get_position() - position).get_normalized()).get_normalized());
        // Taking the body's own height as ground makes the recorded height 0, so the band does not
        // sink there.
        g = next.y;
    }
    body->set_position(next);
    // Only part of the turn is made per frame, which rounds off sudden changes of slope.
    body->set_rotation(Quaternion::Lerp(body->get_rotation(), wanted, turnRate * dt));
    groundHeight = g;
}

void PursuingHazard::SetDormant(bool value)
{
    // Emission is touched only when the state changes, so the emitters keep their own setting
    // until the first switch.
    if (value == dormant)
        return;
    for (ZorvaEngine::ParticleEmitter* emitter : emitters)
        if (IsLive(emitter))
            emitter->set_emit(!value);
    dormant = value;
}

// Ages the trail, then either records a new head point or slides the rounding along between two
// records. Both ways rewrite vertices in place, so the slots of the trail and the vertex pairs
// must stay in step.
void PursuingHazard::UpdateTrail()
{
    if (trail == nullptr || trail->GetLength() == 0)
        return;
    const float dt = ZorvaEngine::Time::get_deltaTime();
    const int32_t n = trail->GetLength();
    const int32_t cap = std::clamp(capPoints, 1, n);
    const Vector3 p = get_transform()->get_position();
    // A point recorded in the air lets its lower edge drop until it reaches the ground height
    // noted for it. At a height of 3 and a sinkRate of 5 that takes 0.6 seconds; the upper edge
    // stays where it is.
    for (int32_t i = 0; i < n; ++i)
        if (PursuingHazardTrailPoint* point = (*trail)[i]; point->heightAboveGround > 0.0f)
            point->sink =
                std::min(point->heightAboveGround, point->sink + std::min(point->heightAboveGround, sinkRate * dt));
    const float d = Vector3::Distance(p, lastTrailPosition);
    auto setBand = [this](int32_t i, const PursuingHazardTrailPoint& point, float low, float high)
    {
        (*vertices)[2 * i] = point.position - point.up * low;
        (*vertices)[2 * i + 1] = point.position + point.up * high;
    };
    // The rounding of the head: q runs from 1 at the tip to 0 at the last cap point.
    const float capSpan = cap > 1 ? static_cast<float>(cap - 1) : 1.0f;
    // One point at most is added per frame, so at high speed neighbours can lie further apart than
    // pointSpacing.
    if (d >= pointSpacing)
    {
        lastTrailPosition = p;
        // The oldest point is kept aside and becomes the new head, so no objects are allocated
        // while running. The loops go from the back to the front, so that each entry is copied
        // before it is overwritten.
        PursuingHazardTrailPoint* reused = (*trail)[n - 1];
        for (int32_t i = n - 1; i >= cap; --i)
        {
            PursuingHazardTrailPoint* point = (*trail)[i] = (*trail)[i - 1];
            point->width = 1.0f;
            setBand(i, *point, depth + point->sink, reach);
        }
        for (int32_t i = cap - 1; i >= 1; --i)
        {
            PursuingHazardTrailPoint* point = (*trail)[i] = (*trail)[i - 1];
            const float q = 1.0f - static_cast<float>(i) / capSpan;
            // This follows a quarter circle. With 20 cap points, entry 1 has q = 18/19 and a width
            // of about 0.32, while entry 19 has q = 0 and the full width of 1.
            point->width = Mathf::Sqrt(1.0f - q * q);
            setBand(i, *point, depth * point->width + point->sink, reach * point->width);
        }
        reused->position = p;
        reused->up = get_transform()->get_up();
        reused->heightAboveGround = p.y - groundHeight;
        reused->sink = 0.0f;
        reused->width = 0.0f;
        (*trail)[0] = reused;
    }
    else
    {
        // The fraction of the way to the next record. As it nears 1, entry i takes the width that
        // entry i + 1 gets after the shift, so the head grows smoothly and does not jump.
        const float f = pointSpacing > 0.0f ? d / pointSpacing : 0.0f;
        // Behind the head only the sinking edge changes between records. The upper edge keeps the
        // reach it was given at the last shift.
        for (int32_t i = n - 1; i >= cap; --i)
        {
            PursuingHazardTrailPoint* point = (*trail)[i];
            (*vertices)[2 * i] = point->position - point->up * (depth + point->sink);
        }
        for (int32_t i = cap - 1; i >= 1; --i)
        {
            PursuingHazardTrailPoint* point = (*trail)[i];
            // The last cap entry would fall below 0 as soon as f is positive, hence the lower
            // limit.
            const float q = std::max(0.0f, 1.0f - (static_cast<float>(i) + f) / capSpan);
            point->width = Mathf::Sqrt(1.0f - q * q);
            setBand(i, *point, depth * point->width + point->sink, reach * point->width);
        }
    }
    (*vertices)[0] = p;
    (*vertices)[1] = p;
    mesh->set_vertices(vertices);
    // Contains uses these bounds as its first test, so they must follow every change of the
    // vertices.
    mesh->RecalculateBounds();
}

// Rejects by the mesh bounds first, then looks for one trail point whose stretch of band covers
// the position.
bool PursuingHazard::Contains(Vector3 p)
{
    if (!IsLive(mesh) || trail == nullptr || !mesh->get_bounds().Contains(p))
        return false;
    for (int32_t i = 0; i < trail->GetLength(); ++i)
    {
        const PursuingHazardTrailPoint* point = (*trail)[i];
        const Vector3 c = point->position;
        // A cheap filter in x and upwards only. There is no lower limit here because a sunken edge
        // can lie far below the point.
        if (p.x < c.x - reach || p.x > c.x + reach || p.y > c.y + reach)
            continue;
        // Measured along the point's own up axis, so a tilted band is tested along its tilt. With
        // a depth of 2, a sink of 1, a reach of 10 and full width, s may run from -3 to 10.
        const float s = Vector3::Dot(p - c, point->up);
        if (-(depth * point->width + point->sink) <= s && s <= reach * point->width)
            return true;
    }
    return false;
}

void PursuingHazard::SpawnDebris()
{
    if (!IsLive(debrisPrefab))
        return;
    // The timer starts at 0, so the first update with a prefab throws debris at once; after that
    // each wait is drawn at random.
    debrisTimer -= ZorvaEngine::Time::get_deltaTime();
    if (debrisTimer > 0.0f)
        return;
    debrisTimer = ZorvaEngine::Random::Range(debrisIntervalMin, debrisIntervalMax);
    ZorvaEngine::Transform* body = get_transform();
    const Vector3 at = body->get_position() + body->get_forward() * debrisForwardOffset;
    const Quaternion turn = Quaternion::AngleAxis(debrisAngle, kForward) * body->get_rotation();
    // With the default offset of -5, debris thrown at a hazard speed of 30 flies at 25. The value
    // is fixed at launch and does not follow later changes of the hazard's speed.
    if (auto* copy = dynamic_cast<HazardDebris*>(ZorvaEngine::Object::Instantiate(debrisPrefab, at, turn)))
        copy->speed = speed + debrisSpeedOffset;
}

void PursuingHazard::UpdateVolume()
{
    auto* source = get_gameObject()->GetComponent<ZorvaEngine::AudioSource>();
    if (!IsLive(source))
        return;
    // Fades out when dormant or from game state 5 on. Each frame closes a share of the remaining
    // gap: at a delta time of 0.02 that is a tenth, so 1 goes to 0.9 and then 0.81.
    const float target = dormant || SlopeGameLink::GameState() >= 5 ? 0.0f : 1.0f;
    source->set_volume(Mathf::Lerp(source->get_volume(), target, 5.0f * ZorvaEngine::Time::get_deltaTime()));
}

void PursuingHazard::OnDrawGizmos()
{
    if (trail == nullptr)
        return;
    ZorvaEngine::Gizmos::set_color(ZorvaEngine::Color(1.0f, 0.0f, 1.0f, 1.0f));
    for (int32_t i = 0; i < trail->GetLength(); ++i)
    {
        const PursuingHazardTrailPoint* point = (*trail)[i];
        if (i + 1 < trail->GetLength())
            ZorvaEngine::Gizmos::DrawLine(point->position, (*trail)[i + 1]->position);
        // Drops a line from each point to the ground height recorded with it, which shows how far
        // its lower edge may sink.
        ZorvaEngine::Gizmos::DrawLine(point->position, point->position - Vector3(0.0f, point->heightAboveGround, 0.0f));
    }
}

void PursuingHazard::TraceExtraReferences(scripthost::Tracer& tracer)
{
    // The emitters sit in a plain vector that is not among the declared fields, so they are marked
    // by hand.
    ZorvaEngine::MonoBehaviour::TraceExtraReferences(tracer);
    for (ZorvaEngine::ParticleEmitter* emitter : emitters)
        tracer.Mark(emitter);
}

void PursuingHazardStage::DeclareScriptMembers(scripthost::ClassBuilder<PursuingHazardStage>& c)
{
    // Stages are settings filled from data, hence the serializable flag. Trail points are created
    // in Start and go without it.
    c.Flags(scripthost::kClassSerializable)
        .Field<&PursuingHazardStage::duration>("duration")
        .Field<&PursuingHazardStage::maxSpeedGain>("maxSpeedGain")
        .Field<&PursuingHazardStage::minSpeedGain>("minSpeedGain")
        .Field<&PursuingHazardStage::reachGain>("reachGain")
        .Field<&PursuingHazardStage::animationTimeGain>("animationTimeGain");
}

void PursuingHazardTrailPoint::DeclareScriptMembers(scripthost::ClassBuilder<PursuingHazardTrailPoint>& c)
{
    c.Field<&PursuingHazardTrailPoint::position>("position")
        .Field<&PursuingHazardTrailPoint::up>("up")
        .Field<&PursuingHazardTrailPoint::width>("width")
        .Field<&PursuingHazardTrailPoint::heightAboveGround>("heightAboveGround")
        .Field<&PursuingHazardTrailPoint::sink>("sink");
}

void HazardDebris::DeclareScriptMembers(scripthost::ClassBuilder<HazardDebris>& c)
{
    c.Field<&HazardDebris::speed>("speed").Method<&HazardDebris::Update>("Update");
}

void PursuingHazard::DeclareScriptMembers(scripthost::ClassBuilder<PursuingHazard>& c)
{
    using H = PursuingHazard;
    constexpr auto kPrivate = scripthost::kFieldPrivate;
    // The settings come first, in the header's order, and the runtime state follows with the
    // private flag. Of the methods, only Contains and the engine's messages are declared; the
    // steps of Update are called directly from C++.
    c.Field<&H::instance>("instance", kPrivate)
        .Field<&H::stages>("stages")
        .Field<&H::trailMaterial>("trailMaterial")
        .Field<&H::animation>("animation")
        .Field<&H::visual>("visual")
        .Field<&H::debrisPrefab>("debrisPrefab")
        .Field<&H::worldIndex>("worldIndex")
        .Field<&H::minSpeed>("minSpeed")
        .Field<&H::maxSpeed>("maxSpeed")
        .Field<&H::catchUpDistance>("catchUpDistance")
        .Field<&H::overhangSpeedFactor>("overhangSpeedFactor")
        .Field<&H::fallAcceleration>("fallAcceleration")
        .Field<&H::turnRate>("turnRate")
        .Field<&H::reach>("reach")
        .Field<&H::depth>("depth")
        .Field<&H::capPoints>("capPoints")
        .Field<&H::pointCount>("pointCount")
        .Field<&H::pointSpacing>("pointSpacing")
        .Field<&H::sinkRate>("sinkRate")
        .Field<&H::visualTurnRate>("visualTurnRate")
        .Field<&H::debrisIntervalMin>("debrisIntervalMin")
        .Field<&H::debrisIntervalMax>("debrisIntervalMax")
        .Field<&H::debrisSpeedOffset>("debrisSpeedOffset")
        .Field<&H::debrisAngle>("debrisAngle")
        .Field<&H::debrisForwardOffset>("debrisForwardOffset")
        .Field<&H::animationState>("animationState", kPrivate)
        .Field<&H::meshObject>("meshObject", kPrivate)
        .Field<&H::meshFilter>("meshFilter", kPrivate)
        .Field<&H::mesh>("mesh", kPrivate)
        .Field<&H::vertices>("vertices", kPrivate)
        .Field<&H::triangles>("triangles", kPrivate)
        .Field<&H::uv>("uv", kPrivate)
        .Field<&H::trail>("trail", kPrivate)
        .Field<&H::speed>("speed", kPrivate)
        .Field<&H::stageIndex>("stageIndex", kPrivate)
        .Field<&H::stageStart>("stageStart", kPrivate)
        .Field<&H::baseMinSpeed>("baseMinSpeed", kPrivate)
        .Field<&H::baseMaxSpeed>("baseMaxSpeed", kPrivate)
        .Field<&H::baseReach>("baseReach", kPrivate)
        .Field<&H::baseAnimationTime>("baseAnimationTime", kPrivate)
        .Field<&H::smoothedRotation>("smoothedRotation", kPrivate)
        .Field<&H::lastTrailPosition>("lastTrailPosition", kPrivate)
        .Field<&H::groundHeight>("groundHeight", kPrivate)
        .Field<&H::debrisTimer>("debrisTimer", kPrivate)
        .Field<&H::dormant>("dormant", kPrivate)
        .Field<&H::speedMultiplier>("speedMultiplier", kPrivate)
        .Method<&H::Contains>("Contains")
        .Method<&H::Awake>("Awake")
        .Method<&H::Start>("Start")
        .Method<&H::Update>("Update")
        .Method<&H::LateUpdate>("LateUpdate")
        .Method<&H::OnDestroy>("OnDestroy")
        .Method<&H::OnDrawGizmos>("OnDrawGizmos");
}

void DeclarePursuingHazardScriptClasses(scripthost::ModuleBuilder& m)
{
    // The element types of the hazard's arrays and its debris type are declared ahead of the
    // hazard itself.
    m.Class<PursuingHazardStage>();
    m.Class<PursuingHazardTrailPoint>();
    m.Class<HazardDebris>();
    m.Class<PursuingHazard>();
}
