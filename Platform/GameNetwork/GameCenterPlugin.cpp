/*
 * Turns the game's requests into calls on the gamenet service and answers by posting a method name
 * and a text, often JSON, to the message sink. Network requests end in completion callbacks that
 * look at the error first and then post either a failure or the data. One State behind one lock
 * holds the settings, banner flags, achievement cache and shown screen, while refused scores live
 * in a text file behind a second lock. Sinks and the network are called with both locks released,
 * because they may come back into these functions. The message sink has to be set before a
 * request, or its answer is lost.
 */
#include "Platform/GameNetwork/GameCenterPlugin.h"

#include "Platform/Core/ApplicationFolders.h"
#include "Platform/Pellucet/PellucetText.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>
#include <utility>

namespace gamecenter
{
namespace
{
// The sinks are atomics outside State, so they can be swapped or read on different threads without
// taking its lock. Null means not set.
std::atomic<MessageSink> g_Sink{nullptr};
std::atomic<PauseSink> g_PauseSink{nullptr};
std::atomic<LogSink> g_LogSink{nullptr};
std::atomic<PresentingControllerSource> g_Presenting{nullptr};

constexpr int32_t kViewStateAchievements = 1;
constexpr const char* kRefusedScoresFile = "GameCenterUnsentScores.txt";

// The PNG file signature: photos are written only as PNG.
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Declared ahead so that State can own one through a pointer.
class ScreenDelegate;

struct State
{
    // Guards the other members. It is not recursive, so code that holds it must not call
    // DocumentsFolder or other functions that take it.
    std::mutex lock;
    Settings settings;
    // Copied into each achievement at the moment it is reported; turning it on does not change
    // reports already sent.
    bool completionBanners = false;
    // In order: locally completed, locally received, remotely completed. ConfigureChallengeBanners
    // writes the three by index.
    bool challengeBanners[3] = {true, true, true};
    bool largePhotos = false;
    bool achievementsLoaded = false;
    // The list GetAchievements answers from. The load at sign-in replaces it, a successful report
    // updates one entry, and a successful reset empties it.
    std::vector<gamenet::Achievement> achievements;
    // Not null exactly while this side counts a screen as shown; DismissShownScreen and
    // GetShownScreen decide by it.
    gamenet::GameViewControllerPtr screen;
    // Owns the delegate of the shown view, since the view itself is given only a raw pointer to
    // it.
    std::unique_ptr<ScreenDelegate> delegate;
};

// Returns the state unlocked; callers take its lock themselves before touching the members.
State& GetState()
{
    static State* state = new State(); // outlives the network's workers at exit
    return *state;
}

gamenet::Service& Network()
{
    return gamenet::GetService();
}

// The sink is loaded once, so the null check and the call see the same pointer even if it is
// replaced in between. Without a sink the message is dropped. The text pointer is good only during
// the call, so a sink that keeps the text must copy it.
void Post(const char* method, const std::string& text)
{
    if (MessageSink sink = g_Sink.load())
        sink(kManagerObjectName, method, text.c_str());
}

// Unlike Post, a line is not lost when no sink is set: it goes to stderr.
void Log(const std::string& line)
{
    if (LogSink sink = g_LogSink.load())
        sink(line.c_str());
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

// A null error gives "", so a request that fails with neither data nor an error still posts its
// failure, with empty text.
std::string Describe(const gamenet::ErrorPtr& error)
{
    return error != nullptr ? error->localizedDescription : std::string();
}

// Takes the State lock, so it must not be called while that lock is held. An empty folder in the
// settings means the platform's documents path.
std::string DocumentsFolder()
{
    std::lock_guard<std::mutex> guard(GetState().lock);
    return GetState().settings.documentsFolder.empty() ? GetDocumentsPath() : GetState().settings.documentsFolder;
}

// Only a wholly empty text gives an empty list. Empty parts between commas are kept: "a,,b" gives
// "a", "" and "b", and "," gives two empty identifiers.
std::vector<std::string> SplitIds(const std::string& joined)
{
    std::vector<std::string> ids;
    if (joined.empty())
        return ids;
    size_t from = 0;
    for (size_t comma; (comma = joined.find(',', from)) != std::string::npos; from = comma + 1)
        ids.push_back(joined.substr(from, comma - from));
    ids.push_back(joined.substr(from));
    return ids;
}

// An absent value becomes the bare JSON word null, while an empty string becomes a quoted empty
// string, so the receiver can tell the two apart.
std::string Quote(const std::optional<std::string>& text)
{
    return text ? pellucet::QuoteJson(*text) : std::string("null");
}

// A JSON number of seconds, as the platform's dates are sent.
std::string Seconds(double seconds)
{
    // Three decimals are written, so 12.5 becomes 12.500.
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

// Seconds since the system clock's epoch with the fraction kept. It follows the wall clock and can
// jump when the clock is set.
double Now()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A player without an identifier is never a friend.
bool IsFriend(const std::vector<std::string>& friends, const std::optional<std::string>& id)
{
    return id && std::find(friends.begin(), friends.end(), *id) != friends.end();
}

std::string PlayersJson(const std::vector<gamenet::Player>& players, const std::vector<std::string>& friends)
{
    std::string json = "[";
    for (const gamenet::Player& player : players)
    {
        // Only the opening bracket has been written before the first element, so a length above 1
        // means a comma is due. The other JSON builders here use the same test.
        if (json.size() > 1)
            json += ',';
        // The alias also serves as the display name. A player counts as a friend when either the
        // player record or the friends list says so; the || binds tighter than the ?:, so the
        // choice covers both.
        json += "{\"playerId\":" + Quote(player.playerID) + ",\"alias\":" + Quote(player.alias) +
                ",\"displayName\":" + Quote(player.alias) +
                ",\"isFriend\":" + (player.isFriend || IsFriend(friends, player.playerID) ? "true" : "false") + "}";
    }
    return json + "]";
}

// The scores; with players known, each carries its player's alias and friendship.
std::string ScoresJson(const std::vector<gamenet::Score>& scores, uint32_t maxRange,
                       const std::vector<gamenet::Player>* players, const std::vector<std::string>& friends)
{
    std::string json = "[";
    for (const gamenet::Score& score : scores)
    {
        if (json.size() > 1)
            json += ',';
        // A score without a category sends "", while a missing player or formatted value sends
        // null. The context goes out as the fixed text "0", not as a value taken from the score.
        json += "{\"category\":" + pellucet::QuoteJson(score.category.value_or("")) +
                ",\"date\":" + Seconds(score.date) + ",\"formattedValue\":" + Quote(score.formattedValue) +
                ",\"playerId\":" + Quote(score.playerID) + ",\"context\":\"0\",\"rank\":" + std::to_string(score.rank) +
                ",\"value\":" + std::to_string(score.value) + ",\"maxRange\":" + std::to_string(maxRange);
        // With no player list the alias and isFriend members are left out altogether, so a
        // receiver must cope with scores that lack them.
        if (players != nullptr)
        {
            // The local player is known without a request; a player nobody knows keeps the placeholder.
            std::optional<std::string> alias;
            // The check that the score has an identifier comes first, so a score without one
            // cannot match a local player who has none either.
            if (score.playerID && score.playerID == Network().GetLocalPlayerID())
                alias = Network().GetLocalAlias();
            // An entry in the loaded list replaces the local alias set above, and the last
            // matching entry wins.
            for (const gamenet::Player& player : *players)
                if (player.playerID == score.playerID)
                    alias = player.alias;
            if (alias)
                json += ",\"alias\":" + pellucet::QuoteJson(*alias);
            json += std::string(",\"isFriend\":") + (IsFriend(friends, score.playerID) ? "true" : "false");
        }
        json += "}";
    }
    return json + "]";
}

// Percentages are cut, not rounded: 99.9 is sent as 99. The completed flag is taken from the
// achievement itself, so a receiver should rely on it rather than compare the percentage.
std::string AchievementsJson(const std::vector<gamenet::Achievement>& achievements)
{
    std::string json = "[";
    for (const gamenet::Achievement& achievement : achievements)
    {
        if (json.size() > 1)
            json += ',';
        json += "{\"identifier\":" + pellucet::QuoteJson(achievement.identifier) +
                ",\"completed\":" + (achievement.IsCompleted() ? "true" : "false") +
                ",\"hidden\":" + (achievement.isHidden ? "true" : "false") +
                ",\"lastReportedDate\":" + std::to_string(achievement.lastReportedDate) +
                // Whole percents: the fraction is dropped.
                ",\"percentComplete\":" + std::to_string(static_cast<int64_t>(achievement.percentComplete)) + "}";
    }
    return json + "]";
}

std::string DescriptionsJson(const std::vector<gamenet::AchievementDescription>& descriptions)
{
    std::string json = "[";
    for (const gamenet::AchievementDescription& d : descriptions)
    {
        if (json.size() > 1)
            json += ',';
        json += "{\"achievedDescription\":" + Quote(d.achievedDescription) + ",\"identifier\":" + Quote(d.identifier) +
                ",\"hidden\":" + (d.isHidden ? "true" : "false") +
                ",\"maximumPoints\":" + std::to_string(d.maximumPoints) + ",\"title\":" + Quote(d.title) +
                ",\"unachievedDescription\":" + Quote(d.unachievedDescription) + "}";
    }
    return json + "]";
}

// ---- Photos ---------------------------------------------------------------------------------------------------

// Writes a loaded photo as its PNG file and answers with the path, or answers the failure.
void WritePhotoAndAnswer(const gamenet::PicturePtr& photo, const gamenet::ErrorPtr& error, const std::string& path,
                         const std::string& who)
{
    // A missing photo without an error is a failure too, and gets its own text because there is no
    // error to describe.
    if (error != nullptr || photo == nullptr)
    {
        Post("loadProfilePhotoDidFail", who + " - " + (error != nullptr ? Describe(error) : "the player has no photo"));
        return;
    }
    // The size test must come first: comparing 8 bytes against a shorter buffer would read past
    // its end.
    if (photo->png.size() < sizeof kPngSignature ||
        !std::equal(std::begin(kPngSignature), std::end(kPngSignature), photo->png.begin()))
    {
        Post("loadProfilePhotoDidFail", who + " - the photo is not a PNG image");
        return;
    }
    // The result of creating the folder is not looked at; if the folder is still missing, opening
    // the file fails and the check after close reports it.
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), made);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(photo->png.data()), static_cast<std::streamsize>(photo->png.size()));
    // Closing flushes what is still buffered, so testing the stream afterwards catches a failed
    // open, a failed write and a failed flush in one place.
    out.close();
    if (!out)
    {
        Post("loadProfilePhotoDidFail", who + " - the photo could not be written");
        return;
    }
    Post("loadProfilePhotoDidLoad", path);
}

// Writes the player's photo (when it is not on disk yet) and answers with its path or the failure.
void LoadPhotoOf(const gamenet::Player& player)
{
    // A player without an identifier is passed as "", for which PhotoFileName gives no name, so
    // this case ends in the failure below.
    const std::optional<std::string> name = PhotoFileName(player.playerID.value_or(""));
    const std::string who = player.playerID.value_or("") + " : " + player.alias.value_or("");
    if (!name)
    {
        Post("loadProfilePhotoDidFail", who + " - the player identifier is not a plain file name");
        return;
    }
    // The path depends only on the folder and the identifier, so a photo saved earlier is found
    // again and answered without a network request.
    const std::string path = DocumentsFolder() + "/" + *name;
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored))
    {
        Post("loadProfilePhotoDidLoad", path);
        return;
    }
    // The path and the description are captured by value, because the callback may run after this
    // function has returned.
    Network().LoadPhoto(player, [path, who](gamenet::PicturePtr photo, gamenet::ErrorPtr error)
                        { WritePhotoAndAnswer(photo, error, path, who); });
}

