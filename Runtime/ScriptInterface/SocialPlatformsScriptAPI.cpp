// The social facade, the active-provider holder and the data classes: script-side code only; everything that
// reaches the game network goes through the provider.

#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/GameCenterPlatformAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/SocialPlatformsAPI.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>

namespace ZorvaEngine
{
namespace SocialPlatforms
{
namespace
{
// Width and height in pixels of the texture that the parameterless PlayerProfile::Construct
// allocates. Each default profile gets its own 32 by 32 texture, so creating many default profiles
// costs that many textures.
constexpr int32_t kDefaultProfileImageSize = 32;

// Allocates through the script host's heap, using the class registered for T. The static_cast is
// unchecked and holds because the class descriptor and the target type come from the same T.
// Callers fill in the fields straight afterwards, either through Construct or by direct
// assignment.
template <class T> T* NewSocialObject()
{
    return static_cast<T*>(scripthost::Heap::NewObject(&scripthost::ClassOf<T>()));
}

// Takes no length, so the text ends at the first zero byte. ToString methods that pass c_str()
// therefore lose whatever follows an embedded zero in one of their parts.
ManagedString* Text(const char* text)
{
    return scripthost::NewStringFromUtf8(text);
}

std::string Utf8(const ManagedString* text)
{
    return scripthost::StringToUtf8(text);
}

// Used in place of std::to_string, which would print a bool as 1 or 0.
const char* BoolText(bool value)
{
    return value ? "True" : "False";
}

std::string DoubleText(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.15g", value);
    return buffer;
}

// Days since 0001-01-01 to a proleptic Gregorian date.
void CivilFromDays(int64_t days, int& year, int& month, int& day)
{
    // Shifted so that day 0 is 0000-03-01 (the era arithmetic of days-from-civil, inverted).
    const int64_t z = days + 306;
    // Division must round down, not toward zero, so negative values are first moved back by one
    // day less than an era. An era is 400 Gregorian years, or 146097 days: z = -1 gives era -1
    // and, on the next line, dayOfEra 146096, the last day of that era.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last term matters only for day 146096,
    // the leap day that closes the era: without it the sum would be 146000 and the result 400,
    // while with it the year stays at 399.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    // Counts from 1 March, so a leap day falls at the end of the year and never shifts the months
    // before it. No 400-year term is needed because yearOfEra stays below 400.
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Month index with March as 0 and February as 11. The factor 153 is the length of a five-month
    // run of 31, 30, 31, 30 and 31 days, which lets integer division find the month without a
    // table. For dayOfYear 306 it gives 1532 / 153 = 10, which is January.
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the shifted year that began the previous March, hence the
    // extra one. This reads month, so it has to come after the line that sets it. Traced for days
    // = 0: z is 306, era and yearOfEra are 0, mp is 10, day is 1 and month is 1, which gives
    // 0001-01-01.
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}
} // namespace

// --- Dates ---------------------------------------------------------------------------------------------------------

ScriptDateTime ScriptDateTime::FromUnixSeconds(int32_t seconds)
{
    // Widening before the multiplication keeps the product in 64 bits. No zone offset is added,
    // unlike in Now, and the second member is 0 here but 2 there. Negative seconds give dates
    // before 1970.
    return {kUnixEpochTicks + static_cast<int64_t>(seconds) * kTicksPerSecond, 0};
}

// Builds the current time as local wall-clock time rather than UTC, so ToText can print it without
// knowing the zone.
ScriptDateTime ScriptDateTime::Now()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    // tm_gmtoff is the offset east of UTC in seconds, with daylight saving included, as it applies
    // at this very moment. In a zone two hours ahead it adds 7200.
    const int64_t localSeconds = static_cast<int64_t>(seconds) + local.tm_gmtoff;
    // tv_nsec / 100 turns nanoseconds into ticks of 100 ns, so the fraction of the second is kept
    // in the value even though ToText does not print it.
    return {kUnixEpochTicks + localSeconds * kTicksPerSecond + now.tv_nsec / 100, 2};
}

// Prints the ticks exactly as stored: the second member is not consulted, no zone conversion takes
// place and fractions of a second are cut off, not rounded. For ticks worth 90061 seconds, days is
// 1 and secondOfDay is 3661, giving 0001-01-02 01:01:01. Zero ticks print as 0001-01-01 00:00:00.
std::string ScriptDateTime::ToText() const
{
    constexpr int64_t kTicksPerDay = kTicksPerSecond * 86'400;
    const int64_t days = ticks / kTicksPerDay;
    const int64_t secondOfDay = (ticks % kTicksPerDay) / kTicksPerSecond;
    int year = 0, month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), "%04d-%02d-%02d %02d:%02d:%02d", year, month, day,
                  static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                  static_cast<int>(secondOfDay % 60));
    return buffer;
}

