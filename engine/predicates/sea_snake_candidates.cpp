#include "engine/predicates/sea_snake_candidates.h"

#include <cstdlib>
#include <cstring>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/validation.h"
#include "engine/forced_mate/rook_square_chains.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/blocked_black_figures.h"
#include "engine/predicates/king_zone_counts.h"
#include "engine/predicates/mating_captures.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/sea_snake_squares.h"
#include "engine/predicates/sea_snake_tests.h"
#include "engine/predicates/sea_snake_walks.h"
#include "engine/predicates/small_mate_probes.h"
#include "engine/predicates/square_cover_tests.h"
#include "engine/runtime/search_data.h"
#include "engine/search/mate_search.h"
#include "engine/threads/heuristics_code.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

void RemoveFromSet(TSmallByteSet& set, uint8_t value)
{
    int k = 0;
    for (int i = 0; i < set.m_nCount; ++i)
        if (set.m_Members[i] != value)
            set.m_Members[k++] = set.m_Members[i];
    set.m_nCount = static_cast<uint8_t>(k);
}

// Services the pendulum search leans on whose full forms belong to the
// figure analysis. These answers are the cautious ones: a figure counts as
// not tied, a pawn as getting through; each of them only makes the search
// give up more often.
bool IsFigureTiedForSeaSnake(TChessboard&, int) { return false; }
bool IsPawnWayHeldForSeaSnake(TChessboard&, int, uint8_t* out)
{
    *out = NoSquare;
    return false;
}

bool IsKnightBoxedIn(const TChessboard& p, int square, bool kingCounts)
{
    return IsBlackKnightBlocked(p, SquareFile(square), SquareRank(square), kingCounts);
}

// The white king steps out of the square's neighbourhood: true at once when
// it is two steps away or more; else it moves to the first empty neighbour
// more than one step from the square that Black does not attack.
bool StepWhiteKingAway(TChessboard& p, int square)
{
    const int wk = p.WhiteKingSquare();
    if (KingDistance(wk, square) >= 2)
        return true;
    p.m_Squares[wk] = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(wk) + df, r = SquareRank(wk) + dr;
            if ((!df && !dr) || !IsOnBoard(f, r) || p.m_Squares[MakeSquare(f, r)] ||
                KingDistance(MakeSquare(f, r), square) <= 1 || IsSquareAttackedByBlack(p, f, r))
                continue;
            p.m_Squares[MakeSquare(f, r)] = WK;
            p.m_nWhiteKingFile = static_cast<int8_t>(f);
            p.m_nWhiteKingRank = static_cast<int8_t>(r);
            return true;
        }
    p.m_Squares[wk] = WK;
    return false;
}

// The white king has an empty neighbour Black does not attack.
bool WhiteKingHasEscape(TChessboard& p)
{
    const int wk = p.WhiteKingSquare();
    p.m_Squares[wk] = 0;
    bool found = false;
    for (int df = -1; df <= 1 && !found; ++df)
        for (int dr = -1; dr <= 1 && !found; ++dr) {
            const int f = SquareFile(wk) + df, r = SquareRank(wk) + dr;
            found = (df || dr) && IsOnBoard(f, r) && !p.m_Squares[MakeSquare(f, r)] && !IsSquareAttackedByBlack(p, f, r);
        }
    p.m_Squares[wk] = WK;
    return found;
}

bool IsUserRecord(const TChessboard& p)
{
    const TSearchData* sd = SearchDataOf(p);
    return sd && sd->m_bSearchData && sd->m_SeaSnake.m_bUserRecord;
}

void ClearPendulum(TSeaSnakeRecord& record)
{
    record.m_Record[SS_PENDULUM_2] = NoSquare;
    record.m_Record[SS_PENDULUM_1] = NoSquare;
}

