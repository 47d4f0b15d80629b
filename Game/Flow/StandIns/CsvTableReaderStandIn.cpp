/*
 * Reads a comma-separated file line by line and hands out the fields from left to right as strings
 * or numbers. ReadRow splits a line into m_Row and rewinds m_Column, and the typed reads then
 * advance that column through NextField. A failed read sets m_Failed, which lasts until the next
 * ReadRow, so a caller can read a whole record and test HasFailed once at the end.
 */
#include "Game/Flow/StandIns/CsvTableReaderStandIn.h"

#include "Runtime/ScriptInterface/Debug.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
std::string Trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '"'))
        ++begin;
    // Stopping at begin keeps a field made only of spaces or quotes from underflowing; it becomes
    // empty.
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '"'))
        --end;
    return text.substr(begin, end - begin);
}
} // namespace

CsvTableReaderStandIn::CsvTableReaderStandIn(const std::string& path, bool quiet) : m_Quiet(quiet)
{
    m_Reader.open(path, std::ios::binary);
    m_Open = m_Reader.is_open();
    if (!m_Open)
    {
        if (!m_Quiet)
            ZorvaEngine::Debug::LogWarning("Could not read the table file " + path + ": it cannot be opened");
        return;
    }
    ReadRow();
}

bool CsvTableReaderStandIn::ReadRow()
{
    m_Failed = false;
    if (!m_Open)
        return false;
    std::string line;
    if (!std::getline(m_Reader, line))
        return false;
    // The file is opened in binary mode, so a CRLF line keeps its '\r', which Trim does not
    // remove; left in place, it would make a number in the last column malformed.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    m_Row.clear();
    size_t start = 0;
    // "a,,b" gives three fields, the middle one empty. An empty line still gives one empty field.
    // Quotes do not protect a comma.
    for (;;)
    {
        const size_t comma = line.find(',', start);
        m_Row.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    m_Column = 0;
    ++m_RowIndex;
    return true;
}

std::string CsvTableReaderStandIn::NextField()
{
    if (m_Column >= static_cast<int32_t>(m_Row.size()))
        return std::string();
    return Trim(m_Row[static_cast<size_t>(m_Column++)]);
}

std::string CsvTableReaderStandIn::ReadString()
{
    if (GetFieldsLeft() <= 0)
    {
        ReportMissing();
        return std::string();
    }
    return NextField();
}

int32_t CsvTableReaderStandIn::ReadInt()
{
    if (GetFieldsLeft() <= 0)
    {
        ReportMissing();
        return 0;
    }
    const std::string text = NextField();
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // The whole field must be a number in range: "12" is accepted, while "", "12x" and
    // "3000000000" are reported and read as 0. The column has moved on either way.
    if (text.empty() || end == nullptr || *end != '\0' || errno != 0 || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
    {
        ReportBadNumber(text);
        return 0;
    }
    return static_cast<int32_t>(value);
}

float CsvTableReaderStandIn::ReadFloat()
{
    if (GetFieldsLeft() <= 0)
    {
        ReportMissing();
        return 0.0f;
    }
    const std::string text = NextField();
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || end == nullptr || *end != '\0' || errno != 0 || !std::isfinite(value))
    {
        ReportBadNumber(text);
        return 0.0f;
    }
    return value;
}

void CsvTableReaderStandIn::Dispose()
{
    if (m_Open)
        m_Reader.close();
    m_Open = false;
}

void CsvTableReaderStandIn::ReportMissing()
{
    m_Failed = true;
    if (!m_Quiet)
        ZorvaEngine::Debug::LogError("Missing field in line " + std::to_string(m_RowIndex + 1) + ", column " +
                                     std::to_string(m_Column + 1));
}

void CsvTableReaderStandIn::ReportBadNumber(const std::string& text)
{
    m_Failed = true;
    // NextField has already stepped past the bad field, so m_Column is its one-based number
    // without adding 1.
    if (!m_Quiet)
        ZorvaEngine::Debug::LogError("Bad number \"" + text + "\" in line " + std::to_string(m_RowIndex + 1) +
                                     ", column " + std::to_string(m_Column));
}
