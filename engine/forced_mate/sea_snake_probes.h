// The white king's squares on a sea-snake march: with the king put on a
// square, does White answer every Black reply that matters; and may the
// king stand there, possibly after taking the black pawns that guard it.
#pragma once

#include <cstdint>
#include <map>

#include "board/chessboard.h"
#include "board/small_sets.h"
#include "engine/runtime/search_data.h"

// The kinds of sea-snake record; each chooses the White answer tests of the
// probe.
enum class TSeaSnakeKind : uint8_t { Kind2, Kind1, Kind0, PawnRun };

// The white king put on (file, rank) (White passing first when to move):
// every Black reply that matters (not from the tracked piece's square, no
// king move under the two-pawn pattern, pawn moves only where they take or
// check) is legal only if White then mates at once or answers it. The
// position comes back as it was. The mode byte and out flag belong to the
// record kinds' own members; mode 0 answers as the pawn-run probe.
bool ProbeSeaSnakeKingSquare(TChessboard& position, int file, int rank, const TSeaSnakeRecord& record,
                             TSmallByteSet& route, uint8_t mode, bool* outFlag, TSeaSnakeKind kind);
bool ProbeBlackPawnRun(TChessboard& position, int file, int rank, const TSeaSnakeRecord& record,
                       TSmallByteSet& route);
// The white king may stand on (file, rank): the square is empty or holds the
// white king, a black pawn or the sea-snake piece on the record's second
// square; Black does not attack it (the king lifted) and the probe holds
// there. A square only unpinned black pawns guard answers false, with the
// out flag (when given) telling whether the king could take the guards
// first and then stand there.
bool TraceSeaSnakeRoute(TChessboard& position, int file, int rank, const TSeaSnakeRecord& record,
                        TSmallByteSet& route, bool* outFlag, TSeaSnakeKind kind);

// The move played for the side to move on the next ply: false when it is
// refused, true when White can no longer force mate after it; otherwise
// White passes (or, in check from a black pawn, takes it) and the answer is
// whether a black piece then has a checking move.
bool HasBlackCheckingMoveAfter(TChessboard& position, const TMove& move);

// The second rating of the squares for the king's march: every square but
// the record's first, second and target square traced (file by file, rank
// 1 to 8): 1 usable, -1 usable once the guarding pawns are taken, 0 not;
// squares whose trace gave a route list count once a king walk from one of
// its squares reaches the target (they and their lists go to `routes`).
// The table is cached in the problem's analysis cache, and the king's route
// is searched by deepening; its end goes into the record's result square
// (SS_TURN_BACK; 255 for none). The squares of a traced route are not known
// yet here: every square is traced.
void RunTimedSeaSnakeSearch(TChessboard& position, int8_t* table, TSeaSnakeRecord& record,
                            std::map<uint8_t, TSmallByteSet>& routes, TSeaSnakeKind kind);
