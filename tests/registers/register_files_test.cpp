#include "registers/temporary/register_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/file_utils.h"
#include <iterator>
#include <random>

#include "platform/ini_file.h"
#include "register_test_util.h"
#include "registers/temporary/autosave.h"
#include "registers/temporary/register_statistics.h"
#include "storage/lz4_codec.h"

namespace {

using namespace registertest;
namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void AppendHeader(std::vector<uint8_t>& bytes, uint64_t key)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(0xFF);
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<uint8_t>(key >> (8 * i)));
}

void AppendRecord(std::vector<uint8_t>& bytes, uint16_t mate, uint16_t noMate, const uint8_t squares[64])
{
    bytes.push_back(static_cast<uint8_t>(mate));
    bytes.push_back(static_cast<uint8_t>(mate >> 8));
    bytes.push_back(static_cast<uint8_t>(noMate));
    bytes.push_back(static_cast<uint8_t>(noMate >> 8));
    bytes.insert(bytes.end(), squares, squares + 64);
}

struct TFilesFixture : public ::testing::Test {
    fs::path m_Dir = ScratchFolder("files");
    TAggregatedTemporaryChessboardRegister m_Reg;
    TFilesFixture()
    {
        RegisterSettings().m_WorkingDirectory = m_Dir.string();
        SetRegisterDepth(m_Reg, 0x4000, true);
    }
    ~TFilesFixture() { fs::remove_all(m_Dir); }
    std::wstring Path(const std::string& name) { return (m_Dir / name).wstring(); }

    // Main and sub-register items of odd levels up to 9, coherent.
    void Fill(TAggregatedTemporaryChessboardRegister& reg, uint32_t seed, int count)
    {
        std::mt19937 rng(seed);
        for (int i = 0; i < count; ++i) {
            TChessboard p = Position(seed * 100000 + static_cast<uint32_t>(i));
            uint16_t level = static_cast<uint16_t>(1 + 2 * (rng() % 5));
            switch (rng() % 4) {
            case 0:
                InsertIntoTemporaryRegister(reg, level, p, true);
                if (level > 2 && (rng() & 1))
                    InsertIntoTemporaryRegister(reg, static_cast<uint16_t>(level - 2), p, false);
                break;
            case 1:
                InsertIntoTemporaryRegister(reg, level, p, false);
                break;
            default:
                reg.Insert(level, p, 0x200 + rng() % 3, 7, (rng() % 3) != 0);
                break;
            }
        }
    }
};

TEST_F(TFilesFixture, SaveThenLoadGivesTheSameItems)
{
    Fill(m_Reg, 1, 3000);
    ASSERT_GT(m_Reg.m_SubRegisters.size(), 1u);
    for (bool compress : {false, true}) {
        std::wstring path = Path(compress ? "packed.tmpReg" : "plain.tmpReg");
        EXPECT_EQ(SaveTemporaryRegisterFile(nullptr, m_Reg, 9, path, compress, true), 1);
        std::vector<uint8_t> bytes = ReadBytes(path);
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(IsLz4Tag(bytes.data()), compress);
        TAggregatedTemporaryChessboardRegister copy;
        TMessageCapture capture;
        std::wstring report = ReadTemporaryRegisterFile(copy, 9, path, true);
        EXPECT_EQ(report.rfind(L"File has been read: ", 0), 0u) << platform::ui::ToUtf8(report);
        EXPECT_EQ(SortedDump(copy), SortedDump(m_Reg));
        EXPECT_EQ(copy.GetCount(), m_Reg.GetCount());
        EXPECT_EQ(copy.GetSubRegistersCount(), m_Reg.GetSubRegistersCount());
    }
}

