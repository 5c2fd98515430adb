#include "engine/predicates/hemmed_pieces.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/line_geometry.h"

namespace {

bool Blocks(const TChessboard& p, int f, int r, bool kingBlocks)
{
    const uint8_t code = p.m_Squares[MakeSquare(f, r)];
    return IsWhitePiece(code) && (kingBlocks || code != WK);
}

// A free diagonal neighbour on the edge beside the black king that no other
// white man covers: the king would take the piece there, so it does not
// count as a way out.
bool IsKingTrapSquare(TChessboard& p, int square, int df, int dr)
{
    const int f = SquareFile(square) + df, r = SquareRank(square) + dr;
    const bool edge = (df < 0 ? f == 0 : f == 7) || (dr < 0 ? r == 0 : r == 7);
    if (!edge || KingDistance(MakeSquare(f, r), p.BlackKingSquare()) != 1)
        return false;
    const TScopedLift lift(p, square);
    return !IsSquareAttackedByWhite(p, f, r);
}

bool IsHemmedIn(TChessboard& p, int square, bool kingBlocks)
{
    const uint8_t code = p.m_Squares[square];
    const int f = SquareFile(square), r = SquareRank(square);
    if (code == WN) {
        static constexpr int Jumps[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
        for (const auto& j : Jumps)
            if (IsOnBoard(f + j[0], r + j[1]) && !Blocks(p, f + j[0], r + j[1], kingBlocks))
                return false;
        return true;
    }
    if (IsWhiteRookOrQueen(code)) {
        static constexpr int Steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& d : Steps)
            if (IsOnBoard(f + d[0], r + d[1]) && !Blocks(p, f + d[0], r + d[1], kingBlocks))
                return false;
    }
    if (IsWhiteBishopOrQueen(code)) {
        for (int df : {-1, 1})
            for (int dr : {-1, 1})
                if (IsOnBoard(f + df, r + dr) && !Blocks(p, f + df, r + dr, kingBlocks) &&
                    !IsKingTrapSquare(p, square, df, dr))
                    return false;
    }
    return true;
}

// A pinned piece on s still acts on a when a lies on the line through s and
// its own king, with the squares between s and a empty.
bool KeepsPinLine(const TChessboard& p, int s, int a)
{
    const int king = IsWhitePiece(p.m_Squares[s]) ? p.WhiteKingSquare() : p.BlackKingSquare();
    if (!AreSquaresOnLine(s, a) || !AreSquaresOnLine(s, king) || !IsLineClearBetween(p, s, a))
        return false;
    const int kf = SquareFile(king) - SquareFile(s), kr = SquareRank(king) - SquareRank(s);
    const int af = SquareFile(a) - SquareFile(s), ar = SquareRank(a) - SquareRank(s);
    return kf * ar == kr * af;
}

void AddOnce(TSmallByteSet& set, int square) { set.Add(static_cast<uint8_t>(square)); }

}  // namespace

bool IsWhitePieceHemmedIn(TChessboard& p, int square) { return IsHemmedIn(p, square, false); }

bool IsWhitePieceHemmedInByAny(TChessboard& p, int square) { return IsHemmedIn(p, square, true); }

uint8_t FindBlockingSquareInList(const TChessboard& p, int count, const uint8_t* attackers, int reference)
{
    uint8_t best = NoSquare;
    for (int i = 0; i < count; ++i) {
        const uint8_t entry = attackers[i];
        if (entry & ATTACKER_BATTERY)
            continue;
        const int s = entry & ATTACKER_SQUARE_MASK;
        if ((entry & ATTACKER_PINNED) && !(reference >= 0 && reference < 64 && KeepsPinLine(p, s, reference)))
            continue;
        if (best == NoSquare ||
            PieceValueTable[PieceKind(p.m_Squares[s])] < PieceValueTable[PieceKind(p.m_Squares[best])])
            best = static_cast<uint8_t>(s);
    }
    return best;
}

bool CanBlackHoldSquare(const TChessboard& p, int file, int rank, int holderFile, int holderRank, uint8_t* single,
                        TSmallByteSet& guards)
{
    const int holder = MakeSquare(holderFile, holderRank);
    uint8_t white[MAX_ATTACKERS];
    const int nWhite = ListWhiteAttackersOfSquare(p, file, rank, white);
    if (!nWhite)
        return true;
    const uint8_t guard = FindBlockingSquareInList(p, nWhite, white, holder);
    if (guard == NoSquare)
        return true;
    if (p.m_Squares[guard] == WP) {
        AddOnce(guards, guard);
        *single = 0;
        return false;
    }
    uint8_t black[MAX_ATTACKERS];
    const int nBlack = ListBlackAttackersOfSquare(p, file, rank, black);
    *single = nWhite == 1 ? 1 : 0;
    if (!nBlack) {
        AddOnce(guards, guard);
        return false;
    }
    if (nBlack == 1)
        return (black[0] & ATTACKER_SQUARE_MASK) != holder;
    return true;
}

bool HasBlackPieceFreeLine(const TChessboard& p, int file, int rank, int targetFile, int targetRank, bool anyPiece,
                           TSmallByteSet& guards)
{
    const TSmallByteSet saved = guards;
    const int target = MakeSquare(targetFile, targetRank);
    static constexpr int Steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& d : Steps) {
        for (int f = file + d[0], r = rank + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
            const int q = MakeSquare(f, r);
            const uint8_t code = p.m_Squares[q];
            if (IsBlackPiece(code))
                break;
            if (!code && KingDistance(q, target) <= 1)
                continue;
            const bool worth = anyPiece ? (IsWhitePiece(code) && code != WK && code != WP) : IsWhiteRookOrQueen(code);
            uint8_t single = 0;
            if (worth || CanBlackHoldSquare(p, f, r, targetFile, targetRank, &single, guards)) {
                guards = saved;
                return true;
            }
            if (code)
                break;
        }
    }
    return false;
}
