#include "engine/predicates/black_checking_moves.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/probe_attackers.h"
#include "engine/runtime/search_data.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

inline bool OnDiagonal(int a, int b)
{
    return a != b && std::abs(SquareFile(a) - SquareFile(b)) == std::abs(SquareRank(a) - SquareRank(b));
}
inline bool OnStraight(int a, int b)
{
    return a != b && (SquareFile(a) == SquareFile(b) || SquareRank(a) == SquareRank(b));
}

// Every square strictly between two aligned squares is empty; `ignored`
// counts as empty (the piece that leaves it with the move).
bool PathClear(const TChessboard& p, int a, int b, int ignored = -1)
{
    const int step = 8 * Sign(SquareRank(b) - SquareRank(a)) + Sign(SquareFile(b) - SquareFile(a));
    for (int s = a + step; s != b; s += step)
        if (s != ignored && p.m_Squares[s])
            return false;
    return true;
}

bool IsKnightJump(int a, int b)
{
    return std::abs(SquareFile(a) - SquareFile(b)) * std::abs(SquareRank(a) - SquareRank(b)) == 2;
}

// The last move was a white pawn's double step onto the square.
bool WhitePawnJustStepped(const TChessboard& p, int square)
{
    return p.m_pParent && p.m_Squares[square] == WP && p.m_LastMove.m_nTo == square &&
           p.m_LastMove.m_nFrom == square - 16;
}

// King and rook stand where they stood at the root and no move of the line
// ended on either square; Black is not in check.
bool BlackCastlingAllowed(const TChessboard& p, int rookSquare)
{
    const TChessboard* root = p.m_pSearchData ? p.m_pSearchData->m_pRootBoard : nullptr;
    return p.m_nBlackKingChecker < 0 && root && root->m_Squares[60] == p.m_Squares[60] &&
           root->m_Squares[rookSquare] == BR && IsSquareUntouchedSinceRoot(p, 60) &&
           IsSquareUntouchedSinceRoot(p, rookSquare);
}

// Castlings whose rook checks along the f-file (short) or the d-file
// (long); a rook checking along the eighth rank is not looked for.
int WriteCheckingCastlings(const TChessboard& p, TMove* out)
{
    const int king = p.WhiteKingSquare();
    int n = 0;
    struct TSide {
        int rook, rookTo, kingTo, file;
        int empty[3];
    };
    static constexpr TSide Sides[2] = {{63, 61, 62, 5, {61, 62, -1}}, {56, 59, 58, 3, {57, 58, 59}}};
    for (const TSide& side : Sides) {
        if (p.m_Squares[side.rook] != BR || SquareFile(king) != side.file)
            continue;
        bool empty = true;
        for (int s : side.empty)
            empty = empty && (s < 0 || !p.m_Squares[s]);
        if (!empty || !BlackCastlingAllowed(p, side.rook) || !PathClear(p, side.rookTo, king) ||
            IsSquareAttackedByWhiteEx(p, SquareFile(side.rookTo), 7) ||
            IsSquareAttackedByWhiteEx(p, SquareFile(side.kingTo), 7))
            continue;
        out[n++] = MakeMove(60, side.kingTo);
    }
    return n;
}

// En passant onto the square behind the white pawn that just stepped
// beside the black pawn; `opensLine` asks for a black line piece that the
// two vanishing pawns uncover towards the white king.
int WriteEnPassant(const TChessboard& p, int pawn, bool opensLine, TMove* out)
{
    int n = 0;
    for (int side : {-1, 1}) {
        const int f = SquareFile(pawn) + side;
        if (SquareRank(pawn) != 3 || f < 0 || f > 7 || !WhitePawnJustStepped(p, pawn + side))
            continue;
        const int victim = pawn + side, king = p.WhiteKingSquare();
        if (opensLine) {
            const bool rank = SquareRank(king) == SquareRank(victim);
            if (!rank && !OnDiagonal(king, victim))
                continue;
            const int sf = Sign(SquareFile(victim) - SquareFile(king)), sr = Sign(SquareRank(victim) - SquareRank(king));
            int s = king + 8 * sr + sf, r = SquareRank(king) + sr, ff = SquareFile(king) + sf;
            while (IsOnBoard(ff, r) && (!p.m_Squares[s] || s == victim || s == pawn)) {
                s += 8 * sr + sf;
                r += sr;
                ff += sf;
            }
            if (!IsOnBoard(ff, r))
                continue;
            const uint8_t code = p.m_Squares[s];
            if (!(code == BQ || code == (rank ? BR : BB)))
                continue;
        }
        out[n++] = MakeMove(pawn, victim - 8);
    }
    return n;
}

