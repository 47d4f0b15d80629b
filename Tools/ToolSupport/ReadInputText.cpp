/*
 * Collects a named file or standard input into a string, chunk by chunk, and closes only a stream
 * it opened itself.
 */
#include "Tools/ToolSupport/ReadInputText.h"

#include <cstdio>

bool ReadInputText(const char* path, std::string& text)
{
    FILE* in = stdin;
    if (path && !(in = std::fopen(path, "rb")))
    {
        std::fprintf(stderr, "cannot open %s\n", path);
        return false;
    }
    // Cleared only once the input is open, so a failed open leaves the caller's text as it was.
    text.clear();
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof(chunk), in)) > 0;)
        text.append(chunk, n);
    if (in != stdin)
        std::fclose(in);
    return true;
}
