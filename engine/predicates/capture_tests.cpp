#include "engine/predicates/capture_tests.h"

#include <cstdlib>
#include <cstring>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/material_predicates.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/small_sets.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/promotion_race.h"
#include "engine/runtime/search_move_makers.h"

namespace {

// The pawn on from takes the pawn on square en passant, landing on land,
// without leaving its own king attacked; tried in place and undone.
bool IsEnPassantLegal(TChessboard& p, int from, int square, int land)
{
    const uint8_t pawn = p.m_Squares[from], taken = p.m_Squares[square];
    p.m_Squares[from] = 0;
    p.m_Squares[square] = 0;
    p.m_Squares[land] = pawn;
    const bool white = IsWhitePiece(pawn);
    const bool attacked = white ? IsSquareAttackedByBlack(p, p.m_nWhiteKingFile, p.m_nWhiteKingRank)
                                : IsSquareAttackedByWhite(p, p.m_nBlackKingFile, p.m_nBlackKingRank);
    p.m_Squares[land] = 0;
    p.m_Squares[square] = taken;
    p.m_Squares[from] = pawn;
    return !attacked;
}

// The enemy pawn on square has just made a double step and a pawn of the
// side to move beside it may take it en passant. An en-passant capture may
// also shut a line the double step uncovered, so it counts in check too.
bool CanTakeEnPassant(TChessboard& p, int square, bool white)
{
    const TMove& last = p.m_LastMove;
    const int file = SquareFile(square);
    const int rank = white ? 4 : 3;
    const bool whiteToMove = (p.m_nMoves & 1) != 0;
    if (p.m_Squares[square] != (white ? BP : WP) || SquareRank(square) != rank || last.m_nTo != square ||
        std::abs(last.m_nTo - last.m_nFrom) != 16 || whiteToMove != white)
        return false;
    const int land = white ? square + 8 : square - 8;
    for (int df : {-1, 1}) {
        if (!IsOnBoard(file + df, rank))
            continue;
        const int from = MakeSquare(file + df, rank);
        const bool ownPawn = white ? p.m_Squares[from] == WP : (p.m_Squares[from] & 0xDF) == BP;
        if (ownPawn && IsEnPassantLegal(p, from, square, land))
            return true;
    }
    return false;
}


bool CaptureRule(TChessboard& p, int square, int checker, bool white)
{
    // 1. In check from elsewhere (or double check): the king, or an en
    // passant capture that shuts the line.
    if (checker >= 0 && checker != square)
        return CanKingTakeOnSquare(p, square, white) || CanTakeEnPassant(p, square, white);
    // 2. The king, an unpinned piece, en passant.
    if (CanKingTakeOnSquare(p, square, white))
        return true;
    uint8_t attacker;
    const int f = SquareFile(square), r = SquareRank(square);
    if (white ? FindUnpinnedWhiteAttackerExceptKing(p, f, r, &attacker)
              : FindUnpinnedBlackAttackerExceptKing(p, f, r, &attacker))
        return true;
    return CanTakeEnPassant(p, square, white);
}

// Plays the move on the board (promotion, castling, en passant), as the
// side to move, and makes the other side the one to move with its checker
// recomputed. The caller restores a saved copy of the record.
void PlayMoveForTest(TChessboard& p, const TMove& move)
{
    const int from = move.m_nFrom, to = move.m_nTo;
    const uint8_t piece = p.m_Squares[from];
    const bool white = IsWhitePiece(piece);
    const uint8_t colour = white ? WHITE : BLACK;
    // En passant: a pawn changing file onto an empty square behind the
    // pawn that has just made its double step.
    const bool enPassant = PieceKind(piece) == KIND_PAWN && SquareFile(to) != SquareFile(from) &&
                           p.m_Squares[to] == 0;
    LowerPieceCount(p, piece, from);
    p.m_Squares[from] = 0;
    if (const uint8_t captured = p.m_Squares[to]) {
        LowerPieceCount(p, captured, to);
        p.m_Squares[to] = 0;
    }
    uint8_t arriving = piece;
    if (move.PromotionKind())
        arriving = static_cast<uint8_t>(colour | move.PromotionKind());
    if (PieceKind(piece) == KIND_KING && std::abs(SquareFile(to) - SquareFile(from)) == 2) {
        const int rookFrom = SquareFile(to) == 6 ? from + 3 : from - 4;
        const int rookTo = SquareFile(to) == 6 ? from + 1 : from - 1;
        LowerPieceCount(p, p.m_Squares[rookFrom], rookFrom);
        p.m_Squares[rookFrom] = 0;
        PutPiece(p, rookTo, static_cast<uint8_t>(colour | KIND_ROOK));
    }
    if (enPassant) {
        const int taken = MakeSquare(SquareFile(to), SquareRank(from));
        LowerPieceCount(p, p.m_Squares[taken], taken);
        p.m_Squares[taken] = 0;
    }
    PutPiece(p, to, arriving);
    p.m_LastMove = move;
    --p.m_nMoves;
    if (white) {
        p.m_nBlackKingChecker = static_cast<int8_t>(
            GetWhitePiecesReachingSquare(p, p.m_nBlackKingFile, p.m_nBlackKingRank, nullptr, nullptr));
        p.m_nWhiteKingChecker = -1;
    } else {
        p.m_nWhiteKingChecker = static_cast<int8_t>(
            GetBlackPiecesReachingSquare(p, p.m_nWhiteKingFile, p.m_nWhiteKingRank, nullptr, nullptr));
        p.m_nBlackKingChecker = -1;
    }
}

// The capture rule of the side now to move after the move, on a scratch
// copy of the record that is written back.
bool CanCaptureAfterMove(TChessboard& p, int target, const TMove& move, bool white)
{
    TChessboard saved;
    std::memcpy(static_cast<void*>(&saved), &p, sizeof saved);
    PlayMoveForTest(p, move);
    const bool result = CaptureRule(p, target, white ? p.m_nWhiteKingChecker : p.m_nBlackKingChecker, white);
    std::memcpy(static_cast<void*>(&p), &saved, sizeof saved);
    return result;
}

// A pawn move of White that does not leave the white king attacked.
bool MayWhitePawnMove(TChessboard& p, int from, int to)
{
    TScopedMove move(p, from, to, 0);
    return !IsSquareAttackedByBlack(p, p.m_nWhiteKingFile, p.m_nWhiteKingRank);
}

}  // namespace

