#include "registers/global/endgame_moves.h"

#include <cstring>
#include <initializer_list>

#include "board/chessboard.h"

namespace {

constexpr int KingSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int KnightSteps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};

bool Own(uint8_t code, bool white) { return white ? IsWhitePiece(code) : IsBlackPiece(code); }

bool SlidingAttack(const uint8_t* sq, int s, const int (*dirs)[2], uint8_t rider, uint8_t queen)
{
    const int file = SquareFile(s), rank = SquareRank(s);
    for (int d = 0; d < 4; ++d) {
        int f = file + dirs[d][0], r = rank + dirs[d][1];
        while (IsOnBoard(f, r)) {
            const uint8_t c = sq[MakeSquare(f, r)];
            if (c) {
                if (c == rider || c == queen)
                    return true;
                break;
            }
            f += dirs[d][0];
            r += dirs[d][1];
        }
    }
    return false;
}

void Push(TEndgameMove*& out, int from, int to, uint8_t piece, uint8_t captured)
{
    *out++ = TEndgameMove{static_cast<uint8_t>(from), static_cast<uint8_t>(to), piece, captured, NO_EN_PASSANT};
}

void PushPawn(TEndgameMove*& out, int from, int to, bool white, uint8_t captured)
{
    const int last = white ? 7 : 0;
    if (SquareRank(to) != last) {
        Push(out, from, to, white ? WP : BP, captured);
        return;
    }
    const uint8_t side = white ? WHITE : BLACK;
    for (uint8_t kind : {KIND_QUEEN, KIND_ROOK, KIND_BISHOP, KIND_KNIGHT})
        Push(out, from, to, static_cast<uint8_t>(side | kind), captured);
}

}  // namespace

bool IsEndgameSquareAttacked(const uint8_t* sq, int s, bool byWhite)
{
    const int file = SquareFile(s), rank = SquareRank(s);
    const uint8_t king = byWhite ? WK : BK, knight = byWhite ? WN : BN, pawn = byWhite ? WP : BP;
    for (const auto& d : KingSteps)
        if (IsOnBoard(file + d[0], rank + d[1]) && sq[MakeSquare(file + d[0], rank + d[1])] == king)
            return true;
    for (const auto& d : KnightSteps)
        if (IsOnBoard(file + d[0], rank + d[1]) && sq[MakeSquare(file + d[0], rank + d[1])] == knight)
            return true;
    // A white pawn attacks upward, so it stands one rank below the square.
    const int pawnRank = rank + (byWhite ? -1 : 1);
    for (int df : {-1, 1})
        if (IsOnBoard(file + df, pawnRank) && sq[MakeSquare(file + df, pawnRank)] == pawn)
            return true;
    static constexpr int Lines[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    static constexpr int Diagonals[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    const uint8_t queen = byWhite ? WQ : BQ;
    return SlidingAttack(sq, s, Lines, byWhite ? WR : BR, queen) ||
           SlidingAttack(sq, s, Diagonals, byWhite ? WB : BB, queen);
}

bool IsEndgameKingInCheck(const uint8_t* sq, bool white)
{
    const uint8_t king = white ? WK : BK;
    for (int s = 0; s < 64; ++s)
        if (sq[s] == king)
            return IsEndgameSquareAttacked(sq, s, !white);
    return false;
}

void MakeEndgameMove(const uint8_t* sq, const TEndgameMove& m, uint8_t* next)
{
    std::memcpy(next, sq, 64);
    next[m.m_nFrom] = 0;
    next[m.m_nTo] = m.m_nPiece;
    if (m.m_nEnPassantVictim != NO_EN_PASSANT)
        next[m.m_nEnPassantVictim] = 0;
}

uint8_t EnPassantSquareAfter(const uint8_t* sq, const TEndgameMove& m)
{
    const uint8_t pawn = sq[m.m_nFrom];
    if ((pawn != WP && pawn != BP) || (m.m_nTo - m.m_nFrom != 16 && m.m_nFrom - m.m_nTo != 16))
        return NO_EN_PASSANT;
    const uint8_t enemy = pawn == WP ? BP : WP;
    const int file = SquareFile(m.m_nTo);
    if ((file > 0 && sq[m.m_nTo - 1] == enemy) || (file < 7 && sq[m.m_nTo + 1] == enemy))
        return static_cast<uint8_t>((m.m_nFrom + m.m_nTo) / 2);
    return NO_EN_PASSANT;
}

int GenerateEndgameMoves(const uint8_t* sq, bool white, TEndgameMove* out, uint8_t enPassant)
{
    TEndgameMove pseudo[MAX_ENDGAME_MOVES];
    TEndgameMove* end = pseudo;
    for (int s = 0; s < 64; ++s) {
        const uint8_t c = sq[s];
        if (!c || !Own(c, white))
            continue;
        const int file = SquareFile(s), rank = SquareRank(s);
        const uint8_t kind = PieceKind(c);
        auto target = [&](int f, int r) {
            if (!IsOnBoard(f, r))
                return false;
            const uint8_t t = sq[MakeSquare(f, r)];
            if (t && Own(t, white))
                return false;
            Push(end, s, MakeSquare(f, r), c, t);
            return t == 0;
        };
        if (kind == KIND_KING || kind == KIND_KNIGHT) {
            for (const auto& d : kind == KIND_KING ? KingSteps : KnightSteps)
                target(file + d[0], rank + d[1]);
        } else if (kind == KIND_PAWN) {
            const int step = white ? 1 : -1;
            const int ahead = MakeSquare(file, rank + step);
            if (IsOnBoard(file, rank + step) && !sq[ahead]) {
                PushPawn(end, s, ahead, white, 0);
                const int startRank = white ? 1 : 6;
                if (rank == startRank && !sq[ahead + 8 * step])
                    PushPawn(end, s, ahead + 8 * step, white, 0);
            }
            for (int df : {-1, 1}) {
                if (!IsOnBoard(file + df, rank + step))
                    continue;
                const int to = MakeSquare(file + df, rank + step);
                const uint8_t t = sq[to];
                if (t && !Own(t, white))
                    PushPawn(end, s, to, white, t);
                else if (to == enPassant) {
                    // The pawn that passed over the square stands beside this one.
                    const uint8_t victim = static_cast<uint8_t>(MakeSquare(file + df, rank));
                    *end++ = TEndgameMove{static_cast<uint8_t>(s), static_cast<uint8_t>(to), c, sq[victim], victim};
                }
            }
        } else {
            // Rook lines when the rook bit is set, diagonals with the bishop bit.
            if (kind & KIND_ROOK)
                for (int d = 0; d < 4; ++d)
                    for (int k = 1; target(file + k * KingSteps[d][0], rank + k * KingSteps[d][1]); ++k) {
                    }
            if (kind & KIND_BISHOP)
                for (int d = 4; d < 8; ++d)
                    for (int k = 1; target(file + k * KingSteps[d][0], rank + k * KingSteps[d][1]); ++k) {
                    }
        }
    }
    int n = 0;
    uint8_t next[64];
    for (TEndgameMove* m = pseudo; m != end; ++m) {
        if (m->m_nCaptured == WK || m->m_nCaptured == BK)
            continue;
        MakeEndgameMove(sq, *m, next);
        if (!IsEndgameKingInCheck(next, white))
            out[n++] = *m;
    }
    return n;
}
