#pragma once
// Messages of the script exceptions that the value-type math raises (through the script host's exception
// objects: System.IndexOutOfRangeException, System.OverflowException, System.FormatException).

namespace ZorvaEngine
{
// Message texts of the raises above; tests compare against them.
inline constexpr const char* kMatrixIndexErrorMessage = "Invalid matrix index!";
inline constexpr const char* kAbsOverflowMessage = "Negating the minimum value of a twos complement number is invalid.";
inline constexpr const char* kFormatErrorMessage = "Input string was not in a correct format.";
inline constexpr const char* kFormatIndexErrorMessage =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
} // namespace ZorvaEngine
