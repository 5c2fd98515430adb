#include "engine/forced_mate/mate_move_play.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/probe_attackers.h"
#include "board/mate_tests.h"
#include "board/move_makers.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/material_predicates.h"
#include "engine/runtime/search_data.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

inline int FirstOccupied(const TChessboard& p, int square, int sf, int sr)
{
    return FirstOccupiedSquare(p, square, sf, sr);
}

// A black line piece reaches the white king through the vacated square.
bool LineOpensOnWhiteKing(const TChessboard& p, int vacated)
{
    const int king = p.WhiteKingSquare();
    const int df = SquareFile(vacated) - SquareFile(king), dr = SquareRank(vacated) - SquareRank(king);
    if (df == 0 && dr == 0)
        return false;
    const bool straight = df == 0 || dr == 0;
    if (!straight && std::abs(df) != std::abs(dr))
        return false;
    if (straight ? p.m_nBlackRooks + p.m_nBlackQueens == 0 : p.m_nBlackBishops + p.m_nBlackQueens == 0)
        return false;
    const int hit = FirstOccupied(p, king, Sign(df), Sign(dr));
    if (hit < 0)
        return false;
    return straight ? IsBlackRookOrQueen(p.m_Squares[hit]) : IsBlackBishopOrQueen(p.m_Squares[hit]);
}

// The piece on square attacks the black king by its own geometry.
bool AttacksBlackKing(const TChessboard& p, int square)
{
    const uint8_t code = p.m_Squares[square];
    const int king = p.BlackKingSquare();
    const int df = SquareFile(king) - SquareFile(square), dr = SquareRank(king) - SquareRank(square);
    switch (PieceKind(code)) {
    case KIND_PAWN: return dr == 1 && std::abs(df) == 1;
    case KIND_KNIGHT: return std::abs(df * dr) == 2;
    case KIND_KING: return false;
    default: break;
    }
    const bool straight = (df == 0) != (dr == 0);
    const bool diagonal = df != 0 && std::abs(df) == std::abs(dr);
    if (!((straight && (code & KIND_ROOK)) || (diagonal && (code & KIND_BISHOP))))
        return false;
    return FirstOccupied(p, square, Sign(df), Sign(dr)) == king;
}

// A white line piece other than the one on `moved` is first from the black
// king along the line through square s.
int LineCheckerThrough(const TChessboard& p, int s, int moved)
{
    const int king = p.BlackKingSquare();
    const int df = SquareFile(s) - SquareFile(king), dr = SquareRank(s) - SquareRank(king);
    if (df == 0 && dr == 0)
        return -1;
    const bool straight = df == 0 || dr == 0;
    if (!straight && std::abs(df) != std::abs(dr))
        return -1;
    if (straight ? p.m_nWhiteRooks + p.m_nWhiteQueens == 0 : p.m_nWhiteBishops + p.m_nWhiteQueens == 0)
        return -1;
    const int hit = FirstOccupied(p, king, Sign(df), Sign(dr));
    if (hit < 0 || hit == moved)
        return -1;
    const uint8_t code = p.m_Squares[hit];
    return (straight ? IsWhiteRookOrQueen(code) : IsWhiteBishopOrQueen(code)) ? hit : -1;
}

void MoveSlot(uint8_t (&slots)[2], int from, int to)
{
    if (slots[0] == from)
        slots[0] = static_cast<uint8_t>(to);
    else if (slots[1] == from)
        slots[1] = static_cast<uint8_t>(to);
}

int FirstSquareOf(const TChessboard& p, uint8_t code)
{
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == code)
            return s;
    return -1;
}

// White's bishops stand on both colours.
bool BishopsOnBothColours(const TChessboard& p)
{
    if (p.m_bTrackWhitePieces) {
        if (p.m_nWhiteBishops < 2)
            return false;
        return SquareColour(p.m_WhiteBishopSquares[0]) != SquareColour(p.m_WhiteBishopSquares[1]);
    }
    int seen = -1;
    for (int s = 0; s < 64; ++s) {
        if (p.m_Squares[s] != WB)
            continue;
        if (seen < 0)
            seen = SquareColour(s);
        else if (seen != SquareColour(s))
            return true;
    }
    return false;
}

int SomeBishopSquare(const TChessboard& p)
{
    if (p.m_bTrackWhitePieces && p.m_nWhiteBishops > 0)
        return p.m_WhiteBishopSquares[0];
    return FirstSquareOf(p, WB);
}

// The first white pawn stands on a rook file and every other one on that file.
bool PawnsOnOneRookFile(const TChessboard& p)
{
    const int first = FirstSquareOf(p, WP);
    if (first < 0 || (SquareFile(first) != 0 && SquareFile(first) != 7))
        return false;
    for (int s = first + 1; s < 64; ++s)
        if (p.m_Squares[s] == WP && SquareFile(s) != SquareFile(first))
            return false;
    return true;
}

