#include "engine/white/candidate_probe.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/escapes.h"
#include "board/move_makers.h"
#include "board/movegen.h"
#include "board/pins.h"
#include "engine/forced_mate/mate_in_two.h"
#include "engine/forced_mate/white_mating_move.h"
#include "engine/heuristics/special_heuristics.h"
#include "engine/predicates/black_king_moves.h"
#include "engine/predicates/black_pawns.h"
#include "engine/predicates/blocked_black_figures.h"
#include "engine/predicates/blocked_figure_setup.h"
#include "engine/predicates/blocked_figure_tests.h"
#include "engine/predicates/blocked_white_pieces.h"
#include "engine/predicates/forced_mate_budget.h"
#include "engine/predicates/king_neighbourhood.h"
#include "engine/predicates/legality_filters.h"
#include "engine/predicates/material_risk.h"
#include "engine/predicates/mate_tests.h"
#include "engine/predicates/piece_geometry.h"
#include "engine/predicates/position_services.h"
#include "engine/predicates/promotion_guards.h"
#include "engine/predicates/promotion_race.h"
#include "engine/predicates/promotion_tests.h"
#include "engine/predicates/safe_checks.h"
#include "engine/predicates/search_predicates.h"
#include "engine/predicates/selection_patterns.h"
#include "engine/predicates/small_mate_probes.h"
#include "engine/runtime/search_data.h"
#include "engine/runtime/search_move_makers.h"
#include "engine/search/confirmed_moves.h"
#include "engine/search/mate_search.h"
#include "engine/search/probe_services.h"
#include "engine/threads/heuristics_code.h"
#include "engine/white/candidate_probe_services.h"
#include "engine/white/line_repetition.h"
#include "engine/white/mate_by_checks.h"
#include "engine/white/probe_support.h"
#include "problem/chess_problem.h"
#include "registers/global/global_register.h"
#include "registers/temporary/register_item.h"
#include "registers/temporary/temporary_register.h"

namespace {

// The depth word value of the root's deep mode: every reply searched to
// nine plies while refutations land on blocked black pawns.
constexpr int RootDeepMode = 255;
constexpr int RootDeepPlies = 9;
constexpr int ShallowDepth = 1, PlainDepth = 3, DeepDepth = 5, CaptureDeepDepth = 7;
// Beyond this many plies left every probe looks five plies deep.
constexpr int LongLinePlies = 62;
// The root member also looks deeper in crowded positions.
constexpr int CrowdedOfficers = 11, CrowdedMinPlies = 13;
constexpr int CaptureBonusMinPlies = 13;
constexpr uint16_t MinRootPliesForRegister = 10;

inline bool IsVariantA(TCandidateProbeMember m)
{
    return m == TCandidateProbeMember::InnerA || m == TCandidateProbeMember::EntryA;
}
inline bool IsEntry(TCandidateProbeMember m)
{
    return m == TCandidateProbeMember::EntryA || m == TCandidateProbeMember::EntryB;
}
// The member a probe repeats itself by: entries hand over to their inner
// member, the others call themselves.
inline TCandidateProbeMember RepeatMember(TCandidateProbeMember m)
{
    switch (m) {
    case TCandidateProbeMember::EntryA: return TCandidateProbeMember::InnerA;
    case TCandidateProbeMember::EntryB: return TCandidateProbeMember::InnerB;
    default: return m;
    }
}

bool IsEdgeSquare(int s)
{
    const int f = SquareFile(s), r = SquareRank(s);
    return f == 0 || f == 7 || r == 0 || r == 7;
}
bool IsCorner(int s) { return s == 0 || s == 7 || s == 56 || s == 63; }
bool IsBlackPawn(uint8_t code) { return IsBlackPiece(code) && PieceKind(code) == KIND_PAWN; }
bool IsWhiteOfficer(uint8_t code) { return IsWhitePiece(code) && PieceKind(code) >= KIND_BISHOP; }

// Black can take a White piece on x (the Black-capture test): with the king
// where White does not guard x, with an unpinned piece, or en passant; when
// another piece gives check only the king may take.
bool CanBlackTake(TChessboard& p, int x)
{
    return !IsMovedWhitePieceSafe(p, x);
}

// Takes a piece off its square for one count and puts it back at scope end,
// also when an exception passes.
class TLiftedSquare {
public:
    TLiftedSquare(TChessboard& p, int square) : m_Board(p), m_nSquare(square), m_nCode(p.m_Squares[square])
    {
        p.m_Squares[square] = 0;
    }
    ~TLiftedSquare() { m_Board.m_Squares[m_nSquare] = m_nCode; }
    TLiftedSquare(const TLiftedSquare&) = delete;  // one put-back per lift
    TLiftedSquare& operator=(const TLiftedSquare&) = delete;

private:
    TChessboard& m_Board;
    int m_nSquare;
    uint8_t m_nCode;
};

// The pawn on `from` may go to `to` without leaving a line on which it
// shields its king.
bool KeepsKingShielded(const TChessboard& p, int from, int to)
{
    const int kf = p.m_nWhiteKingFile, kr = p.m_nWhiteKingRank;
    const int df = SquareFile(from) - kf, dr = SquareRank(from) - kr;
    if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)))
        return true;
    const int tf = SquareFile(to) - kf, tr = SquareRank(to) - kr;
    if (tf * dr == tr * df)  // stays on the line
        return true;
    return !IsPinnedAgainstWhiteKing(p, SquareFile(from), SquareRank(from));
}

