#include "engine/forced_mate/rook_square_chains.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "engine/predicates/hemmed_pieces.h"
#include "engine/predicates/relocation.h"
#include "engine/predicates/sea_snake_candidates.h"

namespace {

// The cheapest unflagged direct attacker not in the excluded set.
int CheapestUnflagged(const TChessboard& p, const uint8_t* list, int n, const TSmallByteSet& excluded)
{
    int best = -1;
    for (int i = 0; i < n; ++i) {
        if (list[i] & (ATTACKER_PINNED | ATTACKER_BATTERY))
            continue;
        const int s = list[i] & ATTACKER_SQUARE_MASK;
        if (excluded.Contains(static_cast<uint8_t>(s)))
            continue;
        if (best < 0 || PieceValueTable[PieceKind(p.m_Squares[s])] < PieceValueTable[PieceKind(p.m_Squares[best])])
            best = s;
    }
    return best;
}

bool NoMateAfterMove(TChessboard& p, int file, int rank, int file0, int rank0)
{
    return !IsMateAfterPieceRelocation(p, file0, rank0, file, rank);
}

}  // namespace

bool IsSquareSafeForBlackPiece(TChessboard& p, int file, int rank, int file0, int rank0, const TSmallByteSet& excluded)
{
    uint8_t white[MAX_ATTACKERS];
    const int n = ListWhiteAttackersExceptKing(p, file, rank, white);
    const int guard = n ? CheapestUnflagged(p, white, n, excluded) : -1;
    if (guard >= 0) {
        // A white pawn guard wins the square unless it guards alone next
        // to the black king; any guard wins it when Black does not defend.
        if (p.m_Squares[guard] == WP &&
            (n > 1 || KingDistance(MakeSquare(file, rank), p.BlackKingSquare()) > 1))
            return false;
        uint8_t black[MAX_ATTACKERS];
        const int b = ListBlackAttackersOfSquare(p, file, rank, black);
        if (b == 0 || (b == 1 && (black[0] & ATTACKER_SQUARE_MASK) == MakeSquare(file0, rank0)))
            return false;
    }
    return NoMateAfterMove(p, file, rank, file0, rank0);
}

bool TestLineSquareForBlackPiece(TChessboard& p, int file, int rank, int file0, int rank0, uint8_t* single,
                                 TSmallByteSet& guards)
{
    uint8_t white[MAX_ATTACKERS];
    const int n = ListWhiteAttackersExceptKing(p, file, rank, white);
    const int origin = MakeSquare(file0, rank0);
    const uint8_t guard = n ? FindBlockingSquareInList(p, n, white, origin) : NoSquare;
    if (guard != NoSquare) {
        if (p.m_Squares[guard] == WP) {
            guards.Add(guard);
            *single = 0;
            return false;
        }
        uint8_t black[MAX_ATTACKERS];
        const int b = ListBlackAttackersOfSquare(p, file, rank, black);
        *single = n == 1 ? 1 : 0;
        if (b == 0) {
            guards.Add(guard);
            return false;
        }
        if (b == 1 && (black[0] & ATTACKER_SQUARE_MASK) == origin)
            return false;
    }
    return NoMateAfterMove(p, file, rank, file0, rank0);
}