// The bishop tried on the square: White mates at once or wins there.
bool TrialMates(TChessboard& p, int bishop, int square, const TSeaSnakeCandidateSets& sets)
{
    const TChessboard saved = p;
    p.m_Squares[bishop] = 0;
    p.m_Squares[square] = BB;
    p.m_bTrackWhitePieces = 0;
    bool closed = false;
    if (ValidatePositionQuiet(p, false)) {
        const TChessboard* last = p.IsWhiteToMove() ? p.m_pParent : &p;
        const int wk = p.WhiteKingSquare();
        const bool kingJustMoved = last && last->m_LastMove.m_nTo == wk;
        if (!(kingJustMoved && IsSquareAttackedByBlack(p, SquareFile(wk), SquareRank(wk)))) {
            StepWhiteKingAway(p, square);
            if ((p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK)) {
                for (uint8_t blocked : p.m_BlockedSquares)
                    if (blocked == bishop) {
                        p.m_nHeuristics &= ~SH_DONTLETFIGUREUNBLOCK;
                        p.m_nHeurParams = ComputeHeuristicsCode(p);
                        break;
                    }
            }
            if (ValidatePositionQuiet(p, false) && p.m_nBlackKingChecker < 0 && p.IsWhiteToMove()) {
                uint8_t checkers[MAX_ATTACKERS];
                const int k = p.WhiteKingSquare();
                const int n = ListDirectBlackAttackers(p, SquareFile(k), SquareRank(k), checkers);
                if (n > 0 && !WhiteKingHasEscape(p))
                    p.m_nWhiteKingChecker = static_cast<int8_t>(n == 1 ? checkers[0] : 64);
                closed = ReplyMatesWithinThree(p);
                if (!closed && FindMatingWhiteCapture(p)) {
                    // A capture that wins: its capturer guards against the
                    // bishop's return when only the bishop on its own square
                    // reached the capture square.
                    closed = true;
                    const TMove m = SearchDataOf(p)->m_FirstMatingMove;
                    if (m.m_nTo != square && DoesPieceAttackSquare(saved, m.m_nTo, bishop) &&
                        !DoesPieceAttackSquare(p, m.m_nTo, square))
                        sets.m_pGuards->Add(m.m_nFrom);
                }
            }
        }
    }
    p = saved;
    return closed;
}

// A white rook or queen behind a white pawn below the square comes to the
// square (pawn and bishop gone) and mates: the square stays closed.
bool HeavyPieceMatesThrough(TChessboard& p, int bishop, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    if (r < 2 || p.m_Squares[square - 8] != WP)
        return false;
    int heavy = -1;
    for (int rank = r - 2; rank >= 0; --rank) {
        const uint8_t code = p.m_Squares[MakeSquare(f, rank)];
        if (!code)
            continue;
        if (code == WR || code == WQ)
            heavy = MakeSquare(f, rank);
        break;
    }
    if (heavy < 0)
        return false;
    const TChessboard saved = p;
    p.m_Squares[bishop] = 0;
    p.m_Squares[square - 8] = 0;
    p.m_Squares[square] = p.m_Squares[heavy];
    p.m_Squares[heavy] = 0;
    p.m_bTrackWhitePieces = 0;
    bool closed = false;
    const int wk = p.WhiteKingSquare();
    if (ValidatePositionQuiet(p, false) && !IsSquareAttackedByBlackIgnoringKing(p, SquareFile(wk), SquareRank(wk)) &&
        p.m_nBlackKingChecker < 0 && p.m_pSearchData) {
        if (p.IsWhiteToMove()) {
            TChessboard* passed = CopyToNextPly(p);
            passed->m_nMoves = static_cast<uint16_t>(p.m_nMoves - 1);
            passed->m_LastMove = MakeMove(wk, wk);
            passed->m_pParent = &p;
            closed = p.m_nMoves >= 2 && DoesEveryBlackReplyFailToEscape(*passed);
        } else {
            closed = DoesEveryBlackReplyFailToEscape(p);
        }
    }
    p = saved;
    return closed;
}

}  // namespace

