#include "registers/global/global_register.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <stdexcept>

#include "registers/global/position_type.h"

namespace {

// Disk reads of all registers: the seek and the read of one question must
// not interleave with another's.
std::mutex g_DiskReadLock;

// The white king's folded square numbered in the triangle a1 b1 c1 d1 b2 c2
// d2 c3 d3 d4; -1 outside it.
constexpr int TriangleSquares[10] = {0, 1, 2, 3, 9, 10, 11, 18, 19, 27};

int TriangleNumber(int square)
{
    for (int i = 0; i < 10; ++i)
        if (TriangleSquares[i] == square)
            return i;
    return -1;
}

// The fold that brings the white king into its canonical area.
struct TFold {
    bool m_bMirrorFile = false, m_bMirrorRank = false, m_bTranspose = false;
    int Apply(int s) const
    {
        int f = SquareFile(s), r = SquareRank(s);
        if (m_bMirrorFile)
            f = 7 - f;
        if (m_bMirrorRank)
            r = 7 - r;
        if (m_bTranspose)
            std::swap(f, r);
        return MakeSquare(f, r);
    }
};

TFold FoldFor(int whiteKing, bool pawns)
{
    TFold fold;
    int f = SquareFile(whiteKing), r = SquareRank(whiteKing);
    fold.m_bMirrorFile = f >= 4;
    if (pawns)
        return fold;
    if (fold.m_bMirrorFile)
        f = 7 - f;
    fold.m_bMirrorRank = r >= 4;
    if (fold.m_bMirrorRank)
        r = 7 - r;
    fold.m_bTranspose = f < r;
    return fold;
}

}  // namespace

TGlobalRegister::TGlobalRegister() = default;

TGlobalRegister::TGlobalRegister(uint64_t typeKey) : m_sTypeString(TypeStringFromKey(typeKey)), m_nTypeKey(typeKey)
{
    size_t i = 0;
    for (; i < m_sTypeString.size() && i < 8; ++i) {
        const char c = m_sTypeString[i];
        m_PawnFlags[i] = c == 'P' || c == 'p';
        m_bHasPawns |= m_PawnFlags[i];
        m_LetterPiece[i] = TypeLetterToPiece(c);
        m_LetterOccurrence[i] = static_cast<uint8_t>(std::count(m_sTypeString.begin(), m_sTypeString.begin() + i, c));
    }
    m_Mappings.resize(m_sTypeString.size());
    m_CombinationSizes.assign(m_sTypeString.size(), 0);
    m_CombinationCounts.assign(m_sTypeString.size(), 0);
    ComputeIndexMultipliers();
}

TGlobalRegister::~TGlobalRegister()
{
    UnloadGlobalRegisterData();
}

void TGlobalRegister::UnloadGlobalRegisterData()
{
    if (m_pDiskFile) {
        std::fclose(m_pDiskFile);
        m_pDiskFile = nullptr;
    }
    m_pData.reset();
    m_pPackedBuffer.reset();
    m_nStorageKind = STORAGE_RAW;
    m_nDataBytes = 0;
}

void TGlobalRegister::ComputeIndexMultipliers()
{
    m_Digits.clear();
    const size_t L = m_sTypeString.size();
    for (size_t i = 0; i < L;) {
        const bool pawn = m_PawnFlags[i] != 0;
        if (m_bUseMappings && i < m_Mappings.size() && m_Mappings[i]) {
            const uint8_t k = m_CombinationSizes[i];
            m_Digits.push_back({static_cast<uint8_t>(i), k, pawn, m_CombinationCounts[i]});
            i += k;
        } else {
            m_Digits.push_back({static_cast<uint8_t>(i), 1, pawn, pawn && m_bHasPawns && m_bPawnsOn48 ? 48u : 64u});
            ++i;
        }
    }
}

uint64_t TGlobalRegister::PositionTypeDataSize() const
{
    if (m_sTypeString.empty())
        return 0;
    uint64_t n = (m_bHasPawns ? 32 : 10) * 64;
    for (const TDigit& d : m_Digits)
        n *= d.m_nRadix;
    return n;
}

uint64_t TGlobalRegister::GetRegisterMemorySize() const
{
    if (m_nStorageKind == STORAGE_PACKED)
        return m_pPackedBuffer ? m_pPackedBuffer->GetMemoryUsage() : 0;
    return m_pDiskFile ? 0 : m_nDataBytes;
}

bool TGlobalRegister::HasRepeatedPieceLetter() const
{
    std::set<char> seen;
    for (char c : m_sTypeString)
        if (!seen.insert(c).second)
            return true;
    return false;
}

