// The no-move probe of the custom precalculated register. The king-and-queen
// data are generated into a folder of the test's own, so that the reached
// positions have their own register; the custom register is put in place
// with chosen values. Pinned faults: a custom register of one type was
// indexed by positions of another type, and its "no value" (0xFFFF) passed
// as -1 for a mate.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/white/no_move_probe.h"
#include "predicate_guard.h"
#include "platform/text_utils.h"
#include "registers/global/generator.h"
#include "registers/global/global_register.h"
#include "registers/global/position_type.h"
#include "registers/global/precalc_files.h"
#include "registers/global/register_cache.h"
#include "tests/support/fen_position.h"

using predicate_guard::Guarded;

namespace {

namespace fs = std::filesystem;

// A register of the type with every index holding `moves` (255: no value).
std::shared_ptr<TGlobalRegister> FilledRegister(const std::string& type, uint8_t moves)
{
    auto reg = std::make_shared<TGlobalRegister>(TypeKeyFromString(type));
    reg->m_pData.reset(new uint8_t[reg->PositionTypeDataSize()]);
    reg->m_nDataBytes = reg->PositionTypeDataSize();
    for (uint64_t i = 1; i < reg->PositionTypeDataSize(); ++i)
        reg->SetMateByIndex(i, moves);
    reg->m_bLoaded = 1;
    return reg;
}

class NoMoveProbe : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_Path = fs::temp_directory_path() / ("brenmoor-no-move-" + std::to_string(::getpid()));
        fs::remove_all(s_Path);
        fs::create_directories(s_Path);
        SetPrecalcBaseDirectory(ToWide(s_Path.string()));
        GlobalRegisterCache().UnloadGlobalRegisterFiles(false);
        TGlobalRegister reg(TypeKeyFromString("Q"));
        TGeneratorSettings settings;
        settings.m_nThreads = 2;
        std::string error;
        ASSERT_NE(GeneratePrecalculatedData(reg, settings, error), GENERATION_FAILED) << error;
        ASSERT_TRUE(GlobalRegisterCache().GetGlobalRegisterForKey(TypeKeyFromString("Q")));
    }
    static void TearDownTestSuite()
    {
        SetNoMovePrecalcRegister(nullptr);
        GlobalRegisterCache().UnloadGlobalRegisterFiles(false);
        SetPrecalcBaseDirectory(L"");
        fs::remove_all(s_Path);
    }
    void TearDown() override { SetNoMovePrecalcRegister(nullptr); }

    // Black to move; the rook and the black pawn come off, leaving king and
    // queen against the king for every reply.
    static uint16_t Probe(const char* fen, uint16_t plies)
    {
        TFenPosition position(fen, plies);
        TChessboard& p = *position.m_Board;
        return Guarded(p, "ProbeNoMovePrecalc", [&] { return ProbeNoMovePrecalc(p); });
    }
    static fs::path s_Path;
};
fs::path NoMoveProbe::s_Path;

const char* const QueenAndRook = "8/8/3k4/3p4/8/8/1Q6/R3K3 b - - 0 1";

}  // namespace

TEST_F(NoMoveProbe, MatesInTimeAnswerTheLongest)
{
    SetNoMovePrecalcRegister(FilledRegister("Q", 3));   // mate in 3: 5 plies
    EXPECT_EQ(Probe(QueenAndRook, 8), 5);
    // Too slow for the plies left: no.
    EXPECT_EQ(Probe(QueenAndRook, 2), 0);
}

TEST_F(NoMoveProbe, NoValueIsNoMate)
{
    SetNoMovePrecalcRegister(FilledRegister("Q", 255));
    EXPECT_EQ(Probe(QueenAndRook, 8), 0);
}

TEST_F(NoMoveProbe, RegisterOfAnotherTypeIsNotIndexed)
{
    // A rook register rates everything as a quick mate; the reached
    // positions are king and queen: it must not answer for them.
    auto rook = FilledRegister("R", 1);
    SetNoMovePrecalcRegister(rook);
    EXPECT_EQ(Probe(QueenAndRook, 8), 0);
    TFenPosition queen("8/8/3k4/8/8/8/1Q6/4K3 w - - 0 1", 9);
    EXPECT_EQ(ReadNoMoveRegisterValue(*rook, *queen.m_Board), GLOBAL_VALUE_UNKNOWN);
    EXPECT_EQ(ReadNoMoveRegisterValue(*FilledRegister("Q", 2), *queen.m_Board), 3);
}

TEST_F(NoMoveProbe, EdgesOfTheReplies)
{
    SetNoMovePrecalcRegister(FilledRegister("Q", 1));
    // Stalemated once the pawn is gone: no reply, yes.
    EXPECT_EQ(Probe("k7/2Q5/8/8/8/8/8/4K3 b - - 0 1", 8), 1);
    // Bare kings after the reduction: no.
    EXPECT_EQ(Probe("8/8/3k4/3p4/8/8/8/R3K3 b - - 0 1", 8), 0);
    // A position whose own register does not exist: no.
    EXPECT_EQ(Probe("8/8/3k4/3p4/8/8/1Q6/R2BK3 b - - 0 1", 8), 0);
}
