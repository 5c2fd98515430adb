// Small board services that the mate probes, the quicker-mate probes and
// the pass-1 move tests ask. Some of them stand in a least form (marked
// below) until their own subsystem provides the full test; a least form
// never answers "mate" where there is none.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/predicates/mate_tests.h"
#include "board/move_makers.h"
#include "engine/runtime/search_move_makers.h"
#include "board/small_sets.h"
#include "engine/forced_mate/trapped_pieces.h"
#include "engine/predicates/search_predicates.h"
#include "engine/white/probe_support.h"

// White's moves of a probe: evasions in check, otherwise every white
// piece's moves from a1 to h8.
int GenerateProbeWhiteMoves(TChessboard& position, TMove* out, int capacity);

// ---- Register-backed short mates --------------------------------------------
// The 64 squares describe the position completely: no en-passant capture is
// possible and the castling rights by history equal those of the placement.
bool PassesCompleteBoardRule(const TChessboard& position);
// Black's castling rights by the history of the line: 2 queen side, 1 king
// side.
int BlackCastlingRightsByHistory(const TChessboard& position);
// The state beside the squares that can change a short-mate answer: bits
// 0-1 the move-veto mode, then the single-queen refusal of white king moves
// and the block of black pawn moves. 0 for the plain rules of chess.
constexpr uint8_t KEY_STATE_SINGLE_QUEEN = 0x4;
constexpr uint8_t KEY_STATE_BLOCKED_PAWNS = 0x8;
constexpr uint8_t KEY_STATE_MARK = 0xC0;  // both colour bits: never a piece code
uint8_t RegisterKeyState(const TChessboard& position);
// The register key of the position: its squares, with the key state (when
// not 0) written over the white king's byte as KEY_STATE_MARK | state, so an
// answer found under a restriction is never read by a search without it.
void RegisterKeySquares(const TChessboard& position, uint8_t squares[64]);
// A copy of the position keyed as the register sees it.
void RegisterKeyPosition(const TChessboard& position, TChessboard& keyed);
// Nothing stops the thread from storing answers: no stop or skip aimed at
// it, no pause, no cancel.
bool MayStoreProbeAnswer(const TChessboard& position);
// Stores a fact into the problem's temporary register, thinning it first
// when full.
void StoreProbeAnswer(const TChessboard& position, uint16_t plies, bool mate);

// The older name of HasWhiteMateInTwoWithRegister, which it calls.
bool HasWhiteMateInTwoRegistered(TChessboard& position);
// Every legal black reply leads to a mate in one or to a mate the temporary
// register knows within the plies; 1 yes, 0 no.
int AreAllBlackRepliesRegisteredMates(TChessboard& position, uint16_t plies);
// Least form of the light defence filter: keeps the legal replies in order
// and returns their number.
int FilterBlackDefencesBasic(TChessboard& position, int count, TMove* moves);

// White, to move, has a move after which every Black reply the maker accepts
// (and, with filtered, the defence filter keeps) satisfies answered(reply
// position); a move without replies counts when it checks. A move whose
// replies the filter cannot decide sets *undecided and is passed over. The
// first such move is written to *found when given.
template <typename Answered>
bool HasWhiteMoveAnsweringEveryReply(TChessboard& p, bool filtered, bool* undecided, Answered answered,
                                     TMove* found = nullptr)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateProbeWhiteMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        if (!MakeWhiteMove(*next, &moves[i]))
            continue;
        TMove replies[MAX_MOVES];
        int m = GenerateBlackMovesWithPass(*next, replies, MAX_MOVES);
        if (filtered) {
            m = FilterBlackDefencesBasic(*next, m, replies);
            if (m < 0) {
                if (undecided)
                    *undecided = true;
                continue;
            }
        }
        bool any = false, all = true;
        for (int j = 0; j < m && all; ++j) {
            TChessboard* after = CopyToNextPly(*next);
            const uint8_t made = MakeBlackMove(*after, &replies[j], 0);
            if (made == MOVE_REFUSED)
                continue;
            any = true;
            all = made == MOVE_MADE && answered(*after);
        }
        if (any ? all : next->m_nBlackKingChecker >= 0) {
            if (found)
                *found = moves[i];
            return true;
        }
    }
    return false;
}

// ---- Black king and pieces ---------------------------------------------------
// Flight squares inside c3-f6.
int CountBlackKingCentralFlights(const TChessboard& position);
// More than n flights, only the first edge flight counted.
bool HasMoreBlackKingFlightsOneEdge(TChessboard& position, int n);
// Least forms of the pattern-lowered flight counts: the plain flight count,
// and the same with edge flights counted half.
int CountEffectiveBlackKingFlights(TChessboard& position, int limit, int flag);
int CountEffectiveBlackKingFlightsEdgeHalved(TChessboard& position, int limit, int flag);
// A black piece next to the black king stands on a square White attacks.
bool IsBlackPieceBesideKingAttacked(const TChessboard& position);
// After a white rook move to rookSquare: the first piece along the rook's
// rank toward the black king's file, when it is a black piece pinned
// against the black king; 0 otherwise.
int FindPinnedBlackPieceOnRank(const TChessboard& position, int rookSquare);
// Least form: HasBlackPawnMovedToSquare.
bool HasBlackPawnMovedToSquareEx(const TChessboard& position, int square);
bool IsWhitePawnNextToBlackKing(const TChessboard& position);
// For the kings two apart on one rank or file, the square between; 0 else.
int SquareBetweenTwoApart(const TChessboard& position);

// ---- Least forms answering "no" until their subsystems are built ------------
bool IsBlockedPositionApartFromWhiteQueen(const TChessboard& position, int variant);
bool ProbeMateThreatWithPinnedBlackRook(TChessboard& position, TMove* move);
bool MatchesStoredMovePair(const TChessboard& position);
bool FindUnstoppableBlackPawn(TChessboard& position);
int GetBlackKingRegionWidth(TChessboard& position);
int GetBlackKingRegionWidthAfterMove(TChessboard& position, const TMove& move);

// ---- Quick mates after one White move --------------------------------------
// The pawn's legal queen promotions (push and captures), 0 to 3.
int GetWhitePawnQueenPromotions(TChessboard& position, TMove* moves, int capacity, int square);
// After the move, every black reply leads to a mate of the bound-13 probe.
bool IsQuickMateAfterWhiteMove(TChessboard& position, TMove move);
// A white piece within three squares of the black king has such a move.
bool HasQuickMateByNearbyPiece(TChessboard& position);
