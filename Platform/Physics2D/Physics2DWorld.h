#pragma once
// Our one door to Box2D 2.4.1. The engine's 2D components reach Box2D only through this layer, which owns the
// b2World and gives it four behaviours the stock library lacks:
//   - tuning values: the engine keeps them as run-time values (SetTuning). 2.4.1 compiles all of them in except
//     the velocity threshold, which it keeps per fixture (restitution threshold); the layer writes the engine's
//     value into every fixture and contact. The others are kept for reference only (see TuningValues).
//   - the mass rule: after every fixture, type and fixed-rotation change made through the layer, the owner's
//     mass rule is re-applied (it sets the body's mass data itself, b2Body::SetMassData). With a mass rule,
//     fixtures are handed to Box2D with density 0, so Box2D's own mass reset never runs on their shapes.
//   - trigger pairs that 2.4.1 never makes (neither body dynamic) come from the layer's own broad-phase pass
//     after each step: every sensor on a static or kinematic body is queried against the tree and tested with
//     b2TestOverlap.
//   - after each Step, every enabled contact with a sensor is tested again (b2TestOverlap), so an overlap the
//     step's own motion made or ended begins or ends in that same step; Box2D's own begin or end of that pair
//     in a later step is absorbed.
// Bad geometry is refused here, not passed on: Box2D answers non-finite vertices with an assert or a corrupted
// tree. Main thread only; the sink is called synchronously from Step and from fixture and body destruction.

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace physics2d
{
// The engine's tuning values in Box2D's units (metres, seconds, radians).
struct TuningValues
{
    float velocityThreshold = 1.0f;                      // m/s; applied per fixture (2.4.1: restitution threshold)
    float maxLinearCorrection = 0.2f;                    // m; 2.4.1 compiles 0.2
    float maxAngularCorrection = 8.0f * b2_pi / 180.0f;  // rad; 2.4.1 compiles 8 degrees
    float maxTranslation = 100.0f;                       // m per step; 2.4.1 compiles 2
    float maxRotation = 360.0f * b2_pi / 180.0f;         // rad per step; 2.4.1 compiles 0.5 pi
    float baumgarte = 0.2f;                              // 2.4.1 compiles 0.2
    float toiBaumgarte = 0.75f;                          // 2.4.1 compiles 0.75
    float timeToSleep = 0.5f;                            // s; 2.4.1 compiles 0.5
    float linearSleepTolerance = 0.01f;                  // m/s; 2.4.1 compiles 0.01
    float angularSleepTolerance = 2.0f * b2_pi / 180.0f; // rad/s; 2.4.1 compiles 2 degrees
};

// What the owner of the world answers and hears. Begin and end come per Box2D contact (fixture child pair)
// for the pairs Box2D makes and per fixture pair for the layer's own pairs.
class ContactSink
{
  public:
    virtual ~ContactSink() = default;
    virtual bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) = 0;
    virtual void BeginTouch(b2Fixture* fixtureA, b2Fixture* fixtureB) = 0;
    virtual void EndTouch(b2Fixture* fixtureA, b2Fixture* fixtureB) = 0;
    virtual void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) = 0;
};

// Sets the body's mass data from its fixtures (b2Body::SetMassData); called after every change that made
// Box2D recompute it. Box2D's fixtures then carry density 0; the rule knows the density its owner gave.
using MassRule = void (*)(b2Body& body);

// Told of every joint Box2D destroys itself (with one of its bodies), before it goes.
using JointGoodbye = void (*)(b2Joint& joint);

// b2Body::SetMassData with the inertia raised where Box2D's shift to the centre of mass would cancel it to 0
// or below in float (it asserts on that); a positive inertia stays positive.
void SetBodyMassData(b2Body& body, float mass, const b2Vec2& center, float inertiaAtCenter);

// A hash of two addresses whose low bits are all usable (the tables index buckets by them): the 64-bit
// finaliser of MurmurHash3 over a combination of both.
inline size_t MixPointerPair(size_t a, size_t b)
{
    uint64_t h = static_cast<uint64_t>(a) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(b);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return static_cast<size_t>(h);
}

