// Calls per second of the attacker list and the first-attacker finders over
// every square of the perft positions.
// Usage: attack_lists_bench [perft.tsv] [seconds per measurement]
// (default: tests/data/perft.tsv)
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "board/attack_lists.h"
#include "board/perft.h"
#include "tests/support/test_data.h"

namespace {

using TClock = std::chrono::steady_clock;

template <typename TCall>
void Measure(const char* name, const std::vector<TChessboard*>& positions, double seconds, TCall call)
{
    uint64_t calls = 0, sink = 0;
    const auto start = TClock::now();
    double elapsed = 0;
    do {
        for (const TChessboard* p : positions)
            for (int sq = 0; sq < 64; ++sq)
                sink += call(*p, sq & 7, sq >> 3);
        calls += 64 * positions.size();
        elapsed = std::chrono::duration<double>(TClock::now() - start).count();
    } while (elapsed < seconds);
    std::printf("%-44s %12.0f calls/s  (%llu)\n", name, calls / elapsed, static_cast<unsigned long long>(sink & 1));
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : test_data::Path("perft.tsv");
    const double seconds = argc > 2 ? std::stod(argv[2]) : 1.0;
    const std::vector<std::string> fens = test_data::PerftFens(path);
    if (fens.empty()) {
        std::fprintf(stderr, "No positions read from %s\n", path.c_str());
        return 1;
    }
    std::vector<TRootPosition*> roots;
    std::vector<TChessboard*> positions;
    for (const std::string& fen : fens) {
        auto* root = new TRootPosition(fen, 2);
        roots.push_back(root);
        positions.push_back(&root->Board());
    }
    std::printf("%zu positions, 64 targets each\n", positions.size());
    uint8_t buffer[MAX_ATTACKERS];
    Measure("ListWhiteAttackersOfSquare", positions, seconds,
            [&](const TChessboard& p, int f, int r) { return ListWhiteAttackersOfSquare(p, f, r, buffer); });
    Measure("ListBlackAttackersOfSquare", positions, seconds,
            [&](const TChessboard& p, int f, int r) { return ListBlackAttackersOfSquare(p, f, r, buffer); });
    Measure("FindWhiteAttacker", positions, seconds,
            [&](const TChessboard& p, int f, int r) { return FindWhiteAttacker(p, f, r, buffer); });
    Measure("FindUnpinnedWhiteAttackerExceptKing", positions, seconds,
            [&](const TChessboard& p, int f, int r) { return FindUnpinnedWhiteAttackerExceptKing(p, f, r, buffer); });
    Measure("FindBlackAttacker", positions, seconds,
            [&](const TChessboard& p, int f, int r) { return FindBlackAttacker(p, f, r, buffer); });
    Measure("FindUnpinnedBlackAttackerExceptKing", positions, seconds,
            [&](const TChessboard& p, int f, int r) { return FindUnpinnedBlackAttackerExceptKing(p, f, r, buffer); });
    for (TRootPosition* root : roots)
        delete root;
    return 0;
}
