// The player interaction trigger in the player loop: the form change by variant, its cooldown and gifts, the
// crash and fallback outcomes, the extra attachments of the theme and the trigger's two events.

#include "Game/Flow/ThemeItems.h"
#include "Game/World/DoorTrigger.h"
#include "Game/World/PlayerInteractionTrigger.h"
#include "Tests/Game/World/Objects/WorldObjectTestSupport.h"

#include <utility>

namespace
{
// Brings a player and a trigger together in the player loop and checks the outcome: which form the
// player takes, what is attached to it, whether the trigger stays in play and which events were
// raised. What a trigger does follows from the records a test fills in, for a form change, gifts,
// a crash or a fallback. Time since the trigger was enabled matters too, so several tests keep the
// two apart for some frames before the touch. Setup listens to both trigger events and gathers
// them in two lists that the tests read at the end.
class InteractionTriggerTest : public WorldObjectTest
{
  protected:
    void SetUp() override
    {
        WorldObjectTest::SetUp();
        // A fatal failure in the base setup ends just that function, so it is checked here before
        // anything else relies on the world.
        if (HasFatalFailure())
            return;
        PlayerInteractionTrigger::Interacted.Add([this](PlayerInteractionTrigger*, Player* p)
                                                 { m_Interacted.push_back(p); });
        // The trigger is kept with the player, so a test can tell which trigger reported the
        // crash.
        PlayerInteractionTrigger::Crashed.Add([this](PlayerInteractionTrigger* t, Player* p)
                                              { m_Crashed.emplace_back(t, p); });
    }
    // A player that may use "ride" triggers at once (no spawn protection), with one attach point for kind 1.
    ProbeForm* PlaceRider(Vector3 at)
    {
        return PlacePlayer("Rider", at, PlayerType::Main,
                           [](ProbeForm& p)
                           {
                               p.spawnProtectionTime = 0.0f;
                               p.interactionTags = Texts({"ride"});
                               // The mask holds one bit per kind: 1 << 1 accepts kind 1, the kind
                               // this file's attachments are made with.
                               p.attachNodes = Nodes({NewNode(&p, "Hands", 1 << 1), NewNode(&p, "Back", 1 << 1)});
                           });
    }
    // A trigger of its own object (active at once), whose records the caller fills.
    PlayerInteractionTrigger* NewTrigger(Vector3 at, const std::function<void(PlayerInteractionTrigger&)>& fill)
    {
        ZorvaEngine::GameObject* object = NewObject("Sled Stand");
        object->get_transform()->set_position(at);
        // The object is already active, so the component is added to a live object and fill runs
        // afterwards. Values that the trigger reads at its start must therefore be set here,
        // before the next frame.
        auto* trigger = object->AddComponent<PlayerInteractionTrigger>();
        fill(*trigger);
        return trigger;
    }
    ZorvaEngine::GameObject* FormPrefab(const char* name) { return NewForm<ProbeForm>(name)->get_gameObject(); }

    std::vector<Player*> m_Interacted;
    std::vector<std::pair<PlayerInteractionTrigger*, Player*>> m_Crashed;
};
} // namespace

