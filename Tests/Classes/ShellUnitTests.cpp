// The shell's tables and rules that need no running engine: display-link intervals, the plugin entry-point
// table, the internal-call table against the registry, version flags, bundle information, the controller
// class name and the plain URL notification.

#include "Classes/EngineEntrySurface.h"
#include "Classes/MyAppController.h"
#include "Classes/ShellRegistration.h"
#include "Classes/ZorvaAppController.h"
#include "Platform/Ads/BrandrelEntryPoints.h"
#include "Platform/Cloud/CloudEntryPoints.h"
#include "Platform/GLES/GLRecorder.h"
#include "Platform/GameNetwork/GameCenterEntryPoints.h"
#include "Platform/Pellucet/PellucetEntryPoints.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/StoreKit/StoreKitEntryPoints.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Tests/Support/RuntimeTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{
// Pins two separate rules for the display-link interval. Both divide 60 by the rate and drop the
// remainder (25 gives 2, 45 gives 1), but they part on rates below 1: creation sees the clamped 30
// and answers 2, while a later change sees the raw value and answers 1.
TEST(DisplayLinkIntervalTest, CreationAndLaterRateChangesFollowTheirOwnRules)
{
    struct Case
    {
        int rate;
        int atCreation; // after ShellTargetFrameRate's clamp of the same rate
        int onChange;
    };
    // Rate 1 gives the longest interval, 60. Rates 45 and 59 show that the quotient is cut, not
    // rounded up, and 120 shows that the result never drops to 0: creation gets it clamped to 60,
    // and the change rule floors it at 1.
    const Case cases[] = {
        {0, 2, 1},  {-5, 2, 1}, {1, 60, 60}, {20, 3, 3}, {25, 2, 2},
        {30, 2, 2}, {45, 1, 1}, {59, 1, 1},  {60, 1, 1}, {120, 1, 1},
    };
    for (const Case& c : cases)
    {
        // The clamp is written out here rather than taken from ShellTargetFrameRate, so the test
        // needs no engine setting. DisplayLinkIntervalForRateChange below gets the unclamped rate
        // on purpose.
        const int clamped = c.rate < 1 ? 30 : (c.rate > 60 ? 60 : c.rate);
        EXPECT_EQ(DisplayLinkIntervalAtCreation(clamped), c.atCreation) << "rate " << c.rate;
        EXPECT_EQ(DisplayLinkIntervalForRateChange(c.rate), c.onChange) << "rate " << c.rate;
    }
}

// Checks the table by position. The game's three natives take 0 to 2, the 37 pellucet entries 3 to
// 39, the game-center family starts at 40, the single StoreKit entry is 69, the ads family runs
// from 70 to 82 and iCloud from 83 to 104. A new entry in one family shifts the index of every
// family behind it.
TEST(PluginEntryPointTest, HundredAndFiveEntriesInFamilyOrderWithTheGameNativesFirst)
{
    size_t count = 0;
    const PluginEntryPoint* entries = GetPluginEntryPoints(&count);
    // An ASSERT, because the fixed indices below reach up to 104 and would read past the end of a
    // shorter table.
    ASSERT_EQ(count, 105u);
    EXPECT_STREQ(entries[0].name, "_GetShortAppVersion");
    EXPECT_STREQ(entries[1].name, "_GetAppVersion");
    EXPECT_STREQ(entries[2].name, "_IsMusicPlaying");
    EXPECT_STREQ(entries[3].name, "_pellucetApplicationCanOpenUrl");
    EXPECT_STREQ(entries[40].name, "_gameCenterAuthenticateLocalPlayer");
    EXPECT_STREQ(entries[69].name, "_storeKitDisplayStoreWithProductId");
    EXPECT_STREQ(entries[70].name, "_brlGetPluginVersion");
    EXPECT_STREQ(entries[83].name, "_iCloudSynchronize");
    EXPECT_STREQ(entries[104].name, "_iCloudEvictFile");
    // Registration goes by name, so two entries sharing one would leave a function unreachable.
    // The set collapses duplicates, and its size then falls below the count.
    std::set<std::string> names;
    for (size_t i = 0; i < count; ++i)
    {
        EXPECT_NE(entries[i].function, nullptr);
        names.insert(entries[i].name);
    }
    EXPECT_EQ(names.size(), count);
    // Function pointers of different signatures can't be compared directly, hence the casts to a
    // plain address.
    EXPECT_EQ(reinterpret_cast<void*>(entries[1].function), reinterpret_cast<void*>(&_GetAppVersion));
    // The device-utilities plugin's 37 entries are its native side's own.
    int32_t nativeCount = 0;
    const pellucet::EntryPoint* natives = pellucet::GetEntryPoints(&nativeCount);
    // Must stop the test on a mismatch, since the loop uses nativeCount to index both arrays.
    // Native i sits at entry 3 + i, so native 36 is compared with entry 39.
    ASSERT_EQ(nativeCount, 37);
    for (int32_t i = 0; i < nativeCount; ++i)
    {
        EXPECT_STREQ(entries[3 + i].name, natives[i].name);
        EXPECT_EQ(reinterpret_cast<void*>(entries[3 + i].function), reinterpret_cast<void*>(natives[i].function))
            << natives[i].name;
    }
}

