#include "registers/temporary/chessboard_register.h"

#include "platform/system.h"
#include "registers/temporary/register_settings.h"
#include "registers/temporary/solved_db.h"
#include "registers/temporary/temporary_register.h"

namespace {

std::string IncoherentText(const char* function)
{
    if (RegisterSettings().m_nLanguageId.load() == 0)
        return std::string("Sprzeczna informacja w TChessboardRegister::") + function + "()";
    return std::string("Incoherent information in TChessboardRegister::") + function + "()";
}

}  // namespace

void ComputeRegisterCapacity(uint64_t totalPhysical, uint64_t budgetMB, uint64_t& memoryLimit,
                             uint64_t& usableMemory, uint32_t& capacity)
{
    uint64_t budget = budgetMB * 1048576ull;
    memoryLimit = totalPhysical < budget ? totalPhysical : budget;
    usableMemory = static_cast<uint64_t>(static_cast<double>(memoryLimit) * 0.73);
    capacity = static_cast<uint32_t>(usableMemory / 96);
}

TChessboardRegister::TChessboardRegister()
{
    std::memset(m_StartPosition, 0, sizeof(m_StartPosition));
    ClearChessboardId(m_StartId);
    std::memset(&m_SolvedHeader, 0, sizeof(m_SolvedHeader));
    m_SolvedHeader.m_nSingleMarker = REGISTER_MARKER;
    m_SolvedHeader.m_nAllMarker = REGISTER_MARKER;
    TChessboardRegister::UpdateCapacity();
}

void TChessboardRegister::UpdateCapacity()
{
    ComputeRegisterCapacity(platform::GetMemoryStatus().m_nTotalPhysical, RegisterSettings().m_nTempRegBudgetMB.load(),
                            m_nMemoryLimit, m_nUsableMemory, m_nCapacity);
}

int32_t TChessboardRegister::GetCount() { return m_nElementCount.load(); }
int32_t TChessboardRegister::GetSubRegistersCount() { return m_nSubRegisterElementCount.load(); }
int32_t TChessboardRegister::RemoveDoubtfulFromUnusedSubRegisters() { return 0; }

TAggregatedTemporaryChessboardRegister* TChessboardRegister::PurgeTarget()
{
    if (m_bIsAggregated)
        return static_cast<TAggregatedTemporaryChessboardRegister*>(this);
    return m_pOwner;
}

void TChessboardRegister::SetStartPosition(const uint8_t squares[64], TChessProblem* problem)
{
    if (std::memcmp(squares, m_StartPosition, 64) == 0)
        return;
    std::memcpy(m_StartPosition, squares, 64);
    ChessboardIdFromBoard(m_StartId, squares);
    ClearChessboardRegister(*this);
    if (m_bNoFiles)
        return;
    if (problem) {
        if (auto hook = RegisterProblemHooks().m_pMarkSolvedDataPending)
            hook(problem);
        return;
    }
    m_CspdbPath = SolvedDbFileName(m_StartId);
    m_CpdbPath = SolvedDbIndexFileName(m_StartId);
    ReadSolvedDbFile(*this);
    ReadSolvedDbIndexFile(*this);
}

uint8_t TChessboardRegister::FindLocked(uint16_t plies, const uint8_t squares[64], bool even, TMove* move)
{
    TSharedLockGuard guard(&m_Lock);
    TChessboardRegisterItem__<0> key;
    std::memcpy(key.m_Squares, squares, 64);
    for (auto& [f, inner] : *this) {
        if (((f & 1) == 0) != even)
            continue;
        auto it = inner.find(key);
        if (it == inner.end())
            continue;
        bool mate = it->second.bThereIsMate != 0;
        uint8_t answer = 254;
        if (!even) {
            if (mate && f <= plies)
                answer = 1;
            else if (!mate && f >= plies)
                answer = 0;
        } else {
            if (!mate && f <= plies)
                answer = 0;
            else if (mate && f >= plies)
                answer = 1;
        }
        if (answer != 254) {
            if (move)
                *move = it->second.m_Move;
            return answer;
        }
    }
    return 254;
}

uint8_t TChessboardRegister::Find(uint16_t plies, const uint8_t squares[64])
{
    return FindLocked(plies, squares, false, nullptr);
}

uint8_t TChessboardRegister::FindDefence(uint16_t plies, const uint8_t squares[64], TMove* move)
{
    return FindLocked(plies, squares, true, move);
}

