/*
 * Reads and writes unquoted comma-separated tables. The reader holds one line at a time in m_Row,
 * and the typed reads take its fields in column order through NextField, which advances m_Column.
 * A missing field or malformed number sets m_Failed until the next ReadRow and yields a zero or
 * empty value. On the writing side BeginField places the separators, each write adds one field and
 * EndLine closes the record, so fields must be written in column order too.
 */
#include "Game/UI/Widgets/CsvTable.h"

#include "Runtime/ScriptInterface/Debug.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The second part of the open reports, between the path and the failure's message.
constexpr const char* kOpenReportMiddle = "': ";
constexpr const char* kReadOpenReport = "Cannot read the table file '";
constexpr const char* kWriteOpenReport = "Cannot write the table file '";
constexpr const char* kMissingFieldReport = "Line {0} of the table has no field {1}";
constexpr const char* kBadIntReport = "Line {0}, field {1} of the table: \"{2}\" is not a whole number";
constexpr const char* kBadFloatReport = "Line {0}, field {1} of the table: \"{2}\" is not a number";
constexpr const char* kRefusedValueReport = "A table value cannot hold ',', '+' or a line break; not written: ";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The format with {0}, {1} and {2} replaced by the values given.
std::string Fill(const char* format, const std::string& first, const std::string& second,
                 const std::string& third = std::string())
{
    std::string text = format;
    const std::string values[] = {first, second, third};
    // The search resumes behind each inserted value, so a value is not rescanned for its own
    // marker. The raw field text is passed last, as {2}, so braces in it stay as they are.
    for (int i = 0; i < 3; ++i)
    {
        // Appended in place: GCC 12 at -O3 misreads the insert of a literal before a temporary string as an
        // overlapping copy (-Wrestrict).
        std::string marker = "{";
        marker += std::to_string(i);
        marker += '}';
        for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + values[i].size()))
            text.replace(at, marker.size(), values[i]);
    }
    return text;
}

// Relies on errno being cleared before the open, as both constructors do; otherwise an older,
// unrelated error could be named.
std::string FailureMessage()
{
    return errno != 0 ? std::strerror(errno) : "the file cannot be opened";
}
} // namespace

// ---- CsvTableReader ----------------------------------------------------------------------------------------------

CsvTableReader::CsvTableReader(const std::string& path, bool quiet) : m_Quiet(quiet)
{
    errno = 0;
    m_Reader.open(path, std::ios::binary);
    if (!m_Reader.is_open())
    {
        if (!m_Quiet)
            ZorvaEngine::Debug::LogWarning(kReadOpenReport + path + kOpenReportMiddle + FailureMessage());
        return;
    }
    if (ReadRow() && !m_Row.empty() && m_Row.front().starts_with(kByteOrderMark))
        m_Row.front().erase(0, kByteOrderMark.size());
}

CsvTableReader::~CsvTableReader()
{
    Dispose();
}

// On a false return m_Row and m_Column keep the previous line's state, so the result must be
// checked before fields are read.
bool CsvTableReader::ReadRow()
{
    m_Failed = false;
    if (!m_Reader.is_open())
        return false;
    std::string line;
    if (!std::getline(m_Reader, line))
        return false;
    // The file is opened in binary, so a CR LF line end leaves its '\r' here; it would become part
    // of the last field and make a number there malformed.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    m_Row.clear();
    size_t start = 0;
    // "a,,b" yields "a", "" and "b"; a trailing comma adds an empty last field, and an empty line
    // is a row with one empty field.
    for (;;)
    {
        const size_t separator = line.find(kFieldSeparator, start);
        if (separator == std::string::npos)
        {
            m_Row.push_back(line.substr(start));
            break;
        }
        m_Row.push_back(line.substr(start, separator - start));
        start = separator + 1;
    }
    m_Column = 0;
    ++m_RowIndex;
    return true;
}

std::string CsvTableReader::Trim(std::string_view text)
{
    const size_t begin = text.find_first_not_of(kTrimCharacters);
    if (begin == std::string_view::npos)
        return std::string();
    const size_t end = text.find_last_not_of(kTrimCharacters);
    return std::string(text.substr(begin, end - begin + 1));
}

std::string CsvTableReader::NextField()
{
    if (GetFieldsLeft() <= 0)
        return std::string();
    return Trim(m_Row[static_cast<size_t>(m_Column++)]);
}

std::string CsvTableReader::ReadString()
{
    if (GetFieldsLeft() <= 0)
    {
        ReportMissing();
        return std::string();
    }
    return NextField();
}

// Leaves value untouched on failure. "+5" gives 5, while a lone "+" or "+-5" keeps its plus and is
// refused by from_chars. "12x" fails because parsing stops before the end, and 2147483648 fails as
// out of range.
bool CsvTableReader::ParseInt(const std::string& text, int32_t& value)
{
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // A leading '+' is a sign as in '-'; from_chars takes only the minus.
    if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin;
    int32_t parsed = 0;
    const auto [stop, error] = std::from_chars(begin, end, parsed);
    if (begin == end || error != std::errc() || stop != end)
        return false;
    value = parsed;
    return true;
}

