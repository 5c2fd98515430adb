#include "engine/runtime/sort_indication_walk.h"

#include <cctype>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/move_makers.h"
#include "engine/predicates/position_services.h"
#include "engine/runtime/static_setup.h"
#include "problem/chess_problem.h"

namespace {

bool IsBlackPawnCode(uint8_t code) { return (code & 0xDF) == BP; }

// 0 no check, 1 check, 2 double check of the black king.
int BlackCheckCount(const TChessboard& position)
{
    const int checker = position.m_nBlackKingChecker;
    return checker < 0 ? 0 : checker == 64 ? 2 : 1;
}

// A white pawn that has just stepped two squares from its second rank can
// be taken en passant by a black pawn beside it without exposing the king.
bool IsTakenEnPassant(const TChessboard& position, int t)
{
    const TMove& move = position.m_LastMove;
    if (position.m_Squares[t] != WP || move.m_nTo != t || SquareRank(move.m_nFrom) != 1 || SquareRank(t) != 3)
        return false;
    for (int df : {-1, 1}) {
        const int f = SquareFile(t) + df;
        if (f < 0 || f > 7 || !IsBlackPawnCode(position.m_Squares[MakeSquare(f, 3)]))
            continue;
        TChessboard after = position;
        after.m_Squares[MakeSquare(f, 3)] = 0;
        after.m_Squares[t] = 0;
        after.m_Squares[t - 8] = BP;
        if (!IsSquareAttackedByWhiteEx(after, after.m_nBlackKingFile, after.m_nBlackKingRank))
            return true;
    }
    return false;
}

// One indication is met by the move that led from before to after.
bool IsIndicationMet(const TSortIndicationMap& map, const TSortIndication& x, int16_t number, const TChessboard& after,
                     const TChessboard& before)
{
    const TMove& move = after.m_LastMove;
    if (x.m_nTo != move.m_nTo || (x.m_nFrom != 255 && x.m_nFrom != move.m_nFrom))
        return false;
    const uint8_t piece = before.m_Squares[move.m_nFrom];
    if (x.m_nRelation != 255) {
        const bool captured = before.m_Squares[move.m_nTo] != 0 ||
                              (PieceKind(piece) == KIND_PAWN && SquareFile(move.m_nFrom) != SquareFile(move.m_nTo));
        if (captured != (x.m_nRelation == 1))
            return false;
    }
    if (x.m_nPiece != 0 && x.m_nPiece != piece)
        return false;
    if (BlackCheckCount(after) < x.m_nChecks)
        return false;
    if (x.m_nPromotion != 0 && PieceKind(x.m_nPromotion) != move.PromotionKind())
        return false;
    // An indication read from text holds only after the earlier ones.
    if (x.m_bFromText && number > 1) {
        if (!before.m_pParent || !WalkMoveTree(map, static_cast<int16_t>(number - 1), *before.m_pParent))
            return false;
    }
    if (x.m_pSourceVariant && x.m_nMoveNumber > 1 && !IsSameMoveSequence(*x.m_pSourceVariant, before, 2 * x.m_nMoveNumber - 2))
        return false;
    if (!x.m_sText.empty() && !MatchFenRankPattern(before.m_Squares, x.m_sText))
        return false;
    if (x.m_bStar) {
        TChessboard probe = after;
        if (!IsArrivedPieceSafe(probe, move.m_nTo) || IsTakenEnPassant(after, move.m_nTo))
            return false;
    }
    return true;
}

bool HasLetter(const std::string& text)
{
    for (char c : text)
        if (std::isalpha(static_cast<unsigned char>(c)))
            return true;
    return false;
}

// The position's parent, the given number of plies up; null past the top.
const TChessboard* Up(const TChessboard* position, int plies)
{
    for (; position && plies > 0; --plies)
        position = position->m_pParent;
    return position;
}

}  // namespace

const std::vector<TSortIndication>* FindPlyEntry(const TSortIndicationMap& map, int16_t moveNumber)
{
    const auto it = map.find(moveNumber);
    return it == map.end() ? nullptr : &it->second;
}

