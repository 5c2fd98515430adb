#include "engine/predicates/square_pair.h"

#include <algorithm>
#include <cstring>

#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/forced_mate/pass_probes.h"
#include "engine/predicates/black_king_moves.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/check_geometry.h"
#include "engine/predicates/material_gate.h"
#include "engine/predicates/search_predicates.h"
#include "engine/predicates/square_pair_services.h"
#include "engine/predicates/white_move_safety.h"
#include "engine/runtime/search_move_makers.h"

int ListWhiteMovesOrEvasions(TChessboard& p, TMove* out)
{
    if (p.m_nWhiteKingChecker >= 0)
        return GenerateWhiteEvasions(p, out, MAX_MOVES);
    int n = 0;
    for (int s = 0; s < 64; ++s)
        if (IsWhitePiece(p.m_Squares[s]))
            n += GetWhitePieceMoves(p, s, out + n, MAX_MOVES - n);
    return n;
}

namespace {

bool IsCapture(const TChessboard& p, const TMove& m)
{
    return p.m_Squares[m.m_nTo] ||
           (PieceKind(p.m_Squares[m.m_nFrom]) == KIND_PAWN && SquareFile(m.m_nFrom) != SquareFile(m.m_nTo));
}

int Material(const TChessboard& p, bool white)
{
    return white ? 9 * p.m_nWhiteQueens + 5 * p.m_nWhiteRooks + 3 * (p.m_nWhiteBishops + p.m_nWhiteKnights) +
                       p.m_nWhitePawns
                 : 9 * p.m_nBlackQueens + 5 * p.m_nBlackRooks + 3 * (p.m_nBlackBishops + p.m_nBlackKnights) +
                       p.m_nBlackPawns;
}

// Before the move White could take some black queen.
bool CouldWhiteTakeBlackQueen(TChessboard& p)
{
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == BQ && CanWhiteCaptureWithChecker(p, s, p.m_nWhiteKingChecker))
            return true;
    return false;
}

// The shallow mate-threat probe serves, unless the capture is one whose
// consequences only the deep probe sees.
bool UsesShallowProbe(TChessboard& p, const TMove& m, TChessboard& after)
{
    if (!IsCapture(p, m) || p.m_nWhiteRooks + p.m_nWhiteQueens == 0 || p.BlackPieceCount() > 4)
        return true;
    const uint8_t taken = p.m_Squares[m.m_nTo];
    const int kind = taken ? PieceKind(taken) : static_cast<int>(KIND_PAWN);
    if ((kind == KIND_PAWN || kind == KIND_BISHOP || kind == KIND_KNIGHT) && CouldWhiteTakeBlackQueen(p))
        return true;
    return CanBlackCaptureWithChecker(after, m.m_nTo, after.m_nBlackKingChecker);
}

// The squeeze: Black keeps no more king room than the capture is worth,
// no white queen or rook hangs, and Black can move exactly when the king can.
bool IsSqueeze(TChessboard& p, const TMove& m, TChessboard& after)
{
    if (after.m_nMoves <= 2 || Material(after, false) >= Material(after, true))
        return false;
    const int free = CountBlackKingFreeSquaresLifted(after);
    const uint8_t taken = p.m_Squares[m.m_nTo];
    int worth = 0;
    if (taken && PieceKind(taken) != KIND_PAWN)
        worth = 1;
    else if (IsCapture(p, m) && CanBlackPromotionAttackSquare(after, m.m_nTo))
        worth = 1;
    return free <= worth && FindThreatenedWhiteHeavyPiece(after) == NoSquare &&
           CanBlackMoveAfterWhitePass(after) == (free > 0);
}

// Black pieces other than the king attack the square, or the black king
// stands next to it and White does not guard it; with `lifted` emptied.
bool IsSquareContested(TChessboard& p, int square, int lifted)
{
    const uint8_t saved = p.m_Squares[lifted];
    p.m_Squares[lifted] = 0;
    const int f = SquareFile(square), r = SquareRank(square);
    const bool contested = IsSquareAttackedByBlackIgnoringKing(p, f, r) ||
                           (KingDistance(p.BlackKingSquare(), square) == 1 && !IsSquareAttackedByWhite(p, f, r));
    p.m_Squares[lifted] = saved;
    return contested;
}