// --- Active provider ------------------------------------------------------------------------------------------------

ManagedObject* ActiveSocialPlatform::s_Instance = nullptr;

// Creates the Game Center provider on first use and returns the stored object on later calls. The
// profile, record, board and facade methods below fetch the provider through here on each call
// instead of caching it, so a change to s_Instance takes effect on their next call.
ISocialProvider* ActiveSocialPlatform::get_Instance()
{
    if (s_Instance == nullptr)
        s_Instance = GameCenter::GameCenterPlatform::Create();
    // The object is stored as a plain ManagedObject, so reaching the interface needs a runtime
    // cast, which yields null if the object does not implement ISocialProvider. Callers in this
    // file dereference the result directly, so whatever is put in s_Instance must implement that
    // interface.
    return dynamic_cast<ISocialProvider*>(s_Instance);
}

// Hands out a provider without reading or setting s_Instance, so calling this does not change
// which provider is active.
ISocialProvider* ActiveSocialPlatform::CreateDefault()
{
    return GameCenter::GameCenterPlatform::Create();
}

void ActiveSocialPlatform::DeclareScriptMembers(scripthost::ClassBuilder<ActiveSocialPlatform>& c)
{
    // The string is the name under which the script host knows the field, and it is independent of
    // the C++ name. The same holds for the other registrations below, so renaming a C++ member
    // must not alter its string.
    c.Field<&ActiveSocialPlatform::s_Instance>("_active", scripthost::kFieldPrivate);
}

// --- PlayerProfile --------------------------------------------------------------------------------------------------

PlayerProfile* PlayerProfile::Create()
{
    PlayerProfile* profile = NewSocialObject<PlayerProfile>();
    profile->Construct();
    return profile;
}

// Stores the arguments as given: a null name, ID or image stays null and is not replaced by the
// placeholders that the parameterless version sets.
PlayerProfile* PlayerProfile::Create(ManagedString* userName, ManagedString* id, bool isFriend, PlayerPresence state,
                                     Texture2D* image)
{
    PlayerProfile* profile = NewSocialObject<PlayerProfile>();
    profile->Construct(userName, id, isFriend, state, image);
    return profile;
}

// Fills in placeholder text, so a profile that has not been loaded yet still has a name and an ID
// to show.
void PlayerProfile::Construct()
{
    m_UserName = Text(kPlaceholderUserName);
    m_ID = Text(kPlaceholderUserID);
    m_IsFriend = false;
    m_State = kPlayerPresenceDefault;
    m_Image = Texture2D::Create(kDefaultProfileImageSize, kDefaultProfileImageSize);
}

void PlayerProfile::Construct(ManagedString* userName, ManagedString* id, bool isFriend, PlayerPresence state,
                              Texture2D* image)
{
    m_UserName = userName;
    m_ID = id;
    m_IsFriend = isFriend;
    m_State = state;
    m_Image = image;
}

// Joins ID, user name, friend flag and presence, in that order. Presence appears as its enum
// number, not its name, and the image is left out.
ManagedString* PlayerProfile::ToString()
{
    const std::string text = Utf8(m_ID) + kTextSeparator + Utf8(m_UserName) + kTextSeparator + BoolText(m_IsFriend) +
                             kTextSeparator + std::to_string(static_cast<int32_t>(m_State));
    return Text(text.c_str());
}

