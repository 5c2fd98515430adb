#include "board/movegen.h"

#include <cstdlib>
#include <initializer_list>

#include "board/attacks.h"
#include "board/move_writer.h"
#include "board/pins.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

constexpr int LineDirections[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};          // up, down, right, left
constexpr int DiagonalDirections[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};    // +9, +7, -7, -9
constexpr int KingSteps[8][2] = {{0, -1}, {-1, -1}, {1, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}};
// Knight jumps: -17, +15, -10, +6, -15, +17, -6, +10.
constexpr int KnightSteps[8][2] = {{-1, -2}, {-1, 2}, {-2, -1}, {-2, 1}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};

template <uint8_t Own, bool CapturesOnly>
void RayMoves(const TChessboard& p, int square, const int (&dirs)[4][2], TMoveWriter& out)
{
    const int file = SquareFile(square), rank = SquareRank(square);
    for (const auto& d : dirs) {
        int f = file + d[0], r = rank + d[1];
        while (IsOnBoard(f, r)) {
            const int t = MakeSquare(f, r);
            const uint8_t code = p.m_Squares[t];
            if (code == 0) {
                if (!CapturesOnly)
                    PutMove(out, square, t);
            } else {
                if (!(code & Own))
                    PutMove(out, square, t);
                break;
            }
            f += d[0];
            r += d[1];
        }
    }
}

template <uint8_t Own, bool CapturesOnly>
void KnightMoves(const TChessboard& p, int file, int rank, TMoveWriter& out)
{
    const int from = MakeSquare(file, rank);
    for (const auto& d : KnightSteps) {
        const int f = file + d[0], r = rank + d[1];
        if (!IsOnBoard(f, r))
            continue;
        const uint8_t code = p.m_Squares[MakeSquare(f, r)];
        if (CapturesOnly ? (code & (Own ^ 0xC0)) != 0 : (code & Own) == 0)
            PutMove(out, from, MakeSquare(f, r));
    }
}

// White pawn moves out of check; no pushes when captures only.
void WhitePawnOutOfCheck(TChessboard& p, int file, int rank, TMoveWriter& out, bool withBlocks)
{
    const int checker = p.m_nWhiteKingChecker;
    if (checker == 64 || checker < 0)
        return;
    const int from = MakeSquare(file, rank);
    const int king = p.WhiteKingSquare();
    const int cf = SquareFile(checker), cr = SquareRank(checker);
    // 1. Capture of the checker.
    if (cr == rank + 1 && std::abs(cf - file) == 1 && IsWhiteMoveSafeFromPin(p, from, checker)) {
        if (cr == 7)
            PutPromotions(out, from, checker);
        else
            PutMove(out, from, checker);
    }
    // 2. Blocking the line of a checking line piece.
    const uint8_t checkerCode = p.m_Squares[checker];
    const int ahead = from + 8;
    if (withBlocks && (checkerCode & 0x0C) && cf != SquareFile(king) && rank < 7 && p.m_Squares[ahead] == 0 &&
        IsWhiteMoveSafeFromPin(p, from, ahead)) {
        const int sf = Sign(SquareFile(king) - cf), sr = Sign(SquareRank(king) - cr);
        int f = cf + sf, r = cr + sr;
        while (MakeSquare(f, r) != king) {
            if (f == file) {
                if (r == rank + 1) {
                    if (r == 7)
                        PutPromotions(out, from, ahead);
                    else
                        PutMove(out, from, ahead);
                } else if (rank == 1 && r == 3 && p.m_Squares[MakeSquare(f, r)] == 0) {
                    PutMove(out, from, MakeSquare(f, r));
                }
                break;
            }
            f += sf;
            r += sr;
        }
    }
    // 3. En passant of a checking pawn that has just made its double step.
    if (rank == 4 && cr == 4 && std::abs(cf - file) == 1 && checkerCode == BP && p.m_pParent &&
        p.m_LastMove.m_nFrom == checker + 16 && p.m_LastMove.m_nTo == checker) {
        p.m_Squares[checker] = 0;
        const bool safe = IsWhiteMoveSafeFromPin(p, from, checker + 8);
        p.m_Squares[checker] = BP;
        if (safe)
            PutMove(out, from, checker + 8);
    }
}

