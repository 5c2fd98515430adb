#include "probe_test_support.h"

#include <cstring>

#include <gtest/gtest.h>

#include "engine/predicates/mate_tests.h"
#include "board/move_makers.h"
#include "board/perft.h"
#include "tests/support/board_text.h"
#include "tests/support/brute_force.h"
#include "board/small_sets.h"
#include "board/validation.h"

namespace probe_test {

namespace {

struct TMaterial {
    const char* m_White;   // besides the king
    const char* m_Black;   // besides the king
};

// Material sets of the random positions: the pre-filtered endings, line
// pieces for discovered checks, pawns for promotions and en passant.
constexpr TMaterial Materials[] = {
    {"PP", "PPPP"},   {"PPP", "PPPPP"},  {"B", "PPPP"},    {"BP", "PPPPN"},  {"BPP", "PPPBR"},
    {"N", "PPPP"},    {"NP", "PPPPB"},   {"NPP", "PPRN"},  {"R", "PPPP"},    {"RP", "PPPPN"},
    {"RPP", "PPBNQ"}, {"Q", "PPPR"},     {"QP", "PPNB"},   {"RB", "PPPN"},   {"RN", "PPB"},
    {"BB", "PPP"},    {"RR", "PQ"},      {"QRB", "PPRNB"}, {"PPPP", "PPPPR"}, {"NN", "P"},
    {"RBN", "PPPPPP"}, {"QQ", "RR"},
};

char PieceLetter(char c, bool white) { return white ? c : static_cast<char>(c - 'A' + 'a'); }

}  // namespace

std::string RandomSmallFen(std::mt19937& random, bool whiteToMove)
{
    std::uniform_int_distribution<int> square(0, 63), near(-2, 2), pick(0, std::size(Materials) - 1), coin(0, 3);
    for (;;) {
        char board[64];
        std::memset(board, 0, sizeof board);
        const TMaterial& material = Materials[pick(random)];
        // The black king, often on or near an edge.
        int bk = square(random);
        if (coin(random) == 0)
            bk = SquareRank(bk) < 4 ? SquareFile(bk) : 56 + SquareFile(bk);
        board[bk] = 'k';
        auto placeNear = [&](char piece, int spread) {
            for (int tries = 0; tries < 50; ++tries) {
                int s;
                if (spread) {
                    const int f = SquareFile(bk) + near(random) * spread / 2, r = SquareRank(bk) + near(random) * spread / 2;
                    if (!IsOnBoard(f, r))
                        continue;
                    s = MakeSquare(f, r);
                } else {
                    s = square(random);
                }
                if (board[s])
                    continue;
                if ((piece == 'P' || piece == 'p') && (SquareRank(s) == 0 || SquareRank(s) == 7))
                    continue;
                board[s] = piece;
                return;
            }
        };
        for (const char* c = material.m_Black; *c; ++c)
            if (coin(random) != 0)
                placeNear(PieceLetter(*c, false), coin(random) == 0 ? 0 : 2);
        placeNear('K', coin(random) == 0 ? 0 : 4);
        for (const char* c = material.m_White; *c; ++c)
            placeNear(*c, coin(random) == 0 ? 0 : 4);
        std::string fen = board_text::PlacementOfLetters(board);
        fen += whiteToMove ? " w - - 0 1" : " b - - 0 1";
        try {
            TRootPosition root(fen, 1);
            const TChessboard& p = root.Board();
            const bool sideNotToMoveInCheck =
                whiteToMove ? p.m_nBlackKingChecker >= 0 : p.m_nWhiteKingChecker >= 0;
            if (!sideNotToMoveInCheck && p.m_nWhiteKingChecker != 64 && p.m_nBlackKingChecker != 64)
                return fen;
        } catch (...) {
        }
    }
}

void WalkLegalTree(TChessboard& position, int depth, const std::function<void(TChessboard&)>& visit)
{
    visit(position);
    if (depth == 0)
        return;
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(position, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(position);
        if (position.IsWhiteToMove())
            MakeWhiteMoveForAnalysis(*next, &moves[i]);
        else
            MakeBlackMoveForAnalysis(*next, &moves[i], 0);
        WalkLegalTree(*next, depth - 1, visit);
    }
}

void WalkPerftTreeToDepthThree(const std::string& fen, const TNodeVisitor& visit)
{
    TRootPosition root(fen, 4);
    const int rootPlies = root.Board().m_nMoves;
    WalkLegalTree(root.Board(), 3, [&](TChessboard& p) {
        if (!::testing::Test::HasFatalFailure())
            visit(p, fen + " after " + DescribeLine(p), rootPlies - p.m_nMoves);
    });
}

void VisitRandomSmallPositions(uint32_t seed, int count, const TNodeVisitor& visit)
{
    std::mt19937 random(seed);
    for (int i = 0; i < count && !::testing::Test::HasFatalFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, i % 2 == 0);
        TRootPosition root(fen, 3);
        visit(root.Board(), fen, 0);
    }
}

