// The local score file's reader over arbitrary bytes: score files live where other programs can write, so
// no input may make it read outside the file, and whatever it keeps is sorted best first.

#include "Game/Flow/RecordReader.h"
#include "Game/Flow/ScoreTable.h"
#include "Game/UI/Widgets/CsvTable.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/fuzz_score_table_" + std::to_string(getpid()) + ".scores";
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
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
    ScoreTable table;
    table.LoadFromFile(path);
    for (size_t i = 1; i < table.Entries().size(); ++i)
        if (table.Entries()[i - 1].score < table.Entries()[i].score)
            std::abort();
    std::remove(path.c_str());
    return 0;
}
