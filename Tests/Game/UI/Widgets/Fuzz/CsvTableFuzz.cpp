// The comma-separated table reader over arbitrary bytes, with every kind of read in a pattern the bytes
// choose: tables live where other programs can write, so no input may make the reader read past a line's
// fields or hand out more fields than the line has.

#include "Game/UI/Widgets/CsvTable.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Tests/Support/FuzzConsole.h"
#include "Tests/Support/FuzzInputFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
enum class Kind
{
    A,
    B,
};
constexpr CsvEnumName<Kind> kKinds[] = {{"a", Kind::A}, {"b", Kind::B}};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = FuzzInputPath("fuzz_csv_table", ".csv");
    static const bool registered = []
    {
        ZorvaEngine::RegisterDebugInternalCalls();
        return true;
    }();
    (void)registered;
    SilenceConsole();
    if (!WriteFuzzInputFile(path, data, size))
        return 0;
    {
        CsvTableReader reader(path, (size & 1) != 0);
        size_t step = 0;
        while (reader.ReadRow())
        {
            const size_t fields = reader.GetRow().size();
            for (size_t read = 0; read <= fields; ++read, ++step)
            {
                switch (size > 0 ? data[step % size] % 5 : 0)
                {
                case 0:
                    reader.ReadString();
                    break;
                case 1:
                    reader.ReadInt();
                    break;
                case 2:
                    reader.ReadFloat();
                    break;
                case 3:
                    reader.ReadList();
                    break;
                default:
                    reader.ReadEnum(Kind::A, kKinds);
                    break;
                }
                if (reader.GetFieldsLeft() < 0)
                    std::abort();
            }
        }
    }
    std::remove(path.c_str());
    return 0;
}
