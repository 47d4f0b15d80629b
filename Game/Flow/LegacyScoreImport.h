#pragma once
// The one-time import of the first game generation's score files into a profile's score boards. Each file
// (the persistent data folder, the base name and the score file extension) is read with ScoreTable, its
// entries join the board as already reported (the game network never sees them again), and the file is
// renamed to a backup name so that a later import finds nothing.

#include <string>

namespace Tumblecrest
{
class Profile;
}

namespace LegacyScoreImport
{
inline constexpr const char* kBackupExtension = ".imported";
// The three legacy files and the boards they feed: the first file joins the second file's board.
inline constexpr const char* kFiles[3][2] = {{"scores", "classic"}, {"classic", "classic"}, {"endless", "endless"}};

// Nothing when the file is missing; else imports it, trims the board, counts one change and renames the file.
void ImportLegacyScoreFile(Tumblecrest::Profile& profile, const std::string& baseName, const std::string& boardName);
// The three files, then a save of the profile.
void ImportLegacyScoreFiles(Tumblecrest::Profile& profile);
} // namespace LegacyScoreImport
