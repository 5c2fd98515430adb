#include "engine/white/black_pawn_race.h"

#include <cstring>
#include <optional>

#include "board/attacks.h"
#include "board/material_predicates.h"
#include "board/pins.h"
#include "engine/forced_mate/sea_snake_probes.h"
#include "engine/forced_mate/trapped_pieces.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/square_pair_services.h"
#include "engine/runtime/search_data.h"
#include "engine/white/pawn_promotion_tests.h"
#include "engine/white/black_piece_moves_near_king.h"
#include "engine/white/pending_services.h"
#include "engine/white/position_snapshot.h"

namespace {

bool IsBlackPawn(uint8_t code) { return (code & 0xDF) == BP; }

uint8_t JudgeKingDistance(TChessboard& p, const TSmallByteSet& list, uint8_t* way)
{
    // 1. A lone white figure is taken off for the count.
    int figure = -1;
    if (p.WhitePieceCount() == 1)
        for (int s = 0; s < 64 && figure < 0; ++s)
            if (IsWhitePiece(p.m_Squares[s]) && PieceKind(p.m_Squares[s]) != KIND_KING
                && PieceKind(p.m_Squares[s]) != KIND_PAWN)
                figure = s;
    std::optional<TScopedLift> lift;
    if (figure >= 0)
        lift.emplace(p, figure);
    // 2. Only for a bare black army against at most that figure.
    if (p.BlackPieceCount() != 0 || p.WhitePieceCount() > 1)
        return 0;
    if (list.m_nCount == 0)
        return 1;
    // 4. The black king's way to each listed pawn.
    int sum = 0, count = 0, longest = 0;
    for (int i = 0; i < list.m_nCount; ++i) {
        const int s = list.m_Members[i];
        if (s >= 64 || !IsBlackPawn(p.m_Squares[s]))
            continue;
        const uint8_t d = RunBoardScan(p, p.BlackKingSquare(), s, way);
        if (d == 255)
            return 1;
        sum += d;
        ++count;
        if (d > longest)
            longest = d;
    }
    // 5. Far by the mean way, or nearly so with one pawn far off.
    if (count == 0)
        return 1;
    const int mean = sum / count;
    return mean > 5 || (mean > 4 && longest > 7) ? 255 : 0;
}

}  // namespace

bool IsBlackPawnConeFreeOfWhiteGuards(TChessboard& p, int file, int rank)
{
    // On the first rank only the white king's reach counts; higher up a
    // white king or pawn in the cone, or a figure on the way (or bearing on
    // it) that cannot get out, stops the pawn for good.
    return IsFileZoneBelowFree(p, file, rank, false);
}

int CountMobileBlackPawnsOnSecondRank(const TChessboard& p)
{
    int count = 0;
    for (int f = 0; f < 8; ++f) {
        const uint8_t code = p.m_Squares[MakeSquare(f, 1)];
        if (!IsBlackPawn(code))
            continue;
        const bool step = code == BP && p.m_Squares[MakeSquare(f, 0)] == 0;
        const bool left = f > 0 && IsWhitePiece(p.m_Squares[MakeSquare(f - 1, 0)]);
        const bool right = f < 7 && IsWhitePiece(p.m_Squares[MakeSquare(f + 1, 0)]);
        count += step || left || right;
    }
    return count;
}

bool CanSomeBlackPawnMove(TChessboard& p)
{
    for (int s = 8; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPawn(code))
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        // 1. A step onto a square White does not take, or that Black covers.
        if (code == BP && p.m_Squares[s - 8] == 0 && IsBlackMoveSafeFromPin(p, s, s - 8)) {
            TScopedLift lift(p, s);
            if (!IsSquareAttackedByWhite(p, f, r - 1) || IsSquareAttackedByBlack(p, f, r - 1))
                return true;
        }
        // 2. and 3. A capture, lower left then lower right.
        if (f > 0 && IsWhitePiece(p.m_Squares[s - 9]) && IsBlackMoveSafeFromPin(p, s, s - 9))
            return true;
        if (f < 7 && IsWhitePiece(p.m_Squares[s - 7]) && IsBlackMoveSafeFromPin(p, s, s - 7))
            return true;
    }
    return false;
}

