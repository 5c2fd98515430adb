#include "engine/search/mate_probes.h"

#include <cstring>

#include "board/attack_lists.h"
#include "engine/forced_mate/mate_in_two.h"
#include "board/attacks.h"
#include "engine/predicates/black_king_moves.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/piece_geometry.h"
#include "board/move_makers.h"
#include "engine/runtime/search_move_makers.h"
#include "board/movegen.h"
#include "engine/heuristics/special_heuristics.h"
#include "board/material_predicates.h"
#include "engine/predicates/position_services.h"
#include "engine/runtime/search_data.h"
#include "engine/search/mate_search.h"
#include "engine/search/probe_services.h"
#include "engine/white/forcing_white_moves.h"
#include "problem/chess_problem.h"
#include "registers/temporary/register_item.h"
#include "registers/temporary/temporary_register.h"

namespace {

// White's mate in two asked of a copy of the position with three plies
// left, standing in its place in the line. The copy lives here rather than
// in the slot below the position: that slot may be where the position
// itself lives, and the caller's record must not change.
bool MatesInTwoAsThreePlies(const TChessboard& p)
{
    TChessboard copy;
    std::memcpy(static_cast<void*>(&copy), &p, sizeof copy);
    copy.m_nMoves = 3;
    return HasWhiteMateInTwoWithRegister(copy);
}

// Register answer for a probe of `horizon` plies: 1 mate, 0 no mate, 254
// nothing usable. A mate value within the horizon counts, and a no-mate
// value reaching to the horizon.
uint8_t LookUpProbe(const TChessboard& p, uint16_t horizon)
{
    TAggregatedTemporaryChessboardRegister* reg = p.m_pProblem ? p.m_pProblem->m_TemporaryRegister : nullptr;
    if (!reg)
        return 254;
    uint8_t key[64];
    RegisterKeySquares(p, key);
    TRegisterItem item;
    if (!reg->MainTable().CopyItem(key, PositionHash(key), item))
        return 254;
    if (item.nMovesMate >= 1 && item.nMovesMate <= horizon)
        return 1;
    if (item.nMovesNoMate > horizon - 1)
        return 0;
    return 254;
}


// The shared body of the two probes: deep answers within 7 plies by asking
// the 5-ply probe after each reply, else within 5 plies.
bool SearchMateInPlies(TChessboard& p, bool deep)
{
    const uint16_t horizon = deep ? 7 : 5;
    const bool registered = p.m_nRootMoves > 9 && PassesCompleteBoardRule(p);
    if (registered) {
        const uint8_t answer = LookUpProbe(p, horizon);
        if (answer == 0 || answer == 1)
            return answer == 1;
    }
    bool undecided = false;
    const bool mate = HasWhiteMoveAnsweringEveryReply(p, true, &undecided, [deep](TChessboard& after) {
        return deep ? IsMateInPlies(after) : ReplyMatesWithinThree(after);
    });
    if (registered && p.m_nMoves > 2 && (mate || !undecided) && MayStoreProbeAnswer(p))
        StoreProbeAnswer(p, horizon, mate);
    return mate;
}


bool HasCapture(const TChessboard& p, const TMove& m)
{
    return p.m_Squares[m.m_nTo] != 0 || SquareFile(m.m_nFrom) != SquareFile(m.m_nTo);
}

int CountMovingBlackPieces(TChessboard& position, TSmallByteSet* set, int flag)
{
    TChessboard& p = position.IsWhiteToMove() ? MakeWhitePass(position) : position;
    int count = 0;
    int exempt = -1;
    const TChessboard* parent = p.m_pParent;
    if (p.m_LastMove.IsPass() && parent && parent->m_nWhiteKingChecker >= 0 && parent->m_nWhiteKingChecker < 64)
        exempt = parent->m_nWhiteKingChecker;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(p.m_Squares[s]))
            continue;
        bool counts = s == exempt;
        if (!counts) {
            TMove moves[MAX_MOVES];
            int n = GetBlackPieceMoves(p, s, moves, MAX_MOVES);
            if (flag == 0 && PieceKind(p.m_Squares[s]) == KIND_PAWN) {
                int k = 0;
                for (int i = 0; i < n; ++i)
                    if (HasCapture(p, moves[i]))
                        moves[k++] = moves[i];
                n = k;
            }
            counts = n > 0 && FilterLegalBlackMoves(p, moves, n) > 0;
        }
        if (counts) {
            ++count;
            if (set)
                set->Add(static_cast<uint8_t>(s));
        }
    }
    return count;
}

int EdgeRing(int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    return f == 0 || f == 7 || r == 0 || r == 7;
}

// Where the figure on the square stood at the start of the line.
int RootSquareOf(const TChessboard& p, int square)
{
    for (const TChessboard* q = &p; q && q->m_pParent; q = q->m_pParent)
        if (q->m_LastMove.m_nTo == square && !q->m_LastMove.IsPass())
            square = q->m_LastMove.m_nFrom;
    return square;
}

}  // namespace

