// The measured goals (distance, height, time) and the goals with run state on level 0 as the content builder
// writes it: their rules on the game's real events and on the level's terrain world, their descriptions with
// the level's string table, and the configurations they must survive (a divisor below 1, a form sequence that
// runs past its names, formats that name more arguments than they get).

#include "Game/Flow/Attachment.h"
#include "Game/Player/CarriedLayer.h"
#include "Game/Player/PlayerConstants.h"
#include "Game/Player/PlayerSkierBellyslide.h"
#include "Game/Player/PlayerSkierMounted.h"
#include "Game/Progress/Achievements/MeasuredGoals.h"
#include "Game/Progress/Achievements/RunStateGoals.h"
#include "Game/Progress/Stunts/StuntSequenceDetectors.h"
#include "Game/World/InteractiveObject.h"
#include "Game/World/Pickups.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Game/World/Terrain/OverhangBuilder.h"
#include "Game/World/WorldClasses.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using flowtext::Str;
using flowtext::Utf8;
using ZorvaEngine::Vector3;

// The tests drive the goals by hand: they place a rider, set whether it is on the ground and call
// Update or raise an event themselves. No frame passes between those calls unless a test asks for
// one, so each Update sees the same frame time, m_Step, and the expected sums can be worked out in
// advance.
class MeasuredGoalTest : public FreshWorldRunTest
{
  protected:
    void SetUp() override
    {
        FreshWorldRunTest::SetUp();
        if (HasFatalFailure())
            return;
        // One frame of a tenth of a second: the goals' updates read it as the last frame's time.
        Frame(0.1);
        m_Step = ZorvaEngine::Time::get_deltaTime();
        // Tests divide by the step to turn seconds into a number of updates, and a step of zero
        // would also let a time goal that never counts pass unnoticed.
        ASSERT_GT(m_Step, 0.0f);
        m_SavedCurrent = Player::current;
    }

    void TearDown() override
    {
        // Put back before the base class takes the world down, so that its tear-down meets the
        // level's own player again and not a test's rider.
        Player::current = m_SavedCurrent;
        FreshWorldRunTest::TearDown();
    }

    // A live goal (enabled and active, so it listens) whose description is its name.
    template <class T> T* Goal(const std::string& name) { return goaltest::NewGoal<T>(name, name); }

    // A player of the class at the position with a motor of its own, on the ground or in the air.
    template <class T = PlayerSkier> T* NewRider(const char* name, Vector3 at, bool grounded)
    {
        T* player = NewBehaviour<T>(name);
        // The motor has to exist before SetGrounded is called, since that writes straight through
        // the pointer.
        player->motor = player->get_gameObject()->template AddComponent<CircleCollider>();
        player->get_transform()->set_position(at);
        SetGrounded(player, grounded);
        return player;
    }
    static void SetGrounded(Player* player, bool grounded)
    {
        // Being on the ground is not a flag but follows from the time of the last contact: now
        // means grounded, and a time a thousand seconds back is long past. A rider set down here
        // would count as airborne again once enough time had passed.
        player->motor->lastGroundTime = grounded ? ZorvaEngine::Time::get_time() : -1000.0f;
    }
    // A null object stands for a contact with the ground, as opposed to one with a named line.
    static ContactInfo ContactWith(LineCollider* object, Vector3 normal)
    {
        ContactInfo contact;
        contact.normal = normal;
        contact.collider = object;
        return contact;
    }
    LineCollider* Line(const char* label)
    {
        auto* line = NewBehaviour<LineCollider>(label);
        line->label = Str(label);
        return line;
    }
    static float Stored(const std::string& name) { return GameStateStore::GetFloat(name); }
    static std::string Text(Achievement* goal) { return Utf8(goal->GetDescription()); }
    // Replaces the text of a key the live language's table holds.
    static void Override(const char* key, const char* text)
    {
        // Entries are changed in place and none is added, so a key the table lacks is passed over
        // without a sign and the old text stays in use.
        StringTable* table = LanguageManager::Instance->table;
        for (int32_t i = 0; table->entries != nullptr && i < table->entries->GetLength(); ++i)
            if (StringEntry* entry = (*table->entries)[i]; Utf8(entry->key) == key)
                entry->text = Str(text);
        table->Build();
    }
    // Expected texts are put together from the same string table and the same formatter that the
    // goals use. A comparison therefore checks which format was chosen and which arguments it got,
    // and survives a change of the wording.
    static std::string Format(const char* key, std::initializer_list<std::string> args)
    {
        return goaltext::ApplyFormat(LanguageManager::Text(key), args);
    }

    float m_Step = 0.0f;
    // Null until SetUp has got as far as saving the player. TearDown also runs after a failed
    // SetUp, and then sets the current player to null.
    Player* m_SavedCurrent = nullptr;
};
} // namespace

