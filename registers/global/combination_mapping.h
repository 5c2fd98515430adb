// Combination index mappings: the K-element subsets of a set of S squares
// numbered densely (lexicographic order), for runs of equal men of a type
// (two white rooks, three black pawns): only the set of their squares
// matters, so one digit of C(S, K) values replaces K digits of S values.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CMappingCombinationIndexIntoSetBase {
public:
    virtual ~CMappingCombinationIndexIntoSetBase() = default;
    virtual uint64_t GetCount() const = 0;
    // The K bytes of combination `index`, relative to the set's first square.
    virtual const uint8_t* GetCombination(uint64_t index) const = 0;
    // The number of K absolute squares in strictly ascending order.
    virtual uint64_t GetIndex(const uint8_t* squares) const = 0;

    const uint8_t* m_pCombinations = nullptr;  // start of the combination table
    uint64_t m_nCombinationSize = 0;            // K
};

// S squares from O upward: all 64 squares (O 0) for pieces, a2..h7 (S 48,
// O 8) for pawns.
template <int S, int K, typename TElement, int O>
class CMappingCombinationIndexIntoSet final : public CMappingCombinationIndexIntoSetBase {
public:
    CMappingCombinationIndexIntoSet();
    uint64_t GetCount() const override { return m_nCount; }
    const uint8_t* GetCombination(uint64_t index) const override { return m_pCombinations + K * index; }
    uint64_t GetIndex(const uint8_t* squares) const override;

private:
    uint64_t m_nCount;
    std::vector<TElement> m_Table;
    // m_Skip[j][v]: combinations of j elements whose smallest one is below v.
    uint64_t m_Skip[K + 1][S + 1];
};

extern template class CMappingCombinationIndexIntoSet<64, 2, uint8_t, 0>;
extern template class CMappingCombinationIndexIntoSet<64, 3, uint8_t, 0>;
extern template class CMappingCombinationIndexIntoSet<64, 4, uint8_t, 0>;
extern template class CMappingCombinationIndexIntoSet<64, 5, uint8_t, 0>;
extern template class CMappingCombinationIndexIntoSet<48, 2, uint8_t, 8>;
extern template class CMappingCombinationIndexIntoSet<48, 3, uint8_t, 8>;
extern template class CMappingCombinationIndexIntoSet<48, 4, uint8_t, 8>;
extern template class CMappingCombinationIndexIntoSet<48, 5, uint8_t, 8>;

// Binomial coefficient, exact in 64 bits for every n <= 64, k <= 5.
uint64_t Binomial(int n, int k);
// Advances k ascending values drawn from 0..n-1 to the next combination in
// lexicographic order; false after the last one (the values are then 0).
bool NextCombination(int n, int k, uint8_t* values);
// The mapping for a run of K equal men (pawns on 48 squares, others on 64).
std::unique_ptr<CMappingCombinationIndexIntoSetBase> MakeCombinationMapping(int k, bool pawn);

struct TGlobalRegister;
// Creates the register's mappings from its type string: one per run of at
// least two equal letters, stored at the run's first letter. Types of at
// most three letters get none. Answers whether one was made.
bool BuildPositionTypeMappings(TGlobalRegister& reg);