bool CanKingTakeOnSquare(TChessboard& p, int square, bool white)
{
    const int king = white ? p.WhiteKingSquare() : p.BlackKingSquare();
    if (KingDistance(king, square) != 1)
        return false;
    const uint8_t code = p.m_Squares[king];
    p.m_Squares[king] = 0;
    const int f = SquareFile(square), r = SquareRank(square);
    const bool guarded = white ? IsSquareAttackedByBlack(p, f, r) : IsSquareAttackedByWhite(p, f, r);
    p.m_Squares[king] = code;
    return !guarded;
}

bool CanBlackCaptureWithChecker(TChessboard& p, int square, int checker)
{
    return CaptureRule(p, square, checker, false);
}

bool CanWhiteCaptureWithChecker(TChessboard& p, int square, int checker)
{
    return CaptureRule(p, square, checker, true);
}

bool CanBlackCaptureOnWithSquareVacated(TChessboard& p, int file, int rank, int vacated)
{
    TScopedLift lift(p, vacated);
    return CaptureRule(p, MakeSquare(file, rank), p.m_nBlackKingChecker, false);
}

bool CanWhiteTakeOnSquareWithPieceRemoved(TChessboard& p, int file, int rank, int removed)
{
    TScopedLift lift(p, removed);
    return CaptureRule(p, MakeSquare(file, rank), -1, true);
}

bool CanBlackCaptureOnAfterWhiteMove(TChessboard& p, int target, const TMove& move)
{
    return CanCaptureAfterMove(p, target, move, false);
}

bool CanWhiteCaptureOnAfterMove(TChessboard& p, int target, const TMove& move)
{
    return CanCaptureAfterMove(p, target, move, true);
}

bool CanBlackCaptureLoneWhiteHeavyPiece(TChessboard& p)
{
    if (p.m_nWhiteQueens + p.m_nWhiteRooks != 1)
        return false;
    int square = NoSquare;
    if (p.m_bTrackWhitePieces) {
        square = p.m_nWhiteQueens ? p.m_nWhiteQueenSquare : p.m_WhiteRookSquares[0];
    } else {
        const uint8_t code = p.m_nWhiteQueens ? WQ : WR;
        for (int s = 0; s < 64 && square == NoSquare; ++s)
            if (p.m_Squares[s] == code)
                square = s;
    }
    return square != NoSquare && CaptureRule(p, square, p.m_nBlackKingChecker, false);
}

