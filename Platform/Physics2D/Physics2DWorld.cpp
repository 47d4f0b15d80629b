/*
 * Runs a b2World behind input checks and keeps the sink's view of touching pairs in line with the
 * poses at the end of a step. Box2D's callbacks arrive through three small adapters, and begins
 * and ends pass AbsorbCorrection before the sink hears them. Step lets Box2D move the bodies,
 * settles old corrections, retests sensor contacts and last pairs the sensors of bodies that are
 * not dynamic. m_Corrections and m_OwnPairs carry state from step to step and hold raw fixture
 * pointers, so destruction has to clear a fixture's entries.
 */
#include "Platform/Physics2D/Physics2DWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace physics2d
{
bool IsFinite(float value)
{
    // An exponent of all ones means infinity or NaN. 1.0f is 0x3F800000 and passes; infinity is
    // 0x7F800000 and fails. Working on the bits keeps the answer right even where compiler options
    // let float comparisons assume there is no NaN.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7F800000u) != 0x7F800000u;
}

bool IsFinite(const b2Vec2& value)
{
    return IsFinite(value.x) && IsFinite(value.y);
}

bool IsShapeFinite(const b2Shape& shape)
{
    if (!IsFinite(shape.m_radius))
        return false;
    switch (shape.GetType())
    {
    case b2Shape::e_circle:
        return IsFinite(static_cast<const b2CircleShape&>(shape).m_p);
    case b2Shape::e_polygon:
    {
        const auto& polygon = static_cast<const b2PolygonShape&>(shape);
        for (int32 i = 0; i < polygon.m_count; ++i)
            if (!IsFinite(polygon.m_vertices[i]) || !IsFinite(polygon.m_normals[i]))
                return false;
        return IsFinite(polygon.m_centroid);
    }
    case b2Shape::e_edge:
    {
        const auto& edge = static_cast<const b2EdgeShape&>(shape);
        return IsFinite(edge.m_vertex0) && IsFinite(edge.m_vertex1) && IsFinite(edge.m_vertex2) &&
               IsFinite(edge.m_vertex3);
    }
    case b2Shape::e_chain:
    {
        const auto& chain = static_cast<const b2ChainShape&>(shape);
        for (int32 i = 0; i < chain.m_count; ++i)
            if (!IsFinite(chain.m_vertices[i]))
                return false;
        return IsFinite(chain.m_prevVertex) && IsFinite(chain.m_nextVertex);
    }
    default:
        // A shape type not listed above counts as not finite, so CreateFixture refuses it.
        return false;
    }
}

void SetBodyMassData(b2Body& body, float mass, const b2Vec2& center, float inertiaAtCenter)
{
    b2MassData data;
    data.mass = mass;
    data.center = center;
    data.I = 0.0f;
    if (inertiaAtCenter > 0.0f)
    {
        // Box2D wants the inertia about the body origin, so the parallel-axis term goes on top:
        // mass 2, centre (3, 0) and inertia 0.5 give 0.5 + 18 = 18.5, and Box2D takes the 18 off
        // again. With mass 1, centre (10000, 0) and inertia 1, the sum rounds back to 1e8 because
        // floats are 8 apart there; the difference is 0, and one doubling to 2e8 makes it
        // positive.
        const float shift = mass * b2Dot(center, center);
        data.I = inertiaAtCenter + shift;
        // Box2D computes I - shift again; far from the origin that may round to 0 or below.
        while (!(data.I - mass * b2Dot(center, center) > 0.0f) && IsFinite(data.I))
            data.I = data.I * 2.0f + 1e-6f;
        if (!IsFinite(data.I))
        {
            // The sum overflowed. With the centre moved to the origin there is no term to
            // subtract, so the given inertia can be passed as it is.
            data.center.SetZero();
            data.I = inertiaAtCenter;
        }
    }
    body.SetMassData(&data);
}

size_t World::PairKeyHash::operator()(const PairKey& key) const
{
    // The key is ordered: (a, b) and (b, a) are different pairs. A Box2D contact keeps its fixture
    // order for life, and PairNonDynamicSensors puts the sensor first (the lower address of two
    // sensors), so the same pair gives the same key in each step.
    return MixPointerPair(reinterpret_cast<uintptr_t>(key.a) ^ static_cast<uint32_t>(key.childA),
                          reinterpret_cast<uintptr_t>(key.b) ^
                              (static_cast<size_t>(static_cast<uint32_t>(key.childB)) << 40));
}

class World::Filter final : public b2ContactFilter
{
  public:
    explicit Filter(World& world) : m_Owner(world) {}
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override
    {
        // Without a sink, Box2D's stock rule on category, mask and group index decides.
        return m_Owner.m_Sink != nullptr ? m_Owner.m_Sink->ShouldCollide(fixtureA, fixtureB)
                                         : b2ContactFilter::ShouldCollide(fixtureA, fixtureB);
    }

  private:
    World& m_Owner;
};

class World::Listener final : public b2ContactListener
{
  public:
    explicit Listener(World& world) : m_Owner(world) {}
    void BeginContact(b2Contact* contact) override { m_Owner.OnBoxBegin(contact); }
    void EndContact(b2Contact* contact) override { m_Owner.OnBoxEnd(contact); }
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override
    {
        // Needs no look at the corrections: Box2D presolves only contacts without a sensor, and a
        // correction is made only for a contact with one.
        if (m_Owner.m_Sink != nullptr)
            m_Owner.m_Sink->PreSolve(contact, oldManifold);
    }

  private:
    World& m_Owner;
};

class World::Goodbyes final : public b2DestructionListener
{
  public:
    explicit Goodbyes(World& world) : m_Owner(world) {}
    void SayGoodbye(b2Joint* joint) override
    {
        if (m_Owner.m_JointGoodbye != nullptr)
            m_Owner.m_JointGoodbye(*joint);
    }
    // Box2D reports here the fixtures that go with a destroyed body. DestroyBody has already taken
    // them out of the tables, so nothing is left to do.
    void SayGoodbye(b2Fixture*) override {}

  private:
    World& m_Owner;
};

World::World(const b2Vec2& gravity) : m_World(gravity)
{
    m_Filter = new Filter(*this);
    m_Listener = new Listener(*this);
    m_Goodbyes = new Goodbyes(*this);
    m_World.SetContactFilter(m_Filter);
    m_World.SetContactListener(m_Listener);
    m_World.SetDestructionListener(m_Goodbyes);
    // The ground is made straight on the b2World, before an owner can set a mass rule; later
    // ApplyMassRule skips it by comparing with m_Ground.
    b2BodyDef ground;
    ground.type = b2_staticBody;
    m_Ground = m_World.CreateBody(&ground);
}

World::~World()
{
    // The world's destructor frees bodies and fixtures without callbacks; the sink hears nothing more.
    m_Sink = nullptr;
    // m_World is a member and is destroyed after this body has run, so it outlives the three
    // adapters. Its pointers are cleared first so that it never holds a deleted one.
    m_World.SetContactFilter(nullptr);
    m_World.SetContactListener(nullptr);
    m_World.SetDestructionListener(nullptr);
    delete m_Filter;
    delete m_Listener;
    delete m_Goodbyes;
}

b2Joint* World::CreateJoint(const b2JointDef& definition)
{
    // Box2D asserts on a locked world and on a joint without two distinct bodies.
    if (m_World.IsLocked() || definition.bodyA == nullptr || definition.bodyB == nullptr ||
        definition.bodyA == definition.bodyB)
        return nullptr;
    return m_World.CreateJoint(&definition);
}

void World::DestroyJoint(b2Joint* joint)
{
    if (joint != nullptr && !m_World.IsLocked())
        m_World.DestroyJoint(joint);
}

void World::SetTuning(const TuningValues& values)
{
    m_Tuning = values;
    for (b2Body* body = m_World.GetBodyList(); body != nullptr; body = body->GetNext())
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
            fixture->SetRestitutionThreshold(values.velocityThreshold);
    // A contact stores its own mix of the two fixtures' thresholds, made when the contact was. It
    // can recompute that only after both fixtures carry the new value, hence the second loop after
    // the first.
    for (b2Contact* contact = m_World.GetContactList(); contact != nullptr; contact = contact->GetNext())
        contact->ResetRestitutionThreshold();
}

b2Body* World::CreateBody(const b2BodyDef& definition)
{
    // Box2D asserts on a pose, velocity or damping that is not a finite number (or a negative damping).
    b2BodyDef checked = definition;
    // Position and angle fall back together: position (5, 2) with a NaN angle gives a body at the
    // origin with angle 0. The velocities below are paired in the same way.
    if (!IsFinite(checked.position) || !IsFinite(checked.angle))
    {
        checked.position.SetZero();
        checked.angle = 0.0f;
    }
    if (!IsFinite(checked.linearVelocity) || !IsFinite(checked.angularVelocity))
    {
        checked.linearVelocity.SetZero();
        checked.angularVelocity = 0.0f;
    }
    if (!IsFinite(checked.linearDamping) || checked.linearDamping < 0.0f)
        checked.linearDamping = 0.0f;
    if (!IsFinite(checked.angularDamping) || checked.angularDamping < 0.0f)
        checked.angularDamping = 0.0f;
    if (!IsFinite(checked.gravityScale))
        checked.gravityScale = 1.0f;
    b2Body* body = m_World.CreateBody(&checked);
    // The rule runs here on a body that has no fixtures yet, so it has to cope with an empty
    // fixture list.
    ApplyMassRule(body);
    return body;
}

void World::DestroyBody(b2Body* body)
{
    if (body == nullptr)
        return;
    // Done while the fixtures still exist, because the sink receives their pointers. Box2D's own
    // ends follow from its DestroyBody below; a pair the sink already heard end still has its
    // correction, which absorbs that second end.
    for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        ForgetFixturePairs(fixture);
    m_World.DestroyBody(body);
}

b2Fixture* World::CreateFixture(b2Body* body, const b2FixtureDef& definition)
{
    if (body == nullptr || definition.shape == nullptr || !IsShapeFinite(*definition.shape))
        return nullptr;
    b2FixtureDef checked = definition;
    checked.restitutionThreshold = m_Tuning.velocityThreshold;
    // The mass rule owns every body's mass. Box2D's copy of the density stays 0, so that its own mass reset
    // (on fixture, type and fixed-rotation changes) never sums shapes: it asserts when the inertia about a
    // centre far from the body origin cancels out in float.
    if (m_MassRule != nullptr)
        checked.density = 0.0f;
    b2Fixture* fixture = body->CreateFixture(&checked);
    // m_Sensors is the list PairNonDynamicSensors walks after a step; ForgetFixturePairs takes the
    // fixture out again.
    if (fixture->IsSensor())
        m_Sensors.push_back(fixture);
    ApplyMassRule(body);
    return fixture;
}

void World::DestroyFixture(b2Fixture* fixture)
{
    if (fixture == nullptr)
        return;
    // The body is read before the fixture goes, since the mass rule needs it at the end, when the
    // fixture can no longer be asked.
    b2Body* body = fixture->GetBody();
    ForgetFixturePairs(fixture);
    body->DestroyFixture(fixture);
    // Box2D's own end of a pair whose end was already reported has been absorbed; nothing may stay behind.
    for (auto it = m_Corrections.begin(); it != m_Corrections.end();)
        it = (it->first.a == fixture || it->first.b == fixture) ? m_Corrections.erase(it) : std::next(it);
    ApplyMassRule(body);
}

void World::SetBodyType(b2Body* body, b2BodyType type)
{
    // A change of type makes Box2D recompute the mass and drop the body's contacts, so the rule
    // has to come after it. Own pairs of a body that turns dynamic end in the next Step, where the
    // sensor pass no longer confirms them.
    body->SetType(type);
    ApplyMassRule(body);
}

void World::SetFixedRotation(b2Body* body, bool fixed)
{
    body->SetFixedRotation(fixed);
    ApplyMassRule(body);
}

void World::ApplyMassRule(b2Body* body)
{
    if (m_MassRule != nullptr && body != nullptr && body != m_Ground)
        m_MassRule(*body);
}

bool World::SetBodyTransform(b2Body* body, const b2Vec2& position, float angle)
{
    if (body == nullptr || !IsFinite(position) || !IsFinite(angle))
        return false;
    body->SetTransform(position, angle);
    return true;
}

void World::Step(float timeStep, int velocityIterations, int positionIterations)
{
    // Box2D's begins and ends arrive inside this call and use up corrections left by earlier
    // steps. What remains is checked next, because this same call may have destroyed the contact a
    // correction belongs to.
    m_World.Step(timeStep, velocityIterations, positionIterations);
    if (!m_Corrections.empty())
        CheckCorrections();
    if (!m_Sensors.empty())
    {
        RetestSensorContacts();
        PairNonDynamicSensors();
    }
}

void World::MakeTwoSidedChain(const b2Vec2* points, int count, b2ChainShape& forward, b2ChainShape& backward)
{
    // Box2D's chains collide on one side, decided by the order of the points; the reversed copy
    // covers the other side.
    std::vector<b2Vec2> reversed(points, points + count);
    std::reverse(reversed.begin(), reversed.end());
    // Mirrors the inner neighbour through the end point. For points (0, 0), (1, 0), (3, 0) the
    // ghosts are (-1, 0) and (5, 0), so the end segments seem to run straight on and their ends
    // make no corner.
    auto extend = [](const b2Vec2& end, const b2Vec2& inner) { return end + (end - inner); };
    // CreateChain asserts on a shape that already holds vertices, so a reused shape is emptied
    // first.
    forward.Clear();
    backward.Clear();
    forward.CreateChain(points, count, extend(points[0], points[1]), extend(points[count - 1], points[count - 2]));
    backward.CreateChain(reversed.data(), count, extend(reversed[0], reversed[1]),
                         extend(reversed[count - 1], reversed[count - 2]));
}

// A Box2D begin or end of a pair whose state was already reported after an earlier step: Box2D only catches up,
// and the correction is used up.
bool World::AbsorbCorrection(const PairKey& key)
{
    if (m_Corrections.empty())
        return false;
    auto it = m_Corrections.find(key);
    if (it == m_Corrections.end())
        return false;
    m_Corrections.erase(it);
    return true;
}

void World::OnBoxBegin(b2Contact* contact)
{
    const PairKey key{contact->GetFixtureA(), contact->GetFixtureB(), contact->GetChildIndexA(),
                      contact->GetChildIndexB()};
    if (!AbsorbCorrection(key) && m_Sink != nullptr)
        m_Sink->BeginTouch(key.a, key.b);
}

void World::OnBoxEnd(b2Contact* contact)
{
    const PairKey key{contact->GetFixtureA(), contact->GetFixtureB(), contact->GetChildIndexA(),
                      contact->GetChildIndexB()};
    if (!AbsorbCorrection(key) && m_Sink != nullptr)
        m_Sink->EndTouch(key.a, key.b);
}

bool World::ContactExists(const PairKey& key)
{
    // A contact hangs in the lists of both its bodies, so one list is enough. The fixture must
    // still be alive here; DestroyFixture removes the entries that name it.
    for (b2ContactEdge* edge = key.a->GetBody()->GetContactList(); edge != nullptr; edge = edge->next)
    {
        const b2Contact* contact = edge->contact;
        if (contact->GetFixtureA() == key.a && contact->GetFixtureB() == key.b &&
            contact->GetChildIndexA() == key.childA && contact->GetChildIndexB() == key.childB)
            return true;
    }
    return false;
}

void World::CheckCorrections()
{
    // A contact Box2D destroyed without an end (its flag said not touching) ends what was reported.
    for (auto it = m_Corrections.begin(); it != m_Corrections.end();)
    {
        if (ContactExists(it->first))
        {
            ++it;
            continue;
        }
        // Key and state are copied because erase destroys the entry they live in. A pair last
        // reported as not touching needs no second end.
        const PairKey key = it->first;
        const bool reportedTouching = it->second;
        it = m_Corrections.erase(it);
        if (reportedTouching && m_Sink != nullptr)
            m_Sink->EndTouch(key.a, key.b);
    }
}

// Box2D sets its touching flags before it moves the bodies, so they can lag by a step. Say a body
// moves into a sensor: the flag is false, the overlap true, so the sink gets a begin and the table
// stores true. In the next step Box2D sends its own begin, which is absorbed and removes the
// entry. If the bodies part in that same step, the flag is true and the overlap false, and the
// sink hears the end at once.
void World::RetestSensorContacts()
{
    for (b2Contact* contact = m_World.GetContactList(); contact != nullptr; contact = contact->GetNext())
    {
        b2Fixture* fixtureA = contact->GetFixtureA();
        b2Fixture* fixtureB = contact->GetFixtureB();
        if (!fixtureA->IsSensor() && !fixtureB->IsSensor())
            continue;
        if (!contact->IsEnabled())
            continue;
        const PairKey key{fixtureA, fixtureB, contact->GetChildIndexA(), contact->GetChildIndexB()};
        const bool overlap = b2TestOverlap(fixtureA->GetShape(), key.childA, fixtureB->GetShape(), key.childB,
                                           fixtureA->GetBody()->GetTransform(), fixtureB->GetBody()->GetTransform());
        const bool boxTouching = contact->IsTouching();
        auto it = m_Corrections.find(key);
        const bool reported = it != m_Corrections.end() ? it->second : boxTouching;
        if (overlap == reported)
            continue;
        // Here the overlap differs from what was reported but equals Box2D's flag, so the report
        // came from a table entry and the iterator is valid. Box2D and the sink agree again, and
        // the entry goes.
        if (overlap == boxTouching)
            m_Corrections.erase(it);
        else
            m_Corrections[key] = overlap;
        if (m_Sink == nullptr)
            continue;
        if (overlap)
            m_Sink->BeginTouch(fixtureA, fixtureB);
        else
            m_Sink->EndTouch(fixtureA, fixtureB);
    }
}

namespace
{
struct OverlapQuery final : public b2QueryCallback
{
    std::vector<b2Fixture*>* found = nullptr;
    bool ReportFixture(b2Fixture* fixture) override
    {
        found->push_back(fixture);
        return true;
    }
};

bool FixturesOverlap(b2Fixture* a, b2Fixture* b)
{
    const b2Transform& transformA = a->GetBody()->GetTransform();
    const b2Transform& transformB = b->GetBody()->GetTransform();
    // One overlapping pair of children is enough. The bounding boxes are compared first because
    // the exact shape test costs far more.
    for (int32 i = 0; i < a->GetShape()->GetChildCount(); ++i)
        for (int32 j = 0; j < b->GetShape()->GetChildCount(); ++j)
            if (b2TestOverlap(a->GetAABB(i), b->GetAABB(j)) &&
                b2TestOverlap(a->GetShape(), i, b->GetShape(), j, transformA, transformB))
                return true;
    return false;
}
} // namespace

// Pairs the test picks are forgotten, and the sink hears that each stopped touching.
template <class Pairs, class Picks> void World::EndPairsWhere(Pairs& pairs, Picks picks)
{
    for (auto it = pairs.begin(); it != pairs.end();)
    {
        if (!picks(it->first, it->second))
        {
            ++it;
            continue;
        }
        const PairKey key = it->first;
        it = pairs.erase(it);
        if (m_Sink != nullptr)
            m_Sink->EndTouch(key.a, key.b);
    }
}

void World::PairNonDynamicSensors()
{
    // Pairs found touching in this pass are stamped with its number; those still carrying an older
    // stamp at the end have parted, lost a fixture from the query or are now filtered out. Stamps
    // are only compared for equality, so the counter may wrap.
    ++m_PassNumber;
    std::vector<b2Fixture*> found;
    OverlapQuery query;
    query.found = &found;
    for (b2Fixture* sensor : m_Sensors)
    {
        b2Body* body = sensor->GetBody();
        // Box2D makes contacts itself as soon as one of the two bodies is dynamic, so such pairs
        // are left to it, here and for the other body below.
        if (body->GetType() == b2_dynamicBody || !body->IsEnabled())
            continue;
        found.clear();
        for (int32 child = 0; child < sensor->GetShape()->GetChildCount(); ++child)
            m_World.QueryAABB(&query, sensor->GetAABB(child));
        // A fixture with several children is reported once per child, and again for each sensor
        // child whose box meets it. Sorting brings the repeats together so that unique can drop
        // them.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        for (b2Fixture* other : found)
        {
            b2Body* otherBody = other->GetBody();
            if (otherBody == body || otherBody->GetType() == b2_dynamicBody)
                continue;
            // Two sensors meet once, as (lower address, higher address).
            if (other->IsSensor() && other < sensor)
                continue;
            const PairKey key{sensor, other, -1, -1};
            // The filter is asked in each pass, before the shape test, so a pair the owner stops
            // admitting ends in the next step.
            const bool touching =
                (m_Sink == nullptr || m_Sink->ShouldCollide(sensor, other)) && FixturesOverlap(sensor, other);
            auto it = m_OwnPairs.find(key);
            if (touching)
            {
                if (it != m_OwnPairs.end())
                {
                    it->second = m_PassNumber;
                    continue;
                }
                m_OwnPairs.emplace(key, m_PassNumber);
                if (m_Sink != nullptr)
                    m_Sink->BeginTouch(sensor, other);
            }
        }
    }
    EndPairsWhere(m_OwnPairs, [this](const PairKey&, uint32_t pass) { return pass != m_PassNumber; });
}

void World::ForgetFixturePairs(b2Fixture* fixture)
{
    // Reported touching where Box2D's flag is not: Box2D will send no end when it destroys the contact.
    EndPairsWhere(m_Corrections, [fixture](const PairKey& key, bool touching)
                  { return touching && (key.a == fixture || key.b == fixture); });
    EndPairsWhere(m_OwnPairs, [fixture](const PairKey& key, uint32_t) { return key.a == fixture || key.b == fixture; });
    // The next sensor pass reads through each pointer in this list, so the fixture has to leave it
    // before it is destroyed.
    m_Sensors.erase(std::remove(m_Sensors.begin(), m_Sensors.end(), fixture), m_Sensors.end());
}
} // namespace physics2d
