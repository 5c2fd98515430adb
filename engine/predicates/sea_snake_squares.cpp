#include "engine/predicates/sea_snake_squares.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/pins.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/line_geometry.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/sea_snake_walks.h"
#include "engine/predicates/small_mate_probes.h"
#include "engine/predicates/search_predicates.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/threads/heuristics_code.h"

namespace {

// The white pawns that may take a black pawn on the square en passant
// without exposing their king, lower file first.
int ListEnPassantCapturers(TChessboard& p, int square, uint8_t* out)
{
    const int f = SquareFile(square), r = SquareRank(square);
    if (!p.IsWhiteToMove() || r != 4 || (p.m_Squares[square] & 0xDF) != BP || p.m_LastMove.m_nTo != square ||
        p.m_LastMove.m_nFrom != square + 16)
        return 0;
    int n = 0;
    for (int side : {-1, 1}) {
        if (f + side < 0 || f + side > 7 || p.m_Squares[square + side] != WP)
            continue;
        const TMove take = MakeMove(square + side, square + 8);
        if (!IsWhiteMoveExposingKing(p, take))
            out[n++] = static_cast<uint8_t>(square + side);
    }
    return n;
}

bool CanWhiteTakeOn(TChessboard& p, int square)
{
    const bool king = IsWhiteKingNextToSafeSquare(p, square);
    if (p.m_nWhiteKingChecker >= 0 && p.m_nWhiteKingChecker != square)
        return king;
    uint8_t attacker, pawns[2];
    return king || FindUnpinnedWhiteAttackerExceptKing(p, SquareFile(square), SquareRank(square), &attacker) ||
           ListEnPassantCapturers(p, square, pawns) > 0;
}

// The mating king squares for each capturer of the square in turn; stops at
// the first capturer that gives some.
void ListMatingCaptureSquares(TChessboard& p, int square, TSquareSet& squares)
{
    squares.Clear();
    uint8_t capturers[MAX_ATTACKERS + 3];
    int n = 0;
    const bool king = IsWhiteKingNextToSafeSquare(p, square);
    if (p.m_nWhiteKingChecker >= 0 && p.m_nWhiteKingChecker != square) {
        if (king)
            capturers[n++] = static_cast<uint8_t>(p.WhiteKingSquare());
    } else {
        n = ListDirectUnpinnedWhiteAttackersExceptKing(p, SquareFile(square), SquareRank(square), capturers);
        if (king)
            capturers[n++] = static_cast<uint8_t>(p.WhiteKingSquare());
        n += ListEnPassantCapturers(p, square, capturers + n);
    }
    for (int i = 0; i < n && squares.m_nCount == 0; ++i) {
        const int from = capturers[i] & ATTACKER_SQUARE_MASK;
        const bool enPassant = p.m_Squares[from] == WP && !p.m_Squares[square + 8] &&
                               SquareFile(from) != SquareFile(square) && SquareRank(from) == SquareRank(square);
        const int to = enPassant ? square + 8 : square;
        const uint8_t promotion = p.m_Squares[from] == WP && SquareRank(to) == 7 ? KIND_QUEEN : 0;
        ListKingSquaresForMatingMove(p, squares, from, to, promotion);
    }
}

// Puts the pendulum (the record's piece) on the square for the scope when
// it stands on the other pendulum square.
class TPendulumPlacement {
public:
    TPendulumPlacement(TChessboard& p, uint8_t code, int onto, int other) : m_p(p)
    {
        if (p.m_Squares[onto] == code || p.m_Squares[other] != code || p.m_Squares[onto])
            return;
        m_nFrom = other;
        m_nTo = onto;
        m_nCode = code;
        // A black piece moving: no count or tracked white square changes.
        p.m_Squares[other] = 0;
        p.m_Squares[onto] = code;
    }
    ~TPendulumPlacement()
    {
        if (m_nFrom < 0)
            return;
        m_p.m_Squares[m_nTo] = 0;
        m_p.m_Squares[m_nFrom] = m_nCode;
    }
    TPendulumPlacement(const TPendulumPlacement&) = delete;
    TPendulumPlacement& operator=(const TPendulumPlacement&) = delete;

private:
    TChessboard& m_p;
    int m_nFrom = -1, m_nTo = -1;
    uint8_t m_nCode = 0;
};

}  // namespace