uint64_t TGlobalRegister::IndexOfSquares(const uint8_t sq[64]) const
{
    // 1. The squares of the kings and of each letter's man: the k-th letter
    //    of a kind takes the k-th man of that code from a1 upward.
    int whiteKing = 0, blackKing = 0;
    uint8_t letterSquare[8] = {};
    uint8_t occurrence[256] = {};
    const size_t L = m_sTypeString.size();
    for (int s = 0; s < 64; ++s) {
        const uint8_t c = sq[s];
        if (!c)
            continue;
        if (c == WK) {
            whiteKing = s;
            continue;
        }
        if (c == BK) {
            blackKing = s;
            continue;
        }
        const uint8_t k = occurrence[c]++;
        for (size_t i = 0; i < L; ++i)
            if (m_LetterPiece[i] == c && m_LetterOccurrence[i] == k) {
                letterSquare[i] = static_cast<uint8_t>(s);
                break;
            }
    }
    // 2. Fold, then the digits, the first letter most significant.
    const TFold fold = FoldFor(whiteKing, m_bHasPawns);
    uint64_t m = 0;
    for (const TDigit& d : m_Digits) {
        uint64_t digit;
        if (d.m_nLetters > 1) {
            uint8_t run[5];
            for (int j = 0; j < d.m_nLetters; ++j)
                run[j] = static_cast<uint8_t>(fold.Apply(letterSquare[d.m_nFirstLetter + j]));
            std::sort(run, run + d.m_nLetters);
            digit = m_Mappings[d.m_nFirstLetter]->GetIndex(run);
        } else {
            digit = static_cast<uint64_t>(fold.Apply(letterSquare[d.m_nFirstLetter]));
            if (d.m_nRadix == 48)
                digit -= 8;
        }
        m = m * d.m_nRadix + digit;
    }
    const int w = fold.Apply(whiteKing);
    const uint64_t wDigit = m_bHasPawns ? static_cast<uint64_t>(4 * SquareRank(w) + SquareFile(w))
                                        : static_cast<uint64_t>(TriangleNumber(w));
    return wDigit + (m_bHasPawns ? 32 : 10) * (static_cast<uint64_t>(fold.Apply(blackKing)) + 64 * m);
}

bool TGlobalRegister::SquaresOfIndex(uint64_t index, uint8_t sq[64]) const
{
    std::fill(sq, sq + 64, 0);
    if (m_sTypeString.empty() || index >= PositionTypeDataSize())
        return false;
    const uint64_t base = m_bHasPawns ? 32 : 10;
    const uint64_t w = index % base;
    const int whiteKing = m_bHasPawns ? MakeSquare(static_cast<int>(w % 4), static_cast<int>(w / 4))
                                      : TriangleSquares[w];
    const int blackKing = static_cast<int>((index / base) % 64);
    if (KingDistance(whiteKing, blackKing) < 2)
        return false;
    sq[whiteKing] = WK;
    sq[blackKing] = BK;
    uint64_t m = index / base / 64;
    for (size_t di = m_Digits.size(); di-- > 0;) {
        const TDigit& d = m_Digits[di];
        const uint64_t digit = m % d.m_nRadix;
        m /= d.m_nRadix;
        const uint8_t code = m_LetterPiece[d.m_nFirstLetter];
        if (d.m_nLetters > 1) {
            const uint8_t* c = m_Mappings[d.m_nFirstLetter]->GetCombination(digit);
            for (int j = 0; j < d.m_nLetters; ++j) {
                const int s = c[j] + (d.m_bPawn ? 8 : 0);
                if (sq[s])
                    return false;
                sq[s] = code;
            }
        } else {
            const int s = static_cast<int>(digit) + (d.m_nRadix == 48 ? 8 : 0);
            if (sq[s])
                return false;
            sq[s] = code;
        }
    }
    return true;
}

uint16_t TGlobalRegister::ValueAtIndex(uint64_t p) const
{
    uint16_t v = 0;
    if (m_pDiskFile) {
        uint8_t bytes[2] = {0, 0};
        size_t got;
        {
            std::lock_guard<std::mutex> lock(g_DiskReadLock);
            got = fseeko(m_pDiskFile, static_cast<off_t>(p * m_nElementSize), SEEK_SET) == 0
                      ? std::fread(bytes, 1, m_nElementSize, m_pDiskFile)
                      : 0;
        }
        if (got != m_nElementSize)
            return GLOBAL_VALUE_UNKNOWN;
        v = static_cast<uint16_t>(bytes[0] | (m_nElementSize == 2 ? bytes[1] << 8 : 0));
    } else if (m_nStorageKind == STORAGE_RAW) {
        if (!m_pData || (p + 1) * m_nElementSize > m_nDataBytes)
            return GLOBAL_VALUE_UNKNOWN;
        v = m_nElementSize == 2 ? static_cast<uint16_t>(m_pData[2 * p] | m_pData[2 * p + 1] << 8) : m_pData[p];
    } else if (m_nStorageKind == STORAGE_RUN_LENGTH) {
        v = RunLengthValue(p);
        if (v == 0xFFFF)
            return GLOBAL_VALUE_UNKNOWN;
        return v == 0 ? 0 : static_cast<uint16_t>(2 * v - 1);  // a literal 255 reads 509
    } else if (m_nStorageKind == STORAGE_PACKED && m_pPackedBuffer) {
        v = m_pPackedBuffer->GetAt(p, false);
    } else {
        throw std::string("Unknown random access buffer in TGlobalRegister::IsMateByIndex()");
    }
    if (m_nElementSize == 1 && v == 255)
        return GLOBAL_VALUE_UNKNOWN;
    if (m_nElementSize == 2 && v == 0xFFFF)
        return GLOBAL_VALUE_UNKNOWN;
    return v == 0 ? 0 : static_cast<uint16_t>(2 * v - 1);
}

