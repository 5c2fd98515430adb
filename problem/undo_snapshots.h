// The undo and redo histories of the edits of the current problem: snapshots
// of its editable state (stipulation, start squares, description, variants,
// tags), newest at the back; and the test whether the newest differs from
// the problem only in its texts (what may be undone while it is solved).
#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>

#include "board/chessboard.h"
#include "problem/chess_problem.h"
#include "problem/variants.h"

struct TUndoSnapshot {
    uint16_t m_nPlies = 1;        // the stipulation rounded to the odd 2n - 1
    uint8_t m_Squares[64] = {};
    std::wstring m_sDescription;
    TVariantMap m_Variants;
    std::set<std::wstring> m_sTags;

    TUndoSnapshot() = default;
    // A full snapshot of the problem.
    explicit TUndoSnapshot(const TChessProblem& problem);
};

extern std::deque<TUndoSnapshot> g_UndoSnapshots;
extern std::deque<TUndoSnapshot> g_RedoSnapshots;

// The plies a snapshot keeps for a stipulation: ((plies + 1) / 2) x 2 - 1.
uint16_t SnapshotPlies(uint16_t stipulationPlies);

// Appends a snapshot of the problem with the squares of start and, in place
// of the problem's own, the given description or the given variants.
// Neither clears the redo history; the callers do.
void PushUndoSnapshot(const TChessProblem& problem, const TChessboard& start, const std::wstring& description);
void PushUndoSnapshot(const TChessProblem& problem, const TChessboard& start, const TVariantMap& variants);

// Same name, same number of moves, and move by move the same move (squares
// and promotion kind) and the same comment.
bool VariantsEqual(const TVariant& a, const TVariant& b);

// The newest snapshot of the history matches the current problem in its
// number of moves, start squares and variants and differs in the
// description or the tags. False for an empty history.
bool UndoTopDiffersOnlyInText(const TChessProblem& current);
bool RedoTopDiffersOnlyInText(const TChessProblem& current);
