#include "board/move_makers.h"

#include <cstdlib>
#include <initializer_list>
#include <cstring>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/mate_tests.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/material_predicates.h"
#include "engine/runtime/search_data.h"
#include "engine/threads/heuristics_code.h"
#include "registers/global/global_register_rule.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }

inline void RecomputeHeurParams(TChessboard& p)
{
    p.m_nHeurParams = ComputeHeuristicsCode(p);
}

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
int8_t ComputeCheckers(const TChessboard& p, int checkSquare, int from, int epSquare)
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
void RemoveCapturedPiece(TChessboard& p, uint8_t captured)
{
    if (uint8_t* count = PieceCountOf(p, captured))
        --*count;
}

// Castling needs the rook square of the parent as it was at the root, and
// no move of the line ended on it.
bool CastlingRookUnmoved(const TChessboard& p, int rookSquare)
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
bool WhiteBishopsOnOneColour(const TChessboard& p)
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

int FirstWhiteBishopColour(const TChessboard& p)
{
    if (p.m_bTrackWhitePieces && p.m_nWhiteBishops > 0)
        return SquareColour(p.m_WhiteBishopSquares[0]);
    const int s = FindFirst(p, WB);
    return s < 0 ? -1 : SquareColour(s);
}

// The piece giving check on c cannot be removed by Black.
bool CheckerIsSafe(TChessboard& p, int c)
{
    if (c < 0 || c >= 64)
        return false;
    const int cf = SquareFile(c), cr = SquareRank(c);
    if (KingDistance(c, p.BlackKingSquare()) <= 1 && !IsSquareAttackedByWhiteEx(p, cf, cr))
        return false;
    uint8_t attacker;
    if (FindUnpinnedBlackAttackerExceptKing(p, cf, cr, &attacker))
        return false;
    if (p.m_Squares[c] == WP && p.m_LastMove.m_nTo == c && p.m_LastMove.m_nFrom + 16 == c && cr == 3) {
        for (int side : {-1, 1}) {
            const int f = cf + side;
            if (f < 0 || f > 7)
                continue;
            if ((p.m_Squares[MakeSquare(f, 3)] & 0xDF) != BP)
                continue;
            TMove ep = MakeMove(MakeSquare(f, 3), c - 8);
            if (!IsBlackMoveExposingKing(p, ep))
                return false;
        }
    }
    return true;
}

// Step 12 of the white maker: a capture that leaves knights against a bare
// king is kept only when it mates at once; knights never force mate against
// a bare king otherwise. Against black queens or rooks the search decides.
bool KnightEndingAllows(TChessboard& p)
{
    if (p.BlackPieceCount() != 0)
        return true;
    return p.m_nWhiteKnights == 2 && p.BlackEdgeDistance() == 0 && p.m_nBlackKingChecker >= 0 &&
           !HasBlackKingFlightSquare(p);
}

bool NoBlackPawnOnLowRanks(const TChessboard& p)
{
    const int s = FindFirst(p, BP);
    return s < 0 || s > 15;
}

