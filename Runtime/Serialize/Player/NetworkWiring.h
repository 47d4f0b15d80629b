#pragma once
// The datagram back end of the game's network clients: the in-process time service (one for the program),
// installed unless a test put its own in first. Called by InstallPlayerWiring.
void InstallNetworkWiring();