bool CanWhitePawnOnFilePromoteSafely(TChessboard& p, int file, int rank)
{
    const int from = MakeSquare(file, rank);
    auto safeOn = [&](int f, int r) { return !CanBlackCaptureOnWithSquareVacated(p, f, r, from); };
    auto black = [&](int f, int r) { return IsOnBoard(f, r) && IsBlackPiece(p.m_Squares[MakeSquare(f, r)]); };
    auto empty = [&](int f, int r) { return p.m_Squares[MakeSquare(f, r)] == 0; };
    if (rank == 6) {
        if (empty(file, 7) && MayWhitePawnMove(p, from, MakeSquare(file, 7)) && safeOn(file, 7))
            return true;
        if (black(file - 1, 7) && MayWhitePawnMove(p, from, MakeSquare(file - 1, 7)) && safeOn(file - 1, 7))
            return true;
        if (file == 7)
            return false;
        return black(file + 1, 7) && MayWhitePawnMove(p, from, MakeSquare(file + 1, 7)) && safeOn(file + 1, 7);
    }
    if (rank != 5)
        return false;
    if (empty(file, 6) && empty(file, 7) && MayWhitePawnMove(p, from, MakeSquare(file, 6)) && safeOn(file, 6) &&
        safeOn(file, 7))
        return true;
    if (black(file - 1, 6) && MayWhitePawnMove(p, from, MakeSquare(file - 1, 6)) && empty(file - 1, 7) &&
        safeOn(file - 1, 6) && safeOn(file - 1, 7)) {
        if (file == 7)
            return true;
        if (!(p.m_Squares[MakeSquare(file + 1, 6)] == WP && p.m_Squares[MakeSquare(file + 1, 7)] == BK))
            return true;
        // The black king on the far pawn's promotion square: the capture
        // helps only when one of the two pawns still guards the other's way.
        {
            TScopedLift pawn(p, from);
            if (IsSquareAttackedByWhite(p, file + 1, 6))
                return true;
        }
        TScopedLift other(p, MakeSquare(file + 1, 6));
        if (IsSquareAttackedByWhite(p, file, 7))
            return true;
    }
    if (file == 7)
        return false;
    return black(file + 1, 6) && MayWhitePawnMove(p, from, MakeSquare(file + 1, 6)) && empty(file + 1, 7) &&
           safeOn(file + 1, 6) && safeOn(file + 1, 7);
}

bool CanBlackCaptureWhitePieceExcept(TChessboard& p, int except)
{
    // Every white piece is a candidate, whatever tracking holds (a third
    // piece of a kind is not tracked).
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (s != except && IsWhitePiece(code) && PieceKind(code) >= KIND_BISHOP &&
            CaptureRule(p, s, p.m_nBlackKingChecker, false))
            return true;
    }
    return false;
}

bool CanBlackCaptureWhitePiece(TChessboard& p)
{
    return CanBlackCaptureWhitePieceExcept(p, NoSquare);
}

bool PlayCaptureAndTestExchange(TChessboard& p, int from, int to)
{
    const uint8_t piece = p.m_Squares[from];
    const bool promotes = (piece == WP && to >= 56) || (PieceKind(piece) == KIND_PAWN && IsBlackPiece(piece) && to < 8);
    TScopedMove capture(p, from, to, 0);
    // A White capture may give check: Black's captures are judged against
    // the checker after it, not the one recorded before.
    const int8_t checker = p.m_nBlackKingChecker;
    if (IsWhitePiece(piece))
        p.m_nBlackKingChecker = static_cast<int8_t>(
            GetWhitePiecesReachingSquare(p, p.m_nBlackKingFile, p.m_nBlackKingRank, nullptr, nullptr));
    const bool result = promotes ? CanBlackCaptureWhitePieceExcept(p, to) : CanBlackCaptureWhitePiece(p);
    p.m_nBlackKingChecker = checker;
    return result;
}

namespace {

bool CanWhiteLinePieceCaptureOn(TChessboard& p, int file, int rank, uint8_t kindBit)
{
    const int count = p.m_nWhiteQueens + (kindBit == KIND_BISHOP ? p.m_nWhiteBishops : p.m_nWhiteRooks);
    const int square = MakeSquare(file, rank);
    if (count == 0 || (p.m_nWhiteKingChecker >= 0 && p.m_nWhiteKingChecker != square))
        return false;
    uint8_t attackers[MAX_ATTACKERS];
    const int n = ListDirectUnpinnedWhiteAttackersExceptKing(p, file, rank, attackers);
    for (int i = 0; i < n; ++i) {
        const int s = attackers[i] & 0x3F;
        // The capture played out: it may uncover or give a check that
        // Black's answer on the square must meet.
        if ((attackers[i] & 0xC0) == 0 && (p.m_Squares[s] & kindBit) && PieceKind(p.m_Squares[s]) != KIND_KING &&
            !CanBlackCaptureOnAfterWhiteMove(p, square, MakeMove(s, square)))
            return true;
    }
    return false;
}

}  // namespace

