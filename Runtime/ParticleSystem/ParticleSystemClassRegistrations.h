#pragma once
// The classes of the particle-system area, offered to the class registry (the shell's ShellRegisterClasses
// calls it).
void ProvideParticleSystemClassRegistrations();
