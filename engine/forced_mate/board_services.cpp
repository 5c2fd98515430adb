#include "engine/forced_mate/board_services.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/forced_mate/board_rules.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/line_geometry.h"
#include "engine/runtime/search_data.h"

namespace {

inline bool Blocked(const TChessboard& p, int f, int r)
{
    return !IsOnBoard(f, r) || IsBlackPiece(p.m_Squares[MakeSquare(f, r)]);
}

}  // namespace

// A white pawn that can neither advance nor capture.
bool IsBlockedWhitePawn(const TChessboard& p, int file, int rank)
{
    const int s = MakeSquare(file, rank);
    if (p.m_Squares[s] != WP || rank >= 7 || p.m_Squares[s + 8] == 0)
        return false;
    for (int df = -1; df <= 1; df += 2) {
        const int f = file + df;
        if (f >= 0 && f <= 7 && IsBlackPiece(p.m_Squares[MakeSquare(f, rank + 1)]))
            return false;
    }
    return true;
}

bool CanBlackQueenMove(const TChessboard& p, int file, int rank)
{
    static constexpr int Steps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (const auto& d : Steps) {
        const int f = file + d[0], r = rank + d[1];
        if (IsOnBoard(f, r) && !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]))
            return true;
    }
    return false;
}

bool IsBlackPieceBoxedIn(const TChessboard& p, int file, int rank)
{
    const int s = MakeSquare(file, rank);
    const uint8_t code = p.m_Squares[s];
    switch (PieceKind(code)) {
    case KIND_KING: return true;
    case KIND_KNIGHT: {
        const TKnightJumps& jumps = KnightJumpTable[s];
        for (int i = 0; i < jumps.m_nCount; ++i)
            if (!IsBlackPiece(p.m_Squares[s + jumps.m_Offsets[i]]))
                return false;
        return true;
    }
    case KIND_PAWN:
        if (rank == 0)
            return true;
        if (p.m_Squares[s - 8] == 0)
            return false;
        return !((file > 0 && IsWhitePiece(p.m_Squares[s - 9])) || (file < 7 && IsWhitePiece(p.m_Squares[s - 7])));
    default: break;
    }
    if (code & KIND_ROOK)
        if (!Blocked(p, file - 1, rank) || !Blocked(p, file + 1, rank) || !Blocked(p, file, rank - 1) ||
            !Blocked(p, file, rank + 1))
            return false;
    if (code & KIND_BISHOP)
        if (!Blocked(p, file - 1, rank - 1) || !Blocked(p, file - 1, rank + 1) || !Blocked(p, file + 1, rank - 1) ||
            !Blocked(p, file + 1, rank + 1))
            return false;
    return true;
}

uint8_t FindTrackedPieceSquare(const TChessboard& p, const TSeaSnakeRecord& record)
{
    const uint8_t* r = record.m_Record;
    const uint8_t code = r[SS_PIECE];
    if (code == NoSquare)
        return NoSquare;
    // 1. A bishop's region: its first square that holds the piece.
    if (r[SS_BISHOP_REGION]) {
        for (int i = 0; i < r[SS_REGION_COUNT] && i < SS_REGION_COUNT - SS_REGION; ++i)
            if (r[SS_REGION + i] < 64 && p.m_Squares[r[SS_REGION + i]] == code)
                return r[SS_REGION + i];
        return NoSquare;
    }
    // 2. Next to a pendulum square: diagonally for a bishop or queen, on
    // the other pendulum square's file or rank; orthogonally for a rook or
    // queen, off both its file and its rank.
    const int pendulum[2] = {r[SS_PENDULUM_1], r[SS_PENDULUM_2]};
    for (int i = 0; i < 2; ++i) {
        const int at = pendulum[i], other = pendulum[1 - i];
        if (at > 63 || other > 63)
            continue;
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = SquareFile(at) + df, rank = SquareRank(at) + dr;
                if ((!df && !dr) || !IsOnBoard(f, rank) || p.m_Squares[MakeSquare(f, rank)] != code)
                    continue;
                const bool sharesLine = f == SquareFile(other) || rank == SquareRank(other);
                if (df && dr && (code & KIND_BISHOP) && sharesLine)
                    return static_cast<uint8_t>(MakeSquare(f, rank));
                if ((!df || !dr) && (code & KIND_ROOK) && !sharesLine)
                    return static_cast<uint8_t>(MakeSquare(f, rank));
            }
    }
    return NoSquare;
}

namespace {

bool IsWhitePieceOn(const TChessboard& p, int f, int r)
{
    if (!IsOnBoard(f, r))
        return false;
    const uint8_t code = p.m_Squares[MakeSquare(f, r)];
    return IsWhitePiece(code) && PieceKind(code) >= KIND_BISHOP;
}

// Black pawns other than the one on `except` that have a legal move.
int CountBlackPawnsWithLegalMove(TChessboard& p, int except)
{
    int n = 0;
    for (int s = 8; s < 64; ++s) {
        if (s == except || (p.m_Squares[s] & 0xDF) != BP)
            continue;
        TMove moves[MAX_MOVES];
        n += FilterLegalBlackMoves(p, moves, GetBlackPieceMoves(p, s, moves, MAX_MOVES)) > 0;
    }
    return n;
}

}  // namespace

bool CanBlackPawnCaptureWhitePiece(const TChessboard& position)
{
    TChessboard& p = const_cast<TChessboard&>(position);   // the legality filter lifts and restores
    const int t = p.m_LastMove.m_nTo;
    if ((p.m_Squares[t] & 0xDF) != BP)
        return false;
    const int f = SquareFile(t), r = SquareRank(t);
    // 1. A capture now.
    if (IsWhitePieceOn(p, f - 1, r - 1) || IsWhitePieceOn(p, f + 1, r - 1))
        return true;
    // 2. Otherwise only a pawn that can push on.
    if (r < 3 || p.m_Squares[MakeSquare(f, r - 1)])
        return false;
    // 3. A square ahead the white king reaches in time while Black's other
    // pawns still have moves to spend: the push is met.
    const int ahead = MakeSquare(f, r - 1);
    if (!IsSquareAttackedByBlack(p, f, r - 1)) {
        const int d = KingDistance(p.WhiteKingSquare(), ahead);
        if (d <= 1)
            return false;
        if (d == 2) {
            int common[8];
            const int n = ListCommonNeighbourSquares(ahead, p.WhiteKingSquare(), common);
            for (int i = 0; i < n; ++i) {
                uint8_t attacker;
                if (FindBlackAttacker(p, SquareFile(common[i]), SquareRank(common[i]), &attacker))
                    continue;
                if (CountBlackPawnsWithLegalMove(p, t) != 0)
                    return false;
                break;
            }
        }
    }
    // 4. The capture after the next push.
    return IsWhitePieceOn(p, f - 1, r - 2) || IsWhitePieceOn(p, f + 1, r - 2);
}

bool IsSquareBarredForWhitePiece(const TChessboard& p, int file, int rank)
{
    const uint8_t code = p.m_Squares[MakeSquare(file, rank)];
    if (IsBlockedWhitePawn(p, file, rank))
        return true;
    if (IsBlackPiece(code) && PieceKind(code) >= KIND_BISHOP)
        return false;
    return CanBlackPawnTakeOn(p, file, rank);
}
