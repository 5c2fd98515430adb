#include "engine/predicates/small_board_functions.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/line_geometry.h"

namespace {

// A fixed black pawn still blocks and guards like any other.
bool IsBlackPawn(uint8_t code) { return IsBlackPiece(code) && PieceKind(code) == KIND_PAWN; }

}  // namespace

bool IsWhitePawnPassedWithSquareLifted(TChessboard& p, int pawn, int lifted)
{
    const TScopedLift lift(p, lifted);
    const int file = SquareFile(pawn);
    for (int r = SquareRank(pawn) + 1; r <= 6; ++r) {
        if (PieceKind(p.m_Squares[MakeSquare(file, r)]) == KIND_PAWN)
            return false;
        for (int side = -1; side <= 1; side += 2) {
            const int f = file + side;
            if (IsOnBoard(f, r) && IsBlackPawn(p.m_Squares[MakeSquare(f, r)]))
                return false;
        }
    }
    return true;
}


bool CanBlackPawnReachOrAttackSquare(const TChessboard& p, int file, int rank, int pawn)
{
    return SquareRank(pawn) > rank && IsSquareReachableStepwise(p, file, rank, pawn);
}

bool AreCommonNeighboursAttackedByWhite(const TChessboard& p, int file1, int rank1, int file2, int rank2)
{
    int common[8];
    const int n = ListCommonNeighbourSquares(MakeSquare(file1, rank1), MakeSquare(file2, rank2), common);
    for (int i = 0; i < n; ++i) {
        uint8_t attacker = 0;
        if (!FindWhiteAttacker(p, SquareFile(common[i]), SquareRank(common[i]), &attacker))
            return false;
    }
    return true;
}

int CountSafeSquaresAtDistanceTwoFromBlackKing(const TChessboard& p)
{
    int count = 0;
    for (int df = -2; df <= 2; ++df) {
        for (int dr = -2; dr <= 2; ++dr) {
            if (std::abs(df) != 2 && std::abs(dr) != 2)
                continue;
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if (!IsOnBoard(f, r) || IsBlackPiece(p.m_Squares[MakeSquare(f, r)]))
                continue;
            if (!IsSquareAttackedByWhiteEx(p, f, r))
                ++count;
        }
    }
    return count;
}