bool CanWhiteBishopOrQueenCaptureOn(TChessboard& p, int file, int rank)
{
    return CanWhiteLinePieceCaptureOn(p, file, rank, KIND_BISHOP);
}

bool CanWhiteRookOrQueenCaptureOn(TChessboard& p, int file, int rank)
{
    return CanWhiteLinePieceCaptureOn(p, file, rank, KIND_ROOK);
}

bool CanBlackSaveThreatenedPiece(TChessboard& p, int file, int rank)
{
    const int threatened = MakeSquare(file, rank);
    TMove moves[MAX_MOVES];
    const int n = GenerateBlackMovesWithPass(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(p);
        const uint8_t made = MakeBlackMove(*next, &moves[i], 0);
        if (made == MOVE_NO_MATE_LEFT)
            return true;
        if (made == MOVE_REFUSED)
            continue;
        int square = threatened;
        if (moves[i].m_nFrom == threatened && !moves[i].IsPass()) {
            if (PieceKind(p.m_Squares[moves[i].m_nTo]) >= KIND_BISHOP)
                return true;
            square = moves[i].m_nTo;
        }
        const int f = SquareFile(square), r = SquareRank(square);
        if (!CanWhitePawnCaptureOn(*next, f, r) && !CanWhiteWinPieceOn(*next, f, r))
            return true;
    }
    return false;
}

uint8_t FindWinnableBlackPiece(TChessboard& p)
{
    const struct {
        uint8_t m_nCode;
        uint8_t m_nCount;
    } kinds[] = {{BQ, p.m_nBlackQueens}, {BR, p.m_nBlackRooks}, {BB, p.m_nBlackBishops}, {BN, p.m_nBlackKnights}};
    const bool rooksOnly = (p.m_nHeuristics & SH_SWEEPINGWHITEROOK) != 0;
    for (const auto& kind : kinds) {
        if (!kind.m_nCount)
            continue;
        for (int s = 0; s < 64; ++s) {
            if (p.m_Squares[s] != kind.m_nCode)
                continue;
            const int f = SquareFile(s), r = SquareRank(s);
            // 1. White's attackers (only rooks under the sweeping rook).
            uint8_t attackers[MAX_ATTACKERS];
            int n = ListWhiteAttackersOfSquare(p, f, r, attackers);
            if (rooksOnly) {
                int kept = 0;
                for (int i = 0; i < n; ++i)
                    if (p.m_Squares[attackers[i] & 0x3F] == WR)
                        attackers[kept++] = attackers[i];
                n = kept;
            }
            if (n == 0)
                continue;
            // 2. The cheapest unflagged attacker.
            int cheapest = -1;
            for (int i = 0; i < n; ++i)
                if ((attackers[i] & 0xC0) == 0 &&
                    (cheapest < 0 || PieceValueTable[PieceKind(p.m_Squares[attackers[i]])] <
                                         PieceValueTable[PieceKind(p.m_Squares[cheapest])]))
                    cheapest = attackers[i];
            if (cheapest < 0)
                continue;
            // 3. A cheaper attacker wins the piece whatever defends it.
            if (PieceValueTable[PieceKind(p.m_Squares[cheapest])] < PieceValueTable[PieceKind(kind.m_nCode)])
                return static_cast<uint8_t>(s);
            // 4. A defender keeps it (a lone attacker's lines count as open).
            uint8_t defender;
            bool defended;
            if (n == 1) {
                TScopedLift lifted(p, attackers[0] & 0x3F);
                defended = FindUnpinnedBlackAttackerExceptKing(p, f, r, &defender);
            } else {
                defended = FindUnpinnedBlackAttackerExceptKing(p, f, r, &defender);
            }
            if (defended)
                continue;
            // 5. Undefended: won unless a lone attacker meets the king.
            if (n >= 2 || KingDistance(p.BlackKingSquare(), s) > 1)
                return static_cast<uint8_t>(s);
        }
    }
    return NoSquare;
}
