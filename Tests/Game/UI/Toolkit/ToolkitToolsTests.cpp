// The toolkit's tools that need no widget, and the position spring, in the started player on the null
// device: interface sound level and clip playing, data files under the persistent data path (plain names
// only), children with clean transforms, activation of subtrees, layers, paths, and a spring gliding into
// place on scaled or real time.

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Tweens/SpringPosition.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"
#include "Tests/Support/FedDownload.h"
#include "Tests/Support/ScriptedDownload.h"
#include "Tests/Support/WWWPostFormBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace
{
namespace api = ZorvaEngine;
using api::Vector3;
using Toolkit::SpringPosition;
using Toolkit::UIToolkitTools;

api::ManagedString* ToolsText(const std::string& text)
{
    return scripthost::NewStringFromUtf8(text);
}

// UIToolkitTools keeps its listener and sound level in static fields that outlive a test. Each
// test therefore starts from an empty cache at level 1.0, or a level fetched earlier would hide
// the stored one.
class ToolkitToolsTest : public ToolkitTestFixture
{
  protected:
    void SetUp() override
    {
        ToolkitTestFixture::SetUp();
        UIToolkitTools::cachedListener = nullptr;
        UIToolkitTools::volumeFetched = false;
        UIToolkitTools::soundLevel = 1.0f;
    }
    static std::string DataPath() { return scripthost::StringToUtf8(api::Application::get_persistentDataPath()); }
};

TEST_F(ToolkitToolsTest, TheSoundLevelIsReadOnceAndWrittenOnlyWhenItChanges)
{
    // The level is stored past the tools, so the stored 0.25 and the cached 1.0 differ. That makes
    // it visible which of the two a call uses and whether a call wrote anything.
    api::PlayerPrefs::SetFloat(ToolsText(Toolkit::SoundLevelKey), 0.25f);
    // Equal to the cached 1.0: nothing is written and the level is still read later.
    UIToolkitTools::SetSoundLevel(1.0f);
    EXPECT_EQ(api::PlayerPrefs::GetFloat(ToolsText(Toolkit::SoundLevelKey), 0.0f), 0.25f);
    EXPECT_EQ(UIToolkitTools::GetSoundLevel(), 0.25f);
    // The first GetSoundLevel has fetched 0.25, so a later change made straight in the preferences
    // goes unnoticed. SetSoundLevel(0.5f) then differs from the cached 0.25 and replaces the
    // stored 0.75.
    api::PlayerPrefs::SetFloat(ToolsText(Toolkit::SoundLevelKey), 0.75f);
    EXPECT_EQ(UIToolkitTools::GetSoundLevel(), 0.25f); // read once
    UIToolkitTools::SetSoundLevel(0.5f);
    EXPECT_EQ(api::PlayerPrefs::GetFloat(ToolsText(Toolkit::SoundLevelKey), 0.0f), 0.5f);

    // 0.02 at level 0.5 is 0.01, which plays nothing; no clip plays nothing.
    EXPECT_EQ(UIToolkitTools::PlayClip(nullptr, 1.0f), nullptr);
    // Without a clip, PlayClip returns before it looks for a listener, so the cache stays empty.
    EXPECT_EQ(UIToolkitTools::cachedListener, nullptr);
}

TEST_F(ToolkitToolsTest, DataFilesTakeOnlyPlainNamesInsideThePersistentDataPath)
{
    auto* bytes = scripthost::NewArrayOf<uint8_t>(&scripthost::ClassOf<uint8_t>(), 3);
    (*bytes)[0] = 1;
    (*bytes)[1] = 2;
    (*bytes)[2] = 3;
    ASSERT_TRUE(UIToolkitTools::WriteDataFile(ToolsText("scores.dat"), bytes));
    // The file is checked on disk as well as through ReadDataFile, so a write and a read that
    // agreed on a wrong place would still fail.
    EXPECT_TRUE(std::filesystem::exists(DataPath() + "/scores.dat"));
    scripthost::ArrayOf<uint8_t>* read = UIToolkitTools::ReadDataFile(ToolsText("scores.dat"));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetLength(), 3);
    EXPECT_EQ((*read)[2], 3);
    EXPECT_EQ(UIToolkitTools::ReadDataFile(ToolsText("missing.dat")), nullptr);

    // The names cover the empty one, both dot names, both kinds of separator and an embedded null
    // character. The last needs its explicit length of 5, because a string built without it would
    // stop at the null and become the acceptable name "nul".
    for (const std::u16string& name :
         {std::u16string(u""), std::u16string(u"."), std::u16string(u".."), std::u16string(u"../escape.dat"),
          std::u16string(u"sub/file.dat"), std::u16string(u"..\\escape.dat"), std::u16string(u"nul\0x", 5)})
    {
        SCOPED_TRACE(scripthost::StringToUtf8(scripthost::NewStringFromUtf16(name)));
        // Clearing the log for each name makes the expected count exact: one warning from the
        // write and one from the read give 2.
        ClearReports();
        EXPECT_FALSE(UIToolkitTools::WriteDataFile(scripthost::NewStringFromUtf16(name), bytes));
        EXPECT_EQ(UIToolkitTools::ReadDataFile(scripthost::NewStringFromUtf16(name)), nullptr);
        EXPECT_EQ(CountReports(kLogTypeWarning, Toolkit::InvalidDataFileNameWarning), 2);
    }
    EXPECT_FALSE(UIToolkitTools::WriteDataFile(nullptr, bytes));
    // The name "../escape.dat" would have landed in the parent folder of the data path, so that is
    // where the test looks for it.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(DataPath()).parent_path() / "escape.dat"));

    // Null bytes delete the file.
    EXPECT_TRUE(UIToolkitTools::WriteDataFile(ToolsText("scores.dat"), nullptr));
    EXPECT_FALSE(std::filesystem::exists(DataPath() + "/scores.dat"));
    // The web players use no files.
    SetPlatform(3);
    EXPECT_FALSE(UIToolkitTools::CanUseFiles());
    // The name and bytes are the ones accepted at the top of the test, so it is the platform alone
    // that makes the write and the read fail here.
    EXPECT_FALSE(UIToolkitTools::WriteDataFile(ToolsText("scores.dat"), bytes));
    EXPECT_EQ(UIToolkitTools::ReadDataFile(ToolsText("scores.dat")), nullptr);
    SetPlatform(8);
    EXPECT_TRUE(UIToolkitTools::CanUseFiles());
}

