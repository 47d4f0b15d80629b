/*
 * Lays out a call path from game code to a social service and the objects that travel along it.
 * SocialFacade asks ActiveSocialPlatform for the provider and speaks to it through
 * ISocialProvider. Results come back through typed callback objects or are stored in the data
 * objects, whose setters are mostly absent from the interfaces. Game code therefore reads through
 * an interface, while code that holds the concrete class fills the object in. A request made on a
 * data object takes its parameters from that object's fields, so these have to be set before the
 * call.
 */
#pragma once
// The script-side social API: the static facade ZorvaEngine.SocialFacade, the holder of the active provider,
// the provider and data interfaces, and the plain data classes for players, achievements, achievement
// descriptions, scores and score boards (namespace ZorvaEngine.SocialPlatforms). The only provider is
// GameCenterPlatform (GameCenterPlatformAPI.h); there is no way to install another one.
//
// Interfaces are C++ abstract classes that the data classes implement next to their script-object base, so
// game code calls them as ordinary virtual members. Callbacks are delegate objects of the host (a function
// and its target object, which the collector traces through the delegate).

#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <cstdint>
#include <string>

namespace ZorvaEngine
{
// A declaration is enough because the classes here only hold and pass pointers to textures.
class Texture2D;

namespace SocialPlatforms
{
using scripthost::ManagedArray;
using scripthost::ManagedObject;
using scripthost::ManagedString;

// The numbers are written out and the type is 32 bits wide, so a scope can cross to script as a
// plain integer. Reordering the names must not change the values.
enum class ScoreBoardPlayerScope : int32_t
{
    Global = 0,
    FriendsOnly = 1,
};

// A board starts with AllTime, not with the value 0.
enum class ScoreBoardTimeScope : int32_t
{
    Today = 0,
    Week = 1,
    AllTime = 2,
};

// A presence code; every profile made here carries kPlayerPresenceDefault and nothing reads it but the text.
enum class PlayerPresence : int32_t
{
};
// The enum has no named values; its fixed underlying type is what allows the braces to make one
// from 3. A value-initialized presence is 0 and thus differs from this default.
inline constexpr PlayerPresence kPlayerPresenceDefault = PlayerPresence{3};

// First rank (1-based, as the game network counts) and the number of ranks.
struct Range
{
    // The last rank is from + count - 1: from 11 with count 10 covers ranks 11 to 20. The defaults
    // describe an empty range, and 0 is not a valid first rank.
    int32_t from = 0;
    int32_t count = 0;
};

// A date and time as the host's base library keeps it: 100-nanosecond ticks since 0001-01-01 00:00 and a kind
// (0 unspecified, 1 UTC, 2 local).
struct ScriptDateTime
{
    // One tick is 100 ns, so 10,000,000 make a second. The epoch constant below is 719,162 days
    // times 86,400 seconds times this number. Products with it need 64 bits: 86,400 seconds are
    // already 864,000,000,000 ticks.
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    // 1970-01-01 00:00.
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    // A default value is the minimum date, 0001-01-01, which a record shows when it has never been
    // reported.
    int64_t ticks = 0;
    // A label next to the ticks, not an offset: changing it does not move the time.
    int32_t kind = 0;

