// Black's reply probes one ply deep against brute-force mates in one and
// two on random legal positions of at most eight men, guarded (the position
// comes back byte for byte, no slot above it written); and the small cases
// of stalemate, checkmate and the excluded square.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/move_makers.h"
#include "board/perft.h"
#include "board/small_sets.h"
#include "engine/predicates/battery_probe_services.h"
#include "engine/predicates/black_reply_probes.h"
#include "engine/predicates/search_predicates.h"
#include "engine/predicates/single_black_replies.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "predicate_guard.h"
#include "probe_test_support.h"
#include "tests/support/board_text.h"
#include "tests/support/brute_force.h"
#include "tests/support/test_position.h"

using namespace probe_test;
using predicate_guard::Guarded;

namespace {

// The side to move as given, the other side not in check, the kings and up
// to six further men.
std::string RandomFen(std::mt19937& rng, bool whiteToMove)
{
    for (;;) {
        uint8_t squares[64];
        test_position::PlaceRandomMen(rng, squares, static_cast<int>(rng() % 7));
        char board[64];
        for (int s = 0; s < 64; ++s)
            board[s] = squares[s] ? board_text::LetterOfCode(squares[s]) : 0;
        const std::string fen = board_text::PlacementOfLetters(board) + (whiteToMove ? " w - - 0 1" : " b - - 0 1");
        try {
            TRootPosition root(fen, 1);
            if ((whiteToMove ? root.Board().m_nBlackKingChecker : root.Board().m_nWhiteKingChecker) < 0)
                return fen;
        } catch (...) {
        }
    }
}

// One legal reply and what brute force says of the position after it.
struct TReply {
    TMove move;
    uint8_t piece;
    bool mateInOne;
    bool mateInTwo;
    bool cheaperCapture;
    bool givenUp;  // the search's maker gives the line up after it
};

std::vector<TReply> BruteReplies(TChessboard& p)
{
    TMove moves[MAX_MOVES];
    const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
    std::vector<TReply> replies;
    for (int i = 0; i < n; ++i) {
        const uint8_t piece = p.m_Squares[moves[i].m_nFrom];
        const uint8_t taken = p.m_Squares[moves[i].m_nTo];
        TMove made = moves[i];
        const bool givenUp = MakeBlackMove(*CopyToNextPly(p), &made, 0) == MOVE_NO_MATE_LEFT;
        TChessboard* after = PlayLegal(p, moves[i]);
        const bool one = brute::WhiteMatesWithin(*after, 1);
        const bool two = one || brute::WhiteMatesWithin(*after, 3);
        const int values[32] = {0, 10, 1, 0, 3, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0, 3};
        replies.push_back({moves[i], piece, one, two, taken && values[PieceKind(taken)] < values[PieceKind(piece)], givenUp});
    }
    return replies;
}

// The only-reply rule: 1 and the reply for exactly one, 0 for two or more
// or for a reply after which the line is given up, else 2 when in check or
// a reply was made, 0 in stalemate.
int OnlyReplyAnswer(const std::vector<TReply>& replies, bool inCheck, bool (*qualifies)(const TReply&, void*),
                    void* context, int excluded, TMove* only)
{
    int found = 0;
    bool legal = false;
    for (const TReply& r : replies) {
        if (r.move.m_nTo == excluded)
            continue;
        if (r.givenUp)
            return 0;
        legal = true;
        if (qualifies(r, context)) {
            *only = r.move;
            ++found;
        }
    }
    if (found == 1)
        return 1;
    if (found > 1)
        return 0;
    return inCheck || legal ? 2 : 0;
}

struct TCheckContext {
    bool inCheck;
    int checker;
    int king;
};

TEST(SingleBlackReplies, AgreeWithBruteForceMatesInOneAndTwo)
{
    std::mt19937 rng(1404);
    int seen[3] = {}, everyMated = 0, singleEscape = 0, losing = 0;
    for (int i = 0; i < 1200; ++i) {
        const std::string fen = RandomFen(rng, false);
        TRootPosition root(fen, 1);
        TChessboard& p = root.Board();
        const std::vector<TReply> replies = BruteReplies(p);
        const bool inCheck = p.m_nBlackKingChecker >= 0;
        TCheckContext context{inCheck, p.m_nBlackKingChecker, p.BlackKingSquare()};

        // Every reply mated (mate in two), or checkmate.
        bool all = replies.empty() ? inCheck : true;
        for (const TReply& r : replies)
            all = all && r.mateInTwo && !r.givenUp;
        ASSERT_EQ(Guarded(p, fen, [&] { return IsEveryBlackMoveMated(p); }), all) << fen;
        everyMated += all;

        // The only reply that escapes a mate in one, with and without an
        // excluded square.
        auto escapesOne = [](const TReply& r, void* c) {
            const TCheckContext& k = *static_cast<TCheckContext*>(c);
            return !k.inCheck || r.move.m_nTo == k.checker || r.move.m_nFrom == k.king || !r.mateInOne;
        };
        for (int excluded : {-1, replies.empty() ? 5 : static_cast<int>(replies[0].move.m_nTo)}) {
            TMove want{}, got{};
            int expected = OnlyReplyAnswer(replies, inCheck, escapesOne, &context, excluded, &want);
            if (CountBlackKingFreeSquaresLifted(p) > (excluded < 0 ? 1 : 2))
                expected = 0;
            const int answer = Guarded(p, fen, [&] { return FindOnlyBlackMoveAvoidingMateInOne(p, &got, excluded); });
            ASSERT_EQ(answer, expected) << fen << " excluded " << excluded;
            if (answer == 1) {
                ASSERT_TRUE(SameMove(got, want)) << fen;
            }
            ++seen[answer];
            if (excluded < 0) {
                ASSERT_EQ(Guarded(p, fen, [&] { return HasSingleBlackEscapeFromMateInOne(p, &got); }), expected == 1)
                    << fen;
            }
        }

        // The only reply that escapes a mate in two, and the same without
        // captures of a cheaper piece.
        auto escapesTwo = [](const TReply& r, void*) { return !r.mateInTwo; };
        auto escapesTwoDearly = [](const TReply& r, void*) { return !r.mateInTwo && !r.cheaperCapture; };
        TMove want{}, got{};
        const bool single = OnlyReplyAnswer(replies, inCheck, escapesTwo, nullptr, -1, &want) == 1;
        ASSERT_EQ(Guarded(p, fen, [&] { return HasSingleBlackEscape(p, &got); }), single) << fen;
        if (single) {
            ASSERT_TRUE(SameMove(got, want)) << fen;
        }
        singleEscape += single;
        const bool dear = OnlyReplyAnswer(replies, inCheck, escapesTwoDearly, nullptr, -1, &want) == 1;
        ASSERT_EQ(Guarded(p, fen, [&] { return FindOnlyBlackReplyWithoutQuickMate(p, &got); }), dear) << fen;
        if (dear) {
            ASSERT_TRUE(SameMove(got, want)) << fen;
        }

        // A safe move of one black piece: one the maker gives the line up
        // after, or one White cannot answer with a mate in one.
        for (int q = 0; q < 64; ++q) {
            if (!IsBlackPiece(p.m_Squares[q]))
                continue;
            bool safe = false;
            for (const TReply& r : replies)
                safe = safe || (r.move.m_nFrom == q && (r.givenUp || !r.mateInOne));
            ASSERT_EQ(Guarded(p, fen, [&] { return HasBlackPieceSafeMove(p, q); }), safe) << fen << " piece " << q;
        }

        // Every reply loses: judged here where Black has no rook or queen
        // move (a king move must be mated at once, any other move fails).
        bool heavy = false, lose = true;
        for (const TReply& r : replies) {
            heavy = heavy || IsBlackRookOrQueen(r.piece);
            lose = lose && r.piece == BK && r.mateInOne && !r.givenUp;
        }
        if (!heavy) {
            ASSERT_EQ(Guarded(p, fen, [&] { return AreAllBlackMovesLosing(p); }), lose) << fen;
            losing += lose && !replies.empty();
        }
    }
    // The sweep reaches every kind of answer.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(everyMated, 0);
    EXPECT_GT(singleEscape, 0);
    EXPECT_GT(losing, 0);
}

// Black's mobile officers, up to two, against the legal moves; with White
// to move the count is taken after a White pass, as on the same placement
// with Black to move.
TEST(SingleBlackReplies, MobileOfficersAgreeWithTheLegalMoves)
{
    int seen[3] = {};
    VisitRandomSmallPositions(1416, 3000, [&](TChessboard& p, const std::string& where, int) {
        if (p.m_nWhiteKingChecker >= 0)
            return;
        const std::string fen = board_text::PlacementAndSide(p);
        TRootPosition black(fen.substr(0, fen.size() - 1) + "b - - 0 1", 1);
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(black.Board(), moves, MAX_MOVES);
        int expected = 0;
        for (int s = 0; s < 64 && expected < 2; ++s) {
            const uint8_t code = black.Board().m_Squares[s];
            if (!IsBlackPiece(code) || code == BK || code == BP)
                continue;
            bool hasMove = false;
            for (int i = 0; i < n; ++i)
                hasMove = hasMove || moves[i].m_nFrom == s;
            expected += hasMove;
        }
        const int answer = Guarded(p, where, [&] { return CountMobileBlackOfficers(p); });
        ASSERT_EQ(answer, expected) << where;
        ++seen[answer];
    });
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

// A White capture that Black cannot take back and after which every reply
// is mated within three plies (or Black is mated at once), against the
// legal moves and brute force.
TEST(SingleBlackReplies, SafeCaptureForcingMateAgreesWithBruteForce)
{
    std::mt19937 rng(1417);
    int found = 0;
    for (int i = 0; i < 1000; ++i) {
        const std::string fen = RandomFen(rng, true);
        TRootPosition root(fen, 1);
        TChessboard& p = root.Board();
        TMove moves[MAX_MOVES];
        const int n = GenerateLegalMoves(p, moves, MAX_MOVES);
        std::vector<TMove> winning;
        for (int j = 0; j < n; ++j) {
            const int t = moves[j].m_nTo;
            if (!IsBlackPiece(p.m_Squares[t]))
                continue;
            TChessboard* after = PlayLegal(p, moves[j]);
            TMove replies[MAX_MOVES];
            const int m = GenerateLegalMoves(*after, replies, MAX_MOVES);
            bool takenBack = false, mated = true;
            for (int k = 0; k < m; ++k) {
                takenBack = takenBack || replies[k].m_nTo == t;
                TMove made = replies[k];
                if (MakeBlackMove(*CopyToNextPly(*after), &made, 0) == MOVE_NO_MATE_LEFT ||
                    !brute::WhiteMatesWithin(*PlayLegal(*after, replies[k]), 3))
                    mated = false;
            }
            if (!takenBack && (m ? mated : after->m_nBlackKingChecker >= 0))
                winning.push_back(moves[j]);
        }
        const bool answer = Guarded(p, fen, [&] { return FindSafeWhiteCaptureForcingMate(p); });
        ASSERT_EQ(answer, !winning.empty()) << fen;
        if (answer) {
            bool listed = false;
            for (const TMove& w : winning)
                listed = listed || SameMove(w, SearchDataOf(p)->m_FirstMatingMove);
            ASSERT_TRUE(listed) << fen;
            ++found;
        }
    }
    EXPECT_GT(found, 10);
}

// Stalemate, checkmate, two free squares and the excluded square.
TEST(SingleBlackReplies, SmallCases)
{
    struct TCase {
        const char* fen;
        int excluded;
        int answer;
        bool everyMated;
    };
    const TCase cases[] = {
        {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", -1, 0, false},   // stalemate
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", -1, 2, true},    // checkmate
        {"7k/8/8/8/8/8/8/K7 b - - 0 1", -1, 0, false},       // three free squares
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", -1, 1, true},      // one reply, Kb8, then Rh8 mate
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", 57, 0, true},      // the only reply excluded: none seen
    };
    for (const TCase& c : cases) {
        TRootPosition root(c.fen, 1);
        TChessboard& p = root.Board();
        TMove got{};
        EXPECT_EQ(Guarded(p, c.fen, [&] { return FindOnlyBlackMoveAvoidingMateInOne(p, &got, c.excluded); }), c.answer)
            << c.fen << " " << c.excluded;
        EXPECT_EQ(Guarded(p, c.fen, [&] { return IsEveryBlackMoveMated(p); }), c.everyMated) << c.fen;
    }
}

}  // namespace
