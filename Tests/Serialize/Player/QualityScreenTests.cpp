// Applying a quality level and the screen: only expensive changes of anti-aliasing or vertical sync ask the
// screen manager to set its current resolution again.

#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Serialize/Player/QualitySettings.h"

#include "SettingsTestSupport.h"

namespace
{
// Checks when ApplySettings leaves a resolution request at the screen manager. SetUp gives the
// screen a rendering size of 640 x 1136, the size a request must repeat, and TearDown takes things
// down in the reverse order. Tests build a previous and a current level with MakeLevels, apply the
// current one, then look for a request.
class QualityScreenTest : public SettingsTest
{
  public:
    void SetUp() override
    {
        SettingsTest::SetUp();
        ResetScreenState();
        CreateScreenManager();
        ScreenSetRenderingSize(640, 1136);
    }
    void TearDown() override
    {
        DestroyScreenManager();
        ResetScreenState();
        SettingsTest::TearDown();
    }

    // Two levels, the second current.
    QualitySettings* MakeLevels(int previousAntiAliasing, int previousVSync, int antiAliasing, int vSync)
    {
        QualitySettings* settings = Make<QualitySettings>();
        QualitySetting previous;
        previous.antiAliasing = previousAntiAliasing;
        previous.vSyncCount = previousVSync;
        QualitySetting current;
        current.antiAliasing = antiAliasing;
        current.vSyncCount = vSync;
        settings->GetQualitySettingsForEditing().push_back(previous);
        settings->GetQualitySettingsForEditing().push_back(current);
        settings->SetCurrentIndexForEditing(1);
        return settings;
    }

    // A requested width of -1 means that no request is waiting.
    static bool ResolutionRequested() { return GetScreenManager().GetRequestedWidth() != -1; }
};

TEST_F(QualityScreenTest, WithoutExpensiveChangesTheScreenIsNeverTouched)
{
    QualitySettings* settings = MakeLevels(0, 0, 4, 2);
    settings->ApplySettings(0, false);
    settings->ApplySettings(-1, false);
    EXPECT_FALSE(ResolutionRequested());
    // Awakening applies the level as well, and must not count as an expensive change either.
    settings->AwakeAfterLoad(0);
    EXPECT_FALSE(ResolutionRequested());
}

TEST_F(QualityScreenTest, ExpensiveChangesSetTheCurrentResolutionAgainWhenSamplesOrSyncDiffer)
{
    struct Case
    {
        int previousAntiAliasing, previousVSync, antiAliasing, vSync, previousIndex;
        bool requested;
    };
    // Index 0 compares the two levels. With equal levels, -1 and 7 name no previous level and
    // count as a change, while 1 is the current level itself and does not.
    const Case cases[] = {
        {0, 0, 4, 0, 0, true},  {0, 0, 0, 1, 0, true}, {2, 1, 2, 1, 0, false},
        {2, 1, 2, 1, -1, true}, {2, 1, 2, 1, 7, true}, {2, 1, 2, 1, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.previousAntiAliasing << "/" << c.previousVSync << " -> " << c.antiAliasing
                                        << "/" << c.vSync << " from " << c.previousIndex);
        // All rounds share one screen manager, so a request from the round before would make a
        // false case fail.
        GetScreenManager().ApplyPendingChanges(); // no request left over
        QualitySettings* settings = MakeLevels(c.previousAntiAliasing, c.previousVSync, c.antiAliasing, c.vSync);
        settings->ApplySettings(c.previousIndex, true);
        EXPECT_EQ(ResolutionRequested(), c.requested);
        if (c.requested)
        {
            EXPECT_EQ(GetScreenManager().GetRequestedWidth(), 640);
            EXPECT_EQ(GetScreenManager().GetRequestedHeight(), 1136);
        }
    }
}

TEST_F(QualityScreenTest, WithoutAScreenManagerExpensiveChangesDoNothingMore)
{
    DestroyScreenManager();
    QualitySettings* settings = MakeLevels(0, 0, 4, 0);
    settings->ApplySettings(0, true);
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    // Restores the state SetUp left, since TearDown destroys a screen manager.
    CreateScreenManager();
}
} // namespace
