#include "engine/predicates/single_queen_search.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/move_keys.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "problem/chess_problem.h"

namespace {

constexpr uint8_t NONE = 255;
constexpr int Corners[4] = {0, 56, 63, 7};  // a1, a8, h8, h1
constexpr int Neighbours[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};

int Sign(int v) { return (v > 0) - (v < 0); }

uint8_t CurrentTarget(const TSearchData& sd)
{
    return static_cast<uint8_t>(sd.m_nSingleQueenAttempts >> (8 * sd.m_nSingleQueenAttempt));
}

// The move into q was a pawn move or a capture.
bool IsIrreversible(const TChessboard& q)
{
    const TChessboard* before = q.m_pParent;
    const TMove& m = q.m_LastMove;
    if (!before || m.IsPass())
        return false;
    return PieceKind(before->m_Squares[m.m_nFrom]) == KIND_PAWN || before->m_Squares[m.m_nTo] != 0;
}

// The child repeats an earlier position of the line within the problem's
// horizon: 1 a repetition that puts the move outside the search, 0 none.
bool RepeatsWithinHorizon(const TChessboard& child)
{
    const TChessboard* line[5] = {&child, nullptr, nullptr, nullptr, nullptr};
    for (int k = 1; k < 5; ++k) {
        line[k] = line[k - 1]->m_pParent;
        if (!line[k])
            return false;
    }
    for (int k = 0; k < 4; ++k)
        if (IsIrreversible(*line[k]))
            return false;
    const int horizon = child.m_pProblem ? child.m_pProblem->m_nStipulationPlies : 0;
    const TChessboard* earlier = line[4];
    for (;;) {
        if (std::memcmp(earlier->m_Squares, child.m_Squares, 64) == 0) {
            const int plies = earlier->m_nMoves;
            return plies % 2 == child.m_nMoves % 2 && plies != 0 && plies <= horizon;
        }
        // Two plies further up, over two more reversible moves.
        const TChessboard* one = earlier->m_pParent;
        const TChessboard* two = one ? one->m_pParent : nullptr;
        if (!two || !two->m_pParent || IsIrreversible(*earlier) || IsIrreversible(*one))
            return false;
        earlier = two;
    }
}

void SortSigned(TMove* moves, int count)
{
    std::stable_sort(moves, moves + count,
                     [](const TMove& a, const TMove& b) { return CompareMoveKeysSigned(a, b) < 0; });
}

// The corner the black king is driven to: the nearest one whose 5 x 5 box
// Black does not control; one rank below h1 when every box is controlled.
void ChooseCorner(const TChessboard& p, int* cf, int* cr)
{
    const int king = p.BlackKingSquare();
    int best = -1, bestDistance = 99;
    for (int c : Corners) {
        bool barred = false;
        for (int f = SquareFile(c) - 2; f <= SquareFile(c) + 2 && !barred; ++f)
            for (int r = SquareRank(c) - 2; r <= SquareRank(c) + 2 && !barred; ++r) {
                if (!IsOnBoard(f, r))
                    continue;
                const int s = MakeSquare(f, r);
                uint8_t attacker = 0;
                barred = (KingDistance(s, king) <= 1 && !IsSquareAttackedByWhiteEx(p, f, r)) ||
                         FindUnpinnedBlackAttackerExceptKing(p, f, r, &attacker);
            }
        if (barred)
            continue;
        const int d = KingDistance(c, king);
        if (d < bestDistance)
            best = c, bestDistance = d;
    }
    if (best < 0) {
        *cf = 7, *cr = -1;
        return;
    }
    *cf = SquareFile(best), *cr = SquareRank(best);
}

void KeyTowardCorner(TChessboard& P, int count, TMove* moves)
{
    int cf, cr;
    ChooseCorner(P, &cf, &cr);
    KeyAndSortWhiteMoves(P, moves, count, [&](const TMove& move, const TChessboard& child) -> int8_t {
        const int to = move.m_nTo;
        if (KingDistance(to, child.BlackKingSquare()) == 1 &&
            !IsSquareAttackedByWhiteEx(child, SquareFile(to), SquareRank(to)))
            return 126;
        int key = -128;
        for (const auto& n : Neighbours) {
            const int f = child.m_nBlackKingFile + n[0], r = child.m_nBlackKingRank + n[1];
            if (!IsOnBoard(f, r) || IsSquareAttackedByWhiteEx(child, f, r))
                continue;
            const int d = std::abs(f - cf) + std::abs(r - cr);
            if (d > key)
                key = d;
        }
        return static_cast<int8_t>(key);
    });
}

bool KeyTowardTarget(TChessboard& P, int count, TMove* moves, uint8_t target)
{
    const int kf = P.m_nBlackKingFile, kr = P.m_nBlackKingRank;
    const int f = kf - SquareFile(target), g = kr - SquareRank(target);
    const int fileWeight = std::abs(f) >= std::abs(g) ? 2 : 1, rankWeight = std::abs(f) < std::abs(g) ? 2 : 1;
    if (P.BlackKingSquare() == target && HasWhiteMateInOne(P))
        return true;
    // The square beyond the king, away from the target.
    const int beyondFile = kf + Sign(f), beyondRank = kr + Sign(g);
    const bool fileOnBoard = beyondFile >= 0 && beyondFile < 8, rankOnBoard = beyondRank >= 0 && beyondRank < 8;
    const int of = std::clamp(beyondFile, 0, 7), orank = std::clamp(beyondRank, 0, 7);
    int queen = -1;
    for (int s = 0; s < 64 && queen < 0; ++s)
        if (P.m_Squares[s] == WQ)
            queen = s;
    if (queen < 0)
        return false;
    bool held;
    {
        // The queen lifted: does the rest of White hold the square?
        const uint8_t saved = P.m_Squares[queen];
        const uint8_t savedCount = P.m_nWhiteQueens;
        P.m_Squares[queen] = 0;
        P.m_nWhiteQueens = 0;
        held = IsSquareAttackedByWhiteEx(P, of, orank);
        P.m_Squares[queen] = saved;
        P.m_nWhiteQueens = savedCount;
    }
    for (int i = 0; i < count; ++i) {
        const int v = moves[i].m_nTo, vf = SquareFile(v), vr = SquareRank(v);
        const int w = std::abs(vr - orank), b = std::abs(vf - of);
        const int u = 4 * std::max(w, b) + rankWeight * w + fileWeight * b;
        int key = u == 0 && !held ? 30 : u;
        if (Sign(vf - kf) != Sign(f) && (fileOnBoard || vf != kf))
            key += kf != SquareFile(target) ? 15 : 1;
        if (Sign(vr - kr) != Sign(g) && (rankOnBoard || vr != kr))
            key += kr != SquareRank(target) ? 15 : 1;
        if ((vf == kf && fileOnBoard) || (vr == kr && rankOnBoard))
            key += 15;
        moves[i].m_nScore = static_cast<int8_t>(std::min(key, 127));
    }
    SortSigned(moves, count);
    return false;
}

}  // namespace

