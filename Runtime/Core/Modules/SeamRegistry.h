#pragma once
// The wiring report: one list of the engine's seams (hook tables and their entries, `Set...` service
// functions, stand-ins) with the layer that offers each and whether production code filled it. Tests install
// their own doubles straight into a seam and never mark it, so the list says what the real program wires;
// the boot test compares the seams still open after a real start with the list it expects, and every
// subsystem that lands and fills a seam shortens it.
//
// A seam declares itself where it is declared (a SeamDeclaration or SeamTableDeclaration at namespace scope
// in the file that defines the seam's storage, so the record is linked whenever the seam is); the production
// installer marks it (MarkSeamFilledByProduction) right where it fills it. A stand-in is a seam that stays
// open until the real subsystem replaces the stand-in's file; every stand-in declares itself, so the report's
// list of stand-ins is the whole list. Records are static, never allocated; the list is built during static
// construction, and the shell adds the internal calls its stand-in serves when it binds them (main thread).

#include "Runtime/Core/Containers/CoreString.h"

#include <cstddef>

struct SeamRecord
{
    const char* name;  // the function or "<Table>.<entry>"
    const char* layer; // the area that offers the seam ("Player", "Mono", "Input", ...)
    bool filledByProduction;
    SeamRecord* next;
};

// Links a record into the list (declarations call it; a name is declared once).
void AddSeamRecord(SeamRecord& record);

class SeamDeclaration
{
  public:
    SeamDeclaration(const char* name, const char* layer);
    SeamDeclaration(const SeamDeclaration&) = delete;
    SeamDeclaration& operator=(const SeamDeclaration&) = delete;

  private:
    SeamRecord m_Record;
};

// One seam per entry of a hook table; the names are "<Table>.<entry>". Declaring files check the count
// against the table's size, so an entry added later cannot miss its record.
template <size_t Count> class SeamTableDeclaration
{
  public:
    SeamTableDeclaration(const char* layer, const char* const (&names)[Count])
    {
        for (size_t i = 0; i < Count; ++i)
        {
            m_Records[i] = SeamRecord{names[i], layer, false, nullptr};
            AddSeamRecord(m_Records[i]);
        }
    }
    SeamTableDeclaration(const SeamTableDeclaration&) = delete;
    SeamTableDeclaration& operator=(const SeamTableDeclaration&) = delete;

  private:
    SeamRecord m_Records[Count];
};

// Production code filled the seam. An unknown name is a programmer's mistake (asserted; reported in release
// builds).
void MarkSeamFilledByProduction(const char* name);

// Production code fills an empty seam entry (a function pointer or an interface pointer) and marks it; an
// entry that already holds something else (a test's double) is left as it is and not marked.
template <class Slot, class Value> void FillSeamIfEmpty(Slot& slot, Value value, const char* name)
{
    const Slot filled = value;
    if (slot == nullptr)
        slot = filled;
    if (slot == filled)
        MarkSeamFilledByProduction(name);
}

// Null for a name that was never declared (or whose file is not linked into the program).
const SeamRecord* FindSeam(const char* name);
bool IsSeamFilledByProduction(const char* name);

// Every declared seam, one line each, sorted by layer then name: "<layer> <name>: filled" or ": open".
core::string FormatWiringReport();
// The open seams alone, one "<layer> <name>\n" line each, in the same order.
core::string FormatOpenSeams();

// ZORVA_DUMP_BOOT=1 in the environment: prints the wiring report to standard output between the markers
// "<<<WIRING" and ">>>WIRING". The shell calls it once its start-up is done.
void DumpWiringReportIfRequested();