TEST_F(MeasuredGoalTest, AnUpsideDownGoalCountsFromARollOf135UpTo225DegreesBothIncluded)
{
    auto* goal = Goal<UpsideDownTimeGoal>("Goal Test Upside Down");
    // Far more than seven single steps can add up to, so no case completes the goal and silences
    // it for the next.
    goal->target = 100.0f;
    Player* rider = NewRider("Roller", Vector3(5.0f, 2.0f, 0.0f), false);
    Player::current = rider;
    struct Case
    {
        float roll;
        bool counts;
    };
    for (const Case c : {Case{134.9f, false}, Case{135.0f, true}, Case{180.0f, true}, Case{225.0f, true},
                         Case{225.1f, false}, Case{0.0f, false}, Case{300.0f, false}})
    {
        SCOPED_TRACE(c.roll);
        // Starting from zero, one update gives exactly one step, so the result can be compared
        // without a tolerance.
        goal->current = 0.0f;
        rider->get_transform()->set_rotation(ZorvaEngine::Quaternion::Euler(0.0f, 0.0f, c.roll));
        const float z = rider->get_transform()->get_eulerAngles().z;
        // The roll as the transform gives it back: the boundaries themselves come back exactly.
        if (c.roll == 135.0f || c.roll == 225.0f)
        {
            // The angle goes through a quaternion and back. If rounding turned 135 into slightly
            // less, the case would test the wrong side of the boundary, so the test stops here
            // instead of giving a misleading result.
            ASSERT_EQ(c.roll, z);
        }
        goal->Update();
        EXPECT_EQ(c.counts ? m_Step : 0.0f, goal->current);
    }
    // Another kind does not count.
    goal->kind = Str("snowball");
    // The roll of 180 degrees set next would count by itself, so the goal's kind is the one thing
    // left that can hold the time back.
    goal->current = 0.0f;
    rider->get_transform()->set_rotation(ZorvaEngine::Quaternion::Euler(0.0f, 0.0f, 180.0f));
    goal->Update();
    EXPECT_EQ(0.0f, goal->current);
}

TEST_F(MeasuredGoalTest, APerRunBellyslideGoalStoresTheLatestRunsTimeNotTheBestOne)
{
    auto* goal = Goal<BellyslideTimeGoal>("Goal Test Slide");
    goal->target = 10.0f;
    auto* slide = NewBehaviour<PlayerSkierBellyslide>("Slider");
    Player::current = slide;
    const auto slideFor = [&](int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            // Refilled before each update, because the goal counts time just while the slide has
            // some left.
            slide->slideLeft = 5.0f;
            goal->Update();
        }
    };
    goal->Reload();
    // With a step of a tenth of a second this gives 80 updates. Rounding matters because the float
    // quotient can lie just below the whole number, and a plain cast would then lose an update.
    // Adding up the steps is inexact as well, hence the tolerance below.
    const int eight = static_cast<int>(std::lround(8.0f / m_Step));
    slideFor(eight);
    EXPECT_NEAR(8.0f, Stored("Goal Test Slide"), 1e-3f);
    // A slide that has no time left adds nothing.
    slide->slideLeft = 0.0f;
    goal->Update();
    EXPECT_NEAR(8.0f, goal->current, 1e-3f);

    // The next run: 3 seconds.
    goal->Reload();
    // Reload begins a run: the stored 8 seconds become the best and the current time starts from
    // zero.
    EXPECT_NEAR(8.0f, goal->best, 1e-3f);
    EXPECT_EQ(0.0f, goal->current);
    slideFor(static_cast<int>(std::lround(3.0f / m_Step)));
    // The second run's 3 seconds replace the stored 8, although the best in memory was higher.
    EXPECT_NEAR(3.0f, Stored("Goal Test Slide"), 1e-3f);
    // Had the two runs been added, 11 seconds would have passed the target of 10.
    EXPECT_FALSE(goal->IsDone());
}