bool IsWhiteKingNextToSafeSquare(TChessboard& p, int square)
{
    const int wk = p.WhiteKingSquare();
    if (KingDistance(wk, square) != 1)
        return false;
    p.m_Squares[wk] = 0;
    const bool attacked = IsSquareAttackedByBlack(p, SquareFile(square), SquareRank(square));
    p.m_Squares[wk] = WK;
    return !attacked;
}

uint8_t FindNearestSquareInSet(const TSquareSet& squares, int square)
{
    int best = NoSquare;
    for (int i = 0; i < squares.m_nCount; ++i) {
        const int s = squares.m_Members[i];
        if (IsSeaSnakeSquare(s) && (best == NoSquare || KingDistance(s, square) < KingDistance(best, square)))
            best = s;
    }
    return static_cast<uint8_t>(best);
}

uint8_t FindPendulumSecondSquare(const TChessboard& p, int q, const TSmallByteSet* guards, const TSmallByteSet& skip)
{
    if (!IsSeaSnakeSquare(q))
        return NoSquare;
    const uint8_t code = p.m_Squares[q];
    static const int straight[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
    static const int diagonal[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int kind = 0; kind < 2; ++kind) {
        if (!(code & (kind == 0 ? KIND_ROOK : KIND_BISHOP)) || PieceKind(code) == KIND_KNIGHT)
            continue;
        for (const auto& d : kind == 0 ? straight : diagonal) {
            for (int f = SquareFile(q) + d[0], r = SquareRank(q) + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
                const int s = MakeSquare(f, r);
                const uint8_t there = p.m_Squares[s];
                if (IsBlackPiece(there))
                    break;
                if (!skip.Contains(static_cast<uint8_t>(s)) && !CanWhitePawnCaptureOn(p, f, r)) {
                    uint8_t list[MAX_ATTACKERS];
                    bool open;
                    if (guards) {
                        const int n = ListDirectWhiteAttackersExceptKing(p, f, r, list);
                        open = true;
                        for (int i = 0; i < n; ++i)
                            open = open && guards->Contains(list[i] & ATTACKER_SQUARE_MASK);
                    } else {
                        open = !FindWhiteAttackerExceptKing(p, f, r, list);
                    }
                    if (!open) {
                        const int defenders = ListDirectUnpinnedBlackAttackers(p, f, r, list);
                        open = defenders >= 2 || (defenders == 1 && (list[0] & ATTACKER_SQUARE_MASK) != q);
                    }
                    if (open)
                        return static_cast<uint8_t>(s);
                }
                if (IsWhitePiece(there))
                    break;
            }
        }
    }
    return NoSquare;
}

uint8_t FindWhiteKingSupportSquare(TChessboard& p)
{
    const int wk = p.WhiteKingSquare(), bk = p.BlackKingSquare();
    p.m_Squares[wk] = 0;
    p.m_Squares[bk] = 0;
    const int free = CountBlackKingFreeSquares(p);
    p.m_Squares[wk] = WK;
    p.m_Squares[bk] = BK;
    if (free > 0)
        return NoSquare;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int nf = SquareFile(bk) + df, nr = SquareRank(bk) + dr;
            if ((!df && !dr) || !IsOnBoard(nf, nr) || !IsBlackPiece(p.m_Squares[MakeSquare(nf, nr)]))
                continue;
            uint8_t defender;
            if (FindUnpinnedBlackAttackerExceptKing(p, nf, nr, &defender)) {
                const int d = defender & ATTACKER_SQUARE_MASK, df2 = SquareFile(d), dr2 = SquareRank(d);
                uint8_t other;
                bool weak = (p.m_Squares[d] & 0xDF) == BP && dr2 > 0 && !FindBlackAttackerExceptKing(p, df2, dr2, &other) &&
                            p.m_Squares[d - 8];
                for (int side : {-1, 1})
                    weak = weak && !(IsOnBoard(df2 + side, dr2 - 1) && IsWhitePiece(p.m_Squares[MakeSquare(df2 + side, dr2 - 1)]));
                if (!weak)
                    continue;
            }
            uint8_t attackers[MAX_ATTACKERS];
            if (ListWhiteAttackersExceptKing(p, nf, nr, attackers) != 1)
                continue;
            for (int ef = -1; ef <= 1; ++ef)
                for (int er = -1; er <= 1; ++er) {
                    const int sf = nf + ef, sr = nr + er;
                    if ((!ef && !er) || !IsOnBoard(sf, sr) || IsWhitePiece(p.m_Squares[MakeSquare(sf, sr)]))
                        continue;
                    if (!IsSquareAttackedByBlack(p, sf, sr))
                        return static_cast<uint8_t>(MakeSquare(sf, sr));
                }
        }
    return NoSquare;
}

