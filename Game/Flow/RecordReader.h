#pragma once
// RecordReader: the game's reader of record files, as the game flow reads its tables: records one after
// another, each a row of text, int and float fields read in order. The front end's comma-separated table
// reader is the one implementation; it sits above the game flow, so it is installed here (InstallOpener)
// when the game's module is declared. Until then no file can be opened: Open gives null.

#include <cstdint>
#include <memory>
#include <string>

class RecordReader
{
  public:
    virtual ~RecordReader() = default;
    // Advances to the next record; false at the end of the data (or without a file).
    virtual bool ReadRow() = 0;
    virtual int32_t GetFieldsLeft() const = 0;
    virtual std::string ReadString() = 0;
    virtual int32_t ReadInt() = 0;
    virtual float ReadFloat() = 0;
    // A read of the current record found no field or a malformed number.
    virtual bool HasFailed() const = 0;

    using Opener = std::unique_ptr<RecordReader> (*)(const std::string& path, bool quiet);
    static void InstallOpener(Opener opener) { s_Opener = opener; }
    static bool HasOpener() { return s_Opener != nullptr; }
    // The reader of the file at the path (quiet: no reports); null while no reader is installed.
    static std::unique_ptr<RecordReader> Open(const std::string& path, bool quiet)
    {
        return s_Opener != nullptr ? s_Opener(path, quiet) : nullptr;
    }

  private:
    static inline Opener s_Opener = nullptr;
};