    // 1970-01-01 00:00:00 (kind unspecified, no time-zone conversion) plus the seconds.
    static ScriptDateTime FromUnixSeconds(int32_t seconds);
    // The current local date and time (kind local).
    static ScriptDateTime Now();
    // "yyyy-MM-dd HH:mm:ss".
    std::string ToText() const;
};

// --- Callbacks ---------------------------------------------------------------------------------------------------
template <class Arg> class SocialCallback : public ManagedObject
{
  public:
    using Function = void (*)(ManagedObject* target, Arg value);
    // Must be called on an existing callback, because a null pointer to the callback itself is not
    // caught here. A callback without a function does nothing.
    void Invoke(Arg value)
    {
        if (m_Function != nullptr)
            m_Function(m_Target, value);
    }
    // A plain function pointer cannot capture anything, so whatever state the function needs has
    // to be reachable from the target.
    Function m_Function = nullptr;
    // Handed to the function as its first argument, also when it is null, so a function made
    // without a target must not use it.
    ManagedObject* m_Target = nullptr;

  protected:
    // Allocates on the host's heap with the script class of T, so the collector manages the
    // callback and nobody deletes it. It is protected so that callbacks are made through the
    // Create of a concrete class, where T and the function type agree.
    template <class T> static T* Make(Function function, ManagedObject* target)
    {
        T* callback = static_cast<T*>(scripthost::Heap::NewObject(&scripthost::ClassOf<T>()));
        callback->m_Function = function;
        callback->m_Target = target;
        return callback;
    }
};

// Callback of bool.
class BoolCallback : public SocialCallback<bool>
{
    // To the host the class is a delegate type, Action of Boolean, although its C++ base is
    // SocialCallback. The string is the full generic name, where `1 is the number of type
    // arguments.
    ZORVA_SCRIPT_CLASS(BoolCallback, scripthost::corlib::MulticastDelegate, "System", "Action`1[System.Boolean]")
  public:
    static BoolCallback* Create(Function function, ManagedObject* target = nullptr)
    {
        return Make<BoolCallback>(function, target);
    }
};

// Callbacks receiving an array of profiles, achievement descriptions, achievements or scores.
class UserProfilesCallback : public SocialCallback<ManagedArray*>
{
    // The element type is stated only in this name. In C++ the four array callbacks all receive a
    // ManagedArray pointer, so the compiler does not notice an array with the wrong elements;
    // keeping four classes at least stops one callback from being passed for another.
    ZORVA_SCRIPT_CLASS(UserProfilesCallback, scripthost::corlib::MulticastDelegate, "System",
                       "Action`1[ZorvaEngine.SocialPlatforms.IUserProfile[]]")
  public:
    static UserProfilesCallback* Create(Function function, ManagedObject* target = nullptr)
    {
        return Make<UserProfilesCallback>(function, target);
    }
};
class AchievementDescriptionsCallback : public SocialCallback<ManagedArray*>
{
    ZORVA_SCRIPT_CLASS(AchievementDescriptionsCallback, scripthost::corlib::MulticastDelegate, "System",
                       "Action`1[ZorvaEngine.SocialPlatforms.IAchievementDescription[]]")
  public:
    // The function has to treat the elements as achievement descriptions, not as achievements,
    // which have a callback class of their own.
    static AchievementDescriptionsCallback* Create(Function function, ManagedObject* target = nullptr)
    {
        return Make<AchievementDescriptionsCallback>(function, target);
    }
};
class AchievementsCallback : public SocialCallback<ManagedArray*>
{
    ZORVA_SCRIPT_CLASS(AchievementsCallback, scripthost::corlib::MulticastDelegate, "System",
                       "Action`1[ZorvaEngine.SocialPlatforms.IAchievement[]]")
  public:
    static AchievementsCallback* Create(Function function, ManagedObject* target = nullptr)
    {
        return Make<AchievementsCallback>(function, target);
    }
};
class ScoresCallback : public SocialCallback<ManagedArray*>
{
    ZORVA_SCRIPT_CLASS(ScoresCallback, scripthost::corlib::MulticastDelegate, "System",
                       "Action`1[ZorvaEngine.SocialPlatforms.IScore[]]")
  public:
    // Goes with the provider's LoadScores by board id; loading into a board object uses a
    // BoolCallback instead.
    static ScoresCallback* Create(Function function, ManagedObject* target = nullptr)
    {
        return Make<ScoresCallback>(function, target);
    }
};

// --- Interfaces --------------------------------------------------------------------------------------------------
class IUserProfile
{
  public:
    // The interface does not derive from ManagedObject. A pointer to it can hold a different
    // address than the script object, so going from one to the other takes a cast that adjusts the
    // pointer, not a reinterpretation.
    virtual ~IUserProfile() = default;
    virtual ManagedString* get_userName() = 0;
    virtual ManagedString* get_id() = 0;
    virtual bool get_isFriend() = 0;
    virtual PlayerPresence get_state() = 0;
    virtual Texture2D* get_image() = 0;
};

// The virtual base is essential. LocalPlayerProfile reaches IUserProfile through PlayerProfile and
// through this interface; sharing one base lets the getters of PlayerProfile serve both. With two
// separate bases the getters inherited here would stay pure and the class could not be
// instantiated. A virtual base also rules out static_cast from IUserProfile down to a derived
// class; dynamic_cast is needed.
class ILocalPlayer : public virtual IUserProfile
{
  public:
    virtual void Authenticate(BoolCallback* callback) = 0;
    virtual void LoadFriends(BoolCallback* callback) = 0;
    // IUserProfile elements.
    virtual ManagedArray* get_friends() = 0;
    // A state to be read; logging in is requested with Authenticate, whose outcome arrives in the
    // callback.
    virtual bool get_authenticated() = 0;
    virtual bool get_underage() = 0;
};

class IAchievement
{
  public:
    virtual ~IAchievement() = default;
    // Takes no id or progress, so both have to be set on the object beforehand.
    virtual void ReportProgress(BoolCallback* callback) = 0;
    virtual ManagedString* get_id() = 0;
    virtual void set_id(ManagedString* value) = 0;
    // 0 to 100.
    virtual double get_percentCompleted() = 0;
    virtual void set_percentCompleted(double value) = 0;
    // There is no setter for completion, visibility or date here: through the interface a caller
    // can change only the id and the percentage.
    virtual bool get_completed() = 0;
    virtual bool get_hidden() = 0;
    virtual ScriptDateTime get_lastReportedDate() = 0;
};

// The descriptive side of an achievement, without any progress of the player; it is matched to an
// IAchievement by id.
class IAchievementDescription
{
  public:
    virtual ~IAchievementDescription() = default;
    virtual ManagedString* get_id() = 0;
    virtual void set_id(ManagedString* value) = 0;
    virtual ManagedString* get_title() = 0;
    virtual Texture2D* get_image() = 0;
    virtual ManagedString* get_achievedDescription() = 0;
    virtual ManagedString* get_unachievedDescription() = 0;
    virtual bool get_hidden() = 0;
    virtual int32_t get_points() = 0;
};

class IScore
{
  public:
    virtual ~IScore() = default;
    // The board id and the value come from the object itself and must be set before the call.
    virtual void ReportScore(BoolCallback* callback) = 0;
    virtual ManagedString* get_leaderboardID() = 0;
    virtual void set_leaderboardID(ManagedString* value) = 0;
    virtual int64_t get_value() = 0;
    virtual void set_value(int64_t value) = 0;
    virtual ScriptDateTime get_date() = 0;
    // Text kept apart from the number, so it is not derived from get_value on each read.
    virtual ManagedString* get_formattedValue() = 0;
    virtual ManagedString* get_userID() = 0;
    virtual int32_t get_rank() = 0;
};

class IScoreBoard
{
  public:
    virtual ~IScoreBoard() = default;
    // Player ids (string array).
    virtual void SetUserFilter(ManagedArray* userIDs) = 0;
    // The query has no arguments: id, scopes, range and user filter are set on the board first.
    // The callback carries only a bool, and the scores are then read with get_scores.
    virtual void LoadScores(BoolCallback* callback) = 0;
    virtual bool get_loading() = 0;
    virtual ManagedString* get_id() = 0;
    virtual void set_id(ManagedString* value) = 0;
    virtual ScoreBoardPlayerScope get_userScope() = 0;
    virtual void set_userScope(ScoreBoardPlayerScope value) = 0;
    virtual Range get_range() = 0;
    virtual void set_range(Range value) = 0;
    virtual ScoreBoardTimeScope get_timeScope() = 0;
    virtual void set_timeScope(ScoreBoardTimeScope value) = 0;
    virtual IScore* get_localUserScore() = 0;
    // Read-only here; the concrete ScoreBoard has the setter.
    virtual uint32_t get_maxRange() = 0;
    // IScore elements.
    virtual ManagedArray* get_scores() = 0;
    virtual ManagedString* get_title() = 0;
};

// The provider's operations in slot order.
class ISocialProvider
{
  public:
    virtual ~ISocialProvider() = default;
    // The script host's slot order is mirrored by the declaration order, so new operations must
    // not be inserted between the existing ones.
    virtual ILocalPlayer* get_localPlayer() = 0;
    virtual void LoadUsers(ManagedArray* userIDs, UserProfilesCallback* callback) = 0;
    // Progress is a percentage like get_percentCompleted, so halfway is 50.0 and not 0.5.
    virtual void ReportProgress(ManagedString* achievementID, double progress, BoolCallback* callback) = 0;
    virtual void LoadAchievementDescriptions(AchievementDescriptionsCallback* callback) = 0;
    virtual void LoadAchievements(AchievementsCallback* callback) = 0;
    virtual IAchievement* CreateAchievement() = 0;
    // The value comes first and the board id second, the reverse of ScoreRecord::Create.
    virtual void ReportScore(int64_t score, ManagedString* board, BoolCallback* callback) = 0;
    virtual void LoadScores(ManagedString* leaderboardID, ScoresCallback* callback) = 0;
    virtual IScoreBoard* CreateScoreBoard() = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI() = 0;
    // The player is an explicit argument here, whereas ILocalPlayer::Authenticate is called on the
    // player. The same holds for LoadFriends.
    virtual void Authenticate(ILocalPlayer* user, BoolCallback* callback) = 0;
    virtual void LoadFriends(ILocalPlayer* user, BoolCallback* callback) = 0;
    // Overloads the LoadScores that takes a board id. That one delivers an array to its callback;
    // this one reports a bool, and the board object holds the query and receives the scores.
    virtual void LoadScores(IScoreBoard* board, BoolCallback* callback) = 0;
    virtual bool GetLoading(IScoreBoard* board) = 0;
};

// --- Placeholders ------------------------------------------------------------------------------------------------
inline constexpr const char* kPlaceholderUserName = "Uninitialized";
// Shared by PlayerProfile and ScoreRecord; the provider compares the local player's id against it.
inline constexpr const char* kPlaceholderUserID = "0";
// Differs from the other placeholders, so a test for an unset id must use the constant of the
// matching type.
inline constexpr const char* kPlaceholderAchievementID = "unknown";
// A new score board's id and title, and its local score's board id.
inline constexpr const char* kPlaceholderBoardText = "unknown_board";
// Between the values of the unlabelled text forms.
inline constexpr const char* kTextSeparator = " - ";

// --- Data classes ------------------------------------------------------------------------------------------------
class PlayerProfile : public ManagedObject, public virtual IUserProfile
{
    // The macro names the script-side base only. IUserProfile is a C++ base and does not appear in
    // it.
    ZORVA_SCRIPT_CLASS(PlayerProfile, scripthost::ManagedObject, "ZorvaEngine.SocialPlatforms", "PlayerProfile")
  public:
    // The placeholder name and id, not a friend, state 3, a new 32 x 32 texture.
    static PlayerProfile* Create();
    static PlayerProfile* Create(ManagedString* userName, ManagedString* id, bool isFriend, PlayerPresence state,
                                 Texture2D* image);
    // Separate from Create so that an object the host has already allocated can be initialized
    // too. Until one of the two has run, the fields hold the defaults given below, null strings
    // included.
    void Construct();
    void Construct(ManagedString* userName, ManagedString* id, bool isFriend, PlayerPresence state, Texture2D* image);

