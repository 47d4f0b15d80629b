#pragma once

// The classes of the audio module, in the order its class-registration entry offers them.
constexpr int kAudioModuleClassCount = 14;
extern const int kAudioModuleClassOrder[kAudioModuleClassCount];

// The audio module's class-registration entry: offers the built classes of that list, in its order.
void ProvideAudioClassRegistrations();
