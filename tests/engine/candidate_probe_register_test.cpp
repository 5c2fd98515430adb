// The candidate probe and the global register: a mate the register knows
// counts only when it fits the plies the reply leaves, "no mate" is a
// certain refutation, and a value that cannot be read is searched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/runtime/search_data.h"
#include "engine/white/candidate_probe.h"
#include "platform/text_utils.h"
#include "registers/global/generator.h"
#include "registers/global/global_register.h"
#include "registers/global/position_type.h"
#include "registers/global/precalc_files.h"
#include "registers/global/register_cache.h"
#include "candidate_probe_bench.h"
#include "probe_test_support.h"
#include "tests/support/solve_support.h"

namespace {

namespace fs = std::filesystem;

// The rook ending's register, generated in a folder of its own and loaded.
class RookEndingRegister : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_Path = fs::temp_directory_path() / ("brenmoor-probe-register-" + std::to_string(::getpid()));
        fs::remove_all(s_Path);
        fs::create_directories(s_Path);
        SetPrecalcBaseDirectory(ToWide(s_Path.string()));
        GlobalRegisterCache().UnloadGlobalRegisterFiles(false);
        TGlobalRegister reg(TypeKeyFromString("R"));
        TGeneratorSettings settings;
        settings.m_nThreads = 2;
        std::string error;
        ASSERT_EQ(GeneratePrecalculatedData(reg, settings, error), GENERATION_DONE) << error;
    }
    static void TearDownTestSuite()
    {
        GlobalRegisterCache().UnloadGlobalRegisterFiles(false);
        SetPrecalcBaseDirectory(L"");
        fs::remove_all(s_Path);
    }
    static fs::path s_Path;
};
fs::path RookEndingRegister::s_Path;

}  // namespace

// After Rh7 the black king's only step, Kb8, allows Rh8 mate: the register
// holds 1 ply for it. The stored value is changed for the cases.
TEST_F(RookEndingRegister, ValuesCountByThePliesTheReplyLeaves)
{
    probe_bench::TProbeBench bench;
    TGlobalRegisterPtr reg = GlobalRegisterCache().GetGlobalRegisterForKey(TypeKeyFromString("R"));
    ASSERT_TRUE(reg && reg->m_pData) << "the register is not held in memory";
    const std::string fen = "k7/8/1K6/8/8/8/8/7R w - - 0 1";
    // The reply's position, for its index.
    TChessboard& line = bench.Set(fen, 7);
    TChessboard* after = probe_test::PlayLegalText(*probe_test::PlayLegalText(line, "h1h7"), "a8b8");
    const uint64_t index = PositionToIndex(*reg, *after);
    ASSERT_EQ(reg->ValueAtIndex(index), 1);
    struct TCase {
        int16_t stored;   // moves; the register reads 2n - 1 plies
        int plies;        // of the probed position; the reply leaves two fewer
        bool certain;     // a certain refutation
        int16_t result;
    };
    const TCase cases[] = {
        {1, 5, false, 0},                    // a mate in one: the reply is mated
        {2, 5, false, 0},                    // three plies, three left: mated
        {3, 5, true, PROBE_CERTAIN_BASE},    // five plies fit the node's plies, not the reply's: refuted
        {0, 5, true, PROBE_CERTAIN_BASE},    // no mate
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + " plies " + std::to_string(c.plies));
        reg->SetMateByIndex(index, c.stored);
        TChessboard& p = bench.Set(fen, c.plies, c.plies + 4);
        p.m_wClassFlags |= CLASS_GLOBAL_REGISTER;
        TCandidateProbeInfo record{};
        InitRootMoveRecord(record, solve_support::FromUci("h1h7"));
        const int16_t result = ProbeWhiteCandidate(TCandidateProbeMember::InnerB, p, record, false, false, false, false);
        ASSERT_TRUE(record.m_pAfterMove->m_wClassFlags & CLASS_GLOBAL_REGISTER) << "the flag did not reach the reply";
        EXPECT_EQ(record.m_bCertainRefutation, c.certain);
        EXPECT_EQ(result, c.result);
    }
    reg->SetMateByIndex(index, 1);
    // A value that cannot be read (the data cut short) is no loss: the
    // reply is searched, and Rh8 mates.
    ASSERT_EQ(reg->m_nStorageKind, STORAGE_RAW);
    const uint64_t bytes = reg->m_nDataBytes;
    reg->m_nDataBytes = 0;
    ASSERT_EQ(reg->IsMateByIndex(*after), GLOBAL_VALUE_UNKNOWN);
    TChessboard& p = bench.Set(fen, 5, 9);
    p.m_wClassFlags |= CLASS_GLOBAL_REGISTER;
    TCandidateProbeInfo record{};
    InitRootMoveRecord(record, solve_support::FromUci("h1h7"));
    EXPECT_EQ(ProbeWhiteCandidate(TCandidateProbeMember::InnerB, p, record, false, false, false, false), 0);
    EXPECT_FALSE(record.m_bCertainRefutation);
    reg->m_nDataBytes = bytes;
}
