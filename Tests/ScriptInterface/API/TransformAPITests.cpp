// The transform script API over the engine transform: translations in the transform's own axes and in world
// axes, detaching children, the path search, the child bounds checks of GetChild and the enumerator, the
// changed flag of a moved subtree, and the axis rotations and look-at.

#include "Runtime/ScriptInterface/TransformBindings.h"
#include "Tests/ScriptInterface/API/ScriptAPITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace apitest
{
namespace
{
using ZorvaEngine::CoordinateSpace;
using ZorvaEngine::GameObject;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Transform;
using ZorvaEngine::Vector3;

// Works on the script-side Transform objects, not on the engine ones that the base fixture's
// MakeObject returns.
class TransformAPITest : public ScriptAPITest
{
  protected:
    Transform* Make(const char* name, Transform* parent = nullptr)
    {
        Transform* transform = GameObject::Create(S(name))->get_transform();
        if (parent != nullptr)
            transform->set_parent(parent);
        return transform;
    }
};

void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what)
{
    // Rotations are computed in floating point, so an exact comparison would be too strict. The
    // what text tells which step of a longer test failed.
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST_F(TransformAPITest, TranslateMovesAlongTheOwnAxesOrTheWorldAxesAndScaleDoesNotLengthenTheStep)
{
    Transform* mover = Make("mover");
    // The turn makes own and world axes differ, and the scale of 2 would show as a step of length
    // 2 if it were applied to the translation.
    mover->set_rotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    mover->set_localScale(Vector3(2.0f, 2.0f, 2.0f));
    mover->Translate(Vector3(1.0f, 0.0f, 0.0f));
    // The own x axis turned 90 degrees about y points along world -z.
    ExpectNear(mover->get_position(), Vector3(0.0f, 0.0f, -1.0f), "own axes");
    mover->Translate(Vector3(1.0f, 0.0f, 0.0f), CoordinateSpace::World);
    ExpectNear(mover->get_position(), Vector3(1.0f, 0.0f, -1.0f), "world axes");
    // After the quarter turn the own z axis points along world +x, so x goes from 1 to 2 and z
    // stays at -1.
    mover->Translate(0.0f, 0.0f, 1.0f, CoordinateSpace::Local);
    ExpectNear(mover->get_position(), Vector3(2.0f, 0.0f, -1.0f), "three floats, own axes");
    // Relative to another transform: its axes; a destroyed one counts as none (world axes).
    Transform* other = Make("other");
    // Turned 90 degrees about z, the other transform's x axis points along world +y, so the step
    // raises y from 0 to 1.
    other->set_rotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));
    mover->Translate(Vector3(1.0f, 0.0f, 0.0f), other);
    ExpectNear(mover->get_position(), Vector3(2.0f, 1.0f, -1.0f), "other's axes");
    // The script object behind other can still be passed after its engine object is gone. If its
    // old axes were still used, y would become 2. With world axes x becomes 3 instead.
    ZorvaEngine::Object::DestroyImmediate(other->get_gameObject());
    mover->Translate(Vector3(1.0f, 0.0f, 0.0f), other);
    ExpectNear(mover->get_position(), Vector3(3.0f, 1.0f, -1.0f), "destroyed other");
}

TEST_F(TransformAPITest, DetachChildrenLeavesNoneAndEachKeepsItsWorldPosition)
{
    Transform* parent = Make("parent");
    // The offset of 10 separates the two possible results: a child that kept its local position on
    // detaching would end at x = 0, one that keeps its world position stays at x = 10.
    parent->set_position(Vector3(10.0f, 0.0f, 0.0f));
    Transform* children[3];
    for (int i = 0; i < 3; ++i)
    {
        children[i] = Make("child", parent);
        // Set after parenting, so the value is relative to the parent: child 2 stands at (10, 2,
        // 0) in the world.
        children[i]->set_localPosition(Vector3(0.0f, static_cast<float>(i), 0.0f));
    }
    parent->DetachChildren();
    EXPECT_EQ(0, parent->get_childCount());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(nullptr, children[i]->get_parent());
        ExpectNear(children[i]->get_position(), Vector3(10.0f, static_cast<float>(i), 0.0f), "kept");
    }
    parent->DetachChildren(); // nothing to do
    EXPECT_EQ(0, parent->get_childCount());
}

TEST_F(TransformAPITest, FindWalksPathsTryingEquallyNamedSiblingsInTurn)
{
    Transform* root = Make("root");
    Transform* first = Make("arm", root);
    Transform* second = Make("arm", root);
    // Renaming leaves the first arm with a thumb and no finger. A search that stopped at the first
    // matching arm would therefore miss the finger under the second, and one that used the
    // creation name would return the wrong object.
    Make("finger", first)->get_gameObject()->set_name(S("thumb"));
    Transform* finger = Make("finger", second);
    EXPECT_EQ(root, root->Find(S("")));
    EXPECT_EQ(root, root->Find(nullptr)) << "a null path is the empty path";
    EXPECT_EQ(nullptr, root->Find(S(".."))) << "a root has no parent";
    EXPECT_EQ(root, first->Find(S("..")));
    EXPECT_EQ(first, root->Find(S("arm")));
    EXPECT_EQ(finger, root->Find(S("arm/finger"))) << "the second arm holds the finger";
    // The path climbs from the first arm to the root, then goes down again and has to pass over
    // that same first arm.
    EXPECT_EQ(finger, first->Find(S("../arm/finger")));
    EXPECT_EQ(nullptr, root->Find(S("arm/nail")));
    EXPECT_EQ(finger, root->FindChild(S("arm/finger")));
    EXPECT_TRUE(finger->IsChildOf(root));
    EXPECT_FALSE(root->IsChildOf(finger));
    std::string exceptionClass;
    // The exception has an empty message, so the class name is what identifies it.
    EXPECT_EQ("", RaisedMessage([&] { root->IsChildOf(nullptr); }, &exceptionClass));
    EXPECT_EQ("System.NullReferenceException", exceptionClass);
}