// White pawn moves; with offKingLine, the moves that leave the pawn's line
// to the black king.
void WhitePawnMoves(const TChessboard& p, int file, int rank, TMoveWriter& out, bool pushes, bool offKingLine)
{
    const int from = MakeSquare(file, rank);
    const int bkf = p.m_nBlackKingFile, bkr = p.m_nBlackKingRank;
    if (pushes && !(offKingLine && file == bkf) && rank < 7 && p.m_Squares[from + 8] == 0) {
        if (rank == 6)
            PutPromotions(out, from, from + 8);
        else
            PutMove(out, from, from + 8);
        if (rank == 1 && p.m_Squares[from + 16] == 0)
            PutMove(out, from, from + 16);
    }
    if (rank >= 7)
        return;
    const bool filterDiagonals = offKingLine && file != bkf && rank != bkr;
    for (int df : {-1, 1}) {
        const int f = file + df;
        if (f < 0 || f > 7)
            continue;
        const int to = MakeSquare(f, rank + 1);
        if (filterDiagonals && std::abs(f - bkf) == std::abs(rank + 1 - bkr))
            continue;
        if (IsBlackPiece(p.m_Squares[to])) {
            if (rank == 6)
                PutPromotions(out, from, to);
            else
                PutMove(out, from, to);
        }
        if (rank == 4 && p.m_pParent && p.m_Squares[MakeSquare(f, 4)] == BP &&
            p.m_LastMove.m_nFrom == MakeSquare(f, 6) && p.m_LastMove.m_nTo == MakeSquare(f, 4) && p.m_Squares[to] == 0)
            PutMove(out, from, to);
    }
}

bool HasRookAndKingAtRoot(const TChessboard& p, int kingSquare, int rookSquare)
{
    const TChessboard* root = p.m_pSearchData ? p.m_pSearchData->m_pRootBoard : nullptr;
    if (!root)
        return false;
    const uint8_t rook = p.m_Squares[rookSquare];
    return root->m_Squares[rookSquare] == rook && root->m_Squares[kingSquare] == p.m_Squares[kingSquare] &&
           IsSquareUntouchedSinceRoot(p, rookSquare) && IsSquareUntouchedSinceRoot(p, kingSquare);
}

