/*
 * Keeps scripted players, achievements, leaderboards and presented views in memory and answers
 * game-network requests from them. A request goes through Complete, which counts it, copies the
 * scripted answer and runs the request's body at once or on a worker thread. The body turns the
 * answer's error and the stored state into a result, working on shared state under m_Lock and
 * releasing it before it calls the caller's completion. Accepted reports also change the tables
 * that later loads read, and rewrite the state file when one is set. Worker bodies point back into
 * the service, so workers have to be joined before its state is cleared or destroyed.
 */
#include "Platform/GameNetwork/GameNetwork.h"

#include "Platform/Core/ApplicationFolders.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace gamenet
{
// Reads the flag under the leaderboard's own mutex, not the service's. LoadScores raises it before
// the request starts and lowers it just before the completion, so a completion already sees false.
bool Leaderboard::IsLoading() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Loading;
}

Service::Service() = default;

// Worker bodies capture this and lock m_Lock, so they must end before the members go. A
// std::thread destroyed while still joinable would also terminate the process.
Service::~Service()
{
    WaitForWorkers();
}

void Service::SetPresent(bool present)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Present = present;
}

bool Service::IsPresent() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Present;
}

// Affects requests made from now on; one already under way keeps the answer it copied at its
// start. The request indexes an array of kRequestCount entries, so kRequestCount itself is not a
// valid argument.
void Service::SetAnswer(Request request, const Answer& answer)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Answers[static_cast<int>(request)] = answer;
}

Answer Service::GetAnswer(Request request) const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Answers[static_cast<int>(request)];
}

// Signs the player out whatever the arguments say: authenticatedOnRequest only decides how the
// next Authenticate ends, and IsAuthenticated stays false until then.
void Service::SetLocalPlayer(const Player& player, bool authenticatedOnRequest, bool underage)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_LocalPlayer = player;
    m_AuthenticateSucceeds = authenticatedOnRequest;
    m_Authenticated = false;
    m_Underage = underage;
}

void Service::SetFriends(std::vector<std::string> identifiers)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Friends = std::move(identifiers);
}

// Appends without looking for an equal identifier; when two players share one, LoadPlayers returns
// the one added first.
void Service::AddPlayer(const Player& player)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Players.push_back(player);
}

void Service::SetAchievementDescriptions(std::vector<AchievementDescription> descriptions)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Descriptions = std::move(descriptions);
}

// Replaces the stored list without writing the state file; only reports and ResetAchievements
// write it.
void Service::SetAchievements(std::vector<Achievement> achievements)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Achievements = std::move(achievements);
}

// Takes the table as given: scores are neither sorted nor ranked here, so the caller supplies them
// in rank order, which LoadScores relies on when it cuts out a range.
void Service::SetLeaderboard(const std::string& category, LeaderboardTable table)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    for (auto& entry : m_Leaderboards)
        if (entry.first == category)
        {
            // Replacing in place keeps the category's position, which matters because the first
            // board is the default one. The return then keeps each category to a single entry.
            entry.second = std::move(table);
            return;
        }
    m_Leaderboards.emplace_back(category, std::move(table));
}

void Service::SetLeaderboardTitle(const std::string& category, const std::string& title)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    for (auto& entry : m_Leaderboards)
        if (entry.first == category)
        {
            entry.second.title = title;
            return;
        }
    // A title may arrive before any score: the category gets an empty table, which EnterScore
    // later finds and fills.
    LeaderboardTable table;
    table.title = title;
    m_Leaderboards.emplace_back(category, std::move(table));
}

std::vector<std::pair<std::string, std::optional<std::string>>> Service::GetLeaderboardTitles() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    std::vector<std::pair<std::string, std::optional<std::string>>> titles;
    for (const auto& entry : m_Leaderboards)
        titles.emplace_back(entry.first, entry.second.title);
    return titles;
}

std::vector<std::string> Service::GetFriends() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Friends;
}

// Returns a copy, so the caller can read it without the lock. A known category with no scores
// gives an empty table, not nullopt.
std::optional<Service::LeaderboardTable> Service::GetLeaderboardTable(const std::string& category) const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    for (const auto& entry : m_Leaderboards)
        if (entry.first == category)
            return entry.second;
    return std::nullopt;
}

std::vector<Player> Service::GetPlayers() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    std::vector<Player> players = m_Players;
    // The local player comes last and is added even when never set, in which case the entry has
    // neither alias nor identifier.
    players.push_back(m_LocalPlayer);
    return players;
}

std::vector<Achievement> Service::GetAchievements() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Achievements;
}

