// The sea snake's guard duties: every white piece but the king must keep
// some square from a free black figure, or keep a pinned black rook pinned
// while the white king walks round it to the pendulum.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "board/chessboard.h"
#include "board/small_sets.h"

struct TSeaSnakeRecord;
struct TSeaSnakeWalkStep;

// Per free black figure (its square), the squares a white piece alone keeps
// from it; per white piece (its square), such a map.
using TFigureDuties = std::map<uint8_t, TSmallByteSet>;
using TGuardDutyMap = std::map<uint8_t, TFigureDuties>;

// The duties of every white piece outside the guard and answer sets. False
// when a piece has none and is no keeper of a pinned rook on the king's walk,
// or when two pieces are such keepers. With one keeper the record gets the
// rook's and the keeper's squares and the walk is filled. White pawns that
// are not active and not held go to the stuck-pawn set.
bool ComputeGuardDutyMap(TChessboard& position, TSeaSnakeRecord& record, const TSmallByteSet& guards,
                         const TSmallByteSet& answers, TSmallByteSet& stuckPawns, const TSmallByteSet& freeFigures,
                         TGuardDutyMap& duties, std::vector<TSeaSnakeWalkStep>& walk);
// The white pawn can still do something: a capture, or a way forward;
// *heldByKing is set when a square it would take on lies next to the black
// king with no other white piece covering it.
bool IsWhitePawnActive(const TChessboard& position, int square, bool* heldByKing);
// A fully pinned black rook whose pinner stays safe and without which the
// white king could walk to the pendulum; 255 when none.
uint8_t FindPinnedRookBlockingKingWalk(TChessboard& position, const TSeaSnakeRecord& record);
// The white king cannot walk to the pendulum's square over safe squares,
// and could with the rook gone. pendulumOther may be 255.
bool DoesRookBlockKingWalk(TChessboard& position, int rook, int pendulumNow, int pendulumOther);
// The white king's walk to pendulum square 2 while the white bishop keeps
// the rook pinned: per step, where the bishop may stand (empty: anywhere).
bool ComputeKeeperKingWalk(TChessboard& position, int bishop, int rook, const TSeaSnakeRecord& record,
                           std::vector<TSeaSnakeWalkStep>& walk);
// The squares that both a free black figure and the white piece reach and
// that no other white piece attacks, per figure. True when any was found;
// true with the map emptied when a free figure reaches the piece itself.
bool ListGuardDuties(TChessboard& position, int piece, const TSmallByteSet& freeFigures, TFigureDuties& duties);
// The pendulum piece's square now: pendulum square 2 or 1 when it holds
// the record's piece, else where the piece went; 255 when not found.
uint8_t FindPendulumNow(const TChessboard& position, const TSeaSnakeRecord& record);
