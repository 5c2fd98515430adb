// The move makers' shared body: the rules of chess for making a move on a
// position copy, with the points where a kind of caller adds its own work
// (the search's refusals, heuristics and bookkeeping) named by a rules class.
#pragma once

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/material_predicates.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"

namespace move_maker_core {


inline int Sign(int v) { return (v > 0) - (v < 0); }

// The first occupied square from `from` stepping (sf, sr); -1 when none.
inline int FirstOccupied(const TChessboard& p, int file, int rank, int sf, int sr)
{
    file += sf;
    rank += sr;
    while (IsOnBoard(file, rank)) {
        const int s = MakeSquare(file, rank);
        if (p.m_Squares[s])
            return s;
        file += sf;
        rank += sr;
    }
    return -1;
}

// With the side's king at (kf, kr): a line piece of the other colour is
// first on the line from the king through square s. Only lines that the
// opponent's material can use are scanned.
inline bool LineOpenToEnemy(const TChessboard& p, int s, int kf, int kr, int straightCount, int diagonalCount,
                            uint8_t straightMask, uint8_t diagonalMask, uint8_t enemy)
{
    const int df = SquareFile(s) - kf, dr = SquareRank(s) - kr;
    if (df == 0 && dr == 0)
        return false;
    const bool straight = df == 0 || dr == 0;
    if (!straight && std::abs(df) != std::abs(dr))
        return false;
    if ((straight ? straightCount : diagonalCount) == 0)
        return false;
    const int hit = FirstOccupied(p, kf, kr, Sign(df), Sign(dr));
    if (hit < 0)
        return false;
    const uint8_t code = p.m_Squares[hit];
    const uint8_t mask = straight ? straightMask : diagonalMask;
    return (code & mask) == mask && (code & 0xC0) == enemy;
}

// A piece of `attacker` colour on square s gives check to the king at
// (kf, kr) by its own move geometry.
inline bool GivesDirectCheck(const TChessboard& p, int s, int kf, int kr, bool whiteAttacker)
{
    const uint8_t code = p.m_Squares[s];
    const int sf = SquareFile(s), sr = SquareRank(s);
    const int df = kf - sf, dr = kr - sr;
    switch (PieceKind(code)) {
    case KIND_PAWN: return std::abs(df) == 1 && dr == (whiteAttacker ? 1 : -1);
    case KIND_KNIGHT: return std::abs(df * dr) == 2;
    case KIND_KING: return false;
    default: break;
    }
    const bool straight = (df == 0) != (dr == 0);
    const bool diagonal = df != 0 && std::abs(df) == std::abs(dr);
    if (!((straight && (code & KIND_ROOK)) || (diagonal && (code & KIND_BISHOP))))
        return false;
    return FirstOccupied(p, sf, sr, Sign(df), Sign(dr)) == MakeSquare(kf, kr);
}

// Checks given by the side that has just moved: a direct check from
// `checkSquare` (the moved piece, or the rook after castling) and lines to
// the enemy king opened through the vacated squares.
template <bool WhiteMoved>
inline int8_t ComputeCheckers(const TChessboard& p, int checkSquare, int from, int epSquare)
{
    const int kf = WhiteMoved ? p.m_nBlackKingFile : p.m_nWhiteKingFile;
    const int kr = WhiteMoved ? p.m_nBlackKingRank : p.m_nWhiteKingRank;
    const uint8_t own = WhiteMoved ? WHITE : BLACK;
    const int straight = WhiteMoved ? p.m_nWhiteRooks + p.m_nWhiteQueens : p.m_nBlackRooks + p.m_nBlackQueens;
    const int diagonal = WhiteMoved ? p.m_nWhiteBishops + p.m_nWhiteQueens : p.m_nBlackBishops + p.m_nBlackQueens;
    const uint8_t straightMask = own | KIND_ROOK, diagonalMask = own | KIND_BISHOP;
    int checker = -1;
    auto note = [&](int s) {
        if (checker < 0)
            checker = s;
        else if (checker != s)
            checker = 64;
    };
    if (GivesDirectCheck(p, checkSquare, kf, kr, WhiteMoved))
        note(checkSquare);
    for (int vacated : {from, epSquare}) {
        if (vacated < 0)
            continue;
        const int df = SquareFile(vacated) - kf, dr = SquareRank(vacated) - kr;
        const bool isStraight = df == 0 || dr == 0;
        if (!isStraight && std::abs(df) != std::abs(dr))
            continue;
        if (LineOpenToEnemy(p, vacated, kf, kr, straight, diagonal, straightMask, diagonalMask, own)) {
            const int hit = FirstOccupied(p, kf, kr, Sign(df), Sign(dr));
            note(hit);
        }
    }
    return static_cast<int8_t>(checker);
}

// Lowers the count of a captured piece.
inline void RemoveCapturedPiece(TChessboard& p, uint8_t captured)
{
    if (uint8_t* count = PieceCountOf(p, captured))
        --*count;
}

// Castling needs the rook square of the parent as it was at the root, and
// no move of the line ended on it.
inline bool CastlingRookUnmoved(const TChessboard& p, int rookSquare)
{
    const TChessboard* parent = p.m_pParent;
    const TChessboard* root = parent && parent->m_pSearchData ? parent->m_pSearchData->m_pRootBoard : nullptr;
    if (!parent || !root || parent->m_Squares[rookSquare] != root->m_Squares[rookSquare])
        return false;
    return IsSquareUntouchedSinceRoot(*parent, rookSquare);
}

inline void MoveSlot(uint8_t (&slots)[2], int from, int to)
{
    if (slots[0] == from)
        slots[0] = static_cast<uint8_t>(to);
    else
        slots[1] = static_cast<uint8_t>(to);
}

// The first square of the piece code from a1, or -1.
inline int FindFirst(const TChessboard& p, uint8_t code)
{
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == code)
            return s;
    return -1;
}