TEST_F(ToolkitToolsTest, ChildrenPathsLayersAndActivation)
{
    api::GameObject* root = api::GameObject::Create(ToolsText("Root"));
    // Layer 5 and scale 2 differ from a new object's values. The child is thus seen to take over
    // the parent's layer but to keep a local scale of 1.
    root->set_layer(5);
    root->get_transform()->set_localScale(Vector3(2, 2, 2));
    api::GameObject* child = UIToolkitTools::CreateChildObject(root);
    child->set_name(ToolsText("Child"));
    EXPECT_EQ(child->get_transform()->get_parent(), root->get_transform());
    EXPECT_EQ(child->get_layer(), 5);
    EXPECT_EQ(child->get_transform()->get_localScale().x, 1.0f);
    api::GameObject* grandchild = UIToolkitTools::CreateChildObject(child);
    grandchild->set_name(ToolsText("Leaf"));
    // The path runs from the root down to the object itself, with slashes between the names and
    // none in front.
    EXPECT_EQ(scripthost::StringToUtf8(UIToolkitTools::HierarchyPath(grandchild)), "Root/Child/Leaf");
    EXPECT_EQ(UIToolkitTools::TopmostObject(grandchild), root);
    EXPECT_TRUE(UIToolkitTools::IsDescendant(root->get_transform(), grandchild->get_transform()));
    // A transform counts as its own descendant, while a null ancestor gives false. Callers that
    // need a strict descendant must rule out equality themselves.
    EXPECT_TRUE(UIToolkitTools::IsDescendant(root->get_transform(), root->get_transform()));
    EXPECT_FALSE(UIToolkitTools::IsDescendant(grandchild->get_transform(), root->get_transform()));
    EXPECT_FALSE(UIToolkitTools::IsDescendant(nullptr, root->get_transform()));
    api::GameObject* orphan = UIToolkitTools::CreateChildObject(nullptr);
    EXPECT_EQ(orphan->get_transform()->get_parent(), nullptr);
    // The clone becomes a second direct child of root beside child. This matters below, where
    // activating root depends on the state of its direct children.
    api::GameObject* clone = UIToolkitTools::InstantiateChild(root, child);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->get_transform()->get_parent(), root->get_transform());

    UIToolkitTools::SetLayerRecursively(root, 9);
    EXPECT_EQ(grandchild->get_layer(), 9);
    EXPECT_EQ(clone->get_layer(), 9);

    // Activating a subtree whose children are all inactive activates it all; one active child stops it.
    child->SetActive(false);
    grandchild->SetActive(false);
    clone->SetActive(false);
    // Everything below root is now off. On activation root finds child and clone both inactive and
    // goes on into them, and child does the same with grandchild.
    UIToolkitTools::SetTreeActive(child, false);
    root->SetActive(false);
    UIToolkitTools::SetTreeActive(root, true);
    EXPECT_TRUE(child->get_activeSelf());
    EXPECT_TRUE(grandchild->get_activeSelf());
    EXPECT_TRUE(clone->get_activeSelf());
    // Now grandchild alone is off while child and clone are still active themselves. Root
    // therefore stops at its own level.
    grandchild->SetActive(false);
    root->SetActive(false);
    UIToolkitTools::SetTreeActive(root, true);
    EXPECT_FALSE(grandchild->get_activeSelf()); // child was active itself: the children keep their states
    // Just the objects below root are switched; root itself keeps its active state.
    UIToolkitTools::SetChildrenActive(root, false);
    EXPECT_FALSE(child->get_activeSelf());
    EXPECT_TRUE(root->get_activeSelf());
}