std::vector<AchievementDescription> Service::GetAchievementDescriptions() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Descriptions;
}

void Service::Reset()
{
    // Must come before the lock is taken: worker bodies need m_Lock to finish, so joining them
    // while holding it would deadlock. It also keeps a late report from landing in the cleared
    // state.
    WaitForWorkers();
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Present = true;
    for (Answer& answer : m_Answers)
        answer = Answer();
    for (int& count : m_Counts)
        count = 0;
    m_LocalPlayer = Player();
    m_AuthenticateSucceeds = true;
    m_Authenticated = false;
    m_Underage = false;
    m_Friends.clear();
    m_Players.clear();
    m_Descriptions.clear();
    m_Achievements.clear();
    m_Reported.clear();
    m_ReportedScores.clear();
    m_Leaderboards.clear();
    // With no path, later reports stay in memory; the file already on disk is left as it is.
    m_StateFile.clear();
    m_PresentedView.reset();
    m_PresentingController.clear();
    m_PresentationAnimated = false;
}

// Joins in rounds, since a completion may itself start a request that adds a worker. For example,
// worker A starts worker B and ends: the first round joins A, the second finds and joins B, the
// third finds none and returns. Don't call it from a completion running on a worker, as a thread
// can't join itself, nor while holding m_Lock.
void Service::WaitForWorkers()
{
    for (;;)
    {
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::recursive_mutex> lock(m_Lock);
            // Swapping the list out lets the joins below run without the lock, which the workers
            // need both to finish and to register new ones.
            workers.swap(m_Workers);
        }
        if (workers.empty())
            return;
        for (std::thread& worker : workers)
            worker.join();
    }
}

// Counts requests when they are made, so it includes those that fail and those whose completion is
// still to come.
int Service::RequestCount(Request request) const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Counts[static_cast<int>(request)];
}

std::vector<Achievement> Service::ReportedAchievements() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Reported;
}

std::vector<Score> Service::ReportedScores() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_ReportedScores;
}

void Service::SetStateFile(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_StateFile = path;
}

// Example: a table holds A with 300 and B with 200. A reporting 250 changes nothing, while B
// reporting 350 drops the 200 and gives B rank 1 and A rank 2.
void Service::EnterScore(const Score& score)
{
    // Called with the lock held. A player's best score of a category stands in its table, ranked from the
    // highest; a score without a category or a player stays out.
    if (!score.category || !score.playerID)
        return;
    LeaderboardTable* table = nullptr;
    for (auto& entry : m_Leaderboards)
        if (entry.first == *score.category)
            table = &entry.second;
    if (table == nullptr)
    {
        m_Leaderboards.emplace_back(*score.category, LeaderboardTable());
        // Taken after emplace_back, which may move the entries and would leave an earlier pointer
        // dangling.
        table = &m_Leaderboards.back().second;
    }
    auto& scores = table->scores;
    auto mine =
        std::find_if(scores.begin(), scores.end(), [&](const Score& s) { return s.playerID == score.playerID; });
    // An equal score counts as no improvement, so the earlier entry stands with its date and its
    // place among ties.
    if (mine != scores.end() && mine->value >= score.value)
        return;
    if (mine != scores.end())
        scores.erase(mine);
    scores.push_back(score);
    // The new score was appended last and the sort is stable, so it ranks below older entries of
    // the same value. Ties still get different ranks: values 300, 200, 200 become 1, 2, 3.
    std::stable_sort(scores.begin(), scores.end(), [](const Score& a, const Score& b) { return a.value > b.value; });
    for (size_t i = 0; i < scores.size(); ++i)
        scores[i].rank = static_cast<int32_t>(i + 1);
    // Runs after ranking, so the copy kept for the local player carries its new rank.
    if (score.playerID == m_LocalPlayer.playerID)
        for (const Score& s : scores)
            if (s.playerID == score.playerID)
                table->localPlayerScore = s;
}

void Service::SaveState() const
{
    // Called with the lock held. One line per achievement ("a <percent> <identifier>") and per reported
    // score ("s <value> <category>").
    if (m_StateFile.empty())
        return;
    // The error_code overload reports failure without throwing. If the folder can't be made, the
    // stream below fails to open and its writes do nothing, so a report still succeeds in memory.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(m_StateFile).parent_path(), ignored);
    // The file is rewritten whole from the current lists, so cleared achievements disappear from
    // it. An achievement at 50 percent named "first" gives the line "a 50 first"; the identifier
    // comes last on its line.
    std::ofstream out(m_StateFile, std::ios::trunc);
    for (const Achievement& a : m_Achievements)
        out << "a " << a.percentComplete << ' ' << a.identifier << '\n';
    for (const Score& s : m_ReportedScores)
        out << "s " << s.value << ' ' << s.category.value_or("") << '\n';
}

