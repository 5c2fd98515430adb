// When and how the search may consult and fill the temporary register: the
// register keys positions by their 64 squares alone.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The squares tell the whole state of the position: no en-passant capture
// is possible, and each side's castling rights by history equal those its
// king and rook squares suggest.
bool RegisterKeyRuleHolds(const TChessboard& position);

// While it lives, the position's squares are its register key: under a
// move-veto mode or a refusal of the search's makers the white king's byte
// carries the key state (RegisterKeySquares), so that an answer found under
// a restriction is never read by a search without it, and no key of a
// restricted search looks like a real position.
class TRestrictedRegisterKey {
public:
    explicit TRestrictedRegisterKey(TChessboard& position);
    ~TRestrictedRegisterKey();
    TRestrictedRegisterKey(const TRestrictedRegisterKey&) = delete;  // restores one square once
    TRestrictedRegisterKey& operator=(const TRestrictedRegisterKey&) = delete;

private:
    TChessboard& m_Position;
    int m_nSquare = -1;
    uint8_t m_nSaved = 0;
};

// Whether the problem's temporary register already holds the reached
// position as a mate for White within its plies left (the established
// facts only; a sub-register's doubtful answer does not count). A reached
// position whose squares hide an en-passant capture or a castling right is
// never looked up: its key would stand for another position.
bool IsKnownMateInAggregatedRegister(TChessboard& position);

// Inserting facts found by a white node with p plies left, under the insert
// guard (deep enough, not stopping, key rule holds).
bool MayStoreWhiteNodeFact(TChessboard& position);
void StoreMate(TChessboard& position, uint16_t plies);
void StoreNoMate(TChessboard& position, uint16_t plies);
void StoreDoubtful(TChessboard& position);

// The interrupt state aims at this thread at the given level or above.
bool InterruptAimsAtMe(const TChessboard& position, uint8_t level);
// The quick look of the small searches, without the spin flag: a stop or
// pause of any level aimed at all threads or at this one.
bool IsInterruptAimedAtThread(const TChessboard& position);
