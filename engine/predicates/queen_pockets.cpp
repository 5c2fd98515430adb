#include "engine/predicates/queen_pockets.h"

#include <algorithm>

#include "board/attack_lists.h"

namespace {

// On the board, holding no black piece but the king, and attacked by no
// white piece but (perhaps) the first white queen.
bool IsOpen(const TChessboard& p, int f, int r)
{
    if (!IsOnBoard(f, r))
        return false;
    const uint8_t code = p.m_Squares[MakeSquare(f, r)];
    if (IsBlackPiece(code) && code != BK)
        return false;
    uint8_t attackers[MAX_ATTACKERS];
    const int n = ListWhiteAttackersOfSquare(p, f, r, attackers);
    if (n == 0)
        return true;
    int queen = NoSquare;
    if (p.m_bTrackWhitePieces && p.m_nWhiteQueens > 0) {
        queen = p.m_nWhiteQueenSquare;
    } else {
        for (int s = 0; s < 64 && queen == NoSquare; ++s)
            if (p.m_Squares[s] == WQ)
                queen = s;
    }
    return n == 1 && (attackers[0] & 0x3F) == queen;
}

bool IsClosed(const TChessboard& p, int f, int r) { return !IsOpen(p, f, r); }

bool IsSafeTarget(const TChessboard& p, int s)
{
    uint8_t attacker;
    return s >= 0 && s < 64 && !FindBlackAttackerExceptKing(p, SquareFile(s), SquareRank(s), &attacker);
}

}  // namespace

bool IsQueenMatePocket(const TChessboard& p, int a, int b)
{
    if (!IsOpen(p, a, b))
        return false;
    const int x = MakeSquare(a, b);
    int direction = 0;   // h, 8k, 100 both files, 200 both ranks
    for (int h : {-1, 1}) {
        if (!IsOpen(p, a + h, b) || !IsClosed(p, a - h, b + 1) || !IsClosed(p, a - h, b - 1) ||
            !IsClosed(p, a, b + 1) || !IsClosed(p, a, b - 1))
            continue;
        const bool up = IsOpen(p, a + h, b + 1), down = IsOpen(p, a + h, b - 1);
        if (up != down) {
            direction = h;
            break;
        }
        if (!up) {
            direction = 100;
            break;
        }
    }
    for (int k = -1; k <= 1 && !direction; k += 2) {
        if (!IsOpen(p, a, b + k) || !IsClosed(p, a - 1, b - k) || !IsClosed(p, a + 1, b - k) ||
            !IsClosed(p, a - 1, b) || !IsClosed(p, a + 1, b))
            continue;
        const bool left = IsOpen(p, a - 1, b + k), right = IsOpen(p, a + 1, b + k);
        if (left != right)
            direction = 8 * k;
        else if (!left)
            direction = 200;
    }
    switch (direction) {
    case 0: return false;
    case 100:
        return (IsOnBoard(a - 2, b) && IsSafeTarget(p, x - 2)) || (IsOnBoard(a + 2, b) && IsSafeTarget(p, x + 2));
    case 200:
        return (IsOnBoard(a, b + 2) && IsSafeTarget(p, x + 16)) || (IsOnBoard(a, b - 2) && IsSafeTarget(p, x - 16));
    case -1:
    case 1: return IsOnBoard(a + 2 * direction, b) && IsSafeTarget(p, x + 2 * direction);
    default: return IsOnBoard(a, b + direction / 4) && IsSafeTarget(p, x + 2 * direction);
    }
}

int CompareSquaresByCentrality(uint8_t l, uint8_t r)
{
    auto corner = [](int s) { return s == 0 || s == 7 || s == 56 || s == 63; };
    if (corner(l))
        return corner(r) ? 0 : 1;
    if (corner(r))
        return -1;
    auto edge = [](int s) { return std::min(EdgeDistance(SquareFile(s)), EdgeDistance(SquareRank(s))); };
    return edge(r) - edge(l);
}

uint32_t PackSquaresOfPredicate(const TChessboard& p)
{
    uint8_t pockets[64];
    int n = 0;
    for (int f = 0; f < 8; ++f)
        for (int r = 0; r < 8; ++r)
            if (IsQueenMatePocket(p, f, r))
                pockets[n++] = static_cast<uint8_t>(MakeSquare(f, r));
    if (n == 0)
        return 0xFF;
    std::stable_sort(pockets, pockets + n, [](uint8_t l, uint8_t r) { return CompareSquaresByCentrality(l, r) < 0; });
    const int kept = std::min(n, 4);
    uint32_t packed = 0;
    for (int i = 0; i < kept; ++i)
        packed = (packed << 8) | pockets[i];
    if (kept < 4)
        packed |= 0xFFu << (8 * kept);
    return packed;
}

bool IsPackedSquareFarFromWhiteKing(const TChessboard& p, uint32_t packed)
{
    if (packed == 0xFF)
        return false;
    for (int i = 0; i < 4; ++i) {
        const uint8_t s = static_cast<uint8_t>(packed >> (8 * i));
        if (s == 0xFF)
            return false;
        if (KingDistance(s, p.WhiteKingSquare()) > 2)
            return true;
    }
    return false;
}

bool IsProtectedByBlackPieceChain(const TChessboard& p, int file, int rank)
{
    uint8_t attackers[MAX_ATTACKERS];
    const int n = ListDirectUnpinnedBlackAttackersExceptKing(p, file, rank, attackers);
    for (int i = 0; i < n; ++i) {
        const int s = attackers[i] & 0x3F;
        // A pawn protects from the rank above: the chain ends at the top.
        if ((p.m_Squares[s] & 0xDF) != BP || IsProtectedByBlackPieceChain(p, SquareFile(s), SquareRank(s)))
            return true;
    }
    return false;
}

void PartitionSquaresByBlackPawnSupport(const TChessboard& p, uint8_t* blocked, uint8_t& blockedCount,
                                        uint8_t* unsupported, uint8_t& unsupportedCount)
{
    blockedCount = unsupportedCount = 0;
    auto inBlocked = [&](int s) { return std::find(blocked, blocked + blockedCount, s) != blocked + blockedCount; };
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!code || code == WQ || code == BK)
            continue;
        if (IsWhitePiece(code) || PieceKind(code) != KIND_PAWN) {
            blocked[blockedCount++] = static_cast<uint8_t>(s);
            continue;
        }
        // A black pawn: its file below it down to the second rank is blocked.
        bool closed = true;
        for (int below = s - 8; below >= 8 && closed; below -= 8)
            closed = inBlocked(below);
        if (!closed)
            continue;
        blocked[blockedCount++] = static_cast<uint8_t>(s);
        bool supported = IsProtectedByBlackPieceChain(p, SquareFile(s), SquareRank(s));
        if (!supported && s + 8 < 64 && (p.m_Squares[s + 8] & 0xDF) == BP) {
            uint8_t defenders[MAX_ATTACKERS];
            const int n = ListDirectBlackAttackers(p, SquareFile(s + 8), SquareRank(s + 8), defenders);
            for (int i = 0; i < n && !supported; ++i)
                supported = PieceKind(p.m_Squares[defenders[i] & 0x3F]) >= KIND_BISHOP;
        }
        if (!supported)
            unsupported[unsupportedCount++] = static_cast<uint8_t>(s);
    }
}
