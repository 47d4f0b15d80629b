/*
 * Sets up the script host for the JSON tests and records what gets logged while one runs. SetUp
 * registers the core library and a module with the probe classes, then installs a log callback
 * that fills one file-level list; Lines and AllLines read that list, and TearDown removes the
 * callback. The names declared for the probe classes' members are the names the expected JSON
 * uses.
 */
#include "Tests/Game/Tween/Json/JsonTestSupport.h"

#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/Utf16Text.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/ScriptInterface/Debug.h"

namespace
{
// Kept outside the fixture because the log callback is a plain function with no object to reach;
// every JsonTest shares it.
std::vector<std::string> g_Lines;

void CaptureLine(const char* message, const char*, LogType)
{
    g_Lines.emplace_back(message);
}

void DeclareJsonTestModule(scripthost::ModuleBuilder& m)
{
    DeclareJsonScriptClasses(m);
    m.Class<JsonProbeRecord>();
    m.Class<JsonProbeData>();
    m.Class<JsonProbeFaulty>();
}
} // namespace

void JsonProbeRecord::DeclareScriptMembers(scripthost::ClassBuilder<JsonProbeRecord>& c)
{
    c.Field<&JsonProbeRecord::label>("label");
    // Private, yet both writers' tests expect it in the text, so the flag does not hide it from
    // JSON.
    c.Field<&JsonProbeRecord::when>("when", scripthost::kFieldPrivate);
    c.Property<&JsonProbeRecord::get_count, &JsonProbeRecord::set_count>("count");
    c.Property<&JsonProbeRecord::get_ratio, &JsonProbeRecord::set_ratio>("ratio");
}

void JsonProbeData::DeclareScriptMembers(scripthost::ClassBuilder<JsonProbeData>& c)
{
    c.Field<&JsonProbeData::wide>("wide");
    c.Field<&JsonProbeData::narrow>("narrow");
    c.Field<&JsonProbeData::name>("name");
    c.Field<&JsonProbeData::hidden>("hidden", scripthost::kFieldPrivate);
    c.Property<&JsonProbeData::get_score, &JsonProbeData::set_score>("score");
}

int64_t JsonProbeFaulty::get_broken()
{
    // No return follows, because the call leaves by raising.
    scripthost::RaiseCore("System", "InvalidOperationException", "broken getter");
}

void JsonProbeFaulty::set_broken(int64_t)
{
    scripthost::RaiseCore("System", "InvalidOperationException", "broken setter");
}

void JsonProbeFaulty::DeclareScriptMembers(scripthost::ClassBuilder<JsonProbeFaulty>& c)
{
    c.Property<&JsonProbeFaulty::get_broken, &JsonProbeFaulty::set_broken>("broken");
}

void JsonTest::SetUp()
{
    scripthost::RegisterModule(scripthost::kCoreLibraryName, &scripthost::DeclareCoreLibrary);
    scripthost::RegisterModule("JsonTestScripts.dll", &DeclareJsonTestModule);
    ZorvaEngine::RegisterDebugInternalCalls();
    // Tests check exact line counts, so lines left by an earlier test must go first.
    g_Lines.clear();
    SetLogCallback(&CaptureLine, false);
}

void JsonTest::TearDown()
{
    SetLogCallback(nullptr, false);
}

const std::vector<std::string>& JsonTest::Lines() const
{
    return g_Lines;
}

std::string JsonTest::AllLines() const
{
    std::string text;
    for (const std::string& line : g_Lines)
        text += line + "\n";
    return text;
}

std::u16string U(const char* utf8)
{
    return scripthost::Utf8ToUtf16(utf8);
}

std::string S(const std::u16string& utf16)
{
    return scripthost::Utf16ToUtf8(utf16);
}

void PrintTo(const JsonValue& value, std::ostream* out)
{
    *out << "kind " << static_cast<int>(value.GetKind()) << " '" << value.ToPlainText() << "'";
}
