#include "engine/predicates/candidate_risk.h"

#include <cstdlib>
#include <cstring>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/material_predicates.h"
#include "board/move_makers.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/black_mobility.h"
#include "engine/predicates/candidate_services.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/king_probes.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/material_risk.h"
#include "engine/predicates/promotion_race.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"

namespace {

bool IsBlackFigure(uint8_t code) { return IsBlackPiece(code) && PieceKind(code) != KIND_KING && PieceKind(code) != KIND_PAWN; }

bool IsAttackedByWhite(const TChessboard& p, int square)
{
    return IsSquareAttackedByWhiteEx(p, SquareFile(square), SquareRank(square));
}

// The black figures (not king or pawn) in the 7 x 7 square round the king.
int CountBlackFiguresAroundKing(const TChessboard& p)
{
    int count = 0;
    for (int f = p.m_nBlackKingFile - 3; f <= p.m_nBlackKingFile + 3; ++f)
        for (int r = p.m_nBlackKingRank - 3; r <= p.m_nBlackKingRank + 3; ++r)
            count += IsOnBoard(f, r) && IsBlackFigure(p.m_Squares[MakeSquare(f, r)]);
    return count;
}

// More than one black figure can move.
bool CanSeveralBlackFiguresMove(const TChessboard& p)
{
    int mobile = 0;
    for (int s = 0; s < 64 && mobile < 2; ++s)
        mobile += IsBlackFigure(p.m_Squares[s]) && CanBlackPieceMove(p, SquareFile(s), SquareRank(s));
    return mobile > 1;
}

// White attacks in the position a square next to the black king that holds
// no black piece.
bool DoesWhiteHoldFreeKingSquare(const TChessboard& p)
{
    for (int f = p.m_nBlackKingFile - 1; f <= p.m_nBlackKingFile + 1; ++f)
        for (int r = p.m_nBlackKingRank - 1; r <= p.m_nBlackKingRank + 1; ++r)
            if (IsOnBoard(f, r) && !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]) && IsSquareAttackedByWhiteEx(p, f, r))
                return true;
    return false;
}

// A white piece taken by a black pawn on the second rank is only an
// apparent loss when the pawn beside it is caught in turn.
bool PawnTrapTest(TChessboard& before, int target)
{
    const int file = SquareFile(target);
    if (SquareRank(target) != 1 || FindTrappedWhitePieceInZone(before, file, 1))
        return false;
    int pawnFile = -1;
    if (file > 0 && (before.m_Squares[MakeSquare(file - 1, 2)] & 0xDF) == BP)
        pawnFile = file - 1;
    else if (file < 7 && (before.m_Squares[MakeSquare(file + 1, 2)] & 0xDF) == BP)
        pawnFile = file + 1;
    return pawnFile >= 0 && FindTrappedWhitePieceInZone(before, pawnFile, 2);
}

void Compensate(TCandidateProbeInfo& record)
{
    record.m_bMaterialAtRisk = 0;
    record.m_nSecondRiskFlag = 1;
}

// Far from the black king: a single black taker that White's move drew onto
// a square near the king, or a promotion that pulls a guard from the king.
void JudgeFarCandidate(TChessboard& before, TCandidateProbeInfo& record, TChessboard& after, int target)
{
    const int king = before.BlackKingSquare();
    uint8_t attackers[MAX_ATTACKERS];
    const int n = ListBlackAttackersOfSquare(after, SquareFile(target), SquareRank(target), attackers);
    if (n == 1) {
        const int taker = attackers[0] & ATTACKER_SQUARE_MASK;
        const bool drawn = !IsAttackedByWhite(before, taker) && IsAttackedByWhite(after, taker);
        if (drawn && KingDistance(taker, king) <= 3 && WhiteMaterialWeight(before) >= 20 && BlackMaterialWeight(before) >= 20 &&
            before.BlackPieceCount() > 0 && CountBlackFiguresAroundKing(before) == 1)
            record.m_nSecondRiskFlag = 1;
        if (!record.m_nSecondRiskFlag && drawn) {
            const int rating = RateBlackCaptureOnCandidateSquare(after, target, taker);
            if (rating == 2)
                record.m_bMaterialAtRisk = 0;
            else if (rating == 1)
                record.m_nSecondRiskFlag = 1;
        }
        return;
    }
    if (n < 2 || record.m_Move.PromotionKind() != KIND_QUEEN)
        return;
    int direct = -1, directCount = 0;
    for (int i = 0; i < n; ++i)
        if (attackers[i] < 64) {
            direct = attackers[i];
            ++directCount;
        }
    auto manhattan = [&](int s) {
        return std::abs(SquareFile(s) - SquareFile(king)) + std::abs(SquareRank(s) - SquareRank(king));
    };
    if (directCount == 1 && direct != king && manhattan(direct) < manhattan(target))
        record.m_nSecondRiskFlag = 1;
}