// Pieces moving onto an empty square along lines, tracked or scanned.
void LinePiecesMovingTo(const TChessboard& p, int file, int rank, int8_t*& pairs, uint8_t colour, int diagonalCount,
                        int straightCount)
{
    auto add = [&](int f, int r) {
        *pairs++ = static_cast<int8_t>(f);
        *pairs++ = static_cast<int8_t>(r);
    };
    if (diagonalCount > 0) {
        // (+1, +1), (+1, -1), (-1, +1), (-1, -1)
        static constexpr int dirs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        for (const auto& d : dirs) {
            int f = file + d[0], r = rank + d[1];
            while (IsOnBoard(f, r)) {
                const uint8_t code = p.m_Squares[MakeSquare(f, r)];
                if (code) {
                    if ((code & (colour | KIND_BISHOP)) == (colour | KIND_BISHOP) && (code & 0xC0) == colour)
                        add(f, r);
                    break;
                }
                f += d[0];
                r += d[1];
            }
        }
    }
    if (straightCount > 0) {
        static constexpr int dirs[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
        for (const auto& d : dirs) {
            int f = file + d[0], r = rank + d[1];
            while (IsOnBoard(f, r)) {
                const uint8_t code = p.m_Squares[MakeSquare(f, r)];
                if (code) {
                    if ((code & (colour | KIND_ROOK)) == (colour | KIND_ROOK) && (code & 0xC0) == colour)
                        add(f, r);
                    break;
                }
                f += d[0];
                r += d[1];
            }
        }
    }
}

// A piece on `from` reaches the empty `to` over empty squares along a
// straight line (straight) or a diagonal.
bool Reaches(const TChessboard& p, int from, int to, bool straight, bool diagonal)
{
    if (from >= 64 || from == to)
        return false;
    const int df = SquareFile(to) - SquareFile(from), dr = SquareRank(to) - SquareRank(from);
    const bool isStraight = df == 0 || dr == 0, isDiagonal = std::abs(df) == std::abs(dr);
    if (!((straight && isStraight) || (diagonal && isDiagonal)))
        return false;
    const int sf = Sign(df), sr = Sign(dr);
    int s = from + 8 * sr + sf;
    while (s != to) {
        if (p.m_Squares[s])
            return false;
        s += 8 * sr + sf;
    }
    return true;
}

void BlackPawnMoves(const TChessboard& p, int file, int rank, TMoveWriter& out)
{
    if (rank < 1)
        return;
    const int from = MakeSquare(file, rank);
    if (p.m_Squares[from - 8] == 0) {
        if (rank == 1)
            PutPromotions(out, from, from - 8);
        else
            PutMove(out, from, from - 8);
        if (rank == 6 && p.m_Squares[from - 16] == 0)
            PutMove(out, from, from - 16);
    }
    for (int df : {-1, 1}) {
        const int f = file + df;
        if (f < 0 || f > 7)
            continue;
        const int to = MakeSquare(f, rank - 1);
        if (IsWhitePiece(p.m_Squares[to])) {
            if (rank == 1)
                PutPromotions(out, from, to);
            else
                PutMove(out, from, to);
        }
        if (rank == 3 && p.m_Squares[MakeSquare(f, 3)] == WP && p.m_LastMove.m_nFrom == MakeSquare(f, 1) &&
            p.m_LastMove.m_nTo == MakeSquare(f, 3) && p.m_Squares[to] == 0)
            PutMove(out, from, to);
    }
}

void WhiteKingMoves(const TChessboard& p, int file, int rank, TMoveWriter& out)
{
    const int from = MakeSquare(file, rank);
    for (const auto& d : KingSteps) {
        const int f = file + d[0], r = rank + d[1];
        if (IsOnBoard(f, r) && !IsWhitePiece(p.m_Squares[MakeSquare(f, r)]))
            PutMove(out, from, MakeSquare(f, r));
    }
    if (from == 4 && p.m_nWhiteKingChecker < 0) {
        if (p.m_Squares[5] == 0 && p.m_Squares[6] == 0 && p.m_Squares[7] == WR && HasRookAndKingAtRoot(p, 4, 7) &&
            !IsSquareAttackedByBlack(p, 5, 0) && !IsSquareAttackedByBlack(p, 6, 0))
            PutMove(out, 4, 6);
        if (p.m_Squares[0] == WR && p.m_Squares[1] == 0 && p.m_Squares[2] == 0 && p.m_Squares[3] == 0 &&
            HasRookAndKingAtRoot(p, 4, 0) && !IsSquareAttackedByBlack(p, 3, 0) && !IsSquareAttackedByBlack(p, 2, 0))
            PutMove(out, 4, 2);
    }
}

void BlackKingMoves(const TChessboard& p, int file, int rank, TMoveWriter& out)
{
    const int from = MakeSquare(file, rank);
    for (const auto& d : KingSteps) {
        const int f = file + d[0], r = rank + d[1];
        if (IsOnBoard(f, r) && !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]))
            PutMove(out, from, MakeSquare(f, r));
    }
    if (from == 60 && p.m_nBlackKingChecker < 0) {
        if (p.m_Squares[61] == 0 && p.m_Squares[62] == 0 && p.m_Squares[63] == BR && HasRookAndKingAtRoot(p, 60, 63) &&
            !IsSquareAttackedByWhiteEx(p, 5, 7) && !IsSquareAttackedByWhiteEx(p, 6, 7))
            PutMove(out, 60, 62);
        if (p.m_Squares[56] == BR && p.m_Squares[57] == 0 && p.m_Squares[58] == 0 && p.m_Squares[59] == 0 &&
            HasRookAndKingAtRoot(p, 60, 56) && !IsSquareAttackedByWhiteEx(p, 3, 7) &&
            !IsSquareAttackedByWhiteEx(p, 2, 7))
            PutMove(out, 60, 58);
    }
}