bool IsFinite(float value);
bool IsFinite(const b2Vec2& value);
// Every vertex, centre and radius finite.
bool IsShapeFinite(const b2Shape& shape);

class World
{
  public:
    explicit World(const b2Vec2& gravity);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    b2World& GetB2World() { return m_World; }
    // The static body at the origin that carries the fixtures of colliders without a rigidbody.
    b2Body* GetGroundBody() const { return m_Ground; }

    void SetContactSink(ContactSink* sink) { m_Sink = sink; }
    void SetMassRule(MassRule rule) { m_MassRule = rule; }
    void SetJointGoodbye(JointGoodbye goodbye) { m_JointGoodbye = goodbye; }

    void SetTuning(const TuningValues& values);
    const TuningValues& GetTuning() const { return m_Tuning; }

    b2Body* CreateBody(const b2BodyDef& definition);
    void DestroyBody(b2Body* body);
    // Null (and nothing created) when the shape is not finite. The velocity threshold is the engine's.
    b2Fixture* CreateFixture(b2Body* body, const b2FixtureDef& definition);
    void DestroyFixture(b2Fixture* fixture);
    void SetBodyType(b2Body* body, b2BodyType type);
    void SetFixedRotation(b2Body* body, bool fixed);
    void ApplyMassRule(b2Body* body);
    // False (and nothing changed) for a non-finite pose.
    bool SetBodyTransform(b2Body* body, const b2Vec2& position, float angle);

    void Step(float timeStep, int velocityIterations, int positionIterations);

    // Null (nothing made) while the world steps or without two distinct bodies.
    b2Joint* CreateJoint(const b2JointDef& definition);
    // Nothing while the world steps. The goodbye is not called for joints destroyed here.
    void DestroyJoint(b2Joint* joint);

    // Chain shapes that collide from both sides: the points and their reverse as two one-sided chains, the
    // ghost vertices extended from the end segments. count >= 2; the points must be finite and distinct.
    static void MakeTwoSidedChain(const b2Vec2* points, int count, b2ChainShape& forward, b2ChainShape& backward);

    // The layer's own touching pairs and its pending corrections of Box2D's touching flags (for tests).
    size_t GetOwnPairCount() const { return m_OwnPairs.size(); }
    size_t GetCorrectionCount() const { return m_Corrections.size(); }

  private:
    struct PairKey
    {
        b2Fixture* a;
        b2Fixture* b;
        int32_t childA;
        int32_t childB;
        bool operator==(const PairKey& other) const = default;
    };
    struct PairKeyHash
    {
        size_t operator()(const PairKey& key) const;
    };
    class Filter;
    class Listener;
    class Goodbyes;

    void OnBoxBegin(b2Contact* contact);
    void OnBoxEnd(b2Contact* contact);
    bool AbsorbCorrection(const PairKey& key);
    void CheckCorrections();
    void RetestSensorContacts();
    void PairNonDynamicSensors();
    void ForgetFixturePairs(b2Fixture* fixture);
    template <class Pairs, class Picks> void EndPairsWhere(Pairs& pairs, Picks picks);
    static bool ContactExists(const PairKey& key);

    b2World m_World;
    b2Body* m_Ground = nullptr;
    ContactSink* m_Sink = nullptr;
    MassRule m_MassRule = nullptr;
    TuningValues m_Tuning;
    Filter* m_Filter = nullptr;
    Listener* m_Listener = nullptr;
    Goodbyes* m_Goodbyes = nullptr;
    JointGoodbye m_JointGoodbye = nullptr;
    std::vector<b2Fixture*> m_Sensors;
    // Box2D contact -> the touching state reported to the sink, where it differs from Box2D's flag.
    std::unordered_map<PairKey, bool, PairKeyHash> m_Corrections;
    // Fixture pairs with neither body dynamic (children -1) that touch.
    std::unordered_map<PairKey, uint32_t, PairKeyHash> m_OwnPairs;
    uint32_t m_PassNumber = 0;
};
} // namespace physics2d
