#include "engine/white/probe_support.h"

#include <cstdlib>

#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "engine/forced_mate/trapped_pieces.h"
#include "engine/predicates/material_risk.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/square_pair_services.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"

namespace {

constexpr int MobileEnough = 2;

// A protector of a blockaded pawn is free to take back unless a pin against
// its king holds it on a line its capture would leave.
bool IsProtectorFree(const TChessboard& p, int square, int captureDirection)
{
    const int f = SquareFile(square), r = SquareRank(square);
    const int df = f - p.m_nBlackKingFile, dr = r - p.m_nBlackKingRank;
    // 1. Off every line through the black king.
    if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr))
        return true;
    // 2. On the a- or h-file a pin can only run along the file.
    const int edgeFile = captureDirection > 0 ? 0 : 7;
    if (f == edgeFile && p.m_nBlackKingFile != edgeFile)
        return true;
    // 3. The capture stays on the line through it and the king (towards
    // rank - 1, file + captureDirection).
    if (df * -1 == dr * captureDirection && df != 0)
        return true;
    // 4. No pin.
    return !IsPinnedAgainstBlackKing(p, f, r);
}

// A white pawn that can neither push (a black man in front) nor take (no
// black man diagonally in front).
bool IsFrozenWhitePawn(const TChessboard& p, int s)
{
    if (p.m_Squares[s] != WP || SquareRank(s) >= 7 || !IsBlackPiece(p.m_Squares[s + 8]))
        return false;
    const int f = SquareFile(s);
    return !(f > 0 && IsBlackPiece(p.m_Squares[s + 7])) && !(f < 7 && IsBlackPiece(p.m_Squares[s + 9]));
}

bool IsWhiteKnightFrozenIn(const TChessboard& p, int s)
{
    static constexpr int Jumps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
    const int f = SquareFile(s), r = SquareRank(s);
    for (const auto& j : Jumps)
        if (IsOnBoard(f + j[0], r + j[1]) && !IsFrozenWhitePawn(p, MakeSquare(f + j[0], r + j[1])))
            return false;
    return true;
}

}  // namespace

int CountTrappedWhitePieces(const TChessboard& position)
{
    // The recursive tests lift pieces and put them back.
    TChessboard& p = const_cast<TChessboard&>(position);
    int count = 0;
    for (int s = 0; s < 64; ++s) {
        switch (p.m_Squares[s]) {
        case WB: count += TestTrappedWhitePieceRecursive(p, s); break;
        case WR: count += IsWhiteRookTrapped(p, s); break;
        case WN: count += IsWhiteKnightFrozenIn(p, s); break;
        default: break;
        }
    }
    return count;
}

int CountMobileBlackPieces(TChessboard& p)
{
    // 1. White to move passes first.
    if (p.IsWhiteToMove())
        return CountMobileBlackPieces(PassOnNextPly(p));
    // 2. A pass made in check leaves the checker free to take the king.
    const TChessboard* parent = p.m_pParent;
    const int passedInCheck =
        p.m_LastMove.IsPass() && parent && parent->m_nWhiteKingChecker >= 0 ? parent->m_nWhiteKingChecker : -1;
    // 3. Each piece with a move White cannot punish at once counts.
    int mobile = 0;
    for (int s = 0; s < 64 && mobile < MobileEnough; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code) || PieceKind(code) == KIND_PAWN)
            continue;
        if (s == passedInCheck) {
            ++mobile;
            continue;
        }
        TMove moves[MAX_MOVES];
        const int n = GetBlackPieceMoves(p, s, moves, MAX_MOVES);
        for (int i = 0; i < n; ++i) {
            TChessboard* after = CopyToNextPly(p);
            TMove move = moves[i];
            const uint8_t made = MakeBlackMove(*after, &move, 0);
            if (made == MOVE_REFUSED)
                continue;
            if (made != MOVE_MADE || (!HasWhiteMateInOne(*after) && !IsLastMovedPieceHanging(*after))) {
                ++mobile;
                break;
            }
        }
    }
    return mobile;
}

bool IsProtectedBlackPawnBlockaded(const TChessboard& p)
{
    for (int s = 8; s < 16; ++s) {
        if (PieceKind(p.m_Squares[s]) != KIND_PAWN || !IsBlackPiece(p.m_Squares[s]))
            continue;
        const uint8_t front = p.m_Squares[s - 8];
        if (!IsWhitePiece(front) || PieceKind(front) < KIND_BISHOP)
            continue;
        const int f = SquareFile(s);
        // Protectors on the third rank: the left one takes towards file + 1,
        // the right one towards file - 1.
        bool protectedFreely = false;
        if (f > 0 && PieceKind(p.m_Squares[s + 7]) == KIND_PAWN && IsBlackPiece(p.m_Squares[s + 7]))
            protectedFreely = IsProtectorFree(p, s + 7, 1);
        if (!protectedFreely && f < 7 && PieceKind(p.m_Squares[s + 9]) == KIND_PAWN &&
            IsBlackPiece(p.m_Squares[s + 9]))
            protectedFreely = IsProtectorFree(p, s + 9, -1);
        if (protectedFreely)
            return true;
    }
    return false;
}

TGlobalRegisterHandle* AskGlobalRegisterForPosition(const TChessboard& p, TGlobalRegisterHandle& handle)
{
    handle = GetGlobalRegisterForPosition(p);
    return &handle;
}

bool MakeWhitePassMove(TChessboard& copy)
{
    const TChessboard* parent = copy.m_pParent;
    if (!parent || parent->m_nWhiteKingChecker >= 0)
        return false;
    const uint8_t king = static_cast<uint8_t>(parent->WhiteKingSquare());
    copy.m_LastMove = TMove{king, king, 0, 0};
    copy.m_nMoves = static_cast<uint16_t>(parent->m_nMoves - 1);
    if (copy.m_pSearchData && copy.m_pSearchData->m_bSearchData)
        SearchDataOf(copy)->m_PlyResult[copy.m_nMoves] = 0;
    copy.m_nBlackKingChecker = parent->m_nBlackKingChecker;
    return true;
}

bool IsPassedBlockedFigure(const TChessboard& p, int square)
{
    if (!p.m_pSearchData || !p.m_pSearchData->m_bSearchData)
        return false;
    const TSearchData& sd = *SearchDataOf(p);
    for (int i = 0; i < sd.m_nBlockedFigures && i < 8; ++i)
        if (p.m_BlockedSquares[i] == square)
            return sd.m_PassedFigureSquares.Contains(sd.m_BlockedFigureSquares2[i]);
    return false;
}
