// The test program's own script classes.

#include "Tests/Game/UI/Toolkit/Support/ToolkitTestScripts.h"

#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"

void DeclareToolkitTestScripts(scripthost::ModuleBuilder& m)
{
    m.Class<ListProbe>();
}
