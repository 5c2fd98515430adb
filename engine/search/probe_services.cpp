#include "engine/search/probe_services.h"

#include <cstring>
#include <iterator>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/predicates/mate_tests.h"
#include "board/move_makers.h"
#include "engine/runtime/search_move_makers.h"
#include "board/escapes.h"
#include "board/move_writer.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "board/material_predicates.h"
#include "engine/predicates/position_services.h"
#include "engine/runtime/search_data.h"
#include "engine/search/mate_search.h"
#include "engine/forced_mate/mate_in_two.h"
#include "engine/heuristics/special_heuristics.h"
#include "problem/chess_problem.h"
#include "registers/temporary/register_item.h"
#include "registers/temporary/temporary_register.h"

namespace {

constexpr int Neighbours[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};

// The position at which the pass started: the search data's root, or the
// top of the parent chain.
const TChessboard* PassStartPosition(const TChessboard& p)
{
    if (p.m_pSearchData && p.m_pSearchData->m_pRootBoard)
        return p.m_pSearchData->m_pRootBoard;
    const TChessboard* q = &p;
    while (q->m_pParent)
        q = q->m_pParent;
    return q;
}

bool MoveArrivedOnSinceStart(const TChessboard& p, const TChessboard* start, int square)
{
    for (const TChessboard* q = &p; q && q != start && q->m_pParent; q = q->m_pParent)
        if (q->m_LastMove.m_nTo == square && !q->m_LastMove.IsPass())
            return true;
    return false;
}

// Castling rights of one side: 2 for the queen side plus 1 for the king side.
int CastlingByPlacement(const uint8_t* sq, uint8_t king, uint8_t rook, int home)
{
    if (sq[home] != king)
        return 0;
    return (sq[home - 4] == rook ? 2 : 0) + (sq[home + 3] == rook ? 1 : 0);
}

int CastlingByHistory(const TChessboard& p, const TChessboard* start, uint8_t king, uint8_t rook, int home)
{
    if (!start || start->m_Squares[home] != king || MoveArrivedOnSinceStart(p, start, home))
        return 0;
    int rights = 0;
    if (start->m_Squares[home - 4] == rook && !MoveArrivedOnSinceStart(p, start, home - 4))
        rights += 2;
    if (start->m_Squares[home + 3] == rook && !MoveArrivedOnSinceStart(p, start, home + 3))
        rights += 1;
    return rights;
}

bool IsEnPassantPossible(const TChessboard& p)
{
    const TChessboard* parent = p.m_pParent;
    if (!parent)
        return false;
    const TMove& m = p.m_LastMove;
    const uint8_t mover = parent->m_Squares[m.m_nFrom];
    const int from = m.m_nFrom, to = m.m_nTo;
    if (p.IsWhiteToMove()) {
        // Black's double step to the fifth rank with a white pawn beside it.
        if (PieceKind(mover) != KIND_PAWN || !IsBlackPiece(mover) || SquareRank(from) != 6 || SquareRank(to) != 4)
            return false;
        if (p.m_nWhiteKingChecker >= 0 && p.m_nWhiteKingChecker != to)
            return false;
        const int f = SquareFile(to);
        return (f > 0 && p.m_Squares[to - 1] == WP) || (f < 7 && p.m_Squares[to + 1] == WP);
    }
    if (PieceKind(mover) != KIND_PAWN || !IsWhitePiece(mover) || SquareRank(from) != 1 || SquareRank(to) != 3)
        return false;
    if (p.m_nBlackKingChecker >= 0 && p.m_nBlackKingChecker != to)
        return false;
    const int f = SquareFile(to);
    auto blackPawn = [&](int s) { return (p.m_Squares[s] & 0xDF) == BP; };
    return (f > 0 && blackPawn(to - 1)) || (f < 7 && blackPawn(to + 1));
}

bool IsFlight(const TChessboard& p, int f, int r)
{
    return IsOnBoard(f, r) && !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]) && !IsSquareAttackedByWhiteEx(p, f, r);
}

}  // namespace