// The promotion rule: the white pawn on s (seventh rank) has a promotion
// Black cannot simply answer by taking the new piece, or whose taker a
// second white pawn takes back against at most one further attacker.
bool HasAcceptedPromotion(TChessboard& p, int s)
{
    const int f = SquareFile(s);
    auto accepted = [&](int x) {
        if (!KeepsKingShielded(p, s, x))
            return false;
        if (!CanBlackTake(p, x))
            return true;
        if (x == s + 8)
            return false;
        // A capture-promotion: another pawn retakes, few black attackers.
        TLiftedSquare promoting(p, s);
        if (!CanWhitePawnCaptureOn(p, SquareFile(x), SquareRank(x)))
            return false;
        const int other = x == s + 7 ? s - 2 : s + 2;
        uint8_t attackers[16];
        if (other >= 48 && other < 56 && SquareRank(other) == 6) {
            TLiftedSquare second(p, other);
            return ListUnpinnedBlackAttackers(p, SquareFile(x), SquareRank(x), attackers) < 2;
        }
        return ListUnpinnedBlackAttackers(p, SquareFile(x), SquareRank(x), attackers) < 2;
    };
    const int checker = p.m_nWhiteKingChecker;
    if (checker >= 0) {
        if (checker == 64 || SquareRank(checker) != 7)
            return false;
        return ((f > 0 && checker == s + 7) || (f < 7 && checker == s + 9)) && accepted(checker);
    }
    if (p.m_Squares[s + 8] == 0 && accepted(s + 8))
        return true;
    if (f > 0 && IsBlackPiece(p.m_Squares[s + 7]) && accepted(s + 7))
        return true;
    return f < 7 && IsBlackPiece(p.m_Squares[s + 9]) && accepted(s + 9);
}

// The square lies on a line of the black king with only empty squares (and
// the vacated one) between.
bool SeesBlackKing(const TChessboard& p, int square, int vacated)
{
    const int kf = p.m_nBlackKingFile, kr = p.m_nBlackKingRank;
    const int df = kf - SquareFile(square), dr = kr - SquareRank(square);
    if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)) || (df == 0 && dr == 0))
        return false;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int f = SquareFile(square) + sf, r = SquareRank(square) + sr; f != kf || r != kr; f += sf, r += sr) {
        const int s = MakeSquare(f, r);
        if (s != vacated && p.m_Squares[s])
            return false;
    }
    return true;
}

// A black piece other than the king attacks the square with one square
// emptied.
bool IsAttackedByBlackFigureVacated(TChessboard& p, int square, int vacated)
{
    TLiftedSquare lifted(p, vacated);
    return IsSquareAttackedByBlackIgnoringKing(p, SquareFile(square), SquareRank(square));
}

// The register's own answer for a reply position: the mate-in value u when
// it is within the plies left, 0 for a "no mate" reaching them, -1 none.
int RegisteredMateOfReply(const TChessboard& r)
{
    TAggregatedTemporaryChessboardRegister* reg = r.m_pProblem ? r.m_pProblem->m_TemporaryRegister : nullptr;
    if (!reg)
        return -1;
    uint8_t key[64];
    RegisterKeySquares(r, key);
    TRegisterItem item;
    if (!reg->MainTable().CopyItem(key, PositionHash(key), item))
        return -1;
    if (item.nMovesMate > 0 && item.nMovesMate <= r.m_nMoves)
        return item.nMovesMate;
    if (item.nMovesNoMate >= r.m_nMoves)
        return 0;
    return -1;
}

bool MayAskRegister(const TChessboard& r, bool shortDepthSwitch)
{
    return r.m_pProblem && r.m_pProblem->m_TemporaryRegister && r.m_nRootMoves >= MinRootPliesForRegister &&
           (r.m_nMoves > 2 || shortDepthSwitch) && !IsHistoryDependentPosition(r);
}

// The probe's state of one call: the positions, the flags of the position
// before the move and the loop's counters.
struct TProbe {
    TCandidateProbeMember m_Member;
    TChessboard& P;
    TCandidateProbeInfo& m_Record;
    bool m_bShallow, m_bCountOfficers, m_bReserved, m_bInCheck;
    TSearchData* m_pData = nullptr;
    TChessProblem* m_pProblem = nullptr;
    TChessboard* Q = nullptr;
    TMove M{};
    int n = 0, N = 0;
    bool m_bLastMoveCapture = false, m_bFewOfficers = false, m_bSweepingRook = false;
    bool m_bPromotionThreat = false;
    int t1 = 0, t2 = 0;
    TMove L[MAX_MOVES];
    int k = 0;
    int d = PlainDepth;
    int r = 0;
    uint8_t m_Refutations[MAX_MOVES];
    bool m_bNoCaptureOfMovedPiece = true;
    TSmallByteSet m_RootPawns{};
    int m_nMobile = -1;
    bool m_bShortDepthSwitch = false;

    TProbe(TCandidateProbeMember member, TChessboard& position, TCandidateProbeInfo& record, bool shallow,
           bool countOfficers, bool reserved, bool inCheck)
        : m_Member(member), P(position), m_Record(record), m_bShallow(shallow), m_bCountOfficers(countOfficers),
          m_bReserved(reserved), m_bInCheck(inCheck)
    {
    }

