#include "engine/white/move_tree_scans.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/moves_onto_square.h"
#include "engine/predicates/square_pair_services.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"

namespace {

// A black man that counts for control: any piece but the king, a pawn only
// within two king steps of the black king.
bool CountsForControl(const TChessboard& p, int square)
{
    const uint8_t code = p.m_Squares[square];
    if (!IsBlackPiece(code) || PieceKind(code) == KIND_KING)
        return false;
    return PieceKind(code) != KIND_PAWN || KingDistance(square, p.BlackKingSquare()) <= 2;
}

void AddControlledSquares(TChessboard& p, TSquareSet& squares)
{
    const int king = p.BlackKingSquare();
    for (int j = 0; j < 64; ++j) {
        if (j == king || squares.Contains(static_cast<uint8_t>(j)))
            continue;
        uint8_t attackers[MAX_ATTACKERS];
        const int n = ListDirectBlackAttackersExceptKing(p, SquareFile(j), SquareRank(j), attackers);
        bool controlled = false, attacked = false;
        for (int i = 0; i < n && !controlled; ++i) {
            attacked = true;
            controlled = CountsForControl(p, attackers[i] & ATTACKER_SQUARE_MASK);
        }
        if (!controlled && !attacked && KingDistance(j, king) > 3) {
            TMove moves[MOVES_ONTO_SQUARE_CAPACITY];
            const int m = ListPseudoLegalBlackMovesOntoSquare(p, j, moves);
            for (int i = 0; i < m && !controlled; ++i)
                controlled = moves[i].m_nFrom != king && CountsForControl(p, moves[i].m_nFrom);
        }
        if (controlled)
            squares.Add(static_cast<uint8_t>(j));
    }
}

}  // namespace

void CollectBlackControlledSquaresOnTree(TChessboard& p, const std::vector<TMoveTreeNode>& tree, TSquareSet& squares)
{
    for (const TMoveTreeNode& node : tree) {
        TChessboard* child;
        if (node.m_Move.IsPass()) {
            if (p.IsWhiteToMove() ? p.m_nWhiteKingChecker >= 0 : p.m_nBlackKingChecker >= 0)
                continue;
            child = &PassOnNextPly(p);
        } else {
            child = CopyToNextPly(p);
            TMove move = node.m_Move;
            const uint8_t made = p.IsWhiteToMove() ? MakeWhiteMove(*child, &move) : MakeBlackMove(*child, &move, 0);
            if (made != MOVE_MADE)
                continue;
        }
        if (p.IsWhiteToMove() && child->m_nBlackKingChecker < 0)
            AddControlledSquares(*child, squares);
        CollectBlackControlledSquaresOnTree(*child, node.m_Children, squares);
    }
}

void RecordKingShuttleSquares(TChessboard& p)
{
    TSquareSet& avoided = SearchDataOf(p)->m_KingRouteExcluded;
    avoided.Clear();
    if (p.m_nMoves <= 16 || !p.m_nWhiteQueens || p.m_nWhiteKingChecker >= 0)
        return;
    TChessboard& passed = PassOnNextPly(p);
    TMove moves[MAX_MOVES];
    int n = GetBlackPieceMoves(passed, passed.BlackKingSquare(), moves, MAX_MOVES);
    n = FilterLegalBlackMoves(passed, moves, n);
    if (n != 1)
        return;
    TChessboard* after = CopyToNextPly(passed);
    if (MakeBlackMove(*after, &moves[0], 0) == MOVE_REFUSED)
        return;
    std::vector<TMoveTreeNode> tree;
    if (!IsBoardReachable(*after, 11, tree, p, 1, 1))
        return;
    TSquareSet controlled;
    controlled.Clear();
    CollectBlackControlledSquaresOnTree(*after, tree, controlled);
    for (int i = 0; i < controlled.m_nCount; ++i)
        avoided.Add(controlled.m_Members[i]);
}

