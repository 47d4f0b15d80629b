#pragma once
// What the JSON tests share: the script host's core library and a module of small data classes, and the
// kit's log lines captured through the log callback.

#include "Game/Tween/Json/JsonDataObject.h"
#include "Game/Tween/Json/JsonValue.h"
#include "Game/Tween/Json/StrategyJson.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Two properties and a public field; the field comes first in the class, the properties first in the text.
class JsonProbeRecord : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(JsonProbeRecord, scripthost::ManagedObject, "", "JsonProbeRecord")
  public:
    int64_t count = 0;
    scripthost::ManagedString* label = nullptr;
    double ratio = 0.0;
    Tumblecrest::DateTime when;
    int64_t get_count() { return count; }
    void set_count(int64_t value) { count = value; }
    double get_ratio() { return ratio; }
    void set_ratio(double value) { ratio = value; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<JsonProbeRecord>& c);
};

// A data object with a 64-bit and a 32-bit integer field, a string field, a private field and a property.
class JsonProbeData : public JsonDataObject
{
    ZORVA_SCRIPT_CLASS(JsonProbeData, JsonDataObject, "", "JsonProbeData")
  public:
    int64_t wide = 0;
    int32_t narrow = 7;
    scripthost::ManagedString* name = nullptr;
    int64_t hidden = 0;
    double score = 0.0;
    double get_score() { return score; }
    void set_score(double value) { score = value; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<JsonProbeData>& c);
};

// A strategy that knows nothing: values the writer does not know fail the write.
class DecliningMapper : public IJsonValueMapper
{
  public:
    bool TryWriteComplexValue(const JsonValue&, JsonValue&) override { return false; }
    JsonValue ReadTypedValue(const JsonValue& value, const scripthost::HostType&) override { return value; }
};

// A property whose getter and setter raise a script exception.
class JsonProbeFaulty : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(JsonProbeFaulty, scripthost::ManagedObject, "", "JsonProbeFaulty")
  public:
    int64_t get_broken();
    void set_broken(int64_t value);
    static void DeclareScriptMembers(scripthost::ClassBuilder<JsonProbeFaulty>& c);
};

class JsonTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // The log lines since SetUp.
    const std::vector<std::string>& Lines() const;
    std::string AllLines() const;
};

std::u16string U(const char* utf8);
// Failure messages show a value by its kind and plain text.
void PrintTo(const JsonValue& value, std::ostream* out);
std::string S(const std::u16string& utf16);
