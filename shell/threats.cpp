#include "shell/threats.h"

#include <cstring>

#include "board/move_makers.h"
#include "board/notation.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "problem/display_services.h"

namespace {

uint8_t MakeLegal(TChessboard& next, TMove* move)
{
    return next.IsWhiteToMove() ? MakeWhiteMoveForAnalysis(next, move) : MakeBlackMoveForAnalysis(next, move, 0);
}

// White's move on p mates within plies against every reply. Replies that
// the maker refuses are skipped: no mate test runs on a stale slot.
bool MoveMates(TChessboard& p, TMove move, int plies)
{
    TChessboard* next = CopyToNextPly(p);
    if (!MakeLegal(*next, &move))
        return false;
    TMove replies[MAX_MOVES];
    const int m = GenerateLegalMoves(*next, replies, MAX_MOVES);
    if (m == 0)
        return next->m_nBlackKingChecker >= 0;  // else stalemate
    if (plies < 3)
        return false;
    for (int j = 0; j < m; ++j) {
        TChessboard* after = CopyToNextPly(*next);
        if (!MakeLegal(*after, &replies[j]))
            continue;
        if (!WhiteForcesMateWithin(*after, plies - 2))
            return false;
    }
    return true;
}


}  // namespace

bool WhiteForcesMateWithin(TChessboard& p, int plies)
{
    if (plies < 1)
        return false;
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (MoveMates(p, moves[i], plies))
            return true;
    return false;
}

std::string LongMoveText(const TChessboard& before, const TMove& move)
{
    const uint8_t piece = before.m_Squares[move.m_nFrom];
    const bool capture = before.m_Squares[move.m_nTo] != 0 ||
                         (PieceKind(piece) == KIND_PAWN && SquareFile(move.m_nFrom) != SquareFile(move.m_nTo));
    return MoveNotationString(move, piece, capture);
}

int FindThreatAfterNullMove(const TChessboard& position, uint16_t maxPlies, TThreatMap& threats)
{
    if (position.m_nMoves == 0 || position.IsWhiteToMove() || position.m_nBlackKingChecker >= 0 ||
        !position.m_pSearchData)
        return 0;
    int limit = maxPlies;
    while (limit > position.m_nMoves - 1)
        limit -= 2;
    if (limit > MaxThreatPlies)
        limit = MaxThreatPlies;
    if (limit < 1)
        return 0;
    // Black's pass, lifted into high slots of the ply stack so that the
    // makers have plies left after every move of the search.
    TChessboard& passed = position.m_pSearchData->m_pPlyStack[PLY_STACK_SIZE - 2 - 2 * MaxThreatPlies];
    std::memcpy(static_cast<void*>(&passed), &position, sizeof passed);
    passed.m_pParent = &position;
    const uint8_t king = static_cast<uint8_t>(position.BlackKingSquare());
    passed.m_LastMove = TMove{king, king, 0, 0};
    passed.m_nMoves = static_cast<uint16_t>(PLY_STACK_SIZE - 3 - 2 * MaxThreatPlies);
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(passed, moves, MAX_MOVES);
    for (int plies = 1; plies <= limit; plies += 2) {
        int found = 0;
        for (int i = 0; i < n; ++i) {
            if (!MoveMates(passed, moves[i], plies))
                continue;
            threats[static_cast<uint16_t>(plies)].emplace_back(moves[i], LongMoveText(passed, moves[i]));
            ++found;
        }
        if (found)
            return found;
    }
    return 0;
}

int FindThreatAfterWhiteMove(const TChessboard& position, const TMove& move, TThreatMap& threats)
{
    if (position.m_nMoves <= 1)
        return 0;
    const TChessboard* after = PlayMove(&position, move);
    if (!after || IsTerminalPosition(after, false))
        return 0;
    return FindThreatAfterNullMove(*after, 7, threats);
}

std::string FormatThreatsText(const TThreatMap& threats, bool withSemicolon)
{
    std::string text;
    for (const auto& [plies, moves] : threats) {
        for (size_t i = 0; i < moves.size(); ++i) {
            if (text.empty())
                text = withSemicolon ? "; threat: " : "threat: ";
            if (i > 0)
                text += ", ";
            text += moves[i].second;
        }
        if (!moves.empty())
            text += " (#" + std::to_string(plies / 2 + 1) + ")";
    }
    return text;
}
