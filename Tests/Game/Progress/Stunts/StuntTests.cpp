// Level 0's stunt tracker and its detectors as the content builder writes them, in the real player loop: the
// multiplier's rules, the detectors on the game's real events with the level's skier, and a scripted ride down
// the level whose stunts a recording game manager prints.

#include "Game/Flow/Attachment.h"
#include "Game/Flow/RankTracker.h"
#include "Game/Flow/StuntLink.h"
#include "Game/Player/CircleCollider.h"
#include "Game/Player/PlayerSkierFrozen.h"
#include "Game/Player/PlayerSkierMounted.h"
#include "Game/Player/PlayerSnowball.h"
#include "Game/Progress/Stunts/StuntEventDetectors.h"
#include "Game/Progress/Stunts/StuntSequenceDetectors.h"
#include "Game/Progress/Stunts/StuntTracker.h"
#include "Game/World/DoorTrigger.h"
#include "Game/World/Hazard.h"
#include "Game/World/InteractiveObject.h"
#include "Game/World/Pickups.h"
#include "Game/World/PlayerInteractionTrigger.h"
#include "Game/World/Terrain/LineCollider.h"
#include "Game/World/Terrain/PursuingHazard.h"
#include "Game/World/WorldClasses.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/EngineServicesBindings.h"
#include "Tests/Game/Flow/GameRunTestSupport.h"
#include "Tools/ContentBuilder/ContentAssembly.h"
#include "Tools/ContentBuilder/PlayerContent.h"
#include "Tools/ContentBuilder/StuntContent.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace
{
using ZorvaEngine::Vector3;

// A player of the probe module that records the power levels asked of it (and never reaches them).
class PowerRequestProbe : public Player
{
    // The class macro makes the probe known to the script side under its own name, which lets
    // NewBehaviour attach it to an object like the game's own players.
    ZORVA_SCRIPT_CLASS(PowerRequestProbe, Player, "", "PowerRequestProbe")
  public:
    // The levels in the order they were asked for, repeats included, so a test can compare the
    // whole sequence at once.
    std::vector<int32_t> requests;
    // Answers false to each request, as if the power-up had not been raised. The expected sequence
    // 1, 2, 3, 3 therefore shows that the caller counts flips by itself and does not wait for a
    // request to succeed.
    bool RaisePowerUp(int32_t level) override
    {
        requests.push_back(level);
        return false;
    }
};

// Names the probe class to the script host. It is passed by address to RegisterModule in the
// fixture's RegisterTestClasses.
void DeclareStuntProbeModule(scripthost::ModuleBuilder& m)
{
    m.Class<PowerRequestProbe>();
}

// One ScoreAdded event, copied out of the handler. The points are those of the stunt before the
// multiplication: 100 points at multiplier 3 arrive as 100 and 3, while the run's score grows by
// 300.
struct ScoredStunt
{
    float points;
    int32_t multiplier;
    // Kept as UTF-8 text of its own, so the record does not hold on to the script heap's string.
    std::string name;
};

// A started run of level 0 whose stunts are recorded. A test raises a game event, the matching
// detector hands its stunt to the tracker, the tracker raises the multiplier and passes points and
// multiplier to the game manager, and the manager's ScoreAdded event ends up in m_Scores. Tests
// put their own entries into the detectors first, so the results depend on those and not on the
// level's content.
class StuntRunTest : public GameRunTest
{
  protected:
    void RegisterTestClasses() override
    {
        scripthost::RegisterModule("StuntTestScripts.dll", &DeclareStuntProbeModule);
    }

    void SetUp() override
    {
        // The world's statics are cleared before the base class builds the level, so that nothing
        // left from an earlier test is found by the new one.
        ResetWorldStaticsForTests();
        GameRunTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. Without this check
        // the lines below would go on with a level that was not set up.
        if (HasFatalFailure())
            return;
        // The store's character is the level's own skier.
        m_Character->asset =
            dynamic_cast<ZorvaEngine::GameObject*>(ZorvaEngine::Resources::Load(flowtext::Str(kSkierResourcePath)));
        // A failed load or a resource of another type leaves the asset null after the cast.
        // Stopping here names the cause before the run tries to use the character.
        ASSERT_TRUE(IsLive(m_Character->asset)) << "level 0's skier prefab";
        StartToMenu();
        // Seeded after the menu has started and just before the run, so the random numbers drawn
        // from StartRun on begin from the same state in each test.
        ZorvaEngine::SeedRandomGenerator(20261216);
        StartRun();
        // The tests carry the skier themselves: the pursuit stays out of it.
        if (PursuingHazard* pursuit = PursuingHazard::Live())
            ZorvaEngine::Object::Destroy(pursuit->get_gameObject());
        // Looked up only after StartRun. The pointer is borrowed from the level and is not
        // released by the fixture.
        m_Tracker = StuntTracker::Live();
        ASSERT_NE(m_Tracker, nullptr) << "level 0 has no stunt tracker";
        // The recorders are attached after the run has started, so whatever the start itself
        // announced is not in the records.
        m_Manager->ScoreAdded.Add(
            [this](float points, int32_t multiplier, scripthost::ManagedString* name) {
                // The name is converted inside the handler, while the event's argument is at hand.
                m_Scores.push_back({points, multiplier, flowtext::Utf8(name)});
            });
        // Notice carries no argument, so this counts whatever notice the manager gives. The tests
        // read it as the multiplier-lost notice because they clear the count right before the step
        // that should cause one.
        m_Manager->Notice.Add([this] { ++m_Notices; });
        m_Tracker->MultiplierChanged.Add([this](int32_t multiplier) { m_Multipliers.push_back(multiplier); });
    }

    void TearDown() override
    {
        GameRunTest::TearDown();
        // The world's class-wide meshes are roots of the script heap that outlive the level.
        ResetWorldStaticsForTests();
    }

    // Finds the tracker's first detector of type T by dynamic_cast, so a class derived from T
    // would match as well. ADD_FAILURE marks the test as failed but does not stop it, which is why
    // null still reaches the caller and many tests assert on the result before using it.
    template <class T> T* DetectorOf()
    {
        for (StuntDetector* detector : m_Tracker->detectors)
            if (auto* found = dynamic_cast<T*>(detector))
                return found;
        ADD_FAILURE() << "no detector of the kind";
        return nullptr;
    }
    // Empties the records only. The tracker's multiplier, the detectors' counters and the run's
    // score stay as they are.
    void ClearRecords()
    {
        m_Scores.clear();
        m_Multipliers.clear();
        m_Notices = 0;
    }
    // The tracker at the multiplier with the cap and the step, the records cleared.
    void SetMultiplier(int32_t multiplier, int32_t cap, int32_t step)
    {
        // The values are written straight into the tracker without being checked against each
        // other, which lets a test start above the cap, for example at 5 with a cap of 3. The
        // records are cleared last, so the set-up itself leaves no trace in them. With start and
        // cap both 1 the multiplier stays 1, and a test can look at the points alone.
        m_Tracker->Multiplier = multiplier;
        m_Tracker->MaxMultiplier = cap;
        m_Tracker->MultiplierStep = step;
        ClearRecords();
    }
    // A behaviour on an inactive object: a form or world object the tests hand to events, kept out of the loop.
    template <class T> T* NewQuietBehaviour(const char* name)
    {
        ZorvaEngine::GameObject* object = NewObject(name);
        // The object is switched off before the component is added, so the behaviour never sits on
        // an active object.
        object->SetActive(false);
        return object->AddComponent<T>();
    }
    // A mounted skier of the variant on the mount, with a motor that touched the ground now or long ago.
    PlayerSkierMounted* NewMounted(const char* variant, const char* mount, bool grounded = false)
    {
        auto* mounted = NewQuietBehaviour<PlayerSkierMounted>(mount);
        // The variant goes into identifier and the mount into formKey. Detectors that look for a
        // mount compare the form key, while a required name may be met by either of the two.
        mounted->identifier = flowtext::Str(variant);
        mounted->formKey = flowtext::Str(mount);
        GiveMotor(mounted, grounded);
        return mounted;
    }
    // Adds a new motor to the player's object and makes it the player's motor. An older motor is
    // not removed, so a caller that reuses a player has to destroy the old one first.
    static void GiveMotor(Player* player, bool grounded)
    {
        auto* motor = player->get_gameObject()->AddComponent<CircleCollider>();
        // Being on the ground is judged from the time of the last contact. The present time reads
        // as grounded, and a time of -1.0e30 lies so far back that the player counts as airborne
        // whatever the clock says.
        motor->lastGroundTime = grounded ? ZorvaEngine::Time::get_time() : -1.0e30f;
        player->motor = motor;
    }
    // The names of the recorded stunts in the order they were scored, for comparing or searching
    // without points and multipliers.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const ScoredStunt& s : m_Scores)
            names.push_back(s.name);
        return names;
    }

    // The level's tracker. It stays null if SetUp stops early, and then the test body does not
    // run.
    StuntTracker* m_Tracker = nullptr;
    std::vector<ScoredStunt> m_Scores;
    // The values told by MultiplierChanged, in order. An unchanged value can appear here too, as
    // it does when the step is 0 and the multiplier is below the cap.
    std::vector<int32_t> m_Multipliers;
    int m_Notices = 0;
};
} // namespace