TEST_F(MeasuredGoalTest, TimedDistanceAndHeightDescriptionsUseTheLevelsFormats)
{
    const std::string d = "Goal Test Time";
    auto* timed = Goal<TimedGoal>(d);
    timed->cumulative = true;
    timed->target = 10.0f;
    timed->current = 9.0f;
    // 10 - 9 leaves one second, so the suffix argument is empty. At 8 two seconds are left and the
    // plural suffix comes in.
    EXPECT_EQ(Format(goaltext::kTimeRemainingFormatKey, {d, "1", ""}), Text(timed)) << "one second: no suffix";
    timed->current = 8.0f;
    EXPECT_EQ(Format(goaltext::kTimeRemainingFormatKey, {d, "2", goaltext::kPluralSuffix}), Text(timed));
    // The other comparisons go through the same formatter on both sides. This one looks for real
    // words, so it would catch a format text or a suffix that is missing from the table.
    EXPECT_NE(Text(timed).find("2 seconds"), std::string::npos) << Text(timed);
    timed->current = 0.0f;
    EXPECT_EQ(d, Text(timed)) << "the whole time still to go";
    // Per run, outside a run: the best with its suffix.
    timed->cumulative = false;
    timed->best = 1.5f;
    // The best of 1.5 is cut to "1", and the suffix follows the number shown, not the exact value,
    // so it stays empty.
    EXPECT_EQ(Format(goaltext::kTimeBestFormatKey, {d, "1", ""}), Text(timed));

    const std::string dd = "Goal Test Distance";
    auto* distance = Goal<DistanceGoal>(dd);
    // A target of 1 has no progress worth showing. The current and best values are set above zero
    // on purpose, as otherwise the plain description would appear for the lack of progress.
    distance->target = 1.0f;
    distance->current = 0.5f;
    distance->best = 0.75f;
    EXPECT_EQ(dd, Text(distance)) << "a target of 1.0 shows the plain description";
    distance->target = 10.0f;
    // 9.5 are left and shown as 10, so the text never promises less than what is still to go. The
    // height goal does the same with 3.5, shown as 4.
    EXPECT_EQ(Format(goaltext::kDistanceRemainingFormatKey, {dd, "10"}), Text(distance));
    distance->current = 0.0f;
    // The best is cut down instead: 0.75 becomes 0 here and 3.7 becomes 3 for the height. The text
    // still appears at "0", because the choice is made on the exact value, and a best of exactly
    // zero gives the plain description.
    EXPECT_EQ(Format(goaltext::kDistanceBestFormatKey, {dd, "0"}), Text(distance));
    distance->best = 0.0f;
    EXPECT_EQ(dd, Text(distance));

    const std::string dh = "Goal Test Height";
    auto* height = Goal<HeightGoal>(dh);
    height->target = 5.0f;
    height->current = 1.5f;
    EXPECT_EQ(Format(goaltext::kHeightRemainingFormatKey, {dh, "4"}), Text(height));
    height->current = 0.0f;
    height->best = 3.7f;
    EXPECT_EQ(Format(goaltext::kHeightBestFormatKey, {dh, "3"}), Text(height));

    // A format that names more arguments than it gets keeps those placeholders as they are.
    Override(goaltext::kDistanceBestFormatKey, "{0}|{1}|{2}|{9}|{");
    // Changed after the override so that the expected text holds a 7, which cannot be mixed up
    // with a placeholder's index. The single brace at the end of the format has no number and
    // stays too.
    distance->best = 7.0f;
    EXPECT_EQ(dd + "|7|{2}|{9}|{", Text(distance));
    Override(goaltext::kTimeBestFormatKey, "{3}{2}{1}{0}");
    // The time format gets three arguments: the description, "1" and an empty suffix. {2}
    // therefore vanishes, {1} and {0} are filled in whatever order the format names them, and {3}
    // is left standing.
    EXPECT_EQ("{3}1" + d, Text(timed));
    EXPECT_EQ("a b {2}", goaltext::ApplyFormat("{0} {1} {2}", {"a", "b"}));
    EXPECT_EQ("{0}", goaltext::ApplyFormat("{0}", {}));
}

TEST_F(MeasuredGoalTest, AHeightGoalCompletesOnTheFrameItIsFiveAboveTheGroundAndStoresNothingOnTheGround)
{
    TerrainWorld* world = TerrainWorld::Get(0);
    ASSERT_TRUE(IsLive(world));
    const float x = 12.0f;
    float ground = 0.0f;
    ASSERT_TRUE(world->SampleGround(x, ground));
    // The heights above the ground as float positions give them back exactly.
    const auto at = [&](float above)
    {
        // The sum ground + above is rounded, so subtracting the ground again can give slightly
        // less than was asked for. The position is moved up one float at a time until the
        // difference is reached; otherwise the rider placed at 5 could miss the target of 5 by a
        // rounding error.
        float y = ground + above;
        while (y - ground < above)
            y = std::nextafter(y, std::numeric_limits<float>::infinity());
        return Vector3(x, y, 0.0f);
    };

    auto* onGround = Goal<HeightGoal>("Goal Test Ground Height");
    onGround->target = 5.0f;
    Player* rider = NewRider("Jumper", at(0.5f), true);
    Player::current = rider;
    onGround->Update();
    // The missing key is checked, not a value of zero: on the ground the goal must not write to
    // the store at all.
    EXPECT_FALSE(GameStateStore::HasKey("Goal Test Ground Height")) << "nothing stored on the ground";
    EXPECT_EQ(0.0f, onGround->best);

    auto* goal = Goal<HeightGoal>("Goal Test Air Height");
    goal->target = 5.0f;
    // The same rider is now in the air, so the two goals differ in this state alone and not in
    // where or how they were set up.
    SetGrounded(rider, false);
    rider->get_transform()->set_position(at(4.0f));
    goal->Update();
    EXPECT_FLOAT_EQ(4.0f, goal->current);
    EXPECT_FLOAT_EQ(4.0f, Stored("Goal Test Air Height"));
    EXPECT_FALSE(goal->IsDone());
    // Lower: the best stays.
    rider->get_transform()->set_position(at(2.0f));
    goal->Update();
    EXPECT_FLOAT_EQ(4.0f, goal->best);
    rider->get_transform()->set_position(at(5.0f));
    goal->Update();
    EXPECT_TRUE(goal->IsDone()) << "complete at 5.0 above the ground";
    EXPECT_EQ(5.0f, Stored("Goal Test Air Height"));
    EXPECT_FALSE(goal->get_gameObject()->get_activeSelf());
}