// Every entry calls its plugin's native side: none is left without one.
TEST(PluginEntryPointTest, EveryEntryCallsItsPluginsNativeSide)
{
    // Collects the expected address for each name from the plugins' own lists, then looks up every
    // table entry in it. Unlike the positional test, this one doesn't depend on the order of the
    // table.
    std::map<std::string, void*> natives = {
        {"_GetShortAppVersion", reinterpret_cast<void*>(&_GetShortAppVersion)},
        {"_GetAppVersion", reinterpret_cast<void*>(&_GetAppVersion)},
        {"_IsMusicPlaying", reinterpret_cast<void*>(&_IsMusicPlaying)},
    };
    // The parameter is generic because each plugin declares its own EntryPoint type; only the
    // fields name and function are needed. emplace refuses a name already present, so a name
    // exported by two families fails here instead of silently hiding one of them.
    const auto add = [&natives](const auto* family, int32_t familyCount)
    {
        for (int32_t i = 0; i < familyCount; ++i)
            EXPECT_TRUE(natives.emplace(family[i].name, reinterpret_cast<void*>(family[i].function)).second)
                << family[i].name;
    };
    // One counter serves all the families: each GetEntryPoints call overwrites it, so every list
    // has to be added before the next one is fetched.
    int32_t familyCount = 0;
    const pellucet::EntryPoint* pellucetNatives = pellucet::GetEntryPoints(&familyCount);
    add(pellucetNatives, familyCount);
    const cloud::EntryPoint* cloudNatives = cloud::GetEntryPoints(&familyCount);
    add(cloudNatives, familyCount);
    const gamecenter::EntryPoint* gameCenterNatives = gamecenter::GetEntryPoints(&familyCount);
    add(gameCenterNatives, familyCount);
    const brandrel::EntryPoint* adsNatives = brandrel::GetEntryPoints(&familyCount);
    ASSERT_EQ(familyCount, 13);
    add(adsNatives, familyCount);
    const storekit::EntryPoint* storeKitNatives = storekit::GetEntryPoints(&familyCount);
    ASSERT_EQ(familyCount, 1);
    add(storeKitNatives, familyCount);

    size_t count = 0;
    const PluginEntryPoint* entries = GetPluginEntryPoints(&count);
    // Missing names are gathered instead of failing one by one, so that a single failure message
    // prints the whole list.
    std::vector<std::string> withoutNative;
    for (size_t i = 0; i < count; ++i)
    {
        const auto found = natives.find(entries[i].name);
        if (found == natives.end())
            withoutNative.push_back(entries[i].name);
        else
            EXPECT_EQ(reinterpret_cast<void*>(entries[i].function), found->second) << entries[i].name;
    }
    // An empty list shows that table names are a subset of the natives. With the table's names
    // being distinct, equal sizes then show the reverse: 3 + 37 + 29 + 13 + 1 + 22 makes 105 on
    // both sides.
    EXPECT_EQ(withoutNative, std::vector<std::string>());
    // Every native of a family has its entry in the table.
    EXPECT_EQ(natives.size(), count);
}

