/*
 * Holds typed preference values in memory and moves them to and from one binary file. The
 * constructor decodes the file into the application's map; the typed setters funnel through
 * SetObject, which marks the store dirty only for a real change; Synchronize, also run by the
 * destructor, encodes the whole map and replaces the file. When loading leaves an unusable file in
 * place, m_WriteRefused blocks later writes for the life of the store. Operations on the maps lock
 * m_Mutex, which is not recursive, so code already holding it must not call them.
 */
#include "Platform/Device/UserDefaults.h"

#include "Platform/Core/ApplicationFolders.h"
#include "Platform/Device/DeviceFiles.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <stdio.h>
#include <unistd.h>

namespace
{
constexpr char kMagic[4] = {'Z', 'U', 'D', 'F'};
// Decoding accepts exactly this number, so raising it makes existing files fail to decode and be
// set aside as damaged unless DecodeUserDefaults learns to read the older layout too.
constexpr uint32_t kVersion = 1;
constexpr const char* kIntegerTypeCodes = "cCiIsSlLqQ";

// Emits the lowest byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutU64(std::vector<uint8_t>& out, uint64_t value)
{
    for (int shift = 0; shift < 64; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutText(std::vector<uint8_t>& out, const std::string& text)
{
    PutU32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// A bounds-checked cursor over the file bytes: every read fails once the buffer is exhausted.
class Reader
{
  public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    bool Bytes(void* out, size_t count)
    {
        // m_Position never exceeds m_Size, so the subtraction cannot wrap, whereas testing
        // m_Position + count against the size could overflow for a huge count. A failed read
        // leaves the position where it was.
        if (count > m_Size - m_Position)
            return false;
        if (count != 0)
            std::memcpy(out, m_Data + m_Position, count);
        m_Position += count;
        return true;
    }
    bool U8(uint8_t& value) { return Bytes(&value, 1); }
    bool U32(uint32_t& value)
    {
        uint8_t bytes[4];
        if (!Bytes(bytes, 4))
            return false;
        // The bytes are widened before shifting because a plain uint8_t promotes to signed int,
        // where shifting a top byte of 0x80 or more by 24 would reach the sign bit.
        value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
        return true;
    }
    bool U64(uint64_t& value)
    {
        uint8_t bytes[8];
        if (!Bytes(bytes, 8))
            return false;
        value = 0;
        // Goes from the last byte to the first, since the last is the most significant: 01 02
        // followed by six zero bytes gives 0x0201, which is 513.
        for (int i = 7; i >= 0; --i)
            value = value << 8 | bytes[i];
        return true;
    }
    bool Text(std::string& text)
    {
        uint32_t length = 0;
        // The length is checked against what is left before anything is copied, so a corrupt
        // length such as 0xFFFFFFFF fails here instead of causing a huge allocation.
        if (!U32(length) || length > m_Size - m_Position)
            return false;
        text.assign(reinterpret_cast<const char*>(m_Data + m_Position), length);
        m_Position += length;
        return true;
    }
    size_t Remaining() const { return m_Size - m_Position; }

  private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

// Reads one kind byte and its payload, the mirror of the switch in EncodeUserDefaults. An unknown
// kind byte matches no case and falls through to the final false. On failure the reader may stand
// in mid-entry, so the caller has to give up the whole buffer.
bool DecodeValue(Reader& reader, UserDefaultsValue& value)
{
    uint8_t kind = 0;
    if (!reader.U8(kind))
        return false;
    switch (static_cast<UserDefaultsValue::Kind>(kind))
    {
    case UserDefaultsValue::Kind::kNumber:
    {
        uint8_t code = 0;
        uint64_t bits = 0;
        if (!reader.U8(code) || !reader.U64(bits) || !IsUserDefaultsNumberTypeCode(static_cast<char>(code)))
            return false;
        if (code == 'f' || code == 'd')
        {
            double real;
            std::memcpy(&real, &bits, sizeof(real));
            // A float entry holds a float's value; anything beyond float range is not one we wrote.
            if (code == 'f' && std::isfinite(real) && std::fabs(real) > std::numeric_limits<float>::max())
                return false;
            // Narrowing is defined here because finite values beyond float range were refused
            // above; infinities and NaN pass through.
            value = code == 'f' ? UserDefaultsValue::Float(static_cast<float>(real)) : UserDefaultsValue::Double(real);
        }
        else
            value = UserDefaultsValue::Integer(static_cast<int64_t>(bits), static_cast<char>(code));
        return true;
    }
    case UserDefaultsValue::Kind::kString:
    {
        std::string text;
        if (!reader.Text(text))
            return false;
        value = UserDefaultsValue::String(std::move(text));
        return true;
    }
    case UserDefaultsValue::Kind::kStringList:
    {
        uint32_t count = 0;
        // Each string takes at least its 4-byte length, so a count beyond that cannot be honest.
        if (!reader.U32(count) || count > reader.Remaining() / 4)
            return false;
        std::vector<std::string> list(count);
        for (std::string& item : list)
        {
            if (!reader.Text(item))
                return false;
        }
        value = UserDefaultsValue::StringList(std::move(list));
        return true;
    }
    }
    return false;
}

std::string GetEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// "pt_BR.UTF-8@euro" -> "pt-BR"; "C" and "POSIX" -> "".
std::string LanguageTagFromLocale(std::string locale)
{
    // The cut comes before the comparison so that "C.UTF-8" is also recognised as "C" and yields
    // no tag.
    const size_t cut = locale.find_first_of(".@");
    if (cut != std::string::npos)
        locale.resize(cut);
    if (locale == "C" || locale == "POSIX")
        return std::string();
    for (char& c : locale)
    {
        if (c == '_')
            c = '-';
    }
    return locale;
}

std::atomic<UserDefaults*> s_InstalledStore{nullptr};
} // namespace

UserDefaultsValue UserDefaultsValue::Integer(int64_t value, char typeCode)
{
    UserDefaultsValue result;
    result.kind = Kind::kNumber;
    // A code outside the integer set falls back to 'q'. Keeping 'f', for example, would make
    // AsInt64 and AsDouble read the unset real field and answer 0 instead of the value.
    result.typeCode = IsUserDefaultsIntegerTypeCode(typeCode) ? typeCode : 'q';
    result.integer = value;
    return result;
}

UserDefaultsValue UserDefaultsValue::Float(float value)
{
    UserDefaultsValue result;
    result.kind = Kind::kNumber;
    result.typeCode = 'f';
    // Widening a float to double is exact, so converting back gives the same float; 0.1f is held
    // as about 0.10000000149, not as 0.1.
    result.real = static_cast<double>(value);
    return result;
}

UserDefaultsValue UserDefaultsValue::Double(double value)
{
    UserDefaultsValue result;
    result.kind = Kind::kNumber;
    result.typeCode = 'd';
    result.real = value;
    return result;
}

UserDefaultsValue UserDefaultsValue::String(std::string value)
{
    UserDefaultsValue result;
    result.kind = Kind::kString;
    result.text = std::move(value);
    return result;
}

UserDefaultsValue UserDefaultsValue::StringList(std::vector<std::string> value)
{
    UserDefaultsValue result;
    result.kind = Kind::kStringList;
    result.list = std::move(value);
    return result;
}

int64_t UserDefaultsValue::AsInt64() const
{
    if (typeCode != 'f' && typeCode != 'd')
        return integer;
    // A number object truncates toward zero; out-of-range reals saturate instead of being undefined.
    if (!(real == real))
        return 0;
    // The literal rounds to 2^63 as a double, one more than INT64_MAX, so >= catches the first
    // value the cast could not represent. The largest double below it is 2^63 - 1024, which
    // converts exactly.
    if (real >= 9223372036854775807.0)
        return INT64_MAX;
    if (real <= -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<int64_t>(real);
}

double UserDefaultsValue::AsDouble() const
{
    if (typeCode == 'f' || typeCode == 'd')
        return real;
    // Unsigned codes keep their bit pattern in the signed field, so it is reinterpreted first:
    // integer -1 under 'Q' gives about 1.8e19, while under 'q' it gives -1.
    if (typeCode == 'C' || typeCode == 'S' || typeCode == 'I' || typeCode == 'L' || typeCode == 'Q')
        return static_cast<double>(static_cast<uint64_t>(integer));
    return static_cast<double>(integer);
}

bool UserDefaultsValue::operator==(const UserDefaultsValue& other) const
{
    if (kind != other.kind)
        return false;
    switch (kind)
    {
    case Kind::kNumber:
        // Reals are compared by their bits, so storing the same NaN again counts as unchanged,
        // while 0.0 and -0.0 differ. The type code counts too: 1 as 'c' is not equal to 1 as 'q'.
        return typeCode == other.typeCode && integer == other.integer &&
               std::memcmp(&real, &other.real, sizeof(real)) == 0;
    case Kind::kString:
        return text == other.text;
    case Kind::kStringList:
        return list == other.list;
    }
    return false;
}

bool IsUserDefaultsIntegerTypeCode(char typeCode)
{
    // strchr also finds the terminating zero of the string, so '\0' would pass as a valid code
    // without the first test.
    return typeCode != '\0' && std::strchr(kIntegerTypeCodes, typeCode) != nullptr;
}

bool IsUserDefaultsNumberTypeCode(char typeCode)
{
    return IsUserDefaultsIntegerTypeCode(typeCode) || typeCode == 'f' || typeCode == 'd';
}

std::vector<uint8_t> EncodeUserDefaults(const UserDefaultsDomain& domain)
{
    std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
    PutU32(out, kVersion);
    PutU32(out, static_cast<uint32_t>(domain.size()));
    // The map iterates in key order, so equal domains encode to identical bytes.
    for (const auto& [key, value] : domain)
    {
        PutText(out, key);
        out.push_back(static_cast<uint8_t>(value.kind));
        switch (value.kind)
        {
        case UserDefaultsValue::Kind::kNumber:
        {
            out.push_back(static_cast<uint8_t>(value.typeCode));
            uint64_t bits = static_cast<uint64_t>(value.integer);
            // Integers and reals share the same 8-byte slot; the type code written just before
            // tells the decoder which of the two the bits are.
            if (value.typeCode == 'f' || value.typeCode == 'd')
                std::memcpy(&bits, &value.real, sizeof(bits));
            PutU64(out, bits);
            break;
        }
        case UserDefaultsValue::Kind::kString:
            PutText(out, value.text);
            break;
        case UserDefaultsValue::Kind::kStringList:
            PutU32(out, static_cast<uint32_t>(value.list.size()));
            for (const std::string& item : value.list)
                PutText(out, item);
            break;
        }
    }
    return out;
}

bool DecodeUserDefaults(const uint8_t* data, size_t size, UserDefaultsDomain& out)
{
    if (data == nullptr && size != 0)
        return false;
    Reader reader(data, size);
    char magic[4];
    uint32_t version = 0;
    uint32_t count = 0;
    if (!reader.Bytes(magic, sizeof(magic)) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0)
        return false;
    if (!reader.U32(version) || version != kVersion || !reader.U32(count))
        return false;
    // The smallest entry is a 4-byte key length and a kind byte plus its shortest payload (4 bytes).
    if (count > reader.Remaining() / 9)
        return false;
    // Entries gather in a local map and reach out only after the last check, so a failed decode
    // leaves the caller's map untouched. If a key occurs twice, the later entry wins.
    UserDefaultsDomain domain;
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string key;
        UserDefaultsValue value;
        if (!reader.Text(key) || !DecodeValue(reader, value))
            return false;
        domain[std::move(key)] = std::move(value);
    }
    if (reader.Remaining() != 0)
        return false;
    out = std::move(domain);
    return true;
}

UserDefaults::UserDefaults(std::string filePath, UserDefaultsDomain globalDomain)
    : m_FilePath(std::move(filePath)), m_Global(std::move(globalDomain))
{
    if (m_FilePath.empty())
        return;
    std::vector<uint8_t> bytes;
    if (ReadDeviceFile(m_FilePath, bytes))
    {
        if (!DecodeUserDefaults(bytes.data(), bytes.size(), m_Application))
            SetDamagedFileAside();
    }
    else if (access(m_FilePath.c_str(), F_OK) == 0)
    {
        // There but unreadable (a folder, no permission): writing would replace what could not be looked at.
        m_LoadProblem = "The preferences file " + m_FilePath +
                        " could not be read; it is left as it is and preferences are not saved in this run";
        m_WriteRefused = true;
    }
}

void UserDefaults::SetDamagedFileAside()
{
    // An empty result is taken to mean the file could not be moved. After a successful move the
    // path is free, so saving stays allowed.
    const std::string aside = SetDeviceFileAside(m_FilePath);
    if (!aside.empty())
    {
        m_LoadProblem = "The preferences file " + m_FilePath + " is damaged; it was kept as " + aside +
                        " and the game starts with empty preferences";
        return;
    }
    m_LoadProblem = "The preferences file " + m_FilePath +
                    " is damaged and could not be moved aside; it is left as it is and preferences are not saved "
                    "in this run";
    m_WriteRefused = true;
}

std::string UserDefaults::GetLoadProblem() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LoadProblem;
}

std::string UserDefaults::TakeLoadProblem()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::string problem;
    // Swapping with an empty string hands the message out and clears it under one lock, so two
    // threads cannot both receive it.
    problem.swap(m_LoadProblem);
    return problem;
}

UserDefaults::~UserDefaults()
{
    Synchronize();
}

void UserDefaults::SetInteger(const std::string& key, int64_t value, char typeCode)
{
    SetObject(key, UserDefaultsValue::Integer(value, typeCode));
}

void UserDefaults::SetFloat(const std::string& key, float value)
{
    SetObject(key, UserDefaultsValue::Float(value));
}

void UserDefaults::SetDouble(const std::string& key, double value)
{
    SetObject(key, UserDefaultsValue::Double(value));
}

void UserDefaults::SetString(const std::string& key, std::string value)
{
    SetObject(key, UserDefaultsValue::String(std::move(value)));
}

void UserDefaults::SetStringList(const std::string& key, std::vector<std::string> value)
{
    SetObject(key, UserDefaultsValue::StringList(std::move(value)));
}

void UserDefaults::SetObject(const std::string& key, UserDefaultsValue value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The value the store already holds changes nothing: the file need not be written (and synced) again.
    auto found = m_Application.find(key);
    if (found != m_Application.end() && found->second == value)
        return;
    m_Application[key] = std::move(value);
    m_Dirty = true;
}

std::optional<UserDefaultsValue> UserDefaults::ObjectForKey(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The application's value hides a global one with the same key. A copy is returned, since a
    // reference into the map could be changed by another thread once the lock is released.
    auto found = m_Application.find(key);
    if (found != m_Application.end())
        return found->second;
    found = m_Global.find(key);
    if (found != m_Global.end())
        return found->second;
    return std::nullopt;
}

void UserDefaults::RemoveObjectForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Application.erase(key) != 0)
        m_Dirty = true;
}

