/*
 * Turns each change message into a line of text through Record, which appends it to one log shared
 * by all probes. Lines from several objects therefore stand in order of arrival, told apart by the
 * object's name. The log outlives a test's objects, so it has to be cleared between tests.
 */
#pragma once
// A receiver of the value controls' change messages (slider, toggle, popup menu legacy message), logging each
// as "<object> <message>(<argument>)".

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdio>
#include <string>
#include <vector>

class ChangeMessageProbe : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ChangeMessageProbe, ZorvaEngine::MonoBehaviour, "", "ChangeMessageProbe")
  public:
    static inline std::vector<std::string> log;

    void Record(const std::string& message, const std::string& argument)
    {
        log.push_back(scripthost::StringToUtf8(get_gameObject()->get_name()) + " " + message + "(" + argument + ")");
    }
    void OnSliderChanged(float value)
    {
        char text[32];
        // %g drops trailing zeros, so 0.5 logs as "0.5" and 1.0 as "1"; expected strings must be
        // written that way.
        std::snprintf(text, sizeof(text), "%g", value);
        Record("OnSliderChanged", text);
    }
    void OnToggleChanged(bool state) { Record("OnToggleChanged", state ? "true" : "false"); }
    void OnSelectionChange(scripthost::ManagedString* value)
    {
        // A null selection logs as "-", which keeps it apart from an empty string, logged as "()".
        Record("OnSelectionChange", value != nullptr ? scripthost::StringToUtf8(value) : "-");
    }

    static void DeclareScriptMembers(scripthost::ClassBuilder<ChangeMessageProbe>& c)
    {
        using P = ChangeMessageProbe;
        c.Method<&P::OnSliderChanged>("OnSliderChanged")
            .Method<&P::OnToggleChanged>("OnToggleChanged")
            .Method<&P::OnSelectionChange>("OnSelectionChange");
    }
};
