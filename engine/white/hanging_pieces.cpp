#include "engine/white/hanging_pieces.h"

#include <optional>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/move_makers.h"
#include "engine/forced_mate/pass_probes.h"
#include "engine/forced_mate/square_capturers.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/promotion_race.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/probe_services.h"
#include "engine/white/pending_services.h"

namespace {

bool IsBlackFigure(uint8_t code)
{
    if (!IsBlackPiece(code))
        return false;
    const int kind = PieceKind(code);
    return kind != KIND_KING && kind != KIND_PAWN;
}

int ValueOf(uint8_t code) { return PieceValueTable[PieceKind(code)]; }

// The capture on the target that the good-capture test tries: the first
// cheapest unflagged attacker (rooks only under the sweeping rook), or
// none when it would lose itself to a recapture; then the exchange test.
bool IsGoodCaptureOn(TChessboard& p, int target)
{
    const int f = SquareFile(target), r = SquareRank(target);
    uint8_t attackers[MAX_ATTACKERS];
    int n = ListWhiteAttackersOfSquare(p, f, r, attackers);
    if (p.m_nHeuristics & SH_SWEEPINGWHITEROOK) {
        int kept = 0;
        for (int i = 0; i < n; ++i)
            if (p.m_Squares[attackers[i] & ATTACKER_SQUARE_MASK] == WR)
                attackers[kept++] = attackers[i];
        n = kept;
    }
    const uint8_t attacker = LeastValuablePiece(p, n, attackers);
    if (attacker >= 64)
        return false;
    if (ValueOf(p.m_Squares[attacker]) >= ValueOf(p.m_Squares[target])) {
        bool recapture;
        {
            // A lone attacker is lifted: a black piece behind it may take back.
            std::optional<TScopedLift> lift;
            if (n == 1)
                lift.emplace(p, attacker);
            uint8_t black;
            recapture = FindUnpinnedBlackAttackerExceptKing(p, f, r, &black);
        }
        if (recapture || (n == 1 && KingDistance(target, p.BlackKingSquare()) == 1))
            return false;
    }
    return !PlayCaptureAndTestExchange(p, attacker, target);
}

// Does the attacker hang the white piece on the square?
// cheapKind: the attacker is of the kind that could also defend cheaply.
bool HangsAgainst(TChessboard& p, int square, int attacker, bool cheapKind, int blackAttackers)
{
    const int f = SquareFile(square), r = SquareRank(square);
    if (!cheapKind) {
        return !(p.m_Squares[attacker] == BK && IsSquareAttackedByWhiteEx(p, f, r));
    }
    uint8_t defenders[MAX_ATTACKERS];
    const int n = ListDirectUnpinnedWhiteAttackers(p, f, r, defenders);
    return n == 0 || (n == 1 && p.m_Squares[defenders[0] & ATTACKER_SQUARE_MASK] == WK && blackAttackers >= 2);
}

}  // namespace

bool HasSafeWhiteCaptureOfBlackPiece(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateProbeWhiteMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        if (!IsBlackFigure(p.m_Squares[moves[i].m_nTo]))
            continue;
        TChessboard* q = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeWhiteMove(*q, &move) == MOVE_REFUSED || CanBlackTakeOn(*q, move.m_nTo))
            continue;
        if (q->m_nBlackKingChecker >= 0 || ProbeMateInOneFromCopy(*q))
            return true;
    }
    return false;
}

int HasWhiteGoodCapture(TChessboard& p)
{
    // 1. Out of check first.
    if (p.m_nWhiteKingChecker >= 0) {
        const int king = p.WhiteKingSquare();
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = p.m_nWhiteKingFile + df, r = p.m_nWhiteKingRank + dr;
                if ((!df && !dr) || !IsOnBoard(f, r) || !IsBlackFigure(p.m_Squares[MakeSquare(f, r)]))
                    continue;
                bool guarded;
                {
                    TScopedLift lift(p, king);
                    guarded = IsSquareAttackedByBlack(p, f, r);
                }
                if (!guarded && !PlayCaptureAndTestExchange(p, king, MakeSquare(f, r)))
                    return 1;
            }
        if (p.m_nWhiteKingChecker >= 64)
            return 0;
        if (IsGoodCaptureOn(p, p.m_nWhiteKingChecker))
            return 1;
    }
    // 2. Every black figure.
    for (int s = 0; s < 64; ++s)
        if (IsBlackFigure(p.m_Squares[s]) && IsGoodCaptureOn(p, s))
            return 1;
    return 0;
}

