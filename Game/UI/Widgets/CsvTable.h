#pragma once
// Comma-separated table files: one record per line, fields separated by ',', list items inside a field by
// '+'. There is no quoting: a value cannot hold ',' or '+'; spaces and double quotes around a field are
// ignored on reading. The first line is a header.
//
// CsvTableReader hands out the fields of the current line one after another as text, int, float, list or
// enumeration member, reporting a missing or malformed field with its line and column unless it was opened
// quietly; it never reads past the fields of its line. CsvTableWriter writes a header line and then one line
// per record, and refuses a value that would break the format. Both close their file when disposed or
// destroyed.

#include "Game/Flow/RecordReader.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The name of an enumeration member as tables write it, for CsvTableReader::ReadEnum.
template <class E> struct CsvEnumName
{
    const char* name;
    E value;
};

class CsvTableReader : public RecordReader
{
  public:
    static constexpr char kFieldSeparator = ',';
    static constexpr char kListSeparator = '+';
    static constexpr std::string_view kTrimCharacters = " \"";

    // Opens the file and reads its first line, the header, so that the first ReadRow yields the first
    // record. A file that cannot be read is reported as a warning (unless quiet) and reads as empty.
    CsvTableReader(const std::string& path, bool quiet);
    ~CsvTableReader() override;
    CsvTableReader(const CsvTableReader&) = delete;
    CsvTableReader& operator=(const CsvTableReader&) = delete;

    bool IsOpen() const { return m_Reader.is_open(); }
    // Advances to the next line; false without a file or at its end.
    bool ReadRow() override;
    const std::vector<std::string>& GetRow() const { return m_Row; }
    int32_t GetRowIndex() const { return m_RowIndex; }
    int32_t GetFieldsLeft() const override { return static_cast<int32_t>(m_Row.size()) - m_Column; }
    // The next field, trimmed; the empty text when none is left.
    std::string NextField();
    std::string ReadString() override;
    int32_t ReadInt() override;
    float ReadFloat() override;
    std::vector<std::string> ReadList();
    // The member whose name equals the field ignoring case; the default for an empty field or no match.
    template <class E, size_t N> E ReadEnum(E defaultValue, const CsvEnumName<E> (&members)[N])
    {
        const std::string text = ReadString();
        for (const CsvEnumName<E>& member : members)
            if (EqualsIgnoringCase(text, member.name))
                return member.value;
        return defaultValue;
    }
    // Whether a typed read since the last ReadRow found no field or a malformed number, so that a caller can
    // skip a damaged record rather than take its zeros.
    bool HasFailed() const override { return m_Failed; }
    void Dispose();

    // Whole-text parses as the reader does them (an overflow or trailing text fails).
    static bool ParseInt(const std::string& text, int32_t& value);
    static bool ParseFloat(const std::string& text, float& value);
    static std::string Trim(std::string_view text);

  private:
    static bool EqualsIgnoringCase(std::string_view a, std::string_view b);
    void ReportMissing();
    void ReportBadNumber(const char* format, const std::string& text);

    std::ifstream m_Reader;
    std::vector<std::string> m_Row;
    int32_t m_RowIndex = -1;
    int32_t m_Column = 0;
    bool m_Quiet = false;
    bool m_Failed = false;
    bool m_Disposed = false;
};

class CsvTableWriter
{
  public:
    static constexpr char kFieldSeparator = ',';
    static constexpr char kListSeparator = '+';

    // Creates (or overwrites) the file and writes the header line. A failure is reported as an error; the
    // writes that follow are then ignored.
    CsvTableWriter(const std::string& path, const std::vector<std::string>& header);
    ~CsvTableWriter();
    CsvTableWriter(const CsvTableWriter&) = delete;
    CsvTableWriter& operator=(const CsvTableWriter&) = delete;

    bool IsOpen() const { return m_Writer.is_open(); }
    // Each appends one field to the current line. A text holding ',', '+' or a line break cannot be read
    // back as written: it is refused with an error and the field stays empty, so the line keeps its columns.
    void WriteInt(int32_t value);
    void WriteFloat(float value);
    void WriteString(const std::string& value);
    void WriteList(const std::vector<std::string>& items);
    void EndLine();
    void Dispose();

    // The shortest text that reads back as the same float, with a point and no '+' in the exponent.
    static std::string FormatFloat(float value);

  private:
    void BeginField();
    bool IsWritable(const std::string& value, bool inList);

    std::ofstream m_Writer;
    std::string m_Path;
    bool m_AtLineStart = true;
    bool m_Disposed = false;
};