    // The getters return the stored pointer, not a copy, so callers share the object with the
    // profile.
    ManagedString* get_userName() override { return m_UserName; }
    ManagedString* get_id() override { return m_ID; }
    bool get_isFriend() override { return m_IsFriend; }
    PlayerPresence get_state() override { return m_State; }
    Texture2D* get_image() override { return m_Image; }
    // These setters are not virtual and not part of IUserProfile, so they need the concrete class.
    // There is none for the friend flag or the state, which are given at construction.
    void SetUserName(ManagedString* value) { m_UserName = value; }
    void SetUserID(ManagedString* value) { m_ID = value; }
    void SetImage(Texture2D* value) { m_Image = value; }
    ManagedString* ToString();
    static void DeclareScriptMembers(scripthost::ClassBuilder<PlayerProfile>& c);

    ManagedString* m_UserName = nullptr;
    ManagedString* m_ID = nullptr;
    Texture2D* m_Image = nullptr;
    bool m_IsFriend = false;
    // Zero until Construct has run, not kPlayerPresenceDefault.
    PlayerPresence m_State{};
};

// The profile of the player on this device: a PlayerProfile with a friends list and two login
// flags. It inherits the stored name, id and image, and fulfils ILocalPlayer with them.
class LocalPlayerProfile : public PlayerProfile, public ILocalPlayer
{
    ZORVA_SCRIPT_CLASS(LocalPlayerProfile, PlayerProfile, "ZorvaEngine.SocialPlatforms", "LocalPlayerProfile")
  public:
    static LocalPlayerProfile* Create();
    // Hides both Construct overloads of PlayerProfile, so the one with arguments is not found on
    // this class without qualification. Create is hidden in the same way.
    void Construct();

