#include "problem/fen.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <vector>

#include "board/chessboard_id.h"
#include "board/fen_placement.h"
#include "board/notation.h"
#include "platform/text_utils.h"
#include "board/validation.h"

namespace {

// True when no move of the line from the root ended on square.
bool LineLeftSquare(const TChessboard& position, int square)
{
    for (const TChessboard* p = &position; p && p->m_pParent; p = p->m_pParent)
        if (p->m_LastMove.m_nTo == square)
            return false;
    return true;
}

const TChessboard* RootOf(const TChessboard& position)
{
    if (position.m_pSearchData && position.m_pSearchData->m_pRootBoard)
        return position.m_pSearchData->m_pRootBoard;
    return &position;
}

bool Stands(const TChessboard& position, const TChessboard& root, int square, uint8_t code)
{
    return position.m_Squares[square] == code && root.m_Squares[square] == code && LineLeftSquare(position, square);
}

// The castling rights by the rule of the line: [white king side, white
// queen side, black king side, black queen side].
void CastlingRights(const TChessboard& position, bool rights[4])
{
    const TChessboard& root = *RootOf(position);
    const bool white = Stands(position, root, 4, WK);
    const bool black = Stands(position, root, 60, BK);
    rights[0] = white && Stands(position, root, 7, WR);
    rights[1] = white && Stands(position, root, 0, WR);
    rights[2] = black && Stands(position, root, 63, BR);
    rights[3] = black && Stands(position, root, 56, BR);
}


std::string FenText(const TChessboard& position, bool placementOnly, uint16_t moveNumber)
{
    std::string out = WriteFenPlacement(position.m_Squares);
    if (placementOnly)
        return out;
    out += position.IsWhiteToMove() ? " w " : " b ";
    bool rights[4];
    CastlingRights(position, rights);
    std::string castling;
    if (rights[0]) castling += 'K';
    if (rights[1]) castling += 'Q';
    if (rights[2]) castling += 'k';
    if (rights[3]) castling += 'q';
    out += castling.empty() ? "-" : castling;
    out += ' ';
    std::string enPassant = "-";
    if (position.m_pParent) {
        const TMove& last = position.m_LastMove;
        const uint8_t mover = last.m_nTo < 64 ? position.m_Squares[last.m_nTo] : 0;
        const int fromRank = SquareRank(last.m_nFrom), toRank = SquareRank(last.m_nTo);
        const bool sameFile = SquareFile(last.m_nFrom) == SquareFile(last.m_nTo);
        if (sameFile && mover == WP && !position.IsWhiteToMove() && fromRank == 1 && toRank == 3)
            enPassant = std::string(1, static_cast<char>('a' + SquareFile(last.m_nTo))) + "3";
        else if (sameFile && mover == BP && position.IsWhiteToMove() && fromRank == 6 && toRank == 4)
            enPassant = std::string(1, static_cast<char>('a' + SquareFile(last.m_nTo))) + "6";
    }
    out += enPassant + " 0 ";
    const int number = moveNumber ? moveNumber : (position.m_nRootMoves - position.m_nMoves) / 2 + 1;
    out += std::to_string(number);
    return out;
}

uint8_t PlainDistance(const std::string& mine, const std::string& given)
{
    uint8_t a[64] = {}, b[64] = {};
    size_t ia = 0, ib = 0;
    for (int rank = 0; rank < 8; ++rank) {
        ia = FenLetterToPiece(mine, ia, a + 8 * rank);
        ib = FenLetterToPiece(given, ib, b + 8 * rank);
    }
    int distance = 0;
    std::map<uint8_t, int> missing, extra;
    for (int i = 0; i < 64; ++i) {
        if (a[i] == b[i])
            continue;
        ++distance;
        if (a[i])
            ++missing[a[i]];
        if (b[i])
            ++extra[b[i]];
    }
    for (uint8_t code : {WK, BK, WQ, BQ, WR, BR, WB, BB, WN, BN, WP, BP})
        distance -= std::min(missing[code], extra[code]);
    return static_cast<uint8_t>(std::clamp(distance, 0, 255));
}

std::string MirrorPlacement(const std::string& placement)
{
    std::vector<std::string> ranks;
    SplitString(placement, '/', ranks);
    std::string out;
    for (size_t i = 0; i < ranks.size(); ++i) {
        if (i)
            out += '/';
        out += std::string(ranks[i].rbegin(), ranks[i].rend());
    }
    return out;
}

}  // namespace