TEST_F(InteractionTriggerTest, TheVariantPicksTheFormAndSoundListAndAnyOtherIndexPicksTheFirst)
{
    // Forms and sound lists share an index, so one expected number checks both choices in the
    // table below.
    ZorvaEngine::GameObject* forms[3] = {FormPrefab("Sled"), FormPrefab("Sled Blue"), FormPrefab("Sled Gold")};
    scripthost::ArrayOf<Sound*>* sounds[3] = {Sounds({NewSound("Whee")}), Sounds({NewSound("Whee Blue")}),
                                              Sounds({NewSound("Whee Gold")})};
    // Made 40 units away, so the rider placed near 0 later does not touch it until the trigger is
    // moved there.
    PlayerInteractionTrigger* trigger = NewTrigger(OnGround(40.0f),
                                                   [&](PlayerInteractionTrigger& t)
                                                   {
                                                       t.interaction->formPrefab = forms[0];
                                                       t.interaction->formPrefabVariant1 = forms[1];
                                                       t.interaction->formPrefabVariant2 = forms[2];
                                                       t.interaction->formSounds = sounds[0];
                                                       t.interaction->formSoundsVariant1 = sounds[1];
                                                       t.interaction->formSoundsVariant2 = sounds[2];
                                                   });
    // The variant is the current theme's kind.
    auto* theme = NewBehaviour<ThemeItem>("Sled Colours");
    ThemeItem::Current = theme;
    ASSERT_EQ(theme, ThemeItem::Live());
    const struct
    {
        // Just 1 and 2 have variants of their own; 0, 3, 7 and even -1 must give the first entry.
        int32_t index;
        int expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {7, 0}, {-1, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        theme->themeKind = c.index;
        // VariantForm returns the form and hands back the matching sound list through this
        // argument.
        scripthost::ArrayOf<Sound*>* chosen = nullptr;
        EXPECT_EQ(forms[c.expected], trigger->VariantForm(chosen));
        EXPECT_EQ(sounds[c.expected], chosen);
    }

    // Index 3 through a whole interaction: the rider becomes the first form, and the trigger leaves play.
    theme->themeKind = 3;
    PlaceRider(OnGround(0.2f));
    RunFor(1.1, 0.05);
    // Guards the setup: inside the cooldown the touch would change no form, and the checks below
    // would fail for the wrong reason.
    ASSERT_GE(ZorvaEngine::Time::get_time() - trigger->enableTime, trigger->interaction->cooldown);
    // Here the trigger moves to the waiting rider, which counts as an entry just as a moving
    // player does.
    trigger->get_transform()->set_position(OnGround(0.0f));
    Frame(0.05);
    // The change of form replaces the current player, so the result is read from Player::current
    // and not from the rider placed above.
    ASSERT_TRUE(IsLive(Player::current));
    EXPECT_EQ("Sled", NameOf(Player::current->get_gameObject()));
    EXPECT_FALSE(IsLive(trigger)) << "a plain object leaves the pool destroyed";
    EXPECT_FALSE(m_Interacted.empty());
    EXPECT_TRUE(m_Crashed.empty()) << "only a crash raises Crashed";
}

TEST_F(InteractionTriggerTest, WithinTheCooldownATouchTransformsNothingButMayStillGiveAGift)
{
    Attachment* bell = NewAttachment("Bell", 1);
    ProbeForm* rider = PlaceRider(OnGround(10.0f));
    PlayerInteractionTrigger* trigger = NewTrigger(OnGround(0.0f),
                                                   [&](PlayerInteractionTrigger& t)
                                                   {
                                                       t.interaction->formPrefab = FormPrefab("Sled");
                                                       t.gifts->first = bell;
                                                   });
    // The rider is still 10 units away in this frame, so the entry comes in the next one, about
    // 0.1 s after the trigger was made.
    Frame(0.05);
    MoveTo(rider, OnGround(0.3f));
    Frame(0.05);
    // The default cooldown has to be longer than the time run so far, or the touch would not test
    // the cooldown.
    ASSERT_LT(ZorvaEngine::Time::get_time() - trigger->enableTime, trigger->interaction->cooldown);
    EXPECT_EQ(rider, Player::current) << "not transformed";
    EXPECT_TRUE(rider->HasAttachmentNamed(flowtext::Str("Bell"))) << "the gift is given";
    EXPECT_FALSE(IsLive(trigger)) << "and the trigger leaves play";
    EXPECT_EQ(std::vector<Player*>{rider}, m_Interacted);
}

TEST_F(InteractionTriggerTest, ACrashingPlayerWithoutACrashPrefabGivesTheTriggersOwnMotorTheCrashVelocity)
{
    ProbeForm* rider = PlacePlayer("Rider", OnGround(10.0f));
    Sound* crunch = NewSound("Crunch");
    PlayerInteractionTrigger* trigger = NewTrigger(OnGround(0.0f),
                                                   [&](PlayerInteractionTrigger& t)
                                                   {
                                                       // The motor must be on the object before the first
                                                       // frame, because the trigger looks for it at its
                                                       // start.
                                                       auto* motor = t.get_gameObject()->AddComponent<CircleCollider>();
                                                       motor->gravity = 0.0f;
                                                       t.crash->crashForms = Texts({"snowball", "player"});
                                                       // With no delay the crash can happen on the first
                                                       // touch.
                                                       t.crash->crashDelay = 0.0f;
                                                       t.crash->crashVelocity = Vector3(3.0f, 4.0f, 0.0f);
                                                       t.crash->crashSound = crunch;
                                                   });
    Frame(0.05);
    ASSERT_NE(trigger->referenceMotor, nullptr) << "found at start";
    // Once disabled, the motor no longer moves the trigger, so the velocity read below is the one
    // the crash gave it.
    trigger->referenceMotor->set_enabled(false);
    MoveTo(rider, OnGround(0.3f));
    Frame(0.05);
    ASSERT_EQ(1u, m_Crashed.size());
    EXPECT_EQ(trigger, m_Crashed[0].first);
    EXPECT_EQ(rider, m_Crashed[0].second);
    EXPECT_FLOAT_EQ(3.0f, trigger->referenceMotor->velocity.x);
    EXPECT_FLOAT_EQ(4.0f, trigger->referenceMotor->velocity.y);
    EXPECT_TRUE(IsLive(trigger) && trigger->get_gameObject()->get_activeSelf()) << "the trigger stays in play";
    // A crash is also an interaction, so both events are raised for the one touch.
    EXPECT_EQ(1u, m_Interacted.size());
}

TEST_F(InteractionTriggerTest, APassingPlayerLeavesTheFallbackOnceItsDelayHasPassed)
{
    ProbeForm* rider = PlacePlayer("Rider", OnGround(10.0f));
    ZorvaEngine::GameObject* tracks = NewObject("Tracks");
    std::vector<std::string> spawned;
    // The handler refers to a local list, so its token is kept and the handler is removed before
    // the test ends.
    const auto token = ObjectPool::spawned.Add([&](ZorvaEngine::GameObject* o) { spawned.push_back(NameOf(o)); });
    PlayerInteractionTrigger* trigger = NewTrigger(OnGround(0.0f),
                                                   [&](PlayerInteractionTrigger& t)
                                                   {
                                                       t.fallback->fallbackPrefab = tracks;
                                                       t.fallback->fallbackDelay = 0.5f;
                                                       t.fallback->deactivateAfterFallback = true;
                                                   });
    Frame(0.05);
    MoveTo(rider, OnGround(0.3f));
    Frame(0.05);
    // This first entry comes about 0.1 s after the trigger was made, short of the 0.5 s delay.
    EXPECT_EQ(0u, std::count(spawned.begin(), spawned.end(), "Tracks")) << "before the delay";
    // The player has to leave first, since staying inside gives no new entry. By the second entry
    // about 0.65 s have run in all, and the fallback appears.
    MoveTo(rider, OnGround(10.0f));
    RunFor(0.5, 0.05);
    MoveTo(rider, OnGround(0.3f));
    Frame(0.05);
    EXPECT_EQ(1u, std::count(spawned.begin(), spawned.end(), "Tracks"));
    EXPECT_FALSE(trigger->get_gameObject()->get_activeSelf());
    EXPECT_EQ(2u, m_Interacted.size()) << "every entry is an interaction";
    ObjectPool::spawned.Remove(token);
}

TEST_F(InteractionTriggerTest, TheNewFormGetsTheGiftAndTheThemesExtrasEvenWhenOneEntryIsDrawnTwice)
{
    Attachment* scarf = NewAttachment("Scarf", 1);
    Attachment* bell = NewAttachment("Bell", 1);
    auto* theme = NewBehaviour<ThemeItem>("Winter Theme");
    // The theme has a single entry and two extras are asked for, so both draws must give the
    // scarf.
    theme->attachmentPrefabs = ArrayOf<ZorvaEngine::GameObject>({scarf->get_gameObject()});
    ThemeItem::Current = theme;
    ProbeForm* sled = NewForm<ProbeForm>(
        "Sled",
        [](ProbeForm& p) {
            // Three points take exactly one gift and two extras; with fewer, the count of scarves
            // would depend on which came first.
            p.attachNodes =
                Nodes({NewNode(&p, "Seat", 1 << 1), NewNode(&p, "Rail", 1 << 1), NewNode(&p, "Hook", 1 << 1)});
        });
    ZorvaEngine::GameObject* piece = NewObject("Stand Planks");
    auto* breakable = piece->AddComponent<BreakablePiece>();
    ZorvaEngine::GameObject* broken = NewObject("Broken Stand");
    breakable->replacementPrefab = broken;
    std::vector<std::string> spawned;
    const auto token = ObjectPool::spawned.Add([&](ZorvaEngine::GameObject* o) { spawned.push_back(NameOf(o)); });
    NewTrigger(OnGround(0.0f),
               [&](PlayerInteractionTrigger& t)
               {
                   t.interaction->formPrefab = sled->get_gameObject();
                   t.interaction->giftAttachment = bell;
                   t.interaction->extraAttachments = 2;
                   // Without a cooldown the touch in the very first frame already changes the
                   // form.
                   t.interaction->cooldown = 0.0f;
                   t.breakablePiece = breakable;
               });
    PlaceRider(OnGround(0.2f));
    Frame(0.05);
    ASSERT_TRUE(IsLive(Player::current));
    ASSERT_EQ("Sled", NameOf(Player::current->get_gameObject()));
    int scarves = 0;
    int bells = 0;
    for (int32_t i = 0; i < Player::current->attachNodes->GetLength(); ++i)
        if (auto* node = dynamic_cast<AttachNode*>((*Player::current->attachNodes)[i]); IsLive(node->GetAttached()))
        {
            // Attached objects are matched through Equals and not by address, and empty points are
            // skipped beforehand.
            scarves += node->GetAttached()->Equals(scarf) ? 1 : 0;
            bells += node->GetAttached()->Equals(bell) ? 1 : 0;
        }
    EXPECT_EQ(1, bells) << "the gift";
    EXPECT_EQ(2, scarves) << "the one entry offered twice fills two points";
    // Because the trigger has a breakable piece, ending its use replaces that piece, which spawns
    // the broken stand once.
    EXPECT_EQ(1u, std::count(spawned.begin(), spawned.end(), "Broken Stand")) << "finished through its piece";
    ObjectPool::spawned.Remove(token);
}
