#include "shell/scratch_register.h"

#include "platform/sync.h"
#include "problem/chess_problem.h"
#include "problem/problem_registers.h"
#include "registers/temporary/rw_spin_lock.h"
#include "registers/temporary/temporary_register.h"

uint8_t TakeInterruptLevel(TChessProblem& problem)
{
    platform::TSpinFlagLock lock(problem.m_bInterruptLock);
    const uint8_t level = problem.m_nInterrupt.load();
    problem.m_nInterrupt.store(0);
    problem.m_nInterruptSlot.store(-1);
    return level;
}

TScratchRegister::TScratchRegister(TChessProblem& problem, uint16_t rootPlies)
    : m_Problem(problem), m_pScratch(CreateTemporaryRegister(&problem))
{
    SetRegisterDepth(*m_pScratch, ChooseRegisterBucketCount(rootPlies), true);
    Exchange();
}

TScratchRegister::~TScratchRegister()
{
    Exchange();
    DestroyTemporaryRegister(m_pScratch);
}

// Under the problem's register locks, in the order a save or a lookup takes
// them, so that a save of the register at the same time writes either
// contents whole, never a half-exchanged register. The scratch register is
// this thread's alone.
void TScratchRegister::Exchange()
{
    TAggregatedTemporaryChessboardRegister& own = *m_Problem.m_TemporaryRegister;
    TExclusiveLockGuard guard(&own.m_Lock);
    TExclusiveLockGuard tableGuard(&own.m_TableLock);
    SwapTemporaryRegisters(own, *m_pScratch);
}