// Next to the black king, after a capture: the three tests in the order the
// king zone asks for.
void JudgeCloseCandidate(TChessboard& before, TCandidateProbeInfo& record, TChessboard& after, int target, int c)
{
    auto discovered = [&] { return !record.m_nNodeFlag && DoesEveryBlackCaptureAllowDiscoveredCheck(after, c); };
    auto binding = [&] { return record.m_bMaterialAtRisk && IsBlackCaptureMetByBindingRecapture(after, c); };
    const uint8_t mover = before.m_Squares[record.m_Move.m_nFrom];
    const bool queenAndPieces = before.m_nWhiteQueens > 0 && !(mover == WQ && before.m_nWhiteQueens == 1) &&
                                before.WhitePieceCount() >= 4;
    if (!queenAndPieces) {
        if (binding())
            Compensate(record);
        return;
    }
    if (DoesWhiteHoldFreeKingSquare(before)) {
        if (!record.m_nNodeFlag && KingDistance(target, before.BlackKingSquare()) == 1 && !record.m_Move.IsPass() &&
            CollectWhiteGuardsOfBlackKingZone(after, nullptr) >= 5 && discovered())
            Compensate(record);
    } else if (PawnTrapTest(before, target) || discovered()) {
        Compensate(record);
    }
    if (binding())
        Compensate(record);
}

// Two to four squares from a king on the eighth rank: a black pawn's capture
// opens the seventh rank to a White rook or queen below it.
void JudgeMiddleCandidate(TChessboard& before, TCandidateProbeInfo& record, TChessboard& after, int target)
{
    const int kingFile = before.m_nBlackKingFile;
    if (before.m_nBlackKingRank != 7 || SquareRank(target) >= 6 || before.m_nWhiteRooks == 0 ||
        before.WhitePieceCount() < 3 || after.m_nBlackPawns == 0)
        return;
    // 1. A black pawn takes on the square from above, the lower file first.
    const int file = SquareFile(target);
    int x = -1;
    for (int side = -1; side <= 1 && x < 0; side += 2) {
        const int from = target + 8 + side;
        if (file + side >= 0 && file + side <= 7 && (after.m_Squares[from] & 0xDF) == BP &&
            IsBlackMoveSafeFromPin(after, from, target))
            x = from;
    }
    if (x < 0)
        return;
    if (file > 0 && (after.m_Squares[target + 7] & 0xDF) == BP)
        x = target + 7;
    // 2. The first man below it on its file is a White rook or queen.
    int y = x - 8;
    while (y >= 0 && !before.m_Squares[y])
        y -= 8;
    if (y < 0 || !IsWhiteRookOrQueen(before.m_Squares[y]) || SquareFile(y) == kingFile)
        return;
    // 3. The seventh rank open from its file to the king's.
    const int yFile = SquareFile(y);
    for (int f = std::min(yFile, kingFile) + 1; f < std::max(yFile, kingFile); ++f)
        if (before.m_Squares[MakeSquare(f, 6)])
            return;
    if (IsSquareAttackedByBlack(after, yFile, 6))
        return;
    uint8_t taker;
    if (FindUnpinnedBlackAttacker(after, SquareFile(target), SquareRank(target), &taker))
        Compensate(record);
}

}  // namespace