TEST_F(TFilesFixture, BadFilesAreRefusedAndTheRegisterKeepsItsItems)
{
    Fill(m_Reg, 2, 500);
    std::wstring good = Path("good.tmpReg");
    ASSERT_EQ(SaveTemporaryRegisterFile(nullptr, m_Reg, 9, good, false, true), 1);
    std::wstring packedPath = Path("good.packed.tmpReg");
    ASSERT_EQ(SaveTemporaryRegisterFile(nullptr, m_Reg, 9, packedPath, true, true), 1);
    std::vector<uint8_t> plain = ReadBytes(good), packed = ReadBytes(packedPath);

    TAggregatedTemporaryChessboardRegister live;
    SetRegisterDepth(live, 0x4000, true);
    Fill(live, 3, 200);
    std::vector<std::string> before = SortedDump(live);
    int32_t count = live.GetCount();

    std::vector<uint8_t> oversized(packed.begin(), packed.begin() + 16);
    oversized[4] = oversized[5] = oversized[6] = 0xFF;  // raw size far beyond what 16 bytes can hold
    oversized[7] = 0x7F;
    struct TCase {
        std::string name;
        std::vector<uint8_t> bytes;
        std::string error;
    };
    const TCase cases[] = {
        {"empty", {}, "Error - data file is empty."},
        {"three", {1, 2, 3}, "Error - data file is empty."},
        {"cut", std::vector<uint8_t>(plain.begin(), plain.end() - 30), "Error reading file in TAggregatedTemporaryChessboardRegister::Load"},
        {"cutpacked", std::vector<uint8_t>(packed.begin(), packed.end() - 9), "An error occurred during LZ4 decompression."},
        {"oversized", oversized, "An error occurred during LZ4 decompression."},
    };
    for (const TCase& c : cases) {
        std::wstring path = Path(c.name + ".tmpReg");
        WriteBytes(path, c.bytes);
        TMessageCapture capture;
        ReadTemporaryRegisterFile(live, 9, path, true);
        ASSERT_EQ(capture.m_Texts.size(), 1u) << c.name;
        EXPECT_EQ(capture.m_Texts[0], L"Error reading file " + path + L"\n\n" + platform::ui::FromUtf8(c.error)) << c.name;
        EXPECT_EQ(SortedDump(live), before) << c.name;
        EXPECT_EQ(live.GetCount(), count) << c.name;
    }
}

TEST_F(TFilesFixture, RecordRules)
{
    TChessboard a = Position(1), b = Position(2), c = Position(3);
    uint8_t zero[64] = {};
    std::vector<uint8_t> bytes;
    AppendRecord(bytes, 0, 0, zero);  // skipped: first element, 66 zero bytes
    AppendHeader(bytes, 0);
    AppendRecord(bytes, 5, 0, a.m_Squares);
    AppendRecord(bytes, 0, 0, b.m_Squares);  // counted, inserts nothing
    AppendHeader(bytes, (uint64_t(5) << 32) | 0x204);
    AppendRecord(bytes, 0, 7, c.m_Squares);
    AppendHeader(bytes, 0);
    std::wstring path = Path("rules.tmpReg");
    WriteBytes(path, bytes);
    TMessageCapture capture;
    std::wstring report = ReadTemporaryRegisterFile(m_Reg, 9, path, true);
    EXPECT_EQ(report, L"File has been read: " + path +
                          L"\n\nTotal number of positions: 3\n#n range: #3-#4\n"
                          L"Total number of 'mate' positions: 1\nTotal number of 'no mate' positions: 0\n"
                          L"Total number of 'mate doubtful' positions: 1\n"
                          L"Total number of 'mate not doubtful' positions: 0");
    EXPECT_EQ(m_Reg.Find(5, a, 0, 0), 1);
    EXPECT_EQ(m_Reg.Find(7, c, 0x204, 5), 255);
    EXPECT_EQ(m_Reg.MainCount(), 1);
}

