#include "engine/predicates/black_attack_moves.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/movegen.h"
#include "board/probe_attackers.h"
#include "board/small_sets.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/check_geometry.h"
#include "engine/predicates/position_services.h"

namespace {

// The black attackers of target other than the piece on except.
int CountBlackAttackersExcept(const TChessboard& p, int target, int except)
{
    uint8_t attackers[16];
    const int n = ListBlackAttackersOfSquare(p, SquareFile(target), SquareRank(target), attackers);
    int count = 0;
    for (int i = 0; i < n; ++i)
        count += attackers[i] != except;
    return count;
}

bool WhiteCanTakeMovedPiece(TChessboard& p, const TMove& move)
{
    return CanWhiteTakeOnSquareWithPieceRemoved(p, SquareFile(move.m_nTo), SquareRank(move.m_nTo), move.m_nFrom);
}

}  // namespace

int ListSafeBlackPieceMoves(TChessboard& p, int from, TMove* out)
{
    TMove moves[32];
    const int n = GetBlackPieceMoves(p, from, moves, 32);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (moves[i].IsPass() ||
            (p.m_Squares[from] == BK && std::abs(SquareFile(moves[i].m_nTo) - SquareFile(from)) > 1))
            continue;
        // An en-passant capture also takes the white pawn beside it off the
        // board, which may open a line to the king.
        const int to = moves[i].m_nTo;
        const bool enPassant = PieceKind(p.m_Squares[from]) == KIND_PAWN && SquareFile(to) != SquareFile(from) &&
                               !p.m_Squares[to] && to + 8 < 64;
        const uint8_t taken = enPassant ? p.m_Squares[to + 8] : 0;
        if (enPassant)
            p.m_Squares[to + 8] = 0;
        bool safe;
        {
            TScopedMove move(p, from, to, moves[i].m_nPromotion);
            safe = !IsSquareAttackedByWhite(p, p.m_nBlackKingFile, p.m_nBlackKingRank);
        }
        if (enPassant)
            p.m_Squares[to + 8] = taken;
        if (safe)
            out[count++] = moves[i];
    }
    return count;
}

int GenerateBlackPieceMovesAttackingSquare(TChessboard& p, int from, int target, TMove* out)
{
    if (!IsBlackPiece(p.m_Squares[from]))
        return 0;
    const bool queen = PieceKind(p.m_Squares[from]) == KIND_QUEEN;
    const int before = CountBlackAttackersExcept(p, target, from);
    TMove moves[32];
    const int n = ListSafeBlackPieceMoves(p, from, moves);
    int count = 0;
    const bool diagonalMover = (p.m_Squares[from] & 0x84) == 0x84;
    for (int i = 0; i < n; ++i) {
        // A bishop or queen may also stand on the target itself.
        if (moves[i].m_nTo == target) {
            if (diagonalMover)
                out[count++] = moves[i];
            continue;
        }
        bool attacks;
        {
            TScopedMove move(p, from, moves[i].m_nTo, moves[i].m_nPromotion);
            attacks = PieceAttacksSquare(p, moves[i].m_nTo, target) ||
                      (!queen && CountBlackAttackersExcept(p, target, moves[i].m_nTo) > before);
        }
        if (attacks)
            out[count++] = moves[i];
    }
    return count;
}

int CountBlackMovesToSquarePassingTest(TChessboard& p, int a, int b, TMove* out)
{
    int count = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const int attacked = pass ? b : a, controlled = pass ? a : b;
        for (int s = 0; s < 64; ++s) {
            const uint8_t code = p.m_Squares[s];
            if (!IsBlackPiece(code) || s == controlled || s == attacked ||
                PieceAttacksSquare(p, s, attacked))
                continue;
            TMove moves[32];
            const int n = GenerateBlackPieceMovesAttackingSquare(p, s, attacked, moves);
            for (int i = 0; i < n && count < MAX_MOVES; ++i)
                if (!WhiteCanTakeMovedPiece(p, moves[i]) && DoesMoveControlSquare(p, controlled, moves[i]))
                    out[count++] = moves[i];
        }
    }
    return count;
}

bool TestWhiteRecapturesAroundSquare(TChessboard& p, int square)
{
    if (PieceKind(p.m_Squares[square]) != KIND_QUEEN || !IsBlackPiece(p.m_Squares[square]))
        return false;
    const int king = p.WhiteKingSquare();
    TMove moves[32];
    const int n = ListSafeBlackPieceMoves(p, square, moves);
    for (int i = 0; i < n; ++i) {
        const int to = moves[i].m_nTo;
        bool checks;
        {
            TScopedMove move(p, square, to, 0);
            checks = PieceAttacksSquare(p, to, king);
        }
        if (checks && !CanWhiteTakeOnSquareWithPieceRemoved(p, SquareFile(to), SquareRank(to), square))
            return true;
    }
    return false;
}

bool CanBlackPieceMoveOffLine(TChessboard& p, int file, int rank, int fileStep, int rankStep)
{
    TMove moves[32];
    return GenerateBlackMovesAvoidingLine(p, file, rank, fileStep, rankStep, moves) > 0;
}

bool HasBlackMoveOffLine(TChessboard& p, int file, int rank, int fileStep, int rankStep, int square)
{
    TMove moves[32];
    const int n = GenerateBlackMovesAvoidingLine(p, file, rank, fileStep, rankStep, moves);
    for (int i = 0; i < n; ++i)
        if (!CanWhiteCaptureOnAfterMove(p, square, moves[i]))
            return true;
    return false;
}

int ListBlackPromotionSquares(const TChessboard& p, int pawn, int* out)
{
    const int f = SquareFile(pawn);
    int n = 0;
    if (!p.m_Squares[pawn - 8])
        out[n++] = pawn - 8;
    if (f > 0 && IsWhitePiece(p.m_Squares[pawn - 9]))
        out[n++] = pawn - 9;
    if (f < 7 && IsWhitePiece(p.m_Squares[pawn - 7]))
        out[n++] = pawn - 7;
    return n;
}