// Step 13 of the white maker: relaxing the king-on-edge heuristics once a
// capture has changed the fight.
void RelaxAfterCapture(TChessboard& p, TSearchData& sd, uint8_t captured)
{
    THeuristicBytesA& hb = sd.m_HeuristicBytesA;
    uint32_t& h = p.m_nHeuristics;
    if (h & (SH_ASSERTBLACKKINGSURROUNDED | SH_KEEPKINGONTHEEDGE)) {
        if (p.m_nMoves <= 9 || ((h & SH_KEEPKINGONTHEEDGE) && hb.m_bKeepKingOnEdgeRerun))
            return;
        if (p.m_nWhiteQueens + p.m_nWhiteRooks == 0)
            return;
        const int blackPieces = p.BlackPieceCount();
        const bool materialFits = blackPieces == 0 ||
                                  (blackPieces == 1 && p.m_nBlackQueens == 0 && p.m_nBlackRooks == 0 && p.m_nWhiteQueens > 0);
        if (!materialFits || !hb.m_bRelaxSwitch1)
            return;
        bool qualifies = !(h & SH_ASSERTBLACKKINGSURROUNDED) &&
                         (p.m_nWhiteQueens > 0 || (p.m_nBlackPawns < 5 && CountBlackPawnsNearBlackKing(p) < 3));
        if (!qualifies && hb.m_bRelaxSwitch2)
            qualifies = p.WhitePieceCount() > 1 ||
                        (p.m_nWhiteQueens > 0 && KingDistance(p.WhiteKingSquare(), p.BlackKingSquare()) <= 3);
        if (!qualifies || CanBlackCaptureOtherWhiteHeavyPiece(p, NoSquare) || !NoBlackPawnOnLowRanks(p))
            return;
        if (h & SH_ASSERTBLACKKINGSURROUNDED) {
            h &= ~SH_ASSERTBLACKKINGSURROUNDED;
        } else {
            h &= ~SH_KEEPKINGONTHEEDGE;
            h |= SH_KEEPKINGWITHINEXTEDGE;
        }
        if (p.m_nWhiteQueens + p.m_nWhiteRooks == 1)
            h |= SH_SAVEQUEENROOK;
        RecomputeHeurParams(p);
    } else if ((h & SH_CAPTUREKNIGHT) && captured == BN) {
        if (h & SH_KEEPKINGONTHEEDGE) {
            if (hb.m_bKeepKingOnEdgeRerun) {
                hb.m_bKeepKingOnEdgeRerun = 0;
            } else {
                h &= ~SH_KEEPKINGONTHEEDGE;
                h |= SH_KEEPKINGWITHINEXTEDGE;
            }
        } else if (h & SH_KEEPKINGWITHINEXTEDGE) {
            h &= ~SH_KEEPKINGWITHINEXTEDGE;
        }
        h &= ~SH_CAPTUREKNIGHT;
        RecomputeHeurParams(p);
    }
}

// The white maker serves the search, the analysis callers (every legal move)
// and the mate tests (the search's refusals, none of its follow-ups).
enum class TWhiteMaker { Search, Analysis, MateTest };