TEST_F(MeasuredGoalTest, ADistanceGoalAddsSegmentsOfItsMotionAndAFormChangeEndsOne)
{
    // Both goals watch the same jumps. This one keeps its default segment mode and is judged by
    // its longest jump; the other adds all jumps up and carries the sum over to the next run.
    auto* perSegment = Goal<DistanceGoal>("Goal Test Air Segments");
    perSegment->target = 10.0f;
    perSegment->motion = static_cast<int32_t>(DistanceGoal::Motion::Airborne);
    auto* acrossRuns = Goal<DistanceGoal>("Goal Test Air Total");
    acrossRuns->target = 100.0f;
    acrossRuns->motion = static_cast<int32_t>(DistanceGoal::Motion::Airborne);
    acrossRuns->segmentMode = static_cast<int32_t>(DistanceGoal::SegmentMode::AcrossRuns);
    Player* rider = NewRider("Flyer", Vector3(0.0f, 50.0f, 0.0f), true);
    Player::current = rider;
    const auto update = [&]
    {
        perSegment->Update();
        acrossRuns->Update();
    };
    float x = 0.0f;
    // Jumps of 4, 7 and 5 give a longest one of 7 and a total of 16. All positions are small whole
    // numbers, which floats hold exactly, so the results are compared without a tolerance.
    for (float jump : {4.0f, 7.0f, 5.0f})
    {
        SetGrounded(rider, false);
        // The first update of a jump, at step 0, sets the starting point and adds nothing. The
        // jump of 4 thus takes five updates and adds four times one.
        for (float step = 0.0f; step <= jump; step += 1.0f)
        {
            rider->get_transform()->set_position(Vector3(x + step, 50.0f, 0.0f));
            update();
        }
        // The rider lands ten units beyond the end of the jump. This stretch belongs to no
        // segment, so a goal that measured across it would come out too high.
        x += jump + 10.0f;
        SetGrounded(rider, true);
        // The goals notice the landing in this update and close the segment. Without it the next
        // jump would continue the last one from ten units back.
        update();
    }
    EXPECT_EQ(7.0f, perSegment->best);
    EXPECT_EQ(7.0f, Stored("Goal Test Air Segments"));
    EXPECT_FALSE(perSegment->IsDone());
    EXPECT_EQ(16.0f, Stored("Goal Test Air Total"));
    acrossRuns->Reload();
    EXPECT_EQ(16.0f, acrossRuns->current) << "the next run goes on from the stored distance";

    // A form change ends the segment though every condition still holds; the next frame adds nothing.
    perSegment->Reload();
    SetGrounded(rider, false);
    rider->get_transform()->set_position(Vector3(0.0f, 50.0f, 0.0f));
    perSegment->Update();
    rider->get_transform()->set_position(Vector3(3.0f, 50.0f, 0.0f));
    perSegment->Update();
    EXPECT_EQ(3.0f, perSegment->current);
    // Old and new form are the same rider, still in the air, so nothing but the event itself can
    // end the segment.
    Player::Transformed.Raise(rider, rider);
    EXPECT_EQ(0.0f, perSegment->current);
    rider->get_transform()->set_position(Vector3(6.0f, 50.0f, 0.0f));
    // From 3 to 6 the rider moves three units, but the first update after the change merely sets a
    // new starting point. The next one adds 8 - 6 = 2.
    perSegment->Update();
    EXPECT_EQ(0.0f, perSegment->current);
    rider->get_transform()->set_position(Vector3(8.0f, 50.0f, 0.0f));
    perSegment->Update();
    EXPECT_EQ(2.0f, perSegment->current);
}

TEST_F(MeasuredGoalTest, AnObjectLandingCountsOnlyTheTopOfTheNamedObjectOnTakeOffOrOnTheNextMiss)
{
    LineCollider* pad = Line("pad");
    LineCollider* other = Line("rail");
    Player* rider = NewRider("Lander", Vector3(0.0f, 2.0f, 0.0f), true);
    // The slanted normal has length 1, since 0.36 + 0.64 = 1, and leans well over to the side
    // while still pointing up, so it counts as a top.
    const Vector3 up(0.0f, 1.0f, 0.0f), side(1.0f, 0.0f, 0.0f), down(0.0f, -1.0f, 0.0f), slant(0.6f, 0.8f, 0.0f);
    struct Step
    {
        enum Kind
        {
            Touch,
            TakeOff
        } kind;
        LineCollider* object;
        Vector3 normal;
    };
    struct Case
    {
        const char* what;
        bool resetOnMiss;
        std::vector<Step> steps;
        int32_t count;
    };
    // A landing is not counted when it happens but when it ends, by a take-off or by touching
    // something else. Repeated contacts with the pad are still one landing, and a further ground
    // contact after it adds nothing. Take-off steps use neither the object nor the normal, so
    // theirs are fillers.
    const Case cases[] = {
        {"land on the top, take off", false, {{Step::Touch, pad, up}, {Step::TakeOff, nullptr, up}}, 1},
        {"a slanted top", false, {{Step::Touch, pad, slant}, {Step::TakeOff, nullptr, up}}, 1},
        {"the side", false, {{Step::Touch, pad, side}, {Step::TakeOff, nullptr, up}}, 0},
        {"the underside", false, {{Step::Touch, pad, down}, {Step::TakeOff, nullptr, up}}, 0},
        {"another object's top", false, {{Step::Touch, other, up}, {Step::TakeOff, nullptr, up}}, 0},
        {"land, touch the ground", false, {{Step::Touch, pad, up}, {Step::Touch, nullptr, up}}, 1},
        {"land, ride on it, touch the ground",
         false,
         {{Step::Touch, pad, up}, {Step::Touch, pad, up}, {Step::Touch, nullptr, up}, {Step::Touch, nullptr, up}},
         1},
        {"two landings",
         false,
         {{Step::Touch, pad, up}, {Step::TakeOff, nullptr, up}, {Step::Touch, pad, up}, {Step::TakeOff, nullptr, up}},
         2},
        {"reset on miss: land, take off, land, touch the ground",
         true,
         {{Step::Touch, pad, up}, {Step::TakeOff, nullptr, up}, {Step::Touch, pad, up}, {Step::Touch, nullptr, up}},
         0},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Progress is stored under the goal's name, so a name shared between cases would let one
        // case start from the result of another.
        const std::string name = "Goal Test Landing " + std::to_string(n++);
        auto* goal = Goal<ObjectLandingGoal>(name);
        goal->objectName = Str("pad");
        goal->target = 10;
        goal->resetOnMiss = c.resetOnMiss;
        for (const Step& s : c.steps)
        {
            if (s.kind == Step::TakeOff)
                Player::TookOff.Raise(rider);
            else
                Player::GroundContact.Raise(rider, ContactWith(s.object, s.normal));
        }
        EXPECT_EQ(c.count, goal->current);
        if (c.resetOnMiss)
        {
            // The first landing, ended by a take-off, was counted and stored as 1. The second
            // ended on the ground, which is a miss in this mode: it clears the count and adds
            // nothing, so the stored value does not become 2.
            EXPECT_EQ(1, GameStateStore::GetInt(name)) << "the per-run count is cleared, its best stays";
        }
        // Switched off so that it no longer hears the events raised for the cases after it.
        goal->get_gameObject()->SetActive(false);
    }
}