TEST_F(TransformAPITest, ChildIndicesOutOfRangeAndAnUnstartedEnumeratorRaise)
{
    Transform* parent = Make("parent");
    Transform* a = Make("a", parent);
    Transform* b = Make("b", parent);
    std::string exceptionClass;
    // The child count is 2, so index 2 is the first one past the end. Together with -1 this covers
    // both edges of the valid range 0 to 1.
    EXPECT_EQ(ZorvaEngine::kTransformChildOutOfBoundsMessage,
              RaisedMessage([&] { parent->GetChild(parent->get_childCount()); }, &exceptionClass));
    EXPECT_EQ("ZorvaEngine.ZorvaException", exceptionClass);
    EXPECT_EQ(ZorvaEngine::kTransformChildOutOfBoundsMessage, RaisedMessage([&] { parent->GetChild(-1); }));

    auto* enumerator = static_cast<ZorvaEngine::TransformChildEnumerator*>(parent->GetEnumerator());
    // A new enumerator stands before the first child, so reading it raises the same message as a
    // bad index. MoveNext has to come first, as in the loop below.
    EXPECT_EQ(ZorvaEngine::kTransformChildOutOfBoundsMessage, RaisedMessage([&] { enumerator->get_Current(); }));
    std::vector<scripthost::ManagedObject*> seen;
    while (enumerator->MoveNext())
        seen.push_back(enumerator->get_Current());
    EXPECT_EQ(seen, (std::vector<scripthost::ManagedObject*>{a, b}));
    // Reset goes back to the place before the first child, not onto it, so another MoveNext is
    // needed before reading.
    enumerator->Reset();
    EXPECT_TRUE(enumerator->MoveNext());
    EXPECT_EQ(a, enumerator->get_Current());

    // Moves b from index 1 to 0. This comes after the enumerator checks, which rely on the order
    // a, b.
    b->SetAsFirstSibling();
    EXPECT_EQ(0, b->GetSiblingIndex());
    EXPECT_EQ(b, parent->GetChild(0));
    EXPECT_EQ(0, parent->GetSiblingIndex()) << "no parent";
    EXPECT_EQ(parent, b->get_root());
}

TEST_F(TransformAPITest, MovingAParentMarksEveryDescendantChangedUntilCleared)
{
    Transform* parent = Make("parent");
    Transform* child = Make("child", parent);
    Transform* grandchild = Make("grandchild", child);
    // Cleared beforehand, so that a flag found set later comes from the move and not from creating
    // or parenting the objects.
    for (Transform* t : {parent, child, grandchild})
        t->set_hasChanged(false);
    parent->set_position(Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(parent->get_hasChanged());
    EXPECT_TRUE(child->get_hasChanged());
    EXPECT_TRUE(grandchild->get_hasChanged());
    grandchild->set_hasChanged(false);
    EXPECT_FALSE(grandchild->get_hasChanged());
    EXPECT_TRUE(child->get_hasChanged()) << "only scripts clear it, one transform at a time";
}

TEST_F(TransformAPITest, RotationsTurnAboutTheirAxesAndLookAtFacesTheTarget)
{
    Transform* t = Make("turner");
    // An unturned transform faces +z, and a quarter turn about y brings that to +x. The next call
    // turns by -90 about world y and cancels it.
    t->Rotate(Vector3(0.0f, 1.0f, 0.0f), 90.0f);
    ExpectNear(t->get_forward(), Vector3(1.0f, 0.0f, 0.0f), "a quarter turn about y");
    t->Rotate(0.0f, -90.0f, 0.0f, CoordinateSpace::World);
    ExpectNear(t->get_forward(), Vector3(0.0f, 0.0f, 1.0f), "back about world y");
    t->set_position(Vector3(1.0f, 0.0f, 0.0f));
    // Here the position itself is carried around the point: the quarter turn that takes +z to +x
    // takes +x to -z, so (1, 0, 0) becomes (0, 0, -1).
    t->RotateAround(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), 90.0f);
    ExpectNear(t->get_position(), Vector3(0.0f, 0.0f, -1.0f), "about the origin");
    // Seen from (0, 0, -1), the target at z = 5 lies straight along +z.
    t->LookAt(Vector3(0.0f, 0.0f, 5.0f));
    ExpectNear(t->get_forward(), Vector3(0.0f, 0.0f, 1.0f), "facing the target");
    // A target at the transform's own position gives no direction to face. The comparison is exact
    // because the rotation should be left alone, not computed again.
    const Quaternion before = t->get_rotation();
    t->LookAt(t->get_position()); // too close: unchanged
    EXPECT_EQ(before.w, t->get_rotation().w);
    // The transform stands at (0, 0, -1) facing +z with its scale untouched, so a local step of 1
    // forward lands on the origin. The inverse call maps the origin back to that step.
    ExpectNear(t->TransformPoint(Vector3(0.0f, 0.0f, 1.0f)), Vector3(0.0f, 0.0f, 0.0f), "one step forward");
    ExpectNear(t->InverseTransformPoint(Vector3(0.0f, 0.0f, 0.0f)), Vector3(0.0f, 0.0f, 1.0f), "and back");
    t->set_localEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
    // The tolerance is wider than in ExpectNear, as the angle is in degrees and a value near 180
    // carries a larger rounding error.
    EXPECT_NEAR(t->get_localEulerAngles().y, 180.0f, 1e-3f);
}
} // namespace
} // namespace apitest