void TChessboardRegister::Insert(uint16_t plies, const uint8_t squares[64], bool bThereIsMate, const TMove* move,
                                 bool save)
{
    if (!m_bShortEntries.load() && plies <= 3)
        return;
    TAggregatedTemporaryChessboardRegister* target = PurgeTarget();
    TChessboardRegister* counted = m_pOwner ? static_cast<TChessboardRegister*>(m_pOwner) : this;
    if (target && !MakeRoomForInsert(*target, *counted, m_nCapacity))
        return;
    bool failed = false;
    bool saved = true;
    {
        TExclusiveLockGuard guard(&m_Lock);
        uint8_t known = Find(plies, squares);
        if (known == 0 || known == 1) {
            if (known == (bThereIsMate ? 1 : 0))
                return;
            throw IncoherentText("Insert");
        }
        try {
            TChessboardRegisterItem__<0> key;
            std::memcpy(key.m_Squares, squares, 64);
            TSubproblemRegisterInfo info{plies, REGISTER_MARKER, move ? *move : TMove{0, 0, 0, 0},
                                         static_cast<uint8_t>(bThereIsMate ? 1 : 0), {0, 0, 0}};
            (*this)[plies][key] = info;
            ++m_nElementCount;
            if (m_bPruning) {
                for (auto it = begin(); it != end(); ++it) {
                    uint16_t f = it->first;
                    if ((f & 1) == 0 || f == plies)
                        continue;
                    if (bThereIsMate ? f < plies : f > plies)
                        continue;
                    auto found = it->second.find(key);
                    if (found != it->second.end() && (found->second.bThereIsMate != 0) == bThereIsMate) {
                        it->second.erase(found);
                        --m_nElementCount;
                    }
                }
            }
            if (save)
                saved = SaveSolvedDbFile();
        } catch (...) {
            failed = true;
        }
    }
    // Reported outside the lock: the report may wait for the user.
    if (save && !failed)
        ReportSolvedDbSave(*this, m_CspdbPath, saved);
    // The insertion is abandoned without an error to the caller; a register
    // that can be purged makes room.
    if (failed && target) {
        LogRegisterEvent(*this, "Exception caught in method TChessboardRegister::Insert", 0);
        EmptySomeDataWhenRegisterFull(*target, false);
    }
}

void TChessboardRegister::InsertDefence(uint16_t plies, const uint8_t squares[64], bool bThereIsMate,
                                        const TMove* move, bool save)
{
    if (!m_bShortEntries.load() && plies <= 3)
        return;
    TAggregatedTemporaryChessboardRegister* target = PurgeTarget();
    TChessboardRegister* counted = m_pOwner ? static_cast<TChessboardRegister*>(m_pOwner) : this;
    if (target && !MakeRoomForInsert(*target, *counted, m_nCapacity))
        return;
    bool saved = true;
    {
        TExclusiveLockGuard guard(&m_Lock);
        uint8_t known = FindDefence(plies, squares, nullptr);
        if (known == 0 || known == 1) {
            if (known == (bThereIsMate ? 1 : 0))
                return;
            throw IncoherentText("InsertDefence");
        }
        TChessboardRegisterItem__<0> key;
        std::memcpy(key.m_Squares, squares, 64);
        TSubproblemRegisterInfo info{plies, REGISTER_MARKER, move ? *move : TMove{0, 0, 0, 0},
                                     static_cast<uint8_t>(bThereIsMate ? 1 : 0), {0, 0, 0}};
        (*this)[plies][key] = info;
        if (m_bPruning) {
            for (auto it = begin(); it != end(); ++it) {
                uint16_t e = it->first;
                if ((e & 1) != 0 || e == plies)
                    continue;
                bool redundantSide = bThereIsMate ? e < plies : e > plies;
                if (!redundantSide)
                    continue;
                auto found = it->second.find(key);
                if (found != it->second.end() && (found->second.bThereIsMate != 0) == bThereIsMate)
                    it->second.erase(found);
            }
        }
        if (save)
            saved = SaveSolvedDbFile();
    }
    if (save)
        ReportSolvedDbSave(*this, m_CspdbPath, saved);
}

bool TChessboardRegister::SaveSolvedDbFile()
{
    // A register without files and one whose file holds the record limit
    // have nothing to report.
    bool capped = false;
    return WriteSolvedDbFile(*this, &capped) || capped || m_bNoFiles;
}

int32_t ClearChessboardRegister(TChessboardRegister& reg)
{
    reg.clear();
    reg.m_SolvedHeader.m_bSingleValid = 0;
    reg.m_SolvedHeader.m_bAllValid = 0;
    reg.m_AllSolutions.clear();
    int32_t old = reg.m_nElementCount.exchange(0);
    reg.m_nSubRegisterElementCount.store(0);
    reg.m_bShortEntries.store(1);
    return old;
}

void SwapChessboardRegisters(TChessboardRegister& a, TChessboardRegister& b)
{
    static_cast<std::map<unsigned short, TChessboardRegisterInnerMap>&>(a).swap(b);
    uint8_t start[64];
    std::memcpy(start, a.m_StartPosition, 64);
    std::memcpy(a.m_StartPosition, b.m_StartPosition, 64);
    std::memcpy(b.m_StartPosition, start, 64);
    std::swap(a.m_bPruning, b.m_bPruning);
    std::swap(a.m_bNoFiles, b.m_bNoFiles);
    a.m_bShortEntries.store(b.m_bShortEntries.exchange(a.m_bShortEntries.load()));
    std::swap(a.m_StartId, b.m_StartId);
    std::swap(a.m_SolvedHeader, b.m_SolvedHeader);
    a.m_AllSolutions.swap(b.m_AllSolutions);
    a.m_CspdbPath.swap(b.m_CspdbPath);
    a.m_CpdbPath.swap(b.m_CpdbPath);
    a.m_nElementCount.store(b.m_nElementCount.exchange(a.m_nElementCount.load()));
    a.m_nSubRegisterElementCount.store(b.m_nSubRegisterElementCount.exchange(a.m_nSubRegisterElementCount.load()));
    std::swap(a.m_nMemoryLimit, b.m_nMemoryLimit);
    std::swap(a.m_nUsableMemory, b.m_nUsableMemory);
    std::swap(a.m_nCapacity, b.m_nCapacity);
    std::swap(a.m_pOwner, b.m_pOwner);
}