    int16_t Run();
    bool PlayMove();
    void ChooseDepth();
    void PublishDepth(int depth)
    {
        if (m_pData)
            m_pData->m_Probe.m_nCandidateProbeDepthCap = static_cast<uint16_t>(depth == RootDeepMode ? RootDeepPlies : depth);
    }
    // Loop steps; the answer is the probe's return value or -2 to go on.
    int ReplyLoop();
    bool IsReplyMated(TChessboard*& R, const TMove& x);
    bool SearchAfterReply(TChessboard& R, int depth);
    void RecordMated(const TChessboard& R, const TMove& x);
    void RecordRefutation(TChessboard& R, const TMove& x, int i);
    int16_t Finish();
    int16_t Cut()
    {
        m_Record.m_bCut = true;
        m_Record.m_bCheckingRefutation = m_Record.m_bCheckingNonPawnRefutation = true;
        ++m_Record.m_nCheapRefutations;
        ++m_Record.m_nCutCount;
        return static_cast<int16_t>(PROBE_CUT_BASE + r);
    }
    int16_t Certain()
    {
        m_Record.m_bCertainRefutation = true;
        return static_cast<int16_t>(PROBE_CERTAIN_BASE + r);
    }
    bool IsCapture() const { return !M.IsPass() && P.m_Squares[M.m_nTo] != 0; }
};

int16_t ProbeOf(TCandidateProbeMember member, TChessboard& p, TCandidateProbeInfo& record, bool shallow,
                bool countOfficers, bool reserved, bool inCheck)
{
    TProbe probe(member, p, record, shallow, countOfficers, reserved, inCheck);
    return probe.Run();
}

int16_t TProbe::Run()
{
    if (P.m_pSearchData && P.m_pSearchData->m_bSearchData)
        m_pData = SearchDataOf(P);
    m_pProblem = P.m_pProblem;
    M = m_Record.m_Move;
    n = P.m_nMoves;
    N = P.m_nRootMoves;
    m_bShortDepthSwitch =
        m_pData && m_pData->m_Node.m_nProbeNesting != 0 && m_pData->m_Node.m_nProbeAdditionalMoves != 0;
    // 0. Facts of the position before the move.
    m_bLastMoveCapture = P.m_pParent && !P.m_LastMove.IsPass() && P.m_pParent->m_Squares[P.m_LastMove.m_nTo] != 0;
    const int officers = P.WhitePieceCount();
    m_bFewOfficers = officers <= 2 ||
                     (officers == 3 && 3 - CountBlockedWhitePieces(P) - (IsProtectedBlackPawnBlockaded(P) ? 1 : 0) <= 2);
    m_bSweepingRook = (P.m_nHeuristics & SH_SWEEPINGWHITEROOK) != 0;
    // 1. The move.
    if (!PlayMove())
        return PROBE_UNPLAYABLE;
    TChessboard& q = *Q;
    // 2. Check facts.
    m_Record.m_bGivesCheck = q.m_nBlackKingChecker >= 0;
    if (m_Record.m_bGivesCheck)
        m_Record.m_bDiscoveredOrDoubleCheck = q.m_nBlackKingChecker == 64 || q.m_nBlackKingChecker != M.m_nTo;
    if (m_bCountOfficers) {
        TSmallByteSet unpinned{};
        unpinned.Clear();
        CollectUnpinnedWhitePieces(q, unpinned);
        m_Record.m_nUnpinnedWhiteOfficers = unpinned.m_nCount;
    }
    // 3. A repetition of the line, in the later passes or with White's one
    // unit, ends the probe.
    const bool singleUnit = m_pProblem && m_pProblem->m_bFirstPassAsLater;
    if ((P.m_nPass > 1 || singleUnit) && FindSameSideRepetition(q) != 0) {
        m_Record.m_bRepetition = true;
        return PROBE_REPETITION;
    }
    // 4. Pawn and risk facts.
    m_bPromotionThreat = false;
    if (q.m_Squares[M.m_nTo] == WP) {
        m_Record.m_bMaterialAtRisk = ValueOfHangingLoneWhiteHeavyPiece(q) != 0;
        if (M.m_nTo >= 48)
            for (int s = 48; s < 56 && !m_bPromotionThreat; ++s)
                m_bPromotionThreat = q.m_Squares[s] == WP && HasAcceptedPromotion(q, s);
    } else {
        EvaluateWhiteCandidateRisk(P, m_Record, q);
    }
    // 5. Tempo facts: a lost or won tempo along the line.
    t1 = FindTempoRepetition(q);
    t2 = t1 == 0 && P.m_pParent && FindTempoRepetition(*P.m_pParent) != 0 ? 1 : 0;
    // 6. Black's replies.
    k = GenerateBlackMovesWithPass(q, L, MAX_MOVES);
    if (n == N)
        k = FilterLegalBlackMoves(q, L, k);
    // 7. The depth of the mate searches after each reply.
    ChooseDepth();
    // 8. The replies.
    const int answer = ReplyLoop();
    if (answer != -2)
        return static_cast<int16_t>(answer);
    return Finish();
}

bool TProbe::PlayMove()
{
    Q = CopyToNextPly(P);
    m_Record.m_pAfterMove = Q;
    if (M.IsPass())
        return MakeWhitePassMove(*Q);
    TMove move = M;
    return MakeWhiteMove(*Q, &move) != MOVE_REFUSED;
}

