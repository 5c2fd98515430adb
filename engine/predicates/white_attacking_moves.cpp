#include "engine/predicates/white_attacking_moves.h"

#include <cstdlib>
#include <cstring>

#include "board/attack_list_detail.h"
#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/move_writer.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/line_geometry.h"
#include "engine/runtime/search_data.h"

namespace {

using namespace attack_detail;

inline int Sign(int v) { return (v > 0) - (v < 0); }

// The records written so far, bounded by the caller's room, scores zeroed.
struct TMoveSink {
    TMoveWriter m_Writer;
    void Add(TMove move)
    {
        move.m_nScore = 0;
        PutMove(m_Writer, move);
    }
    void Add(int from, int to, int promotion = 0) { PutMove(m_Writer, MakeMove(from, to, promotion)); }
};

// Every square strictly between two squares on one line is empty in squares.
bool IsBetweenEmpty(const uint8_t* squares, int a, int b)
{
    const int sf = Sign(SquareFile(b) - SquareFile(a)), sr = Sign(SquareRank(b) - SquareRank(a));
    for (int f = SquareFile(a) + sf, r = SquareRank(a) + sr; MakeSquare(f, r) != b; f += sf, r += sr)
        if (squares[MakeSquare(f, r)] != 0)
            return false;
    return true;
}

bool SharesLine(int a, int b, bool straight, bool diagonal)
{
    const int df = std::abs(SquareFile(a) - SquareFile(b)), dr = std::abs(SquareRank(a) - SquareRank(b));
    if (a == b)
        return true;
    return (straight && (df == 0 || dr == 0)) || (diagonal && df == dr);
}

// Whether a White piece of the given code on `from` attacks `target` on the
// board `squares`.
bool PieceAttacks(const uint8_t* squares, uint8_t code, int from, int target)
{
    if (from == target)
        return false;
    const int df = SquareFile(target) - SquareFile(from), dr = SquareRank(target) - SquareRank(from);
    switch (PieceKind(code)) {
    case KIND_KING: return std::abs(df) <= 1 && std::abs(dr) <= 1;
    case KIND_PAWN: return std::abs(df) == 1 && dr == 1;
    case KIND_KNIGHT: return std::abs(df * dr) == 2;
    default: break;
    }
    const bool straight = (code & KIND_ROOK) == KIND_ROOK, diagonal = (code & KIND_BISHOP) == KIND_BISHOP;
    return SharesLine(from, target, straight, diagonal) && IsBetweenEmpty(squares, from, target);
}

}  // namespace

// The piece that makes the move attacks the target from its destination:
// the castling rook from its new square, a promoted piece as its new kind.
bool DoesWhiteMoveAttackSquare(const TChessboard& p, const TMove& move, int target)
{
    uint8_t squares[64];
    std::memcpy(squares, p.m_Squares, sizeof squares);
    const uint8_t code = squares[move.m_nFrom];
    const uint8_t kind = move.PromotionKind();
    const uint8_t moved = kind ? static_cast<uint8_t>(WHITE | kind) : code;
    if (code == WP && squares[move.m_nTo] == 0 && SquareFile(move.m_nFrom) != SquareFile(move.m_nTo))
        squares[move.m_nTo - 8] = 0;  // en passant
    squares[move.m_nFrom] = 0;
    squares[move.m_nTo] = moved;
    if (code == WK && std::abs(move.m_nTo - move.m_nFrom) == 2) {
        const int rookFrom = move.m_nTo > move.m_nFrom ? move.m_nFrom + 3 : move.m_nFrom - 4;
        const int rookTo = (move.m_nFrom + move.m_nTo) / 2;
        squares[rookFrom] = 0;
        squares[rookTo] = WR;
        return PieceAttacks(squares, WR, rookTo, target);
    }
    return PieceAttacks(squares, moved, move.m_nTo, target);
}


bool IsSquareAttackedByBlackWithVacatedSquare(TChessboard& p, int file, int rank, int vacated)
{
    const uint8_t saved = p.m_Squares[vacated];
    p.m_Squares[vacated] = 0;
    const bool attacked = IsSquareAttackedByBlack(p, file, rank);
    p.m_Squares[vacated] = saved;
    return attacked;
}

