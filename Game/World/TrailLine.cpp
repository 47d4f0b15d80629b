/*
 * Records the recent positions of a moving object and hands them to a LineRenderer, newest first.
 * TrailPath stores them oldest first, with the newest at lastIndex and -1 meaning empty. Awake has
 * to come first, since SetUpLine sizes the buffer and finds the renderer; OnEnable then restarts
 * the path where the object stands, and Update feeds it the current position. TrailLine switches
 * its renderer on and off with itself, whereas FadingTrailLine lowers its alpha with age and
 * finally deactivates its object.
 */
#include "Game/World/TrailLine.h"

#include "Game/Flow/FlowText.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

using flowtext::IsLive;
using ZorvaEngine::Color;
using ZorvaEngine::LineRenderer;
using ZorvaEngine::Vector3;

namespace
{
// The wake step both trails share: the line renderer of the object set up from the settings.
template <class Trail> void SetUpLine(Trail& trail)
{
    // The template keyword is required because the type of trail depends on the template
    // parameter.
    trail.line = trail.template GetComponent<LineRenderer>();
    trail.path.Allocate(trail.maxPoints);
    // Squared once here so that Follow can compare squared lengths without a root. This and the
    // buffer are set before the renderer check, so the path is recorded even without a renderer.
    trail.minDistanceSquared = trail.minDistance * trail.minDistance;
    if (!IsLive(trail.line))
        return;
    trail.line->SetVertexCount(trail.maxPoints);
    trail.line->SetWidth(trail.width, trail.endWidth);
    trail.line->SetColors(trail.startColor, trail.endColor);
    if (IsLive(trail.material))
        trail.line->set_material(trail.material);
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// TrailPath

void TrailPath::AddPoint(LineRenderer* line, Vector3 p)
{
    const int32_t capacity = static_cast<int32_t>(points.size());
    if (capacity == 0)
        return;
    const bool hasLine = IsLive(line);
    // A full buffer drops its oldest point: with capacity 3, adding D to A B C leaves B C D and
    // lastIndex 2. The vertex count is not touched then, as it already equals the capacity.
    if (++lastIndex >= capacity)
    {
        for (int32_t i = 0; i + 1 < capacity; ++i)
            points[i] = points[i + 1];
        lastIndex = capacity - 1;
    }
    else if (hasLine)
        line->SetVertexCount(lastIndex + 1);
    points[lastIndex] = p;
    // Vertex 0 gets the newest point, which puts the start width and colour at the object and the
    // end values at the tail. Each new point shifts the others by one vertex, so all are sent
    // again.
    if (hasLine)
        for (int32_t j = 0; j <= lastIndex; ++j)
            line->SetPosition(j, points[lastIndex - j]);
    // Marks where the point was added. Follow moves the stored point but not this mark, so small
    // steps add up.
    lastPoint = p;
}

void TrailPath::Follow(LineRenderer* line, Vector3 p, float minDistanceSquared)
{
    // With a minimum distance of 1 and steps of 0.4, positions 0.4 and 0.8 overwrite the newest
    // point and 1.2 adds another. An empty path goes to AddPoint whatever the distance, which
    // keeps index -1 out of the branch below.
    if ((p - lastPoint).get_sqrMagnitude() >= minDistanceSquared || lastIndex < 0)
        AddPoint(line, p);
    else
        points[lastIndex] = p;
}

// ---------------------------------------------------------------------------------------------------------
// TrailLine

void TrailLine::SetWidth(float w)
{
    // Stored even without a renderer, so a width set before Awake is applied by SetUpLine.
    width = w;
    if (IsLive(line))
        line->SetWidth(width, endWidth);
}

void TrailLine::SetStartColor(Color c)
{
    startColor = c;
    if (IsLive(line))
        line->SetColors(startColor, endColor);
}

void TrailLine::Awake()
{
    SetUpLine(*this);
    // Must follow SetUpLine, which finds the renderer. It stays off until OnEnable has restarted
    // the path.
    if (IsLive(line))
        line->set_enabled(false);
}

void TrailLine::Start()
{
    // Discards what has been recorded so far and begins again at the object's present position.
    path.lastIndex = -1;
    AddPoint(get_transform()->get_position());
}

void TrailLine::OnEnable()
{
    const Vector3 here = get_transform()->get_position();
    path.Fill(here);
    // Emptying the path before the renderer is switched on keeps the trail of an earlier
    // activation from showing.
    path.lastIndex = -1;
    AddPoint(here);
    if (IsLive(line))
        line->set_enabled(true);
}

void TrailLine::OnDisable()
{
    if (IsLive(line))
        line->set_enabled(false);
}

void TrailLine::Update()
{
    path.Follow(line, get_transform()->get_position(), minDistanceSquared);
}

void TrailLine::DeclareScriptMembers(scripthost::ClassBuilder<TrailLine>& c)
{
    c.Field<&TrailLine::material>("material")
        .Field<&TrailLine::attachMode>("attachMode")
        .Field<&TrailLine::maxPoints>("maxPoints")
        .Field<&TrailLine::minDistance>("minDistance")
        .Field<&TrailLine::width>("width")
        .Field<&TrailLine::endWidth>("endWidth")
        .Field<&TrailLine::startColor>("startColor")
        .Field<&TrailLine::endColor>("endColor")
        .Field<&TrailLine::line>("line", scripthost::kFieldPrivate)
        .Method<&TrailLine::SetWidth>("SetWidth")
        .Method<&TrailLine::GetWidth>("GetWidth")
        .Method<&TrailLine::SetStartColor>("SetStartColor")
        .Method<&TrailLine::GetStartColor>("GetStartColor")
        .Method<&TrailLine::AddPoint>("AddPoint")
        .Method<&TrailLine::Awake>("Awake")
        .Method<&TrailLine::Start>("Start")
        .Method<&TrailLine::OnEnable>("OnEnable")
        .Method<&TrailLine::OnDisable>("OnDisable")
        .Method<&TrailLine::Update>("Update");
}

// ---------------------------------------------------------------------------------------------------------
// FadingTrailLine

void FadingTrailLine::Awake()
{
    SetUpLine(*this);
}

void FadingTrailLine::Start()
{
    path.lastIndex = -1;
    AddPoint(get_transform()->get_position());
}

void FadingTrailLine::OnEnable()
{
    age = 0.0f;
    path.lastIndex = -1;
    AddPoint(get_transform()->get_position());
}

void FadingTrailLine::Update()
{
    // A lifetime of 0 or less means no ageing, and it also keeps the division below from a zero
    // divisor.
    if (lifetime > 0.0f)
    {
        age += ZorvaEngine::Time::get_deltaTime();
        if (age >= lifetime)
        {
            get_gameObject()->SetActive(false);
            return;
        }
        // Replaces the alpha of both colours: at age 0.5 of a lifetime of 2 it is 0.75. The expiry
        // test above has already returned by the time it would reach 0.
        startColor.a = endColor.a = 1.0f - age / lifetime;
        if (IsLive(line))
            line->SetColors(startColor, endColor);
    }
    path.Follow(line, get_transform()->get_position(), minDistanceSquared);
}

void FadingTrailLine::DeclareScriptMembers(scripthost::ClassBuilder<FadingTrailLine>& c)
{
    // The path and minDistanceSquared are not declared here; SetUpLine derives both from maxPoints
    // and minDistance at wake.
    c.Field<&FadingTrailLine::material>("material")
        .Field<&FadingTrailLine::maxPoints>("maxPoints")
        .Field<&FadingTrailLine::minDistance>("minDistance")
        .Field<&FadingTrailLine::width>("width")
        .Field<&FadingTrailLine::endWidth>("endWidth")
        .Field<&FadingTrailLine::startColor>("startColor")
        .Field<&FadingTrailLine::endColor>("endColor")
        .Field<&FadingTrailLine::lifetime>("lifetime")
        .Field<&FadingTrailLine::age>("age", scripthost::kFieldPrivate)
        .Field<&FadingTrailLine::line>("line", scripthost::kFieldPrivate)
        .Method<&FadingTrailLine::AddPoint>("AddPoint")
        .Method<&FadingTrailLine::Awake>("Awake")
        .Method<&FadingTrailLine::Start>("Start")
        .Method<&FadingTrailLine::OnEnable>("OnEnable")
        .Method<&FadingTrailLine::Update>("Update");
}

void DeclareTrailLineScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<TrailLine>();
    m.Class<FadingTrailLine>();
}
