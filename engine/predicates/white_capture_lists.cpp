#include "engine/predicates/white_capture_lists.h"

#include "board/attack_lists.h"
#include "board/attacks.h"

uint8_t GenerateWhiteKingCaptures(const TChessboard& p, int file, int rank, TMove* out)
{
    static constexpr int Steps[8][2] = {{0, -1}, {-1, -1}, {1, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}};
    const int from = MakeSquare(file, rank);
    uint8_t n = 0;
    for (const auto& step : Steps) {
        const int f = file + step[0], r = rank + step[1];
        if (IsOnBoard(f, r) && IsBlackPiece(p.m_Squares[MakeSquare(f, r)]))
            out[n++] = MakeMove(from, MakeSquare(f, r));
    }
    return n;
}

uint8_t GenerateLegalWhiteCapturesOnSquare(TChessboard& p, int square, TMove* out)
{
    const int file = SquareFile(square), rank = SquareRank(square);
    const int king = p.WhiteKingSquare();
    // 1. A check from another square leaves only the king's own capture.
    if (p.m_nWhiteKingChecker >= 0 && p.m_nWhiteKingChecker != square) {
        if (KingDistance(king, square) != 1)
            return 0;
        p.m_Squares[king] = 0;
        const bool held = IsSquareAttackedByBlack(p, file, rank);
        p.m_Squares[king] = WK;
        if (held)
            return 0;
        out[0] = MakeMove(king, square);
        return 1;
    }
    // 2. The direct attackers whose pins allow the capture.
    uint8_t attackers[MAX_ATTACKERS];
    const uint8_t count = ListDirectUnpinnedWhiteAttackers(p, file, rank, attackers);
    for (uint8_t i = 0; i < count; ++i) {
        const int from = attackers[i] & ATTACKER_SQUARE_MASK;
        const bool knight = p.m_Squares[from] == WP && square >= 56;
        out[i] = MakeMove(from, square, knight ? KIND_KNIGHT : 0);
    }
    return count;
}