namespace {

// The promotions of the pawn on `from` onto `promotion` whose new piece
// attacks the target, the pawn's square counted empty.
void BuildMoveIfPathClear(TChessboard& p, int from, int promotion, int target, TMoveSink& sink, bool pinned)
{
    if (pinned)
        return;
    if (IsKnightDistance(promotion, SquareFile(target), SquareRank(target))) {
        sink.Add(from, promotion, KIND_KNIGHT);
        return;
    }
    const bool straight = SharesLine(promotion, target, true, false);
    const bool diagonal = !straight && SharesLine(promotion, target, false, true);
    if (!straight && !diagonal)
        return;
    const uint8_t saved = p.m_Squares[from];
    p.m_Squares[from] = 0;
    const bool clear = IsBetweenEmpty(p.m_Squares, promotion, target);
    p.m_Squares[from] = saved;
    if (!clear)
        return;
    sink.Add(from, promotion, KIND_QUEEN);
    sink.Add(from, promotion, straight ? KIND_ROOK : KIND_BISHOP);
}

struct TGenerator {
    TChessboard& p;
    const int target, tf, tr;
    TMoveSink& sink;

    bool IsBlack(int sq) const { return IsBlackPiece(p.m_Squares[sq]); }
    bool IsWhite(int sq) const { return IsWhitePiece(p.m_Squares[sq]); }
    // The move pin rule for a piece leaving `from` towards `to`.
    bool Pinned(int from, int to) const
    {
        return IsPinnedForTarget<true>(p, SquareFile(from), SquareRank(from), SquareFile(to), SquareRank(to));
    }
    bool BetweenTargetEmpty(int sq) const { return sq == target || IsBetweenEmpty(p.m_Squares, sq, target); }

    // The pin filter: false when the piece may not move at all.
    bool PassesPinFilter(int sq) const
    {
        const uint8_t code = p.m_Squares[sq];
        if (code == WK)
            return true;
        const int f = SquareFile(sq), r = SquareRank(sq), kf = p.m_nWhiteKingFile, kr = p.m_nWhiteKingRank;
        if (code == WP) {
            if (f == kf && r < 7 && p.m_Squares[sq + 8] == 0)
                return true;
            if (r == kr + 1 && f == kf - 1 && (f == 0 || IsBlack(MakeSquare(f - 1, r + 1))))
                return true;
            if (r == kr + 1 && f == kf + 1 && (f == 7 || IsBlack(MakeSquare(f + 1, r + 1))))
                return true;
        }
        return !IsWhitePiecePinned(p, f, r);
    }

    void King(int sq)
    {
        // (a) Onto a square next to both the king and the target.
        if (KingDistance(sq, target) == 2) {
            int common[3];
            const int n = ListCommonNeighbourSquares(sq, target, common);
            for (int i = 0; i < n; ++i)
                if (!IsWhite(common[i]) && !IsSquareAttackedByBlack(p, SquareFile(common[i]), SquareRank(common[i])))
                    sink.Add(sq, common[i]);
        }
        // (b) Castling, whose rook then attacks along the first rank or up
        // the d- or f-file.
        if (sq != 4 || !(tr == 0 || tf == 3 || tf == 5))
            return;
        const TChessboard* root = p.m_pSearchData ? p.m_pSearchData->m_pRootBoard : nullptr;
        if (!root)
            root = &p;
        auto castle = [&](int rookSquare, int rookTo, int kingTo, std::initializer_list<int> empty,
                          std::initializer_list<int> safe, int file) {
            if (p.m_Squares[rookSquare] != WR || !(tr == 0 || tf == file))
                return;
            for (int s : empty)
                if (p.m_Squares[s] != 0)
                    return;
            if (root->m_Squares[rookSquare] != WR || root->m_Squares[4] != p.m_Squares[4])
                return;
            if (!IsSquareUntouchedSinceRoot(p, rookSquare) || !IsSquareUntouchedSinceRoot(p, 4))
                return;
            for (int s : safe)
                if (IsSquareAttackedByBlack(p, SquareFile(s), SquareRank(s)))
                    return;
            // The rook's line from its new square towards the target; the
            // king stands on its own new square afterwards.
            const int step = tr == 0 ? Sign(tf - SquareFile(rookTo)) : 8;
            for (int s = rookTo; s != target; s += step)
                if (s == kingTo || (s != rookTo && s != 4 && p.m_Squares[s] != 0))
                    return;
            sink.Add(4, kingTo);
        };
        castle(7, 5, 6, {5, 6}, {5, 6}, 5);
        castle(0, 3, 2, {1, 2, 3}, {3, 2}, 3);
    }