std::vector<std::string> UserDefaults::DictionaryKeys() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::set<std::string> keys;
    for (const auto& entry : m_Application)
        keys.insert(entry.first);
    for (const auto& entry : m_Global)
        keys.insert(entry.first);
    return std::vector<std::string>(keys.begin(), keys.end());
}

bool UserDefaults::Synchronize()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Tested before the dirty flag, so a store that may not write answers false even when nothing
    // has changed.
    if (m_WriteRefused)
        return false;
    if (!m_Dirty || m_FilePath.empty())
        return true;
    if (!WriteLocked())
        return false;
    // Cleared only after a successful write; after a failure the changes stay pending and the next
    // Synchronize tries again.
    m_Dirty = false;
    return true;
}

// The caller must hold m_Mutex: the map is encoded here and the problem fields are changed without
// locking.
bool UserDefaults::WriteLocked()
{
    std::string why;
    if (WriteDeviceFileAtomically(m_FilePath, EncodeUserDefaults(m_Application), &why))
        return true;
    // Later failures repeat the first one's cause: the player is told once.
    if (!m_SaveProblemSeen)
        m_SaveProblem = "The preferences could not be saved to " + m_FilePath + " (" + why + ")";
    // Kept apart from the message because TakeSaveProblem empties that; testing for an empty
    // message would report the failure again after it was taken.
    m_SaveProblemSeen = true;
    return false;
}

