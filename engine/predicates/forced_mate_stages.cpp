#include "engine/predicates/forced_mate_stages.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/predicates/recapture_tests.h"
#include "engine/predicates/white_move_safety.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

bool IsAmong(const TMove* list, int count, const TMove& move)
{
    for (int i = 0; i < count; ++i)
        if (SameMove(list[i], move))
            return true;
    return false;
}

// Appends unless one of the first `known` entries is the same move.
int AppendNew(TMove* list, int count, int known, const TMove& move)
{
    if (IsAmong(list, known, move))
        return count;
    list[count] = move;
    return count + 1;
}

// The seventh-rank pawn move to t is allowed by White's check: no check,
// the capture of the checker, or a push that interposes on the eighth rank
// between a checker there and the white king standing there too.
bool AnswersWhiteCheck(const TChessboard& p, int t, bool capture)
{
    const int checker = p.m_nWhiteKingChecker;
    if (checker < 0)
        return true;
    if (checker == 64)
        return false;
    if (capture && t == checker)
        return true;
    if (SquareRank(checker) != 7 || p.m_nWhiteKingRank != 7)
        return false;
    const int lo = std::min<int>(SquareFile(checker), p.m_nWhiteKingFile);
    const int hi = std::max<int>(SquareFile(checker), p.m_nWhiteKingFile);
    return SquareFile(t) > lo && SquareFile(t) < hi;
}

// A black queen with at most two moves attacks the square once the pawn has
// left its own: the new queen would be offered where the trapped one could
// take it and escape. (A queen below the pawn on its file reaches the
// square only through the square the pawn leaves.)
bool IsAttackedByHemmedBlackQueen(TChessboard& p, int from, int t)
{
    uint8_t attackers[MAX_ATTACKERS];
    const uint8_t pawn = p.m_Squares[from];
    p.m_Squares[from] = 0;
    const int n = ListDirectUnpinnedBlackAttackersExceptKing(p, SquareFile(t), SquareRank(t), attackers);
    p.m_Squares[from] = pawn;
    for (int i = 0; i < n; ++i) {
        const int s = attackers[i] & ATTACKER_SQUARE_MASK;
        if (p.m_Squares[s] == BQ && IsBlackQueenHemmedIn(p, s))
            return true;
    }
    return false;
}

// The seventh-rank (or sixth-rank) pawn's targets in the order push, capture
// towards the a-file, capture towards the h-file; captures of black pieces
// only, the black king included only when `king` is set.
int PawnTargets(const TChessboard& p, int s, int* targets, bool king)
{
    const int f = SquareFile(s);
    int n = 0;
    if (p.m_Squares[s + 8] == 0)
        targets[n++] = s + 8;
    auto capturable = [&](int t) {
        const uint8_t code = p.m_Squares[t];
        return IsBlackPiece(code) && (king || PieceKind(code) != KIND_KING);
    };
    if (f > 0 && capturable(s + 7))
        targets[n++] = s + 7;
    if (f < 7 && capturable(s + 9))
        targets[n++] = s + 9;
    return n;
}

}  // namespace

int AppendWhiteQueenPromotions(TChessboard& p, int count, TMove* list)
{
    if (p.m_nWhiteKingChecker == 64)
        return count;
    TMove local[24];
    int n = 0;
    for (int s = 48; s < 56; ++s) {
        if (p.m_Squares[s] != WP)
            continue;
        int targets[3];
        const int m = PawnTargets(p, s, targets, false);
        for (int i = 0; i < m; ++i) {
            const int t = targets[i];
            if (!IsWhiteMoveSafeFromPin(p, s, t) || !AnswersWhiteCheck(p, t, t != s + 8))
                continue;
            if (IsAttackedByHemmedBlackQueen(p, s, t))
                continue;
            local[n++] = MakeMove(s, t, KIND_QUEEN);
        }
    }
    for (int i = 0; i < n; ++i)
        if (!IsAmong(list, count, local[i]))
            list[count++] = local[i];
    return count;
}

