// The position record, piece and square codes, and the move record.
#pragma once

#include <cstddef>
#include <cstdint>

struct TChessProblem;
struct TSearchLine;

// Squares: 8 * rank + file, a1 = 0, h1 = 7, a8 = 56, h8 = 63; 255 (or a
// negative value in signed fields) means none.
constexpr uint8_t NoSquare = 255;

inline constexpr int SquareFile(int square) { return square & 7; }
inline constexpr int SquareRank(int square) { return square >> 3; }
inline constexpr int MakeSquare(int file, int rank) { return 8 * rank + file; }
// The colour of a square: the parity of rank + file (a1 is 0, h1 is 1).
inline constexpr int SquareColour(int square) { return ((square >> 3) + square) & 1; }
inline constexpr bool IsOnBoard(int file, int rank) { return (unsigned)file < 8 && (unsigned)rank < 8; }
int KingDistance(int a, int b);

// Piece codes: 0 empty, 0x40 | kind white, 0x80 | kind black. A queen is
// rook | bishop, so line tests mask with 0x88/0x84/0x48/0x44.
enum : uint8_t {
    KIND_KING = 1,
    KIND_PAWN = 2,
    KIND_BISHOP = 4,
    KIND_ROOK = 8,
    KIND_QUEEN = 12,
    KIND_KNIGHT = 16,

    WHITE = 0x40,
    BLACK = 0x80,

    WK = 0x41, WP = 0x42, WB = 0x44, WR = 0x48, WQ = 0x4C, WN = 0x50,
    BK = 0x81, BP = 0x82, BB = 0x84, BR = 0x88, BQ = 0x8C, BN = 0x90,

    // A black pawn that may capture but never advance straight.
    BP_FIXED = 0xA2,
    PIECE_MARKER = 0x20,
};

inline constexpr uint8_t PieceKind(uint8_t code) { return code & 0x1f; }
inline constexpr bool IsWhitePiece(uint8_t code) { return (code & 0xC0) == WHITE; }
inline constexpr bool IsBlackPiece(uint8_t code) { return (code & 0xC0) == BLACK; }
inline constexpr bool IsWhiteRookOrQueen(uint8_t code) { return (code & 0x48) == 0x48; }
inline constexpr bool IsWhiteBishopOrQueen(uint8_t code) { return (code & 0x44) == 0x44; }
inline constexpr bool IsBlackRookOrQueen(uint8_t code) { return (code & 0x88) == 0x88; }
inline constexpr bool IsBlackBishopOrQueen(uint8_t code) { return (code & 0x84) == 0x84; }

// Move record, 4 bytes.
//   byte 0  from-square
//   byte 1  to-square; from == to is Black's pass
//   byte 2  promotion kind in bits 0-4 (0, 4, 8, 12, 16); marks 0x20 and 0x80
//           set by generators and read by the move makers
//   byte 3  signed ordering key (127: dropped by a filter); the move makers
//           overwrite it with the en-passant flag
struct TMove {
    uint8_t m_nFrom;
    uint8_t m_nTo;
    uint8_t m_nPromotion;
    int8_t m_nScore;

    uint8_t PromotionKind() const { return m_nPromotion & 0x1f; }
    bool IsPass() const { return m_nFrom == m_nTo; }
};
static_assert(sizeof(TMove) == 4);

constexpr uint8_t MOVE_MARK_20 = 0x20;
constexpr uint8_t MOVE_MARK_80 = 0x80;
constexpr int8_t MOVE_DROPPED = 127;

// Moves are the same when from, to and the promotion kind agree.
inline bool SameMove(const TMove& a, const TMove& b)
{
    return a.m_nFrom == b.m_nFrom && a.m_nTo == b.m_nTo && a.PromotionKind() == b.PromotionKind();
}
inline bool operator==(const TMove& a, const TMove& b) { return SameMove(a, b); }
inline TMove MakeMove(int from, int to, int promotion = 0)
{
    return TMove{static_cast<uint8_t>(from), static_cast<uint8_t>(to), static_cast<uint8_t>(promotion), 0};
}