template <bool White>
void Evasions(TChessboard& p, TMoveWriter& out)
{
    const int kf = White ? p.m_nWhiteKingFile : p.m_nBlackKingFile;
    const int kr = White ? p.m_nWhiteKingRank : p.m_nBlackKingRank;
    const int king = MakeSquare(kf, kr);
    if constexpr (White)
        WhiteKingMoves(p, kf, kr, out);
    else
        BlackKingMoves(p, kf, kr, out);
    const int checker = White ? p.m_nWhiteKingChecker : p.m_nBlackKingChecker;
    if (checker < 0 || checker >= 64)
        return;
    const int cf = SquareFile(checker), cr = SquareRank(checker);
    const uint8_t pawn = White ? WP : BP;
    const int promotionRank = White ? 7 : 0;

    // Captures of the checker.
    int8_t pairs[2 * 16];
    uint8_t count = 0;
    if constexpr (White)
        GetWhitePiecesReachingSquare(p, cf, cr, pairs, &count);
    else
        GetBlackPiecesReachingSquare(p, cf, cr, pairs, &count);
    for (int i = 0; i < count; ++i) {
        const int from = MakeSquare(pairs[2 * i], pairs[2 * i + 1]);
        if (cr == promotionRank && (p.m_Squares[from] & 0xDF) == pawn)
            PutPromotions(out, from, checker);
        else
            PutMove(out, from, checker);
    }
    // Interpositions.
    const int df = kf - cf, dr = kr - cr;
    const bool lineChecker = (df == 0 || dr == 0 || std::abs(df) == std::abs(dr)) &&
                             (std::abs(df) > 1 || std::abs(dr) > 1) && (p.m_Squares[checker] & 0x0C);
    if (lineChecker) {
        const int sf = Sign(cf - kf), sr = Sign(cr - kr);
        for (int s = king + 8 * sr + sf; s != checker; s += 8 * sr + sf) {
            int8_t movers[2 * 16];
            const uint8_t n = White ? ListWhitePiecesMovingToSquare(p, SquareFile(s), SquareRank(s), movers)
                                    : ListBlackPiecesMovingToSquare(p, SquareFile(s), SquareRank(s), movers);
            for (int i = 0; i < n; ++i) {
                const int from = MakeSquare(movers[2 * i], movers[2 * i + 1]);
                if (SquareRank(s) == promotionRank && (p.m_Squares[from] & 0xDF) == pawn)
                    PutPromotions(out, from, s);
                else
                    PutMove(out, from, s);
            }
        }
    }
    // En passant of a checking pawn that has just made its double step.
    const int epRank = White ? 4 : 3;
    const int origin = White ? checker + 16 : checker - 16;
    if (cr == epRank && p.m_Squares[checker] == (White ? BP : WP) && p.m_LastMove.m_nFrom == origin &&
        p.m_LastMove.m_nTo == checker) {
        for (int side : {-1, 1}) {
            const int f = cf + side;
            if (f < 0 || f > 7)
                continue;
            const int from = MakeSquare(f, epRank);
            if ((p.m_Squares[from] & (White ? 0xFF : 0xDF)) == pawn)
                PutMove(out, from, White ? checker + 8 : checker - 8);
        }
    }
}

// The public generators: the caller's array and capacity, the count written.
template <typename Generate>
uint8_t Written(TMove* out, int capacity, Generate generate)
{
    TMoveWriter writer(out, capacity);
    generate(writer);
    return static_cast<uint8_t>(writer.Count());
}

}  // namespace

bool IsSquareUntouchedSinceRoot(const TChessboard& p, int square)
{
    for (const TChessboard* q = &p; q && q->m_pParent; q = q->m_pParent)
        if (q->m_LastMove.m_nTo == square)
            return false;
    return true;
}

uint8_t GenerateWhitePawnMoves(const TChessboard& p, int file, int rank, TMove* out, int capacity)
{
    if (p.m_nWhiteKingChecker >= 0)
        return GenerateWhitePawnEvasions(const_cast<TChessboard&>(p), file, rank, out, capacity);
    return Written(out, capacity, [&](TMoveWriter& w) { WhitePawnMoves(p, file, rank, w, true, false); });
}

uint8_t GenerateWhitePawnMovesOffKingLine(const TChessboard& p, int file, int rank, TMove* out, int capacity)
{
    if (p.m_nWhiteKingChecker >= 0)
        return GenerateWhitePawnEvasions(const_cast<TChessboard&>(p), file, rank, out, capacity);
    return Written(out, capacity, [&](TMoveWriter& w) { WhitePawnMoves(p, file, rank, w, true, true); });
}

uint8_t GenerateWhitePawnCaptures(const TChessboard& p, int file, int rank, TMove* out, int capacity)
{
    if (p.m_nWhiteKingChecker >= 0)
        return GenerateWhitePawnCaptureEvasions(const_cast<TChessboard&>(p), file, rank, out, capacity);
    return Written(out, capacity, [&](TMoveWriter& w) { WhitePawnMoves(p, file, rank, w, false, false); });
}

uint8_t GenerateWhitePawnEvasions(TChessboard& p, int file, int rank, TMove* out, int capacity)
{
    return Written(out, capacity, [&](TMoveWriter& w) { WhitePawnOutOfCheck(p, file, rank, w, true); });
}

uint8_t GenerateWhitePawnCaptureEvasions(TChessboard& p, int file, int rank, TMove* out, int capacity)
{
    return Written(out, capacity, [&](TMoveWriter& w) { WhitePawnOutOfCheck(p, file, rank, w, false); });
}