int GenerateProbeWhiteMoves(TChessboard& p, TMove* out, int capacity)
{
    return GenerateWhiteMoves(p, out, capacity);
}

bool PassesCompleteBoardRule(const TChessboard& p)
{
    if (IsEnPassantPossible(p))
        return false;
    const TChessboard* start = PassStartPosition(p);
    if (CastlingByPlacement(p.m_Squares, WK, WR, 4) != CastlingByHistory(p, start, WK, WR, 4))
        return false;
    return CastlingByPlacement(p.m_Squares, BK, BR, 60) == CastlingByHistory(p, start, BK, BR, 60);
}

int BlackCastlingRightsByHistory(const TChessboard& p)
{
    return CastlingByHistory(p, PassStartPosition(p), BK, BR, 60);
}

uint8_t RegisterKeyState(const TChessboard& p)
{
    uint8_t state = static_cast<uint8_t>(p.m_nVetoMode & 3);
    const uint32_t h = p.m_nHeuristics;
    // The single-queen refusal of white king moves, set already or switched
    // on by a black move of the line (the black maker's single-queen section
    // runs with heuristics above nine plies, White keeping no rook).
    const bool singleQueen = (h & SH_SINGLEQUEENMATE) ||
                             (p.m_nPass == 1 && p.m_nMoves > 9 && p.m_nWhiteRooks == 0 &&
                              p.m_nWhiteQueens + p.m_nWhitePawns > 0);
    if (singleQueen)
        state |= KEY_STATE_SINGLE_QUEEN;
    if (h & SH_USEBLOCKBLACKPAWNSLEVEL)
        state |= KEY_STATE_BLOCKED_PAWNS;
    return state;
}

void RegisterKeySquares(const TChessboard& p, uint8_t squares[64])
{
    std::memcpy(squares, p.m_Squares, 64);
    // A restricted answer is keyed apart: the white king's byte carries both
    // colour bits, which no piece code has, and the state in its low bits.
    const uint8_t state = RegisterKeyState(p);
    const int king = p.WhiteKingSquare();
    if (state != 0 && king >= 0 && king < 64 && squares[king] == WK)
        squares[king] = static_cast<uint8_t>(KEY_STATE_MARK | state);
}

void RegisterKeyPosition(const TChessboard& p, TChessboard& keyed)
{
    std::memcpy(static_cast<void*>(&keyed), &p, sizeof p);
    RegisterKeySquares(p, keyed.m_Squares);
}

bool MayStoreProbeAnswer(const TChessboard& p)
{
    const TChessProblem* problem = p.m_pProblem;
    const TSearchData* sd = SearchDataOf(p);
    if (!problem || !problem->m_TemporaryRegister || !sd)
        return false;
    const int16_t slot = problem->m_nInterruptSlot.load();
    if (problem->m_nInterrupt.load() > 1 && (slot == -1 || slot == sd->m_nWorkerSlot))
        return false;
    return PauseStateOf(*sd) < 2 && sd->m_nAbandonRequests == 0;
}

void StoreProbeAnswer(const TChessboard& p, uint16_t plies, bool mate)
{
    TChessboard keyed;
    RegisterKeyPosition(p, keyed);
    TryInsertIntoTemporaryRegister(*p.m_pProblem->m_TemporaryRegister, plies, keyed, mate);
}

bool HasWhiteMateInTwoRegistered(TChessboard& p)
{
    return HasWhiteMateInTwoWithRegister(p);
}

