#pragma once
// The legacy animation module's classes offered to the class registry: the legacy animation component (111).
// Its class initialisation installs the clips' did-modify hook (through which every state that plays a clip
// follows the clip's changes and lets go of it when it is destroyed), creates the legacy animation manager with
// its player-loop hook, installs the engine's animation state network provider and registers the component's
// renamed fields; its clean-up undoes all of it.

void ProvideLegacyAnimationClassRegistrations();
