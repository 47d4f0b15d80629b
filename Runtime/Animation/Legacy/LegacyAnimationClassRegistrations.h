#pragma once
// The legacy animation module's classes offered to the class registry: the legacy animation component (111, still
// its stand-in). Its class initialisation installs the clips' did-modify hook, through which every state that
// plays a clip follows the clip's changes and lets go of it when it is destroyed.

void ProvideLegacyAnimationClassRegistrations();