void PlayerProfile::DeclareScriptMembers(scripthost::ClassBuilder<PlayerProfile>& c)
{
    c.Field<&PlayerProfile::m_UserName>("m_UserName", scripthost::kFieldPrivate)
        .Field<&PlayerProfile::m_ID>("m_ID", scripthost::kFieldPrivate)
        .Field<&PlayerProfile::m_Image>("m_Image", scripthost::kFieldPrivate)
        .Field<&PlayerProfile::m_IsFriend>("m_IsFriend", scripthost::kFieldPrivate)
        .Method<&PlayerProfile::SetUserName>("SetUserName")
        .Method<&PlayerProfile::SetUserID>("SetUserID")
        .Method<&PlayerProfile::SetImage>("SetImage")
        .Method<&PlayerProfile::ToString>("ToString");
}

// --- LocalPlayerProfile ---------------------------------------------------------------------------------------------

LocalPlayerProfile* LocalPlayerProfile::Create()
{
    // Allocates with LocalPlayerProfile as the type so that the object has room for the extra
    // fields. PlayerProfile::Create would allocate only the base class.
    LocalPlayerProfile* profile = NewSocialObject<LocalPlayerProfile>();
    profile->Construct();
    return profile;
}

void LocalPlayerProfile::Construct()
{
    // The base fields are set first. The qualifier is required, since an unqualified call would
    // resolve to this same method and recurse without end.
    PlayerProfile::Construct();
    // Starts as an empty array, not null, so code that walks the friends needs no special case
    // before they are loaded.
    m_Friends = scripthost::NewArray(&scripthost::ClassOf<PlayerProfile>(), 0);
    m_Authenticated = false;
    m_Underage = false;
}

// Passes this object to the provider as the player to sign in. Nothing is changed here:
// m_Authenticated keeps its value until something sets it, for example through SetAuthenticated.
void LocalPlayerProfile::Authenticate(BoolCallback* callback)
{
    ActiveSocialPlatform::get_Instance()->Authenticate(this, callback);
}

void LocalPlayerProfile::LoadFriends(BoolCallback* callback)
{
    ActiveSocialPlatform::get_Instance()->LoadFriends(this, callback);
}

void LocalPlayerProfile::DeclareScriptMembers(scripthost::ClassBuilder<LocalPlayerProfile>& c)
{
    c.Field<&LocalPlayerProfile::m_Friends>("m_Friends", scripthost::kFieldPrivate)
        .Field<&LocalPlayerProfile::m_Authenticated>("m_Authenticated", scripthost::kFieldPrivate)
        .Field<&LocalPlayerProfile::m_Underage>("m_Underage", scripthost::kFieldPrivate)
        .Method<&LocalPlayerProfile::SetAuthenticated>("SetAuthenticated")
        .Method<&LocalPlayerProfile::SetUnderage>("SetUnderage")
        .Method<&LocalPlayerProfile::SetFriendProfiles>("SetFriendProfiles");
}

// --- AchievementRecord ----------------------------------------------------------------------------------------------

AchievementRecord* AchievementRecord::Create(ManagedString* id, double percentCompleted, bool completed, bool hidden,
                                             ScriptDateTime lastReportedDate)
{
    AchievementRecord* record = NewSocialObject<AchievementRecord>();
    record->m_ID = id;
    record->m_PercentCompleted = percentCompleted;
    record->m_Completed = completed;
    record->m_Hidden = hidden;
    record->m_LastReportedDate = lastReportedDate;
    return record;
}

// Completion is not derived from the percentage: Create(id, 100.0) still yields a record whose
// m_Completed is false. Use the five-argument version to set the flags and the date.
AchievementRecord* AchievementRecord::Create(ManagedString* id, double percentCompleted)
{
    return Create(id, percentCompleted, false, false, ScriptDateTime{});
}

