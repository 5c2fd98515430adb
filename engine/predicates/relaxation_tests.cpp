#include "engine/predicates/relaxation_tests.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/search_predicates.h"
#include "engine/runtime/search_data.h"
#include "problem/chess_problem.h"

namespace {

inline bool OnCommonDiagonal(int a, int b)
{
    return a != b && std::abs(SquareFile(a) - SquareFile(b)) == std::abs(SquareRank(a) - SquareRank(b));
}

int MaterialWeight(int queens, int rooks, int minors, int pawns)
{
    return 9 * queens + 5 * rooks + 3 * minors + pawns;
}

// Black takes the white piece on the square without loss: an unpinned
// direct attacker worth no more than the piece, or any when White does not
// defend the square (the black king only then).
bool IsWhitePieceEnPriseOn(const TChessboard& p, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    uint8_t attackers[MAX_ATTACKERS];
    const int n = ListDirectUnpinnedBlackAttackers(p, f, r, attackers);
    if (n == 0)
        return false;
    const bool defended = IsSquareAttackedByWhiteEx(p, f, r);
    if (!defended)
        return true;
    const int value = PieceValueTable[PieceKind(p.m_Squares[square])];
    for (int i = 0; i < n; ++i) {
        const uint8_t by = p.m_Squares[attackers[i] & ATTACKER_SQUARE_MASK];
        if (PieceKind(by) != KIND_KING && PieceValueTable[PieceKind(by)] <= value)
            return true;
    }
    return false;
}

}  // namespace

bool IsSomeWhitePieceEnPrise(const TChessboard& p)
{
    if (p.m_bTrackWhitePieces) {
        // The tracked rooks, bishops and knights (two slots each) and queen.
        const struct {
            const uint8_t* m_Squares;
            int m_nSlots;
            uint8_t m_nCode;
        } kinds[] = {{p.m_WhiteRookSquares, std::min<int>(2, p.m_nWhiteRooks), WR},
                     {p.m_WhiteBishopSquares, std::min<int>(2, p.m_nWhiteBishops), WB},
                     {p.m_WhiteKnightSquares, std::min<int>(2, p.m_nWhiteKnights), WN},
                     {&p.m_nWhiteQueenSquare, std::min<int>(1, p.m_nWhiteQueens), WQ}};
        for (const auto& kind : kinds)
            for (int i = 0; i < kind.m_nSlots; ++i) {
                const uint8_t s = kind.m_Squares[i];
                if (s < 64 && p.m_Squares[s] == kind.m_nCode && IsWhitePieceEnPriseOn(p, s))
                    return true;
            }
        return false;
    }
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if ((code == WR || code == WB || code == WN || code == WQ) && IsWhitePieceEnPriseOn(p, s))
            return true;
    }
    return false;
}

bool HasConvergingBlackLinePieces(const TChessboard& p, uint16_t value)
{
    const int s = value >> 8;
    if (s >= 64 || IsBlackPiece(p.m_Squares[s]))
        return false;
    int recorded[8], n = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (!df && !dr)
                continue;
            const uint8_t mask = df && dr ? 0x84 : 0x88;
            for (int f = SquareFile(s) + df, r = SquareRank(s) + dr; IsOnBoard(f, r); f += df, r += dr) {
                const uint8_t code = p.m_Squares[MakeSquare(f, r)];
                if (!code)
                    continue;
                const int bf = SquareFile(s) - df, br = SquareRank(s) - dr;
                if ((code & mask) == mask && IsBlackPiece(code) && IsOnBoard(bf, br))
                    recorded[n++] = MakeSquare(bf, br);
                break;
            }
        }
    if (n >= 3)
        return true;
    if (n < 2)
        return false;
    const int c = recorded[0], d = recorded[1];
    if ((SquareFile(c) == SquareFile(s) && SquareFile(d) == SquareFile(s)) ||
        (SquareRank(c) == SquareRank(s) && SquareRank(d) == SquareRank(s)))
        return false;
    if (!OnCommonDiagonal(c, d) || !OnCommonDiagonal(c, s))
        return true;
    return !OnCommonDiagonal(d, s);
}

