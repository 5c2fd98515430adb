// Small services of the White candidate probe that a few other predicates
// share: Black's mobile pieces, a blockaded black pawn, the global register
// of a position, White's pass and the passed blocked figures.
#pragma once

#include "board/chessboard.h"
#include "engine/runtime/global_register_access.h"

// Black's pieces other than pawns (the king included) with a move after
// which White can neither mate at once nor win the moved piece, or that the
// material rules call a holding defence; counting stops at 2. With White to
// move, White passes first (even in check). A piece that checks a White king
// which has just passed in check counts at once.
int CountMobileBlackPieces(TChessboard& position);
// White bishops, rooks and knights that cannot get out: a bishop walled in
// along its diagonals, a trapped rook, a knight whose every target is off
// the board or holds a white pawn that can neither push nor take. Callers
// subtract it from White's officers to judge what White can really use.
int CountTrappedWhitePieces(const TChessboard& position);
// A black pawn on the second rank, protected by a black pawn that is free to
// take back, is blockaded by a white bishop, rook, queen or knight in front
// of it: that officer is tied to the promotion square.
bool IsProtectedBlackPawnBlockaded(const TChessboard& position);
// Fills the handle with the global register of the position's material (or
// none) and answers its address. The user gives it back with
// TouchGlobalRegisterEntry on every path; TGlobalRegisterLease does so.
TGlobalRegisterHandle* AskGlobalRegisterForPosition(const TChessboard& position, TGlobalRegisterHandle& handle);
// Gives the global register of a position back when the scope ends, also
// when an exception passes.
class TGlobalRegisterLease {
public:
    explicit TGlobalRegisterLease(const TChessboard& position) { AskGlobalRegisterForPosition(position, m_Handle); }
    ~TGlobalRegisterLease() { TouchGlobalRegisterEntry(m_Handle); }
    TGlobalRegisterLease(const TGlobalRegisterLease&) = delete;  // one give-back per take
    TGlobalRegisterLease& operator=(const TGlobalRegisterLease&) = delete;
    TGlobalRegister* Get() const { return m_Handle.m_pRegister; }

private:
    TGlobalRegisterHandle m_Handle;
};
// White's pass on a ply-stack copy of its parent: false, nothing changed,
// when White is in check in the parent; otherwise the last move becomes
// the pass (from = to = the white king's square), the plies left one
// fewer and the new ply's result value cleared. The squares stay.
bool MakeWhitePassMove(TChessboard& copy);
// The black figure on the square is a listed blocked figure whose start
// square is in the passed-figure list of the search data.
bool IsPassedBlockedFigure(const TChessboard& position, int square);
