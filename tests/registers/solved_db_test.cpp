#include "registers/temporary/solved_db.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "register_test_util.h"
#include "registers/temporary/chessboard_register.h"

namespace {

using namespace registertest;
namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Le(std::vector<uint8_t>& out, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(i < 8 ? v >> (8 * i) : 0));
}

std::tm FixedTime()
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 4;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    return t;
}

std::tm LaterTime()
{
    std::tm t = FixedTime();
    t.tm_hour = 23;
    return t;
}

struct TSolvedDbFixture : public ::testing::Test {
    fs::path m_Dir = ScratchFolder("solveddb");
    TChessboard m_Start = Position(4242);
    TSolvedDbFixture()
    {
        RegisterSettings().m_WorkingDirectory = m_Dir.string();
        fs::create_directories(m_Dir / "SolvedProblemsDB");
        SetSolvedDbClock(&FixedTime);
    }
    ~TSolvedDbFixture()
    {
        SetSolvedDbClock(nullptr);
        fs::remove_all(m_Dir);
    }
};

TEST_F(TSolvedDbFixture, FileNames)
{
    uint8_t empty[64] = {};
    TChessboardId id;
    ChessboardIdFromBoard(id, empty);
    std::string name = SolvedDbFileName(id);
    EXPECT_EQ(name.substr(name.size() - 18), "00000000000..cspdb");
    ChessboardIdFromBoard(id, m_Start.m_Squares);
    std::string t = ToAlphanum6(id);
    EXPECT_EQ(SolvedDbIndexFileName(id), m_Dir.string() + "/SolvedProblemsDB/" + t + "." + CaseBitsName(t) + ".cpdb");
}

TEST_F(TSolvedDbFixture, CspdbFileIsByteExactAndReadsBack)
{
    TChessboardRegister reg;
    reg.SetStartPosition(m_Start.m_Squares, nullptr);
    TChessboard a = Position(1), b = Position(2), c = Position(3);
    TMove key = MakeMove(12, 28), defence = MakeMove(52, 36, 0);
    reg.Insert(5, a.m_Squares, true, &key, false);
    reg.InsertDefence(2, b.m_Squares, false, &defence, false);
    reg.Insert(3, c.m_Squares, false, nullptr, true);

    // Records by plies, then by key order; each 64 squares, plies, 993, move, mate, 3 zeros.
    struct TRow {
        const TChessboard* p;
        uint16_t plies;
        TMove move;
        uint8_t mate;
    };
    std::vector<TRow> rows = {{&b, 2, defence, 0}, {&c, 3, TMove{0, 0, 0, 0}, 0}, {&a, 5, key, 1}};
    std::vector<uint8_t> expected;
    for (const TRow& row : rows) {
        expected.insert(expected.end(), row.p->m_Squares, row.p->m_Squares + 64);
        Le(expected, row.plies, 2);
        Le(expected, 993, 2);
        expected.push_back(row.move.m_nFrom);
        expected.push_back(row.move.m_nTo);
        expected.push_back(row.move.m_nPromotion);
        expected.push_back(static_cast<uint8_t>(row.move.m_nScore));
        expected.push_back(row.mate);
        Le(expected, 0, 3);
    }
    EXPECT_EQ(ReadBytes(reg.m_CspdbPath), expected);

    TChessboardRegister back;
    back.SetStartPosition(m_Start.m_Squares, nullptr);
    EXPECT_EQ(back.Find(5, a.m_Squares), 1);
    EXPECT_EQ(back.Find(3, c.m_Squares), 0);
    TMove out{};
    EXPECT_EQ(back.FindDefence(2, b.m_Squares, &out), 0);
    EXPECT_TRUE(out == defence);
}

