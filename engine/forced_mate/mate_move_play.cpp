#include "engine/forced_mate/mate_move_play.h"

#include "board/escapes.h"
#include "board/pins.h"
#include "engine/predicates/black_king_moves.h"
#include "engine/predicates/capture_tests.h"
#include "engine/predicates/mate_tests.h"
#include "engine/runtime/search_data.h"
#include "board/move_makers.h"
#include "engine/runtime/search_move_makers.h"

bool IsMateByWhiteMove(TChessboard& position, int from, int to, int promotion)
{
    TChessboard* next = CopyToNextPly(position);
    TMove move = MakeMove(from, to, promotion);
    if (!PlayWhiteMoveForMateTest(*next, &move) || next->m_nBlackKingChecker < 0)
        return false;
    return !CanBlackKingEscapeCheck(*next);
}

bool IsMateByWhiteMove(TChessboard& position, int from, int to)
{
    return IsMateByWhiteMove(position, from, to, 0);
}

bool IsMateByWhiteMove(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank)
{
    return IsMateByWhiteMove(position, MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank), 0);
}

bool IsMateByWhiteCastling(TChessboard& position, int kingTo)
{
    return IsMateByWhiteMove(position, 4, kingTo, 0);
}

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

// The first man from the black king through the vacated square, walking
// (sf, sr), is a white line piece of the kind that checks along that line.
bool UncoversCheckThrough(const TChessboard& p, int vacated, bool straight)
{
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int df = SquareFile(vacated) - kf, dr = SquareRank(vacated) - kr;
    const bool onStraight = (df == 0) != (dr == 0), onDiagonal = df != 0 && (df == dr || df == -dr);
    if (straight ? !onStraight : !onDiagonal)
        return false;
    const int sf = Sign(df), sr = Sign(dr);
    for (int f = kf + sf, r = kr + sr; IsOnBoard(f, r); f += sf, r += sr) {
        const uint8_t code = p.m_Squares[MakeSquare(f, r)];
        if (code)
            return straight ? IsWhiteRookOrQueen(code) : IsWhiteBishopOrQueen(code);
    }
    return false;
}

// Leaving the from square breaks a pin against the white king: the from
// square is on a line with the king and the move leaves that line.
bool LeavesPinLine(const TChessboard& p, int from, int to)
{
    const int wf = p.m_nWhiteKingFile, wr = p.m_nWhiteKingRank;
    const int ff = SquareFile(from), fr = SquareRank(from), tf = SquareFile(to), tr = SquareRank(to);
    const int df = ff - wf, dr = fr - wr;
    if (!(df == 0 || dr == 0 || df == dr || df == -dr))
        return false;
    if ((ff - tf) * (fr - wr) == (fr - tr) * (ff - wf))
        return false;
    return IsPinnedAgainstWhiteKing(p, ff, fr);
}

// The piece, standing on the square, attacks the black king (the board as
// it is, the piece's old square already empty).
bool ChecksFrom(const TChessboard& p, uint8_t piece, int square)
{
    const int df = p.m_nBlackKingFile - SquareFile(square), dr = p.m_nBlackKingRank - SquareRank(square);
    if (piece == WN)
        return df * df + dr * dr == 5;
    const bool straight = (df == 0) != (dr == 0), diagonal = df != 0 && (df == dr || df == -dr);
    if (piece == WR ? !straight : !diagonal)
        return false;
    const int sf = Sign(df), sr = Sign(dr);
    for (int f = SquareFile(square) + sf, r = SquareRank(square) + sr; f != p.m_nBlackKingFile || r != p.m_nBlackKingRank;
         f += sf, r += sr)
        if (p.m_Squares[MakeSquare(f, r)])
            return false;
    return true;
}

uint8_t* TrackedSlots(TChessboard& p, uint8_t piece)
{
    switch (piece) {
    case WR: return p.m_WhiteRookSquares;
    case WB: return p.m_WhiteBishopSquares;
    default: return p.m_WhiteKnightSquares;
    }
}

