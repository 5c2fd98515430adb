#include "engine/predicates/moves_onto_square.h"

#include <initializer_list>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/predicates/boxed_figures.h"
#include "engine/predicates/line_geometry.h"

namespace {

constexpr uint8_t PromotionKinds[4] = {KIND_QUEEN, KIND_ROOK, KIND_BISHOP, KIND_KNIGHT};

// The white pawn that just stepped two squares past the (empty) square.
bool IsEnPassantSquare(const TChessboard& p, int square)
{
    return p.m_pParent && SquareRank(square) == 2 && !p.m_Squares[square] && p.m_Squares[square + 8] == WP &&
           p.m_LastMove.m_nFrom == square - 8 && p.m_LastMove.m_nTo == square + 8;
}

// The black king steps onto the square when it is next to it and White does
// not hold the square once the king has left its own.
int WriteKingStep(TChessboard& p, int square, bool testSafety, TMove* out)
{
    const int king = p.BlackKingSquare();
    if (KingDistance(king, square) != 1)
        return 0;
    if (testSafety) {
        p.m_Squares[king] = 0;
        const bool held = IsSquareAttackedByWhite(p, SquareFile(square), SquareRank(square));
        p.m_Squares[king] = BK;
        if (held)
            return 0;
    }
    out[0] = MakeMove(king, square);
    return 1;
}

// A pawn move onto the first rank is written as its four promotions.
int WritePawnMove(int from, int to, TMove* out)
{
    if (to >= 8) {
        out[0] = MakeMove(from, to);
        return 1;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = MakeMove(from, to, PromotionKinds[i]);
    return 4;
}

// Steps 2 to 6 of the lists: every black man that can go to the square,
// pins tested only when `legal`.
int ListMovesOntoSquare(TChessboard& p, int square, bool legal, bool epOnly, TMove* out)
{
    const int pf = SquareFile(square), pr = SquareRank(square);
    auto pinLegal = [&](int from) { return !legal || IsBlackMoveSafeFromPin(p, from, square); };
    int n = 0;
    if (!epOnly) {
        if (p.m_nBlackKnights) {
            const TKnightJumps& jumps = KnightJumpTable[square];
            for (int i = 0; i < jumps.m_nCount; ++i) {
                const int from = square + jumps.m_Offsets[i];
                if (p.m_Squares[from] == BN && pinLegal(from))
                    out[n++] = MakeMove(from, square);
            }
        }
        static constexpr int Diagonals[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        static constexpr int Straights[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        auto scan = [&](const int (&steps)[4][2], uint8_t kind) {
            for (const auto& step : steps) {
                int f = pf + step[0], r = pr + step[1];
                while (IsOnBoard(f, r) && !p.m_Squares[MakeSquare(f, r)]) {
                    f += step[0];
                    r += step[1];
                }
                if (!IsOnBoard(f, r))
                    continue;
                const int from = MakeSquare(f, r);
                const uint8_t code = p.m_Squares[from];
                if ((code == BQ || code == (BLACK | kind)) && pinLegal(from))
                    out[n++] = MakeMove(from, square);
            }
        };
        if (p.m_nBlackBishops || p.m_nBlackQueens)
            scan(Diagonals, KIND_BISHOP);
        if (p.m_nBlackRooks || p.m_nBlackQueens)
            scan(Straights, KIND_ROOK);
    }
    if (square <= 47 && p.m_nBlackPawns) {
        const bool empty = !p.m_Squares[square];
        if (!epOnly && empty && p.m_Squares[square + 8] == BP && pinLegal(square + 8))
            n += WritePawnMove(square + 8, square, out + n);
        if (!epOnly && empty && pr == 4 && !p.m_Squares[square + 8] && p.m_Squares[square + 16] == BP &&
            pinLegal(square + 16))
            out[n++] = MakeMove(square + 16, square);
        if (IsEnPassantSquare(p, square)) {
            for (int df : {-1, 1}) {
                const int from = square + 8 + df;
                if (pf + df < 0 || pf + df > 7 || p.m_Squares[from] != BP)
                    continue;
                if (!legal ||
                    !IsPinnedAgainstBlackKingWithSquareVacated(p, pf + df, 3, pf, pr, square + 8))
                    out[n++] = MakeMove(from, square);
            }
        }
        if (!epOnly && IsWhitePiece(p.m_Squares[square]))
            for (int df : {-1, 1}) {
                const int from = square + 8 + df;
                if (pf + df >= 0 && pf + df <= 7 && p.m_Squares[from] == BP && pinLegal(from))
                    n += WritePawnMove(from, square, out + n);
            }
    }
    return n + WriteKingStep(p, square, legal, out + n);
}

int ListBlackMovesOntoSquare(TChessboard& p, int square, bool legal, TMove* out)
{
    const uint8_t target = p.m_Squares[square];
    if (IsBlackPiece(target) || target == WK)
        return 0;
    const int checker = p.m_nBlackKingChecker;
    if (checker >= 0 && checker != square) {
        const int king = p.BlackKingSquare();
        if (checker < 64 && IsSquareBetween(square, king, checker))
            return ListMovesOntoSquare(p, square, legal, false, out);
        // Taking the checking pawn en passant also meets the check.
        if (checker < 64 && checker == square + 8 && IsEnPassantSquare(p, square))
            return ListMovesOntoSquare(p, square, legal, true, out);
        return WriteKingStep(p, square, legal, out);
    }
    return ListMovesOntoSquare(p, square, legal, false, out);
}

template <bool White>
int GenerateCapturesExceptKing(const TChessboard& p, int square, TMove* out)
{
    const int checker = White ? p.m_nWhiteKingChecker : p.m_nBlackKingChecker;
    if (checker >= 0 && checker != square)
        return 0;
    uint8_t attackers[MAX_ATTACKERS];
    const int file = SquareFile(square), rank = SquareRank(square);
    const int count = White ? ListDirectUnpinnedWhiteAttackersExceptKing(p, file, rank, attackers)
                            : ListDirectUnpinnedBlackAttackersExceptKing(p, file, rank, attackers);
    const int lastRank = White ? 7 : 0;
    for (int i = 0; i < count; ++i) {
        const int from = attackers[i] & ATTACKER_SQUARE_MASK;
        const bool promotes = PieceKind(p.m_Squares[from]) == KIND_PAWN && rank == lastRank;
        out[i] = MakeMove(from, square, promotes ? KIND_KNIGHT : 0);
    }
    return count;
}

}  // namespace

int ListLegalBlackCapturersOfSquare(TChessboard& p, int square, TMove* out)
{
    return ListBlackMovesOntoSquare(p, square, true, out);
}

int ListPseudoLegalBlackMovesOntoSquare(TChessboard& p, int square, TMove* out)
{
    return ListBlackMovesOntoSquare(p, square, false, out);
}

int GenerateLegalBlackCapturesOnSquareExceptKing(const TChessboard& p, int square, TMove* out)
{
    return GenerateCapturesExceptKing<false>(p, square, out);
}

int GenerateLegalWhiteCapturesOnSquareExceptKing(const TChessboard& p, int square, TMove* out)
{
    return GenerateCapturesExceptKing<true>(p, square, out);
}