TEST_F(TSolvedDbFixture, CpdbFileIsByteExactAndReadsBack)
{
    TChessboardRegister reg;
    reg.SetStartPosition(m_Start.m_Squares, nullptr);
    TMove key = MakeMove(6, 21);
    reg.SaveSolution(&key, 15, 1234);
    std::vector<uint8_t> expected;
    Le(expected, 15, 2);
    expected.push_back(1);
    expected.push_back(0);
    Le(expected, 20260304, 4);
    Le(expected, 90507, 4);  // before ten o'clock: five digits
    Le(expected, 1234, 4);
    Le(expected, 993, 4);
    Le(expected, 1, 4);
    expected.insert(expected.end(), {6, 21, 0, 0});
    Le(expected, 0, 12);
    Le(expected, 993, 4);
    Le(expected, 0, 4);
    EXPECT_EQ(ReadBytes(reg.m_CpdbPath), expected);

    // The same key again: nothing is rewritten.
    SetSolvedDbClock(&LaterTime);
    reg.SaveSolution(&key, 15, 999);
    EXPECT_EQ(ReadBytes(reg.m_CpdbPath), expected);

    std::vector<TMove> solutions = {MakeMove(6, 21), MakeMove(3, 59, 12)};
    EXPECT_TRUE(reg.SaveSolutions(solutions, 15, 5000));
    std::vector<uint8_t> all = ReadBytes(reg.m_CpdbPath);
    ASSERT_EQ(all.size(), 48u + 8);
    EXPECT_EQ(all[3], 1);
    EXPECT_EQ(all[28] | (all[29] << 8) | (all[30] << 16) | (all[31] << 24), 20260304);
    EXPECT_EQ(all[32] | (all[33] << 8) | (all[34] << 16) | (all[35] << 24), 230507);
    EXPECT_EQ(all[44], 2);
    EXPECT_EQ(std::vector<uint8_t>(all.begin() + 48, all.end()),
              (std::vector<uint8_t>{6, 21, 0, 0, 3, 59, 12, 0}));

    TChessboardRegister back;
    back.SetStartPosition(m_Start.m_Squares, nullptr);
    EXPECT_EQ(back.m_SolvedHeader.m_bSingleValid, 1);
    EXPECT_EQ(back.m_SolvedHeader.m_nKeyTo, 21);
    ASSERT_EQ(back.m_AllSolutions.size(), 2u);
    EXPECT_EQ(back.m_AllSolutions[1], 0x000C3B03u);

    reg.SaveSolution(nullptr, 15, 10);
    std::vector<uint8_t> none = ReadBytes(reg.m_CpdbPath);
    EXPECT_EQ(none[20], 0);
    EXPECT_EQ(none[24], 6);  // the earlier key's bytes stay
}

TEST_F(TSolvedDbFixture, EmptySolutionListAndRecordLimit)
{
    TChessboardRegister reg;
    reg.SetStartPosition(m_Start.m_Squares, nullptr);
    EXPECT_TRUE(reg.SaveSolutions({}, 13, 1));
    EXPECT_EQ(ReadBytes(reg.m_CpdbPath).size(), 48u);

    for (uint32_t i = 0; i < 13796; ++i)
        reg.Insert(5, Position(50000 + i).m_Squares, true, nullptr, false);
    EXPECT_TRUE(WriteSolvedDbFile(reg));
    reg.Insert(5, Position(90000).m_Squares, true, nullptr, false);
    EXPECT_FALSE(WriteSolvedDbFile(reg));
    EXPECT_EQ(ReadBytes(reg.m_CspdbPath).size(), 13797u * 76);
}

// Regression: a stopped or timed-out solve was written as if it had ended.
TEST_F(TSolvedDbFixture, StoppedSolveIsNotRecordedAsFinal)
{
    TChessboardRegister reg;
    reg.SetStartPosition(m_Start.m_Squares, nullptr);
    EXPECT_FALSE(reg.SaveSolutions({MakeMove(1, 2)}, 15, 1, TSolveEnd::Stopped));
    reg.SaveSolution(nullptr, 15, 1, TSolveEnd::TimedOut);
    EXPECT_FALSE(fs::exists(reg.m_CpdbPath));
    TMove key = MakeMove(6, 21);
    reg.SaveSolution(&key, 15, 1, TSolveEnd::Stopped);  // a key found is still a fact
    EXPECT_TRUE(fs::exists(reg.m_CpdbPath));
}

TEST_F(TSolvedDbFixture, DamagedFilesAreRefusedWhole)
{
    TChessboardRegister reg;
    reg.SetStartPosition(m_Start.m_Squares, nullptr);
    for (uint32_t i = 0; i < 3; ++i)
        reg.Insert(5, Position(700 + i).m_Squares, true, nullptr, false);
    WriteSolvedDbFile(reg);
    std::vector<uint8_t> cspdb = ReadBytes(reg.m_CspdbPath);
    std::ofstream(reg.m_CspdbPath, std::ios::binary).write(reinterpret_cast<const char*>(cspdb.data()), 76 * 2 + 40);

    std::vector<uint8_t> header(48, 0);
    header[3] = 1;
    header[44] = 0xFF;  // a count far beyond the file's length
    header[45] = 0xFF;
    header[46] = 0xFF;
    header[47] = 0x3F;
    std::ofstream(reg.m_CpdbPath, std::ios::binary).write(reinterpret_cast<const char*>(header.data()), 48);

    TChessboardRegister back;
    back.SetStartPosition(m_Start.m_Squares, nullptr);
    EXPECT_EQ(back.GetCount(), 0);
    EXPECT_EQ(back.m_SolvedHeader.m_bAllValid, 0);
    EXPECT_TRUE(back.m_AllSolutions.empty());
}

}  // namespace