// Answers a player list: the photos first (when asked for), so the files are on disk when the list arrives.
void AnswerPlayers(std::shared_ptr<std::vector<gamenet::Player>> players, gamenet::ErrorPtr error, bool photos)
{
    // The failure message is shared by RetrieveFriends and LoadPlayerData, which both end here. No
    // photo is requested when the list itself failed.
    if (error != nullptr || players == nullptr)
    {
        Post("loadPlayerDataDidFail", Describe(error));
        return;
    }
    // Each photo answers with its own message, so one photo that fails does not keep the player
    // list from being posted.
    if (photos)
        for (const gamenet::Player& player : *players)
            LoadPhotoOf(player);
    Post("loadPlayerDataDidLoad", PlayersJson(*players, Network().GetFriends()));
}

// ---- Refused scores ---------------------------------------------------------------------------------------------

struct RefusedScore
{
    int64_t value = 0;
    uint64_t context = 0;
    std::string category;
};

// The caller holds RefusedLock, so the file is not rewritten while it is read. A missing file
// gives an empty list, since the first getline already fails.
std::vector<RefusedScore> ReadRefusedScores()
{
    std::vector<RefusedScore> scores;
    // One line per score: "<value> <context> <leaderboard ID>" (the ID may be empty).
    std::ifstream in(RefusedScoresPath());
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream fields(line);
        RefusedScore score;
        // A line that does not start with two numbers is skipped, and it disappears from the file
        // at the next write.
        if (!(fields >> score.value >> score.context))
            continue;
        // Takes the single space after the context, and the rest of the line is then the ID. "1500
        // 7 top board" gives value 1500, context 7 and category "top board"; with nothing after
        // the space the category stays empty.
        fields.get();
        std::getline(fields, score.category);
        scores.push_back(score);
    }
    return scores;
}

