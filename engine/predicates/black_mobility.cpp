#include "engine/predicates/black_mobility.h"

#include <cstdlib>
#include <initializer_list>
#include <iterator>

#include "board/attacks.h"
#include "engine/predicates/mate_tests.h"
#include "board/move_makers.h"
#include "engine/runtime/search_move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/probe_attackers.h"
#include "board/small_sets.h"
#include "engine/forced_mate/board_services.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/position_services.h"
#include "engine/runtime/search_data.h"

namespace {

inline bool IsBlocked(const TChessboard& p, int f, int r)
{
    return !IsOnBoard(f, r) || IsBlackPiece(p.m_Squares[MakeSquare(f, r)]);
}

bool SomeNeighbourOpen(const TChessboard& p, int file, int rank, const int (&dirs)[4][2])
{
    for (const auto& d : dirs)
        if (!IsBlocked(p, file + d[0], rank + d[1]))
            return true;
    return false;
}

constexpr int Diagonals[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
constexpr int Straights[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// A pass made by hand for the side to move, in the next slot.
TChessboard* MakePassCopy(TChessboard& p, bool white)
{
    TChessboard* next = CopyToNextPly(p);
    const int king = white ? p.WhiteKingSquare() : p.BlackKingSquare();
    next->m_LastMove = MakeMove(king, king, 0);
    --next->m_nMoves;
    SearchDataOf(p)->m_PlyResult[next->m_nMoves] = 0;
    if (white)
        next->m_nBlackKingChecker = -1;
    else
        next->m_nWhiteKingChecker = -1;
    return next;
}

// White mates within three plies after Black's move (one ply left: in one).
bool WhiteMatesAfter(TChessboard& after)
{
    if (after.m_nMoves <= 1)
        return HasWhiteMateInOne(after);
    if (after.m_nMoves <= 3)
        return HasWhiteMateInTwo(after);
    TChessboard* copy = &after.m_pSearchData->m_pPlyStack[3];
    *copy = after;
    copy->m_nMoves = 3;
    return HasWhiteMateInTwo(*copy);
}

template <bool WithinThree>
bool EscapesMate(TChessboard& p)
{
    // 1. White to move: answer for the position after a White pass.
    if (p.IsWhiteToMove())
        return EscapesMate<WithinThree>(*MakePassCopy(p, true));
    // 2. After a pass out of check, the piece that gave the check escapes.
    const bool passOutOfCheck = p.m_LastMove.IsPass() && p.m_pParent && p.m_pParent->m_nWhiteKingChecker >= 0;
    const int checker = passOutOfCheck ? p.m_pParent->m_nWhiteKingChecker : -1;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code) || PieceKind(code) == KIND_PAWN)
            continue;
        if (passOutOfCheck && s == checker)
            return true;
        TMove moves[MAX_MOVES];
        int n = GetBlackPieceMoves(p, s, moves, MAX_MOVES);
        n = FilterLegalBlackMoves(p, moves, n);
        if (n == 0)
            continue;
        if (passOutOfCheck)
            return true;
        for (int i = 0; i < n; ++i) {
            TChessboard* next = CopyToNextPly(p);
            const uint8_t made = MakeBlackMove(*next, &moves[i], 0);
            if (!made)
                continue;
            if (made & 0x80)
                return true;
            if (!(WithinThree ? WhiteMatesAfter(*next) : HasWhiteMateInOne(*next)))
                return true;
        }
    }
    return false;
}

// The square the sea-snake or the caller's pair exempts, or -1.
int ExemptSquare(const TChessboard& p, const uint8_t* pair)
{
    if (p.m_nHeuristics & SH_SEASNAKE) {
        const TSeaSnakeRecord& record = SearchDataOf(p)->m_SeaSnake;
        const int code = record.m_Record[SS_PIECE];
        const int first = record.m_Record[SS_PENDULUM_2], second = record.m_Record[SS_PENDULUM_1];
        if (first < 64 && p.m_Squares[first] == code)
            return first;
        if (second < 64 && p.m_Squares[second] == code)
            return second;
        const uint8_t found = FindTrackedPieceSquare(p, record);
        return found < 64 ? found : -1;
    }
    if (!pair)
        return -1;
    if (pair[0] < 64 && IsBlackPiece(p.m_Squares[pair[0]]))
        return pair[0];
    return pair[1] < 64 ? pair[1] : -1;
}

}  // namespace