bool AreBlackPawnsFrozen(const TChessboard& p)
{
    if (p.m_nBlackPawns == 0)
        return true;
    for (int s = 8; s < 64; ++s) {
        if ((p.m_Squares[s] & 0xDF) != BP)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        if (p.m_Squares[s - 8] == 0)
            return false;
        if (r >= 2) {
            for (int df : {-1, 1})
                if (IsOnBoard(f + df, r - 1) && (p.m_Squares[MakeSquare(f + df, r - 1)] & 0xDF) == WP)
                    return false;
        }
    }
    return true;
}

int SortAuxMateSearchBlackMoves(TChessboard& P, int count, TMove* moves, uint8_t target, int /*parameter*/)
{
    if (P.m_nWhiteQueens != 1 && P.m_nWhitePawns == 0)
        return -1;
    const uint8_t variant = SearchDataOf(P)->m_nSingleQueenMode;
    // With no target the byte is taken as a square beyond the board.
    const int tf = target == NONE ? 7 : SquareFile(target), tr = target == NONE ? 31 : SquareRank(target);
    int made = 0;
    for (int i = 0; i < count; ++i) {
        TChessboard* child = CopyToNextPly(P);
        TMove move = moves[i];
        const uint8_t result = MakeBlackMove(*child, &move, 0);
        if (static_cast<int8_t>(result) < 0)
            return -1;
        if (result != MOVE_MADE) {
            moves[i].m_nScore = static_cast<int8_t>(255);
            continue;
        }
        if (RepeatsWithinHorizon(*child))
            return -1;
        const uint8_t mover = P.m_Squares[move.m_nFrom];
        if (mover != BK && !((mover & 0xDF) == BP && variant != 0))
            return -1;
        ++made;
        const int I = std::abs(SquareRank(move.m_nTo) - tr), J = std::abs(SquareFile(move.m_nTo) - tf);
        const int m = target == NONE ? I : std::max(I, J);
        moves[i].m_nScore = static_cast<int8_t>(static_cast<uint8_t>(254 - (8 * (I + J) + m)));
    }
    std::stable_sort(moves, moves + count, [](const TMove& a, const TMove& b) { return CompareMoveKeys(a, b) < 0; });
    return made;
}