// With kCaller the body, and so the caller's completion, runs before the request method returns; a
// caller must not hold a non-recursive lock that its completion takes. With kWorker and a delay of
// 50, the method returns right away and the body starts after at least 50 ms.
void Service::Complete(Request request, std::function<void(ErrorPtr)> body)
{
    // Copied under the lock and used outside it, so the body can take m_Lock itself and a later
    // SetAnswer doesn't touch this request.
    Answer answer;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        ++m_Counts[static_cast<int>(request)];
        answer = m_Answers[static_cast<int>(request)];
    }
    if (answer.thread == CompletionThread::kCaller)
    {
        body(answer.error);
        return;
    }
    std::thread worker(
        [body = std::move(body), answer]
        {
            if (answer.delayMilliseconds > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMilliseconds));
            body(answer.error);
        });
    // Keeping the thread lets WaitForWorkers join it; a joinable thread going out of scope here
    // would terminate the process.
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Workers.push_back(std::move(worker));
}

// --- The local player ------------------------------------------------------------------------------------------

bool Service::IsAuthenticated() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Authenticated;
}

bool Service::IsUnderage() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Underage;
}

std::optional<std::string> Service::GetLocalAlias() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_LocalPlayer.alias;
}

std::optional<std::string> Service::GetLocalPlayerID() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_LocalPlayer.playerID;
}

// A scripted error takes precedence; without one, a player set up to fail gets the cancelled
// error.
void Service::Authenticate(std::function<void(ErrorPtr)> completion)
{
    Complete(Request::kAuthenticate,
             [this, completion = std::move(completion)](ErrorPtr error)
             {
                 {
                     std::lock_guard<std::recursive_mutex> lock(m_Lock);
                     if (error == nullptr && !m_AuthenticateSucceeds)
                         error = std::make_shared<Error>(
                             Error{"GKErrorDomain", 2, "The requested operation has been cancelled."});
                     // Assigned on failure too, so a failed attempt ends an earlier sign-in. It is
                     // set before the completion runs, which can therefore rely on
                     // IsAuthenticated.
                     m_Authenticated = error == nullptr;
                 }
                 completion(error);
             });
}

// Counted as a kLoadPhoto request. The player is copied when the request is made, so a
// SetLocalPlayer during the delay doesn't change which photo arrives.
void Service::LoadLocalPhoto(std::function<void(PicturePtr, ErrorPtr)> completion)
{
    Player local;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        local = m_LocalPlayer;
    }
    LoadPhoto(local, std::move(completion));
}

// The list is read when the answer is due, so a SetFriends during a worker's delay still shows in
// the result. The caller gets its own copy.
void Service::LoadFriends(std::function<void(std::shared_ptr<std::vector<std::string>>, ErrorPtr)> completion)
{
    Complete(Request::kLoadFriends,
             [this, completion = std::move(completion)](ErrorPtr error)
             {
                 std::shared_ptr<std::vector<std::string>> friends;
                 if (error == nullptr)
                 {
                     std::lock_guard<std::recursive_mutex> lock(m_Lock);
                     friends = std::make_shared<std::vector<std::string>>(m_Friends);
                 }
                 completion(friends, error);
             });
}

// Results follow the order of the identifiers, and unknown ones are left out: asking for b, x, a
// when only a and b are known gives b, a. The result can thus be shorter than the request and must
// not be matched by index. An identifier asked for twice comes back twice. The local player is
// found only if also added through AddPlayer.
void Service::LoadPlayers(const std::vector<std::string>& identifiers,
                          std::function<void(std::shared_ptr<std::vector<Player>>, ErrorPtr)> completion)
{
    Complete(Request::kLoadPlayers,
             [this, identifiers, completion = std::move(completion)](ErrorPtr error)
             {
                 std::shared_ptr<std::vector<Player>> players;
                 if (error == nullptr)
                 {
                     players = std::make_shared<std::vector<Player>>();
                     std::lock_guard<std::recursive_mutex> lock(m_Lock);
                     for (const std::string& id : identifiers)
                         for (const Player& player : m_Players)
                             if (player.playerID == id)
                             {
                                 players->push_back(player);
                                 break;
                             }
                 }
                 completion(players, error);
             });
}

