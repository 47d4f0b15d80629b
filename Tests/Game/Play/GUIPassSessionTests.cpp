// The immediate-mode GUI pass in the shipped program's process (the headless shell, unpaced): a line given to
// the debug overlay makes its OnGUI join the GUI manager, and the shell's scripted touch reaches it as GUI
// events. Each frame the overlay sees a layout event before each queued event, the repaint after the cameras
// carries the last input event's fields, and the queue is empty between frames.

#include "Classes/ZorvaAppController.h"
#include "Game/UI/Toolkit/Layout/UIDebugOverlay.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/Base/GUIEventQueue.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Mono/BehaviourGUIHooks.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Game/Play/PlaySessionTest.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace guipass
{
struct Seen
{
    long long tick;
    int type;
    Vector2f position;
};

std::vector<Seen> g_Seen;
long long g_Tick = 0;
void (*g_ProductionBegin)(BehaviourGUIState&) = nullptr;

// Records the event each OnGUI call begins on, then binds as production does.
void RecordingBeginOnGUI(BehaviourGUIState& state)
{
    const NativeEvent& event = *GetGUIState().currentEvent;
    g_Seen.push_back({g_Tick, event.type, event.mousePosition});
    g_ProductionBegin(state);
}

class GUIPassSessionTest : public PlaySessionTest
{
};

TEST_F(GUIPassSessionTest, TheOverlaySeesLayoutBeforeEachQueuedEventAndTheRepaintCarriesTheLastOne)
{
    ZorvaAppController controller;
    bool added = false;
    std::vector<int> queuedBetweenFrames;
    RunHeadlessFrames(controller, "320x480", 12,
                      "6:touch-began 1 100 200;7:touch-moved 1 120 210;8:touch-ended 1 120 210",
                      [&](long long tick)
                      {
                          if (GetGUIManagerPtr() == nullptr || tick < 3)
                              return;
                          if (!added)
                          {
                              added = true;
                              Toolkit::UIDebugOverlay::AddLine(scripthost::NewStringFromUtf8("GUI pass"));
                              BehaviourGUIHooks& hooks = GetBehaviourGUIHooks();
                              g_ProductionBegin = hooks.beginOnGUI;
                              hooks.beginOnGUI = &RecordingBeginOnGUI;
                          }
                          g_Tick = tick;
                          queuedBetweenFrames.push_back(GetGUIEventQueue().GetCount());
                      });
    GetBehaviourGUIHooks().beginOnGUI = g_ProductionBegin;
    ASSERT_TRUE(added);
    for (int count : queuedBetweenFrames)
        EXPECT_EQ(count, 0);

    // Per frame: (layout, event) for each queued event but moves, then (layout, repaint).
    std::vector<std::string> types;
    for (const Seen& seen : g_Seen)
        types.push_back(std::to_string(seen.tick) + ":" + std::to_string(seen.type));
    const auto find = [&](int type)
    {
        for (size_t i = 0; i < g_Seen.size(); ++i)
            if (g_Seen[i].type == type)
                return static_cast<int>(i);
        return -1;
    };
    const int down = find(kGUIEventMouseDown);
    const int drag = find(kGUIEventMouseDrag);
    const int up = find(kGUIEventMouseUp);
    ASSERT_GT(down, 0) << ::testing::PrintToString(types);
    ASSERT_GT(drag, down) << ::testing::PrintToString(types);
    ASSERT_GT(up, drag) << ::testing::PrintToString(types);
    for (const int index : {down, drag, up})
        EXPECT_EQ(g_Seen[static_cast<size_t>(index) - 1].type, kGUIEventLayout) << ::testing::PrintToString(types);
    EXPECT_FLOAT_EQ(g_Seen[static_cast<size_t>(down)].position.x, 100.0f);
    EXPECT_FLOAT_EQ(g_Seen[static_cast<size_t>(down)].position.y, 200.0f);

    // The lift: two mouse ups, the second far away; the frame's repaint carries the second's position.
    ASSERT_LT(static_cast<size_t>(up) + 5, g_Seen.size());
    EXPECT_FLOAT_EQ(g_Seen[static_cast<size_t>(up)].position.x, 120.0f);
    EXPECT_EQ(g_Seen[static_cast<size_t>(up) + 1].type, kGUIEventLayout);
    EXPECT_EQ(g_Seen[static_cast<size_t>(up) + 2].type, kGUIEventMouseUp);
    EXPECT_EQ(g_Seen[static_cast<size_t>(up) + 2].position.x, FLT_MAX);
    EXPECT_EQ(g_Seen[static_cast<size_t>(up) + 3].type, kGUIEventLayout);
    EXPECT_EQ(g_Seen[static_cast<size_t>(up) + 4].type, kGUIEventRepaint);
    EXPECT_EQ(g_Seen[static_cast<size_t>(up) + 4].position.x, FLT_MAX);
    // The press's frame repaints at the press.
    EXPECT_EQ(g_Seen[static_cast<size_t>(down) + 2].type, kGUIEventRepaint);
    EXPECT_FLOAT_EQ(g_Seen[static_cast<size_t>(down) + 2].position.x, 100.0f);
}
} // namespace guipass