AchievementRecord* AchievementRecord::Create()
{
    return Create(Text(kPlaceholderAchievementID), 0.0);
}

// Sends the ID and percentage the record holds at the time of the call. The completed flag and the
// last reported date are neither sent nor updated here.
void AchievementRecord::ReportProgress(BoolCallback* callback)
{
    ActiveSocialPlatform::get_Instance()->ReportProgress(m_ID, m_PercentCompleted, callback);
}

ManagedString* AchievementRecord::ToString()
{
    const std::string text = Utf8(m_ID) + kTextSeparator + DoubleText(m_PercentCompleted) + kTextSeparator +
                             BoolText(m_Completed) + kTextSeparator + BoolText(m_Hidden) + kTextSeparator +
                             m_LastReportedDate.ToText();
    return Text(text.c_str());
}

void AchievementRecord::DeclareScriptMembers(scripthost::ClassBuilder<AchievementRecord>& c)
{
    // Registered as m_Identifier, although the C++ member is m_ID. AchievementInfo does the same,
    // while PlayerProfile registers its own m_ID under the unchanged name.
    c.Field<&AchievementRecord::m_ID>("m_Identifier", scripthost::kFieldPrivate)
        .Field<&AchievementRecord::m_Completed>("m_Completed", scripthost::kFieldPrivate)
        .Field<&AchievementRecord::m_Hidden>("m_Hidden", scripthost::kFieldPrivate)
        .Field<&AchievementRecord::m_PercentCompleted>("m_PercentCompleted", scripthost::kFieldPrivate)
        .Method<&AchievementRecord::ToString>("ToString");
}

// --- AchievementInfo ------------------------------------------------------------------------------------------------

AchievementInfo* AchievementInfo::Create(ManagedString* id, ManagedString* title, Texture2D* image,
                                         ManagedString* achievedDescription, ManagedString* unachievedDescription,
                                         bool hidden, int32_t points)
{
    AchievementInfo* info = NewSocialObject<AchievementInfo>();
    info->m_ID = id;
    info->m_Title = title;
    info->m_Image = image;
    info->m_AchievedDescription = achievedDescription;
    info->m_UnachievedDescription = unachievedDescription;
    info->m_Hidden = hidden;
    info->m_Points = points;
    return info;
}

// Puts the points before the hidden flag, the reverse of the parameter order in Create. The image
// is left out.
ManagedString* AchievementInfo::ToString()
{
    const std::string text = Utf8(m_ID) + kTextSeparator + Utf8(m_Title) + kTextSeparator +
                             Utf8(m_AchievedDescription) + kTextSeparator + Utf8(m_UnachievedDescription) +
                             kTextSeparator + std::to_string(m_Points) + kTextSeparator + BoolText(m_Hidden);
    return Text(text.c_str());
}

void AchievementInfo::DeclareScriptMembers(scripthost::ClassBuilder<AchievementInfo>& c)
{
    c.Field<&AchievementInfo::m_Title>("m_Title", scripthost::kFieldPrivate)
        .Field<&AchievementInfo::m_Image>("m_Image", scripthost::kFieldPrivate)
        .Field<&AchievementInfo::m_AchievedDescription>("m_AchievedDescription", scripthost::kFieldPrivate)
        .Field<&AchievementInfo::m_UnachievedDescription>("m_UnachievedDescription", scripthost::kFieldPrivate)
        .Field<&AchievementInfo::m_ID>("m_Identifier", scripthost::kFieldPrivate)
        .Field<&AchievementInfo::m_Hidden>("m_Hidden", scripthost::kFieldPrivate)
        .Field<&AchievementInfo::m_Points>("m_Points", scripthost::kFieldPrivate)
        .Method<&AchievementInfo::ToString>("ToString");
}

// --- ScoreRecord ----------------------------------------------------------------------------------------------------

ScoreRecord* ScoreRecord::Create(ManagedString* leaderboardID, int64_t value)
{
    // A score built from just a board and a value gets the placeholder user, the current local
    // time and rank -1, which keeps it apart from a real first or later place.
    return Create(leaderboardID, value, Text(kPlaceholderUserID), ScriptDateTime::Now(), Text(""), -1);
}

