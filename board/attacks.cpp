#include "board/attacks.h"

#include <cstdlib>
#include <initializer_list>

#include "board/attack_lists.h"

namespace {

constexpr TKnightJumps MakeKnightJumps(int square)
{
    TKnightJumps jumps{};
    const int offsets[8] = {-17, -15, -10, -6, 6, 10, 15, 17};
    const int fileSteps[8] = {-1, 1, -2, 2, -2, 2, -1, 1};
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        int f = SquareFile(square) + fileSteps[i];
        int t = square + offsets[i];
        if (f < 0 || f > 7 || t < 0 || t > 63)
            continue;
        jumps.m_Offsets[n++] = static_cast<int8_t>(offsets[i]);
    }
    jumps.m_nCount = static_cast<uint8_t>(n);
    for (int i = n; i < 8; ++i)
        jumps.m_Offsets[i] = jumps.m_Offsets[n - 1];
    return jumps;
}

struct TKnightTable {
    TKnightJumps m_Jumps[64];
    constexpr TKnightTable() : m_Jumps()
    {
        for (int s = 0; s < 64; ++s)
            m_Jumps[s] = MakeKnightJumps(s);
    }
};
constexpr TKnightTable KnightTable;

// The first occupied square from (file, rank) along (df, dr); 0 when none.
inline uint8_t RayEnd(const TChessboard& position, int file, int rank, int df, int dr)
{
    file += df;
    rank += dr;
    while (IsOnBoard(file, rank)) {
        uint8_t code = position.m_Squares[MakeSquare(file, rank)];
        if (code)
            return code;
        file += df;
        rank += dr;
    }
    return 0;
}

constexpr int DiagonalSteps[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
constexpr int StraightSteps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};

inline bool KnightAttacks(const TChessboard& position, int square, uint8_t knight)
{
    const TKnightJumps& jumps = KnightJumpTable[square];
    int hits = 0;
    for (int i = 0; i < 8; ++i)
        hits += position.m_Squares[square + jumps.m_Offsets[i]] == knight;
    return hits != 0;
}

inline bool LinesAttack(const TChessboard& position, int file, int rank, int diagonalPieces, int straightPieces,
                        uint8_t diagonalMask, uint8_t straightMask)
{
    if (diagonalPieces > 0) {
        for (const auto& d : DiagonalSteps)
            if ((RayEnd(position, file, rank, d[0], d[1]) & diagonalMask) == diagonalMask)
                return true;
    }
    if (straightPieces > 0) {
        for (const auto& d : StraightSteps)
            if ((RayEnd(position, file, rank, d[0], d[1]) & straightMask) == straightMask)
                return true;
    }
    return false;
}

bool BlackAttacksExceptKing(const TChessboard& p, int file, int rank)
{
    if (rank <= 5) {
        if (file > 0 && (p.m_Squares[MakeSquare(file - 1, rank + 1)] & 0xDF) == BP)
            return true;
        if (file < 7 && (p.m_Squares[MakeSquare(file + 1, rank + 1)] & 0xDF) == BP)
            return true;
    }
    if (p.m_nBlackKnights > 0 && KnightAttacks(p, MakeSquare(file, rank), BN))
        return true;
    return LinesAttack(p, file, rank, p.m_nBlackQueens + p.m_nBlackBishops, p.m_nBlackQueens + p.m_nBlackRooks, 0x84,
                       0x88);
}

bool WhiteKingOrPawnOrKnightAttacks(const TChessboard& p, int file, int rank)
{
    if (std::abs(p.m_nWhiteKingFile - file) <= 1 && std::abs(p.m_nWhiteKingRank - rank) <= 1)
        return true;
    if (rank >= 2) {
        if (file > 0 && p.m_Squares[MakeSquare(file - 1, rank - 1)] == WP)
            return true;
        if (file < 7 && p.m_Squares[MakeSquare(file + 1, rank - 1)] == WP)
            return true;
    }
    return p.m_nWhiteKnights > 0 && KnightAttacks(p, MakeSquare(file, rank), WN);
}

