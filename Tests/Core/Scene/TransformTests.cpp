// Transforms: scale kinds, local and world values, the cached local-to-world matrix against the plain
// product over deep chains, re-parenting with and without keeping the world pose, sibling order, change
// masks, path search and the load-time repairs.

#include <cmath>
#include <functional>
#include <limits>

#include "SceneTestSupport.h"

namespace
{
using TransformTest = SceneTest;

// Absolute tolerance per component, suited to values of a few units after a handful of float
// operations; the deep-chain test passes a wider one.
constexpr float kTolerance = 1e-4f;

void ExpectNear(const Vector3f& a, const Vector3f& b, float tolerance = kTolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Builds (axis * sin(a/2), cos(a/2)). The axis must have unit length or the quaternion will not.
// For 1.5707964 about y, both terms are about 0.7071, giving (0, 0.7071, 0, 0.7071).
Quaternionf AxisAngle(const Vector3f& axis, float radians)
{
    const float s = std::sin(radians * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(radians * 0.5f));
}

// The kinds expected here are 0 for unit scale, 1 for a uniform one, 2 for differing axes and 6
// once an axis is negative. (-1, -1, -1) gives 6 although its axes are equal, and 1.00005 is near
// enough to 1 to count as unit scale.
TEST_F(TransformTest, ScaleKinds)
{
    struct Case
    {
        Vector3f scale;
        int kind;
    } cases[] = {
        {{1, 1, 1}, 0}, {{2, 2, 2}, 1}, {{1, 1, 1.00005f}, 0}, {{-1, -1, -1}, 6}, {{1, 2, -1}, 6}, {{1, 2, 3}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Transform::ComputeScaleKind(c.scale), c.kind) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
}

TEST_F(TransformTest, WorldValuesWalkTheChain)
{
    GameObject* root = MakeObject("Root");
    GameObject* child = MakeObject("Child", root->GetTransformPtr());
    Transform* r = root->GetTransformPtr();
    Transform* c = child->GetTransformPtr();
    r->SetLocalPosition(Vector3f(1, 2, 3));
    r->SetLocalRotation(AxisAngle(Vector3f(0, 1, 0), 1.5707964f));
    r->SetLocalScale(Vector3f(2, 2, 2));
    c->SetLocalPosition(Vector3f(1, 0, 0));
    // (1,0,0) scaled by 2, rotated 90 degrees about y gives (0,0,-2), plus (1,2,3).
    ExpectNear(c->GetPosition(), Vector3f(1, 2, 1));
    // The child's own world position is the origin of its local space.
    ExpectNear(c->InverseTransformPoint(c->GetPosition()), Vector3f(0, 0, 0));
    // The way back: (1,2,1) minus (1,2,3) is (0,0,-2), turning back 90 degrees about y gives
    // (2,0,0), and dividing by the scale of 2 gives (1,0,0).
    ExpectNear(r->InverseTransformPoint(Vector3f(1, 2, 1)), Vector3f(1, 0, 0));
    ExpectNear(c->GetWorldScaleLossy(), Vector3f(2, 2, 2));
    // Directions are rotated but not scaled, so the length stays 1 in spite of the root's scale of
    // 2.
    ExpectNear(c->TransformDirection(Vector3f(1, 0, 0)), Vector3f(0, 0, -1));

    // The setters take world values although the child sits under a moved, turned and scaled root,
    // so the local values must be solved from the parent's.
    c->SetPosition(Vector3f(5, 5, 5));
    ExpectNear(c->GetPosition(), Vector3f(5, 5, 5));
    const Quaternionf target = AxisAngle(Vector3f(1, 0, 0), 0.5f);
    c->SetRotation(target);
    const Quaternionf world = c->GetRotation();
    // q and -q describe the same rotation, so the dot product may come out near 1 or -1; the
    // absolute value accepts both.
    EXPECT_NEAR(std::fabs(Dot(world, target)), 1.0f, kTolerance);

    Matrix4x4f cached;
    c->GetLocalToWorldMatrix(cached);
    // Multiplying the local origin by the matrix leaves just its translation, which must agree
    // with the position found by walking the chain.
    ExpectNear(cached.MultiplyPoint3(Vector3f(0, 0, 0)), c->GetPosition());
    const Matrix4x4f inverse = c->GetWorldToLocalMatrix();
    ExpectNear(inverse.MultiplyPoint3(Vector3f(5, 5, 5)), Vector3f(0, 0, 0));
}

TEST_F(TransformTest, ZeroScaleAxisInvertsToZero)
{
    GameObject* root = MakeObject("Root");
    GameObject* child = MakeObject("Child", root->GetTransformPtr());
    root->GetTransformPtr()->SetLocalScale(Vector3f(0, 1, 1));
    // Dividing by the zero x scale would give infinity. The inverse uses 0 for that axis instead,
    // so x collapses to 0 while y and z pass through unchanged.
    ExpectNear(child->GetTransformPtr()->InverseTransformPoint(Vector3f(3, 4, 5)), Vector3f(0, 4, 5));
}

TEST_F(TransformTest, CachedMatrixMatchesPlainProductOverDeepChains)
{
    // 40 levels: deeper than the 31-entry stack of the cached walk.
    Transform* parent = nullptr;
    std::vector<Transform*> chain;
    for (int i = 0; i < 40; ++i)
    {
        GameObject* go = MakeObject("Level", parent);
        Transform* t = go->GetTransformPtr();
        t->SetLocalPosition(Vector3f(0.1f * i, 0.5f, -0.2f));
        t->SetLocalRotation(AxisAngle(Normalize(Vector3f(1, 2, 3)), 0.05f * i));
        // Levels 3, 10, 17, 24, 31 and 38 get a slightly uneven scale, so the chain mixes scaled
        // and unscaled levels on both sides of the stack limit. The factors stay close to 1, so
        // even six of them change the size by only about 6 percent.
        t->SetLocalScale(i % 7 == 3 ? Vector3f(1.01f, 0.99f, 1.0f) : Vector3f(1, 1, 1));
        chain.push_back(t);
        parent = t;
    }
    // The leaf is asked twice: the second time, the walk can meet matrices stored by the two
    // earlier calls and must still match the plain product.
    for (Transform* t : {chain.back(), chain[20], chain.back()})
    {
        Matrix4x4f cached;
        Matrix4x4f plain;
        const int cachedBits = t->GetLocalToWorldMatrix(cached);
        const int plainBits = t->CalculateTransformMatrixUncached(plain);
        // Both ways of computing must also report the same combined scale bits for the chain, not
        // only the same matrix.
        EXPECT_EQ(cachedBits, plainBits);
        // Rounding errors add up over as many as 40 products, hence a tolerance ten times
        // kTolerance.
        EXPECT_TRUE(CompareApproximately(cached, plain, 1e-3f));
        ExpectNear(cached.GetPosition(), t->GetPosition(), 1e-3f);
    }
    // Moving the root invalidates the whole chain.
    chain.front()->SetLocalPosition(Vector3f(10, 0, 0));
    // Checked before the matrix is fetched, because fetching can make the cache valid again.
    EXPECT_FALSE(chain.back()->IsCacheValid());
    Matrix4x4f moved;
    chain.back()->GetLocalToWorldMatrix(moved);
    ExpectNear(moved.GetPosition(), chain.back()->GetPosition(), 1e-3f);
}

// Moves M from the top level to B keeping its world pose, then to A keeping its local values, and
// compares the masks that M and its child G receive. The last part checks that a refused move
// changes nothing.
TEST_F(TransformTest, ReparentingKeepsOrKeepsNotTheWorldPose)
{
    GameObject* a = MakeObject("A");
    GameObject* b = MakeObject("B");
    GameObject* moved = MakeObject("M");
    AddRecorder(moved, "m");
    GameObject* grandchild = MakeObject("G", moved->GetTransformPtr());
    AddRecorder(grandchild, "g");
    b->GetTransformPtr()->SetLocalPosition(Vector3f(10, 0, 0));
    b->GetTransformPtr()->SetLocalRotation(AxisAngle(Vector3f(0, 0, 1), 1.0f));
    Transform* m = moved->GetTransformPtr();
    m->SetLocalPosition(Vector3f(1, 2, 3));
    log.clear();

    // B is moved and turned, so M's local position and rotation have to be rewritten for its world
    // pose to stay the same.
    ASSERT_TRUE(m->SetParent(b->GetTransformPtr(), Transform::kWorldPositionStays));
    ExpectNear(m->GetPosition(), Vector3f(1, 2, 3));
    // M was never rotated, so its world rotation is the identity, whose w is 1 or -1.
    EXPECT_NEAR(std::fabs(m->GetRotation().w), 1.0f, kTolerance);
    // M's world pose is unchanged, so it gets only the parenting bit, 32. Its child is told 33,
    // which is 32 plus the position bit 1.
    EXPECT_EQ(log, (std::vector<std::string>{"m:OnTransformChanged:32", "g:OnTransformChanged:33"}));

    log.clear();
    ASSERT_TRUE(m->SetParent(a->GetTransformPtr(), 0));
    // Option 0 keeps the local values, so the world pose jumps and every part is reported: 43 = 32
    // + 8 + 2 + 1, the same for the child.
    EXPECT_EQ(log, (std::vector<std::string>{"m:OnTransformChanged:43", "g:OnTransformChanged:43"}));
    EXPECT_EQ(a->GetTransformPtr()->GetChildrenCount(), 1);
    EXPECT_EQ(b->GetTransformPtr()->GetChildrenCount(), 0);

    // No cycles.
    EXPECT_FALSE(m->SetParent(grandchild->GetTransformPtr()));
    EXPECT_EQ(m->GetParent(), a->GetTransformPtr());
    EXPECT_TRUE(grandchild->GetTransformPtr()->IsChildOf(m));
    // A transform counts as its own child in this test, so callers that need a strict descendant
    // must rule out equality themselves.
    EXPECT_TRUE(m->IsChildOf(m));
    // The depth counts the parents above: A is 0, M is 1 and G is 2.
    EXPECT_EQ(grandchild->GetTransformPtr()->GetDepth(), 2);
    EXPECT_EQ(grandchild->GetTransformPtr()->GetRoot(), a->GetTransformPtr());
}

TEST_F(TransformTest, ChangeMasksReachDescendants)
{
    GameObject* parent = MakeObject("P");
    GameObject* child = MakeObject("C", parent->GetTransformPtr());
    GameObject* silent = MakeObject("S", parent->GetTransformPtr());
    AddRecorder(parent, "p");
    AddRecorder(child, "c");
    log.clear();
    parent->GetTransformPtr()->SetLocalRotation(AxisAngle(Vector3f(0, 1, 0), 0.3f));
    // Turning the parent sends it the rotation bit 2. The child gets 3 = 2 + 1, because a turn of
    // the parent also moves what hangs below it.
    EXPECT_EQ(log, (std::vector<std::string>{"p:OnTransformChanged:2", "c:OnTransformChanged:3"}));
    // The object without a recorder has nothing to receive the message, yet its cache and changed
    // flag must be updated all the same.
    EXPECT_FALSE(silent->GetTransformPtr()->IsCacheValid());
    EXPECT_TRUE(silent->GetTransformPtr()->GetHasChanged());

    struct Case
    {
        void (*change)(Transform*);
        int mask;
    } cases[] = {
        {[](Transform* t) { t->SetLocalPosition(Vector3f(1, 0, 0)); }, 1},
        {[](Transform* t) { t->SetLocalScale(Vector3f(2, 1, 1)); }, 11},
        {[](Transform* t) { t->SetPositionAndRotation(Vector3f(0, 1, 0), Quaternionf(0, 0, 0, 1)); }, 3},
        {[](Transform* t) { t->RotateAroundLocal(Vector3f(0, 0, 1), 0.5f); }, 2},
        {[](Transform* t) { t->Reset(); }, 43},
    };
    // The cases run in order on one transform, each starting from the values the last one left.
    for (const Case& c : cases)
    {
        log.clear();
        c.change(parent->GetTransformPtr());
        ASSERT_FALSE(log.empty());
        // The parent is notified before its descendants, so its entry is the first; the child's
        // entries follow and are not compared here.
        EXPECT_EQ(log.front(), "p:OnTransformChanged:" + std::to_string(c.mask));
    }
}

// What a job does in place of a notification nobody listens to: the flags the notification sets, on the
// transform and everything below it, and nothing where a receiver listens.
TEST_F(TransformTest, MarkingAHierarchySetsTheNotificationsFlagsAndStopsWhereAReceiverListens)
{
    GameObject* parent = MakeObject("P");
    GameObject* child = MakeObject("C", parent->GetTransformPtr());
    GameObject* grandchild = MakeObject("G", child->GetTransformPtr());
    GameObject* sibling = MakeObject("S", parent->GetTransformPtr());
    Transform* all[] = {parent->GetTransformPtr(), child->GetTransformPtr(), grandchild->GetTransformPtr(),
                        sibling->GetTransformPtr()};
    // Brings all four transforms to a known state: fetching the matrix fills the cache, and the
    // changed flag is cleared by hand. The lambda returns void, as ASSERT_TRUE requires, and a
    // failure there leaves only the lambda, not the test.
    const auto settle = [&all]
    {
        for (Transform* t : all)
        {
            Matrix4x4f matrix;
            t->GetLocalToWorldMatrix(matrix);
            t->SetHasChanged(false);
            ASSERT_TRUE(t->IsCacheValid());
        }
    };
    settle();
    // There is no recorder in the hierarchy yet, so a notification would do nothing but set flags,
    // and marking can fully replace it.
    EXPECT_TRUE(all[0]->ChangeNotificationOnlyMarksDown());
    EXPECT_TRUE(all[0]->MarkChangedDown());
    for (Transform* t : all)
    {
        EXPECT_FALSE(t->IsCacheValid());
        EXPECT_TRUE(t->GetHasChanged());
    }

    AddRecorder(child, "c");
    log.clear();
    EXPECT_FALSE(all[0]->ChangeNotificationOnlyMarksDown());
    // The grandchild lies below the receiver and has none beneath itself, so the answer for it
    // stays true: only the transform and what is below it matter.
    EXPECT_TRUE(all[2]->ChangeNotificationOnlyMarksDown());
    // Needed again, since the first marking left all flags set and the checks below rely on some
    // staying clear.
    settle();
    // False tells the caller that marking was not enough and that the notification still has to be
    // sent.
    EXPECT_FALSE(all[0]->MarkChangedDown());
    EXPECT_TRUE(log.empty()); // marking tells nobody: the caller sends the notification itself
    EXPECT_TRUE(all[0]->GetHasChanged());
    // Meeting a receiver in one branch does not stop the marking of the others.
    EXPECT_TRUE(all[3]->GetHasChanged());
    EXPECT_FALSE(all[2]->GetHasChanged()); // below the receiver: left for the notification
    EXPECT_TRUE(all[2]->IsCacheValid());
}

// A check that no receiver listens below a transform holds while the hierarchy epoch stays the same, so
// everything that can bring a receiver into a hierarchy raises it.
TEST_F(TransformTest, TheHierarchyEpochRisesWithEveryChangeThatCanBringAReceiverBelow)
{
    GameObject* parent = MakeObject("P");
    GameObject* child = MakeObject("C");
    // Added before the cases run, so that setting the parent really brings a receiver below P.
    AddRecorder(child, "c");
    Transform* p = parent->GetTransformPtr();
    Transform* c = child->GetTransformPtr();
    struct Case
    {
        const char* name;
        // A std::function rather than a plain function pointer, because the lambdas capture the
        // objects above.
        std::function<void()> change;
        bool rises;
    } cases[] = {
        {"set parent", [&] { c->SetParent(p); }, true},
        {"receiver added", [&] { AddRecorder(parent, "p"); }, true},
        {"second receiver", [&] { AddRecorder(parent, "q"); }, false},
        {"loaded", [&] { p->AwakeAfterLoad(0); }, true},
        {"assembled", [&] { p->GetChildrenForAssembly(); }, true},
        {"moved", [&] { p->SetLocalPosition(Vector3f(1, 2, 3)); }, false},
        {"reordered", [&] { c->SetAsFirstSibling(); }, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Read afresh for every case, so that a rise in one case is not counted in the next.
        const uint64_t before = Transform::GetHierarchyEpoch();
        test.change();
        EXPECT_EQ(Transform::GetHierarchyEpoch() != before, test.rises);
    }
}

// Follows the order A, B, C through the moves. Moving C to the front gives C, A, B, and index 1
// then gives A, C, B.
TEST_F(TransformTest, SiblingOrder)
{
    GameObject* parent = MakeObject("P");
    GameObject* first = MakeObject("A", parent->GetTransformPtr());
    GameObject* second = MakeObject("B", parent->GetTransformPtr());
    GameObject* third = MakeObject("C", parent->GetTransformPtr());
    AddRecorder(third, "c");
    Transform* c = third->GetTransformPtr();
    log.clear();
    c->SetAsLastSibling();
    // C is already last, so nothing moves and nobody is told.
    EXPECT_TRUE(log.empty());
    c->SetAsFirstSibling();
    EXPECT_EQ(c->GetSiblingIndex(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"c:OnTransformChanged:32"}));
    log.clear();
    c->SetSiblingIndex(1);
    EXPECT_EQ(c->GetSiblingIndex(), 1);
    c->SetSiblingIndex(1);
    // Two entries for two calls: unlike SetAsLastSibling above, setting the index it already has
    // still sends a message.
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(parent->GetTransformPtr()->GetChild(0), first->GetTransformPtr());
    EXPECT_EQ(parent->GetTransformPtr()->GetChild(2), second->GetTransformPtr());
}

// Two children share the name "A" and only the second has a "B" below it, so the search must be
// able to go on past the first match.
TEST_F(TransformTest, FindRelativePaths)
{
    GameObject* root = MakeObject("Root");
    GameObject* a1 = MakeObject("A", root->GetTransformPtr());
    GameObject* a2 = MakeObject("A", root->GetTransformPtr());
    GameObject* b = MakeObject("B", a2->GetTransformPtr());
    GameObject* sib = MakeObject("Sib", root->GetTransformPtr());
    Transform* r = root->GetTransformPtr();
    Transform* first = a1->GetTransformPtr();
    // An empty path names the transform itself, while ".." from a transform without a parent gives
    // null.
    EXPECT_EQ(r->FindRelative(""), r);
    EXPECT_EQ(first->FindRelative(".."), r);
    EXPECT_EQ(r->FindRelative(".."), nullptr);
    EXPECT_EQ(first->FindRelative("../Sib"), sib->GetTransformPtr());
    // The first "A" has no "B", so the search has to go back and try the second one.
    EXPECT_EQ(r->FindRelative("A/B"), b->GetTransformPtr());
    // A trailing slash is accepted and leads to the first "A".
    EXPECT_EQ(r->FindRelative("A/"), first);
    EXPECT_EQ(r->FindRelative("Missing"), nullptr);
    // With a leading slash the search starts at the top of the hierarchy, and the root's own name
    // is part of the path.
    EXPECT_EQ(first->FindRelative("/Root"), r);
    EXPECT_EQ(first->FindRelative("/Root/Sib"), sib->GetTransformPtr());
}

TEST_F(TransformTest, FindActiveTransformWithPath)
{
    GameObject* root = MakeObject("Root");
    GameObject* holder = MakeObject("Holder");
    GameObject* nested = MakeObject("Root", holder->GetTransformPtr());
    GameObject* x = MakeObject("X", root->GetTransformPtr());
    (void)nested;
    EXPECT_EQ(FindActiveTransformWithPath("/Root"), root->GetTransformPtr());
    // The separator after the root's name may be missing: "RootX" still leads to X below Root.
    EXPECT_EQ(FindActiveTransformWithPath("RootX"), x->GetTransformPtr());
    EXPECT_EQ(FindActiveTransformWithPath("/"), nullptr);
    root->Deactivate();
    // With the top-level Root inactive, the active object of the same name under Holder does not
    // match, since the leading slash asks for a root object.
    EXPECT_EQ(FindActiveTransformWithPath("/Root"), nullptr);
    // Without the slash a non-root object of that name is found too.
    EXPECT_EQ(FindActiveTransformWithPath("Root"), nested->GetTransformPtr());
    x->Deactivate();
    EXPECT_EQ(FindActiveTransformWithPath("Holder/Root"), nested->GetTransformPtr());
}

TEST_F(TransformTest, ConsistencyRepairsValuesAndChildren)
{
    GameObject* parent = MakeObject("P");
    GameObject* child = MakeObject("C", parent->GetTransformPtr());
    Transform* p = parent->GetTransformPtr();
    Transform* c = child->GetTransformPtr();
    // A NaN position, an infinite scale and an unnormalised rotation.
    c->SetPositionWithoutNotification(Vector3f(0, 0, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    c->SetLocalPosition(Vector3f(nan, 1, 2));
    c->SetLocalScale(Vector3f(1, std::numeric_limits<float>::infinity(), 1));
    SceneReportCapture capture;
    c->CheckConsistency();
    // Only the broken component is replaced: x goes from NaN to 0 while y keeps its 1.
    EXPECT_EQ(c->GetLocalPosition().x, 0.0f);
    EXPECT_EQ(c->GetLocalPosition().y, 1.0f);
    // An infinite scale component is likewise set to 0, not to 1.
    EXPECT_EQ(c->GetLocalScale().y, 0.0f);

    // Listed twice by the parent: one link stays, with one message.
    const_cast<Transform::TransformList&>(p->GetChildrenInternal()).push_back(CachedObjectRef<Transform>(c));
    p->CheckConsistency();
    EXPECT_EQ(p->GetChildrenCount(), 1);
    // Count compares whole messages, so exactly one report with this text must have been made.
    EXPECT_EQ(capture.Count("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous "
                            "links from parent"),
              1);
    // A child that names another parent is dropped.
    GameObject* other = MakeObject("O");
    const_cast<Transform::TransformList&>(other->GetTransformPtr()->GetChildrenInternal())
        .push_back(CachedObjectRef<Transform>(c));
    other->GetTransformPtr()->CheckConsistency();
    // The child's own parent reference decides: C names P, so O loses the entry.
    EXPECT_EQ(other->GetTransformPtr()->GetChildrenCount(), 0);
    EXPECT_TRUE(capture.Contains("CheckConsistency: Transform child has another parent"));
}
TEST_F(TransformTest, AwakeAfterLoadNotifiesUnlessThreaded)
{
    GameObject* go = MakeObject("A");
    AddRecorder(go, "a");
    log.clear();
    // A threaded load must not send messages, but the cached matrix still has to be marked as out
    // of date.
    go->GetTransformPtr()->AwakeAfterLoad(kDidLoadThreaded);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(go->GetTransformPtr()->IsCacheValid());
    go->GetTransformPtr()->AwakeAfterLoad(kDefaultAwakeFromLoad);
    // 11 = 8 + 2 + 1: position, rotation and scale are reported, without the parenting bit 32.
    EXPECT_EQ(log, (std::vector<std::string>{"a:OnTransformChanged:11"}));
}

// The opposite mismatch to the one above: here the child names a parent whose list has lost it.
// The child's check adds it back, so the parent reference again wins over the list.
TEST_F(TransformTest, ParentThatDoesNotListTheChildGetsItBack)
{
    GameObject* parent = MakeObject("P");
    GameObject* child = MakeObject("C", parent->GetTransformPtr());
    Transform* p = parent->GetTransformPtr();
    const_cast<Transform::TransformList&>(p->GetChildrenInternal()).clear();
    child->GetTransformPtr()->CheckConsistency();
    ASSERT_EQ(p->GetChildrenCount(), 1);
    EXPECT_EQ(p->GetChild(0), child->GetTransformPtr());
}

// A component that re-parents its own transform while being awakened by an activation pass.
class ReparentingComponent : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(ReparentingComponent, Component, 10, false)

  public:
    explicit ReparentingComponent(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Component(label, mode)
    {
    }
    // The attempt is made from Deactivate, so it falls inside the pass that is switching the
    // hierarchy off. Without a target it does nothing.
    void Deactivate(int) override
    {
        if (target != nullptr)
            result = GetGameObject().GetTransformPtr()->SetParent(target);
    }
    static void RegisterClass() { RegisterObjectClass<ReparentingComponent>(); }
    Transform* target = nullptr;
    // Starts as true, so a false value proves both that Deactivate ran and that SetParent refused.
    bool result = true;
};

TEST_F(TransformTest, HierarchyCannotChangeDuringActivation)
{
    AddClassRegistration(ReparentingComponent::kClassID, &ReparentingComponent::RegisterClass, nullptr, nullptr,
                         nullptr);
    // The fixture has already run its registrations, so the class added just above needs another
    // run before Produce can create it.
    RunClassRegistrations();
    GameObject* parent = MakeObject("P");
    GameObject* child = MakeObject("C", parent->GetTransformPtr());
    GameObject* elsewhere = MakeObject("E");
    ReparentingComponent* component = static_cast<ReparentingComponent*>(
        Object::Produce(ReparentingComponent::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    child->AddComponentInternal(component);
    component->target = elsewhere->GetTransformPtr();
    SceneReportCapture capture;
    // Deactivating the parent reaches the component on the child, which then tries to move that
    // child under E in the middle of the pass.
    parent->Deactivate();
    EXPECT_FALSE(component->result);
    EXPECT_TRUE(capture.Contains("Cannot change GameObject hierarchy while activating or deactivating the parent."));
    // The refused call must leave the link as it was, not half moved.
    EXPECT_EQ(child->GetTransformPtr()->GetParent(), parent->GetTransformPtr());
}
} // namespace