    void Authenticate(BoolCallback* callback) override;
    void LoadFriends(BoolCallback* callback) override;
    ManagedArray* get_friends() override { return m_Friends; }
    bool get_authenticated() override { return m_Authenticated; }
    bool get_underage() override { return m_Underage; }
    // Replaces the whole array, with nothing merged. The elements have to be IUserProfile objects,
    // since get_friends promises that.
    void SetFriendProfiles(ManagedArray* friends) { m_Friends = friends; }
    // Records an outcome only; setting the flag does not start a login.
    void SetAuthenticated(bool value) { m_Authenticated = value; }
    void SetUnderage(bool value) { m_Underage = value; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<LocalPlayerProfile>& c);

    // Null until an array is set, so a reader has to allow for a missing list as well as an empty
    // one.
    ManagedArray* m_Friends = nullptr;
    bool m_Authenticated = false;
    bool m_Underage = false;
};

class AchievementRecord : public ManagedObject, public IAchievement
{
    ZORVA_SCRIPT_CLASS(AchievementRecord, scripthost::ManagedObject, "ZorvaEngine.SocialPlatforms", "AchievementRecord")
  public:
    // The percentage and the completed flag are independent arguments; the caller has to pass a
    // consistent pair.
    static AchievementRecord* Create(ManagedString* id, double percentCompleted, bool completed, bool hidden,
                                     ScriptDateTime lastReportedDate);
    // Not completed, not hidden, the minimum date.
    static AchievementRecord* Create(ManagedString* id, double percentCompleted);
    // The placeholder id and 0.
    static AchievementRecord* Create();

