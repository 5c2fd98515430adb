#include "engine/predicates/board_edits.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "board/material_predicates.h"
#include "board/pins.h"
#include "board/probe_attackers.h"

void LowerPieceCount(TChessboard& p, uint8_t code, int square)
{
    uint8_t* slots = nullptr;
    switch (code) {
    case WR: slots = p.m_WhiteRookSquares; break;
    case WB: slots = p.m_WhiteBishopSquares; break;
    case WN: slots = p.m_WhiteKnightSquares; break;
    default: break;
    }
    uint8_t* count = PieceCountOf(p, code);
    if (!count)
        return;
    if (slots && *count > 1 && p.m_bTrackWhitePieces && slots[0] == square)
        slots[0] = slots[1];
    --*count;
}

void TDerivedFields::Save(const TChessboard& p)
{
    m_wStateFlags = p.m_wStateFlags;
    m_Kings[0] = p.m_nWhiteKingFile;
    m_Kings[1] = p.m_nWhiteKingRank;
    m_Kings[2] = p.m_nBlackKingFile;
    m_Kings[3] = p.m_nBlackKingRank;
    std::memcpy(m_Counts, &p.m_nWhiteQueens, sizeof m_Counts);
    std::memcpy(m_Tracked, p.m_WhiteRookSquares, sizeof m_Tracked);
    m_bTrack = p.m_bTrackWhitePieces;
}

void TDerivedFields::Restore(TChessboard& p) const
{
    p.m_wStateFlags = m_wStateFlags;
    p.m_nWhiteKingFile = m_Kings[0];
    p.m_nWhiteKingRank = m_Kings[1];
    p.m_nBlackKingFile = m_Kings[2];
    p.m_nBlackKingRank = m_Kings[3];
    std::memcpy(&p.m_nWhiteQueens, m_Counts, sizeof m_Counts);
    std::memcpy(p.m_WhiteRookSquares, m_Tracked, sizeof m_Tracked);
    p.m_bTrackWhitePieces = m_bTrack;
}

// The counts and tracked squares lie in the record in the order the saved
// copies assume.
static_assert(offsetof(TChessboard, m_nBlackPawns) - offsetof(TChessboard, m_nWhiteQueens) == 9);
static_assert(offsetof(TChessboard, m_nWhiteQueenSquare) - offsetof(TChessboard, m_WhiteRookSquares) == 6);

TScopedMove::TScopedMove(TChessboard& p, int from, int to, uint8_t promotion)
    : m_pPosition(&p), m_nFrom(static_cast<uint8_t>(from)), m_nTo(static_cast<uint8_t>(to))
{
    m_Saved.Save(p);
    m_nCaptured = p.m_Squares[to];
    m_nMoving = m_nPlaced = p.m_Squares[from];
    p.m_Squares[from] = 0;
    if (PieceKind(m_nMoving) == KIND_KING) {
        if (m_nCaptured)
            LowerPieceCount(p, m_nCaptured, to);
        p.m_Squares[to] = m_nMoving;
        if (m_nMoving == WK) {
            p.m_nWhiteKingFile = static_cast<int8_t>(SquareFile(to));
            p.m_nWhiteKingRank = static_cast<int8_t>(SquareRank(to));
        } else {
            p.m_nBlackKingFile = static_cast<int8_t>(SquareFile(to));
            p.m_nBlackKingRank = static_cast<int8_t>(SquareRank(to));
        }
        return;
    }
    LowerPieceCount(p, m_nMoving, from);
    if (m_nCaptured)
        LowerPieceCount(p, m_nCaptured, to);
    const uint8_t kind = promotion & 0x1f;
    if (m_nMoving == WP && to >= 56)
        m_nPlaced = kind ? static_cast<uint8_t>(WHITE | kind) : static_cast<uint8_t>(WQ);
    else if (PieceKind(m_nMoving) == KIND_PAWN && IsBlackPiece(m_nMoving) && to <= 7)
        m_nPlaced = kind ? static_cast<uint8_t>(BLACK | kind) : static_cast<uint8_t>(BQ);
    p.m_Squares[to] = 0;
    PutPiece(p, to, m_nPlaced);
}