std::string UserDefaults::TakeSaveProblem()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::string problem;
    problem.swap(m_SaveProblem);
    return problem;
}

UserDefaults& GetStandardUserDefaults()
{
    // The acquire load pairs with the release store in SetStandardUserDefaults, so a thread that
    // sees the pointer also sees the store fully built. While one is installed, the standard store
    // is not created by this call.
    if (UserDefaults* installed = s_InstalledStore.load(std::memory_order_acquire))
        return *installed;
    // Made once, thread-safely; lives until exit, when its destructor writes what is pending.
    static UserDefaults s_Standard(
        []
        {
            const std::string library = GetLibraryFolder();
            // Without a Library folder the path is empty, which gives a store that lives in memory
            // only.
            return library.empty() ? std::string() : library + "/Preferences/" + kStandardUserDefaultsFileName;
        }(),
        MakeSystemGlobalDomain());
    return s_Standard;
}

void SetStandardUserDefaults(UserDefaults* store)
{
    s_InstalledStore.store(store, std::memory_order_release);
}

UserDefaultsDomain MakeSystemGlobalDomain()
{
    UserDefaultsDomain domain;
    domain["AppleLanguages"] = UserDefaultsValue::StringList(GetPreferredLanguagesFromEnvironment());
    return domain;
}

std::vector<std::string> GetPreferredLanguagesFromEnvironment()
{
    std::vector<std::string> languages;
    const auto add = [&languages](const std::string& locale)
    {
        const std::string tag = LanguageTagFromLocale(locale);
        if (tag.empty())
            return;
        // A linear search keeps the first position of a repeated tag, which preserves the order of
        // preference; a sorted set would lose it.
        for (const std::string& known : languages)
        {
            if (known == tag)
                return;
        }
        languages.push_back(tag);
    };
    const std::string list = GetEnvironment("LANGUAGE");
    size_t start = 0;
    // With LANGUAGE "de:en_GB" and LANG "de_DE.UTF-8", and the other variables unset, the result
    // is "de", "en-GB", "de-DE". A trailing colon leaves start equal to the size, which substr
    // accepts, and the empty piece is dropped by add.
    while (start <= list.size() && !list.empty())
    {
        const size_t colon = list.find(':', start);
        const size_t end = colon == std::string::npos ? list.size() : colon;
        add(list.substr(start, end - start));
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        add(GetEnvironment(name));
    return languages;
}