// A tracked piece on square from reaches (file, rank) along its lines.
bool TrackedPieceReaches(const TChessboard& p, int file, int rank, int from, bool straight, bool diagonal)
{
    const int target = MakeSquare(file, rank);
    if (from >= 64 || from == target)
        return false;
    const int df = SquareFile(from) - file, dr = SquareRank(from) - rank;
    bool aligned = false;
    if (straight && (df == 0 || dr == 0))
        aligned = true;
    else if (diagonal && std::abs(df) == std::abs(dr))
        aligned = true;
    if (!aligned)
        return false;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    int f = file + sf, r = rank + sr;
    while (MakeSquare(f, r) != from) {
        if (p.m_Squares[MakeSquare(f, r)])
            return false;
        f += sf;
        r += sr;
    }
    return true;
}

}  // namespace

const TKnightJumps KnightJumpTable[64] = {
#define K8(s) KnightTable.m_Jumps[s], KnightTable.m_Jumps[s + 1], KnightTable.m_Jumps[s + 2], KnightTable.m_Jumps[s + 3], \
              KnightTable.m_Jumps[s + 4], KnightTable.m_Jumps[s + 5], KnightTable.m_Jumps[s + 6], KnightTable.m_Jumps[s + 7]
    K8(0), K8(8), K8(16), K8(24), K8(32), K8(40), K8(48), K8(56)
#undef K8
};

const uint8_t PieceValueTable[32] = {0, 10, 1, 0, 3, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0, 3};

bool IsSquareAttackedByBlack(const TChessboard& p, int file, int rank)
{
    if (std::abs(p.m_nBlackKingFile - file) <= 1 && std::abs(p.m_nBlackKingRank - rank) <= 1)
        return true;
    return BlackAttacksExceptKing(p, file, rank);
}

bool IsSquareAttackedByBlackIgnoringKing(const TChessboard& p, int file, int rank)
{
    return BlackAttacksExceptKing(p, file, rank);
}

bool IsSquareAttackedByWhite(const TChessboard& p, int file, int rank)
{
    if (WhiteKingOrPawnOrKnightAttacks(p, file, rank))
        return true;
    return LinesAttack(p, file, rank, p.m_nWhiteQueens + p.m_nWhiteBishops, p.m_nWhiteQueens + p.m_nWhiteRooks, 0x44,
                       0x48);
}

bool IsSquareAttackedByWhiteEx(const TChessboard& p, int file, int rank)
{
    if (WhiteKingOrPawnOrKnightAttacks(p, file, rank))
        return true;
    if (!p.m_bTrackWhitePieces)
        return LinesAttack(p, file, rank, p.m_nWhiteQueens + p.m_nWhiteBishops, p.m_nWhiteQueens + p.m_nWhiteRooks,
                           0x44, 0x48);
    if (p.m_nWhiteQueens > 0 && TrackedPieceReaches(p, file, rank, p.m_nWhiteQueenSquare, true, true))
        return true;
    if (p.m_nWhiteRooks > 0 && TrackedPieceReaches(p, file, rank, p.m_WhiteRookSquares[0], true, false))
        return true;
    if (p.m_nWhiteRooks == 2 && TrackedPieceReaches(p, file, rank, p.m_WhiteRookSquares[1], true, false))
        return true;
    if (p.m_nWhiteBishops > 0 && TrackedPieceReaches(p, file, rank, p.m_WhiteBishopSquares[0], false, true))
        return true;
    if (p.m_nWhiteBishops == 2 && TrackedPieceReaches(p, file, rank, p.m_WhiteBishopSquares[1], false, true))
        return true;
    return false;
}

bool IsRayEndWhiteRookOrQueen(const TChessboard& p, int file, int rank, int fileStep, int rankStep)
{
    return IsWhiteRookOrQueen(RayEnd(p, file, rank, fileStep, rankStep));
}

bool IsRayEndWhiteBishopOrQueen(const TChessboard& p, int file, int rank, int fileStep, int rankStep)
{
    return IsWhiteBishopOrQueen(RayEnd(p, file, rank, fileStep, rankStep));
}

bool IsRayEndBlackRookOrQueen(const TChessboard& p, int file, int rank, int fileStep, int rankStep)
{
    return IsBlackRookOrQueen(RayEnd(p, file, rank, fileStep, rankStep));
}

bool IsRayEndBlackBishopOrQueen(const TChessboard& p, int file, int rank, int fileStep, int rankStep)
{
    return IsBlackBishopOrQueen(RayEnd(p, file, rank, fileStep, rankStep));
}

