#include "board/checking_moves.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/move_writer.h"
#include "board/probe_attackers.h"
#include "board/movegen.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

inline bool IsFree(uint8_t code) { return code == 0 || IsBlackPiece(code); }

// Every square strictly between two aligned squares is empty; `ignored`
// counts as empty (a piece that leaves it with the move).
bool PathClear(const TChessboard& p, int a, int b, int ignored = -1)
{
    const int sf = Sign(SquareFile(b) - SquareFile(a)), sr = Sign(SquareRank(b) - SquareRank(a));
    const int step = 8 * sr + sf;
    for (int s = a + step; s != b; s += step)
        if (s != ignored && p.m_Squares[s])
            return false;
    return true;
}

inline int FirstOccupied(const TChessboard& p, int square, int sf, int sr)
{
    return FirstOccupiedSquare(p, square, sf, sr);
}

inline bool OnDiagonal(int a, int b)
{
    return a != b && std::abs(SquareFile(a) - SquareFile(b)) == std::abs(SquareRank(a) - SquareRank(b));
}
inline bool OnStraight(int a, int b) { return a != b && (SquareFile(a) == SquareFile(b) || SquareRank(a) == SquareRank(b)); }

// King and rook stand where they stood at the root, and no move of the line
// ended on either square.
bool CastlingHistoryAllows(const TChessboard& p, int kingSquare, int rookSquare)
{
    const TChessboard* root = p.m_pSearchData ? p.m_pSearchData->m_pRootBoard : nullptr;
    if (!root || root->m_Squares[kingSquare] != p.m_Squares[kingSquare] || root->m_Squares[rookSquare] != WR)
        return false;
    return IsSquareUntouchedSinceRoot(p, kingSquare) && IsSquareUntouchedSinceRoot(p, rookSquare);
}

bool ShortCastlingAllowed(const TChessboard& p)
{
    return p.m_Squares[4] == WK && p.m_Squares[7] == WR && p.m_Squares[5] == 0 && p.m_Squares[6] == 0 &&
           p.m_nWhiteKingChecker < 0 && CastlingHistoryAllows(p, 4, 7);
}

bool LongCastlingAllowed(const TChessboard& p)
{
    return p.m_Squares[4] == WK && p.m_Squares[0] == WR && p.m_Squares[1] == 0 && p.m_Squares[2] == 0 &&
           p.m_Squares[3] == 0 && p.m_nWhiteKingChecker < 0 && CastlingHistoryAllows(p, 4, 0);
}

// The square of the black pawn that has just made its double step beside the
// white pawn on square, or -1.
int EnPassantVictim(const TChessboard& p, int square)
{
    if (SquareRank(square) != 4 || !p.m_pParent)
        return -1;
    const int to = p.m_LastMove.m_nTo, from = p.m_LastMove.m_nFrom;
    if (SquareRank(to) != 4 || std::abs(SquareFile(to) - SquareFile(square)) != 1 || from != to + 16 ||
        p.m_Squares[to] != BP)
        return -1;
    return to;
}

void KingChecks(const TChessboard& p, int s, TMoveWriter& out)
{
    if (s != 4)
        return;
    const int king = p.BlackKingSquare();
    const int kf = p.m_nBlackKingFile;
    if (kf == 5 && ShortCastlingAllowed(p) && PathClear(p, 5, king) && !IsSquareAttackedByBlack(p, 6, 0) &&
        !IsSquareAttackedByBlack(p, 5, 0))
        PutMove(out, 4, 6);
    if (kf == 3 && LongCastlingAllowed(p) && PathClear(p, 3, king) && !IsSquareAttackedByBlack(p, 3, 0) &&
        !IsSquareAttackedByBlack(p, 2, 0))
        PutMove(out, 4, 2);
}