TEST_F(StuntRunTest, TheLevelsTrackerMadeOneChildCopyOfEveryDetectorPrefab)
{
    // This is a fatal check because the loop below uses the count as an index into the detectors.
    ASSERT_EQ(static_cast<size_t>(GetStuntDetectorCount()), m_Tracker->detectors.size());
    for (int i = 0; i < GetStuntDetectorCount(); ++i)
    {
        StuntDetector* detector = m_Tracker->detectors[static_cast<size_t>(i)];
        ASSERT_TRUE(IsLive(detector)) << GetStuntDetectorClass(i);
        // rfind with position 0 can match only at the very start, so this asks whether the
        // object's name begins with the class name and leaves room for a suffix on the copy.
        EXPECT_EQ(0u, NameOf(detector->get_gameObject()).rfind(GetStuntDetectorClass(i), 0)) << i;
        // The link has to hold both ways: the tracker lists the detector, and the detector knows
        // that tracker and hangs under it in the hierarchy. Switching off the tracker's object
        // therefore switches off the detectors with it.
        EXPECT_EQ(m_Tracker, detector->get_Tracker());
        EXPECT_EQ(m_Tracker->get_transform(), detector->get_transform()->get_parent());
        EXPECT_TRUE(detector->get_enabled());
    }
}