void TProbe::ChooseDepth()
{
    TChessboard& q = *Q;
    const int afterReply = std::min<int>(q.m_nMoves - 1, CaptureDeepDepth);
    const uint8_t taken = M.IsPass() ? 0 : P.m_Squares[M.m_nTo];
    const int kingsApart = KingDistance(P.WhiteKingSquare(), P.BlackKingSquare());
    const int t = M.m_nTo + 8;
    // 1. A pawn on the seventh whose promotion square sees the black king.
    const bool promotionCheck =
        q.m_Squares[M.m_nTo] == WP && SquareRank(M.m_nTo) == 6 && q.m_Squares[t] == 0 && !CanBlackTake(q, M.m_nTo) &&
        !IsAttackedByBlackFigureVacated(q, t, M.m_nTo) &&
        (KingDistance(t, q.BlackKingSquare()) > 1 ||
         IsSquareAttackedWithVacatedSquare(q, SquareFile(t), SquareRank(t), M.m_nTo)) &&
        SeesBlackKing(q, t, M.m_nTo);
    if (promotionCheck)
        d = afterReply;
    // 2. Many white queens taking a heavy piece.
    else if (q.m_nWhiteQueens >= 4 && (taken == BR || taken == BQ))
        d = afterReply;
    // 3. Taking a passed blocked figure that Black cannot take back.
    else if (IsBlackPiece(taken) && PieceKind(taken) >= KIND_BISHOP && kingsApart == 2 && P.WhitePieceCount() <= 2 &&
             m_pData && m_pData->m_PassedFigureSquares.m_nCount != 0 && IsPassedBlockedFigure(P, M.m_nTo) &&
             !CanBlackTake(q, M.m_nTo))
        d = CaptureDeepDepth;
    // 4. Shallow probes.
    else if (m_bShallow)
        d = m_bPromotionThreat ? PlainDepth : ShallowDepth;
    // 5. Long lines, or a crowded board at the root pass.
    else if (n >= LongLinePlies ||
             (m_Member == TCandidateProbeMember::Root && n >= CrowdedMinPlies &&
              P.WhitePieceCount() + P.BlackPieceCount() >= CrowdedOfficers))
        d = m_bLastMoveCapture ? CaptureDeepDepth : DeepDepth;
    // 6. At the root.
    else if (n == N) {
        uint8_t tracked[16];
        if (N >= 21 && q.m_nBlackKingChecker < 0 && k <= 10)
            d = RootDeepMode;
        else if (N >= 23 && kingsApart == 2 && P.m_nWhiteQueens + P.m_nWhiteRooks >= 2 && P.m_nWhiteQueens == 0 &&
                 P.m_nBlackQueens == 0 && ListTrackedWhitePieceSquares(P, tracked) >= 2)
            d = CaptureDeepDepth;
        else
            d = PlainDepth;
    }
    // 7. Elsewhere.
    else
        d = PlainDepth;
    // 8. A capture onto a square Black does not attack is searched deeper.
    if (IsCapture() && d < DeepDepth && !IsSquareAttackedByBlack(q, SquareFile(M.m_nTo), SquareRank(M.m_nTo)) &&
        n >= CaptureBonusMinPlies) {
        d += 2;
        if (d < DeepDepth && N == n + 2)
            d += 2;
    }
    // 9. One-colour play under a veto mode, and brute-force solving, stay at
    // three plies.
    const bool oneColour = (P.m_nHeuristics & SH_ONECOLORPLAYPOSSIBLE) && (P.m_nVetoMode & 3);
    const bool bruteForce = m_pProblem && m_pProblem->m_bBruteForceRun;
    if (d > PlainDepth && (oneColour || bruteForce))
        d = PlainDepth;
    // 10. Publish.
    PublishDepth(d);
}

int TProbe::ReplyLoop()
{
    TChessboard& q = *Q;
    m_Record.m_bSafePromotionKept = true;
    m_RootPawns.Clear();
    for (int i = 0; i < k; ++i) {
        const TMove x = L[i];
        // 1. The reply.
        TChessboard* R = CopyToNextPly(q);
        TMove played = x;
        const uint8_t made = MakeBlackMove(*R, &played, 0);
        if (made == MOVE_REFUSED)
            continue;
        ++m_Record.m_nRepliesMade;
        if (made != MOVE_MADE) {
            // White can no longer force mate after it.
            m_Record.m_bSafePromotionKept = false;
            return Certain();
        }
        if (m_Record.m_bSafePromotionKept && (x.m_nTo == M.m_nTo || !CanWhitePawnPromoteSafely(*R)))
            m_Record.m_bSafePromotionKept = false;
        // 2. The global register knows the position's value.
        if ((R->m_wClassFlags & CLASS_GLOBAL_REGISTER) && !(m_pProblem && m_pProblem->m_bBlackDefenceRunning) &&
            HasNoCastlingOrEnPassantState(*R)) {
            TGlobalRegisterLease lease(*R);
            if (lease.Get()) {
                const int16_t v = static_cast<int16_t>(lease.Get()->IsMateByIndex(*R));
                // 0xFFFF: the value cannot be read, search on. A mate must
                // fit the plies the reply leaves, not those of the node.
                if (v != -1) {
                    if (v == 0 || v > R->m_nMoves)
                        return Certain();
                    continue;
                }
            }
        }
        // 3-4. A repeated position, or one the pruning test cuts, ends the probe.
        if (FindSameSideRepetition(*R) != 0)
            return Cut();
        if (P.m_nPass <= 1 && PruneBlackNode(*R, nullptr) > 0)
            return Cut();
        // 5-6. The register, then the mate searches.
        if (IsReplyMated(R, x))
            RecordMated(*R, x);
        else
            RecordRefutation(*R, x, i);
    }
    return -2;
}