// The quiet check of a rook, bishop or knight, played in place.
bool IsMateByQuietCheck(TChessboard& p, uint8_t piece, int from, int to)
{
    if (p.m_Squares[to] != 0 || p.m_nWhiteKingChecker >= 0 || (p.m_nVetoMode & 3) != 0 || p.m_Squares[from] != piece)
        return IsMateByWhiteMove(p, from, to, 0);
    // 1. A piece pinned against its king may not leave the line.
    if (LeavesPinLine(p, from, to))
        return false;
    // 2. The move in place, the tracked square following.
    uint8_t* slots = TrackedSlots(p, piece);
    const uint8_t savedSlots[2] = {slots[0], slots[1]};
    const int8_t savedChecker = p.m_nBlackKingChecker;
    p.m_Squares[from] = 0;
    p.m_Squares[to] = piece;
    if (slots[0] == from)
        slots[0] = static_cast<uint8_t>(to);
    else if (slots[1] == from)
        slots[1] = static_cast<uint8_t>(to);
    // 3. The checker, or a double check when the move uncovers a second line;
    // a move that gives no check after all goes the general way.
    const bool checks = ChecksFrom(p, piece, to);
    bool second = false;
    switch (piece) {
    case WR: second = UncoversCheckThrough(p, from, false); break;
    case WB: second = UncoversCheckThrough(p, from, true); break;
    default: second = UncoversCheckThrough(p, from, false) || UncoversCheckThrough(p, from, true); break;
    }
    p.m_nBlackKingChecker = static_cast<int8_t>(second ? 64 : to);
    // 4. Mate when the king cannot escape.
    const bool mate = checks && !CanBlackKingEscapeCheck(p);
    // 5. Back.
    p.m_nBlackKingChecker = savedChecker;
    p.m_Squares[to] = 0;
    p.m_Squares[from] = piece;
    slots[0] = savedSlots[0];
    slots[1] = savedSlots[1];
    if (!checks)
        return IsMateByWhiteMove(p, from, to, 0);
    return mate;
}

}  // namespace

bool IsMateByWhiteRookCheck(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank)
{
    return IsMateByQuietCheck(position, WR, MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank));
}

bool IsMateByWhiteBishopCheck(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank)
{
    return IsMateByQuietCheck(position, WB, MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank));
}

bool IsMateByWhiteKnightCheck(TChessboard& position, int fromFile, int fromRank, int toFile, int toRank)
{
    return IsMateByQuietCheck(position, WN, MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank));
}

bool IsMateByWhiteMoveB(TChessboard& p, int fromFile, int fromRank, int toFile, int toRank)
{
    const int from = MakeSquare(fromFile, fromRank), to = MakeSquare(toFile, toRank);
    const uint8_t piece = p.m_Squares[from];
    const bool mate = piece == WR || piece == WB || piece == WN ? IsMateByQuietCheck(p, piece, from, to)
                                                                : IsMateByWhiteMove(p, from, to, 0);
    if (mate && p.m_pSearchData && p.m_pSearchData->m_bSearchData)
        SearchDataOf(p)->m_FoundMove = MakeMove(from, to);
    return mate;
}

bool IsMateOrMateInTwoByCheck(TChessboard& p, int from, int to, int promotion)
{
    // 1-2. The move, made by the search's maker, must check.
    TChessboard* next = CopyToNextPly(p);
    TMove move = MakeMove(from, to, promotion);
    if (MakeWhiteMove(*next, &move) != MOVE_MADE || next->m_nBlackKingChecker < 0)
        return false;
    // 3. Mate at once.
    if (!CanBlackKingEscapeCheck(*next))
        return true;
    // 4. A check Black cannot meet by taking the checker, then mate.
    if (p.m_nMoves <= 1)
        return false;
    const int checker = next->m_nBlackKingChecker;
    if (checker != 64 && CanBlackCaptureWithChecker(*next, checker, checker))
        return false;
    return IsBlackMatedNextMove(*next);
}

bool IsMateOrMateInTwoByCheck(TChessboard& p, int fromFile, int fromRank, int toFile, int toRank)
{
    return IsMateOrMateInTwoByCheck(p, MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank), 0);
}

bool IsMateOrMateInTwoByCastlingCheck(TChessboard& p, int kingTo)
{
    return IsMateOrMateInTwoByCheck(p, 4, kingTo, 0);
}

bool FindMateOrMateInTwoByCheck(TChessboard& p, int fromFile, int fromRank, int toFile, int toRank)
{
    if (!IsMateOrMateInTwoByCheck(p, fromFile, fromRank, toFile, toRank))
        return false;
    if (p.m_pSearchData && p.m_pSearchData->m_bSearchData)
        SearchDataOf(p)->m_FirstMatingMove = MakeMove(MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank));
    return true;
}
