/*
 * Keeps typed values in the standard user defaults, reaching the store through Preferences and
 * converting callers' keys with StoreKey. The getters fetch the whole entry, check its kind and,
 * for numbers, its type encoding, and only then convert it; a mismatch returns the caller's
 * default. Save asks the store to synchronize and reports a problem as a warning. The yes/no
 * preferences are built on GetString and SetString and follow the same rules.
 */
#include "Runtime/Input/PlayerPrefs.h"

#include "Platform/Device/UserDefaults.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The type codes of integer number objects: signed and unsigned 8-, 32-, 16-, 32- and 64-bit, in pairs.
constexpr const char* kIntegerTypeCodes = "cCiIsSlLqQ";

// The standard store; a file it could not use (kept aside or left alone) is reported the first time.
UserDefaults& Preferences()
{
    UserDefaults& store = GetStandardUserDefaults();
    const std::string problem = store.TakeLoadProblem();
    if (!problem.empty())
        ReportMessage(problem.c_str(), 0, "", 0, kModeWarning);
    return store;
}

// Replacing byte by byte is sound for UTF-8 keys, because '@' is ASCII and never occurs inside a
// multi-byte character.
std::string StoreKey(const core::string& key)
{
    std::string storeKey(key.data(), key.size());
    for (char& c : storeKey)
    {
        if (c == '@')
            c = '_';
    }
    return storeKey;
}
} // namespace

core::string PlayerPrefs::StorageKey(const core::string& key)
{
    return core::MakeString(StoreKey(key));
}

bool PlayerPrefs::SetInt(const core::string& key, int value)
{
    // 'q' is among kIntegerTypeCodes, so GetInt accepts the entry, while GetFloat wants "f" or "d"
    // and refuses it.
    Preferences().SetInteger(StoreKey(key), value, 'q');
    return true;
}

bool PlayerPrefs::SetFloat(const core::string& key, float value)
{
    Preferences().SetFloat(StoreKey(key), value);
    return true;
}

bool PlayerPrefs::SetString(const core::string& key, const core::string& value)
{
    Preferences().SetString(StoreKey(key), std::string(value.data(), value.size()));
    return true;
}

// A wider stored number is cut, not clamped: 4294967301, which is 2^32 + 5, reads as 5.
int PlayerPrefs::GetInt(const core::string& key, int defaultValue)
{
    const std::optional<UserDefaultsValue> value = Preferences().ObjectForKey(StoreKey(key));
    if (!value || !value->IsNumber())
        return defaultValue;
    const std::string encoding = value->NumberTypeEncoding();
    // The empty test is needed because strchr also finds the terminating zero, so an empty
    // encoding would otherwise pass as an integer.
    if (encoding.empty() || std::strchr(kIntegerTypeCodes, encoding[0]) == nullptr)
        return defaultValue;
    // The number object's int conversion keeps the low 32 bits.
    return static_cast<int>(static_cast<int32_t>(value->AsInt64()));
}

float PlayerPrefs::GetFloat(const core::string& key, float defaultValue)
{
    const std::optional<UserDefaultsValue> value = Preferences().ObjectForKey(StoreKey(key));
    if (!value || !value->IsNumber())
        return defaultValue;
    const std::string encoding = value->NumberTypeEncoding();
    if (encoding != "f" && encoding != "d")
        return defaultValue;
    // Doubles beyond float range become infinities, as the number object's float conversion gives them.
    const double real = value->AsDouble();
    // Converting a finite double outside float's range is undefined in C++, so 1e39 is turned into
    // infinity by hand. NaN and stored infinities skip this branch and survive the cast.
    if (std::isfinite(real) && std::fabs(real) > std::numeric_limits<float>::max())
        return real > 0.0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(real);
}

core::string PlayerPrefs::GetString(const core::string& key, const core::string& defaultValue)
{
    const std::optional<UserDefaultsValue> value = Preferences().ObjectForKey(StoreKey(key));
    if (!value || !value->IsString())
        return defaultValue;
    return core::MakeString(value->text);
}

bool PlayerPrefs::HasKey(const core::string& key)
{
    return Preferences().ObjectForKey(StoreKey(key)).has_value();
}

void PlayerPrefs::DeleteKey(const core::string& key)
{
    Preferences().RemoveObjectForKey(StoreKey(key));
}

void PlayerPrefs::DeleteAll()
{
    UserDefaults& defaults = Preferences();
    // Listed keys are used as the store spells them; StoreKey would turn an '@' in a key written
    // elsewhere into '_' and miss the entry.
    for (const std::string& key : defaults.DictionaryKeys())
        defaults.RemoveObjectForKey(key);
}

void PlayerPrefs::Save()
{
    UserDefaults& store = Preferences();
    if (store.Synchronize())
        return;
    // Reached only when synchronizing failed; a failure without a description stays silent.
    const std::string problem = store.TakeSaveProblem();
    if (!problem.empty())
        ReportMessage(problem.c_str(), 0, "", 0, kModeWarning);
}

bool GetBoolPreference(const core::string& key, bool defaultValue)
{
    // A missing key or a value of another kind matches neither word and ends at defaultValue, as
    // does "Yes", since the comparison is exact.
    const core::string value = PlayerPrefs::GetString(key);
    if (value == "yes")
        return true;
    if (value == "no")
        return false;
    return defaultValue;
}

void SetBoolPreference(const core::string& key, bool value)
{
    // Flags share their keys with the other setters, so a SetInt under the same key replaces the
    // flag.
    PlayerPrefs::SetString(key, core::MakeString(value ? "yes" : "no"));
}