char* PositionToFen(const TChessboard& position, char* buffer, bool placementOnly, uint16_t moveNumber)
{
    const std::string text = FenText(position, placementOnly, moveNumber);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

std::string PositionToFenString(const TChessboard& position, bool placementOnly)
{
    return FenText(position, placementOnly, 0);
}

bool ParseFen(TChessboard& position, const char* text, bool& castlingNotListed, bool& enPassantGiven)
{
    const std::string original = text ? text : "";
    const std::string trimmed = TrimBlanks(original);
    castlingNotListed = false;
    bool listed[4] = {true, true, true, true};
    bool enPassant = false;
    std::string placement = trimmed;
    const size_t blank = original.find(' ');
    if (blank != std::string::npos) {
        if (original[0] == ' ') {
            placement.clear();
        } else {
            placement = original.substr(0, blank);
            const std::string rest = original.substr(blank);
            listed[0] = rest.find('K') != std::string::npos;
            listed[1] = rest.find('Q') != std::string::npos;
            listed[2] = rest.find('k') != std::string::npos;
            listed[3] = rest.find('q') != std::string::npos;
            std::vector<std::string> fields;
            const char* cursor = nullptr;
            for (std::string token = NextToken(rest, cursor); !token.empty(); token = NextToken(rest, cursor))
                fields.push_back(token);
            // fields: side to move, castling, en passant, ...
            if (fields.size() >= 3 && fields[2][0] != '-')
                enPassant = true;
        }
    }
    uint8_t squares[64];
    if (!ReadPlacementSquares(placement, squares))
        return false;
    std::memcpy(position.m_Squares, squares, 64);
    ValidatePosition(position, true);
    bool rights[4];
    CastlingRights(position, rights);
    if ((rights[0] && !listed[0]) || (rights[1] && !listed[1]))
        castlingNotListed = true;
    else if ((rights[2] && !listed[2]) || (rights[3] && !listed[3]))
        castlingNotListed = true;
    if (enPassant)
        enPassantGiven = true;
    return true;
}

bool ReadPlacementSquares(const std::string& placement, uint8_t squares[64])
{
    if (placement.find('{') != std::string::npos || placement.find('/') == std::string::npos)
        return false;
    std::memset(squares, 0, 64);
    size_t i = 0;
    for (int rank = 7; rank >= 0; --rank) {
        int file = 0;
        while (i < placement.size() && placement[i] != '/') {
            const char c = placement[i++];
            if (c >= '1' && c <= '8') {
                file += c - '0';
            } else if (std::isalpha(static_cast<unsigned char>(c))) {
                const uint8_t kind = FigureLetterToCode(c);
                if (file >= 8)
                    return false;
                squares[MakeSquare(file, rank)] = static_cast<uint8_t>(kind | (c < 'a' ? WHITE : BLACK));
                ++file;
            } else {
                return false;
            }
            if (file > 8)
                return false;
        }
        if (file != 8)
            return false;
        if (rank > 0) {
            if (i >= placement.size())
                return false;
            ++i;  // the "/"
        }
    }
    if (i != placement.size())
        return false;
    return true;
}

size_t FenLetterToPiece(const std::string& placement, size_t index, uint8_t squares[8])
{
    std::fill(squares, squares + 8, 0);
    int file = 0;
    while (index < placement.size() && placement[index] != '/') {
        const char c = placement[index++];
        uint8_t code = 0;
        switch (c) {
        case 'K': code = WK; break;
        case 'Q': code = WQ; break;
        case 'R': code = WR; break;
        case 'B': code = WB; break;
        case 'N': code = WN; break;
        case 'P': code = WP; break;
        case 'k': code = BK; break;
        case 'q': code = BQ; break;
        case 'r': code = BR; break;
        case 'b': code = BB; break;
        case 'n': code = BN; break;
        case 'p': code = BP; break;
        default: break;
        }
        if (code) {
            if (file < 8)
                squares[file] = code;
            ++file;
        } else {
            const int run = c - '0';
            if (run > 0)
                file += run;
        }
    }
    if (index < placement.size() && placement[index] == '/')
        ++index;
    return index;
}

uint8_t FenPlacementDistance(const TChessboard& position, const std::string& placement, bool withTransforms)
{
    const std::string mine = WriteFenPlacement(position.m_Squares);
    uint8_t best = PlainDistance(mine, placement);
    if (!withTransforms)
        return best;
    auto consider = [&](int value) {
        if (value < best)
            best = static_cast<uint8_t>(std::max(0, value));
    };
    consider(PlainDistance(mine, MirrorPlacement(placement)) + 1);
    for (EFenShift direction : {EFenShift::TowardA, EFenShift::TowardH, EFenShift::Up, EFenShift::Down}) {
        uint8_t off1 = 0, off2 = 0;
        const std::string once = ShiftFenPlacement(placement.c_str(), direction, off1);
        if (once.empty())
            continue;
        consider(PlainDistance(mine, once) + off1);
        if (direction == EFenShift::TowardA || direction == EFenShift::TowardH) {
            const std::string twice = ShiftFenPlacement(once.c_str(), direction, off2);
            consider(PlainDistance(mine, twice) + off1 + off2);
        }
    }
    return best;
}

bool IsValidFen(const std::string& text)
{
    TOwnedChessboard position;
    bool castling = false, enPassant = false;
    return ParseFen(*position, text.c_str(), castling, enPassant);
}

bool BoardFromIdText(TChessboard& position, const char* text)
{
    TChessboardId id;
    if (!text || !ChessboardIdFromText(id, text))
        return false;
    uint8_t squares[64];
    try {
        ChessboardIdToBoard(id, squares);
    } catch (const std::string&) {
        return false;
    }
    std::memcpy(position.m_Squares, squares, 64);
    return true;
}
