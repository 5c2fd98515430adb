// Move lists against positions with more moves than a legal position has:
// set-up refuses them with the count, the generators never write past the
// capacity they are given, and the record positions of 218 moves are
// accepted and perfted. These tests also run under AddressSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/chess_exception.h"
#include "board/checking_moves.h"
#include "board/escapes.h"
#include "board/fen_placement.h"
#include "board/move_writer.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "board/validation.h"
#include "tests/support/crowded_positions.h"

namespace {

using crowded::TCrowdedPosition;

// A position set up square by square whatever its move count, White to
// move. Validation derives every field before it counts the moves, so a
// refused position is still complete.
class TAnyPosition {
public:
    explicit TAnyPosition(const std::string& fen)
    {
        ChessboardConstruct(&m_Board, true);
        ReadFenPlacement(fen, m_Board);
        m_bAccepted = ValidatePositionQuiet(m_Board, true);
        m_Board.m_nMoves = m_Board.m_nRootMoves = 3;
    }
    ~TAnyPosition() { ChessboardRelease(&m_Board); }
    TAnyPosition(const TAnyPosition&) = delete;  // owns its search data
    TAnyPosition& operator=(const TAnyPosition&) = delete;

    TChessboard m_Board;
    bool m_bAccepted = false;
};

std::string Side(bool white) { return white ? " w" : " b"; }

TEST(MoveListBounds, SetUpCountsEachSideAndRefusesMoreThan218)
{
    for (const TCrowdedPosition& row : crowded::Positions()) {
        SCOPED_TRACE(row.m_Fen);
        TAnyPosition any(row.m_Fen);
        EXPECT_EQ(CountPseudoLegalMoves(any.m_Board, row.m_bWhite), row.m_nMoves);
        EXPECT_LT(CountPseudoLegalMoves(any.m_Board, !row.m_bWhite), 20);
        EXPECT_EQ(any.m_bAccepted, row.m_nMoves <= MAX_LEGAL_MOVES);
        // Perft's root refuses with the count, whichever side is to move.
        for (const bool whiteToMove : {true, false}) {
            try {
                TRootPosition root(row.m_Fen + Side(whiteToMove), 1);
                EXPECT_LE(row.m_nMoves, MAX_LEGAL_MOVES);
            } catch (const ChessException& e) {
                EXPECT_GT(row.m_nMoves, MAX_LEGAL_MOVES);
                EXPECT_EQ(e.m_Message, crowded::RefusalText(row));
            }
        }
    }
}

// The published count of the record position, and its twin for Black.
TEST(MoveListBounds, RecordPositionsHave218MovesAtPerftOne)
{
    for (const bool white : {true, false}) {
        const std::string fen = std::string(white ? crowded::WhiteRecord : crowded::BlackRecord) + Side(white);
        SCOPED_TRACE(fen);
        TRootPosition root(fen, 1);
        TMove moves[MAX_MOVES];
        const int n = white ? GenerateWhiteMoves(root.Board(), moves, MAX_MOVES)
                            : GenerateBlackMoves(root.Board(), moves, MAX_MOVES);
        EXPECT_EQ(n, 218);
        EXPECT_EQ(GenerateLegalMoves(root.Board(), moves, MAX_MOVES), 218);
        EXPECT_EQ(Perft(root.Board(), 1), 218u);
        EXPECT_EQ(PerftDivide(root.Board(), 1).size(), 218u);
    }
}

// Each generator, given the capacities around the lists' sizes, writes
// exactly as many moves as fit and nothing beyond them, and counts the
// moves it dropped.
TEST(MoveListBounds, GeneratorsWriteNoMoreThanTheirCapacity)
{
    struct TGenerator {
        const char* m_Name;
        int (*m_Generate)(TChessboard&, TMove*, int);
        int m_nSide;  // 1 White, 0 Black: all that side's moves; -1 others
        bool m_bOwnList;  // first generates White's moves into a list of MAX_MOVES
    };
    const TGenerator generators[] = {
        {"white moves", GenerateWhiteMoves, 1, false},
        {"black moves", GenerateBlackMoves, 0, false},
        {"black moves with pass", GenerateBlackMovesWithPass, 0, false},
        {"white checks", [](TChessboard& p, TMove* out, int capacity) { return GenerateWhiteCheckingMoves(p, out, capacity); },
         -1, false},
        {"legal moves", GenerateLegalMoves, -1, true},
    };
    const TMove guard{0xEE, 0xEE, 0xEE, 0x55};
    constexpr int Guards = 8;
    for (const TCrowdedPosition& row : crowded::Positions()) {
        TAnyPosition any(row.m_Fen);
        const bool ownListFills = row.m_bWhite && row.m_nMoves > MAX_MOVES;
        for (const TGenerator& generator : generators) {
            SCOPED_TRACE(std::string(row.m_Fen) + ", " + generator.m_Name);
            std::vector<TMove> all(512);
            const int total = generator.m_Generate(any.m_Board, all.data(), static_cast<int>(all.size()));
            if (generator.m_nSide == (row.m_bWhite ? 1 : 0)) {
                EXPECT_EQ(total, row.m_nMoves);
            }
            for (const int capacity : {0, 1, 27, MAX_LEGAL_MOVES, 248, 255, MAX_MOVES}) {
                std::vector<TMove> moves(capacity + Guards, guard);
                const uint64_t dropped = DroppedMoveCount();
                const int n = generator.m_Generate(any.m_Board, moves.data(), capacity);
                EXPECT_EQ(n, std::min(capacity, total)) << "capacity " << capacity;
                // Each move that did not fit is counted as dropped.
                EXPECT_EQ(DroppedMoveCount() != dropped, capacity < total || (generator.m_bOwnList && ownListFills))
                    << "capacity " << capacity;
                for (int i = capacity; i < capacity + Guards; ++i) {
                    EXPECT_EQ(std::memcmp(&moves[i], &guard, sizeof guard), 0)
                        << "capacity " << capacity << ": written at " << i;
                }
            }
        }
    }
}

}  // namespace
