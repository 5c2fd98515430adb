// Small retrograde tables of endings with one white pawn, built with the
// program's own move generator: whether White, with either side to move,
// can force mate at all. A promotion counts as won when the new queen or
// rook cannot be taken at once and Black is not stalemated (king and queen,
// or king and rook, against a king win from every such position); a minor
// piece promotion counts as drawn.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "board/validation.h"

namespace pawn_tables {

// The men of one position: white king, black king, white pawn and, for the
// bishop ending, the white bishop (64: none).
struct TMen {
    int m_nWhiteKing, m_nBlackKing, m_nPawn, m_nBishop;
};

class TPawnEndingTable {
public:
    // withBishop: king, bishop and pawn against king; else king and pawn.
    // The pawn's files may be limited (the bishop ending is built for one
    // rook file at a time).
    TPawnEndingTable(bool withBishop, int pawnFileFrom = 0, int pawnFileTo = 7)
        : m_bBishop(withBishop), m_nFileFrom(pawnFileFrom), m_nFileTo(pawnFileTo), m_Root("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 1)
    {
        const size_t size = static_cast<size_t>(2) * 64 * 64 * 64 * (m_bBishop ? 65 : 1);
        m_Value.assign(size, Unknown);
        Build();
    }

    // White can force mate; only for legal positions of the table.
    bool IsWin(const TMen& men, bool whiteToMove) const { return m_Value[Index(men, whiteToMove)] == Win; }
    bool IsLegal(const TMen& men, bool whiteToMove) const { return m_Value[Index(men, whiteToMove)] != Illegal; }

    // Sets the squares of a position of the table; false when it is not
    // legal with that side to move.
    bool SetUp(TChessboard& p, const TMen& men, bool whiteToMove) const
    {
        std::memset(p.m_Squares, 0, sizeof p.m_Squares);
        if (men.m_nWhiteKing == men.m_nBlackKing || men.m_nWhiteKing == men.m_nPawn || men.m_nBlackKing == men.m_nPawn)
            return false;
        if (m_bBishop && (men.m_nBishop == men.m_nWhiteKing || men.m_nBishop == men.m_nBlackKing || men.m_nBishop == men.m_nPawn))
            return false;
        p.m_Squares[men.m_nWhiteKing] = WK;
        p.m_Squares[men.m_nBlackKing] = BK;
        p.m_Squares[men.m_nPawn] = WP;
        if (m_bBishop && men.m_nBishop < 64)
            p.m_Squares[men.m_nBishop] = WB;
        p.m_pParent = nullptr;
        p.m_LastMove = MakeMove(0, 0);
        if (!ValidatePositionQuiet(p, false) || KingDistance(men.m_nWhiteKing, men.m_nBlackKing) < 2)
            return false;
        // The side not to move must not be in check.
        if (whiteToMove ? p.m_nBlackKingChecker >= 0 : p.m_nWhiteKingChecker >= 0)
            return false;
        p.m_nMoves = static_cast<uint16_t>(whiteToMove ? 9 : 8);
        p.m_nRootMoves = p.m_nMoves;
        return true;
    }

    TChessboard& Scratch() { return m_Root.Board(); }

private:
    enum : uint8_t { Unknown = 0, Win = 1, Illegal = 2 };

    size_t Index(const TMen& m, bool whiteToMove) const
    {
        size_t i = static_cast<size_t>(m.m_nWhiteKing) * 64 + m.m_nBlackKing;
        i = i * 64 + m.m_nPawn;
        if (m_bBishop)
            i = i * 65 + m.m_nBishop;
        return i * 2 + (whiteToMove ? 1 : 0);
    }

    // The outcome of a move at the level of the table: another position of
    // the table (its index), a decided win or a decided draw.
    struct TSuccessor {
        uint32_t m_nIndex;   // valid when m_nKind is 0
        uint8_t m_nKind;     // 0 table position, 1 win, 2 draw
    };

    TMen MenOf(const TChessboard& p) const
    {
        TMen men{p.WhiteKingSquare(), p.BlackKingSquare(), 64, 64};
        for (int s = 0; s < 64; ++s) {
            if (p.m_Squares[s] == WP)
                men.m_nPawn = s;
            else if (p.m_Squares[s] == WB)
                men.m_nBishop = s;
        }
        return men;
    }

    TSuccessor Classify(TChessboard& after, bool promoted) const
    {
        const TMen men = MenOf(after);
        const bool pieceLost = m_bBishop && men.m_nBishop == 64;
        if (men.m_nPawn == 64 && !promoted)
            return {0, 2};   // the pawn was taken
        if (pieceLost && !promoted) {
            // King and pawn remain: decided by the king-and-pawn table.
            return {0, static_cast<uint8_t>(m_pPawnOnly && m_pPawnOnly->IsWin({men.m_nWhiteKing, men.m_nBlackKing, men.m_nPawn, 64}, after.IsWhiteToMove()) ? 1 : 2)};
        }
        if (promoted) {
            // Black to move after the promotion.
            TMove replies[MAX_MOVES];
            const int n = GenerateLegalMoves(after, replies, MAX_MOVES);
            if (n == 0)
                return {0, static_cast<uint8_t>(after.m_nBlackKingChecker >= 0 ? 1 : 2)};
            const int to = after.m_LastMove.m_nTo;
            const uint8_t piece = after.m_Squares[to];
            if (PieceKind(piece) != KIND_QUEEN && PieceKind(piece) != KIND_ROOK)
                return {0, 2};
            for (int i = 0; i < n; ++i)
                if (replies[i].m_nTo == to)
                    return {0, 2};
            return {0, 1};
        }
        return {static_cast<uint32_t>(Index(men, after.IsWhiteToMove())), 0};
    }

    void Build()
    {
        TChessboard& p = m_Root.Board();
        std::vector<std::vector<TSuccessor>> successors;
        std::vector<uint32_t> order;
        std::vector<uint8_t> blackNoMoves;
        const int bishops = m_bBishop ? 64 : 1;
        for (int wk = 0; wk < 64; ++wk)
            for (int bk = 0; bk < 64; ++bk)
                for (int pawn = 8; pawn < 56; ++pawn) {
                    if (SquareFile(pawn) < m_nFileFrom || SquareFile(pawn) > m_nFileTo)
                        continue;
                    for (int b = 0; b < bishops; ++b)
                        for (int side = 0; side < 2; ++side) {
                            const TMen men{wk, bk, pawn, m_bBishop ? b : 64};
                            const bool white = side == 1;
                            const size_t index = Index(men, white);
                            if (!SetUp(p, men, white)) {
                                m_Value[index] = Illegal;
                                continue;
                            }
                            TMove moves[MAX_MOVES];
                            const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
                            std::vector<TSuccessor> list;
                            for (int i = 0; i < n; ++i) {
                                TChessboard* next = CopyToNextPly(p);
                                TMove move = moves[i];
                                white ? MakeWhiteMoveForAnalysis(*next, &move) : MakeBlackMoveForAnalysis(*next, &move, 0);
                                list.push_back(Classify(*next, move.PromotionKind() != 0));
                            }
                            if (!white && n == 0 && p.m_nBlackKingChecker >= 0)
                                m_Value[index] = Win;
                            m_Positions.push_back(static_cast<uint32_t>(index));
                            successors.push_back(std::move(list));
                        }
                }
        // Forward passes until nothing changes.
        for (bool changed = true; changed;) {
            changed = false;
            for (size_t k = 0; k < m_Positions.size(); ++k) {
                const uint32_t index = m_Positions[k];
                if (m_Value[index] == Win)
                    continue;
                const bool white = index & 1;
                const auto& list = successors[k];
                auto wins = [&](const TSuccessor& s) {
                    return s.m_nKind == 1 || (s.m_nKind == 0 && m_Value[s.m_nIndex] == Win);
                };
                bool win;
                if (white) {
                    win = false;
                    for (const auto& s : list)
                        win = win || wins(s);
                } else {
                    win = !list.empty();
                    for (const auto& s : list)
                        win = win && wins(s);
                }
                if (win) {
                    m_Value[index] = Win;
                    changed = true;
                }
            }
        }
    }

public:
    // The king-and-pawn table a bishop ending falls back on when the bishop
    // is taken; set before building.
    static inline const TPawnEndingTable* m_pPawnOnly = nullptr;

private:
    bool m_bBishop;
    int m_nFileFrom, m_nFileTo;
    TRootPosition m_Root;
    std::vector<uint8_t> m_Value;
    std::vector<uint32_t> m_Positions;
};

}  // namespace pawn_tables