void UpdateWrongBishopFlag(TChessboard& p, bool pawnMoved, int to)
{
    uint16_t& flags = p.m_wStateFlags;
    const bool noOtherPieces = p.m_nWhiteKnights + p.m_nWhiteRooks + p.m_nWhiteQueens == 0;
    if (pawnMoved) {
        if (flags & STATE_WRONG_BISHOP) {
            if (SquareFile(to) != 0 && SquareFile(to) != 7)
                flags &= static_cast<uint16_t>(~STATE_WRONG_BISHOP);
            return;
        }
        if (!noOtherPieces || p.m_nWhiteBishops == 0 || (SquareFile(to) != 0 && SquareFile(to) != 7) ||
            BishopsOnBothColours(p))
            return;
        const int bishop = SomeBishopSquare(p);
        const int corner = MakeSquare(SquareFile(to), 7);
        if (bishop >= 0 && SquareColour(bishop) != SquareColour(corner) && PawnsOnOneRookFile(p))
            flags |= STATE_WRONG_BISHOP;
        return;
    }
    if (!noOtherPieces || p.m_nWhitePawns == 0 || p.m_nWhiteBishops == 0 || BishopsOnBothColours(p))
        return;
    const int pawn = FirstSquareOf(p, WP);
    const int bishop = SomeBishopSquare(p);
    if (pawn < 0 || bishop < 0)
        return;
    if (SquareColour(bishop) != SquareColour(MakeSquare(SquareFile(pawn), 7)) && PawnsOnOneRookFile(p))
        flags |= STATE_WRONG_BISHOP;
}

}  // namespace