void VisitPerftLayersAndRandomPositions(int layers, uint32_t seed, int count, const TNodeVisitor& visit)
{
    for (const std::string& fen : PerftFens())
        WalkPerftTreeToDepthThree(fen, [&](TChessboard& p, const std::string& where, int layer) {
            if (layer < layers)
                visit(p, where, layer);
        });
    VisitRandomSmallPositions(seed, count, visit);
}

void VisitPositionsAfterWhiteMoves(uint32_t seed, int count, int plies, bool keysOnly, const TMoveVisitor& visit)
{
    std::mt19937 random(seed);
    for (int i = 0; i < count && !::testing::Test::HasFailure(); ++i) {
        const std::string fen = RandomSmallFen(random, true);
        TRootPosition root(fen, plies);
        TChessboard& p = root.Board();
        p.m_nMoves = p.m_nRootMoves = static_cast<uint16_t>(plies);
        std::vector<TMove> moves;
        if (keysOnly) {
            moves = brute::Keys(p, 5);
        } else {
            TMove all[MAX_MOVES];
            moves.assign(all, all + GenerateLegalMoves(p, all, MAX_MOVES));
        }
        for (const TMove& move : moves)
            visit(*PlayLegal(p, move), fen + " after " + MoveText(move));
    }
}

TChessboard* PlayLegal(TChessboard& p, TMove move)
{
    TChessboard* next = CopyToNextPly(p);
    if (p.IsWhiteToMove())
        MakeWhiteMoveForAnalysis(*next, &move);
    else
        MakeBlackMoveForAnalysis(*next, &move, 0);
    return next;
}

namespace {

// Plays the first legal move that `matches` accepts; a test failure naming
// `what`, and the position itself, when none does.
template <class Matches>
TChessboard* PlayFirstLegal(TChessboard& p, Matches matches, const std::string& what)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i)
        if (matches(moves[i]))
            return PlayLegal(p, moves[i]);
    ADD_FAILURE() << what << " is not legal";
    return &p;
}

}  // namespace

TChessboard& PlayNamed(TChessboard& p, const char* from, const char* to)
{
    const int f = MakeSquare(from[0] - 'a', from[1] - '1'), t = MakeSquare(to[0] - 'a', to[1] - '1');
    return *PlayFirstLegal(
        p, [&](const TMove& m) { return m.m_nFrom == f && m.m_nTo == t; }, std::string(from) + to);
}

TChessboard* PlayLegalText(TChessboard& p, const std::string& move)
{
    return PlayFirstLegal(p, [&](const TMove& m) { return MoveText(m) == move; }, move);
}

bool IsMoveListed(const TMove* moves, int n, const TMove& move)
{
    for (int i = 0; i < n; ++i)
        if (SameMove(moves[i], move))
            return true;
    return false;
}

std::string MoveText(const TMove& move)
{
    return MoveToCoordinateText(move);
}

std::string DescribeLine(const TChessboard& p)
{
    return board_text::DescribeLine(p);
}

bool BlackIsInCheck(const TChessboard& position)
{
    TChessboard copy;
    std::memcpy(static_cast<void*>(&copy), &position, sizeof copy);
    ValidatePosition(copy, false);
    return copy.m_nBlackKingChecker >= 0;
}

bool IsCheckmated(TChessboard& position)
{
    TMove moves[MAX_MOVES];
    return BlackIsInCheck(position) && GenerateLegalMoves(position, moves, MAX_MOVES) == 0;
}

bool BruteForceMateInOne(TChessboard& position)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(position, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = CopyToNextPly(position);
        MakeWhiteMoveForAnalysis(*next, &moves[i]);
        if (IsCheckmated(*next))
            return true;
    }
    return false;
}

bool MatesAtOnce(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        TChessboard* next = PlayLegal(p, moves[i]);
        TMove replies[MAX_MOVES];
        const bool check = next->IsWhiteToMove() ? next->m_nWhiteKingChecker >= 0 : next->m_nBlackKingChecker >= 0;
        if (check && GenerateLegalMoves(*next, replies, MAX_MOVES) == 0)
            return true;
    }
    return false;
}

}  // namespace probe_test
