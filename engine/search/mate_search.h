// The mate search: the solve entry, the root, the white and black nodes and
// the probes beside them. White to move with p plies left (p odd) asks
// whether White forces mate within p plies against every defence.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/small_sets.h"

struct TChessProblem;

// Result codes of the nodes (signed bytes): 1 mate, 0 no mate (also after a
// stop), -1 doubtful, -2 nothing known / passed up unchanged, -3 and below
// the answer depends on a repetition above the node, up to the target plies
// entry of the search data (m_PlyResult).
constexpr int8_t NODE_MATE = 1;
constexpr int8_t NODE_NO_MATE = 0;
constexpr int8_t NODE_DOUBTFUL = -1;
constexpr int8_t NODE_NOTHING = -2;
constexpr int8_t NODE_REPETITION = -3;

// ---- Search nodes ----------------------------------------------------------
// Black to move: does every legal black move lose to a mate within the plies?
int8_t FindMateBlackNode(TChessboard& position);
// The black node first under the keep-king-on-the-edge rule, then plainly.
int8_t EnterBlackNode(TChessboard& position);
// White to move: does White force mate within the plies? probe: look the
// position up in the temporary register first.
int8_t FindMateWhiteNode(TChessboard& position, bool probe);
// The nodes of every node kind: 0 the mate search (the functions above), 1
// the top of the black-defence search (every defence searched, refutations
// reported through the problem's defence callback, the best defence
// elected), 2 every node below it (registered answers count only with a
// stored node count while that search runs). Instantiated for 0, 1 and 2.
template <int NodeKind>
int8_t BlackNodeOfKind(TChessboard& position);
template <int NodeKind>
int8_t EnterBlackNodeOfKind(TChessboard& position);
template <int NodeKind>
int8_t WhiteNodeOfKind(TChessboard& position, bool probe);
int8_t FindMateBlackNodeKind1(TChessboard& position);
// The white node that names its mating move, for probes that need the key
// of a sub-search: on 1 the move stands in the search data's m_FoundMove.
// It asks no register at entry (a register answer names no move).
template <int NodeKind>
int8_t FindMateWhiteNodeWithMove(TChessboard& position);
int8_t FindMateBlackNodeBasic(TChessboard& position);
// A black pass on a child copy (parent set, plies still the parent's); 0 and
// nothing changed when Black is in check in the parent.
uint8_t MakeBlackPassMove(TChessboard& child);
// White, given a free move after a black pass, mates at once.
bool PushNullMove(TChessboard& position);

// ---- Root ------------------------------------------------------------------
// 1 solution found, 0 none, 127 required heuristics not in force, -1 with
// prepareOnly, -k asks for k threads.
int8_t FindMateAtRoot(TChessboard* position, uint16_t plies, TMoveList* results, uint8_t stopBeforeFinalPass,
                      uint8_t mayAskThreads, uint8_t clearRegister, uint8_t prepareOnly, uint8_t reportRootEnd,
                      uint8_t firstPass);
// Passes a move with its text, the problem number and flag 0 to a callback
// of the problem (none: nothing).
void ReportMoveToCallback(void (*callback)(uint32_t, const char*, uint32_t, int), const TChessProblem& problem,
                          const TChessboard& position, const TMove& move);
// A key found at the root: added to the problem's found moves and passed to
// its solutions-found callback.
void ReportRootSolution(TChessProblem* problem, const TChessboard& position, const TMove& move);
// The problem's stop options (STOPONDUAL, STOPON3SOL, STOPON4SOL) hold for
// the keys found.
bool RootStopRuleHolds(const TChessProblem* problem, const TMoveList* results);

// ---- Quicker mates ---------------------------------------------------------
// White mates at a reduced depth of 1, 3, ... up to min(bound, plies left).
bool TryQuickerMate(TChessboard& position, int bound);
bool LookForQuickerMate(TChessboard& position);
// The tries of the black-defence search: the white node of NodeKind (1 or
// 2) at the reduced depths; with the problem's bounded-quicker-mate flag
// clear the bound is the plies left minus 2. The node counters (kind 2: the
// solution-tree counter too) are back at their entry values on return.
template <int NodeKind>
bool TryQuickerMateOfKind(TChessboard& position, int bound);
template <int NodeKind>
bool LookForQuickerMateBasic(TChessboard& position);

// ---- Mate probes -----------------------------------------------------------
bool IsMateInPlies(TChessboard& position);
// The immediate-mate test: White mates in one with one ply left, within
// three plies otherwise (on a copy with three plies left when it has more).
bool ReplyMatesWithinThree(TChessboard& position);
bool IsMateInPliesDeep(TChessboard& position);  // within min(plies, 7)
// The first White move that mates at once or after which every reply is a
// registered mate within n - 2 plies (n 0: the position's plies); the output
// is zeroed when there is none.
void FindWhiteMoveToRegisteredMate(TChessboard& position, TMove* move, uint16_t plies);
bool HasWhiteMateInTwoOrSafeThreat(TChessboard& position);
bool IsLastMovedWhitePieceEnPrise(TChessboard& position);
bool IsBlackKingCaughtOnEdgeAfterReply(TChessboard& position);

// ---- Global-register flag of a root position --------------------------------
enum class TGlobalRegisterVariant : uint8_t { Standard, Quicker };
// Sets or clears bit 0x800 of the class flags; answers whether it is set.
bool DecideGlobalRegisterFlag(TChessboard& position, TGlobalRegisterVariant variant);

// ---- Tests of White's moves in pass 1 and at the root ----------------------
enum class TMoveTestOutcome : uint8_t { Pass, Reject, Clear, Mark };
// The root move pre-filter: position is the root, child the position after
// the root move.
TMoveTestOutcome TestRootMove(TChessboard& position, TChessboard& child);
// Before a white move is made at a white node in pass 1 (the king test).
TMoveTestOutcome TestWhiteMoveBeforeMaking(TChessboard& position, const TMove& move);
// After it is made, on the child.
TMoveTestOutcome TestWhiteMoveAfterMaking(TChessboard& position, TChessboard& child);

// ---- Candidate moves and defences (least forms until their own filters) ----
// Keeps the legal moves of the list (a pass only out of check) in their
// order and answers their count: the black nodes of the black-defence
// search, which take no verdict from the defence filter
// (engine/black/filter_black_defences.h).
int KeepLegalBlackDefences(TChessboard& position, TMove* moves, int count);
// Filters, scores and orders White's candidate moves; may report a mate.
int GenerateWhiteMovesWithHeuristics(TChessboard& position, int count, TMove* moves, bool* mateFound,
                                     uint8_t* generatorFlag, bool nearEnd, bool* retry);
// Selects the root's special heuristics and filters and orders the root
// list; returns the number of leading moves already proven.
int PrepareRootPass(TChessboard& position, TMove* moves, int* count);
// Keys White's moves (checks, then mate threats, then quiet moves; a queen
// promotion Black cannot take earlier, a hanging piece and a gainful black
// promotion later; 127 for a move that cannot be played), sorts them by key
// and answers how many can be played.
uint8_t ScoreAndSortWhiteMoves(TChessboard& position, int count, TMove* moves);