// Replaces the whole file, with RefusedLock held by the caller.
void WriteRefusedScores(const std::vector<RefusedScore>& scores)
{
    const std::string path = RefusedScoresPath();
    std::error_code ignored;
    // An empty list is stored as no file at all, which ReadRefusedScores reads back as an empty
    // list.
    if (scores.empty())
    {
        std::filesystem::remove(path, ignored);
        return;
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream out(path, std::ios::trunc);
    for (const RefusedScore& score : scores)
        out << score.value << ' ' << score.context << ' ' << score.category << '\n';
}

// Guards the score file through a whole read, change and write. It is taken before the State lock,
// which RefusedScoresPath needs for a moment; taking the two in the opposite order elsewhere could
// deadlock.
std::mutex& RefusedLock()
{
    static std::mutex lock;
    return lock;
}

// Used for new scores and for kept ones, so a kept score is sent with the time of the new attempt,
// not that of the first one. The formatted value is the plain number, 1500 as "1500".
void SendScore(const RefusedScore& score)
{
    gamenet::Score report;
    // An empty category is left unset in the report instead of being sent as an empty name.
    if (!score.category.empty())
        report.category = score.category;
    report.value = score.value;
    report.date = Now();
    report.formattedValue = std::to_string(score.value);
    report.playerID = Network().GetLocalPlayerID();
    Network().ReportScore(report,
                          [score](gamenet::ErrorPtr error)
                          {
                              {
                                  std::lock_guard<std::mutex> guard(RefusedLock());
                                  // The file is read again here, not when the score was sent,
                                  // because other reports may have finished and changed it in
                                  // between.
                                  std::vector<RefusedScore> refused = ReadRefusedScores();
                                  // A kept score has no identifier of its own, so value, context
                                  // and category together decide whether two are the same.
                                  auto same = [&](const RefusedScore& s) {
                                      return s.value == score.value && s.context == score.context &&
                                             s.category == score.category;
                                  };
                                  const auto found = std::find_if(refused.begin(), refused.end(), same);
                                  // Success removes the score if it was kept, and failure adds it
                                  // only if it was not. A kept score that is refused again at a
                                  // later sign-in therefore stays in the file once.
                                  if (error == nullptr && found != refused.end())
                                      refused.erase(found);
                                  else if (error != nullptr && found == refused.end())
                                      refused.push_back(score);
                                  WriteRefusedScores(refused);
                              }
                              // Posted after the inner block has released RefusedLock, so a sink
                              // may report another score at once. The text is the category, empty
                              // when none was given.
                              Post(error == nullptr ? "reportScoreDidFinish" : "reportScoreDidFail", score.category);
                          });
}

// ---- Sign-in -------------------------------------------------------------------------------------------------

void LoadAchievementsAtSignIn()
{
    Network().LoadAchievements(
        [](std::shared_ptr<std::vector<gamenet::AchievementPtr>> loaded, gamenet::ErrorPtr error)
        {
            if (error != nullptr || loaded == nullptr)
            {
                Post("loadAchievementsDidFail", Describe(error));
                return;
            }
            // The entries are copied out of the network's pointers, so the cache does not change
            // when the network's own objects do.
            std::vector<gamenet::Achievement> achievements;
            for (const gamenet::AchievementPtr& achievement : *loaded)
                achievements.push_back(*achievement);
            {
                std::lock_guard<std::mutex> guard(GetState().lock);
                GetState().achievements = achievements;
                GetState().achievementsLoaded = true;
            }
            // Posts the local copy, outside the lock; a sink may then call GetAchievements without
            // deadlocking.
            Post("achievementsDidLoad", AchievementsJson(achievements));
        });
}

// The platform's notice that the local player is now signed in.
void SignedInNotice()
{
    Post("playerDidAuthenticate", Network().GetLocalAlias().value_or(""));
    LoadAchievementsAtSignIn();
    std::vector<RefusedScore> refused;
    {
        // The list is copied and the lock released before anything is sent, since the completion
        // in SendScore takes the same lock. Scores stay in the file until their own report
        // succeeds.
        std::lock_guard<std::mutex> guard(RefusedLock());
        refused = ReadRefusedScores();
    }
    for (const RefusedScore& score : refused)
        SendScore(score);
}

// ---- Screens -----------------------------------------------------------------------------------------------------

class ScreenDelegate : public gamenet::GameViewControllerDelegate
{
  public:
    void GameViewControllerDidFinish(gamenet::GameViewController&) override { DismissShownScreen(); }
};

void Present(gamenet::GameViewKind kind, std::optional<std::string> category, int32_t timeScope)
{
    // Null here means that the network offers no view; the game is not paused and only a log line
    // tells of it.
    gamenet::GameViewControllerPtr view = Network().CreateViewController(kind);
    if (view == nullptr)
    {
        Log("GameCenter: the game network is not available; no screen is shown");
        return;
    }
    view->category = std::move(category);
    view->timeScope = timeScope;
    auto delegate = std::make_unique<ScreenDelegate>();
    // The view gets a raw pointer, so the delegate has to be kept alive by State for as long as
    // the screen is shown.
    view->delegate = delegate.get();
    // Without a source the name of the presenting controller is empty.
    const PresentingControllerSource source = g_Presenting.load();
    const std::string presenting = source != nullptr ? source() : std::string();
    // The screen is recorded and the game paused only when the network accepts the view. A refusal
    // leaves State as it was, with the screen that is already shown still recorded.
    if (!Network().PresentViewController(view, presenting, true))
    {
        Log("GameCenter: another screen is shown; this one is not");
        return;
    }
    {
        std::lock_guard<std::mutex> guard(GetState().lock);
        GetState().screen = view;
        GetState().delegate = std::move(delegate);
    }
    // Pausing comes last, once the screen can be found in State. DismissShownScreen sends the
    // matching false.
    if (PauseSink pause = g_PauseSink.load())
        pause(true);
}

// The identifier of the first board the network lists, or no value when it lists none.
std::optional<std::string> DefaultCategory()
{
    const auto titles = Network().GetLeaderboardTitles();
    return titles.empty() ? std::nullopt : std::optional<std::string>(titles.front().first);
}

// An empty identifier counts as not given, so both null and "" from the script side end at the
// default board.
std::optional<std::string> CategoryOrDefault(const std::optional<std::string>& leaderboardId)
{
    return leaderboardId && !leaderboardId->empty() ? leaderboardId : DefaultCategory();
}

// Loads the board's scores, keeps those of the wanted players, then the players behind them; answers with
// the messages of the request (retrieveScores... or retrieveScoresForPlayerId...).
void LoadScoresAndPlayers(const gamenet::LeaderboardPtr& board, std::vector<std::string> onlyPlayers,
                          const char* loaded, const char* failed)
{
    // Copied into strings because the callbacks can outlive the pointers passed in.
    const std::string loadedMessage = loaded, failedMessage = failed;
    Network().LoadScores(
        board,
        [board, onlyPlayers, loadedMessage, failedMessage](std::shared_ptr<std::vector<gamenet::Score>> all,
                                                           gamenet::ErrorPtr error)
        {
            if (error != nullptr || all == nullptr)
            {
                Post(failedMessage.c_str(), Describe(error));
                return;
            }
            auto scores = std::make_shared<std::vector<gamenet::Score>>();
            // An empty onlyPlayers means no filter, not nobody. Callers who want nobody must
            // answer on their own before coming here. With a filter, scores without a player
            // identifier are dropped.
            for (const gamenet::Score& score : *all)
                if (onlyPlayers.empty() || (score.playerID && std::find(onlyPlayers.begin(), onlyPlayers.end(),
                                                                        *score.playerID) != onlyPlayers.end()))
                    scores->push_back(score);
            // The same player may appear here more than once if several scores belong to that
            // player.
            std::vector<std::string> ids;
            for (const gamenet::Score& score : *scores)
                if (score.playerID)
                    ids.push_back(*score.playerID);
            // The board is held by the capture, so it is still alive when its range is read in
            // this completion.
            const uint32_t maxRange = board->maxRange;
            Network().LoadPlayers(
                ids,
                [scores, maxRange, loadedMessage, failedMessage](std::shared_ptr<std::vector<gamenet::Player>> players,
                                                                 gamenet::ErrorPtr playersError)
                {
                    const std::vector<std::string> friends = Network().GetFriends();
                    if (playersError != nullptr || players == nullptr)
                    {
                        // When only the players fail, both messages go out: first the failure,
                        // then the scores without alias and isFriend. A receiver must not take the
                        // failure as the end of the request.
                        Post(failedMessage.c_str(), Describe(playersError));
                        Post(loadedMessage.c_str(), ScoresJson(*scores, maxRange, nullptr, friends));
                        return;
                    }
                    Post(loadedMessage.c_str(), ScoresJson(*scores, maxRange, players.get(), friends));
                });
        });
}
} // namespace

