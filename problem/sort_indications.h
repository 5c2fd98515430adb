// Hints about White's moves (piece, squares, capture, check, promotion, move
// number) that put the indicated moves first.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "problem/variants.h"

struct TSortIndication {
    uint8_t m_nPiece = 0;        // white piece code of the mover; 0 any
    uint8_t m_nFrom = 255;       // 255 any
    uint8_t m_nTo = 0;
    uint8_t m_nRelation = 255;   // 1 capture ":", 0 no capture ">", 255 either
    uint8_t m_nChecks = 0;       // 0, 1 "+", 2 "++"
    uint8_t m_nPromotion = 0;
    int16_t m_nMoveNumber = 0;   // 0 at every move
    uint8_t m_bTilde = 0;
    uint8_t m_bStar = 0;
    const TVariant* m_pSourceVariant = nullptr;
    uint8_t m_bFromText = 0;
    std::string m_sText;
};

struct TSortIndications {
    std::map<int16_t, std::vector<TSortIndication>> m_mByMove;
    std::set<TVariant> m_sVariants;
    uint8_t m_bAllDepths = 0;
    uint8_t m_nMaxLetters = 0;

    bool AppliesAtAllDepths() const { return m_bAllDepths != 0; }
    uint8_t GetMaxEntryLetters() const { return m_nMaxLetters; }
    bool Empty() const { return m_mByMove.empty(); }
};

void ParseSortIndication(TSortIndication& indication, const std::string& text);
// withStar writes the "*" mark too (the collection file keeps it).
std::string SortIndicationText(const TSortIndication& indication, bool withStar = false);
void ParseSortIndications(TSortIndications& set, const std::string& text);
std::string SortIndicationsText(const TSortIndications& set, bool withStar = false);
void AddSortIndication(TSortIndications& set, const TSortIndication& indication);
void AddSortIndicationsFromVariant(TSortIndications& set, const TVariant& variant);