int AppendEvasionsThreateningPromotion(TChessboard& p, int count, TMove* list)
{
    TMove evasions[MAX_MOVES];
    const int n = GenerateWhiteEvasions(p, evasions, MAX_MOVES);
    const int known = count;
    for (int i = 0; i < n; ++i) {
        if (IsAmong(list, known, evasions[i]))
            continue;
        TChessboard* next = CopyToNextPly(p);
        TMove move = evasions[i];
        if (!MakeWhiteMove(*next, &move))
            continue;
        if (next->m_nBlackKingChecker >= 0) {
            list[count++] = evasions[i];
            continue;
        }
        // Black passes: does White then have a sound seventh-rank pawn move?
        TChessboard* pass = CopyToNextPly(*next);
        --pass->m_nMoves;
        const int king = next->BlackKingSquare();
        pass->m_LastMove = MakeMove(king, king, 0);
        SearchDataOf(p)->m_PlyResult[pass->m_nMoves] = 0;
        pass->m_nWhiteKingChecker = next->m_nWhiteKingChecker;
        bool threat = false;
        for (int s = 48; s < 56 && !threat; ++s) {
            if (pass->m_Squares[s] != WP)
                continue;
            int targets[3];
            const int m = PawnTargets(*pass, s, targets, true);
            for (int j = 0; j < m && !threat; ++j)
                threat = IsWhiteMoveLegalAndSafe(*pass, SquareFile(s), 6, SquareFile(targets[j]), 7);
        }
        if (threat)
            list[count++] = evasions[i];
    }
    return count;
}

bool IsSoleGuardOfBlackPromotion(TChessboard& p, int a)
{
    for (int c = 0; c < 64; ++c) {
        if (PieceKind(p.m_Squares[c]) != KIND_PAWN || !IsBlackPiece(p.m_Squares[c]))
            continue;
        if (SquareRank(c) > 1)
            return false;
        if (SquareRank(c) != 1)
            continue;
        int targets[3];
        int n = 0;
        if (p.m_Squares[c - 8] == 0)
            targets[n++] = c - 8;
        if (SquareFile(c) > 0 && IsWhitePiece(p.m_Squares[c - 9]))
            targets[n++] = c - 9;
        if (SquareFile(c) < 7 && IsWhitePiece(p.m_Squares[c - 7]))
            targets[n++] = c - 7;
        for (int i = 0; i < n; ++i) {
            const int d = targets[i], df = SquareFile(d), dr = SquareRank(d);
            {
                TScopedLift pawn(p, c);
                if (!DoesPieceAttackSquare(p, d, a))
                    continue;
                uint8_t found;
                const uint8_t guard = p.m_Squares[a];
                p.m_Squares[a] = 0;
                const bool blackCovers = FindUnpinnedBlackAttacker(p, df, dr, &found);
                p.m_Squares[a] = guard;
                if (blackCovers)
                    continue;
                TScopedLift lifted(p, a);
                if (FindWhiteAttacker(p, df, dr, &found))
                    continue;
            }
            if (n == 1)
                return true;
            bool othersHeld = true;
            for (int j = 0; j < n && othersHeld; ++j) {
                if (j == i)
                    continue;
                const int f = targets[j];
                if (!IsSquareAttackedByWhiteEx(p, SquareFile(f), SquareRank(f))) {
                    othersHeld = false;
                    break;
                }
                TScopedLift pawn(p, c);
                uint8_t found;
                othersHeld = !FindUnpinnedBlackAttackerExceptKing(p, SquareFile(f), SquareRank(f), &found);
            }
            if (othersHeld)
                return true;
            break;
        }
    }
    return false;
}

int AppendSafeBatteryPieceMoves(TChessboard& p, int count, TMove* list)
{
    if (p.m_nWhiteKingChecker >= 0)
        return count;
    uint8_t pieces[24];
    int n = 0;
    if (p.m_bTrackWhitePieces) {
        for (int i = 0; i < 2 && i < p.m_nWhiteRooks; ++i)
            pieces[n++] = p.m_WhiteRookSquares[i];
        for (int i = 0; i < 2 && i < p.m_nWhiteBishops; ++i)
            pieces[n++] = p.m_WhiteBishopSquares[i];
        if (p.m_nWhiteQueens)
            pieces[n++] = p.m_nWhiteQueenSquare;
    } else {
        for (uint8_t code : {WR, WB, WQ})
            for (int s = 0; s < 64 && n < 24; ++s)
                if (p.m_Squares[s] == code)
                    pieces[n++] = static_cast<uint8_t>(s);
    }
    const int known = count;
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    for (int i = 0; i < n; ++i) {
        const int l = pieces[i];
        if (l >= 64)
            continue;
        const uint8_t code = p.m_Squares[l];
        const int lf = SquareFile(l), lr = SquareRank(l);
        const bool straight = lf == kf || lr == kr;
        const bool diagonal = std::abs(lf - kf) == std::abs(lr - kr);
        if (!((straight && IsWhiteRookOrQueen(code)) || (diagonal && !straight && IsWhiteBishopOrQueen(code))))
            continue;
        const int sf = Sign(kf - lf), sr = Sign(kr - lr);
        int front = -1, occupied = 0;
        for (int f = lf + sf, r = lr + sr; f != kf || r != kr; f += sf, r += sr)
            if (p.m_Squares[MakeSquare(f, r)]) {
                ++occupied;
                front = MakeSquare(f, r);
            }
        if (occupied != 1 || !IsWhitePiece(p.m_Squares[front]))
            continue;
        if (!CanBlackTakeOn(p, l))
            continue;
        for (int f = SquareFile(front) - sf, r = SquareRank(front) - sr; IsOnBoard(f, r); f -= sf, r -= sr) {
            const int to = MakeSquare(f, r);
            if (to == l)
                continue;
            if (p.m_Squares[to])
                break;
            // A piece pinned against its king may not slide off the pin line;
            // and the piece judged safe is the one standing on the target,
            // with its old square open behind it.
            if (!IsWhiteMoveSafeFromPin(p, l, to))
                continue;
            bool takeable;
            {
                TScopedMove moved(p, l, to, 0);
                takeable = CanBlackTakeOn(p, to);
            }
            if (!takeable)
                count = AppendNew(list, count, known, MakeMove(l, to));
        }
    }
    return count;
}