TEST_F(StuntRunTest, EachStuntFirstRaisesTheMultiplierByItsStepsUpToTheCapThenScoresWithIt)
{
    struct Case
    {
        const char* what;
        // The steps are given to AddStuntSteps in one call, so a stunt of several steps raises the
        // multiplier once by steps times step and not in separate raises.
        int32_t start, cap, step, steps;
        std::vector<int32_t> multipliers; // the multipliers the stunts score with, one stunt each
        std::vector<int32_t> raised;      // the MultiplierChanged values
    };
    // With cap 4 and step 2, the first stunt goes from 1 to 3 and the second would reach 5 but is
    // cut to 4. Three steps of 2 from 1 give 1 + 3 x 2 = 7 with a single event. At the cap the
    // stunt still scores but no event is raised, so the first row has three stunts and only two
    // changes.
    const Case cases[] = {
        {"cap 3, step 1", 1, 3, 1, 1, {2, 3, 3}, {2, 3}},
        {"cap 4, step 2: capped at 4, not 5", 1, 4, 2, 1, {3, 4}, {3, 4}},
        {"rank 1: cap 2", 1, 2, 1, 1, {2, 2}, {2}},
        {"cap 1: never raised", 1, 1, 1, 1, {1, 1}, {}},
        {"above the cap: kept, not lowered", 5, 3, 1, 1, {5}, {}},
        {"a step lowered to 0 keeps the multiplier", 2, 5, 0, 1, {2, 2}, {2, 2}},
        {"three steps of a flip combo at once", 1, 9, 2, 3, {7}, {7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetMultiplier(c.start, c.cap, c.step);
        // The run's score keeps growing from one case to the next, so each case measures its own
        // gain. The first row adds 100 x (2 + 3 + 3) = 800.
        const float scoreBefore = m_Manager->score;
        float expected = 0.0f;
        for (size_t i = 0; i < c.multipliers.size(); ++i)
        {
            m_Tracker->AddStuntSteps(100.0f, flowtext::Str("Trick"), c.steps);
            // The stunt is counted at the raised multiplier, not at the one it found: the raise
            // comes first and the scoring second.
            expected += 100.0f * static_cast<float>(c.multipliers[i]);
        }
        // The count is checked fatally because the next loop runs over the records and reads the
        // expected multipliers with the same index.
        ASSERT_EQ(c.multipliers.size(), m_Scores.size());
        for (size_t i = 0; i < m_Scores.size(); ++i)
        {
            EXPECT_EQ(100.0f, m_Scores[i].points);
            EXPECT_EQ(c.multipliers[i], m_Scores[i].multiplier) << "stunt " << i;
            EXPECT_EQ("Trick", m_Scores[i].name);
        }
        // A lowered step still raises nothing; the event then comes only where the value changed.
        if (c.step == 0)
            EXPECT_TRUE(m_Multipliers.empty() || m_Multipliers == c.raised);
        else
            EXPECT_EQ(c.raised, m_Multipliers);
        EXPECT_FLOAT_EQ(scoreBefore + expected, m_Manager->score) << "points x multiplier into the run's score";
    }
}

TEST_F(StuntRunTest, StuntsAfterTheRunEndedCountForNothingAndAResetAtOneIsSilent)
{
    // In both states the stunt has to be dropped before anything happens: no record, no raise from
    // 2 to 3 and no change of the score.
    for (State over : {State::RunOver, State::Leaving})
    {
        SetMultiplier(2, 5, 1);
        const float scoreBefore = m_Manager->score;
        m_Manager->state = over;
        m_Tracker->AddStunt(100.0f, flowtext::Str("Late"));
        EXPECT_TRUE(m_Scores.empty());
        EXPECT_EQ(2, m_Tracker->Multiplier);
        // An exact comparison is right here, since the score must not have been touched at all.
        EXPECT_EQ(scoreBefore, m_Manager->score);
    }
    m_Manager->state = State::Paused;
    SetMultiplier(2, 5, 1);
    const float pausedBefore = m_Manager->score;
    // The name is only needed for the announcement. Without one the multiplier still goes from 2
    // to 3 and the score still gains 10 x 3 = 30.
    m_Tracker->AddStunt(10.0f, nullptr);
    EXPECT_TRUE(m_Scores.empty()) << "a stunt without a name is not announced";
    EXPECT_EQ(pausedBefore + 30.0f, m_Manager->score) << "paused (4) still counts, at the raised multiplier";
    // Back to the normal state, so that the two resets below are tested in a running game.
    m_Manager->state = State::Playing;

    SetMultiplier(1, 5, 1);
    // There is nothing to lose at 1, so neither the tracker's event nor the manager's notice may
    // come. From 3 the same call gives exactly one of each.
    m_Tracker->ResetMultiplier();
    EXPECT_EQ(0, m_Notices);
    EXPECT_TRUE(m_Multipliers.empty());
    SetMultiplier(3, 5, 1);
    m_Tracker->ResetMultiplier();
    EXPECT_EQ(1, m_Notices) << "the manager's multiplier-lost notice";
    EXPECT_EQ((std::vector<int32_t>{1}), m_Multipliers);
    EXPECT_EQ(1, m_Tracker->Multiplier);
}

TEST_F(StuntRunTest, ActivateResetsTheMultiplierTheCapFromTheRankAndEveryDetectorEvenWithNoDetectors)
{
    ASSERT_NE(RankTracker::Instance, nullptr);
    auto* combo = DetectorOf<Stunt_FlipCombo>();
    ASSERT_NE(combo, nullptr);
    // The rank decides the cap as rank + 1, so rank 3 gives 4. SetMultiplier puts a cap of 9 in
    // place beforehand, which makes sure that a 4 can only come from Activate.
    RankTracker::Instance->Level = 3;
    SetMultiplier(4, 9, 2);
    // A half-finished combo from an earlier run. It must be gone afterwards, or the first landing
    // of the new run would score two flips that were never made in it.
    combo->flipCount = 2;
    m_Tracker->Activate();
    EXPECT_EQ(1, m_Tracker->Multiplier);
    EXPECT_EQ(4, m_Tracker->MaxMultiplier) << "rank 3 + 1";
    EXPECT_EQ(2, m_Tracker->MultiplierStep) << "the step is the equipment's, not the run's";
    EXPECT_EQ((std::vector<int32_t>{1}), m_Multipliers);
    EXPECT_EQ(0, combo->flipCount);

    // The detectors are taken out for a moment to show that the tracker resets itself even when
    // there is no detector to reset. They are put back at the end, so the tracker has its
    // detectors again before the level is taken down.
    const std::vector<StuntDetector*> detectors = m_Tracker->detectors;
    m_Tracker->detectors.clear();
    RankTracker::Instance->Level = 1;
    SetMultiplier(3, 9, 1);
    // The static entry has to find the live tracker and do the same as Activate on it: multiplier
    // 1 and, from rank 1, a cap of 2.
    StuntTracker::ActivateInstance();
    EXPECT_EQ(1, m_Tracker->Multiplier);
    EXPECT_EQ(2, m_Tracker->MaxMultiplier);
    m_Tracker->detectors = detectors;
}

TEST_F(StuntRunTest, AKnockedSkierLosesTheMultiplierAndAFlipComboButAMereSlowDownKeepsBoth)
{
    auto* combo = DetectorOf<Stunt_FlipCombo>();
    ASSERT_NE(combo, nullptr);
    int broken = 0;
    Stunt_FlipCombo::Broken.Add([&](Player*) { ++broken; });
    Player* skier = Player::current;
    SetMultiplier(3, 5, 1);
    combo->flipCount = 2;
    // The same player as old and new form stands for a slow-down. Tracker and combo both listen to
    // this event and tell the two cases apart by comparing the players.
    Player::FormChanged.Raise(skier, skier);
    EXPECT_EQ(3, m_Tracker->Multiplier);
    EXPECT_EQ(2, combo->flipCount);
    EXPECT_EQ(0, broken);
    EXPECT_EQ(0, m_Notices);

    Player* other = NewBehaviour<Player>("Knocked");
    // A different new form means that the skier was knocked. The combo's two flips are then lost
    // and reported through Broken, and the tracker falls from 3 to 1 with one notice.
    Player::FormChanged.Raise(skier, other);
    EXPECT_EQ(1, m_Tracker->Multiplier);
    EXPECT_EQ(1, m_Notices);
    EXPECT_EQ((std::vector<int32_t>{1}), m_Multipliers);
    EXPECT_EQ(0, combo->flipCount);
    EXPECT_EQ(1, broken);
}

TEST_F(StuntRunTest, TheSingleEventDetectorsScoreTheirRecordsOnTheGamesEvents)
{
    Player* skier = Player::current;
    // The cases below count on this name. A change in the prefab would otherwise show up as a
    // puzzling failure in the Stunt_Action part.
    ASSERT_EQ("Skier", flowtext::Utf8(skier->identifier));
    SetMultiplier(1, 1, 1);

    // Stunt_Transform: the timed form's value 0.5 at 100 points per unit.
    int transformScored = 0;
    Stunt_Transform::Scored.Add([&] { ++transformScored; });
    // The event's value is multiplied by the points per unit: 0.5 x 100 = 50.
    Player::TimedFormStarted.Raise(skier, 0.5f);
    ASSERT_EQ(1u, m_Scores.size());
    EXPECT_EQ(50.0f, m_Scores[0].points);
    EXPECT_EQ("Quick Change", m_Scores[0].name);
    EXPECT_EQ(1, transformScored);

    // Stunt_Action: the first entry needs a name the skier lacks, the second none: one stunt.
    auto* action = DetectorOf<Stunt_Action>();
    StuntActionEntry* named = StuntActionEntry::Create();
    named->action = 7;
    named->requiredName = flowtext::Str("Yeti");
    named->points = 300.0f;
    StuntActionEntry* anyone = StuntActionEntry::Create();
    // The points are left at the entry's default, which the check below sees as 100. That keeps
    // this entry apart from the first one with its 300.
    anyone->action = 7;
    action->entries = ArrayOf<StuntActionEntry>({named, anyone});
    std::vector<int32_t> performed;
    Stunt_Action::Performed.Add([&](Player*, int32_t a) { performed.push_back(a); });
    ClearRecords();
    Pickup::Collected.Raise(skier, 7);
    ASSERT_EQ(1u, m_Scores.size());
    EXPECT_EQ(100.0f, m_Scores[0].points) << "the second entry";
    EXPECT_EQ("Bonus Grab", m_Scores[0].name);
    EXPECT_EQ((std::vector<int32_t>{7}), performed);
    // The skier's own variant name qualifies it for the first.
    named->requiredName = flowtext::Str("Skier");
    ClearRecords();
    Pickup::Collected.Raise(skier, 7);
    ASSERT_EQ(1u, m_Scores.size());
    EXPECT_EQ(300.0f, m_Scores[0].points);
    ClearRecords();
    Pickup::Collected.Raise(skier, 8);
    EXPECT_TRUE(m_Scores.empty()) << "no entry for the action";

    // Stunt_EffectTrigger: two entries naming the same trigger score twice for one event.
    auto* effects = DetectorOf<Stunt_EffectTrigger>();
    StuntEffectTriggerEntry* first = StuntEffectTriggerEntry::Create();
    first->triggerName = flowtext::Str("snow gate");
    StuntEffectTriggerEntry* second = StuntEffectTriggerEntry::Create();
    second->triggerName = flowtext::Str("snow gate");
    second->points = 20.0f;
    StuntEffectTriggerEntry* elsewhere = StuntEffectTriggerEntry::Create();
    // Here the search does not stop at a match. The entry without a trigger name stands in the
    // middle to show that it is passed over and that the scores keep the order of the entries.
    effects->entries = ArrayOf<StuntEffectTriggerEntry>({first, elsewhere, second});
    auto* gate = NewBehaviour<EffectTrigger>("Gate");
    gate->label = flowtext::Str("snow gate");
    ClearRecords();
    EffectTrigger::Triggered.Raise(skier, gate);
    ASSERT_EQ(2u, m_Scores.size());
    EXPECT_EQ(200.0f, m_Scores[0].points);
    EXPECT_EQ(20.0f, m_Scores[1].points);
    EXPECT_EQ("Snow Gate", m_Scores[0].name);

    // Stunt_PassThroughDoor: a skier that is not mounted passes no stunt door, however far down.
    m_Manager->distance = 50.0f;
    auto* doors = DetectorOf<Stunt_PassThroughDoor>();
    StuntDoorMountDescriptor* any = StuntDoorMountDescriptor::Create();
    any->mountName = skier->GetFormKey();
    doors->descriptors = ArrayOf<StuntDoorMountDescriptor>({any});
    ClearRecords();
    // The detector decides by the player and the run's distance. The door itself can be null, as
    // it also is in the test with the mounted skier.
    DoorTrigger::Entered.Raise(skier, nullptr);
    EXPECT_TRUE(m_Scores.empty());
}

TEST_F(StuntRunTest, TheAcrobatsFlipsAskForPowerLevelsOneTwoThreeThreeAndOneAgainAfterADismount)
{
    auto* acrobat = NewBehaviour<PowerRequestProbe>("Acrobat");
    // The detector reacts to this variant name alone, as the second probe with the name Skier
    // shows.
    acrobat->identifier = flowtext::Str("acrobat");
    auto* other = NewBehaviour<PowerRequestProbe>("Other");
    other->identifier = flowtext::Str("Skier");
    SetMultiplier(1, 1, 1);
    for (int flip = 0; flip < 4; ++flip)
        Player::FlipCompleted.Raise(acrobat);
    Player::FlipCompleted.Raise(other);
    // The dismount sets the flip count back. The four flips before it ask for 1, 2, 3 and again 3,
    // since 3 is the highest level, and the flip after it starts over at 1.
    Player::Dismounted.Raise(acrobat, acrobat);
    Player::FlipCompleted.Raise(acrobat);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 3, 1}), acrobat->requests);
    EXPECT_TRUE(other->requests.empty()) << "another variant flips for nothing";
    // Four flips before the dismount and one after it. The other player's flip adds nothing, and
    // no landing is raised here that could bring in a flip combo.
    ASSERT_EQ(5u, m_Scores.size());
    for (const ScoredStunt& s : m_Scores)
    {
        EXPECT_EQ(1000.0f, s.points);
        EXPECT_EQ("Acrobat Flip", s.name);
    }
}