bool TProbe::IsReplyMated(TChessboard*& R, const TMove& x)
{
    TChessboard& q = *Q;
    if (R->m_nMoves < 1 || R->m_nMoves > n)
        return false;  // no White move is left after the reply
    // 5. While solving from a position on the board, a registered mate counts.
    if (m_pProblem && m_pProblem->m_bSolvingFromCurrent && MayAskRegister(*R, m_bShortDepthSwitch)) {
        TChessboard keyed;
        RegisterKeyPosition(*R, keyed);
        if (m_pProblem->m_TemporaryRegister->Find(R->m_nMoves, keyed, R->m_nHeuristics, R->m_nHeurParams) == 1) {
            m_Record.m_bRegisterKnowsMate = true;
            return true;
        }
    }
    // 6a. A loose piece of a black side that can hardly move is searched deeper
    // when the line has lost a tempo.
    int depth = d;
    if (n > 16 && (t1 || t2) && !m_bShortDepthSwitch && !IsBlackPawn(R->m_Squares[x.m_nTo]) && depth < 7 &&
        IsLastMovedPieceHanging(*R)) {
        if (m_nMobile < 0) {
            m_nMobile = CountMobileBlackPieces(q);
            // The count used the reply's slot: play the reply again.
            R = CopyToNextPly(q);
            TMove again = x;
            MakeBlackMove(*R, &again, 0);
        }
        if (m_nMobile <= 1)
            depth = 2 * t2 + 7;
    }
    // A search never reaches above the line: deeper than the plies the reply
    // leaves, its copies would land in the slots of the line's own positions.
    if (depth != RootDeepMode && depth > R->m_nMoves)
        depth = R->m_nMoves;
    if (depth == RootDeepMode && R->m_nMoves < RootDeepPlies)
        depth = R->m_nMoves;
    // 6b. The quick test.
    const bool variantA = IsVariantA(m_Member);
    const bool doubleStep = P.m_Squares[M.m_nFrom] == WP && M.m_nTo == M.m_nFrom + 16;
    const bool byChecks = (depth == ShallowDepth &&
                           (N - n < 3 || (n > 22 && (N - n < 5 || IsDeepFindForcedMateActive(P))))) ||
                          doubleStep;
    bool mated;
    if (byChecks)
        mated = variantA ? FindWhiteMateInTwoByChecks(*R) : HasWhiteMateInTwoByChecks(*R);
    else
        mated = variantA ? FindWhiteMatingMove(*R) : HasWhiteMateInOne(*R);
    // 6c. The search of the chosen depth.
    if (!mated && depth > ShallowDepth)
        mated = SearchAfterReply(*R, depth);
    return mated;
}

bool TProbe::SearchAfterReply(TChessboard& R, int depth)
{
    const bool variantA = IsVariantA(m_Member);
    if (depth == PlainDepth || R.m_nMoves <= 3) {
        if (R.m_nMoves == 1)
            return HasWhiteMateInOne(R);
        if (!variantA)
            return ReplyMatesWithinThree(R);
        if (R.m_nMoves <= 3)
            return ProbeWhiteMateWithRegister(R);
        TChessboard* three = CopyToNextPly(R);
        three->m_pParent = R.m_pParent;
        three->m_nMoves = 3;
        return ProbeWhiteMateWithRegister(*three);
    }
    const int plies = depth == RootDeepMode ? RootDeepPlies : depth;
    TChessboard* S = &R;
    if (plies != R.m_nMoves) {
        S = CopyToNextPly(R);
        S->m_pParent = R.m_pParent;
        S->m_nMoves = static_cast<uint16_t>(plies);
        if (m_pData)
            m_pData->m_PlyResult[plies] = m_pData->m_PlyResult[R.m_nMoves];
    }
    if (depth == RootDeepMode) {
        // A black king with hardly a free square is asserted surrounded.
        int freeSquares;
        {
            TLiftedSquare king(P, P.BlackKingSquare());
            freeSquares = CountBlackKingFreeSquares(P);
        }
        if (freeSquares < 2 && P.WhitePieceCount() > 1) {
            S->m_nHeuristics |= SH_ASSERTBLACKKINGSURROUNDED;
            S->m_nHeurParams = ComputeHeuristicsCode(*S);
        }
    }
    // Variant A searches without asking the temporary register first.
    return FindMateWhiteNode(*S, !variantA) == NODE_MATE;
}

void TProbe::RecordMated(const TChessboard& R, const TMove& x)
{
    if (x.m_nTo == M.m_nTo && KingDistance(x.m_nTo, P.BlackKingSquare()) > 1)
        ++m_Record.m_nFarCapturesOfMovedPiece;
    if (m_bSweepingRook && m_pData) {
        const TMove& mate = m_pData->m_FoundMove;
        if (mate.m_nFrom < 8 && mate.m_nTo < 64 && R.m_Squares[mate.m_nFrom] == WR &&
            SquareRank(mate.m_nFrom) != R.m_nBlackKingRank && SquareFile(mate.m_nFrom) != R.m_nBlackKingFile &&
            mate.m_nTo >= 8 && R.m_Squares[mate.m_nTo] == 0)
            ++m_Record.m_nSweepingRookMates;
    }
}

