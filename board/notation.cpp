#include "board/notation.h"

#include <cctype>
#include <cstring>

#include "board/chess_exception.h"
#include "platform/text_utils.h"

char FigureCodeToLetter(uint8_t kind)
{
    switch (kind) {
    case KIND_KING: return 'K';
    case KIND_PAWN: return ' ';
    case KIND_BISHOP: return 'B';
    case KIND_ROOK: return 'R';
    case KIND_QUEEN: return 'Q';
    case KIND_KNIGHT: return 'N';
    default: return 'E';
    }
}

char* WriteMoveNotation(const TMove& move, char* buffer, uint8_t piece, uint8_t capture)
{
    if (move.m_nFrom == move.m_nTo) {
        std::strcpy(buffer, "-");
        return buffer;
    }
    buffer[0] = 0;
    if (move.m_nFrom > 63 || move.m_nTo > 63)
        return buffer;
    // At most 6 characters: a piece letter or a promotion letter, never both.
    std::string text;
    text += static_cast<char>('a' + SquareFile(move.m_nFrom));
    text += static_cast<char>('1' + SquareRank(move.m_nFrom));
    text += capture ? ':' : '-';
    text += static_cast<char>('a' + SquareFile(move.m_nTo));
    text += static_cast<char>('1' + SquareRank(move.m_nTo));
    const uint8_t kind = PieceKind(piece);
    const uint8_t promotion = move.PromotionKind();
    if (promotion != 0)
        text += FigureCodeToLetter(promotion);
    else if (kind != KIND_PAWN)
        text.insert(text.begin(), FigureCodeToLetter(kind));
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    if (kind == KIND_KING) {
        const int df = SquareFile(move.m_nTo) - SquareFile(move.m_nFrom);
        if (df >= 2 || df <= -2)
            std::strcpy(buffer, SquareFile(move.m_nTo) == 6 ? "0-0" : "0-0-0");
    }
    return buffer;
}

std::string MoveNotationString(const TMove& move, uint8_t piece, uint8_t capture)
{
    char buffer[8];
    return WriteMoveNotation(move, buffer, piece, capture);
}

uint8_t FigureLetterToCode(char letter)
{
    switch (letter) {
    case 'K': case 'k': return KIND_KING;
    case 'P': case 'p': return KIND_PAWN;
    case 'B': case 'b': case 'G': case 'g': return KIND_BISHOP;
    case 'R': case 'r': case 'W': case 'w': return KIND_ROOK;
    case 'Q': case 'q': case 'H': case 'h': return KIND_QUEEN;
    case 'N': case 'n': case 'S': case 's': return KIND_KNIGHT;
    default: throw std::string("Unknown figure letter: ") + letter;
    }
}

void ParseMoveNotation(TMove& move, const char* text, uint8_t whiteToMove)
{
    if (!text || !*text)
        throw ChessException("Empty string");
    std::string s(text);
    if (s.front() == ' ' || s.back() == ' ')
        s = TrimBlanks(s);
    move.m_nScore = 0;
    if (s == "0-0") {
        move.m_nFrom = whiteToMove ? 4 : 60;
        move.m_nTo = whiteToMove ? 6 : 62;
        move.m_nPromotion = 0;
        return;
    }
    if (s == "0-0-0") {
        move.m_nFrom = whiteToMove ? 4 : 60;
        move.m_nTo = whiteToMove ? 2 : 58;
        move.m_nPromotion = 0;
        return;
    }
    size_t length = s.size();
    uint8_t promotion = 0;
    if (length > 0 && std::isalpha(static_cast<unsigned char>(s[length - 1]))) {
        promotion = FigureLetterToCode(s[length - 1]);
        --length;
    }
    if (length != 5 && length != 6)
        throw ChessException("Improper string length");
    const char* p = s.c_str() + (length == 6 ? 1 : 0);
    auto isLetter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    if (!isLetter(p[0]) || !isDigit(p[1]) || !isLetter(p[3]) || !isDigit(p[4]))
        throw ChessException("Improper full description of move");
    // Squares off the board and promotions to a king or a pawn are refused
    // here, so that no caller indexes the board with them.
    const int fromFile = std::toupper(static_cast<unsigned char>(p[0])) - 'A';
    const int fromRank = p[1] - '1';
    const int toFile = std::toupper(static_cast<unsigned char>(p[3])) - 'A';
    const int toRank = p[4] - '1';
    if (!IsOnBoard(fromFile, fromRank) || !IsOnBoard(toFile, toRank))
        throw ChessException("Improper full description of move");
    if (promotion == KIND_KING || promotion == KIND_PAWN)
        throw ChessException("Improper promotion");
    move.m_nFrom = static_cast<uint8_t>(MakeSquare(fromFile, fromRank));
    move.m_nTo = static_cast<uint8_t>(MakeSquare(toFile, toRank));
    move.m_nPromotion = promotion;
}

bool IsSameMove(const TMove& a, const TMove& b)
{
    return a.m_nFrom == b.m_nFrom && a.m_nTo == b.m_nTo && a.PromotionKind() == b.PromotionKind();
}

int CompareMoveKeys(const TMove& a, const TMove& b)
{
    return static_cast<int>(static_cast<uint8_t>(a.m_nScore)) - static_cast<int>(static_cast<uint8_t>(b.m_nScore));
}

int CompareMoveKeysSigned(const TMove& a, const TMove& b)
{
    return static_cast<int>(a.m_nScore) - static_cast<int>(b.m_nScore);
}
