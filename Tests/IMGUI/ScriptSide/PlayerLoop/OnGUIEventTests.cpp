// A behaviour's OnGUI reads Event.current in the real player loop: a pointer press queued before the frame
// reaches it as the current event, the behaviour marks it used, and the native GUI reads the same record.

#include "Runtime/IMGUI/Base/GUIEventQueue.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Tests/ScriptInterface/PlayerLoop/ScriptAPIPlayerTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;

struct SeenEvent
{
    int32_t type;
    api::Vector2 position;
    bool nativeIsSameRecord;
    int32_t nativeTypeAfter;
};

std::vector<SeenEvent>& Seen()
{
    static std::vector<SeenEvent> seen;
    return seen;
}

// Uses every pointer press it sees in OnGUI.
class PressUser : public api::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(PressUser, api::MonoBehaviour, "", "PressUser")
  public:
    void OnGUI()
    {
        api::Event* current = api::Event::get_currentEvent();
        const int32_t type = current->get_type();
        if (type == 0)
            current->Use();
        const GUIState* state = GetGUIStatePtr();
        Seen().push_back(SeenEvent{type, current->get_mousePosition(),
                                   state != nullptr && state->currentEvent == current->m_Ptr,
                                   state != nullptr ? state->currentEvent->type : -1});
    }
    static void DeclareScriptMembers(scripthost::ClassBuilder<PressUser>& c) { c.Method<&PressUser::OnGUI>("OnGUI"); }
};

void DeclarePressModule(scripthost::ModuleBuilder& m)
{
    m.Class<PressUser>();
}

class OnGUIEventTest : public ScriptAPIPlayerTest
{
  protected:
    void SetUp() override
    {
        scripthost::RegisterModule("OnGUIProbe.dll", &DeclarePressModule);
        ScriptAPIPlayerTest::SetUp();
    }
};

TEST_F(OnGUIEventTest, AQueuedPressIsTheCurrentEventOfOnGUIAndItsUseReachesTheNativeGUI)
{
    ASSERT_NE(AddComponentOnNew<PressUser>("GUI"), nullptr);
    Seen().clear();
    NativeEvent press;
    press.type = 0;
    press.mousePosition = Vector2f(40.0f, 60.0f);
    press.pressure = 1.0f;
    press.clickCount = 1;
    GetGUIEventQueue().Push(press);
    Frame();

    // The press goes as a layout pass, then as itself; the repaint follows after the cameras.
    std::vector<int32_t> types;
    for (const SeenEvent& seen : Seen())
        types.push_back(seen.type);
    ASSERT_GE(Seen().size(), 2u);
    EXPECT_EQ(types[0], 8);
    bool sawPress = false;
    for (const SeenEvent& seen : Seen())
    {
        EXPECT_TRUE(seen.nativeIsSameRecord) << "type " << seen.type;
        if (seen.type != 0)
            continue;
        sawPress = true;
        EXPECT_EQ(seen.position, api::Vector2(40.0f, 60.0f));
        EXPECT_EQ(seen.nativeTypeAfter, 12) << "the native GUI reads the record as used";
    }
    EXPECT_TRUE(sawPress);
    EXPECT_EQ(types.back(), 7);

    // Outside a pass, null brings the master event back on both sides.
    InUpdate(
        [&]
        {
            api::Event::set_currentEvent(nullptr);
            api::Event* master = api::Event::get_currentEvent();
            ASSERT_NE(master, nullptr);
            ASSERT_NE(GetGUIStatePtr(), nullptr);
            EXPECT_EQ(GetGUIStatePtr()->currentEvent, master->m_Ptr);
        });
}
} // namespace
