/*
 * Places the game camera once per frame from a focus point plus an offset. The focus comes from
 * the player, the start position or the last focus. The offset depends on the screen showing, the
 * distance to the pursuing hazard and the terrain ahead. UpdateCamera eases from the values kept
 * since the previous frame, adds shake and writes the position. Nudge and Shake only change stored
 * state that the next update uses, while Snap updates at once without easing.
 */
#include "Game/Flow/FollowCamera.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/Player.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cmath>

using flowtext::IsLive;
using ZorvaEngine::Mathf;
using ZorvaEngine::Vector3;

FollowCamera* FollowCamera::Instance = nullptr;

namespace
{
constexpr int32_t kOrthographicSort = 2;
// The player's speed above which the speed pull-back blends in (the square root of 0.5).
const float kPullbackSpeed = std::sqrt(0.5f);
constexpr float kPullbackBlendRate = 0.01f;
} // namespace

FollowCamera* FollowCamera::Live()
{
    return IsLive(Instance) ? Instance : nullptr;
}

void FollowCamera::Awake()
{
    Instance = this;
    // A curve that is already set is kept. The default is a straight line from 0 at speed 0 to 50
    // at speed 100, so speed 20 gives 10.
    if (speedPullback == nullptr)
        speedPullback = ZorvaEngine::AnimationCurve::Linear(0.0f, 0.0f, 100.0f, 50.0f);
    if (ZorvaEngine::Camera* camera = get_gameObject()->GetComponent<ZorvaEngine::Camera>(); IsLive(camera))
        camera->set_transparencySortMode(kOrthographicSort);
}

void FollowCamera::OnDestroy()
{
    // If another camera has registered itself in the meantime, its entry must survive this one's
    // destruction.
    if (Instance == this)
        Instance = nullptr;
}

void FollowCamera::LateUpdate()
{
    // Runs in the late pass so that movement made in this frame's Update calls is already in the
    // positions read.
    UpdateCamera();
}

void FollowCamera::Snap()
{
    // The flag is used up inside the call below, so the next frame eases again.
    snapNext = true;
    UpdateCamera();
}

void FollowCamera::Nudge(Vector3 v)
{
    // Subtracting holds the view back by the shift: after a shift of 3 the focus starts 3 behind
    // and closes the gap as UpdateCamera eases the nudge to zero. Calls add up until then.
    nudge = nudge - v;
}

void FollowCamera::Shake(float duration, float strength)
{
    // A running shake fades linearly, and only a stronger one replaces it. Strength 2 with half
    // its time left counts as 1, so a new 1.5 takes over and 0.8 is ignored. The zero test avoids
    // dividing by zero before the first shake.
    const float running = shakeDuration != 0.0f ? shakeStrength * shakeRemaining / shakeDuration : 0.0f;
    if (strength <= running)
        return;
    shakeDuration = duration;
    shakeRemaining = duration;
    shakeStrength = strength;
}

bool FollowCamera::IsSettled()
{
    const Vector3 difference = (focus + offset) - get_transform()->get_position();
    return difference.get_sqrMagnitude() < 0.1f;
}

Vector3 FollowCamera::GetFocusTarget()
{
    if (IsLive(Player::current))
        return Player::current->GetAnchorPosition();
    SlopeGameManager* manager = SlopeGameManager::Live();
    // Compares enum order, so the states that should show the start position have to be declared
    // before Playing.
    if (manager != nullptr && manager->state < SlopeGameManager::State::Playing)
        return manager->startPosition;
    // With nothing to follow, returning the last focus keeps the camera where it is.
    return focus;
}

Vector3 FollowCamera::ComputeTargetOffset(Vector3 f)
{
    PursuingHazard* hazard = PursuingHazard::Live();
    // No hazard counts as one at hazardFar, which makes the blend below 1 and selects the far
    // offsets.
    const float d = hazard != nullptr ? Vector3::Distance(f, hazard->get_transform()->get_position()) : hazardFar;
    SlopeGameManager* manager = SlopeGameManager::Live();
    Player* player = IsLive(Player::current) ? Player::current : nullptr;
    const auto gameState = manager != nullptr ? manager->state : SlopeGameManager::State::Resetting;
    Vector3 o = idleOffset;
    // Order decides: menu wins over pause, and pause over the running view. Without a manager
    // neither applies, leaving the player's view or the idle offset.
    if (manager != nullptr && (manager->IsMainScreenShowing() || gameState == SlopeGameManager::State::Resetting))
        o = menuOffset;
    else if (manager != nullptr && manager->IsPauseScreenShowing())
        o = pauseOffset;
    else if (player != nullptr || gameState > SlopeGameManager::State::Paused)
    {
        if (player != nullptr && player->useFixedCameraOffset)
            o = player->fixedCameraOffset;
        else
        {
            // 0 at hazardNear or closer, 1 at hazardFar or beyond. With limits of 10 and 30, say,
            // a distance of 15 gives 0.25. The two limits must differ, as their difference is the
            // divisor.
            const float t = Mathf::Clamp01((d - hazardNear) / (hazardFar - hazardNear));
            const Vector3 low = Vector3::Lerp(nearOffsetLow, farOffsetLow, t);
            const Vector3 high = Vector3::Lerp(nearOffsetHigh, farOffsetHigh, t);
            // The low offset stands when there is no terrain or it gives no height at the sampled
            // point.
            o = low;
            float h = 0.0f;
            TerrainWorld* world = TerrainWorld::Get(0);
            // Samples ahead of the focus, so the view starts to change before the player reaches
            // the rise.
            if (world != nullptr && world->HeightAboveChord(Vector3(f.x + terrainLookAhead, f.y, f.z), h))
                o = Vector3::Lerp(low, high, Mathf::Clamp01((h - heightLow) / (heightHigh - heightLow)));
        }
    }
    if (player != nullptr)
    {
        // Outside the chain above, so the player's own offset is added in the menu and pause views
        // and on top of a fixed offset too.
        o = o + player->cameraOffset;
        // The speed pull-back: blended in so slowly that the depth stays practically unchanged.
        CircleCollider* body = player->get_gameObject()->GetComponent<CircleCollider>();
        if (IsLive(body) && speedPullback != nullptr && body->velocity.get_magnitude() > kPullbackSpeed)
        {
            const float depth = o.z - speedPullback->Evaluate(body->velocity.get_magnitude());
            // At 60 frames per second the blend parameter is about 0.00017, and the smooth step
            // turns that into roughly 0.00000008 of the difference. The offset is computed afresh
            // on each call, so this does not build up.
            o.z = Mathf::SmoothStep(o.z, depth, kPullbackBlendRate * ZorvaEngine::Time::get_deltaTime());
        }
    }
    return o;
}

