#include "engine/predicates/private_register_probe.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "board/attack_lists.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/last_moved_piece.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/search_predicates.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"
#include "engine/search/register_access.h"
#include "engine/threads/heuristics_code.h"
#include "problem/chess_problem.h"
#include "registers/temporary/temporary_register.h"

namespace {

// A bit of the probe's heuristics word that names no heuristic of its own:
// it keeps the probe's parameters word, and so its sub-register, apart.
constexpr uint32_t PROBE_WORD_MARK = 0x20000000;

// Register answers of Find.
constexpr uint8_t REG_NO_MATE = 0;
constexpr uint8_t REG_MATE = 1;
constexpr uint8_t REG_SUB_NO_MATE = 255;  // no mate, known only under the heuristics in force

TAggregatedTemporaryChessboardRegister* ProbeRegister(const TChessboard& p)
{
    const TSearchData* sd = SearchDataOf(p);
    return sd ? sd->m_SmallProbes.m_pPrivateRegister : nullptr;
}

// The position may be looked up and stored: deep enough, and its squares
// tell its castling and en-passant state.
bool IsRegisterSafe(const TChessboard& p)
{
    const TSearchNodeState& node = SearchDataOf(p)->m_Node;
    if (p.m_nRootMoves <= 9 || !(p.m_nMoves >= 3 || (node.m_nProbeNesting && node.m_nProbeAdditionalMoves > 0)))
        return false;
    return !p.m_pParent || RegisterKeyRuleHolds(p);
}

// The probe's register is its own: the thread's block flag guards the
// problem's register and is not read here.
bool MayWrite(const TChessboard& p)
{
    return ProbeRegister(p) && p.m_nRootMoves > 9 && p.m_nMoves >= 3 && !InterruptAimsAtMe(p, 2) &&
           PauseStateOf(*SearchDataOf(p)) <= 1 && IsRegisterSafe(p);
}

uint8_t Look(TChessboard& p)
{
    TAggregatedTemporaryChessboardRegister* reg = ProbeRegister(p);
    if (!reg || !IsRegisterSafe(p))
        return 254;
    TRestrictedRegisterKey key(p);
    return reg->Find(p.m_nMoves, p, p.m_nHeuristics, p.m_nHeurParams);
}

void StoreMateFact(TChessboard& p)
{
    if (!MayWrite(p))
        return;
    const TSearchNodeState& node = SearchDataOf(p)->m_Node;
    const int extra = node.m_bAdditionalMovesFlag ? 2 * node.m_nProbeAdditionalMoves : 0;
    TRestrictedRegisterKey key(p);
    TryInsertIntoTemporaryRegister(*ProbeRegister(p), static_cast<uint16_t>(p.m_nMoves + extra), p, true);
}

void StoreNoMateFact(TChessboard& p)
{
    if (!MayWrite(p))
        return;
    TRestrictedRegisterKey key(p);
    ProbeRegister(p)->Insert(p.m_nMoves, p, p.m_nHeuristics, p.m_nHeurParams);
}

uint8_t WhiteNode(TChessboard& P)
{
    // 1. One ply: the mate in one decides.
    if (P.m_nMoves <= 1)
        return HasWhiteMateInOne(P) ? 1 : 0;
    // 2. The register. 255 in the first pass is a no-mate of the heuristics
    //    in force; from the second pass on it asks for a search.
    const uint8_t known = Look(P);
    if (known == REG_MATE)
        return 1;
    if (known == REG_NO_MATE || (known == REG_SUB_NO_MATE && P.m_nPass <= 1))
        return 0;
    // 3.-4. Every White move.
    TMove moves[MAX_MOVES];
    const int n = GenerateWhiteMoves(P, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(P);
        TMove move = moves[i];
        if (MakeWhiteMove(*next, &move) == MOVE_MADE && SearchMateWithPrivateRegister(*next) == 1) {
            StoreMateFact(P);
            return 1;
        }
    }
    // 5. No move mates.
    StoreNoMateFact(P);
    return 0;
}

// The black queen on `to` sees the white king along a line over empty
// squares, its from-square counted empty.
bool QueenSeesWhiteKing(const TChessboard& p, int from, int to)
{
    const int king = p.WhiteKingSquare();
    const int df = SquareFile(king) - SquareFile(to), dr = SquareRank(king) - SquareRank(to);
    if (to == king || !(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)))
        return false;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int f = SquareFile(to) + sf, r = SquareRank(to) + sr; MakeSquare(f, r) != king; f += sf, r += sr) {
        const int s = MakeSquare(f, r);
        if (s != from && p.m_Squares[s] != 0)
            return false;
    }
    return true;
}

bool IsEdgeSquare(int s)
{
    const int f = SquareFile(s), r = SquareRank(s);
    return f == 0 || f == 7 || r == 0 || r == 7;
}

