#include "engine/forced_mate/queen_manoeuvre.h"

#include <cstddef>
#include <cstring>

#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/black/defence_filter_services.h"
#include "engine/forced_mate/basic_filter_search.h"
#include "engine/forced_mate/mate_in_two.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/mate_tests.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_probes.h"

namespace {

bool SameSquares(const TChessboard& a, const TChessboard& b)
{
    return std::memcmp(a.m_Squares, b.m_Squares, sizeof a.m_Squares) == 0;
}

// White mates at once, or (with more than three plies allowed) in two.
bool ReplyIsAnswered(TChessboard& after, int plies, const TChessboard& before)
{
    if (after.m_nMoves >= 1 && HasWhiteMateInOne(after))
        return true;
    if (plies <= 3 || after.m_nMoves < 3)
        return false;
    TChessboard* probe = &after;
    if (after.m_nMoves > 3) {
        probe = CopyToNextPly(after);
        probe->m_pParent = &before;
        probe->m_nMoves = 3;
    }
    return HasWhiteMateInTwoWithRegister(*probe);
}

// The White node shared by both searches: it may pass when waiting is set,
// and hands childWaiting to the search after a queen move.
bool WhiteNode(TChessboard& p, int plies, std::vector<TMoveTreeNode>& nodes, const TChessboard& target,
               uint8_t kingFlag, uint8_t waitingFlag, uint8_t childWaiting)
{
    // 1. The board is reached.
    if (SameSquares(p, target))
        return true;
    // 2. The queen.
    int queen = 0;
    while (queen < 64 && p.m_Squares[queen] != WQ)
        ++queen;
    if (queen == 64)
        return false;
    // 3. Waiting with the queen safe: the board after the pass becomes the
    // target.
    if (waitingFlag && p.m_nWhiteKingChecker < 0 && IsWhiteQueenSafeOn(p, queen)) {
        TChessboard& passed = MakeWhitePass(p);
        const TMove pass = MakeMove(0, 0);
        std::vector<TMoveTreeNode>& children = PushMoveEntry(nodes, pass);
        if (IsBoardReachable(passed, plies - 1, children, passed, 1, 0))
            return true;
        EraseMoveEntry(nodes, pass);
    }
    // 4-5. The queen's moves.
    TMove moves[MAX_MOVES];
    const int n = GetWhitePieceMoves(p, queen, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* after = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeWhiteMove(*after, &move) != MOVE_MADE)
            continue;
        if (p.m_Squares[moves[i].m_nTo] == BQ && IsWhiteQueenSafeOn(*after, moves[i].m_nTo))
            return true;
        if (plies == 1) {
            if (after->m_nBlackKingChecker < 0)
                continue;
            TMove evasions[MAX_MOVES];
            int m = GenerateBlackEvasions(*after, evasions, MAX_MOVES);
            m = FilterLegalBlackMoves(*after, evasions, m);
            if (m != 1)
                continue;
            TChessboard* reply = CopyToNextPly(*after);
            if (MakeBlackMove(*reply, &evasions[0], 0) == MOVE_MADE && SameSquares(*reply, target))
                return true;
            continue;
        }
        std::vector<TMoveTreeNode>& children = PushMoveEntry(nodes, moves[i]);
        if (SearchForBoard(*after, plies - 1, children, target, kingFlag, childWaiting))
            return true;
        EraseMoveEntry(nodes, moves[i]);
    }
    return false;
}

// Black's replies that the search does not follow: a man on the eighth rank
// in front of a white pawn, and, out of check, a pawn move far from the king.
bool IsReplyLeftAlone(const TChessboard& p, const TMove& reply)
{
    if (SquareRank(reply.m_nFrom) == 7 && p.m_Squares[reply.m_nFrom - 8] == WP)
        return true;
    if (PieceKind(p.m_Squares[reply.m_nFrom]) != KIND_PAWN || p.m_nBlackKingChecker >= 0)
        return false;
    const int king = p.BlackKingSquare();
    return KingDistance(reply.m_nFrom, king) > 2 && KingDistance(reply.m_nTo, king) > 2;
}

// The Black node: every legal reply answered; a king-moves-only node for
// the entry. With no legal reply only a mate is a success.
bool BlackNode(TChessboard& p, int plies, std::vector<TMoveTreeNode>& nodes, const TChessboard& target,
               uint8_t kingFlag, uint8_t waitingFlag, bool kingOnly)
{
    if (plies <= 0)
        return false;
    TMove replies[MAX_MOVES];
    int m = kingOnly ? GenerateBlackKingMoves(p, p.m_nBlackKingFile, p.m_nBlackKingRank, replies, MAX_MOVES)
                     : GenerateBlackMovesWithPass(p, replies, MAX_MOVES);
    m = FilterLegalBlackMoves(p, replies, m);
    const uint8_t childWaiting = waitingFlag && m == 1;
    // A king without moves ends the entry's line; elsewhere only a mate ends
    // it with success, a stalemate does not.
    if (m == 0)
        return kingOnly || p.m_nBlackKingChecker >= 0;
    // A failing node takes back every entry it added, those of replies
    // already answered too.
    const size_t start = nodes.size();
    auto fail = [&] {
        nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(start), nodes.end());
        return false;
    };
    for (int i = 0; i < m; ++i) {
        if (IsReplyLeftAlone(p, replies[i]))
            continue;
        TChessboard* after = CopyToNextPly(p);
        TMove reply = replies[i];
        const uint8_t made = MakeBlackMove(*after, &reply, 0);
        if (made == MOVE_REFUSED)
            continue;
        if (made != MOVE_MADE || PruneBlackNode(*after, nullptr) > 0)
            return fail();
        if (ReplyIsAnswered(*after, plies, p))
            continue;
        const bool kingMoved = replies[i].m_nFrom == p.BlackKingSquare();
        std::vector<TMoveTreeNode>& children = PushMoveEntry(nodes, replies[i]);
        if (!SearchForBoard(*after, plies - 1, children, target, kingFlag && kingMoved, childWaiting))
            return fail();
    }
    return true;
}

}  // namespace

std::vector<TMoveTreeNode>& PushMoveEntry(std::vector<TMoveTreeNode>& nodes, const TMove& move)
{
    nodes.push_back(TMoveTreeNode{move, {}});
    return nodes.back().m_Children;
}

void EraseMoveEntry(std::vector<TMoveTreeNode>& nodes, const TMove& move)
{
    for (auto it = nodes.begin(); it != nodes.end(); ++it)
        if (it->m_Move.m_nFrom == move.m_nFrom && it->m_Move.m_nTo == move.m_nTo) {
            nodes.erase(it);
            return;
        }
}

bool SearchForBoard(TChessboard& p, int plies, std::vector<TMoveTreeNode>& nodes, const TChessboard& target,
                    uint8_t kingFlag, uint8_t waitingFlag)
{
    if (plies % 2 == 1)
        return WhiteNode(p, plies, nodes, target, kingFlag, waitingFlag, waitingFlag);
    return BlackNode(p, plies, nodes, target, kingFlag, waitingFlag, false);
}

bool IsBoardReachable(TChessboard& p, int plies, std::vector<TMoveTreeNode>& nodes, const TChessboard& target,
                      uint8_t passFlag, uint8_t singleMoveFlag)
{
    if (plies % 2 == 1)
        return WhiteNode(p, plies, nodes, target, 1, passFlag, singleMoveFlag);
    return BlackNode(p, plies, nodes, target, 1, singleMoveFlag, true);
}