void FollowCamera::UpdateCamera()
{
    const float dt = ZorvaEngine::Time::get_deltaTime();
    Vector3 f = GetFocusTarget();
    const Vector3 o = ComputeTargetOffset(f);
    targetOffset = o;
    Vector3 shake(0.0f, 0.0f, 0.0f);
    if (shakeRemaining > 0.0f)
    {
        // The factor of 60 makes dt * 60 equal 1 at 60 frames per second. Strength 0.5 at half
        // time then shakes by up to 0.25 on each axis. Longer frames shake wider.
        const float s = shakeStrength * (shakeRemaining / shakeDuration) * dt * 60.0f;
        shake = Vector3(ZorvaEngine::Random::Range(-s, s), ZorvaEngine::Random::Range(-s, s), 0.0f);
        shakeRemaining -= dt;
    }
    if (snapNext)
    {
        // Takes the target directly and leaves the focus unsmoothed; a pending nudge is kept for
        // the next eased frame.
        offset = o + shake;
        snapNext = false;
    }
    else
    {
        // The shake becomes part of the stored offset, so the next frame eases back from the
        // shaken position.
        offset = Vector3::Lerp(offset, o, offsetRate * dt) + shake;
        nudge.x = Mathf::Lerp(nudge.x, 0.0f, focusRate.x * dt);
        f.x += nudge.x;
        // Height is eased even while following a player, which softens bumps. Along x and z the
        // player is followed exactly, apart from the nudge; those axes ease only without a player,
        // so the view glides to its new focus.
        f.y = Mathf::Lerp(focus.y, f.y, focusRate.y * dt);
        if (!IsLive(Player::current))
        {
            f.x = Mathf::Lerp(focus.x, f.x, focusRate.x * dt);
            f.z = Mathf::Lerp(focus.z, f.z, focusRate.z * dt);
        }
    }
    // The rig moves before the camera, so if the camera hangs below it, the world position set
    // next still holds.
    if (IsLive(rig))
        rig->get_transform()->set_position(f + rigOffset);
    get_transform()->set_position(f + offset);
    // Stored last, because the easing above needs the previous frame's focus.
    focus = f;
}

void FollowCamera::DeclareScriptMembers(scripthost::ClassBuilder<FollowCamera>& c)
{
    using F = FollowCamera;
    c.Field<&F::Instance>("Instance", scripthost::kFieldPrivate)
        .Field<&F::rig>("rig")
        .Field<&F::speedPullback>("speedPullback", scripthost::kFieldPrivate)
        .Field<&F::terrainLookAhead>("terrainLookAhead")
        .Field<&F::heightLow>("heightLow")
        .Field<&F::heightHigh>("heightHigh")
        .Field<&F::nearOffsetLow>("nearOffsetLow")
        .Field<&F::farOffsetLow>("farOffsetLow")
        .Field<&F::nearOffsetHigh>("nearOffsetHigh")
        .Field<&F::farOffsetHigh>("farOffsetHigh")
        .Field<&F::idleOffset>("idleOffset")
        .Field<&F::menuOffset>("menuOffset")
        .Field<&F::pauseOffset>("pauseOffset")
        .Field<&F::spareOffset>("spareOffset")
        .Field<&F::hazardNear>("hazardNear")
        .Field<&F::hazardFar>("hazardFar")
        .Field<&F::offsetRate>("offsetRate")
        .Field<&F::focusRate>("focusRate")
        .Field<&F::rigOffset>("rigOffset")
        .Field<&F::snapNext>("snapNext")
        .Field<&F::focus>("focus")
        .Field<&F::offset>("offset")
        .Field<&F::nudge>("nudge")
        .Field<&F::shakeRemaining>("shakeRemaining")
        .Field<&F::shakeDuration>("shakeDuration")
        .Field<&F::shakeStrength>("shakeStrength")
        .Method<&F::Awake>("Awake")
        .Method<&F::LateUpdate>("LateUpdate")
        .Method<&F::OnDestroy>("OnDestroy")
        .Method<&F::Snap>("Snap")
        .Method<&F::Nudge>("Nudge")
        .Method<&F::Shake>("Shake")
        .Method<&F::IsSettled>("IsSettled")
        .Method<&F::GetFocusTarget>("GetFocusTarget");
}
