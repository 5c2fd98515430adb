#include "engine/forced_mate/black_piece_steps.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/forced_mate/board_rules.h"
#include "engine/forced_mate/square_capturers.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/position_services.h"

namespace {

constexpr int RookSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr int BishopSteps[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

inline int Sign(int v) { return (v > 0) - (v < 0); }

bool QualifiesForStep(const TChessboard& p, int from, int f, int r)
{
    return IsOnBoard(f, r) && !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]) && IsFreeOfBlackPin(p, from, MakeSquare(f, r));
}

bool HasStep(const TChessboard& p, int file, int rank, const int (*steps)[2])
{
    const int from = MakeSquare(file, rank);
    for (int i = 0; i < 4; ++i)
        if (QualifiesForStep(p, from, file + steps[i][0], rank + steps[i][1]))
            return true;
    return false;
}

// A queen on the square checks the white king along an open line.
bool ChecksWhiteKingFrom(const TChessboard& p, int s)
{
    const int king = p.WhiteKingSquare();
    const int df = SquareFile(king) - SquareFile(s), dr = SquareRank(king) - SquareRank(s);
    if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)) || (!df && !dr))
        return false;
    const int sf = Sign(df), sr = Sign(dr);
    for (int f = SquareFile(s) + sf, r = SquareRank(s) + sr; MakeSquare(f, r) != king; f += sf, r += sr)
        if (p.m_Squares[MakeSquare(f, r)])
            return false;
    return true;
}

}  // namespace

bool HasBlackRookStep(const TChessboard& p, int file, int rank)
{
    return HasStep(p, file, rank, RookSteps);
}

bool HasBlackBishopStep(const TChessboard& p, int file, int rank)
{
    return HasStep(p, file, rank, BishopSteps);
}

bool HasBlackKnightJump(const TChessboard& p, int file, int rank)
{
    const int from = MakeSquare(file, rank);
    const TKnightJumps& jumps = KnightJumpTable[from];
    for (int i = 0; i < jumps.m_nCount; ++i) {
        const int s = from + jumps.m_Offsets[i];
        if (QualifiesForStep(p, from, SquareFile(s), SquareRank(s)))
            return true;
    }
    return false;
}

bool HasSafeBlackQueenCheck(TChessboard& p, int q)
{
    const uint8_t queen = p.m_Squares[q];
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (!df && !dr)
                continue;
            for (int f = SquareFile(q) + df, r = SquareRank(q) + dr; IsOnBoard(f, r); f += df, r += dr) {
                const int s = MakeSquare(f, r);
                const uint8_t code = p.m_Squares[s];
                if (IsBlackPiece(code))
                    break;
                if (ChecksWhiteKingFrom(p, s) && IsFreeOfBlackPin(p, q, s)) {
                    // White, in check from the queen on s, takes it there?
                    p.m_Squares[q] = 0;
                    p.m_Squares[s] = queen;
                    const bool taken = CanWhiteCaptureWithChecker(p, s, s);
                    p.m_Squares[s] = code;
                    p.m_Squares[q] = queen;
                    if (!taken)
                        return true;
                }
                if (code)
                    break;
            }
        }
    return false;
}

int CountSafeSquaresAroundSquare(TChessboard& p, int q, uint16_t excluded, uint8_t kind)
{
    const int exF = static_cast<int8_t>(excluded & 0xFF), exR = static_cast<int8_t>(excluded >> 8);
    const bool rook = kind == KIND_ROOK;
    const uint8_t saved = p.m_Squares[q];
    int counted = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if ((!df && !dr) || (rook && df && dr))
                continue;
            if ((df == exF && dr == exR) || (!rook && df == -exF && dr == -exR))
                continue;
            const int nf = SquareFile(q) + df, nr = SquareRank(q) + dr;
            if (!IsOnBoard(nf, nr))
                continue;
            const uint8_t n = p.m_Squares[MakeSquare(nf, nr)];
            // 1-3. The neighbour.
            if (IsBlackPiece(n))
                continue;
            if (IsWhitePiece(n)) {
                const bool worth = rook ? (IsWhiteRookOrQueen(n) || n == WN) : n == WQ;
                if (worth) {
                    ++counted;
                    continue;
                }
                if (CanWhitePawnCaptureOn(p, nf, nr))
                    continue;
                p.m_Squares[q] = 0;
                uint8_t defenders[32];
                const bool lost = IsSquareAttackedByWhite(p, nf, nr) &&
                                  ListDirectUnpinnedBlackAttackers(p, nf, nr, defenders) == 0;
                p.m_Squares[q] = saved;
                if (lost)
                    continue;
            }
            // 5. Beyond the neighbour.
            p.m_Squares[q] = 0;
            bool count = false;
            for (int f = nf + df, r = nr + dr;; f += df, r += dr) {
                if (!IsOnBoard(f, r))
                    break;
                const uint8_t code = p.m_Squares[MakeSquare(f, r)];
                if (IsBlackPiece(code))
                    break;
                if (rook ? IsWhiteRookOrQueen(code) : code == WQ) {
                    count = true;
                    break;
                }
                if (!IsSquareAttackedByWhite(p, f, r)) {
                    count = true;
                    break;
                }
                const uint8_t cheapest = GetCheapestWhiteAttackerCode(p, f, r);
                if (IsSquareAttackedByBlackIgnoringKing(p, f, r) &&
                    (rook ? IsWhiteRookOrQueen(cheapest) : cheapest == WQ)) {
                    count = true;
                    break;
                }
                if (code) {
                    count = rook && code == WN;
                    break;
                }
            }
            p.m_Squares[q] = saved;
            counted += count;
        }
    return counted;
}
