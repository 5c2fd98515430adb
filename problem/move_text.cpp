#include "problem/move_text.h"

#include <cstdlib>
#include <vector>

#include "board/notation.h"
#include "board/pins.h"

namespace {

bool IsFileLetter(char c) { return c >= 'a' && c <= 'h'; }
bool IsRankDigit(char c) { return c >= '1' && c <= '8'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

uint8_t SideColour(const TChessboard& position) { return position.IsWhiteToMove() ? WHITE : BLACK; }

// The square of two characters, or -1.
int SquareAt(const std::string& text, size_t at)
{
    if (at + 1 >= text.size() || !IsFileLetter(text[at]) || !IsRankDigit(text[at + 1]))
        return -1;
    return MakeSquare(text[at] - 'a', text[at + 1] - '1');
}

// Every square strictly between two squares on one line is empty; false
// when they share no line.
bool LineIsClear(const TChessboard& position, int from, int to)
{
    const int df = SquareFile(to) - SquareFile(from), dr = SquareRank(to) - SquareRank(from);
    if (df == 0 && dr == 0)
        return false;
    if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr))
        return false;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    int f = SquareFile(from) + sf, r = SquareRank(from) + sr;
    while (MakeSquare(f, r) != to) {
        if (position.m_Squares[MakeSquare(f, r)] != 0)
            return false;
        f += sf;
        r += sr;
    }
    return true;
}

bool IsKnightJump(int from, int to)
{
    const int df = std::abs(SquareFile(to) - SquareFile(from)), dr = std::abs(SquareRank(to) - SquareRank(from));
    return (df == 1 && dr == 2) || (df == 2 && dr == 1);
}

// The pawn of the other side that has just made a double step to square.
bool JustDoubleStepped(const TChessboard& position, int square)
{
    const TMove& last = position.m_LastMove;
    return position.m_pParent && last.m_nTo == square && last.m_nFrom < 64 &&
           std::abs(static_cast<int>(last.m_nFrom) - static_cast<int>(last.m_nTo)) == 16 &&
           PieceKind(position.m_Squares[square]) == KIND_PAWN;
}

// The kind a piece letter names ("Unknown figure letter: " otherwise).
uint8_t KindOfLetter(char letter) { return PieceKind(FigureLetterToCode(letter)); }

}  // namespace

