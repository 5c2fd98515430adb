#include "board/escapes.h"

#include <cstdlib>
#include <initializer_list>
#include <iterator>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/move_writer.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "board/probe_attackers.h"

namespace {

constexpr int KingSteps[8][2] = {{0, -1}, {-1, -1}, {1, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}};

inline int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

int GenerateWhiteMoves(TChessboard& p, TMove* out, int capacity)
{
    if (p.m_nWhiteKingChecker >= 0)
        return GenerateWhiteEvasions(p, out, capacity);
    TMoveWriter writer(out, capacity);
    for (int s = 0; s < 64; ++s)
        if (IsWhitePiece(p.m_Squares[s]))
            writer.Advance(GetWhitePieceMoves(p, s, writer.m_pNext, writer.Room()));
    return writer.Count();
}

int GenerateBlackMoves(TChessboard& p, TMove* out, int capacity)
{
    if (p.m_nBlackKingChecker >= 0)
        return GenerateBlackEvasions(p, out, capacity);
    TMoveWriter writer(out, capacity);
    for (int s = 0; s < 64; ++s)
        if (IsBlackPiece(p.m_Squares[s]))
            writer.Advance(GetBlackPieceMoves(p, s, writer.m_pNext, writer.Room()));
    return writer.Count();
}

int GenerateBlackMovesWithPass(TChessboard& p, TMove* out, int capacity)
{
    TMoveWriter writer(out, capacity);
    writer.Advance(GenerateBlackMoves(p, out, capacity));
    if (p.m_nBlackKingChecker < 0 && (p.m_nVetoMode & 3))
        PutMove(writer, MakeMove(p.BlackKingSquare(), p.BlackKingSquare(), 0));
    return writer.Count();
}

bool CanBlackKingEscapeCheck(TChessboard& p)
{
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int king = MakeSquare(kf, kr);
    const int checker = p.m_nBlackKingChecker;
    // 1. Flights; against a line check the king's square is emptied so that
    // the line reaches the squares behind it.
    const bool lineCheck = checker == 64 || (checker >= 0 && (p.m_Squares[checker] & 0x0C));
    if (lineCheck)
        p.m_Squares[king] = 0;
    bool flight = false;
    for (const auto& d : KingSteps) {
        const int f = kf + d[0], r = kr + d[1];
        if (!IsOnBoard(f, r) || IsBlackPiece(p.m_Squares[MakeSquare(f, r)]))
            continue;
        if (!IsSquareAttackedByWhiteEx(p, f, r)) {
            flight = true;
            break;
        }
    }
    if (lineCheck)
        p.m_Squares[king] = BK;
    if (flight)
        return true;
    if (checker < 0 || checker == 64)
        return false;
    const int cf = SquareFile(checker), cr = SquareRank(checker);
    // 2. Captures of the checker by a piece other than the king.
    int8_t pairs[2 * 16];
    uint8_t count = 0;
    GetBlackPiecesReachingSquare(p, cf, cr, pairs, &count);
    for (int i = 0; i < count; ++i)
        if (IsBlackMoveSafeFromPin(p, MakeSquare(pairs[2 * i], pairs[2 * i + 1]), checker))
            return true;
    // 3. Interpositions.
    const int df = cf - kf, dr = cr - kr;
    if ((p.m_Squares[checker] & 0x0C) && (std::abs(df) > 1 || std::abs(dr) > 1)) {
        const int sf = Sign(df), sr = Sign(dr);
        for (int f = kf + sf, r = kr + sr; MakeSquare(f, r) != checker; f += sf, r += sr) {
            int8_t mover[2];
            if (FindUnpinnedBlackPieceMovingToSquare(p, f, r, mover))
                return true;
        }
    }
    // 4. En passant of a checking pawn that has just made its double step.
    if (p.m_Squares[checker] == WP && cr == 3 && p.m_LastMove.m_nTo == checker &&
        p.m_LastMove.m_nFrom == checker - 16) {
        for (int side : {-1, 1}) {
            const int f = cf + side;
            if (f < 0 || f > 7 || (p.m_Squares[MakeSquare(f, 3)] & 0xDF) != BP)
                continue;
            if (IsBlackMoveSafeFromPin(p, MakeSquare(f, 3), checker - 8))
                return true;
        }
    }
    return false;
}

bool CanWhiteKingMove(TChessboard& p)
{
    const int kf = p.m_nWhiteKingFile, kr = p.m_nWhiteKingRank;
    const int king = MakeSquare(kf, kr);
    p.m_Squares[king] = 0;
    bool found = false;
    for (const auto& d : KingSteps) {
        const int f = kf + d[0], r = kr + d[1];
        if (IsOnBoard(f, r) && !IsWhitePiece(p.m_Squares[MakeSquare(f, r)]) && !IsSquareAttackedByBlack(p, f, r)) {
            found = true;
            break;
        }
    }
    p.m_Squares[king] = WK;
    return found;
}

bool HasBlackKingFlightSquare(const TChessboard& position, int file, int rank)
{
    // The king's square is emptied so that a line through it reaches the
    // squares behind it.
    TChessboard& p = const_cast<TChessboard&>(position);
    const int square = MakeSquare(file, rank);
    const uint8_t code = p.m_Squares[square];
    p.m_Squares[square] = 0;
    bool found = false;
    for (int df = -1; df <= 1 && !found; ++df)
        for (int dr = -1; dr <= 1 && !found; ++dr) {
            const int f = file + df, r = rank + dr;
            if ((df || dr) && IsOnBoard(f, r) && !IsBlackPiece(p.m_Squares[MakeSquare(f, r)]) &&
                !IsSquareAttackedByWhiteEx(p, f, r))
                found = true;
        }
    p.m_Squares[square] = code;
    return found;
}

bool HasBlackKingFlightSquare(const TChessboard& position)
{
    return HasBlackKingFlightSquare(position, position.m_nBlackKingFile, position.m_nBlackKingRank);
}

bool HasBlackPieceLegalMove(TChessboard& p, int file, int rank)
{
    const int from = MakeSquare(file, rank);
    const uint8_t code = p.m_Squares[from];
    if (code < BK || code > BN || code == BP_FIXED)
        return false;
    if (code == BK)
        return HasBlackKingFlightSquare(p);
    TMove moves[32];  // a queen has at most 27 moves
    const int n = GetBlackPieceMoves(p, from, moves, std::size(moves));
    for (int i = 0; i < n; ++i) {
        const TMove& m = moves[i];
        const bool ep = PieceKind(code) == KIND_PAWN && SquareFile(m.m_nTo) != file && p.m_Squares[m.m_nTo] == 0;
        if (!IsBlackMoveSafeFromPin(p, from, m.m_nTo))
            continue;
        if (ep && DoesEnPassantExposeBlackKing(p, m))
            continue;
        return true;
    }
    return false;
}