    void ReportProgress(BoolCallback* callback) override;
    ManagedString* get_id() override { return m_ID; }
    void set_id(ManagedString* value) override { m_ID = value; }
    double get_percentCompleted() override { return m_PercentCompleted; }
    // Stores the number as given, without limiting it to 0 to 100. It does not touch the completed
    // flag, so setting 100.0 leaves get_completed as it was.
    void set_percentCompleted(double value) override { m_PercentCompleted = value; }
    bool get_completed() override { return m_Completed; }
    bool get_hidden() override { return m_Hidden; }
    ScriptDateTime get_lastReportedDate() override { return m_LastReportedDate; }
    ManagedString* ToString();
    static void DeclareScriptMembers(scripthost::ClassBuilder<AchievementRecord>& c);

    ManagedString* m_ID = nullptr;
    bool m_Completed = false;
    bool m_Hidden = false;
    // The default is tick 0, the minimum date, which stands for no report so far.
    ScriptDateTime m_LastReportedDate;
    double m_PercentCompleted = 0.0;
};

class AchievementInfo : public ManagedObject, public IAchievementDescription
{
    ZORVA_SCRIPT_CLASS(AchievementInfo, scripthost::ManagedObject, "ZorvaEngine.SocialPlatforms", "AchievementInfo")
  public:
    // Four arguments are strings, so swapping two of them still compiles. The text for the
    // achieved state comes before the one for the unachieved state.
    static AchievementInfo* Create(ManagedString* id, ManagedString* title, Texture2D* image,
                                   ManagedString* achievedDescription, ManagedString* unachievedDescription,
                                   bool hidden, int32_t points);