bool FindUnpinnedBlackAttackerWithVacatedSquare(TChessboard& p, int file, int rank, uint8_t* output, int vacatedSquare)
{
    const uint8_t saved = p.m_Squares[vacatedSquare];
    p.m_Squares[vacatedSquare] = 0;
    const bool found = FindUnpinnedBlackAttackerExceptKing(p, file, rank, output);
    p.m_Squares[vacatedSquare] = saved;
    return found;
}

uint8_t LeastValuablePiece(const TChessboard& p, int count, const uint8_t* squares)
{
    int best = 99;
    uint8_t bestSquare = NoSquare;
    for (int i = 0; i < count; ++i) {
        if (squares[i] >= 64)
            continue;
        int value = PieceValueTable[PieceKind(p.m_Squares[squares[i]])];
        if (value < best) {
            best = value;
            bestSquare = squares[i];
        }
    }
    return bestSquare;
}

namespace {

// Pieces of one colour, king excluded, that can capture on (file, rank).
uint8_t PiecesReachingSquare(const TChessboard& p, int file, int rank, int8_t* pairs, uint8_t* count, bool white)
{
    int found = 0;
    int single = NoSquare;
    auto add = [&](int square) {
        if (pairs && count) {
            pairs[2 * *count] = static_cast<int8_t>(SquareFile(square));
            pairs[2 * *count + 1] = static_cast<int8_t>(SquareRank(square));
            ++*count;
        }
        ++found;
        single = square;
    };
    const uint8_t pawn = white ? WP : BP;
    const int pawnRank = white ? rank - 1 : rank + 1;
    if (pawnRank >= 1 && pawnRank <= 6) {
        for (int df : {-1, 1}) {
            int f = file + df;
            if (f >= 0 && f <= 7 && (p.m_Squares[MakeSquare(f, pawnRank)] & (white ? 0xFF : 0xDF)) == pawn)
                add(MakeSquare(f, pawnRank));
        }
    }
    const int square = MakeSquare(file, rank);
    if ((white ? p.m_nWhiteKnights : p.m_nBlackKnights) > 0) {
        const TKnightJumps& jumps = KnightJumpTable[square];
        for (int i = 0; i < jumps.m_nCount; ++i) {
            int s = square + jumps.m_Offsets[i];
            if (p.m_Squares[s] == (white ? WN : BN))
                add(s);
        }
    }
    const uint8_t colour = white ? WHITE : BLACK;
    const int diagonal = white ? p.m_nWhiteQueens + p.m_nWhiteBishops : p.m_nBlackQueens + p.m_nBlackBishops;
    const int straight = white ? p.m_nWhiteQueens + p.m_nWhiteRooks : p.m_nBlackQueens + p.m_nBlackRooks;
    for (int pass = 0; pass < 2; ++pass) {
        if ((pass == 0 ? diagonal : straight) == 0)
            continue;
        const auto& steps = pass == 0 ? DiagonalSteps : StraightSteps;
        const uint8_t mask = colour | (pass == 0 ? KIND_BISHOP : KIND_ROOK);
        for (const auto& d : steps) {
            int f = file + d[0], r = rank + d[1];
            while (IsOnBoard(f, r)) {
                uint8_t code = p.m_Squares[MakeSquare(f, r)];
                if (code) {
                    if ((code & mask) == mask && (code & 0xC0) == colour)
                        add(MakeSquare(f, r));
                    break;
                }
                f += d[0];
                r += d[1];
            }
        }
    }
    // The king counts for the answer, not for the list.
    const int kf = white ? p.m_nWhiteKingFile : p.m_nBlackKingFile;
    const int kr = white ? p.m_nWhiteKingRank : p.m_nBlackKingRank;
    if (kf >= 0 && std::abs(kf - file) <= 1 && std::abs(kr - rank) <= 1 && !(kf == file && kr == rank)) {
        ++found;
        single = MakeSquare(kf, kr);
    }
    if (found > 1)
        return 64;
    return found == 1 ? static_cast<uint8_t>(single) : NoSquare;
}

}  // namespace

uint8_t GetWhitePiecesReachingSquare(const TChessboard& p, int file, int rank, int8_t* pairs, uint8_t* count)
{
    return PiecesReachingSquare(p, file, rank, pairs, count, true);
}

uint8_t GetBlackPiecesReachingSquare(const TChessboard& p, int file, int rank, int8_t* pairs, uint8_t* count)
{
    return PiecesReachingSquare(p, file, rank, pairs, count, false);
}
