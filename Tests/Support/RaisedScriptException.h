#pragma once
// What a script exception raised by a call says: the tests of the natives check messages and classes.

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostValues.h"

#include <functional>
#include <string>

// The message of the script exception the call raised ("(nothing raised)" when none), and its class name.
inline std::string RaisedMessage(const std::function<void()>& call, std::string* exceptionClass = nullptr)
{
    try
    {
        call();
    }
    catch (const scripthost::ScriptExceptionThrow& thrown)
    {
        if (exceptionClass != nullptr)
            *exceptionClass = thrown.exception->GetClass()->GetFullName();
        return scripthost::StringToUtf8(thrown.exception->m_Message);
    }
    return "(nothing raised)";
}
