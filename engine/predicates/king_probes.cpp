#include "engine/predicates/king_probes.h"

#include "board/attacks.h"
#include "board/probe_attackers.h"

namespace {

// queen 4, rook 3, bishop and knight 2, pawn 1, king 5.
int PieceClass(uint8_t code)
{
    switch (PieceKind(code)) {
    case KIND_QUEEN: return 4;
    case KIND_ROOK: return 3;
    case KIND_BISHOP:
    case KIND_KNIGHT: return 2;
    case KIND_PAWN: return 1;
    default: return 5;
    }
}

bool IsThreatened(const TChessboard& p, int s)
{
    uint8_t attackers[MAX_ATTACKERS];
    const int n = ScanDirectUnpinnedAttackers(p, s, false, true, attackers);
    const int ownClass = PieceClass(p.m_Squares[s]);
    for (int i = 0; i < n; ++i) {
        const uint8_t code = p.m_Squares[attackers[i]];
        if (code == BK) {
            if (!IsSquareAttackedByWhiteEx(p, SquareFile(s), SquareRank(s)))
                return true;
            continue;
        }
        if (PieceClass(code) < ownClass)
            return true;
        uint8_t defenders[MAX_ATTACKERS];
        const int d = ScanDirectUnpinnedAttackers(p, s, true, true, defenders);
        if (d == 0 || (d == 1 && p.m_Squares[defenders[0]] == WK && n >= 2))
            return true;
    }
    return false;
}

template <typename Add>
void WalkBlackKingZone(const TChessboard& p, Add add)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((!df && !dr) || !IsOnBoard(f, r))
                continue;
            uint8_t attackers[MAX_ATTACKERS];
            const int n = ScanDirectUnpinnedAttackers(p, MakeSquare(f, r), true, false, attackers);
            for (int i = 0; i < n; ++i)
                add(attackers[i]);
        }
}

}  // namespace

bool HasWhiteKingSafeSquare(const TChessboard& p)
{
    static constexpr int Steps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
    for (const auto& d : Steps) {
        const int f = p.m_nWhiteKingFile + d[0], r = p.m_nWhiteKingRank + d[1];
        if (IsOnBoard(f, r) && !IsWhitePiece(p.m_Squares[MakeSquare(f, r)]) && !IsSquareAttackedByBlack(p, f, r))
            return true;
    }
    return false;
}

uint8_t CountWhitePawnsNearBlackKing(const TChessboard& p)
{
    uint8_t n = 0;
    for (int f = p.m_nBlackKingFile - 2; f <= p.m_nBlackKingFile + 2; ++f)
        for (int r = p.m_nBlackKingRank - 2; r <= p.m_nBlackKingRank + 1; ++r)
            if (f >= 0 && f <= 7 && r >= 1 && r <= 6 && p.m_Squares[MakeSquare(f, r)] == WP)
                ++n;
    return n;
}

uint8_t CollectWhiteGuardsOfBlackKingZone(const TChessboard& p, TSmallByteSet* set)
{
    TSmallByteSet local;
    TSmallByteSet& target = set ? *set : local;
    target.Clear();
    if (KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) <= 2)
        target.Add(static_cast<uint8_t>(p.WhiteKingSquare()));
    WalkBlackKingZone(p, [&](uint8_t s) { target.Add(s); });
    return target.m_nCount;
}

uint8_t CollectWhitePiecesAttackingBlackKingZone(const TChessboard& p, TSmallByteSet* set)
{
    WalkBlackKingZone(p, [&](uint8_t s) {
        if (p.m_Squares[s] != WP)
            set->Add(s);
    });
    return set->m_nCount;
}

uint8_t FindThreatenedWhitePiece(const TChessboard& p)
{
    const uint8_t order[4] = {WQ, WR, WB, WN};
    const bool present[4] = {p.m_nWhiteQueens > 0, p.m_nWhiteRooks > 0, p.m_nWhiteBishops + p.m_nWhiteKnights > 0,
                             p.m_nWhiteBishops + p.m_nWhiteKnights > 0};
    for (int k = 0; k < 4; ++k) {
        if (!present[k])
            continue;
        for (int s = 0; s < 64; ++s)
            if (p.m_Squares[s] == order[k] && IsThreatened(p, s))
                return static_cast<uint8_t>(s);
    }
    return NoSquare;
}
