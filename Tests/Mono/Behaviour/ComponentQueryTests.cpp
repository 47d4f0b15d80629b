// Component queries by script type: engine types (derived classes except for Transform, Animation and
// Camera), script types (derived classes and interfaces), lists over children and parents, inactive game
// objects and untyped results.

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/ScriptingUtility.h"

#include <gmock/gmock.h>

#include "BehaviourTestSupport.h"

using ::testing::ElementsAre;

namespace behtest
{
namespace
{
// Adds two helpers to the fixture. TypeOf turns a class into the type object that the queries
// take, and Describe turns a result array into strings, so one assertion checks the owners,
// classes and order of a result.
class ComponentQueryTest : public BehaviourTest
{
  protected:
    static ScriptingObjectPtr TypeOf(ScriptingClassPtr klass) { return GetScriptingTypeObject(klass); }
    template <class T> static ScriptingObjectPtr TypeOf() { return TypeOf(&scripthost::ClassOf<T>()); }

    // "<game object>/<script class or engine class>" of each element.
    static std::vector<std::string> Describe(ScriptingArrayPtr array)
    {
        std::vector<std::string> out;
        for (int i = 0; i < ScriptingArrayLength(array); ++i)
        {
            // A null element and a wrapper without a native object each get a placeholder, so the
            // strings keep the positions of the array and neither case is dereferenced below.
            auto* wrapper = static_cast<ScriptingObject*>(GetScriptingArrayObjectElement(array, i));
            if (wrapper == nullptr || wrapper->m_CachedPtr == nullptr)
            {
                out.push_back(wrapper == nullptr ? "null" : "unbound");
                continue;
            }
            // The cast is unchecked, so only arrays of components may be passed in. A component
            // answers GetName with the name of its game object, which gives the part before the
            // slash.
            auto* component = static_cast<Component*>(wrapper->m_CachedPtr);
            out.push_back(std::string(component->GetName()) + "/" + wrapper->GetClass()->name);
        }
        return out;
    }
};

TEST_F(ComponentQueryTest, TheSingleQueryMatchesByEngineClassOrScriptClass)
{
    GameObject* owner = MakeObject("hero");
    MonoBehaviour* pickup = AddBehaviour(owner, HostClassOf<Pickup>());
    // Pickup is added before Boss on purpose: the Behaviour query below matches both and must
    // return the earlier one, while the Enemy query has to pass over Pickup to reach Boss.
    MonoBehaviour* boss = AddBehaviour(owner, HostClassOf<Boss>());

    EXPECT_EQ(boss->GetInstance(), GetComponentOfScriptingType(*owner, TypeOf<Enemy>()));
    EXPECT_EQ(boss->GetInstance(), GetComponentOfScriptingType(*owner, TypeOf<IDamageable>()));
    EXPECT_EQ(pickup->GetInstance(), GetComponentOfScriptingType(*owner, TypeOf<Pickup>()));
    // Behaviour is an engine type: the first component derived from it, a script component.
    EXPECT_EQ(pickup->GetInstance(), GetComponentOfScriptingType(*owner, TypeOf<ScriptBehaviour>()));
    // A type that no component matches gives null and raises nothing, unlike the null type at the
    // end of this test.
    EXPECT_EQ(nullptr, GetComponentOfScriptingType(*owner, TypeOf<Recorder>()));
    ScriptingObjectPtr transform = GetComponentOfScriptingType(*owner, TypeOf<ZorvaEngine::Transform>());
    // Has to stop the test on failure, because the next line reads through the pointer.
    ASSERT_NE(nullptr, transform);
    EXPECT_EQ(owner->GetTransformPtr(), static_cast<ScriptingObject*>(transform)->m_CachedPtr);

    // Inactive game objects are searched by the single query.
    owner->SetActive(false);
    EXPECT_EQ(boss->GetInstance(), GetComponentOfScriptingType(*owner, TypeOf<Boss>()));

    std::string raised;
    try
    {
        // A null type raises a script exception here, whereas the list query answers it with an
        // empty array. If nothing were raised, the string would stay empty and the comparison
        // below would fail.
        GetComponentOfScriptingType(*owner, nullptr);
    }
    catch (const scripthost::ScriptExceptionThrow& thrown)
    {
        raised = ScriptingStringToStdString(thrown.exception->m_Message).c_str();
    }
    EXPECT_EQ("Type cannot be null.", raised);
}

TEST_F(ComponentQueryTest, RecursiveListsGoParentFirstAndChildrenInTransformOrder)
{
    GameObject* root = MakeObject("root");
    GameObject* first = MakeObject("first", root->GetTransformPtr());
    GameObject* grandChild = MakeObject("grandchild", first->GetTransformPtr());
    GameObject* second = MakeObject("second", root->GetTransformPtr());
    // The components are added in the order second, grandchild, root, first, so a result in order
    // of creation could not pass for one in hierarchy order.
    AddBehaviour(second, HostClassOf<Enemy>());
    AddBehaviour(grandChild, HostClassOf<Boss>());
    AddBehaviour(root, HostClassOf<Enemy>());
    AddBehaviour(first, HostClassOf<Pickup>());

    struct Case
    {
        GameObject* from;
        bool recursive;
        bool towardsParents;
        std::vector<std::string> expected;
    };
    // The last case climbs from grandchild, whose Boss counts as an Enemy, past first, which has
    // only a Pickup, to root. Without the recursive flag the direction makes no difference to the
    // reach: only the starting object is searched.
    const std::vector<Case> cases = {
        {root, false, false, {"root/Enemy"}},
        {root, true, false, {"root/Enemy", "grandchild/Boss", "second/Enemy"}},
        {grandChild, false, true, {"grandchild/Boss"}},
        {grandChild, true, true, {"grandchild/Boss", "root/Enemy"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Describe(GetComponentsOfScriptingType(*c.from, TypeOf<Enemy>(), true, c.recursive, false,
                                                                    c.towardsParents)));

    // Without include-inactive an inactive game object adds nothing, and the walk goes on below it.
    first->SetActive(false);
    // The grandchild drops out although its own active flag was never cleared, because its parent
    // is inactive. The fifth argument is the include-inactive flag.
    EXPECT_THAT(Describe(GetComponentsOfScriptingType(*root, TypeOf<Enemy>(), true, true, false, false)),
                ElementsAre("root/Enemy", "second/Enemy"));
    // With inactive objects included, the grandchild returns to its place between root and second,
    // not to the end.
    EXPECT_THAT(Describe(GetComponentsOfScriptingType(*root, TypeOf<Enemy>(), true, true, true, false)),
                ElementsAre("root/Enemy", "grandchild/Boss", "second/Enemy"));
    // The filter applies to the starting object too: first does carry a Pickup, but the list is
    // empty. The single query would find it.
    EXPECT_EQ(0,
              ScriptingArrayLength(GetComponentsOfScriptingType(*first, TypeOf<Pickup>(), true, false, false, false)));
}

TEST_F(ComponentQueryTest, ListsAreTypedByTheSearchedClassOrAsComponent)
{
    GameObject* owner = MakeObject("typed");
    AddBehaviour(owner, HostClassOf<Enemy>());
    AddBehaviour(owner, HostClassOf<Boss>());
    // The two calls differ only in the third argument, which selects the element class of the
    // array and leaves the matching alone.
    ScriptingArrayPtr typed = GetComponentsOfScriptingType(*owner, TypeOf<Enemy>(), true, false, false, false);
    ScriptingArrayPtr untyped = GetComponentsOfScriptingType(*owner, TypeOf<Enemy>(), false, false, false, false);
    EXPECT_EQ(&scripthost::ClassOf<Enemy>(), typed->GetClass()->elementClass);
    EXPECT_EQ(&scripthost::ClassOf<ZorvaEngine::Component>(), untyped->GetClass()->elementClass);
    EXPECT_THAT(Describe(untyped), ElementsAre("typed/Enemy", "typed/Boss"));
    // Every component (the Transform and both script components) for Component.
    EXPECT_EQ(3, ScriptingArrayLength(GetComponentsOfScriptingType(*owner, TypeOf<ZorvaEngine::Component>(), true,
                                                                   false, false, false)));
    // A null type collects nothing.
    EXPECT_EQ(0, ScriptingArrayLength(GetComponentsOfScriptingType(*owner, nullptr, true, false, false, false)));
}
} // namespace
} // namespace behtest
