#include "engine/forced_mate/promotion_line_tests.h"

#include <algorithm>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/forced_mate/board_rules.h"

namespace {

constexpr uint8_t PROMOTION_GAIN = 8;
constexpr uint8_t SQUARE_BITS = 0x3F;

int Value(uint8_t code) { return PieceValueTable[PieceKind(code)]; }

// What White wins on a square holding a black piece worth `onSquare` when
// the sides take there in turn with their cheapest men (the values given in
// ascending order, a king last and only onto a square the other side no
// longer covers), each side free to stop: the swap-off estimate.
int WhiteExchangeGain(int onSquare, const int* white, int whites, const int* black, int blacks)
{
    constexpr int KING_VALUE = 100;
    int gains[34];
    int depth = 0, wi = 0, bi = 0;
    bool whiteTakes = true;
    for (;;) {
        const int* mine = whiteTakes ? white : black;
        int& next = whiteTakes ? wi : bi;
        const int count = whiteTakes ? whites : blacks, others = whiteTakes ? blacks - bi : whites - wi;
        if (next >= count || (mine[next] == KING_VALUE && others > 0))
            break;
        gains[depth] = depth == 0 ? onSquare : onSquare - gains[depth - 1];
        onSquare = mine[next++];
        ++depth;
        whiteTakes = !whiteTakes;
    }
    for (int k = depth - 1; k > 0; --k)
        gains[k - 1] = -std::max(-gains[k - 1], gains[k]);
    return depth == 0 ? 0 : std::max(0, gains[0]);
}

// The values of the men on the listed squares, ascending, a king last.
int SortedValues(const TChessboard& p, const uint8_t* squares, int n, bool king, int* values)
{
    for (int i = 0; i < n; ++i) {
        const uint8_t code = p.m_Squares[squares[i] & SQUARE_BITS];
        values[i] = PieceKind(code) == KIND_KING ? 100 : Value(code);
    }
    if (king)
        values[n++] = 100;
    std::sort(values, values + n);
    return n;
}

// A black pawn's promotion: what the new queen is worth to Black once White
// has had its say on the square. White's capturers and Black's retakers are
// counted with the pawn lifted, so that men behind it join in; the queen is
// lost (not usable) when White wins more than the promotion brings.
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
    const int d = ListUnpinnedBlackAttackersExceptKing(p, tf, tr, defenders);
    p.m_Squares[from] = pawn;
    int white[33], black[33];
    const int whites = SortedValues(p, attackers, a, false, white);
    const int blacks = SortedValues(p, defenders, d, KingDistance(p.BlackKingSquare(), to) == 1, black);
    const int gain = PROMOTION_GAIN - WhiteExchangeGain(PieceValueTable[KIND_QUEEN], white, whites, black, blacks);
    if (gain < 0)
        return;
    out[0] = 1;
    out[1] = static_cast<uint8_t>(gain);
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
