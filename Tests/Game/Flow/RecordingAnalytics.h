#pragma once
// A test's analytics sink: every event the game logs through AnalyticsService goes to the stand-ins' call log
// as "Analytics.Report <name> <value> <16-bit value> <texts...>" (missing values and texts left out), so a test
// reads the game's reports with the other recorded calls. Installed in place of level 0's sinks (which are
// removed before they start), it is the active sink until the progress statics are reset.

#include "Game/Progress/AnalyticsService.h"
#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <string>

class RecordingAnalyticsSink : public AnalyticsService
{
  public:
    void LogEvent(const char* name, OptionalInt value, OptionalShort shortValue, const char* text1, const char* text2,
                  const char* text3) override
    {
        std::string line = std::string("Analytics.Report ") + (name != nullptr ? name : "null");
        if (value.has_value())
            line += " " + std::to_string(*value);
        if (shortValue.has_value())
            line += " " + std::to_string(static_cast<int>(*shortValue));
        for (const char* text : {text1, text2, text3})
            if (text != nullptr)
                line += std::string(" ") + text;
        StandInCallLog::Record(line);
    }
    void LogEvent(const char* name, OptionalInt value, OptionalShort shortValue, const char* text1,
                  const char* text2) override
    {
        LogEvent(name, value, shortValue, text1, text2, nullptr);
    }
    void LogEvent(const char* name, OptionalInt value, OptionalShort shortValue, const char* text1) override
    {
        LogEvent(name, value, shortValue, text1, nullptr, nullptr);
    }
    void LogEvent(const char* name, OptionalInt value, OptionalShort shortValue) override
    {
        LogEvent(name, value, shortValue, nullptr, nullptr, nullptr);
    }

    // Removes the sinks of the level (before their start) and makes a recording sink the active one.
    static RecordingAnalyticsSink* Install()
    {
        scripthost::ManagedArray* sinks =
            ZorvaEngine::Object::FindObjectsOfType(ZorvaEngine::TypeOf<AnalyticsService>());
        for (int32_t i = 0; sinks != nullptr && i < sinks->GetLength(); ++i)
            ZorvaEngine::Object::DestroyImmediate(sinks->At<ZorvaEngine::Object*>(i));
        // A plain object under a sink's class record: it records, the class adds nothing the host traces.
        auto* sink = scripthost::Heap::New<RecordingAnalyticsSink>(&scripthost::ClassOf<NullAnalyticsService>());
        sink->Start();
        return sink;
    }
};
