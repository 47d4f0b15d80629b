#pragma once
// Log lines of the progress code: errors go to the engine log through ZorvaEngine.Debug.LogError; the fixed
// texts of ProgressTexts.h get their values filled in here.

#include <initializer_list>
#include <string>
#include <string_view>

namespace Tumblecrest
{
// The pattern with each "{}" replaced by the next value, in order; extra "{}" stay as they are.
std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> values);

void LogProgressError(std::string_view message);
void LogProgressWarning(std::string_view message);
void LogProgressLine(std::string_view message);
} // namespace Tumblecrest
