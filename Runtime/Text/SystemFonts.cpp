/*
 * Maps a font family and style to the system font file and face index that supply it. A scan of
 * one folder yields the font files, each face is described from the built-in table or, for files
 * the table lacks, through FreeType, and the scalable faces go into the map. The lists have to be
 * created before the map is first asked for: without them the scan returns no files, and the
 * resulting empty map is kept until it is destroyed or rebuilt.
 */
#include "Runtime/Text/SystemFonts.h"

#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/PathNames.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFreeType.h"

namespace
{
// Created and destroyed explicitly (the Font class's initialisation and clean-up), never at exit.
core::vector<core::string>* g_SystemFontFolders = nullptr;
SystemFontTable* g_SystemFontTable = nullptr;
core::vector<core::string>* g_FallbackFontNames = nullptr;
SystemFontMap* g_SystemFontMap = nullptr;

// Frees what the slot held before storing the new value, so creating twice leaks nothing and a
// null value serves as destruction. Pointers and references handed out earlier dangle afterwards.
template <class T> void Replace(T*& slot, T* value)
{
    delete slot;
    slot = value;
}
core::string g_SystemFontFolderOverride;
// The flag decides, not the string, so an empty folder name still counts as an override.
bool g_HasSystemFontFolderOverride = false;
int g_SystemFontFaceOpens = 0;

const char* const kFallbackFamilies[] = {"Arial",
                                         "Arial Unicode MS",
                                         "Microsoft Sans Serif",
                                         "Microsoft YaHei",
                                         "Gulim",
                                         "MS Gothic",
                                         "Hiragino Kaku Gothic ProN",
                                         "Heiti TC",
                                         "AppleGothic",
                                         ".LastResort",
                                         "LastResort"};

// The canonical style name of engine style bits.
const char* CanonicalStyleName(int style)
{
    switch (style)
    {
    case 1:
        return "Bold";
    case 2:
        return "Italic";
    case 3:
        return "Bold Italic";
    default:
        return "Regular";
    }
}

bool IsSystemFontExtension(const core::string& path)
{
    core::string extension = GetPathNameExtension(path);
    // Lowers ASCII letters only, so "TTF" and "Ttf" both match "ttf" whatever the locale.
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return extension == "ttf" || extension == "ttc" || extension == "otf" || extension == "dfont";
}
} // namespace

void CreateSystemFontLists()
{
    Replace(g_SystemFontFolders, new core::vector<core::string>());
    Replace(g_SystemFontTable, new SystemFontTable());
    Replace(g_FallbackFontNames, new core::vector<core::string>());
}

void DestroySystemFontLists()
{
    Replace(g_SystemFontFolders, static_cast<core::vector<core::string>*>(nullptr));
    Replace(g_SystemFontTable, static_cast<SystemFontTable*>(nullptr));
    Replace(g_FallbackFontNames, static_cast<core::vector<core::string>*>(nullptr));
}

core::vector<core::string>* GetSystemFontFolders()
{
    return g_SystemFontFolders;
}

SystemFontTable* GetSystemFontTable()
{
    return g_SystemFontTable;
}

const core::vector<core::string>& GetFallbackFontNames()
{
    static const core::vector<core::string> kNone;
    if (!g_FallbackFontNames)
        return kNone;
    // Filled on the first call after creation; the order of the families is the order in which
    // they are listed.
    if (g_FallbackFontNames->empty())
        for (const char* family : kFallbackFamilies)
            g_FallbackFontNames->push_back(family);
    return *g_FallbackFontNames;
}

void SetSystemFontFolderOverride(const core::string& folder)
{
    g_SystemFontFolderOverride = folder;
    g_HasSystemFontFolderOverride = true;
}

void ClearSystemFontFolderOverride()
{
    g_SystemFontFolderOverride.clear();
    g_HasSystemFontFolderOverride = false;
}

void ListSystemFontFiles(core::vector<core::string>& paths)
{
    paths.clear();
    if (!g_SystemFontFolders)
        return;
    // Rebuilt on each scan, so an override set or cleared since the last one takes effect here.
    g_SystemFontFolders->clear();
    g_SystemFontFolders->push_back(g_HasSystemFontFolderOverride ? g_SystemFontFolderOverride
                                                                 : core::string(kSystemFontFolder));
    for (const core::string& folder : *g_SystemFontFolders)
    {
        FileNameSet entries;
        if (!ListDirectory(folder, entries))
            continue;
        for (const core::string& entry : entries)
            if (IsSystemFontExtension(PathLastComponent(entry)))
                paths.push_back(entry);
    }
}

