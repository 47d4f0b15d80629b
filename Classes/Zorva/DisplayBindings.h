#pragma once
// The natives of ZorvaEngine.Display: each takes the native screen handle first and prepares the screen's
// display connection (its view and drawing surface made when missing) before it reads or asks anything.
// Registered by the shell with the script interface's internal calls.

void RegisterDisplayInternalCalls();
