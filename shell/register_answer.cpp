#include "shell/register_answer.h"

#include <algorithm>
#include <map>
#include <vector>

#include "board/move_makers.h"
#include "board/perft.h"
#include "registers/global/global_register.h"
#include "shell/move_values.h"
#include "shell/window_solve.h"

namespace {

// The plies White's move needs to mate against every reply (1 when it
// mates at once), 0 when a reply escapes, GLOBAL_VALUE_UNKNOWN when some
// reply cannot be judged exactly. Refused moves give 0 as well.
uint16_t MateLengthOfMove(TChessboard& position, TMove move)
{
    TChessboard* next = CopyToNextPly(position);
    if (MakeWhiteMoveForAnalysis(*next, &move) == MOVE_REFUSED)
        return 0;
    return MoverMatesAfter(*next);
}

}  // namespace

bool AnswerFromGlobalRegister(TChessboard& position, uint16_t stipulationPlies, TRegisterAnswer& answer)
{
    const uint16_t p0 = position.m_nMoves;
    if (p0 < 3 || p0 % 2 == 0 || !position.IsWhiteToMove())
        return false;
    // The data hold at most five men besides the kings, and a move and its
    // reply take at most two: a fuller position is left to the search at once.
    int men = 0;
    for (const uint8_t piece : position.m_Squares)
        men += piece && PieceKind(piece) != KIND_KING ? 1 : 0;
    if (men > 7)
        return false;
    const int s = (stipulationPlies + 1) / 2 * 2 - 1;
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(position, moves, MAX_MOVES);
    // Mate length in plies (0: no mate) -> the moves, in list order.
    std::map<uint16_t, std::vector<TMove>> groups;
    for (int i = 0; i < n; ++i) {
        const uint16_t length = MateLengthOfMove(position, moves[i]);
        if (length == GLOBAL_VALUE_UNKNOWN)
            return false;
        groups[length].push_back(moves[i]);
    }
    TRegisterAnswer result;
    uint16_t previous = 0;
    for (const auto& [length, group] : groups) {
        if (length == 0)
            continue;
        TMoveList list;
        for (const TMove& move : group)
            list.Add(move);
        if (result.m_nShortestPlies == 0) {
            result.m_nShortestPlies = length;
            result.m_nShortestCount = static_cast<uint8_t>(std::min<size_t>(group.size(), 255));
        }
        const std::string lengthText = " >> #" + std::to_string((s + length - p0 + 1) / 2) + " ";
        if (length <= p0)
            for (const TMove& move : group)
                result.m_Solutions.Add(move);
        if (!result.m_sResultText.empty())
            result.m_sResultText += length > p0 ? lengthText : std::string(" | ");
        result.m_sResultText += FormatMoveList(position, list, false);
        if (result.m_Solutions.Size() == 0) {
            if (length != previous)
                result.m_sLongerMates += lengthText;
            result.m_sLongerMates += FormatMoveList(position, list, false);
        }
        previous = length;
    }
    answer = std::move(result);
    return true;
}