TEST(PluginEntryPointTest, ModuleRegistrationRegistersEveryEntryByName)
{
    // Registration has to come before the lookups. The loop then asks the script host for each
    // entry by name and expects the very address in the table, so a name bound to another plugin's
    // function is caught as well.
    ShellRegisterModules();
    EXPECT_FALSE(GetGyroscopeUseSwitch());
    size_t count = 0;
    const PluginEntryPoint* entries = GetPluginEntryPoints(&count);
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(reinterpret_cast<void*>(scripthost::LookupInternalCall(entries[i].name)),
                  reinterpret_cast<void*>(entries[i].function))
            << entries[i].name;
}

// Bound to one of the engine's natives (the host's stand-in registrations are no natives).
bool HasNative(const char* fullName)
{
    return scripthost::LookupInternalCall(fullName) != nullptr && !scripthost::IsStandInInternalCall(fullName);
}

// The scene API's classes have natives for every name of theirs in the table.
TEST(InternalCallTableTest, TheSceneAPIHasNoStandInLeft)
{
    size_t count = 0;
    const char* const* table = GetInternalCallTable(&count);
    // The table only lists names; this call binds them. Without it HasNative could find nothing
    // when the test runs alone.
    ShellRegisterInternalCalls();
    // The trailing "::" belongs to the match. Without it "ZorvaEngine.Physics" would also take in
    // the Physics2D names, and "ZorvaEngine.iPhone" those of iPhoneKeyboard.
    const char* const kClasses[] = {
        "ZorvaEngine.Transform::",           "ZorvaEngine.Physics::",        "ZorvaEngine.Physics2D::",
        "ZorvaEngine.Rigidbody::",           "ZorvaEngine.Collider::",       "ZorvaEngine.BoxCollider::",
        "ZorvaEngine.Rigidbody2D::",         "ZorvaEngine.Collider2D::",     "ZorvaEngine.CircleCollider2D::",
        "ZorvaEngine.EdgeCollider2D::",      "ZorvaEngine.Camera::",         "ZorvaEngine.Input::",
        "ZorvaEngine.TouchScreenKeyboard::", "ZorvaEngine.iPhoneKeyboard::", "ZorvaEngine.iPhone::",
        "ZorvaEngine.NotificationServices::"};
    int checked = 0;
    for (size_t i = 0; i < count; ++i)
        for (const char* prefix : kClasses)
            if (std::string(table[i]).rfind(prefix, 0) == 0)
            {
                // rfind with start position 0 can match only at the very beginning, which makes it
                // a starts-with test.
                ++checked;
                EXPECT_TRUE(HasNative(table[i])) << table[i];
            }
    // Guards against an empty pass: if the prefixes stopped matching the table, the loop would
    // check nothing and report success.
    EXPECT_GT(checked, 0);
}

TEST(InternalCallTableTest, TheTextPointerAndDisplayCallsHaveNoStandInLeft)
{
    size_t count = 0;
    const char* const* table = GetInternalCallTable(&count);
    ShellRegisterInternalCalls();
    const char* const kClasses[] = {
        "ZorvaEngine.Font::",   "ZorvaEngine.TextGenerator::", "ZorvaEngine.GUIText::", "ZorvaEngine.GUILayer::",
        "ZorvaEngine.Gizmos::", "ZorvaEngine.Gradient::",      "ZorvaEngine.Display::", "ZorvaEngine.Graphics::"};
    int checked = 0;
    for (size_t i = 0; i < count; ++i)
        for (const char* prefix : kClasses)
            if (std::string(table[i]).rfind(prefix, 0) == 0)
            {
                ++checked;
                EXPECT_TRUE(HasNative(table[i])) << table[i];
            }
    // 11 font, 10 generator, 1 + 1 GUI element, 8 gizmo, 8 gradient, 5 display and 1 graphics calls.
    EXPECT_EQ(checked, 45);
    // These two are checked by full name because GUIUtility isn't among the prefixes above, so its
    // other calls aren't counted in the 45.
    EXPECT_TRUE(HasNative("ZorvaEngine.GUIUtility::get_systemCopyBuffer"));
    EXPECT_TRUE(HasNative("ZorvaEngine.GUIUtility::set_systemCopyBuffer"));
}