int DropPieceMovesNextToSquare(TMove* moves, int count, int from, int square)
{
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (moves[i].m_nFrom != from || KingDistance(moves[i].m_nTo, square) > 1)
            moves[kept++] = moves[i];
    return kept;
}

uint8_t FindFirstWhitePiece(const TChessboard& p)
{
    for (int s = 0; s < 64; ++s)
        if (IsWhitePiece(p.m_Squares[s]) && PieceKind(p.m_Squares[s]) >= KIND_BISHOP)
            return static_cast<uint8_t>(s);
    return NoSquare;
}

uint8_t FindFirstBlackFigure(const TChessboard& p)
{
    const uint8_t code = p.m_nBlackBishops ? BB : p.m_nBlackKnights ? BN : p.m_nBlackRooks ? BR : p.m_nBlackQueens ? BQ : 0;
    if (code)
        for (int s = 0; s < 64; ++s)
            if (p.m_Squares[s] == code)
                return static_cast<uint8_t>(s);
    return NoSquare;
}

uint8_t FindMostValuableBlockedFigure(const TChessboard& p)
{
    if (!(p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK))
        return NoSquare;
    uint8_t best = NoSquare;
    int value = -1;
    for (uint8_t s : p.m_BlockedSquares) {
        if (s & 0x80)
            continue;
        const int v = PieceValueTable[PieceKind(p.m_Squares[s])];
        if (v > value) {
            value = v;
            best = s;
        }
    }
    return best;
}

uint8_t FindLastMovedBlackFigure(const TChessboard& p)
{
    if (p.IsRoot())
        return NoSquare;
    const TChessboard* step = &p;
    for (int i = 0; i < 9 && step && step->m_pParent; ++i) {
        const int to = step->m_LastMove.m_nTo;
        const uint8_t code = step->m_Squares[to];
        if (IsBlackPiece(code) && PieceKind(code) >= KIND_BISHOP)
            return p.m_Squares[to] == code ? static_cast<uint8_t>(to) : NoSquare;
        if (step->IsRoot() || !step->m_pParent->m_pParent || step->m_pParent->IsRoot())
            break;
        step = step->m_pParent->m_pParent;
    }
    return NoSquare;
}

int CountBlockedBlackPawns(const TChessboard& p)
{
    const TSearchData& sd = *SearchDataOf(p);
    if (!sd.m_nBlockedFigures)
        return 0;
    const TChessboard& board = p.IsRoot() || !sd.m_pRootBoard ? p : *sd.m_pRootBoard;
    int n = 0;
    for (int i = 0; i < sd.m_nBlockedFigures && i < 8; ++i) {
        const uint8_t s = sd.m_BlockedFigureSquares[i];
        if (s < 64 && IsBlackPiece(board.m_Squares[s]) && PieceKind(board.m_Squares[s]) == KIND_PAWN)
            ++n;
    }
    return n;
}

bool HasSafeSpareWhitePawnMove(const TChessboard& p, int square)
{
    const int rank = SquareRank(square);
    for (int s = 8 * rank; s < 56; ++s) {
        if (s == square || p.m_Squares[s] != WP)
            continue;
        const int front = s + 8;
        if (!p.m_Squares[front] && !IsSquareAttackedByBlack(p, SquareFile(front), SquareRank(front)))
            return true;
        if (SquareRank(s) != rank)
            continue;
        for (int side : {-1, 1}) {
            const int f = SquareFile(s) + side;
            if (f < 0 || f > 7)
                continue;
            const int target = front + side;
            if (IsBlackPiece(p.m_Squares[target]) && PieceKind(p.m_Squares[target]) != KIND_KING &&
                !IsSquareAttackedByBlack(p, f, SquareRank(target)))
                return true;
        }
    }
    return false;
}

uint8_t CompareOptionalBytes(uint8_t a, uint8_t b)
{
    if (a == 255)
        return b == 255 ? 0 : 6;
    if (b == 255)
        return 250;
    return static_cast<uint8_t>(a - b);
}
