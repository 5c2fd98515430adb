// Saves cut short by a full disk (a file-size limit in a child process):
// every writer of the register files keeps the previous file and its ".BAK"
// whole, leaves no temporary file, and tells its caller.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

#include "register_test_util.h"
#include "registers/temporary/chessboard_register.h"
#include "registers/temporary/register_files.h"
#include "registers/temporary/solved_db.h"
#include "tests/support/file_limit.h"

namespace {

using namespace registertest;
namespace fs = std::filesystem;

// The data one kind of file is written from.
struct TCutSaveData {
    fs::path m_Dir;
    TChessboardRegister m_Db;                    // .cspdb and .cpdb
    std::vector<TMove> m_Solutions;              // .cpdb
    TAggregatedTemporaryChessboardRegister m_Reg;  // .tmpReg
};

struct TCutSaveCase {
    const char* m_Name;
    // Adds `count` entries, seeded from `first`, to the data of the file.
    void (*m_Add)(TCutSaveData& data, uint32_t first, uint32_t count);
    // Writes the file; true when the writer reported success.
    bool (*m_Save)(TCutSaveData& data);
    fs::path (*m_File)(TCutSaveData& data);
};

void AddDbEntries(TCutSaveData& data, uint32_t first, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        data.m_Db.Insert(5, Position(first + i).m_Squares, true, nullptr, false);
}

void AddSolutions(TCutSaveData& data, uint32_t first, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        data.m_Solutions.push_back(MakeMove(static_cast<int>((first + i) % 64), static_cast<int>((first + 7 * i) % 64)));
}

void AddRegisterItems(TCutSaveData& data, uint32_t first, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        InsertIntoTemporaryRegister(data.m_Reg, static_cast<uint16_t>(1 + 2 * (i % 5)), Position(first + i), true);
}

fs::path TmpRegPath(TCutSaveData& data) { return data.m_Dir / "analysis.tmpReg"; }

const TCutSaveCase kCases[] = {
    {"solved-problems entries (.cspdb)", AddDbEntries, [](TCutSaveData& d) { return WriteSolvedDbFile(d.m_Db); },
     [](TCutSaveData& d) { return fs::path(d.m_Db.m_CspdbPath); }},
    {"solved-problems result (.cpdb)", AddSolutions,
     [](TCutSaveData& d) { return d.m_Db.SaveSolutions(d.m_Solutions, 13, 1); },
     [](TCutSaveData& d) { return fs::path(d.m_Db.m_CpdbPath); }},
    {"user-saved register (.tmpReg, plain)", AddRegisterItems,
     [](TCutSaveData& d) {
         return SaveTemporaryRegisterFile(nullptr, d.m_Reg, 9, TmpRegPath(d).wstring(), false, false) != 0;
     },
     TmpRegPath},
    {"AutoSave-style register (.tmpReg, packed, quiet)", AddRegisterItems,
     [](TCutSaveData& d) {
         return SaveTemporaryRegisterFile(nullptr, d.m_Reg, 9, TmpRegPath(d).wstring(), true, true) != 0;
     },
     TmpRegPath},
};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Regression: a save went over the file in place (or after turning the good
// file into ".BAK"), so a full disk left a cut file, and a second cut save
// put the first cut file in place of the good ".BAK".
TEST(CutSaves, KeepThePreviousFileAndItsBackupAndTellTheCaller)
{
    TMessageCapture capture;  // the user-facing reports stay out of the test output
    constexpr uint64_t kLimit = 2048;
    for (const TCutSaveCase& row : kCases) {
        SCOPED_TRACE(row.m_Name);
        TCutSaveData data;
        data.m_Dir = ScratchFolder("cutsaves");
        RegisterSettings().m_WorkingDirectory = data.m_Dir.string();
        fs::create_directories(data.m_Dir / "SolvedProblemsDB");
        data.m_Db.SetStartPosition(Position(4242).m_Squares, nullptr);
        SetRegisterDepth(data.m_Reg, 0x4000, true);
        const fs::path file = row.m_File(data);

        // 1. A good file and a good ".BAK", both small enough for the limit.
        row.m_Add(data, 1000, 3);
        ASSERT_TRUE(row.m_Save(data));
        row.m_Add(data, 2000, 3);
        ASSERT_TRUE(row.m_Save(data));
        const std::string good = ReadAll(file);
        ASSERT_FALSE(good.empty());
        ASSERT_NE(good, ReadAll(file.string() + ".BAK"));

        // 2. Data past the limit: both cut saves fail and change nothing.
        row.m_Add(data, 3000, 3000);
        file_limit::ExpectFailedSavesChangeNothing(file.parent_path(), kLimit, [&] { return row.m_Save(data); });

        // 3. With room again the same save goes through: the cut was the limit.
        EXPECT_TRUE(row.m_Save(data));
        EXPECT_GT(ReadAll(file).size(), kLimit);
        EXPECT_EQ(ReadAll(file.string() + ".BAK"), good);
        fs::remove_all(data.m_Dir);
    }
}

}  // namespace