TEST_F(MeasuredGoalTest, AFlipComboGoalCountsCombosAfterLeavingItsObjectDividedByAtLeastOne)
{
    LineCollider* ramp = Line("ramp");
    LineCollider* rail = Line("rail");
    Player* rider = NewRider("Flipper", Vector3(0.0f, 2.0f, 0.0f), false);
    auto* goal = Goal<FlipComboGoal>("Goal Test Ramp Combo");
    goal->objectName = Str("ramp");
    goal->target = 10;
    Player::GroundContact.Raise(rider, ContactWith(ramp, Vector3(0.0f, 1.0f, 0.0f)));
    Player::TookOff.Raise(rider);
    // Touching another object mid-flight leaves the object it took off from.
    Player::GroundContact.Raise(rider, ContactWith(rail, Vector3(0.0f, 1.0f, 0.0f)));
    // The name follows the last take-off, not the last contact: the rail was touched in flight but
    // the rider has not left it yet.
    EXPECT_EQ("ramp", Utf8(goal->leftObjectName));
    // A combo adds its size, not one: 2 + 1 = 3. The first score does not use up the take-off, so
    // the second counts as well.
    Stunt_FlipCombo::Scored.Raise(rider, 2);
    Stunt_FlipCombo::Scored.Raise(rider, 1);
    EXPECT_EQ(3, goal->current) << "every combo of the flight counts";
    Player::TookOff.Raise(rider);
    EXPECT_EQ("rail", Utf8(goal->leftObjectName));
    Stunt_FlipCombo::Scored.Raise(rider, 4);
    EXPECT_EQ(3, goal->current) << "taken off from another object";
    goal->get_gameObject()->SetActive(false);

    struct Case
    {
        int32_t divisor;
        int32_t combo;
        int32_t adds;
    };
    int n = 0;
    // The combo is divided in whole numbers: 5 by 2 adds 2, and 1 by 2 adds nothing. Divisors of 0
    // and -3 work like 1, so a combo of 2 adds 2 and there is no division by zero.
    for (const Case c : {Case{2, 5, 2}, Case{2, 1, 0}, Case{1, 3, 3}, Case{0, 2, 2}, Case{-3, 2, 2}, Case{0, 0, 0}})
    {
        SCOPED_TRACE(testing::Message() << "divisor " << c.divisor << " combo " << c.combo);
        // No object name is set, so these goals count a combo without any take-off before it.
        auto* divided = Goal<FlipComboGoal>("Goal Test Combo " + std::to_string(n++));
        divided->divisor = c.divisor;
        divided->target = 100;
        Stunt_FlipCombo::Scored.Raise(rider, c.combo);
        EXPECT_EQ(c.adds, divided->current);
        divided->get_gameObject()->SetActive(false);
    }
}

TEST_F(MeasuredGoalTest, AnAttachmentSetInCountModeMatchesNamesIgnoringLetterCase)
{
    auto* goal = Goal<AttachmentSetGoal>("Goal Test Hats");
    goal->mode = static_cast<int32_t>(AttachmentSetGoal::Mode::Count);
    goal->target = 10;
    auto* names =
        scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(), 1);
    (*names)[0] = Str("hat");
    goal->attachmentNames = names;
    Player* rider = NewRider("Hatted", Vector3(0.0f, 2.0f, 0.0f), true);
    auto* node = NewBehaviour<AttachNode>("Head");
    auto* hat = NewBehaviour<Attachment>("HAT");
    hat->attachmentName = Str("HAT");
    node->attached = hat;
    auto* nodes = scripthost::NewArrayOf<AttachNodeRef*>(&scripthost::ClassOf<AttachNodeRef>(), 1);
    (*nodes)[0] = node;
    rider->attachNodes = nodes;
    auto* carried = NewBehaviour<CarriedLayer>("Carried Hat");
    carried->layerName = Str("HAT");
    rider->carriedLayers.push_back(carried);
    // Spawning makes the goal look through everything the player already wears, in two separate
    // places: the attach points and the carried layers.
    m_Manager->PlayerSpawned.Raise(rider);
    EXPECT_EQ(2, goal->current) << "the hat on the attach point and the carried one";
    // An attachment of an unlisted name added: nothing; a listed one: one more.
    auto* scarf = NewBehaviour<Attachment>("Scarf");
    scarf->attachmentName = Str("Scarf");
    Player::AttachmentAdded.Raise(rider, scarf);
    EXPECT_EQ(2, goal->current);
    // This is the same hat that was counted at the spawn. The goal keeps no record of the objects
    // it has seen, so the event adds one again.
    Player::AttachmentAdded.Raise(rider, hat);
    EXPECT_EQ(3, goal->current);
}

