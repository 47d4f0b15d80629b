#pragma once
// The placement and small helper behaviours of the toolkit: screen anchor and stretch, sprite flipbook, text
// feed, tooltip, region camera, debug overlay, drag mover, camera panner and the drag forwarders.

namespace scripthost
{
class ModuleBuilder;
}

namespace Toolkit
{
// Declares their classes and enumerations in the module (once, from the toolkit's declaration).
void DeclareLayoutBehaviourClasses(scripthost::ModuleBuilder& m);
} // namespace Toolkit