template <TWhiteMaker Mode>
uint8_t MakeWhiteMoveImpl(TChessboard& p, TMove* move)
{
    constexpr bool Analysis = Mode == TWhiteMaker::Analysis;
    if (p.m_nMoves == 0)
        return MOVE_REFUSED;  // no ply left: outside the ply stack
    TSearchData& sd = *p.m_pSearchData;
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
        if (!Analysis && p.IsRoot()) {
            const int bishop = FindFirst(p, BB);
            if (bishop >= 0) {
                p.m_Squares[bishop] = 0;
                --p.m_nBlackBishops;
            }
        }
        const TClassifySets& sets = sd.m_ClassifySets;
        if (sets.m_V1.Contains(static_cast<uint8_t>(to)) || sets.m_V2.Contains(static_cast<uint8_t>(to)))
            return MOVE_REFUSED;
        if (p.m_pParent && p.m_pParent->m_pParent && sets.m_V1.Contains(p.m_LastMove.m_nFrom))
            return MOVE_REFUSED;
        if (piece != WK && piece != WN) {
            const int d = 8 * Sign(tr - fr) + Sign(tf - ff);
            if (d != 0)
                for (int s = from + d; s != to && s >= 0 && s < 64; s += d)
                    if (sets.m_V2.Contains(static_cast<uint8_t>(s)))
                        return MOVE_REFUSED;
        }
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
        if (!Analysis && (p.m_nHeuristics & SH_SINGLEQUEENMATE) && sd.m_SquareListA.Contains(static_cast<uint8_t>(from)))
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
            sd.m_ScratchE.m_WhiteCaptured[logged] = captured;
            sd.m_ScratchE.m_WhiteCaptureSquares[logged] = static_cast<uint8_t>(enPassant ? to - 8 : to);
            p.m_nVetoMode = static_cast<uint8_t>((p.m_nVetoMode & ~0x30) | ((logged + 1) << 4));
        }
        const int promoted = p.m_wStateFlags & STATE_PROMOTED_BLACK_MASK;
        if (PieceKind(captured) != KIND_PAWN && (promoted == 1 || promoted == 2) && p.m_pParent &&
            HasBlackPawnMovedToSquare(*p.m_pParent, to))
            p.m_wStateFlags = static_cast<uint16_t>((p.m_wStateFlags & ~STATE_PROMOTED_BLACK_MASK) | (promoted - 1));
        if (p.BlackPieceCount() + p.m_nBlackPawns == 0) {
            if (!Analysis && p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nWhitePawns + p.m_nWhiteKnights == 0 &&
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
    if constexpr (Mode == TWhiteMaker::MateTest) {
        p.m_nWhiteKingChecker = -1;
        return MOVE_MADE;
    }

    // 11. Capture follow-ups.
    if (captured) {
        if (p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK) {
            const int square = enPassant ? to - 8 : to;
            for (auto& b : p.m_BlockedSquares)
                if (b == square)
                    b = NoSquare;
            if ((p.m_nHeuristics & SH_KEYSQUARE) && sd.m_HeuristicBytesA.m_nKeySquare < 64 &&
                KingDistance(to, sd.m_HeuristicBytesA.m_nKeySquare) == 1 && (captured & KIND_ROOK)) {
                p.m_nHeuristics &= ~SH_KEYSQUARE;
                p.m_wStateFlags &= static_cast<uint16_t>(~STATE_KEY_SQUARE);
                RecomputeHeurParams(p);
            }
        }
        UpdateGlobalRegisterFlag(p, false);
        // 12. Knights-only endings.
        if (!Analysis && p.m_nMoves > 1 && p.m_nWhitePawns + p.m_nBlackPawns == 0 &&
            p.m_nWhiteBishops + p.m_nWhiteRooks + p.m_nWhiteQueens == 0 && p.m_nWhiteKnights <= 2 &&
            !KnightEndingAllows(p))
            return MOVE_REFUSED;
        // 13. Relaxation after captures.
        if (sd.m_HeuristicBytesA.m_bRelaxAfterCaptures && PieceKind(captured) != KIND_PAWN)
            RelaxAfterCapture(p, sd, captured);
    }

    // 14. The fresh-record bit goes with the first unmarked white move.
    if ((p.m_wStateFlags & STATE_FRESH) && !(move->m_nPromotion & MOVE_MARK_80))
        p.m_wStateFlags &= static_cast<uint16_t>(~STATE_FRESH);

    // 15. Promotion follow-ups.
    if (promotion) {
        UpdateGlobalRegisterFlag(p, false);
        const uint32_t edge = SH_ASSERTBLACKKINGSURROUNDED | SH_KEEPKINGWITHINEXTEDGE | SH_KEEPKINGONTHEEDGE;
        if (promotion == KIND_QUEEN && (p.m_nHeuristics & edge)) {
            const bool blocked =
                (sd.m_HeuristicBytesA.m_bKeepKingOnEdgeRerun &&
                 !(p.m_nHeuristics & (SH_ASSERTBLACKKINGSURROUNDED | SH_KEEPKINGWITHINEXTEDGE))) ||
                p.WhitePieceCount() <= 1 || sd.m_HeuristicBytesA.m_bBlockQueenPromotionRelax ||
                p.m_nBlackKingChecker != to || (tf != p.m_nBlackKingFile && tr != p.m_nBlackKingRank);
            if (!blocked && CheckerIsSafe(p, to)) {
                p.m_nHeuristics &= ~edge;
                RecomputeHeurParams(p);
            }
        }
        if (!(p.m_nWhiteBishops == 1 && p.m_nWhitePawns > 0))
            p.m_wStateFlags &= static_cast<uint16_t>(~STATE_WRONG_BISHOP);
    }

    // 16. Done.
    sd.m_PlyResult[p.m_nMoves + 1] = 0;
    p.m_nWhiteKingChecker = -1;
    return MOVE_MADE;
}

// Step 10.1 of the black maker: minor-piece endings. A move answers 255
// only where the material alone proves that White cannot mate: against a
// bare king, a lone king, a lone knight or a lone bishop never mates, and two
// knights never force mate once the mate in one is gone. Where Black keeps
// men that could be forced to block their own king, the search decides.
uint8_t MinorPieceEndingAnswer(TChessboard& p)
{
    if (p.m_nMoves <= 2 || p.m_nWhiteQueens + p.m_nWhiteRooks != 0 || p.m_nWhiteKnights + p.m_nWhiteBishops > 2)
        return MOVE_MADE;
    const bool blackBare = p.BlackPieceCount() + p.m_nBlackPawns == 0;
    if (p.m_nWhiteKnights == 2) {
        if (p.m_nWhitePawns > 0)
            return MOVE_MADE;
        if (blackBare && !HasWhiteMateInOne(p))
            return MOVE_NO_MATE_LEFT;
        p.m_wStateFlags |= STATE_MINOR_ENDING;
        return MOVE_MADE;
    }
    if (p.m_nWhiteKnights + p.m_nWhiteBishops == 0)
        return p.m_nWhitePawns == 0 ? MOVE_NO_MATE_LEFT : MOVE_MADE;
    if (p.m_nWhitePawns == 0 && p.m_nWhiteKnights + p.m_nWhiteBishops == 1) {
        p.m_wStateFlags |= STATE_MINOR_ENDING;
        return blackBare ? MOVE_NO_MATE_LEFT : MOVE_MADE;
    }
    return MOVE_MADE;
}

// Step 10.2 of the black maker: the wrong-coloured bishop with rook pawns.
uint8_t WrongBishopAnswer(TChessboard& p, bool analysis)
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
    // The draw is claimed only against a bare king: black men could later be
    // captured by a rook pawn or forced to block their own king.
    if (analysis || !(flags & STATE_WRONG_BISHOP) || p.BlackPieceCount() + p.m_nBlackPawns != 0)
        return MOVE_MADE;
    const int pawn = FindFirst(p, WP);
    if (pawn < 0)
        return MOVE_MADE;
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    if (kr < 6 || std::abs(kf - SquareFile(pawn)) > 1)
        return MOVE_MADE;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = kf + df, r = kr + dr;
            if ((df || dr) && IsOnBoard(f, r) && IsBlackPiece(p.m_Squares[MakeSquare(f, r)]))
                return MOVE_MADE;
        }
    if (HasWhitePawnCapture(p))
        return MOVE_MADE;
    if (kr == 7 && p.m_nBlackPawns > 1 && HasBlackPawnPairNearRookPawn(p, pawn))
        return MOVE_MADE;
    return MOVE_NO_MATE_LEFT;
}