bool IsPinnedByWhiteLinePiece(const TChessboard& p, int af, int ar, int df, int dr)
{
    const int a = MakeSquare(af, ar), d = MakeSquare(df, dr);
    const uint8_t pinner = p.m_Squares[d], man = p.m_Squares[a];
    const int fx = af - df, rx = ar - dr;
    const bool diagonal = fx && std::abs(fx) == std::abs(rx);
    const bool straight = (!fx) != (!rx);
    bool line = false;
    if (diagonal && IsWhiteBishopOrQueen(pinner) && !IsBlackBishopOrQueen(man)) {
        if ((man & 0xDF) == BP) {
            bool capture = false;
            for (int side : {-1, 1})
                capture = capture || (IsOnBoard(af + side, ar - 1) && IsWhitePiece(p.m_Squares[MakeSquare(af + side, ar - 1)]));
            if (ar == dr + 1 || (ar > 0 && p.m_Squares[a - 8] && !capture))
                return false;
        }
        line = true;
    } else if (straight && IsWhiteRookOrQueen(pinner) && !IsBlackRookOrQueen(man)) {
        if ((man & 0xDF) == BP && af == df) {
            bool capture = false;
            for (int side : {-1, 1})
                capture = capture || (IsOnBoard(af + side, ar - 1) && IsWhitePiece(p.m_Squares[MakeSquare(af + side, ar - 1)]));
            if (!capture)
                return false;
        }
        line = true;
    }
    if (!line)
        return false;
    const int sf = Sign(fx), sr = Sign(rx);
    for (int f = df + sf, r = dr + sr; f != af || r != ar; f += sf, r += sr)
        if (p.m_Squares[MakeSquare(f, r)])
            return false;
    for (int f = af + sf, r = ar + sr; IsOnBoard(f, r); f += sf, r += sr) {
        const uint8_t code = p.m_Squares[MakeSquare(f, r)];
        if (code)
            return code == BK;
    }
    return false;
}

bool IsWhiteLinePieceConfinedToLine(const TChessboard& p, int pf, int pr, int sf, int sr)
{
    const uint8_t code = p.m_Squares[MakeSquare(pf, pr)];
    auto closed = [&](int f, int r, bool offBoardClosed) {
        if (!IsOnBoard(f, r))
            return offBoardClosed;
        const uint8_t there = p.m_Squares[MakeSquare(f, r)];
        if (IsWhitePiece(there))
            return true;
        return IsBlackPiece(there) && IsSquareAttackedByBlack(p, f, r) && !IsPinnedByWhiteLinePiece(p, f, r, pf, pr);
    };
    if (code == WR) {
        if (pr == sr)
            return closed(pf, pr - 1, true) && closed(pf, pr + 1, true);
        if (pf == sf)
            return closed(pf - 1, pr, true) && closed(pf + 1, pr, true);
        return false;
    }
    if (code == WB) {
        const int dx = Sign(sf - pf), dy = Sign(sr - pr);
        if (!dx || !dy)
            return false;
        return closed(pf - dx, pr + dy, true) && closed(pf + dx, pr - dy, true);
    }
    return false;
}

bool HasSeveralFreeBlackGuards(const TChessboard& p, int f, int r, const TSmallByteSet& guards, TSmallByteSet& answers,
                               const TSquareSet& tied)
{
    uint8_t list[MAX_ATTACKERS];
    const int black = ListBlackAttackersOfSquare(p, f, r, list);
    if (black >= 2) {
        int free = 0;
        for (int i = 0; i < black; ++i) {
            const uint8_t s = list[i] & ATTACKER_SQUARE_MASK;
            free += !guards.Contains(s) && !tied.Contains(s);
        }
        if (free > 1)
            return true;
    }
    const int white = ListWhiteAttackersOfSquare(p, f, r, list);
    const int wk = p.WhiteKingSquare();
    for (int i = 0; i < white; ++i) {
        const uint8_t s = list[i] & ATTACKER_SQUARE_MASK;
        if (s == wk)
            continue;
        if (!guards.Contains(s) || IsWhiteLinePieceConfinedToLine(p, SquareFile(s), SquareRank(s), f, r)) {
            answers.Add(s);
            return false;
        }
    }
    return true;
}

uint8_t FindWhitePromotionPawnBesideBishop(const TChessboard& p, int q)
{
    if (!IsSeaSnakeSquare(q) || SquareRank(q) < 6)
        return 0;
    for (int w = MakeSquare(0, 6); w <= MakeSquare(7, 6); ++w) {
        if (p.m_Squares[w] != WP || SquareColour(w) == SquareColour(q) || KingDistance(w, q) > 1)
            continue;
        if (p.m_Squares[w + 8] && w + 8 != q)
            continue;
        bool blocked = false;
        for (int side : {-1, 1})
            blocked = blocked || (IsOnBoard(SquareFile(w) + side, 7) && IsBlackPiece(p.m_Squares[w + 8 + side]));
        if (!blocked)
            return static_cast<uint8_t>(w);
    }
    return 0;
}

