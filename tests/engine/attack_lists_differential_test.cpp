// The attacker lists, the finders and the reach lists against the legal
// moves of random positions reached by random games from the perft positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/white_attacking_moves.h"
#include "tests/support/test_data.h"

namespace {

// The perft positions in a fixed order, so that the seed picks the same games.
std::vector<std::string> PerftFens()
{
    std::vector<std::string> fens = test_data::PerftFens();
    std::sort(fens.begin(), fens.end());
    return fens;
}

std::string Describe(const TChessboard& p)
{
    std::ostringstream out;
    for (int r = 7; r >= 0; --r) {
        for (int f = 0; f < 8; ++f) {
            const uint8_t c = p.m_Squares[MakeSquare(f, r)];
            const char* letters = " KP B   R   Q   N";
            char ch = c ? letters[PieceKind(c)] : '.';
            if (IsBlackPiece(c))
                ch = static_cast<char>(ch + ('a' - 'A'));
            out << ch;
        }
        out << (r ? '/' : ' ');
    }
    out << (p.IsWhiteToMove() ? 'w' : 'b');
    return out.str();
}

std::set<int> Squares(const uint8_t* entries, int n)
{
    std::set<int> result;
    for (int i = 0; i < n; ++i)
        if (entries[i] < 64)
            result.insert(entries[i]);
    return result;
}

std::set<int> PairSquares(const int8_t* pairs, int n)
{
    std::set<int> result;
    for (int i = 0; i < n; ++i)
        result.insert(MakeSquare(pairs[2 * i], pairs[2 * i + 1]));
    return result;
}

using TList = uint8_t (*)(const TChessboard&, int, int, uint8_t*);
using TFinder = bool (*)(const TChessboard&, int, int, uint8_t*);

// Each finder answers the first entry of the list that scans like it.
void CheckFinders(const TChessboard& p, int t)
{
    struct Row {
        TFinder finder;
        TList list;
    };
    static const Row rows[] = {
        {FindWhiteAttacker, ListDirectWhiteAttackers},
        {FindWhiteAttackerExceptKing, ListDirectWhiteAttackersExceptKing},
        {FindUnpinnedWhiteAttackerExceptKing, ListDirectUnpinnedWhiteAttackersExceptKing},
        {FindBlackAttacker, ListDirectBlackAttackers},
        {FindBlackAttackerExceptKing, ListDirectBlackAttackersExceptKing},
        {FindUnpinnedBlackAttacker, ListDirectUnpinnedBlackAttackers},
        {FindUnpinnedBlackAttackerExceptKing, ListDirectUnpinnedBlackAttackersExceptKing},
    };
    const int f = SquareFile(t), r = SquareRank(t);
    for (const Row& row : rows) {
        uint8_t entries[MAX_ATTACKERS];
        const int n = row.list(p, f, r, entries);
        uint8_t found = 0xEE;
        const bool yes = row.finder(p, f, r, &found);
        ASSERT_EQ(yes, n > 0) << Describe(p) << " target " << t;
        ASSERT_EQ(found, yes ? entries[0] : 0xEE) << Describe(p) << " target " << t;
    }
    uint8_t out;
    ASSERT_EQ(FindWhiteAttacker(p, f, r, &out), IsSquareAttackedByWhite(p, f, r)) << Describe(p) << " " << t;
    ASSERT_EQ(FindBlackAttacker(p, f, r, &out), IsSquareAttackedByBlack(p, f, r)) << Describe(p) << " " << t;
    ASSERT_EQ(FindBlackAttackerExceptKing(p, f, r, &out), IsSquareAttackedByBlackIgnoringKing(p, f, r))
        << Describe(p) << " " << t;
}

bool IsOwnKingAttacked(const TChessboard& p)
{
    return p.IsWhiteToMove() ? IsSquareAttackedByBlack(p, p.m_nWhiteKingFile, p.m_nWhiteKingRank)
                             : IsSquareAttackedByWhite(p, p.m_nBlackKingFile, p.m_nBlackKingRank);
}

// From-squares of the legal moves of the side to move onto the target, king
// moves and en-passant captures left out.
std::set<int> LegalMovers(TChessboard& p, int target)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    const int king = p.IsWhiteToMove() ? p.WhiteKingSquare() : p.BlackKingSquare();
    std::set<int> result;
    for (int i = 0; i < n; ++i) {
        const TMove& m = moves[i];
        if (m.m_nTo != target || m.m_nFrom == king)
            continue;
        const bool enPassant = PieceKind(p.m_Squares[m.m_nFrom]) == KIND_PAWN && p.m_Squares[target] == 0 &&
                               SquareFile(m.m_nFrom) != SquareFile(target);
        if (!enPassant)
            result.insert(m.m_nFrom);
    }
    return result;
}

