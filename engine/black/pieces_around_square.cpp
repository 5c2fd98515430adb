#include "engine/black/pieces_around_square.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/pins.h"
#include "board/small_sets.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/safe_checks.h"
#include "engine/predicates/sea_snake_squares.h"
#include "engine/predicates/small_board_functions.h"
#include "engine/predicates/square_cover_tests.h"
#include "engine/runtime/search_move_makers.h"

namespace {

constexpr int kNeighbours[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};

int Sign(int v) { return (v > 0) - (v < 0); }

bool IsBlackFigure(uint8_t code)
{
    const int kind = PieceKind(code);
    return IsBlackPiece(code) && (kind == KIND_BISHOP || kind == KIND_ROOK || kind == KIND_QUEEN || kind == KIND_KNIGHT);
}

// The squares share a file, rank or diagonal with only empty squares
// between them.
bool IsOpenLine(const TChessboard& p, int a, int b)
{
    const int df = SquareFile(b) - SquareFile(a), dr = SquareRank(b) - SquareRank(a);
    if (a == b || !(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)))
        return false;
    const int sf = Sign(df), sr = Sign(dr);
    for (int f = SquareFile(a) + sf, r = SquareRank(a) + sr; MakeSquare(f, r) != b; f += sf, r += sr)
        if (p.m_Squares[MakeSquare(f, r)] != 0)
            return false;
    return true;
}

// The white king next to both squares takes on e, with square free of
// Black's attack and e not guarded once the king has left its square.
bool CanWhiteKingTakeNextTo(TChessboard& p, int square, int e)
{
    return KingDistance(square, e) == 1 && !IsSquareAttackedByBlack(p, SquareFile(square), SquareRank(square)) &&
           IsWhiteKingNextToSafeSquare(p, e);
}

// The first square of the piece code from a1 to h8; 255 when none.
uint8_t FirstSquareOf(const TChessboard& p, uint8_t code)
{
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == code)
            return static_cast<uint8_t>(s);
    return NoSquare;
}

}  // namespace

uint16_t CountLooseWhitePiecesAroundBlackKing(TChessboard& p)
{
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    uint8_t pieces[8];
    int n = 0;
    for (const auto& d : kNeighbours) {
        const int f = kf + d[0], r = kr + d[1];
        if (IsOnBoard(f, r) && (p.m_Squares[MakeSquare(f, r)] & 0x5C) >= 0x44)
            pieces[n++] = static_cast<uint8_t>(MakeSquare(f, r));
    }
    if (n < 2)
        return static_cast<uint16_t>(n);
    uint8_t defenders[8][MAX_ATTACKERS];
    uint8_t counts[8];
    bool loose[8] = {}, handled[8] = {};
    int looseCount = 0;
    for (int i = 0; i < n; ++i) {
        counts[i] = ListDirectWhiteAttackers(p, SquareFile(pieces[i]), SquareRank(pieces[i]), defenders[i]);
        if (counts[i] == 0) {
            loose[i] = handled[i] = true;
            ++looseCount;
        }
    }
    // A piece whose only defender is loose is loose too; a pinned sole
    // defender carries its flag and never matches a square.
    for (bool added = true; added;) {
        added = false;
        for (int i = 0; i < n; ++i) {
            if (handled[i] || counts[i] != 1)
                continue;
            for (int j = 0; j < n; ++j)
                if (loose[j] && defenders[i][0] == pieces[j]) {
                    loose[i] = handled[i] = added = true;
                    ++looseCount;
                    break;
                }
        }
    }
    return static_cast<uint16_t>(looseCount << 8 | n);
}

int RateWinnableBlackPiecesAroundSquare(TChessboard& p, int square)
{
    uint8_t won[16];
    int n = 0;
    const int checker = p.m_nWhiteKingChecker;
    // 1. Knight jumps onto figures.
    const TKnightJumps& jumps = KnightJumpTable[square];
    for (int i = 0; i < jumps.m_nCount; ++i) {
        const int d = square + jumps.m_Offsets[i];
        if (!IsBlackFigure(p.m_Squares[d]))
            continue;
        if (FindUnpinnedWhiteKnightAttacker(p, SquareFile(d), SquareRank(d)) == NoSquare)
            continue;
        if ((checker < 0 || checker == d) && IsMovedWhitePieceSafe(p, d))
            won[n++] = static_cast<uint8_t>(d);
    }
    // 2. The first piece on each line.
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (!df && !dr)
                continue;
            int f = SquareFile(square) + df, r = SquareRank(square) + dr;
            while (IsOnBoard(f, r) && p.m_Squares[MakeSquare(f, r)] == 0) {
                f += df;
                r += dr;
            }
            if (!IsOnBoard(f, r))
                continue;
            const int e = MakeSquare(f, r);
            if (!IsBlackPiece(p.m_Squares[e]) || p.m_Squares[e] == BK)
                continue;
            const bool takes = (df && dr) ? CanWhiteBishopOrQueenCaptureOn(p, f, r) : CanWhiteRookOrQueenCaptureOn(p, f, r);
            if ((takes || CanWhiteKingTakeNextTo(p, square, e)) && IsMovedWhitePieceSafe(p, e))
                won[n++] = static_cast<uint8_t>(e);
        }
    // 3. The rating.
    if (n == 0)
        return 0;
    int rate = 1;
    const int figures = p.m_nBlackRooks + p.m_nBlackBishops + p.m_nBlackQueens + p.m_nBlackKnights;
    for (int i = 0; i < n; ++i) {
        const uint8_t code = p.m_Squares[won[i]];
        if (!IsBlackFigure(code))
            continue;
        rate = 2;
        if (figures == 1 || ((code & 0x88) == 0x88 && p.m_nBlackRooks + p.m_nBlackQueens == 1))
            return 3;
    }
    return rate;
}

