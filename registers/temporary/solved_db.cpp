#include "registers/temporary/solved_db.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/file_utils.h"
#include "platform/ui/message.h"
#include "registers/temporary/chessboard_register.h"
#include "registers/temporary/register_settings.h"

namespace {

std::tm SystemLocalTime()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::atomic<TSolvedDbClock> g_pClock{&SystemLocalTime};

std::string SolvedDbBase(const TChessboardId& id)
{
    std::string t = ToAlphanum6(id);
    return RegisterSettings().m_WorkingDirectory + "/SolvedProblemsDB/" + t + "." + CaseBitsName(t);
}

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void EncodeHeader(const TSolvedDbHeader& h, uint8_t out[SOLVED_DB_HEADER])
{
    std::memset(out, 0, SOLVED_DB_HEADER);
    Put16(out + 0, h.m_nPlies);
    out[2] = h.m_bSingleValid;
    out[3] = h.m_bAllValid;
    Put32(out + 4, h.m_nSingleDate);
    Put32(out + 8, h.m_nSingleTime);
    Put32(out + 12, static_cast<uint32_t>(h.m_nSingleDuration));
    Put32(out + 16, h.m_nSingleMarker);
    Put32(out + 20, h.m_nKeyMoveFlag);
    out[24] = h.m_nKeyFrom;
    out[25] = h.m_nKeyTo;
    out[26] = h.m_nKeyPromotion;
    out[27] = h.m_nReserved;
    Put32(out + 28, h.m_nAllDate);
    Put32(out + 32, h.m_nAllTime);
    Put32(out + 36, static_cast<uint32_t>(h.m_nAllDuration));
    Put32(out + 40, h.m_nAllMarker);
    Put32(out + 44, static_cast<uint32_t>(h.m_nCount));
}

TSolvedDbHeader DecodeHeader(const uint8_t in[SOLVED_DB_HEADER])
{
    TSolvedDbHeader h;
    h.m_nPlies = Get16(in + 0);
    h.m_bSingleValid = in[2];
    h.m_bAllValid = in[3];
    h.m_nSingleDate = Get32(in + 4);
    h.m_nSingleTime = Get32(in + 8);
    h.m_nSingleDuration = static_cast<int32_t>(Get32(in + 12));
    h.m_nSingleMarker = Get32(in + 16);
    h.m_nKeyMoveFlag = Get32(in + 20);
    h.m_nKeyFrom = in[24];
    h.m_nKeyTo = in[25];
    h.m_nKeyPromotion = static_cast<uint8_t>(in[26] & 0x3F);
    h.m_nReserved = in[27];
    h.m_nAllDate = Get32(in + 28);
    h.m_nAllTime = Get32(in + 32);
    h.m_nAllDuration = static_cast<int32_t>(Get32(in + 36));
    h.m_nAllMarker = Get32(in + 40);
    h.m_nCount = static_cast<int32_t>(Get32(in + 44));
    return h;
}

int64_t OpenFileSize(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    long size = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return -1;
    return size;
}

void StampNow(uint32_t& date, uint32_t& time)
{
    std::tm t = SolvedDbLocalTime();
    date = static_cast<uint32_t>((t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday);
    time = static_cast<uint32_t>(t.tm_hour * 10000 + t.tm_min * 100 + t.tm_sec);
}

}  // namespace

TSolvedDbClock SetSolvedDbClock(TSolvedDbClock clock) { return g_pClock.exchange(clock ? clock : &SystemLocalTime); }
std::tm SolvedDbLocalTime() { return g_pClock.load()(); }

std::string SolvedDbFileName(const TChessboardId& id) { return SolvedDbBase(id) + ".cspdb"; }
std::string SolvedDbIndexFileName(const TChessboardId& id) { return SolvedDbBase(id) + ".cpdb"; }

bool MayRecordSolveResult(TSolveEnd end, bool singleSolutionMode, bool keyFound)
{
    if (end == TSolveEnd::Completed)
        return true;
    return singleSolutionMode && keyFound;
}

bool ReadSolvedDbFile(TChessboardRegister& reg)
{
    if (reg.m_bNoFiles)
        return false;
    ClearChessboardRegister(reg);
    std::FILE* file = std::fopen(reg.m_CspdbPath.c_str(), "rb");
    if (!file)
        return false;
    // The whole file is read and checked first: a file cut inside a record
    // is refused whole rather than half-loaded.
    int64_t size = OpenFileSize(file);
    if (size < 0 || size % static_cast<int64_t>(SOLVED_DB_RECORD) != 0) {
        std::fclose(file);
        return false;
    }
    std::vector<uint8_t> data(static_cast<size_t>(size));
    bool complete = std::fread(data.data(), 1, data.size(), file) == data.size();
    std::fclose(file);
    if (!complete)
        return false;
    reg.m_bPruning = 0;
    try {
        for (size_t off = 0; off < data.size(); off += SOLVED_DB_RECORD) {
            const uint8_t* r = data.data() + off;
            uint16_t plies = Get16(r + 64);
            TMove move;
            std::memcpy(&move, r + 68, 4);
            bool mate = r[72] != 0;
            if (plies & 1)
                reg.Insert(plies, r, mate, &move, false);
            else
                reg.InsertDefence(plies, r, mate, &move, false);
        }
    } catch (...) {
        ClearChessboardRegister(reg);
        reg.m_bPruning = 1;
        throw;
    }
    reg.m_bPruning = 1;
    return true;
}

bool WriteSolvedDbFile(TChessboardRegister& reg, bool* capped)
{
    if (capped)
        *capped = false;
    if (reg.m_bNoFiles)
        return false;
    // Past the record limit the file keeps the first records; that save
    // still counts as not whole.
    bool full = false;
    const auto fill = [&](std::FILE* file) {
        size_t records = 0;
        uint8_t record[SOLVED_DB_RECORD];
        for (auto& [plies, inner] : reg) {
            for (auto& [key, info] : inner) {
                std::memcpy(record, key.m_Squares, 64);
                Put16(record + 64, info.m_nPlies);
                Put16(record + 66, info.m_nMarker);
                std::memcpy(record + 68, &info.m_Move, 4);
                record[72] = info.bThereIsMate;
                record[73] = record[74] = record[75] = 0;
                if (std::fwrite(record, 1, SOLVED_DB_RECORD, file) != SOLVED_DB_RECORD)
                    return false;
                if (++records == SOLVED_DB_MAX_RECORDS) {
                    full = true;
                    return true;
                }
            }
        }
        return true;
    };
    if (platform::WriteWholeFile(platform::ui::FromUtf8(reg.m_CspdbPath), platform::TPreviousFile::BackUp, fill) !=
        platform::TWriteResult::Written)
        return false;
    if (capped)
        *capped = full;
    return !full;
}

void ReportSolvedDbSave(TChessboardRegister& reg, const std::string& path, bool written)
{
    if (written) {
        reg.m_bSaveFailureShown.store(0);
        return;
    }
    if (reg.m_bSaveFailureShown.exchange(1) != 0)
        return;
    platform::ui::ShowMessageBox(RegisterSettings().m_hMainWindow.load(),
                                 L"Error writing file " + platform::ui::FromUtf8(path) +
                                     L"\n\nThe previous content of the file was kept.",
                                 L"Warning", platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
}

bool ReadSolvedDbIndexFile(TChessboardRegister& reg)
{
    if (reg.m_bNoFiles)
        return false;
    std::FILE* file = std::fopen(reg.m_CpdbPath.c_str(), "rb");
    if (!file)
        return false;
    int64_t size = OpenFileSize(file);
    uint8_t raw[SOLVED_DB_HEADER];
    if (size < static_cast<int64_t>(SOLVED_DB_HEADER) || std::fread(raw, 1, SOLVED_DB_HEADER, file) != SOLVED_DB_HEADER) {
        std::fclose(file);
        return false;
    }
    TSolvedDbHeader header = DecodeHeader(raw);
    // The count sizes the list only when the file really holds that many moves.
    uint64_t available = static_cast<uint64_t>(size) - SOLVED_DB_HEADER;
    if (header.m_nCount > 0 && static_cast<uint64_t>(header.m_nCount) * 4 > available) {
        std::fclose(file);
        return false;
    }
    std::vector<uint32_t> list(header.m_nCount > 0 ? static_cast<size_t>(header.m_nCount) : 0);
    for (uint32_t& move : list) {
        uint8_t b[4];
        if (std::fread(b, 1, 4, file) != 4) {
            std::fclose(file);
            return false;
        }
        move = Get32(b);
    }
    std::fclose(file);
    reg.m_SolvedHeader = header;
    reg.m_AllSolutions.swap(list);
    return true;
}

bool TChessboardRegister::WriteSolvedDbIndexFile()
{
    if (m_bNoFiles)
        return false;
    const auto fill = [this](std::FILE* file) {
        uint8_t raw[SOLVED_DB_HEADER];
        EncodeHeader(m_SolvedHeader, raw);
        if (std::fwrite(raw, 1, SOLVED_DB_HEADER, file) != SOLVED_DB_HEADER)
            return false;
        if (m_SolvedHeader.m_bAllValid) {
            for (uint32_t move : m_AllSolutions) {
                uint8_t b[4];
                Put32(b, move);
                if (std::fwrite(b, 1, 4, file) != 4)
                    return false;
            }
        }
        return true;
    };
    return platform::WriteWholeFile(platform::ui::FromUtf8(m_CpdbPath), platform::TPreviousFile::BackUp, fill) ==
           platform::TWriteResult::Written;
}

void TChessboardRegister::SaveSolution(const TMove* keyMove, uint16_t plies, int32_t duration, TSolveEnd end)
{
    if (!MayRecordSolveResult(end, true, keyMove != nullptr))
        return;
    TSolvedDbHeader& h = m_SolvedHeader;
    if (keyMove && h.m_nKeyFrom == keyMove->m_nFrom && h.m_nKeyTo == keyMove->m_nTo &&
        (h.m_nKeyPromotion & 0x1F) == keyMove->PromotionKind())
        return;
    h.m_nPlies = plies;
    h.m_bSingleValid = 1;
    StampNow(h.m_nSingleDate, h.m_nSingleTime);
    h.m_nSingleDuration = duration;
    h.m_nSingleMarker = REGISTER_MARKER;
    h.m_nKeyMoveFlag = keyMove ? 1 : 0;
    if (keyMove) {
        h.m_nKeyFrom = keyMove->m_nFrom;
        h.m_nKeyTo = keyMove->m_nTo;
        h.m_nKeyPromotion = keyMove->PromotionKind();
    }
    if (!m_bNoFiles)
        ReportSolvedDbSave(*this, m_CpdbPath, WriteSolvedDbIndexFile());
}

bool TChessboardRegister::SaveSolutions(const std::vector<TMove>& solutions, uint16_t plies, int32_t duration,
                                        TSolveEnd end)
{
    if (!MayRecordSolveResult(end, false, !solutions.empty()))
        return false;
    TSolvedDbHeader& h = m_SolvedHeader;
    h.m_nPlies = plies;
    h.m_bAllValid = 1;
    StampNow(h.m_nAllDate, h.m_nAllTime);
    h.m_nAllDuration = duration;
    h.m_nCount = static_cast<int32_t>(solutions.size());
    std::vector<uint32_t> list;
    for (const TMove& move : solutions) {
        uint32_t v;
        std::memcpy(&v, &move, 4);
        list.push_back(v);
    }
    m_AllSolutions.swap(list);
    h.m_nAllMarker = REGISTER_MARKER;
    const bool written = WriteSolvedDbIndexFile();
    if (!m_bNoFiles)
        ReportSolvedDbSave(*this, m_CpdbPath, written);
    return written;
}