void EvaluateWhiteCandidateRisk(TChessboard& before, TCandidateProbeInfo& record, TChessboard& after)
{
    const int target = record.m_Move.m_nTo;
    // 1. The material at risk and the square where it stands.
    const int risk = EstimateWhiteMaterialAtRisk(after, false);
    record.m_bMaterialAtRisk = risk > 1;
    int c = target;
    if (risk > 1 && after.m_pSearchData && after.m_pSearchData->m_bSearchData &&
        SearchDataOf(after)->m_nHangingHeavyPieceSquare != NoSquare)
        c = SearchDataOf(after)->m_nHangingHeavyPieceSquare;
    // 2. By the distance to the black king.
    const int d = KingDistance(target, before.BlackKingSquare());
    if (d > 4) {
        JudgeFarCandidate(before, record, after, target);
        return;
    }
    if (!record.m_bMaterialAtRisk)
        return;
    if (d <= 2) {
        if (IsBlackPiece(before.m_Squares[target]))
            JudgeCloseCandidate(before, record, after, target, c);
        return;
    }
    JudgeMiddleCandidate(before, record, after, target);
}

int RateBlackCaptureOnCandidateSquare(TChessboard& after, int target, int attacker)
{
    // 1. The capture on the next slot.
    const bool promotes = (after.m_Squares[attacker] & 0xDF) == BP && SquareRank(target) == 0;
    TMove capture = MakeMove(attacker, target, promotes ? KIND_QUEEN : 0);
    TChessboard* next = CopyToNextPly(after);
    const uint8_t made = MakeBlackMove(*next, &capture, 0);
    if (made == MOVE_REFUSED)
        return 2;
    if (made == MOVE_NO_MATE_LEFT)
        return 0;
    // 2. White mates at once, or would but for the check.
    if (HasWhiteMateInOne(*next))
        return 2;
    if (next->m_nWhiteKingChecker < 0)
        return 0;
    next->m_nWhiteKingChecker = -1;
    if (!HasWhiteMateInOne(*next))
        return 0;
    // 3. A black line piece behind a White piece on a line from the king.
    static constexpr int Steps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (const auto& step : Steps) {
        const bool diagonal = step[0] && step[1];
        bool behind = false;
        for (int f = next->m_nWhiteKingFile + step[0], r = next->m_nWhiteKingRank + step[1]; IsOnBoard(f, r);
             f += step[0], r += step[1]) {
            const uint8_t code = next->m_Squares[MakeSquare(f, r)];
            if (behind && IsBlackPiece(code) && (code & (diagonal ? KIND_BISHOP : KIND_ROOK)) &&
                PieceKind(code) != KIND_KNIGHT)
                return 1;
            behind = behind || IsWhitePiece(code);
        }
    }
    return 0;
}

namespace {

// Every Black move onto the square, made on the next slot, is refused or
// passes the test; a move after which White can no longer mate fails.
template <class Test>
bool EveryBlackMoveOntoSquarePasses(TChessboard& after, int square, Test test)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateBlackMovesOntoSquare(after, square, moves);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(after);
        const uint8_t made = MakeBlackMove(*next, &moves[i], 0);
        if (made == MOVE_NO_MATE_LEFT || (made != MOVE_REFUSED && !test(*next)))
            return false;
    }
    return true;
}

}  // namespace

bool DoesEveryBlackCaptureAllowDiscoveredCheck(TChessboard& after, int square)
{
    return EveryBlackMoveOntoSquarePasses(
        after, square, [](TChessboard& next) { return FindWhiteKingMoveDiscoveringCheck(next, NoSquare, 0); });
}

