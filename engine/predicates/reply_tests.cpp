#include "engine/predicates/reply_tests.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/material_predicates.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/predicates/line_geometry.h"
#include "engine/black/white_king_in_check.h"
#include "engine/predicates/boxed_figures.h"
#include "engine/predicates/check_geometry.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/move_lists.h"
#include "engine/predicates/search_predicates.h"
#include "engine/predicates/white_captures_on_square.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_probes.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }


// Black's legal moves up to three, the squares they start from kept.
int CountBlackMovesUpToThree(TChessboard& p, int* fromSquares)
{
    TMove moves[MAX_MOVES];
    if (p.m_nBlackKingChecker >= 0) {
        int n = GenerateBlackEvasions(p, moves, MAX_MOVES);
        n = FilterLegalBlackMoves(p, moves, n);
        for (int i = 0; i < n && i < 3; ++i)
            fromSquares[i] = moves[i].m_nFrom;
        return n < 3 ? n : 3;
    }
    int count = 0;
    for (int s = 0; s < 64 && count < 3; ++s) {
        if (!IsBlackPiece(p.m_Squares[s]))
            continue;
        int n = GetBlackPieceMoves(p, s, moves, MAX_MOVES);
        n = FilterLegalBlackMoves(p, moves, n);
        for (int i = 0; i < n && count < 3; ++i)
            fromSquares[count++] = moves[i].m_nFrom;
    }
    return count;
}

// Exactly two moves, both by pawns, the king on the edge without a flight.
bool IsStuckPawnPair(const TChessboard& p, const int* from)
{
    return PieceKind(p.m_Squares[from[0]]) == KIND_PAWN && PieceKind(p.m_Squares[from[1]]) == KIND_PAWN &&
           p.BlackEdgeDistance() == 0 && !HasBlackKingFlightSquare(p);
}

uint8_t ClassifyBlackMoves(TChessboard& p, bool noMoveCounts)
{
    int from[3];
    const int n = CountBlackMovesUpToThree(p, from);
    if (n == 1 || (n == 0 && noMoveCounts))
        return 1;
    return n == 2 && IsStuckPawnPair(p, from) ? 2 : 0;
}

}  // namespace

bool CanWhiteAnswerCheckWithoutKingMove(TChessboard& p)
{
    const int checker = p.m_nWhiteKingChecker;
    if (checker < 0 || checker >= 64)
        return false;
    const int cf = SquareFile(checker), cr = SquareRank(checker);
    int8_t pairs[2 * (MAX_ATTACKERS + 1)];
    uint8_t count = 0;
    GetWhitePiecesReachingSquare(p, cf, cr, pairs, &count);
    for (int i = 0; i < count; ++i) {
        // Legal unless a pin holds the piece off the checker's square.
        if (IsWhiteMoveSafeFromPin(p, MakeSquare(pairs[2 * i], pairs[2 * i + 1]), checker))
            return true;
    }
    const int df = cf - p.m_nWhiteKingFile, dr = cr - p.m_nWhiteKingRank;
    const bool diagonal = df && dr && std::abs(df) == std::abs(dr);
    const bool straight = (!df || !dr) && (std::abs(df) > 1 || std::abs(dr) > 1);
    if (diagonal || straight) {
        const int sf = Sign(df), sr = Sign(dr);
        for (int f = p.m_nWhiteKingFile + sf, r = p.m_nWhiteKingRank + sr; MakeSquare(f, r) != checker;
             f += sf, r += sr) {
            int8_t found[2];
            if (CanWhiteBlockOnSquare(p, f, r, found))
                return true;
        }
    }
    const TMove& last = p.m_LastMove;
    if (cr == 4 && p.m_Squares[checker] == BP && last.m_nTo == checker && last.m_nFrom == checker + 16) {
        for (int side = -1; side <= 1; side += 2) {
            const int f = cf + side;
            if (f < 0 || f > 7 || p.m_Squares[MakeSquare(f, cr)] != WP)
                continue;
            if (!IsPinnedAgainstWhiteKing(p, f, cr))
                return true;
        }
    }
    return false;
}

uint8_t TestBlackMovesForKingFlight(TChessboard& p) { return ClassifyBlackMoves(p, p.m_nBlackKingChecker >= 0); }