// Black castling rights by the line's history: bit 0 short, bit 1 long.
int BlackCastlingRights(const TChessboard& p)
{
    const TChessboard* root = p.m_pSearchData ? p.m_pSearchData->m_pRootBoard : nullptr;
    if (!root || p.m_Squares[60] != BK || root->m_Squares[60] != BK || !IsSquareUntouchedSinceRoot(p, 60))
        return 0;
    int rights = 0;
    if (p.m_Squares[63] == BR && root->m_Squares[63] == BR && IsSquareUntouchedSinceRoot(p, 63))
        rights |= 1;
    if (p.m_Squares[56] == BR && root->m_Squares[56] == BR && IsSquareUntouchedSinceRoot(p, 56))
        rights |= 2;
    return rights;
}

// The last move of the position was a pawn move or a capture (a pass is
// neither).
bool IsIrreversible(const TChessboard& p)
{
    const TChessboard* before = p.m_pParent;
    const TMove& m = p.m_LastMove;
    if (m.IsPass())
        return false;
    return before->m_Squares[m.m_nTo] || PieceKind(before->m_Squares[m.m_nFrom]) == KIND_PAWN;
}

bool SamePosition(const TChessboard& a, const TChessboard& b)
{
    if (std::memcmp(a.m_Squares, b.m_Squares, sizeof a.m_Squares) != 0)
        return false;
    if (a.m_Squares[60] != BK || (a.m_Squares[56] != BR && a.m_Squares[63] != BR))
        return true;
    return BlackCastlingRights(a) == BlackCastlingRights(b);
}

// The new position repeats one of the same side to move within the
// problem's plies, with no pawn move or capture in between.
bool RepeatsEarlierPosition(const TChessboard& n)
{
    const TChessboard* walk = &n;
    for (int i = 0; i < 4; ++i) {
        if (!walk->m_pParent || IsIrreversible(*walk))
            return false;
        walk = walk->m_pParent;
    }
    for (;;) {
        if (SamePosition(n, *walk))
            return (walk->m_nMoves & 1) == (n.m_nMoves & 1) && walk->m_nMoves != 0 &&
                   walk->m_nMoves <= n.m_nRootMoves;
        for (int i = 0; i < 2; ++i) {
            if (!walk->m_pParent || IsIrreversible(*walk))
                return false;
            walk = walk->m_pParent;
        }
    }
}

// A pawn taking en passant by the rule of that capture, any other move by
// the line through its from-square.
bool DiscoversCheck(TChessboard& p, const TMove& move)
{
    const uint8_t piece = p.m_Squares[move.m_nFrom];
    if (piece == WP && SquareFile(move.m_nFrom) != SquareFile(move.m_nTo) && !p.m_Squares[move.m_nTo])
        return DoesMoveDiscoverCheck(p, move);
    return DoesWhiteMoveUncoverCheck(p, move.m_nFrom, move.m_nTo);
}

}  // namespace

int ListWhiteCandidatesForMateProbe(TChessboard& p, TMove* out)
{
    TMove moves[MAX_MOVES];
    const int n = ListWhiteMovesOrEvasions(p, moves);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        TChessboard* after = CopyToNextPly(p);
        TMove move = moves[i];
        if (!MakeWhiteMove(*after, &move))
            continue;
        bool keep = after->m_nBlackKingChecker >= 0 || HasBlackExactlyOneLegalMove(*after);
        if (!keep) {
            const bool shallow = UsesShallowProbe(p, moves[i], *after);
            keep = ProbeMateFromCopy(*after, !shallow);
        }
        if (!keep)
            keep = IsSqueeze(p, moves[i], *after);
        if (keep)
            out[kept++] = moves[i];
    }
    return kept;
}

