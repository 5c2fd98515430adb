#include "engine/white/no_move_probe.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "board/escapes.h"
#include "board/move_makers.h"
#include "engine/predicates/black_reply_walk.h"
#include "engine/predicates/blocked_white_pieces.h"
#include "engine/predicates/board_edits.h"
#include "engine/runtime/global_register_access.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/runtime/small_material_key.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/search/probe_services.h"
#include "engine/predicates/position_description.h"
#include "engine/forced_mate/figure_blocking.h"
#include "engine/predicates/black_node_mobility.h"
#include "engine/white/black_pawn_race.h"
#include "engine/white/king_region_counts.h"
#include "engine/white/pawn_line_clearing.h"
#include "registers/global/global_register.h"
#include "registers/global/register_cache.h"

namespace {

// The custom register, loaded once per run. The pointer is published under
// the load lock and read without it (an atomic shared pointer); the failure
// flag is set under the lock and read before and under it.
std::shared_ptr<TGlobalRegister> g_pNoMoveRegister;  // atomic loads and stores only
std::atomic<bool> g_bNoMoveLoadFailed{false};
std::mutex g_NoMoveLoadLock;  // serialises the load

const wchar_t* const NoMoveFileName = L"CustomPrecalc/P_no_move.precalc.lz4";

// The register, loaded from the custom file on first use with the type of
// the position that first asks; null when the file cannot be loaded.
std::shared_ptr<TGlobalRegister> NoMoveRegister(uint64_t key)
{
    if (auto reg = std::atomic_load(&g_pNoMoveRegister))
        return reg;
    if (g_bNoMoveLoadFailed.load())
        return nullptr;
    std::lock_guard<std::mutex> guard(g_NoMoveLoadLock);
    if (auto reg = std::atomic_load(&g_pNoMoveRegister))
        return reg;
    // Without a type (more than five men) there is nothing to read the file
    // as; that is no failure of the file, a later probe may load it.
    if (g_bNoMoveLoadFailed.load() || key == 0)
        return nullptr;
    auto reg = std::make_shared<TGlobalRegister>(key);
    reg->m_sCustomFileName = NoMoveFileName;
    if (!LoadGlobalRegisterData(*reg, false)) {
        g_bNoMoveLoadFailed = true;
        return nullptr;
    }
    std::atomic_store(&g_pNoMoveRegister, reg);
    return reg;
}

int SumOfPieceCounts(const TChessboard& p)
{
    return p.m_nWhiteQueens + p.m_nBlackQueens + p.m_nWhiteRooks + p.m_nBlackRooks + p.m_nWhiteBishops +
           p.m_nBlackBishops + p.m_nWhiteKnights + p.m_nBlackKnights + p.m_nWhitePawns + p.m_nBlackPawns;
}

// Black's pieces stay locked and White's men stay under protected pawns
// once the queen is off the board (the queen found from a1).
bool IsLockedWithoutWhiteQueen(TChessboard& child)
{
    int queen = -1;
    for (int s = 0; s < 64 && queen < 0; ++s)
        if (child.m_Squares[s] == WQ)
            queen = s;
    if (queen < 0)
        return false;
    TScopedLift lifted(child, queen);
    return AreBlackFiguresBlocked(child) && AreWhitePiecesBlockedByProtectedPawns(child);
}

// Steps 3-12 for one reply played on `child`; true when the reply passes,
// with the result raised to its value.
bool ReplyPasses(const TChessboard& probed, TChessboard& child, const TMove& reply, uint16_t& result)
{
    const TChessboard& reduced = *child.m_pParent;
    const int sum = SumOfPieceCounts(child);
    if (sum == 0)
        return false;
    const bool captured = reply.m_nTo != reply.m_nFrom && reduced.m_Squares[reply.m_nTo] != 0;
    if (sum >= 6 && !(child.m_nHeuristics & SH_SINGLEQUEENMATE)) {
        if (!child.IsRoot() && !captured && !reply.PromotionKind())
            return false;
        const bool locked = child.m_nMoves > 7 && child.BlackPieceCount() > 1 && child.m_nWhiteQueens == 1 &&
                            IsLockedWithoutWhiteQueen(child);
        if (!locked && !IsBlockedPositionApartFromWhiteQueen(child, 1))
            return false;
    }
    if (sum >= 6) {
        // The capture check.
        if (!child.IsRoot()) {
            if (!child.m_nWhiteQueens)
                return false;
            const TSearchData& sd = *SearchDataOf(child);
            if (captured && sd.m_SquareListA.Contains(reply.m_nTo) && !sd.m_SquareListB.Contains(reply.m_nTo))
                return false;
        }
    }
    // The lookup: the position's own register must exist.
    TGlobalRegisterHandle own = GetGlobalRegisterForPosition(child);
    if (!own.m_pRegister)
        return false;
    child.m_wClassFlags |= CLASS_GLOBAL_REGISTER;
    TouchGlobalRegisterEntry(own);
    if (!IsPositionDescribedBySquares(child))
        return true;
    const auto reg = NoMoveRegister(GetSmallMaterialKey(child));
    if (!reg)
        return false;
    const uint16_t v = ReadNoMoveRegisterValue(*reg, child);
    // An unknown value says nothing about a mate: the reply fails.
    if (v == 0 || v == GLOBAL_VALUE_UNKNOWN || static_cast<int16_t>(v) > probed.m_nMoves + 2)
        return false;
    if (v > result)
        result = v;
    return true;
}

}  // namespace