TEST_F(StuntRunTest, AFlipComboScoresItsFlipsAtTheLandingAndALandingWithoutFlipsBreaksIt)
{
    auto* combo = DetectorOf<Stunt_FlipCombo>();
    ASSERT_NE(combo, nullptr);
    Player* skier = Player::current;
    std::vector<int32_t> scored;
    int broken = 0;
    Stunt_FlipCombo::Scored.Add([&](Player*, int32_t flips) { scored.push_back(flips); });
    Stunt_FlipCombo::Broken.Add([&](Player*) { ++broken; });
    // The level's default entry names one and two flips; three use the format with the fallback's text.
    combo->flipCount = 0;
    // A cap of 10 leaves room for all the steps: three flips raise the multiplier from 1 to 4
    // without being cut.
    SetMultiplier(1, 10, 1);
    // The landing closes the combo, which scores 50 points per flip: 3 x 50 = 150. The single flip
    // afterwards gives 50 and not 200, so the landing also has to set the count back to 0.
    for (int flips : {3, 1})
    {
        for (int i = 0; i < flips; ++i)
            Player::FlipCompleted.Raise(skier);
        Player::Landed.Raise(skier);
    }
    ASSERT_EQ(2u, m_Scores.size());
    EXPECT_EQ(150.0f, m_Scores[0].points);
    EXPECT_EQ("3x Flip", m_Scores[0].name);
    EXPECT_EQ(4, m_Scores[0].multiplier) << "one step per flip";
    EXPECT_EQ(50.0f, m_Scores[1].points);
    EXPECT_EQ("Flip", m_Scores[1].name);
    EXPECT_EQ((std::vector<int32_t>{3, 1}), scored);
    EXPECT_EQ(0, broken);
    ClearRecords();
    // No flip was made since the last landing, so this one reports Broken instead of scoring.
    Player::Landed.Raise(skier);
    EXPECT_TRUE(m_Scores.empty());
    EXPECT_EQ(1, broken);
}

TEST_F(StuntRunTest, ACollectChainCompletesOnItsSixthCloseChainPickupAndAWideGapStartsItAgain)
{
    auto* chain = DetectorOf<Stunt_CollectChain>();
    ASSERT_NE(chain, nullptr);
    // The positions below are chosen for a chain of six and a gap limit of 2.0. If the content
    // changes, the test stops here and not at a wrong count further down.
    ASSERT_EQ(6, chain->chainLength);
    ASSERT_EQ(2.0f, chain->maximumGap);
    Player* skier = Player::current;
    int completed = 0;
    Stunt_CollectChain::Completed.Add([&](Player*, Collectable*) { ++completed; });
    // The chain is measured along x only, so the coins differ in x and share the same y and z.
    auto coinAt = [&](float x)
    {
        auto* coin = NewBehaviour<Collectable>("Coin");
        coin->label = flowtext::Str("coin");
        coin->partOfChain = true;
        coin->get_transform()->set_position(Vector3(x, -500.0f, 0.0f));
        return coin;
    };
    SetMultiplier(1, 1, 1);
    chain->chainCount = 0;
    // With the last x at 0 the first coin has a gap of 0 and counts as the first of the chain.
    chain->lastX = 0.0f;
    std::vector<int32_t> counts;
    // Each gap is 1.5 and so below the limit. The sixth coin completes the chain, and its handler
    // sets the count back to 0 at once, which is why the last expected count is 0 and not 6.
    for (float x : {0.0f, 1.5f, 3.0f, 4.5f, 6.0f, 7.5f})
    {
        Collectable::Collected.Raise(skier, coinAt(x));
        counts.push_back(chain->chainCount);
    }
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 0}), counts);
    EXPECT_EQ(1, completed);
    ASSERT_EQ(1u, m_Scores.size());
    EXPECT_EQ(50.0f, m_Scores[0].points);
    EXPECT_EQ("Coin Chain", m_Scores[0].name);

    counts.clear();
    // The first coin is now 10 away from the last x, so it starts a chain of its own with count 1.
    // The step from 1.5 to 3.5 is exactly 2.0, and these values have exact float forms, so the
    // case tests the limit itself: a gap has to be smaller than 2.0 to continue the chain.
    chain->lastX = -10.0f;
    for (float x : {0.0f, 1.5f, 3.5f})
    {
        Collectable::Collected.Raise(skier, coinAt(x));
        counts.push_back(chain->chainCount);
    }
    EXPECT_EQ((std::vector<int32_t>{1, 2, 1}), counts) << "a gap of 2.0 starts a new chain";
    // A pickup outside chains leaves the chain and its last x alone.
    Collectable* loose = coinAt(30.0f);
    // Had the loose pickup counted, its distance would have started a new chain and moved the last
    // x to 30.
    loose->partOfChain = false;
    Collectable::Collected.Raise(skier, loose);
    EXPECT_EQ(1, chain->chainCount);
    EXPECT_EQ(3.5f, chain->lastX);
}

