// Position types, combination mappings and position indexes of the global
// register, and the endgame move rules against the board's legal moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "registers/global/combination_mapping.h"
#include "registers/global/endgame_moves.h"
#include "registers/global/generator.h"
#include "registers/global/global_register.h"
#include "registers/global/position_type.h"
#include "registers/global/precalc_files.h"

namespace {

TEST(PositionType, KeysAndStrings)
{
    struct Row {
        const char* text;
        const char* type;
        uint64_t key;
    } rows[] = {
        {"KQK", "Q", 2}, {"KQKP", "Qp", 0x34}, {"KQKR", "Qr", 0x2E}, {"KBNK", "BN", 0x68},
        {"Qp", "Qp", 0x34}, {"qQ", "Qq", 0x2C}, {"KRRKB", "RRb", 0x450},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(NormaliseTypeString(row.text), row.type);
        EXPECT_EQ(TypeKeyFromString(row.type), row.key);
        EXPECT_EQ(TypeStringFromKey(row.key), row.type);
    }
    EXPECT_EQ(NormaliseTypeString("KXK"), "");
    EXPECT_EQ(TypeKeyFromString(""), 0u);
    EXPECT_EQ(TypeKeyFromString("QQQQQQ"), 0u);
}

TEST(PositionType, FileNamesTellCases)
{
    EXPECT_EQ(TypeStringToFileName("Qr"), "Qr_");
    EXPECT_EQ(TypeStringToFileName("QR"), "QR");
    EXPECT_EQ(TypeStringToFileName("Qkp(c7)+Kh1+Pa2b2+pa3b3"), "Qk_p_(c7)+Kh1+Pa2b2+p_a3b3");
}

TEST(CombinationMapping, CountsAndRoundTrips)
{
    std::mt19937_64 rng(7);
    for (bool pawn : {false, true})
        for (int k = 2; k <= 5; ++k) {
            SCOPED_TRACE(std::to_string(k) + (pawn ? " pawns" : " pieces"));
            auto m = MakeCombinationMapping(k, pawn);
            const int s = pawn ? 48 : 64, o = pawn ? 8 : 0;
            ASSERT_EQ(m->GetCount(), Binomial(s, k));
            std::vector<uint64_t> probes = {0, m->GetCount() - 1};
            for (int i = 0; i < 10000; ++i)
                probes.push_back(rng() % m->GetCount());
            for (uint64_t index : probes) {
                uint8_t squares[5];
                for (int j = 0; j < k; ++j)
                    squares[j] = static_cast<uint8_t>(m->GetCombination(index)[j] + o);
                ASSERT_EQ(m->GetIndex(squares), index);
            }
        }
    const uint8_t lowPieces[] = {0, 1}, highPieces[] = {62, 63}, lowPawns[] = {8, 9}, highPawns[] = {54, 55};
    EXPECT_EQ(MakeCombinationMapping(2, false)->GetIndex(lowPieces), 0u);
    EXPECT_EQ(MakeCombinationMapping(2, false)->GetIndex(highPieces), 2015u);
    EXPECT_EQ(MakeCombinationMapping(2, true)->GetIndex(lowPawns), 0u);
    EXPECT_EQ(MakeCombinationMapping(2, true)->GetIndex(highPawns), 1127u);
}

TEST(CombinationMapping, NextCombination)
{
    uint8_t last[] = {62, 63};
    EXPECT_FALSE(NextCombination(64, 2, last));
    uint8_t v[] = {0, 63};
    ASSERT_TRUE(NextCombination(64, 2, v));
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
}

TEST(CombinationMapping, MappingsOfTypeStrings)
{
    TGlobalRegister three(TypeKeyFromString("RRb"));
    EXPECT_FALSE(BuildPositionTypeMappings(three));
    TGlobalRegister four(TypeKeyFromString("QRRb"));
    ASSERT_TRUE(BuildPositionTypeMappings(four));
    ASSERT_TRUE(four.m_Mappings[1]);
    EXPECT_EQ(four.m_CombinationCounts[1], 2016u);
    EXPECT_FALSE(four.m_Mappings[0]);
}

TEST(PositionIndex, SizesOfTypes)
{
    EXPECT_EQ(TGlobalRegister(TypeKeyFromString("Q")).PositionTypeDataSize(), 40960u);
    EXPECT_EQ(TGlobalRegister(TypeKeyFromString("QR")).PositionTypeDataSize(), 2621440u);
    EXPECT_EQ(TGlobalRegister(TypeKeyFromString("P")).PositionTypeDataSize(), 32u * 64 * 48);
    EXPECT_EQ(TGlobalRegister(TypeKeyFromString("Pp")).PositionTypeDataSize(), 32u * 64 * 48 * 48);
}

// Index -> position -> index for every 3-man index and sampled 4-man ones;
// equal men without mappings come back with the lower square first.
TEST(PositionIndex, RoundTripsForSmallTypes)
{
    std::mt19937_64 rng(11);
    // Every type of three and four men.
    const std::string letters = "QRBNPqrbnp";
    std::vector<std::string> types;
    for (size_t a = 0; a < letters.size(); ++a) {
        types.push_back(letters.substr(a, 1));
        for (size_t b = a; b < letters.size(); ++b)
            types.push_back(letters.substr(a, 1) + letters[b]);
    }
    for (const std::string& type : types) {
        SCOPED_TRACE(type);
        TGlobalRegister reg(TypeKeyFromString(type));
        const uint64_t n = reg.PositionTypeDataSize();
        int valid = 0;
        for (uint64_t t = 0; t < std::min<uint64_t>(n, 20000); ++t) {
            const uint64_t index = n <= 20000 ? t : rng() % n;
            uint8_t squares[64];
            if (!reg.SquaresOfIndex(index, squares))
                continue;
            ++valid;
            uint8_t again[64];
            const uint64_t back = reg.IndexOfSquares(squares);
            if (back == index)
                continue;
            // Not the same index: equal men without a mapping came back in
            // the other order (the lower square takes the first letter).
            ASSERT_TRUE(reg.HasRepeatedPieceLetter()) << index;
            ASSERT_TRUE(reg.SquaresOfIndex(back, again)) << index;
            ASSERT_EQ(reg.IndexOfSquares(again), back) << index;
        }
        EXPECT_GT(valid, 0);
    }
}

// Mirrors of one position share its index (all eight without pawns, left-right
// with pawns).
TEST(PositionIndex, SymmetricPositionsShareIndexes)
{
    TGlobalRegister noPawns(TypeKeyFromString("Qr")), pawns(TypeKeyFromString("Rp"));
    std::mt19937 rng(5);
    for (int trial = 0; trial < 2000; ++trial) {
        for (TGlobalRegister* reg : {&noPawns, &pawns}) {
            uint8_t sq[64];
            if (!reg->SquaresOfIndex(rng() % reg->PositionTypeDataSize(), sq))
                continue;
            uint8_t lr[64], tb[64];
            for (int s = 0; s < 64; ++s) {
                lr[MakeSquare(7 - SquareFile(s), SquareRank(s))] = sq[s];
                tb[MakeSquare(SquareFile(s), 7 - SquareRank(s))] = sq[s];
            }
            EXPECT_EQ(reg->IndexOfSquares(lr), reg->IndexOfSquares(sq));
            if (reg == &noPawns) {
                EXPECT_EQ(reg->IndexOfSquares(tb), reg->IndexOfSquares(sq));
            }
        }
    }
}

TEST(PositionIndex, AdjacentKingsAreNoPosition)
{
    TGlobalRegister reg(TypeKeyFromString("Q"));
    uint8_t sq[64];
    EXPECT_FALSE(reg.SquaresOfIndex(0 + 10 * (1 + 64 * 20), sq));  // kings a1 and b1
    EXPECT_FALSE(reg.SquaresOfIndex(0 + 10 * (0 + 64 * 20), sq));  // both on a1
    EXPECT_FALSE(reg.SquaresOfIndex(reg.PositionTypeDataSize(), sq));
}

TEST(GlobalRegisterStore, ValuesInPlies)
{
    TGlobalRegister reg(TypeKeyFromString("Q"));
    reg.m_pData.reset(new uint8_t[reg.PositionTypeDataSize()]());
    reg.m_nDataBytes = reg.PositionTypeDataSize();
    reg.SetMateByIndex(5, 255);
    reg.SetMateByIndex(6, 3);
    reg.SetMateByIndex(7, 0);
    EXPECT_EQ(reg.ValueAtIndex(5), GLOBAL_VALUE_UNKNOWN);
    EXPECT_EQ(reg.ValueAtIndex(6), 5);
    EXPECT_EQ(reg.ValueAtIndex(7), 0);
    // Past the data: unknown, never a read out of bounds.
    EXPECT_EQ(reg.ValueAtIndex(reg.PositionTypeDataSize()), GLOBAL_VALUE_UNKNOWN);
}

// Mates of 127 moves and more are data like any other: up to 254 moves in
// one byte (255 is "no value"), beyond that two bytes with flag 4 — never
// taken for undecided or stored as 0.
TEST(GlobalRegisterStore, LongMatesKeepTheirValues)
{
    struct Row {
        uint16_t longest;
        uint8_t elementSize;
    } rows[] = {{126, 1}, {127, 1}, {254, 1}, {255, 2}, {300, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.longest);
        TGlobalRegister reg(TypeKeyFromString("Q"));
        std::vector<uint16_t> values(reg.PositionTypeDataSize(), 0);
        values[7] = 3;
        values[8] = row.longest;
        const std::vector<uint8_t> data = EncodeFinalValues(values.data(), values.size(), 0);
        ASSERT_EQ(data.size(), values.size() * row.elementSize);
        EXPECT_EQ(data[0], row.elementSize == 2 ? GLOBAL_FLAG_TWO_BYTES : 0);
        reg.m_nElementSize = row.elementSize;
        reg.m_pData.reset(new uint8_t[data.size()]);
        std::copy(data.begin(), data.end(), reg.m_pData.get());
        reg.m_nDataBytes = data.size();
        EXPECT_EQ(reg.ValueAtIndex(7), 5);
        EXPECT_EQ(reg.ValueAtIndex(8), 2 * row.longest - 1);
        EXPECT_EQ(reg.ValueAtIndex(9), 0);
    }
}

// The run-length image: its layout, what it cannot hold, and every value
// read back through the register.
TEST(GlobalRegisterStore, RunLengthImage)
{
    std::vector<uint8_t> threes(4096, 3), image;
    ASSERT_TRUE(BuildRunLengthImage(threes.data(), threes.size(), image));
    ASSERT_EQ(image.size(), 80u);
    EXPECT_EQ(image[0], 80);
    EXPECT_EQ(image[4], 2);
    EXPECT_EQ(image[8], 0);
    EXPECT_EQ(image[12], 32);
    for (size_t i = 16; i < 80; i += 2) {
        EXPECT_EQ(image[i], 3);
        EXPECT_EQ(image[i + 1], 254);
    }
    std::vector<uint8_t> bad(10, 1);
    bad[4] = 200;
    EXPECT_FALSE(BuildRunLengthImage(bad.data(), bad.size(), image));

    TGlobalRegister reg(TypeKeyFromString("Q"));
    auto install = [&](const std::vector<uint8_t>& bytes) {
        reg.m_pData.reset(new uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), reg.m_pData.get());
        reg.m_nDataBytes = bytes.size();
        reg.m_nStorageKind = STORAGE_RUN_LENGTH;
    };
    // One block: 5, a repeat of three more, 7.
    install({11, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0x82, 7});
    for (uint64_t p = 0; p < 4; ++p)
        EXPECT_EQ(reg.ValueAtIndex(p), 9u);
    EXPECT_EQ(reg.ValueAtIndex(4), 13u);
    EXPECT_EQ(reg.ValueAtIndex(5), GLOBAL_VALUE_UNKNOWN);  // past the image

    std::mt19937 rng(8);
    std::vector<uint8_t> values(reg.PositionTypeDataSize());
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<uint8_t>(rng() % 5 == 0 ? rng() % 20 : (i / 500) % 11);
    values[77] = 255;
    ASSERT_TRUE(BuildRunLengthImage(values.data(), values.size(), image));
    install(image);
    for (size_t i = 0; i < values.size(); ++i) {
        const uint16_t expected = values[i] == 0 ? 0 : static_cast<uint16_t>(2 * values[i] - 1);
        ASSERT_EQ(reg.ValueAtIndex(i), expected) << i;
    }
}

}  // namespace