TEST_F(MeasuredGoalTest, ASpawnerFlagGoalSpawnedWhileTheFlagIsOffNeverCountsThatRun)
{
    auto* goal = Goal<SpawnerFlagGoal>("Goal Test Flag");
    goal->target = 5;
    StartRun();
    Player* rider = Player::current;
    SequencePlacer::SetActive(false);
    // The goal looks at the flag at the moment of spawning and is armed just when it is on. The
    // flag going on and then off afterwards is the change it would otherwise count.
    m_Manager->PlayerSpawned.Raise(rider);
    SequencePlacer::SetActive(true);
    goal->Update();
    SequencePlacer::SetActive(false);
    goal->Update();
    EXPECT_EQ(0, goal->current) << "never armed";
    // Spawned with the flag on (when the level has a sequence placer), the flag turning off counts once.
    SequencePlacer::SetActive(true);
    // In a level without a sequence placer the flag cannot be switched on, and the half of the
    // test that needs it is left out.
    if (SequencePlacer::IsActive())
    {
        m_Manager->PlayerSpawned.Raise(rider);
        goal->Update();
        EXPECT_EQ(0, goal->current) << "while the flag stays on";
        SequencePlacer::SetActive(false);
        goal->Update();
        // A second update with the flag still off: the count stays at 1 because the change is
        // counted and not the state.
        goal->Update();
        EXPECT_EQ(1, goal->current);
    }
    SequencePlacer::SetActive(false);
}

TEST_F(MeasuredGoalTest, AnAboveSurfaceGoalCountsAStayEnteredAndLeftAsOneKind)
{
    TerrainWorld* world = TerrainWorld::Get(0);
    ASSERT_TRUE(IsLive(world));
    // An overhang piece of the world at x 1000 to 1004: its top at 10, its underside at 5.
    auto* piece = NewBehaviour<OverhangBuilder>("Test Overhang");
    piece->set_enabled(false);
    piece->topPoints.clear();
    piece->undersidePoints.clear();
    for (int i = 0; i < 5; ++i)
    {
        piece->topPoints.push_back({1000.0f + static_cast<float>(i), 10.0f, 0.0f});
        piece->undersidePoints.push_back({1000.0f + static_cast<float>(i), 5.0f, 0.0f});
    }
    piece->columnWidth = 1.0f;
    // Has to agree with the five points filled in above, and the column width of 1 with their
    // spacing. The bounds below likewise span exactly x 1000 to 1004 and y 5 to 10.
    piece->edgePointCount = 5;
    piece->edgeBoundsMin = {1000.0f, 5.0f};
    piece->edgeBoundsMax = {1004.0f, 10.0f};
    piece->boundsMin = piece->edgeBoundsMin;
    piece->boundsMax = piece->edgeBoundsMax;
    world->RegisterPiece(piece);
    const Vector3 above(1001.5f, 12.0f, 0.0f), below(1001.5f, 7.0f, 0.0f);
    // Checks the hand-made piece before any goal relies on it: y 12 lies above the top at 10, and
    // y 7 lies between the underside and the top. If this failed, the counts below would say
    // nothing about the goal.
    ASSERT_TRUE(world->IsAboveSurface(above));
    ASSERT_FALSE(world->IsAboveSurface(below));
    auto* goal = Goal<AboveSurfaceGoal>("Goal Test Above");
    goal->kind = Str(PlayerConstants::kSkierFormKey);
    goal->target = 10;
    Player* skier = NewRider("Skier A", above, false);
    auto* other = NewBehaviour<Player>("Other Kind");
    // Makes the player current, moves it and runs one update, so each call stands for one frame in
    // which the goal can see an entry, a stay or an exit.
    const auto frame = [&](Player* who, Vector3 where)
    {
        Player::current = who;
        who->get_transform()->set_position(where);
        goal->Update();
    };
    // Entered as a skier, left as another kind: nothing.
    frame(skier, above);
    // The stay ends here without counting, and it is over for good: the next skier above the
    // surface begins a new one.
    frame(other, below);
    EXPECT_EQ(0, goal->current);
    // Entered and left as a skier: one.
    frame(skier, above);
    // A second frame above the surface prolongs the stay. The goal counts when it is left, so two
    // frames above still make one.
    frame(skier, above);
    frame(skier, below);
    EXPECT_EQ(1, goal->current);
    // Entered as another kind, left as a skier: nothing.
    frame(other, above);
    frame(skier, below);
    EXPECT_EQ(1, goal->current);
    // No player in between forgets the stay.
    frame(skier, above);
    Player::current = nullptr;
    // Without this update the stay begun a moment ago would still be open, and the skier below
    // would bring the count to 2.
    goal->Update();
    frame(skier, below);
    EXPECT_EQ(1, goal->current);
}

