// The off-mesh link component: its stored fields, the run-time connection of a dynamic link (made, kept while
// the ends stay within the radius, re-made when they move, none when deactivated or on an unusable layer), a
// baked link's stored connection, and an agent crossing a dynamic link.

#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Navigation/NavComponentTestSupport.h"
#include "Tests/Support/TypeTreeFields.h"

namespace
{
// The fixture keeps pointers to the two end objects so that a test can move an end once the link
// exists. MakeLink overwrites them on each call, so they name the ends of the latest link.
class OffMeshLinkTest : public NavComponentTest
{
  protected:
    // A dynamic link between two end objects at the positions (on an 8 x 8 grid loaded first).
    OffMeshLink& MakeLink(const Vector3f& from, const Vector3f& to, uint32_t layer = 0)
    {
        start = &MakeObject("Start", from);
        end = &MakeObject("End", to);
        GameObject& holder = MakeObject("Link", Vector3f(0.0f, 0.0f, 0.0f));
        // The holder is inactive while the component is added and filled in, so Activate() wakes
        // the link with both ends and its layer already set.
        holder.Deactivate(0);
        OffMeshLink& link = Add<OffMeshLink>(holder);
        link.m_Start = start->GetTransformPtr();
        link.m_End = end->GetTransformPtr();
        link.m_NavMeshLayer = layer;
        holder.Activate();
        return link;
    }
    dtNavMesh& Tiles() { return *settings->GetNavMeshTiles(); }