TEST(InternalCallTableTest, EveryTableNameHasANativeAndRegisteringAgainKeepsThem)
{
    size_t count = 0;
    const char* const* table = GetInternalCallTable(&count);
    ASSERT_GT(count, 0u);
    // Built from the range of C strings, so names are compared by their text and not by the
    // address of the literal.
    std::set<std::string> unique(table, table + count);
    EXPECT_EQ(unique.size(), count) << "a name is listed twice";

    ShellRegisterInternalCalls();
    // Keeps the address each name had after the first registration, for comparison after the
    // second. The loop index ties each slot to the table position.
    std::vector<scripthost::InternalCallFunction> bound(count);
    for (size_t i = 0; i < count; ++i)
    {
        EXPECT_TRUE(HasNative(table[i])) << table[i];
        bound[i] = scripthost::LookupInternalCall(table[i]);
    }
    // Registering again (the host keeps its table) changes nothing.
    ShellRegisterInternalCalls();
    // Comparing addresses is stricter than asking HasNative again: a second registration that
    // swapped in another native would still pass that check, but not this one.
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(scripthost::LookupInternalCall(table[i]), bound[i]) << table[i];

    // Among them, every call of the engine-services classes.
    const char* const servedClasses[] = {"ZorvaEngine.Time::",
                                         "ZorvaEngine.Random::",
                                         "ZorvaEngine.PlayerPrefs::",
                                         "ZorvaEngine.Application::",
                                         "ZorvaEngine.AsyncOperation::",
                                         "ZorvaEngine.AssetBundle::",
                                         "ZorvaEngine.AssetBundleCreateRequest::",
                                         "ZorvaEngine.Resources::",
                                         "ZorvaEngine.SystemInfo::",
                                         "ZorvaEngine.Profiler::",
                                         "ZorvaEngine.LayerMask::",
                                         "ZorvaEngine.Behaviour::",
                                         "ZorvaEngine.Coroutine::",
                                         "ZorvaEngine.ScriptableObject::",
                                         "ZorvaEngine.ZorvaLogWriter::",
                                         "ZorvaEngine.AudioSettings::",
                                         "ZorvaEngine.AudioListener::",
                                         "ZorvaEngine.AudioClip::",
                                         "ZorvaEngine.AudioSource::",
                                         "ZorvaEngine.Animation::",
                                         "ZorvaEngine.AnimationState::",
                                         "ZorvaEngine.AnimationClip::",
                                         "ZorvaEngine.AnimationCurve::",
                                         "ZorvaEngine.AnimationEvent::",
                                         "ZorvaEngine.AnimationInfo::",
                                         "ZorvaEngine.Animator::",
                                         "ZorvaEngine.ParticleSystem::",
                                         "ZorvaEngine.ParticleEmitter::",
                                         "ZorvaEngine.ParticleAnimator::",
                                         "ZorvaEngine.WWW::"};
    // Counts matches of prefix and name. As each prefix ends in "::", a name can match just one of
    // them, so no call is counted twice even though the inner loop doesn't stop at a match.
    size_t served = 0;
    for (size_t i = 0; i < count; ++i)
    {
        for (const char* prefix : servedClasses)
        {
            if (std::strncmp(table[i], prefix, std::strlen(prefix)) != 0)
                continue;
            ++served;
            EXPECT_TRUE(HasNative(table[i])) << table[i];
        }
    }
    // 90 engine-services calls, 33 audio calls, 76 animation calls, 19 particle calls, 10 download calls.
    EXPECT_EQ(served, 228u);
}