bool CanBlackPieceMove(const TChessboard& p, int file, int rank)
{
    const int s = MakeSquare(file, rank);
    switch (p.m_Squares[s]) {
    case BK: return HasBlackKingFlightSquare(p, p.m_nBlackKingFile, p.m_nBlackKingRank);
    case BP:
    case BP_FIXED: {
        if (rank == 0)
            return false;
        if (p.m_Squares[s - 8] == 0)
            return true;
        if ((file > 0 && IsWhitePiece(p.m_Squares[s - 9])) || (file < 7 && IsWhitePiece(p.m_Squares[s - 7])))
            return true;
        if (rank == 3)
            for (int side : {-1, 1}) {
                const int f = file + side;
                if (f >= 0 && f <= 7 && p.m_LastMove.m_nTo == MakeSquare(f, 3) &&
                    p.m_LastMove.m_nFrom == MakeSquare(f, 1) && p.m_Squares[MakeSquare(f, 3)] == WP)
                    return true;
            }
        return false;
    }
    case BN: {
        const TKnightJumps& jumps = KnightJumpTable[s];
        for (int i = 0; i < jumps.m_nCount; ++i)
            if (!IsBlackPiece(p.m_Squares[s + jumps.m_Offsets[i]]))
                return true;
        return false;
    }
    case BB: return SomeNeighbourOpen(p, file, rank, Diagonals);
    case BR: return SomeNeighbourOpen(p, file, rank, Straights);
    case BQ: return CanBlackQueenMove(p, file, rank);
    default: return false;
    }
}

bool IsBlackPieceImmobile(const TChessboard& p, int file, int rank)
{
    const uint8_t code = p.m_Squares[MakeSquare(file, rank)];
    if (!IsBlackPiece(code) || code == BK)
        return true;
    if (PieceKind(code) == KIND_KNIGHT || PieceKind(code) == KIND_PAWN)
        return IsBlackPieceBoxedIn(p, file, rank);
    if (code & KIND_ROOK) {
        for (const auto& d : Straights) {
            const int f = file + d[0], r = rank + d[1];
            if (!IsBlocked(p, f, r))
                return false;
            if (IsOnBoard(f, r) && IsBlackRookOrQueen(p.m_Squares[MakeSquare(f, r)]) && !IsBlackPieceBoxedIn(p, f, r))
                return false;
        }
    }
    if (code & KIND_BISHOP)
        return !SomeNeighbourOpen(p, file, rank, Diagonals);
    return true;
}

uint8_t CountBlackPiecesNextToBlackKing(const TChessboard& p)
{
    int n = 0;
    for (int f = p.m_nBlackKingFile - 1; f <= p.m_nBlackKingFile + 1; ++f)
        for (int r = p.m_nBlackKingRank - 1; r <= p.m_nBlackKingRank + 1; ++r)
            if (IsOnBoard(f, r) && IsBlackPiece(p.m_Squares[MakeSquare(f, r)]))
                ++n;
    return static_cast<uint8_t>(n - 1);
}

bool CanBlackAttackSquareNextMove(TChessboard& p, int file, int rank)
{
    const int target = MakeSquare(file, rank);
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    TMove scratch[32];  // one piece's moves
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code) || s == target)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        bool ask = code == BK;
        if (!ask && PieceKind(code) == KIND_PAWN) {
            if (f == kf && r > 0 && p.m_Squares[s - 8] == 0)
                ask = true;
            else if (kr == r + 1 && std::abs(kf - f) == 1) {
                const int farFile = f - (kf - f);
                ask = !IsOnBoard(farFile, r - 1) || IsWhitePiece(p.m_Squares[MakeSquare(farFile, r - 1)]);
            }
        }
        if (!ask && IsBlackPieceFullyPinned(p, f, r))
            continue;
        if (CanBlackPieceAttackSquareNextMove(p, s, target, scratch, std::size(scratch)))
            return true;
    }
    return false;
}

bool HasBlackPieceMoveEscapingMateInOne(TChessboard& p)
{
    return EscapesMate<false>(p);
}

bool HasBlackPieceMoveEscapingMate(TChessboard& p)
{
    return EscapesMate<true>(p);
}

bool DoAllOtherBlackMovesAllowMate(TChessboard& p, const uint8_t* pair)
{
    const int exempt = ExemptSquare(p, pair);
    TMove moves[MAX_MOVES];
    const int n = GenerateBlackMovesWithPass(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TMove& m = moves[i];
        if (m.m_nFrom == exempt && p.m_Squares[m.m_nTo] == 0 && !m.IsPass())
            continue;
        const uint8_t mover = p.m_Squares[m.m_nFrom];
        const bool quiet = p.m_Squares[m.m_nTo] == 0 && SquareFile(m.m_nTo) == SquareFile(m.m_nFrom);
        TChessboard* next = CopyToNextPly(p);
        const uint8_t made = MakeBlackMove(*next, &m, 0);
        if (!made)
            continue;
        if (made & 0x80)
            return false;
        if (PieceKind(mover) == KIND_PAWN && quiet && !m.PromotionKind()) {
            bool whiteBelow = false;
            for (int s = m.m_nTo - 8; s >= 0 && !whiteBelow; s -= 8)
                whiteBelow = IsWhitePiece(next->m_Squares[s]);
            if (whiteBelow && !CanBlackPawnCaptureWhitePiece(*next))
                continue;
        }
        if (!WhiteMatesAfter(*next))
            return false;
    }
    return true;
}
