#include "engine/predicates/capture_gains.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/white_capture_lists.h"

namespace {

int ValueOf(uint8_t code) { return PieceValueTable[PieceKind(code)]; }

// The winning-capture rule on (file, rank). With liftSingle, a lone
// attacker is taken off for the defence test, so that a black line piece
// behind it counts as a defender. Answers the capturer's square or 255.
uint8_t WinningCapturer(TChessboard& p, int file, int rank, int excluded, bool liftSingle)
{
    const int target = MakeSquare(file, rank);
    // 1. White's attackers, only the rooks while the rook sweep is on.
    uint8_t attackers[MAX_ATTACKERS];
    uint8_t count = ListWhiteAttackersOfSquare(p, file, rank, attackers);
    if (p.m_nHeuristics & SH_SWEEPINGWHITEROOK)
        KeepWhiteRookEntries(p, attackers, &count);
    if (count == 0)
        return NoSquare;
    // 2. The cheapest direct, free attacker; the first among equals.
    int best = 99;
    int capturer = -1;
    for (uint8_t i = 0; i < count; ++i) {
        if (attackers[i] >= 64 || attackers[i] == excluded)
            continue;
        const int value = ValueOf(p.m_Squares[attackers[i]]);
        if (value < best) {
            best = value;
            capturer = attackers[i];
        }
    }
    if (capturer < 0)
        return NoSquare;
    // 3. The victim is worth more than the capturer.
    if (ValueOf(p.m_Squares[target]) > best)
        return static_cast<uint8_t>(capturer);
    // 4. Otherwise only a capture nothing takes back wins; the black king
    // counts as a defender against a lone attacker only.
    const int single = count == 1 ? attackers[0] & ATTACKER_SQUARE_MASK : -1;
    uint8_t saved = 0;
    if (liftSingle && single >= 0) {
        saved = p.m_Squares[single];
        p.m_Squares[single] = 0;
    }
    uint8_t defender;
    const bool defended = FindUnpinnedBlackAttackerExceptKing(p, file, rank, &defender);
    if (liftSingle && single >= 0)
        p.m_Squares[single] = saved;
    if (defended)
        return NoSquare;
    if (count == 1 && KingDistance(p.BlackKingSquare(), target) <= 1)
        return NoSquare;
    return static_cast<uint8_t>(capturer);
}

}  // namespace

void KeepWhiteRookEntries(const TChessboard& p, uint8_t* attackers, uint8_t* count)
{
    int kept = 0;
    for (int i = 0; i < *count; ++i)
        if (p.m_Squares[attackers[i] & ATTACKER_SQUARE_MASK] == WR)
            attackers[kept++] = attackers[i];
    *count = static_cast<uint8_t>(kept);
}

uint8_t FindWinningWhiteCapturer(const TChessboard& position, int file, int rank, int excluded)
{
    // Nothing is lifted here, so the board is only read.
    TChessboard& p = const_cast<TChessboard&>(position);
    return WinningCapturer(p, file, rank, excluded, false);
}

uint8_t FindBestTargetOfWhitePiece(TChessboard& p, int square)
{
    TMove captures[MAX_MOVES];
    int n = 0;
    const int file = SquareFile(square), rank = SquareRank(square);
    // 1. The piece's captures by its kind.
    switch (p.m_Squares[square]) {
    case WK: n = GenerateWhiteKingCaptures(p, file, rank, captures); break;
    case WP: n = GenerateWhitePawnCaptures(p, file, rank, captures, MAX_MOVES); break;
    case WB: n = GenerateWhiteDiagonalCaptures(p, square, captures, MAX_MOVES); break;
    case WR: n = GenerateWhiteLineCaptures(p, square, captures, MAX_MOVES); break;
    case WQ:
        n = GenerateWhiteLineCaptures(p, square, captures, MAX_MOVES);
        n += GenerateWhiteDiagonalCaptures(p, square, captures + n, MAX_MOVES - n);
        break;
    case WN: n = GenerateWhiteKnightCaptures(p, file, rank, captures, MAX_MOVES); break;
    default: return NoSquare;
    }
    // 2. The targets White wins, as a whole and not only with this piece.
    TSmallByteSet won;
    won.Clear();
    for (int i = 0; i < n; ++i) {
        const int t = captures[i].m_nTo;
        if (p.m_Squares[t] == BK || won.Contains(static_cast<uint8_t>(t)))
            continue;
        if (WinningCapturer(p, SquareFile(t), SquareRank(t), NoSquare, true) != NoSquare)
            won.Add(static_cast<uint8_t>(t));
    }
    // 3. The most valuable of them, the first among equals.
    int best = -1;
    uint8_t result = NoSquare;
    for (int i = 0; i < won.m_nCount; ++i) {
        const int value = ValueOf(p.m_Squares[won.m_Members[i]]);
        if (value > best) {
            best = value;
            result = won.m_Members[i];
        }
    }
    return result;
}

uint8_t IsSquareHeldAfterMove(TChessboard& p, int file, int rank, int from, int to)
{
    // A pawn reaching the last rank stays a pawn for this test.
    TScopedMove move(p, from, to, KIND_PAWN);
    return WinningCapturer(p, file, rank, NoSquare, true) != NoSquare ? 1 : 0;
}