TEST_F(TFilesFixture, InvalidSquareBytesAndShortDoubtfulFacts)
{
    TChessboard a = Position(4), b = Position(5);
    std::vector<uint8_t> bytes;
    a.m_Squares[10] = 0x85;
    b.m_Squares[10] = 0xC1;
    b.m_Squares[11] = 0x82;
    AppendHeader(bytes, 0);
    AppendRecord(bytes, 3, 0, b.m_Squares);
    AppendHeader(bytes, 9);
    AppendRecord(bytes, 0, 3, b.m_Squares);
    std::wstring valid = Path("valid.tmpReg");
    WriteBytes(valid, bytes);
    m_Reg.m_bShortEntries = 0;
    TMessageCapture capture;
    std::wstring report = ReadTemporaryRegisterFile(m_Reg, 9, valid, true);
    EXPECT_EQ(report.rfind(L"File has been read: ", 0), 0u);
    EXPECT_NE(report.find(L"'mate doubtful' positions: 1"), std::wstring::npos);
    EXPECT_EQ(m_Reg.GetSubRegistersCount(), 0);

    AppendRecord(bytes, 5, 0, a.m_Squares);
    std::wstring invalid = Path("invalid.tmpReg");
    WriteBytes(invalid, bytes);
    report = ReadTemporaryRegisterFile(m_Reg, 9, invalid, true);
    EXPECT_EQ(report.rfind(L"File has been read with errors: ", 0), 0u);
    EXPECT_NE(report.find(L"\n\nNOTE: invalid positions were detected - invalid data?"), std::wstring::npos);
    EXPECT_FALSE(capture.m_Texts.empty());  // shown even when quiet
}

TEST_F(TFilesFixture, WrittenOrderOfLevels)
{
    struct TRow {
        uint16_t mate, noMate;
    };
    const TRow rows[] = {{5, 3}, {0, 5}, {3, 0}, {7, 7}};
    std::vector<TChessboard> positions;
    for (const TRow& row : rows) {
        TChessboard p = Position(static_cast<uint32_t>(50 + positions.size()));
        PutRawItem(m_Reg.m_Items, p, row.mate, row.noMate);
        positions.push_back(p);
    }
    std::wstring path = Path("order.tmpReg");
    ASSERT_EQ(SaveTemporaryRegisterFile(nullptr, m_Reg, 5, path, false, true), 1);
    std::vector<uint8_t> bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 12u + 2 * 68 + 12 + 68 + 12);
    auto isHeader = [&](size_t at) { return bytes[at] == 0xFF && bytes[at + 4] == 0 && bytes[at + 11] == 0; };
    EXPECT_TRUE(isHeader(0));
    EXPECT_TRUE(isHeader(12 + 136));
    EXPECT_TRUE(isHeader(12 + 136 + 12 + 68));
    auto level = [&](size_t at) { return std::max(bytes[at] | (bytes[at + 1] << 8), bytes[at + 2] | (bytes[at + 3] << 8)); };
    EXPECT_EQ(level(12), 5);
    EXPECT_EQ(level(12 + 68), 5);
    EXPECT_EQ(level(12 + 136 + 12), 3);
}

TEST_F(TFilesFixture, LimitReportNamesTheLevels)
{
    for (uint32_t i = 0; i < 15000; ++i)
        InsertIntoTemporaryRegister(m_Reg, 5, Position(100000 + i), true);
    for (uint32_t i = 0; i < 1000; ++i)
        InsertIntoTemporaryRegister(m_Reg, 3, Position(200000 + i), true);
    RegisterSettings().m_nSaveDialogLimitMB = 1;
    TMessageCapture capture;
    std::wstring path = Path("limit.tmpReg");
    EXPECT_EQ(SaveTemporaryRegisterFile(nullptr, m_Reg, 5, path, false, false), 1);
    RegisterSettings().m_nSaveDialogLimitMB = 32;
    ASSERT_EQ(capture.m_Texts.size(), 1u);
    EXPECT_EQ(capture.m_Texts[0], L"File created: " + path +
                                      L"\n\nPositions that fitted in the required size start from #3 to #2.");
    EXPECT_LE(ReadBytes(path).size(), 1048576u + 12);
}

TEST_F(TFilesFixture, BufferFillNeverPassesTheEnd)
{
    TRegisterCombinedMap map;
    map.Resize(1, false);
    TChessboard p = Position(7);
    TRegisterItem item;
    std::memcpy(item.m_Squares, p.m_Squares, 64);
    item.nMovesMate = 5;
    item.nMovesNoMate = 0;
    InsertOrAssignInBucket(map.Bucket(0), item);
    std::vector<uint8_t> buffer(100, 0xAB);
    uint64_t written = 40;  // headers took the room a record would need
    EXPECT_FALSE(map.SaveExactToBuffer(buffer.data(), 100, written, 5));
    EXPECT_EQ(written, 40u);
    for (uint8_t b : buffer)
        EXPECT_EQ(b, 0xAB);
}