ScoreRecord* ScoreRecord::Create(ManagedString* leaderboardID, int64_t value, ManagedString* userID,
                                 ScriptDateTime date, ManagedString* formattedValue, int32_t rank)
{
    ScoreRecord* record = NewSocialObject<ScoreRecord>();
    record->m_LeaderboardID = leaderboardID;
    record->m_Value = value;
    record->m_UserID = userID;
    record->m_Date = date;
    record->m_FormattedValue = formattedValue;
    record->m_Rank = rank;
    return record;
}

void ScoreRecord::ReportScore(BoolCallback* callback)
{
    // The value goes first and the board second, the reverse of ScoreRecord::Create. User, date
    // and rank are not passed to the provider.
    ActiveSocialPlatform::get_Instance()->ReportScore(m_Value, m_LeaderboardID, callback);
}

// The value shown is the raw integer. m_FormattedValue does not appear, so this text can differ
// from what a player sees for the same score.
ManagedString* ScoreRecord::ToString()
{
    const std::string text = "Rank: '" + std::to_string(m_Rank) + "' Value: '" + std::to_string(m_Value) +
                             "' Category: '" + Utf8(m_LeaderboardID) + "' PlayerID: '" + Utf8(m_UserID) + "' Date: '" +
                             m_Date.ToText() + "'";
    return Text(text.c_str());
}

void ScoreRecord::DeclareScriptMembers(scripthost::ClassBuilder<ScoreRecord>& c)
{
    // The leaderboard ID is registered as m_Category, matching the Category label that ToString
    // prints.
    c.Field<&ScoreRecord::m_FormattedValue>("m_FormattedValue", scripthost::kFieldPrivate)
        .Field<&ScoreRecord::m_UserID>("m_UserID", scripthost::kFieldPrivate)
        .Field<&ScoreRecord::m_LeaderboardID>("m_Category", scripthost::kFieldPrivate)
        .Field<&ScoreRecord::m_Rank>("m_Rank", scripthost::kFieldPrivate)
        .Field<&ScoreRecord::m_Value>("m_Value", scripthost::kFieldPrivate)
        .Method<&ScoreRecord::ToString>("ToString");
}

// --- ScoreBoard -----------------------------------------------------------------------------------------------------

ScoreBoard* ScoreBoard::Create()
{
    ScoreBoard* board = NewSocialObject<ScoreBoard>();
    board->Construct();
    return board;
}

void ScoreBoard::Construct()
{
    m_ID = Text(kPlaceholderBoardText);
    m_Range = Range{1, 10};
    m_UserScope = ScoreBoardPlayerScope::Global;
    m_TimeScope = ScoreBoardTimeScope::AllTime;
    m_Loading = false;
    // Goes through the two-argument Create, so the initial local score has value 0, rank -1 and
    // the moment the board was built as its date. It is an object rather than null, which means
    // its presence does not show that the player has a score.
    m_LocalUserScore = ScoreRecord::Create(Text(kPlaceholderBoardText), 0);
    m_MaxRange = 0;
    // This array and m_UserIDs start empty rather than null, and ToString reports both as 0.
    m_Scores = scripthost::NewArray(&scripthost::ClassOf<ScoreRecord>(), 0);
    m_Title = Text(kPlaceholderBoardText);
    m_UserIDs = scripthost::NewArray(&scripthost::ClassOf<ManagedString>(), 0);
}

// The board itself is the request: the provider receives it through its IScoreBoard interface, so
// ID, range, scopes and user filter should be set before this call.
void ScoreBoard::LoadScores(BoolCallback* callback)
{
    ActiveSocialPlatform::get_Instance()->LoadScores(static_cast<IScoreBoard*>(this), callback);
}

// Asks the provider about this board instead of reading m_Loading. ToString prints the field, so
// the two can disagree.
bool ScoreBoard::get_loading()
{
    return ActiveSocialPlatform::get_Instance()->GetLoading(this);
}