    void Pawn(int sq)
    {
        const int f = SquareFile(sq), r = SquareRank(sq);
        auto add = [&](int to) {
            if (!Pinned(sq, to))
                sink.Add(sq, to);
        };
        if (r == 6) {
            const int push = sq + 8;
            if (p.m_Squares[push] == 0 && push != target)
                BuildMoveIfPathClear(p, sq, push, target, sink, Pinned(sq, push));
            if (f > 0 && IsBlack(push - 1) && push - 1 != target)
                BuildMoveIfPathClear(p, sq, push - 1, target, sink, Pinned(sq, push - 1));
            if (f < 7 && IsBlack(push + 1) && push + 1 != target)
                BuildMoveIfPathClear(p, sq, push + 1, target, sink, Pinned(sq, push + 1));
            return;
        }
        if (tr < 3)
            return;
        const int d = std::abs(tf - f), t = tr - r;
        if (d == 2 && t == 2) {
            const int to = MakeSquare((f + tf) / 2, r + 1);
            if (IsBlack(to))
                add(to);
        } else if (d == 1 && t == 2) {
            if (p.m_Squares[sq + 8] == 0)
                add(sq + 8);
        } else if (d == 1 && t == 3) {
            if (r == 1 && p.m_Squares[sq + 8] == 0 && p.m_Squares[sq + 16] == 0)
                add(sq + 16);
        } else if (d == 0 && t == 2) {
            if (f > 0 && IsBlack(sq + 7))
                add(sq + 7);
            if (f < 7 && IsBlack(sq + 9))
                add(sq + 9);
        }
    }

    void Knight(int sq)
    {
        ForEachKnightSquare(sq, [&](int to) {
            if (IsKnightDistance(to, tf, tr) && !IsWhite(to) && !Pinned(sq, to))
                sink.Add(sq, to);
            return false;
        });
    }

    // Walks the rays of a bishop or queen; a square gives the move when the
    // piece would attack the target from it.
    void LineMover(int sq, const int (*rays)[2], int count, bool straight, bool diagonal)
    {
        for (int i = 0; i < count; ++i) {
            const int df = rays[i][0], dr = rays[i][1];
            const int first = MakeSquare(SquareFile(sq) + df, SquareRank(sq) + dr);
            if (!IsOnBoard(SquareFile(sq) + df, SquareRank(sq) + dr) || Pinned(sq, first))
                continue;
            for (int f = SquareFile(sq) + df, r = SquareRank(sq) + dr; IsOnBoard(f, r); f += df, r += dr) {
                const int to = MakeSquare(f, r);
                if (IsWhite(to))
                    break;
                if (SharesLine(to, target, straight, diagonal) && BetweenTargetEmpty(to))
                    sink.Add(sq, to);
                if (IsBlack(to))
                    break;
            }
        }
    }

    void Rook(int sq)
    {
        const int f = SquareFile(sq), r = SquareRank(sq);
        if (f == tf || r == tr) {
            const int sf = Sign(tf - f), sr = Sign(tr - r);
            int between = 0, piece = -1;
            for (int s = sq + 8 * sr + sf; s != target; s += 8 * sr + sf)
                if (p.m_Squares[s] != 0) {
                    ++between;
                    piece = s;
                }
            if (between == 1 && IsBlack(piece) && !Pinned(sq, piece))
                sink.Add(sq, piece);
            return;
        }
        for (int to : {MakeSquare(tf, r), MakeSquare(f, tr)})
            if (!IsWhite(to) && IsBetweenEmpty(p.m_Squares, sq, to) && IsBetweenEmpty(p.m_Squares, to, target) &&
                !Pinned(sq, to))
                sink.Add(sq, to);
    }

    // Every move of a rook or bishop along its rays, for a discovered attack.
    void AllRayMoves(int sq, const int (*rays)[2])
    {
        for (int i = 0; i < 4; ++i) {
            const int df = rays[i][0], dr = rays[i][1];
            const int f0 = SquareFile(sq) + df, r0 = SquareRank(sq) + dr;
            if (!IsOnBoard(f0, r0) || Pinned(sq, MakeSquare(f0, r0)))
                continue;
            for (int f = f0, r = r0; IsOnBoard(f, r); f += df, r += dr) {
                const int to = MakeSquare(f, r);
                if (IsWhite(to))
                    break;
                sink.Add(sq, to);
                if (IsBlack(to))
                    break;
            }
        }
    }