// All white bishops on squares of one colour (true for one bishop).
inline bool WhiteBishopsOnOneColour(const TChessboard& p)
{
    if (p.m_bTrackWhitePieces) {
        if (p.m_nWhiteBishops < 2)
            return true;
        return SquareColour(p.m_WhiteBishopSquares[0]) == SquareColour(p.m_WhiteBishopSquares[1]);
    }
    int colour = -1;
    for (int s = 0; s < 64; ++s) {
        if (p.m_Squares[s] != WB)
            continue;
        if (colour < 0)
            colour = SquareColour(s);
        else if (SquareColour(s) != colour)
            return false;
    }
    return true;
}

inline int FirstWhiteBishopColour(const TChessboard& p)
{
    if (p.m_bTrackWhitePieces && p.m_nWhiteBishops > 0)
        return SquareColour(p.m_WhiteBishopSquares[0]);
    const int s = FindFirst(p, WB);
    return s < 0 ? -1 : SquareColour(s);
}

// White's maker. R supplies what a kind of caller adds to the rules: the
// search's refusals, heuristic follow-ups and bookkeeping (see TBoardRules
// for the plain rules).
template <class R>
inline uint8_t MakeWhiteMoveCore(TChessboard& p, TMove* move)
{
    if (p.m_nMoves == 0)
        return MOVE_REFUSED;  // no ply left: outside the ply stack
    const int from = move->m_nFrom, to = move->m_nTo;
    const int ff = SquareFile(from), fr = SquareRank(from), tf = SquareFile(to), tr = SquareRank(to);
    const uint8_t piece = p.m_Squares[from];
    const uint8_t kind = PieceKind(piece);
    uint8_t captured = p.m_Squares[to];
    const uint8_t promotion = move->PromotionKind();

    // 1. Move-veto mode.
    const int veto = p.m_nVetoMode & 3;
    if (veto == 1 || veto == 2) {
        if (SquareColour(to) != (veto & 1))
            return MOVE_REFUSED;
        if (piece == WP && to == from + 16)
            return MOVE_REFUSED;
    } else if (veto == 3) {
        if (R::VetoListRefuses(p, from, to, piece))
            return MOVE_REFUSED;
    }

    // 2. En-passant flag.
    const bool enPassant = kind == KIND_PAWN && captured == 0 && tf != ff;
    move->m_nScore = enPassant ? 1 : 0;

    // 3. Placing the piece.
    if (promotion) {
        p.m_Squares[to] = static_cast<uint8_t>(WHITE | promotion);
        ApplyWhitePromotionCounts(p, move);
        if (promotion == KIND_QUEEN)
            p.m_wStateFlags |= STATE_WHITE_PROMOTED_QUEEN;
        if (promotion & KIND_ROOK) {
            p.m_wClassFlags &= static_cast<uint16_t>(~CLASS_FEW_NEIGHBOURS);
        } else if ((p.m_wClassFlags & CLASS_FEW_NEIGHBOURS) && !HasBlackKingFewNeighbours(p)) {
            p.m_wClassFlags &= static_cast<uint16_t>(~CLASS_FEW_NEIGHBOURS);
        }
    } else {
        p.m_Squares[to] = piece;
    }
    p.m_Squares[from] = 0;

    const bool wasInCheck = p.m_nWhiteKingChecker >= 0;
    const int kingSquare = kind == KIND_KING ? to : p.WhiteKingSquare();
    int epSquare = -1;
    int checkSquare = to;
    auto lineExposed = [&](int s) {
        return LineOpenToEnemy(p, s, SquareFile(kingSquare), SquareRank(kingSquare), p.m_nBlackRooks + p.m_nBlackQueens,
                               p.m_nBlackBishops + p.m_nBlackQueens, 0x88, 0x84, BLACK);
    };

    if (kind == KIND_KING) {
        // 4. King moves and castling.
        if (ff == 4 && std::abs(tf - ff) == 2) {
            const int rookFrom = tf == 6 ? 7 : 0, rookTo = tf == 6 ? 5 : 3;
            if (!CastlingRookUnmoved(p, rookFrom))
                return MOVE_REFUSED;
            p.m_Squares[rookTo] = p.m_Squares[rookFrom];
            p.m_Squares[rookFrom] = 0;
            MoveSlot(p.m_WhiteRookSquares, rookFrom, rookTo);
            checkSquare = rookTo;
        }
        if (R::RefusesKingMove(p, from))
            return MOVE_REFUSED;
        if (IsSquareAttackedByBlack(p, tf, tr))
            return MOVE_REFUSED;
        p.m_nWhiteKingFile = static_cast<int8_t>(tf);
        p.m_nWhiteKingRank = static_cast<int8_t>(tr);
    } else if (kind >= KIND_BISHOP) {
        // 5. Pieces: tracking slots, then own-king safety.
        switch (kind) {
        case KIND_BISHOP: MoveSlot(p.m_WhiteBishopSquares, from, to); break;
        case KIND_ROOK: MoveSlot(p.m_WhiteRookSquares, from, to); break;
        case KIND_KNIGHT: MoveSlot(p.m_WhiteKnightSquares, from, to); break;
        case KIND_QUEEN: p.m_nWhiteQueenSquare = static_cast<uint8_t>(to); break;
        default: break;
        }
        if (wasInCheck ? IsSquareAttackedByBlack(p, SquareFile(kingSquare), SquareRank(kingSquare)) : lineExposed(from))
            return MOVE_REFUSED;
    } else {
        // 6. Pawns.
        if (enPassant) {
            epSquare = MakeSquare(tf, fr);
            p.m_Squares[epSquare] = 0;
            captured = BP;
            if (wasInCheck ? IsSquareAttackedByBlack(p, SquareFile(kingSquare), SquareRank(kingSquare))
                           : (lineExposed(epSquare) || lineExposed(from)))
                return MOVE_REFUSED;
        } else if (wasInCheck ? IsSquareAttackedByBlack(p, SquareFile(kingSquare), SquareRank(kingSquare))
                              : lineExposed(from)) {
            return MOVE_REFUSED;
        }
    }

    // 7. Capture bookkeeping.
    if (captured) {
        RemoveCapturedPiece(p, captured);
        const int logged = (p.m_nVetoMode >> 4) & 3;
        if (logged < 3) {
            R::LogWhiteCapture(p, logged, captured, enPassant ? to - 8 : to);
            p.m_nVetoMode = static_cast<uint8_t>((p.m_nVetoMode & ~0x30) | ((logged + 1) << 4));
        }
        const int promoted = p.m_wStateFlags & STATE_PROMOTED_BLACK_MASK;
        if (PieceKind(captured) != KIND_PAWN && (promoted == 1 || promoted == 2) && p.m_pParent &&
            HasBlackPawnMovedToSquare(*p.m_pParent, to))
            p.m_wStateFlags = static_cast<uint16_t>((p.m_wStateFlags & ~STATE_PROMOTED_BLACK_MASK) | (promoted - 1));
        if (p.BlackPieceCount() + p.m_nBlackPawns == 0) {
            if (!R::kAnalysis && p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nWhitePawns + p.m_nWhiteKnights == 0 &&
                (p.m_nWhiteBishops < 2 || WhiteBishopsOnOneColour(p)))
                return MOVE_REFUSED;
            p.m_wClassFlags |= CLASS_BLACK_BARE_KING;
        }
        // Wrong-coloured bishop with rook's pawns.
        const bool onlyBishops = p.m_nWhiteKnights + p.m_nWhiteRooks + p.m_nWhiteQueens == 0 && p.m_nWhiteBishops > 0;
        if (kind == KIND_PAWN) {
            if (p.m_wStateFlags & STATE_WRONG_BISHOP) {
                if (tf != 0 && tf != 7)
                    p.m_wStateFlags &= static_cast<uint16_t>(~STATE_WRONG_BISHOP);
            } else if (onlyBishops && (tf == 0 || tf == 7) && WhiteBishopsOnOneColour(p)) {
                if (FirstWhiteBishopColour(p) != ((tf - 1) & 1) && AreAllWhitePawnsOnOneRookFile(p))
                    p.m_wStateFlags |= STATE_WRONG_BISHOP;
            }
        } else if (onlyBishops && p.m_nWhitePawns > 0 && WhiteBishopsOnOneColour(p)) {
            const int pawn = FindFirst(p, WP);
            if (pawn >= 0 && FirstWhiteBishopColour(p) != SquareColour(MakeSquare(SquareFile(pawn), 7)) &&
                AreAllWhitePawnsOnOneRookFile(p))
                p.m_wStateFlags |= STATE_WRONG_BISHOP;
        }
    }

    // 8. Last move.
    p.m_LastMove = *move;

    // 9. Checks given.
    p.m_nBlackKingChecker = -1;
    if (p.m_nMoves != 0)
        p.m_nBlackKingChecker = ComputeCheckers<true>(p, checkSquare, from, epSquare);

    // 10. One ply fewer.
    --p.m_nMoves;
    // Makers that need only the move itself end here.
    if constexpr (R::kEndAfterMove) {
        p.m_nWhiteKingChecker = -1;
        return MOVE_MADE;
    }

    // 11-13. Capture follow-ups.
    if (captured && !R::AfterWhiteCapture(p, to, enPassant, captured))
        return MOVE_REFUSED;

    // 14. The fresh-record bit goes with the first unmarked white move.
    if ((p.m_wStateFlags & STATE_FRESH) && !(move->m_nPromotion & MOVE_MARK_80))
        p.m_wStateFlags &= static_cast<uint16_t>(~STATE_FRESH);

    // 15. Promotion follow-ups.
    if (promotion) {
        R::AfterWhitePromotion(p, promotion, to);
        if (!(p.m_nWhiteBishops == 1 && p.m_nWhitePawns > 0))
            p.m_wStateFlags &= static_cast<uint16_t>(~STATE_WRONG_BISHOP);
    }

    // 16. Done.
    R::EndOfWhiteMove(p);
    p.m_nWhiteKingChecker = -1;
    return MOVE_MADE;
}

