// The open collection and the collection-wide state the readers and writers
// share with the window: the problem map, its lock, the tag list, and the
// label and tag translation applied to each problem read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/sync.h"
#include "problem/chess_problem.h"

// Problems by number; the map owns them.
using TProblemMap = std::map<int32_t, std::unique_ptr<TChessProblem>>;
// Default clauses of a file: move count -> option words.
using TDefaultClauses = std::map<int32_t, std::set<std::string>>;

struct TProblemCollection {
    TProblemMap m_Problems;
    std::wstring m_sFileName;
    int64_t m_nLastWriteTime = 0;
    int m_nChangeNotification = -1;     // -1: no watch running
    TDefaultClauses m_DefaultClauses;   // written back at the top of the file
};

extern TProblemCollection TheProblemCollection;
// Guards TheProblemCollection.m_Problems (and any map the reader fills).
extern platform::TCriticalSection ProblemCollectionLock;
// Every tag used in the open collection.
extern std::set<std::wstring> g_AllTags;

// The sort-indication sets of a problem start empty.
void InitProblemMaps(TChessProblem& problem);
// Stores the main variant under the label of languageId, whichever label it
// was read under.
void RenameMainVariantKey(TVariantMap& variants, int languageId);
// Replaces built-in theme tags of other languages by the text of languageId.
void TranslateProblemTags(TChessProblem& problem, int languageId, bool flag);
// Starts watching the open collection's file again (no watch on this
// platform yet; records that none runs).
void WatchProblemFile();