bool PlayWhiteMoveForMateTest(TChessboard& p, TMove* move)
{
    if (p.m_nMoves == 0)
        return false;
    TSearchData& sd = *p.m_pSearchData;
    const TChessboard* source = p.m_pParent;
    const int from = move->m_nFrom, to = move->m_nTo;
    const uint8_t piece = p.m_Squares[from];
    const uint8_t kind = PieceKind(piece);
    const uint8_t promotion = move->PromotionKind();
    const int ff = SquareFile(from), fr = SquareRank(from), tf = SquareFile(to), tr = SquareRank(to);

    // 1. Move-veto mode.
    const int veto = p.m_nVetoMode & 3;
    if (veto == 1 || veto == 2) {
        if (SquareColour(to) != (veto & 1) || (piece == WP && to == from + 16))
            return false;
    } else if (veto == 3) {
        if (p.m_nMoves == p.m_nRootMoves) {
            const int bishop = FirstSquareOf(p, BB);
            if (bishop >= 0) {
                p.m_Squares[bishop] = 0;
                --p.m_nBlackBishops;
            }
        }
        const TClassifySets& sets = sd.m_ClassifySets;
        if (sets.m_V1.Contains(static_cast<uint8_t>(to)) || sets.m_V2.Contains(static_cast<uint8_t>(to)))
            return false;
        if (source && source->m_pParent && sets.m_V1.m_nCount > 0 && sets.m_V1.Contains(source->m_LastMove.m_nFrom))
            return false;
        if (kind != KIND_KING && kind != KIND_KNIGHT) {
            const int d = 8 * Sign(tr - fr) + Sign(tf - ff);
            for (int s = from + d; d != 0 && s != to; s += d)
                if (sets.m_V2.Contains(static_cast<uint8_t>(s)))
                    return false;
        }
    }

    // 2. En-passant flag.
    uint8_t captured = p.m_Squares[to];
    const bool enPassant = kind == KIND_PAWN && captured == 0 && tf != ff;
    move->m_nScore = enPassant ? 1 : 0;
    if (enPassant)
        captured = BP;

    // 3. Board update.
    if (promotion) {
        p.m_Squares[to] = static_cast<uint8_t>(WHITE | promotion);
        ApplyWhitePromotionCounts(p, move);
        if (promotion == KIND_QUEEN)
            p.m_wStateFlags |= STATE_WHITE_PROMOTED_QUEEN;
        if (promotion & KIND_ROOK)
            p.m_wClassFlags &= static_cast<uint16_t>(~CLASS_FEW_NEIGHBOURS);
        else if ((p.m_wClassFlags & CLASS_FEW_NEIGHBOURS) && !HasBlackKingFewNeighbours(p))
            p.m_wClassFlags &= static_cast<uint16_t>(~CLASS_FEW_NEIGHBOURS);
    } else {
        p.m_Squares[to] = piece;
    }
    p.m_Squares[from] = 0;

    // 4. By the moving piece.
    const bool inCheck = p.m_nWhiteKingChecker >= 0;
    int checkSquare = to;
    int epSquare = -1;
    auto kingAttacked = [&] { return IsSquareAttackedByBlack(p, p.m_nWhiteKingFile, p.m_nWhiteKingRank); };
    if (kind == KIND_KING) {
        if (ff == 4 && fr == 0 && std::abs(tf - ff) == 2) {
            const int rookFrom = tf == 6 ? 7 : 0, rookTo = tf == 6 ? 5 : 3;
            const TChessboard* root = sd.m_pRootBoard;
            if (!source || !root || source->m_Squares[rookFrom] != root->m_Squares[rookFrom])
                return false;
            for (const TChessboard* q = source; q && q->m_pParent; q = q->m_pParent)
                if (q->m_LastMove.m_nTo == rookFrom)
                    return false;
            p.m_Squares[rookTo] = p.m_Squares[rookFrom];
            p.m_Squares[rookFrom] = 0;
            MoveSlot(p.m_WhiteRookSquares, rookFrom, rookTo);
            checkSquare = rookTo;
        }
        if ((p.m_nHeuristics & SH_SINGLEQUEENMATE) && sd.m_SquareListA.Contains(static_cast<uint8_t>(from)))
            return false;
        if (IsSquareAttackedByBlack(p, tf, tr))
            return false;
        p.m_nWhiteKingFile = static_cast<int8_t>(tf);
        p.m_nWhiteKingRank = static_cast<int8_t>(tr);
    } else if (kind == KIND_PAWN) {
        if (enPassant) {
            epSquare = MakeSquare(tf, fr);
            p.m_Squares[epSquare] = 0;
            if (inCheck ? kingAttacked() : (LineOpensOnWhiteKing(p, epSquare) || LineOpensOnWhiteKing(p, from)))
                return false;
        } else if (inCheck ? kingAttacked() : LineOpensOnWhiteKing(p, from)) {
            return false;
        }
    } else {
        switch (kind) {
        case KIND_BISHOP: MoveSlot(p.m_WhiteBishopSquares, from, to); break;
        case KIND_ROOK: MoveSlot(p.m_WhiteRookSquares, from, to); break;
        case KIND_KNIGHT: MoveSlot(p.m_WhiteKnightSquares, from, to); break;
        case KIND_QUEEN: p.m_nWhiteQueenSquare = static_cast<uint8_t>(to); break;
        default: break;
        }
        if (inCheck ? kingAttacked() : LineOpensOnWhiteKing(p, from))
            return false;
    }

    // 5. Capture bookkeeping.
    if (captured) {
        switch (PieceKind(captured)) {
        case KIND_PAWN: --p.m_nBlackPawns; break;
        case KIND_BISHOP: --p.m_nBlackBishops; break;
        case KIND_ROOK: --p.m_nBlackRooks; break;
        case KIND_QUEEN: --p.m_nBlackQueens; break;
        case KIND_KNIGHT: --p.m_nBlackKnights; break;
        default: break;
        }
        const int logged = (p.m_nVetoMode >> 4) & 3;
        if (logged < 3) {
            sd.m_ScratchE.m_WhiteCaptured[logged] = captured;
            sd.m_ScratchE.m_WhiteCaptureSquares[logged] = static_cast<uint8_t>(enPassant ? to - 8 : to);
            p.m_nVetoMode = static_cast<uint8_t>((p.m_nVetoMode & ~0x30) | ((logged + 1) << 4));
        }
        const int promoted = p.m_wStateFlags & STATE_PROMOTED_BLACK_MASK;
        if (PieceKind(captured) != KIND_PAWN && (promoted == 1 || promoted == 2) && source &&
            HasBlackPawnMovedToSquare(*source, to))
            --p.m_wStateFlags;
        if (p.BlackPieceCount() + p.m_nBlackPawns == 0) {
            // A lone king cannot be mated by king and bishops of one colour.
            if (p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nWhiteKnights + p.m_nWhitePawns == 0 &&
                !BishopsOnBothColours(p))
                return false;
            p.m_wClassFlags |= CLASS_BLACK_BARE_KING;
        }
        UpdateWrongBishopFlag(p, kind == KIND_PAWN, to);
    }

    // 6. Finish and 7. the black king's checker.
    p.m_LastMove = *move;
    int checker = -1;
    if (AttacksBlackKing(p, checkSquare))
        checker = checkSquare;
    if (enPassant && checker < 0)
        checker = LineCheckerThrough(p, epSquare, to);
    const int discovered = LineCheckerThrough(p, from, to);
    if (discovered >= 0)
        checker = checker >= 0 && checker != discovered ? 64 : discovered;
    p.m_nBlackKingChecker = static_cast<int8_t>(checker);
    p.m_nWhiteKingChecker = -1;
    --p.m_nMoves;
    return true;
}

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
