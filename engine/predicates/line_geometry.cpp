#include "engine/predicates/line_geometry.h"

#include <cstdlib>
#include <cstring>

#include "engine/predicates/mate_tests.h"
#include "engine/runtime/search_data.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

bool OnDiagonal(int a, int b)
{
    return std::abs(SquareFile(a) - SquareFile(b)) == std::abs(SquareRank(a) - SquareRank(b));
}

bool IsClearBetween(const uint8_t* squares, int a, int b)
{
    const int sf = Sign(SquareFile(b) - SquareFile(a)), sr = Sign(SquareRank(b) - SquareRank(a));
    for (int f = SquareFile(a) + sf, r = SquareRank(a) + sr; MakeSquare(f, r) != b; f += sf, r += sr)
        if (squares[MakeSquare(f, r)])
            return false;
    return true;
}

}  // namespace

bool AreSquaresOnLine(int a, int b)
{
    const int df = SquareFile(a) - SquareFile(b), dr = SquareRank(a) - SquareRank(b);
    return a != b && (df == 0 || dr == 0 || std::abs(df) == std::abs(dr));
}

bool IsLineClearBetween(const TChessboard& position, int a, int b)
{
    return IsClearBetween(position.m_Squares, a, b);
}

bool IsLineClearWithSquareVacated(TChessboard& p, int a, int b, int vacated)
{
    if (!AreSquaresOnLine(a, b))
        return false;
    const uint8_t saved = p.m_Squares[vacated];
    p.m_Squares[vacated] = 0;
    const bool clear = IsLineClearBetween(p, a, b);
    p.m_Squares[vacated] = saved;
    return clear;
}

bool IsSquareBetween(int square, int a, int b)
{
    const int f = SquareFile(square), r = SquareRank(square);
    const int fa = SquareFile(a), ra = SquareRank(a), fb = SquareFile(b), rb = SquareRank(b);
    auto strictly = [](int x, int lo, int hi) { return lo < hi ? lo < x && x < hi : hi < x && x < lo; };
    if (ra == rb)
        return r == ra && strictly(f, fa, fb);
    if (fa == fb)
        return f == fa && strictly(r, ra, rb);
    if (std::abs(fa - fb) == std::abs(ra - rb))
        return OnDiagonal(square, a) && OnDiagonal(square, b) && strictly(f, fa, fb);
    return false;
}

bool IsSquareOnMoveDiagonal(const TChessboard& /*position*/, int square, uint16_t pair)
{
    // A diagonal through either end: equal file and rank differences. (The
    // index arithmetic of multiples of 7 and 9 would wrap round the edge.)
    return OnDiagonal(square, pair & 0xFF) || OnDiagonal(square, pair >> 8);
}

bool IsBlackLinePieceBeyondOnMoveLine(const uint8_t* squares, const TMove& move, int square)
{
    const int t = move.m_nTo;
    if (square == t)
        return false;
    const int df = SquareFile(square) - SquareFile(t), dr = SquareRank(square) - SquareRank(t);
    const bool straight = df == 0 || dr == 0;
    if (!straight && std::abs(df) != std::abs(dr))
        return false;
    if (!IsClearBetween(squares, t, square))
        return false;
    const int sf = Sign(df), sr = Sign(dr);
    for (int f = SquareFile(square) + sf, r = SquareRank(square) + sr; IsOnBoard(f, r); f += sf, r += sr) {
        const uint8_t code = squares[MakeSquare(f, r)];
        if (!code)
            continue;
        const uint8_t mask = straight ? 0x88 : 0x84;
        return (code & mask) == mask;
    }
    return false;
}

bool IsSquareOnOpenLineNearBlackKing(const TChessboard& p, int s1, int s2)
{
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int f1 = SquareFile(s1), r1 = SquareRank(s1), f2 = SquareFile(s2), r2 = SquareRank(s2);
    auto qualifies = [&](int x) {
        return x != s2 && x != s1 && std::abs(f2 - SquareFile(x)) == std::abs(r2 - SquareRank(x)) &&
               IsClearBetween(p.m_Squares, x, s1) && IsClearBetween(p.m_Squares, x, s2);
    };
    if (f1 == kf) {
        for (int i = 0; i < 8; ++i)
            if (std::abs(kf - i) == std::abs(kr - r1) && qualifies(MakeSquare(i, r1)))
                return true;
        return false;
    }
    if (r1 == kr) {
        for (int i = 0; i < 8; ++i)
            if (std::abs(kr - i) == std::abs(kf - f1) && qualifies(MakeSquare(f1, i)))
                return true;
    }
    return false;
}

