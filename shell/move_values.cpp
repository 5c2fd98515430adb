#include "shell/move_values.h"

#include <algorithm>
#include <cstring>

#include "board/move_makers.h"
#include "board/small_sets.h"
#include "board/perft.h"
#include "board/validation.h"
#include "engine/predicates/check_geometry.h"
#include "engine/predicates/line_geometry.h"
#include "engine/runtime/global_register_access.h"
#include "registers/global/global_register.h"
#include "shell/threats.h"

namespace {

// Plies enough below a copy for a move and a reply, with the side to move
// kept by the parity.
constexpr uint16_t WorkPlies = 64;

uint32_t MoveBits(const TMove& move)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &move, sizeof bits);
    return bits;
}

uint8_t MakeAny(TChessboard& next, TMove* move)
{
    return next.IsWhiteToMove() ? MakeWhiteMoveForAnalysis(next, move) : MakeBlackMoveForAnalysis(next, move, 0);
}

// A board of its own holding the squares of position, with the given side
// to move; false when the squares make no valid position.
bool Load(TOwnedChessboard& board, const uint8_t squares[64], bool whiteToMove)
{
    std::memcpy(board->m_Squares, squares, 64);
    board->m_nMoves = board->m_nRootMoves = static_cast<uint16_t>(whiteToMove ? WorkPlies + 1 : WorkPlies);
    board->m_bTrackWhitePieces = 0;
    return ValidatePositionQuiet(*board, true);
}

// Plies the side to move of position needs to mate, whatever its colour:
// Black's chances are White's in the position with colours exchanged.
uint16_t ValueForSideToMove(const TChessboard& position)
{
    TOwnedChessboard copy;
    uint8_t squares[64];
    std::memcpy(squares, position.m_Squares, 64);
    if (!position.IsWhiteToMove()) {
        TChessboard swapped{};
        std::memcpy(swapped.m_Squares, squares, 64);
        SwapColours(swapped);
        std::memcpy(squares, swapped.m_Squares, 64);
    }
    if (!Load(copy, squares, true))
        return GLOBAL_VALUE_UNKNOWN;
    return GetGlobalRegisterValue(*copy);
}

}  // namespace

uint16_t MoverMatesAfter(TChessboard& position)
{
    TMove replies[MAX_MOVES];
    const int n = GenerateLegalMoves(position, replies, MAX_MOVES);
    if (n == 0) {
        const bool inCheck = position.IsWhiteToMove() ? position.m_nWhiteKingChecker >= 0
                                                      : position.m_nBlackKingChecker >= 0;
        return inCheck ? 1 : 0;
    }
    uint16_t longest = 0;
    bool unknown = false;
    for (int i = 0; i < n; ++i) {
        TChessboard* after = CopyToNextPly(position);
        TMove reply = replies[i];
        if (MakeAny(*after, &reply) == MOVE_REFUSED)
            continue;
        const uint16_t value = ValueForSideToMove(*after);
        if (value == 0)
            return 0;
        if (value == GLOBAL_VALUE_UNKNOWN)
            unknown = true;
        else
            longest = std::max<uint16_t>(longest, static_cast<uint16_t>(value + 2));
    }
    return unknown ? GLOBAL_VALUE_UNKNOWN : longest;
}

uint16_t GetGlobalRegisterValue(TChessboard& position)
{
    bool whiteMen = false;
    for (const uint8_t piece : position.m_Squares)
        whiteMen = whiteMen || (IsWhitePiece(piece) && PieceKind(piece) != KIND_KING);
    if (!whiteMen)
        return 0;
    if (!HasNoCastlingOrEnPassant(position))
        return GLOBAL_VALUE_UNKNOWN;
    TGlobalRegisterHandle handle = GetGlobalRegisterForPosition(position);
    if (!handle.m_pRegister)
        return GLOBAL_VALUE_UNKNOWN;
    const uint16_t value = handle.m_pRegister->IsMateByIndex(position);
    TouchGlobalRegisterEntry(handle);
    return value;
}

bool CollectMoveValuesFromGlobalRegister(const TChessboard& position, TMoveValueMap& values)
{
    if (position.m_nMoves < 2)
        return false;
    TOwnedChessboard work;
    const bool white = position.IsWhiteToMove();
    if (!Load(work, position.m_Squares, white))
        return false;
    bool complete = true;
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(*work, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(*work);
        TMove move = moves[i];
        if (MakeAny(*next, &move) == MOVE_REFUSED)
            continue;
        // The mover forces mate: its moves until mate, this one included.
        const uint16_t mover = MoverMatesAfter(*next);
        int16_t key = MOVE_VALUE_UNSETTLED;
        if (mover != GLOBAL_VALUE_UNKNOWN && mover > 0) {
            key = static_cast<int16_t>((mover + 1) / 2);
        } else if (mover == 0) {
            // The other side, now to move, may force mate itself.
            const uint16_t other = ValueForSideToMove(*next);
            if (other == GLOBAL_VALUE_UNKNOWN)
                key = MOVE_VALUE_UNSETTLED;
            else if (other == 0)
                key = MOVE_VALUE_NO_MATE;
            else
                key = static_cast<int16_t>((other + 1) / 2);
            // A stalemate ends the game: neither side mates.
            TMove replies[MAX_MOVES];
            if (GenerateLegalMoves(*next, replies, MAX_MOVES) == 0)
                key = MOVE_VALUE_NO_MATE;
            else if (key != MOVE_VALUE_NO_MATE && key != MOVE_VALUE_UNSETTLED)
                key = static_cast<int16_t>(-key);
        }
        // Keys count from White's side: a mate by Black is negative.
        if (!white && key != MOVE_VALUE_NO_MATE && key != MOVE_VALUE_UNSETTLED)
            key = static_cast<int16_t>(-key);
        if (key == MOVE_VALUE_UNSETTLED)
            complete = false;
        values[key][MoveBits(moves[i])] = LongMoveText(*work, moves[i]);
    }
    return complete;
}

std::vector<std::string> MoveValueLines(const TMoveValueMap& values, bool whiteToMove)
{
    // Rank of a key for the side to move: its own quickest mates first, then
    // no mate, then its longest losses, then what is not settled.
    const auto rank = [whiteToMove](int16_t key) -> long {
        if (key == MOVE_VALUE_UNSETTLED)
            return 4000000;
        if (key == MOVE_VALUE_NO_MATE)
            return 1000000;
        const long own = whiteToMove ? key : -static_cast<long>(key);
        return own > 0 ? own : 2000000 - (-own);
    };
    std::vector<std::pair<long, const std::pair<const int16_t, std::map<uint32_t, std::string>>*>> order;
    for (const auto& entry : values)
        order.emplace_back(rank(entry.first), &entry);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> lines;
    for (const auto& [unused, entry] : order) {
        const int16_t key = entry->first;
        const std::string value = key == MOVE_VALUE_UNSETTLED ? "n.a."
                                  : key == MOVE_VALUE_NO_MATE ? "="
                                  : key > 0                   ? "#" + std::to_string(key)
                                                              : "-#" + std::to_string(-key);
        for (const auto& [bits, text] : entry->second)
            lines.push_back(text + " " + value);
    }
    return lines;
}