void TProbe::RecordRefutation(TChessboard& R, const TMove& x, int i)
{
    TChessboard& q = *Q;
    const int to = x.m_nTo, tf = SquareFile(to), tr = SquareRank(to);
    const int pKing = P.BlackKingSquare();
    // a-b. Refutations taking the moved piece.
    if (to == M.m_nTo) {
        m_bNoCaptureOfMovedPiece = false;
        ++m_Record.m_nRefutationsTakingMovedPiece;
        if (KingDistance(to, pKing) > 1)
            ++m_Record.m_nFarCapturesOfMovedPiece;
    }
    // c. Promotions.
    if (x.PromotionKind() != 0) {
        ++m_Record.m_nPromotingRefutations;
        if (!IsSquareAttackedByWhiteEx(R, tf, tr) || IsSquareAttackedByBlack(R, tf, tr))
            ++m_Record.m_nUncoveredPromotingRefutations;
    }
    // d. Count it.
    m_Refutations[r++] = static_cast<uint8_t>(i);
    m_Record.m_Refutation = x;
    // e. White's pressure after it.
    const int16_t pressure = ScoreWhitePressureAroundBlackKing(R, 0, 0);
    m_Record.m_nPressureMinimum = std::min(m_Record.m_nPressureMinimum, pressure);
    if (to == M.m_nTo)
        m_Record.m_nPressureMinimumOnMovedPiece = std::min(m_Record.m_nPressureMinimumOnMovedPiece, pressure);
    // f. The root's deep mode lasts while refutations land on blocked pawns.
    if (d == RootDeepMode) {
        if (IsBlackPawnUnableToPromote(R, to, true)) {
            m_RootPawns.Add(x.m_nFrom);
        } else {
            d = PlainDepth;
            PublishDepth(d);
        }
    }
    // g. By the piece that moved.
    const uint8_t mover = R.m_Squares[to];
    if (IsBlackPawn(mover)) {
        ++m_Record.m_nPawnRefutations;
        if ((P.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK) && DoesBlockedFigureAttackSquare(P, x.m_nFrom))
            ++m_Record.m_nBlockedFigurePawnRefutations;
    } else if (mover == BK) {
        ++m_Record.m_nKingRefutations;
        if (IsEdgeSquare(to) && !IsCorner(x.m_nFrom))
            ++m_Record.m_nKingRefutationsToEdge;
    } else {
        // (i) A black piece on the first rank that the first white rook wins.
        if ((P.m_nHeuristics & SH_SWEEPINGWHITEROOK) && tr == 0 && !IsBlackPawn(P.m_Squares[x.m_nFrom])) {
            int rook = -1;
            for (int s = 0; s < 64 && rook < 0; ++s)
                if (R.m_Squares[s] == WR)
                    rook = s;
            bool clear = rook >= 0 && SquareRank(rook) == 0;
            if (clear)
                for (int s = std::min(rook, to) + 1; s < std::max(rook, to); ++s)
                    clear = clear && R.m_Squares[s] == 0;
            // Pinned along the first rank, it may still move on it.
            if (clear && R.m_nWhiteKingRank != 0 && IsPinnedAgainstWhiteKing(R, SquareFile(rook), 0))
                clear = false;
            uint8_t attacker;
            if (clear && !FindUnpinnedBlackAttackerWithVacatedSquare(R, tf, tr, &attacker, rook) &&
                (KingDistance(R.BlackKingSquare(), to) > 1 || IsSquareAttackedWithVacatedSquare(R, tf, tr, rook)))
                ++m_Record.m_nFirstRankPiecesRookWins;
        }
        // (ii) A cheap refutation: it wins material or lands safely.
        const uint8_t captured = q.m_Squares[to];
        const bool cheap = (captured && PieceValueTable[PieceKind(captured)] > 1) ||
                           (!CanWhitePawnCaptureOn(R, tf, tr) &&
                            (!IsSquareAttackedByWhiteEx(R, tf, tr) || IsSquareAttackedByBlack(R, tf, tr)));
        if (cheap && (IsEntry(m_Member) || m_Record.m_nCheapRefutations == 0))
            ++m_Record.m_nCheapRefutations;
    }
    // h. A blocked figure that walks away.
    if ((P.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK) && m_pData) {
        const uint8_t index = FindBlockedSquareIndex(q, x.m_nFrom);
        if (index != 255) {
            const int start = m_pData->m_BlockedFigureSquares2[index];
            const bool away = m_pData->m_bBlockedFiguresFromChain
                                  ? std::abs(SquareFile(start) - tf) > 1 || std::abs(SquareRank(start) - tr) > 1
                                  : to != start;
            if (away && !CanWhiteWinPieceOn(R, tf, tr))
                ++m_Record.m_nFreedBlockedFigures;
        }
    }
    // i. A queen check answered by a covered interposer or attacker.
    const int c = q.m_nBlackKingChecker;
    if (c >= 0 && c < 64 && q.m_Squares[c] == WQ && m_bFewOfficers && !m_Record.m_bQueenCheckAnswered &&
        to != c && R.m_Squares[to] != BQ && DoesPieceAttackSquare(R, c, to) && !CanBlackTake(q, c)) {
        uint8_t attacker, attackers[16];
        const bool covered = FindUnpinnedBlackAttackerExceptKing(R, tf, tr, &attacker) ||
                             (KingDistance(R.BlackKingSquare(), to) == 1 &&
                              ListWhiteAttackersOfSquare(q, tf, tr, attackers) < 2);
        m_Record.m_bQueenCheckAnswered = covered && !HasSafeWhitePieceMoveCastlingAware(R, c) &&
                                         !CanWhitePieceCaptureBlackFigure(R, c) && TestBlackMinorLeftEdge(R);
    }
    // j. Checking refutations.
    if (R.m_nWhiteKingChecker >= 0) {
        m_Record.m_bCheckingRefutation = true;
        if (!IsBlackPawn(mover)) {
            m_Record.m_bCheckingNonPawnRefutation = true;
            if (m_bInCheck && !m_Record.m_bCheckerNotWinnable)
                m_Record.m_bCheckerNotWinnable = !IsLastMovedPieceHanging(R);
        }
    }
    // k. Refutations taking an officer.
    if (IsWhiteOfficer(q.m_Squares[to]))
        ++m_Record.m_nRefutationsTakingOfficer;
    // l. The watched pawn.
    const int w = m_Record.m_nPawnWatchSquare;
    if (w >= 0 && w < 56 && w != M.m_nFrom) {
        if (to == w) {
            m_Record.m_bWatchedSquareTaken = true;
        } else if (!m_Record.m_bWatchedPawnStopped && mover == BK && KingDistance(to, w + 8) <= 1 &&
                   !IsSquareAttackedByWhiteEx(R, SquareFile(w + 8), SquareRank(w + 8))) {
            m_Record.m_bWatchedPawnStopped = w < 48 || !(R.m_Squares[w] == WP && HasAcceptedPromotion(R, w));
        }
    }
    // m. What the register knows of the refutation's position.
    if (m_pProblem && !m_pProblem->m_bSolvingFromCurrent && n < N && MayAskRegister(R, m_bShortDepthSwitch)) {
        const int u = RegisteredMateOfReply(R);
        if (u > 3 && u <= n)
            m_Record.m_bRegisterKnowsMate = true;
    }
}

