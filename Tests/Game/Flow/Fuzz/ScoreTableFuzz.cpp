// The local score file's reader over arbitrary bytes: score files live where other programs can write, so
// no input may make it read outside the file, and whatever it keeps is sorted best first.

#include "Game/Flow/RecordReader.h"
#include "Game/Flow/ScoreTable.h"
#include "Game/UI/Widgets/CsvTable.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Tests/Support/FuzzConsole.h"
#include "Tests/Support/FuzzInputFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = FuzzInputPath("fuzz_score_table", ".scores");
    static const bool registered = []
    {
        ZorvaEngine::RegisterDebugInternalCalls();
        // The game's module installs the comma-separated table reader; this target reads through it alone.
        RecordReader::InstallOpener([](const std::string& file, bool quiet) -> std::unique_ptr<RecordReader>
                                    { return std::make_unique<CsvTableReader>(file, quiet); });
        return true;
    }();
    (void)registered;
    SilenceConsole();
    if (!WriteFuzzInputFile(path, data, size))
        return 0;
    ScoreTable table;
    table.LoadFromFile(path);
    for (size_t i = 1; i < table.Entries().size(); ++i)
        if (table.Entries()[i - 1].score < table.Entries()[i].score)
            std::abort();
    std::remove(path.c_str());
    return 0;
}
