#include "board/chessboard_id.h"

#include <cstring>
#include <vector>

#include "board/chessboard.h"

namespace {

// Short codes: even white, odd black; 12..15 unused.
constexpr uint8_t g_ShortCodePieces[12] = {WK, BK, WP, BP, WQ, BQ, WR, BR, WB, BB, WN, BN};

int ShortCode(uint8_t piece)
{
    for (int code = 0; code < 12; ++code)
        if (g_ShortCodePieces[code] == piece)
            return code;
    return -1;
}

inline int IdBit(const TChessboardId& id, int k) { return (id.m_Bits[k >> 3] >> (k & 7)) & 1; }

char Alphanum6Char(unsigned value)
{
    if (value < 10)
        return static_cast<char>('0' + value);
    if (value < 36)
        return static_cast<char>('a' + value - 10);
    if (value < 62)
        return static_cast<char>('A' + value - 36);
    if (value == 62)
        return '(';
    if (value == 63)
        return ')';
    throw std::string("Error in ToAlphanum6");
}

int Alphanum6Value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 36;
    if (c == '(')
        return 62;
    if (c == ')')
        return 63;
    return -1;
}

}  // namespace

void ClearChessboardId(TChessboardId& id)
{
    id.m_nBits = 0;
    std::memset(id.m_Bits, 0, sizeof(id.m_Bits));
}

void AppendIdBit(TChessboardId& id, uint8_t bit)
{
    if ((id.m_nBits >> 3) >= CHESSBOARD_ID_BYTES)
        throw std::string("Exception in TChessboardId");
    if (bit)
        id.m_Bits[id.m_nBits >> 3] |= static_cast<uint8_t>(1u << (id.m_nBits & 7));
    else
        id.m_Bits[id.m_nBits >> 3] &= static_cast<uint8_t>(~(1u << (id.m_nBits & 7)));
    ++id.m_nBits;
}

void ChessboardIdFromBoard(TChessboardId& id, const uint8_t squares[64])
{
    ClearChessboardId(id);
    for (int square = 0; square < 64; ++square) {
        uint8_t piece = squares[square];
        if (piece == 0) {
            // The cleared string already holds the 0 bit.
            ++id.m_nBits;
            continue;
        }
        int code = ShortCode(piece);
        if (code < 0)
            throw std::string("Unknown figure code");
        AppendIdBit(id, 1);
        for (int b = 0; b < 4; ++b)
            AppendIdBit(id, static_cast<uint8_t>((code >> b) & 1));
    }
}

uint8_t* ChessboardIdToBoard(const TChessboardId& id, uint8_t squares[64])
{
    int i = 0;
    for (int square = 0; square < 64; ++square) {
        if (i >= id.m_nBits)
            throw std::string("Wrong chessboard id");
        if (IdBit(id, i)) {
            int code = 0;
            for (int b = 0; b < 4; ++b)
                code |= IdBit(id, i + 1 + b) << b;
            if (code >= 12)
                throw std::string("Unknown figure short code");
            squares[square] = g_ShortCodePieces[code];
            i += 5;
        } else {
            squares[square] = 0;
            i += 1;
        }
    }
    return squares;
}

std::string ToAlphanum6(const TChessboardId& id)
{
    std::string text;
    int count = id.m_nBits;
    for (int start = 0; start < count; start += 6) {
        unsigned value = 0;
        for (int b = 0; b < 6; ++b) {
            int k = start + b;
            // Bits at or beyond the count read as 0; they are 0 in an id built here.
            if (k < CHESSBOARD_ID_BYTES * 8)
                value |= static_cast<unsigned>(IdBit(id, k)) << b;
        }
        text += Alphanum6Char(value);
    }
    return text;
}

bool ChessboardIdFromText(TChessboardId& id, const char* text)
{
    ClearChessboardId(id);
    try {
        for (const char* p = text; *p; ++p) {
            int value = Alphanum6Value(*p);
            if (value < 0)
                return false;
            for (int b = 0; b < 6; ++b)
                AppendIdBit(id, static_cast<uint8_t>((value >> b) & 1));
        }
    } catch (const std::string&) {
        return false;
    }
    return true;
}

std::string ToAlphanum5(const uint8_t* bits, int16_t bitCount)
{
    std::string text;
    for (int o = 0; o < bitCount; o += 5) {
        int r = o & 7, b = o >> 3;
        unsigned value;
        if (r <= 3) {
            value = (bits[b] >> r) & 31;
        } else if (r == 4) {
            // Stored names carry only four bits here; the fifth is not taken.
            value = bits[b] >> 4;
        } else {
            // Bits past the count are 0; the next byte is read only when it exists.
            unsigned next = (b + 1) * 8 < bitCount ? bits[b + 1] : 0;
            value = (bits[b] >> r) + ((next & (15 >> (7 - r))) << (8 - r));
        }
        if (value >= 32)
            throw std::string("Error in ToAlphanum5");
        text += static_cast<char>(value < 10 ? '0' + value : 'a' + value - 10);
    }
    return text;
}

std::string CaseBitsName(const std::string& text)
{
    std::vector<uint8_t> bits((text.size() + 8) / 8 + 1, 0);
    int count = 0;
    for (char c : text) {
        bool upper = c >= 'A' && c <= 'Z';
        bool lower = c >= 'a' && c <= 'z';
        if (!upper && !lower)
            continue;
        if (upper)
            bits[count >> 3] |= static_cast<uint8_t>(1u << (count & 7));
        ++count;
    }
    if (count == 0)
        return std::string();
    return ToAlphanum5(bits.data(), static_cast<int16_t>(count));
}
