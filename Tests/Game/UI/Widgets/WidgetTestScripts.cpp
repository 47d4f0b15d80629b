/*
 * Registers the three test script classes with the script host, pairing each C++ member with the
 * name string by which scripts and upgrade tables reach it.
 */
#include "Tests/Game/UI/Widgets/WidgetTestScripts.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"

void UpgradeTestNested::DeclareScriptMembers(scripthost::ClassBuilder<UpgradeTestNested>& c)
{
    c.Field<&UpgradeTestNested::rate>("rate");
}

void UpgradeTestTarget::DeclareScriptMembers(scripthost::ClassBuilder<UpgradeTestTarget>& c)
{
    // The name string, not the C++ identifier, is what a lookup by name sees, so renaming a member
    // here must keep the two in step. hiddenSpeed is public in C++; only kFieldPrivate sets it
    // apart.
    c.Field<&UpgradeTestTarget::speed>("speed")
        .Field<&UpgradeTestTarget::duration>("duration")
        .Field<&UpgradeTestTarget::count>("count")
        .Field<&UpgradeTestTarget::enabledFlag>("enabledFlag")
        .Field<&UpgradeTestTarget::smallCount>("smallCount")
        .Field<&UpgradeTestTarget::offset>("offset")
        .Field<&UpgradeTestTarget::nested>("nested")
        .Field<&UpgradeTestTarget::hiddenSpeed>("hiddenSpeed", scripthost::kFieldPrivate);
}

void UpgradeTestItem::DeclareScriptMembers(scripthost::ClassBuilder<UpgradeTestItem>& c)
{
    c.Field<&UpgradeTestItem::level>("level").Method<&UpgradeTestItem::GetLevel>("GetLevel");
}

void DeclareToolkitTestScripts(scripthost::ModuleBuilder& m)
{
    m.Class<UpgradeTestNested>();
    m.Class<UpgradeTestTarget>();
    m.Class<UpgradeTestItem>();
}