TEST_F(MeasuredGoalTest, AFormSequenceThatRunsPastItsNamesIgnoresTheEventInsteadOfReadingOn)
{
    Player* skier = NewRider("Sequence Skier", Vector3(0.0f, 2.0f, 0.0f), true);
    auto* sled = NewBehaviour<PlayerSkierMounted>("Sequence Sled");
    sled->formKey = Str("sled");
    const auto names = [](std::vector<const char*> texts)
    {
        auto* array = scripthost::NewArrayOf<scripthost::ManagedString*>(
            &scripthost::ClassOf<scripthost::ManagedString>(), static_cast<int32_t>(texts.size()));
        for (size_t i = 0; i < texts.size(); ++i)
            (*array)[static_cast<int32_t>(i)] = Str(texts[i]);
        return array;
    };
    // The sequence skier, any form, sled: spawning, any change, the sled change complete it.
    auto* full = Goal<FormSequenceGoal>("Goal Test Sequence");
    // The empty name in the middle accepts any form. The target equals the number of names, so the
    // sequence is complete when the last one has been matched.
    full->formNames = names({"skier", "", "sled"});
    full->target = 3;
    // Too short for its target, and none at all.
    auto* shortList = Goal<FormSequenceGoal>("Goal Test Short Sequence");
    shortList->formNames = names({"skier"});
    shortList->target = 3;
    auto* empty = Goal<FormSequenceGoal>("Goal Test Empty Sequence");
    // Its list of names is left unset, while the next goal has a list of length zero. Both must be
    // told apart from a list with a first name, and neither ever leaves 0.
    empty->target = 2;
    auto* emptyArray = Goal<FormSequenceGoal>("Goal Test Empty Array Sequence");
    emptyArray->formNames = names({});
    emptyArray->target = 2;

    m_Manager->PlayerSpawned.Raise(skier);
    EXPECT_EQ(1, full->current);
    EXPECT_EQ(1, shortList->current);
    Player::Transformed.Raise(skier, skier);
    EXPECT_EQ(2, full->current);
    // One step is done, so the goal would now look up its second name, and there is none. The
    // event is dropped and the step already made is kept.
    EXPECT_EQ(1, shortList->current) << "no second name: ignored";
    Player::Transformed.Raise(skier, sled);
    EXPECT_TRUE(full->IsDone());
    EXPECT_EQ(1, shortList->current);
    EXPECT_EQ(0, empty->current);
    EXPECT_EQ(0, emptyArray->current);

    // A change into another form at the third step starts again.
    auto* again = Goal<FormSequenceGoal>("Goal Test Sequence Again");
    again->formNames = names({"skier", "", "sled"});
    again->target = 3;
    m_Manager->PlayerSpawned.Raise(skier);
    Player::Transformed.Raise(skier, skier);
    // The third step expects "sled" and gets the skier. The count falls to 0 and not to 1,
    // although "skier" is the first name: the event that breaks a sequence does not also begin a
    // new one.
    Player::Transformed.Raise(sled, skier);
    EXPECT_EQ(0, again->current);
}

TEST_F(MeasuredGoalTest, ATriggerComboCountsAComboScoredAfterTheTriggerUnlessTheComboBrokeFirst)
{
    auto* goal = Goal<TriggerComboGoal>("Goal Test Trigger Combo");
    goal->triggerName = Str("snow gate");
    goal->target = 5;
    auto* gate = NewBehaviour<EffectTrigger>("Gate");
    gate->label = Str("snow gate");
    Player* rider = NewRider("Combo Rider", Vector3(0.0f, 2.0f, 0.0f), false);
    EffectTrigger::Triggered.Raise(rider, gate);
    // The broken combo cancels the trigger, so the score that follows finds nothing to count.
    Stunt_FlipCombo::Broken.Raise(rider);
    Stunt_FlipCombo::Scored.Raise(rider, 2);
    EXPECT_EQ(0, goal->current);
    EffectTrigger::Triggered.Raise(rider, gate);
    Stunt_FlipCombo::Scored.Raise(rider, 2);
    // The first score used up the trigger, so this one adds nothing. The combo's size of 2 does
    // not matter here either, as a scored combo adds one.
    Stunt_FlipCombo::Scored.Raise(rider, 2);
    EXPECT_EQ(1, goal->current);
}

TEST_F(MeasuredGoalTest, AMountOutfitGoalCompletesWhenTheNamedMountWearsAllThreeFixedAttachments)
{
    auto* goal = Goal<MountOutfitGoal>("Goal Test Outfit");
    goal->mountName = Str("sled");
    auto* sled = NewBehaviour<PlayerSkierMounted>("Outfit Sled");
    sled->formKey = Str("sled");
    auto* nodes = scripthost::NewArrayOf<AttachNodeRef*>(&scripthost::ClassOf<AttachNodeRef>(), 3);
    std::vector<Attachment*> outfit;
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* node = NewBehaviour<AttachNode>("Outfit Node");
        (*nodes)[i] = node;
        auto* piece = NewBehaviour<Attachment>(MountOutfitGoal::kOutfit[i]);
        piece->attachmentName = Str(MountOutfitGoal::kOutfit[i]);
        outfit.push_back(piece);
    }
    sled->attachNodes = nodes;
    const auto wear = [&](int32_t i)
    {
        // The attachment is put on its attach point before the event is raised, because the goal
        // judges the whole outfit by what the mount wears when it hears the event.
        static_cast<AttachNode*>((*nodes)[i])->attached = outfit[static_cast<size_t>(i)];
        Player::AttachmentAdded.Raise(sled, outfit[static_cast<size_t>(i)]);
    };
    wear(0);
    wear(1);
    EXPECT_EQ(0, goal->current);
    // Another mount wearing all three does not count.
    auto* other = NewBehaviour<PlayerSkierMounted>("Outfit Serpent");
    other->formKey = Str("serpent");
    other->attachNodes = nodes;
    // The array is shared, so from here on the sled wears all three pieces as well. It still does
    // not complete the goal, because the event is raised for the other mount; the sled's own event
    // comes with the last call.
    static_cast<AttachNode*>((*nodes)[2])->attached = outfit[2];
    Player::AttachmentAdded.Raise(other, outfit[2]);
    EXPECT_EQ(0, goal->current);
    wear(2);
    EXPECT_TRUE(goal->IsDone());
}

