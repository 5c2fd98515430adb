#include "problem/undo_snapshots.h"

#include <cstring>

std::deque<TUndoSnapshot> g_UndoSnapshots;
std::deque<TUndoSnapshot> g_RedoSnapshots;

namespace {

bool VariantMapsEqual(const TVariantMap& a, const TVariantMap& b)
{
    if (a.size() != b.size())
        return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        if (ia->first != ib->first || !VariantsEqual(ia->second, ib->second))
            return false;
    return true;
}

bool TopDiffersOnlyInText(const std::deque<TUndoSnapshot>& history, const TChessProblem& current)
{
    if (history.empty() || !current.m_pStartBoard)
        return false;
    const TUndoSnapshot& s = history.back();
    if (s.m_nPlies / 2 + 1 != (current.m_nStipulationPlies + 1) / 2)
        return false;
    if (std::memcmp(s.m_Squares, current.m_pStartBoard->m_Squares, 64) != 0)
        return false;
    if (s.m_sDescription == current.m_sDescription && s.m_sTags == current.m_sTags)
        return false;
    return VariantMapsEqual(s.m_Variants, current.m_Variants);
}

}  // namespace

uint16_t SnapshotPlies(uint16_t stipulationPlies)
{
    return static_cast<uint16_t>((stipulationPlies + 1) / 2 * 2 - 1);
}

TUndoSnapshot::TUndoSnapshot(const TChessProblem& problem)
    : m_nPlies(SnapshotPlies(problem.m_nStipulationPlies)),
      m_sDescription(problem.m_sDescription),
      m_Variants(problem.m_Variants),
      m_sTags(problem.m_sTags)
{
    if (problem.m_pStartBoard)
        std::memcpy(m_Squares, problem.m_pStartBoard->m_Squares, 64);
}

void PushUndoSnapshot(const TChessProblem& problem, const TChessboard& start, const std::wstring& description)
{
    TUndoSnapshot& s = g_UndoSnapshots.emplace_back(problem);
    std::memcpy(s.m_Squares, start.m_Squares, 64);
    s.m_sDescription = description;
}

void PushUndoSnapshot(const TChessProblem& problem, const TChessboard& start, const TVariantMap& variants)
{
    TUndoSnapshot& s = g_UndoSnapshots.emplace_back(problem);
    std::memcpy(s.m_Squares, start.m_Squares, 64);
    s.m_Variants = variants;
}

bool VariantsEqual(const TVariant& a, const TVariant& b)
{
    if (a.m_sName != b.m_sName || a.m_vMoves.size() != b.m_vMoves.size())
        return false;
    for (size_t i = 0; i < a.m_vMoves.size(); ++i) {
        const TVariantMove& x = a.m_vMoves[i];
        const TVariantMove& y = b.m_vMoves[i];
        if (!SameMove(x.m_Move, y.m_Move) || x.m_sComment != y.m_sComment)
            return false;
    }
    return true;
}

bool UndoTopDiffersOnlyInText(const TChessProblem& current)
{
    return TopDiffersOnlyInText(g_UndoSnapshots, current);
}

bool RedoTopDiffersOnlyInText(const TChessProblem& current)
{
    return TopDiffersOnlyInText(g_RedoSnapshots, current);
}