void PawnChecks(const TChessboard& p, int s, TMoveWriter& out)
{
    const int f = SquareFile(s), r = SquareRank(s);
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int king = p.BlackKingSquare();
    const int victim = EnPassantVictim(p, s);
    bool epListed = false;
    // 1. En passant that opens a line through the captured pawn's square.
    if (victim >= 0 && (OnDiagonal(victim, king) || SquareRank(victim) == kr) && victim != king) {
        const bool diagonal = OnDiagonal(victim, king);
        const int sf = Sign(SquareFile(victim) - kf), sr = Sign(SquareRank(victim) - kr);
        int x = kf + sf, y = kr + sr;
        while (IsOnBoard(x, y)) {
            const int q = MakeSquare(x, y);
            if (q != s && q != victim && p.m_Squares[q]) {
                const uint8_t code = p.m_Squares[q];
                if (diagonal ? IsWhiteBishopOrQueen(code) : IsWhiteRookOrQueen(code)) {
                    PutMove(out, s, victim + 8);
                    epListed = true;
                }
                break;
            }
            x += sf;
            y += sr;
        }
    }
    if (kr - r == 2) {
        if (std::abs(kf - f) == 1) {
            if (p.m_Squares[s + 8] == 0)
                PutMove(out, s, s + 8);
            return;
        }
        if (kf == f) {
            if (f > 0 && IsBlackPiece(p.m_Squares[s + 7]))
                PutMove(out, s, s + 7);
            if (f < 7 && IsBlackPiece(p.m_Squares[s + 9]))
                PutMove(out, s, s + 9);
        } else if (std::abs(kf - f) == 2) {
            const int t = MakeSquare((f + kf) / 2, r + 1);
            if (IsBlackPiece(p.m_Squares[t]))
                PutMove(out, s, t);
        }
        if (victim >= 0 && !epListed) {
            const int vf = SquareFile(victim);
            const bool attacks = vf > f ? (kf == f || kf == f + 2) : (kf == f || kf == f - 2);
            if (attacks)
                PutMove(out, s, victim + 8);
        }
    } else if (r == 1) {
        if (kr - r == 3 && std::abs(kf - f) == 1 && p.m_Squares[s + 8] == 0 && p.m_Squares[s + 16] == 0)
            PutMove(out, s, s + 16);
    } else if (r == 6) {
        int targets[3], n = 0;
        if (p.m_Squares[s + 8] == 0)
            targets[n++] = s + 8;
        if (f < 7 && IsBlackPiece(p.m_Squares[s + 9]))
            targets[n++] = s + 9;
        if (f > 0 && IsBlackPiece(p.m_Squares[s + 7]))
            targets[n++] = s + 7;
        for (int i = 0; i < n; ++i) {
            const int t = targets[i], tf = SquareFile(t);
            if ((kr == 7 || kf == tf) && PathClear(p, t, king, s)) {
                PutMove(out, s, t, KIND_QUEEN);
                PutMove(out, s, t, KIND_ROOK);
            } else if (OnDiagonal(t, king) && PathClear(p, t, king, s)) {
                PutMove(out, s, t, KIND_QUEEN);
                PutMove(out, s, t, KIND_BISHOP);
            }
            if (std::abs(kf - tf) * std::abs(kr - 7) == 2)
                PutMove(out, s, t, KIND_KNIGHT);
        }
    }
}

// Walks from square along (sf, sr) and lists the first square that lies on
// a diagonal through the king with a clear path to it.
void BishopRay(const TChessboard& p, int s, int sf, int sr, int king, TMoveWriter& out)
{
    int f = SquareFile(s) + sf, r = SquareRank(s) + sr;
    while (IsOnBoard(f, r)) {
        const int t = MakeSquare(f, r);
        const uint8_t code = p.m_Squares[t];
        if (IsWhitePiece(code))
            return;
        if (OnDiagonal(t, king)) {
            if (PathClear(p, t, king))
                PutMove(out, s, t);
            return;
        }
        if (code)
            return;
        f += sf;
        r += sr;
    }
}

void BishopChecks(const TChessboard& p, int s, TMoveWriter& out)
{
    const int king = p.BlackKingSquare();
    if (SquareColour(s) != SquareColour(king))
        return;
    const int f = SquareFile(s), r = SquareRank(s);
    const int df = p.m_nBlackKingFile - f, dr = p.m_nBlackKingRank - r;
    if (std::abs(df) == std::abs(dr)) {
        const int t = FirstOccupied(p, s, Sign(df), Sign(dr));
        if (t >= 0 && t != king && IsBlackPiece(p.m_Squares[t]) && PathClear(p, t, king))
            PutMove(out, s, t);
        return;
    }
    if (std::abs(df) > std::abs(dr)) {
        BishopRay(p, s, Sign(df), -1, king, out);
        BishopRay(p, s, Sign(df), 1, king, out);
    } else {
        BishopRay(p, s, -1, Sign(dr), king, out);
        BishopRay(p, s, 1, Sign(dr), king, out);
    }
}