namespace {

// White's recapture on the square keeps Black bound.
bool IsBindingRecapture(TChessboard& p, int square)
{
    if (p.m_nWhiteQueens + p.m_nWhiteRooks == 0 || p.WhitePieceCount() < 4)
        return false;
    const int f = SquareFile(square), r = SquareRank(square);
    const int checker = p.m_nBlackKingChecker;
    const bool nextToKing = KingDistance(square, p.BlackKingSquare()) == 1;
    if (checker < 0 || checker == square) {
        uint8_t taker;
        if ((nextToKing && !IsSquareAttackedByWhiteEx(p, f, r)) || FindUnpinnedBlackAttackerExceptKing(p, f, r, &taker))
            return false;
    } else if (nextToKing) {
        const int king = p.BlackKingSquare();
        p.m_Squares[king] = 0;
        const bool held = IsSquareAttackedByWhite(p, f, r);
        p.m_Squares[king] = BK;
        if (!held)
            return false;
    }
    if (CountWhitePiecesAttackingKingZone(p) < 3)
        return false;
    for (int s = 0; s < 64; ++s)
        if (IsBlackFigure(p.m_Squares[s]) && CanBlackPieceMove(p, SquareFile(s), SquareRank(s)))
            return false;
    return true;
}

}  // namespace

bool IsBlackCaptureMetByBindingRecapture(TChessboard& after, int square)
{
    // 1. Enough White pieces left once the one on the square is gone.
    const uint8_t code = after.m_Squares[square];
    const int eighth = SquareRank(square) == 7;
    if (after.WhitePieceCount() - (code >= 0x44) + eighth < 4)
        return false;
    if (after.m_nWhiteQueens + after.m_nWhiteRooks - (code >= 0x48) + eighth == 0)
        return false;
    // 2. At most one black figure can move.
    if (CanSeveralBlackFiguresMove(after))
        return false;
    // 3. Every Black move onto the square has a binding answer there.
    return EveryBlackMoveOntoSquarePasses(after, square, [square](TChessboard& next) {
        TMove answers[MAX_MOVES];
        const int m = GenerateWhiteMovesToSquare(next, square, answers);
        for (int j = 0; j < m; ++j) {
            TChessboard* reply = CopyToNextPly(next);
            if (MakeWhiteMove(*reply, &answers[j]) != MOVE_REFUSED && IsBindingRecapture(*reply, square))
                return true;
        }
        return false;
    });
}

bool CheckBlockedFiguresAfterWhiteReply(TChessboard& s)
{
    // 1. Only with blocked figures kept, and with two moves behind.
    if (!(s.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK))
        return false;
    const TChessboard* a = s.m_pParent;
    const TChessboard* g = a ? a->m_pParent : nullptr;
    if (!g)
        return false;
    // 2. White's move was quiet, Black did not answer on its square, and
    // White has no sharper play.
    const TMove& white = a->m_LastMove;
    if ((!white.IsPass() && g->m_Squares[white.m_nTo]) || s.m_LastMove.m_nTo == white.m_nTo ||
        FindWhiteMoveHittingKingAndRook(s, NoSquare, 0) || HasForcingWhiteMoveWithSafePiece(s))
        return false;
    // 3. Whatever White can win now it could win before, on the same square.
    TChessboard earlier;
    std::memcpy(static_cast<void*>(&earlier), g, sizeof earlier);
    for (int q = 0; q < 64; ++q) {
        const uint8_t code = s.m_Squares[q];
        if (!IsBlackPiece(code) || code == BK || !CanWhiteWinPieceOn(s, SquareFile(q), SquareRank(q)))
            continue;
        if (earlier.m_Squares[q] != code || !CanWhiteWinPieceOn(earlier, SquareFile(q), SquareRank(q)))
            return false;
    }
    // 4. The square White left, under a black pawn that cannot take there.
    const int from = white.m_nFrom;
    return SquareRank(from) < 6 && (s.m_Squares[from + 8] & 0xDF) == BP &&
           !CanBlackCaptureOnWithSquareVacated(s, SquareFile(from), SquareRank(from), s.m_LastMove.m_nTo) &&
           IsBlockedBlackFigureFreed(s, from + 8, from);
}
