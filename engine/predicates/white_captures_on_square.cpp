#include "engine/predicates/white_captures_on_square.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/capture_tests.h"

bool CanWhiteCoverFirstRankSquareWithPieceLifted(TChessboard& p, int file, int square)
{
    TScopedLift lift(p, square);
    const int8_t checker = p.m_nWhiteKingChecker;
    p.m_nWhiteKingChecker = -1;
    uint8_t attacker;
    const bool covered = CanKingTakeOnSquare(p, MakeSquare(file, 0), true) ||
              FindUnpinnedWhiteAttackerExceptKing(p, file, 0, &attacker);
    p.m_nWhiteKingChecker = checker;
    return covered;
}

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

// Moving the capturer from `from` to `landing` uncovers a white line piece
// onto the black king.
bool DiscoversCheck(TChessboard& p, int from, int landing)
{
    if (p.m_Squares[from] == WP && SquareFile(from) != SquareFile(landing) && p.m_Squares[landing] == 0)
        return DoesMoveDiscoverCheck(p, MakeMove(from, landing));
    const int king = p.BlackKingSquare();
    const int df = SquareFile(from) - SquareFile(king), dr = SquareRank(from) - SquareRank(king);
    if (from == king || (df != 0 && dr != 0 && df != dr && df != -dr))
        return false;
    const int sf = Sign(df), sr = Sign(dr);
    for (int s = king + 8 * sr + sf; s != from; s += 8 * sr + sf)
        if (p.m_Squares[s] != 0)
            return false;
    // The landing square on the same line keeps it shut.
    const int lf = SquareFile(landing) - SquareFile(king), lr = SquareRank(landing) - SquareRank(king);
    if (lf * sr == lr * sf && Sign(lf) == sf && Sign(lr) == sr)
        return false;
    const bool straight = sf == 0 || sr == 0;
    return straight ? IsRayEndWhiteRookOrQueen(p, SquareFile(from), SquareRank(from), sf, sr)
                    : IsRayEndWhiteBishopOrQueen(p, SquareFile(from), SquareRank(from), sf, sr);
}

// The capturer on `from` (an en-passant pawn also lifting the pawn taken)
// stays on `landing`.
bool SurvivesCapture(TChessboard& p, int from, int landing, int enPassantVictim)
{
    if (DiscoversCheck(p, from, landing)) {
        if (KingDistance(landing, p.BlackKingSquare()) != 1)
            return false;
        const uint8_t piece = p.m_Squares[from];
        p.m_Squares[from] = 0;
        const bool guarded = IsSquareAttackedByWhite(p, SquareFile(landing), SquareRank(landing));
        p.m_Squares[from] = piece;
        return guarded;
    }
    const uint8_t piece = p.m_Squares[from];
    p.m_Squares[from] = 0;
    uint8_t victim = 0;
    if (enPassantVictim >= 0) {
        victim = p.m_Squares[enPassantVictim];
        p.m_Squares[enPassantVictim] = 0;
    }
    uint8_t attacker;
    const bool retaken = FindUnpinnedBlackAttackerExceptKing(p, SquareFile(landing), SquareRank(landing), &attacker);
    if (enPassantVictim >= 0)
        p.m_Squares[enPassantVictim] = victim;
    p.m_Squares[from] = piece;
    return !retaken && KingDistance(landing, p.BlackKingSquare()) != 1;
}

// Collects and tests the capturers; stops at the first survivor when
// `firstOnly`.
int CollectWhiteCapturers(TChessboard& p, int file, int rank, uint8_t* out, bool firstOnly)
{
    const int target = MakeSquare(file, rank);
    const int king = p.WhiteKingSquare();
    const int checker = p.m_nWhiteKingChecker;
    // 1. In check from another square only the king can take.
    if (checker >= 0 && checker != target) {
        if (CanKingTakeOnSquare(p, target, true)) {
            out[0] = static_cast<uint8_t>(king);
            return 1;
        }
        return 0;
    }
    // 2. The candidates: unpinned attackers, the king, en-passant pawns.
    uint8_t candidates[WHITE_CAPTURERS_CAPACITY];
    int n = ListDirectUnpinnedWhiteAttackersExceptKing(p, file, rank, candidates);
    if (CanKingTakeOnSquare(p, target, true))
        candidates[n++] = static_cast<uint8_t>(king);
    const int firstEnPassant = n;
    const TChessboard* parent = p.m_pParent;
    if (rank == 4 && (p.m_Squares[target] & ~PIECE_MARKER) == BP && parent && p.IsWhiteToMove() &&
        p.m_LastMove.m_nTo == target && p.m_LastMove.m_nFrom == target + 16) {
        for (int side : {-1, 1}) {
            const int pawn = target + side;
            if (file + side < 0 || file + side > 7 || p.m_Squares[pawn] != WP)
                continue;
            if (!IsWhiteMoveExposingKing(p, MakeMove(pawn, target + 8)))
                candidates[n++] = static_cast<uint8_t>(pawn);
        }
    }
    // 3. The survivors, in the order listed.
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        const int from = candidates[i] & 0x3F;
        const bool enPassant = i >= firstEnPassant;
        const int landing = enPassant ? target + 8 : target;
        if (!SurvivesCapture(p, from, landing, enPassant ? target : -1))
            continue;
        out[kept++] = enPassant ? static_cast<uint8_t>(from) : candidates[i];
        if (firstOnly)
            return kept;
    }
    return kept;
}

}  // namespace

int ListLegalWhiteCapturersOfSquare(TChessboard& p, int file, int rank, uint8_t* out)
{
    return CollectWhiteCapturers(p, file, rank, out, false);
}

bool HasLegalWhiteCapturerOfSquare(TChessboard& p, int file, int rank, uint8_t* out)
{
    uint8_t found[WHITE_CAPTURERS_CAPACITY];
    if (CollectWhiteCapturers(p, file, rank, found, true) == 0)
        return false;
    *out = found[0];
    return true;
}