void RookChecks(const TChessboard& p, int s, TMoveWriter& out)
{
    const int king = p.BlackKingSquare();
    const int f = SquareFile(s), r = SquareRank(s);
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    if (f == kf || r == kr) {
        const int t = FirstOccupied(p, s, Sign(kf - f), Sign(kr - r));
        if (t >= 0 && t != king && IsBlackPiece(p.m_Squares[t]) && PathClear(p, t, king))
            PutMove(out, s, t);
        return;
    }
    const int crossings[2] = {MakeSquare(f, kr), MakeSquare(kf, r)};
    for (int t : crossings)
        if (IsFree(p.m_Squares[t]) && PathClear(p, s, t) && PathClear(p, t, king))
            PutMove(out, s, t);
}

void QueenChecks(const TChessboard& p, int s, TMoveWriter& out)
{
    static constexpr int Directions[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    const int king = p.BlackKingSquare();
    for (const auto& d : Directions) {
        int f = SquareFile(s) + d[0], r = SquareRank(s) + d[1];
        while (IsOnBoard(f, r)) {
            const int t = MakeSquare(f, r);
            const uint8_t code = p.m_Squares[t];
            if (IsWhitePiece(code) || t == king)
                break;
            if ((OnStraight(t, king) || OnDiagonal(t, king)) && PathClear(p, t, king))
                PutMove(out, s, t);
            if (code)
                break;
            f += d[0];
            r += d[1];
        }
    }
}

void KnightChecks(const TChessboard& p, int s, TMoveWriter& out)
{
    const int f = SquareFile(s), r = SquareRank(s);
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int sf = Sign(kf - f), sr = Sign(kr - r);
    const int dx = std::abs(kf - f), dy = std::abs(kr - r);
    int squares[2][2];
    int n = 0;
    auto add = [&](int x, int y) {
        squares[n][0] = x;
        squares[n][1] = y;
        ++n;
    };
    if (dx == 1 && dy == 1) {
        add(f + 2 * sf, r - sr);
        add(f - sf, r + 2 * sr);
    } else if (dx == 0 && dy == 2) {
        add(f + 2, (r + kr) / 2);
        add(f - 2, (r + kr) / 2);
    } else if (dx == 2 && dy == 0) {
        add((f + kf) / 2, r + 2);
        add((f + kf) / 2, r - 2);
    } else if (dx == 0 && dy == 4) {
        add(f + 1, r + 2 * sr);
        add(f - 1, r + 2 * sr);
    } else if (dx == 4 && dy == 0) {
        add(f + 2 * sf, r + 1);
        add(f + 2 * sf, r - 1);
    } else if (dx == 3 && dy == 1) {
        add(f + 2 * sf, r - sr);
        add(f + sf, r + 2 * sr);
    } else if (dx == 1 && dy == 3) {
        add(f + 2 * sf, r + sr);
        add(f - sf, r + 2 * sr);
    } else if (dx == 3 && dy == 3) {
        add(f + sf, r + 2 * sr);
        add(f + 2 * sf, r + sr);
    } else if (dx == 2 && dy == 4) {
        add(f + sf, r + 2 * sr);
    } else if (dx == 4 && dy == 2) {
        add(f + 2 * sf, r + sr);
    }
    for (int i = 0; i < n; ++i) {
        const int x = squares[i][0], y = squares[i][1];
        if (IsOnBoard(x, y) && IsFree(p.m_Squares[MakeSquare(x, y)]))
            PutMove(out, s, MakeSquare(x, y));
    }
}

// The piece on s shields the black king from a white line piece behind it.
bool ShieldsBlackKing(const TChessboard& p, int s)
{
    const int king = p.BlackKingSquare();
    const uint8_t code = p.m_Squares[s];
    bool diagonal;
    if (OnDiagonal(s, king)) {
        if (PieceKind(code) == KIND_BISHOP)
            return false;
        diagonal = true;
    } else if (OnStraight(s, king)) {
        if (PieceKind(code) == KIND_ROOK)
            return false;
        diagonal = false;
    } else {
        return false;
    }
    if (!PathClear(p, s, king))
        return false;
    const int beyond = FirstOccupied(p, s, Sign(SquareFile(s) - p.m_nBlackKingFile),
                                     Sign(SquareRank(s) - p.m_nBlackKingRank));
    if (beyond < 0)
        return false;
    return diagonal ? IsWhiteBishopOrQueen(p.m_Squares[beyond]) : IsWhiteRookOrQueen(p.m_Squares[beyond]);
}

}  // namespace

