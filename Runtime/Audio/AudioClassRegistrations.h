#pragma once

// Offers the audio classes (AudioManager, AudioClip) to the class registration lists.
void ProvideAudioClassRegistrations();
