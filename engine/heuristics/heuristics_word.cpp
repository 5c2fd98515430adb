#include "engine/heuristics/heuristics_word.h"

#include <string>

#include "board/chessboard.h"
#include "engine/runtime/search_data.h"

namespace {

const char* const kForcedMateLevels[10] = {"", "", "CheckOnly", "#1", "#1+", "#2", "#2+", "#3", "#4", "#5"};

// Appends "," when the text is not empty.
void Comma(std::string& text)
{
    if (!text.empty())
        text += ',';
}

// The edge-relaxation values shared by both edge heuristics; the include-corner
// part is left out where the keep-on-edge text has written it already.
void AppendEdgeRelaxation(std::string& text, const TSearchData& data, bool withCorner)
{
    const THeuristicParams& p = data.m_HeuristicParams;
    if (p.m_nRelaxOnCaptureCount != 0) {
        Comma(text);
        text += 'C';
        text += std::to_string(p.m_nRelaxOnCaptureCount);
        if (p.m_bCaptureIncludesPawns == 0)
            text += 'f';
    }
    if (p.m_bRelaxOnAdvancedPawn) {
        Comma(text);
        text += 'A';
    }
    const unsigned deferredMoves = data.m_HeuristicBytesB.m_nPliesK;
    if (deferredMoves != 0) {
        Comma(text);
        text += 'D';
        text += std::to_string(deferredMoves);
        text += ",M";
        text += std::to_string(data.m_HeuristicBytesB.m_nDerivedPlies);
    }
    if (withCorner && p.m_bIncludeCorner) {
        Comma(text);
        text += "incl.corner";
    }
    if (p.m_bStrictExtendedEdge) {
        Comma(text);
        text += "strict";
    }
}

}  // namespace

std::string GetSpecialHeuristicParams(uint32_t bit, const TChessboard* position)
{
    if (!position)
        return std::string();
    return GetSpecialHeuristicParams(bit, position, ReadProblemHeuristicValues(position->m_pProblem));
}

