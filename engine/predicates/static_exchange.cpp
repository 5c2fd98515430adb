#include "engine/predicates/static_exchange.h"

#include "board/attacks.h"

namespace {

// Index of the cheapest eligible entry (the first of equals), -1 for none.
int CheapestEntry(const TChessboard& p, const uint8_t* list, int count)
{
    int best = -1, bestValue = 99;
    for (int i = 0; i < count; ++i) {
        if (list[i] >= 64)
            continue;
        const int value = PieceValueTable[PieceKind(p.m_Squares[list[i]])];
        if (value < bestValue) {
            best = i;
            bestValue = value;
        }
    }
    return best;
}

// Removes the entry; the one that followed it is no longer behind it.
void RemoveEntry(uint8_t* list, uint8_t& count, int index)
{
    for (int i = index; i + 1 < count; ++i)
        list[i] = list[i + 1];
    --count;
    if (index < count)
        list[index] &= static_cast<uint8_t>(~ATTACKER_BATTERY);
}

}  // namespace

int CheapestPieceInList(TExchangeRecord& x)
{
    if (x.m_nBlack == 0)
        return 0;
    const int i = CheapestEntry(*x.m_pPosition, x.m_Black, x.m_nBlack);
    if (i < 0)
        return 0;
    const int value = PieceValueTable[PieceKind(x.m_pPosition->m_Squares[x.m_Black[i]])];
    if (value == PieceValueTable[KIND_KING] && x.m_nWhite > 0)
        return 0;
    RemoveEntry(x.m_Black, x.m_nBlack, i);
    return value;
}

int StaticExchangeGain(TExchangeRecord& x, int value)
{
    if (x.m_nWhite == 0)
        return 0;
    if (x.m_nBlack == 0)
        return value;
    // 1. White's cheapest capturer; a king never takes a defended piece.
    const int i = CheapestEntry(*x.m_pPosition, x.m_White, x.m_nWhite);
    if (i < 0)
        return 0;
    int cost = PieceValueTable[PieceKind(x.m_pPosition->m_Squares[x.m_White[i]])];
    if (cost == PieceValueTable[KIND_KING] || cost == 0)
        return 0;
    const bool moreAttackers = x.m_nWhite > 1;
    RemoveEntry(x.m_White, x.m_nWhite, i);
    // 2. What the capturer costs once Black takes back, less what White then
    // wins in turn.
    if (x.m_nBlack == 0) {
        cost = 0;
    } else if (moreAttackers) {
        const int back = CheapestPieceInList(x);
        if (back == 0) {
            cost = 0;
        } else {
            cost -= StaticExchangeGain(x, back);
            if (cost < 0)
                cost = 0;
        }
    }
    return value > cost ? value - cost : 0;
}
