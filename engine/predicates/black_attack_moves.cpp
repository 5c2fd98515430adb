#include "engine/predicates/black_attack_moves.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/movegen.h"
#include "board/probe_attackers.h"
#include "board/small_sets.h"
#include "engine/runtime/search_data.h"
#include "engine/forced_mate/attacking_black_moves.h"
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


// Black's castling with the rook on `corner` (a8 or h8) after which the
// rook, landing on `rookTo`, attacks the target: king and rook unmoved
// since the root (the same men there, no move of the line onto e8 or the
// corner), the squares between empty, the king not in check and the squares
// it crosses not attacked, the target on rank 8 or on the rook's new file
// with the way from the rook's new square open (e8 counted empty).
bool CastlingAttacksSquare(TChessboard& p, int corner, int target)
{
    constexpr int E8 = 60;
    const int rookTo = corner == 63 ? 61 : 59, kingTo = corner == 63 ? 62 : 58;
    const TChessboard* root = p.m_pSearchData ? p.m_pSearchData->m_pRootBoard : nullptr;
    if (!root || p.m_Squares[E8] != BK || p.m_nBlackKingChecker >= 0 || p.m_Squares[corner] != BR ||
        root->m_Squares[corner] != BR || root->m_Squares[E8] != BK || !IsSquareUntouchedSinceRoot(p, E8) ||
        !IsSquareUntouchedSinceRoot(p, corner))
        return false;
    const int low = corner == 63 ? 61 : 57, high = corner == 63 ? 62 : 59;
    for (int s = low; s <= high; ++s)
        if (p.m_Squares[s] != 0)
            return false;
    if (IsSquareAttackedByWhiteEx(p, SquareFile(rookTo), 7) || IsSquareAttackedByWhiteEx(p, SquareFile(kingTo), 7))
        return false;
    const int tf = SquareFile(target), tr = SquareRank(target);
    if (tr != 7 && tf != SquareFile(rookTo))
        return false;
    if (target == rookTo)
        return true;
    // The walk from the rook's new square to the target, e8 empty.
    const int step = (tf > SquareFile(rookTo)) - (tf < SquareFile(rookTo)) - (tr < 7 ? 8 : 0);
    p.m_Squares[E8] = 0;
    bool open = true;
    int s = rookTo + step;
    for (; s != target && s >= 0 && s < 64 && open; s += step)
        open = p.m_Squares[s] == 0;
    p.m_Squares[E8] = BK;
    return open && s == target;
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
        // En passant also empties the taken pawn's square, which may open
        // the rank to the king.
        const int to = moves[i].m_nTo;
        const bool enPassant = PieceKind(p.m_Squares[from]) == KIND_PAWN && SquareFile(to) != SquareFile(from) &&
                               p.m_Squares[to] == 0;
        const int taken = MakeSquare(SquareFile(to), SquareRank(from));
        const uint8_t takenPawn = p.m_Squares[taken];
        bool safe;
        {
            TScopedMove move(p, from, to, moves[i].m_nPromotion);
            if (enPassant)
                p.m_Squares[taken] = 0;
            safe = !IsSquareAttackedByWhite(p, p.m_nBlackKingFile, p.m_nBlackKingRank);
            if (enPassant)
                p.m_Squares[taken] = takenPawn;
        }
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
    // The castlings whose rook then bears on the target.
    if (p.m_Squares[from] == BK && from == 60)
        for (const int corner : {63, 56})
            if (CastlingAttacksSquare(p, corner, target))
                out[count++] = MakeMove(60, corner == 63 ? 62 : 58);
    return count;
}

int CountBlackMovesToSquarePassingTest(TChessboard& p, int a, int b, TMove* out)
{
    int count = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const int attacked = pass ? b : a, controlled = pass ? a : b;
        TMove moves[MAX_MOVES];
        const int n = ListSafeBlackMovesAttackingSquare(p, SquareFile(attacked), SquareRank(attacked), moves, controlled);
        for (int i = 0; i < n && count < MAX_MOVES; ++i)
            if (DoesMoveControlSquare(p, controlled, moves[i]))
                out[count++] = moves[i];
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