std::string GetSpecialHeuristicParams(uint32_t bit, const TChessboard* position,
                                      const TProblemHeuristicValues& problemValues)
{
    std::string text;
    if (!position)
        return text;
    // The one-colour mode and the problem's key line and diagonal need no
    // search data; every other parameter lives there.
    switch (bit) {
    case SH_ONECOLORPLAYPOSSIBLE:
        switch (position->m_nVetoMode & 3) {
        case 1: return "WhiteSquaresOnly";
        case 2: return "BlackSquaresOnly";
        case 3: return "SeparatedBlackBishop";
        default: return text;
        }
    case SH_KEYLINE:
        text += static_cast<char>('A' + problemValues.m_nKeyLine);
        return text;
    case SH_KEYDIAGONAL:
        return SquareToString(problemValues.m_nKeyDiagonal & 0xFF) + "-" +
               SquareToString(problemValues.m_nKeyDiagonal >> 8);
    default:
        break;
    }
    const TSearchData* data = SearchDataOf(*position);
    if (!data)
        return text;
    const THeuristicParams& p = data->m_HeuristicParams;
    switch (bit) {
    case SH_KEEPKINGONTHEEDGE:
        if (p.m_bStrictKeepOnEdge)
            text = p.m_bAlmostStrictKeepOnEdge ? "ALMOST_STRICT" : "STRICT";
        if (p.m_bIncludeCorner) {
            Comma(text);
            text += "incl.corner";
        }
        if ((p.m_bRelaxOnAdvancedPawn || p.m_nRelaxOnCaptureCount || data->m_HeuristicBytesB.m_nPliesK) &&
            !p.m_bExtendedEdgeOnly)
            AppendEdgeRelaxation(text, *data, false);
        break;
    case SH_KEEPKINGWITHINEXTEDGE:
        AppendEdgeRelaxation(text, *data, true);
        break;
    case SH_DONTLEAVEMAINDIAGONAL:
        if (p.m_nMainDiagonalSquare != 255)
            text = SquareToString(p.m_nMainDiagonalSquare);
        break;
    case SH_DONTLETFIGUREUNBLOCK: {
        if (p.m_bBlockedFigureEff)
            text = "EFF";
        const int count = data->m_nBlockedFigures < 8 ? data->m_nBlockedFigures : 8;
        for (int i = 0; i < count; ++i) {
            if (i > 0 || p.m_bBlockedFigureEff)
                text += ',';
            text += SquareToString(data->m_BlockedFigureSquares[i]);
        }
        break;
    }
    case SH_FINDFORCEDMATE:
        if (data->FindForcedMateLevel <= 9)
            text = kForcedMateLevels[data->FindForcedMateLevel];
        if (data->VerifyHeuristics > 0)
            text += "-WithOtherHeuristics";
        if (data->m_bPreliminaryPass)
            text += "-Preliminary";
        if (data->m_bCustomHeuristics)
            text += "-Custom";
        break;
    case SH_DONTLETPROMOTEDQUEENMOVE:
    case SH_DONTLETPROMOTEDFIGUREMOVE:
        if (p.m_bStrictPromotedPiece)
            text = "strict";
        break;
    case SH_DONTLOSEANYFIGURES:
        if (p.m_nLoseNoFiguresLevel == 1)
            text = "incl.pawns";
        else if (p.m_nLoseNoFiguresLevel >= 2)
            text = "incl.pawnsBeforePromo";
        break;
    case SH_KEYSQUARE:
        text = SquareToString(data->m_HeuristicBytesA.m_nKeySquare);
        break;
    case SH_ASSERTBLACKKINGSURROUNDED:
        if (p.m_bStrictSurrounded)
            text = "strict";
        break;
    case SH_KEYWHITEFIGURE:
        text = SquareToString(data->m_HeuristicBytesA.m_nKeyWhiteFigureSquare);
        break;
    case SH_KEEPKINGNEARCORNER:
        if (p.m_nNearCornerDistance > 0)
            text = std::to_string(p.m_nNearCornerDistance) + "S";
        else
            text = std::to_string(-p.m_nNearCornerDistance) + "M";
        break;
    case SH_SEASNAKE:
        text = SquareToString(p.m_SeaSnakeSquares[0]) + "," + SquareToString(p.m_SeaSnakeSquares[1]);
        if (p.m_nSeaSnakeKind > 0)
            text += "," + std::to_string(p.m_nSeaSnakeKind);
        break;
    default:
        break;
    }
    return text;
}

std::string GetSpecialHeuristicsText(const TChessboard* position, bool quickMode)
{
    if (!position)
        return std::string();
    return GetSpecialHeuristicsText(position, quickMode, ReadProblemHeuristicValues(position->m_pProblem));
}

std::string GetSpecialHeuristicsText(const TChessboard* position, bool quickMode,
                                     const TProblemHeuristicValues& problemValues)
{
    std::string result;
    if (!position)
        return result;
    std::set<uint32_t> bits;
    SplitSpecialHeuristics(position->m_nHeuristics, bits);
    for (uint32_t bit : bits) {
        std::string item = GetSpecialHeuristicName(bit);
        const std::string params = GetSpecialHeuristicParams(bit, position, problemValues);
        if (!params.empty())
            item += "(" + params + ")";
        // A keep-on-edge rule that forbids every king move reads as its own rule.
        if (item == "SH_KEEPKINGONTHEEDGE(STRICT)")
            item = "SH_DONTLETKINGMOVE";
        else if (item == "SH_KEEPKINGONTHEEDGE(ALMOST_STRICT)")
            item = "SH_DONTLETKINGMOVE(excptns)";
        if (!result.empty())
            result += ", ";
        result += item;
    }
    if (quickMode && position->m_nPass < 2 && problemValues.m_bSafeMode == 0) {
        if (!result.empty())
            result += ", ";
        result += " QuickMode";
    }
    const TSearchData* data = SearchDataOf(*position);
    if (data && data->m_HeuristicParams.m_bDynamicDlfu == 0)
        result += " (CannotApplyDLFUDynamically)";
    return result;
}