    ManagedString* get_id() override { return m_ID; }
    void set_id(ManagedString* value) override { m_ID = value; }
    ManagedString* get_title() override { return m_Title; }
    Texture2D* get_image() override { return m_Image; }
    ManagedString* get_achievedDescription() override { return m_AchievedDescription; }
    ManagedString* get_unachievedDescription() override { return m_UnachievedDescription; }
    bool get_hidden() override { return m_Hidden; }
    int32_t get_points() override { return m_Points; }
    // Allows the image to arrive later than the texts; until then get_image returns whatever was
    // passed at creation.
    void SetImage(Texture2D* image) { m_Image = image; }
    ManagedString* ToString();
    static void DeclareScriptMembers(scripthost::ClassBuilder<AchievementInfo>& c);

    ManagedString* m_Title = nullptr;
    Texture2D* m_Image = nullptr;
    ManagedString* m_AchievedDescription = nullptr;
    ManagedString* m_UnachievedDescription = nullptr;
    // The strings and the texture are references to collected objects, not owned copies, and are
    // never deleted here.
    ManagedString* m_ID = nullptr;
    bool m_Hidden = false;
    int32_t m_Points = 0;
};

class ScoreRecord : public ManagedObject, public IScore
{
    ZORVA_SCRIPT_CLASS(ScoreRecord, scripthost::ManagedObject, "ZorvaEngine.SocialPlatforms", "ScoreRecord")
  public:
    // The placeholder player id, now, an empty formatted value, rank -1.
    static ScoreRecord* Create(ManagedString* leaderboardID, int64_t value);
    // Both the board id and the player id are strings: the board comes first, and the player
    // follows the value.
    static ScoreRecord* Create(ManagedString* leaderboardID, int64_t value, ManagedString* userID, ScriptDateTime date,
                               ManagedString* formattedValue, int32_t rank);

    void ReportScore(BoolCallback* callback) override;
    ManagedString* get_leaderboardID() override { return m_LeaderboardID; }
    void set_leaderboardID(ManagedString* value) override { m_LeaderboardID = value; }
    int64_t get_value() override { return m_Value; }
    // Changes the number alone. The formatted value, rank and date keep describing the earlier
    // score.
    void set_value(int64_t value) override { m_Value = value; }
    ScriptDateTime get_date() override { return m_Date; }
    ManagedString* get_formattedValue() override { return m_FormattedValue; }
    ManagedString* get_userID() override { return m_UserID; }
    int32_t get_rank() override { return m_Rank; }
    ManagedString* ToString();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ScoreRecord>& c);

    ManagedString* m_FormattedValue = nullptr;
    ManagedString* m_UserID = nullptr;
    ManagedString* m_LeaderboardID = nullptr;
    ScriptDateTime m_Date;
    // Ranks count from 1, so neither this 0 nor the -1 of a newly created score is a place on a
    // board.
    int32_t m_Rank = 0;
    int64_t m_Value = 0;
};

// A query and its result in one object: the id, scopes, range and filter describe what to load,
// and the scores, title, local score and maximum range hold what came back. The script-facing
// setters cover the query part; the result part is filled through setters that exist on this class
// only.
class ScoreBoard : public ManagedObject, public IScoreBoard
{
    ZORVA_SCRIPT_CLASS(ScoreBoard, scripthost::ManagedObject, "ZorvaEngine.SocialPlatforms", "ScoreBoard")
  public:
    // Ranks 1 to 10, global, all time, no scores, a local score of 0.
    static ScoreBoard* Create();
    // Needed for a usable query, because the member defaults alone give a range of 0 ranks and a
    // null id.
    void Construct();

