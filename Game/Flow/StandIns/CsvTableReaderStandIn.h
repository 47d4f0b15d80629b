#pragma once
// CsvTableReaderStandIn: the reader of the game's comma-separated table files, until the front end's reader
// lands. The file is UTF-8 text, one record per line, fields split at every ',' (empty fields kept), spaces
// and double quotes around a field ignored. The constructor reads the first line (the header), so the first
// ReadRow yields the first record. Reports of missing or malformed fields go to the log as errors unless
// the reader was opened quietly.
//
// `failed` is this stand-in's addition: set by a typed read that found no field or a malformed number, and
// cleared by ReadRow, so a caller can skip a damaged record instead of taking its zeros.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

class CsvTableReaderStandIn
{
  public:
    CsvTableReaderStandIn(const std::string& path, bool quiet);
    CsvTableReaderStandIn(const CsvTableReaderStandIn&) = delete;
    CsvTableReaderStandIn& operator=(const CsvTableReaderStandIn&) = delete;

    bool IsOpen() const { return m_Open; }
    // Advances to the next line; false without a file or at its end.
    bool ReadRow();
    const std::vector<std::string>& GetRow() const { return m_Row; }
    int32_t GetFieldsLeft() const { return static_cast<int32_t>(m_Row.size()) - m_Column; }
    // The next field, trimmed. The caller checks that one is left.
    std::string NextField();
    std::string ReadString();
    int32_t ReadInt();
    float ReadFloat();
    bool HasFailed() const { return m_Failed; }
    void Dispose();

  private:
    void ReportMissing();
    void ReportBadNumber(const std::string& text);

    std::ifstream m_Reader;
    bool m_Open = false;
    std::vector<std::string> m_Row;
    int32_t m_RowIndex = -1;
    int32_t m_Column = 0;
    bool m_Quiet = false;
    bool m_Failed = false;
};