    void Discovered(int sq)
    {
        static constexpr int kStraight[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};     // W, E, S, N
        static constexpr int kDiagonal[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};   // SW, NW, SE, NE
        const uint8_t code = p.m_Squares[sq];
        const int f = SquareFile(sq), r = SquareRank(sq);
        const bool onStraight = f == tf || r == tr;
        const bool onDiagonal = !onStraight && std::abs(f - tf) == std::abs(r - tr);
        if ((!onStraight && !onDiagonal) || !IsBetweenEmpty(p.m_Squares, sq, target))
            return;
        const int af = Sign(f - tf), ar = Sign(r - tr);  // away from the target
        const bool straightBehind = onStraight && p.m_nWhiteRooks + p.m_nWhiteQueens > 0 &&
                                    IsRayEndWhiteRookOrQueen(p, f, r, af, ar);
        const bool diagonalBehind = onDiagonal && p.m_nWhiteBishops + p.m_nWhiteQueens > 0 &&
                                    IsRayEndWhiteBishopOrQueen(p, f, r, af, ar);
        switch (code) {
        case WR:
            if (diagonalBehind)
                AllRayMoves(sq, kStraight);
            return;
        case WB:
            if (straightBehind)
                AllRayMoves(sq, kDiagonal);
            return;
        case WK:
        case WP:
        case WN: {
            if (!straightBehind && !diagonalBehind)
                return;
            TMove moves[MAX_MOVES];
            const int n = GetWhitePieceMoves(p, sq, moves, MAX_MOVES);
            for (int i = 0; i < n; ++i) {
                const int to = moves[i].m_nTo;
                // Stays on the line through the piece and the target.
                const int tdf = SquareFile(to) - tf, tdr = SquareRank(to) - tr;
                const bool stays = (f - tf) * tdr == (r - tr) * tdf;
                if (stays)
                    continue;
                if (code == WK ? IsSquareAttackedByBlackWithVacatedSquare(p, SquareFile(to), SquareRank(to), sq)
                               : Pinned(sq, to))
                    continue;
                sink.Add(moves[i]);
            }
            return;
        }
        default:
            return;
        }
    }

    void InCheck(int sq)
    {
        TMove moves[MAX_MOVES];
        int n = GetWhitePieceMoves(p, sq, moves, MAX_MOVES);
        n = FilterLegalWhiteMoves(p, moves, n);
        for (int i = 0; i < n; ++i)
            if (DoesWhiteMoveAttackSquare(p, moves[i], target))
                sink.Add(moves[i]);
    }

    void Run()
    {
        static constexpr int kBishopRays[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};  // SW, NW, SE, NE
        static constexpr int kQueenRays[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                                 {0, 1},   {1, -1}, {1, 0},  {1, 1}};  // SW, W, NW, S, N, SE, E, NE
        const bool inCheck = p.m_nWhiteKingChecker >= 0;
        for (int sq = 0; sq < 64; ++sq) {
            const uint8_t code = p.m_Squares[sq];
            if (!IsWhitePiece(code) || sq == target || !PassesPinFilter(sq))
                continue;
            if (inCheck) {
                InCheck(sq);
                continue;
            }
            switch (code) {
            case WK: King(sq); break;
            case WP: Pawn(sq); break;
            case WN: Knight(sq); break;
            case WB: LineMover(sq, kBishopRays, 4, false, true); break;
            case WR: Rook(sq); break;
            case WQ: LineMover(sq, kQueenRays, 8, true, true); break;
            default: break;
            }
            if (code != WQ)
                Discovered(sq);
        }
    }
};

}  // namespace

uint8_t GenerateWhiteMovesAttackingSquare(TChessboard& position, int file, int rank, TMove* moves, int capacity)
{
    TMoveSink sink{TMoveWriter(moves, capacity)};
    TGenerator generator{position, MakeSquare(file, rank), file, rank, sink};
    generator.Run();
    return static_cast<uint8_t>(sink.m_Writer.Count());
}
