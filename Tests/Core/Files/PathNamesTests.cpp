// Path-name functions: joining, extensions, last components, splitting and absolute paths.

#include "Runtime/Core/Files/PathNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Runs tables of literal paths through the path functions and compares whole strings, naming the
// row in the failure output. The functions are tested as pure text operations and no file needs to
// exist. The exception is the current directory, which is state shared by the whole process: its
// test expects it to be empty at the start and clears it again before ending.
struct TwoArgumentCase
{
    const char* a;
    const char* b;
    const char* expected;
};

TEST(PathNames, JoinPathNamesPutsExactlyOneSlashWhereTheNamesMeet)
{
    // At most one slash is dropped, and only where the names meet: "a//" and "//b" give 3 + 3 - 1
    // = 5 characters. An empty side adds no slash.
    const TwoArgumentCase cases[] = {
        {"a/", "/b", "a/b"},
        {"a", "b", "a/b"},
        {"a", "", "a"},
        {"", "b", "b"},
        {"a//", "b", "a//b"},
        {"a/", "b", "a/b"},
        {"a", "/b", "a/b"},
        {"a//", "//b", "a///b"},
        {"/", "/", "/"},
        {"", "", ""},
        {"/root", "x/y", "/root/x/y"},
    };
    for (const TwoArgumentCase& c : cases)
        EXPECT_EQ(c.expected, JoinPathNames(c.a, c.b)) << '"' << c.a << "\" + \"" << c.b << '"';
}

TEST(PathNames, AppendPathNameExtensionAddsADotOnlyForAnExtension)
{
    const TwoArgumentCase cases[] = {
        {"file", "txt", "file.txt"}, {"file", "", "file"}, {"", "txt", ".txt"}, {"a.b", "c", "a.b.c"}};
    for (const TwoArgumentCase& c : cases)
        EXPECT_EQ(c.expected, AppendPathNameExtension(c.a, c.b)) << c.a << " " << c.b;
}

// One path with the answers of four independent queries, so that a row shows how they relate.
struct OneArgumentCase
{
    const char* path;
    const char* extension;
    const char* stripped;
    const char* lastComponent;
    const char* withoutLastComponent;
};

TEST(PathNames, ExtensionAndComponentQueries)
{
    // A dot counts only after the last slash, and only the last such dot does. "file." has an
    // empty extension yet still loses its dot when stripped, while ".hidden" is all extension. The
    // parent of "/" is empty, not "/".
    const OneArgumentCase cases[] = {
        // path                extension  stripped          last          without last
        {"dir/file.tar.gz", "gz", "dir/file.tar", "file.tar.gz", "dir"},
        {"dir.old/file", "", "dir.old/file", "file", "dir.old"},
        {"file", "", "file", "file", ""},
        {"file.", "", "file", "file.", ""},
        {".hidden", "hidden", "", ".hidden", ""},
        {"a/b/", "", "a/b/", "", "a/b"},
        {"/abs/x.png", "png", "/abs/x", "x.png", "/abs"},
        {"", "", "", "", ""},
        {"/", "", "/", "", ""},
    };
    for (const OneArgumentCase& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.extension, GetPathNameExtension(c.path));
        EXPECT_EQ(c.stripped, StripPathExtension(c.path));
        EXPECT_EQ(c.lastComponent, PathLastComponent(c.path));
        EXPECT_EQ(c.withoutLastComponent, DeleteLastPathNameComponent(c.path));
    }
}

TEST(PathNames, SplitStringLeavesOutEmptyPieces)
{
    struct Case
    {
        const char* text;
        char separator;
        std::vector<std::string> pieces;
    };
    // Dropped pieces shift the later ones: in "a,b,,c" the "c" comes out at index 2, so an index
    // is not a field number.
    const Case cases[] = {
        {"\n\na\n\nb\n", '\n', {"a", "b"}}, {"a,b,,c", ',', {"a", "b", "c"}}, {"", ',', {}}, {",,,", ',', {}},
        {"single", ',', {"single"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::vector<std::string> pieces;
        for (const core::string& piece : SplitString(c.text, c.separator))
            pieces.push_back(core::ToStdString(piece));
        EXPECT_EQ(c.pieces, pieces);
    }
}

TEST(PathNames, RelativePathsResolveAgainstTheCurrentDirectory)
{
    EXPECT_FALSE(IsAbsolutePath(""));
    EXPECT_FALSE(IsAbsolutePath("rel/x"));
    EXPECT_TRUE(IsAbsolutePath("/x"));

    EXPECT_EQ("", GetCurrentDirectory());
    // With no current directory set, a relative path comes back unchanged and is still relative.
    EXPECT_EQ("rel", MakeAbsolutePath("rel"));
    SetCurrentDirectory("/data/");
    EXPECT_EQ("/data/", GetCurrentDirectory());
    // The directory is stored with its trailing slash, yet the result has only one slash at the
    // seam.
    EXPECT_EQ("/data/level0", MakeAbsolutePath("level0"));
    EXPECT_EQ("/other/x", MakeAbsolutePath("/other/x"));
    // Left set, the directory would leak into later tests in the same process.
    ClearCurrentDirectory();
    EXPECT_EQ("", GetCurrentDirectory());
    EXPECT_EQ("level0", MakeAbsolutePath("level0"));
}

TEST(PathNames, ConvertSeparatorsToPlatformKeepsThePath)
{
    // The slash is already the platform's separator and the backslash is an ordinary character in
    // a name, so neither may change.
    core::string path = "a/b\\c";
    ConvertSeparatorsToPlatform(path);
    EXPECT_EQ("a/b\\c", path);
}
} // namespace