bool ShouldAssertBlackKingSurrounded(TChessboard& p)
{
    const TSearchData& data = *SearchDataOf(p);
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const bool onEdge = p.BlackEdgeDistance() == 0;
    const bool corner = (kf == 0 || kf == 7) && (kr == 0 || kr == 7);
    // 1. A key rook along the edge line of the king.
    const int key = data.m_HeuristicBytesA.m_nKeyWhiteFigureSquare;
    if ((p.m_nHeuristics & SH_KEYWHITEFIGURE) && onEdge && key < 64 && p.m_Squares[key] == WR) {
        if ((SquareFile(key) == kf && (kf == 0 || kf == 7)) || (SquareRank(key) == kr && (kr == 0 || kr == 7)))
            return false;
    }
    // 2.
    bool f = p.m_nWhiteQueens && (p.m_nWhiteBishops || p.m_nWhiteKnights);
    if (p.BlackPieceCount() == 1 && p.m_nBlackRooks == 1) {
        for (int s = 0; s < 64; ++s)
            if (p.m_Squares[s] == BR) {
                if (KingDistance(s, p.BlackKingSquare()) == 1)
                    f = false;
                break;
            }
    }
    // 3.
    if ((p.m_wClassFlags & 0x2) && !f)
        return false;
    // 4.
    const int g = p.WhitePieceCount();
    if (g <= 2) {
        if (!f)
            return false;
        if (onEdge) {
            bool open = false;
            for (int df = -1; df <= 1; ++df)
                for (int dr = -1; dr <= 1; ++dr) {
                    const int nf = kf + df, nr = kr + dr;
                    if ((df || dr) && IsOnBoard(nf, nr) && nf > 0 && nf < 7 && nr > 0 && nr < 7 &&
                        !IsBlackPiece(p.m_Squares[MakeSquare(nf, nr)]))
                        open = true;
                }
            if (!open)
                return false;
            const int wf = p.m_nWhiteKingFile, wr = p.m_nWhiteKingRank;
            if (KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) == 2 && p.m_nBlackQueens) {
                if (corner)
                    return false;
                if (std::abs(wf - kf) + std::abs(wr - kr) <= 3 &&
                    ((kf == 0 && wf == 2) || (kf == 7 && wf == 5) || (kr == 7 && wr == 5) || (kr == 0 && wr == 2)))
                    return false;
            }
        }
    }
    // 5.
    const int white = MaterialWeight(p.m_nWhiteQueens, p.m_nWhiteRooks, p.m_nWhiteBishops + p.m_nWhiteKnights,
                                     p.m_nWhitePawns);
    const int black = MaterialWeight(p.m_nBlackQueens, p.m_nBlackRooks, p.m_nBlackBishops + p.m_nBlackKnights,
                                     p.m_nBlackPawns);
    if ((p.m_nWhiteQueens + p.m_nWhiteRooks >= 2 && black < white) || (corner && g >= 4 && IsSomeWhitePieceEnPrise(p)))
        return false;
    // 6.
    return CountBlackKingFreeSquaresLifted(p) < 3;
}

bool CompareControlNearBlackKing(const TChessboard& p, int a, int b)
{
    if (!IsBlackMoveSafeFromPin(p, a, b))
        return false;
    const int bf = SquareFile(b), br = SquareRank(b);
    uint8_t attackers[MAX_ATTACKERS];
    const int w = (b != p.WhiteKingSquare() ? 1 : 0) + ListDirectUnpinnedWhiteAttackersExceptKing(p, bf, br, attackers);
    if (w == 0)
        return true;
    const int listed = ListDirectUnpinnedBlackAttackersExceptKing(p, bf, br, attackers);
    int o = 0;
    for (int i = 0; i < listed; ++i)
        o += (attackers[i] & ATTACKER_SQUARE_MASK) != a;
    const int k = b != p.BlackKingSquare() ? 1 : 0;
    if (o + k == 0)
        return false;
    if (o > 0)
        return true;
    return w == 1;
}

bool IsBlackBishopDiagonallyAdjacent(const TChessboard& p, int file, int rank)
{
    for (int df = -1; df <= 1; df += 2)
        for (int dr = -1; dr <= 1; dr += 2)
            if (IsOnBoard(file + df, rank + dr) && p.m_Squares[MakeSquare(file + df, rank + dr)] == BB)
                return true;
    return false;
}

bool IsSquareTouchedByBlockedFigure(const TChessboard& p, int q)
{
    if (q >= 64 || !p.m_pSearchData)
        return false;
    const TSearchData& data = *SearchDataOf(p);
    const int count = data.m_nBlockedFigures < 8 ? data.m_nBlockedFigures : 8;
    for (int i = 0; i < count; ++i) {
        const int c = data.m_BlockedFigureSquares[i];
        // Recorded squares may come from outside: anything off the board is
        // no figure.
        if (c >= 64 || c == q)
            continue;
        const uint8_t piece = p.m_Squares[c];
        const int df = std::abs(SquareFile(c) - SquareFile(q)), dr = std::abs(SquareRank(c) - SquareRank(q));
        if (piece & KIND_KNIGHT) {
            if (df * dr == 2)
                return true;
            continue;
        }
        if (std::max(df, dr) != 1)
            continue;
        if (df && dr ? (piece & KIND_BISHOP) : (piece & KIND_ROOK))
            return true;
    }
    return false;
}

int MarkSingleWhiteUnitEnding(TChessboard& p)
{
    if (p.m_nHeuristics & (SH_DONTLETFIGUREUNBLOCK | SH_SINGLEQUEENMATE | SH_REDUCTIONTOGLOBREGPOS))
        return 0;
    if (p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nWhiteBishops + p.m_nWhiteKnights + p.m_nWhitePawns != 1 ||
        !p.m_pProblem)
        return 0;
    p.m_pProblem->m_bFirstPassAsLater = 1;
    return 1;
}

TCandidateProbeInfo& InitRootMoveRecord(TCandidateProbeInfo& record, const TMove& move)
{
    record = TCandidateProbeInfo{};
    record.m_Move = move;
    record.m_nPressureMinimum = 32767;
    record.m_nPressureMinimumOnMovedPiece = 32767;
    return record;
}
