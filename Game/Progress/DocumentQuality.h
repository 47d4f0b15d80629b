#pragma once
// How well a stored copy of a document reads, for the storage service's choice between its copies.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace Tumblecrest
{
// Worst first: not at all (empty, foreign, unreadable), with damage (a section cut, stray bytes at the end),
// ending early at a section boundary (as older writers left documents), or whole.
enum class DocumentQuality
{
    Unreadable,
    Damaged,
    Partial,
    Complete,
};
// Judges a copy's content for the document of that name; the storage itself never looks inside documents.
using DocumentCheck = std::function<DocumentQuality(const std::string& name, std::span<const uint8_t> content)>;
} // namespace Tumblecrest
