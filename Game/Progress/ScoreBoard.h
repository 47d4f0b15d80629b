#pragma once
// Score boards: the best ten results of one board, best first. Entries are shared by reference: a copied
// board holds the same entry objects as its source, so marking an entry reported shows in both.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tumblecrest
{
class ScoreEntry
{
  public:
    std::string Name;      // the entry's label
    float Score = 0.0f;    // the result
    int32_t Rank = 0;      // index in its board after the last SortAndTrim (0 = best); not saved
    bool Reported = false; // reported to the game network, or imported from a legacy score file

    ScoreEntry() = default;
    ScoreEntry(std::string name, float score, bool reported = false)
        : Name(std::move(name)), Score(score), Reported(reported)
    {
    }

    // Three-way order of entries, negative when this entry comes first: a higher score first; equal scores by
    // the other entry's name compared with this one's (the collation of Collation.h), so names run in
    // descending order. A NaN score comes after every number, and two NaN scores compare by name like equal
    // scores: unlike plain float comparison this is a total order, so sorting stays within the list. Null
    // (not an entry) comes after this entry's position: positive.
    int CompareTo(const ScoreEntry* other) const;
};

using ScoreEntryRef = std::shared_ptr<ScoreEntry>;

class ScoreBoard
{
  public:
    static constexpr int32_t MaxEntries = 10;

    // Best first; at most MaxEntries long after every SortAndTrim.
    std::vector<ScoreEntryRef> Entries;

    // Sorts by ScoreEntry::CompareTo, removes entries that compare equal to their successor, keeps the first
    // ten and numbers their ranks 0-9.
    void SortAndTrim();
};
} // namespace Tumblecrest