TEST_F(TFilesFixture, OpenFailureMessages)
{
    TMessageCapture capture;
    std::wstring missing = Path("no/such/folder/x.tmpReg");
    EXPECT_EQ(SaveTemporaryRegisterFile(nullptr, m_Reg, 5, missing, false, false), 0);
    ReadTemporaryRegisterFile(m_Reg, 5, missing, true);
    ASSERT_EQ(capture.m_Texts.size(), 2u);
    EXPECT_EQ(capture.m_Texts[0], L"Error opening file " + missing);
    EXPECT_EQ(capture.m_Texts[1], L"Error reading file " + missing);
}

// ---- AutoSave ----

uint64_t g_nClock = 0;
uint64_t Clock() { return g_nClock; }

TEST_F(TFilesFixture, AutoSaveWritesFileBackupAndRecord)
{
    InstallFakeProblemHooks();
    TFakeProblem problem;
    problem.m_pRegister = &m_Reg;
    problem.m_View.m_bBeingSolved = true;
    problem.m_View.m_nSolveStartTick = 500;
    problem.m_View.m_nStipulationPlies = 9;
    problem.m_View.m_nCurrentRootPlies = 5;
    problem.m_View.m_Description = L"Test problem";
    problem.m_View.m_bAllSolutionsBit = true;
    TChessboard shown = Position(77);
    std::memcpy(problem.m_Current, shown.m_Squares, 64);
    m_Reg.m_pProblem = AsProblem(problem);
    Fill(m_Reg, 9, 300);

    fs::create_directories(m_Dir / "SavedTmpRegisterData");
    const std::wstring oldDirectory = ProgramDirectory;
    ProgramDirectory = m_Dir.wstring();
    RegisterSettings().m_nAutoSaveMinutes = 1;
    TRegisterClock old = SetRegisterClock(&Clock);
    m_Reg.m_nLastPurgeTick = 0;
    g_nClock = 30000;  // within the interval: no AutoSave
    EmptySomeDataWhenRegisterFull(m_Reg, false);
    fs::path folder = m_Dir / "SavedTmpRegisterData";
    EXPECT_FALSE(fs::exists(folder / "AutoSave.tmpReg"));
    g_nClock = 61000;
    EmptySomeDataWhenRegisterFull(m_Reg, false);
    EXPECT_TRUE(fs::exists(folder / "AutoSave.tmpReg"));
    EXPECT_EQ(problem.m_nLastAutoSave, 61000u);
    g_nClock = 122000;
    EmptySomeDataWhenRegisterFull(m_Reg, false);
    SetRegisterClock(old);
    RegisterSettings().m_nAutoSaveMinutes = 240;
    ProgramDirectory = oldDirectory;
    EXPECT_TRUE(fs::exists(folder / "AutoSave.tmpReg"));
    EXPECT_TRUE(fs::exists(folder / "AutoSave.tmpReg.BAK"));
    EXPECT_FALSE(fs::exists(folder / "AutoSavePending.tmp"));
    fs::path record = folder / "AutoSave.tmpReg.ini";
    ASSERT_TRUE(fs::exists(record));

    std::string fen = PlacementFen(shown.m_Squares);
    EXPECT_EQ(platform::GetPrivateProfileString("AutoSave", "FEN", "", record.string()), fen);
    EXPECT_EQ(platform::GetPrivateProfileInt("AutoSave", "Stipulation", 0, record.string()), 3);
    std::ifstream cp(folder / "AutoSave.cp");
    std::string content((std::istreambuf_iterator<char>(cp)), {});
    EXPECT_EQ(content, "1 #3 AllSolutions\n{  FEN: " + fen + "\n}\n");

    // A standard ini reader reads the record back.
    if (std::system("python3 -c 'import configparser' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 with configparser is not installed";
    std::string script =
        "import configparser,sys\n"
        "c=configparser.ConfigParser(interpolation=None)\n"
        "c.optionxform=str\n"
        "c.read(sys.argv[1])\n"
        "keys=list(c['AutoSave'].keys())\n"
        "want=['FEN','Stipulation','Description','HybridBruteForce','BruteForce','AllSolutions',"
        "'MaxMemRatioForPrecalculatedData','MaxMemRatioPerProblem','ProcessId','ProcessStartTime',"
        "'ProcessFileName']\n"
        "s=c['AutoSave']\n"
        "ok=keys==want and s['FEN']==sys.argv[2] and s['Stipulation']=='3' and s['AllSolutions']=='1' "
        "and s['BruteForce']=='0' and s['Description']=='Test problem' and s['ProcessId'].isdigit()\n"
        "sys.exit(0 if ok else 1)\n";
    fs::path scriptPath = m_Dir / "check.py";
    std::ofstream(scriptPath) << script;
    std::string command = "python3 '" + scriptPath.string() + "' '" + record.string() + "' '" + fen + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// The AutoSave of a problem being solved, under the test clock, with the
// program directory in the scratch folder.
struct TAutoSaveFixture : public TFilesFixture {
    TFakeProblem m_Problem;
    fs::path m_Folder = m_Dir / "SavedTmpRegisterData";
    std::wstring m_OldDirectory = ProgramDirectory;
    TRegisterClock m_OldClock = SetRegisterClock(&Clock);
    TAutoSaveFixture()
    {
        InstallFakeProblemHooks();
        m_Problem.m_pRegister = &m_Reg;
        m_Problem.m_View.m_bBeingSolved = true;
        m_Problem.m_View.m_nStipulationPlies = 9;
        m_Problem.m_View.m_nCurrentRootPlies = 9;
        m_Reg.m_pProblem = AsProblem(m_Problem);
        Fill(m_Reg, 5, 100);
        fs::create_directories(m_Folder);
        ProgramDirectory = m_Dir.wstring();
        RegisterSettings().m_nAutoSaveMinutes = 1;
    }
    ~TAutoSaveFixture()
    {
        SetRegisterClock(m_OldClock);
        RegisterSettings().m_nAutoSaveMinutes = 240;
        ProgramDirectory = m_OldDirectory;
    }
    fs::path AutoSave() const { return m_Folder / "AutoSave.tmpReg"; }
    fs::path Backup() const { return m_Folder / "AutoSave.tmpReg.BAK"; }
    void RunAt(uint64_t tick)
    {
        g_nClock = tick;
        RunAutoSaveStep(m_Reg);
    }
};

// Regression: the interval was counted from the boot of the machine (the
// last-save tick started at 0), so on a machine up longer than the interval
// the first purge of every solve wrote an AutoSave.
TEST_F(TAutoSaveFixture, FirstAutoSaveComesOneIntervalAfterTheSolveStarts)
{
    constexpr uint64_t kInterval = 60000;
    const struct {
        const char* m_Name;
        uint64_t m_nStart;  // clock at the start of the solve: the machine's uptime
    } rows[] = {
        {"machine up a few seconds", 5000},
        {"machine up ten hours", 36000000},
        {"32-bit millisecond counter wraps during the solve", 0x100000000ull - 20000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_Name);
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        m_Problem.m_nLastAutoSave = 0;
        m_Problem.m_View.m_nSolveStartTick = row.m_nStart;
        RunAt(row.m_nStart + 100);  // the first purge, right after the start
        EXPECT_FALSE(fs::exists(AutoSave()));
        RunAt(row.m_nStart + kInterval);
        EXPECT_FALSE(fs::exists(AutoSave()));
        RunAt(row.m_nStart + kInterval + 1);
        EXPECT_TRUE(fs::exists(AutoSave()));
        EXPECT_EQ(m_Problem.m_nLastAutoSave, row.m_nStart + kInterval + 1);
        // The next one counts from this one.
        RunAt(row.m_nStart + 2 * kInterval);
        EXPECT_FALSE(fs::exists(Backup()));
        RunAt(row.m_nStart + 2 * kInterval + 2);
        EXPECT_TRUE(fs::exists(Backup()));
        EXPECT_FALSE(fs::exists(m_Folder / "AutoSavePending.tmp"));
    }
}

// Regression: a later process that got a crashed process's id retired the
// crash's AutoSave to ".BAK" when it started a solve.
TEST_F(TAutoSaveFixture, OnlyTheWriterRetiresItsAutoSave)
{
    const std::string ownId = std::to_string(platform::GetCurrentProcessId());
    const std::string ownStamp = platform::GetCurrentProcessStartStamp();
    const struct {
        const char* m_Name;
        const char* m_Id;     // null: take this process's
        const char* m_Stamp;  // null: take this process's; "" leaves the key out
        bool m_bRetired;
    } rows[] = {
        {"this process wrote it", nullptr, nullptr, true},
        {"a crashed process with the same id, started at another time", nullptr, "123", false},
        {"a record that names only the id", nullptr, "", false},
        {"another id with the same start time", "4000000000", nullptr, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_Name);
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        std::ofstream(AutoSave(), std::ios::binary) << "crash data";
        std::ofstream(Backup(), std::ios::binary) << "older data";
        const std::string record = (m_Folder / "AutoSave.tmpReg.ini").string();
        platform::WritePrivateProfileString("AutoSave", "ProcessId", row.m_Id ? row.m_Id : ownId, record);
        if (!row.m_Stamp || *row.m_Stamp)
            platform::WritePrivateProfileString("AutoSave", "ProcessStartTime", row.m_Stamp ? row.m_Stamp : ownStamp,
                                                record);
        BackUpAutoSaveFile(true);
        if (row.m_bRetired) {
            EXPECT_FALSE(fs::exists(AutoSave()));
            std::ifstream backup(Backup(), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(backup), {}), "crash data");
        } else {
            std::ifstream file(AutoSave(), std::ios::binary), backup(Backup(), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "crash data");
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(backup), {}), "older data");
        }
    }
}