void SetMessageSink(MessageSink sink)
{
    g_Sink.store(sink);
}

void SetPauseSink(PauseSink sink)
{
    g_PauseSink.store(sink);
}

void SetLogSink(LogSink sink)
{
    g_LogSink.store(sink);
}

void SetPresentingControllerSource(PresentingControllerSource source)
{
    g_Presenting.store(source);
}

// Puts the settings and the remembered state back to a starting point, with all three challenge
// banners on and completion banners off. The installed sinks and the refused score file are left
// alone.
void Reset(Settings settings)
{
    // Noted under the lock and acted on after it, so the network is not called with the lock held.
    bool wasShown = false;
    {
        std::lock_guard<std::mutex> guard(GetState().lock);
        State& state = GetState();
        wasShown = state.screen != nullptr;
        state.settings = std::move(settings);
        state.completionBanners = false;
        std::fill(std::begin(state.challengeBanners), std::end(state.challengeBanners), true);
        state.largePhotos = false;
        state.achievementsLoaded = false;
        state.achievements.clear();
        state.screen.reset();
        state.delegate.reset();
    }
    if (wasShown)
        Network().DismissViewController(false);
}

// Returns a copy; changing it has no effect until it is given to Reset.
Settings GetSettings()
{
    std::lock_guard<std::mutex> guard(GetState().lock);
    return GetState().settings;
}

