// The probe of one White candidate move: the move is played, every Black
// reply is answered by a small mate search of a chosen depth, and the
// replies that are not mated (the refutations) are counted and described.
// The candidate generators order and cut White's moves by its answer.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/predicates/candidate_risk.h"

// The members of the probe. Variant A answers the replies with the tests
// that name their mating move, variant B with the plain ones. The entry
// members count every cheap refutation and run their full-depth repetition
// by the inner member; the root member may search deeper positions with
// many officers.
enum class TCandidateProbeMember : uint8_t { InnerA, EntryA, InnerB, EntryB, Root };

// Results besides the number of refutations (0, 1, ...).
constexpr int16_t PROBE_UNPLAYABLE = -1;         // the move cannot be played
constexpr int16_t PROBE_REPETITION = 127;        // the move repeats an earlier position of the line
constexpr int16_t PROBE_MARKED_POSITION = 32;    // the only refutation reaches a marked position
constexpr int16_t PROBE_CUT_BASE = 48;           // + refutations found before a cut reply
constexpr int16_t PROBE_CERTAIN_BASE = 96;       // + refutations found before a certain refutation

// Clears the record, stores the move, watches no pawn and sets both
// pressure minima to "none"; answers the record.
TCandidateProbeInfo& InitRootMoveRecord(TCandidateProbeInfo& record, const TMove& move);

// Probes the record's move from the position (White to move). shallow asks
// for depth 1 (3 with a promotion threat) and allows one full-depth repeat
// with two refutations; countOfficers fills the unpinned-officer count;
// reserved has no effect; inCheck (the white king is in check in the
// position) lets the probe judge whether a checking refutation's piece can
// be won. The position is left as it was; the ply slots from the one its
// plies left index downwards are overwritten.
int16_t ProbeWhiteCandidate(TCandidateProbeMember member, TChessboard& position, TCandidateProbeInfo& record,
                            bool shallow, bool countOfficers, bool reserved, bool inCheck);