// An AutoSave names its writer so that the same process can retire it.
TEST_F(TAutoSaveFixture, AutoSaveRecordNamesItsWriter)
{
    m_Problem.m_View.m_nSolveStartTick = 1000;
    RunAt(1000 + 60001);
    ASSERT_TRUE(fs::exists(AutoSave()));
    BackUpAutoSaveFile(true);
    EXPECT_FALSE(fs::exists(AutoSave()));
    EXPECT_TRUE(fs::exists(Backup()));
}

TEST(RegisterStatisticsTest, Texts)
{
    TAggregatedTemporaryChessboardRegister reg;
    SetRegisterDepth(reg, 16, true);
    reg.m_nCapacity = 1000;
    TRegisterStatistics empty = CollectTemporaryRegisterStatistics(reg);
    EXPECT_EQ(TemporaryRegisterStatusText(empty),
              "Elements count = 0\nMax. elements count = 1000\n\nMate elements = \n\nNo mate elements = \n\n"
              "Doubtful elements = \n\nNot doubtful elements = \n\n");

    std::map<uint16_t, uint64_t> mate{{1, 1}, {5, 2}}, noMate{{3, 1}};
    EXPECT_EQ(FormatLevelHistogram(mate), " (#1 1, #3 2)");
    EXPECT_EQ(FormatLevelHistogram(noMate), " (#2 1)");

    TRegisterStatistics s;
    s.m_nElementCount = 10;
    s.m_nSlotTotal = 24;
    s.m_nCapacity = 50;
    EXPECT_EQ(TemporaryRegisterStatusText(s).substr(0, 48), "Elements count = 10\nCurrent capacity = 24 (240%)");

    TRegisterLoadStatistics load;
    EXPECT_NE(LoadedRegisterStatisticsText(load).find(L"#n range: #32768-#1\n"), std::wstring::npos);
    load.m_nLowestLevel = 3;
    load.m_nHighestLevel = 5;
    EXPECT_NE(LoadedRegisterStatisticsText(load).find(L"#n range: #2-#3\n"), std::wstring::npos);
}

}  // namespace