int WritePawnChecks(const TChessboard& p, int s, TMove* out)
{
    const int king = p.WhiteKingSquare();
    const int pf = SquareFile(s), pr = SquareRank(s), kf = SquareFile(king), kr = SquareRank(king);
    int n = WriteEnPassant(p, s, true, out);
    if (pr == kr + 2) {
        if (std::abs(pf - kf) == 1) {
            if (!p.m_Squares[s - 8])
                out[n++] = MakeMove(s, s - 8);
        } else {
            if (pf == kf) {
                if (pf > 0 && IsWhitePiece(p.m_Squares[s - 9]))
                    out[n++] = MakeMove(s, s - 9);
                if (pf < 7 && IsWhitePiece(p.m_Squares[s - 7]))
                    out[n++] = MakeMove(s, s - 7);
            }
            if (std::abs(kf - pf) == 2 && IsWhitePiece(p.m_Squares[s - 8 + Sign(kf - pf)]))
                out[n++] = MakeMove(s, s - 8 + Sign(kf - pf));
            TMove passant[2];
            const int m = WriteEnPassant(p, s, false, passant);
            for (int i = 0; i < m; ++i)
                if (std::abs(SquareFile(passant[i].m_nTo) - kf) == 1)
                    out[n++] = passant[i];
        }
    }
    if (pr == 6 && kr == 3 && std::abs(pf - kf) == 1 && !p.m_Squares[s - 8] && !p.m_Squares[s - 16])
        out[n++] = MakeMove(s, s - 16);
    if (pr == 1) {
        int targets[3], count = 0;
        if (!p.m_Squares[s - 8])
            targets[count++] = s - 8;
        if (pf < 7 && IsWhitePiece(p.m_Squares[s - 7]))
            targets[count++] = s - 7;
        if (pf > 0 && IsWhitePiece(p.m_Squares[s - 9]))
            targets[count++] = s - 9;
        for (int i = 0; i < count; ++i) {
            const int q = targets[i];
            if (OnStraight(q, king) && PathClear(p, q, king, s)) {
                out[n++] = MakeMove(s, q, KIND_QUEEN);
                out[n++] = MakeMove(s, q, KIND_ROOK);
            } else if (OnDiagonal(q, king) && PathClear(p, q, king, s)) {
                out[n++] = MakeMove(s, q, KIND_QUEEN);
                out[n++] = MakeMove(s, q, KIND_BISHOP);
            }
            if (IsKnightJump(q, king))
                out[n++] = MakeMove(s, q, KIND_KNIGHT);
        }
    }
    return n;
}

// Moves of a bishop, rook or queen to squares from which it sees the white
// king along a clear line. Queen rays in the order (-1,-1), (-1,0), (-1,1),
// (0,-1), (0,1), (1,-1), (1,0), (1,1).
int WriteLinePieceChecks(const TChessboard& p, int s, uint8_t code, TMove* out)
{
    const int king = p.WhiteKingSquare();
    const bool diagonals = code != BR, straights = code != BB;
    int n = 0;
    for (int sf = -1; sf <= 1; ++sf)
        for (int sr = -1; sr <= 1; ++sr) {
            const bool diagonal = sf && sr;
            if ((!sf && !sr) || (diagonal && !diagonals) || (!diagonal && !straights))
                continue;
            int f = SquareFile(s) + sf, r = SquareRank(s) + sr;
            for (; IsOnBoard(f, r); f += sf, r += sr) {
                const int t = MakeSquare(f, r);
                if (IsBlackPiece(p.m_Squares[t]))
                    break;
                const bool sees = ((diagonals && OnDiagonal(t, king)) || (straights && OnStraight(t, king))) &&
                                  PathClear(p, t, king, s);
                if (sees)
                    out[n++] = MakeMove(s, t);
                if (p.m_Squares[t])
                    break;
            }
        }
    return n;
}

// The piece on s stands between the white king and a black line piece that
// would see the king once it has gone; kinds that move along that line
// (a bishop on a diagonal, a rook on a rank or file) and the queen do not
// count.
bool CanDiscoverCheck(const TChessboard& p, int s, uint8_t code)
{
    const int king = p.WhiteKingSquare();
    const bool diagonal = OnDiagonal(s, king);
    if (code == BQ || (!diagonal && !OnStraight(s, king)) || (diagonal && code == BB) ||
        (!diagonal && code == BR) || !PathClear(p, s, king))
        return false;
    const int behind = FirstOccupiedSquare(p, s, Sign(SquareFile(s) - SquareFile(king)),
                                           Sign(SquareRank(s) - SquareRank(king)));
    if (behind < 0)
        return false;
    const uint8_t piece = p.m_Squares[behind];
    return piece == BQ || piece == (diagonal ? BB : BR);
}

}  // namespace

int ListCheckingKnightMovesFromSquare(const TChessboard& p, int file, int rank, TMove* out)
{
    const int king = p.WhiteKingSquare();
    const int distance = std::abs(file - SquareFile(king)) + std::abs(rank - SquareRank(king));
    if (distance % 2 || distance > 6)
        return 0;
    static constexpr int Jumps[8][2] = {{-1, -2}, {-1, 2}, {-2, -1}, {-2, 1}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
    int n = 0;
    for (const auto& jump : Jumps) {
        const int f = file + jump[0], r = rank + jump[1];
        if (!IsOnBoard(f, r))
            continue;
        const int t = MakeSquare(f, r);
        if (!IsBlackPiece(p.m_Squares[t]) && IsKnightJump(t, king))
            out[n++] = MakeMove(MakeSquare(file, rank), t);
    }
    return n;
}

int GenerateBlackCheckingMoves(const TChessboard& p, TMove* out)
{
    int n = 0;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code))
            continue;
        switch (PieceKind(code)) {
        case KIND_KING:
            if (s == 60)
                n += WriteCheckingCastlings(p, out + n);
            break;
        case KIND_PAWN: n += WritePawnChecks(p, s, out + n); break;
        case KIND_KNIGHT: n += ListCheckingKnightMovesFromSquare(p, SquareFile(s), SquareRank(s), out + n); break;
        default: n += WriteLinePieceChecks(p, s, code, out + n); break;
        }
        if (CanDiscoverCheck(p, s, code) && n < BLACK_CHECKING_MOVES_CAPACITY - 32)
            n += GetBlackPieceMoves(p, s, out + n, 32);
    }
    return n;
}
