#pragma once
// ScoreTable: the local high-score list of one board, read from a comma-separated file under the
// persistent data folder (a header line, then one record per line: name, score, value, flag) and kept
// sorted best first. A damaged record is skipped; a missing file gives an empty table.

#include <cstdint>
#include <string>
#include <vector>

struct ScoreEntry
{
    std::string name;
    float score = 0.0f;
    int32_t value = 0;
    bool flag = false;
};

class ScoreTable
{
  public:
    // Empties the table; warns and stops for an empty board name or one that is not a plain file name (no
    // separator, no ".."); else reads the board's file.
    void Load(const std::string& board);
    // Empties the table and reads the score file at the path (a missing file gives an empty table).
    void LoadFromFile(const std::string& path);
    // The first entry's score, 0 for an empty table.
    float Best() const;
    const std::vector<ScoreEntry>& Entries() const { return entries; }
    const std::string& GetBoardName() const { return boardName; }
    const std::string& GetFilePath() const { return filePath; }
    int32_t GetCapacity() const { return capacity; }

    // Whether a board name may become a file name: not empty, no '/', '\\' or NUL, not "." or "..", and no
    // "..".
    static bool IsPlainBoardName(const std::string& board);

  private:
    std::string boardName;
    std::string filePath;
    std::vector<ScoreEntry> entries;
    int32_t capacity = 5;
};