TEST_F(ToolkitToolsTest, DownloadsTakeOnlyHttpHttpsAndFileAddresses)
{
    // Three addresses have a scheme outside the permitted ones and the last has none at all. Each
    // is turned down with a null result and one warning, counted from a log cleared per address.
    for (const char* refused : {"ftp://example.invalid/a", "javascript:alert(1)", "data:text/plain,x", "no scheme"})
    {
        ClearReports();
        EXPECT_EQ(UIToolkitTools::StartDownload(ToolsText(refused)), nullptr) << refused;
        EXPECT_EQ(CountReports(kLogTypeWarning, Toolkit::RefusedDownloadSchemeWarning), 1) << refused;
    }
    EXPECT_EQ(UIToolkitTools::StartDownload(nullptr), nullptr);
    // This object lives to the end of the test, so it covers the frames in which the download
    // below makes its progress.
    const downloadtest::ScopedFedDownloads downloads;
    const std::string file = DataPath() + "/download.txt";
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("hello", out);
    // Closing the file flushes the text to disk before the download opens it.
    std::fclose(out);
    api::WWW* download = UIToolkitTools::StartDownload(ToolsText("file://" + file));
    ASSERT_NE(download, nullptr);
    // The download moves on as frames run. The limit of 100 turns one that never completes into a
    // failed text comparison instead of an endless loop.
    for (int i = 0; i < 100 && !download->get_isDone(); ++i)
        Frame();
    EXPECT_EQ(scripthost::StringToUtf8(download->get_text()), "hello");
    download->Dispose();
}

TEST_F(ToolkitToolsTest, ADownloadWithAFormPostsItsDataAndHeadersAndANullFormPostsNothing)
{
    // The download factory is a single setting for the whole process, so the previous one is kept
    // here and set again on the last line of the test.
    const PlatformDownloadFactory previous = GetPlatformDownloadFactory();
    SetPlatformDownloadFactory(&downloadtest::MakeScriptedDownload);
    api::WWWPostForm* form = wwwformtest::NewPostForm("unused");
    wwwformtest::AddField(form, "score", "12");
    api::WWW* posted = UIToolkitTools::StartDownload(ToolsText("http://scores.example/post"), form);
    ASSERT_NE(posted, nullptr);
    ASSERT_NE(downloadtest::g_Last, nullptr);
    // g_Last is the download the scripted factory made most recently. Its post bytes are the
    // form's one field in URL-encoded form, and the matching content type has to arrive with them.
    EXPECT_EQ(std::string(downloadtest::g_Last->post.begin(), downloadtest::g_Last->post.end()), "score=12");
    const auto type = downloadtest::g_Last->headers.find("Content-Type");
    ASSERT_NE(type, downloadtest::g_Last->headers.end());
    EXPECT_EQ(type->second, "application/x-www-form-urlencoded");

    api::WWW* fetched = UIToolkitTools::StartDownload(ToolsText("http://scores.example/get"), nullptr);
    ASSERT_NE(fetched, nullptr);
    // g_Last has moved on to the second download, as its address shows. A null form leaves the
    // post data empty, so the request is a plain fetch.
    EXPECT_TRUE(downloadtest::g_Last->post.empty());
    EXPECT_EQ(downloadtest::g_Last->address, "http://scores.example/get");
    posted->Dispose();
    fetched->Dispose();
    SetPlatformDownloadFactory(previous);
}

