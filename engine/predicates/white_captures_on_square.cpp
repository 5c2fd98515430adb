#include "engine/predicates/white_captures_on_square.h"

#include <algorithm>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/position_services.h"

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

// The white pawns beside a black pawn that just made its double step onto
// target, which may take it en passant without exposing their king (the
// lower file first).
int ListEnPassantCapturers(TChessboard& p, int target, uint8_t* out)
{
    const int file = SquareFile(target);
    if (SquareRank(target) != 4 || (p.m_Squares[target] & ~PIECE_MARKER) != BP || !p.m_pParent ||
        !p.IsWhiteToMove() || p.m_LastMove.m_nTo != target || p.m_LastMove.m_nFrom != target + 16)
        return 0;
    int n = 0;
    for (int side : {-1, 1}) {
        const int pawn = target + side;
        if (file + side < 0 || file + side > 7 || p.m_Squares[pawn] != WP)
            continue;
        if (!IsWhiteMoveExposingKing(p, MakeMove(pawn, target + 8)))
            out[n++] = static_cast<uint8_t>(pawn);
    }
    return n;
}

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
        return IsSquareAttackedWithVacatedSquare(p, SquareFile(landing), SquareRank(landing), from);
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
    n += ListEnPassantCapturers(p, target, candidates + n);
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

int BestWhiteCaptureValue(TChessboard& p)
{
    const int checker = p.m_nWhiteKingChecker;
    uint8_t attacker;
    if (p.IsWhiteToMove() && checker >= 0) {
        // 1. In check: what the king takes, then the checker.
        int best = 0;
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = p.m_nWhiteKingFile + df, r = p.m_nWhiteKingRank + dr;
                if ((df || dr) && IsOnBoard(f, r) && IsBlackPiece(p.m_Squares[MakeSquare(f, r)]) &&
                    CanKingTakeOnSquare(p, MakeSquare(f, r), true))
                    best = std::max<int>(best, PieceValueTable[PieceKind(p.m_Squares[MakeSquare(f, r)])]);
            }
        if (checker == 64)
            return best;
        const int value = PieceValueTable[PieceKind(p.m_Squares[checker])];
        if (best >= value)
            return best;
        // A pawn that just made a double step may also go en passant.
        uint8_t out[WHITE_CAPTURERS_CAPACITY];
        const bool enPassant = PieceKind(p.m_Squares[checker]) == KIND_PAWN &&
                               ListLegalWhiteCapturersOfSquare(p, SquareFile(checker), SquareRank(checker), out) > 0;
        if (CanKingTakeOnSquare(p, checker, true) ||
            FindUnpinnedWhiteAttackerExceptKing(p, SquareFile(checker), SquareRank(checker), &attacker) || enPassant)
            return value;
        return best;
    }
    // 2. The black figures White attacks: any while White is not in check,
    //    else only the checker, or what the king takes.
    int best = 0;
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsBlackPiece(code) || PieceKind(code) == KIND_KING || PieceKind(code) == KIND_PAWN)
            continue;
        const int value = PieceValueTable[PieceKind(code)];
        if (value <= best)
            continue;
        bool counts = CanKingTakeOnSquare(p, s, true);
        if (!counts && (checker < 0 || checker == s))
            counts = FindUnpinnedWhiteAttackerExceptKing(p, SquareFile(s), SquareRank(s), &attacker);
        if (counts)
            best = value;
    }
    return best;
}

bool FindWhiteAttackerWithSquaresCleared(TChessboard& p, int file, int rank, int a, int b)
{
    bool found;
    {
        TScopedLift liftA(p, a);
        TScopedLift liftB(p, b);
        const int8_t checker = p.m_nWhiteKingChecker;
        p.m_nWhiteKingChecker = -1;
        const int target = MakeSquare(file, rank);
        uint8_t attackers[2];
        found = CanKingTakeOnSquare(p, target, true) || FindUnpinnedWhiteAttackerExceptKing(p, file, rank, attackers) ||
                ListEnPassantCapturers(p, target, attackers) > 0;
        p.m_nWhiteKingChecker = checker;
    }
    return found;
}
