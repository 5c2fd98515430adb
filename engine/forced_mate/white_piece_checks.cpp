#include "engine/forced_mate/white_piece_checks.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/checking_moves.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "engine/forced_mate/pass_probes.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/white_piece_moves.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

// Black to move: the position after a Black pass, made on the next ply slot;
// null when Black is in check and cannot pass. White to move: the position.
TChessboard* WhiteToMoveView(TChessboard& p)
{
    if (p.IsWhiteToMove())
        return &p;
    if (p.m_nBlackKingChecker >= 0 || p.m_nMoves == 0)
        return nullptr;
    return &MakeBlackPass(p);
}

// The white king, lifted, has a neighbouring square off its line with the
// black king that Black does not attack.
bool CanWhiteKingStepOffLine(TChessboard& p, int sf, int sr)
{
    const int king = p.WhiteKingSquare();
    const int kf = SquareFile(king), kr = SquareRank(king);
    p.m_Squares[king] = 0;
    bool free = false;
    for (int df = -1; df <= 1 && !free; ++df)
        for (int dr = -1; dr <= 1 && !free; ++dr) {
            if ((!df && !dr) || (df == sf && dr == sr) || (df == -sf && dr == -sr))
                continue;
            free = IsOnBoard(kf + df, kr + dr) && !IsSquareAttackedByBlack(p, kf + df, kr + dr);
        }
    p.m_Squares[king] = WK;
    return free;
}

// A pawn on the black king's file leaves it only by a capture, legal when
// the pawn is not pinned or takes along the pinning line.
bool CanPawnLeaveKingFile(TChessboard& p, int s)
{
    const int f = SquareFile(s), r = SquareRank(s);
    const int wk = p.WhiteKingSquare();
    for (int df : {-1, 1}) {
        if (!IsOnBoard(f + df, r + 1) || !IsBlackPiece(p.m_Squares[MakeSquare(f + df, r + 1)]))
            continue;
        if (!IsPinnedAgainstWhiteKing(p, f, r))
            return true;
        // Along the pin: the king, the pawn and the target on one diagonal.
        const int pf = f - SquareFile(wk), pr = r - SquareRank(wk);
        if (std::abs(pf) == std::abs(pr) && Sign(pf) == df && Sign(pr) == 1)
            return true;
    }
    return false;
}

// The rear piece of a battery aimed at the black king: exactly one White
// man between them, which can move and so uncover the check.
bool IsRearPieceOfBattery(TChessboard& p, int s)
{
    const uint8_t code = p.m_Squares[s];
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int df = SquareFile(s) - kf, dr = SquareRank(s) - kr;
    const bool straight = (df == 0) != (dr == 0);
    const bool diagonal = df != 0 && std::abs(df) == std::abs(dr);
    if (!((straight && IsWhiteRookOrQueen(code)) || (diagonal && IsWhiteBishopOrQueen(code))))
        return false;
    const int sf = Sign(df), sr = Sign(dr);
    int front = -1;
    for (int f = kf + sf, r = kr + sr; MakeSquare(f, r) != s; f += sf, r += sr) {
        if (!p.m_Squares[MakeSquare(f, r)])
            continue;
        if (front >= 0)
            return false;
        front = MakeSquare(f, r);
    }
    if (front < 0 || !IsWhitePiece(p.m_Squares[front]) || !HasWhitePieceLegalMoveNoCheck(p, front))
        return false;
    switch (p.m_Squares[front]) {
    case WP: return SquareFile(front) != kf || CanPawnLeaveKingFile(p, front);
    case WK: return CanWhiteKingStepOffLine(p, sf, sr);
    default: return true;
    }
}

}  // namespace

bool CanWhitePieceGiveCheck(TChessboard& position, int s)
{
    TChessboard* view = WhiteToMoveView(position);
    if (!view)
        return false;
    TChessboard& p = *view;
    // 1. The piece's checking moves, made.
    TMove moves[MAX_MOVES];
    const int n = GenerateWhitePieceCheckingMoves(p, s, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        if (moves[i].m_nFrom != s)
            continue;
        TChessboard* after = CopyToNextPly(p);
        TMove move = moves[i];
        if (MakeWhiteMove(*after, &move) == MOVE_MADE && after->m_nBlackKingChecker >= 0)
            return true;
    }
    // 2. The rear piece of a battery.
    return IsRearPieceOfBattery(p, s);
}

bool CanWhitePieceGiveSafeCheck(TChessboard& position, int s)
{
    TChessboard* view = WhiteToMoveView(position);
    if (!view)
        return false;
    TChessboard& p = *view;
    TMove moves[MAX_MOVES];
    int n = GenerateWhitePieceCheckingMoves(p, s, moves, MAX_MOVES);
    n = FilterLegalWhiteMoves(p, moves, n);
    for (int i = 0; i < n; ++i)
        if (moves[i].m_nFrom == s &&
            !CanBlackCaptureOnWithSquareVacated(p, SquareFile(moves[i].m_nTo), SquareRank(moves[i].m_nTo), s))
            return true;
    return false;
}

uint8_t CountWhitePiecesWithSafeWaitingMove(TChessboard& position, TSquareSet* squares)
{
    TChessboard* view = WhiteToMoveView(position);
    if (!view)
        return 0;
    TChessboard& p = *view;
    // 2. A pass made by the caller while Black was in check, and whether the
    // black king can already move.
    const TChessboard* parent = p.m_pParent;
    const bool passInCheck = parent && p.m_LastMove.m_nFrom == p.m_LastMove.m_nTo && parent->m_nBlackKingChecker >= 0;
    const bool flight = HasBlackKingFlightSquare(p);
    // 3. The pieces, pawns left out.
    uint8_t count = 0;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsWhitePiece(code) || code == WP)
            continue;
        bool waits = passInCheck && s == parent->m_nBlackKingChecker;
        TMove moves[MAX_MOVES];
        const int n = waits ? 0 : GetWhitePieceMoves(p, s, moves, MAX_MOVES);
        for (int i = 0; i < n && !waits; ++i) {
            TChessboard* after = CopyToNextPly(p);
            TMove move = moves[i];
            if (MakeWhiteMove(*after, &move) != MOVE_MADE)
                continue;
            if (!flight && HasBlackKingFlightSquare(*after))
                continue;
            waits = !IsLastMovedWhitePieceEnPrise(*after);
        }
        if (!waits)
            continue;
        ++count;
        if (squares && !squares->Contains(static_cast<uint8_t>(s)))
            squares->Add(static_cast<uint8_t>(s));
    }
    return count;
}
