#include "engine/predicates/sea_snake_walks.h"

#include <algorithm>
#include <cstring>

#include "board/move_makers.h"
#include "board/square_moves.h"
#include "engine/runtime/search_data.h"
#include "engine/search/mate_search.h"
#include "engine/search/register_access.h"
#include "problem/chess_problem.h"

namespace {

bool IsSeaSnakePiece(uint8_t code) { return code == BB || code == BR || code == BQ; }

// The step-map entry of a square, copied out under the shared lock so that
// no lock is held across the recursion. Null when the square has none.
const TSmallByteSet* LookUpSteps(const TSeaSnakeTableEntry& table, int square, TSmallByteSet& copy)
{
    TSharedLockGuard lock(&table.m_Lock);
    const auto found = table.m_Steps.find(static_cast<uint8_t>(square));
    if (found == table.m_Steps.end())
        return nullptr;
    copy = found->second;
    return &copy;
}

// A stop of the problem aimed at this thread or at every thread.
bool StopAimedHere(const TChessboard& p, uint8_t level)
{
    const TSearchData* sd = SearchDataOf(p);
    return p.m_pProblem && sd && sd->m_bSearchData && InterruptAimsAtMe(p, level);
}

int8_t Plane1(const TSeaSnakeTableEntry& t, int f, int r) { return t.m_Plane1[MakeSquare(f, r)]; }

// The third square that closes a triangle with b and its neighbour n, both
// usable; 255 when none.
int FindTrianglePartner(const TSeaSnakeTableEntry& t, int b, int n)
{
    const int bf = SquareFile(b), br = SquareRank(b), nf = SquareFile(n), nr = SquareRank(n);
    if (bf == nf) {   // a step along the file: the squares beside it
        for (int side : {-1, 1}) {
            const int f = bf + side;
            if (f < 0 || f > 7)
                continue;
            if (Plane1(t, f, br) > 0)
                return MakeSquare(f, br);
            if (Plane1(t, f, nr) > 0)
                return MakeSquare(f, nr);
        }
        return NoSquare;
    }
    if (br == nr) {   // along the rank: the squares below, then above
        for (int side : {-1, 1}) {
            const int r = br + side;
            if (r < 0 || r > 7)
                continue;
            if (Plane1(t, bf, r) > 0)
                return MakeSquare(bf, r);
            if (Plane1(t, nf, r) > 0)
                return MakeSquare(nf, r);
        }
        return NoSquare;
    }
    if (Plane1(t, bf, nr) > 0)
        return MakeSquare(bf, nr);
    if (Plane1(t, nf, br) > 0)
        return MakeSquare(nf, br);
    return NoSquare;
}

// The last step of a tempo walk from b: the triangle square nearest to the
// approach square.
uint8_t PickTriangleSquare(const TSeaSnakeTableEntry& t, int b, int avoid)
{
    int best = NoSquare;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int nf = SquareFile(b) + df, nr = SquareRank(b) + dr;
            if ((!df && !dr) || !IsOnBoard(nf, nr))
                continue;
            const int n = MakeSquare(nf, nr);
            if (t.m_Plane1[n] <= 0 || n == avoid)
                continue;
            const int h = FindTrianglePartner(t, b, n);
            if (h == NoSquare)
                continue;
            int candidate = h;
            if (SquareColour(n) != SquareColour(b)) {
                candidate = n;
                if (SquareColour(h) != SquareColour(b) && t.m_Plane2[h] < t.m_Plane2[n] && h != avoid)
                    candidate = h;
            }
            if (t.m_Plane2[candidate] == -1)
                continue;
            if (best == NoSquare || t.m_Plane2[candidate] < t.m_Plane2[best])
                best = candidate;
        }
    return static_cast<uint8_t>(best);
}

// The sea-snake condition of the first step: the king may go straight to
// pendulum square 1.
bool PendulumSquareCondition(const TChessboard& p, const uint8_t* record, int checkSquare)
{
    const int c = record[SS_PENDULUM_1];
    if (!IsSeaSnakeSquare(c))
        return false;
    if (record[SS_BISHOP_REGION] && IsSeaSnakeSquare(checkSquare))
        return KingDistance(c, checkSquare) % 2 == 0;
    return IsBlackPiece(p.m_Squares[c]);
}

}  // namespace