void ListKingSquaresForMatingMove(TChessboard& position, TSquareSet& squares, int from, int to, uint8_t promotion)
{
    squares.Clear();
    if (!IsSeaSnakeSquare(from) || !IsSeaSnakeSquare(to) || !position.m_pSearchData)
        return;
    TChessboard* work = &position;
    if (!position.IsWhiteToMove()) {
        work = PassBlackOnCopy(position);
        if (!work)
            return;
    }
    TChessboard& p = *work;
    const uint32_t heuristics = p.m_nHeuristics, params = p.m_nHeurParams;
    p.m_nHeuristics &= ~SH_DONTLETFIGUREUNBLOCK;
    p.m_nHeurParams = ComputeHeuristicsCode(p);
    const int wk = p.WhiteKingSquare();
    const int8_t kf = p.m_nWhiteKingFile, kr = p.m_nWhiteKingRank;
    p.m_Squares[wk] = 0;
    for (int i = 0; i < 64; ++i) {
        // The king's own square is no empty square of the given position.
        if (i == wk || position.m_Squares[i] || i == to || IsSquareBetween(i, from, to) ||
            IsSquareAttackedByBlack(p, SquareFile(i), SquareRank(i)))
            continue;
        p.m_Squares[i] = WK;
        p.m_nWhiteKingFile = static_cast<int8_t>(SquareFile(i));
        p.m_nWhiteKingRank = static_cast<int8_t>(SquareRank(i));
        TChessboard* next = CopyToNextPly(p);
        TMove move = MakeMove(from, to, promotion);
        if (MakeWhiteMove(*next, &move) != MOVE_REFUSED && DoesEveryBlackReplyFailToEscape(*next))
            squares.Add(static_cast<uint8_t>(i));
        p.m_Squares[i] = 0;
    }
    p.m_nWhiteKingFile = kf;
    p.m_nWhiteKingRank = kr;
    p.m_Squares[wk] = WK;
    p.m_nHeuristics = heuristics;
    p.m_nHeurParams = params;
}

uint8_t FindCaptureApproachSquare(TChessboard& p, const TSeaSnakeRecord& record)
{
    const int a = record.m_Record[SS_PENDULUM_2], b = record.m_Record[SS_PENDULUM_1];
    const uint8_t code = record.m_Record[SS_PIECE];
    if (!IsSeaSnakeSquare(a) || !IsSeaSnakeSquare(b))
        return NoSquare;
    if (!CanWhiteTakeOn(p, a) && !CanWhiteTakeOn(p, b))
        return NoSquare;
    TSquareSet squares;
    squares.Clear();
    {
        TPendulumPlacement placed(p, code, a, b);
        ListMatingCaptureSquares(p, a, squares);
    }
    if (squares.m_nCount == 0) {
        TPendulumPlacement placed(p, code, b, a);
        ListMatingCaptureSquares(p, b, squares);
    }
    if (squares.m_nCount == 0)
        return NoSquare;
    return FindNearestSquareInSet(squares, p.WhiteKingSquare());
}