uint8_t GenerateWhiteLineMoves(const TChessboard& p, int square, TMove* out, int capacity)
{
    return Written(out, capacity, [&](TMoveWriter& w) { RayMoves<WHITE, false>(p, square, LineDirections, w); });
}

uint8_t GenerateWhiteDiagonalMoves(const TChessboard& p, int square, TMove* out, int capacity)
{
    return Written(out, capacity, [&](TMoveWriter& w) { RayMoves<WHITE, false>(p, square, DiagonalDirections, w); });
}

uint8_t GenerateWhiteKnightMoves(const TChessboard& p, int file, int rank, TMove* out, int capacity)
{
    return Written(out, capacity, [&](TMoveWriter& w) { KnightMoves<WHITE, false>(p, file, rank, w); });
}

uint8_t GenerateWhiteLineCaptures(const TChessboard& p, int square, TMove* out, int capacity)
{
    return Written(out, capacity, [&](TMoveWriter& w) { RayMoves<WHITE, true>(p, square, LineDirections, w); });
}

uint8_t GenerateWhiteDiagonalCaptures(const TChessboard& p, int square, TMove* out, int capacity)
{
    return Written(out, capacity, [&](TMoveWriter& w) { RayMoves<WHITE, true>(p, square, DiagonalDirections, w); });
}

uint8_t GenerateWhiteKnightCaptures(const TChessboard& p, int file, int rank, TMove* out, int capacity)
{
    return Written(out, capacity, [&](TMoveWriter& w) { KnightMoves<WHITE, true>(p, file, rank, w); });
}

uint8_t GenerateBlackKnightMoves(const TChessboard& p, int file, int rank, TMove* out, int capacity)
{
    return Written(out, capacity, [&](TMoveWriter& w) { KnightMoves<BLACK, false>(p, file, rank, w); });
}

uint8_t GenerateBlackDiagonalMoves(const TChessboard& p, int square, TMove* out, int capacity)
{
    return Written(out, capacity, [&](TMoveWriter& w) { RayMoves<BLACK, false>(p, square, DiagonalDirections, w); });
}

uint8_t GenerateBlackLineMoves(const TChessboard& p, int square, TMove* out, int capacity)
{
    return Written(out, capacity, [&](TMoveWriter& w) { RayMoves<BLACK, false>(p, square, LineDirections, w); });
}

uint8_t GenerateBlackPawnMoves(const TChessboard& p, int file, int rank, TMove* out, int capacity)
{
    return Written(out, capacity, [&](TMoveWriter& w) { BlackPawnMoves(p, file, rank, w); });
}

uint8_t GenerateWhiteKingMoves(const TChessboard& p, int file, int rank, TMove* out, int capacity)
{
    return Written(out, capacity, [&](TMoveWriter& w) { WhiteKingMoves(p, file, rank, w); });
}

uint8_t GenerateBlackKingMoves(const TChessboard& p, int file, int rank, TMove* out, int capacity)
{
    return Written(out, capacity, [&](TMoveWriter& w) { BlackKingMoves(p, file, rank, w); });
}

uint8_t GetWhitePieceMoves(TChessboard& p, int square, TMove* out, int capacity)
{
    const int file = SquareFile(square), rank = SquareRank(square);
    switch (p.m_Squares[square]) {
    case WK: return GenerateWhiteKingMoves(p, file, rank, out, capacity);
    case WP: return GenerateWhitePawnMoves(p, file, rank, out, capacity);
    case WB: return GenerateWhiteDiagonalMoves(p, square, out, capacity);
    case WR: return GenerateWhiteLineMoves(p, square, out, capacity);
    case WN: return GenerateWhiteKnightMoves(p, file, rank, out, capacity);
    case WQ:
        return Written(out, capacity, [&](TMoveWriter& w) {
            RayMoves<WHITE, false>(p, square, LineDirections, w);
            RayMoves<WHITE, false>(p, square, DiagonalDirections, w);
        });
    default: return 0;
    }
}

uint8_t GetBlackPieceMoves(const TChessboard& p, int square, TMove* out, int capacity)
{
    const int file = SquareFile(square), rank = SquareRank(square);
    switch (p.m_Squares[square]) {
    case BK: return GenerateBlackKingMoves(p, file, rank, out, capacity);
    case BP:
    case BP_FIXED: return GenerateBlackPawnMoves(p, file, rank, out, capacity);
    case BB: return GenerateBlackDiagonalMoves(p, square, out, capacity);
    case BR: return GenerateBlackLineMoves(p, square, out, capacity);
    case BN: return GenerateBlackKnightMoves(p, file, rank, out, capacity);
    case BQ:
        return Written(out, capacity, [&](TMoveWriter& w) {
            RayMoves<BLACK, false>(p, square, LineDirections, w);
            RayMoves<BLACK, false>(p, square, DiagonalDirections, w);
        });
    default: return 0;
    }
}

