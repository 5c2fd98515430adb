#include "engine/forced_mate/promotion_line_tests.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/forced_mate/board_rules.h"

namespace {

constexpr uint8_t PROMOTION_GAIN = 8;
constexpr uint8_t SQUARE_BITS = 0x3F;

int Value(uint8_t code) { return PieceValueTable[PieceKind(code)]; }

// A black pawn's promotion: what the new queen is worth to Black once White
// has had its say on the square. White's capturers and Black's retakers are
// counted with the pawn lifted, so that men behind it join in.
void TestBlackPromotionMove(TChessboard& p, uint8_t* out, int from, int to)
{
    const int checker = p.m_nBlackKingChecker;
    if (checker >= 0 && checker != to)
        return;
    const uint8_t target = p.m_Squares[to];
    const bool push = SquareFile(from) == SquareFile(to);
    if (push ? target != 0 : !IsWhitePiece(target) || PieceKind(target) == KIND_KING)
        return;
    if (!IsFreeOfBlackPin(p, from, to))
        return;
    const uint8_t pawn = p.m_Squares[from];
    p.m_Squares[from] = 0;
    const int tf = SquareFile(to), tr = SquareRank(to);
    uint8_t attackers[32], defenders[32];
    const int a = ListDirectUnpinnedWhiteAttackers(p, tf, tr, attackers);
    int d = ListUnpinnedBlackAttackersExceptKing(p, tf, tr, defenders);
    p.m_Squares[from] = pawn;
    if (KingDistance(p.BlackKingSquare(), to) == 1)
        ++d;
    int cheapest = 0;
    for (int i = 0; i < a; ++i) {
        const int v = Value(p.m_Squares[attackers[i] & SQUARE_BITS]);
        if (i == 0 || v < cheapest)
            cheapest = v;
    }
    if (a == 0) {
        out[1] = PROMOTION_GAIN;
    } else if (a == 1 && p.m_Squares[attackers[0] & SQUARE_BITS] == WK) {
        // The king may take only an unguarded queen.
        if (d == 0)
            return;
        out[1] = PROMOTION_GAIN;
    } else if (d == 0 || d < a) {
        // White keeps the last word on the square: the queen is lost.
        return;
    } else {
        // Black retakes the cheapest capturer for the pawn spent.
        out[1] = static_cast<uint8_t>(cheapest - 1);
    }
    out[0] = 1;
}

}  // namespace

void TestMoveAlongKingLine(TChessboard& p, uint8_t* out, int pawnFile, int pawnRank, int targetFile, int targetRank)
{
    out[0] = 0;
    out[1] = 0;
    const int from = MakeSquare(pawnFile, pawnRank), to = MakeSquare(targetFile, targetRank);
    if ((p.m_Squares[from] & 0xDF) == BP) {
        TestBlackPromotionMove(p, out, from, to);
        return;
    }
    if (p.m_Squares[from] != WP || p.m_nWhiteKingChecker >= 0)
        return;
    const uint8_t target = p.m_Squares[to];
    const bool push = targetFile == pawnFile;
    if (push ? target != 0 : !IsBlackPiece(target) || PieceKind(target) == KIND_KING)
        return;
    if (!IsWhiteMoveSafeFromPin(p, from, to))
        return;
    p.m_Squares[from] = 0;
    const bool guarded = IsSquareAttackedByBlack(p, targetFile, targetRank);
    p.m_Squares[from] = WP;
    if (guarded)
        return;
    out[0] = 1;
    out[1] = PROMOTION_GAIN;
}
