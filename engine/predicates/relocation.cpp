#include "engine/predicates/relocation.h"

#include <cstdlib>
#include <cstring>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/material_predicates.h"
#include "board/move_makers.h"
#include "board/pins.h"
#include "board/validation.h"
#include "engine/predicates/board_edits.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/promotion_race.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/mate_search.h"
#include "engine/threads/heuristics_code.h"

namespace {

// The step from the piece's square toward `to` leaves the line through its
// king while a pin holds it there.
bool PinForbids(const TChessboard& p, int square, int to)
{
    const uint8_t code = p.m_Squares[square];
    const bool white = IsWhitePiece(code);
    const int kf = white ? p.m_nWhiteKingFile : p.m_nBlackKingFile, kr = white ? p.m_nWhiteKingRank : p.m_nBlackKingRank;
    const int f = SquareFile(square), r = SquareRank(square);
    const int df = f - kf, dr = r - kr;
    if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)))
        return false;
    if ((SquareFile(to) - f) * dr == (SquareRank(to) - r) * df)
        return false;   // the step stays on the line
    return white ? IsPinnedAgainstWhiteKing(p, f, r) : IsPinnedAgainstBlackKing(p, f, r);
}

}  // namespace

uint8_t ListWhitePiecesReachedBy(const TChessboard& p, int square, uint8_t* out)
{
    const uint8_t code = p.m_Squares[square];
    const int f = SquareFile(square), r = SquareRank(square);
    const bool white = IsWhitePiece(code);
    uint8_t n = 0;
    auto add = [&](int s, bool pinFlag) {
        if (IsWhitePiece(p.m_Squares[s]))
            out[n++] = static_cast<uint8_t>(s + (pinFlag && PinForbids(p, square, s) ? 64 : 0));
    };
    switch (PieceKind(code)) {
    case KIND_PAWN:
        for (int df : {-1, 1})
            if (IsOnBoard(f + df, r + (white ? 1 : -1)))
                add(MakeSquare(f + df, r + (white ? 1 : -1)), true);
        return n;
    case KIND_KNIGHT: {
        const bool pinned = white ? IsWhitePiecePinned(p, f, r) : false;
        for (int i = 0; i < KnightJumpTable[square].m_nCount; ++i) {
            const int s = square + KnightJumpTable[square].m_Offsets[i];
            if (IsWhitePiece(p.m_Squares[s]))
                out[n++] = static_cast<uint8_t>(s + (pinned ? 64 : 0));
        }
        return n;
    }
    case KIND_KING:
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr)
                if ((df || dr) && IsOnBoard(f + df, r + dr))
                    add(MakeSquare(f + df, r + dr), false);
        return n;
    default: break;
    }
    auto ray = [&](int sf, int sr) {
        for (int x = f + sf, y = r + sr; IsOnBoard(x, y); x += sf, y += sr)
            if (p.m_Squares[MakeSquare(x, y)]) {
                add(MakeSquare(x, y), true);
                return;
            }
    };
    if (code & KIND_ROOK) {
        ray(-1, 0);
        ray(1, 0);
        ray(0, -1);
        ray(0, 1);
    }
    if (code & KIND_BISHOP)
        for (int sf : {-1, 1})
            for (int sr : {-1, 1})
                ray(sf, sr);
    return n;
}

bool IsMateAfterPieceRelocation(TChessboard& p, int fromFile, int fromRank, int toFile, int toRank)
{
    TChessboard saved;
    std::memcpy(static_cast<void*>(&saved), &p, sizeof saved);
    const int from = MakeSquare(fromFile, fromRank), to = MakeSquare(toFile, toRank);
    bool answer = false;
    bool valid = true;
    if (from != to) {
        const uint8_t piece = p.m_Squares[from];
        LowerPieceCount(p, piece, from);
        p.m_Squares[from] = 0;
        LowerPieceCount(p, p.m_Squares[to], to);
        p.m_Squares[to] = 0;
        PutPiece(p, to, piece);
        valid = ValidatePositionQuiet(p, false) && p.m_nBlackKingChecker < 0 &&
                !(p.IsWhiteToMove() ? false : p.m_nWhiteKingChecker >= 0);
        if (valid)
            p.m_nHeurParams = ComputeHeuristicsCode(p);
    }
    if (valid) {
        const bool winChecker = p.m_nWhiteKingChecker == to &&
                                CanWhiteWinPieceOn(p, SquareFile(to), SquareRank(to));
        if (p.IsWhiteToMove()) {
            answer = winChecker ? IsMateInPlies(p) : ReplyMatesWithinThree(p);
        } else if (p.m_nBlackKingChecker < 0) {
            TChessboard* passed = CopyToNextPly(p);
            MakeBlackPassMove(*passed);
            answer = winChecker ? IsMateInPlies(*passed) : ReplyMatesWithinThree(*passed);
        }
    }
    std::memcpy(static_cast<void*>(&p), &saved, sizeof saved);
    return answer;
}

bool CollectKingZoneGuards(TChessboard& p, TSmallByteSet& guards, TMove answer)
{
    TChessboard* copy = CopyToNextPly(p);
    MakeWhiteMove(*copy, &answer);
    bool kept = true;
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    // Two passes: a square with several guards may find one of them added
    // for a later square of the first pass.
    for (int pass = 0; pass < 2; ++pass)
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = kf + df, r = kr + dr;
                if (!IsOnBoard(f, r) || IsBlackPiece(p.m_Squares[MakeSquare(f, r)]))
                    continue;
                uint8_t attackers[MAX_ATTACKERS];
                const int n = ListWhiteAttackersOfSquare(p, f, r, attackers);
                if (n == 1) {
                    guards.Add(attackers[0] & ATTACKER_SQUARE_MASK);
                    continue;
                }
                TSmallByteSet fresh;
                fresh.Clear();
                bool held = false;
                for (int i = 0; i < n; ++i) {
                    const uint8_t s = attackers[i] & ATTACKER_SQUARE_MASK;
                    if (guards.Contains(s))
                        held = true;
                    else
                        fresh.Add(s);
                }
                if (fresh.m_nCount == 1)
                    guards.Add(fresh.m_Members[0]);
                else if (pass == 1 && (n == 0 || (fresh.m_nCount > 1 && !held)))
                    kept = false;
            }
    if (copy->m_nBlackKingChecker != 64) {
        const int to = answer.m_nTo;
        uint8_t attackers[MAX_ATTACKERS];
        const int n = ListBlackAttackersOfSquare(*copy, SquareFile(to), SquareRank(to), attackers);
        const int bkf = copy->m_nBlackKingFile, bkr = copy->m_nBlackKingRank;
        for (int i = 0; i < n; ++i) {
            if (!(attackers[i] & ATTACKER_PINNED))
                continue;
            const int s = attackers[i] & ATTACKER_SQUARE_MASK;
            const int sf = (SquareFile(s) > bkf) - (SquareFile(s) < bkf), sr = (SquareRank(s) > bkr) - (SquareRank(s) < bkr);
            for (int x = SquareFile(s) + sf, y = SquareRank(s) + sr; IsOnBoard(x, y); x += sf, y += sr)
                if (copy->m_Squares[MakeSquare(x, y)]) {
                    guards.Add(static_cast<uint8_t>(MakeSquare(x, y)));
                    break;
                }
        }
    }
    return kept;
}
