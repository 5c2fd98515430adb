// Shared helpers of the probe tests: published perft positions, random
// small positions and brute-force answers from the legal move list.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "tests/support/test_data.h"

namespace probe_test {

// The distinct FENs of the published perft table.
using test_data::PerftFens;

// A random legal position with few men: White to move when whiteToMove,
// the side not to move never in check. Placement is biased towards the
// black king so that mates and checks are common.
std::string RandomSmallFen(std::mt19937& random, bool whiteToMove);

// Visits every node of the legal move tree to the depth, the root first.
void WalkLegalTree(TChessboard& position, int depth, const std::function<void(TChessboard&)>& visit);

// Walks the legal tree of the FEN to depth 3 and hands each node to the
// visitor with a description (FEN and line) and its layer (0: the root);
// stops at the first fatal failure.
using TNodeVisitor = std::function<void(TChessboard& position, const std::string& where, int layer)>;
void WalkPerftTreeToDepthThree(const std::string& fen, const TNodeVisitor& visit);
// Hands `count` random small positions (sides to move alternating, White
// first) to the visitor, layer 0; stops at the first fatal failure.
void VisitRandomSmallPositions(uint32_t seed, int count, const TNodeVisitor& visit);
// The perft-tree nodes of the first `layers` layers, then `count` random
// small positions.
void VisitPerftLayersAndRandomPositions(int layers, uint32_t seed, int count, const TNodeVisitor& visit);
// Hands the position after each legal White move of `count` random small
// positions (White to move with `plies` left) to the visitor, with a
// description; with keysOnly only after the moves that mate within five
// plies. Stops at the first failure.
using TMoveVisitor = std::function<void(TChessboard& position, const std::string& where)>;
void VisitPositionsAfterWhiteMoves(uint32_t seed, int count, int plies, bool keysOnly, const TMoveVisitor& visit);
// Plays a legal move with the analysis makers on the next ply slot.
TChessboard* PlayLegal(TChessboard& position, TMove move);
// The same for the legal move between two named squares ("e2", "e4"); a
// test failure, and the position itself, when there is none.
TChessboard& PlayNamed(TChessboard& position, const char* from, const char* to);
// The same for the legal move given as coordinate text ("e2e4"); a failure
// is recorded and the position itself returned when it is not legal.
TChessboard* PlayLegalText(TChessboard& position, const std::string& move);

// The moves played from the root, as text, for failure messages.
std::string DescribeLine(const TChessboard& position);
std::string MoveText(const TMove& move);
// The move (from, to and promotion kind) is among the first n of the list.
bool IsMoveListed(const TMove* moves, int n, const TMove& move);

// Brute-force answers from the legal move list.
bool BlackIsInCheck(const TChessboard& position);
bool IsCheckmated(TChessboard& position);   // Black to move
bool BruteForceMateInOne(TChessboard& position);   // White to move
// The side to move mates at once with some legal move.
bool MatesAtOnce(TChessboard& position);

}  // namespace probe_test
