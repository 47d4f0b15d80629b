/*
 * Orders a board's results and cuts it to size. SortAndTrim uses CompareTo both to sort and to
 * spot duplicates, so changing the comparison also changes which entries survive.
 */
#include "Game/Progress/ScoreBoard.h"

#include "Game/Progress/Collation.h"

#include <algorithm>
#include <cmath>

namespace Tumblecrest
{
int ScoreEntry::CompareTo(const ScoreEntry* other) const
{
    if (other == nullptr)
        return 1;
    const bool thisNaN = std::isnan(Score);
    const bool otherNaN = std::isnan(other->Score);
    if (thisNaN != otherNaN)
        return thisNaN ? 1 : -1;
    if (!thisNaN)
    {
        if (Score < other->Score)
            return 1;
        if (Score > other->Score)
            return -1;
    }
    return CompareCultureText(other->Name, Name);
}

void ScoreBoard::SortAndTrim()
{
    // Boards only ever hold entries (AddScoreEntry refuses null); the order is total, so sort may rely on it.
    std::sort(Entries.begin(), Entries.end(),
              [](const ScoreEntryRef& a, const ScoreEntryRef& b) { return a->CompareTo(b.get()) < 0; });
    size_t i = 0;
    while (i + 1 < Entries.size())
    {
        // Equal entries are neighbours after the sort. Erasing leaves i in place to test the new
        // pair, so three equals shrink to the last.
        if (Entries[i]->CompareTo(Entries[i + 1].get()) == 0)
            Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    // Trimming after the duplicates are gone lets eleven entries with one equal pair still fill
    // ten places.
    if (Entries.size() > static_cast<size_t>(MaxEntries))
        Entries.resize(MaxEntries);
    for (size_t rank = 0; rank < Entries.size(); ++rank)
        Entries[rank]->Rank = static_cast<int32_t>(rank);
}
} // namespace Tumblecrest
