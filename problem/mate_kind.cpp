#include "problem/mate_kind.h"

#include <cstdlib>
#include <set>

namespace {

constexpr int Straight[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int Diagonal[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

bool OnBoard(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// The White men that attack the square directly, on squares where the black
// king has been lifted off (so lines run through its square).
std::set<int> DirectWhiteAttackers(const uint8_t* sq, int target)
{
    std::set<int> attackers;
    const int tf = SquareFile(target), tr = SquareRank(target);
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = sq[s];
        if (!IsWhitePiece(code) || s == target)
            continue;
        const int df = tf - SquareFile(s), dr = tr - SquareRank(s);
        const int adf = std::abs(df), adr = std::abs(dr);
        bool attacks = false;
        switch (PieceKind(code)) {
        case KIND_KING: attacks = adf <= 1 && adr <= 1; break;
        case KIND_PAWN: attacks = adf == 1 && dr == 1; break;
        case KIND_KNIGHT: attacks = (adf == 1 && adr == 2) || (adf == 2 && adr == 1); break;
        default: {
            const uint8_t kind = PieceKind(code);
            const bool straight = (df == 0 || dr == 0) && (kind & KIND_ROOK) == KIND_ROOK;
            const bool diagonal = adf == adr && (kind & KIND_BISHOP) == KIND_BISHOP;
            if (!straight && !diagonal)
                break;
            const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
            int f = SquareFile(s) + sf, r = SquareRank(s) + sr;
            attacks = true;
            while (MakeSquare(f, r) != target) {
                if (sq[MakeSquare(f, r)] != 0) {
                    attacks = false;
                    break;
                }
                f += sf;
                r += sr;
            }
        }
        }
        if (attacks)
            attackers.insert(s);
    }
    return attackers;
}

// The line piece on square pins a black man against the black king: the
// first man from it toward the king is black, cannot move along that line,
// and nothing else stands between.
bool PinsAgainstBlackKing(const uint8_t* sq, int square, int king)
{
    const uint8_t kind = PieceKind(sq[square]);
    const int df = SquareFile(king) - SquareFile(square), dr = SquareRank(king) - SquareRank(square);
    const bool straight = df == 0 || dr == 0;
    const bool diagonal = std::abs(df) == std::abs(dr);
    if ((straight && (kind & KIND_ROOK) != KIND_ROOK) || (diagonal && (kind & KIND_BISHOP) != KIND_BISHOP) ||
        (!straight && !diagonal))
        return false;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    int f = SquareFile(square) + sf, r = SquareRank(square) + sr;
    int pinned = -1;
    while (MakeSquare(f, r) != king) {
        const uint8_t code = sq[MakeSquare(f, r)];
        if (code != 0) {
            if (pinned >= 0 || !IsBlackPiece(code))
                return false;
            pinned = MakeSquare(f, r);
        }
        f += sf;
        r += sr;
    }
    if (pinned < 0)
        return false;
    const uint8_t pinnedKind = PieceKind(sq[pinned]);
    const uint8_t alongLine = straight ? KIND_ROOK : KIND_BISHOP;
    return (pinnedKind & alongLine) != alongLine || pinnedKind == KIND_KNIGHT;
}

}  // namespace

uint8_t ClassifyMateKind(const TChessboard& position)
{
    uint8_t sq[64];
    for (int s = 0; s < 64; ++s)
        sq[s] = position.m_Squares[s];
    const int king = position.BlackKingSquare();
    sq[king] = 0;
    std::set<int> guards;
    int whiteMen = 0;
    for (int s = 0; s < 64; ++s)
        whiteMen += IsWhitePiece(sq[s]) ? 1 : 0;
    const int kf = SquareFile(king), kr = SquareRank(king);
    for (int df = -1; df <= 1; ++df) {
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = kf + df, r = kr + dr;
            if (!OnBoard(f, r))
                continue;
            const int s = MakeSquare(f, r);
            if (s != king && IsBlackPiece(sq[s]))
                continue;
            const std::set<int> attackers = DirectWhiteAttackers(sq, s);
            // A square of the field covered twice (double check included):
            // not a pure mate.
            if (attackers.size() > 1)
                return 0;
            guards.insert(attackers.begin(), attackers.end());
        }
    }
    if (static_cast<int>(guards.size()) == whiteMen)
        return 2;
    // Every other White man must pin a black defender against the king.
    for (int s = 0; s < 64; ++s)
        if (IsWhitePiece(sq[s]) && !guards.count(s) && !PinsAgainstBlackKing(sq, s, king))
            return 1;
    return 2;
}