// The picture is passed on even with an error, so a completion can receive both. The request's
// scripted error wins over the player's own photoError.
void Service::LoadPhoto(const Player& player, std::function<void(PicturePtr, ErrorPtr)> completion)
{
    Complete(Request::kLoadPhoto, [player, completion = std::move(completion)](ErrorPtr error)
             { completion(player.photo, error != nullptr ? error : player.photoError); });
}

// --- Achievements, scores, leaderboards --------------------------------------------------------------------------

void Service::LoadAchievementDescriptions(
    std::function<void(std::shared_ptr<std::vector<AchievementDescription>>, ErrorPtr)> completion)
{
    Complete(Request::kLoadAchievementDescriptions,
             [this, completion = std::move(completion)](ErrorPtr error)
             {
                 std::shared_ptr<std::vector<AchievementDescription>> descriptions;
                 if (error == nullptr)
                 {
                     std::lock_guard<std::recursive_mutex> lock(m_Lock);
                     descriptions = std::make_shared<std::vector<AchievementDescription>>(m_Descriptions);
                 }
                 completion(descriptions, error);
             });
}

void Service::LoadDescriptionImage(const AchievementDescription& description,
                                   std::function<void(PicturePtr, ErrorPtr)> completion)
{
    Complete(Request::kLoadDescriptionImage,
             [description, completion = std::move(completion)](ErrorPtr error)
             {
                 // The scripted error comes first, then the description's own. Unlike LoadPhoto,
                 // any error here withholds the image.
                 if (error == nullptr)
                     error = description.imageError;
                 completion(error == nullptr ? description.image : nullptr, error);
             });
}

void Service::LoadAchievements(std::function<void(std::shared_ptr<std::vector<AchievementPtr>>, ErrorPtr)> completion)
{
    Complete(Request::kLoadAchievements,
             [this, completion = std::move(completion)](ErrorPtr error)
             {
                 std::shared_ptr<std::vector<AchievementPtr>> achievements;
                 if (error == nullptr)
                 {
                     achievements = std::make_shared<std::vector<AchievementPtr>>();
                     std::lock_guard<std::recursive_mutex> lock(m_Lock);
                     // Each achievement is copied into a new object, so changes the caller makes
                     // reach the stored list only through ReportAchievement.
                     for (const Achievement& a : m_Achievements)
                         achievements->push_back(std::make_shared<Achievement>(a));
                 }
                 completion(achievements, error);
             });
}

void Service::ReportAchievement(const Achievement& achievement, std::function<void(ErrorPtr)> completion)
{
    Complete(Request::kReportAchievement,
             [this, achievement, completion = std::move(completion)](ErrorPtr error)
             {
                 if (error == nullptr)
                 {
                     std::lock_guard<std::recursive_mutex> lock(m_Lock);
                     // The log keeps each accepted report in full, while m_Achievements holds the
                     // current state.
                     m_Reported.push_back(achievement);
                     bool stored = false;
                     for (Achievement& a : m_Achievements)
                         if (a.identifier == achievement.identifier)
                         {
                             // Only the percentage is taken over, and the latest report stands
                             // even when lower: 80 followed by 50 leaves 50. Other fields of the
                             // stored achievement stay; an unknown identifier is stored whole
                             // below.
                             a.percentComplete = achievement.percentComplete;
                             stored = true;
                         }
                     if (!stored)
                         m_Achievements.push_back(achievement);
                     SaveState();
                 }
                 completion(error);
             });
}

void Service::ResetAchievements(std::function<void(ErrorPtr)> completion)
{
    Complete(Request::kResetAchievements,
             [this, completion = std::move(completion)](ErrorPtr error)
             {
                 if (error == nullptr)
                 {
                     std::lock_guard<std::recursive_mutex> lock(m_Lock);
                     // Clears the current state only; ReportedAchievements still lists the earlier
                     // reports.
                     m_Achievements.clear();
                     SaveState();
                 }
                 completion(error);
             });
}

void Service::ReportScore(const Score& score, std::function<void(ErrorPtr)> completion)
{
    Complete(Request::kReportScore,
             [this, score, completion = std::move(completion)](ErrorPtr error)
             {
                 if (error == nullptr)
                 {
                     std::lock_guard<std::recursive_mutex> lock(m_Lock);
                     // Logs the score even when EnterScore keeps it out of the table, for lack of
                     // a category or player or because a better one stands. The log, not the
                     // table, is what SaveState writes.
                     m_ReportedScores.push_back(score);
                     EnterScore(score);
                     SaveState();
                 }
                 completion(error);
             });
}