TEST_F(ToolkitToolsTest, SmallValueHelpers)
{
    EXPECT_EQ(UIToolkitTools::RandomInclusive(5, 5), 5);
    std::set<int> seen;
    // The upper bound is included, so 2 has to turn up. The chance that 200 even draws miss one
    // given value is (2/3) to the power 200, far too small to make the test unsteady. Comparing
    // whole sets also rules out values outside 0 to 2.
    for (int i = 0; i < 200; ++i)
        seen.insert(UIToolkitTools::RandomInclusive(0, 2));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    // Each colour channel is multiplied by the alpha, which itself stays: 1.0, 0.5 and 0.2 at
    // alpha 0.5 give 0.5, 0.25 and 0.1. Halving a float is exact, so plain equality holds.
    const api::Color p = UIToolkitTools::PremultiplyAlpha(api::Color(1.0f, 0.5f, 0.2f, 0.5f));
    EXPECT_EQ(p.r, 0.5f);
    EXPECT_EQ(p.g, 0.25f);
    EXPECT_EQ(p.b, 0.1f);
    EXPECT_EQ(p.a, 0.5f);
    const api::Color opaque = UIToolkitTools::PremultiplyAlpha(api::Color(0.3f, 0.5f, 0.2f, 1.0f));
    EXPECT_EQ(opaque.r, 0.3f);
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. The -0.5 becomes a zero,
    // and a negative zero also compares equal to 0.0f.
    const Vector3 r = UIToolkitTools::RoundVector(Vector3(2.5f, 3.5f, -0.5f));
    EXPECT_EQ(r.x, 2.0f);
    EXPECT_EQ(r.y, 4.0f);
    EXPECT_EQ(r.z, 0.0f);
}

// The handler is a static function without state of its own, so arrivals collect in a static list.
// That list must be cleared before each run, and its size shows how often the spring reported.
class SpringProbe : public scripthost::ManagedObject
{
  public:
    static void OnArrived(scripthost::ManagedObject*, SpringPosition* spring) { s_Arrivals.push_back(spring); }
    static std::vector<SpringPosition*> s_Arrivals;
};
std::vector<SpringPosition*> SpringProbe::s_Arrivals;

TEST_F(ToolkitToolsTest, ASpringArrivesWithinAThousandthAndLandsExactlyAlsoAtTimeScaleZero)
{
    for (const bool realTime : {false, true})
    {
        SCOPED_TRACE(realTime ? "real time, time scale 0" : "scaled time");
        // At time scale 0 the scaled clock stands still, so the second run can reach its target
        // only if the spring really uses real time.
        SetTimeScale(realTime ? 0.0f : 1.0f);
        api::GameObject* object = api::GameObject::Create(ToolsText("Sliding"));
        SpringPosition* spring = SpringPosition::StartOn(object, Vector3(200, 0, 0), 10.0f);
        // StartOn has already enabled the spring, but its first step comes with the next Frame, so
        // the clock and the handler can still be set here.
        spring->useRealTime = realTime;
        SpringProbe::s_Arrivals.clear();
        spring->finishedHandler = Toolkit::SpringPositionFinishedHandler::Create(&SpringProbe::OnArrived);
        float closest = 1e9f;
        int frames = 0;
        while (spring->get_enabled() && frames < 2000)
        {
            Frame(1.0 / 30.0);
            // The distance is noted only while the spring is still enabled. The arriving frame
            // puts the object on its target, and its distance of 0 would spoil the minimum.
            const float left = 200.0f - object->get_transform()->get_localPosition().x;
            if (spring->get_enabled())
                closest = std::min(closest, left);
            ++frames;
        }
        ASSERT_FALSE(spring->get_enabled()) << frames;
        // The arrival distance is a thousandth of the way to go: 200 × 0.001 is 0.2. Once within
        // it, the spring skips the rest and sets the target itself, hence the exact 200 below.
        EXPECT_NEAR(spring->stopDistance, 0.2f, 1e-5f);
        EXPECT_GT(closest, 0.2f); // still moving while farther than the arrival distance
        EXPECT_EQ(object->get_transform()->get_localPosition().x, 200.0f);
        ASSERT_EQ(SpringProbe::s_Arrivals.size(), 1u);
        EXPECT_EQ(SpringProbe::s_Arrivals[0], spring);
    }
    SetTimeScale(1.0f);
}

