#pragma once
// Content that the tests of one build share instead of writing it again in every test: a folder made once
// under the build's TestContent folder (ZORVA_TEST_CONTENT_CACHE), then copied into each test's own folder,
// so a test may still change or damage its copy.
//
// Writing the game's Data folder costs about two seconds of processor time, and the shell's test bundle (the
// game's and every sample's) about ten; hundreds of tests, each in a process of its own, used to write them
// anew. An entry is named by what made it (the test program's file, or the content builder program's) with
// that file's size and modification time, so a rebuilt program never reads content its predecessor wrote.
// Concurrent test processes take the entry's lock: one writes it, the others wait and copy it.

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testcontent
{
// The folder holding the shared entries; empty when the program was built without one.
inline std::string CacheRoot()
{
#ifdef ZORVA_TEST_CONTENT_CACHE
    return ZORVA_TEST_CONTENT_CACHE;
#else
    return std::string();
#endif
}

// "<prefix>-<size>-<modification time in ns>" of the file; empty when it cannot be read.
inline std::string FileKey(const std::string& prefix, const std::string& path)
{
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return std::string();
    const long long nanoseconds =
        static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + static_cast<long long>(info.st_mtim.tv_nsec);
    return prefix + "-" + std::to_string(static_cast<long long>(info.st_size)) + "-" + std::to_string(nanoseconds);
}

// The running program's key: its file name, size and modification time.
inline std::string ThisProgramKey()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return std::string();
    path[length] = '\0';
    const std::string program(path);
    return FileKey(std::filesystem::path(program).filename().string(), program);
}

// Copies the folder's contents into the target folder (made when missing).
inline bool CopyFolderContents(const std::string& from, const std::string& to, std::string* error)
{
    std::error_code failure;
    std::filesystem::create_directories(to, failure);
    if (!failure)
        std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, failure);
    if (failure && error != nullptr)
        *error = "cannot copy \"" + from + "\" to \"" + to + "\": " + failure.message();
    return !failure;
}

// The entry's folder, made by make(folder) (a fresh, empty folder) the first time the key is asked for in
// this build. Empty with the reason in error when there is no cache, the key is empty or make failed; the
// caller then makes its content itself. Entries of the same prefix (the part of the key before its size)
// that other keys left are removed: they belong to programs that have since been rebuilt.
inline std::string SharedFolder(const std::string& key, const std::function<bool(const std::string&)>& make,
                                std::string* error)
{
    const std::string root = CacheRoot();
    if (root.empty() || key.empty())
    {
        if (error != nullptr)
            *error = "no shared test content here";
        return std::string();
    }
    std::error_code failure;
    std::filesystem::create_directories(root, failure);
    const std::string lockPath = root + "/" + key + ".lock";
    const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0)
    {
        if (error != nullptr)
            *error = "cannot open \"" + lockPath + "\": " + std::strerror(errno);
        return std::string();
    }
    while (flock(lock, LOCK_EX) != 0 && errno == EINTR)
    {
    }
    const std::string folder = root + "/" + key;
    // The mark is written last: a folder without it is what a killed writer left, and is made again.
    const std::string mark = folder + "/.complete";
    std::string answer = folder;
    if (!std::filesystem::exists(mark, failure))
    {
        const std::string prefix = key.substr(0, key.rfind('-', key.rfind('-') - 1) + 1);
        for (const auto& entry : std::filesystem::directory_iterator(root, failure))
        {
            const std::string name = entry.path().filename().string();
            if (name != key && name != key + ".lock" && name.rfind(prefix, 0) == 0)
                std::filesystem::remove_all(entry.path(), failure);
        }
        std::filesystem::remove_all(folder, failure);
        std::filesystem::create_directories(folder, failure);
        if (failure || !make(folder))
        {
            if (error != nullptr)
                *error = "cannot make the shared test content \"" + folder + "\"";
            std::filesystem::remove_all(folder, failure);
            answer.clear();
        }
        else
        {
            const int written = open(mark.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (written >= 0)
                close(written);
        }
    }
    close(lock); // releases the lock
    return answer;
}
} // namespace testcontent