    GameObject* start = nullptr;
    GameObject* end = nullptr;
};

TEST_F(OffMeshLinkTest, EveryFieldSurvivesAWriteAndRead)
{
    OffMeshLink& link = Add<OffMeshLink>(MakeObject("Link", Vector3f(0.0f, 0.0f, 0.0f)));
    GameObject& target = MakeObject("Target", Vector3f(1.0f, 0.0f, 0.0f));
    link.m_NavMeshLayer = 2;
    link.m_End = target.GetTransformPtr();
    link.m_DtPolyRef = 0x1234;
    link.m_CostOverride = 3.0f;
    link.m_BiDirectional = false;
    link.m_AutoUpdatePositions = true;
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(link, bytes, 0));
    auto* copy =
        static_cast<OffMeshLink*>(Object::Produce(OffMeshLink::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The read returns the number of bytes it used; equality with the buffer size shows that
    // reading and writing agree on the layout to the last byte.
    EXPECT_EQ(ReadObjectFromVector(*copy, bytes, 0), bytes.size());
    EXPECT_EQ(copy->m_NavMeshLayer, 2u);
    EXPECT_EQ(copy->m_End.GetInstanceID(), target.GetTransformPtr()->GetInstanceID());
    EXPECT_EQ(copy->m_DtPolyRef, 0x1234u);
    EXPECT_EQ(copy->m_CostOverride, 3.0f);
    EXPECT_FALSE(copy->m_BiDirectional);
    // Nothing above assigns m_Activated, so this also checks that its default is true.
    EXPECT_TRUE(copy->m_Activated);
    EXPECT_TRUE(copy->m_AutoUpdatePositions);
    DestroySingleObject(copy);

    TypeTree tree;
    GenerateTypeTree(link, tree, 0);
    // The comparison covers names, types and order, so moving or retyping a stored field fails
    // here.
    EXPECT_EQ(FieldsOf(tree),
              (std::vector<std::string>{"m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8",
                                        "m_NavMeshLayer:unsigned int", "m_Start:PPtr<Transform>",
                                        "m_End:PPtr<Transform>", "m_DtPolyRef:unsigned int", "m_CostOverride:float",
                                        "m_BiDirectional:bool", "m_Activated:bool", "m_AutoUpdatePositions:bool"}));
    // Only the lowest flag bit is tested; other bits may be set as well.
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_DtPolyRef")->m_MetaFlag & 1, 1);
}

TEST_F(OffMeshLinkTest, ADynamicLinkGetsAConnectionBetweenItsEnds)
{
    LoadGrid();
    OffMeshLink& link = MakeLink(Vector3f(0.5f, 0.0f, 6.5f), Vector3f(3.5f, 0.0f, 6.5f));
    EXPECT_NE(link.GetRegistryIndex(), -1);
    ASSERT_NE(link.GetRuntimeRef(), 0u);
    const dtRuntimeOffMeshLink* connection = Tiles().runtimeOffMeshLinkOf(link.GetRuntimeRef());
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->start[0], 0.5f);
    EXPECT_EQ(connection->end[0], 3.5f);
    // The instance ID is signed and the stored user ID unsigned, so a negative ID is compared by
    // its wrapped value.
    EXPECT_EQ(connection->userId, static_cast<uint32_t>(link.GetInstanceID()));
}

TEST_F(OffMeshLinkTest, DeactivatingAndReAddingRemovesTheConnectionAndMakesNoNewOne)
{
    LoadGrid();
    OffMeshLink& link = MakeLink(Vector3f(0.5f, 0.0f, 6.5f), Vector3f(3.5f, 0.0f, 6.5f));
    // The reference is kept from before the change, so that the old connection can still be looked
    // up once the link has let go of it.
    const dtPolyRef ref = link.GetRuntimeRef();
    ASSERT_NE(ref, 0u);
    link.m_Activated = false;
    link.SetEnabled(false);
    link.SetEnabled(true);
    EXPECT_EQ(link.GetRuntimeRef(), 0u);
    // The link reporting 0 is not enough: the old reference must no longer resolve in the mesh
    // either.
    EXPECT_EQ(Tiles().runtimeOffMeshLinkOf(ref), nullptr);
    // Two more frames check that the per-frame update does not bring the connection back.
    Frames(2);
    EXPECT_EQ(link.GetRuntimeRef(), 0u);
}

TEST_F(OffMeshLinkTest, LinksOnUnusableLayersGetNoConnection)
{
    LoadGrid();
    // The low byte of the layer decides: 0x120 is 288, and 288 & 0xFF = 32 is refused like a plain
    // 32, while 0x102 below gives 2 and is accepted. Layer 1 is refused although it is below 32.
    for (uint32_t layer : {1u, 32u, 200u, 0x120u /* low byte 32 */})
    {
        OffMeshLink& link = MakeLink(Vector3f(0.5f, 0.0f, 6.5f), Vector3f(3.5f, 0.0f, 6.5f), layer);
        EXPECT_EQ(link.GetRuntimeRef(), 0u) << layer;
        // Each pass makes a new holder, so the old one is switched off to keep one link active at
        // a time.
        link.GetGameObjectPtr()->Deactivate(0);
    }
    OffMeshLink& jump = MakeLink(Vector3f(0.5f, 0.0f, 6.5f), Vector3f(3.5f, 0.0f, 6.5f), 0x102u); // area 2
    ASSERT_NE(jump.GetRuntimeRef(), 0u);
    EXPECT_EQ(Tiles().runtimeOffMeshLinkOf(jump.GetRuntimeRef()) != nullptr, true);
}

TEST_F(OffMeshLinkTest, AFollowingLinkIsRemadeWhenAnEndMovesByItsRadius)
{
    LoadGrid();
    OffMeshLink& link = MakeLink(Vector3f(0.5f, 0.0f, 6.5f), Vector3f(3.5f, 0.0f, 6.5f));
    link.m_AutoUpdatePositions = true;
    // If the reference were taken before this frame, that pending build could replace it, and the
    // comparison with first below would no longer tell whether the small move kept the connection.
    Frame(0.0f); // waking marked the new link for one more build
    const dtPolyRef first = link.GetRuntimeRef();
    ASSERT_NE(first, 0u);
    const float radius = Tiles().runtimeOffMeshLinkOf(first)->radius;
    end->GetTransformPtr()->SetPosition(Vector3f(3.5f + radius * 0.5f, 0.0f, 6.5f));
    Frame(0.0f);
    EXPECT_EQ(link.GetRuntimeRef(), first);
    EXPECT_EQ(Tiles().runtimeOffMeshLinkOf(first)->end[0], 3.5f); // kept
    // This is only half a radius from the end's last position but a full radius from the
    // connection's stored end at 3.5. The stored end is what the distance is measured from, and a
    // distance equal to the radius is enough.
    end->GetTransformPtr()->SetPosition(Vector3f(3.5f + radius, 0.0f, 6.5f));
    Frame(0.0f);
    ASSERT_NE(link.GetRuntimeRef(), 0u);
    EXPECT_EQ(Tiles().runtimeOffMeshLinkOf(link.GetRuntimeRef())->end[0], 3.5f + radius); // made again
}

TEST_F(OffMeshLinkTest, ABakedLinkSetsItsStoredConnection)
{
    NavFixtureTile tile = OpenGridTile(8);
    NavFixtureOffMeshLink stored;
    stored.start[0] = 0.5f;
    stored.start[2] = 0.5f;
    stored.end[0] = 7.5f;
    stored.end[2] = 0.5f;
    // The connection has to be in the tile before the mesh is built from it, since this test reads
    // it back as part of the loaded tile.
    tile.offMeshLinks.push_back(stored);
    LoadScene(MakeMesh(TileSetOf({tile}, 8.0f)));
    const dtPolyRef baked = Tiles().offMeshLinkRef(0, 0);
    ASSERT_NE(baked, 0u);

    GameObject& holder = MakeObject("Baked", Vector3f(0.0f, 0.0f, 0.0f));
    holder.Deactivate(0);
    OffMeshLink& link = Add<OffMeshLink>(holder);
    link.m_DtPolyRef = baked;
    link.m_CostOverride = 5.0f;
    // The holder is never activated here, so the wake-up is called directly; this one call must
    // write the link's instance ID into the baked connection.
    link.AwakeAfterLoad(0);
    uint32_t userId = 0;
    ASSERT_TRUE(dtStatusSucceeded(Tiles().offMeshUserId(baked, &userId)));
    EXPECT_EQ(userId, static_cast<uint32_t>(link.GetInstanceID()));
    EXPECT_EQ(link.GetRegistryIndex(), -1); // baked and not following: never registered
    EXPECT_EQ(link.GetRuntimeRef(), 0u);
}

TEST_F(OffMeshLinkTest, AnAgentCrossesADynamicLinkBetweenItsEnds)
{
    // Two islands (x 0..2 and 5..7 of a 7 x 2 strip) that only the link joins.
    NavFixtureTile tile = OpenGridTile(8);
    // Columns 2 to 4 have no cells, which leaves a gap from x = 2 to x = 5 that no walkable
    // polygon bridges.
    tile.cellPresent = [](int i, int k) { return k < 2 && (i < 2 || i >= 5); };
    LoadScene(MakeMesh(TileSetOf({tile}, 8.0f)));
    MakeLink(Vector3f(1.5f, 0.0f, 1.0f), Vector3f(5.5f, 0.0f, 1.0f));
    NavMeshAgent& agent = MakeAgent("Jumper", Vector3f(0.5f, 0.0f, 1.0f));
    ASSERT_TRUE(agent.SetDestination(Vector3f(6.5f, 0.0f, 1.0f)));
    bool traversed = false;
    // 300 frames of 1/30 s give the agent 10 s for a path of 6 units, crossing included.
    for (int i = 0; i < 300; ++i)
    {
        Frame(1.0f / 30.0f);
        if (Crowd()->getAgent(agent.GetCrowdHandle()).state == kAgentTraversing)
        {
            traversed = true;
            const float x = TransformOf(agent).GetPosition().x;
            // While crossing, the agent may be at most one unit outside the link's ends, so x
            // stays within 0.5 to 6.5.
            EXPECT_GE(x, 1.5f - 1.0f);
            EXPECT_LE(x, 5.5f + 1.0f);
        }
    }
    EXPECT_TRUE(traversed);
    EXPECT_NEAR(TransformOf(agent).GetPosition().x, 6.5f, 0.05f);
}
} // namespace
