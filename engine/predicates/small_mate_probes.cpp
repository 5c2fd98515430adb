#include "engine/predicates/small_mate_probes.h"

#include <cstring>

#include "board/attack_lists.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/white_capture_lists.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/white/known_loss_probes.h"
#include "engine/search/mate_search.h"
#include "engine/search/register_access.h"

namespace {

// Black's moves after the first unpinned attacker of the square that end
// there, each made on the next ply; stops at the first for which stop(result,
// child) holds and answers whether one did.
template <typename Stop>
bool AnyBlackCaptureOn(TChessboard& P, int file, int rank, Stop stop)
{
    uint8_t attacker = 0;
    if (!FindUnpinnedBlackAttackerExceptKing(P, file, rank, &attacker))
        return false;
    TMove moves[MAX_MOVES];
    const int n = GetBlackPieceMoves(P, attacker & 63, moves, MAX_MOVES);
    const int target = MakeSquare(file, rank);
    for (int i = 0; i < n; ++i) {
        if (moves[i].m_nTo != target)
            continue;
        TChessboard* child = CopyToNextPly(P);
        TMove move = moves[i];
        const uint8_t result = MakeBlackMove(*child, &move, 0);
        if (stop(result, *child))
            return true;
    }
    return false;
}

}  // namespace

bool MatesAfterReply(TChessboard& q)
{
    return ReplyMatesWithinThree(q);
}

bool DoesEveryBlackMoveLoseToMate(TChessboard& P)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateBlackMovesWithPass(P, moves, MAX_MOVES);
    return DoesEveryBlackMoveLose(P, moves, n, [](TChessboard& child) { return MatesAfterReply(child); });
}

bool DoesEveryBlackReplyFailToEscape(TChessboard& position)
{
    return DoesEveryBlackMoveLoseToMate(position);
}

bool CanBlackTakeOnSquareWithoutMateInOne(TChessboard& P, int file, int rank)
{
    auto escapes = [](uint8_t result, TChessboard& child) {
        return static_cast<int8_t>(result) < 0 || (result == MOVE_MADE && !HasWhiteMateInOne(child));
    };
    if (!P.IsWhiteToMove())
        return AnyBlackCaptureOn(P, file, rank, escapes);
    if (P.m_nWhiteKingChecker >= 0) {
        uint8_t attacker = 0;
        return FindUnpinnedBlackAttackerExceptKing(P, file, rank, &attacker);
    }
    // White passes: the king's square to itself.
    TChessboard* passed = CopyToNextPly(P);
    const uint8_t king = static_cast<uint8_t>(P.WhiteKingSquare());
    passed->m_LastMove = TMove{king, king, 0, 0};
    --passed->m_nMoves;
    SearchDataOf(P)->m_PlyResult[passed->m_nMoves] = 0;
    passed->m_nBlackKingChecker = P.m_nBlackKingChecker;
    return AnyBlackCaptureOn(*passed, file, rank, escapes);
}

bool CanWhiteRecaptureIntoKnownWin(TChessboard& P)
{
    if (P.m_nMoves <= 1 || P.MenCount() + 2 > 7)
        return false;
    TMove captures[MAX_MOVES];
    const int n = GenerateLegalWhiteCapturesOnSquare(P, P.m_LastMove.m_nTo, captures);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(P);
        TMove move = captures[i];
        if (MakeWhiteMove(*next, &move) == MOVE_MADE && AreAllBlackRepliesKnownLost(*next) == 1)
            return true;
    }
    return false;
}

void CollectBoardsAfterSingleBlackEscape(TChessboard& P, std::vector<TBoardSquares>& boards, bool mateInOneOnly)
{
    if (P.m_nMoves <= 1)
        return;
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(P, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(P);
        TMove move = moves[i];
        if (MakeWhiteMove(*next, &move) != MOVE_MADE)
            continue;
        TMove replies[MAX_MOVES];
        const int m = GenerateBlackMovesWithPass(*next, replies, MAX_MOVES);
        int escapes = 0;
        int remembered = -1;
        bool lastWasMade = false;
        for (int j = 0; j < m; ++j) {
            TChessboard* after = CopyToNextPly(*next);
            TMove reply = replies[j];
            const uint8_t result = MakeBlackMove(*after, &reply, 0);
            if (result == MOVE_REFUSED)
                continue;
            if (static_cast<int8_t>(result) < 0) {
                ++escapes;
                lastWasMade = false;
                continue;
            }
            const bool mated = mateInOneOnly ? HasWhiteMateInOne(*after) : MatesAfterReply(*after);
            if (!mated) {
                ++escapes;
                remembered = j;
                lastWasMade = true;
            }
        }
        if (escapes != 1 || !lastWasMade || remembered < 0)
            continue;
        TChessboard* after = CopyToNextPly(*next);
        TMove reply = replies[remembered];
        if (MakeBlackMove(*after, &reply, 0) != MOVE_MADE || !RegisterKeyRuleHolds(*after))
            continue;
        TBoardSquares board;
        std::memcpy(board.data(), after->m_Squares, 64);
        boards.push_back(board);
    }
}