int CollectWhiteMovesForSquarePair(TChessboard& p, int hFile, int hRank, int gFile, int gRank, TMove* out)
{
    if (p.m_nWhiteKingChecker >= 0)
        return CollectWhiteEvasionsForSquarePair(p, hFile, hRank, gFile, gRank, out);
    const int h = MakeSquare(hFile, hRank), g = MakeSquare(gFile, gRank);
    TMove moves[MAX_MOVES];
    const int n = ListWhiteMovesOrEvasions(p, moves);
    const bool thorough = PassesSquarePairMaterialGate(p);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        TMove m = moves[i];
        m.m_nScore = 0;
        const int to = m.m_nTo;
        const int safety = IsWhiteMoveSafe(p, m);
        if (safety == 0)
            continue;
        if (safety < 0) {
            TChessboard* after = CopyToNextPly(p);
            TMove played = m;
            if (!MakeWhiteMove(*after, &played))
                continue;
            bool attacksG;
            {
                TScopedLift lift(*after, h);
                attacksG = IsSquareAttackedByWhite(*after, gFile, gRank);
            }
            if (attacksG) {
                if (thorough && (CanBlackCaptureWithChecker(*after, to, after->m_nBlackKingChecker) ||
                                 IsSquareContested(*after, g, to)))
                    m.m_nScore = 1;
            } else if (after->m_nBlackKingChecker >= 0) {
                m.m_nScore = 2;
            } else {
                continue;
            }
            out[kept++] = m;
            continue;
        }
        if (to == h || (to == g && g == h - 8)) {
            if (thorough && IsWhiteMoveCheckingSafely(p, m))
                m.m_nScore = 1;
            out[kept++] = m;
            continue;
        }
        bool keepsLine;
        {
            TScopedLift lift(p, h);
            keepsLine = DoesWhiteMoveKeepLine(p, m, g);
        }
        if (keepsLine) {
            if (thorough) {
                bool quiet = false;
                if (!IsWhiteMoveCheckingSafely(p, m)) {
                    TScopedLift lift(p, h);
                    bool covered = KingDistance(p.BlackKingSquare(), g) != 1;
                    if (!covered) {
                        TScopedLift mover(p, m.m_nFrom);
                        covered = IsSquareAttackedByWhite(p, gFile, gRank);
                    }
                    quiet = !IsSquareAttackedByBlackIgnoringKing(p, gFile, gRank) && covered;
                }
                if (!quiet)
                    m.m_nScore = 1;
            }
            out[kept++] = m;
            continue;
        }
        if (DoesWhiteMovePinBlackPiece(p, m, h, g) && !ProbeKingSquarePairAfterMove(p, m, h, g)) {
            if (thorough) {
                bool quiet = false;
                if (!IsWhiteMoveCheckingSafely(p, m)) {
                    TScopedLift lift(p, h);
                    const int tf = SquareFile(to), tr = SquareRank(to);
                    quiet = !IsSquareAttackedByBlackIgnoringKing(p, tf, tr) &&
                            (KingDistance(p.BlackKingSquare(), to) != 1 || IsSquareAttackedByWhiteEx(p, tf, tr));
                }
                if (!quiet)
                    m.m_nScore = 1;
            }
            out[kept++] = m;
            continue;
        }
        if (DoesWhiteMoveGiveCheck(p, m)) {
            m.m_nScore = 2;
            if (thorough && IsSquareContested(p, to, m.m_nFrom))
                m.m_nScore = 1;
            out[kept++] = m;
        }
    }
    std::stable_sort(out, out + kept, [](const TMove& a, const TMove& b) { return a.m_nScore < b.m_nScore; });
    return kept;
}

bool ProbeKingSquarePairAfterMove(TChessboard& p, const TMove& move, int a, int b)
{
    if (p.m_nMoves <= 13)
        return false;
    const int king = p.BlackKingSquare();
    if (KingDistance(king, a) != 1 || KingDistance(king, b) > 1)
        return false;
    if (!PassesSquarePairMaterialGate(p) || DiscoversCheck(p, move))
        return false;
    TChessboard* after = CopyToNextPly(p);
    TMove played = move;
    if (!MakeWhiteMove(*after, &played))
        return true;
    if (RepeatsEarlierPosition(*after))
        return true;
    if (after->m_nBlackKingChecker != -1 || CountBlackKingFreeSquaresLifted(*after) <= 1)
        return false;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(king) + df, r = SquareRank(king) + dr;
            if ((!df && !dr) || !IsOnBoard(f, r))
                continue;
            const int target = MakeSquare(f, r);
            if (IsBlackPiece(p.m_Squares[target]) || KingDistance(target, b) != 1)
                continue;
            bool guarded;
            {
                const uint8_t saved = after->m_Squares[a];
                after->m_Squares[a] = 0;
                guarded = IsSquareAttackedByWhite(*after, f, r);
                after->m_Squares[a] = saved;
            }
            if (guarded)
                continue;
            TChessboard* stepped = CopyToNextPly(*after);
            TMove step = MakeMove(king, target);
            const uint8_t made = MakeBlackMove(*stepped, &step, 0);
            if (made == MOVE_REFUSED)
                continue;
            if (made & 0x80)
                return true;
            TMove answers[MAX_MOVES];
            const int n = CollectWhiteMovesForSquarePair(*stepped, SquareFile(a), SquareRank(a), SquareFile(b),
                                                         SquareRank(b), answers);
            if (n == 0 || (answers[0].m_nScore == 1 && answers[n - 1].m_nScore == 1))
                return true;
        }
    return false;
}