// The queen-and-pawn net has held through three checks in a row by the
// black queen, each from the square the queen then left.
bool IsThirdQueenCheckInTheNet(const TChessboard& copy)
{
    const TChessboard* q = &copy;
    for (int k = 0; k < 3; ++k) {
        if (!q->m_pParent)
            return false;
        const TMove& last = q->m_LastMove;
        if (copy.m_Squares[last.m_nTo] != BQ)
            return false;
        const TChessboard* above = q->m_pParent->m_pParent;
        if (!above || !above->m_pParent)
            return false;
        const int checker = above->m_nWhiteKingChecker;
        if (checker < 0 || (checker != 64 && checker != last.m_nFrom))
            return false;
        q = above;
    }
    return true;
}

// A repeated check of the black queen that changes nothing: skipped.
bool IsHarmlessRepeatedQueenCheck(const TChessboard& P, const TChessboard& copy)
{
    const TChessboard* before = P.m_pParent && P.m_pParent->m_pParent ? P.m_pParent->m_pParent->m_pParent : nullptr;
    const bool farKings = KingDistance(copy.WhiteKingSquare(), copy.BlackKingSquare()) > 2;
    if (!((copy.m_nWhiteQueens <= 1 && farKings) || (before && before->m_nWhiteKingChecker >= 0)))
        return false;
    const TMove& move = copy.m_LastMove;
    if (IsEdgeSquare(move.m_nTo) && KingDistance(move.m_nFrom, move.m_nTo) <= 1)
        return false;
    if (MatchesQueenPawnNetOnH7(copy) && !(copy.m_nWhiteKingChecker >= 0 && IsThirdQueenCheckInTheNet(copy)))
        return false;
    if (CanWhiteWinLastMovedPiece(copy))
        return false;
    uint8_t attacker = 0;
    return copy.m_nWhiteQueens <= 1 ||
           !FindUnpinnedWhiteAttackerExceptKing(copy, SquareFile(move.m_nTo), SquareRank(move.m_nTo), &attacker);
}

uint8_t BlackNode(TChessboard& P)
{
    const int N = P.m_nMoves;
    const bool inCheck = P.m_nBlackKingChecker >= 0;
    // 1.-2. Black's moves, filtered when there is a choice.
    TMove moves[MAX_MOVES];
    int n = GenerateBlackMovesWithPass(P, moves, MAX_MOVES);
    if (n == 0)
        return inCheck ? 1 : 0;
    uint8_t trust = 0;
    if (n > 2 && N >= 4) {
        n = KeepLegalBlackDefences(P, moves, n);
        if (n < 0)
            return 0;
        trust = 1;
        // 3. Nothing left: a mate only in check.
        if (n == 0)
            return inCheck ? 1 : 0;
    }
    // 4. Black's previous move was a check by the queen. The pruning of
    //    repeated checks is a heuristic: the plain search has none.
    const TChessboard* parent = P.m_pParent;
    const bool queenChecked = P.m_nHeuristics != 0 && parent && parent->m_pParent &&
                              parent->m_nWhiteKingChecker >= 0 && parent->m_Squares[parent->m_LastMove.m_nTo] == BQ;
    bool made = false;
    for (int i = 0; i < n; ++i) {
        TMove move = moves[i];
        // 5.1 A repeated queen check that changes nothing.
        if (queenChecked && P.m_Squares[move.m_nFrom] == BQ && !move.IsPass() &&
            QueenSeesWhiteKing(P, move.m_nFrom, move.m_nTo)) {
            TChessboard* trial = CopyToNextPly(P);
            TMove tried = move;
            const uint8_t result = MakeBlackMove(*trial, &tried, 0);
            if (static_cast<int8_t>(result) < 0)
                continue;
            if (result == MOVE_MADE && IsHarmlessRepeatedQueenCheck(P, *trial))
                continue;
        }
        // 5.2 Play it.
        TChessboard* child = CopyToNextPly(P);
        const uint8_t result = MakeBlackMove(*child, &move, trust);
        if (static_cast<int8_t>(result) < 0)
            return 0;
        if (result != MOVE_MADE)
            continue;
        made = true;
        // 5.3 The register: 255 in the first pass is a no-mate.
        if (N > 2) {
            const uint8_t known = Look(*child);
            if (known == REG_MATE)
                continue;
            if (known == REG_NO_MATE || (known == REG_SUB_NO_MATE && P.m_nPass <= 1))
                return 0;
        }
        // 5.4 Deepening: the shortest mate first.
        const uint16_t plies = child->m_nMoves;
        bool mated = false;
        for (uint16_t j = 1; j <= plies && !mated; j += 2) {
            child->m_nMoves = j;
            mated = SearchMateWithPrivateRegister(*child) == 1;
            child->m_nMoves = plies;
        }
        if (!mated)
            return 0;
    }
    // 6. Every defence mated or skipped; with none made, a mate only in check.
    return made || inCheck ? 1 : 0;
}

TPrivateProbeSearch g_pfnProbeSearch = SearchMateWithPrivateRegister;

int Material(int pawns, int knights, int bishops, int rooks, int queens)
{
    return pawns + 3 * knights + 3 * bishops + 5 * rooks + 9 * queens;
}

