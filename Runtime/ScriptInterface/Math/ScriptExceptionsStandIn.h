#pragma once
// Stand-ins for the script host's exception objects raised by the value-type math. The script host (with its
// own exception classes carrying a managed stack trace) is not built yet; until it is, these C++ exceptions
// carry the host class name and the exact message, and the host's invocation layer will catch and convert
// them. Replace each with the host's type once it exists; callers only throw them, never catch them.

#include <stdexcept>
#include <string>

namespace ZorvaEngine
{
class ScriptExceptionStandIn : public std::runtime_error
{
  public:
    ScriptExceptionStandIn(const char* hostClassName, const std::string& message)
        : std::runtime_error(message), m_HostClassName(hostClassName)
    {
    }
    // Full name of the host class this stands in for, e.g. "System.IndexOutOfRangeException".
    const char* GetHostClassName() const { return m_HostClassName; }

  private:
    const char* m_HostClassName;
};

// The host's "System.IndexOutOfRangeException".
class IndexOutOfRangeExceptionStandIn : public ScriptExceptionStandIn
{
  public:
    explicit IndexOutOfRangeExceptionStandIn(const std::string& message)
        : ScriptExceptionStandIn("System.IndexOutOfRangeException", message)
    {
    }
};

// The host's "System.OverflowException".
class OverflowExceptionStandIn : public ScriptExceptionStandIn
{
  public:
    explicit OverflowExceptionStandIn(const std::string& message)
        : ScriptExceptionStandIn("System.OverflowException", message)
    {
    }
};

// The host's "System.FormatException" (composite formatting with a malformed format text).
class FormatExceptionStandIn : public ScriptExceptionStandIn
{
  public:
    explicit FormatExceptionStandIn(const std::string& message)
        : ScriptExceptionStandIn("System.FormatException", message)
    {
    }
};

// Message texts of the raises above; tests compare against them.
inline constexpr const char* kMatrixIndexErrorMessage = "Invalid matrix index!";
inline constexpr const char* kAbsOverflowMessage = "Negating the minimum value of a twos complement number is invalid.";
inline constexpr const char* kFormatErrorMessage = "Input string was not in a correct format.";
inline constexpr const char* kFormatIndexErrorMessage =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
} // namespace ZorvaEngine