bool CsvTableReader::ParseFloat(const std::string& text, float& value)
{
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin;
    float parsed = 0.0f;
    const auto [stop, error] = std::from_chars(begin, end, parsed, std::chars_format::general);
    // from_chars accepts "inf" and "nan"; the finite check turns them away.
    if (begin == end || error != std::errc() || stop != end || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

int32_t CsvTableReader::ReadInt()
{
    if (GetFieldsLeft() <= 0)
    {
        ReportMissing();
        return 0;
    }
    const std::string text = NextField();
    int32_t value = 0;
    // An empty field is malformed here, unlike in ReadString. The 0 returned can be told from a
    // real 0 only through HasFailed.
    if (!ParseInt(text, value))
    {
        ReportBadNumber(kBadIntReport, text);
        return 0;
    }
    return value;
}

float CsvTableReader::ReadFloat()
{
    if (GetFieldsLeft() <= 0)
    {
        ReportMissing();
        return 0.0f;
    }
    const std::string text = NextField();
    float value = 0.0f;
    if (!ParseFloat(text, value))
    {
        ReportBadNumber(kBadFloatReport, text);
        return 0.0f;
    }
    return value;
}

std::vector<std::string> CsvTableReader::ReadList()
{
    if (GetFieldsLeft() <= 0)
    {
        ReportMissing();
        return {};
    }
    const std::string field = NextField();
    // Without this check the loop below would return one empty item for an empty field.
    if (field.empty())
        return {};
    std::vector<std::string> items;
    size_t start = 0;
    // Only the whole field was trimmed, so spaces around an inner '+' stay in the items; "a++b"
    // gives three items, the middle one empty.
    for (;;)
    {
        const size_t separator = field.find(kListSeparator, start);
        if (separator == std::string::npos)
        {
            items.push_back(field.substr(start));
            return items;
        }
        items.push_back(field.substr(start, separator - start));
        start = separator + 1;
    }
}

bool CsvTableReader::EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

void CsvTableReader::Dispose()
{
    if (m_Disposed)
        return;
    if (m_Reader.is_open())
        m_Reader.close();
    m_Disposed = true;
}

// The column is not advanced, so m_Column + 1 is the 1-based number of the wanted field. Quiet
// mode drops only the message; m_Failed is set either way.
void CsvTableReader::ReportMissing()
{
    m_Failed = true;
    if (!m_Quiet)
        ZorvaEngine::Debug::LogError(
            Fill(kMissingFieldReport, std::to_string(m_RowIndex + 1), std::to_string(m_Column + 1)));
}

void CsvTableReader::ReportBadNumber(const char* format, const std::string& text)
{
    m_Failed = true;
    // The field has been taken already: its 1-based number is the column now.
    if (!m_Quiet)
        ZorvaEngine::Debug::LogError(Fill(format, std::to_string(m_RowIndex + 1), std::to_string(m_Column), text));
}

// ---- CsvTableWriter ----------------------------------------------------------------------------------------------

CsvTableWriter::CsvTableWriter(const std::string& path, const std::vector<std::string>& header) : m_Path(path)
{
    errno = 0;
    m_Writer.open(path, std::ios::binary | std::ios::trunc);
    if (!m_Writer.is_open())
    {
        ZorvaEngine::Debug::LogError(kWriteOpenReport + path + kOpenReportMiddle + FailureMessage());
        return;
    }
    for (const std::string& name : header)
        WriteString(name);
    EndLine();
}

CsvTableWriter::~CsvTableWriter()
{
    Dispose();
}

bool CsvTableWriter::IsWritable(const std::string& value, bool inList)
{
    if (value.find_first_of(",+\r\n") == std::string::npos)
        return true;
    ZorvaEngine::Debug::LogError(std::string(kRefusedValueReport) + (inList ? "a list item of " : "") + m_Path);
    return false;
}

// Puts the separator before each field but the first, so a line gets no trailing comma.
// WriteString and WriteList call it before checking their values, which is what leaves a refused
// field empty instead of missing.
void CsvTableWriter::BeginField()
{
    if (!m_AtLineStart)
        m_Writer << kFieldSeparator;
    m_AtLineStart = false;
}

void CsvTableWriter::WriteInt(int32_t value)
{
    if (!m_Writer.is_open())
        return;
    BeginField();
    m_Writer << value;
}

// to_chars writes 1e20f as "1e+20"; the plus is removed, giving "1e20", because '+' is the list
// separator. from_chars reads an unsigned exponent as positive.
std::string CsvTableWriter::FormatFloat(float value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    std::string text(buffer, error == std::errc() ? end : buffer);
    if (const size_t plus = text.find('+'); plus != std::string::npos)
        text.erase(plus, 1);
    return text;
}

void CsvTableWriter::WriteFloat(float value)
{
    if (!m_Writer.is_open())
        return;
    BeginField();
    m_Writer << FormatFloat(value);
}

void CsvTableWriter::WriteString(const std::string& value)
{
    if (!m_Writer.is_open())
        return;
    BeginField();
    if (IsWritable(value, false))
        m_Writer << value;
}

void CsvTableWriter::WriteList(const std::vector<std::string>& items)
{
    if (!m_Writer.is_open())
        return;
    BeginField();
    // All items are checked before the first is written, so one refused item empties the whole
    // field rather than leaving a shortened list.
    for (const std::string& item : items)
        if (!IsWritable(item, true))
            return;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (i > 0)
            m_Writer << kListSeparator;
        m_Writer << items[i];
    }
}

void CsvTableWriter::EndLine()
{
    if (m_Writer.is_open())
        m_Writer << '\n';
    m_AtLineStart = true;
}

// Closing flushes what the stream still buffers. Later writes then do nothing, because is_open is
// false, and a second call returns at once.
void CsvTableWriter::Dispose()
{
    if (m_Disposed)
        return;
    if (m_Writer.is_open())
        m_Writer.close();
    m_Disposed = true;
}
