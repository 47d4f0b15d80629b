/*
 * Produces the text of an arbitrary script object by testing its C++ type case by case: string,
 * engine object, exception, boxed value, and at last the class name. ScriptObjectToText is the
 * engine-side form and answers null with an empty string. ScriptObjectToString builds on it for
 * script callers, but deals with null and strings itself before any conversion.
 */
#include "Runtime/ScriptInterface/ScriptObjectText.h"

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/Math/TextFormat.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

namespace ZorvaEngine
{
namespace
{
// The message of the host's own null-reference error (a member called on a null reference).
constexpr const char* kNullReferenceText = "Object reference not set to an instance of an object";

// The type given to Unbox has to match the primitive code of its case; a new code needs both.
core::string BoxText(scripthost::ManagedBox& box)
{
    switch (box.GetClass()->primitiveCode)
    {
    case scripthost::kTypeBoolean:
        return box.Unbox<bool>() ? "True" : "False";
    // The 8- and 16-bit integers are widened to int32_t first, so an int8_t of 65 prints as "65"
    // and not as the character "A".
    case scripthost::kTypeI1:
        return TextFormat::Format("{0}", {static_cast<int32_t>(box.Unbox<int8_t>())});
    case scripthost::kTypeU1:
        return TextFormat::Format("{0}", {static_cast<int32_t>(box.Unbox<uint8_t>())});
    case scripthost::kTypeI2:
        return TextFormat::Format("{0}", {static_cast<int32_t>(box.Unbox<int16_t>())});
    case scripthost::kTypeU2:
        return TextFormat::Format("{0}", {static_cast<int32_t>(box.Unbox<uint16_t>())});
    case scripthost::kTypeI4:
        return TextFormat::Format("{0}", {box.Unbox<int32_t>()});
    // Values above 2147483647 do not fit int32_t, so this case and the 64-bit ones go through
    // std::to_string.
    case scripthost::kTypeU4:
        return core::string(std::to_string(box.Unbox<uint32_t>()).c_str());
    case scripthost::kTypeI8:
        return core::string(std::to_string(box.Unbox<int64_t>()).c_str());
    case scripthost::kTypeU8:
        return core::string(std::to_string(box.Unbox<uint64_t>()).c_str());
    case scripthost::kTypeR4:
        return TextFormat::Format("{0}", {box.Unbox<float>()});
    case scripthost::kTypeR8:
        return TextFormat::Format("{0}", {box.Unbox<double>()});
    case scripthost::kTypeChar:
    {
        // A single UTF-16 unit has no terminator, so the view states its length of 1.
        const char16_t c = box.Unbox<char16_t>();
        return scripthost::StringToUtf8(scripthost::NewStringFromUtf16(std::u16string_view(&c, 1))).c_str();
    }
    default:
        return core::string(box.GetClass()->GetFullName().c_str());
    }
}
} // namespace

core::string ScriptObjectToText(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return core::string();
    if (auto* string = dynamic_cast<scripthost::ManagedString*>(object))
        return ScriptingStringToStdString(string);
    if (auto* engineObject = dynamic_cast<Object*>(object))
        return ScriptingStringToStdString(engineObject->ToString());
    // With message "bad" and trace "at X" the text is "<type>: bad", a newline, then "at X"; an
    // empty part also drops its separator.
    if (auto* exception = dynamic_cast<scripthost::Exception*>(object))
    {
        core::string text(exception->GetClass()->GetFullName().c_str());
        const core::string message = ScriptingStringToStdString(exception->m_Message);
        if (!message.empty())
            text += ": " + message;
        const core::string trace = ScriptingStringToStdString(exception->m_StackTrace);
        if (!trace.empty())
            text += "\n" + trace;
        return text;
    }
    if (auto* box = dynamic_cast<scripthost::ManagedBox*>(object))
        return BoxText(*box);
    return core::string(object->GetClass()->GetFullName().c_str());
}

ScriptingStringPtr ScriptObjectToString(ScriptingObjectPtr object)
{
    // Must come before the conversion, which would turn null into an empty string instead of an
    // error.
    if (object == nullptr)
        scripthost::RaiseNew<scripthost::NullReferenceException>(kNullReferenceText);
    // The same string object is returned, so no copy is made.
    if (auto* string = dynamic_cast<scripthost::ManagedString*>(object))
        return string;
    return CreateScriptingStringFromStdString(ScriptObjectToText(object));
}
} // namespace ZorvaEngine
