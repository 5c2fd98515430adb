#include "registers/global/combination_mapping.h"

#include "registers/global/global_register.h"

uint64_t Binomial(int n, int k)
{
    if (k < 0 || n < k)
        return 0;
    if (k > n - k)
        k = n - k;
    uint64_t r = 1;
    for (int i = 1; i <= k; ++i)
        r = r * static_cast<uint64_t>(n - k + i) / static_cast<uint64_t>(i);
    return r;
}

bool NextCombination(int n, int k, uint8_t* v)
{
    int i = k - 1;
    while (i >= 0 && v[i] == n - k + i) {
        v[i] = 0;
        --i;
    }
    if (i < 0)
        return false;
    ++v[i];
    for (int j = i + 1; j < k; ++j)
        v[j] = static_cast<uint8_t>(v[j - 1] + 1);
    return true;
}

template <int S, int K, typename TElement, int O>
CMappingCombinationIndexIntoSet<S, K, TElement, O>::CMappingCombinationIndexIntoSet()
    : m_nCount(Binomial(S, K))
{
    m_Table.resize(static_cast<size_t>(m_nCount) * K);
    uint8_t v[K];
    for (int i = 0; i < K; ++i)
        v[i] = static_cast<uint8_t>(i);
    size_t at = 0;
    do {
        for (int i = 0; i < K; ++i)
            m_Table[at++] = v[i];
    } while (NextCombination(S, K, v));
    m_pCombinations = m_Table.data();
    m_nCombinationSize = K;
    // A j-subset of {0..S-1} with smallest element u: C(S - 1 - u, j - 1) of them.
    for (int j = 0; j <= K; ++j) {
        m_Skip[j][0] = 0;
        for (int x = 1; x <= S; ++x)
            m_Skip[j][x] = m_Skip[j][x - 1] + (j ? Binomial(S - x, j - 1) : 0);
    }
}

template <int S, int K, typename TElement, int O>
uint64_t CMappingCombinationIndexIntoSet<S, K, TElement, O>::GetIndex(const uint8_t* squares) const
{
    // Combinations before this one: for each element i, those that agree on
    // the elements before it and have a smaller element i.
    uint64_t rank = 0;
    int lowest = 0;
    for (int i = 0; i < K; ++i) {
        const int c = squares[i] - O;
        rank += m_Skip[K - i][c] - m_Skip[K - i][lowest];
        lowest = c + 1;
    }
    return rank;
}

template class CMappingCombinationIndexIntoSet<64, 2, uint8_t, 0>;
template class CMappingCombinationIndexIntoSet<64, 3, uint8_t, 0>;
template class CMappingCombinationIndexIntoSet<64, 4, uint8_t, 0>;
template class CMappingCombinationIndexIntoSet<64, 5, uint8_t, 0>;
template class CMappingCombinationIndexIntoSet<48, 2, uint8_t, 8>;
template class CMappingCombinationIndexIntoSet<48, 3, uint8_t, 8>;
template class CMappingCombinationIndexIntoSet<48, 4, uint8_t, 8>;
template class CMappingCombinationIndexIntoSet<48, 5, uint8_t, 8>;

std::unique_ptr<CMappingCombinationIndexIntoSetBase> MakeCombinationMapping(int k, bool pawn)
{
    if (pawn) {
        switch (k) {
        case 2: return std::make_unique<CMappingCombinationIndexIntoSet<48, 2, uint8_t, 8>>();
        case 3: return std::make_unique<CMappingCombinationIndexIntoSet<48, 3, uint8_t, 8>>();
        case 4: return std::make_unique<CMappingCombinationIndexIntoSet<48, 4, uint8_t, 8>>();
        case 5: return std::make_unique<CMappingCombinationIndexIntoSet<48, 5, uint8_t, 8>>();
        default: return nullptr;
        }
    }
    switch (k) {
    case 2: return std::make_unique<CMappingCombinationIndexIntoSet<64, 2, uint8_t, 0>>();
    case 3: return std::make_unique<CMappingCombinationIndexIntoSet<64, 3, uint8_t, 0>>();
    case 4: return std::make_unique<CMappingCombinationIndexIntoSet<64, 4, uint8_t, 0>>();
    case 5: return std::make_unique<CMappingCombinationIndexIntoSet<64, 5, uint8_t, 0>>();
    default: return nullptr;
    }
}

bool BuildPositionTypeMappings(TGlobalRegister& reg)
{
    const std::string& t = reg.m_sTypeString;
    const size_t L = t.size();
    reg.m_Mappings.clear();
    reg.m_Mappings.resize(L);
    reg.m_CombinationSizes.assign(L, 0);
    reg.m_CombinationCounts.assign(L, 0);
    if (L + 2 < 6)
        return false;
    bool any = false;
    for (size_t i = 0; i + 1 < L;) {
        size_t k = 1;
        while (i + k < L && k < 5 && t[i + k] == t[i])
            ++k;
        if (k >= 2) {
            const bool pawn = t[i] == 'P' || t[i] == 'p';
            reg.m_Mappings[i] = MakeCombinationMapping(static_cast<int>(k), pawn);
            reg.m_CombinationSizes[i] = static_cast<uint8_t>(k);
            reg.m_CombinationCounts[i] = reg.m_Mappings[i]->GetCount();
            any = true;
        }
        i += k;
    }
    return any;
}
