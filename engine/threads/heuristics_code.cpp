#include "engine/threads/heuristics_code.h"

#include "board/chessboard.h"
#include "engine/heuristics/problem_heuristic_values.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/runtime/search_data.h"

namespace {

// The code grows from its most significant end; all arithmetic wraps at 32
// bits and signed fields are added with their sign.
struct TCodeBuilder {
    uint32_t m_nValue = 0;
    void Append(unsigned bits, uint32_t value) { m_nValue = (m_nValue << (bits & 31)) + value; }
    void AppendSigned(unsigned bits, int8_t value) { Append(bits, static_cast<uint32_t>(static_cast<int32_t>(value))); }
    void AppendSwitch(uint8_t value) { Append(1, value != 0 ? 1 : 0); }
};

inline bool IsCountedBlackPiece(uint8_t code, bool withPawns)
{
    if (!IsBlackPiece(code))
        return false;
    return PieceKind(code) != KIND_PAWN || withPawns;
}

// The board the blocked figures are ranked on: the top of the search, or for
// a solve from a position reached on the board, the top of the position's
// own line.
const TChessboard* RankingBoard(const TChessboard& position)
{
    const TProblemHeuristicValues problem = ReadProblemHeuristicValues(position.m_pProblem);
    const TChessboard* root = position.m_pSearchData ? position.m_pSearchData->m_pRootBoard : nullptr;
    if (!problem.m_bSolvingFromCurrent && root)
        return root;
    const TChessboard* top = &position;
    while (top->m_pParent)
        top = top->m_pParent;
    return top;
}

// The blocked-figure part: which of the black pieces of the ranking board are
// listed, by their rank in square order, with the moved figures' set-up
// squares behind.
uint32_t BlockedFigurePart(const TChessboard& position, const TSearchDataPlain& data)
{
    const THeuristicParams& p = data.m_HeuristicParams;
    const TChessboard& s = *RankingBoard(position);
    const bool withPawns = p.m_bBlockedPawnFigures != 0;
    const bool listedAtRoot = p.m_bBlockedListedAtRoot != 0;
    const unsigned n = 1 + s.m_nBlackQueens + s.m_nBlackRooks + s.m_nBlackBishops + s.m_nBlackKnights +
                       (withPawns ? s.m_nBlackPawns : 0);
    uint32_t a = static_cast<uint32_t>(listedAtRoot) << (n & 31);

    unsigned counted = 0;
    for (int sq = 0; sq < 64; ++sq)
        counted += IsCountedBlackPiece(s.m_Squares[sq], withPawns);

    uint32_t moved = 0;  // set-up squares of the figures that moved since the list was made
    unsigned movedCount = 0;
    const int count = data.m_nBlockedFigures < 8 ? data.m_nBlockedFigures : 8;
    for (int i = 0; i < count; ++i) {
        const uint8_t setUp = data.m_BlockedFigureSquares[i];
        const uint8_t atRoot = data.m_BlockedFigureSquares2[i];
        const uint8_t square = listedAtRoot ? setUp : atRoot;
        unsigned rank = counted;
        if (square < 64 && IsCountedBlackPiece(s.m_Squares[square], withPawns)) {
            rank = 0;
            for (int sq = 0; sq < square; ++sq)
                rank += IsCountedBlackPiece(s.m_Squares[sq], withPawns);
        }
        a |= uint32_t{1} << (rank & 31);
        if (!listedAtRoot && setUp != atRoot) {
            moved = (moved << 6) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(setUp)));
            ++movedCount;
        }
    }
    a += p.m_bBlockedFigureEff ? 1 : 0;
    if (!listedAtRoot) {
        if (movedCount == 0)
            a = a * 2 + 1;
        else
            a = (a << ((6 * movedCount + 1) & 31)) + moved;
    }
    return a;
}

}  // namespace

