#include "engine/runtime/small_material_key.h"

uint64_t GetSmallMaterialKey(const TChessboard& p)
{
    if (p.MenCount() > 5)
        return 0;
    const uint8_t counts[10] = {p.m_nWhiteQueens, p.m_nWhiteRooks,  p.m_nWhiteBishops, p.m_nWhiteKnights,
                                p.m_nWhitePawns,  p.m_nBlackQueens, p.m_nBlackRooks,   p.m_nBlackBishops,
                                p.m_nBlackKnights, p.m_nBlackPawns};
    uint64_t key = 0;
    for (int kind = 0; kind < 10; ++kind)
        for (int i = 0; i < counts[kind]; ++i)
            key = key * 16 + static_cast<uint64_t>(kind + 1);
    return key * 2;
}

int16_t AllocateJobNumber(std::set<int16_t>& jobs, platform::TSpinFlag& lock, int processors)
{
    platform::TSpinFlagLock guard(lock);
    int16_t n = static_cast<int16_t>(processors + processors / 2);
    for (int16_t member : jobs)
        if (member == n)
            ++n;
    jobs.insert(n);
    return n;
}

size_t ClearJobNumbers(std::set<int16_t>& jobs, platform::TSpinFlag& lock)
{
    platform::TSpinFlagLock guard(lock);
    const size_t size = jobs.size();
    jobs.clear();
    return size;
}