TEST_F(MeasuredGoalTest, AFormChangeGoalCountsQualifyingChangesAndAConsecutiveOneStartsAgainOnAnyOther)
{
    auto* goal = Goal<FormChangeGoal>("Goal Test Form Change");
    goal->name = Str("sled");
    goal->consecutive = true;
    goal->target = 10;
    auto* sled = NewBehaviour<PlayerSkierMounted>("Change Sled");
    sled->formKey = Str("sled");
    Player* skier = NewRider("Change Skier", Vector3(0.0f, 2.0f, 0.0f), true);
    Player::Transformed.Raise(skier, sled);
    Player::Transformed.Raise(skier, sled);
    EXPECT_EQ(2, goal->current);
    // The goal is in consecutive mode, so a change into a form it does not want wipes out the two
    // counted before. A spawn in the wanted form then starts the row again at 1.
    Player::Transformed.Raise(sled, skier);
    EXPECT_EQ(0, goal->current) << "a change into another form";
    m_Manager->PlayerSpawned.Raise(sled);
    EXPECT_EQ(1, goal->current);
    // Attachments count by their name, without the kind test.
    auto* hat = NewBehaviour<Attachment>("sled");
    hat->attachmentName = Str("sled");
    // The wearer is a skier and not a sled, so it would fail a test of its form. The attachment's
    // name alone makes this one count.
    Player::AttachmentAdded.Raise(skier, hat);
    EXPECT_EQ(2, goal->current);
    // Airborne only: both forms in the air.
    auto* air = Goal<FormChangeGoal>("Goal Test Air Change");
    air->airborneOnly = true;
    air->target = 10;
    // Both flyers are in the air, whereas the skier used for the first change is on the ground.
    // This goal has no name set, so being airborne is the one thing that separates the two
    // changes.
    Player* flyer = NewRider("Change Flyer", Vector3(0.0f, 2.0f, 0.0f), false);
    Player* flyer2 = NewRider("Change Flyer 2", Vector3(0.0f, 2.0f, 0.0f), false);
    Player::Transformed.Raise(skier, flyer);
    EXPECT_EQ(0, air->current) << "the old form was on the ground";
    Player::Transformed.Raise(flyer, flyer2);
    EXPECT_EQ(1, air->current);
}

TEST_F(MeasuredGoalTest, TheCollectFreeAndUnblockedDistancesEndTheirSegmentOnTheirEvent)
{
    auto* collectFree = Goal<CollectFreeDistanceGoal>("Goal Test Collect Free");
    collectFree->target = 100.0f;
    auto* names =
        scripthost::NewArrayOf<scripthost::ManagedString*>(&scripthost::ClassOf<scripthost::ManagedString>(), 1);
    (*names)[0] = Str("coin");
    collectFree->collectableNames = names;
    auto* unblocked = Goal<UnblockedDistanceGoal>("Goal Test Unblocked");
    unblocked->target = 100.0f;
    StartRun();
    // The run starts the segments afresh.
    collectFree->Reload();
    unblocked->Reload();
    Player* rider = Player::current;
    const auto move = [&](float x)
    {
        rider->get_transform()->set_position(Vector3(x, 2.0f, 0.0f));
        collectFree->Update();
        unblocked->Update();
    };
    move(10.0f);
    // The first move gives the starting point and this one the distance, 14 - 10 = 4.
    move(14.0f);
    EXPECT_EQ(4.0f, collectFree->current);
    EXPECT_EQ(4.0f, unblocked->current);
    auto* gem = NewBehaviour<Collectable>("Gem");
    gem->label = Str("gem");
    auto* coin = NewBehaviour<Collectable>("Coin");
    coin->label = Str("coin");
    Collectable::Collected.Raise(rider, gem);
    EXPECT_EQ(4.0f, collectFree->current) << "not a listed collectable";
    Collectable::Collected.Raise(rider, coin);
    // The event ends the segment at once, without waiting for an update, and the 4 units reached
    // are kept as the best.
    EXPECT_EQ(0.0f, collectFree->current);
    EXPECT_EQ(4.0f, collectFree->best);
    m_Manager->SetPressed(true);
    m_Manager->SetPressed(false);
    EXPECT_EQ(0.0f, unblocked->current) << "the press blocked the input";
    // The rider goes from 14 to 15, but after a segment has ended the first update again just sets
    // the starting point. The next move therefore adds 17 - 15 = 2 to both goals, and not 3.
    move(15.0f);
    move(17.0f);
    EXPECT_EQ(2.0f, collectFree->current);
    EXPECT_EQ(2.0f, unblocked->current);
}
