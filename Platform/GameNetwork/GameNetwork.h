#pragma once
// The game network the shell's game-network glue talks to: an in-process service of ours. Every request
// answers through a completion, either at once on the calling thread or later on a worker thread of the
// service, after a scripted delay; a test scripts the answer (success or an error with domain, code and
// description) per kind of request. Hiding the service makes the framework look absent, as on a device
// without the game network.
//
// Threads: requests may come from any thread; the service's own state is behind one lock, completions run
// without it.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace gamenet
{
struct Error
{
    std::string domain;
    int32_t code = 0;
    std::string localizedDescription;
};
using ErrorPtr = std::shared_ptr<const Error>;

// A platform picture: its size in points and its PNG representation.
struct Picture
{
    double width = 0;
    double height = 0;
    std::vector<uint8_t> png;
};
using PicturePtr = std::shared_ptr<const Picture>;

struct Player
{
    std::optional<std::string> alias;
    std::optional<std::string> playerID;
    bool isFriend = false;
    // The small photo, or the error its load answers with (both may be set: a cached picture and an error).
    PicturePtr photo;
    ErrorPtr photoError;
};

struct AchievementDescription
{
    std::optional<std::string> identifier, title, achievedDescription, unachievedDescription;
    bool isHidden = false;
    int32_t maximumPoints = 0;
    PicturePtr image;
    ErrorPtr imageError;
};

struct Achievement
{
    std::string identifier;
    double percentComplete = 0;
    bool isHidden = false;
    int64_t lastReportedDate = 0; // seconds since 1970, 0 for none
    bool showsCompletionBanner = false;
    bool IsCompleted() const { return percentComplete >= 100.0; }
};
using AchievementPtr = std::shared_ptr<Achievement>;

struct Score
{
    std::optional<std::string> category;
    int64_t value = 0;
    double date = 0; // seconds since 1970
    std::optional<std::string> formattedValue;
    std::optional<std::string> playerID;
    int32_t rank = 0;
};

// The kinds of request whose answers a test scripts.
enum class Request : int
{
    kAuthenticate = 0,
    kLoadFriends,
    kLoadPlayers,
    kLoadPhoto,
    kLoadAchievementDescriptions,
    kLoadDescriptionImage,
    kLoadAchievements,
    kReportAchievement,
    kResetAchievements,
    kReportScore,
    kLoadScores,
    kRequestCount
};

enum class CompletionThread : int
{
    kCaller = 0, // at once, on the thread that made the request
    kWorker = 1, // on a worker thread of the service
};

struct Answer
{
    ErrorPtr error; // null: success
    CompletionThread thread = CompletionThread::kCaller;
    int32_t delayMilliseconds = 0; // worker answers only
};

// A leaderboard request object; its scores come from the service's table for its category.
class Leaderboard
{
  public:
    std::optional<std::string> category;
    int32_t timeScope = 0;
    int32_t playerScope = 0;
    int32_t rangeLocation = 1;
    int32_t rangeLength = 25;
    std::vector<std::string> playerIDs; // empty: any player

    bool IsLoading() const;
    // After a successful load: the local player's score, the number of entries and the title.
    std::optional<Score> localPlayerScore;
    uint32_t maxRange = 0;
    std::optional<std::string> title;

  private:
    friend class Service;
    mutable std::mutex m_Lock;
    bool m_Loading = false;
};
using LeaderboardPtr = std::shared_ptr<Leaderboard>;

// The service's two full-screen views: the player's achievements and a leaderboard. A view is presented
// modally over a view controller of the shell's (named); the player's "Done" tells its delegate, which is
// expected to dismiss it.
enum class GameViewKind : int
{
    kAchievements = 0,
    kLeaderboard
};

class GameViewController;
class GameViewControllerDelegate
{
  public:
    virtual ~GameViewControllerDelegate() = default;
    virtual void GameViewControllerDidFinish(GameViewController& controller) = 0;
};

class GameViewController
{
  public:
    explicit GameViewController(GameViewKind kind) : m_Kind(kind) {}
    GameViewKind GetKind() const { return m_Kind; }
    GameViewControllerDelegate* delegate = nullptr;
    // Leaderboard views: the category shown (none: the default leaderboard) and the time scope.
    std::optional<std::string> category;
    int32_t timeScope = 2;

  private:
    GameViewKind m_Kind;
};
using GameViewControllerPtr = std::shared_ptr<GameViewController>;

class Service
{
  public:
    Service();
    ~Service();

    // --- Scripting (tests and the desktop default) -------------------------------------------------------
    void SetPresent(bool present);
    bool IsPresent() const;
    void SetAnswer(Request request, const Answer& answer);
    Answer GetAnswer(Request request) const;
    void SetLocalPlayer(const Player& player, bool authenticatedOnRequest, bool underage);
    void SetFriends(std::vector<std::string> identifiers);
    void AddPlayer(const Player& player);
    void SetAchievementDescriptions(std::vector<AchievementDescription> descriptions);
    void SetAchievements(std::vector<Achievement> achievements);
    struct LeaderboardTable
    {
        std::vector<Score> scores;
        std::optional<Score> localPlayerScore;
        std::optional<std::string> title;
    };
    void SetLeaderboard(const std::string& category, LeaderboardTable table);
    // The board's title as its developer configured it on the network; its scores stay as they are.
    void SetLeaderboardTitle(const std::string& category, const std::string& title);
    // The leaderboards' categories and titles, in the order they were set (the first is the default one).
    std::vector<std::pair<std::string, std::optional<std::string>>> GetLeaderboardTitles() const;
    // The local player's friends as set (no request is counted).
    std::vector<std::string> GetFriends() const;
    // What the platform's own screens show, read without a request: a leaderboard's table (none for an
    // unknown category), the known players, the achievements and their descriptions.
    std::optional<LeaderboardTable> GetLeaderboardTable(const std::string& category) const;
    std::vector<Player> GetPlayers() const;
    std::vector<Achievement> GetAchievements() const;
    std::vector<AchievementDescription> GetAchievementDescriptions() const;
    // Waits for the workers, then forgets every player, answer, count and record (present again, no state
    // file).
    void Reset();
    // Waits for every worker completion started so far.
    void WaitForWorkers();
    // How many requests of a kind were made.
    int RequestCount(Request request) const;
    // The achievements as reported (identifier, percent, completion-banner flag), in report order. A reported
    // score also enters its category's table as its player's best (ranked from the highest).
    std::vector<Achievement> ReportedAchievements() const;
    std::vector<Score> ReportedScores() const;
    // Where reported achievements and scores are kept between runs ("" keeps them in memory only).
    void SetStateFile(const std::string& path);

    // --- The local player --------------------------------------------------------------------------------
    bool IsAuthenticated() const;
    bool IsUnderage() const;
    std::optional<std::string> GetLocalAlias() const;
    std::optional<std::string> GetLocalPlayerID() const;
    void Authenticate(std::function<void(ErrorPtr)> completion);
    void LoadLocalPhoto(std::function<void(PicturePtr, ErrorPtr)> completion);
    // The friends' identifiers (null on error).
    void LoadFriends(std::function<void(std::shared_ptr<std::vector<std::string>>, ErrorPtr)> completion);
    void LoadPlayers(const std::vector<std::string>& identifiers,
                     std::function<void(std::shared_ptr<std::vector<Player>>, ErrorPtr)> completion);
    void LoadPhoto(const Player& player, std::function<void(PicturePtr, ErrorPtr)> completion);

    // --- Achievements, scores, leaderboards --------------------------------------------------------------
    void LoadAchievementDescriptions(
        std::function<void(std::shared_ptr<std::vector<AchievementDescription>>, ErrorPtr)> completion);
    void LoadDescriptionImage(const AchievementDescription& description,
                              std::function<void(PicturePtr, ErrorPtr)> completion);
    void LoadAchievements(std::function<void(std::shared_ptr<std::vector<AchievementPtr>>, ErrorPtr)> completion);
    void ReportAchievement(const Achievement& achievement, std::function<void(ErrorPtr)> completion);
    void ResetAchievements(std::function<void(ErrorPtr)> completion);
    void ReportScore(const Score& score, std::function<void(ErrorPtr)> completion);
    void LoadScores(const LeaderboardPtr& leaderboard,
                    std::function<void(std::shared_ptr<std::vector<Score>>, ErrorPtr)> completion);

    // --- Views --------------------------------------------------------------------------------------------
    // A new view controller (null while the service is hidden).
    GameViewControllerPtr CreateViewController(GameViewKind kind);
    // Shows the view modally over the named controller. One view at a time: while another is shown the
    // presentation is refused (false), as the platform refuses it.
    bool PresentViewController(const GameViewControllerPtr& controller, const std::string& presentingController,
                               bool animated);
    // The shown view goes away (nothing when none is shown).
    void DismissViewController(bool animated);
    GameViewControllerPtr GetPresentedViewController() const;
    // The controller the shown view was presented over, and whether both moves were animated.
    std::string GetPresentingController() const;
    bool WasPresentationAnimated() const;
    // The player taps "Done" on the shown view: its delegate hears of it (on the calling thread).
    void SimulateViewDone();

  private:
    // Runs the completion as the request's answer says; returns the answer's error.
    void Complete(Request request, std::function<void(ErrorPtr)> body);
    void SaveState() const;
    void EnterScore(const Score& score);

    mutable std::recursive_mutex m_Lock;
    bool m_Present = true;
    Answer m_Answers[static_cast<int>(Request::kRequestCount)];
    int m_Counts[static_cast<int>(Request::kRequestCount)] = {};
    Player m_LocalPlayer;
    bool m_AuthenticateSucceeds = true;
    bool m_Authenticated = false;
    bool m_Underage = false;
    std::vector<std::string> m_Friends;
    std::vector<Player> m_Players;
    std::vector<AchievementDescription> m_Descriptions;
    std::vector<Achievement> m_Achievements;
    std::vector<Achievement> m_Reported;
    std::vector<Score> m_ReportedScores;
    std::vector<std::pair<std::string, LeaderboardTable>> m_Leaderboards;
    std::string m_StateFile;
    std::vector<std::thread> m_Workers;
    GameViewControllerPtr m_PresentedView;
    std::string m_PresentingController;
    bool m_PresentationAnimated = false;
};

// The process's service (made on first use, never destroyed). Its state file defaults to
// "<documents>/GameNetwork/state.txt".
Service& GetService();
} // namespace gamenet
