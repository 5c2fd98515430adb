#include "engine/white/black_moves_off_line.h"

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "engine/predicates/black_attack_moves.h"
#include "engine/predicates/position_services.h"

namespace {

bool IsExcludedDirection(int fs, int rs, int dx, int dy)
{
    return (fs == dx && rs == dy) || (fs == -dx && rs == -dy);
}

void KingMovesOffLine(TChessboard& p, int s, int dx, int dy, TMove* moves, int& n)
{
    const int file = SquareFile(s), rank = SquareRank(s);
    for (int fs = -1; fs <= 1; ++fs)
        for (int rs = -1; rs <= 1; ++rs) {
            if ((fs == 0 && rs == 0) || IsExcludedDirection(fs, rs, dx, dy) || !IsOnBoard(file + fs, rank + rs))
                continue;
            const int t = MakeSquare(file + fs, rank + rs);
            if (IsBlackPiece(p.m_Squares[t]))
                continue;
            // The king no longer shields the squares behind it.
            const uint8_t code = p.m_Squares[s];
            p.m_Squares[s] = 0;
            const bool attacked = IsSquareAttackedByWhite(p, file + fs, rank + rs);
            p.m_Squares[s] = code;
            if (!attacked)
                moves[n++] = MakeMove(s, t);
        }
}

void PawnMovesOffLine(const TChessboard& p, int s, int dx, int dy, TMove* moves, int& n)
{
    const int file = SquareFile(s);
    if (SquareRank(s) == 0)
        return;
    // A fixed pawn may capture but never step straight.
    if (dx != 0 && p.m_Squares[s] != BP_FIXED && !p.m_Squares[s - 8] && IsBlackMoveSafeFromPin(p, s, s - 8))
        moves[n++] = MakeMove(s, s - 8);
    if (file > 0 && IsWhitePiece(p.m_Squares[s - 9]) && !IsExcludedDirection(-1, -1, dx, dy) &&
        IsBlackMoveSafeFromPin(p, s, s - 9))
        moves[n++] = MakeMove(s, s - 9);
    if (file < 7 && IsWhitePiece(p.m_Squares[s - 7]) && !IsExcludedDirection(1, -1, dx, dy) &&
        IsBlackMoveSafeFromPin(p, s, s - 7))
        moves[n++] = MakeMove(s, s - 7);
}

void LineMovesOffLine(const TChessboard& p, int s, int dx, int dy, TMove* moves, int& n)
{
    static constexpr int Bishop[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    static constexpr int Rook[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
    static constexpr int Queen[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    const int kind = PieceKind(p.m_Squares[s]);
    const int (*rays)[2] = kind == KIND_BISHOP ? Bishop : kind == KIND_ROOK ? Rook : Queen;
    const int count = kind == KIND_QUEEN ? 8 : 4;
    for (int i = 0; i < count; ++i) {
        const int fs = rays[i][0], rs = rays[i][1];
        if (IsExcludedDirection(fs, rs, dx, dy))
            continue;
        for (int f = SquareFile(s) + fs, r = SquareRank(s) + rs; IsOnBoard(f, r); f += fs, r += rs) {
            const int t = MakeSquare(f, r);
            if (IsBlackPiece(p.m_Squares[t]) || !IsBlackMoveSafeFromPin(p, s, t))
                break;
            moves[n++] = MakeMove(s, t);
            if (p.m_Squares[t])
                break;
        }
    }
}

}  // namespace

uint8_t GenerateBlackMovesAvoidingLine(TChessboard& p, int file, int rank, int dx, int dy, TMove* moves)
{
    const int s = MakeSquare(file, rank);
    const uint8_t code = p.m_Squares[s];
    int n = 0;
    if (!IsBlackPiece(code))
        return 0;
    switch (PieceKind(code)) {
    case KIND_KING:
        KingMovesOffLine(p, s, dx, dy, moves, n);
        break;
    case KIND_PAWN:
        PawnMovesOffLine(p, s, dx, dy, moves, n);
        break;
    case KIND_BISHOP:
    case KIND_ROOK:
    case KIND_QUEEN:
        LineMovesOffLine(p, s, dx, dy, moves, n);
        break;
    case KIND_KNIGHT:
        // A knight never moves along a line, but a pinned one cannot move.
        if (!IsBlackPieceFullyPinned(p, file, rank))
            n = GetBlackPieceMoves(p, s, moves, 8);
        break;
    default:
        break;
    }
    return static_cast<uint8_t>(n);
}

uint8_t GenerateBlackMovesAttackingSquare(TChessboard& p, int file, int rank, TMove* moves, int excluded)
{
    const int t = MakeSquare(file, rank);
    const int king = p.BlackKingSquare();
    int n = 0;
    for (int i = 0; i < 64; ++i) {
        const uint8_t code = p.m_Squares[i];
        if (!IsBlackPiece(code) || PieceKind(code) == KIND_KING || i == excluded || i == t)
            continue;
        // The pin test is spared for a pawn on its king's file with the
        // square below free (a push stays on the pin), and for a pawn that
        // touches its king diagonally from below and can take along that
        // diagonal.
        bool spared = false;
        if (PieceKind(code) == KIND_PAWN) {
            const int f = SquareFile(i);
            spared = (f == SquareFile(king) && i >= 8 && !p.m_Squares[i - 8]) ||
                     (king == i + 9 && (f == 0 || IsWhitePiece(p.m_Squares[i - 9]))) ||
                     (king == i + 7 && (f == 7 || IsWhitePiece(p.m_Squares[i - 7])));
        }
        if (!spared && IsBlackPieceFullyPinned(p, SquareFile(i), SquareRank(i)))
            continue;
        n += GenerateBlackPieceMovesAttackingSquare(p, i, t, moves + n);
    }
    return static_cast<uint8_t>(n);
}
