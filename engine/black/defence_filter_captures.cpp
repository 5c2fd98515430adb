#include "engine/black/defence_filter_captures.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/forced_mate/board_rules.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/capture_gains.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/piece_values.h"
#include "engine/predicates/position_services.h"

namespace {

// Indexed by the low five bits of a piece code.
int KindWeight(int kind)
{
    switch (kind) {
    case KIND_KING: return 5;
    case KIND_PAWN: return 1;
    case KIND_BISHOP: return 2;
    case KIND_ROOK: return 3;
    case KIND_QUEEN: return 4;
    case KIND_KNIGHT: return 2;
    default: return 0;
    }
}

// A queen on the square would check the black king along an open line.
bool QueenThereChecks(const TChessboard& board, int square)
{
    const int king = board.BlackKingSquare();
    const int df = SquareFile(king) - SquareFile(square), dr = SquareRank(king) - SquareRank(square);
    if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)) || (df == 0 && dr == 0))
        return false;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    int f = SquareFile(square) + sf, r = SquareRank(square) + sr;
    while (MakeSquare(f, r) != king) {
        if (board.m_Squares[MakeSquare(f, r)])
            return false;
        f += sf;
        r += sr;
    }
    return true;
}

}  // namespace

int FilterPieceWeight(uint8_t code, bool upgrade)
{
    const int w = KindWeight(PieceKind(code));
    return upgrade && w == 2 ? 3 : w;
}

int FilterPieceValue(uint8_t code)
{
    return EnginePieceValue(code);
}

bool HasNoHeavyPieces(const TChessboard& p)
{
    return p.m_nWhiteQueens + p.m_nBlackQueens + p.m_nWhiteRooks + p.m_nBlackRooks == 0;
}

int FilterMaterial(const TChessboard& p, bool white)
{
    if (white)
        return 3 * (p.m_nWhiteKnights + p.m_nWhiteBishops) + 9 * p.m_nWhiteQueens + 5 * p.m_nWhiteRooks +
               p.m_nWhitePawns;
    return 3 * (p.m_nBlackKnights + p.m_nBlackBishops) + 9 * p.m_nBlackQueens + 5 * p.m_nBlackRooks +
           p.m_nBlackPawns;
}

bool CanWhiteTakeOnFilterSquare(TChessboard& board, int square)
{
    return CanWhiteCaptureWithChecker(board, square, board.m_nWhiteKingChecker);
}

bool CanBlackTakeOnFilterSquare(TChessboard& board, int square)
{
    return CanBlackCaptureWithChecker(board, square, board.m_nBlackKingChecker);
}

bool IsBlackPieceCoveredAgainstWhite(TChessboard& board, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    // 1. White's attackers; only rooks under the sweeping rook.
    uint8_t attackers[MAX_ATTACKERS + 1];
    uint8_t count = ListWhiteAttackersOfSquare(board, f, r, attackers);
    if (board.m_nHeuristics & SH_SWEEPINGWHITEROOK)
        KeepWhiteRookEntries(board, attackers, &count);
    // 2. Nobody to take.
    if (count == 0)
        return true;
    const uint8_t cheapest = LeastValuablePiece(board, count, attackers);
    if (cheapest >= 64)
        return true;
    // 3. A cheaper attacker wins the piece whatever defends it.
    if (FilterPieceValue(board.m_Squares[cheapest]) < FilterPieceValue(board.m_Squares[square]))
        return false;
    // 4. A defender that takes back.
    uint8_t defender;
    if (count == 1)
        return FindUnpinnedBlackAttackerWithVacatedSquare(board, f, r, &defender, cheapest) ||
               KingDistance(board.BlackKingSquare(), square) == 1;
    return FindUnpinnedBlackAttackerExceptKing(board, f, r, &defender);
}

bool CanWhitePawnPromoteSafely(TChessboard& board, int pawn, bool checking)
{
    const int file = SquareFile(pawn);
    int candidates[3];
    bool capture[3];
    int n = 0;
    // 1. In check: only the capture of a checker on the last rank.
    const int checker = board.m_nWhiteKingChecker;
    if (checker >= 0) {
        if (checker >= 56 && checker < 64 &&
            ((file > 0 && checker == pawn + 7) || (file < 7 && checker == pawn + 9))) {
            candidates[n] = checker;
            capture[n++] = true;
        }
    } else {
        // 2. Push, then the captures to the left and to the right.
        if (board.m_Squares[pawn + 8] == 0) {
            candidates[n] = pawn + 8;
            capture[n++] = false;
        }
        if (file > 0 && IsBlackPiece(board.m_Squares[pawn + 7])) {
            candidates[n] = pawn + 7;
            capture[n++] = true;
        }
        if (file < 7 && IsBlackPiece(board.m_Squares[pawn + 9])) {
            candidates[n] = pawn + 9;
            capture[n++] = true;
        }
    }
    // 3. Each candidate with the pawn lifted.
    for (int i = 0; i < n; ++i) {
        const int x = candidates[i];
        if (checking && !QueenThereChecks(board, x))
            continue;
        bool blackTakes;
        {
            TScopedLift lifted(board, pawn);
            blackTakes = CanBlackTakeOnFilterSquare(board, x);
            if (blackTakes && capture[i] && !checking && checker < 0 && CanWhitePawnCaptureOn(board, SquareFile(x), SquareRank(x))) {
                // The second white pawn that attacks x takes back: Black may
                // have a single taker at most.
                const int other = x == pawn + 7 ? pawn - 2 : pawn + 2;
                uint8_t takers[MAX_ATTACKERS + 1];
                int count;
                if (SquareRank(other) == SquareRank(pawn) && other >= 0 && board.m_Squares[other] == WP) {
                    TScopedLift second(board, other);
                    count = ListUnpinnedBlackAttackers(board, SquareFile(x), SquareRank(x), takers);
                } else {
                    count = ListUnpinnedBlackAttackers(board, SquareFile(x), SquareRank(x), takers);
                }
                if (count <= 1)
                    return true;
            }
        }
        if (blackTakes)
            continue;
        if (IsFreeOfWhitePin(board, pawn, x))
            return true;
    }
    return false;
}

uint8_t FindPromotingWhitePawn(TChessboard& board, bool checking)
{
    for (int s = 48; s < 56; ++s)
        if (board.m_Squares[s] == WP && CanWhitePawnPromoteSafely(board, s, checking))
            return static_cast<uint8_t>(s);
    return NoSquare;
}