// The leaderboard must not be null. The body shares ownership of it, so it outlives a delayed
// answer even if the caller lets go.
void Service::LoadScores(const LeaderboardPtr& leaderboard,
                         std::function<void(std::shared_ptr<std::vector<Score>>, ErrorPtr)> completion)
{
    {
        std::lock_guard<std::mutex> lock(leaderboard->m_Lock);
        // Must be set before Complete: an answer on the calling thread clears the flag inside that
        // call, and setting it afterwards would leave it true.
        leaderboard->m_Loading = true;
    }
    Complete(Request::kLoadScores,
             [this, leaderboard, completion = std::move(completion)](ErrorPtr error)
             {
                 std::shared_ptr<std::vector<Score>> scores;
                 if (error == nullptr)
                 {
                     // On success the result is never null: an unset or unknown category, or a
                     // range past the end, gives an empty list.
                     scores = std::make_shared<std::vector<Score>>();
                     std::lock_guard<std::recursive_mutex> lock(m_Lock);
                     for (const auto& entry : m_Leaderboards)
                     {
                         if (!leaderboard->category.has_value() || entry.first != *leaderboard->category)
                             continue;
                         const std::vector<Score>& all = entry.second.scores;
                         // Turns the 1-based location into an index; zero and negative locations
                         // start at the first entry. With 30 scores, location 1 and length 25 give
                         // indices 0 to 24, and location 26 gives 25 to 29. The 64-bit type keeps
                         // first + rangeLength from overflowing.
                         const int64_t first = leaderboard->rangeLocation > 0 ? leaderboard->rangeLocation - 1 : 0;
                         for (int64_t i = first;
                              i < static_cast<int64_t>(all.size()) && i < first + leaderboard->rangeLength; ++i)
                             scores->push_back(all[static_cast<size_t>(i)]);
                         leaderboard->localPlayerScore = entry.second.localPlayerScore;
                         leaderboard->title = entry.second.title;
                         // The size of the whole table, not of the returned range, so a caller can
                         // tell whether more entries follow.
                         leaderboard->maxRange = static_cast<uint32_t>(all.size());
                     }
                 }
                 {
                     // By now m_Lock is released; the service's lock and the leaderboard's are
                     // never held together here, so they can't deadlock against each other.
                     std::lock_guard<std::mutex> lock(leaderboard->m_Lock);
                     leaderboard->m_Loading = false;
                 }
                 completion(scores, error);
             });
}

Service& GetService()
{
    // A function-local static is initialised once even when threads race to the first call. As the
    // service is never deleted, its destructor doesn't join workers at exit; call WaitForWorkers
    // where pending completions matter.
    static Service* service = []
    {
        auto* made = new Service();
        const std::string documents = GetDocumentsPath();
        // Without a documents path the service keeps its state in memory only.
        if (!documents.empty())
            made->SetStateFile(documents + "/GameNetwork/state.txt");
        return made;
    }();
    return *service;
}

// --- Views -------------------------------------------------------------------------------------------------

GameViewControllerPtr Service::CreateViewController(GameViewKind kind)
{
    if (!IsPresent())
        return nullptr;
    return std::make_shared<GameViewController>(kind);
}

bool Service::PresentViewController(const GameViewControllerPtr& controller, const std::string& presentingController,
                                    bool animated)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // A refused call leaves the shown view, its presenter and the animation flag as they were.
    if (controller == nullptr || m_PresentedView != nullptr)
        return false;
    m_PresentedView = controller;
    m_PresentingController = presentingController;
    m_PresentationAnimated = animated;
    return true;
}

// Overwrites the flag set by the presentation, so WasPresentationAnimated tells of the latest
// move: presented with animation and dismissed without, it returns false.
void Service::DismissViewController(bool animated)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_PresentedView == nullptr)
        return;
    m_PresentedView.reset();
    m_PresentingController.clear();
    m_PresentationAnimated = animated;
}

GameViewControllerPtr Service::GetPresentedViewController() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_PresentedView;
}

std::string Service::GetPresentingController() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_PresentingController;
}

bool Service::WasPresentationAnimated() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_PresentationAnimated;
}

void Service::SimulateViewDone()
{
    // This shared pointer keeps the controller alive during the delegate call, as dismissing drops
    // the service's own reference. The delegate is a raw pointer and must still exist at this
    // point. The view stays presented unless the delegate dismisses it.
    GameViewControllerPtr shown = GetPresentedViewController();
    // The delegate runs without the lock: it dismisses the view.
    if (shown != nullptr && shown->delegate != nullptr)
        shown->delegate->GameViewControllerDidFinish(*shown);
}
} // namespace gamenet
