#include "engine/forced_mate/sea_snake_probes.h"

#include <algorithm>
#include <cstring>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/pins.h"
#include "engine/forced_mate/board_services.h"
#include "engine/predicates/black_pawns.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/check_geometry.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/position_analysis_cache.h"
#include "engine/predicates/promotion_race.h"
#include "engine/predicates/sea_snake_walks.h"
#include "engine/predicates/sea_snake_tests.h"
#include "engine/predicates/square_pair_services.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/white/mating_move_collectors.h"
#include "platform/sync.h"
#include "problem/chess_problem.h"

namespace {

// White's answer to a Black reply other than a mate at once, chosen by the
// record kind and by whether the tracked piece stands on the board. Only
// kind 0 with the piece present has its answer test (White mates quickly
// or leaves Black nothing but the reply's reversal); the refutation tests
// of the other cases are not built yet and answer no reply, so there the
// probe holds only where every reply allows a mate in one.
bool HasWhiteAnswerAfterReply(TChessboard& after, TSeaSnakeKind kind, int tracked, TSmallByteSet& route)
{
    if (kind == TSeaSnakeKind::Kind0 && tracked != NoSquare)
        return HasWhiteAnswerToBlackMove(after, after.m_LastMove, &route, tracked) != 0;
    return false;
}

// A black pawn move that could matter: it takes (or can take) from its
// target square, Black has no checking move yet, and after it Black gets
// one.
bool PawnReplyMatters(TChessboard& p, const TMove& reply)
{
    return CanBlackPawnCaptureFrom(p, reply.m_nTo) && !HasBlackPieceCheckingMove(p) &&
           HasBlackCheckingMoveAfter(p, reply);
}

// The square of the piece the record follows, or 255.
int TrackedSquare(const TChessboard& p, const TSeaSnakeRecord& record)
{
    const uint8_t first = record.m_Record[SS_PENDULUM_2], second = record.m_Record[SS_PENDULUM_1];
    const uint8_t piece = record.m_Record[SS_PIECE];
    if (first >= 128)
        return NoSquare;
    if (p.m_Squares[first] == piece)
        return first;
    if (second < 64 && p.m_Squares[second] == piece)
        return second;
    return FindTrackedPieceSquare(p, record);
}

// The position Black moves in: a White pass first when White is to move;
// null when White, in check, cannot pass.
TChessboard* BlackToMove(TChessboard& p)
{
    if (!p.IsWhiteToMove())
        return &p;
    if (p.m_nWhiteKingChecker >= 0)
        return nullptr;
    return &PassOnNextPly(p);
}

bool ProbeOnBlackToMove(TChessboard& p, int square, const TSeaSnakeRecord& record, TSmallByteSet& route,
                        TSeaSnakeKind kind)
{
    // 1. The whole position, kept to be put back.
    if (p.m_Squares[square] == BK)
        return false;
    TChessboard saved;
    std::memcpy(static_cast<void*>(&saved), &p, sizeof saved);
    const bool twoPawns = HasTwoWhitePawnsBelowBlackKing(p);
    // 2. The white king on the square, a man standing there taken off; a
    // white man now attacking the black king checks it. A square Black
    // attacks is no square for the king.
    if (square != p.WhiteKingSquare()) {
        TScopedMove king(p, p.WhiteKingSquare(), square, 0);
        king.Release();
    }
    if (IsSquareAttackedByBlack(p, SquareFile(square), SquareRank(square))) {
        std::memcpy(static_cast<void*>(&p), &saved, sizeof saved);
        return false;
    }
    uint8_t attackers[16];
    if (ListDirectWhiteAttackers(p, p.m_nBlackKingFile, p.m_nBlackKingRank, attackers) > 0)
        p.m_nBlackKingChecker = static_cast<int8_t>(attackers[0] & 0x3F);
    // 3-5. The replies that matter.
    const int tracked = TrackedSquare(p, record);
    TMove replies[MAX_MOVES];
    const int n = GenerateBlackMovesWithPass(p, replies, MAX_MOVES);
    bool answered = true;
    for (int i = 0; i < n && answered; ++i) {
        const TMove& reply = replies[i];
        const uint8_t piece = p.m_Squares[reply.m_nFrom];
        if (reply.m_nFrom == tracked || (piece == BK && twoPawns))
            continue;
        if (PieceKind(piece) == KIND_PAWN && !IsWhitePiece(piece) && !PawnReplyMatters(p, reply))
            continue;
        TChessboard* after = CopyToNextPly(p);
        TMove move = reply;
        const uint8_t made = MakeBlackMove(*after, &move, 0);
        if (made == MOVE_REFUSED)
            continue;
        answered = made == MOVE_MADE && (HasWhiteMateInOne(*after) ||
                                         HasWhiteAnswerAfterReply(*after, kind, tracked, route));
    }
    // 6. Back.
    std::memcpy(static_cast<void*>(&p), &saved, sizeof saved);
    return answered;
}

}  // namespace

