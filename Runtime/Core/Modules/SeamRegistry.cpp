/*
 * Keeps a singly linked list of records owned by their declarations, each naming one seam and
 * whether production code filled it. Declaring pushes a record onto the list, marking sets its
 * flag by name, and the look-ups and text reports read the result. Nothing unlinks a record, so
 * each must live as long as the list is used.
 */
#include "Runtime/Core/Modules/SeamRegistry.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Function-local so that declarations in other files' static constructors find it built.
SeamRecord*& FirstSeam()
{
    static SeamRecord* first = nullptr;
    return first;
}

SeamRecord* FindRecord(const char* name)
{
    for (SeamRecord* record = FirstSeam(); record != nullptr; record = record->next)
        if (std::strcmp(record->name, name) == 0)
            return record;
    return nullptr;
}

// Plain std::vector: the report may be asked for before or after the engine's memory labels exist.
std::vector<const SeamRecord*> SortedSeams()
{
    std::vector<const SeamRecord*> seams;
    for (const SeamRecord* record = FirstSeam(); record != nullptr; record = record->next)
        seams.push_back(record);
    // List order follows static construction, whose order across source files the language leaves
    // open; sorting by layer, then name, keeps reports comparable between builds.
    std::sort(seams.begin(), seams.end(),
              [](const SeamRecord* a, const SeamRecord* b)
              {
                  const int layer = std::strcmp(a->layer, b->layer);
                  return layer != 0 ? layer < 0 : std::strcmp(a->name, b->name) < 0;
              });
    return seams;
}
} // namespace

void AddSeamRecord(SeamRecord& record)
{
    // A name declared twice would make the marks ambiguous.
    assert(FindRecord(record.name) == nullptr && "seam declared twice");
    // The newest record becomes the head: declaring A, then B, gives B, A. The list holds the
    // record's address, so the record must not move afterwards.
    record.next = FirstSeam();
    FirstSeam() = &record;
}

SeamDeclaration::SeamDeclaration(const char* name, const char* layer) : m_Record{name, layer, false, nullptr}
{
    AddSeamRecord(m_Record);
}

void MarkSeamFilledByProduction(const char* name)
{
    SeamRecord* record = FindRecord(name);
    // Where asserts are compiled out, the null check below takes over: the unknown name is
    // reported and no record changes.
    assert(record != nullptr && "marking a seam that was never declared");
    if (record == nullptr)
    {
        ReportMessage(FormatString("Unknown seam %s marked as filled", name).c_str(), 0, "", 0, kModeError);
        return;
    }
    record->filledByProduction = true;
}

const SeamRecord* FindSeam(const char* name)
{
    return FindRecord(name);
}

bool IsSeamFilledByProduction(const char* name)
{
    const SeamRecord* record = FindRecord(name);
    // An undeclared name gives false, just like an open seam; FindSeam tells the two apart.
    return record != nullptr && record->filledByProduction;
}

core::string FormatWiringReport()
{
    core::string text;
    for (const SeamRecord* record : SortedSeams())
        text +=
            FormatString("%s %s: %s\n", record->layer, record->name, record->filledByProduction ? "filled" : "open");
    return text;
}

core::string FormatOpenSeams()
{
    core::string text;
    for (const SeamRecord* record : SortedSeams())
        if (!record->filledByProduction)
            text += FormatString("%s %s\n", record->layer, record->name);
    return text;
}

void DumpWiringReportIfRequested()
{
    if (std::getenv("ZORVA_DUMP_BOOT") == nullptr)
        return;
    const core::string report = FormatWiringReport();
    std::printf("<<<WIRING\n%s>>>WIRING\n", report.c_str());
    // Flushing writes the block out at once, so it is not lost in the buffer if the process later
    // ends abnormally.
    std::fflush(stdout);
}
