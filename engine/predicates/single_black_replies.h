// Black's replies one ply deep: whether exactly one reply of a kind exists
// (and which), and whether every reply runs into a mate. The replies are
// played on the next ply slot; the position itself is left alone.
#pragma once

#include "board/chessboard.h"

// Black to move: the only reply that escapes a mate in one. A reply out of
// a check escapes when it takes the checker or moves the king, or when
// White then has no mate in one; without a check every legal reply
// escapes. Replies onto `excluded` (-1 for none) are not tried. 0 when the
// lifted king has more than one free square (two with an excluded square),
// when two replies escape or a reply gives the line up; 1 with the reply
// written out; 2 when none escapes and Black is in check or had a legal
// reply (0 in stalemate).
int FindOnlyBlackMoveAvoidingMateInOne(TChessboard& position, TMove* out, int excluded);
// Black's pieces other than king and pawns that have a legal move, counted
// up to two (White passes first when White is to move; 0 when White is in
// check and cannot pass). After a pass made out of a check, the piece on
// the checking square counts without a test.
int CountMobileBlackOfficers(TChessboard& position);
// Black to move: exactly one reply is met neither by a mate in one nor by
// the quick mate test and is no capture of a cheaper piece; it is written
// out.
bool FindOnlyBlackReplyWithoutQuickMate(TChessboard& position, TMove* out);
// Black to move: the only reply met neither by a mate in one, the quick
// mate test, a mate within min(plies, 7) plies, nor the seven-ply probe;
// 0, 1 (written out) or 2 as FindOnlyBlackMoveAvoidingMateInOne answers.
int FindOnlyBlackReplyWithoutDeepMate(TChessboard& position, TMove* out);
// Every Black reply (the pass included where the veto mode allows it) is
// met by a mate within the plies left, at most three; with no reply, true
// only when Black is in check (checkmate, not stalemate).
bool IsEveryBlackMoveMated(TChessboard& position);
// The last move took a piece worth less than the one that took it.
bool IsCaptureOfLessValue(const TChessboard& position);
// The quick mate test of a position after Black's reply: a mate in one with
// one ply left, a mate within three plies with up to three, else a mate
// within five plies (three White moves).
bool IsQuickMateAfterBlackReply(TChessboard& position);
// White to move: the first White capture (pieces a1 to h8) that Black
// cannot take back and after which every Black reply is met by a mate
// within the plies left (at most seven), or Black is checkmated; stored as
// the search data's first mating move.
bool FindSafeWhiteCaptureForcingMate(TChessboard& position);
// The captures among the moves of the white piece on the square (en
// passant included); the count.
int GetWhitePieceCaptures(TChessboard& position, int square, TMove* out);