// Class flags the move makers keep.
constexpr uint16_t CLASS_FEW_NEIGHBOURS = 0x8;
constexpr uint16_t CLASS_BLACK_BARE_KING = 0x400;
constexpr uint16_t CLASS_GLOBAL_REGISTER = 0x800;

// State flags.
constexpr uint16_t STATE_PROMOTED_BLACK_MASK = 0x3;
constexpr uint16_t STATE_FRESH = 0x4;
constexpr uint16_t STATE_EDGE_DISTANCE_MASK = 0x18;
constexpr uint16_t STATE_SAVE_HEAVY_A = 0x20;
constexpr uint16_t STATE_SAVE_HEAVY_B = 0x40;
constexpr uint16_t STATE_WHITE_PROMOTED_QUEEN = 0x80;
constexpr uint16_t STATE_KING_LEFT_EDGE = 0x100;
constexpr uint16_t STATE_MINOR_ENDING = 0x400;
constexpr uint16_t STATE_WRONG_BISHOP = 0x800;
constexpr uint16_t STATE_LIFTED_MINOR = 0x1000;
constexpr uint16_t STATE_KEY_SQUARE = 0x4000;

// The position record. Flat and copied by value into each ply slot; it owns
// nothing but, for a record made with its own search data, that search data.
struct TChessboard {
    uint8_t m_Squares[64];
    TChessProblem* m_pProblem;
    uint8_t m_BlockedSquares[8];      // squares of blocked black figures; 255 empty
    const TChessboard* m_pParent;     // the position before the last move
    TSearchLine* m_pSearchData;       // the owning thread's line (the search's data extends it)
    TMove m_LastMove;                 // byte 3 holds the en-passant flag
    uint16_t m_nMoves;                // plies left; odd: White to move
    uint16_t m_nRootMoves;            // plies left at the root of this search
    uint32_t m_nHeuristics;           // special-heuristics word
    uint32_t m_nHeurParams;           // its parameters word, follows every change
    uint16_t m_wClassFlags;
    uint16_t m_wStateFlags;
    uint8_t m_nVetoMode;              // bits 0-1 veto mode, 2-3 Black's, 4-5 White's capture count
    uint8_t m_nPass;                  // 1 with special heuristics, 2 without
    int8_t m_nWhiteKingFile;
    int8_t m_nWhiteKingRank;
    int8_t m_nBlackKingFile;
    int8_t m_nBlackKingRank;
    int8_t m_nWhiteKingChecker;       // square of a black checker, <0 none, 64 double
    int8_t m_nBlackKingChecker;       // square of a white checker, <0 none, 64 double
    uint8_t m_nWhiteQueens;
    uint8_t m_nBlackQueens;
    uint8_t m_nWhiteRooks;
    uint8_t m_nBlackRooks;
    uint8_t m_nWhiteBishops;
    uint8_t m_nBlackBishops;
    uint8_t m_nWhiteKnights;
    uint8_t m_nBlackKnights;
    uint8_t m_nWhitePawns;
    uint8_t m_nBlackPawns;
    uint8_t m_WhiteRookSquares[2];
    uint8_t m_WhiteBishopSquares[2];
    uint8_t m_WhiteKnightSquares[2];
    uint8_t m_nWhiteQueenSquare;
    uint8_t m_bTrackWhitePieces;      // 1 while the five square fields above are exact

    bool IsWhiteToMove() const { return (m_nMoves & 1) != 0; }
    int WhiteKingSquare() const { return MakeSquare(m_nWhiteKingFile, m_nWhiteKingRank); }
    int BlackKingSquare() const { return MakeSquare(m_nBlackKingFile, m_nBlackKingRank); }
    bool IsRoot() const { return m_nMoves == m_nRootMoves; }
    int BlackEdgeDistance() const { return (m_wStateFlags & STATE_EDGE_DISTANCE_MASK) >> 3; }
    int BlackPieceCount() const
    {
        return m_nBlackQueens + m_nBlackRooks + m_nBlackBishops + m_nBlackKnights;
    }
    int WhitePieceCount() const
    {
        return m_nWhiteQueens + m_nWhiteRooks + m_nWhiteBishops + m_nWhiteKnights;
    }
    int MenCount() const
    {
        return WhitePieceCount() + BlackPieceCount() + m_nWhitePawns + m_nBlackPawns;
    }
};

