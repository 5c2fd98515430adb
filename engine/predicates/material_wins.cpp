#include "engine/predicates/material_wins.h"

#include "board/attack_lists.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/move_lists.h"
#include "engine/predicates/piece_geometry.h"

bool CanWhiteWinMaterialInPlies(TChessboard&, int, int16_t)
{
    return false;
}

int CountWhitePiecesAttackingKingZone(const TChessboard& p)
{
    TSmallByteSet pieces;
    pieces.Clear();
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            uint8_t attackers[MAX_ATTACKERS];
            const int n = ListUnpinnedWhiteAttackersExceptKing(p, f, r, attackers);
            for (int i = 0; i < n; ++i) {
                const uint8_t s = attackers[i] & 0x3F;
                if (p.m_Squares[s] != WP && !pieces.Contains(s))
                    pieces.Add(s);
            }
        }
    return pieces.m_nCount;
}

int HasMobileBlackPiece(TChessboard& p)
{
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code) || PieceKind(code) == KIND_KING || PieceKind(code) == KIND_PAWN)
            continue;
        TMove moves[MAX_MOVES];
        const int n = GetBlackPieceMoves(p, s, moves, MAX_MOVES);
        if (FilterLegalBlackMoves(p, moves, n) > 0)
            return 1;
    }
    return 0;
}

bool HasWhiteMateInTwoByChecks(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeWhiteMoveForAnalysis(*next, &move) == MOVE_REFUSED || next->m_nBlackKingChecker < 0)
            continue;
        TMove replies[MAX_MOVES];
        const int m = GenerateLegalMoves(*next, replies, MAX_MOVES);
        if (m == 0)
            return true;   // mate
        if (p.m_nMoves <= 1 || (next->m_nBlackKingChecker < 64 && CanBlackTakeOn(*next, next->m_nBlackKingChecker)))
            continue;
        bool mates = true;
        for (int j = 0; j < m && mates; ++j) {
            TChessboard* after = CopyToNextPly(*next);
            TMove reply = replies[j];
            mates = MakeBlackMoveForAnalysis(*after, &reply, 0) != MOVE_REFUSED && HasWhiteMateInOne(*after);
        }
        if (mates)
            return true;
    }
    return false;
}
