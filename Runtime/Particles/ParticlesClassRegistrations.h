#pragma once
// The classes of the older particle system, offered to the class registry (the shell's ShellRegisterClasses
// calls it).
void ProvideParticlesClassRegistrations();