bool HasFreeLineFromSquare(TChessboard& p, int file, int rank, int file0, int rank0, TSmallByteSet& guards)
{
    const TSmallByteSet kept = guards;
    const int origin = MakeSquare(file0, rank0);
    static const int rays[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    uint8_t single = 0;
    for (const auto& ray : rays)
        for (int f = file + ray[0], r = rank + ray[1]; IsOnBoard(f, r); f += ray[0], r += ray[1]) {
            const int q = MakeSquare(f, r);
            const uint8_t code = p.m_Squares[q];
            if (IsBlackPiece(code))
                break;
            if (IsWhiteRookOrQueen(code)) {
                guards = kept;
                return true;
            }
            if (code == 0 && KingDistance(q, origin) <= 1)
                continue;
            if (TestLineSquareForBlackPiece(p, f, r, file0, rank0, &single, guards)) {
                guards = kept;
                return true;
            }
            if (code)
                break;
        }
    return false;
}

bool AppendSquareToChain(TChessboard& p, int file, int rank, TSmallByteSet& chain, const TSmallByteSet& excluded,
                         TSmallByteSet& guards, const TSquareSet& blackPieces)
{
    chain.Add(static_cast<uint8_t>(MakeSquare(file, rank)));
    if (HasFreeLineFromSquare(p, file, rank, file, rank, guards))
        return false;
    static const int steps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const auto& step : steps) {
        const int f = file + step[0], r = rank + step[1];
        if (!IsOnBoard(f, r))
            continue;
        const uint8_t code = p.m_Squares[MakeSquare(f, r)];
        if (IsWhitePiece(code)) {
            if (HasSeveralFreeBlackGuards(p, f, r, excluded, guards, blackPieces))
                return false;
            continue;
        }
        if (IsBlackPiece(code) || !IsSquareSafeForBlackPiece(p, f, r, file, rank, excluded))
            continue;
        chain.Add(static_cast<uint8_t>(MakeSquare(f, r)));
        if (HasFreeLineFromSquare(p, f, r, file, rank, guards))
            return false;
    }
    return true;
}

bool ScanSquareChains(TChessboard& p, int file, int rank, TSmallByteSet& chain, const TSmallByteSet& excluded)
{
    const int c = IsSquareSafeForBlackPiece(p, file, rank, file, rank, excluded) ? 1 : 0;
    uint8_t queue[64];
    int size = 0;
    queue[size++] = static_cast<uint8_t>(MakeSquare(file, rank));
    bool fileScanned[8] = {}, rankScanned[8] = {};
    TSmallByteSet filesFound, ranksFound;
    filesFound.Clear();
    ranksFound.Clear();
    for (int at = 0; at < size; ++at) {
        const int x = queue[at];
        for (int axis = 0; axis < 2; ++axis) {
            // 0: down and up the file; 1: left and right along the rank.
            bool* scanned = axis == 0 ? fileScanned : rankScanned;
            const int line = axis == 0 ? SquareFile(x) : SquareRank(x);
            if (scanned[line])
                continue;
            scanned[line] = true;
            TSmallByteSet& found = axis == 0 ? filesFound : ranksFound;
            int finds = 0;
            for (int dir : {-1, 1}) {
                const int df = axis == 0 ? 0 : dir, dr = axis == 0 ? dir : 0;
                for (int f = SquareFile(x) + df, r = SquareRank(x) + dr; IsOnBoard(f, r); f += df, r += dr) {
                    const int y = MakeSquare(f, r);
                    const uint8_t code = p.m_Squares[y];
                    if (IsBlackPiece(code))
                        break;
                    if (IsSquareSafeForBlackPiece(p, f, r, file, rank, excluded)) {
                        chain.Add(static_cast<uint8_t>(y));
                        bool queued = false;
                        for (int k = 0; k < size && !queued; ++k)
                            queued = queue[k] == y;
                        if (!queued && size < 64)
                            queue[size++] = static_cast<uint8_t>(y);
                        found.Add(static_cast<uint8_t>(axis == 0 ? f : r));
                        if (found.m_nCount >= 2 || c + ++finds > 2)
                            return false;
                    }
                    if (code)
                        break;
                }
            }
        }
    }
    return true;
}

int TestBlackRookShuttle(TChessboard& p, int file, int rank, TSmallByteSet& list, const TSmallByteSet& guards,
                         TSmallByteSet& answers, const TSquareSet& tied)
{
    list.Add(static_cast<uint8_t>(MakeSquare(file, rank)));
    int answer = 1;
    static const int sides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& side : sides) {
        const int f = file + side[0], r = rank + side[1];
        if (!IsOnBoard(f, r) || IsBlackPiece(p.m_Squares[MakeSquare(f, r)]))
            continue;
        if (AppendSquareToChain(p, file, rank, list, guards, answers, tied))
            continue;
        if (!ScanSquareChains(p, file, rank, list, guards))
            return 0;
        answer = 2;
    }
    return answer;
}
