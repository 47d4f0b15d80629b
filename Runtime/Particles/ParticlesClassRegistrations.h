#pragma once
// The classes of the older particle system and the line and trail renderers, offered to the class registry (the shell's
// ShellRegisterClasses calls it).
void ProvideParticlesClassRegistrations();