template <bool Analysis>
uint8_t MakeBlackMoveImpl(TChessboard& p, TMove* move, uint8_t trust)
{
    if (p.m_nMoves == 0)
        return MOVE_REFUSED;
    TSearchData& sd = *p.m_pSearchData;
    const int from = move->m_nFrom, to = move->m_nTo;

    // 1. Pass.
    if (from == to) {
        --p.m_nMoves;
        sd.m_PlyResult[p.m_nMoves + 1] = 0;
        p.m_LastMove = *move;
        p.m_nWhiteKingChecker = -1;
        return MOVE_MADE;
    }
    if (Analysis)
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
        if ((p.m_nHeuristics & SH_USEBLOCKBLACKPAWNSLEVEL) && p.m_nMoves == sd.m_nBlockedPawnsLevel)
            return MOVE_REFUSED;
        if (tf != ff && captured == 0) {
            enPassant = true;
            captured = WP;
            epSquare = MakeSquare(tf, fr);
            p.m_Squares[epSquare] = 0;
            if (p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK)
                for (auto& b : p.m_BlockedSquares)
                    if (b == epSquare)
                        b = NoSquare;
        }
    }
    move->m_nScore = enPassant ? 1 : 0;

    // 3. Placing the piece.
    if (promotion) {
        p.m_Squares[to] = static_cast<uint8_t>(BLACK | promotion);
        ApplyBlackPromotionCounts(p, move);
        sd.m_bBlackMoveMark = 0;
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
        if (p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK)
            for (auto& b : p.m_BlockedSquares)
                if (b == rookFrom)
                    b = static_cast<uint8_t>(rookTo);
        checkSquare = rookTo;
    }

    // 5. Capture bookkeeping.
    if (captured) {
        RemoveCapturedPiece(p, captured);
        const int logged = (p.m_nVetoMode >> 2) & 3;
        if (logged < 3) {
            sd.m_ScratchE.m_BlackCaptured[logged] = captured;
            sd.m_ScratchE.m_BlackCaptureSquares[logged] = static_cast<uint8_t>(enPassant ? to + 8 : to);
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
            if ((captured & KIND_ROOK) && (move->m_nPromotion & MOVE_MARK_20) && (p.m_nHeuristics & SH_SAVEQUEENROOK)) {
                p.m_wStateFlags |= sd.m_HeuristicBytesB.m_nPruningPlies ? STATE_SAVE_HEAVY_A : STATE_SAVE_HEAVY_B;
                RecomputeHeurParams(p);
            }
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
        if ((p.m_nHeuristics & SH_KEYWHITEFIGURE) && !sd.m_bKeyWhiteFigureDone) {
            sd.m_bKeyWhiteFigureDone = 1;
            const int key = sd.m_HeuristicBytesA.m_nKeyWhiteFigureSquare;
            bool onLine = false;
            if (key < 64) {
                const int kdf = tf - SquareFile(key), kdr = tr - SquareRank(key);
                onLine = sd.m_HeuristicBytesA.m_bKeyFigureOnLine ? (kdf == 0 || kdr == 0)
                                                                  : std::abs(kdf) == std::abs(kdr);
            }
            if (!onLine) {
                p.m_LastMove = *move;
                p.m_nWhiteKingChecker = ComputeCheckers<false>(p, checkSquare, from, epSquare);
                --p.m_nMoves;
                p.m_nBlackKingChecker = -1;
                uint8_t results[256];
                if (p.m_nMoves <= 2 || !TestBlackKingMoveOnPlyStack(p, results)) {
                    p.m_nHeuristics &= ~SH_KEYWHITEFIGURE;
                    RecomputeHeurParams(p);
                }
                ++p.m_nMoves;
            }
            sd.m_bKeyWhiteFigureDone = 0;
        }
        if (move->m_nPromotion & MOVE_MARK_20) {
            const int d = p.BlackEdgeDistance();
            const int bk = p.BlackKingSquare();
            const bool corner = bk == 0 || bk == 7 || bk == 56 || bk == 63;
            if (p.m_nHeuristics & SH_KEEPKINGONTHEEDGE) {
                if (sd.m_HeuristicBytesA.m_bKeepKingOnEdgeRerun ? !corner : d != 0)
                    p.m_wStateFlags |= STATE_KING_LEFT_EDGE;
            }
            if ((p.m_nHeuristics & SH_KEEPKINGWITHINEXTEDGE) && d >= 2)
                p.m_wStateFlags |= STATE_KING_LEFT_EDGE;
        }
        if (p.m_wStateFlags & STATE_KING_LEFT_EDGE) {
            RecomputeHeurParams(p);
            const int derived = p.m_nMoves - 2 * sd.m_HeuristicBytesB.m_nPliesK;
            sd.m_HeuristicBytesB.m_nDerivedPlies = static_cast<uint16_t>(derived > 1 ? derived : 1);
        }
        if (!Analysis && (p.m_wClassFlags & CLASS_BLACK_BARE_KING) && p.m_nWhitePawns == 1 &&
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
    if (p.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK) {
        bool followed = false;
        for (auto& b : p.m_BlockedSquares)
            if (b == from) {
                b = static_cast<uint8_t>(to);
                followed = true;
            }
        if (followed && (p.m_nHeuristics & SH_KEYSQUARE) && sd.m_HeuristicBytesA.m_nKeySquare < 64 &&
            KingDistance(from, sd.m_HeuristicBytesA.m_nKeySquare) == 1 && (piece & KIND_ROOK) &&
            kind != KIND_KING && kind != KIND_PAWN) {
            p.m_nHeuristics &= ~SH_KEYSQUARE;
            p.m_wStateFlags &= static_cast<uint16_t>(~STATE_KEY_SQUARE);
            RecomputeHeurParams(p);
        }
    }
    p.m_nBlackKingChecker = -1;

    // 10. Material rules.
    const TChessboard* parent = p.m_pParent;
    const bool whitePromotedMinor =
        parent && (parent->m_LastMove.PromotionKind() == KIND_BISHOP || parent->m_LastMove.PromotionKind() == KIND_KNIGHT);
    if ((p.m_wStateFlags & (STATE_MINOR_ENDING | STATE_WRONG_BISHOP)) || captured || whitePromotedMinor) {
        if (!Analysis) {
            const uint8_t answer = MinorPieceEndingAnswer(p);
            if (answer != MOVE_MADE)
                return answer;
        }
        const uint8_t answer = WrongBishopAnswer(p, Analysis);
        if (answer != MOVE_MADE)
            return answer;
        UpdateGlobalRegisterFlag(p, true);
    } else if (promotion) {
        UpdateGlobalRegisterFlag(p, true);
    }

    // 11. The single-queen section: a pass with heuristics, a lone queen.
    if (!Analysis && p.m_nMoves > 9 && p.m_nPass == 1 && p.m_nWhitePawns == 0 && p.m_nWhiteRooks == 0 &&
        p.m_nWhiteQueens == 1 && !sd.m_bAuxiliaryRun && !sd.m_ProbeState.m_bBlockSingleQueenA &&
        !sd.m_RegisterProbeFlags.m_bBlockSingleQueen) {
        const bool whiteCapturedOrPromoted =
            parent && (parent->m_LastMove.PromotionKind() != 0 ||
                       (parent->m_pParent && parent->m_pParent->m_Squares[parent->m_LastMove.m_nTo] != 0));
        if (captured || whiteCapturedOrPromoted) {
            if (p.m_nHeuristics & SH_SINGLEQUEENMATE)
                UpdateGlobalRegisterFlag(p, true);
            else if (!(p.m_nHeuristics & SH_FINDFORCEDMATE))
                TrySingleQueenSection(p);
        }
    }

    // 12. Done.
    if (!Analysis)
        sd.m_PlyResult[p.m_nMoves + 1] = 0;
    return MOVE_MADE;
}

}  // namespace

void ApplyWhitePromotionCounts(TChessboard& p, const TMove* move)
{
    --p.m_nWhitePawns;
    const uint8_t to = move->m_nTo;
    // A new rook or knight takes the slot of its index; a third one ends
    // tracking.
    auto addToSlots = [&](uint8_t& count, uint8_t (&slots)[2]) {
        if (p.m_bTrackWhitePieces) {
            if (count < 2)
                slots[count] = to;
            else
                p.m_bTrackWhitePieces = 0;
        }
        ++count;
    };
    switch (move->PromotionKind()) {
    case KIND_ROOK: addToSlots(p.m_nWhiteRooks, p.m_WhiteRookSquares); break;
    case KIND_KNIGHT: addToSlots(p.m_nWhiteKnights, p.m_WhiteKnightSquares); break;
    case KIND_QUEEN:
        if (p.m_bTrackWhitePieces) {
            if (p.m_nWhiteQueens == 0)
                p.m_nWhiteQueenSquare = to;
            else
                p.m_bTrackWhitePieces = 0;
        }
        ++p.m_nWhiteQueens;
        break;
    case KIND_BISHOP:
        if (p.m_bTrackWhitePieces) {
            if (p.m_nWhiteBishops == 0)
                p.m_WhiteBishopSquares[0] = to;
            else if (p.m_nWhiteBishops == 1 && SquareColour(to) != SquareColour(p.m_WhiteBishopSquares[0]))
                p.m_WhiteBishopSquares[1] = to;
            else
                p.m_bTrackWhitePieces = 0;
        }
        ++p.m_nWhiteBishops;
        break;
    default: break;
    }
}

void ApplyBlackPromotionCounts(TChessboard& p, const TMove* move)
{
    --p.m_nBlackPawns;
    if (uint8_t* count = PieceCountOf(p, static_cast<uint8_t>(BLACK | move->PromotionKind())))
        ++*count;
}

TChessboard* CopyToNextPly(const TChessboard& position)
{
    TChessboard* next = &position.m_pSearchData->m_pPlyStack[position.m_nMoves];
    std::memcpy(static_cast<void*>(next), &position, sizeof(TChessboard));
    next->m_pParent = &position;
    return next;
}

uint8_t MakeWhiteMove(TChessboard& position, TMove* move)
{
    return MakeWhiteMoveImpl<TWhiteMaker::Search>(position, move);
}

bool PlayWhiteMoveForMateTest(TChessboard& position, TMove* move)
{
    return MakeWhiteMoveImpl<TWhiteMaker::MateTest>(position, move) == MOVE_MADE;
}

uint8_t MakeBlackMove(TChessboard& position, TMove* move, uint8_t trust)
{
    return MakeBlackMoveImpl<false>(position, move, trust);
}

uint8_t MakeWhiteMoveForAnalysis(TChessboard& position, TMove* move)
{
    return MakeWhiteMoveImpl<TWhiteMaker::Analysis>(position, move);
}

uint8_t MakeBlackMoveForAnalysis(TChessboard& position, TMove* move, uint8_t trust)
{
    return MakeBlackMoveImpl<true>(position, move, trust);
}