// The wrong-coloured bishop with rook pawns: keeps the state flag that the
// search's draw claim reads.
inline void UpdateWrongBishopFlag(TChessboard& p)
{
    uint16_t& flags = p.m_wStateFlags;
    if (flags & STATE_WRONG_BISHOP) {
        if (p.m_nWhiteKnights + p.m_nWhiteRooks + p.m_nWhiteQueens > 0 || p.m_nWhitePawns == 0 ||
            p.m_nWhiteBishops == 0 || !WhiteBishopsOnOneColour(p) || !AreAllWhitePawnsOnOneRookFile(p))
            flags &= static_cast<uint16_t>(~STATE_WRONG_BISHOP);
    } else if (p.m_nWhiteKnights + p.m_nWhiteRooks + p.m_nWhiteQueens == 0 && p.m_nWhitePawns > 0 &&
               p.m_nWhiteBishops > 0 && WhiteBishopsOnOneColour(p) && AreAllWhitePawnsOnOneRookFile(p)) {
        const int pawn = FindFirst(p, WP);
        if (pawn >= 0 && FirstWhiteBishopColour(p) != SquareColour(MakeSquare(SquareFile(pawn), 7)))
            flags |= STATE_WRONG_BISHOP;
    }
}

// Black's counterpart of MakeWhiteMoveCore.
template <class R>
inline uint8_t MakeBlackMoveCore(TChessboard& p, TMove* move, uint8_t trust)
{
    if (p.m_nMoves == 0)
        return MOVE_REFUSED;
    const int from = move->m_nFrom, to = move->m_nTo;

    // 1. Pass.
    if (from == to) {
        --p.m_nMoves;
        R::EndOfBlackPass(p);
        p.m_LastMove = *move;
        p.m_nWhiteKingChecker = -1;
        return MOVE_MADE;
    }
    if (R::kAnalysis)
        trust = 0;
    const int ff = SquareFile(from), fr = SquareRank(from), tf = SquareFile(to), tr = SquareRank(to);
    const uint8_t piece = p.m_Squares[from];
    const uint8_t kind = PieceKind(piece);
    uint8_t captured = p.m_Squares[to];
    const uint8_t promotion = move->PromotionKind();
    int epSquare = -1;

    // 2. Pawn rules.
    bool enPassant = false;
    if (kind == KIND_PAWN) {
        if (tf == ff && (piece & PIECE_MARKER))
            return MOVE_REFUSED;
        if (R::RefusesBlackPawnMove(p))
            return MOVE_REFUSED;
        if (tf != ff && captured == 0) {
            enPassant = true;
            captured = WP;
            epSquare = MakeSquare(tf, fr);
            p.m_Squares[epSquare] = 0;
            R::FollowBlockedFigure(p, epSquare, NoSquare);
        }
    }
    move->m_nScore = enPassant ? 1 : 0;

    // 3. Placing the piece.
    if (promotion) {
        p.m_Squares[to] = static_cast<uint8_t>(BLACK | promotion);
        ApplyBlackPromotionCounts(p, move);
        R::AfterBlackPromotion(p);
        if ((p.m_wStateFlags & STATE_PROMOTED_BLACK_MASK) != 3)
            ++p.m_wStateFlags;
    } else {
        p.m_Squares[to] = piece;
    }
    p.m_Squares[from] = 0;

    // 4. Castling.
    int checkSquare = to;
    if (kind == KIND_KING && ff == 4 && std::abs(tf - ff) > 1) {
        const int rookFrom = tf - ff == 2 ? 63 : 56, rookTo = tf - ff == 2 ? 61 : 59;
        if (!CastlingRookUnmoved(p, rookFrom))
            return MOVE_REFUSED;
        p.m_Squares[rookTo] = BR;
        p.m_Squares[rookFrom] = 0;
        R::FollowBlockedFigure(p, rookFrom, rookTo);
        checkSquare = rookTo;
    }

    // 5. Capture bookkeeping.
    if (captured) {
        RemoveCapturedPiece(p, captured);
        const int logged = (p.m_nVetoMode >> 2) & 3;
        if (logged < 3) {
            R::LogBlackCapture(p, logged, captured, enPassant ? to + 8 : to);
            p.m_nVetoMode = static_cast<uint8_t>((p.m_nVetoMode & ~0x0C) | ((logged + 1) << 2));
        }
        const uint8_t capturedKind = PieceKind(captured);
        if (capturedKind >= KIND_BISHOP) {
            if (p.m_bTrackWhitePieces) {
                if (capturedKind == KIND_BISHOP && p.m_WhiteBishopSquares[0] == to && p.m_nWhiteBishops > 0)
                    p.m_WhiteBishopSquares[0] = p.m_WhiteBishopSquares[1];
                else if (capturedKind == KIND_ROOK && p.m_WhiteRookSquares[0] == to && p.m_nWhiteRooks > 0)
                    p.m_WhiteRookSquares[0] = p.m_WhiteRookSquares[1];
                else if (capturedKind == KIND_KNIGHT && p.m_WhiteKnightSquares[0] == to && p.m_nWhiteKnights > 0)
                    p.m_WhiteKnightSquares[0] = p.m_WhiteKnightSquares[1];
            } else if (p.m_nWhiteQueens <= 1 && p.m_nWhiteRooks <= 2 && p.m_nWhiteBishops <= 2 &&
                       p.m_nWhiteKnights <= 2 && !HasSameColouredWhiteBishops(p)) {
                UpdateTrackedWhiteSquares(p);
            }
            R::AfterBlackPieceCapture(p, captured, move);
            if (!(p.m_wClassFlags & CLASS_FEW_NEIGHBOURS) && HasBlackKingFewNeighbours(p))
                p.m_wClassFlags |= CLASS_FEW_NEIGHBOURS;
        }
    }

    // 6. King moves.
    if (kind == KIND_KING) {
        p.m_nBlackKingFile = static_cast<int8_t>(tf);
        p.m_nBlackKingRank = static_cast<int8_t>(tr);
        SetBlackKingEdgeDistance(p);
        if (!trust && IsSquareAttackedByWhiteEx(p, tf, tr))
            return MOVE_REFUSED;
        R::AfterBlackKingMove(p, move, checkSquare, from, epSquare);
        if (!R::kAnalysis && (p.m_wClassFlags & CLASS_BLACK_BARE_KING) && p.m_nWhitePawns == 1 &&
            p.m_nWhiteKnights + p.m_nWhiteRooks + p.m_nWhiteQueens == 0) {
            if (p.m_nWhiteBishops == 0 && IsDrawnKingPawnEnding(p))
                return MOVE_NO_MATE_LEFT;
            if (p.m_nWhiteBishops == 1 && IsWrongBishopRookPawnDraw(p))
                return MOVE_NO_MATE_LEFT;
        }
    } else if (!trust) {
        // 7. Own-king safety.
        if (p.m_nBlackKingChecker >= 0) {
            if (IsSquareAttackedByWhiteEx(p, p.m_nBlackKingFile, p.m_nBlackKingRank))
                return MOVE_REFUSED;
        } else if (p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nWhiteBishops > 0) {
            auto exposed = [&](int s) {
                return LineOpenToEnemy(p, s, p.m_nBlackKingFile, p.m_nBlackKingRank, p.m_nWhiteRooks + p.m_nWhiteQueens,
                                       p.m_nWhiteBishops + p.m_nWhiteQueens, 0x48, 0x44, WHITE);
            };
            if ((enPassant && exposed(epSquare)) || exposed(from))
                return MOVE_REFUSED;
        }
    }

    // 8. Last move and checks given.
    p.m_LastMove = *move;
    p.m_nWhiteKingChecker = ComputeCheckers<false>(p, checkSquare, from, epSquare);

    // 9. One ply fewer; blocked figures follow their moves.
    --p.m_nMoves;
    R::AfterBlackMoveMade(p, from, to, piece);
    p.m_nBlackKingChecker = -1;

    // 10. Material rules (not for a move that is only shown).
    if constexpr (!R::kSkipMaterialRules) {
        const TChessboard* parent = p.m_pParent;
        const bool whitePromotedMinor =
            parent && (parent->m_LastMove.PromotionKind() == KIND_BISHOP || parent->m_LastMove.PromotionKind() == KIND_KNIGHT);
        if ((p.m_wStateFlags & (STATE_MINOR_ENDING | STATE_WRONG_BISHOP)) || captured || whitePromotedMinor) {
            const uint8_t answer = R::MinorPieceEndingAnswer(p);
            if (answer != MOVE_MADE)
                return answer;
            UpdateWrongBishopFlag(p);
            const uint8_t claim = R::WrongBishopClaim(p);
            if (claim != MOVE_MADE)
                return claim;
            R::UpdateGlobalRegisterFlag(p, true);
        } else if (promotion) {
            R::UpdateGlobalRegisterFlag(p, true);
        }
    }

    // 11-12. The search's follow-ups.
    R::EndOfBlackMove(p, captured);
    return MOVE_MADE;
}

}  // namespace move_maker_core