namespace {

// The pawn, moved from its sixth-rank square to t, threatens a promotion on
// x that checks along an open line with the new queen safe there.
bool QualifiesAsCheckingPromotion(TChessboard& p, int from, int t, int x)
{
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int xf = SquareFile(x), xr = SquareRank(x);
    const bool onLine = kr == 7 || kf == xf || std::abs(kf - xf) == std::abs(kr - xr);
    if (!onLine)
        return false;
    const uint8_t pawn = p.m_Squares[from], captured = p.m_Squares[t];
    p.m_Squares[from] = 0;
    p.m_Squares[t] = 0;
    bool ok = true;
    const int sf = Sign(kf - xf), sr = Sign(kr - xr);
    for (int f = xf + sf, r = xr + sr; ok && (f != kf || r != kr); f += sf, r += sr)
        ok = p.m_Squares[MakeSquare(f, r)] == 0;
    uint8_t found;
    if (ok)
        ok = !FindUnpinnedBlackAttackerExceptKing(p, xf, xr, &found);
    p.m_Squares[from] = pawn;
    p.m_Squares[t] = captured;
    if (ok && KingDistance(p.BlackKingSquare(), x) == 1) {
        TScopedLift liftPawn(p, from);
        if (captured) {
            TScopedLift liftCaptured(p, t);
            ok = FindWhiteAttacker(p, xf, xr, &found);
        } else {
            ok = FindWhiteAttacker(p, xf, xr, &found);
        }
    }
    return ok;
}

}  // namespace

int AppendPawnMovesThreateningCheckingPromotion(TChessboard& p, int count, TMove* list)
{
    const int known = count;
    const int checker = p.m_nWhiteKingChecker;
    for (int i = 40; i < 48; ++i) {
        if (p.m_Squares[i] != WP)
            continue;
        int targets[3];
        const int m = PawnTargets(p, i, targets, false);
        for (int j = 0; j < m; ++j) {
            const int t = targets[j];
            const bool push = t == i + 8;
            if (push ? checker >= 0 : (checker >= 0 && checker != t))
                continue;
            if (!IsWhiteMoveSafeFromPin(p, i, t))
                continue;
            const int tf = SquareFile(t), tr = SquareRank(t);
            // 2. The pawn is safe on t.
            uint8_t found;
            p.m_Squares[i] = 0;
            const bool attacked = FindUnpinnedBlackAttackerExceptKing(p, tf, tr, &found);
            p.m_Squares[i] = WP;
            if (attacked)
                continue;
            if (KingDistance(p.BlackKingSquare(), t) == 1) {
                TScopedLift pawn(p, i);
                if (!FindWhiteAttacker(p, tf, tr, &found))
                    continue;
            }
            // 3. The threat: the first promotion from t that qualifies.
            bool threat = false;
            if (p.m_Squares[t + 8] == 0)
                threat = QualifiesAsCheckingPromotion(p, i, t, t + 8);
            auto capturable = [&](int x) {
                return IsBlackPiece(p.m_Squares[x]) && PieceKind(p.m_Squares[x]) != KIND_KING;
            };
            if (!threat && tf > 0 && capturable(t + 7))
                threat = QualifiesAsCheckingPromotion(p, i, t, t + 7);
            if (!threat && tf < 7 && capturable(t + 9))
                threat = QualifiesAsCheckingPromotion(p, i, t, t + 9);
            if (threat)
                count = AppendNew(list, count, known, MakeMove(i, t));
        }
    }
    return count;
}