TEST_F(ToolkitToolsTest, ARestartedSpringKeepsItsArrivalDistance)
{
    api::GameObject* object = api::GameObject::Create(ToolsText("Sliding"));
    SpringPosition* spring = SpringPosition::StartOn(object, Vector3(200, 0, 0), 10.0f);
    Frame(1.0 / 30.0);
    ASSERT_TRUE(spring->get_enabled());
    EXPECT_NEAR(spring->stopDistance, 0.2f, 1e-5f);
    // Starting again on the same object reuses its spring. A distance worked out anew for the
    // target at 1000 would be several times larger, but the running spring keeps the 0.2 from its
    // first step.
    EXPECT_EQ(SpringPosition::StartOn(object, Vector3(1000, 0, 0), 10.0f), spring);
    Frame(1.0 / 30.0);
    EXPECT_NEAR(spring->stopDistance, 0.2f, 1e-5f);
    // A spring started at its target arrives on its first step.
    api::GameObject* still = api::GameObject::Create(ToolsText("Still"));
    SpringPosition* idle = SpringPosition::StartOn(still, Vector3(0, 0, 0), 10.0f);
    Frame(1.0 / 30.0);
    EXPECT_FALSE(idle->get_enabled());
}
} // namespace

namespace
{
TEST_F(ToolkitToolsTest, APlayedClipPlaysOnceOnTheListenersSourceAtVolumeTimesLevel)
{
    // The clip holds 4410 samples at 44100 per second, a tenth of a second of mono sound.
    api::AudioClip* clip = api::AudioClip::Create(ToolsText("Beep"), 4410, 1, 44100, false, false);
    ASSERT_NE(clip, nullptr);
    // The handle keeps the clip from being collected while the test uses it, and it is freed on
    // the last line.
    scripthost::GCHandle keep = scripthost::Heap::NewHandle(clip);
    UIToolkitTools::SetSoundLevel(0.5f);
    // 0.02 × 0.5 is 0.01, which is not above 0.01.
    EXPECT_EQ(UIToolkitTools::PlayClip(clip, 0.02f), nullptr);

    api::AudioSource* source = UIToolkitTools::PlayClip(clip, 0.5f, 1.25f);
    ASSERT_NE(source, nullptr);
    // The listener is looked up and cached once a clip really plays. The source sits on the
    // listener's own object, which is how later calls find the same one.
    ASSERT_TRUE(UIToolkitTools::IsPresent(UIToolkitTools::cachedListener));
    EXPECT_EQ(source->get_gameObject(), UIToolkitTools::cachedListener->get_gameObject());
    EXPECT_EQ(source->get_pitch(), 1.25f);
    ::AudioSource* native = ScriptingObjectToObject<::AudioSource>(source);
    ASSERT_NE(native, nullptr);
    ASSERT_EQ(native->GetOneShots().size(), 1u);
    // A one-shot's scale is the volume times the level, 0.5 × 0.5. Both factors and the product
    // are exact in a float, so the comparison can be exact too.
    EXPECT_EQ(native->GetOneShots()[0]->volumeScale, 0.25f);
    // The same source plays the next clip.
    EXPECT_EQ(UIToolkitTools::PlayClip(clip, 1.0f), source);
    // No frame runs between the two calls, so the first one-shot is still listed beside the
    // second.
    EXPECT_EQ(native->GetOneShots().size(), 2u);
    scripthost::Heap::FreeHandle(keep);
}
} // namespace