uint8_t IsBlackNearZugzwangAfterWhiteAnswer(TChessboard& p)
{
    const TChessboard* parent = p.m_pParent;
    const int target = p.m_LastMove.m_nTo;
    if (parent && !p.m_LastMove.IsPass() && IsWhitePiece(parent->m_Squares[target]) &&
        (parent->m_Squares[target] & KIND_ROOK) && PieceKind(parent->m_Squares[target]) != KIND_KNIGHT) {
        if (p.m_nWhiteKingChecker >= 0 && p.m_nWhiteKingChecker != target)
            return 0;
        uint8_t capturers[WHITE_CAPTURERS_CAPACITY];
        const int n = ListLegalWhiteCapturersOfSquare(p, SquareFile(target), SquareRank(target), capturers);
        for (int i = 0; i < n; ++i) {
            const int from = capturers[i] & ATTACKER_SQUARE_MASK;
            const uint8_t code = p.m_Squares[from];
            int to = target, promotion = 0;
            if (code == WP && SquareRank(from) == SquareRank(target))
                to = target + 8;  // en passant onto the square beyond
            else if (code == WP && SquareRank(target) == 7)
                promotion = KIND_QUEEN;
            if (code != WK && !IsWhiteMoveSafeFromPin(p, from, to))
                continue;
            TChessboard* child = CopyToNextPly(p);
            TMove move = MakeMove(from, to, promotion);
            if (!MakeWhiteMove(*child, &move))
                continue;
            if (const uint8_t answer = TestBlackMovesForKingFlight(*child))
                return answer;
        }
        return 0;
    }
    if (p.m_nWhiteKingChecker >= 0) {
        TMove evasions[MAX_MOVES];
        const int n = GenerateWhiteEvasions(p, evasions, MAX_MOVES);
        for (int i = 0; i < n; ++i) {
            TChessboard* child = CopyToNextPly(p);
            TMove move = evasions[i];
            if (!MakeWhiteMove(*child, &move))
                continue;
            if (const uint8_t answer = TestBlackMovesForKingFlight(*child))
                return answer;
        }
        return 0;
    }
    return ClassifyBlackMoves(MakeWhitePass(p), true);
}

bool IsOnlyBlackMove(TChessboard& p, int from, int to)
{
    if (p.m_nBlackKingChecker >= 0)
        return false;
    const int king = p.BlackKingSquare();
    auto other = [&](int a, int b) { return a != from || b != to; };
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = p.m_nBlackKingFile + df, r = p.m_nBlackKingRank + dr;
            if ((!df && !dr) || !IsOnBoard(f, r) || IsBlackPiece(p.m_Squares[MakeSquare(f, r)]) ||
                IsSquareAttackedByWhiteEx(p, f, r))
                continue;
            if (other(king, MakeSquare(f, r)))
                return false;
        }
    if (p.m_nBlackPawns) {
        const TMove& last = p.m_LastMove;
        for (int s = 8; s < 64; ++s) {
            if (PieceKind(p.m_Squares[s]) != KIND_PAWN || !IsBlackPiece(p.m_Squares[s]))
                continue;
            const int f = SquareFile(s);
            auto legalOther = [&](int t) { return IsBlackMoveSafeFromPin(p, s, t) && other(s, t); };
            if (!p.m_Squares[s - 8] && legalOther(s - 8))
                return false;
            for (int side = -1; side <= 1; side += 2) {
                if (f + side < 0 || f + side > 7)
                    continue;
                const int t = s - 8 + side;
                if (IsWhitePiece(p.m_Squares[t]) && legalOther(t))
                    return false;
                // En passant of a White pawn that has just stepped two squares.
                const int beside = s + side;
                if (SquareRank(s) == 3 && p.m_Squares[beside] == WP && last.m_nTo == beside &&
                    last.m_nFrom == beside - 16 && !p.m_Squares[t] &&
                    !IsPinnedAgainstBlackKingWithSquareVacated(p, f, 3, f + side, 2, beside) && other(s, t))
                    return false;
            }
        }
    }
    if (p.BlackPieceCount() == 0)
        return true;
    static const int knightSteps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code) || code == BK || PieceKind(code) == KIND_PAWN)
            continue;
        auto legalOther = [&](int t) { return IsBlackMoveSafeFromPin(p, s, t) && other(s, t); };
        if (code == BN) {
            for (const auto& step : knightSteps) {
                const int f = SquareFile(s) + step[0], r = SquareRank(s) + step[1];
                if (IsOnBoard(f, r) && !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]) && legalOther(MakeSquare(f, r)))
                    return false;
            }
            continue;
        }
        for (int sf = -1; sf <= 1; ++sf)
            for (int sr = -1; sr <= 1; ++sr) {
                if (!sf && !sr)
                    continue;
                const bool straight = !sf || !sr;
                if (!(code & (straight ? KIND_ROOK : KIND_BISHOP)))
                    continue;
                int f = SquareFile(s) + sf, r = SquareRank(s) + sr;
                while (IsOnBoard(f, r) && !p.m_Squares[MakeSquare(f, r)])
                    f += sf, r += sr;
                if (IsOnBoard(f, r) && IsWhitePiece(p.m_Squares[MakeSquare(f, r)]) && legalOther(MakeSquare(f, r)))
                    return false;
            }
    }
    return true;
}

