/*
 * Reads one board's score file into a list sorted best first. Load checks the board name before it
 * becomes part of a path and hands the path to LoadFromFile, which filters the records and sorts
 * them; Best then only has to look at the front.
 */
#include "Game/Flow/ScoreTable.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameConstants.h"
#include "Game/Flow/RecordReader.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"

#include <algorithm>
#include <memory>

namespace
{
constexpr int32_t kFieldsPerRecord = 4;
} // namespace

bool ScoreTable::IsPlainBoardName(const std::string& board)
{
    if (board.empty() || board == "." || board.find("..") != std::string::npos)
        return false;
    // The explicit length 3 keeps the NUL in the search set; built from the literal alone, the
    // string would end before it.
    return board.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

void ScoreTable::Load(const std::string& board)
{
    boardName = board;
    entries.clear();
    if (board.empty())
    {
        ZorvaEngine::Debug::LogWarning("A score table was loaded without a board name");
        return;
    }
    if (!IsPlainBoardName(board))
    {
        ZorvaEngine::Debug::LogWarning("The score board name " + board + " is not a plain file name");
        return;
    }
    filePath = flowtext::Utf8(ZorvaEngine::Application::get_persistentDataPath()) + "/" + board +
               GameConstants::kScoreFileExtension;
    LoadFromFile(filePath);
}

void ScoreTable::LoadFromFile(const std::string& path)
{
    entries.clear();
    std::unique_ptr<RecordReader> reader = RecordReader::Open(path, true);
    while (reader != nullptr && reader->ReadRow())
    {
        if (reader->GetFieldsLeft() < kFieldsPerRecord)
            continue;
        ScoreEntry entry;
        entry.name = reader->ReadString();
        entry.score = reader->ReadFloat();
        entry.value = reader->ReadInt();
        entry.flag = reader->ReadInt() != 0;
        // Tested after all four reads, so one bad field drops the whole record and the loop goes
        // on with the next.
        if (reader->HasFailed())
            continue;
        entries.push_back(std::move(entry));
    }
    reader.reset();
    // The stable sort leaves records with equal scores in file order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
}

float ScoreTable::Best() const
{
    return entries.empty() ? 0.0f : entries.front().score;
}