bool SortAuxMateSearchMoves(TChessboard& P, int count, TMove* moves, uint8_t target, int /*parameter*/)
{
    if (P.m_nWhiteQueens != 1) {
        if (P.m_nWhitePawns == 0)
            return false;
        for (int i = 0; i < count; ++i) {
            const bool pawn = (P.m_Squares[moves[i].m_nFrom] & 0xDF) == WP;
            const bool doubleStep = pawn && std::abs(moves[i].m_nTo - moves[i].m_nFrom) == 16;
            moves[i].m_nScore = static_cast<int8_t>(doubleStep ? 0 : (pawn ? 1 : 32));
        }
        SortSigned(moves, count);
        return false;
    }
    if (SearchDataOf(P)->m_nSingleQueenMode != 0) {
        KeyTowardCorner(P, count, moves);
        return false;
    }
    if (target == NONE)
        return false;
    return KeyTowardTarget(P, count, moves, target);
}

int8_t AuxMateSearchBlackNode(TChessboard& P, int parameter)
{
    TSearchData& sd = *SearchDataOf(P);
    const uint8_t target = CurrentTarget(sd);
    TMove moves[MAX_MOVES];
    int n = GenerateBlackMovesWithPass(P, moves, MAX_MOVES);
    if (P.m_nMoves >= 4) {
        n = SortAuxMateSearchBlackMoves(P, n, moves, target, parameter);
        if (n < 0)
            return 0;
    }
    sd.m_PlyMoveCount[P.m_nMoves] = static_cast<uint8_t>(n);
    sd.m_PlyMoveList[P.m_nMoves] = moves;
    bool searched = false;
    for (int i = 0; i < n; ++i) {
        TChessboard* child = CopyToNextPly(P);
        TMove move = moves[i];
        const uint8_t result = MakeBlackMove(*child, &move, 0);
        if (static_cast<int8_t>(result) < 0)
            return 0;
        if (result != MOVE_MADE)
            continue;
        searched = true;
        sd.m_PlyJobSlot[P.m_nMoves] = sd.m_PlyJobMove[P.m_nMoves] = static_cast<uint8_t>(i);
        // The king must stay within reach of the target square.
        if (target != NONE && child->m_nMoves / 2 < KingDistance(target, child->BlackKingSquare()))
            return -1;
        const int8_t answer = AuxMateSearchWhiteNode(*child, parameter);
        if (answer < 1)
            return answer;
    }
    return searched || P.m_nBlackKingChecker >= 0 ? 1 : 0;
}

int8_t AuxMateSearchWhiteNode(TChessboard& P, int parameter)
{
    if (P.m_nMoves <= 1)
        return HasWhiteMateInOne(P) ? 1 : 0;
    if (P.m_nWhiteQueens == 0 && P.m_nWhitePawns == 0)
        return -1;
    TSearchData& sd = *SearchDataOf(P);
    TMove moves[MAX_MOVES];
    int n;
    if (P.m_nWhiteQueens > 0 && P.m_nWhiteKingChecker < 0) {
        int queen = 0;
        while (queen < 64 && P.m_Squares[queen] != WQ)
            ++queen;
        n = queen < 64 ? GetWhitePieceMoves(P, queen, moves, MAX_MOVES) : 0;
    } else {
        n = GenerateWhiteMoves(P, moves, MAX_MOVES);
    }
    if (SortAuxMateSearchMoves(P, n, moves, CurrentTarget(sd), parameter))
        return 1;
    sd.m_PlyMoveCount[P.m_nMoves] = static_cast<uint8_t>(n);
    sd.m_PlyMoveList[P.m_nMoves] = moves;
    for (int i = 0; i < n; ++i) {
        TChessboard* child = CopyToNextPly(P);
        TMove move = moves[i];
        if (MakeWhiteMove(*child, &move) != MOVE_MADE)
            continue;
        sd.m_PlyJobSlot[P.m_nMoves] = sd.m_PlyJobMove[P.m_nMoves] = static_cast<uint8_t>(i);
        if (AuxMateSearchBlackNode(*child, parameter) == 1)
            return 1;
    }
    return 0;
}