// The count field of a piece code's colour and kind; null for a king or an
// empty square. A fixed black pawn counts as a pawn.
uint8_t* PieceCountOf(TChessboard& position, uint8_t code);

// Edge distance of a file or rank: 0, 1, 2, 3, 3, 2, 1, 0.
inline constexpr int EdgeDistance(int fileOrRank) { return fileOrRank < 4 ? fileOrRank : 7 - fileOrRank; }
inline void SetBlackKingEdgeDistance(TChessboard& position)
{
    int f = EdgeDistance(position.m_nBlackKingFile), r = EdgeDistance(position.m_nBlackKingRank);
    int d = f < r ? f : r;
    position.m_wStateFlags = static_cast<uint16_t>((position.m_wStateFlags & ~STATE_EDGE_DISTANCE_MASK) | (d << 3));
}

constexpr int PLY_STACK_SIZE = 600;

// What the rules of chess need of a thread's working state: the position the
// line of play started from, the root of the current search (castling rights
// are judged against it) and the ply slots a move is made in. The search's
// per-thread data extends it; a record made here alone serves perft and
// analysis.
struct TSearchLine {
    TChessboard* m_pStartBoard = nullptr;
    TChessboard* m_pRootBoard = nullptr;
    TChessboard* m_pPlyStack = nullptr;   // PLY_STACK_SIZE positions, owned
    bool m_bSearchData = false;           // true for the search's own extension

    TSearchLine();
    virtual ~TSearchLine();
    TSearchLine(const TSearchLine&) = delete;  // owns its ply stack; copies go through CloneFor
    TSearchLine& operator=(const TSearchLine&) = delete;
    // A new record for a worker whose position is board, with a copy of the
    // ply stack whose slots point at the new record.
    virtual TSearchLine* CloneFor(TChessboard* board) const;
    // Copies the ply stack into this record's own, slots pointing here.
    void CopyPlyStackFrom(const TSearchLine& source);
};

// Makes the record of a position constructed with its own search data. The
// search installs its own maker at start-up, so that such records carry its
// per-thread state too; without one a plain line is made.
using TSearchLineMaker = TSearchLine* (*)(TChessboard* position);
void SetSearchLineMaker(TSearchLineMaker maker);
TSearchLine* MakeSearchLine(TChessboard* position);

// Gives a record made without search data a line of its own, with the record
// as its start and root; records are made light and get their line (a ply
// stack of PLY_STACK_SIZE positions) only when moves are first made on them.
void EnsureSearchLine(TChessboard& position);

// Sets the fresh state; with ownSearchData the record gets a new search data
// whose start and root positions are this record.
TChessboard* ChessboardConstruct(TChessboard* position, bool ownSearchData);
// Frees the record's search data and its ply stack, when it has one.
void ChessboardRelease(TChessboard* position);
// Copies the source and gives the copy a clone of the source's search data.
TChessboard* CopyChessboardForWorker(TChessboard* destination, const TChessboard* source);

// Owns a record made by ChessboardConstruct and releases it at scope end.
class TOwnedChessboard {
public:
    explicit TOwnedChessboard(bool ownSearchData = true) { ChessboardConstruct(&m_Board, ownSearchData); }
    ~TOwnedChessboard() { ChessboardRelease(&m_Board); }
    TOwnedChessboard(const TOwnedChessboard&) = delete;  // the search data points back here
    TOwnedChessboard& operator=(const TOwnedChessboard&) = delete;
    TChessboard& operator*() { return m_Board; }
    TChessboard* operator->() { return &m_Board; }
    TChessboard* get() { return &m_Board; }

private:
    TChessboard m_Board;
};