int16_t TProbe::Finish()
{
    TChessboard& q = *Q;
    bool reset = m_bNoCaptureOfMovedPiece;
    auto resetRisk = [&] {
        if (m_Record.m_bMaterialAtRisk && reset && ValueOfHangingLoneWhiteHeavyPiece(q) < 2)
            m_Record.m_bMaterialAtRisk = 0;
    };
    // 1. No refutation.
    if (r == 0) {
        if (m_Record.m_nRepliesMade == 0 && q.m_nBlackKingChecker >= 0)
            m_Record.m_bMatesAtOnce = true;
        resetRisk();
        return 0;
    }
    if (r == 1) {
        // 2a. One refutation taking a piece puts White's material at risk.
        const TMove x = L[m_Refutations[0]];
        const uint8_t captured = q.m_Squares[x.m_nTo];
        if (x.IsPass() || captured == 0 || PieceKind(captured) == KIND_PAWN) {
            reset = m_bNoCaptureOfMovedPiece;
        } else {
            const int tf = SquareFile(x.m_nTo), tr = SquareRank(x.m_nTo);
            if ((M.PromotionKind() == 0 || !CanWhitePawnCaptureOn(q, tf, tr)) &&
                (!IsEdgeSquare(x.m_nTo) || q.m_Squares[x.m_nFrom] != BK || !RateBlackKingStepToEdge(q, tf, tr)))
                m_Record.m_bMaterialAtRisk = 1;
            reset = false;
        }
        // 2b. The refutation leads to a position the root pass marked.
        if (N == n + 2 && m_pProblem && !m_pProblem->m_mCandidateProbes.empty()) {
            TChessboard* copy = CopyToNextPly(q);
            TMove played = x;
            if (MakeBlackMove(*copy, &played, 0) != MOVE_REFUSED) {
                TSquares64 squares;
                std::memcpy(squares.data(), copy->m_Squares, 64);
                auto it = m_pProblem->m_mCandidateProbes.lower_bound({squares, 0});
                if (it != m_pProblem->m_mCandidateProbes.end() && it->first == squares)
                    r = PROBE_MARKED_POSITION;
            }
        }
        // 2c. The blocked-figure verdict.
        if (IsCapture()) {
            m_Record.m_nBlockedFigureVerdict = 0;
        } else {
            TChessboard* copy = CopyToNextPly(q);
            TMove played = x;
            const uint8_t made = MakeBlackMove(*copy, &played, 0);
            m_Record.m_nBlockedFigureVerdict =
                made == MOVE_REFUSED ? 0 : made != MOVE_MADE ? 1 : (CheckBlockedFiguresAfterWhiteReply(*copy) ? 1 : 0);
        }
    } else if (r == 2 && m_bShallow) {
        // 3. Two refutations of a shallow probe: once more at full depth.
        const TMove move = m_Record.m_Move;
        const uint8_t nodeFlag = m_Record.m_nNodeFlag;
        const int8_t watch = m_Record.m_nPawnWatchSquare;
        const int16_t word = m_Record.m_nCallerWord;
        InitRootMoveRecord(m_Record, move);
        m_Record.m_nNodeFlag = nodeFlag;
        m_Record.m_nPawnWatchSquare = watch;
        m_Record.m_nCallerWord = word;
        return ProbeOf(RepeatMember(m_Member), P, m_Record, false, m_bCountOfficers,
                       IsEntry(m_Member) ? false : m_bReserved, m_bInCheck);
    } else if (r == 2) {
        // 4. Two refutations against a crowded black king.
        if ((P.m_wStateFlags & STATE_FRESH) && !(P.m_wClassFlags & 0x2) && P.MenCount() + 2 >= 12) {
            int crowd = 0;
            const int kf = q.m_nBlackKingFile, kr = q.m_nBlackKingRank;
            for (int f = kf - 1; f <= kf + 1; ++f)
                for (int rk = kr - 1; rk <= kr + 1; ++rk)
                    if (IsOnBoard(f, rk) && (f != kf || rk != kr) && IsBlackPiece(q.m_Squares[MakeSquare(f, rk)]))
                        ++crowd;
            if (crowd >= 2) {
                const TMove first = L[m_Refutations[0]], second = L[m_Refutations[1]];
                const bool firstTakes = IsWhiteOfficer(q.m_Squares[first.m_nTo]);
                const bool secondTakes = IsWhiteOfficer(q.m_Squares[second.m_nTo]);
                if (firstTakes || secondTakes) {
                    const int usable = P.WhitePieceCount() - CountTrappedWhitePieces(P) -
                                       (IsProtectedBlackPawnBlockaded(P) ? 1 : 0);
                    if (usable <= 2)
                        for (const TMove* y : {&first, &second}) {
                            if (!IsWhiteOfficer(q.m_Squares[y->m_nTo]))
                                continue;
                            TChessboard* copy = CopyToNextPly(q);
                            TMove played = *y;
                            if (MakeBlackMove(*copy, &played, 0) == MOVE_REFUSED ||
                                !PruneProbeWithWhiteCandidates(*copy, n < 30 ? 6 : 8))
                                continue;
                            if (n == N && m_pProblem)
                                RecordCandidateProbe(*m_pProblem, *copy, n < 30 ? 11 : 15);
                            const bool wasTwo = r == 2;
                            --r;
                            if (wasTwo && SameMove(m_Record.m_Refutation, *y))
                                m_Record.m_Refutation = y == &first ? second : first;
                            --m_Record.m_nRefutationsTakingOfficer;
                            const uint8_t moved = q.m_Squares[y->m_nFrom];
                            if (IsBlackPawn(moved)) {
                                --m_Record.m_nPawnRefutations;
                                if ((P.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK) &&
                                    DoesBlockedFigureAttackSquare(P, y->m_nFrom))
                                    --m_Record.m_nBlockedFigurePawnRefutations;
                            } else if (moved == BK) {
                                --m_Record.m_nKingRefutations;
                                if (IsEdgeSquare(y->m_nTo) && !IsCorner(y->m_nFrom))
                                    --m_Record.m_nKingRefutationsToEdge;
                            }
                        }
                } else if (first.m_nFrom == q.BlackKingSquare() && second.m_nFrom == q.BlackKingSquare() &&
                           !(P.m_nHeuristics & SH_DONTLETFIGUREUNBLOCK)) {
                    const int b1 = FindBlockedBlackFiguresAfterBlackMove(q, first);
                    const int b2 = FindBlockedBlackFiguresAfterBlackMove(q, second);
                    if (b1 || b2) {
                        const TMove& walk = b2 >= b1 ? first : second;
                        const TMove& other = b2 >= b1 ? second : first;
                        TChessboard* copy = CopyToNextPly(q);
                        TMove played = walk;
                        if (MakeBlackMove(*copy, &played, 0) != MOVE_REFUSED &&
                            SearchWhiteCandidateReplies(*copy, other.m_nTo))
                            m_Record.m_bKingWalkRefutes = true;
                    }
                }
            }
        }
        reset = m_bNoCaptureOfMovedPiece;
    } else {
        // 5. Three or more.
        reset = m_bNoCaptureOfMovedPiece;
    }
    // 6. Risk reset.
    resetRisk();
    // 7. The root's blockade analysis.
    if (r >= 1 && d == RootDeepMode && !m_Record.m_bMaterialAtRisk && q.m_nBlackKingChecker < 0 &&
        !CanBlackTakeOnSquareWithoutMateInOne(q, SquareFile(M.m_nTo), SquareRank(M.m_nTo)) &&
        !HasWhiteMateInOneAfterBlackPass(q)) {
        TMove legal[MAX_MOVES];
        std::memcpy(legal, L, sizeof(TMove) * k);
        const int m = FilterLegalBlackMoves(q, legal, k);
        const int king = q.BlackKingSquare();
        bool stopped = false, hasCase = false;
        for (int i = 0; i < m && !stopped; ++i) {
            const TMove y = legal[i];
            const uint8_t moved = q.m_Squares[y.m_nFrom];
            if (IsBlackPawn(moved) && (KingDistance(y.m_nFrom, king) <= 1 || KingDistance(y.m_nTo, king) <= 1)) {
                TChessboard* copy = CopyToNextPly(q);
                TMove played = y;
                const uint8_t made = MakeBlackMove(*copy, &played, 0);
                if (made == MOVE_REFUSED)
                    continue;
                stopped = made != MOVE_MADE || !HasWhiteMateInOne(*copy);
            } else if (moved == BK || !IsBlackFigureBlocked(q, y.m_nFrom, true, true)) {
                hasCase = true;
            }
        }
        if (!stopped && hasCase) {
            m_Record.m_bRootAnalysisDone = true;
            for (int i = 0; i < m_RootPawns.m_nCount; ++i) {
                const int s = m_RootPawns.m_Members[i] + 8;
                if (s < 64 && IsBlackPawn(q.m_Squares[s]))
                    m_RootPawns.Add(static_cast<uint8_t>(s));
            }
            m_Record.m_RootPawnSquares = m_RootPawns;
        }
    }
    // 8.
    return static_cast<int16_t>(r);
}

}  // namespace

TCandidateProbeInfo& InitRootMoveRecord(TCandidateProbeInfo& record, const TMove& move)
{
    record = TCandidateProbeInfo{move, 0, nullptr, 0, 0};
    record.m_RootPawnSquares.Clear();
    return record;
}

int16_t ProbeWhiteCandidate(TCandidateProbeMember member, TChessboard& position, TCandidateProbeInfo& record,
                            bool shallow, bool countOfficers, bool reserved, bool inCheck)
{
    return ProbeOf(member, position, record, shallow, countOfficers, reserved, inCheck);
}