uint8_t GenerateWhiteKingMovesWithCastling(const TChessboard& p, int c, int d, TMove* out, int capacity)
{
    static constexpr int Steps[8][2] = {{0, -1}, {-1, -1}, {1, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}};
    TMoveWriter writer(out, capacity);
    const int from = MakeSquare(c, d);
    const int e = p.m_nBlackKingFile, f = p.m_nBlackKingRank;
    const bool straight = c == e || d == f;
    for (const auto& step : Steps) {
        const int x = c + step[0], y = d + step[1];
        if (!IsOnBoard(x, y) || IsWhitePiece(p.m_Squares[MakeSquare(x, y)]))
            continue;
        if (straight ? (x == e || y == f) : std::abs(e - x) == std::abs(f - y))
            continue;
        PutMove(writer, from, MakeSquare(x, y));
    }
    if (from == 4 && f == 0) {
        const int lo = e < 4 ? e : 4, hi = e < 4 ? 4 : e;
        for (int s = lo + 1; s < hi; ++s)
            if (p.m_Squares[s])
                return static_cast<uint8_t>(writer.Count());
        if (ShortCastlingAllowed(p) && !IsSquareAttackedByBlack(p, 5, 0) && !IsSquareAttackedByBlack(p, 6, 0))
            PutMove(writer, 4, 6);
        if (LongCastlingAllowed(p) && !IsSquareAttackedByBlack(p, 3, 0) && !IsSquareAttackedByBlack(p, 2, 0))
            PutMove(writer, 4, 2);
    }
    return static_cast<uint8_t>(writer.Count());
}

uint8_t GenerateWhitePieceCheckingMoves(const TChessboard& p, int s, TMove* out, int capacity)
{
    const uint8_t code = p.m_Squares[s];
    if (!IsWhitePiece(code))
        return 0;
    TMoveWriter writer(out, capacity);
    const int f = SquareFile(s), r = SquareRank(s);
    // 1. Direct checks.
    switch (PieceKind(code)) {
    case KIND_KING: KingChecks(p, s, writer); break;
    case KIND_PAWN: PawnChecks(p, s, writer); break;
    case KIND_BISHOP: BishopChecks(p, s, writer); break;
    case KIND_ROOK: RookChecks(p, s, writer); break;
    case KIND_QUEEN: QueenChecks(p, s, writer); return static_cast<uint8_t>(writer.Count());
    case KIND_KNIGHT: KnightChecks(p, s, writer); break;
    default: return 0;
    }
    // 2. Discovered checks: every move of a piece that shields the king,
    // each move once.
    if (!ShieldsBlackKing(p, s))
        return static_cast<uint8_t>(writer.Count());
    TMove* direct = writer.m_pNext;
    const int room = writer.Room();
    uint8_t n = 0;
    switch (PieceKind(code)) {
    case KIND_KING: n = GenerateWhiteKingMovesWithCastling(p, f, r, direct, room); break;
    case KIND_PAWN: n = GenerateWhitePawnMovesOffKingLine(p, f, r, direct, room); break;
    case KIND_BISHOP: n = GenerateWhiteDiagonalMoves(p, s, direct, room); break;
    case KIND_ROOK: n = GenerateWhiteLineMoves(p, s, direct, room); break;
    case KIND_KNIGHT: n = GenerateWhiteKnightMoves(p, f, r, direct, room); break;
    default: break;
    }
    TMove* write = direct;
    for (TMove* m = direct; m < direct + n; ++m) {
        bool seen = false;
        for (TMove* q = out; q < direct && !seen; ++q)
            seen = SameMove(*q, *m);
        if (!seen)
            *write++ = *m;
    }
    writer.Advance(static_cast<int>(write - direct));
    return static_cast<uint8_t>(writer.Count());
}

int GenerateWhiteCheckingMoves(const TChessboard& p, TMove* out, int capacity)
{
    TMoveWriter writer(out, capacity);
    for (int s = 0; s < 64; ++s)
        if (IsWhitePiece(p.m_Squares[s]))
            writer.Advance(GenerateWhitePieceCheckingMoves(p, s, writer.m_pNext, writer.Room()));
    return writer.Count();
}