bool ReplyMatesWithinThree(TChessboard& q)
{
    if (q.m_nMoves <= 1)
        return q.m_nMoves == 1 && HasWhiteMateInOne(q);
    if (q.m_nMoves <= 3)
        return HasWhiteMateInTwoWithRegister(q);
    return MatesInTwoAsThreePlies(q);
}

bool IsMateInPlies(TChessboard& p)
{
    const uint16_t m = p.m_nMoves;
    if (m <= 1)
        return m == 1 && HasWhiteMateInOne(p);
    if (m <= 3)
        return HasWhiteMateInTwoWithRegister(p);
    if (m == 4)
        return MatesInTwoAsThreePlies(p);
    return SearchMateInPlies(p, false);
}

bool IsMateInPliesDeep(TChessboard& p)
{
    if (p.m_nMoves < 7)
        return IsMateInPlies(p);
    return SearchMateInPlies(p, true);
}

void FindWhiteMoveToRegisteredMate(TChessboard& p, TMove* move, uint16_t plies)
{
    std::memset(move, 0, sizeof *move);
    const TSearchData* sd = SearchDataOf(p);
    const bool allowance = sd && sd->m_Node.m_nProbeNesting != 0 && sd->m_Node.m_nProbeAdditionalMoves != 0;
    if (p.m_nRootMoves <= 9 || !(p.m_nMoves > 2 || allowance) || !PassesCompleteBoardRule(p))
        return;
    const uint16_t n = plies ? plies : p.m_nMoves;
    TMove moves[MAX_MOVES];
    const int count = GenerateProbeWhiteMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < count; ++i) {
        TChessboard* next = CopyToNextPly(p);
        if (!MakeWhiteMove(*next, &moves[i]))
            continue;
        if ((next->m_nBlackKingChecker >= 0 && !CanBlackKingEscapeCheck(*next)) ||
            (n > 2 && AreAllBlackRepliesRegisteredMates(*next, static_cast<uint16_t>(n - 2)) > 0)) {
            *move = moves[i];
            return;
        }
    }
}

bool HasWhiteMateInTwoOrSafeThreat(TChessboard& p)
{
    if (p.m_nMoves <= 1)
        return false;
    TMove moves[MAX_MOVES];
    const int n = GenerateProbeWhiteMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        if (!MakeWhiteMove(*next, &moves[i]))
            continue;
        if (next->m_nBlackKingChecker >= 0) {
            if (IsBlackMatedNextMove(*next))
                return true;
            continue;
        }
        TChessboard* passed = CopyToNextPly(*next);
        if (MakeBlackPassMove(*passed) && passed->m_nMoves >= 1 && HasWhiteMateInOne(*passed) &&
            !IsLastMoveRecapturable(*next))
            return true;
    }
    return false;
}

bool IsLastMovedWhitePieceEnPrise(TChessboard& p)
{
    const int t = p.m_LastMove.m_nTo;
    const uint8_t piece = p.m_Squares[t];
    if (!IsWhitePiece(piece) || PieceKind(piece) == KIND_KING)
        return false;
    const int value = PieceValueTable[PieceKind(piece)];
    if (p.m_pParent) {
        const uint8_t captured = p.m_pParent->m_Squares[t];
        if (IsBlackPiece(captured) && PieceValueTable[PieceKind(captured)] > value)
            return false;
    }
    const int f = SquareFile(t), r = SquareRank(t);
    uint8_t attackers[MAX_ATTACKERS];
    const int na = ListDirectUnpinnedBlackAttackers(p, f, r, attackers);
    if (na == 0)
        return false;
    int mostValuable = 0;
    for (int i = 0; i < na; ++i) {
        const int v = PieceValueTable[PieceKind(p.m_Squares[attackers[i] & ATTACKER_SQUARE_MASK])];
        if (v < value)
            return true;
        if (v > mostValuable)
            mostValuable = v;
    }
    uint8_t defenders[MAX_ATTACKERS];
    int nd;
    if (na == 1) {
        if (KingDistance(t, p.WhiteKingSquare()) == 1)
            return false;
        const bool king = PieceKind(p.m_Squares[attackers[0] & ATTACKER_SQUARE_MASK]) == KIND_KING;
        nd = king ? ListWhiteAttackersExceptKing(p, f, r, defenders)
                  : ListUnpinnedWhiteAttackersExceptKing(p, f, r, defenders);
    } else {
        nd = ListUnpinnedWhiteAttackersExceptKing(p, f, r, defenders);
    }
    if (nd == 0)
        return true;
    if (nd >= na)
        return false;
    int cheapest = -1;
    for (int i = 0; i < nd; ++i) {
        if (defenders[i] & ATTACKER_PINNED)
            continue;
        const int v = PieceValueTable[PieceKind(p.m_Squares[defenders[i] & ATTACKER_SQUARE_MASK])];
        if (cheapest < 0 || v < cheapest)
            cheapest = v;
    }
    return cheapest >= 0 && mostValuable <= cheapest;
}

