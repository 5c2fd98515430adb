#include "engine/predicates/black_king_moves.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/move_lists.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/search_predicates.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"

namespace {

// The black king taken off its square for the scope (no count changes).
class TLiftedBlackKing {
public:
    explicit TLiftedBlackKing(TChessboard& p) : m_Position(p), m_nSquare(p.BlackKingSquare())
    {
        p.m_Squares[m_nSquare] = 0;
    }
    ~TLiftedBlackKing() { m_Position.m_Squares[m_nSquare] = BK; }
    TLiftedBlackKing(const TLiftedBlackKing&) = delete;  // puts back once
    TLiftedBlackKing& operator=(const TLiftedBlackKing&) = delete;

private:
    TChessboard& m_Position;
    int m_nSquare;
};

bool IsFreeFor(const TChessboard& p, int f, int r)
{
    return IsOnBoard(f, r) && !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]) && !IsSquareAttackedByWhiteEx(p, f, r);
}

// Black's moves as the probes list them: the evasions in check, otherwise
// every piece's moves and the pass under a veto mode.
int BlackReplies(TChessboard& p, TMove* moves)
{
    return GenerateBlackMovesWithPass(p, moves, MAX_MOVES);
}

// The body of the mate-next-move probe on a position with Black to move:
// 1 mated next move, 0 not.
bool MatedNextMove(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = BlackReplies(p, moves);
    bool played = false;
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        const uint8_t made = MakeBlackMove(*next, &moves[i], 0);
        if (made == MOVE_REFUSED)
            continue;
        if (made == MOVE_NO_MATE_LEFT || next->m_nMoves < 1 || !HasWhiteMateInOne(*next))
            return false;
        played = true;
    }
    return played || p.m_nBlackKingChecker >= 0;
}

}  // namespace

int ListBlackKingFreeSquares(TChessboard& p)
{
    uint8_t* list = nullptr;
    if (p.m_pSearchData && p.m_pSearchData->m_bSearchData)
        list = static_cast<TSearchData*>(p.m_pSearchData)->m_HeuristicBytesA.m_BlackKingFreeSquares;
    int n = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((df || dr) && IsFreeFor(p, f, r)) {
                if (list)
                    list[n] = static_cast<uint8_t>(MakeSquare(f, r));
                ++n;
            }
        }
    return n;
}

int CountBlackKingFreeSquaresAt(TChessboard& p, int file, int rank)
{
    TLiftedBlackKing lifted(p);
    int n = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            if ((df || dr) && IsFreeFor(p, file + df, rank + dr))
                ++n;
    return n;
}

int CountBlackKingFreeSquaresAtWithoutPiece(TChessboard& p, int file, int rank, int square)
{
    TScopedLift lift(p, square);
    return CountBlackKingFreeSquaresAt(p, file, rank);
}

bool CanBlackKingEscapeTwoSteps(TChessboard& p)
{
    const int king = p.BlackKingSquare();
    TLiftedBlackKing lifted(p);
    TSmallByteSet second;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int nf = p.m_nBlackKingFile + df, nr = p.m_nBlackKingRank + dr;
            if ((!df && !dr) || !IsFreeFor(p, nf, nr))
                continue;
            for (int ef = -1; ef <= 1; ++ef)
                for (int er = -1; er <= 1; ++er) {
                    const int f = nf + ef, r = nr + er;
                    if ((ef || er) && IsOnBoard(f, r) && KingDistance(MakeSquare(f, r), king) >= 2)
                        second.Add(static_cast<uint8_t>(MakeSquare(f, r)));
                }
        }
    for (int i = 0; i < second.m_nCount; ++i)
        if (IsFreeFor(p, SquareFile(second.m_Members[i]), SquareRank(second.m_Members[i])))
            return true;
    return false;
}