    // Keeps the caller's array itself, so later changes to its elements are visible here too.
    void SetUserFilter(ManagedArray* userIDs) override { m_UserIDs = userIDs; }
    ManagedArray* GetUserFilter() { return m_UserIDs; }
    void LoadScores(BoolCallback* callback) override;
    // The active provider's answer; the stored flag is never read.
    bool get_loading() override;
    ManagedString* get_id() override { return m_ID; }
    // Like the other query setters it only stores the value. Scores loaded earlier stay in place
    // and may belong to the previous query until a new load replaces them.
    void set_id(ManagedString* value) override { m_ID = value; }
    ScoreBoardPlayerScope get_userScope() override { return m_UserScope; }
    void set_userScope(ScoreBoardPlayerScope value) override { m_UserScope = value; }
    Range get_range() override { return m_Range; }
    void set_range(Range value) override { m_Range = value; }
    ScoreBoardTimeScope get_timeScope() override { return m_TimeScope; }
    void set_timeScope(ScoreBoardTimeScope value) override { m_TimeScope = value; }
    // Converts the ScoreRecord pointer to its IScore base, which may shift the address; null
    // remains null.
    IScore* get_localUserScore() override { return m_LocalUserScore; }
    uint32_t get_maxRange() override { return m_MaxRange; }
    ManagedArray* get_scores() override { return m_Scores; }
    ManagedString* get_title() override { return m_Title; }
    // Takes the concrete ScoreRecord, whereas the getter offers only the interface.
    void SetLocalUserScore(ScoreRecord* score) { m_LocalUserScore = score; }
    void SetMaxRange(uint32_t maxRange) { m_MaxRange = maxRange; }
    // Replaces the array as a whole. The elements have to implement IScore, which the untyped
    // array does not check.
    void SetScores(ManagedArray* scores) { m_Scores = scores; }
    void SetTitle(ManagedString* title) { m_Title = title; }
    ManagedString* ToString();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ScoreBoard>& c);

    ScoreRecord* m_LocalUserScore = nullptr;
    ManagedArray* m_Scores = nullptr;
    ManagedString* m_Title = nullptr;
    ManagedArray* m_UserIDs = nullptr;
    ManagedString* m_ID = nullptr;
    bool m_Loading = false;
    uint32_t m_MaxRange = 0;
    ScoreBoardPlayerScope m_UserScope = ScoreBoardPlayerScope::Global;
    Range m_Range;
    ScoreBoardTimeScope m_TimeScope = ScoreBoardTimeScope::AllTime;
};

// Holds the one provider: made on first use and kept for the process.
class ActiveSocialPlatform
{
  public:
    // Returns the interface, while the stored static is a ManagedObject. The two are unrelated as
    // base classes, so the provider's class has to derive from both and a cast has to join them.
    static ISocialProvider* get_Instance();
    static ISocialProvider* CreateDefault();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ActiveSocialPlatform>& c);

    // The provider's script object (a registered static, so the collector keeps it).
    static ManagedObject* s_Instance;
};
} // namespace SocialPlatforms

// The static facade; every call fetches the active provider anew.
class SocialFacade
{
  public:
    // The returned pointer offers the full set of operations, including those without a shortcut
    // below, such as LoadUsers and LoadAchievements.
    static SocialPlatforms::ISocialProvider* get_Active();
    static SocialPlatforms::ILocalPlayer* get_localPlayer();
    // Same argument order and percentage scale as the provider's operation of this name.
    static void ReportProgress(scripthost::ManagedString* achievementID, double progress,
                               SocialPlatforms::BoolCallback* callback);
    static void ReportScore(int64_t score, scripthost::ManagedString* board, SocialPlatforms::BoolCallback* callback);
    // The new board carries a placeholder id, so it needs a real one through set_id before its
    // scores are loaded.
    static SocialPlatforms::IScoreBoard* CreateScoreBoard();
    static void ShowAchievementsUI();
    static void ShowLeaderboardUI();
};

void DeclareSocialPlatformClasses(scripthost::ModuleBuilder& m);
} // namespace ZorvaEngine