int GenerateWhiteEvasions(TChessboard& p, TMove* out, int capacity)
{
    TMoveWriter writer(out, capacity);
    Evasions<true>(p, writer);
    return writer.Count();
}

int GenerateBlackEvasions(TChessboard& p, TMove* out, int capacity)
{
    TMoveWriter writer(out, capacity);
    Evasions<false>(p, writer);
    return writer.Count();
}

uint8_t ListWhitePiecesMovingToSquare(const TChessboard& p, int file, int rank, int8_t* pairs)
{
    int8_t* start = pairs;
    auto add = [&](int f, int r) {
        *pairs++ = static_cast<int8_t>(f);
        *pairs++ = static_cast<int8_t>(r);
    };
    const int target = MakeSquare(file, rank);
    if (rank >= 2) {
        if (p.m_Squares[target - 8] == WP)
            add(file, rank - 1);
        else if (rank == 3 && p.m_Squares[target - 8] == 0 && p.m_Squares[target - 16] == WP)
            add(file, 1);
    }
    if (p.m_nWhiteKnights > 0) {
        if (p.m_bTrackWhitePieces) {
            for (int i = 0; i < 2 && i < p.m_nWhiteKnights; ++i) {
                const int s = p.m_WhiteKnightSquares[i];
                if (s < 64 && std::abs(SquareFile(s) - file) * std::abs(SquareRank(s) - rank) == 2)
                    add(SquareFile(s), SquareRank(s));
            }
        } else {
            const TKnightJumps& jumps = KnightJumpTable[target];
            for (int i = 0; i < jumps.m_nCount; ++i) {
                const int s = target + jumps.m_Offsets[i];
                if (p.m_Squares[s] == WN)
                    add(SquareFile(s), SquareRank(s));
            }
        }
    }
    if (p.m_bTrackWhitePieces) {
        if (p.m_nWhiteQueens > 0 && Reaches(p, p.m_nWhiteQueenSquare, target, true, true))
            add(SquareFile(p.m_nWhiteQueenSquare), SquareRank(p.m_nWhiteQueenSquare));
        for (int i = 0; i < 2 && i < p.m_nWhiteRooks; ++i)
            if (Reaches(p, p.m_WhiteRookSquares[i], target, true, false))
                add(SquareFile(p.m_WhiteRookSquares[i]), SquareRank(p.m_WhiteRookSquares[i]));
        for (int i = 0; i < 2 && i < p.m_nWhiteBishops; ++i)
            if (Reaches(p, p.m_WhiteBishopSquares[i], target, false, true))
                add(SquareFile(p.m_WhiteBishopSquares[i]), SquareRank(p.m_WhiteBishopSquares[i]));
    } else {
        LinePiecesMovingTo(p, file, rank, pairs, WHITE, p.m_nWhiteBishops + p.m_nWhiteQueens,
                           p.m_nWhiteRooks + p.m_nWhiteQueens);
    }
    return static_cast<uint8_t>((pairs - start) / 2);
}

uint8_t ListBlackPiecesMovingToSquare(const TChessboard& p, int file, int rank, int8_t* pairs)
{
    int8_t* start = pairs;
    auto add = [&](int f, int r) {
        *pairs++ = static_cast<int8_t>(f);
        *pairs++ = static_cast<int8_t>(r);
    };
    const int target = MakeSquare(file, rank);
    if (rank <= 5) {
        if (p.m_Squares[target + 8] == BP)
            add(file, rank + 1);
        else if (rank == 4 && p.m_Squares[target + 8] == 0 && p.m_Squares[target + 16] == BP)
            add(file, 6);
    }
    if (p.m_nBlackKnights > 0) {
        const TKnightJumps& jumps = KnightJumpTable[target];
        for (int i = 0; i < jumps.m_nCount; ++i) {
            const int s = target + jumps.m_Offsets[i];
            if (p.m_Squares[s] == BN)
                add(SquareFile(s), SquareRank(s));
        }
    }
    LinePiecesMovingTo(p, file, rank, pairs, BLACK, p.m_nBlackBishops + p.m_nBlackQueens,
                       p.m_nBlackRooks + p.m_nBlackQueens);
    return static_cast<uint8_t>((pairs - start) / 2);
}
