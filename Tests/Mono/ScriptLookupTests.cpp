/*
 * Checks how the class and method lookups cache their answers by counting the calls that get past
 * the caches. The counting provider and factory do the real work and add to a counter, and the
 * fixture places them behind a ScriptClassLookup and a ScriptMethodLookup. A test repeats a query
 * and compares the counters: an unchanged count means the answer was remembered. The release
 * counter shows in the same way that clearing gives back each method record once.
 */
#include "Runtime/Mono/ScriptClassLookup.h"
#include "Runtime/Mono/ScriptMethodLookup.h"
#include "Tests/Mono/MonoTestSupport.h"

#include <map>

namespace monotest
{
namespace
{
class CountingProvider : public IScriptingTypeProvider
{
  public:
    std::map<std::string, int> asked;
    ScriptingClassPtr FindScriptClass(const char* assembly, const char* nameSpace, const char* name) override
    {
        // A new key starts at zero, so the first question makes it 1. It is counted before the
        // search, so misses count too.
        ++asked[std::string(assembly) + "|" + nameSpace + "|" + name];
        const scripthost::HostModule* module = scripthost::FindRegisteredModule(assembly);
        // An unregistered module gives null, the same answer as an unknown class in a registered
        // one.
        return module != nullptr ? module->FindClass(nameSpace, name) : nullptr;
    }
    ScriptingClassPtr ClassForHostClass(ScriptingClassPtr hostClass) override { return hostClass; }
};

// Counts searches and releases, then passes each on to the real factory so that the records stay
// usable.
class CountingFactory : public ScriptingMethodFactory_Mono
{
  public:
    int finds = 0;
    int releases = 0;
    ScriptingMethodPtr FindScriptMethod(ScriptingClassPtr klass, const char* name, int filter) override
    {
        ++finds;
        return ScriptingMethodFactory_Mono::FindScriptMethod(klass, name, filter);
    }
    void ReleaseScriptMethod(ScriptingMethodPtr method) override
    {
        ++releases;
        ScriptingMethodFactory_Mono::ReleaseScriptMethod(method);
    }
};

class ScriptLookupTest : public ::testing::Test
{
  protected:
    void SetUp() override { RegisterTestModules(); }
    CountingProvider provider;
    CountingFactory factory;
    // The lookups keep the addresses of provider and factory. Those are declared first, so they
    // are built before the lookups and destroyed after them.
    ScriptClassLookup classes{&provider};
    ScriptMethodLookup methods{&factory, &classes};
    ScriptingClassPtr player = &scripthost::ClassOf<Player>();
    ScriptingClassPtr base = &scripthost::ClassOf<Base>();
};

TEST_F(ScriptLookupTest, ClassLookupAsksTheProviderOncePerKeyHitOrMiss)
{
    EXPECT_EQ(player, classes.FindClass(kGameModule, "", "Player"));
    EXPECT_EQ(player, classes.FindClass(kGameModule, "", "Player"));
    EXPECT_EQ(nullptr, classes.FindClass(kGameModule, "", "Bar"));
    EXPECT_EQ(nullptr, classes.FindClass(kGameModule, "", "Bar"));
    // The namespace is empty, so nothing stands between the two bars of the key. Two lookups each
    // for Player and Bar leave both counts at 1, which shows that a miss is cached like a hit.
    EXPECT_EQ(1, provider.asked[std::string(kGameModule) + "||Player"]);
    EXPECT_EQ(1, provider.asked[std::string(kGameModule) + "||Bar"]);
    // The empty namespace and "Namespace.Name" are different keys.
    EXPECT_EQ(&scripthost::ClassOf<EngineObject>(), classes.FindClass(kEngineModule, "ZorvaEngine", "Object"));
    EXPECT_EQ(player, classes.ClassForScriptHostClass(player));
    classes.ClearClassLookup();
    classes.FindClass(kGameModule, "", "Player");
    // One question before the clearing and one after it make 2.
    EXPECT_EQ(2, provider.asked[std::string(kGameModule) + "||Player"]);
    EXPECT_EQ(nullptr, classes.ScriptingClassFromSystemType(nullptr));
}

TEST_F(ScriptLookupTest, BaseClassMethodsAreCachedUnderBothClasses)
{
    ScriptingMethodPtr inherited = methods.FindMethod(player, "Inherited", 0);
    ASSERT_NE(nullptr, inherited);
    // The record names the declaring class, although the search began at player.
    EXPECT_EQ(base, inherited->method->klass);
    const int findsAfterFirst = factory.finds;
    EXPECT_EQ(inherited, methods.FindMethod(player, "Inherited", 0));
    // Base was never asked about directly before. That the count stays the same shows the first
    // search stored the record under base too.
    EXPECT_EQ(inherited, methods.FindMethod(base, "Inherited", 0));
    EXPECT_EQ(findsAfterFirst, factory.finds);
    // The record cached for player by filter 0 must not answer here, because the method belongs to
    // base.
    EXPECT_EQ(nullptr, methods.FindMethod(player, "Inherited", kMethodFilterOwnClassOnly));
    EXPECT_EQ(nullptr, methods.FindMethod(nullptr, "Inherited", 0));
}

TEST_F(ScriptLookupTest, ARememberedMissAnswersOnlyForItsOwnFilter)
{
    // "Jump" exists only with parameters: a miss for "no parameters only"...
    EXPECT_EQ(nullptr, methods.FindMethod(player, "Jump", kMethodFilterNoParameters));
    // Taken after the first miss, so that the repeated lookup can be shown to cost no search.
    const int finds = factory.finds;
    EXPECT_EQ(nullptr, methods.FindMethod(player, "Jump", kMethodFilterNoParameters));
    EXPECT_EQ(finds, factory.finds); // remembered for the same filter
    // ...does not hide the method from a lookup with another filter.
    ScriptingMethodPtr jump = methods.FindMethod(player, "Jump", 0);
    ASSERT_NE(nullptr, jump);
    // The overload with one parameter is found, not the static Jump(a, b).
    EXPECT_EQ(1, jump->method->GetParameterCount());
    EXPECT_EQ(nullptr, methods.FindMethod(player, "Nothing", 0));
    EXPECT_EQ(nullptr, methods.FindMethod(player, "Nothing", 0));
}

TEST_F(ScriptLookupTest, StaticAndInstanceMethodsOfOneNameShareTheList)
{
    ScriptingMethodPtr instance = methods.FindMethod(player, "Jump", kMethodFilterInstanceOnly);
    ScriptingMethodPtr statics = methods.FindMethod(player, "Jump", kMethodFilterStaticOnly);
    ASSERT_NE(nullptr, instance);
    ASSERT_NE(nullptr, statics);
    EXPECT_EQ(1, instance->isInstance);
    EXPECT_EQ(0, statics->isInstance);
    // Both overloads are cached under one name by now, so each repeat must pick the right one by
    // its filter without a new search.
    const int finds = factory.finds;
    EXPECT_EQ(instance, methods.FindMethod(player, "Jump", kMethodFilterInstanceOnly));
    EXPECT_EQ(statics, methods.FindMethod(player, "Jump", kMethodFilterStaticOnly));
    EXPECT_EQ(finds, factory.finds);
}

TEST_F(ScriptLookupTest, CollectAndClearReleaseEveryRecordOnce)
{
    core::vector<ScriptingMethodPtr> collected;
    methods.CollectMethods(player, collected, kMethodFilterStaticOnly);
    EXPECT_EQ(3u, collected.size()); // Jump(a, b), StaticCount, StaticThrow
    collected.clear();
    methods.CollectMethods(player, collected, 0);
    // With filter 0 the methods of the base class are collected as well.
    EXPECT_EQ(player->methods.size() + base->methods.size(), collected.size());
    ScriptingMethodPtr update = methods.MethodForScriptHostMethod(player->FindMethod("Update", 0));
    EXPECT_EQ(update, methods.MethodForScriptHostMethod(player->FindMethod("Update", 0)));
    methods.FindMethod(player, "Inherited", 0); // stored under two classes
    methods.ClearMethodLookup();
    const int created = static_cast<int>(player->methods.size() + base->methods.size()) + 1;
    // The total leaves no room for a second set of the three static records collected first, nor
    // for releasing Inherited once per class.
    EXPECT_EQ(created, factory.releases);
}
} // namespace
} // namespace monotest
