#include "engine/white/pawn_promotion_tests.h"

#include <cstdlib>
#include <cstring>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/predicates/black_mobility.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/selection_patterns.h"
#include "engine/white/pending_services.h"

int DistanceKey(int square, int king)
{
    return 16 * KingDistance(square, king) + std::abs(SquareRank(square) - SquareRank(king))
           + std::abs(SquareFile(square) - SquareFile(king));
}

bool CanWhitePawnPromoteInTime(TChessboard& position)
{
    if (position.m_nWhitePawns == 0)
        return false;
    // White's moves left; a pawn on the second rank is given six moves, its
    // double step is not counted on.
    const int movesLeft = position.m_nMoves / 2 + 1;
    for (int s = 0; s < 64; ++s) {
        if (position.m_Squares[s] != WP)
            continue;
        const int rank = SquareRank(s);
        if (movesLeft >= 7 - rank && IsWhitePawnUnstoppable(position, SquareFile(s), rank))
            return true;
    }
    return false;
}

bool CanWhitePawnPromoteInTimeWithoutPiece(TChessboard& position, int square)
{
    TScopedLift lift(position, square);
    return CanWhitePawnPromoteInTime(position);
}

bool CanWhitePawnOnSeventhPromote(TChessboard& position)
{
    const int king = position.BlackKingSquare();
    for (int pawn = MakeSquare(0, 6); pawn < 64; ++pawn) {
        if (position.m_Squares[pawn] != WP)
            continue;
        const int file = SquareFile(pawn);
        const int promotion = MakeSquare(file, 7);
        if (position.m_Squares[promotion] != 0)
            continue;
        const int d = KingDistance(king, promotion);
        if (d > 2)
            return true;
        const bool protectedPawn = IsSquareAttackedByWhiteEx(position, file, 6);
        if (d == 2) {
            if (KingDistance(king, pawn) > 1 || protectedPawn)
                return true;
            continue;
        }
        // The king touches the promotion square: the new piece needs a
        // second guard, or a guard that is itself guarded.
        if (!protectedPawn)
            continue;
        uint8_t attackers[MAX_ATTACKERS];
        const int n = ListDirectWhiteAttackers(position, file, 7, attackers);
        if (n > 1)
            return true;
        if (n == 1) {
            const int guard = attackers[0] & ATTACKER_SQUARE_MASK;
            if (IsSquareAttackedByWhiteEx(position, SquareFile(guard), SquareRank(guard)))
                return true;
        }
    }
    return false;
}

bool CanWhitePawnAdvanceSafely(TChessboard& position)
{
    for (int pawn = MakeSquare(0, 6); pawn < 64; ++pawn) {
        if (position.m_Squares[pawn] != WP)
            continue;
        const int file = SquareFile(pawn);
        if (position.m_Squares[MakeSquare(file, 7)] == 0 && !IsSquareAttackedByBlack(position, file, 6)
            && !IsSquareAttackedByBlack(position, file, 7) && !CanBlackAttackSquareNextMove(position, file, 7))
            return true;
    }
    return false;
}

bool CanSomeWhitePawnPromoteSafely(TChessboard& position, TChessboard& preserved)
{
    // The tests below write ply slots; the caller's record in one of them
    // comes back as it was, whatever they do.
    struct TSavedRecord {
        TChessboard* m_pRecord;
        TChessboard m_Copy;
        explicit TSavedRecord(TChessboard& record) : m_pRecord(&record)
        {
            std::memcpy(static_cast<void*>(&m_Copy), &record, sizeof m_Copy);
        }
        ~TSavedRecord() { std::memcpy(static_cast<void*>(m_pRecord), &m_Copy, sizeof m_Copy); }
        TSavedRecord(const TSavedRecord&) = delete;  // restores once
        TSavedRecord& operator=(const TSavedRecord&) = delete;
    } saved(preserved);
    if (position.m_nWhitePawns == 0)
        return false;
    for (int s = 0; s < 64; ++s)
        if (position.m_Squares[s] == WP && TestWhitePawnPromotionOnSquare(position, s))
            return true;
    return false;
}

bool HasFreeWhitePawnOnSeventhNearBlackKing(const TChessboard& position)
{
    for (int f = position.m_nBlackKingFile - 1; f <= position.m_nBlackKingFile + 1; ++f)
        if (f >= 0 && f < 8 && position.m_Squares[MakeSquare(f, 6)] == WP && position.m_Squares[MakeSquare(f, 7)] == 0)
            return true;
    return false;
}

bool CanWhitePawnBesideKingPromote(TChessboard& position)
{
    // 1. The king must stand on the seventh or eighth rank.
    if (position.m_nWhiteKingRank < 6)
        return false;
    const int k = position.m_nWhiteKingFile;
    auto at = [&](int f, int r) { return position.m_Squares[MakeSquare(f, r)]; };
    // 2. The pawns beside the king whose promotion square is not White's
    // own, with no black piece beside it that could take back.
    int candidates[2];
    int n = 0;
    if (k > 0 && at(k - 1, 6) == WP && !IsWhitePiece(at(k - 1, 7)) && (k == 1 || !IsBlackPiece(at(k - 2, 7)))
        && !IsBlackPiece(at(k, 7)))
        candidates[n++] = k - 1;
    if (k < 7 && at(k + 1, 6) == WP && !IsWhitePiece(at(k + 1, 7)) && (k == 6 || !IsBlackPiece(at(k + 2, 7)))
        && !IsBlackPiece(at(k, 7)))
        candidates[n++] = k + 1;
    // 3. Only a square the king guards because of this move is new.
    const TChessboard* parent = position.m_pParent;
    for (int i = 0; i < n; ++i) {
        const int f = candidates[i];
        const int promotion = MakeSquare(f, 7);
        if (parent && KingDistance(parent->WhiteKingSquare(), promotion) <= 1)
            continue;
        const uint8_t code = at(f, 7);
        if (IsBlackPiece(code)) {
            if (!IsSquareAttackedByBlack(position, f, 7) && !CanBlackAttackSquareNextMove(position, f, 7))
                return true;
        } else if (code == 0) {
            uint8_t attackers[MAX_ATTACKERS];
            if (ListUnpinnedBlackAttackers(position, f, 7, attackers) != 1)
                continue;
            TMove moves[MAX_MOVES];
            if (GenerateBlackMovesAttackingSquare(position, f, 7, moves, attackers[0] & ATTACKER_SQUARE_MASK) == 0)
                return true;
        }
    }
    return false;
}

int FindFarthestUnprotectedWhitePawn(TChessboard& position, TSquareSet& set)
{
    int best = -1;
    const int king = position.WhiteKingSquare();
    for (int s = 0; s < 64; ++s) {
        if (position.m_Squares[s] != WP || CanWhitePawnCaptureOn(position, SquareFile(s), SquareRank(s)))
            continue;
        set.Add(static_cast<uint8_t>(s));
        const int key = DistanceKey(s, king);
        if (key > best)
            best = key;
    }
    return best;
}
