#include "shell/engine_move.h"

#include <atomic>
#include <cstring>

#include "board/attack_lists.h"
#include "board/move_makers.h"
#include "board/perft.h"
#include "board/validation.h"
#include "engine/predicates/piece_values.h"
#include "platform/sync.h"
#include "problem/chess_problem.h"

namespace {

std::atomic<uint8_t> g_EngineMoveBusy{0};

// A capture sequence never needs more plies than this (every capture takes
// a man); the lifted copy keeps room for it.
constexpr uint16_t CapturePlyRoom = 64;

uint8_t MakeFor(TChessboard& next, TMove* move)
{
    if (next.IsWhiteToMove())
        return MakeWhiteMoveForAnalysis(next, move);
    return MakeBlackMoveForAnalysis(next, move, 0) == MOVE_MADE ? MOVE_MADE : MOVE_REFUSED;
}

int EffectiveCountOn(const TChessboard& position, int square, uint8_t colour)
{
    uint8_t list[MAX_ATTACKERS];
    const int n = colour == WHITE ? ListWhiteAttackersOfSquare(position, SquareFile(square), SquareRank(square), list)
                                  : ListBlackAttackersOfSquare(position, SquareFile(square), SquareRank(square), list);
    return EffectiveAttackerCount(list, n);
}

int MaterialOf(const TChessboard& position, uint8_t colour)
{
    int sum = 0;
    for (const uint8_t piece : position.m_Squares)
        if (piece && (piece & 0xC0) == colour)
            sum += EnginePieceValue(piece);
    return sum;
}

// The side to move's best gain by captures; the opponent's answer is the
// same search one ply on.
int BestCaptureGain(TChessboard& position)
{
    const uint8_t mover = position.IsWhiteToMove() ? WHITE : BLACK;
    const uint8_t other = mover == WHITE ? BLACK : WHITE;
    if (position.m_nMoves < 2 || HasNoHangingPiece(position, other))
        return 0;
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(position, moves, MAX_MOVES);
    int gain = 0;
    for (int i = 0; i < n; ++i) {
        const uint8_t victim = position.m_Squares[moves[i].m_nTo];
        if (!victim)
            continue;
        const int value = EnginePieceValue(victim);
        // A defended man taken by a more valuable one is worth it only with
        // a second attacker to take back.
        if (value < EnginePieceValue(position.m_Squares[moves[i].m_nFrom]) &&
            EffectiveCountOn(position, moves[i].m_nTo, other) > 0 &&
            EffectiveCountOn(position, moves[i].m_nTo, mover) < 2)
            continue;
        TChessboard* next = CopyToNextPly(position);
        TMove move = moves[i];
        if (MakeFor(*next, &move) == MOVE_REFUSED)
            continue;
        const int answer = BestCaptureGain(*next);
        if (value - answer > gain)
            gain = value - answer;
    }
    return gain;
}

}  // namespace

int EffectiveAttackerCount(const uint8_t* attackers, int count)
{
    int effective = count;
    bool blocked = false;
    uint8_t previous = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t entry = attackers[i];
        if (blocked) {
            if (previous & ATTACKER_BATTERY)
                --effective;
            else
                blocked = false;
        }
        if (entry & ATTACKER_PINNED) {
            --effective;
            if (entry & ATTACKER_BATTERY)
                blocked = true;
        }
        previous = entry;
    }
    return effective;
}

bool HasNoHangingPiece(const TChessboard& position, uint8_t colour)
{
    const uint8_t other = colour == WHITE ? BLACK : WHITE;
    for (int square = 0; square < 64; ++square) {
        const uint8_t piece = position.m_Squares[square];
        if (!piece || (piece & 0xC0) != colour)
            continue;
        uint8_t list[MAX_ATTACKERS];
        const int n = other == WHITE
                          ? ListWhiteAttackersOfSquare(position, SquareFile(square), SquareRank(square), list)
                          : ListBlackAttackersOfSquare(position, SquareFile(square), SquareRank(square), list);
        const int attackers = EffectiveAttackerCount(list, n);
        if (attackers <= 0)
            continue;
        const uint8_t first = position.m_Squares[list[0] & ATTACKER_SQUARE_MASK];
        if (EnginePieceValue(piece) > EnginePieceValue(first) || EffectiveCountOn(position, square, colour) < attackers)
            return false;
    }
    return true;
}

int BestWhiteCaptureGain(TChessboard& position)
{
    return position.IsWhiteToMove() ? BestCaptureGain(position) : 0;
}

int BestBlackCaptureGain(TChessboard& position)
{
    return position.IsWhiteToMove() ? 0 : BestCaptureGain(position);
}

int EvaluateAfterMove(TChessboard& position, const TMove& move, uint16_t pliesLeft)
{
    const uint8_t moved = position.m_Squares[move.m_nTo];
    const uint8_t mover = moved & 0xC0;
    const uint8_t other = mover == WHITE ? BLACK : WHITE;
    const int rank = SquareRank(move.m_nTo);
    int centre = 0;
    if (pliesLeft >= 236) {
        int d = 0;
        for (int rankIndex = 3; rankIndex <= 4; ++rankIndex)
            for (int file = 2; file <= 5; ++file) {
                const int weight = (file == 3 || file == 4) ? 2 : 1;
                d += weight * EffectiveCountOn(position, MakeSquare(file, rankIndex), mover);
            }
        centre = 5 * d;
        // Heavy pieces and the king are kept back while the game is long.
        if (EnginePieceValue(moved) >= 5)
            centre += mover == WHITE ? -10 * (rank + 1) : 10 * rank - 80;
    }
    const int answer = BestCaptureGain(position);
    return (MaterialOf(position, mover) - MaterialOf(position, other) - answer) * 100 + centre;
}

void ChooseEngineMove(const TChessboard& position, TMoveList& moves)
{
    TOwnedChessboard work;
    std::memcpy(work->m_Squares, position.m_Squares, 64);
    const bool white = position.IsWhiteToMove();
    // Plies enough for any capture sequence, with the side to move kept.
    work->m_nMoves = work->m_nRootMoves = static_cast<uint16_t>(white ? CapturePlyRoom + 1 : CapturePlyRoom);
    work->m_bTrackWhitePieces = 0;
    if (!ValidatePositionQuiet(*work, true))
        return;
    work->m_nPass = 2;
    TMove legal[MAX_MOVES];
    const int n = GenerateLegalMoves(*work, legal, MAX_MOVES);
    int best = -100000;
    TMove chosen{};
    bool any = false;
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(*work);
        TMove move = legal[i];
        if (MakeFor(*next, &move) == MOVE_REFUSED)
            continue;
        const int score = EvaluateAfterMove(*next, legal[i], position.m_nMoves);
        if (score > best) {
            best = score;
            chosen = legal[i];
            any = true;
        }
    }
    if (any && !(moves.m_bUnique && moves.Contains(chosen.m_nFrom, chosen.m_nTo, chosen.m_nPromotion)))
        moves.m_Moves.push_back(chosen);
}

bool TakeEngineMoveTurn(TChessProblem& problem)
{
    platform::TSpinFlagLock lock(problem.m_bInterruptLock);
    return g_EngineMoveBusy.exchange(1) == 0;
}

void ReleaseEngineMoveTurn() { g_EngineMoveBusy.store(0); }

bool EngineMoveBusy() { return g_EngineMoveBusy.load() != 0; }
