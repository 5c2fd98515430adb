#include "engine/search/register_access.h"

#include "engine/search/probe_services.h"
#include "engine/runtime/search_data.h"
#include "problem/chess_problem.h"
#include "registers/temporary/temporary_register.h"

bool RegisterKeyRuleHolds(const TChessboard& p)
{
    return PassesCompleteBoardRule(p);
}

TRestrictedRegisterKey::TRestrictedRegisterKey(TChessboard& position) : m_Position(position)
{
    uint8_t key[64];
    RegisterKeySquares(position, key);
    const int king = position.WhiteKingSquare();
    if (king < 0 || king >= 64 || key[king] == position.m_Squares[king])
        return;
    m_nSquare = king;
    m_nSaved = position.m_Squares[king];
    position.m_Squares[king] = key[king];
}

TRestrictedRegisterKey::~TRestrictedRegisterKey()
{
    if (m_nSquare >= 0)
        m_Position.m_Squares[m_nSquare] = m_nSaved;
}

bool IsKnownMateInAggregatedRegister(TChessboard& p)
{
    TChessProblem* problem = p.m_pProblem;
    if (!problem || !problem->m_TemporaryRegister)
        return false;
    if (p.m_pParent && !RegisterKeyRuleHolds(p))
        return false;
    TRestrictedRegisterKey key(p);
    return problem->m_TemporaryRegister->Find(p.m_nMoves, p, p.m_nHeuristics, p.m_nHeurParams) == REGISTER_MATE;
}

bool InterruptAimsAtMe(const TChessboard& p, uint8_t level)
{
    TChessProblem* problem = p.m_pProblem;
    if (!problem || problem->m_nInterrupt.load(std::memory_order_relaxed) < level)
        return false;
    platform::TSpinFlagLock lock(problem->m_bInterruptLock);
    const int16_t slot = problem->m_nInterruptSlot.load();
    return problem->m_nInterrupt.load() >= level && (slot == -1 || slot == SearchDataOf(p)->m_nWorkerSlot);
}

bool IsInterruptAimedAtThread(const TChessboard& p)
{
    if (!p.m_pProblem || p.m_pProblem->m_nInterrupt.load(std::memory_order_relaxed) == 0)
        return false;
    const int16_t slot = p.m_pProblem->m_nInterruptSlot.load(std::memory_order_relaxed);
    const bool searchData = p.m_pSearchData && p.m_pSearchData->m_bSearchData;
    return slot == -1 || (searchData && slot == SearchDataOf(p)->m_nWorkerSlot);
}

bool MayStoreWhiteNodeFact(TChessboard& p)
{
    const TSearchData& sd = *SearchDataOf(p);
    return p.m_nRootMoves > 9 && p.m_nMoves >= 3 && p.m_pProblem && p.m_pProblem->m_TemporaryRegister &&
           !InterruptAimsAtMe(p, 2) && PauseStateOf(sd) <= 1 && !sd.m_Node.m_bNoStore && RegisterKeyRuleHolds(p);
}

void StoreMate(TChessboard& p, uint16_t plies)
{
    if (!MayStoreWhiteNodeFact(p))
        return;
    TRestrictedRegisterKey key(p);
    TryInsertIntoTemporaryRegister(*p.m_pProblem->m_TemporaryRegister, plies, p, true);
}

void StoreNoMate(TChessboard& p, uint16_t plies)
{
    if (!MayStoreWhiteNodeFact(p))
        return;
    TRestrictedRegisterKey key(p);
    TryInsertIntoTemporaryRegister(*p.m_pProblem->m_TemporaryRegister, plies, p, false);
}

void StoreDoubtful(TChessboard& p)
{
    if (!MayStoreWhiteNodeFact(p))
        return;
    TRestrictedRegisterKey key(p);
    p.m_pProblem->m_TemporaryRegister->Insert(p.m_nMoves, p, p.m_nHeuristics, p.m_nHeurParams, true);
}
