// Reads arbitrary bytes as JSON text with both readers, as UTF-16 code units and as UTF-8, and writes every
// value read back with both writers, through the pretty printer and the typed readings.

#include "Game/Tween/Json/JsonFacade.h"
#include "Game/Tween/Json/JsonPrettyPrinter.h"
#include "Game/Tween/Json/PlainJson.h"
#include "Game/Tween/Json/StrategyJson.h"
#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Platform/ScriptHost/Utf16Text.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Tests/Support/FuzzConsole.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
// Registers the core library and the debug calls. It returns a value only so that a static local
// can run it a single time.
bool StartOnce()
{
    scripthost::RegisterModule(scripthost::kCoreLibraryName, &scripthost::DeclareCoreLibrary);
    ZorvaEngine::RegisterDebugInternalCalls();
    return true;
}

// Takes one text through both readers, then takes each value through both writers. Most results
// are dropped: those calls only have to return.
void Exercise(std::u16string_view json)
{
    JsonValue strategy;
    // A failed read must leave the value null, not half filled.
    const bool read = StrategyJson::TryDeserialize(json, strategy);
    if (!read && !strategy.IsNull())
        __builtin_trap();
    const JsonValue plain = PlainJsonReader::Read(json);
    // The cast gives both pointers one type, which the braced list needs. After a failed read the
    // value is null, and that must be writable too.
    for (const JsonValue* value : {static_cast<const JsonValue*>(&strategy), &plain})
    {
        const std::optional<std::u16string> written = StrategyJson::Serialize(*value);
        // Every value a reader gives can be written.
        if (!written.has_value())
            __builtin_trap();
        // The writer's output must parse again; the two values are not compared.
        JsonValue again;
        if (!StrategyJson::TryDeserialize(*written, again))
            __builtin_trap();
        (void)JsonPrettyPrinter::Format(*written);
        (void)PlainJsonWriter::Write(*value);
    }
    (void)JsonPrettyPrinter::Format(json);
    // Typed targets that the input was not shaped for: a date and an array of 32-bit integers.
    const scripthost::HostType dateType{scripthost::kTypeValueType, JsonMembers::DateTimeClass()};
    const scripthost::HostType arrayType{scripthost::kTypeSzArray,
                                         scripthost::ArrayClassOf(&scripthost::ClassOf<int32_t>())};
    (void)StrategyJson::DefaultMapper().ReadTypedValue(strategy, dateType);
    (void)StrategyJson::DefaultMapper().ReadTypedValue(strategy, arrayType);
    (void)JsonStringExtensions::ToJsonDictionary(json);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = StartOnce();
    (void)started;
    SilenceConsole();
    // An odd last byte is dropped, so 5 bytes give 2 units. Copying avoids reading 16-bit units
    // from unaligned memory.
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    Exercise(units);
    Exercise(scripthost::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size)));
    // Collected after each input so that garbage does not pile up over a long run.
    scripthost::Heap::Collect();
    return 0;
}