// Makes a file name from a player identifier, or gives none when it cannot be used as one. Colons
// are dropped, so "G:123" becomes "G123.png"; "a/b" is refused because only ASCII letters, digits,
// '-', '_' and '.' may remain.
std::optional<std::string> PhotoFileName(const std::string& playerId)
{
    std::string stem;
    for (const char c : playerId)
        if (c != ':')
            stem += c;
    // Tested after the colons are gone, so ":" counts as empty and ".:." as "..". Both dot names
    // would pass the character test below and have to be refused here.
    if (stem.empty() || stem == "." || stem == "..")
        return std::nullopt;
    for (const char c : stem)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.'))
            return std::nullopt;
    return stem + ".png";
}

// Worked out anew on each call, so the path follows a documents folder changed by Reset. It takes
// the State lock through DocumentsFolder.
std::string RefusedScoresPath()
{
    return DocumentsFolder() + "/" + kRefusedScoresFile;
}

// ---- Player and authentication ------------------------------------------------------------------------------------

void AuthenticateLocalPlayer()
{
    if (!Network().IsPresent())
    {
        Post("gameCenterDisabled", "");
        return;
    }
    // Noted before the request, because in the completion the player is already signed in and the
    // change could no longer be seen.
    const bool wasSignedIn = Network().IsAuthenticated();
    Network().Authenticate(
        [wasSignedIn](gamenet::ErrorPtr error)
        {
            if (error != nullptr)
            {
                Post("playerAuthenticationFailed", Describe(error));
                return;
            }
            // No error and still not signed in is answered like a network that is not there.
            if (!Network().IsAuthenticated())
            {
                Post("gameCenterDisabled", "");
                return;
            }
            // A first sign-in posts this message twice, here and again in SignedInNotice; a player
            // who was signed in already gets it once, with no reload of achievements and no
            // resending of kept scores.
            Post("playerDidAuthenticate", Network().GetLocalAlias().value_or(""));
            // The sign-in state changed: the platform's notice follows the completion.
            if (!wasSignedIn)
                SignedInNotice();
        });
}

