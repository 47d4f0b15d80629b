/*
 * Registers the front end's widget script classes with the module builder and then hands the game
 * flow the services it calls back into. Two of the declaring helpers work without the builder, the
 * rest add their classes through it. Once the declarations are done, the player links are filled,
 * and the shaper and the table reader are installed as function pointers, so the game flow can
 * call them through its own types.
 */
#include "Game/UI/Widgets/WidgetClasses.h"

#include "Game/Flow/RecordReader.h"
#include "Game/Flow/StringTable.h"
#include "Game/UI/Widgets/AdaptiveLayout.h"
#include "Game/UI/Widgets/ArabicShaper.h"
#include "Game/UI/Widgets/CsvTable.h"
#include "Game/UI/Widgets/CurrencyCounter.h"
#include "Game/UI/Widgets/FrontEndBehaviours.h"
#include "Game/UI/Widgets/ItemDisplayWidget.h"
#include "Game/UI/Widgets/ItemTile.h"
#include "Game/UI/Widgets/LinkButtons.h"
#include "Game/UI/Widgets/ListCentering.h"
#include "Game/UI/Widgets/LocalizedWidgetText.h"
#include "Game/UI/Widgets/PictureList.h"
#include "Game/UI/Widgets/PreviewRenderCamera.h"
#include "Game/UI/Widgets/PrizeTierSection.h"
#include "Game/UI/Widgets/SettingToggles.h"
#include "Game/UI/Widgets/SmallWidgets.h"
#include "Game/UI/Widgets/UpgradeItem.h"
#include "Game/UI/Widgets/UpgradeLevelTable.h"
#include "Game/UI/Widgets/WidgetLinks.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <memory>

namespace
{
// Adapts the concrete reader to the opener's signature: the caller gets a base-class pointer and
// owns the reader, which is destroyed with that pointer.
std::unique_ptr<RecordReader> OpenCsvRecordReader(const std::string& path, bool quiet)
{
    return std::make_unique<CsvTableReader>(path, quiet);
}
} // namespace

void RegisterWidgetClasses(scripthost::ModuleBuilder& m)
{
    DeclareLocalizationScriptClasses(m);
    DeclareAdaptiveLayoutScriptClasses(m);
    DeclareUpgradeLevelTableScriptClasses(m);
    m.Class<UpgradeItem>();
    DeclareItemRewardIconField();
    DeclareRankDisplayFields();
    DeclareItemDisplayScriptClasses(m);
    DeclareLinkButtonScriptClasses(m);
    DeclareSettingToggleScriptClasses(m);
    DeclareItemTileScriptClasses(m);
    DeclareCurrencyCounterScriptClasses(m);
    DeclareSmallWidgetScriptClasses(m);
    DeclarePrizeTierSectionScriptClasses(m);
    DeclarePictureListScriptClasses(m);
    DeclareFrontEndBehaviourScriptClasses(m);
    DeclareListCenteringScriptClasses(m);
    DeclarePreviewRenderCameraScriptClasses(m);
    FillWidgetLinks();
    // The cast picks the form of Shape that takes one managed string and returns one, as a plain
    // function pointer.
    StringTable::shapedLanguageTransform =
        static_cast<scripthost::ManagedString* (*)(scripthost::ManagedString*)>(&ArabicShaper::Shape);
    RecordReader::InstallOpener(&OpenCsvRecordReader);
}