bool HasBlackCheckingMoveAfter(TChessboard& position, const TMove& move)
{
    TChessboard* next = CopyToNextPly(position);
    TMove played = move;
    const uint8_t made = position.IsWhiteToMove() ? MakeWhiteMove(*next, &played) : MakeBlackMove(*next, &played, 0);
    if (made == MOVE_REFUSED)
        return false;
    if (made != MOVE_MADE)
        return true;
    TChessboard* q = next;
    if (!q->IsWhiteToMove()) {
        // White's move: Black is to move already.
    } else if (q->m_nWhiteKingChecker < 0) {
        q = &PassOnNextPly(*q);
    } else {
        // A check by a black pawn is met by taking the pawn; any other
        // check (or a pawn White cannot take) leaves the move counting.
        const int checker = q->m_nWhiteKingChecker;
        if (q->m_Squares[checker] != BP)
            return true;
        TMove moves[MAX_MOVES];
        const int n = GenerateWhiteMoves(*q, moves, MAX_MOVES);
        TChessboard* taken = nullptr;
        for (int i = 0; i < n && !taken; ++i) {
            if (moves[i].m_nTo != checker)
                continue;
            TChessboard* c = CopyToNextPly(*q);
            TMove w = moves[i];
            if (MakeWhiteMove(*c, &w) == MOVE_MADE)
                taken = c;
        }
        if (!taken)
            return true;
        q = taken;
    }
    return HasBlackPieceCheckingMove(*q);
}

bool ProbeSeaSnakeKingSquare(TChessboard& position, int file, int rank, const TSeaSnakeRecord& record,
                             TSmallByteSet& route, uint8_t mode, bool* outFlag, TSeaSnakeKind kind)
{
    if (outFlag)
        *outFlag = false;
    TChessboard* p = BlackToMove(position);
    const bool holds = p && ProbeOnBlackToMove(*p, MakeSquare(file, rank), record, route, kind);
    // With a mode byte the answer travels in the out flag.
    if (mode != 0 && outFlag) {
        *outFlag = holds;
        return false;
    }
    return holds;
}

bool ProbeBlackPawnRun(TChessboard& position, int file, int rank, const TSeaSnakeRecord& record,
                       TSmallByteSet& route)
{
    return ProbeSeaSnakeKingSquare(position, file, rank, record, route, 0, nullptr, TSeaSnakeKind::PawnRun);
}

bool TraceSeaSnakeRoute(TChessboard& position, int file, int rank, const TSeaSnakeRecord& record,
                        TSmallByteSet& route, bool* outFlag, TSeaSnakeKind kind)
{
    // 1. Black to move.
    TChessboard* q = BlackToMove(position);
    if (outFlag)
        *outFlag = false;
    if (!q)
        return false;
    TChessboard& p = *q;
    // 2. What may stand on the square.
    const int square = MakeSquare(file, rank);
    const uint8_t code = p.m_Squares[square];
    const bool snakePiece = square == record.m_Record[SS_PENDULUM_1] && code == record.m_Record[SS_PIECE];
    if (code != 0 && code != WK && code != BP && !snakePiece)
        return false;
    // 3. Unattacked (the white king lifted): the probe decides.
    const int king = p.WhiteKingSquare();
    p.m_Squares[king] = 0;
    const bool attacked = IsSquareAttackedByBlack(p, file, rank);
    p.m_Squares[king] = WK;
    if (!attacked)
        return ProbeSeaSnakeKingSquare(p, file, rank, record, route, 0, nullptr, kind);
    // 4. Attacked: perhaps only by black pawns the king could take first.
    if (!outFlag || rank > 5 || p.m_nBlackPawns == 0)
        return false;
    int guards[2], count = 0;
    bool anyCounts = false;
    for (const int df : {-1, 1}) {
        const int f = file + df;
        if (!IsOnBoard(f, rank + 1) || p.m_Squares[MakeSquare(f, rank + 1)] != BP)
            continue;
        guards[count++] = MakeSquare(f, rank + 1);
        anyCounts = anyCounts || IsBlackMoveSafeFromPin(p, MakeSquare(f, rank + 1), square);
    }
    if (!anyCounts)
        return false;
    {
        TScopedLift first(p, guards[0]);
        TScopedLift second(p, count > 1 ? guards[1] : guards[0]);
        p.m_Squares[king] = 0;
        const bool stillAttacked = IsSquareAttackedByBlack(p, file, rank);
        p.m_Squares[king] = WK;
        if (stillAttacked)
            return false;
    }
    // Each guard's square must itself be a square the king may use (its
    // rank is higher, so the tracing ends).
    for (int i = 0; i < count; ++i) {
        const int g = guards[i];
        TSmallByteSet ownRoute;
        ownRoute.Clear();
        bool ownFlag = false;
        if (IsSquareAttackedByBlack(p, SquareFile(g), SquareRank(g)) ||
            !TraceSeaSnakeRoute(p, SquareFile(g), SquareRank(g), record, ownRoute, &ownFlag, kind))
            return false;
    }
    // With the guards taken, the square itself; the answer travels in the
    // out flag.
    TScopedLift first(p, guards[0]);
    TScopedLift second(p, count > 1 ? guards[1] : guards[0]);
    *outFlag = TraceSeaSnakeRoute(p, file, rank, record, route, nullptr, kind);
    return false;
}