ManagedString* ScoreBoard::ToString()
{
    // A null array counts as empty, so the text can still be built if either array has been
    // replaced by null.
    const int32_t scores = m_Scores != nullptr ? m_Scores->GetLength() : 0;
    const int32_t users = m_UserIDs != nullptr ? m_UserIDs->GetLength() : 0;
    // The second number in Range is a count, not an end position: from 11 with count 10 prints as
    // [11,10]. Both scopes print as enum numbers, and UserFilter shows how many user IDs are set,
    // not which ones.
    const std::string text =
        "ID: '" + Utf8(m_ID) + "' Title: '" + Utf8(m_Title) + "' Loading: '" + BoolText(m_Loading) + "' Range: [" +
        std::to_string(m_Range.from) + "," + std::to_string(m_Range.count) + "] MaxRange: '" +
        std::to_string(m_MaxRange) + "' Scores: '" + std::to_string(scores) + "' UserScope: '" +
        std::to_string(static_cast<int32_t>(m_UserScope)) + "' TimeScope: '" +
        std::to_string(static_cast<int32_t>(m_TimeScope)) + "' UserFilter: '" + std::to_string(users) + "'";
    return Text(text.c_str());
}

void ScoreBoard::DeclareScriptMembers(scripthost::ClassBuilder<ScoreBoard>& c)
{
    c.Field<&ScoreBoard::m_LocalUserScore>("m_LocalUserScore", scripthost::kFieldPrivate)
        .Field<&ScoreBoard::m_Scores>("m_Scores", scripthost::kFieldPrivate)
        .Field<&ScoreBoard::m_Title>("m_Title", scripthost::kFieldPrivate)
        .Field<&ScoreBoard::m_UserIDs>("m_UserIDs", scripthost::kFieldPrivate)
        .Field<&ScoreBoard::m_ID>("id", scripthost::kFieldPrivate)
        .Field<&ScoreBoard::m_Loading>("m_Loading", scripthost::kFieldPrivate)
        .Field<&ScoreBoard::m_MaxRange>("m_MaxRange", scripthost::kFieldPrivate)
        .Method<&ScoreBoard::GetUserFilter>("GetUserFilter")
        .Method<&ScoreBoard::SetMaxRange>("SetMaxRange")
        .Method<&ScoreBoard::SetScores>("SetScores")
        .Method<&ScoreBoard::SetTitle>("SetTitle")
        .Method<&ScoreBoard::ToString>("ToString");
}
} // namespace SocialPlatforms

// --- Facade ---------------------------------------------------------------------------------------------------------

SocialPlatforms::ISocialProvider* SocialFacade::get_Active()
{
    // Each facade method passes through here, so the first use of any of them may create the
    // provider.
    return SocialPlatforms::ActiveSocialPlatform::get_Instance();
}

SocialPlatforms::ILocalPlayer* SocialFacade::get_localPlayer()
{
    return get_Active()->get_localPlayer();
}

void SocialFacade::ReportProgress(scripthost::ManagedString* achievementID, double progress,
                                  SocialPlatforms::BoolCallback* callback)
{
    get_Active()->ReportProgress(achievementID, progress, callback);
}

void SocialFacade::ReportScore(int64_t score, scripthost::ManagedString* board, SocialPlatforms::BoolCallback* callback)
{
    get_Active()->ReportScore(score, board, callback);
}

// The provider chooses the concrete board type, so callers should rely on IScoreBoard alone and
// not assume a ScoreBoard.
SocialPlatforms::IScoreBoard* SocialFacade::CreateScoreBoard()
{
    return get_Active()->CreateScoreBoard();
}

void SocialFacade::ShowAchievementsUI()
{
    get_Active()->ShowAchievementsUI();
}

void SocialFacade::ShowLeaderboardUI()
{
    get_Active()->ShowLeaderboardUI();
}

// --- Registration ---------------------------------------------------------------------------------------------------