int FindNearestUnprotectedBlackPawn(TChessboard& p, TSquareSet& set, uint8_t* keyOut)
{
    int best = 127;
    const int whiteKing = p.WhiteKingSquare(), blackKing = p.BlackKingSquare();
    for (int s = 8; s < 64; ++s) {
        if (!IsBlackPawn(p.m_Squares[s]))
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        if (r < 6) {
            bool guarded = false;
            for (int side = -1; side <= 1 && !guarded; side += 2) {
                const int from = MakeSquare(f + side, r + 1);
                guarded = f + side >= 0 && f + side < 8 && IsBlackPawn(p.m_Squares[from])
                          && IsBlackMoveSafeFromPin(p, from, s);
            }
            if (guarded)
                continue;
        }
        if (KingDistance(s, blackKing) <= 1)
            continue;
        set.Add(static_cast<uint8_t>(s));
        const int key = DistanceKey(s, whiteKing);
        if (key < best) {
            best = key;
            if (keyOut)
                *keyOut = static_cast<uint8_t>(DistanceKey(s, blackKing));
        }
    }
    return best;
}

uint8_t IsBlackKingFarFromListedPawns(TChessboard& p, const TSmallByteSet& list)
{
    return JudgeKingDistance(p, list, nullptr);
}

uint8_t MeasureBlackKingDistanceToListedPawns(TChessboard& p, const TSmallByteSet& list, uint8_t* way)
{
    return JudgeKingDistance(p, list, way);
}

bool TestWhiteKingApproachSquares(TChessboard& p, const TSmallByteSet& list, const uint8_t* pair)
{
    const int b0 = pair[0], c = pair[1];
    const int whiteKing = p.WhiteKingSquare();
    if (KingDistance(whiteKing, c) != 2)
        return false;
    int common[8];
    const int n = ListCommonNeighbourSquares(whiteKing, c, common);
    for (int i = 0; i < n; ++i) {
        const int m = common[i];
        if (IsSquareAttackedByBlack(p, SquareFile(m), SquareRank(m)))
            continue;
        uint8_t answer;
        {
            // The black king on b0 and the white king on m, for one look.
            TPositionSnapshot snapshot(p);
            p.m_Squares[p.BlackKingSquare()] = 0;
            PutPiece(p, b0, BK);
            p.m_Squares[whiteKing] = 0;
            LowerPieceCount(p, p.m_Squares[m], m);
            PutPiece(p, m, WK);
            answer = IsBlackKingFarFromListedPawns(p, list);
        }
        if (answer != 0)
            return true;
    }
    return false;
}

bool TestBlackPawnsAroundBlackKing(TChessboard& p)
{
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if (!IsOnBoard(f, r) || !IsBlackPawn(p.m_Squares[MakeSquare(f, r)]))
                continue;
            if (TestBlackPieceMovesNearKing(p, MakeSquare(f, r)))
                return true;
        }
    return false;
}

bool CanWhiteKingStepInPawnRace(TChessboard& position, int file, int rank, const uint8_t* reference,
                                uint8_t* /*work*/)
{
    // 1. With White to move, the race is judged after a White pass.
    TChessboard* q = &position;
    if (position.IsWhiteToMove()) {
        q = &PassOnNextPly(position);
        q->m_nWhiteKingChecker = -1;
    }
    TChessboard& p = *q;
    // 2. Another man on the square: only the one the reference names.
    const int target = MakeSquare(file, rank);
    const uint8_t code = p.m_Squares[target];
    if (code != 0 && code != WK && !IsBlackPawn(code) && !(reference[1] == target && reference[4] == code))
        return false;
    // 3. A square Black attacks is closed to the king.
    {
        TScopedLift king(p, p.WhiteKingSquare());
        if (IsSquareAttackedByBlack(p, file, rank))
            return false;
    }
    // 4. The race itself, the reference read as the record it starts
    // (first, second, target, result square and the piece's code).
    TSeaSnakeRecord record;
    record.Clear();
    std::memcpy(record.m_Record, reference, SS_PIECE + 1);
    TSmallByteSet route;
    route.Clear();
    return ProbeBlackPawnRun(p, file, rank, record, route);
}