bool HasWhiteMoveCoveringInnerKingSquares(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        if (!MakeWhiteMove(*next, &moves[i]))
            continue;
        bool covered = true;
        for (int df = -1; df <= 1 && covered; ++df)
            for (int dr = -1; dr <= 1 && covered; ++dr) {
                const int f = next->m_nBlackKingFile + df, r = next->m_nBlackKingRank + dr;
                if ((!df && !dr) || f < 1 || f > 6 || r < 1 || r > 6 || IsBlackPiece(next->m_Squares[MakeSquare(f, r)]))
                    continue;
                covered = IsSquareAttackedByWhiteEx(*next, f, r);
            }
        if (covered)
            return true;
    }
    return false;
}

int CountBlackKingFreeSquaresAfterMove(TChessboard& p, const TMove& move)
{
    TChessboard* next = CopyToNextPly(p);
    TMove copy = move;
    const uint8_t made = p.IsWhiteToMove() ? MakeWhiteMove(*next, &copy) : MakeBlackMove(*next, &copy, 0);
    if (made == MOVE_NO_MATE_LEFT)
        return 8;
    return CountBlackKingFreeSquaresLifted(*next);
}

int MaxBlackKingFreeSquaresAfterBlackMove(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalBlackMoves(p, moves);
    int best = 0;
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        const uint8_t made = MakeBlackMove(*next, &moves[i], 0);
        if (made == MOVE_REFUSED)
            continue;
        if (made == MOVE_NO_MATE_LEFT)
            return 9;
        const int count = CountBlackKingFreeSquaresLifted(*next);
        if (count > best)
            best = count;
    }
    return best;
}

bool IsBlackMatedNextMove(TChessboard& p)
{
    return MatedNextMove(p);
}

bool HasWhiteMateInTwoOntoSquare(TChessboard& p, int square)
{
    // Every legal White move onto the square, pawn pushes included.
    TMove moves[MAX_MOVES];
    const int n = FilterLegalWhiteMoves(p, moves, GenerateWhiteMoves(p, moves, MAX_MOVES));
    for (int i = 0; i < n; ++i) {
        if (moves[i].m_nTo != square)
            continue;
        TChessboard* next = CopyToNextPly(p);
        if (!MakeWhiteMove(*next, &moves[i]))
            continue;
        if (MatedNextMove(*next))
            return true;
    }
    return false;
}

bool HasBlackExactlyOneLegalMove(TChessboard& p)
{
    // In check the evasions decide; the piece-by-piece judgement below
    // (king steps against White's attacks, other men against pins) holds
    // only while no check is to be answered, and stops at the second move.
    if (p.m_nBlackKingChecker >= 0) {
        TMove moves[MAX_MOVES];
        return FilterLegalBlackMoves(p, moves, GenerateBlackMoves(p, moves, MAX_MOVES)) == 1;
    }
    int legal = 0;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(p.m_Squares[s]))
            continue;
        TMove moves[MAX_MOVES];
        const int n = GetBlackPieceMoves(p, s, moves, MAX_MOVES);
        const bool king = PieceKind(p.m_Squares[s]) == KIND_KING;
        const bool pawn = PieceKind(p.m_Squares[s]) == KIND_PAWN;
        for (int i = 0; i < n; ++i) {
            const TMove& move = moves[i];
            const int to = move.m_nTo;
            bool ok;
            const bool castling = king && KingDistance(s, to) == 2;
            const bool enPassant = pawn && SquareFile(s) != SquareFile(to) && p.m_Squares[to] == 0;
            if (king && !castling) {
                ok = !IsSquareAttackedByWhiteEx(p, SquareFile(to), SquareRank(to));
            } else if (castling || enPassant) {
                TChessboard* next = CopyToNextPly(p);
                TMove copy = move;
                ok = MakeBlackMove(*next, &copy, 0) != 0;
            } else {
                ok = IsBlackMoveSafeFromPin(p, s, to);
            }
            if (ok && ++legal > 1)
                return false;
        }
    }
    return legal == 1;
}

