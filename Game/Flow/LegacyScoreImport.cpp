/*
 * Moves score entries from old files on disk into a profile's boards, one file at a time, and
 * saves the profile once at the end. Renaming each file after its entries are taken is what stops
 * a second import from adding them again.
 */
#include "Game/Flow/LegacyScoreImport.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/ScoreTable.h"
#include "Game/Progress/Profile.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace LegacyScoreImport
{
void ImportLegacyScoreFile(Tumblecrest::Profile& profile, const std::string& baseName, const std::string& boardName)
{
    // The base name becomes part of a file path, so a name that ScoreTable does not accept is
    // refused before the disk is touched.
    if (!ScoreTable::IsPlainBoardName(baseName))
        return;
    const std::string folder = flowtext::Utf8(ZorvaEngine::Application::get_persistentDataPath());
    const std::string path = folder + "/" + baseName + GameConstants::kScoreFileExtension;
    std::error_code error;
    // With an error code the test answers false where it would otherwise throw, so an unreadable
    // path counts as a missing file.
    if (!std::filesystem::is_regular_file(path, error))
        return;
    ScoreTable table;
    table.Load(baseName);
    Tumblecrest::ScoreBoard& board = profile.GetScoreBoards()[boardName];
    for (const ScoreEntry& legacy : table.Entries())
    {
        auto entry = std::make_shared<Tumblecrest::ScoreEntry>();
        entry->Name = legacy.name;
        entry->Score = legacy.score;
        entry->Reported = true;
        board.Entries.push_back(std::move(entry));
    }
    board.SortAndTrim();
    profile.MarkChanged();
    const std::string backup = folder + "/" + baseName + kBackupExtension;
    // A failure to remove an old backup is not reported: the rename sets the error code anew, so
    // the check below sees its result alone.
    std::filesystem::remove(backup, error);
    std::filesystem::rename(path, backup, error);
    if (error)
        ZorvaEngine::Debug::LogError("Renaming the legacy score file '" + path + "' failed: " + error.message());
}

void ImportLegacyScoreFiles(Tumblecrest::Profile& profile)
{
    for (const auto& pair : kFiles)
        ImportLegacyScoreFile(profile, pair[0], pair[1]);
    profile.Save();
}
} // namespace LegacyScoreImport
