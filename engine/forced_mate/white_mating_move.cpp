#include "engine/forced_mate/white_mating_move.h"

#include "board/checking_moves.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/forced_mate/mate_move_play.h"
#include "engine/predicates/black_king_walls.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/static_setup.h"

namespace {

// A position class set by the heuristics selection under which the mate in
// one examines every piece.
constexpr uint16_t CLASS_EXAMINE_ALL_FOR_MATE = 0x20;

// Which pieces' direct checks are tried.
enum class TCheckers { None, PawnsAndKing, All };

// With at most one piece besides king and pawns against a king in the open,
// count the squares next to the king that neither Black holds nor White
// covers. One check can take away at most two of them (three for a rook
// already on the king's lines or next to it), so more mean no mate; the
// checks that can take away two squares off one diagonal (one rank for the
// knight) are discovered by a pawn or the king.
TCheckers ChooseCheckers(TChessboard& p)
{
    const int minors = p.m_nWhiteRooks + p.m_nWhiteBishops + p.m_nWhiteKnights;
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    if (p.m_nWhiteQueens != 0 || (p.m_wClassFlags & CLASS_EXAMINE_ALL_FOR_MATE) || !p.m_bTrackWhitePieces ||
        minors > 1 || kf == 0 || kf == 7 || kr == 0 || kr == 7)
        return TCheckers::All;
    for (int s = 48; s < 56; ++s)
        if (p.m_Squares[s] == WP)
            return TCheckers::All;
    uint8_t onOneDiagonal = 0, onOneRank = 0;
    const int free = IsBlackKingWalledIn(p, &onOneDiagonal, &onOneRank);
    if (minors == 0)
        return free >= 1 ? TCheckers::None : TCheckers::All;
    if (p.m_nWhiteBishops == 1) {
        if (free >= 3)
            return TCheckers::None;
        return free == 2 && !onOneDiagonal ? TCheckers::PawnsAndKing : TCheckers::All;
    }
    if (p.m_nWhiteKnights == 1) {
        if (free >= 4 || (free == 3 && !onOneRank))
            return TCheckers::None;
        return free == 3 ? TCheckers::PawnsAndKing : TCheckers::All;
    }
    const int rook = p.m_WhiteRookSquares[0];
    const bool near = SquareFile(rook) == kf || SquareRank(rook) == kr || KingDistance(rook, p.BlackKingSquare()) == 1;
    return free >= (near ? 4 : 3) ? TCheckers::None : TCheckers::All;
}

// Every candidate is played on the next ply slot: callers read the mating
// position there (the in-place test of a quiet check would leave none).
bool MatesAtOnce(TChessboard& p, const TMove& move)
{
    return IsMateByWhiteMove(p, move.m_nFrom, move.m_nTo, move.PromotionKind());
}

// The squares strictly between two squares of one line are empty.
bool IsWayClear(const TChessboard& p, int from, int to)
{
    const int df = SquareFile(to) - SquareFile(from), dr = SquareRank(to) - SquareRank(from);
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int f = SquareFile(from) + sf, r = SquareRank(from) + sr; MakeSquare(f, r) != to; f += sf, r += sr)
        if (p.m_Squares[MakeSquare(f, r)])
            return false;
    return true;
}

}  // namespace

int ListWhiteQueenChecks(const TChessboard& p, int queen, TMove* out)
{
    const int king = p.BlackKingSquare();
    const uint16_t entry = QueenLineEntry(queen, king);
    if (entry == 0xFFFF)
        return 0;
    int n = 0;
    // 1. On a line with the king: the capture of a lone black man between.
    if (entry & 0x8000) {
        const int df = SquareFile(king) - SquareFile(queen), dr = SquareRank(king) - SquareRank(queen);
        const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
        int between = -1, men = 0;
        for (int t = queen + 8 * sr + sf; t != king; t += 8 * sr + sf)
            if (p.m_Squares[t] && men++ == 0)
                between = t;
        if (men == 1 && IsBlackPiece(p.m_Squares[between]))
            out[n++] = MakeMove(queen, between);
    }
    // 2. The table's squares ray by ray (a square with 64 added starts a
    // ray): each reached over empty squares, not White's, with an open line
    // to the king; an occupied square or a blocked way ends the ray.
    const uint8_t* list = QueenLineList(queen, king);
    bool open = false;
    int previous = queen;
    for (int i = 1; i <= list[0]; ++i) {
        const int t = list[i] & 63;
        if (list[i] & 64) {
            open = true;
            previous = queen;
        }
        if (!open)
            continue;
        const uint8_t code = p.m_Squares[t];
        if (!IsWayClear(p, previous, t) || IsWhitePiece(code)) {
            open = false;
            continue;
        }
        if (IsWayClear(p, t, king))
            out[n++] = MakeMove(queen, t);
        open = code == 0;
        previous = t;
    }
    return n;
}

bool ScanWhiteCheckingMoves(TChessboard& p, TCheckingMoveTest test, TMove* found)
{
    TMove moves[MAX_MOVES];
    auto tried = [&](const TMove& move) {
        if (!test(p, move))
            return false;
        if (found)
            *found = move;
        return true;
    };
    // 1. In check only the evasions can mate.
    if (p.m_nWhiteKingChecker >= 0) {
        const int n = GenerateWhiteEvasions(p, moves, MAX_MOVES);
        for (int i = 0; i < n; ++i)
            if (tried(moves[i]))
                return true;
        return false;
    }
    // 2. The free squares around the king may rule the mate out.
    const TCheckers checkers = ChooseCheckers(p);
    if (checkers == TCheckers::None)
        return false;
    // 3. The checking moves of each examined piece, from a1 to h8: its direct
    // checks, then the checks it discovers.
    for (int s = 0; s < 64; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (!IsWhitePiece(code) || (checkers == TCheckers::PawnsAndKing && code != WP && code != WK))
            continue;
        // A queen discovers no check; its direct checks come from the
        // queen line table.
        const int n = code == WQ ? ListWhiteQueenChecks(p, s, moves)
                                 : GenerateWhitePieceCheckingMoves(p, s, moves, MAX_MOVES);
        for (int i = 0; i < n; ++i)
            if (tried(moves[i]))
                return true;
    }
    return false;
}

bool FindWhiteMatingMove(TChessboard& p, TMove* found)
{
    return ScanWhiteCheckingMoves(p, MatesAtOnce, found);
}

bool FindWhiteMatingMove(TChessboard& p)
{
    const bool searchData = p.m_pSearchData && p.m_pSearchData->m_bSearchData;
    return FindWhiteMatingMove(p, searchData ? &SearchDataOf(p)->m_FoundMove : nullptr);
}