void TScopedMove::Restore()
{
    if (!m_pPosition)
        return;
    m_pPosition->m_Squares[m_nTo] = m_nCaptured;
    m_pPosition->m_Squares[m_nFrom] = m_nMoving;
    m_Saved.Restore(*m_pPosition);
    m_pPosition = nullptr;
}

TScopedLift::TScopedLift(TChessboard& p, int square)
    : m_pPosition(&p), m_nPiece(p.m_Squares[square]), m_nSquare(static_cast<uint8_t>(square))
{
    m_Saved.Save(p);
    p.m_Squares[square] = 0;
    LowerPieceCount(p, m_nPiece, square);
}

TScopedLift::~TScopedLift()
{
    m_pPosition->m_Squares[m_nSquare] = m_nPiece;
    m_Saved.Restore(*m_pPosition);
}

bool HasOppositeColouredWhiteBishops(const TChessboard& p)
{
    if (p.m_nWhiteBishops < 2)
        return false;
    if (p.m_bTrackWhitePieces)
        return SquareColour(p.m_WhiteBishopSquares[0]) != SquareColour(p.m_WhiteBishopSquares[1]);
    int first = -1;
    for (int s = 0; s < 64; ++s) {
        if (p.m_Squares[s] != WB)
            continue;
        if (first < 0)
            first = s;
        else if (SquareColour(s) != SquareColour(first))
            return true;
    }
    return false;
}

void CollectPinnedWhitePieces(const TChessboard& p, TSmallByteSet& set)
{
    auto test = [&](int s) {
        if (IsWhitePiecePinned(p, SquareFile(s), SquareRank(s)))
            set.Add(static_cast<uint8_t>(s));
    };
    if (p.m_bTrackWhitePieces) {
        const struct {
            const uint8_t* m_Slots;
            int m_nCount;
        } kinds[] = {{p.m_WhiteRookSquares, p.m_nWhiteRooks},
                     {p.m_WhiteBishopSquares, p.m_nWhiteBishops},
                     {p.m_WhiteKnightSquares, p.m_nWhiteKnights}};
        for (const auto& kind : kinds)
            for (int i = 0; i < kind.m_nCount && i < 2; ++i)
                test(kind.m_Slots[i]);
        return;
    }
    for (int s = 0; s < 64; ++s)
        if (p.m_Squares[s] == WR || p.m_Squares[s] == WB || p.m_Squares[s] == WN)
            test(s);
}

uint8_t TryRemoveLoneWhiteMinorPiece(TChessboard& p, uint8_t* square)
{
    if (p.m_nWhiteBishops + p.m_nWhiteKnights != 1)
        return 0;
    int s = 0;
    while (s < 64 && p.m_Squares[s] != WB && p.m_Squares[s] != WN)
        ++s;
    if (s == 64)
        return 0;
    const uint8_t code = p.m_Squares[s];
    const int f = SquareFile(s), r = SquareRank(s);
    const int df = f - p.m_nBlackKingFile, dr = r - p.m_nBlackKingRank;
    // The lines on which the piece screens the king: files and ranks for a
    // bishop; files, ranks and diagonals for a knight.
    const bool straight = df == 0 || dr == 0;
    const bool diagonal = std::abs(df) == std::abs(dr);
    if (straight || (code == WN && diagonal)) {
        const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
        // Every square between the king and the piece must be empty.
        bool open = true;
        for (int x = p.m_nBlackKingFile + sf, y = p.m_nBlackKingRank + sr; x != f || y != r; x += sf, y += sr)
            open = open && p.m_Squares[MakeSquare(x, y)] == 0;
        if (open) {
            const int behind = FirstOccupiedSquare(p, s, sf, sr);
            const uint8_t mask = straight ? 0x48 : 0x44;
            if (behind >= 0 && (p.m_Squares[behind] & (0xC0 | mask)) == (WHITE | mask))
                return 0;
        }
    }
    p.m_Squares[s] = 0;
    --*PieceCountOf(p, code);
    *square = static_cast<uint8_t>(s);
    return code;
}