bool ValidateSeaSnakeRecord(TSeaSnakeRecord& record)
{
    uint8_t* r = record.m_Record;
    bool clean = true;
    auto square = [&](int i) {
        if (r[i] != NoSquare && !IsSeaSnakeSquare(r[i])) {
            r[i] = NoSquare;
            clean = false;
        }
    };
    for (int i : {SS_PENDULUM_2, SS_PENDULUM_1, SS_APPROACH, SS_TURN_BACK, SS_PINNED_ROOK, SS_PIN_KEEPER,
                  SS_PAWN_RUN_SQUARE})
        square(i);
    const int room = SS_REGION_COUNT - SS_REGION;
    if (r[SS_REGION_COUNT] > room) {
        r[SS_REGION_COUNT] = static_cast<uint8_t>(room);
        clean = false;
    }
    for (int i = 0; i < r[SS_REGION_COUNT]; ++i)
        square(SS_REGION + i);
    if (r[SS_PIECE] != NoSquare && !IsSeaSnakePiece(r[SS_PIECE])) {
        r[SS_PIECE] = NoSquare;
        clean = false;
    }
    const uint8_t length = record.m_WalkTable[SS_WALK_LENGTH];
    if (length > SS_WALK_LENGTH - SS_WALK_SQUARES) {
        record.m_WalkTable[SS_WALK_LENGTH] = 0;
        clean = false;
    }
    for (int i = 0; i < record.m_WalkTable[SS_WALK_LENGTH]; ++i)
        if (!IsSeaSnakeSquare(record.m_WalkTable[SS_WALK_SQUARES + i])) {
            record.m_WalkTable[SS_WALK_LENGTH] = 0;
            clean = false;
            break;
        }
    return clean;
}

int ListKingNeighbours(int square, uint8_t* out)
{
    int count = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(square) + df, r = SquareRank(square) + dr;
            if ((df || dr) && IsOnBoard(f, r))
                out[count++] = static_cast<uint8_t>(MakeSquare(f, r));
        }
    return count;
}

int FindShortestKingRoute(const uint8_t* mask, int from, int to, uint8_t* path,
                          const TSeaSnakeTableEntry* steps)
{
    if (!IsSeaSnakeSquare(from) || !IsSeaSnakeSquare(to))
        return -1;
    // Breadth first: the first time the target is reached is by a shortest
    // walk; each square remembers the square it was reached from.
    int8_t previous[64];
    std::memset(previous, -1, sizeof previous);
    uint8_t queue[64];
    int head = 0, tail = 0;
    queue[tail++] = static_cast<uint8_t>(from);
    previous[from] = static_cast<int8_t>(from);
    while (head < tail && previous[to] < 0) {
        const int s = queue[head++];
        TSmallByteSet copy;
        const TSmallByteSet* allowed = steps ? LookUpSteps(*steps, s, copy) : nullptr;
        uint8_t neighbours[8];
        const int count = ListKingNeighbours(s, neighbours);
        for (int i = 0; i < count; ++i) {
            const int n = neighbours[i];
            if (mask[n] && previous[n] < 0 && (!allowed || allowed->Contains(static_cast<uint8_t>(n)))) {
                previous[n] = static_cast<int8_t>(s);
                queue[tail++] = static_cast<uint8_t>(n);
            }
        }
    }
    if (previous[to] < 0)
        return -1;
    int length = 0;
    for (int s = to; s != from; s = previous[s])
        ++length;
    for (int s = to, i = length; i >= 0; s = previous[s], --i)
        path[i] = static_cast<uint8_t>(s);
    return length;
}

int ProbeRouteTableUnderLock(const TChessboard& p, const TSeaSnakeTableEntry& table, int from, int to, uint8_t* path)
{
    if (StopAimedHere(p, 3))
        return -1;
    uint8_t mask[64];
    for (int s = 0; s < 64; ++s)
        mask[s] = table.m_Plane1[s] > 0 ? 1 : 0;
    return FindShortestKingRoute(mask, from, to, path, &table);
}