bool CanWhiteKingApproachToBoxBlackKing(TChessboard& p)
{
    const int blackKing = p.BlackKingSquare();
    const int king = p.WhiteKingSquare();
    if (KingDistance(king, blackKing) != 3)
        return false;
    const int wf = p.m_nWhiteKingFile, wr = p.m_nWhiteKingRank;
    // Black's last move was a king move when the parent held the king on its from-square.
    const TChessboard* parent = p.m_pParent;
    const int cameFrom = p.m_LastMove.m_nFrom;
    const bool kingMoved = parent && !p.m_LastMove.IsPass() && parent->m_Squares[cameFrom] == BK;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = wf + df, r = wr + dr;
            if ((!df && !dr) || !IsOnBoard(f, r))
                continue;
            const int s = MakeSquare(f, r);
            if (KingDistance(s, blackKing) != 2 || IsWhitePiece(p.m_Squares[s]))
                continue;
            p.m_Squares[king] = 0;
            const bool covered = IsSquareAttackedByBlackIgnoringKing(p, f, r);
            p.m_Squares[king] = WK;
            if (covered)
                continue;
            const uint8_t taken = p.m_Squares[s];
            if (uint8_t* count = taken ? PieceCountOf(p, taken) : nullptr)
                --*count;
            p.m_Squares[king] = 0;
            p.m_Squares[s] = WK;
            p.m_nWhiteKingFile = static_cast<int8_t>(f);
            p.m_nWhiteKingRank = static_cast<int8_t>(r);
            const int k = CountBlackKingFreeSquaresLifted(p);
            bool qualifies = k == 0 || (k == 1 && (!kingMoved || !IsSquareAttackedByWhiteEx(p, SquareFile(cameFrom),
                                                                                             SquareRank(cameFrom))));
            bool found = false;
            if (qualifies) {
                p.m_nMoves = static_cast<uint16_t>(p.m_nMoves - 1);
                found = !HasBlackCheckingMove(p);
                p.m_nMoves = static_cast<uint16_t>(p.m_nMoves + 1);
            }
            p.m_Squares[s] = 0;
            p.m_Squares[king] = WK;
            p.m_nWhiteKingFile = static_cast<int8_t>(wf);
            p.m_nWhiteKingRank = static_cast<int8_t>(wr);
            if (taken)
                PutPiece(p, s, taken);
            if (found)
                return true;
        }
    return false;
}

bool IsBlackRecaptureSafe(TChessboard& p, int from, int target, int square)
{
    const uint8_t code = p.m_Squares[from];
    const TMove white = MakeMove(from, target, code == WP && SquareRank(target) == 7 ? KIND_QUEEN : 0);
    if (!IsWhitePiece(code) || !IsValidMove(p, white))
        return true;
    TChessboard* c = CopyToNextPly(p);
    TMove move = white;
    if (!MakeWhiteMove(*c, &move))
        return true;
    TChessboard* d = CopyToNextPly(*c);
    TMove reply = MakeMove(square, target,
                           c->m_Squares[square] == BP && SquareRank(target) == 0 ? KIND_QUEEN : 0);
    const int8_t made = static_cast<int8_t>(MakeBlackMove(*d, &reply, 0));
    if (made < 0)
        return true;
    if (made == 0)
        return false;
    return !HasWhiteMateInOne(*d);
}
