// Stand-ins for the two registers a problem owns, until the temporary
// register is linked in: the start register keeps the start squares and the
// pending mark, the temporary register keeps inserted positions in a map.
// Replacing this file with calls into registers/temporary/ is the whole swap.
#include "problem/problem_registers.h"

#include <array>
#include <cstring>
#include <map>

#include "board/chessboard.h"
#include "problem/chess_problem.h"

namespace {

struct TStartRegisterStandIn {
    uint8_t m_Squares[64]{};
    bool m_bHasPosition = false;
    bool m_bNoFiles = false;
};

struct TTemporaryRegisterStandIn {
    TChessProblem* m_pOwner = nullptr;
    uint32_t m_nDepth = 0;
    std::map<std::array<uint8_t, 64>, uint16_t> m_Items;
};

TStartRegisterStandIn* AsStart(TChessboardRegister* reg) { return reinterpret_cast<TStartRegisterStandIn*>(reg); }
const TStartRegisterStandIn* AsStart(const TChessboardRegister* reg)
{
    return reinterpret_cast<const TStartRegisterStandIn*>(reg);
}
TTemporaryRegisterStandIn* AsTemporary(TAggregatedTemporaryChessboardRegister* reg)
{
    return reinterpret_cast<TTemporaryRegisterStandIn*>(reg);
}
const TTemporaryRegisterStandIn* AsTemporary(const TAggregatedTemporaryChessboardRegister* reg)
{
    return reinterpret_cast<const TTemporaryRegisterStandIn*>(reg);
}

}  // namespace

TChessboardRegister* CreateStartRegister()
{
    return reinterpret_cast<TChessboardRegister*>(new TStartRegisterStandIn);
}

void DestroyStartRegister(TChessboardRegister* reg)
{
    delete AsStart(reg);
}

void StartRegisterSetStartPosition(TChessboardRegister* reg, const TChessboard& position, TChessProblem* problem)
{
    TStartRegisterStandIn* r = AsStart(reg);
    if (r->m_bHasPosition && std::memcmp(r->m_Squares, position.m_Squares, 64) == 0)
        return;
    std::memcpy(r->m_Squares, position.m_Squares, 64);
    r->m_bHasPosition = true;
    if (r->m_bNoFiles)
        return;
    if (problem)
        problem->m_bSolvedDatabasePending = 1;
}

void StartRegisterSetNoFiles(TChessboardRegister* reg, bool noFiles)
{
    AsStart(reg)->m_bNoFiles = noFiles;
}

const uint8_t* StartRegisterSquares(const TChessboardRegister* reg)
{
    return AsStart(reg)->m_Squares;
}

TAggregatedTemporaryChessboardRegister* CreateTemporaryRegister(TChessProblem* owner)
{
    auto* r = new TTemporaryRegisterStandIn;
    r->m_pOwner = owner;
    return reinterpret_cast<TAggregatedTemporaryChessboardRegister*>(r);
}

void DestroyTemporaryRegister(TAggregatedTemporaryChessboardRegister* reg)
{
    delete AsTemporary(reg);
}

void TemporaryRegisterSetDepth(TAggregatedTemporaryChessboardRegister* reg, uint32_t entries)
{
    AsTemporary(reg)->m_nDepth = entries;
}

uint32_t TemporaryRegisterDepth(const TAggregatedTemporaryChessboardRegister* reg)
{
    return AsTemporary(reg)->m_nDepth;
}

uint64_t TemporaryRegisterCount(const TAggregatedTemporaryChessboardRegister* reg)
{
    return AsTemporary(reg)->m_Items.size();
}

uint64_t TemporaryRegisterCapacity(const TAggregatedTemporaryChessboardRegister*)
{
    return 0;  // unbounded
}

bool TemporaryRegisterMakeRoom(TAggregatedTemporaryChessboardRegister*)
{
    return false;
}

void TemporaryRegisterInsert(TAggregatedTemporaryChessboardRegister* reg, uint16_t plies, const TChessboard& position)
{
    std::array<uint8_t, 64> key;
    std::memcpy(key.data(), position.m_Squares, 64);
    AsTemporary(reg)->m_Items[key] = plies;
}
