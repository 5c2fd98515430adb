#include "shell/register_answer.h"

#include <map>
#include <vector>

#include "board/move_makers.h"
#include "board/perft.h"
#include "engine/predicates/check_geometry.h"
#include "engine/runtime/global_register_access.h"
#include "registers/global/global_register.h"
#include "shell/window_solve.h"

namespace {

constexpr int MaxRegisterMen = 5;  // men besides the kings a register holds

// The exact value (plies White needs to mate, 0 no mate) of a position with
// White to move, or GLOBAL_VALUE_UNKNOWN when no register knows it.
uint16_t ExactValue(TChessboard& position)
{
    int men = 0, whiteMen = 0;
    for (const uint8_t piece : position.m_Squares)
        if (piece && PieceKind(piece) != KIND_KING) {
            ++men;
            whiteMen += IsWhitePiece(piece) ? 1 : 0;
        }
    // A lone white king never gives check.
    if (whiteMen == 0)
        return 0;
    if (men > MaxRegisterMen || !HasNoCastlingOrEnPassant(position))
        return GLOBAL_VALUE_UNKNOWN;
    TGlobalRegisterHandle handle = GetGlobalRegisterForPosition(position);
    if (!handle.m_pRegister)
        return GLOBAL_VALUE_UNKNOWN;
    const uint16_t value = handle.m_pRegister->IsMateByIndex(position);
    TouchGlobalRegisterEntry(handle);
    return value;
}

// The plies White's move needs to mate against every reply (1 when it
// mates at once), 0 when a reply escapes, GLOBAL_VALUE_UNKNOWN when some
// reply cannot be judged exactly. Refused moves give 0 as well.
uint16_t MateLengthOfMove(TChessboard& position, TMove move)
{
    TChessboard* next = CopyToNextPly(position);
    if (MakeWhiteMoveForAnalysis(*next, &move) == MOVE_REFUSED)
        return 0;
    TMove replies[MAX_MOVES];
    const int n = GenerateLegalMoves(*next, replies, MAX_MOVES);
    if (n == 0)
        return next->m_nBlackKingChecker >= 0 ? 1 : 0;  // mate, else stalemate
    uint16_t longest = 0;
    bool unknown = false;
    for (int i = 0; i < n; ++i) {
        TChessboard* after = CopyToNextPly(*next);
        TMove reply = replies[i];
        if (MakeBlackMoveForAnalysis(*after, &reply, 0) == MOVE_REFUSED)
            continue;
        const uint16_t value = ExactValue(*after);
        if (value == 0)
            return 0;  // this reply refutes the move, whatever the others give
        if (value == GLOBAL_VALUE_UNKNOWN)
            unknown = true;
        else if (value > longest)
            longest = value;
    }
    return unknown ? GLOBAL_VALUE_UNKNOWN : static_cast<uint16_t>(longest + 2);
}

}  // namespace

bool AnswerFromGlobalRegister(TChessboard& position, uint16_t stipulationPlies, TRegisterAnswer& answer)
{
    const uint16_t p0 = position.m_nMoves;
    if (p0 < 3 || p0 % 2 == 0 || !position.IsWhiteToMove())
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
