#include "engine/search/register_access.h"

#include "board/movegen.h"
#include "engine/runtime/search_data.h"
#include "problem/chess_problem.h"
#include "registers/temporary/temporary_register.h"

namespace {

// Castling rights (2 queen side, 1 king side) that the squares suggest and
// that the history of the line leaves, for one side.
bool CastlingStateAgrees(const TChessboard& p, int kingSquare, uint8_t king, uint8_t rook, int queenCorner,
                         int kingCorner)
{
    if (p.m_Squares[kingSquare] != king)
        return true;
    int suggested = 0;
    if (p.m_Squares[queenCorner] == rook)
        suggested |= 2;
    if (p.m_Squares[kingCorner] == rook)
        suggested |= 1;
    if (suggested == 0)
        return true;
    const TChessboard* start = p.m_pSearchData ? p.m_pSearchData->m_pRootBoard : nullptr;
    int history = 0;
    if (start && start->m_Squares[kingSquare] == king && IsSquareUntouchedSinceRoot(p, kingSquare)) {
        if (start->m_Squares[queenCorner] == rook && IsSquareUntouchedSinceRoot(p, queenCorner))
            history |= 2;
        if (start->m_Squares[kingCorner] == rook && IsSquareUntouchedSinceRoot(p, kingCorner))
            history |= 1;
    }
    return history == suggested;
}

bool EnPassantPossible(const TChessboard& p)
{
    const TMove& last = p.m_LastMove;
    if (!p.m_pParent || last.IsPass())
        return false;
    if (p.IsWhiteToMove()) {
        // Black's pawn double step to the fifth rank, a white pawn beside it.
        const int to = last.m_nTo;
        if (p.m_Squares[to] != BP || last.m_nFrom != to + 16 || SquareRank(to) != 4)
            return false;
        if (p.m_nWhiteKingChecker >= 0 && p.m_nWhiteKingChecker != to)
            return false;
        const int f = SquareFile(to);
        return (f > 0 && p.m_Squares[to - 1] == WP) || (f < 7 && p.m_Squares[to + 1] == WP);
    }
    const int to = last.m_nTo;
    if (p.m_Squares[to] != WP || last.m_nFrom + 16 != to || SquareRank(to) != 3)
        return false;
    if (p.m_nBlackKingChecker >= 0 && p.m_nBlackKingChecker != to)
        return false;
    const int f = SquareFile(to);
    return (f > 0 && (p.m_Squares[to - 1] & 0xDF) == BP) || (f < 7 && (p.m_Squares[to + 1] & 0xDF) == BP);
}

}  // namespace

bool RegisterKeyRuleHolds(const TChessboard& p)
{
    if (!p.m_pParent)
        return true;
    if (EnPassantPossible(p))
        return false;
    return CastlingStateAgrees(p, 4, WK, WR, 0, 7) && CastlingStateAgrees(p, 60, BK, BR, 56, 63);
}

TRemovedBishopKey::TRemovedBishopKey(TChessboard& position) : m_Position(position)
{
    const int marker = position.m_nVetoMode & 3;
    if (marker != 1 && marker != 2)
        return;
    // Squares m, m + 2, m + 4, ... with m the low bit of the marker.
    for (int s = marker & 1; s < 64; s += 2) {
        if (position.m_Squares[s] == 0) {
            position.m_Squares[s] = BB;
            m_nSquare = s;
            return;
        }
    }
}

TRemovedBishopKey::~TRemovedBishopKey()
{
    if (m_nSquare >= 0)
        m_Position.m_Squares[m_nSquare] = 0;
}

bool InterruptAimsAtMe(const TChessboard& p, uint8_t level)
{
    TChessProblem* problem = p.m_pProblem;
    if (!problem || problem->m_nInterrupt.load(std::memory_order_relaxed) < level)
        return false;
    platform::TSpinFlagLock lock(problem->m_bInterruptLock);
    const int16_t slot = problem->m_nInterruptSlot.load();
    return problem->m_nInterrupt.load() >= level && (slot == -1 || slot == p.m_pSearchData->m_nWorkerSlot);
}

bool MayStoreWhiteNodeFact(TChessboard& p)
{
    const TSearchData& sd = *p.m_pSearchData;
    return p.m_nRootMoves > 9 && p.m_nMoves >= 3 && p.m_pProblem && p.m_pProblem->m_TemporaryRegister &&
           !InterruptAimsAtMe(p, 2) && sd.m_nPauseState <= 1 && !sd.m_Node.m_bNoStore && RegisterKeyRuleHolds(p);
}

void StoreMate(TChessboard& p, uint16_t plies)
{
    if (!MayStoreWhiteNodeFact(p))
        return;
    TRemovedBishopKey key(p);
    TryInsertIntoTemporaryRegister(*p.m_pProblem->m_TemporaryRegister, plies, p, true);
}

void StoreNoMate(TChessboard& p, uint16_t plies)
{
    if (!MayStoreWhiteNodeFact(p))
        return;
    TRemovedBishopKey key(p);
    TryInsertIntoTemporaryRegister(*p.m_pProblem->m_TemporaryRegister, plies, p, false);
}

void StoreDoubtful(TChessboard& p)
{
    if (!MayStoreWhiteNodeFact(p))
        return;
    TRemovedBishopKey key(p);
    p.m_pProblem->m_TemporaryRegister->Insert(p.m_nMoves, p, p.m_nHeuristics, p.m_nHeurParams, true);
}