bool IsBlackBishopPendulum(TChessboard& p, int bf, int br, TSmallByteSet& squares, const TSeaSnakeCandidateSets& sets)
{
    if (ReplyMatesWithinThree(p))
        return false;
    const int b = MakeSquare(bf, br);
    squares.Add(static_cast<uint8_t>(b));
    for (int df : {-1, 1})
        for (int dr : {-1, 1})
            for (int f = bf + df, r = br + dr; IsOnBoard(f, r); f += df, r += dr) {
                const int s = MakeSquare(f, r);
                const uint8_t there = p.m_Squares[s];
                if (IsBlackPiece(there))
                    break;
                if (!sets.m_pSkip->Contains(static_cast<uint8_t>(s)) &&
                    HasSeveralFreeBlackGuards(p, f, r, *sets.m_pGuards, *sets.m_pAnswers, *sets.m_pTied) &&
                    !TrialMates(p, b, s, sets) && !HeavyPieceMatesThrough(p, b, s)) {
                    squares.Add(static_cast<uint8_t>(s));
                    if (squares.m_nCount > 2)
                        return false;
                }
                if (IsWhitePiece(there))
                    break;
            }
    return true;
}

bool FindSeaSnakeCandidate(TChessboard& position, TSeaSnakeRecord& record, int depthLimit,
                           const TSeaSnakeCandidateSets& sets, bool afterPass)
{
    (void)depthLimit;
    (void)afterPass;
    const bool user = IsUserRecord(position);
    if (user) {
        // A record from outside is followed only once it is sound.
        record = SearchDataOf(position)->m_SeaSnake;
        ValidateSeaSnakeRecord(record);
    } else {
        std::memset(record.m_Record, 0, sizeof record.m_Record);
        for (int i : {SS_PENDULUM_2, SS_PENDULUM_1, SS_APPROACH, SS_TURN_BACK, SS_PIECE, SS_PAWN_RUN_SQUARE})
            record.m_Record[i] = NoSquare;
    }
    if (!position.IsWhiteToMove()) {
        TChessboard* passed = PassBlackOnCopy(position);
        if (!passed) {
            ClearPendulum(record);
            return false;
        }
        return FindSeaSnakeCandidate(*passed, record, depthLimit, sets, true);
    }
    TChessboard& p = position;
    if (!user && HasBlackKingFlightSquare(p) && !HasTwoWhitePawnsBelowBlackKing(p)) {
        ClearPendulum(record);
        return false;
    }
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if ((code == BB || code == BR || code == BQ || code == BN) && IsFigureTiedForSeaSnake(p, s))
            sets.m_pTied->Add(static_cast<uint8_t>(s));
    }
    auto markFree = [&](int s) { sets.m_pFreeFigures->Add(static_cast<uint8_t>(s)); };
    auto giveUp = [&] {
        ClearPendulum(record);
        SearchDataOf(p)->m_SeaSnake.m_Sets[SS_SET_FREE_FIGURE] = *sets.m_pFreeFigures;
        return false;
    };
    const int userTwo = record.m_Record[SS_PENDULUM_2], userOne = record.m_Record[SS_PENDULUM_1];
    int chosen = -1;
    TSmallByteSet pawnRuns;
    pawnRuns.Clear();
    const int wk = p.WhiteKingSquare();
    for (int pass = 0; pass < 2; ++pass)
        for (int s = 0; s < 64; ++s) {
            const uint8_t code = p.m_Squares[s];
            if (!IsBlackPiece(code) || code == BK || (code == BB) != (pass == 1) ||
                sets.m_pTied->Contains(static_cast<uint8_t>(s)))
                continue;
            const int f = SquareFile(s), r = SquareRank(s);
            TSmallByteSet list;
            list.Clear();
            int shuttle = 1;
            const bool tied = IsFigureTiedForSeaSnake(p, s);
            if ((code & 0xDF) == BP) {
                uint8_t out;
                if (IsPawnWayHeldForSeaSnake(p, s, &out))
                    continue;
                if (user) {
                    markFree(s);
                    continue;
                }
                uint8_t defenders[MAX_ATTACKERS];
                const int n = ListDirectUnpinnedBlackAttackersExceptKing(p, f, r, defenders);
                bool guarded = n > 0;
                for (int i = 0; i < n; ++i)
                    guarded = guarded && sets.m_pGuards->Contains(defenders[i] & ATTACKER_SQUARE_MASK);
                if (r >= SquareRank(wk) && std::abs(f - SquareFile(wk)) <= 1 && guarded)
                    continue;
                const int first = MakeSquare(f, 0);
                bool runs = !p.m_Squares[first];
                for (int rank = r - 1; rank > 0 && runs; --rank) {
                    const uint8_t there = p.m_Squares[MakeSquare(f, rank)];
                    runs = !there || (there & 0xDF) == BP;
                }
                if (!runs || IsSquareAttackedByBlack(p, f, 0) || !IsSquareAttackedByWhiteEx(p, f, 0))
                    return giveUp();
                pawnRuns.Add(static_cast<uint8_t>(s));
                continue;
            }
            if (code == BN) {
                static const int jumps[8][2] = {{-2, -1}, {-1, -2}, {1, -2}, {2, -1}, {-2, 1}, {-1, 2}, {1, 2}, {2, 1}};
                int target = -1;
                for (int t = 0; t < 64 && target < 0; ++t)
                    for (const auto& j : jumps)
                        if (MakeSquare(f + j[0], r + j[1]) == t && IsOnBoard(f + j[0], r + j[1]) &&
                            !IsBlackPiece(p.m_Squares[t]) && !CanWhitePawnCaptureOn(p, SquareFile(t), SquareRank(t)))
                            target = t;
                if (target >= 0 && !tied) {
                    if (!user)
                        return giveUp();
                    markFree(s);
                }
                if (!IsKnightBoxedIn(p, s, true))
                    markFree(s);
                continue;
            }
            bool free = false;
            if (code == BB) {
                const bool pendulum = IsBlackBishopPendulum(p, f, r, list, sets);
                if ((!pendulum || list.m_nCount > 2) && !tied) {
                    if (user) {
                        markFree(s);
                    } else {
                        const uint8_t w = FindWhitePromotionPawnBesideBishop(p, s);
                        if (!w)
                            return giveUp();
                        const int promotion = w + 8;
                        TSmallByteSet kept;
                        kept.Clear();
                        for (int i = 0; i < list.m_nCount; ++i) {
                            const int x = list.m_Members[i];
                            const int dx = std::abs(SquareFile(x) - SquareFile(promotion)),
                                      dy = std::abs(SquareRank(x) - SquareRank(promotion));
                            if (x == promotion || dx == dy)
                                kept.Add(static_cast<uint8_t>(x));
                        }
                        list = kept;
                    }
                }
                if (list.m_nCount == 1 && KingDistance(wk, s) > 1 && !sets.m_pGuards->Contains(static_cast<uint8_t>(wk))) {
                    sets.m_pGuards->Add(static_cast<uint8_t>(wk));
                    IsBlackBishopPendulum(p, f, r, list, sets);
                    RemoveFromSet(*sets.m_pGuards, static_cast<uint8_t>(wk));
                }
            } else if (code == BR) {
                // Confined to a chain of safe squares, or shuttling on one line.
                const int u = TestBlackRookShuttle(p, f, r, list, *sets.m_pGuards, *sets.m_pAnswers, *sets.m_pTied);
                free = u == 0;
                shuttle = u == 2 ? 2 : 1;
                free = free || list.m_nCount > shuttle + 1;
                if (free && !tied) {
                    if (!user)
                        return giveUp();
                    markFree(s);
                }
                if (list.m_nCount == 1 && KingDistance(wk, s) > 1 && !sets.m_pGuards->Contains(static_cast<uint8_t>(wk))) {
                    sets.m_pGuards->Add(static_cast<uint8_t>(wk));
                    TestBlackRookShuttle(p, f, r, list, *sets.m_pGuards, *sets.m_pAnswers, *sets.m_pTied);
                    RemoveFromSet(*sets.m_pGuards, static_cast<uint8_t>(wk));
                }
            } else {   // queen
                list.Add(static_cast<uint8_t>(s));
                const TSmallByteSet savedGuards = *sets.m_pGuards;
                for (int df = -1; df <= 1 && !free; ++df)
                    for (int dr = -1; dr <= 1 && !free; ++dr) {
                        const int nf = f + df, nr = r + dr;
                        if ((!df && !dr) || !IsOnBoard(nf, nr) || IsBlackPiece(p.m_Squares[MakeSquare(nf, nr)]))
                            continue;
                        if (!IsBlackQueenBlocked(p, f, r, list, *sets.m_pGuards)) {
                            *sets.m_pGuards = savedGuards;
                            free = true;
                        }
                    }
                free = free || list.m_nCount >= 3;
                if (free && !tied) {
                    if (!user)
                        return giveUp();
                    markFree(s);
                }
            }
            if (list.m_nCount == 2 && tied)
                list.m_nCount = 1;
            if (list.m_nCount == 1 && HasBlackFigureFirstStep(p, s))
                markFree(s);
            // The pendulum choice.
            if (list.m_nCount <= 1)
                continue;
            const bool shuttles = code == BR && shuttle == 2;
            if (list.m_nCount >= 3 && !shuttles) {
                if (!user)
                    return giveUp();
                markFree(s);
                continue;
            }
            if (user) {
                if (s != userTwo && s != userOne)
                    markFree(s);
                continue;
            }
            if (chosen >= 0)
                return giveUp();
            chosen = s;
            record.m_Record[SS_PENDULUM_2] = static_cast<uint8_t>(s);
            record.m_Record[SS_PENDULUM_1] = list.m_Members[1] == s ? list.m_Members[0] : list.m_Members[1];
        }
    if (!user && chosen < 0)
        return giveUp();
    const int two = record.m_Record[SS_PENDULUM_2], one = record.m_Record[SS_PENDULUM_1];
    if (!IsSeaSnakeSquare(two) || !IsSeaSnakeSquare(one))
        return giveUp();
    // A defender of the pendulum that is freed once the pendulum steps to
    // its other square spoils the set-up.
    uint8_t defenders[MAX_ATTACKERS];
    const int n = ListDirectUnpinnedBlackAttackersExceptKing(p, SquareFile(two), SquareRank(two), defenders);
    for (int i = 0; i < n; ++i) {
        const int d = defenders[i] & ATTACKER_SQUARE_MASK;
        const uint8_t code = p.m_Squares[d];
        if ((code != BB && code != BR && code != BQ && code != BN) || p.m_Squares[one])
            continue;
        const TChessboard saved = p;
        p.m_Squares[one] = p.m_Squares[two];
        p.m_Squares[two] = 0;
        p.m_bTrackWhitePieces = 0;
        const bool spoils = ValidatePositionQuiet(p, false) && p.m_nBlackKingChecker < 0 && p.m_nWhiteKingChecker < 0 &&
                            !IsFigureTiedForSeaSnake(p, d);
        p = saved;
        if (spoils)
            return giveUp();
    }
    if (pawnRuns.m_nCount) {
        uint8_t out = NoSquare;
        for (int i = 0; i < pawnRuns.m_nCount; ++i)
            if (!IsPawnWayHeldForSeaSnake(p, pawnRuns.m_Members[i], &out))
                return giveUp();
        record.m_Record[SS_PAWN_RUN] = 1;
        record.m_Record[SS_PAWN_RUN_SQUARE] = out;
        if (IsSeaSnakeSquare(out))
            record.m_Record[SS_PAWN_RUN_PIECE] = p.m_Squares[out];
    }
    record.m_Record[SS_PIECE] = p.m_Squares[two];
    SearchDataOf(p)->m_SeaSnake.m_Sets[SS_SET_FREE_FIGURE] = *sets.m_pFreeFigures;
    return true;
}