uint16_t TGlobalRegister::RunLengthValue(uint64_t p) const
{
    // Image: u32 size, u32 block count B, B u32 offsets, the run bytes.
    const uint8_t* image = m_pData.get();
    auto u32 = [&](uint64_t at) {
        return static_cast<uint32_t>(image[at] | image[at + 1] << 8 | image[at + 2] << 16 | image[at + 3] << 24);
    };
    if (!image || m_nDataBytes < 8)
        return 0xFFFF;
    const uint64_t blocks = u32(4), block = p / 2048;
    const uint64_t runs = (blocks + 2) * 4;
    if (block >= blocks || runs > m_nDataBytes)
        return 0xFFFF;
    const uint64_t end = block + 1 < blocks ? runs + u32(8 + 4 * (block + 1)) : m_nDataBytes;
    uint64_t at = runs + u32(8 + 4 * block), t = 0;
    const uint64_t target = p % 2048;
    uint16_t value = 0xFFFF;
    // A literal sets the value, a repeat byte r stands for r - 127 more.
    for (; at < end && at < m_nDataBytes; ++at, ++t) {
        const uint8_t b = image[at];
        if (b < 128 || b == 255)
            value = b;
        else
            t += b - 128u;
        if (t >= target)
            return value;
    }
    return 0xFFFF;
}

uint16_t TGlobalRegister::IsMateByIndex(const TChessboard& position) const
{
    return ValueAtIndex(IndexOfSquares(position.m_Squares));
}

void TGlobalRegister::SetMateByIndex(uint64_t p, int16_t value)
{
    if (m_nStorageKind == STORAGE_PACKED) {
        if (!m_pPackedBuffer || !m_pPackedBuffer->Update(p, static_cast<uint16_t>(value)))
            throw std::string(
                "Error (no mem.) in call to CRandomAccessPackedBufferBase::Update in TGlobalRegister::SetMateByIndex()");
        return;
    }
    if (!m_pData || (p + 1) * m_nElementSize > m_nDataBytes)
        throw std::string("Error: index out of range in TGlobalRegister::SetMateByIndex()");
    if (m_nElementSize == 2) {
        m_pData[2 * p] = static_cast<uint8_t>(value);
        m_pData[2 * p + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
    } else {
        m_pData[p] = static_cast<uint8_t>(value);
    }
}

uint64_t PositionToIndex(const TGlobalRegister& reg, const TChessboard& position)
{
    return reg.IndexOfSquares(position.m_Squares);
}

uint64_t PositionToIndexWithPawns(const TGlobalRegister& reg, const TChessboard& position)
{
    return reg.IndexOfSquares(position.m_Squares);
}

namespace {

bool PlaceIndex(const TGlobalRegister& reg, uint64_t index, TChessboard& position)
{
    if (!reg.SquaresOfIndex(index, position.m_Squares))
        return false;
    for (int s = 0; s < 64; ++s) {
        if (position.m_Squares[s] == WK) {
            position.m_nWhiteKingFile = static_cast<int8_t>(SquareFile(s));
            position.m_nWhiteKingRank = static_cast<int8_t>(SquareRank(s));
        } else if (position.m_Squares[s] == BK) {
            position.m_nBlackKingFile = static_cast<int8_t>(SquareFile(s));
            position.m_nBlackKingRank = static_cast<int8_t>(SquareRank(s));
        }
    }
    return true;
}

}  // namespace

bool IndexToPosition(const TGlobalRegister& reg, uint64_t index, TChessboard& position)
{
    return PlaceIndex(reg, index, position);
}

bool IndexToPositionNoPawns(const TGlobalRegister& reg, uint64_t index, TChessboard& position)
{
    return PlaceIndex(reg, index, position);
}