int FindPosFrom(const TChessboard& position, uint8_t piece, int to, char hint)
{
    if ((piece & 0xC0) == 0)
        piece = static_cast<uint8_t>(piece | SideColour(position));
    const uint8_t kind = PieceKind(piece);
    const bool white = IsWhitePiece(piece);
    const uint8_t* sq = position.m_Squares;
    std::vector<int> candidates;
    const auto fail = [] { throw std::string("Error in FindPosFrom()"); };
    if (to < 0 || to >= 64)
        fail();
    const int file = SquareFile(to), rank = SquareRank(to);
    const auto addIf = [&](int f, int r) {
        if (f >= 0 && f < 8 && r >= 0 && r < 8 && sq[MakeSquare(f, r)] == piece)
            candidates.push_back(MakeSquare(f, r));
    };
    if (kind == KIND_KING) {
        candidates.push_back(white ? position.WhiteKingSquare() : position.BlackKingSquare());
    } else if (kind == KIND_PAWN) {
        const int up = white ? 1 : -1;
        const uint8_t enemyPawn = white ? BP : WP;
        if (sq[to] == 0) {
            const int below = rank - up;
            if (below >= 0 && below < 8 && sq[MakeSquare(file, below)] == piece) {
                candidates.push_back(MakeSquare(file, below));
            } else if (rank == (white ? 3 : 4)) {
                if (sq[MakeSquare(file, below)] != 0)
                    fail();  // a double step over a piece
                addIf(file, rank - 2 * up);
            } else if (rank == (white ? 5 : 2) && sq[MakeSquare(file, below)] == enemyPawn &&
                       JustDoubleStepped(position, MakeSquare(file, below))) {
                addIf(file - 1, below);
                addIf(file + 1, below);
            }
        } else {
            addIf(file - 1, rank - up);
            addIf(file + 1, rank - up);
        }
    } else if (kind == KIND_KNIGHT) {
        static const int jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
        for (const auto& j : jumps)
            addIf(file + j[0], rank + j[1]);
    } else {
        static const int rays[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        for (int i = 0; i < 8; ++i) {
            const bool straight = i < 4;
            if ((straight && !(kind & KIND_ROOK)) || (!straight && !(kind & KIND_BISHOP)))
                continue;
            int f = file + rays[i][0], r = rank + rays[i][1];
            while (f >= 0 && f < 8 && r >= 0 && r < 8 && sq[MakeSquare(f, r)] == 0) {
                f += rays[i][0];
                r += rays[i][1];
            }
            addIf(f, r);
        }
    }
    if (candidates.size() > 1 && hint != ' ') {
        std::vector<int> kept;
        for (int c : candidates)
            if ((IsFileLetter(hint) && SquareFile(c) == hint - 'a') || (IsRankDigit(hint) && SquareRank(c) == hint - '1'))
                kept.push_back(c);
        candidates.swap(kept);
    }
    if (candidates.size() != 1)
        fail();
    return candidates.front();
}

std::optional<std::string> ParseMove(const TChessboard& position, const std::string& text)
{
    if (text.find('-') != std::string::npos)
        return std::nullopt;
    const size_t colon = text.find(':');
    if (colon != std::string::npos && colon != 1)
        return std::nullopt;
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    std::string body = text.substr(first);
    // From the end: blanks, check, capture and mate marks, then promotion.
    while (!body.empty() && (body.back() == ' ' || body.back() == '+' || body.back() == 'x' || body.back() == '#'))
        body.pop_back();
    char promotion = 0;
    while (body.size() > 2 && (body.back() == 'B' || body.back() == 'N' || body.back() == 'Q' || body.back() == 'R')) {
        promotion = body.back();
        body.pop_back();
    }
    if (body.empty())
        return std::nullopt;
    const bool pawn = body.size() == 2 || IsFileLetter(body[0]);
    int to = -1;
    char hint = ' ';
    if (pawn && body.size() == 2 && IsFileLetter(body[0]) && IsFileLetter(body[1])) {
        // "ed": White's pawn of the first file takes a black pawn on the
        // second file, on the lowest rank where that is possible.
        const int from = body[0] - 'a', onto = body[1] - 'a';
        for (int r = 1; r <= 5 && to < 0; ++r)
            if (position.m_Squares[MakeSquare(from, r)] == WP && position.m_Squares[MakeSquare(onto, r + 1)] == BP)
                to = MakeSquare(onto, r + 1);
        if (to < 0)
            return std::nullopt;
        hint = body[0];
    } else {
        to = SquareAt(body, body.size() - 2);
        if (to < 0)
            return std::nullopt;
        // The character two places before the rank digit: Nbd2 hints b,
        // N1d2 hints 1, e2e4 hints 2, exd5 hints nothing.
        const size_t digit = body.size() - 1;
        if (digit >= 3 && (IsFileLetter(body[digit - 2]) || IsRankDigit(body[digit - 2])))
            hint = body[digit - 2];
    }
    const uint8_t kind = pawn ? static_cast<uint8_t>(KIND_PAWN) : KindOfLetter(body[0]);
    const int from = FindPosFrom(position, kind, to, hint);
    std::string result;
    if (!pawn)
        result += body[0];
    result += static_cast<char>('a' + SquareFile(from));
    result += static_cast<char>('1' + SquareRank(from));
    result += '-';
    result += static_cast<char>('a' + SquareFile(to));
    result += static_cast<char>('1' + SquareRank(to));
    if (promotion)
        result += promotion;
    return result;
}

std::optional<TMove> ReadLongMoveText(const TChessboard& position, const std::string& raw)
{
    const size_t start = raw.find_first_not_of(' ');
    if (start == std::string::npos)
        return std::nullopt;
    const std::string text = raw.substr(start);
    const bool white = position.IsWhiteToMove();
    const uint8_t colour = SideColour(position);
    if (text[0] == '0') {
        const int rank = white ? 0 : 7;
        if (text == "0-0-0")
            return TMove{static_cast<uint8_t>(MakeSquare(4, rank)), static_cast<uint8_t>(MakeSquare(2, rank)), 0, 0};
        if (text == "0-0")
            return TMove{static_cast<uint8_t>(MakeSquare(4, rank)), static_cast<uint8_t>(MakeSquare(6, rank)), 0, 0};
        return std::nullopt;
    }
    if (text.size() < 5)
        return std::nullopt;
    const bool piece = IsLetter(text[1]);
    uint8_t kind = KIND_PAWN;
    try {
        if (piece)
            kind = KindOfLetter(text[0]);
    } catch (...) {
        return std::nullopt;
    }
    const size_t fromAt = piece ? 1 : 0, toAt = piece ? 4 : 3;
    const int from = SquareAt(text, fromAt), to = SquareAt(text, toAt);
    if (from < 0 || to < 0)
        return std::nullopt;
    if (position.m_Squares[from] != (colour | kind))
        return std::nullopt;
    if ((position.m_Squares[to] & 0xC0) == colour)
        return std::nullopt;
    if (kind != KIND_KNIGHT && kind != KIND_KING && kind != KIND_PAWN && !LineIsClear(position, from, to))
        return std::nullopt;
    uint8_t promotion = 0;
    const size_t after = toAt + 2;
    if (after < text.size() && IsLetter(text[after]) && text[after] != 'x') {
        try {
            promotion = KindOfLetter(text[after]);
        } catch (...) {
            return std::nullopt;
        }
    }
    const bool lastRank = SquareRank(to) == (white ? 7 : 0);
    if ((kind == KIND_PAWN && lastRank) != (promotion != 0))
        return std::nullopt;
    return TMove{static_cast<uint8_t>(from), static_cast<uint8_t>(to), promotion, 0};
}

bool CheckStoredVariantMove(const TChessboard& position, uint8_t from, uint8_t to, const std::string& text)
{
    if (from >= 64 || to >= 64 || from == to)
        return false;
    uint8_t kind = KIND_PAWN;
    if (text.size() > 1 && (IsLetter(text[1]) || text[1] == '-'))
        kind = text[0] == '0' ? static_cast<uint8_t>(KIND_KING) : KindOfLetter(text[0]);
    const uint8_t colour = SideColour(position);
    const uint8_t code = position.m_Squares[from];
    if ((code & 0xC0) != colour || (position.m_Squares[to] & 0xC0) == colour)
        return false;
    if (PieceKind(code) != KIND_KING) {
        const int king = colour == WHITE ? position.WhiteKingSquare() : position.BlackKingSquare();
        const bool pinned = colour == WHITE ? IsPinnedAgainstWhiteKing(position, SquareFile(from), SquareRank(from))
                                            : IsPinnedAgainstBlackKing(position, SquareFile(from), SquareRank(from));
        // A pinned piece may only move along the line through its king.
        if (pinned) {
            const int kf = SquareFile(king), kr = SquareRank(king);
            const int af = SquareFile(from) - kf, ar = SquareRank(from) - kr;
            const int bf = SquareFile(to) - kf, br = SquareRank(to) - kr;
            if (af * br != ar * bf)
                return false;
        }
    }
    if ((PieceKind(code) & kind) != kind)
        return false;
    if (kind == KIND_KNIGHT)
        return IsKnightJump(from, to);
    // Neither a knight's jump nor a line: no stepping toward it stays on
    // the board, so the move is refused before any walk.
    const int df = std::abs(SquareFile(to) - SquareFile(from)), dr = std::abs(SquareRank(to) - SquareRank(from));
    if (df != 0 && dr != 0 && df != dr)
        return false;
    return LineIsClear(position, from, to);
}