uint32_t ComputeHeuristicsCode(const TChessboard& position)
{
    const uint32_t word = position.m_nHeuristics;
    if (word == 0)
        return 0;
    // A position without search data reads every parameter as zero.
    static const TSearchDataPlain kNoData{};
    const bool full = position.m_pSearchData && position.m_pSearchData->m_bSearchData;
    const TSearchDataPlain* data = full ? static_cast<const TSearchDataPlain*>(SearchDataOf(position)) : &kNoData;
    const THeuristicParams& p = data->m_HeuristicParams;
    const uint16_t edge = position.m_wStateFlags;

    TCodeBuilder x;
    x.m_nValue = (word & SH_DONTLETFIGUREUNBLOCK) ? BlockedFigurePart(position, *data) : 0;
    x.AppendSwitch(p.m_bDynamicDlfu);
    if (word & SH_KEYWHITEFIGURE)
        x.AppendSigned(6, static_cast<int8_t>(data->m_HeuristicBytesA.m_nKeyWhiteFigureSquare));

    if (word & SH_KEEPKINGONTHEEDGE) {
        x.Append(1, (p.m_bStrictKeepOnEdge && !(edge & 0x8000)) ? 1 : 0);
        x.AppendSwitch(p.m_bAlmostStrictKeepOnEdge);
        x.Append(1, (edge >> 8) & 1);
        x.AppendSwitch(p.m_bIncludeCorner);
    }
    if (word & SH_ONECOLORPLAYPOSSIBLE)
        x.Append(2, position.m_nVetoMode & 3);
    if (word & SH_ZUGZWANGTRIANGLES) {
        x.AppendSigned(6, p.m_nZugzwangTriangleA);
        x.AppendSigned(6, p.m_nZugzwangTriangleB);
    }
    if (word & SH_KEEPKINGWITHINEXTEDGE) {
        x.AppendSwitch(p.m_nRelaxOnCaptureCount);
        x.AppendSwitch(p.m_bIncludeCorner);
        x.AppendSwitch(p.m_bStrictExtendedEdge);
        x.Append(1, (edge >> 8) & 1);
    }
    if (word & SH_SAVEQUEENROOK) {
        x.AppendSwitch(p.m_bSaveQueenRook);
        x.Append(1, (edge >> 5) & 1);
    }
    if (word & SH_DONTLOSEANYFIGURES)
        x.Append(2, p.m_nLoseNoFiguresLevel);
    if (word & SH_ASSERTBLACKKINGSURROUNDED)
        x.AppendSwitch(p.m_bStrictSurrounded);
    if (word & SH_CAPTUREKNIGHT)
        x.AppendSwitch(p.m_bCaptureKnight);
    if (word & SH_SKIPWORSTWHITEMOVES)
        x.Append(1, 1);
    if (word & SH_KEEPKINGNEARCORNER) {
        // Distances -1 and 0 share one field.
        const int v = p.m_nNearCornerDistance + 1 + (p.m_nNearCornerDistance < 0 ? 1 : 0);
        x.AppendSigned(3, static_cast<int8_t>(v));
    }
    if (word & SH_FINDFORCEDMATE) {
        const uint32_t e = (x.m_nValue * 8 + data->FindForcedMateLevel) * 8;
        if (data->m_bCustomHeuristics == 0)
            x.m_nValue = (e + static_cast<uint32_t>(static_cast<int32_t>(data->VerifyHeuristics))) * 2 - 28;
        else
            x.m_nValue = e * 2 - 18;
        x.m_nValue += data->m_bPreliminaryPass;
    }
    if (word & SH_SINGLEQUEENMATE)
        x.Append(2, data->m_nSingleQueenMode);
    return x.m_nValue;
}

void SetSpecialHeuristics(TChessboard& position, uint32_t word)
{
    position.m_nHeuristics = word;
    position.m_nHeurParams = ComputeHeuristicsCode(position);
}

void RefreshHeuristicsCode(TChessboard& position)
{
    position.m_nHeurParams = ComputeHeuristicsCode(position);
}
