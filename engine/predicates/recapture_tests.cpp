#include "engine/predicates/recapture_tests.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/pins.h"
#include "engine/predicates/relocation.h"
#include "engine/predicates/vacated_squares.h"
#include "engine/runtime/search_data.h"

bool HasListedPieceCheaperThan(const TChessboard& p, int n, const uint8_t* squares, uint8_t limit)
{
    for (int i = 0; i < n; ++i)
        if (squares[i] < 64 && PieceValueTable[PieceKind(p.m_Squares[squares[i]])] < limit)
            return true;
    return false;
}

bool IsBlackQueenHemmedIn(const TChessboard& p, int s)
{
    if (p.m_Squares[s] != BQ)
        return false;
    int moves = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (!df && !dr)
                continue;
            for (int f = SquareFile(s) + df, r = SquareRank(s) + dr; IsOnBoard(f, r); f += df, r += dr) {
                const uint8_t code = p.m_Squares[MakeSquare(f, r)];
                if (IsBlackPiece(code))
                    break;
                ++moves;
                if (code)
                    break;
            }
        }
    return moves <= 2;
}

uint8_t FindSoleUndefendedBlackPawnAttacker(const TChessboard& p, int square)
{
    uint8_t attackers[MAX_ATTACKERS];
    const int n = ListUnpinnedBlackAttackers(p, SquareFile(square), SquareRank(square), attackers);
    if (n != 1)
        return 0;
    const int s = attackers[0] & ATTACKER_SQUARE_MASK;
    if ((p.m_Squares[s] & 0xDF) != BP || IsSquareAttackedByBlack(p, SquareFile(s), SquareRank(s)))
        return 0;
    return static_cast<uint8_t>(s);
}

bool CanWhiteCaptureCheckingPiece(TChessboard& p)
{
    const int c = p.m_nWhiteKingChecker;
    if (c < 0 || c == 64 || c != p.m_LastMove.m_nTo)
        return false;
    const int f = SquareFile(c), r = SquareRank(c);
    if (KingDistance(p.WhiteKingSquare(), c) == 1) {
        const int king = p.WhiteKingSquare();
        p.m_Squares[king] = 0;
        const bool guarded = IsSquareAttackedByBlack(p, f, r);
        p.m_Squares[king] = WK;
        if (!guarded)
            return true;
    }
    uint8_t attacker;
    return FindUnpinnedWhiteAttackerExceptKing(p, f, r, &attacker);
}

uint8_t FindPieceDefendedOnlyFrom(const TChessboard& p, int square)
{
    uint8_t reached[32];
    const int n = ListWhitePiecesReachedBy(p, square, reached);
    for (int i = 0; i < n; ++i) {
        const int q = reached[i] & ATTACKER_SQUARE_MASK;
        const int f = SquareFile(q), r = SquareRank(q);
        uint8_t list[MAX_ATTACKERS];
        const int blackCount = ListBlackAttackersExceptKing(p, f, r, list);
        int j = 0;
        for (int k = 0; k < blackCount; ++k)
            j += (list[k] & 0xC0) == 0;
        if (j == 0 && KingDistance(p.BlackKingSquare(), q) != 1)
            continue;
        const int whiteCount = ListWhiteAttackersExceptKing(p, f, r, list);
        int w = 0;
        for (int k = 0; k < whiteCount; ++k)
            w += j == 0 || (list[k] & 0xC0) == 0;
        w += KingDistance(p.WhiteKingSquare(), q) == 1;
        if (w == 1)
            return static_cast<uint8_t>(q);
    }
    return NoSquare;
}

uint8_t FindSquareLeftUndefendedByCapture(const TChessboard& p)
{
    const TChessboard* parent = p.m_pParent;
    if (!parent)
        return NoSquare;
    const int t = p.m_LastMove.m_nTo;
    return FindPieceDefendedOnlyFrom(*parent, WasLastMoveBlackEnPassant(p) ? t + 8 : t);
}

int TestRecaptureOnLastMoveSquare(TChessboard& p)
{
    if (p.m_pSearchData && p.m_pSearchData->m_bSearchData &&
        static_cast<TSearchData*>(p.m_pSearchData)->m_bRecaptureTestOff)
        return 1;
    const int t = p.m_LastMove.m_nTo;
    const int f = SquareFile(t), r = SquareRank(t);
    if (!p.m_pParent || !IsWhitePiecePinned(*p.m_pParent, f, r))
        return 1;
    uint8_t attackers[MAX_ATTACKERS];
    const int n = ListWhiteAttackersOfSquare(p, f, r, attackers);
    if (n == 0)
        return 1;
    if (n >= 2 || p.m_Squares[attackers[0] & ATTACKER_SQUARE_MASK] != WK)
        return 0;
    return IsSquareAttackedByBlack(p, f, r) ? 1 : 0;
}
