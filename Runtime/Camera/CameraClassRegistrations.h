#pragma once
// The classes of the cameras area, offered to the class registry (the shell's ShellRegisterClasses calls it).
void ProvideCameraClassRegistrations();
