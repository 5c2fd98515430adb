// The online tablebase: its client, the query of one position and the
// answer records read from the service's JSON text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/http_client.h"

constexpr int16_t LICHESS_NO_DTM = INT16_MIN;  // 0x8000: no distance to mate
constexpr uint8_t LICHESS_NO_DTZ = 255;
constexpr int8_t LICHESS_UNKNOWN_WDL = -2;     // 254 as a byte
// More move answers than any legal position has; an answer with more is unreadable.
constexpr int LICHESS_MAX_MOVES = 256;

// The answer for one legal move, 8 bytes, stored in .lichess files as they
// stand here:
//   byte 0  from-square (0 = a1 .. 63 = h8)
//   byte 1  to-square
//   byte 2  promotion kind: 0 none, 12 queen, 8 rook, 4 bishop, 16 knight
//   byte 3  reserved, written 0, never read
//   byte 4  signed wdl of the position after the move (1, 0, -1; -2 unknown)
//   byte 5  signed 16-bit dtm after the move, little-endian (0x8000 none)
//   byte 7  dtz after the move (255 none)
#pragma pack(push, 1)
struct TLichessMoveAnswer {
    uint8_t m_nFrom = 0;
    uint8_t m_nTo = 0;
    uint8_t m_nPromotion = 0;
    uint8_t m_nReserved = 0;
    int8_t m_nWdl = LICHESS_UNKNOWN_WDL;
    int16_t m_nDtm = LICHESS_NO_DTM;
    uint8_t m_nDtz = LICHESS_NO_DTZ;
};
#pragma pack(pop)
static_assert(sizeof(TLichessMoveAnswer) == 8);
// Equal squares, promotion kind (its low 5 bits), wdl, dtm and dtz.
bool operator==(const TLichessMoveAnswer& a, const TLichessMoveAnswer& b);

// The answer for one position. The moves are owned by the record; an answer
// that could not be read has move count -1.
struct TLichessAnswer {
    int8_t m_nWdl = LICHESS_UNKNOWN_WDL;  // 1 the side to move wins, 0 draw, -1 it loses
    int16_t m_nDtm = LICHESS_NO_DTM;
    uint8_t m_nDtz = LICHESS_NO_DTZ;       // absolute, at most 254
    int16_t m_nMoveCount = -1;
    std::vector<TLichessMoveAnswer> m_Moves;

    bool operator==(const TLichessAnswer&) const = default;
};

// The wdl byte of the text right after the colon of the key "category".
int8_t ParseLichessCategory(const char* text);
// The dtz byte of the text at the value of the key "dtz".
uint8_t ParseLichessDtz(const char* text);
// Reads the service's answer text into answer. Never throws for a bad
// answer (it is marked instead), except that an unreadable square of a move
// throws the std::string "Error in String2Square() " + the rest of the text.
void ParseLichessAnswer(const std::string& text, TLichessAnswer& answer);

// The service: a server and the path before the position text.
struct TLichessService {
    platform::THttpServer m_Server;
    std::string m_sQueryPath = "standard?fen=";
};
// The service of the options "LichessHost" and "LichessPort" (the public
// tablebase host, port 80, unless options.ini names another).
TLichessService DefaultLichessService();

class CLiChessHTTP : public platform::HTTPConnect {
public:
    using HTTPConnect::HTTPConnect;
};

// The tablebase client.
class CLiChess : public CLiChessHTTP {
public:
    explicit CLiChess(const TLichessService& service);
    // Asks the service about a position (its FEN with "_" for blanks) and
    // reads the answer; no connection gives a failed answer at once.
    void QueryLichess(const std::string& positionText, TLichessAnswer& answer) const;

private:
    std::string m_sQueryPath;
};

// The process-wide client. Replacing the service (tests point it at a local
// server) builds a new client; queries under way finish with the old one.
std::shared_ptr<const CLiChess> LichessClient();
void SetLichessService(const TLichessService& service);
