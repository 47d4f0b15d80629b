#pragma once
// The front end's widgets of the game's module: the localisation components, the adaptive layout, the
// upgrade level table and the item display widget with the named texture.

namespace scripthost
{
class ModuleBuilder;
}

// Declares the classes and installs the front end's services that the game flow calls: the Arabic shaper as
// the shaped language's text filter and the comma-separated table reader as the record reader.
void RegisterWidgetClasses(scripthost::ModuleBuilder& m);