namespace
{
// Registers one callback type, which must have an m_Target field and an Invoke method. The
// template keyword in the chain is needed because the type of m.Class<T>() depends on T, and
// without it the compiler would read the angle bracket as a less-than sign.
template <class T> void Callback(scripthost::ModuleBuilder& m)
{
    m.Class<T>()
        .template Field<&T::m_Target>("m_target", scripthost::kFieldPrivate)
        .template Method<&T::Invoke>("Invoke");
}
} // namespace

// Makes the social types known to the script host under their script names. Interfaces are
// declared ahead of the classes that name them in Implements, so a new interface and its class
// should follow the same order.
void DeclareSocialPlatformClasses(scripthost::ModuleBuilder& m)
{
    using namespace SocialPlatforms;
    const scripthost::HostClass* object = &scripthost::ClassOf<scripthost::ManagedObject>();
    const scripthost::HostClass* enumBase = &scripthost::ClassOf<scripthost::corlib::Enum>();
    constexpr const char* kNamespace = "ZorvaEngine.SocialPlatforms";
    // Interfaces carry the abstract flag as well and are declared below with a null parent,
    // whereas the two non-interface declarations at the end derive from the managed object class.
    constexpr uint32_t kInterface = scripthost::kClassInterface | scripthost::kClassAbstract;

    m.Enum<ScoreBoardPlayerScope>(kNamespace, "ScoreBoardPlayerScope", enumBase);
    m.Enum<ScoreBoardTimeScope>(kNamespace, "ScoreBoardTimeScope", enumBase);
    m.Enum<PlayerPresence>(kNamespace, "PlayerPresence", enumBase);
    // Unlike the private fields elsewhere, from and count are registered without kFieldPrivate.
    m.ValueType<Range>(kNamespace, "Range", &scripthost::ClassOf<scripthost::corlib::ValueType>())
        .Field<&Range::from>("from")
        .Field<&Range::count>("count");
    Callback<BoolCallback>(m);
    Callback<UserProfilesCallback>(m);
    Callback<AchievementDescriptionsCallback>(m);
    Callback<AchievementsCallback>(m);
    Callback<ScoresCallback>(m);

    m.Declaration<IUserProfile>(kNamespace, "IUserProfile", nullptr, kInterface);
    m.Declaration<ILocalPlayer>(kNamespace, "ILocalPlayer", nullptr, kInterface);
    m.Declaration<IAchievement>(kNamespace, "IAchievement", nullptr, kInterface);
    m.Declaration<IAchievementDescription>(kNamespace, "IAchievementDescription", nullptr, kInterface);
    m.Declaration<IScore>(kNamespace, "IScore", nullptr, kInterface);
    m.Declaration<IScoreBoard>(kNamespace, "IScoreBoard", nullptr, kInterface);
    m.Declaration<ISocialProvider>(kNamespace, "ISocialProvider", nullptr, kInterface);

    m.Class<PlayerProfile>().Implements<IUserProfile>();
    m.Class<LocalPlayerProfile>().Implements<ILocalPlayer>();
    m.Class<AchievementRecord>().Implements<IAchievement>();
    m.Class<AchievementInfo>().Implements<IAchievementDescription>();
    m.Class<ScoreRecord>().Implements<IScore>();
    m.Class<ScoreBoard>().Implements<IScoreBoard>();
    {
        // Abstract together with sealed means that the class can be neither instantiated nor
        // derived from. SocialFacade gets the same pair of flags.
        auto active = m.Declaration<ActiveSocialPlatform>(kNamespace, "ActiveSocialPlatform", object,
                                                          scripthost::kClassAbstract | scripthost::kClassSealed);
        // Adds the _active field through the builder that Declaration has just returned, so it
        // must follow that call.
        ActiveSocialPlatform::DeclareScriptMembers(active);
    }
    m.Declaration<SocialFacade>("ZorvaEngine", "SocialFacade", object,
                                scripthost::kClassAbstract | scripthost::kClassSealed);
}
} // namespace ZorvaEngine