bool MatchFenRankPattern(const uint8_t squares[64], const std::string& pattern)
{
    size_t i = 0;
    for (int rank = 7; rank >= 0; --rank) {
        int file = 0;
        while (file < 8) {
            if (i >= pattern.size())
                return false;
            const char c = pattern[i++];
            if (c >= '1' && c <= '8') {
                for (int n = c - '0'; n > 0; --n, ++file) {
                    if (file >= 8)
                        return false;
                    const uint8_t code = squares[MakeSquare(file, rank)];
                    if (code != 0 && !IsBlackPawnCode(code))
                        return false;
                }
            } else {
                const uint8_t code = g_FenLetterToPiece[static_cast<uint8_t>(c)];
                if (code == 0 || squares[MakeSquare(file, rank)] != code)
                    return false;
                ++file;
            }
        }
        ++i;  // the rank separator
    }
    return true;
}

bool IsSameMoveSequence(const TVariant& variant, const TChessboard& position, int count)
{
    if (count > static_cast<int>(variant.m_vMoves.size()))
        return false;
    const TChessboard* p = &position;
    for (int i = count - 1; i >= 0; --i) {
        if (!p || !p->m_pParent || !SameMove(variant.m_vMoves[i].m_Move, p->m_LastMove))
            return false;
        p = p->m_pParent;
    }
    return true;
}

bool WalkMoveTree(const TSortIndicationMap& map, int16_t moveNumber, const TChessboard& position)
{
    // 1. The group of the move number, or the nearest smaller one.
    auto it = map.upper_bound(moveNumber);
    if (it == map.begin())
        return true;
    --it;
    const TChessboard* after = &position;
    int16_t at = moveNumber;
    for (;; --it) {
        const int16_t number = it->first;
        if (number <= 0)
            break;
        // 2. Up to the position just after White's move of this number.
        after = Up(after, 2 * (at - number));
        at = number;
        if (!after || !after->m_pParent)
            return false;
        // 3. One indication of the group must be met.
        const TSortIndication* met = nullptr;
        for (const TSortIndication& x : it->second)
            if (IsIndicationMet(map, x, number, *after, *after->m_pParent)) {
                met = &x;
                break;
            }
        // 4. None, or one whose text names no piece without a tilde.
        if (!met || (!met->m_bTilde && !met->m_sText.empty() && !HasLetter(met->m_sText)))
            return false;
        if (it == map.begin())
            break;
    }
    return true;
}

bool IsArrivedPieceSafe(TChessboard& position, int t)
{
    const int tf = SquareFile(t), tr = SquareRank(t);
    const int king = position.BlackKingSquare();
    const int checker = position.m_nBlackKingChecker;
    if (checker < 0 || checker == t) {
        uint8_t attacker = 0;
        return (KingDistance(king, t) >= 2 || IsSquareAttackedByWhiteEx(position, tf, tr)) &&
               !FindUnpinnedBlackAttackerExceptKing(position, tf, tr, &attacker);
    }
    return KingDistance(king, t) > 1 || IsSquareAttackedWithVacatedSquare(position, tf, tr, king);
}

void RecordIndicatedTarget(TChessProblem& problem, const TChessboard& position, const TMove& move,
                           const TMoveList& moves)
{
    TChessboard reached = position;
    if (!move.IsPass()) {
        TChessboard* next = CopyToNextPly(position);
        TMove played = move;
        const uint8_t made = position.IsWhiteToMove() ? MakeWhiteMoveForAnalysis(*next, &played)
                                                      : MakeBlackMoveForAnalysis(*next, &played, 0);
        if (!made)
            return;
        reached = *next;
        reached.m_pParent = nullptr;  // the stored copy outlives the line it was made on
    }
    const uint32_t key = static_cast<uint32_t>(move.m_nFrom) | static_cast<uint32_t>(move.m_nTo) << 8 |
                         static_cast<uint32_t>(move.PromotionKind()) << 16;
    problem.m_mIndicatedTargets[key] = {reached, moves};
}