// Two answers: the return value tells whether the table knows the file, found whether it has this
// face. The outputs other than faceCount are written only when found is true.
bool LookupSystemFontTable(const core::string& fileName, core::string& family, core::string& styleName,
                           long& styleFlags, long& faceFlags, int faceIndex, int& faceCount, bool& found)
{
    if (!g_SystemFontTable)
        return false;
    FillSystemFontTable(*g_SystemFontTable);
    auto file = g_SystemFontTable->find(fileName);
    if (file == g_SystemFontTable->end() || file->second.empty())
        return false;
    // Faces are ordered by index, so the last key plus one is the count: keys 0, 1 and 2 give 3.
    faceCount = file->second.rbegin()->first + 1;
    auto face = file->second.find(faceIndex);
    found = face != file->second.end();
    if (found)
    {
        family = face->second.familyName;
        styleName = face->second.styleName;
        styleFlags = face->second.styleFlags;
        faceFlags = face->second.faceFlags;
    }
    return true;
}

bool GetFontFamilyInfo(const core::string& path, core::string& family, core::string& styleName, long& styleFlags,
                       long& faceFlags, int faceIndex, int& faceCount)
{
    // Table keys carry neither folder nor extension: a path ending in "Cache/Arial.ttf" is looked
    // up as "Arial".
    const core::string fileName = StripPathExtension(PathLastComponent(path));
    bool found = false;
    // A file the table knows is not opened, even when the face asked for is missing from it.
    if (LookupSystemFontTable(fileName, family, styleName, styleFlags, faceFlags, faceIndex, faceCount, found))
        return found;
    FT_Library library = GetFreeTypeLibrary();
    if (library == nullptr)
        return false;
    FT_Face face = nullptr;
    // Counted before the attempt, so failed opens are included.
    ++g_SystemFontFaceOpens;
    if (FT_New_Face(library, path.c_str(), faceIndex, &face) != 0)
        return false;
    // Set before the name is checked, so a caller looping over the faces goes on past an unnamed
    // one.
    faceCount = static_cast<int>(face->num_faces);
    const bool named = face->family_name != nullptr;
    if (named)
    {
        family = face->family_name;
        styleName = face->style_name != nullptr ? face->style_name : "";
        styleFlags = face->style_flags;
        faceFlags = face->face_flags;
    }
    // The name strings belong to the face, so they have to be read before it is released.
    FT_Done_Face(face);
    return named;
}

void BuildSystemFontMap()
{
    Replace(g_SystemFontMap, new SystemFontMap());
    core::vector<core::string> files;
    ListSystemFontFiles(files);
    for (const core::string& file : files)
    {
        // One is enough to try face 0; that call then stores the real count. A collection of three
        // faces thus runs through 0, 1 and 2, while a file that fails to open ends after one try.
        int faceCount = 1;
        for (int faceIndex = 0; faceIndex < faceCount; ++faceIndex)
        {
            core::string family, styleName;
            long styleFlags = 0, faceFlags = 0;
            if (!GetFontFamilyInfo(file, family, styleName, styleFlags, faceFlags, faceIndex, faceCount))
                continue;
            if ((faceFlags & FT_FACE_FLAG_SCALABLE) == 0)
                continue;
            const FaceKey key(family, EngineStyleFromFreeType(styleFlags));
            auto [entry, inserted] = g_SystemFontMap->emplace(key, SystemFontLocation{file, faceIndex});
            if (inserted)
                continue;
            const bool same = entry->second.path == file && entry->second.faceIndex == faceIndex;
            // Several faces can share a family and style bits. If "Light" and "Regular" both come
            // out as style 0, "Regular" wins in either scan order, because only a canonical style
            // name replaces an entry. Between two canonical ones the later wins.
            if (!same && styleName == CanonicalStyleName(key.style))
                entry->second = SystemFontLocation{file, faceIndex};
        }
    }
}

const SystemFontMap& GetSystemFontMap()
{
    // A later change of folder override does not reach a map already built; it has to be destroyed
    // or rebuilt first.
    if (!g_SystemFontMap)
        BuildSystemFontMap();
    return *g_SystemFontMap;
}

void DestroySystemFontMap()
{
    Replace(g_SystemFontMap, static_cast<SystemFontMap*>(nullptr));
}

int GetSystemFontFaceOpenCount()
{
    return g_SystemFontFaceOpens;
}
