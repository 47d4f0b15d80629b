// Comma-separated table files in the started player's persistent data folder: what the writer writes reads
// back through the reader field by field (text, int, float, list, enumeration), and every missing or
// malformed field is reported with its line and field (or not at all for a quiet reader).

#include "Game/Flow/FlowText.h"
#include "Game/Flow/RecordReader.h"
#include "Game/UI/Widgets/CsvTable.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
enum class Difficulty
{
    Easy,
    Hard,
};
// The names are matched without regard to case: the first test writes "hard" and reads back Hard.
constexpr CsvEnumName<Difficulty> kDifficulties[] = {{"Easy", Difficulty::Easy}, {"Hard", Difficulty::Hard}};

// Builds on the toolkit fixture because the persistent data folder and the collected log reports
// come from the running player.
class CsvTableTest : public ToolkitTestFixture
{
  protected:
    std::string DataFile(const std::string& name) const
    {
        return flowtext::Utf8(ZorvaEngine::Application::get_persistentDataPath()) + "/" + name;
    }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = DataFile(name);
        // Binary mode writes the bytes as given, including a byte order mark and plain line feeds.
        // The stream is a temporary, so the file is closed before the path is returned and a
        // reader can open it at once.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::string& path)
    {
        // Binary here too, so that the comparisons see the exact line ends the writer produced on
        // any platform.
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    int Errors(const std::string& text) const { return CountReports(kLogTypeError, text); }
};

TEST_F(CsvTableTest, WrittenTablesReadBackFieldByField)
{
    // The inner block ends the writer's life before the file is read; its destructor closes the
    // file and puts out what is still buffered.
    const std::string path = DataFile("gear.csv");
    {
        CsvTableWriter writer(path, {"name", "speed", "count", "parts", "level"});
        writer.WriteString("Bob");
        writer.WriteFloat(12.5f);
        writer.WriteInt(-3);
        writer.WriteList({"ski", "pole", "hat"});
        writer.WriteString("hard");
        writer.EndLine();
        writer.WriteString("Ann");
        writer.WriteFloat(1e10f);
        writer.WriteInt(2147483647);
        writer.WriteList({});
        writer.WriteString("");
        writer.EndLine();
    }
    // A list takes one field, with its items joined by '+'. An empty list and an empty text both
    // leave an empty field, hence the two commas at the end of Ann's line. Floats are written in a
    // short form, such as 1e10.
    EXPECT_EQ(Read(path), "name,speed,count,parts,level\nBob,12.5,-3,ski+pole+hat,hard\nAnn,1e10,2147483647,,\n");

    CsvTableReader reader(path, false);
    // The constructor has already read the first line, so GetRow gives the column names, and the
    // first ReadRow moves on to Bob's line.
    EXPECT_EQ(reader.GetRow(), (std::vector<std::string>{"name", "speed", "count", "parts", "level"}));
    ASSERT_TRUE(reader.ReadRow());
    EXPECT_EQ(reader.ReadString(), "Bob");
    EXPECT_FLOAT_EQ(reader.ReadFloat(), 12.5f);
    EXPECT_EQ(reader.ReadInt(), -3);
    EXPECT_EQ(reader.ReadList(), (std::vector<std::string>{"ski", "pole", "hat"}));
    EXPECT_EQ(reader.ReadEnum(Difficulty::Easy, kDifficulties), Difficulty::Hard);
    ASSERT_TRUE(reader.ReadRow());
    EXPECT_EQ(reader.ReadString(), "Ann");
    EXPECT_FLOAT_EQ(reader.ReadFloat(), 1e10f);
    EXPECT_EQ(reader.ReadInt(), 2147483647);
    EXPECT_TRUE(reader.ReadList().empty());
    // The default passed here is Hard, unlike the Easy above, so the result can only come from the
    // argument. An empty field does not count as a failure, as the next check shows.
    EXPECT_EQ(reader.ReadEnum(Difficulty::Hard, kDifficulties), Difficulty::Hard) << "empty: the default";
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_FALSE(reader.ReadRow());
    EXPECT_EQ(Errors(""), 0) << ReportText();
}

TEST_F(CsvTableTest, MissingAndMalformedFieldsAreReportedWithTheirLineAndField)
{
    const std::string path = Write("scores.csv", "name,speed,count,flag\n"
                                                 "Bob, 12.5 ,3,1\n"
                                                 "\"Bob\",x+y, a ,\n"
                                                 "Cat,1,99999999999,1e39\n");
    CsvTableReader reader(path, false);
    ASSERT_TRUE(reader.ReadRow());
    EXPECT_EQ(reader.ReadString(), "Bob");
    // The spaces around 12.5 are dropped before it is parsed.
    EXPECT_FLOAT_EQ(reader.ReadFloat(), 12.5f);
    EXPECT_EQ(reader.ReadInt(), 3);
    EXPECT_EQ(reader.ReadInt(), 1);
    EXPECT_FALSE(reader.HasFailed());
    // The line has four fields and all are used up. Reading on gives the type's zero or empty
    // value and does not advance, so this read and the next both report field 5.
    EXPECT_EQ(reader.ReadInt(), 0);
    EXPECT_EQ(reader.ReadList(), std::vector<std::string>{}) << "never past the line's fields";
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_EQ(Errors("Line 2 of the table has no field 5"), 2) << ReportText();

    ASSERT_TRUE(reader.ReadRow());
    // ReadRow clears the failure flag, so a caller has to ask HasFailed before moving on to the
    // next line.
    EXPECT_FALSE(reader.HasFailed()) << "each line starts clean";
    EXPECT_EQ(reader.ReadString(), "Bob") << "quotes around a field are dropped";
    EXPECT_EQ(reader.ReadList(), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(reader.ReadInt(), 0);
    // The report quotes the field after trimming: " a " appears as "a". A malformed field is still
    // used up, so the next read gets field 4.
    EXPECT_EQ(Errors("Line 3, field 3 of the table: \"a\" is not a whole number"), 1) << ReportText();
    EXPECT_EQ(reader.ReadEnum(Difficulty::Easy, kDifficulties), Difficulty::Easy);

    ASSERT_TRUE(reader.ReadRow());
    // Steps over the name without reading it, so the next read starts at field 2.
    reader.NextField();
    EXPECT_EQ(reader.ReadInt(), 1);
    // 99999999999 has only digits but does not fit into 32 bits; it gives 0 and a report, not a
    // wrapped or clamped number. The same holds for 1e39, which is beyond the largest float of
    // about 3.4e38.
    EXPECT_EQ(reader.ReadInt(), 0);
    EXPECT_EQ(Errors("Line 4, field 3 of the table: \"99999999999\" is not a whole number"), 1) << ReportText();
    EXPECT_FLOAT_EQ(reader.ReadFloat(), 0.0f);
    EXPECT_EQ(Errors("Line 4, field 4 of the table: \"1e39\" is not a number"), 1) << ReportText();
    EXPECT_FALSE(reader.ReadRow());
}

TEST_F(CsvTableTest, NumbersParseAsWholeTextsOnly)
{
    struct IntCase
    {
        const char* text;
        bool ok;
        int32_t value;
    };
    // "1.5" and "0x10" start with a valid number, 1 and 0, and fail only because the whole text
    // must be used. 2147483648 is one past the largest value. A leading '+' is accepted, but not
    // alone or before another sign.
    for (const IntCase& c : {IntCase{"12", true, 12}, IntCase{"+7", true, 7}, IntCase{"-2147483648", true, INT32_MIN},
                             IntCase{"2147483648", false, 0}, IntCase{"1.5", false, 0}, IntCase{"", false, 0},
                             IntCase{"+", false, 0}, IntCase{"+-1", false, 0}, IntCase{"0x10", false, 0}})
    {
        int32_t value = 0;
        EXPECT_EQ(CsvTableReader::ParseInt(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    struct FloatCase
    {
        const char* text;
        bool ok;
        float value;
    };
    // "inf" and "nan" are refused, so a table cannot bring a non-finite value into the game. "1,5"
    // fails because only the point is a decimal sign.
    for (const FloatCase& c :
         {FloatCase{"12.5", true, 12.5f}, FloatCase{"-1e-3", true, -0.001f}, FloatCase{"+3", true, 3.0f},
          FloatCase{"inf", false, 0.0f}, FloatCase{"nan", false, 0.0f}, FloatCase{"1e39", false, 0.0f},
          FloatCase{"1,5", false, 0.0f}})
    {
        float value = 0.0f;
        EXPECT_EQ(CsvTableReader::ParseFloat(c.text, value), c.ok) << c.text;
        EXPECT_FLOAT_EQ(value, c.value) << c.text;
    }
    for (float v : {0.1f, 1e-7f, 3.4028235e38f, -12.25f})
    {
        float back = 0.0f;
        ASSERT_TRUE(CsvTableReader::ParseFloat(CsvTableWriter::FormatFloat(v), back)) << v;
        // Exact equality on purpose: the written text must hold enough digits to give back the
        // very same float, including the largest one and a very small one.
        EXPECT_EQ(back, v) << CsvTableWriter::FormatFloat(v);
    }
}

TEST_F(CsvTableTest, TheWriterRefusesValuesThatWouldBreakTheFormat)
{
    const std::string path = DataFile("refused.csv");
    {
        CsvTableWriter writer(path, {"a", "b"});
        // Written as it is, this text would read back as two fields and shift all later columns.
        // In the list, "y+z" would read back as two items; one such item refuses the whole list,
        // so "x" is not written either.
        writer.WriteString("one,two");
        writer.WriteList({"x", "y+z"});
        writer.WriteString("line\nbreak");
        writer.WriteInt(1);
        writer.EndLine();
    }
    // Each refused value still takes its place as an empty field, so the 1 stays in the fourth.
    // The writer does not hold a line to the two columns of its header.
    EXPECT_EQ(Read(path), "a,b\n,,,1\n") << "refused fields stay empty: the line keeps its columns";
    EXPECT_EQ(Errors("A table value cannot hold ',', '+' or a line break"), 3) << ReportText();
}

TEST_F(CsvTableTest, FilesThatCannotBeOpenedReadAsEmptyAndWritesAfterAFailedCreationAreIgnored)
{
    const std::string missing = DataFile("missing.csv");
    {
        // The second argument makes the reader quiet. Reads on a table that was never opened still
        // give the usual default values, so a caller can treat a missing file like an empty one.
        CsvTableReader quiet(missing, true);
        EXPECT_FALSE(quiet.ReadRow());
        EXPECT_EQ(quiet.ReadInt(), 0);
    }
    EXPECT_TRUE(Reports().empty()) << ReportText();
    {
        CsvTableReader loud(missing, false);
        EXPECT_FALSE(loud.ReadRow());
    }
    // A missing file is only a warning when reading, while a file that cannot be created is an
    // error.
    EXPECT_EQ(CountReports(kLogTypeWarning, "Cannot read the table file '" + missing + "': "), 1) << ReportText();

    // The folder does not exist and the writer does not create it, so opening the file fails in
    // the constructor. That is reported once; the writes that follow add no reports of their own.
    const std::string blocked = DataFile("no-folder/table.csv");
    {
        CsvTableWriter writer(blocked, {"a"});
        EXPECT_FALSE(writer.IsOpen());
        writer.WriteInt(1);
        writer.WriteString("x");
        writer.WriteList({"y"});
        writer.EndLine();
    }
    EXPECT_EQ(Errors("Cannot write the table file '" + blocked + "': "), 1) << ReportText();
    EXPECT_FALSE(std::filesystem::exists(blocked));
}

TEST_F(CsvTableTest, BothCloseTheirFileWhenDisposedOrDestroyed)
{
    const std::string path = DataFile("closed.csv");
    {
        CsvTableWriter writer(path, {"a"});
        writer.WriteInt(5);
        writer.EndLine();
        writer.Dispose();
        EXPECT_FALSE(writer.IsOpen());
        EXPECT_EQ(Read(path), "a\n5\n") << "disposing writes what was buffered";
        // After Dispose a write is ignored, and a second Dispose does nothing, as does the
        // destructor at the end of the block. The file read below must therefore still end with
        // the 5.
        writer.WriteInt(6);
        writer.Dispose();
    }
    EXPECT_EQ(Read(path), "a\n5\n");
    CsvTableReader reader(path, true);
    EXPECT_TRUE(reader.IsOpen());
    reader.Dispose();
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_FALSE(reader.ReadRow());
}

TEST_F(CsvTableTest, TheGameFlowReadsItsRecordsThroughTheTableReader)
{
    // Checked first because RecordReader::Open depends on an opener that was installed beforehand;
    // the flow code knows only the RecordReader interface and not the table class.
    ASSERT_TRUE(RecordReader::HasOpener()) << "the game's module installs the reader";
    const std::string path = Write("records.csv", "\xEF\xBB\xBFname,score\nAnn,4.5\n");
    std::unique_ptr<RecordReader> reader = RecordReader::Open(path, false);
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(reader->ReadRow());
    EXPECT_EQ(reader->ReadString(), "Ann");
    EXPECT_FLOAT_EQ(reader->ReadFloat(), 4.5f);
    // The cast relies on the installed opener handing out a CsvTableReader. The header is row 0,
    // so the first data row has index 1, one less than the line number used in reports.
    EXPECT_EQ(dynamic_cast<CsvTableReader*>(reader.get())->GetRowIndex(), 1);
    // Opens the same file again, because the first reader has already moved past its header. If
    // the three mark bytes stayed in the text, the first column would not compare equal to "name".
    CsvTableReader header(path, true);
    EXPECT_EQ(header.GetRow().front(), "name") << "a byte order mark is not part of the first field";
}
} // namespace