int AreAllBlackRepliesRegisteredMates(TChessboard& p, uint16_t plies)
{
    TMove replies[MAX_MOVES];
    const int m = GenerateBlackMovesWithPass(p, replies, MAX_MOVES);
    TAggregatedTemporaryChessboardRegister* reg = p.m_pProblem ? p.m_pProblem->m_TemporaryRegister : nullptr;
    bool any = false;
    for (int j = 0; j < m; ++j) {
        TChessboard* after = CopyToNextPly(p);
        const uint8_t made = MakeBlackMove(*after, &replies[j], 0);
        if (made == MOVE_REFUSED)
            continue;
        if (made != MOVE_MADE)
            return 0;
        any = true;
        if (after->m_nMoves >= 1 && HasWhiteMateInOne(*after))
            continue;
        if (!reg || plies < 1 || !PassesCompleteBoardRule(*after))
            return 0;
        uint8_t key[64];
        RegisterKeySquares(*after, key);
        if (reg->FindMateAnswer(plies, key, PositionHash(key)) != 1)
            return 0;
    }
    if (!any)
        return p.m_nBlackKingChecker >= 0 ? 1 : 0;
    return 1;
}

int FilterBlackDefencesBasic(TChessboard& p, int count, TMove* moves)
{
    return FilterLegalBlackMoves(p, moves, count);
}

namespace {

// Runs f on each flight square of the black king, the king lifted.
template <typename F>
void ForEachBlackKingFlight(TChessboard& p, F f)
{
    const int king = p.BlackKingSquare();
    const uint8_t saved = p.m_Squares[king];
    p.m_Squares[king] = 0;
    for (const auto& d : Neighbours) {
        const int fl = p.m_nBlackKingFile + d[0], rk = p.m_nBlackKingRank + d[1];
        if (IsFlight(p, fl, rk) && !f(fl, rk))
            break;
    }
    p.m_Squares[king] = saved;
}

bool IsEdgeSquare(int f, int r) { return f == 0 || f == 7 || r == 0 || r == 7; }

}  // namespace

int CountBlackKingCentralFlights(const TChessboard& position)
{
    TChessboard& p = const_cast<TChessboard&>(position);  // the king is put back before returning
    int n = 0;
    ForEachBlackKingFlight(p, [&](int f, int r) {
        if (f >= 2 && f <= 5 && r >= 2 && r <= 5)
            ++n;
        return true;
    });
    return n;
}

bool HasMoreBlackKingFlightsOneEdge(TChessboard& p, int n)
{
    int count = 0;
    bool edgeSeen = false, more = false;
    ForEachBlackKingFlight(p, [&](int f, int r) {
        if (IsEdgeSquare(f, r)) {
            if (edgeSeen)
                return true;
            edgeSeen = true;
        }
        more = ++count > n;
        return !more;
    });
    return more;
}

int CountEffectiveBlackKingFlights(TChessboard& p, int /*limit*/, int /*flag*/)
{
    int n = 0;
    ForEachBlackKingFlight(p, [&](int, int) { return ++n, true; });
    return n;
}

int CountEffectiveBlackKingFlightsEdgeHalved(TChessboard& p, int /*limit*/, int /*flag*/)
{
    int twice = 0;
    ForEachBlackKingFlight(p, [&](int f, int r) { return twice += IsEdgeSquare(f, r) ? 1 : 2, true; });
    return twice / 2;
}

bool IsBlackPieceBesideKingAttacked(const TChessboard& p)
{
    for (const auto& d : Neighbours) {
        const int f = p.m_nBlackKingFile + d[0], r = p.m_nBlackKingRank + d[1];
        if (IsOnBoard(f, r) && IsBlackPiece(p.m_Squares[MakeSquare(f, r)]) && IsSquareAttackedByWhiteEx(p, f, r))
            return true;
    }
    return false;
}

int FindPinnedBlackPieceOnRank(const TChessboard& p, int rookSquare)
{
    const int rank = SquareRank(rookSquare), kf = p.m_nBlackKingFile;
    if (p.m_nBlackKingRank != rank || kf == SquareFile(rookSquare))
        return 0;
    const int step = kf > SquareFile(rookSquare) ? 1 : -1;
    for (int f = SquareFile(rookSquare) + step; f != kf; f += step) {
        const uint8_t piece = p.m_Squares[MakeSquare(f, rank)];
        if (piece == 0)
            continue;
        if (!IsBlackPiece(piece))
            return 0;
        for (int g = f + step; g != kf; g += step)
            if (p.m_Squares[MakeSquare(g, rank)] != 0)
                return 0;
        return MakeSquare(f, rank);
    }
    return 0;
}