// Sorts each name into one bucket by how its member part begins. The buckets add up to the whole
// table: 78 + 25 + 24 + 70 + 236 + 119 + 2 is 554, and 230 plain names make 784. Moving a call
// between forms changes two numbers while the total stays.
TEST(InternalCallTableTest, TableHoldsEveryCallOfTheScriptModuleByMemberForm)
{
    size_t count = 0;
    const char* const* table = GetInternalCallTable(&count);
    ASSERT_EQ(count, 784u);

    // Longer prefixes first: "INTERNAL_get_position" is a by-pointer getter, not an "Internal_" call.
    struct Form
    {
        const char* prefix;
        size_t expected;
        size_t found;
    };
    Form forms[] = {{"INTERNAL_CALL_", 78, 0}, {"INTERNAL_get_", 25, 0}, {"INTERNAL_set_", 24, 0}, {"Internal_", 70, 0},
                    {"get_", 236, 0},          {"set_", 119, 0},         {".ctor", 2, 0}};
    size_t plain = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // Names have the form class, "::", member. The assertion has to stop the test, since the
        // pointer arithmetic after it needs a real address. For "ZorvaEngine.WWW::.ctor" the
        // member is ".ctor".
        const char* separator = std::strstr(table[i], "::");
        ASSERT_NE(separator, nullptr) << table[i];
        const char* member = separator + 2;
        bool matched = false;
        for (Form& form : forms)
        {
            // The comparison is case-sensitive and anchored at the start of the member, so
            // "INTERNAL_get_position" matches neither "Internal_" nor "get_". The break keeps a
            // name from being counted under two forms.
            if (std::strncmp(member, form.prefix, std::strlen(form.prefix)) == 0)
            {
                ++form.found;
                matched = true;
                break;
            }
        }
        plain += matched ? 0 : 1;
    }
    for (const Form& form : forms)
        EXPECT_EQ(form.found, form.expected) << form.prefix;
    EXPECT_EQ(plain, 230u);

    // Names read out of the class descriptions rather than their call tables.
    const std::set<std::string> names(table, table + count);
    for (const char* name :
         {"ZorvaEngine.Animation::GetStateAtIndex", "ZorvaEngine.AnimationCurve::GetKey_Internal",
          "ZorvaEngine.AnimationClip::INTERNAL_get_localBounds", "ZorvaEngine.Application::CommitSuicide",
          "ZorvaEngine.GameObject::SampleAnimation", "ZorvaEngine.GameObject::get_particleSystem",
          "ZorvaEngine.GUIStyle::RegisterObjectForAssetGarbageCollection", "ZorvaEngine.WWW::.ctor"})
        EXPECT_EQ(names.count(name), 1u) << name;
    // The argument records of the style's draw calls are value types, not calls.
    EXPECT_EQ(names.count("ZorvaEngine.GUIStyle::Internal_DrawArguments"), 0u);
}

TEST(ShellPrepareTest, VersionFlagsCompareNumerically)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };
    // "10.0" against "9.3" would come out the other way as text, because '1' sorts before '9'. A
    // missing part counts as zero, so "8.0" equals "8" and the empty string equals "0", while the
    // extra 2 in "7.1.2" makes it greater than "7.1".
    const Case cases[] = {{"10.0", "9.3", 1}, {"8.0", "8", 0}, {"7.1.2", "7.1", 1}, {"4.2", "4.3", -1}, {"", "0", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersionStrings(c.a, c.b), c.expected) << c.a << " vs " << c.b;

    // Setting one version decides all the flags together. With "6.1" the first four hold and the
    // last two don't.
    SetOSVersionFlags("6.1");
    const bool expected[kOSVersionFlagCount] = {true, true, true, true, false, false};
    for (int i = 0; i < kOSVersionFlagCount; ++i)
        EXPECT_EQ(GetOSVersionFlag(static_cast<OSVersionFlag>(i)), expected[i]) << i;
}

TEST(BundleInformationTest, AppVersionsComeFromInfoPlistAndAreNoneWithoutTheKey)
{
    // mkdtemp writes the generated name over the X characters, so this has to be a writable array.
    // The returned pointer refers to the same array and stays valid as long as it does.
    char pattern[] = "/tmp/zorva-bundle-XXXXXX";
    const char* dir = mkdtemp(pattern);
    ASSERT_NE(dir, nullptr);
    const std::string bundle = std::string(dir) + "/Tumblecrest.app";
    mkdir(bundle.c_str(), 0700);
    // Points the bundle lookup at the temporary folder. The first query runs before Info.plist
    // exists and the later ones after it was written, so an early miss must not be remembered.
    setenv("ZORVA_BUNDLE_PATH", bundle.c_str(), 1);
    EXPECT_EQ(_GetAppVersion(), nullptr); // no Info.plist at all
    {
        // The braces matter: the stream's destructor flushes and closes the file before the next
        // query reads it. The line break and spaces between key and value check that white space
        // there is skipped.
        std::ofstream plist(bundle + "/Info.plist");
        plist << "<plist><dict>\n<key>CFBundleShortVersionString</key>\n  <string>1.4</string>\n"
                 "<key>CFBundleName</key><string>Tumblecrest</string></dict></plist>\n";
    }
    char* shortVersion = _GetShortAppVersion();
    ASSERT_NE(shortVersion, nullptr);
    EXPECT_STREQ(shortVersion, "1.4");
    // The version comes back as a heap string that the caller owns and releases with free.
    std::free(shortVersion);
    EXPECT_EQ(_GetAppVersion(), nullptr); // "CFBundleVersion" is missing
    EXPECT_FALSE(_IsMusicPlaying());
    unsetenv("ZORVA_BUNDLE_PATH");
    std::error_code ignored;
    // The error_code form doesn't throw, so a folder that can't be removed doesn't fail the test.
    std::filesystem::remove_all(dir, ignored);
}