namespace {

// From one of the squares a king walk over the table's usable squares (-1:
// once the guarding pawns are taken) reaches the target.
bool ReachesTarget(const TChessboard& p, const int8_t* table, const TSmallByteSet& from, int target)
{
    uint8_t mask[64];
    for (int s = 0; s < 64; ++s)
        mask[s] = table[s] == 1 ? 1 : table[s] == -1 ? 255 : 0;
    mask[target] = 1;
    for (int i = 0; i < from.m_nCount; ++i) {
        uint8_t path[64];
        const int s = from.m_Members[i];
        if (FindKingWalk(p, SquareFile(s), SquareRank(s), SquareFile(target), SquareRank(target), mask, path, 0,
                         nullptr, NoSquare) != NoSquare)
            return true;
    }
    return false;
}

}  // namespace

void RunTimedSeaSnakeSearch(TChessboard& p, int8_t* table, TSeaSnakeRecord& record,
                            std::map<uint8_t, TSmallByteSet>& routes, TSeaSnakeKind kind)
{
    uint8_t* r = record.m_Record;
    const int first = r[SS_PENDULUM_2], second = r[SS_PENDULUM_1], target = r[SS_APPROACH];
    // 1. Nothing rated yet; the record's squares fixed.
    for (int s = 0; s < 64; ++s)
        table[s] = -1;
    if (IsSeaSnakeSquare(target))
        table[target] = 1;
    if (IsSeaSnakeSquare(first))
        table[first] = 0;
    if (IsSeaSnakeSquare(second))
        table[second] = 0;
    // 3. Every other square traced.
    std::map<uint8_t, TSmallByteSet> kept;
    for (int f = 0; f < 8; ++f)
        for (int rank = 0; rank < 8; ++rank) {
            const int s = MakeSquare(f, rank);
            if (s == first || s == second || s == target)
                continue;
            TSmallByteSet route;
            route.Clear();
            bool pawnsFirst = false;
            if (TraceSeaSnakeRoute(p, f, rank, record, route, &pawnsFirst, kind)) {
                if (route.m_nCount > 0)
                    kept[static_cast<uint8_t>(s)] = route;
                table[s] = route.m_nCount > 0 ? 0 : 1;
            } else {
                table[s] = pawnsFirst ? -1 : 0;
            }
        }
    // 4. The kept squares, looked at again after every acceptance.
    for (bool accepted = true; accepted;) {
        accepted = false;
        for (auto entry = kept.begin(); entry != kept.end(); ++entry) {
            if (IsSeaSnakeSquare(target) && !ReachesTarget(p, table, entry->second, target))
                continue;
            table[entry->first] = 1;
            routes[entry->first] = entry->second;
            kept.erase(entry);
            accepted = true;
            break;
        }
    }
    // 5. The table into the problem's cache, and back.
    TPositionAnalysisCache* cache = p.m_pProblem ? PositionAnalysisCacheOf(*p.m_pProblem) : nullptr;
    TPositionAnalysisEntry* cached = nullptr;
    if (cache) {
        cache->Insert(p, table, first, second, target, routes);
        cached = cache->Find(p, first, second);
    }
    r[SS_TURN_BACK] = NoSquare;
    if (!cached || !IsSeaSnakeSquare(target))
        return;
    // 6. The route by deepening; from depth 16 on one slow step ends it.
    constexpr uint64_t SLOW_STEP_MS = 500;
    const int limit = std::min(p.m_nMoves / 2 + 1, 32);
    TSquareSet visited;
    visited.Clear();
    for (int depth = 1; depth < limit; ++depth) {
        const uint64_t start = platform::GetTickCount64();
        r[SS_TURN_BACK] = SeaSnakeDepthSearch(p, static_cast<uint16_t>(depth), target, cached, visited, -1, nullptr);
        if (r[SS_TURN_BACK] != NoSquare)
            break;
        if (depth >= 16 && platform::GetTickCount64() - start >= SLOW_STEP_MS)
            break;
    }
}
