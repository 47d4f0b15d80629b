#pragma once
// The toolkit's demonstration scripts (inventory, interaction and motion demos) in the game's module. The game
// uses none of them; the toolkit demos sample bundle does.

namespace scripthost
{
class ModuleBuilder;
}

namespace Toolkit
{
void DeclareExampleClasses(scripthost::ModuleBuilder& m);
}
