#include "Runtime/Core/Files/PathNames.h"

namespace
{
// Made by the first SetCurrentDirectory and freed only by ClearCurrentDirectory, never by a static
// destructor: the runtime's clean-up runs ClearCurrentDirectory from an exit handler, and a static text made
// after that handler was registered would already be destroyed by then (its buffer freed twice). A plain
// pointer also exists whenever a static constructor of another unit asks for it.
core::string* g_CurrentDirectory = nullptr;

const core::string& CurrentDirectory()
{
    static const core::string kNone;
    return g_CurrentDirectory != nullptr ? *g_CurrentDirectory : kNone;
}
} // namespace

bool IsAbsolutePath(const core::string& path)
{
    return !path.empty() && path[0] == '/';
}

core::string MakeAbsolutePath(const core::string& path)
{
    if (IsAbsolutePath(path))
        return path;
    return JoinPathNames(CurrentDirectory(), path);
}

core::string GetCurrentDirectory()
{
    return CurrentDirectory();
}

void SetCurrentDirectory(const core::string& path)
{
    if (g_CurrentDirectory == nullptr)
        g_CurrentDirectory = new core::string(path);
    else
        *g_CurrentDirectory = path;
}

void ClearCurrentDirectory()
{
    // Gives the buffer back before the memory manager shuts down.
    delete g_CurrentDirectory;
    g_CurrentDirectory = nullptr;
}

core::string JoinPathNames(const core::string& a, const core::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const bool aEndsWithSlash = a.back() == '/';
    const bool bStartsWithSlash = b.front() == '/';
    core::string joined;
    joined.reserve(a.size() + b.size() + 1);
    joined += a;
    if (aEndsWithSlash && bStartsWithSlash)
        joined.append(b, 1, core::string::npos);
    else if (aEndsWithSlash || bStartsWithSlash)
        joined += b;
    else
    {
        joined += '/';
        joined += b;
    }
    return joined;
}

core::string AppendPathNameExtension(const core::string& name, const core::string& extension)
{
    if (extension.empty())
        return name;
    core::string result;
    result.reserve(name.size() + 1 + extension.size());
    result += name;
    result += '.';
    result += extension;
    return result;
}

core::string GetPathNameExtension(const core::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == core::string::npos)
        return core::string();
    const size_t slash = path.rfind('/');
    if (slash != core::string::npos && slash > dot)
        return core::string();
    return path.substr(dot + 1);
}

core::string StripPathExtension(const core::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == core::string::npos)
        return path;
    const size_t slash = path.rfind('/');
    if (slash != core::string::npos && slash > dot)
        return path;
    return path.substr(0, dot);
}

core::string PathLastComponent(const core::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == core::string::npos)
        return path;
    return path.substr(slash + 1);
}

core::string DeleteLastPathNameComponent(const core::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == core::string::npos)
        return core::string();
    return path.substr(0, slash);
}

core::vector<core::string, kMemString> SplitString(const core::string& text, char separator)
{
    core::vector<core::string, kMemString> pieces;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find(separator, start);
        if (end == core::string::npos)
            end = text.size();
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

void ConvertSeparatorsToPlatform(core::string& path) {}