bool HasBlackPawnMovedToSquareEx(const TChessboard& p, int square)
{
    return HasBlackPawnMovedToSquare(p, square);
}

bool IsWhitePawnNextToBlackKing(const TChessboard& p)
{
    for (const auto& d : Neighbours) {
        const int f = p.m_nBlackKingFile + d[0], r = p.m_nBlackKingRank + d[1];
        if (IsOnBoard(f, r) && p.m_Squares[MakeSquare(f, r)] == WP)
            return true;
    }
    return false;
}

int SquareBetweenTwoApart(const TChessboard& p)
{
    const int wf = p.m_nWhiteKingFile, wr = p.m_nWhiteKingRank, bf = p.m_nBlackKingFile, br = p.m_nBlackKingRank;
    if (wf == bf && (wr - br == 2 || br - wr == 2))
        return MakeSquare(wf, (wr + br) / 2);
    if (wr == br && (wf - bf == 2 || bf - wf == 2))
        return MakeSquare((wf + bf) / 2, wr);
    return 0;
}

bool IsBlockedPositionApartFromWhiteQueen(const TChessboard&, int) { return false; }
bool ProbeMateThreatWithPinnedBlackRook(TChessboard&, TMove*) { return false; }
bool MatchesStoredMovePair(const TChessboard&) { return false; }
bool FindUnstoppableBlackPawn(TChessboard&) { return false; }
int GetBlackKingRegionWidth(TChessboard&) { return 0; }
int GetBlackKingRegionWidthAfterMove(TChessboard&, const TMove&) { return 0; }

int GetWhitePawnQueenPromotions(TChessboard& p, TMove* out, int capacity, int square)
{
    TMove moves[16];  // a pawn has at most 12 moves
    const int n = GenerateWhitePawnMoves(p, SquareFile(square), SquareRank(square), moves, std::size(moves));
    TMoveWriter promotions(out, capacity);
    for (int i = 0; i < n; ++i) {
        if (moves[i].PromotionKind() != KIND_QUEEN)
            continue;
        TChessboard* next = CopyToNextPly(p);
        if (MakeWhiteMoveForAnalysis(*next, &moves[i]))
            PutMove(promotions, moves[i]);
    }
    return promotions.Count();
}

bool IsQuickMateAfterWhiteMove(TChessboard& p, TMove move)
{
    TChessboard* next = CopyToNextPly(p);
    if (!MakeWhiteMove(*next, &move))
        return false;
    TMove replies[MAX_MOVES];
    const int m = GenerateBlackMovesWithPass(*next, replies, MAX_MOVES);
    bool any = false;
    for (int j = 0; j < m; ++j) {
        TChessboard* after = CopyToNextPly(*next);
        const uint8_t made = MakeBlackMove(*after, &replies[j], 0);
        if (made == MOVE_REFUSED)
            continue;
        if (made != MOVE_MADE || after->m_nMoves < 1 || !TryQuickerMate(*after, 13))
            return false;
        any = true;
    }
    return any || next->m_nBlackKingChecker >= 0;
}

bool HasQuickMateByNearbyPiece(TChessboard& p)
{
    const int king = p.BlackKingSquare();
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(p.m_Squares[s]) || KingDistance(s, king) > 3)
            continue;
        TMove moves[MAX_MOVES];
        const int n = GetWhitePieceMoves(p, s, moves, MAX_MOVES);
        for (int i = 0; i < n; ++i)
            if (IsQuickMateAfterWhiteMove(p, moves[i]))
                return true;
    }
    return false;
}