TPinnerOnKingLine FindPinnerOnBlackKingLine(TChessboard& p)
{
    constexpr TPinnerOnKingLine none{NoSquare, 0};
    if (!p.m_pSearchData || !static_cast<TSearchLine*>(p.m_pSearchData)->m_bSearchData)
        return none;
    const TSearchData& sd = *static_cast<TSearchData*>(p.m_pSearchData);
    const int k = p.BlackKingSquare(), q = sd.m_HeuristicBytesA.m_nKeyWhiteFigureSquare;
    if (q > 63)
        return none;
    const bool rook = sd.m_HeuristicBytesA.m_bKeyFigureOnLine != 0;
    const int df = SquareFile(q) - SquareFile(k), dr = SquareRank(q) - SquareRank(k);
    const bool diagonal = df != 0 && std::abs(df) == std::abs(dr);
    const bool straight = (df == 0) != (dr == 0);
    if ((diagonal && !rook) || (straight && rook)) {
        // Walk from the king through the key figure's line: white men are
        // passed over up to a black blocker that cannot move along the line,
        // then anything up to the white line piece of the line's kind.
        const uint8_t blockers[2] = {static_cast<uint8_t>(diagonal ? BR : BN), static_cast<uint8_t>(diagonal ? BN : BB)};
        const uint8_t wanted = diagonal ? WB : WR;
        bool blocked = false;
        for (int f = SquareFile(k) + Sign(df), r = SquareRank(k) + Sign(dr); IsOnBoard(f, r); f += Sign(df), r += Sign(dr)) {
            const uint8_t code = p.m_Squares[MakeSquare(f, r)];
            if (!blocked) {
                if (IsBlackPiece(code)) {
                    if (code != blockers[0] && code != blockers[1])
                        return none;
                    blocked = true;
                }
            } else if (code == wanted) {
                return {static_cast<uint8_t>(MakeSquare(f, r)), 0};
            }
        }
        return none;
    }
    if (!diagonal && !straight && rook && p.m_Squares[q] == WR && p.m_pParent &&
        p.m_Squares[p.m_LastMove.m_nTo] == BK) {
        const int before = p.m_LastMove.m_nFrom;
        uint8_t results[4] = {};
        if ((SquareRank(before) == SquareRank(q) || SquareFile(before) == SquareFile(q)) &&
            TestBlackKingMoveOnPlyStack(p, results))
            return {static_cast<uint8_t>(q), 1};
    }
    return none;
}

int ListCommonNeighbourSquares(int a, int b, int* out)
{
    const int af = SquareFile(a), ar = SquareRank(a), bf = SquareFile(b), br = SquareRank(b);
    const int df = std::abs(af - bf), dr = std::abs(ar - br);
    const int mf = (af + bf) / 2, mr = (ar + br) / 2;
    int n = 0;
    auto add = [&](int f, int r) {
        if (IsOnBoard(f, r))
            out[n++] = MakeSquare(f, r);
    };
    if (df == 2 && dr == 2) {
        add(mf, mr);
    } else if (df == 2 && dr == 1) {
        add(mf, ar);
        add(mf, br);
    } else if (df == 2 && dr == 0) {
        add(mf, ar + 1);
        add(mf, ar);
        add(mf, ar - 1);
    } else if (df == 1 && dr == 2) {
        add(af, mr);
        add(bf, mr);
    } else if (df == 0 && dr == 2) {
        add(af - 1, mr);
        add(af, mr);
        add(af + 1, mr);
    }
    return n;
}

const TChessboard* GetRootPosition(const TChessboard& position)
{
    const TChessboard* p = &position;
    while (p->m_pParent)
        p = p->m_pParent;
    return p;
}

void SwapColours(TChessboard& p)
{
    uint8_t swapped[64];
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[MakeSquare(SquareFile(s), 7 - SquareRank(s))];
        swapped[s] = code ? static_cast<uint8_t>(PieceKind(code) | (IsWhitePiece(code) ? BLACK : WHITE)) : 0;
    }
    std::memcpy(p.m_Squares, swapped, sizeof swapped);
}
