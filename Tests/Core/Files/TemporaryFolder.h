#pragma once
// Test helper: a fresh folder under the system's temporary folder, made the engine's current directory while
// the test runs and deleted afterwards; plus a console hook that collects what the engine prints.

#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

class TemporaryFolderTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zorva-files-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        m_Folder = pattern;
        SetCurrentDirectory(m_Folder.c_str());
        s_Console.clear();
        SetConsoleHook(&CollectConsole);
    }

    void TearDown() override
    {
        SetConsoleHook(nullptr);
        ClearCurrentDirectory();
        std::error_code ignored;
        std::filesystem::permissions(m_Folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(m_Folder, ignored);
    }

    // The absolute path of a name inside the folder.
    std::string InFolder(const std::string& name) const { return m_Folder + "/" + name; }

    void WriteFixture(const std::string& name, const std::string& bytes) const
    {
        FILE* stream = std::fopen(InFolder(name).c_str(), "wb");
        ASSERT_NE(nullptr, stream);
        std::fwrite(bytes.data(), 1, bytes.size(), stream);
        std::fclose(stream);
    }

    std::string ReadFixture(const std::string& name) const
    {
        std::string bytes;
        if (FILE* stream = std::fopen(InFolder(name).c_str(), "rb"))
        {
            char buffer[4096];
            size_t count;
            while ((count = std::fread(buffer, 1, sizeof(buffer), stream)) > 0)
                bytes.append(buffer, count);
            std::fclose(stream);
        }
        return bytes;
    }

    // Everything printed to the console since the test started.
    static const std::string& Console() { return s_Console; }
    static void ClearConsole() { s_Console.clear(); }

    std::string m_Folder;

  private:
    static int CollectConsole(int, const char* format, va_list args)
    {
        char buffer[8192];
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        s_Console += buffer;
        return 0;
    }
    static inline std::string s_Console;
};