uint16_t ReadNoMoveRegisterValue(const TGlobalRegister& reg, const TChessboard& position)
{
    const uint64_t key = GetSmallMaterialKey(position);
    if (key == 0 || key != reg.m_nTypeKey)
        return GLOBAL_VALUE_UNKNOWN;
    return reg.IsMateByIndex(position);
}

void SetNoMovePrecalcRegister(std::shared_ptr<TGlobalRegister> reg)
{
    std::lock_guard<std::mutex> guard(g_NoMoveLoadLock);
    std::atomic_store(&g_pNoMoveRegister, std::move(reg));
    g_bNoMoveLoadFailed = false;
}

uint16_t ProbeNoMovePrecalc(TChessboard& p)
{
    // 1-4. The reduced position: White's first rook and Black's pawns of
    // the second to seventh ranks off the board.
    TChessboard saved;
    std::memcpy(static_cast<void*>(&saved), &p, sizeof saved);
    auto restore = [&] { std::memcpy(static_cast<void*>(&p), &saved, sizeof saved); };
    int rook = -1;
    if (p.m_nWhiteRooks) {
        if (p.m_bTrackWhitePieces)
            rook = p.m_WhiteRookSquares[0];
        else
            for (int s = 0; s < 64 && rook < 0; ++s)
                if (p.m_Squares[s] == WR)
                    rook = s;
    }
    if (rook >= 0 && rook < 64 && p.m_Squares[rook] == WR) {
        LowerPieceCount(p, WR, rook);
        p.m_Squares[rook] = 0;
    }
    for (int s = 8; s < 56; ++s)
        if (IsBlackPiece(p.m_Squares[s]) && PieceKind(p.m_Squares[s]) == KIND_PAWN) {
            p.m_Squares[s] = 0;
            --p.m_nBlackPawns;
        }
    // 5-13. Every reply must lead into a mate in time.
    uint16_t result = 1;
    const TReplyWalk walk = WalkBlackReplies(
        p, [&](const TMove& reply, TChessboard& child) { return !ReplyPasses(saved, child, reply, result); });
    if (walk != TReplyWalk::Done) {
        // The copy the failing reply was played on loses its register mark.
        p.m_pSearchData->m_pPlyStack[p.m_nMoves].m_wClassFlags &= static_cast<uint16_t>(~CLASS_GLOBAL_REGISTER);
        restore();
        return 0;
    }
    restore();
    return result;
}
