#pragma once
// Shared set-up for the font tests: a fresh object module with the font and texture classes, the FreeType
// library started as the Font class starts it, and the fixture fonts (DejaVu, from fonts-dejavu-core).

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFreeType.h"
#include "Runtime/Text/FontHooks.h"
#include "Runtime/Text/SystemFonts.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/TestClassRegistration.h"
#include "Tests/Text/FontClassesForTests.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline const char* const kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";
inline const std::string kDejaVuSans = std::string(kDejaVuFolder) + "/DejaVuSans.ttf";
inline const std::string kDejaVuSansBold = std::string(kDejaVuFolder) + "/DejaVuSans-Bold.ttf";

inline core::vector<char> ReadFixtureFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return core::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class FontTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CleanupObjectModule();
        StartFontClassesForTests();
        GetFontHooks() = FontHooks();
    }
    void TearDown() override
    {
        GetFontHooks() = FontHooks();
        DestroyLiveObjects();
        CleanupDynamicFonts();
        ClearSystemFontFolderOverride();
        CleanupObjectModule();
        InitializeObjectModule();
    }

    template <class T> T* Make(MemLabelIdentifier label = kMemBaseObject)
    {
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, label, kCreateObjectDefault));
        object->Reset();
        return object;
    }

    // A dynamic font over a fixture file (awoken, so its faces are open).
    Font* MakeDynamicFont(const std::string& path, std::vector<core::string> names = {})
    {
        Font* font = Make<Font>();
        font->SetConvertCase(kDynamicFont);
        font->SetFontSize(16);
        if (!path.empty())
            font->GetFontData() = ReadFixtureFile(path);
        for (const core::string& name : names)
            font->GetFontNames().push_back(name);
        font->AwakeAfterLoad(1);
        return font;
    }
};