bool ListAdvancingBlackPawns(const TChessboard& p, int count, const uint8_t* walk, const int8_t* plane,
                             TSmallByteSet& pawns)
{
    pawns.Clear();
    for (int i = 0; i < count; ++i) {
        const int w = walk[i];
        if (!IsSeaSnakeSquare(w) || !plane[w])
            continue;
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = SquareFile(w) + df, r = SquareRank(w) + dr;
                if ((!df && !dr) || !IsOnBoard(f, r))
                    continue;
                const int x = MakeSquare(f, r);
                if ((p.m_Squares[x] & 0xDF) != BP || !plane[x])
                    continue;
                int below = x - 8;
                while (below >= 0 && (p.m_Squares[below] & 0xDF) == BP)
                    below -= 8;
                if (below >= 0 && (!p.m_Squares[below] || p.m_Squares[below] == WK))
                    pawns.Add(static_cast<uint8_t>(x));
            }
    }
    return pawns.m_nCount > 0;
}

uint8_t SeaSnakeDepthSearch(TChessboard& p, uint16_t depth, int b, const TSeaSnakeTableEntry* table,
                            const TSquareSet& visited, int avoid, uint8_t* firstStep)
{
    if (!table || !IsSeaSnakeSquare(b) || depth == 0)
        return NoSquare;
    if (StopAimedHere(p, 3))
        return NoSquare;
    const TSeaSnakeTableEntry& t = *table;
    TSmallByteSet copy;
    const TSmallByteSet* steps = LookUpSteps(t, b, copy);
    if (depth == 1) {
        const uint8_t found = PickTriangleSquare(t, b, avoid);
        if (found != NoSquare && firstStep)
            *firstStep = found;
        return found;
    }
    TSquareSet walked = visited;
    walked.Add(static_cast<uint8_t>(b));
    const bool blackPawn = (p.m_Squares[b] & 0xDF) == BP;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int hf = SquareFile(b) + df, hr = SquareRank(b) + dr;
            if ((!df && !dr) || !IsOnBoard(hf, hr))
                continue;
            const int h = MakeSquare(hf, hr);
            if (steps && !steps->Contains(static_cast<uint8_t>(h)))
                continue;
            const bool usable = t.m_Plane1[h] > 0 || (blackPawn && df && dr == -1 && t.m_Plane1[h] == -1);
            if (!usable || walked.Contains(static_cast<uint8_t>(h)))
                continue;
            const uint8_t found = SeaSnakeDepthSearch(p, static_cast<uint16_t>(depth - 1), h, table, walked, avoid, nullptr);
            if (found != NoSquare) {
                if (firstStep)
                    *firstStep = static_cast<uint8_t>(h);
                return found;
            }
        }
    return NoSquare;
}

