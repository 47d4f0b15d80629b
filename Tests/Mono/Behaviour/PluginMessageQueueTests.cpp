// The native plugins' message queue: messages posted from plugin threads between two frames reach the
// named game object's behaviours in the frame's plugin-message step, in the order their appends took the
// lock; misses are reported as console lines and never stop the drain.

#include "Runtime/Mono/PluginMessageQueue.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Tests/Support/ConsoleCapture.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

#include "BehaviourTestSupport.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace behtest
{
namespace
{
class PluginMessageTest : public BehaviourTest
{
  protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        m_SavedDrain = GetPlayerServices().drainNativePluginMessages;
        GetPlayerServices().drainNativePluginMessages = &DispatchPluginMessages;
        hub = MakeObject("hub");
        AddBehaviour(hub, HostClassOf<Messenger>());
        Log().clear();
        CaptureConsoleLines(&console);
    }
    void TearDown() override
    {
        CaptureConsoleLines(nullptr);
        GetPlayerServices().drainNativePluginMessages = m_SavedDrain;
        BehaviourTest::TearDown();
    }

    std::vector<std::string> QueueLines() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : console)
            if (line.rfind("SendMessage: ", 0) == 0)
                lines.push_back(line);
        return lines;
    }

    GameObject* hub = nullptr;
    std::vector<std::string> console;

  private:
    PlayerServices::Step m_SavedDrain = nullptr;
};

TEST_F(PluginMessageTest, MessagesFromThreeThreadsArriveInTheOrderTheirAppendsTookTheLock)
{
    // Each thread waits for its turn while holding nothing, so the order in which the appends take the lock
    // is the order of the turns.
    std::atomic<int> turn{0};
    std::vector<std::thread> plugins;
    const char* texts[] = {"first", "second", "third"};
    for (int i = 2; i >= 0; --i)
        plugins.emplace_back(
            [&turn, &texts, i]
            {
                while (turn.load() != i)
                    std::this_thread::yield();
                ZorvaSendMessage("hub", "TakeText", texts[i]);
                turn.store(i + 1);
            });
    for (std::thread& plugin : plugins)
        plugin.join();
    EXPECT_THAT(Log(), IsEmpty()) << "nothing is delivered before the frame";
    EXPECT_EQ(3u, GetPluginMessageQueue().GetPendingCount());

    Frame();
    EXPECT_THAT(Log(), ElementsAre("hub:TakeText:first", "hub:TakeText:second", "hub:TakeText:third"));
    EXPECT_EQ(0u, GetPluginMessageQueue().GetPendingCount());
    EXPECT_THAT(console, IsEmpty());
}

TEST_F(PluginMessageTest, MissesPrintTheirLineAndTheDrainGoesOn)
{
    GameObject* quiet = MakeObject("quiet");
    AddBehaviour(quiet, HostClassOf<Stats>());
    GameObject* off = MakeObject("off");
    AddBehaviour(off, HostClassOf<Messenger>());
    off->Deactivate();
    Log().clear();

    ZorvaSendMessage("nobody", "TakeText", "lost");
    ZorvaSendMessage("hub", "TakeText", "after the miss");
    ZorvaSendMessage("quiet", "TakeText", "no receiver");
    ZorvaSendMessage("off", "TakeText", "inactive");
    ZorvaSendMessage("hub", "Fails", "raises");
    ZorvaSendMessage("hub", "TakeText", "after the exception");
    Frame();
    EXPECT_THAT(Log(), ElementsAre("hub:TakeText:after the miss", "hub:Fails", "hub:TakeText:after the exception"));
    // The exception's report is the invocation's; the queue adds only its two kinds of lines.
    EXPECT_THAT(QueueLines(), ElementsAre("SendMessage: object nobody not found!\n",
                                          "SendMessage: object quiet does not have receiver for function TakeText!\n",
                                          "SendMessage: object off not found!\n"));
}

TEST_F(PluginMessageTest, TextsAreCopiedAndNullsArriveAsEmptyTexts)
{
    char objectName[] = "hub";
    char methodName[] = "TakeText";
    char text[] = "payload";
    ZorvaSendMessage(objectName, methodName, text);
    // The plugin's buffers are reused at once; the queue kept its own copies.
    objectName[0] = methodName[0] = text[0] = 'X';
    ZorvaSendMessage("hub", "TakeText", "");
    ZorvaSendMessage("hub", "TakeText", nullptr);
    ZorvaSendMessage(nullptr, nullptr, nullptr);
    Frame();
    EXPECT_THAT(Log(), ElementsAre("hub:TakeText:payload", "hub:TakeText:", "hub:TakeText:"));
    EXPECT_THAT(console, ElementsAre("SendMessage: object  not found!\n"));
}

TEST_F(PluginMessageTest, AnEmptyTextArrivesAsAStringNotAsNull)
{
    GameObject* probe = MakeObject("probe");
    AddBehaviour(probe, HostClassOf<Relay>());
    Log().clear();
    // Relay.Forward reads its argument's text; a null argument would be forwarded to the object named "".
    ZorvaSendMessage("probe", "Forward", "");
    Frame();
    EXPECT_THAT(Log(), ElementsAre("probe:Forward:"));
    EXPECT_THAT(console, ElementsAre("SendMessage: object  not found!\n"));
}

TEST_F(PluginMessageTest, AMessagePostedInsideADeliveredMethodArrivesInTheSameFrame)
{
    GameObject* relay = MakeObject("relay");
    AddBehaviour(relay, HostClassOf<Relay>());
    Log().clear();
    ZorvaSendMessage("relay", "Forward", "hub");
    Frame();
    EXPECT_THAT(Log(), ElementsAre("relay:Forward:hub", "hub:TakeText:relayed"));
    EXPECT_EQ(0u, GetPluginMessageQueue().GetPendingCount());
}

TEST_F(PluginMessageTest, APluginPostingDuringTheDrainWaitsForTheDrainsEnd)
{
    // The main thread holds the lock as the drain does; the post from the plugin thread lands after it.
    GetPluginMessageQueue().GetLock().Lock();
    std::atomic<bool> posted{false};
    std::thread plugin(
        [&posted]
        {
            ZorvaSendMessage("hub", "TakeText", "late");
            posted.store(true);
        });
    for (int i = 0; i < 50 && !posted.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(posted.load());
    GetPluginMessageQueue().GetLock().Unlock();
    plugin.join();
    Frame();
    EXPECT_THAT(Log(), ElementsAre("hub:TakeText:late"));
}
} // namespace
} // namespace behtest
