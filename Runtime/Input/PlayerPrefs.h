#pragma once
// Player preferences: the game's persistent integers, floats and strings under string keys, kept in the
// application's standard user defaults (Platform/Device/UserDefaults.h), so they survive restarts.
//
// Kind rules: each key holds one value of one kind; a read of another kind answers the caller's default
// (an int stored by SetInt reads as the default through GetFloat, and the other way round). The storage key
// is the key with every '@' replaced by '_', so "a@b" and "a_b" name the same entry. Missing keys and wrong
// kinds answer the default silently; the setters always succeed.
//
// Main thread (the store itself is safe from any thread). Writes are visible to reads at once and reach the
// file at Save, at pause and resume, at quit, or when the store is destroyed.

#include "Runtime/Core/Containers/CoreString.h"

class PlayerPrefs
{
  public:
    static bool SetInt(const core::string& key, int value);
    static bool SetFloat(const core::string& key, float value);
    static bool SetString(const core::string& key, const core::string& value);

    // The stored integer (any integer number, a boolean included, converted to int), else defaultValue.
    static int GetInt(const core::string& key, int defaultValue = 0);
    // The stored float or double (converted to float), else defaultValue.
    static float GetFloat(const core::string& key, float defaultValue = 0.0f);
    // The stored string, else defaultValue.
    static core::string GetString(const core::string& key, const core::string& defaultValue = core::string());

    // True when an entry of any kind is stored under the key.
    static bool HasKey(const core::string& key);
    static void DeleteKey(const core::string& key);
    // Removes, one by one, every key the store lists at the time of the call; system-wide keys the store
    // only reads through (such as the preferred languages) are not the application's and stay.
    static void DeleteAll();
    // Writes the store to its file now.
    static void Save();

    // The storage key: every '@' replaced by '_'.
    static core::string StorageKey(const core::string& key);
};

// A yes/no flag kept as the string preference "yes" or "no"; anything else (or nothing) reads as defaultValue.
bool GetBoolPreference(const core::string& key, bool defaultValue);
void SetBoolPreference(const core::string& key, bool value);
