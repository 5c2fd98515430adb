#include "engine/predicates/safe_directions.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/position_services.h"

namespace {

// What differs between the rook and the queen: the heavy white piece whose
// exchange is even, and the white men worth taking at once on a neighbour.
struct TForm {
    bool m_bQueen;

    bool IsHeavy(uint8_t code) const { return m_bQueen ? code == WQ : (code == WR || code == WQ); }
    bool TakesAtOnce(uint8_t code) const { return m_bQueen ? code == WQ : (code == WR || code == WQ || code == WN); }
};

// The piece may stand on the square: White does not attack it, or Black
// guards it and White's cheapest attacker is the heavy piece of the form.
bool IsSafe(const TChessboard& p, int square, const TForm& form)
{
    const int f = SquareFile(square), r = SquareRank(square);
    if (!IsSquareAttackedByWhite(p, f, r))
        return true;
    return IsSquareAttackedByBlackIgnoringKing(p, f, r) && form.IsHeavy(CheapestWhiteAttackerValue(p, f, r));
}

// One direction from the square: 1 when it offers the piece a move without
// loss. `nested` judges the neighbour alone, without its own neighbours.
int DirectionCounts(TChessboard& p, int square, int df, int dr, const TForm& form, bool nested)
{
    int f = SquareFile(square) + df, r = SquareRank(square) + dr;
    if (!IsOnBoard(f, r))
        return 0;
    const int next = MakeSquare(f, r);
    const uint8_t code = p.m_Squares[next];
    if (IsBlackPiece(code))
        return 0;
    // 1. A safe neighbour with somewhere to go on from it.
    if (IsSafe(p, next, form) && (nested || CountSafeSquaresAroundSquare(p, next, -df, -dr, form.m_bQueen) > 0))
        return 1;
    // 2. A white man worth taking whatever follows.
    if (form.TakesAtOnce(code))
        return 1;
    // 3. Another white man that White keeps or Black cannot hold.
    if (code) {
        if (CanWhitePawnCaptureOn(p, f, r))
            return 0;
        uint8_t defenders[MAX_ATTACKERS];
        if (IsSquareAttackedByWhite(p, f, r) && !ListDirectUnpinnedBlackAttackers(p, f, r, defenders))
            return 0;
    }
    // 4. Further along the ray.
    for (f += df, r += dr; IsOnBoard(f, r); f += df, r += dr) {
        const int s = MakeSquare(f, r);
        const uint8_t there = p.m_Squares[s];
        if (IsBlackPiece(there))
            return 0;
        if (form.IsHeavy(there) || IsSafe(p, s, form))
            return 1;
        if (there)
            return !form.m_bQueen && there == WN ? 1 : 0;
    }
    return 0;
}

int CountDirections(TChessboard& p, int square, int skipFile, int skipRank, const TForm& form, bool nested)
{
    int n = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if ((!df && !dr) || (df == skipFile && dr == skipRank) || (!form.m_bQueen && df && dr))
                continue;
            n += DirectionCounts(p, square, df, dr, form, nested);
        }
    return n;
}

}  // namespace

uint8_t CheapestWhiteAttackerValue(const TChessboard& p, int file, int rank)
{
    uint8_t attackers[MAX_ATTACKERS];
    const int n = ListDirectUnpinnedWhiteAttackersExceptKing(p, file, rank, attackers);
    uint8_t best = 0;
    for (int i = 0; i < n; ++i) {
        const uint8_t code = p.m_Squares[attackers[i] & ATTACKER_SQUARE_MASK];
        if (!best || PieceValueTable[PieceKind(code)] < PieceValueTable[PieceKind(best)])
            best = code;
    }
    return best;
}

int CountSafeSquaresAroundSquare(TChessboard& p, int square, int skipFile, int skipRank, bool queen)
{
    return CountDirections(p, square, skipFile, skipRank, TForm{queen}, true);
}

int CountSafeRookDirections(TChessboard& p, int square)
{
    const TScopedLift lift(p, square);
    return CountDirections(p, square, 0, 0, TForm{false}, false);
}

int CountSafeQueenDirections(TChessboard& p, int square)
{
    const TScopedLift lift(p, square);
    return CountDirections(p, square, 0, 0, TForm{true}, false);
}
