#pragma once
// The application's user-defaults store: a per-application key/value dictionary that keeps the kind of each
// value (a number with its one-character type code, a string, a list of strings), kept in one file and
// written back on Synchronize and when the store is destroyed.
//
// Two domains answer a lookup, as on the device: the application's own domain (read from and written to the
// file) and, behind it, the read-only global domain of system-wide settings (here "AppleLanguages", made from
// the user's locale environment). Writes and removals touch only the application's domain, so removing a
// global key does nothing and the key still answers.
//
// Number type codes are the platform's one-character codes: 'c' (signed char, used for booleans), 'C', 's',
// 'S', 'i', 'I', 'l', 'L', 'q', 'Q' integers, 'f' float, 'd' double. An integer keeps 64 bits (an unsigned
// code keeps its bit pattern), a float keeps 32-bit float precision and a double 64 bits.
//
// File layout (little-endian): "ZUDF", u32 version (1), u32 entry count, then per entry: u32 key length, key
// bytes (UTF-8), u8 kind (1 number, 2 string, 3 string list) and its payload: number = u8 type code and
// 8 bytes (int64, or the double; a float is stored as its double value); string = u32 length and bytes;
// list = u32 count and that many strings. A file that does not decode whole is not used: it is renamed aside
// to "<file>.damaged" (or "<file>.damaged-2", "-3"... when that name is taken), the store starts empty and
// GetLoadProblem says what happened; a file that cannot be read or moved is left alone and never written
// over (the store keeps its values in memory only). Writes go to a temporary file beside the target and are renamed
// over it, so a crash mid-write leaves the old file.
//
// Thread-safe: every operation takes the store's mutex.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct UserDefaultsValue
{
    enum class Kind : uint8_t
    {
        kNumber = 1,
        kString = 2,
        kStringList = 3,
    };

    Kind kind = Kind::kNumber;
    char typeCode = 'q';           // numbers: the type code
    int64_t integer = 0;           // numbers with an integer code
    double real = 0.0;             // numbers with code 'f' or 'd'
    std::string text;              // strings
    std::vector<std::string> list; // string lists

    static UserDefaultsValue Integer(int64_t value, char typeCode = 'q');
    static UserDefaultsValue Float(float value);
    static UserDefaultsValue Double(double value);
    static UserDefaultsValue String(std::string value);
    static UserDefaultsValue StringList(std::vector<std::string> value);

    bool IsNumber() const { return kind == Kind::kNumber; }
    bool IsString() const { return kind == Kind::kString; }
    bool IsStringList() const { return kind == Kind::kStringList; }
    // The number's type encoding, as the platform gives it: one character.
    std::string NumberTypeEncoding() const { return std::string(1, typeCode); }
    // The number as the platform's number object converts it.
    int64_t AsInt64() const;
    double AsDouble() const;

    bool operator==(const UserDefaultsValue& other) const;
};

using UserDefaultsDomain = std::map<std::string, UserDefaultsValue>;

// True for the number type codes this store keeps (see above).
bool IsUserDefaultsNumberTypeCode(char typeCode);
bool IsUserDefaultsIntegerTypeCode(char typeCode);

// The file encoding, exposed for tests and the fuzz target. Decode fills out only when the whole buffer is
// one well-formed store (nothing trailing, every length within the buffer, known kinds and type codes).
std::vector<uint8_t> EncodeUserDefaults(const UserDefaultsDomain& domain);
bool DecodeUserDefaults(const uint8_t* data, size_t size, UserDefaultsDomain& out);

class UserDefaults
{
  public:
    // Reads filePath when it exists (an empty path: a store in memory only). globalDomain answers keys the
    // application's domain lacks.
    explicit UserDefaults(std::string filePath, UserDefaultsDomain globalDomain = {});
    // Writes pending changes back.
    ~UserDefaults();

    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    void SetInteger(const std::string& key, int64_t value, char typeCode = 'q');
    void SetBool(const std::string& key, bool value) { SetInteger(key, value ? 1 : 0, 'c'); }
    void SetFloat(const std::string& key, float value);
    void SetDouble(const std::string& key, double value);
    void SetString(const std::string& key, std::string value);
    void SetStringList(const std::string& key, std::vector<std::string> value);
    void SetObject(const std::string& key, UserDefaultsValue value);

    // The value under key, the application's domain first, then the global domain; none when absent.
    std::optional<UserDefaultsValue> ObjectForKey(const std::string& key) const;
    // Removes key from the application's domain (global keys stay).
    void RemoveObjectForKey(const std::string& key);
    // Every key of the dictionary view: the application's keys and the global keys, each once, sorted.
    std::vector<std::string> DictionaryKeys() const;

    // Writes the application's domain to the file when it changed since the last write; true when the file
    // holds the current values afterwards (an in-memory store always answers true, a store whose file could
    // not be read or moved aside always false).
    bool Synchronize();

    const std::string& GetFilePath() const { return m_FilePath; }
    // One line about a file that existed but could not be used (where it was kept, or that it could not be
    // moved), empty when the file was read or absent. TakeLoadProblem answers it once and then empty.
    std::string GetLoadProblem() const;
    std::string TakeLoadProblem();
    // One line about the first write that failed in this run (the file and the reason), answered once; empty
    // when every write succeeded or the line was taken already.
    std::string TakeSaveProblem();

  private:
    bool WriteLocked();
    void SetDamagedFileAside();

    mutable std::mutex m_Mutex;
    std::string m_FilePath;
    std::string m_LoadProblem;
    std::string m_SaveProblem;
    bool m_SaveProblemSeen = false;
    bool m_WriteRefused = false; // the file could not be read or moved aside: it is never written over
    UserDefaultsDomain m_Application;
    UserDefaultsDomain m_Global;
    bool m_Dirty = false;
};

// The file name of the standard store, inside the Library folder's "Preferences".
constexpr const char* kStandardUserDefaultsFileName = "Tumblecrest.userdefaults";

// The application's standard user defaults: made on first use from the Library folder
// (Platform/Core/ApplicationFolders.h) and the system global domain; a store installed with
// SetStandardUserDefaults answers instead while it is installed.
UserDefaults& GetStandardUserDefaults();
// Installs a store in place of the standard one (kept by pointer; it must outlive its use); null goes back.
void SetStandardUserDefaults(UserDefaults* store);

// The system global domain: "AppleLanguages", the user's preferred languages from the locale environment.
UserDefaultsDomain MakeSystemGlobalDomain();
// The user's preferred languages as language tags ("pt-BR"), most preferred first: the entries of $LANGUAGE
// (colon-separated), then $LC_ALL, $LC_MESSAGES and $LANG; the "C" and "POSIX" locales and empty entries are
// skipped, the encoding and modifier ("." and "@" parts) dropped and "_" turned into "-".
std::vector<std::string> GetPreferredLanguagesFromEnvironment();