// Captures: an enemy knight is placed on an empty target (skipped when it
// would give check); the side to move is not in check.
void CheckCapturesAndReaches(const TChessboard& position, int t)
{
    const bool white = position.IsWhiteToMove();
    const uint8_t code = position.m_Squares[t];
    const int f = SquareFile(t), r = SquareRank(t);
    const uint8_t own = white ? WHITE : BLACK;
    if ((code & 0xC0) == own || PieceKind(code) == KIND_KING)
        return;
    if (code == 0) {
        // Reaches onto the empty square.
        TChessboard p = position;
        int8_t pairs[2 * MAX_REACHING_PIECES];
        const int n = white ? ListUnpinnedWhitePiecesMovingToSquare(p, f, r, pairs)
                            : ListUnpinnedBlackPiecesMovingToSquare(p, f, r, pairs);
        ASSERT_EQ(PairSquares(pairs, n).size(), static_cast<size_t>(n)) << Describe(p) << " " << t;
        ASSERT_EQ(PairSquares(pairs, n), LegalMovers(p, t)) << Describe(p) << " reach " << t;
        if (!white) {
            int8_t pair[2] = {99, 99};
            const bool found = FindUnpinnedBlackPieceMovingToSquare(p, f, r, pair);
            ASSERT_EQ(found, n > 0);
            if (found)
                ASSERT_TRUE(pair[0] == pairs[0] && pair[1] == pairs[1]) << Describe(p) << " " << t;
            else
                ASSERT_EQ(pair[0], 99);
        }
    }
    TChessboard p = position;
    if (code == 0) {
        p.m_Squares[t] = white ? BN : WN;
        ++(white ? p.m_nBlackKnights : p.m_nWhiteKnights);
        if (IsOwnKingAttacked(p))
            return;
    }
    uint8_t entries[MAX_ATTACKERS];
    const int n = white ? ListDirectUnpinnedWhiteAttackersExceptKing(p, f, r, entries)
                        : ListDirectUnpinnedBlackAttackersExceptKing(p, f, r, entries);
    ASSERT_EQ(Squares(entries, n).size(), static_cast<size_t>(n)) << Describe(p) << " " << t;
    ASSERT_EQ(Squares(entries, n), LegalMovers(p, t)) << Describe(p) << " capture " << t;
    // The lists with batteries hold the same direct entries.
    const int m = white ? ListUnpinnedWhiteAttackersExceptKing(p, f, r, entries)
                        : ListUnpinnedBlackAttackersExceptKing(p, f, r, entries);
    ASSERT_EQ(Squares(entries, m), LegalMovers(p, t)) << Describe(p) << " capture " << t;
}

// Every move written is legal, and afterwards White attacks the target or,
// for a line piece that can reach it, stands on it.
void CheckWhiteAttackingMoves(TChessboard& p, int t)
{
    TMove moves[WHITE_ATTACKING_MOVES_CAPACITY];
    const int n = GenerateWhiteMovesAttackingSquare(p, SquareFile(t), SquareRank(t), moves);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        ASSERT_NE(MakeWhiteMoveForAnalysis(*next, &move), MOVE_REFUSED)
            << Describe(p) << " target " << t << " move " << int(moves[i].m_nFrom) << "-" << int(moves[i].m_nTo);
        const bool occupies = moves[i].m_nTo == t && (p.m_Squares[moves[i].m_nFrom] & KIND_BISHOP);
        ASSERT_TRUE(occupies || IsSquareAttackedByWhite(*next, SquareFile(t), SquareRank(t)))
            << Describe(p) << " target " << t << " move " << int(moves[i].m_nFrom) << "-" << int(moves[i].m_nTo);
    }
}

TEST(AttackListsDifferential, RandomPositionsAgainstLegalMoves)
{
    const std::vector<std::string> fens = PerftFens();
    ASSERT_FALSE(fens.empty());
    std::mt19937 random(20240611);
    constexpr int kPositions = 10000;
    constexpr int kWalk = 80;
    int tested = 0;
    while (tested < kPositions) {
        TRootPosition root(fens[random() % fens.size()], kWalk);
        TChessboard* p = &root.Board();
        for (int ply = 0; ply < kWalk && tested < kPositions; ++ply) {
            for (int t = 0; t < 64; ++t)
                CheckFinders(*p, t);
            if (!IsOwnKingAttacked(*p)) {
                for (int t = 0; t < 64; ++t)
                    CheckCapturesAndReaches(*p, t);
            }
            if (p->IsWhiteToMove()) {
                ASSERT_EQ(p->m_nWhiteKingChecker >= 0, IsOwnKingAttacked(*p)) << Describe(*p);
                for (int t = 0; t < 64; ++t)
                    CheckWhiteAttackingMoves(*p, t);
            }
            if (::testing::Test::HasFatalFailure())
                return;
            ++tested;
            TMove moves[MAX_MOVES];
            const int n = GenerateLegalMoves(*p, moves, MAX_MOVES);
            if (n == 0)
                break;
            TChessboard* next = CopyToNextPly(*p);
            TMove move = moves[random() % n];
            const uint8_t made = next->IsWhiteToMove() ? MakeWhiteMoveForAnalysis(*next, &move)
                                                        : MakeBlackMoveForAnalysis(*next, &move, 0);
            ASSERT_NE(made, MOVE_REFUSED);
            p = next;
        }
    }
    EXPECT_EQ(tested, kPositions);
}

}  // namespace
