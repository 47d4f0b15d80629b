// The navigation agent: its stored fields, the parameters it hands the crowd, placing and destinations, the
// heading it writes back, and how it tells its own transform writes from other writers'.

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Navigation/NavComponentTestSupport.h"
#include "Tests/Support/TypeTreeFields.h"

#include <cmath>
#include <limits>

namespace
{
using NavMeshAgentTest = NavComponentTest;

// Headings are in radians with 0 along +z and grow towards +x, so a walk along +x is expected at
// half this value.
constexpr float kHalfTurnRadians = 3.14159265358979f;

TEST_F(NavMeshAgentTest, EveryFieldSurvivesAWriteAndReadInItsStoredOrder)
{
    NavMeshAgent& agent = MakeAgent("Agent", Vector3f(0.0f, 0.0f, 0.0f));
    agent.m_Radius = 0.75f;
    agent.m_Speed = 5.0f;
    agent.m_Acceleration = 9.0f;
    agent.avoidancePriority = 12;
    agent.m_AngularSpeed = 200.0f;
    agent.m_StoppingDistance = 0.25f;
    agent.m_AutoTraverseOffMeshLink = false;
    agent.m_AutoBraking = false;
    agent.m_AutoRepath = false;
    agent.m_Height = 1.5f;
    agent.m_BaseOffset = 0.4f;
    agent.m_WalkableMask = 0x5u;
    agent.m_ObstacleAvoidanceType = 2;
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(agent, bytes, 0));
    auto* copy =
        static_cast<NavMeshAgent*>(Object::Produce(NavMeshAgent::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The read has to use up exactly the bytes written. The second write then covers fields
    // without a check of their own, such as m_Height: one that was stored but not restored would
    // keep the copy's initial value and make the two buffers differ.
    EXPECT_EQ(ReadObjectFromVector(*copy, bytes, 0), bytes.size());
    SerializationBuffer again;
    ASSERT_TRUE(WriteObjectToVector(*copy, again, 0));
    EXPECT_EQ(bytes, again);
    EXPECT_EQ(copy->m_Radius, 0.75f);
    EXPECT_EQ(copy->avoidancePriority, 12);
    EXPECT_FALSE(copy->m_AutoBraking);
    EXPECT_EQ(copy->m_BaseOffset, 0.4f);
    EXPECT_EQ(copy->m_WalkableMask, 0x5u);
    EXPECT_EQ(copy->m_ObstacleAvoidanceType, 2);
    // The copy comes from Object::Produce and is attached to no GameObject, so the test has to
    // destroy it itself.
    DestroySingleObject(copy);

    TypeTree tree;
    GenerateTypeTree(agent, tree, 0);
    // The vectors compare element by element, so a reordered, renamed or retyped field fails here
    // even when the write and read above still agree with each other.
    EXPECT_EQ(FieldsOf(tree),
              (std::vector<std::string>{
                  "m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8", "m_Radius:float", "m_Speed:float",
                  "m_Acceleration:float", "avoidancePriority:int", "m_AngularSpeed:float", "m_StoppingDistance:float",
                  "m_AutoTraverseOffMeshLink:bool", "m_AutoBraking:bool", "m_AutoRepath:bool", "m_Height:float",
                  "m_BaseOffset:float", "m_WalkableMask:unsigned int", "m_ObstacleAvoidanceType:int"}));
}

TEST_F(NavMeshAgentTest, AStoredEnabledByteOtherThanOneJoinsTheManagerOnceAndLeavesIt)
{
    // The mesh comes first so that there is a crowd to join; the handle check below depends on it.
    LoadGrid();
    // The enabled byte's place: where the writes of a disabled and an enabled agent differ.
    auto* probe =
        static_cast<NavMeshAgent*>(Object::Produce(NavMeshAgent::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SerializationBuffer enabled, disabled;
    ASSERT_TRUE(WriteObjectToVector(*probe, enabled, 0));
    probe->SetEnabled(false);
    ASSERT_TRUE(WriteObjectToVector(*probe, disabled, 0));
    DestroySingleObject(probe);
    size_t at = 0;
    while (at < enabled.size() && enabled[at] == disabled[at])
        ++at;
    // Reaching the end would mean that the two writes are equal and no enabled byte was found, and
    // the next line would then write past the buffer.
    ASSERT_LT(at, enabled.size());
    // Neither 0 nor 1: the byte has to count as enabled without its raw value upsetting any
    // comparison with the enabled state.
    enabled[at] = 142;

    GameObject& holder = MakeObject("Holder", Vector3f(2.5f, 0.0f, 2.5f));
    auto* agent =
        static_cast<NavMeshAgent*>(Object::Produce(NavMeshAgent::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The stored state is read before the component is attached, as when an object is loaded. The
    // second AwakeAfterLoad below must find the agent already registered and not add another
    // entry.
    ReadObjectFromVector(*agent, enabled, 0);
    holder.AddComponentInternal(agent);
    agent->AwakeAfterLoad(0);
    agent->AwakeAfterLoad(0);
    EXPECT_EQ(Manager().GetAgents().size(), 1u);
    EXPECT_NE(agent->GetCrowdHandle(), -1);
    EXPECT_EQ(Crowd()->activeAgentCount(), 0); // counted at the next update
    Frame(0.1f);
    EXPECT_EQ(Crowd()->activeAgentCount(), 1);
    // Destroying the holder takes its component with it, and the agent has to leave the manager's
    // list on that path too.
    DestroyObjectImmediate(&holder);
    EXPECT_EQ(Manager().GetAgents().size(), 0u);
    Frame(0.1f); // no entry is left to a destroyed agent
}

TEST_F(NavMeshAgentTest, CrowdParametersFollowScaleOptionsAndConsistency)
{
    NavMeshAgent& agent = MakeAgent("Agent", Vector3f(0.0f, 0.0f, 0.0f));
    TransformOf(agent).SetLocalScale(Vector3f(2.0f, 1.0f, 3.0f));
    dtAgentParams params = agent.BuildCrowdParameters();
    // The radius follows the larger horizontal scale: 0.5 * max(2, 3) = 1.5. The height follows
    // the y scale, which is 1 here.
    EXPECT_EQ(params.radius, 1.5f);
    EXPECT_EQ(params.height, 2.0f);
    // The weight runs against the priority number: 99 - 50 = 49 here, and the priority clamped to
    // 99 further down gives 0.
    EXPECT_EQ(params.avoidanceWeight, 49);
    EXPECT_EQ(params.updateFlags, kAgentAvoidance | kAgentTraverseOffMesh | kAgentArrivalBraking);
    EXPECT_EQ(params.avoidanceQuality, 4);

    // These three fields stand behind the three flags expected above, so clearing them must leave
    // no bit set.
    agent.m_ObstacleAvoidanceType = 0;
    agent.m_AutoTraverseOffMeshLink = false;
    agent.m_AutoBraking = false;
    EXPECT_EQ(agent.BuildCrowdParameters().updateFlags, 0);

    // Loaded data out of range is brought into range before the crowd sees it.
    agent.avoidancePriority = 120;
    agent.m_Speed = -1.0f;
    agent.m_Radius = 0.0f;
    // NaN compares false with everything, so a plain "less than zero" test would let it through;
    // it has to come out as 0.
    agent.m_AngularSpeed = std::numeric_limits<float>::quiet_NaN();
    agent.AwakeAfterLoad(0);
    EXPECT_EQ(agent.avoidancePriority, 99);
    EXPECT_EQ(agent.m_Speed, 0.0f);
    EXPECT_EQ(agent.m_Radius, NavMeshAgent::kMinimumSize);
    EXPECT_EQ(agent.m_AngularSpeed, 0.0f);
    EXPECT_EQ(agent.BuildCrowdParameters().avoidanceWeight, 0);
}

TEST_F(NavMeshAgentTest, WithoutACrowdAgentDestinationsAndDistancesAreRefused)
{
    // Without a mesh the agent gets no crowd handle. Each refused call reports its own message
    // once.
    NavMeshAgent& agent = MakeAgent("Agent", Vector3f(1.0f, 0.0f, 1.0f)); // no mesh loaded
    EXPECT_FALSE(agent.SetDestination(Vector3f(2.0f, 0.0f, 2.0f)));
    EXPECT_EQ(
        CountConsole("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."), 1);
    // Infinity, not 0, keeps a caller that compares the distance with a stopping distance from
    // taking the refusal for an arrival.
    EXPECT_EQ(agent.GetRemainingDistance(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(CountConsole("\"GetRemainingDistance\" can only be called on an active agent that has been placed "
                           "on a NavMesh."),
              1);
}

TEST_F(NavMeshAgentTest, PlacingSnapsToTheMeshAndTakesTheLayerCosts)
{
    layers->m_Layers[0].cost = 4.0f;
    LoadGrid();
    NavMeshAgent& agent = MakeAgent("Agent", Vector3f(1.5f, 0.3f, 2.5f));
    ASSERT_NE(agent.GetCrowdHandle(), -1);
    // A newly placed agent has its own snapped position as destination: y goes from 0.3 to the
    // mesh height 0, while x and z stay.
    EXPECT_EQ(agent.GetDestination(), Vector3f(1.5f, 0.0f, 2.5f));
    EXPECT_NE(agent.GetDestinationPolygon(), NavMeshAgent::kNoPolygon);
    EXPECT_EQ(Crowd()->getAgentFilter(agent.GetCrowdHandle()).areaCost[0], 4.0f);
    // An infinite heading means that none has been read yet; the first transform update takes it
    // from the object's rotation.
    EXPECT_TRUE(std::isinf(agent.GetHeading()));
    // A target beyond the mesh has no polygon: refused, the destination kept.
    EXPECT_FALSE(agent.SetDestination(Vector3f(40.0f, 0.0f, 40.0f)));
    EXPECT_EQ(agent.GetDestination(), Vector3f(1.5f, 0.0f, 2.5f));
}

TEST_F(NavMeshAgentTest, AnAgentWalksToItsDestinationStopsAndFacesItsWay)
{
    LoadGrid();
    struct Case
    {
        const char* name;
        Vector3f start;
        Vector3f target;
        float heading;
    };
    const Case cases[] = {
        {"along +z", Vector3f(4.5f, 0.0f, 0.5f), Vector3f(4.5f, 0.0f, 7.5f), 0.0f},
        {"along +x", Vector3f(0.5f, 0.0f, 4.5f), Vector3f(7.5f, 0.0f, 4.5f), kHalfTurnRadians / 2.0f},
    };
    for (const Case& c : cases)
    {
        NavMeshAgent& agent = MakeAgent(c.name, c.start);
        agent.m_ObstacleAvoidanceType = 0;
        // Assigning the field does not reach the crowd by itself; this call hands the changed
        // parameters over.
        agent.UpdateCrowdParameters();
        ASSERT_NE(agent.GetCrowdHandle(), -1) << c.name;
        float last = Magnitude(TransformOf(agent).GetPosition() - c.target);
        EXPECT_TRUE(agent.SetDestination(c.target));
        // 150 frames of 1/30 s are 5 seconds for a walk of 7 units. The distance may not grow from
        // one frame to the next beyond rounding, which rules out overshooting and turning back.
        for (int i = 0; i < 150; ++i)
        {
            Frame(1.0f / 30.0f);
            const float now = Magnitude(TransformOf(agent).GetPosition() - c.target);
            EXPECT_LE(now, last + 1e-4f) << c.name << " frame " << i;
            last = now;
        }
        EXPECT_LT(last, 0.05f) << c.name;
        EXPECT_NEAR(agent.GetHeading(), c.heading, 1e-3f) << c.name;
        const Quaternionf rotation = TransformOf(agent).GetRotation();
        // A turn by h about y is the quaternion (0, sin(h/2), 0, cos(h/2)): y 0 and w 1 along +z,
        // both about 0.7071 along +x.
        EXPECT_NEAR(rotation.y, std::sin(c.heading / 2.0f), 1e-3f) << c.name;
        EXPECT_NEAR(rotation.w, std::cos(c.heading / 2.0f), 1e-3f) << c.name;
        // Takes this agent out before the next case, whose path crosses the same grid.
        agent.SetEnabled(false);
    }
}

// A horizontal velocity (vx, vz) with vx * vx + vz * vz exactly 0.001 (single precision, no contraction).
bool VelocityAtTheTurnThreshold(float* outX, float* outZ)
{
    // vx stays at or below 0.0199, so vx * vx is at most about 0.0004 and the square root below
    // has a positive argument. Rounding can make the exact sum unreachable for one vx, hence the
    // many tries.
    for (int i = 0; i < 200; ++i)
    {
        const float vx = 0.0001f * static_cast<float>(i);
        float vz = std::sqrt(0.001f - vx * vx);
        for (int step = 0; step < 8; ++step)
            vz = std::nextafter(vz, 0.0f);
        // After the eight steps down, this tries 16 neighbouring floats, from eight below the
        // rounded root to seven above it.
        for (int step = 0; step < 16; ++step, vz = std::nextafter(vz, 1.0f))
            if (vx * vx + vz * vz == 0.001f)
            {
                *outX = vx;
                *outZ = vz;
                return true;
            }
    }
    return false;
}

TEST_F(NavMeshAgentTest, ASpeedAtTheThresholdKeepsTheHeading)
{
    LoadGrid();
    NavMeshAgent& agent = MakeAgent("Agent", Vector3f(4.0f, 0.0f, 4.0f));
    ASSERT_NE(agent.GetCrowdHandle(), -1);
    // A reference to the crowd's own record: velocities written through it are what
    // UpdateTransform reads, with no crowd update in between to replace them.
    dtAgentRecord& record = Crowd()->getAgent(agent.GetCrowdHandle());
    float vx = 0.0f, vz = 0.0f;
    ASSERT_TRUE(VelocityAtTheTurnThreshold(&vx, &vz));

    record.velocity[0] = record.velocity[1] = record.velocity[2] = 0.0f;
    agent.UpdateTransform(0.1f); // reads the heading from the transform
    const float heading = agent.GetHeading();
    EXPECT_EQ(heading, 0.0f);
    // The target heading would lie between 0 and pi / 2.
    record.velocity[0] = vx;
    record.velocity[2] = vz;
    agent.UpdateTransform(0.1f);
    // A squared speed of exactly 0.001 must not turn the agent, so the comparison is strict. One
    // float more in both components, below, is enough to turn it.
    EXPECT_EQ(agent.GetHeading(), heading);
    record.velocity[0] = std::nextafter(vx, 1.0f);
    record.velocity[2] = std::nextafter(vz, 1.0f);
    agent.UpdateTransform(0.1f);
    EXPECT_NE(agent.GetHeading(), heading);
}

TEST_F(NavMeshAgentTest, TheSamePolygonAdjustsTheTargetUnlessTheMeshChanged)
{
    NavMesh* mesh = LoadGrid();
    NavMeshAgent& agent = MakeAgent("Agent", Vector3f(0.5f, 0.0f, 0.5f));
    ASSERT_TRUE(agent.SetDestination(Vector3f(6.3f, 0.0f, 6.3f)));
    Frames(3); // the path is planned and installed
    // With no request left over, the count of 1 after the next call can come only from that call.
    ASSERT_EQ(Crowd()->moveRequestCount(), 0);

    ASSERT_TRUE(agent.SetDestination(Vector3f(6.7f, 0.0f, 6.6f))); // the same cell
    ASSERT_EQ(Crowd()->moveRequestCount(), 1);
    EXPECT_EQ(Crowd()->moveRequest(0).state, 4); // adjustment only
    EXPECT_EQ(agent.GetDestination(), Vector3f(6.7f, 0.0f, 6.6f));
    Frames(3);

    // A new connection changes the store: the same polygon is planned again.
    const float a[3] = {0.5f, 0.0f, 7.5f};
    const float b[3] = {2.5f, 0.0f, 7.5f};
    // The link lies far from the target cell, so what forces the new plan is the changed store and
    // not a different target polygon.
    ASSERT_NE(mesh->GetNavMesh()->addRuntimeOffMeshLink(a, b, 1, true, 0), 0u);
    ASSERT_TRUE(agent.SetDestination(Vector3f(6.5f, 0.0f, 6.5f)));
    ASSERT_EQ(Crowd()->moveRequestCount(), 1);
    EXPECT_EQ(Crowd()->moveRequest(0).state, 2); // a new request
}

TEST_F(NavMeshAgentTest, AnotherWritersMoveReachesTheCrowdButTheAgentsOwnWriteBackDoesNot)
{
    LoadGrid();
    NavMeshAgent& agent = MakeAgent("Agent", Vector3f(1.5f, 0.0f, 1.5f));
    // The offset separates the object's height from the crowd's: the position set below at y 0.5
    // must arrive in the crowd as 0.5 - 0.5 = 0.
    agent.m_BaseOffset = 0.5f;
    const int handle = agent.GetCrowdHandle();
    ASSERT_NE(handle, -1);
    ASSERT_TRUE(agent.SetDestination(Vector3f(6.5f, 0.0f, 6.5f)));
    Frames(4);
    // The write-back put the object's origin m_BaseOffset above the crowd position and left its cached
    // remaining distance alone.
    const dtAgentRecord& record = Crowd()->getAgent(handle);
    EXPECT_GE(record.remainingDistance, 0.0f);
    EXPECT_NEAR(TransformOf(agent).GetPosition().y, record.position[1] + 0.5f, 1e-5f);

    TransformOf(agent).SetPosition(Vector3f(3.5f, 0.5f, 2.5f)); // another script moves it
    // No frame runs between the move and these checks, so the transform change itself must have
    // updated the record.
    EXPECT_EQ(record.position[0], 3.5f);
    EXPECT_EQ(record.position[1], 0.0f);
    EXPECT_EQ(record.position[2], 2.5f);
    // -1 marks the cached distance as unknown, because it was measured from the old position. The
    // agent's own write-back must not reset it, or it would be lost on every update.
    EXPECT_EQ(record.remainingDistance, -1.0f);

    TransformOf(agent).SetRotation(Quaternionf(0.0f, std::sin(0.25f), 0.0f, std::cos(0.25f)));
    // A foreign rotation discards the kept heading, so the agent does not go on turning from a
    // stale one.
    EXPECT_TRUE(std::isinf(agent.GetHeading()));
    TransformOf(agent).SetLocalScale(Vector3f(2.0f, 1.0f, 2.0f));
    EXPECT_EQ(record.radius, 1.0f);
}
} // namespace