bool IsPlayerAuthenticated()
{
    return Network().IsAuthenticated();
}

// Gives no value while nobody is signed in, even if the network still knows an alias.
// PlayerIdentifier keeps the same rule.
std::optional<std::string> PlayerAlias()
{
    return Network().IsAuthenticated() ? Network().GetLocalAlias() : std::nullopt;
}

std::optional<std::string> PlayerIdentifier()
{
    return Network().IsAuthenticated() ? Network().GetLocalPlayerID() : std::nullopt;
}

bool IsUnderage()
{
    return Network().IsUnderage();
}

// Two requests in a row: the identifiers of the friends, then the players behind them. Failures of
// either are posted under the same message.
void RetrieveFriends(bool loadProfileImages, bool loadLargeProfileImages)
{
    {
        std::lock_guard<std::mutex> guard(GetState().lock);
        GetState().largePhotos = loadLargeProfileImages;
    }
    Network().LoadFriends(
        [loadProfileImages](std::shared_ptr<std::vector<std::string>> friends, gamenet::ErrorPtr error)
        {
            if (error != nullptr || friends == nullptr)
            {
                Post("loadPlayerDataDidFail", Describe(error));
                return;
            }
            // With no friends the answer is an empty list at once, and the second request is not
            // made.
            if (friends->empty())
            {
                Post("loadPlayerDataDidLoad", "[]");
                return;
            }
            Network().LoadPlayers(*friends, [loadProfileImages](std::shared_ptr<std::vector<gamenet::Player>> players,
                                                                gamenet::ErrorPtr playersError)
                                  { AnswerPlayers(std::move(players), playersError, loadProfileImages); });
        });
}

void LoadPlayerData(const std::string& joinedIds, bool loadProfileImages, bool loadLargeProfileImages)
{
    {
        // The lock covers only this assignment and is released before the request, whose callbacks
        // take it again when they look up the documents folder.
        std::lock_guard<std::mutex> guard(GetState().lock);
        GetState().largePhotos = loadLargeProfileImages;
    }
    Network().LoadPlayers(
        SplitIds(joinedIds),
        [loadProfileImages](std::shared_ptr<std::vector<gamenet::Player>> players, gamenet::ErrorPtr error)
        { AnswerPlayers(std::move(players), error, loadProfileImages); });
}

void LoadProfilePhotoForLocalPlayer()
{
    if (!Network().IsAuthenticated())
    {
        // The text has the same form as the other photo failures, "identifier : alias - reason",
        // with both names empty.
        Post("loadProfilePhotoDidFail", " :  - the local player is not signed in");
        return;
    }
    gamenet::Player local;
    local.playerID = Network().GetLocalPlayerID();
    local.alias = Network().GetLocalAlias();
    const std::optional<std::string> name = PhotoFileName(local.playerID.value_or(""));
    // Stays empty when there is no usable name; the check further down returns before an empty
    // path could be written to.
    const std::string path = name ? DocumentsFolder() + "/" + *name : std::string();
    std::error_code ignored;
    if (name && std::filesystem::is_regular_file(path, ignored))
    {
        Post("loadProfilePhotoDidLoad", path);
        return;
    }
    if (!name)
    {
        // LoadPhotoOf finds the same missing name and posts the failure, so the wording is kept in
        // one place. It makes no network request in this case.
        LoadPhotoOf(local); // answers the identifier's failure
        return;
    }
    // The local player's own photo request carries the photo the network keeps for it.
    const std::string who = local.playerID.value_or("") + " : " + local.alias.value_or("");
    Network().LoadLocalPhoto([path, who](gamenet::PicturePtr photo, gamenet::ErrorPtr error)
                             { WritePhotoAndAnswer(photo, error, path, who); });
}

// ---- Screens ------------------------------------------------------------------------------------------------------

void ShowGameCenterViewController(int32_t viewState, int32_t timeScope, const std::optional<std::string>& leaderboardId)
{
    // An achievements view has no leaderboard, so a given identifier is ignored here.
    if (viewState == kViewStateAchievements)
    {
        Present(gamenet::GameViewKind::kAchievements, std::nullopt, timeScope);
        return;
    }
    // The default view, the leaderboards and the challenges (which this network has not) open the leaderboard.
    Present(gamenet::GameViewKind::kLeaderboard, CategoryOrDefault(leaderboardId), timeScope);
}

