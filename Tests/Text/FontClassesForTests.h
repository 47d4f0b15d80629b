#pragma once
// The object module with the font and texture classes and the FreeType library started as the Font class
// starts it, with the system font scan pointed at a folder that does not exist (no system fonts unless a test
// points it elsewhere). For the font tests, fuzz targets and benchmarks.

#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFreeType.h"
#include "Runtime/Text/SystemFonts.h"
#include "Tests/Support/TestClassRegistration.h"

inline void StartFontClassesForTests()
{
    InitializeObjectModuleWithClasses({ClassRegistrationOf<EditorExtension>(), ClassRegistrationOf<NamedObject>(),
                                       ClassRegistrationOf<Texture>(), ClassRegistrationOf<Texture2D>(),
                                       ClassRegistrationOf<Font>()});
    InitializeDynamicFonts();
    SetSystemFontFolderOverride("/nonexistent-zorva-fonts");
}
