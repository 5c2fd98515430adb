#include "engine/black/king_steps_to_centre.h"

#include <cstring>

#include "board/attacks.h"

namespace {

constexpr int8_t kUnknown = -1;
constexpr int8_t kOnPath = -2;
constexpr int8_t kUnreachable = 64;

bool IsInCentreBox(int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    return f >= 2 && f <= 5 && r >= 2 && r <= 5;
}

template <bool Capture>
int8_t Walk(TChessboard& p, int square, uint8_t* attackCache, int8_t* stepCache, int depth);

// The best count over the neighbours of square, visited file offset -1, 0,
// +1 (outer) and rank offset -1, 0, +1 (inner); a neighbour is entered when
// it is empty, or, where captures are allowed, when it holds a White piece.
template <bool Capture>
int BestOverNeighbours(TChessboard& p, int square, uint8_t* attackCache, int8_t* stepCache, int depth,
                       bool captures)
{
    int best = kUnreachable;
    const int f0 = SquareFile(square), r0 = SquareRank(square);
    for (int df = -1; df <= 1; ++df) {
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = f0 + df, r = r0 + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            const int next = MakeSquare(f, r);
            const uint8_t code = p.m_Squares[next];
            if (stepCache[next] == kOnPath || !(code == 0 || (captures && (code & WHITE))))
                continue;
            const int k = Walk<Capture>(p, next, attackCache, stepCache, depth + 1) + 1;
            if (k < best)
                best = k;
        }
    }
    return best;
}

template <bool Capture>
int8_t Walk(TChessboard& p, int square, uint8_t* attackCache, int8_t* stepCache, int depth)
{
    if (stepCache[square] >= 0)
        return stepCache[square];
    if (attackCache[square] == 0xFF)
        attackCache[square] = IsSquareAttackedByWhiteEx(p, SquareFile(square), SquareRank(square)) ? 1 : 0;
    if (depth > 0 && attackCache[square])
        return kUnreachable;
    if (IsInCentreBox(square) && p.m_Squares[square] == 0)
        return 0;
    stepCache[square] = kOnPath;
    // Only one step from the king may the walk go on to take an undefended
    // White piece.
    const int best = BestOverNeighbours<Capture>(p, square, attackCache, stepCache, depth, Capture && depth == 1);
    stepCache[square] = static_cast<int8_t>(best);
    return static_cast<int8_t>(best);
}

// One walk's frame: both caches filled with "unknown", and the black king
// lifted for the walk and put back on every path.
class TCentreWalk {
public:
    explicit TCentreWalk(TChessboard& p) : m_Board(p), m_nKing(p.BlackKingSquare())
    {
        std::memset(m_AttackCache, 0xFF, sizeof m_AttackCache);
        std::memset(m_StepCache, kUnknown, sizeof m_StepCache);
        m_Board.m_Squares[m_nKing] = 0;
    }
    ~TCentreWalk() { m_Board.m_Squares[m_nKing] = BK; }
    TCentreWalk(const TCentreWalk&) = delete;  // puts the king back once
    TCentreWalk& operator=(const TCentreWalk&) = delete;

    TChessboard& m_Board;
    const int m_nKing;
    uint8_t m_AttackCache[64];
    int8_t m_StepCache[64];
};

}  // namespace

int8_t CountKingStepsToCentre(TChessboard& p, int square, uint8_t* attackCache, int8_t* stepCache, int depth)
{
    return Walk<false>(p, square, attackCache, stepCache, depth);
}

int8_t CountKingStepsToCentreWithCapture(TChessboard& p, int square, uint8_t* attackCache, int8_t* stepCache,
                                         int depth)
{
    return Walk<true>(p, square, attackCache, stepCache, depth);
}

unsigned BlackKingStepsToCentre(TChessboard& p)
{
    TCentreWalk walk(p);
    const int r = CountKingStepsToCentre(p, walk.m_nKing, walk.m_AttackCache, walk.m_StepCache, 0);
    return r < 7 ? static_cast<unsigned>(r) : 6u;
}

unsigned BlackKingStepsToCentreWithCapture(TChessboard& p)
{
    TCentreWalk walk(p);
    if (IsInCentreBox(walk.m_nKing))
        return 0;
    walk.m_StepCache[walk.m_nKing] = kOnPath;
    // A first step never captures.
    const int best = BestOverNeighbours<true>(p, walk.m_nKing, walk.m_AttackCache, walk.m_StepCache, 0, false);
    return best <= 6 ? static_cast<unsigned>(best) : 6u;
}