TEST_F(StuntRunTest, ALeapThatDoesNotCountOnTakeOffIsForgottenByATakeOffAndScoresWhenLeftByTouchingAnother)
{
    auto* leap = DetectorOf<Stunt_ObjectLeap>();
    ASSERT_NE(leap, nullptr);
    StuntLeapEntry* entry = StuntLeapEntry::Create();
    entry->objectName = flowtext::Str("pad");
    entry->countsOnTakeOff = false;
    leap->entries = ArrayOf<StuntLeapEntry>({entry});
    // Whatever the skier stood on during the start of the run is forgotten, so only the touches
    // below count.
    leap->rememberedObject = nullptr;
    auto line = [&](const char* label)
    {
        auto* l = NewBehaviour<LineCollider>(label);
        l->label = flowtext::Str(label);
        return l;
    };
    LineCollider* pad = line("pad");
    LineCollider* wall = line("wall");
    Player* skier = Player::current;
    skier->GetMotor()->velocity = Vector3(25.0f, 0.0f, 0.0f);
    std::vector<LineCollider*> left;
    Stunt_ObjectLeap::Left.Add([&](Player*, LineCollider* object) { left.push_back(object); });
    // Raises a contact as the motor would report it. The normal tells how the object was touched:
    // straight up means that the skier landed on top, sideways means that he ran against it.
    auto touch = [&](LineCollider* object, Vector3 normal)
    {
        ContactInfo contact;
        contact.normal = normal;
        contact.collider = object;
        Player::GroundContact.Raise(skier, contact);
    };
    SetMultiplier(1, 1, 1);
    touch(pad, Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(pad, leap->rememberedObject) << "landed on top of it";
    // Because the entry does not count on take-off, leaving the pad into the air drops it without
    // a score and without a Left event.
    Player::TookOff.Raise(skier);
    EXPECT_EQ(nullptr, leap->rememberedObject);
    EXPECT_TRUE(m_Scores.empty());
    EXPECT_TRUE(left.empty());

    touch(pad, Vector3(0.0f, 1.0f, 0.0f));
    // Touching another object leaves the remembered pad, and that is what scores. The wall itself
    // is met from the side, so it is not remembered in its place.
    touch(wall, Vector3(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(nullptr, leap->rememberedObject);
    ASSERT_EQ(1u, m_Scores.size());
    EXPECT_EQ(50.0f, m_Scores[0].points);
    EXPECT_EQ("Big Air", m_Scores[0].name);
    // Left names the object that was left, not the one touched last.
    EXPECT_EQ((std::vector<LineCollider*>{pad}), left);
}

TEST_F(StuntRunTest, AScriptedRideDownTheLevelScoresStuntsThatTheRecordingManagerPrints)
{
    // All detector events go into one list as text, so the output shows their order across the
    // different detectors.
    std::vector<std::string> detectorEvents;
    Stunt_FlipCombo::Scored.Add([&](Player*, int32_t n)
                                { detectorEvents.push_back("FlipCombo.Scored " + std::to_string(n)); });
    Stunt_FlipCombo::Broken.Add([&](Player*) { detectorEvents.push_back("FlipCombo.Broken"); });
    Stunt_CollectChain::Completed.Add([&](Player*, Collectable*)
                                      { detectorEvents.push_back("CollectChain.Completed"); });
    Stunt_ObjectLeap::Left.Add([&](Player*, LineCollider*) { detectorEvents.push_back("ObjectLeap.Left"); });
    Stunt_Transform::Scored.Add([&] { detectorEvents.push_back("Transform.Scored"); });
    Stunt_Action::Performed.Add([&](Player*, int32_t a)
                                { detectorEvents.push_back("Action.Performed " + std::to_string(a)); });
    Stunt_ChargePower::LevelReached.Add([&](Player*, int32_t l)
                                        { detectorEvents.push_back("ChargePower.LevelReached " + std::to_string(l)); });
    constexpr float kRideSpeed = 22.5f;
    constexpr double kRideFrame = 1.0 / 30.0;
    float x = Player::current->get_transform()->get_position().x;
    // The limit of 2400 frames at 1/30 second is 80 seconds of ride. The loop ends sooner if the
    // run leaves the Playing state, and the checks below then work with what was recorded up to
    // there.
    for (int frame = 0; frame < 2400 && m_Manager->state == State::Playing; ++frame)
    {
        // Read again in each frame, because the current player can be replaced by another form on
        // the way.
        Player* rider = Player::current;
        ASSERT_TRUE(IsLive(rider)) << "frame " << frame;
        RideFrame(rider, x, frame, kRideSpeed, kRideFrame);
    }
    // The records are printed before the checks, so the output is there to explain a failing ride.
    for (const ScoredStunt& s : m_Scores)
        std::cout << "stunt " << s.points << " x" << s.multiplier << " " << s.name << "\n";
    for (int32_t m : m_Multipliers)
        std::cout << "multiplier " << m << "\n";
    for (const std::string& e : detectorEvents)
        std::cout << e << "\n";
    std::cout << "multiplier lost " << m_Notices << "\n";

    EXPECT_FALSE(m_Scores.empty()) << "the ride scores stunts";
    for (const ScoredStunt& s : m_Scores)
    {
        EXPECT_FALSE(s.name.empty());
        EXPECT_EQ(std::string::npos, s.name.find('[')) << "every stunt name is in the string table: " << s.name;
        // Compared with the cap as it stands after the ride.
        EXPECT_LE(s.multiplier, m_Tracker->MaxMultiplier);
    }
    EXPECT_FALSE(m_Multipliers.empty()) << "the stunts raise the multiplier";
    // What the ride meets depends on the slope the level generates; a sled stand or an effect gate is met on
    // every slope of this length.
    const std::vector<std::string> names = Names();
    const auto met = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    EXPECT_TRUE(met("Sled Ride") || met("Snow Gate"));
}

TEST_F(StuntRunTest, AMountedSkierPassesAStuntDoorFromRunDistanceTenOnRaisingPassedBeforeItScores)
{
    auto* doors = DetectorOf<Stunt_PassThroughDoor>();
    ASSERT_NE(doors, nullptr);
    // Only a mounted skier can pass a stunt door, and its mount name, Sled, picks the descriptor.
    PlayerSkierMounted* sled = NewMounted("Skier", "Sled");
    StuntDoorMountDescriptor* descriptor = StuntDoorMountDescriptor::Create();
    descriptor->mountName = flowtext::Str("Sled");
    descriptor->points = 250.0f;
    StuntDoorMountDescriptor* other = StuntDoorMountDescriptor::Create();
    other->mountName = flowtext::Str("Board");
    // The descriptor of another mount comes first, so the detector has to search by name and
    // cannot simply take the first one.
    doors->descriptors = ArrayOf<StuntDoorMountDescriptor>({other, descriptor});
    std::vector<std::string> order;
    Stunt_PassThroughDoor::Passed.Add(
        [&](Player* player, StuntDoorMountDescriptor* passed)
        { order.push_back(std::string("passed ") + (player == sled && passed == descriptor ? "sled" : "other")); });
    // A second handler beside the fixture's own. It writes into the same list as the Passed
    // handler, which makes the order of the two events visible: Passed comes before the score.
    m_Manager->ScoreAdded.Add([&](float points, int32_t, scripthost::ManagedString*)
                              { order.push_back("score " + std::to_string(static_cast<int>(points))); });
    struct Case
    {
        float distance;
        std::vector<std::string> order;
    };
    // The limit belongs to the allowed side: 9.9 gives nothing and 10.0 already counts.
    for (const Case& c :
         {Case{9.9f, {}}, Case{10.0f, {"passed sled", "score 250"}}, Case{55.0f, {"passed sled", "score 250"}}})
    {
        SCOPED_TRACE(c.distance);
        SetMultiplier(1, 1, 1);
        order.clear();
        m_Manager->distance = c.distance;
        DoorTrigger::Entered.Raise(sled, nullptr);
        EXPECT_EQ(c.order, order);
        // Each passed door leaves two entries in the list, one for Passed and one for the score,
        // so half the list's length is the number of stunts: 0 / 2 = 0 and 2 / 2 = 1.
        EXPECT_EQ(c.order.size() / 2, m_Scores.size());
    }
    // A mount without a descriptor passes no stunt door.
    order.clear();
    DoorTrigger::Entered.Raise(NewMounted("Skier", "Tray"), nullptr);
    EXPECT_TRUE(order.empty());
}

TEST_F(StuntRunTest, AContactOfAMountedPlayerScoresItsMountsDescriptorOrTheDefaultFifty)
{
    auto* contacts = DetectorOf<Stunt_Contact>();
    ASSERT_NE(contacts, nullptr);
    auto* fence = NewQuietBehaviour<LineCollider>("Fence");
    fence->label = flowtext::Str("fence");
    StuntContactEntry* entry = StuntContactEntry::Create();
    entry->objectName = flowtext::Str("fence");
    StuntContactMountDescriptor* board = StuntContactMountDescriptor::Create();
    board->mountName = flowtext::Str("Board");
    // The points 70, 120 and the default 50 all differ, so the recorded points alone tell which
    // descriptor was used.
    board->points = 70.0f;
    StuntContactMountDescriptor* sledDescriptor = StuntContactMountDescriptor::Create();
    sledDescriptor->mountName = flowtext::Str("Sled");
    sledDescriptor->points = 120.0f;
    contacts->entries = ArrayOf<StuntContactEntry>({entry});
    ContactInfo contact;
    contact.collider = fence;
    // Taken from the entry's own default descriptor and put through the same name lookup, so the
    // test does not depend on the wording in the string table.
    const std::string defaultName = flowtext::Utf8(stunttext::NameOf(entry->defaultDescriptor->nameKey));
    struct Case
    {
        const char* what;
        Player* player;
        std::vector<StuntContactMountDescriptor*> descriptors;
        float points;
    };
    PlayerSkierMounted* sled = NewMounted("Skier", "Sled");
    const Case cases[] = {
        {"a mount without a descriptor: the default", sled, {board}, 50.0f},
        {"no descriptors at all", sled, {}, 50.0f},
        {"the mount's descriptor", sled, {board, sledDescriptor}, 120.0f},
        {"a skier that is not mounted: always the default", Player::current, {sledDescriptor}, 50.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The entry is shared by the cases and only its list of mount descriptors is replaced. An
        // empty list has to lead to the default just as a list without the right mount does.
        entry->mountDescriptors = ArrayOf<StuntContactMountDescriptor>(c.descriptors);
        SetMultiplier(1, 1, 1);
        Player::BrokeThrough.Raise(c.player, contact);
        ASSERT_EQ(1u, m_Scores.size());
        EXPECT_EQ(c.points, m_Scores[0].points);
        if (c.points == 50.0f)
        {
            EXPECT_EQ(defaultName, m_Scores[0].name);
        }
    }
}

TEST_F(StuntRunTest, AMountedSkierMeetsAnActionsRequiredNameByItsVariantOrItsMountName)
{
    auto* action = DetectorOf<Stunt_Action>();
    ASSERT_NE(action, nullptr);
    // The two names differ from each other and from the third one tried below, so each case can be
    // met by one field at most.
    PlayerSkierMounted* mounted = NewMounted("A", "B");
    struct Case
    {
        const char* requiredName;
        bool scores;
    };
    for (const Case& c : {Case{"B", true}, Case{"A", true}, Case{"C", false}})
    {
        SCOPED_TRACE(c.requiredName);
        StuntActionEntry* entry = StuntActionEntry::Create();
        entry->action = 5;
        entry->requiredName = flowtext::Str(c.requiredName);
        action->entries = ArrayOf<StuntActionEntry>({entry});
        SetMultiplier(1, 1, 1);
        Pickup::Collected.Raise(mounted, 5);
        EXPECT_EQ(c.scores ? 1u : 0u, m_Scores.size());
    }
}

TEST_F(StuntRunTest, AFormChangeScoresTheVariantOfWhereItHappenedAndWhetherTheOldFormWasMounted)
{
    auto* changes = DetectorOf<Stunt_FormChange>();
    ASSERT_NE(changes, nullptr);
    auto* glider = NewQuietBehaviour<Player>("Glider");
    StuntFormChangeEntry* entry = StuntFormChangeEntry::Create();
    // The entry is looked up by the new form's key, and an entry for another form stands before it
    // in the list.
    entry->formName = glider->GetFormKey();
    // Four different values, one for each variant, so the points show which variant was chosen.
    entry->ground->points = 10.0f;
    entry->mountedGround->points = 20.0f;
    entry->air->points = 30.0f;
    entry->mountedAir->points = 40.0f;
    StuntFormChangeEntry* elsewhere = StuntFormChangeEntry::Create();
    elsewhere->formName = flowtext::Str("no such form");
    changes->entries = ArrayOf<StuntFormChangeEntry>({elsewhere, entry});
    struct Case
    {
        const char* what;
        // The old form decides whether the change counts as mounted. The ground counts if either
        // the old or the new form touches it, so a change is in the air only when both flags are
        // false.
        bool mounted, oldGrounded, newGrounded;
        float points;
    };
    const Case cases[] = {
        // The mounted-on-the-ground variant, even though the new form is in the air.
        {"a grounded mounted skier", true, true, false, 20.0f},
        {"a mounted skier in the air landing as the new form", true, false, true, 20.0f},
        {"a mounted skier in the air", true, false, false, 40.0f},
        {"a skier in the air", false, false, false, 30.0f},
        {"a grounded skier", false, true, false, 10.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cast gives both branches of the conditional a common type, since a mounted skier
        // pointer and a plain skier pointer do not convert to each other here.
        Player* old = c.mounted ? static_cast<Player*>(NewMounted("Skier", "Sled", c.oldGrounded))
                                : NewQuietBehaviour<PlayerSkier>("Skier");
        // NewMounted has already given its skier a motor, so only the plain skier still needs one.
        if (!c.mounted)
            GiveMotor(old, c.oldGrounded);
        // The glider is reused by all the cases. Its motor from the previous case is destroyed at
        // once and not at the end of the frame, so that the object has just the one motor added
        // next.
        if (glider->motor != nullptr)
            ZorvaEngine::Object::DestroyImmediate(glider->motor);
        GiveMotor(glider, c.newGrounded);
        SetMultiplier(1, 1, 1);
        Player::Transformed.Raise(old, glider);
        ASSERT_EQ(1u, m_Scores.size());
        EXPECT_EQ(c.points, m_Scores[0].points);
    }
    SetMultiplier(1, 1, 1);
    // The same change the other way round: the level's skier is the new form now, and no entry
    // names it.
    Player::Transformed.Raise(glider, Player::current);
    EXPECT_TRUE(m_Scores.empty()) << "no entry for the new form";
}

TEST_F(StuntRunTest, AStepLoweredToZeroByTheBoosterKeepsTheMultiplierWhileStuntsStillScore)
{
    SetMultiplier(1, 5, 1);
    // The change is added to the step, not set: 1 - 1 = 0.
    m_Tracker->AddMultiplierStep(-1);
    EXPECT_EQ(0, m_Tracker->MultiplierStep);
    const float before = m_Manager->score;
    m_Tracker->AddStunt(100.0f, flowtext::Str("Trick"));
    m_Tracker->AddStunt(100.0f, flowtext::Str("Trick"));
    ASSERT_EQ(2u, m_Scores.size());
    EXPECT_EQ(1, m_Scores[0].multiplier);
    EXPECT_EQ(1, m_Scores[1].multiplier);
    // Both stunts count at multiplier 1, so the score gains 100 + 100.
    EXPECT_FLOAT_EQ(before + 200.0f, m_Manager->score);
    // Below the cap the raise is made, by nothing, and told with the unchanged value.
    EXPECT_EQ((std::vector<int32_t>{1, 1}), m_Multipliers);

    // The booster through the link: its start brings the step back, its end lowers it again.
    ClearRecords();
    // The link reaches the same tracker without holding a pointer to it. With the step back at 1
    // the next stunt raises the multiplier from 1 to 2, and after the step is lowered again the
    // stunt that follows still scores with 2.
    StuntLink::AddMultiplierStep(+1);
    EXPECT_EQ(1, m_Tracker->MultiplierStep);
    m_Tracker->AddStunt(100.0f, flowtext::Str("Trick"));
    StuntLink::AddMultiplierStep(-1);
    m_Tracker->AddStunt(100.0f, flowtext::Str("Trick"));
    ASSERT_EQ(2u, m_Scores.size());
    EXPECT_EQ(2, m_Scores[0].multiplier);
    EXPECT_EQ(2, m_Scores[1].multiplier) << "kept where it was";
    EXPECT_EQ((std::vector<int32_t>{2, 2}), m_Multipliers);
    // Leaves the step at 1, where the test found it.
    StuntLink::AddMultiplierStep(+1);
    EXPECT_EQ(1, m_Tracker->MultiplierStep);
}

TEST_F(StuntRunTest, WithoutAGameManagerOrACurrentPlayerEveryStepThatNeedsThemDoesNothing)
{
    // (a) No game manager: stunts score nothing, the multiplier is still reset, and doors count for nothing.
    PlayerSkierMounted* sled = NewMounted("Skier", "Sled");
    auto* doors = DetectorOf<Stunt_PassThroughDoor>();
    StuntDoorMountDescriptor* descriptor = StuntDoorMountDescriptor::Create();
    descriptor->mountName = flowtext::Str("Sled");
    doors->descriptors = ArrayOf<StuntDoorMountDescriptor>({descriptor});
    int passed = 0;
    Stunt_PassThroughDoor::Passed.Add([&](Player*, StuntDoorMountDescriptor*) { ++passed; });
    m_Manager->distance = 50.0f;
    const float scoreBefore = m_Manager->score;
    SetMultiplier(3, 5, 1);
    // Only the static pointer is cleared. The manager object lives on with its handlers, so
    // anything that still reached it would show up in the records.
    SlopeGameManager::Instance = nullptr;
    m_Tracker->AddStunt(100.0f, flowtext::Str("Trick"));
    DoorTrigger::Entered.Raise(sled, nullptr);
    EXPECT_EQ(0, passed) << "no manager, no run distance: the door is not passed";
    // The tracker's own part of the reset needs no manager: the value falls from 3 to 1 and the
    // event is raised. The notice is the manager's and stays away.
    m_Tracker->ResetMultiplier();
    EXPECT_EQ(1, m_Tracker->Multiplier);
    EXPECT_EQ(1, m_Multipliers.back());
    EXPECT_EQ(0, m_Notices);
    SlopeGameManager::Instance = m_Manager;
    EXPECT_TRUE(m_Scores.empty());
    EXPECT_EQ(scoreBefore, m_Manager->score);
    // The same event with the same sled and distance as before. It now counts, which proves that
    // the missing manager alone was the reason for the 0 above.
    DoorTrigger::Entered.Raise(sled, nullptr);
    EXPECT_EQ(1, passed) << "with the manager back the door counts";

    // (b) No current player: the detectors that follow it every frame skip it.
    Player* skier = Player::current;
    Player::current = nullptr;
    // Called directly and not through a frame, so the other behaviours of the level do not run
    // without a current player. There is no value to check: the test passes if both calls return.
    DetectorOf<Stunt_ChargePower>()->Update();
    DetectorOf<Stunt_NearMiss>()->Update();
    // Put back so that the level has its current player again before it is taken down.
    Player::current = skier;
}

TEST_F(StuntRunTest, AnEnabledTrackerListensOnceThroughEveryDetectorAndADisabledOneNotAtAll)
{
    Player* skier = Player::current;
    // Handlers on the events the detectors and the tracker listen to.
    const std::vector<std::pair<const char*, std::function<size_t()>>> events = {
        {"Pickup.Collected", [] { return Pickup::Collected.HandlerCount(); }},
        {"Player.AttachmentAdded", [] { return Player::AttachmentAdded.HandlerCount(); }},
        {"Player.TimedFormStarted", [] { return Player::TimedFormStarted.HandlerCount(); }},
        {"Player.BrokeThrough", [] { return Player::BrokeThrough.HandlerCount(); }},
        {"Player.Transformed", [] { return Player::Transformed.HandlerCount(); }},
        {"DoorTrigger.Entered", [] { return DoorTrigger::Entered.HandlerCount(); }},
        {"Player.FlipCompleted", [] { return Player::FlipCompleted.HandlerCount(); }},
        {"Player.Dismounted", [] { return Player::Dismounted.HandlerCount(); }},
        {"Player.HazardHit", [] { return Player::HazardHit.HandlerCount(); }},
        {"PlayerSnowball.SpunOut", [] { return PlayerSnowball::SpunOut.HandlerCount(); }},
        {"PlayerSnowball.Broke", [] { return PlayerSnowball::Broke.HandlerCount(); }},
        {"EffectTrigger.Triggered", [] { return EffectTrigger::Triggered.HandlerCount(); }},
        {"PlayerInteractionTrigger.Interacted", [] { return PlayerInteractionTrigger::Interacted.HandlerCount(); }},
        {"Player.Landed", [] { return Player::Landed.HandlerCount(); }},
        {"Player.FormChanged", [] { return Player::FormChanged.HandlerCount(); }},
        {"Collectable.Collected", [] { return Collectable::Collected.HandlerCount(); }},
    };
    // The counts with the tracker enabled are the measure for everything below. They may include
    // handlers of other objects in the level, so the disabled state is checked as fewer than
    // before and not as zero.
    std::vector<size_t> enabled;
    for (const auto& [name, count] : events)
        enabled.push_back(count());

    StuntActionEntry* entry = StuntActionEntry::Create();
    entry->action = 3;
    DetectorOf<Stunt_Action>()->entries = ArrayOf<StuntActionEntry>({entry});
    // Three stunts when the detectors listen: the timed form, the pickup, and the flip together
    // with its landing. The flip alone scores nothing, as the skier is not the acrobat.
    auto raiseAll = [&]
    {
        Player::TimedFormStarted.Raise(skier, 1.0f);
        Pickup::Collected.Raise(skier, 3);
        Player::FlipCompleted.Raise(skier);
        Player::Landed.Raise(skier);
    };
    ZorvaEngine::GameObject* trackerObject = m_Tracker->get_gameObject();
    // Switching off the parent object also switches off the detectors under it, and each has to
    // give back its handlers.
    trackerObject->SetActive(false);
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_LT(events[i].second(), enabled[i]) << events[i].first << ": the disabled detectors let go";
    SetMultiplier(1, 1, 1);
    raiseAll();
    EXPECT_TRUE(m_Scores.empty());

    // Enabled again (and once more, off and on): every handler is back exactly once, every stunt scores once.
    trackerObject->SetActive(true);
    // The extra round of off and on would expose a handler that is added on each start but not
    // removed: its count would be higher than at the beginning.
    trackerObject->SetActive(false);
    trackerObject->SetActive(true);
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(enabled[i], events[i].second()) << events[i].first;
    SetMultiplier(1, 1, 1);
    raiseAll();
    // The names follow the order of the events in raiseAll. A detector that listened twice would
    // show its name twice.
    EXPECT_EQ((std::vector<std::string>{"Quick Change", "Bonus Grab", "Flip"}), Names());
}

TEST_F(StuntRunTest, SnowballsInteractionTriggersHazardsAndAttachmentsScoreTheirMatchingRecords)
{
    Player* skier = Player::current;
    auto* snowball = NewQuietBehaviour<PlayerSnowball>("Snowball");
    snowball->formKey = flowtext::Str("Big Ball");
    StuntSnowballEntry* ball = StuntSnowballEntry::Create();
    ball->snowballName = flowtext::Str("Big Ball");
    ball->points = 300.0f;
    StuntSnowballEntry* small = StuntSnowballEntry::Create();
    small->snowballName = flowtext::Str("Small Ball");
    // The entry for another snowball comes first, so the match has to be made by name.
    DetectorOf<Stunt_Snowball>()->entries = ArrayOf<StuntSnowballEntry>({small, ball});

    auto* booth = NewQuietBehaviour<PlayerInteractionTrigger>("Booth");
    booth->label = flowtext::Str("costume");
    StuntInteractionTriggerEntry* costume = StuntInteractionTriggerEntry::Create();
    costume->triggerName = flowtext::Str("costume");
    costume->points = 60.0f;
    StuntInteractionTriggerEntry* again = StuntInteractionTriggerEntry::Create();
    again->triggerName = flowtext::Str("costume");
    again->points = 5.0f;
    // The entry in the middle has no trigger name and must not score for the booth.
    DetectorOf<Stunt_InteractionTrigger>()->entries =
        ArrayOf<StuntInteractionTriggerEntry>({costume, StuntInteractionTriggerEntry::Create(), again});

    auto* rock = NewQuietBehaviour<Hazard>("Rock");
    rock->kind = flowtext::Str("rock");
    StuntHazardHitEntry* shrug = StuntHazardHitEntry::Create();
    shrug->hazardName = flowtext::Str("rock");
    shrug->points = 80.0f;
    DetectorOf<Stunt_HazardHit>()->entries = ArrayOf<StuntHazardHitEntry>({shrug});
    auto* armoured = NewQuietBehaviour<Player>("Armoured");
    // An attach point named as the hazard's object.
    armoured->attachNodes = ArrayOf<AttachNodeRef>({NewQuietBehaviour<Attachment>("Rock")});

    auto* helmet = NewQuietBehaviour<Attachment>("Helmet");
    helmet->attachmentName = flowtext::Str("helmet");
    StuntAttachmentEntry* first = StuntAttachmentEntry::Create();
    first->attachmentName = flowtext::Str("helmet");
    first->points = 90.0f;
    StuntAttachmentEntry* second = StuntAttachmentEntry::Create();
    // The same name as the first entry, but with the default points. For attachments only the
    // first match scores, so the expected list holds the 90 alone.
    second->attachmentName = flowtext::Str("helmet");
    DetectorOf<Stunt_Attachment>()->entries = ArrayOf<StuntAttachmentEntry>({first, second});

    struct Case
    {
        const char* what;
        // Each case brings its own function, since some have to change the objects before the
        // event is raised. The objects are captured by reference and shared, so a change that is
        // not undone carries over to the cases after it.
        std::function<void()> raise;
        std::vector<float> points;
    };
    const Case cases[] = {
        {"a snowball spins out", [&] { PlayerSnowball::SpunOut.Raise(snowball, skier); }, {300.0f}},
        {"a snowball breaks", [&] { PlayerSnowball::Broke.Raise(snowball, skier); }, {300.0f}},
        {"a snowball of no entry",
         [&]
         {
             // The ball is renamed for this one event and gets its name back afterwards, since it
             // is shared with the other cases.
             snowball->formKey = flowtext::Str("Other Ball");
             PlayerSnowball::Broke.Raise(snowball, skier);
             snowball->formKey = flowtext::Str("Big Ball");
         },
         {}},
        {"every entry of the trigger, in order",
         [&] { PlayerInteractionTrigger::Interacted.Raise(booth, skier); },
         {60.0f, 5.0f}},
        {"a protected player shrugs a hazard off",
         [&]
         {
             armoured->alwaysProtected = true;
             Player::HazardHit.Raise(skier, armoured, rock);
         },
         {80.0f}},
        {"an unprotected one does not",
         [&]
         {
             // Protection can come from the flag or from a running timer, so both are cleared to
             // make the player unprotected.
             armoured->alwaysProtected = false;
             armoured->protectionTimer = 0.0f;
             Player::HazardHit.Raise(skier, armoured, rock);
         },
         {}},
        {"with the attachment flag an attach point named as the hazard counts",
         [&]
         {
             // The flag stays set for the case after this one as well. The player is still
             // unprotected from the case before, so the 80 points can only come from the attach
             // point that bears the name of the rock's object.
             shrug->useAttachment = true;
             Player::HazardHit.Raise(skier, armoured, rock);
         },
         {80.0f}},
        {"with the flag protection alone does not",
         [&]
         {
             // A hazard of the entry's kind whose object no attach point names.
             auto* stone = NewQuietBehaviour<Hazard>("Stone");
             stone->kind = flowtext::Str("rock");
             // The player is protected here and the hazard is of the right kind, which would have
             // scored without the attachment flag. With the flag set, only the attach point's name
             // counts.
             armoured->alwaysProtected = true;
             Player::HazardHit.Raise(skier, armoured, stone);
             armoured->alwaysProtected = false;
         },
         {}},
        {"the first attachment entry of the name", [&] { Player::AttachmentAdded.Raise(skier, helmet); }, {90.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetMultiplier(1, 1, 1);
        c.raise();
        std::vector<float> points;
        for (const ScoredStunt& scored : m_Scores)
            points.push_back(scored.points);
        // Comparing the whole lists checks the number of stunts, their points and their order
        // together, and an empty list stands for no stunt at all.
        EXPECT_EQ(c.points, points);
    }
}