bool OnOneLine(int a, int b)
{
    const int df = SquareFile(a) - SquareFile(b), dr = SquareRank(a) - SquareRank(b);
    return df == 0 || dr == 0 || std::abs(df) == std::abs(dr);
}

struct TSearchDataDeleter {
    void operator()(TSearchData* data) const { DeleteSearchData(data); }
};

}  // namespace

uint8_t SearchMateWithPrivateRegister(TChessboard& P)
{
    if (InterruptAimsAtMe(P, 3))
        return 0;
    return P.IsWhiteToMove() ? WhiteNode(P) : BlackNode(P);
}

TPrivateProbeSearch SetPrivateProbeSearch(TPrivateProbeSearch search)
{
    TPrivateProbeSearch previous = g_pfnProbeSearch;
    g_pfnProbeSearch = search ? search : SearchMateWithPrivateRegister;
    return previous;
}

bool ProbeMateWithPrivateRegister(TChessboard& position)
{
    const TChessboard& p = position;
    // 1.-2. Material.
    if (p.m_nBlackQueens == 0)
        return false;
    const int blackFigures = p.m_nBlackKnights + p.m_nBlackBishops + p.m_nBlackRooks + p.m_nBlackQueens;
    const int white = Material(p.m_nWhitePawns, p.m_nWhiteKnights, p.m_nWhiteBishops, p.m_nWhiteRooks, p.m_nWhiteQueens);
    const int black = Material(p.m_nBlackPawns, p.m_nBlackKnights, p.m_nBlackBishops, p.m_nBlackRooks, p.m_nBlackQueens);
    if (blackFigures >= 2 && white > 2 * (black - 9))
        return false;
    // 3. Too short for the probe.
    if (p.m_nMoves <= 16)
        return true;
    // 4. The black king's room.
    const int free = CountBlackKingFreeSquaresLifted(position);
    if (free >= 2)
        return true;
    if (free == 1) {
        int queen = 0;
        while (queen < 64 && p.m_Squares[queen] != BQ)
            ++queen;
        if (queen == 64 || !OnOneLine(queen, p.WhiteKingSquare()))
            return true;
    }
    // 5.-6. White's pieces near the king, Black's figures around it.
    if (CountWhitePiecesNearBlackKing(p) == 0)
        return true;
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    int queensInBox = 0, figuresInBox = 0;
    for (int f = kf - 2; f <= kf + 2; ++f)
        for (int r = kr - 2; r <= kr + 2; ++r) {
            if (!IsOnBoard(f, r))
                continue;
            const uint8_t code = p.m_Squares[MakeSquare(f, r)];
            queensInBox += code == BQ;
            figuresInBox += code == BQ || code == BR || code == BB || code == BN;
        }
    if (figuresInBox > (queensInBox > 0 ? 1 : 0)) {
        if (!p.m_bTrackWhitePieces) {
            bool queenNext = false;
            for (int s = 0; s < 64; ++s)
                queenNext |= p.m_Squares[s] == WQ && KingDistance(s, p.BlackKingSquare()) == 1;
            if (!queenNext)
                return true;
        } else if (p.m_nWhiteQueens == 0 || KingDistance(p.m_nWhiteQueenSquare, p.BlackKingSquare()) > 2) {
            return true;
        }
    }
    // 7. Solving from the position reached on the board.
    if (p.m_pProblem && p.m_pProblem->m_bSolvingFromCurrent)
        return true;
    // 8. The probe, on its own search data and its own register: the
    //    problem's register and the thread's ply stack stay as they were.
    TAggregatedTemporaryChessboardRegister privateRegister;
    privateRegister.m_pProblem = p.m_pProblem;
    SetRegisterDepth(privateRegister, 0x4000, true);
    std::unique_ptr<TSearchData, TSearchDataDeleter> data(CloneSearchData(SearchDataOf(p), nullptr));
    const int men = p.m_nWhitePawns + p.m_nWhiteKnights + p.m_nWhiteBishops + p.m_nWhiteRooks + p.m_nWhiteQueens +
                    p.m_nBlackPawns + p.m_nBlackKnights + p.m_nBlackBishops + p.m_nBlackRooks + p.m_nBlackQueens + 2;
    const uint16_t horizon = men < 7 ? 15 : 13;
    TChessboard& root = data->m_pPlyStack[horizon + 1];
    std::memcpy(static_cast<void*>(&root), &position, sizeof root);
    root.m_pSearchData = data.get();
    root.m_nMoves = root.m_nRootMoves = horizon;
    root.m_nHeuristics = SH_KEEPKINGONTHEEDGE | PROBE_WORD_MARK;
    root.m_pParent = &position;
    root.m_nHeurParams = ComputeHeuristicsCode(root);
    root.m_pParent = nullptr;
    data->m_pStartBoard = data->m_pRootBoard = &root;
    data->m_SmallProbes.m_pPrivateRegister = &privateRegister;
    // Services the search calls store into the problem's register under
    // their own guards; these two keep them from it.
    data->m_Node.m_bNoStore = 1;
    data->m_nAbandonRequests = 1;
    const uint8_t mate = g_pfnProbeSearch(root);
    return mate == 0;
}
