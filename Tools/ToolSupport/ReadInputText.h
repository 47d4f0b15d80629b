#pragma once
// Input of the command-line tools: a whole text file, or standard input when no file is named.

#include <string>

// Reads the file at path (standard input when path is null) into text. When the file cannot be opened,
// prints "cannot open <path>" to standard error and answers false; the caller picks its exit status.
bool ReadInputText(const char* path, std::string& text);