int PickSeaSnakeMoves(TChessboard& p, const TSeaSnakeTableEntry* table, int checkSquare, bool* pawnOnRoute,
                      uint8_t* next)
{
    TSearchData* sd = SearchDataOf(p);
    if (!sd || !sd->m_bSearchData)
        return 0;
    TSeaSnakeRecord& snake = sd->m_SeaSnake;
    const uint8_t* record = snake.m_Record;
    const int c = record[SS_PENDULUM_1], a = record[SS_APPROACH];
    const int wk = p.WhiteKingSquare();
    const int plies = p.m_nMoves;
    const bool condition = PendulumSquareCondition(p, record, checkSquare);
    if (pawnOnRoute)
        *pawnOnRoute = false;
    if (condition && wk == a) {
        if (next)
            *next = static_cast<uint8_t>(c);
        return 0;
    }
    auto fallback = [&] {
        const int distance = IsSeaSnakeSquare(a) ? KingDistance(wk, a) : 0;
        return (static_cast<int>(condition) + distance + plies) & 1;
    };
    if (!table || !IsSeaSnakeSquare(a))
        return fallback();
    const TSeaSnakeTableEntry& t = *table;
    const int walkLength = std::min<int>(snake.m_WalkTable[SS_WALK_LENGTH], SS_WALK_LENGTH - SS_WALK_SQUARES);
    TSmallByteSet pawns;
    const bool advancing =
        ListAdvancingBlackPawns(p, walkLength, snake.m_WalkTable + SS_WALK_SQUARES, t.m_Plane1, pawns);
    for (int i = 0; i < walkLength && pawnOnRoute; ++i) {
        const int s = snake.m_WalkTable[SS_WALK_SQUARES + i];
        if (IsSeaSnakeSquare(s) && p.m_Squares[s] == WP)
            *pawnOnRoute = true;
    }
    int l = t.m_Plane2[wk], m = t.m_Plane3[wk];
    uint8_t path[65];
    if (l < 0 || m < 0) {
        const int length = ProbeRouteTableUnderLock(p, t, wk, a, path);
        if (length < 0)
            return fallback();
        l = length;
        m = length >= 1 ? path[1] : NoSquare;
        for (int i = 0; i <= length && pawnOnRoute; ++i)
            if (p.m_Squares[path[i]] == WP)
                *pawnOnRoute = true;
    }
    if (!IsSeaSnakeSquare(m))
        return fallback();
    if ((l - 1 + static_cast<int>(condition) + plies) % 2 == 0 && !advancing) {
        if (next)
            *next = static_cast<uint8_t>(m);
        return 0;
    }
    const int n = ProbeRouteTableUnderLock(p, t, wk, a, path);
    if (StopAimedHere(p, 2))
        return 0;
    bool usable = n >= 0;
    for (int i = 1; usable && i <= std::min(l, n) - 1; ++i)
        if (t.m_Plane1[path[i]] == 2)
            usable = false;
    if (advancing) {
        bool nearPawn = false;
        for (int i = 0; i < pawns.m_nCount; ++i)
            nearPawn = nearPawn || KingDistance(wk, pawns.m_Members[i]) <= 1;
        if (!(n > 0 && nearPawn)) {
            // Go for the first advancing pawn over the table's squares.
            if (next) {
                uint8_t mask[64], walk[65];
                for (int s = 0; s < 64; ++s)
                    mask[s] = t.m_Plane1[s] != 0;
                mask[pawns.m_Members[0]] = 1;
                if (FindShortestKingRoute(mask, wk, pawns.m_Members[0], walk, &t) >= 1)
                    *next = walk[1];
            }
            return 1;
        }
    }
    if (!usable) {
        if (next)
            *next = n >= 1 ? path[1] : NoSquare;
        return 0;
    }
    const int limit = std::min(plies / 2 + 1, 32);
    uint8_t step = NoSquare;
    TSquareSet none;
    none.Clear();
    for (int j = 1; j < limit; ++j) {
        uint8_t first = NoSquare;
        const uint8_t target = SeaSnakeDepthSearch(p, static_cast<uint16_t>(j), wk, table, none, a, &first);
        if (target == NoSquare)
            continue;
        step = first;
        if (n > 1 && first != path[1]) {
            TSquareSet fromKing;
            fromKing.Clear();
            fromKing.Add(static_cast<uint8_t>(wk));
            const uint8_t other = SeaSnakeDepthSearch(p, static_cast<uint16_t>(j), path[1], table, fromKing, a, nullptr);
            if (other != NoSquare && KingDistance(other, target) > 1)
                step = path[1];
        }
        break;
    }
    if (next)
        *next = step;
    return 1;
}

void CollectTracedDutyPieceSquares(const TChessboard& p, TSmallByteSet& squares)
{
    const TChessProblem* problem = p.m_pProblem;
    if (!problem)
        return;
    const bool afterFirst = !problem->m_sRootMoveFilter.empty();
    for (const auto& duty : problem->m_mGuardDuties) {
        if (!IsSeaSnakeSquare(duty.first))
            continue;
        const uint8_t now = afterFirst ? TraceSquareFromFirstMove(p, duty.first) : TraceSquareFromRoot(p, duty.first);
        if (now != NoSquare)
            squares.Add(now);
    }
}

bool IsMoveInRootMoveFilter(const TChessboard& p, const TMove& move)
{
    const TChessProblem* problem = p.m_pProblem;
    if (!problem || problem->m_sRootMoveFilter.empty())
        return true;
    TMove key = move;
    key.m_nPromotion = move.PromotionKind();
    return problem->m_sRootMoveFilter.count(key) != 0;
}

TChessboard* PassBlackOnCopy(TChessboard& position)
{
    const TSearchData* sd = SearchDataOf(position);
    if (position.m_nBlackKingChecker >= 0 || !sd || !sd->m_bSearchData || position.m_nMoves == 0)
        return nullptr;
    TChessboard* passed = CopyToNextPly(position);
    MakeBlackPassMove(*passed);
    return passed;
}