TEST(AppControllerTest, TheGameControllerReplacesTheClassNameAndUrlNotificationsCarryOnlyWhatIsGiven)
{
    EXPECT_STREQ(GetAppControllerClassName(), "MyAppController");
    std::unique_ptr<ZorvaAppController> controller = CreateAppControllerByName(GetAppControllerClassName());
    ASSERT_NE(controller, nullptr);
    // The factory returns the base type, so only a dynamic_cast can tell that the game's own
    // controller was made.
    EXPECT_NE(dynamic_cast<MyAppController*>(controller.get()), nullptr);
    EXPECT_NE(CreateAppControllerByName("ZorvaAppController"), nullptr);
    EXPECT_EQ(CreateAppControllerByName("NoSuchController"), nullptr);
    EXPECT_EQ(ZorvaAppController::supportedInterfaceOrientationsForWindow(), 30);

    std::vector<std::set<std::string>> keys;
    // The handler captures keys and controller by reference, so it must be removed before they go
    // out of scope. It records the set of keys and not the values, as the test is about which
    // entries are present.
    const int token =
        shell::NotificationCenter::Default().AddObserver(kZorvaOnOpenURL,
                                                         [&](const shell::Notification& notification)
                                                         {
                                                             std::set<std::string> seen;
                                                             for (const auto& [key, value] : notification.userInfo)
                                                                 seen.insert(key);
                                                             keys.push_back(seen);
                                                             EXPECT_EQ(notification.object, controller.get());
                                                         });
    // Absent arguments must leave their key out altogether, not add it with an empty value: this
    // call yields only "url", the next one all three keys. Delivery has to happen inside openURL,
    // because the observer is removed right afterwards.
    EXPECT_TRUE(controller->openURL("zorva://level/3", std::nullopt, std::nullopt));
    EXPECT_TRUE(controller->openURL("zorva://x", std::string("com.example"), std::any(7)));
    shell::NotificationCenter::Default().RemoveObserver(token);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], (std::set<std::string>{"url"}));
    EXPECT_EQ(keys[1], (std::set<std::string>{"url", "sourceApplication", "annotation"}));

    // Orientations outside 1..4 are portrait.
    controller->onForcedOrientation(3);
    EXPECT_EQ(controller->GetContentOrientation(), 3);
    // The orientation is 3 at this point, so reading 1 afterwards shows that 7 was replaced by
    // portrait and not merely ignored.
    controller->onForcedOrientation(7);
    EXPECT_EQ(controller->GetContentOrientation(), 1);
}
} // namespace

namespace
{
TEST(ShellPrepareDeathTest, AnUncaughtExceptionIsReportedThenHandedToTheEarlierHandler)
{
    // The block runs in a child process, which keeps the abort and the changed terminate handler
    // away from the other tests. The text is matched against what the child wrote to stderr.
    EXPECT_DEATH(
        {
            std::set_terminate(
                []
                {
                    // Goes to stderr because that is the stream a death test inspects. A terminate
                    // handler must not return, hence the abort after it.
                    std::fputs("earlier handler ran\n", stderr);
                    std::abort();
                });
            ShellPrepare();
            // An exception nothing catches (gtest catches those of the test body itself).
            std::thread([] { throw std::runtime_error("boom"); }).join();
        },
        "earlier handler ran");
}
} // namespace