int CountBlackPiecesWithLegalMove(TChessboard& p, TSmallByteSet* squares)
{
    return CountMovingBlackPieces(p, squares, 1);
}

int CountBlackPiecesWithLegalMoveEx(TChessboard& p, int flag)
{
    return CountMovingBlackPieces(p, nullptr, flag);
}

bool HasMoreBlackKingFlightsThan(TChessboard& p, int n)
{
    const int king = p.BlackKingSquare();
    const uint8_t saved = p.m_Squares[king];
    p.m_Squares[king] = 0;
    int flights = 0;
    bool more = false;
    for (int df = -1; df <= 1 && !more; ++df)
        for (int dr = -1; dr <= 1 && !more; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((df || dr) && IsOnBoard(f, r) && !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]) &&
                !IsSquareAttackedByWhiteEx(p, f, r))
                more = ++flights > n;
        }
    p.m_Squares[king] = saved;
    return more;
}

uint8_t AddBlockedBlackFigure(TChessboard& p, int s)
{
    TSearchData& sd = *SearchDataOf(p);
    if (p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK) {
        for (int i = 0; i < 8; ++i)
            if (p.m_BlockedSquares[i] == s)
                return 255;
    } else {
        // The caller recomputes the parameters word.
        p.m_nHeuristics |= SH_DONTLETFIGUREUNBLOCK;
    }
    const bool pawnFigure = (p.m_Squares[s] & 0xDF) == BP || HasBlackPawnMovedToSquare(p, s);
    if (!p.IsRoot()) {
        sd.m_Probe.m_nBlockingPly = p.m_nMoves;
        sd.m_Probe.m_nPawnFiguresNext = 0;
        if (pawnFigure)
            sd.m_Probe.m_bPawnFigures = 1;
    } else if (!sd.m_Probe.m_bPawnFigures && pawnFigure) {
        sd.m_Probe.m_bPawnFigures = 1;
    }
    if ((pawnFigure && !sd.m_Probe.m_bPawnFigures) || sd.m_nBlockedFigures >= 8)
        return 255;
    const uint8_t index = sd.m_nBlockedFigures++;
    sd.m_BlockedFigureSquares[index] = static_cast<uint8_t>(s);
    sd.m_BlockedFigureSquares2[index] = static_cast<uint8_t>(RootSquareOf(p, s));
    p.m_BlockedSquares[index] = static_cast<uint8_t>(s);
    return index;
}

bool IsBlackKingCaughtOnEdgeAfterReply(TChessboard& p)
{
    const TSearchData* sd = SearchDataOf(p);
    const TChessboard* w = p.m_pParent;
    if (!sd || !sd->m_Probe.m_bHeuristicsFallback || !w || !w->m_pParent)
        return false;
    const TMove& previous = w->m_LastMove;
    if (p.BlackKingSquare() != previous.m_nTo || EdgeRing(previous.m_nFrom))
        return false;
    const int wk = p.WhiteKingSquare(), bk = p.BlackKingSquare();
    // Case A: the white king steps onto the first rank with a black pawn in
    // front of it and comes to opposition-like distance two.
    if (SquareRank(wk) == 0 && p.m_LastMove.m_nTo == wk && (p.m_Squares[wk + 8] & 0xDF) == BP &&
        KingDistance(wk, bk) == 2 && KingDistance(w->WhiteKingSquare(), w->BlackKingSquare()) > 2 &&
        !HasBlackKingFlightSquare(p))
        return true;
    // Case B.
    if (p.m_nWhiteRooks || p.m_nWhiteQueens || p.m_nBlackRooks || p.m_nBlackQueens || !EdgeRing(previous.m_nTo))
        return false;
    const bool singleBishop = p.m_nBlackBishops == 1 && p.m_nBlackKnights == 0;
    const bool removedBishop = p.m_nBlackBishops == 0 && p.m_nBlackKnights == 0 &&
                               (p.m_nHeuristics & SH_ONECOLORPLAYPOSSIBLE) && (p.m_nVetoMode & 3);
    if (!(singleBishop || removedBishop) || p.m_nWhiteBishops > 1 || !p.m_bTrackWhitePieces)
        return false;
    if (p.m_nWhiteBishops == 1 && p.m_nBlackBishops == 1) {
        int wb = -1, bb = -1;
        for (int s = 0; s < 64; ++s) {
            if (p.m_Squares[s] == WB)
                wb = s;
            else if (p.m_Squares[s] == BB)
                bb = s;
        }
        if (wb < 0 || bb < 0 || SquareColour(wb) == SquareColour(bb))
            return false;
    }
    return !HasBlackKingFlightSquare(p);
}

TChessboard& MakeWhitePass(TChessboard& p)
{
    TChessboard* copy = CopyToNextPly(p);
    ApplyWhitePassMove(*copy);
    return *copy;
}