bool CanWhiteWinSomeBlackPiece(TChessboard& p)
{
    const int mode = p.m_nVetoMode & 3;
    for (int s = 0; s < 64; ++s) {
        // Mode 2 keeps a1's colour, mode 1 the other.
        if ((mode == 1 || mode == 2) && SquareColour(s) != (mode == 2 ? 0 : 1))
            continue;
        const uint8_t code = p.m_Squares[s];
        if (IsBlackPiece(code) && code != BK && CanWhiteWinPieceOn(p, SquareFile(s), SquareRank(s)))
            return true;
    }
    return false;
}

bool IsSquareAttackedByOtherWhitePiece(const TChessboard& p, int a, int b)
{
    uint8_t attackers[MAX_ATTACKERS];
    const int n = ListWhiteAttackersOfSquare(p, SquareFile(a), SquareRank(a), attackers);
    if (n != 1)
        return n > 1;
    return (attackers[0] & ATTACKER_SQUARE_MASK) != b;
}

uint8_t FindHangingWhiteHeavyPiece(TChessboard& p)
{
    uint8_t attackers[MAX_ATTACKERS];
    // Queens, then rooks: a cheaper attacker wins the piece; one of its own
    // kind only when White does not defend it enough.
    for (const uint8_t piece : {WQ, WR}) {
        if ((piece == WQ ? p.m_nWhiteQueens : p.m_nWhiteRooks) == 0)
            continue;
        for (int s = 0; s < 64; ++s) {
            if (p.m_Squares[s] != piece)
                continue;
            const int n = ListDirectUnpinnedBlackAttackers(p, SquareFile(s), SquareRank(s), attackers);
            for (int i = 0; i < n; ++i) {
                const uint8_t code = p.m_Squares[attackers[i] & ATTACKER_SQUARE_MASK];
                const bool cheapKind = piece == WQ ? code == BQ : IsBlackRookOrQueen(code);
                if (HangsAgainst(p, s, attackers[i] & ATTACKER_SQUARE_MASK, cheapKind, n))
                    return static_cast<uint8_t>(s);
            }
        }
    }
    // Bishops, then knights: kings and pawns win them unless the black king
    // meets a guard; a figure only when White does not defend enough.
    if (p.m_nWhiteBishops + p.m_nWhiteKnights == 0)
        return 255;
    const bool queenWatch = p.m_nBlackQueens == 1 && !p.IsWhiteToMove() && DoesLastMoveAttackBlackQueen(p);
    for (const uint8_t piece : {WB, WN})
        for (int s = 0; s < 64; ++s) {
            if (p.m_Squares[s] != piece)
                continue;
            const int n = ListDirectUnpinnedBlackAttackers(p, SquareFile(s), SquareRank(s), attackers);
            for (int i = 0; i < n; ++i) {
                const int a = attackers[i] & ATTACKER_SQUARE_MASK;
                const uint8_t code = p.m_Squares[a];
                const int kind = PieceKind(code);
                if (!HangsAgainst(p, s, a, kind != KIND_KING && kind != KIND_PAWN, n))
                    continue;
                if (queenWatch && code != BQ)
                    continue;
                return static_cast<uint8_t>(s);
            }
        }
    return 255;
}

int ClassifyWinnableListedPieces(TChessboard& p, const TSmallByteSet& list)
{
    int result = 0;
    for (int i = 0; i < list.m_nCount; ++i) {
        const int s = list.m_Members[i];
        if (s >= 64 || !CanWhiteWinPieceOn(p, SquareFile(s), SquareRank(s)))
            continue;
        const bool inside = SquareFile(s) >= 1 && SquareFile(s) <= 6 && SquareRank(s) >= 1 && SquareRank(s) <= 6;
        if (!inside)
            return 2;
        result = 1;
    }
    return result;
}

bool CanWhiteWinBlackPieceCheaply(TChessboard& p)
{
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackFigure(code))
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        if (IsSquareAttackedByBlack(p, f, r)) {
            if (CanWhitePawnCaptureOn(p, f, r))
                return true;
            if (code != BQ)
                continue;
            uint8_t attackers[MAX_ATTACKERS];
            const int n = ListWhiteAttackersOfSquare(p, f, r, attackers);
            for (int i = 0; i < n; ++i)
                if (attackers[i] < 64 && ValueOf(p.m_Squares[attackers[i]]) < 6)
                    return true;
        } else {
            uint8_t attacker;
            if (FindWhiteAttacker(p, f, r, &attacker))
                return true;
        }
    }
    return false;
}