void ShowLeaderboard(int32_t timeScope, const std::optional<std::string>& leaderboardId)
{
    Present(gamenet::GameViewKind::kLeaderboard, CategoryOrDefault(leaderboardId), timeScope);
}

void ShowAchievements()
{
    Present(gamenet::GameViewKind::kAchievements, std::nullopt, 2);
}

void ShowCompletionBannerForAchievements()
{
    std::lock_guard<std::mutex> guard(GetState().lock);
    GetState().completionBanners = true;
}

// A snapshot taken under the lock, so it stays valid after the screen is dismissed.
std::optional<ShownScreen> GetShownScreen()
{
    std::lock_guard<std::mutex> guard(GetState().lock);
    if (GetState().screen == nullptr)
        return std::nullopt;
    return ShownScreen{GetState().screen->GetKind(), GetState().screen->category, GetState().screen->timeScope};
}

// Ends the shown screen for both the game and the view's own delegate. The first call clears
// State, so a second one, for example when dismissing calls the delegate again, returns false and
// does not resume the game twice.
bool DismissShownScreen()
{
    std::unique_ptr<ScreenDelegate> ended;
    {
        std::lock_guard<std::mutex> guard(GetState().lock);
        if (GetState().screen == nullptr)
            return false;
        GetState().screen.reset();
        // Moved out rather than destroyed, because this function may be running inside a call on
        // that very delegate.
        ended = std::move(GetState().delegate);
    }
    // Called after the lock is released, so that callbacks from the network can take it.
    Network().DismissViewController(true);
    if (PauseSink pause = g_PauseSink.load())
        pause(false);
    // The delegate may be the caller (the view's "Done"): it goes once the stack has left it.
    static std::mutex endedLock;
    static std::unique_ptr<ScreenDelegate> last;
    std::lock_guard<std::mutex> guard(endedLock);
    // The delegate rests here until the next dismissal replaces it, so at most one ended delegate
    // is kept. The lock is its own, as two threads could dismiss one after the other.
    last = std::move(ended);
    return true;
}

// ---- Leaderboards and scores
// ------------------------------------------------------------------------------------------

void LoadLeaderboardTitles()
{
    // One member per title: boards that share a title come out as one (the last one's ID).
    std::vector<std::pair<std::string, std::string>> members;
    for (const auto& [category, title] : Network().GetLeaderboardTitles())
    {
        // A board without a title is listed under its identifier.
        const std::string shown = title.value_or(category);
        auto same = [&](const auto& member) { return member.first == shown; };
        // Titles become JSON member names, so they must not repeat. With the boards (a, "Best"),
        // (b, "Fast") and (c, "Best") the result is {"Best":"c","Fast":"b"}: the later ID wins,
        // but the title keeps its first place.
        const auto found = std::find_if(members.begin(), members.end(), same);
        if (found != members.end())
            found->second = category;
        else
            members.emplace_back(shown, category);
    }
    std::string json = "{";
    for (const auto& [title, id] : members)
    {
        // Appended in place: GCC 12 at -O3 misreads the insert of a literal before a temporary string as an
        // overlapping copy (-Wrestrict).
        if (json.size() > 1)
            json += ',';
        json += pellucet::QuoteJson(title);
        json += ':';
        json += pellucet::QuoteJson(id);
    }
    Post("categoriesDidLoad", json + "}");
}

// A missing leaderboard becomes an empty category and not the default board. The score reaches the
// file only if the network refuses it.
void ReportScore(int64_t score, uint64_t context, const std::optional<std::string>& leaderboardId)
{
    SendScore(RefusedScore{score, context, leaderboardId.value_or("")});
}

void RetrieveScores(bool friendsOnly, int32_t timeScope, int32_t rangeStart, int32_t rangeLength,
                    const std::optional<std::string>& leaderboardId)
{
    auto board = std::make_shared<gamenet::Leaderboard>();
    board->category = CategoryOrDefault(leaderboardId);
    board->timeScope = timeScope;
    // The scope is set for the request, and the list built below filters the answer again on this
    // side.
    board->playerScope = friendsOnly ? 1 : 0;
    board->rangeLocation = rangeStart;
    board->rangeLength = rangeLength;
    std::vector<std::string> only;
    if (friendsOnly)
    {
        only = Network().GetFriends();
        // The local player is added because the friends list alone would leave the player's own
        // score out.
        if (const std::optional<std::string> local = Network().GetLocalPlayerID())
            only.push_back(*local);
        // Must be answered here: LoadScoresAndPlayers takes an empty list as no filter and would
        // return everybody's scores.
        if (only.empty())
        {
            Post("retrieveScoresDidLoad", "[]");
            return;
        }
    }
    LoadScoresAndPlayers(board, std::move(only), "retrieveScoresDidLoad", "retrieveScoresDidFail");
}

