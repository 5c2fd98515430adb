// Tests that run through Black's replies, each made on the next ply slot
// with the search's black maker, and judge them by what White can do after
// it. Black's replies are the evasions in check, otherwise every piece's
// moves from a1 to h8 and, under a move-veto mode, the pass.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/escapes.h"
#include "engine/predicates/single_black_replies.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/small_sets.h"
#include "engine/runtime/search_move_makers.h"

// What a reply test found among Black's replies.
enum : int {
    REPLIES_UNDECIDED = 0,  // two or more replies escape, a reply leaves White no win, or stalemate
    REPLIES_ONE_ESCAPE = 1, // exactly one reply escapes; it is written out
    REPLIES_ALL_MET = 2,    // no reply escapes, and Black is mated or had a reply
};

// Black to move: the replies after which White has no mate in one. One
// such reply: 1 with it written to *defence; none: 2 when Black had a legal
// reply or is mated, 0 on stalemate; two (the first stays in *defence), or a
// reply the black maker answers with "no mate left": 0.
int FindSingleBlackDefenceToMateInOne(TChessboard& position, TMove* defence);


// Black to move has a defence other than the excluded move (from in the
// high byte, to in the low byte): a reply after which White has no mate in
// one, or, for a checking reply, no mate in two.
bool HasBlackDefenceOtherThanMove(TChessboard& position, uint16_t excluded);

// What makes a move of one black piece fail to count, tested on the
// position after it, in this order.
enum class TPieceMoveRejections : uint8_t {
    MateInOne,              // White mates at once
    LossOrMate,             // the moved piece hangs, the lone queen falls, the piece is en prise, or mate in one
    LossOrMateByPawnRule,   // the same, and a pawn push counts only under the pawn rule
    HangingOrMateByPawnRule // hanging, lone queen, mate in one, under the pawn rule
};

// A move of the black piece on the square (only captures and en passant
// with capturesOnly) that none of the rejections hits, or that leaves
// White no win.
bool HasBlackPieceMoveAvoidingMateInOne(TChessboard& position, int square, bool capturesOnly,
                                        TPieceMoveRejections rejections = TPieceMoveRejections::MateInOne);

// A black pawn push (other moves always count) counts when White cannot
// punish it: no white pawn may take on the destination, fewer than two
// unpinned white men attack it, or a black man other than the king
// defends it. `before` and `after` are the positions around the move.
bool PawnRuleLetsCount(TChessboard& before, const TMove& move, TChessboard& after);

// White, to move, takes a black bishop, rook, queen or knight (a pawn taking
// on the last rank becoming a queen; under a colour mode only on its
// colour) after which Black can take none of White's bishops, rooks, queens
// and knights.
bool CanWhiteWinBlackPieceCleanly(TChessboard& position);
// Black to move: every reply (king steps towards the edge not tried) is no
// capture, keeps Black a piece, and lets White win one cleanly; false also
// when a reply leaves White no win.
bool AllBlackRepliesAnswered(TChessboard& position);
// Black to move after a White answer to Black's move m: Black has a reply
// other than the exact reversal of m that escapes (not met by a mate in one
// while White is not in check, nor by a mate in two while it is; or a reply
// onto m's source square after which Black keeps an escaping piece move).
bool AllBlackRepliesAnswered(TChessboard& position, const TMove& m);

// After the move, played on the squares alone, Black attacks (file, rank)
// with a piece other than its king; the position comes back as it was.
bool TestMoveInPlace(TChessboard& position, int file, int rank, const TMove& move);

// Black's reply made on the next ply slot (*after): the black maker's answer.
inline uint8_t PlayReply(TChessboard& p, const TMove& reply, TChessboard*& after)
{
    after = CopyToNextPly(p);
    TMove move = reply;
    return MakeBlackMove(*after, &move, 0);
}

// The moves of the black piece on the square (only captures and en passant
// with capturesOnly), each made on the next ply slot: true at the first the
// black maker answers "no mate left" for, or that it admits and
// counts(move, position after it) accepts.
template <class Counts>
bool AnyBlackPieceMoveCounts(TChessboard& p, int square, bool capturesOnly, Counts counts)
{
    TMove moves[MAX_MOVES];
    const int n = GetBlackPieceMoves(p, square, moves, MAX_MOVES);
    const bool pawn = PieceKind(p.m_Squares[square]) == KIND_PAWN;
    for (int i = 0; i < n; ++i) {
        const bool capture = p.m_Squares[moves[i].m_nTo] != 0;
        const bool enPassant = pawn && SquareFile(moves[i].m_nTo) != SquareFile(moves[i].m_nFrom);
        if (capturesOnly && !capture && !enPassant)
            continue;
        TChessboard* after;
        const uint8_t made = PlayReply(p, moves[i], after);
        if (made == MOVE_REFUSED)
            continue;
        if (made != MOVE_MADE || counts(moves[i], *after))
            return true;
    }
    return false;
}

// Plays Black's replies on the next ply slot, those skip(reply) leaves out
// and those the black maker refuses passed over; visit(reply, the maker's
// answer, the position after it) says whether to go on. True when every
// reply was visited.
template <class Skip, class Visit>
bool VisitBlackReplies(TChessboard& p, Skip skip, Visit visit)
{
    TMove replies[MAX_MOVES];
    const int n = GenerateBlackMovesWithPass(p, replies, MAX_MOVES);
    for (int i = 0; i < n; ++i) {
        if (skip(replies[i]))
            continue;
        TChessboard* after;
        const uint8_t made = PlayReply(p, replies[i], after);
        if (made != MOVE_REFUSED && !visit(replies[i], made, *after))
            return false;
    }
    return true;
}

// Black to move: every listed reply the black maker admits is made normally
// and answered(reply, position after it), and Black had a legal reply or is
// in check (mated); a stalemate is no answer.
template <class Answered>
bool AreAdmittedRepliesAnswered(TChessboard& p, const TMove* replies, int count, Answered answered)
{
    bool anyLegal = false;
    for (int j = 0; j < count; ++j) {
        TChessboard* after = CopyToNextPly(p);
        TMove reply = replies[j];
        const uint8_t made = MakeBlackMove(*after, &reply, 0);
        if (made == MOVE_REFUSED)
            continue;
        anyLegal = true;
        if (made != MOVE_MADE || !answered(replies[j], *after))
            return false;
    }
    return anyLegal || p.m_nBlackKingChecker >= 0;
}