namespace
{
// Works through one recorder whose extension string changes while the cache is or isn't filled.
// The reset at the start is needed because the cache outlives a single test and could still hold
// an earlier string.
TEST(ShellGLExtensionTest, WholeWordsOfTheStringReadOnceItIsNotEmpty)
{
    GLRecorder recorder;
    recorder.Install();
    ShellResetGLExtensionCache();
    recorder.SetString(GL_EXTENSIONS, "");
    EXPECT_FALSE(ShellHasGLExtension("GL_OES_packed_depth_stencil")); // empty: not cached, read again

    // The middle word carries an extra "_x", so a plain substring search would wrongly find
    // "GL_EXT_discard_framebuffer" in it.
    recorder.SetString(GL_EXTENSIONS, "GL_OES_packed_depth_stencil GL_EXT_discard_framebuffer_x GL_APPLE_foo");
    struct Case
    {
        const char* name;
        bool expected;
    };
    const Case cases[] = {
        {"GL_OES_packed_depth_stencil", true}, // first word
        {"GL_APPLE_foo", true},                // last word
        {"GL_EXT_discard_framebuffer", false}, // only the start of a word
        {"discard_framebuffer_x", false},      // only the end of a word
        {"GL_OES_packed_depth_stencil GL_APPLE_foo", false},
        {"", false},
        {nullptr, false},
    };
    // Streaming a null char pointer isn't allowed, so the message substitutes a text for the null
    // case.
    for (const Case& c : cases)
        EXPECT_EQ(ShellHasGLExtension(c.name), c.expected) << (c.name != nullptr ? c.name : "(null)");

    // Cached after the first non-empty read.
    recorder.SetString(GL_EXTENSIONS, "GL_EXT_discard_framebuffer");
    // The driver's string now contains this very word, yet the answer is false because the earlier
    // string is still cached. Only the reset makes the same question come out true.
    EXPECT_FALSE(ShellHasGLExtension("GL_EXT_discard_framebuffer"));
    ShellResetGLExtensionCache();
    EXPECT_TRUE(ShellHasGLExtension("GL_EXT_discard_framebuffer"));
    // The reset follows the removal of the recorder, so that no string of this test is left in the
    // cache for later ones.
    recorder.Uninstall();
    ShellResetGLExtensionCache();
}
} // namespace

namespace
{
TEST(ShellSettingsQueryTest, FrameRateAndAntiAliasingAreClamped)
{
    struct Case
    {
        int rate;
        int expected;
    };
    // Rates below 1 fall back to 30 instead of the nearest bound, whereas rates over 60 are cut to
    // 60. These are the same bounds the display-link test writes out by hand.
    for (const Case& c : {Case{0, 30}, Case{-1, 30}, Case{1, 1}, Case{45, 45}, Case{60, 60}, Case{75, 60}})
    {
        SetTargetFrameRate(c.rate);
        EXPECT_EQ(ShellTargetFrameRate(), c.expected) << c.rate;
    }
    // The rate is process-wide state, so the loop's last value, 75, must not linger for tests that
    // follow.
    SetTargetFrameRate(-1);
    // Without quality settings the default answers, clamped to 0..4.
    EXPECT_EQ(ShellAntiAliasingLevel(8), 4);
    // The lower bound is checked with -1, the upper with 8 above, and 2 passes through unchanged.
    EXPECT_EQ(ShellAntiAliasingLevel(-1), 0);
    EXPECT_EQ(ShellAntiAliasingLevel(2), 2);
    // Level 2 is always allowed; level 3 follows targetGlesGraphics (automatic without settings); others never.
    EXPECT_TRUE(ShellIsGLESApiAllowed(2));
    EXPECT_TRUE(ShellIsGLESApiAllowed(3));
    EXPECT_FALSE(ShellIsGLESApiAllowed(1));
    // Unknown names and a null pointer share the answer 0, so callers can't tell them apart by the
    // result.
    EXPECT_EQ(ShellKeyCodeForName("left ctrl"), 306);
    EXPECT_EQ(ShellKeyCodeForName("no such key"), 0);
    EXPECT_EQ(ShellKeyCodeForName(nullptr), 0);
}
} // namespace