void RetrieveScoresForPlayerIds(const std::string& joinedIds, const std::optional<std::string>& leaderboardId)
{
    std::vector<std::string> ids = SplitIds(joinedIds);
    auto board = std::make_shared<gamenet::Leaderboard>();
    board->category = CategoryOrDefault(leaderboardId);
    // Copied, not moved, since the same identifiers are needed again below to filter the answer.
    board->playerIDs = ids;
    board->rangeLength = 100;
    // Same rule as for friends: an empty list passed on would mean every player, so the request
    // ends with an empty answer.
    if (ids.empty())
    {
        Post("retrieveScoresForPlayerIdDidLoad", "[]");
        return;
    }
    LoadScoresAndPlayers(board, std::move(ids), "retrieveScoresForPlayerIdDidLoad", "retrieveScoresForPlayerIdDidFail");
}

// ---- Achievements ---------------------------------------------------------------------------------------------------

void ReportAchievement(const std::string& identifier, float percentComplete)
{
    gamenet::Achievement achievement;
    achievement.identifier = identifier;
    achievement.percentComplete = percentComplete;
    // Whole seconds; the fraction is cut.
    achievement.lastReportedDate = static_cast<int64_t>(Now());
    {
        // Only the flag is read under the lock, which is released before the network is called.
        std::lock_guard<std::mutex> guard(GetState().lock);
        achievement.showsCompletionBanner = GetState().completionBanners;
    }
    Network().ReportAchievement(achievement,
                                [achievement](gamenet::ErrorPtr error)
                                {
                                    // A failed report leaves the cache as it was and is not kept
                                    // for a later attempt, unlike a refused score.
                                    if (error != nullptr)
                                    {
                                        Post("reportAchievementDidFail", Describe(error));
                                        return;
                                    }
                                    {
                                        std::lock_guard<std::mutex> guard(GetState().lock);
                                        auto& cache = GetState().achievements;
                                        auto same = [&](const gamenet::Achievement& a)
                                        { return a.identifier == achievement.identifier; };
                                        // Replaces the whole entry with the same identifier, or
                                        // adds one, so GetAchievements shows the report without
                                        // another load.
                                        const auto found = std::find_if(cache.begin(), cache.end(), same);
                                        if (found != cache.end())
                                            *found = achievement;
                                        else
                                            cache.push_back(achievement);
                                    }
                                    Post("reportAchievementDidFinish", achievement.identifier);
                                });
}

void GetAchievements()
{
    // Answers from the cache without a network request; before the load at sign-in has finished
    // this can be an empty list. The copy lets the message be built and posted outside the lock.
    std::vector<gamenet::Achievement> achievements;
    {
        std::lock_guard<std::mutex> guard(GetState().lock);
        achievements = GetState().achievements;
    }
    Post("achievementsDidLoad", AchievementsJson(achievements));
}

void ResetAchievements()
{
    Network().ResetAchievements(
        [](gamenet::ErrorPtr error)
        {
            // The cache is emptied only after the network has confirmed, so a failed reset loses
            // nothing here.
            if (error != nullptr)
            {
                Post("resetAchievementsDidFail", Describe(error));
                return;
            }
            {
                std::lock_guard<std::mutex> guard(GetState().lock);
                GetState().achievements.clear();
            }
            Post("resetAchievementsDidFinish", "");
        });
}

void RetrieveAchievementMetadata()
{
    Network().LoadAchievementDescriptions(
        [](std::shared_ptr<std::vector<gamenet::AchievementDescription>> descriptions, gamenet::ErrorPtr error)
        {
            // Descriptions are passed on as they arrive and not cached, so each call asks the
            // network again.
            if (error != nullptr || descriptions == nullptr)
                Post("retrieveAchievementsMetaDataDidFail", Describe(error));
            else
                Post("achievementMetadataDidLoad", DescriptionsJson(*descriptions));
        });
}

// ---- Challenges
// -------------------------------------------------------------------------------------------------------

void ConfigureChallengeBanners(bool showLocallyCompleted, bool showLocallyReceived, bool showRemotelyCompleted)
{
    std::lock_guard<std::mutex> guard(GetState().lock);
    GetState().challengeBanners[0] = showLocallyCompleted;
    GetState().challengeBanners[1] = showLocallyReceived;
    GetState().challengeBanners[2] = showRemotelyCompleted;
}

void DropChallengeRequest(const char* entry)
{
    Log(std::string("GameCenter: ") + entry + ": this game network has no challenges; the request is dropped");
}

// Copies the flags and the cached achievements under one lock, so they belong to the same moment
// and later changes do not reach the copy.
NativeState GetNativeState()
{
    std::lock_guard<std::mutex> guard(GetState().lock);
    NativeState state;
    state.completionBanners = GetState().completionBanners;
    std::copy(std::begin(GetState().challengeBanners), std::end(GetState().challengeBanners), state.challengeBanners);
    state.largePhotos = GetState().largePhotos;
    state.achievements = GetState().achievements;
    return state;
}
} // namespace gamecenter