bool HasWhiteMoveKeepingSquareSafe(TChessboard& p, int file, int rank)
{
    if (p.m_nWhiteQueens != 1)
        return false;
    const int queen = p.m_bTrackWhitePieces ? p.m_nWhiteQueenSquare : FirstSquareOf(p, WQ);
    const int target = MakeSquare(file, rank);
    const int king = p.BlackKingSquare();
    TMove moves[MAX_MOVES];
    int n = GenerateWhiteMoves(p, moves, MAX_MOVES);
    n = FilterLegalWhiteMoves(p, moves, n);
    for (int i = 0; i < n; ++i) {
        TMove move = moves[i];
        if (move.m_nFrom != queen)
            continue;
        uint8_t found;
        if (move.m_nTo == target) {
            // The queen steps onto the square itself: the scan ends here.
            TChessboard* next = CopyToNextPly(p);
            if (MakeWhiteMove(*next, &move) == MOVE_REFUSED ||
                FindUnpinnedBlackAttackerExceptKing(*next, file, rank, &found))
                return false;
            return KingDistance(king, target) != 1 || FindWhiteAttacker(*next, file, rank, &found);
        }
        const int m = move.m_nTo;
        if (!IsOpenLine(p, m, king) || !IsOpenLine(p, m, target) || !IsWhiteMoveSafeFromPin(p, queen, m))
            continue;
        TChessboard* next = CopyToNextPly(p);
        if (MakeWhiteMove(*next, &move) == MOVE_REFUSED)
            continue;
        const int mf = SquareFile(m), mr = SquareRank(m);
        if (FindUnpinnedBlackAttackerExceptKing(*next, mf, mr, &found))
            continue;
        if (KingDistance(king, m) == 1 && !FindWhiteAttacker(*next, mf, mr, &found))
            continue;
        const int distance = KingDistance(king, target);
        if (distance > 2 || (distance == 2 && AreCommonNeighboursAttackedByWhite(p, file, rank, SquareFile(king),
                                                                                 SquareRank(king))))
            return true;
    }
    return false;
}

int ListSquaresNearKingCoveredByLinePiece(const TChessboard& p, int king, int piece)
{
    const uint8_t code = p.m_Squares[piece];
    const int kf = SquareFile(king), kr = SquareRank(king), pf = SquareFile(piece), pr = SquareRank(piece);
    uint64_t seen = 0;
    // Each walk starts next to the piece (on the piece itself for a zero
    // step) and stops after the first occupied square.
    auto walk = [&](int sf, int sr) {
        if (!sf && !sr) {
            seen |= KingDistance(piece, king) <= 1 ? uint64_t{1} << piece : 0;
            return;
        }
        int f = pf + sf, r = pr + sr;
        while (IsOnBoard(f, r)) {
            const int s = MakeSquare(f, r);
            if (KingDistance(s, king) <= 1)
                seen |= uint64_t{1} << s;
            if (p.m_Squares[s] != 0)
                break;
            f += sf;
            r += sr;
        }
    };
    if (code & KIND_ROOK) {
        if (std::abs(pf - kf) <= 1)
            walk(0, Sign(kr - pr));
        if (std::abs(pr - kr) <= 1)
            walk(Sign(kf - pf), 0);
    }
    if (code & KIND_BISHOP) {
        const int df = kf - pf, dr = kr - pr;
        if (std::abs(df - dr) <= 2) {
            if (df == 0)
                walk(Sign(dr), Sign(dr));
            else if (dr == 0)
                walk(Sign(df), Sign(df));
            else
                walk(Sign(df), Sign(dr));
        }
        if (std::abs(df + dr) <= 2) {
            if (df == 0)
                walk(-Sign(dr), Sign(dr));
            else if (dr == 0)
                walk(Sign(df), -Sign(df));
            else
                walk(Sign(df), Sign(dr));
        }
    }
    int count = 0;
    for (; seen; seen &= seen - 1)
        ++count;
    return count;
}

uint8_t GetSoleTopWhitePieceSquare(const TChessboard& p)
{
    const bool tracked = p.m_bTrackWhitePieces != 0;
    if (p.m_nWhiteQueens > 0)
        return p.m_nWhiteQueens == 1 ? (tracked ? p.m_nWhiteQueenSquare : FirstSquareOf(p, WQ)) : NoSquare;
    if (p.m_nWhiteRooks > 0)
        return p.m_nWhiteRooks == 1 ? (tracked ? p.m_WhiteRookSquares[0] : FirstSquareOf(p, WR)) : NoSquare;
    if (p.m_nWhiteBishops + p.m_nWhiteKnights != 1)
        return NoSquare;
    if (p.m_nWhiteBishops == 1)
        return tracked ? p.m_WhiteBishopSquares[0] : FirstSquareOf(p, WB);
    return tracked ? p.m_WhiteKnightSquares[0] : FirstSquareOf(p, WN);
}
