#pragma once
// The game network plugin's records: what its native side reports about players, leaderboards, scores,
// achievements, achievement descriptions and challenges. Each is built from one decoded JSON object (the
// support kit's dictionary); the list decoders turn a whole payload text into a list.
//
// Decoding is strict where the native side's forms are fixed: a boolean member of another kind, numeric
// text that does not parse or does not fit, a list element or a nested score or achievement that is no
// object, or a payload that is not the expected array or object throws GameCenterDecodeError, and no partial
// record or list comes out. Missing members keep their defaults (null, false, 0, 0001-01-01).
//
// Numbers cross as text: a member's value is turned into its plain text and that text is parsed as the
// field's type, so "12", 12 and 12.0 all give 12 while 12.5 fails for an integer field.

#include "Game/Tween/Json/JsonValue.h"
#include "Platform/ScriptHost/UtcDateTime.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ZorvaEngine
{
class Texture2D;
}

// What a failed decoding throws. The kind names the script exception the manager raises for it.
class GameCenterDecodeError : public std::runtime_error
{
  public:
    enum class Kind
    {
        kFormat,      // text that is not a number or a date
        kOverflow,    // a number that does not fit the field
        kInvalidCast, // a member or element of the wrong kind, a payload of the wrong shape
    };
    GameCenterDecodeError(Kind kind, const std::string& message) : std::runtime_error(message), m_Kind(kind) {}
    Kind GetKind() const { return m_Kind; }

  private:
    Kind m_Kind;
};

// GameKit's challenge states, carried unchanged.
enum class GameCenterChallengeStatus : int32_t
{
    kInvalid = 0,
    kPending = 1,
    kCompleted = 2,
    kDeclined = 3,
};

using GameCenterText = std::optional<std::string>;

struct GameCenterPlayer
{
    GameCenterText playerId;
    GameCenterText alias;
    GameCenterText displayName;
    bool isFriend = false;
    // Filled by the first profilePhotoFilePath.
    GameCenterText cachedPhotoPath;

    GameCenterPlayer() = default;
    GameCenterPlayer(GameCenterText id, GameCenterText playerAlias)
        : playerId(std::move(id)), alias(std::move(playerAlias))
    {
    }
    explicit GameCenterPlayer(const JsonDictionary& table);

    // Where the native side keeps this player's photo: the persistent data folder joined with the identifier
    // without ':' and ".png". The identifier comes from the network, so only a plain name (letters, digits,
    // '-', '_' and '.', not "." or "..") gets a path; any other gives none. Computed once.
    const GameCenterText& profilePhotoFilePath();
    bool profilePhotoExists();
    // A new texture of the photo's bytes, or null when there is no file or its bytes are no image.
    ZorvaEngine::Texture2D* profilePhotoTexture();

    std::string ToString() const;
    static std::vector<GameCenterPlayer> FromJson(std::u16string_view json);

  private:
    bool m_PathComputed = false;
};

struct GameCenterLeaderboard
{
    GameCenterText leaderboardId;
    GameCenterText title;

    GameCenterLeaderboard(GameCenterText id, GameCenterText leaderboardTitle)
        : leaderboardId(std::move(id)), title(std::move(leaderboardTitle))
    {
    }
    std::string ToString() const;
    // A JSON object of title-to-ID members, in the object's order.
    static std::vector<GameCenterLeaderboard> FromJson(std::u16string_view json);
};

struct GameCenterScore
{
    // The alias of a score whose player is not known (yet).
    static constexpr const char* kUnknownAlias = "<unknown>";

    GameCenterText category;
    GameCenterText formattedValue;
    int64_t value = 0;
    uint64_t context = 0;
    GameCenterText playerId;
    int32_t rank = 0;
    bool isFriend = false;
    GameCenterText alias = std::string(kUnknownAlias);
    int32_t maxRange = 0;
    Tumblecrest::DateTime date;

    GameCenterScore() = default;
    // A score as the leaderboard shows it (tests and the simulated answers).
    GameCenterScore(GameCenterText id, GameCenterText scoreAlias, int64_t scoreValue = 0)
        : value(scoreValue), playerId(std::move(id)), alias(std::move(scoreAlias))
    {
    }
    explicit GameCenterScore(const JsonDictionary& table);
    std::string ToString() const;
    static std::vector<GameCenterScore> FromJson(std::u16string_view json);
};

struct GameCenterAchievement
{
    GameCenterText identifier;
    bool hidden = false;
    bool completed = false;
    float percentComplete = 0.0f;
    Tumblecrest::DateTime lastReportedDate;

    GameCenterAchievement() = default;
    explicit GameCenterAchievement(const JsonDictionary& table);
    std::string ToString() const;
    static std::vector<GameCenterAchievement> FromJson(std::u16string_view json);
};

struct GameCenterAchievementMetadata
{
    GameCenterText identifier;
    GameCenterText achievedDescription;
    GameCenterText unachievedDescription;
    bool hidden = false;
    int32_t maximumPoints = 0;
    GameCenterText title;

    GameCenterAchievementMetadata() = default;
    explicit GameCenterAchievementMetadata(const JsonDictionary& table);
    std::string ToString() const;
    static std::vector<GameCenterAchievementMetadata> FromJson(std::u16string_view json);
};

struct GameCenterChallenge
{
    GameCenterText issuingPlayerID;
    GameCenterText receivingPlayerID;
    GameCenterChallengeStatus state = GameCenterChallengeStatus::kInvalid;
    Tumblecrest::DateTime issueDate;
    Tumblecrest::DateTime completionDate;
    GameCenterText message;
    std::shared_ptr<GameCenterScore> score;
    std::shared_ptr<GameCenterAchievement> achievement;
    uint32_t hash = 0;

    GameCenterChallenge() = default;
    explicit GameCenterChallenge(const JsonDictionary& table);
    std::string ToString() const;
    static std::vector<GameCenterChallenge> FromJson(std::u16string_view json);
};

namespace gamecenterrecords
{
// A date of the native side: seconds since 1970-01-01 UTC, kept to the millisecond.
Tumblecrest::DateTime DateFromSeconds(double seconds);
// "yyyy-mm-dd hh:mm:ss.fff" (UTC), for the records' texts.
std::string FormatDate(const Tumblecrest::DateTime& date);
// The photo file name of a player identifier (':' removed, ".png" added), or none when the rest is not a
// plain name.
std::optional<std::string> PhotoFileName(const std::string& playerId);
} // namespace gamecenterrecords
