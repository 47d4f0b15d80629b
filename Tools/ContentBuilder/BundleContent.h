#pragma once
// The bundle's own files beside its Data folder: the information file "Info.plist" (the supported interface
// orientations, the status bar, the loading indicator's style) and the launch images the shell's launch
// screen looks for on the default device settings (a phone; scale 1 or 2; systems below and from 7.0), at the
// size of the desktop's landscape window: the snowy ridges under the sky and the game's title.

#include "Runtime/Core/Containers/CoreString.h"

// The loading indicator's style the bundle names ("Zorva_LoadingActivityIndicatorStyle"): large white.
constexpr int kBundleLoadingIndicatorStyle = 0;

// The text of "Info.plist".
core::string MakeBundleInfoText();
// Writes "Info.plist" and the launch images into the bundle folder (which must exist). False with the
// reason in error when a file cannot be written.
bool WriteBundleFiles(const core::string& bundleFolder, core::string* error);
