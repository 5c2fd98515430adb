#include "engine/white/candidate_probe_services.h"

#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/square_pair_services.h"
#include "engine/runtime/search_data.h"
#include "engine/search/probe_services.h"

namespace {

bool IsWhiteMinorOrRook(uint8_t code) { return code == WR || code == WB || code == WN; }

// A piece on a line with its king can be pinned only along that line.
bool IsOnWhiteKingLine(const TChessboard& p, int square)
{
    const int df = SquareFile(square) - p.m_nWhiteKingFile, dr = SquareRank(square) - p.m_nWhiteKingRank;
    return df == 0 || dr == 0 || df == dr || df == -dr;
}

}  // namespace

void CollectUnpinnedWhitePieces(const TChessboard& p, TSmallByteSet& set)
{
    for (int s = 0; s < 64; ++s)
        if (IsWhiteMinorOrRook(p.m_Squares[s]) &&
            !(IsOnWhiteKingLine(p, s) && IsPinnedAgainstWhiteKing(p, SquareFile(s), SquareRank(s))))
            set.Add(static_cast<uint8_t>(s));
}

int ListTrackedWhitePieceSquares(const TChessboard& p, uint8_t* out)
{
    int n = 0;
    if (p.m_bTrackWhitePieces) {
        auto add = [&](uint8_t s) {
            if (s < 64)
                out[n++] = s;
        };
        for (int i = 0; i < 2; ++i) {
            add(p.m_WhiteRookSquares[i]);
            add(p.m_WhiteBishopSquares[i]);
            add(p.m_WhiteKnightSquares[i]);
        }
        add(p.m_nWhiteQueenSquare);
        return n;
    }
    for (int s = 0; s < 64 && n < 16; ++s) {
        const uint8_t code = p.m_Squares[s];
        if (IsWhitePiece(code) && code != WK && code != WP)
            out[n++] = static_cast<uint8_t>(s);
    }
    return n;
}

bool HasWhiteMateInOneAfterBlackPass(TChessboard& p)
{
    if (p.m_nBlackKingChecker >= 0 || p.m_nMoves < 2)
        return false;
    TChessboard* pass = &PassOnNextPly(p);
    return HasWhiteMateInOne(*pass);
}

bool HasNoCastlingOrEnPassantState(const TChessboard& p)
{
    if ((p.m_nVetoMode & 3) != 0 || !PassesCompleteBoardRule(p))
        return false;
    const bool whiteHome = p.m_Squares[4] == WK && (p.m_Squares[0] == WR || p.m_Squares[7] == WR);
    const bool blackHome = p.m_Squares[60] == BK && (p.m_Squares[56] == BR || p.m_Squares[63] == BR);
    return !whiteHome && !blackHome;
}

