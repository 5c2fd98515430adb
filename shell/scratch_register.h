// What the window's own analyses (Black's defence, a solve of a shown
// position) share: an empty temporary register in place of the problem's,
// and the problem's interrupt level taken under its spin flag.
#pragma once

#include <cstdint>

struct TChessProblem;
struct TAggregatedTemporaryChessboardRegister;

// Reads the problem's interrupt level and resets it (to run), under its
// spin flag, as every writer of it holds that flag: a stop asked for
// between the read and the reset is never lost.
uint8_t TakeInterruptLevel(TChessProblem& problem);

// Exchanges the problem's temporary register with an empty one for the
// length of the analysis and back on every way out, exceptions included.
// The exchange swaps contents: the problem keeps its register object, which
// others may hold.
class TScratchRegister {
public:
    TScratchRegister(TChessProblem& problem, uint16_t rootPlies);
    ~TScratchRegister();
    TScratchRegister(const TScratchRegister&) = delete;  // one exchange, undone once
    TScratchRegister& operator=(const TScratchRegister&) = delete;

private:
    void Exchange();

    TChessProblem& m_Problem;
    TAggregatedTemporaryChessboardRegister* m_pScratch;
};
