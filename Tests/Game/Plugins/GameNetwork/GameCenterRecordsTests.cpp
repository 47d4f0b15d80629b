// The game network records: each built from a decoded JSON object, with defaults for missing members and
// strict failures for members of the wrong kind; the list decoders; the photo path of a player, made only
// from a plain identifier; the photo files of a decoded player list found on disk and loaded as textures.

#include "Game/Plugins/GameNetwork/GameCenterRecords.h"
#include "Platform/ScriptHost/UtcDateTime.h"
#include "Platform/ScriptHost/Utf16Text.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Tests/Game/Plugins/GameNetwork/GameCenterTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace gamecentertest
{
namespace
{
using Kind = GameCenterDecodeError::Kind;

// Extends the shared player fixture because the photo tests need the started engine's data folder
// and textures; the decoding tests need nothing beyond the probe below.
class GameCenterRecordsTest : public GameCenterPlayerTest
{
  protected:
    // Turns the outcome of a decoding into a value that can be compared: the kind of the
    // GameCenterDecodeError it threw, or nullopt when it returned normally. A payload that decodes
    // although it should fail therefore shows up as a mismatch. An exception of another type is
    // not caught here and leaves the function.
    static std::optional<Kind> FailureOf(const std::function<void()>& decode)
    {
        try
        {
            decode();
        }
        catch (const GameCenterDecodeError& error)
        {
            return error.GetKind();
        }
        return std::nullopt;
    }
};

TEST_F(GameCenterRecordsTest, EmptyObjectsGiveDefaultsAndAScoreThePlaceholderAlias)
{
    // The input is an array holding one object without members, so at(0) also proves that an empty
    // object still yields a record; it would throw if the object were skipped.
    const GameCenterPlayer player = GameCenterPlayer::FromJson(u"[{}]").at(0);
    // This tests presence, not content: a field set to an empty string would count as set and fail
    // here.
    EXPECT_FALSE(player.playerId || player.alias || player.displayName || player.cachedPhotoPath);
    EXPECT_FALSE(player.isFriend);

    const GameCenterScore score = GameCenterScore::FromJson(u"[{}]").at(0);
    EXPECT_EQ(score.alias, std::string(GameCenterScore::kUnknownAlias));
    // The comparison above would hold for any placeholder text, so the length of 9 ties down the
    // constant itself.
    EXPECT_EQ(std::string(GameCenterScore::kUnknownAlias).size(), 9u);
    EXPECT_FALSE(score.category || score.formattedValue || score.playerId);
    EXPECT_EQ(score.value, 0);
    EXPECT_EQ(score.context, 0u);
    EXPECT_EQ(score.rank, 0);
    EXPECT_EQ(score.maxRange, 0);
    EXPECT_FALSE(score.isFriend);
    // A missing date stays at tick 0 and is not the same as a date of 0 in the payload, which
    // decodes to kUnixEpochTicks, as the achievements further down show.
    EXPECT_EQ(score.date.ticks, 0);

    const GameCenterAchievementMetadata description = GameCenterAchievementMetadata::FromJson(u"[{}]").at(0);
    EXPECT_FALSE(description.identifier || description.title || description.achievedDescription);
    EXPECT_EQ(description.maximumPoints, 0);
}

// The leaderboard decoder takes an object where the others take an array, so its empty input is
// {}. Swapping the two shapes is a failure, not an empty list: {} fails for scores and [] for
// leaderboards.
TEST_F(GameCenterRecordsTest, AnEmptyArrayGivesAnEmptyListForEveryDecoder)
{
    EXPECT_TRUE(GameCenterPlayer::FromJson(u"[]").empty());
    EXPECT_TRUE(GameCenterScore::FromJson(u"[]").empty());
    EXPECT_TRUE(GameCenterAchievement::FromJson(u"[]").empty());
    EXPECT_TRUE(GameCenterAchievementMetadata::FromJson(u"[]").empty());
    EXPECT_TRUE(GameCenterChallenge::FromJson(u"[]").empty());
    EXPECT_TRUE(GameCenterLeaderboard::FromJson(u"{}").empty());
}

TEST_F(GameCenterRecordsTest, FieldsDecodeFromTheirMembersNumbersThroughTheirText)
{
    // The payload mixes bare and quoted numbers: rank arrives as the string "3" and maxRange as
    // 40.0, and both must land as the integers 3 and 40.
    const GameCenterScore score =
        GameCenterScore::FromJson(u"[{\"category\":\"alpine\",\"formattedValue\":\"1,200\",\"value\":1200,"
                                  u"\"context\":\"18446744073709551615\",\"playerId\":\"G:1\",\"rank\":\"3\","
                                  u"\"isFriend\":true,\"alias\":\"Ada\",\"maxRange\":40.0,\"date\":1.5}]")
            .at(0);
    EXPECT_EQ(score.category, std::string("alpine"));
    EXPECT_EQ(score.formattedValue, std::string("1,200"));
    EXPECT_EQ(score.value, 1200);
    // This is 2^64 - 1, the largest unsigned 64-bit value. A double keeps 53 significant bits and
    // would round it, so the number has to be read from its digits.
    EXPECT_EQ(score.context, 18446744073709551615ull);
    EXPECT_EQ(score.rank, 3);
    EXPECT_TRUE(score.isFriend);
    EXPECT_EQ(score.alias, std::string("Ada"));
    EXPECT_EQ(score.maxRange, 40);
    // A tick is 100 nanoseconds, so 1.5 seconds after the Unix epoch is 1.5 * 10,000,000 =
    // 15,000,000 ticks on top of the epoch.
    EXPECT_EQ(score.date.ticks, Tumblecrest::DateTime::kUnixEpochTicks + 15'000'000);
    EXPECT_EQ(score.date.kind, Tumblecrest::DateTimeKind::Utc);

    // The second object names its members in another order and leaves out the identifier; neither
    // may disturb the fields that are there. The whole number 100 and the fraction 42.5 both have
    // to decode into the same float field.
    const auto achievements = GameCenterAchievement::FromJson(
        u"[{\"identifier\":\"runs\",\"hidden\":false,\"completed\":true,\"percentComplete\":100,"
        u"\"lastReportedDate\":0},{\"lastReportedDate\":1.5,\"percentComplete\":42.5}]");
    ASSERT_EQ(achievements.size(), 2u);
    EXPECT_TRUE(achievements[0].completed);
    EXPECT_FLOAT_EQ(achievements[0].percentComplete, 100.0f);
    EXPECT_EQ(achievements[0].lastReportedDate.ticks, Tumblecrest::DateTime::kUnixEpochTicks);
    EXPECT_EQ(achievements[1].lastReportedDate.ticks, Tumblecrest::DateTime::kUnixEpochTicks + 15'000'000);
    EXPECT_FLOAT_EQ(achievements[1].percentComplete, 42.5f);

    // A string field holding another kind reads as null.
    EXPECT_FALSE(GameCenterPlayer::FromJson(u"[{\"alias\":5}]").at(0).alias);
}

TEST_F(GameCenterRecordsTest, LeaderboardsComeFromTheMembersInTheObjectsOrder)
{
    // Each member of the object becomes one board, with the key as its title and the value as its
    // id, so "Alpha":"a" gives title Alpha and leaderboardId a.
    const auto boards = GameCenterLeaderboard::FromJson(u"{\"Alpha\":\"a\",\"Beta\":\"b\",\"Gamma\":7}");
    ASSERT_EQ(boards.size(), 3u);
    EXPECT_EQ(boards[0].title, std::string("Alpha"));
    EXPECT_EQ(boards[0].leaderboardId, std::string("a"));
    EXPECT_EQ(boards[1].title, std::string("Beta"));
    EXPECT_EQ(boards[1].leaderboardId, std::string("b"));
    // The value 7 is no string, so the id stays unset, yet the board itself is kept: the list
    // still has three entries.
    EXPECT_FALSE(boards[2].leaderboardId);
}

TEST_F(GameCenterRecordsTest, AChallengesNestedRecordsAndTheirFailures)
{
    // The score inside the challenge leaves out alias, maxRange and isFriend, and the achievement
    // member is absent altogether, so one payload covers both nested defaults and a nested record
    // that does not exist.
    const GameCenterChallenge challenge =
        GameCenterChallenge::FromJson(
            u"[{\"issuingPlayerID\":\"G:1\",\"receivingPlayerID\":\"G:2\",\"state\":1,\"issueDate\":10,"
            u"\"completionDate\":0,\"message\":\"beat me\",\"score\":{\"value\":500,\"rank\":2,\"playerId\":\"G:1\"},"
            u"\"hash\":4294967295}]")
            .at(0);
    EXPECT_EQ(challenge.state, GameCenterChallengeStatus::kPending);
    // 4294967295 is 2^32 - 1 and does not fit a signed 32-bit integer, so the hash has to be
    // decoded as unsigned.
    EXPECT_EQ(challenge.hash, 4294967295u);
    ASSERT_NE(challenge.score, nullptr);
    EXPECT_EQ(challenge.score->value, 500);
    // The nested score goes by the same defaults as a score decoded alone, including the
    // placeholder for a missing alias.
    EXPECT_EQ(challenge.score->alias, std::string(GameCenterScore::kUnknownAlias));
    EXPECT_EQ(challenge.score->maxRange, 0);
    EXPECT_FALSE(challenge.score->isFriend);
    EXPECT_EQ(challenge.achievement, nullptr);
    // A completion date of 0 is a real date, the epoch itself, and must not be mistaken for a
    // missing one.
    EXPECT_EQ(challenge.completionDate.ticks, Tumblecrest::DateTime::kUnixEpochTicks);

    // An absent member gives a null pointer, but a member that is present has to be an object: an
    // explicit null fails just as the empty array on the next line does.
    EXPECT_EQ(FailureOf([] { GameCenterChallenge::FromJson(u"[{\"score\":null}]"); }), Kind::kInvalidCast);
    EXPECT_EQ(FailureOf([] { GameCenterChallenge::FromJson(u"[{\"achievement\":[]}]"); }), Kind::kInvalidCast);
}

TEST_F(GameCenterRecordsTest, AWrongKindUnreadableNumbersAndAWrongShapeFailTheWholeDecoding)
{
    struct Case
    {
        const char16_t* payload;
        Kind kind;
    };
    // Three kinds of failure are told apart. A value of the wrong JSON kind or shape is an invalid
    // cast; text that does not read as the needed number, such as 12.5 for the integer rank, is a
    // format error; a readable number outside the field's range is an overflow. 3000000000 exceeds
    // the 32-bit limit 2147483647, "9223372036854775808" is one more than the signed 64-bit
    // maximum, and -1 lies below the unsigned range. The row with a good score followed by 5 shows
    // that one bad element loses the whole list.
    const Case cases[] = {
        {u"[{\"isFriend\":1}]", Kind::kInvalidCast},
        {u"[{\"isFriend\":\"true\"}]", Kind::kInvalidCast},
        {u"[{\"rank\":12.5}]", Kind::kFormat},
        {u"[{\"rank\":\"twelve\"}]", Kind::kFormat},
        {u"[{\"rank\":true}]", Kind::kFormat},
        {u"[{\"rank\":3000000000}]", Kind::kOverflow},
        {u"[{\"value\":\"9223372036854775808\"}]", Kind::kOverflow},
        {u"[{\"context\":-1}]", Kind::kOverflow},
        {u"[{\"context\":\"18446744073709551616\"}]", Kind::kOverflow},
        {u"[{\"date\":\"soon\"}]", Kind::kFormat},
        {u"[{\"date\":1e300}]", Kind::kOverflow},
        {u"[{\"value\":1},5]", Kind::kInvalidCast},
        {u"[null]", Kind::kInvalidCast},
        {u"{}", Kind::kInvalidCast},
        {u"not json", Kind::kInvalidCast},
    };
    // The payload is printed with a mismatch, since the rows share one expectation and could not
    // be told apart otherwise.
    for (const Case& c : cases)
        EXPECT_EQ(FailureOf([&] { GameCenterScore::FromJson(c.payload); }), c.kind)
            << scripthost::Utf16ToUtf8(c.payload);
    EXPECT_EQ(FailureOf([] { GameCenterLeaderboard::FromJson(u"[]"); }), Kind::kInvalidCast);
    // 1e40 fits a double but not a float, whose largest value is about 3.4e38, so the overflow
    // arises on narrowing to the field's type.
    EXPECT_EQ(FailureOf([] { GameCenterAchievement::FromJson(u"[{\"percentComplete\":1e40}]"); }), Kind::kOverflow);
}

TEST_F(GameCenterRecordsTest, APhotoPathIsMadeOnceAndOnlyFromAPlainIdentifier)
{
    // The colon is dropped to make the file name, so "G:12345" gives G12345.png. The first call
    // stores the path in cachedPhotoPath, and later calls return that stored value.
    GameCenterPlayer player("G:12345", "Ada");
    EXPECT_EQ(player.profilePhotoFilePath(), DataFolder() + "/G12345.png");
    // Changing the identifier after the first call leaves the path as it was; code that reuses a
    // record for another player cannot rely on the path following along.
    player.playerId = "G:999";
    EXPECT_EQ(player.profilePhotoFilePath(), DataFolder() + "/G12345.png") << "not recomputed";
    EXPECT_EQ(player.cachedPhotoPath, DataFolder() + "/G12345.png");

    // These identifiers could lead to another folder, leave no usable name or contain characters
    // outside the plain set. ":" is empty once the colon is gone and ":.." becomes "..", so the
    // check has to hold for the name after the colon is dropped. The last entry is a letter beyond
    // ASCII in UTF-8.
    for (const char* id : {"G:../x", "a/b", "a\\b", "", ":", ".", "..", ":..", "/abs", "a b", "\xc3\xa9"})
    {
        GameCenterPlayer unsafe(std::string(id), "Eve");
        // Without a path the other two calls must answer false and null instead of looking up some
        // other file.
        EXPECT_FALSE(unsafe.profilePhotoFilePath()) << id;
        EXPECT_FALSE(unsafe.profilePhotoExists()) << id;
        EXPECT_EQ(unsafe.profilePhotoTexture(), nullptr) << id;
    }
    // Hyphen, underscore and a dot between other characters are allowed and stay in the name; the
    // colon alone disappears.
    GameCenterPlayer dotted("G:a-b_c.d", "Dee");
    EXPECT_EQ(dotted.profilePhotoFilePath(), DataFolder() + "/Ga-b_c.d.png");
}

TEST_F(GameCenterRecordsTest, ThePhotosOfADecodedPlayerListAreFoundOnDiskAndLoadAsTextures)
{
    const std::vector<uint8_t> png = PngBytes(3, 2);
    // The file is named as the path rule would name it for "G:1". Binary mode keeps newline
    // translation from altering the image bytes, and the temporary stream closes at the end of the
    // statement, so the file is complete before it is read.
    std::ofstream(DataFolder() + "/G1.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(DataFolder() + "/G3.png", std::ios::binary) << "not an image";

    // Three situations in one list: G:1 has a real image, G:2 has no file, and G:3 has a file
    // whose bytes do not decode.
    std::vector<GameCenterPlayer> players = GameCenterPlayer::FromJson(
        u"[{\"playerId\":\"G:1\",\"alias\":\"Ada\"},{\"playerId\":\"G:2\"},{\"playerId\":\"G:3\"}]");
    ASSERT_EQ(players.size(), 3u);
    EXPECT_TRUE(players[0].profilePhotoExists());
    ZorvaEngine::Texture2D* texture = players[0].profilePhotoTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->get_width(), 3);
    EXPECT_EQ(texture->get_height(), 2);
    EXPECT_NE(players[0].profilePhotoTexture(), texture) << "each call makes a new texture";
    EXPECT_FALSE(players[1].profilePhotoExists());
    EXPECT_EQ(players[1].profilePhotoTexture(), nullptr);
    // profilePhotoExists answers for the file's presence, not for its content, so true here does
    // not promise a texture; callers still have to check the texture for null.
    EXPECT_TRUE(players[2].profilePhotoExists());
    EXPECT_EQ(players[2].profilePhotoTexture(), nullptr) << "bytes that are no image";
}

TEST_F(GameCenterRecordsTest, TextsNameEachFieldInOrder)
{
    GameCenterPlayer player("G:1", "Ada");
    EXPECT_EQ(player.ToString(), "[GameCenterPlayer] playerId: G:1, alias: Ada, displayName: null, isFriend: False");
    EXPECT_EQ(GameCenterLeaderboard("a", "Alpha").ToString(), "[GameCenterLeaderboard] leaderboardId: a, title: Alpha");
    const std::string score = GameCenterScore("G:1", "Ada", 5).ToString();
    // The positions of the names are compared, so the test pins the order without fixing the whole
    // text. A missing name gives npos, the largest position, and fails when it stands on the left.
    EXPECT_LT(score.find("category"), score.find("formattedValue"));
    EXPECT_LT(score.find("maxRange"), score.find("value: 5"));
    EXPECT_LT(score.find("value: 5"), score.find("context"));
}
} // namespace
} // namespace gamecentertest
