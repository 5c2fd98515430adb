// Inserts and finds per second in a temporary register, on one thread and
// on sixteen threads sharing the register.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "registers/temporary/temporary_register.h"

namespace {

std::vector<TChessboard> MakePositions(size_t count)
{
    static const uint8_t pieces[] = {WQ, BQ, WR, BR, WB, BB, WN, BN, WP, BP};
    std::vector<TChessboard> positions(count);
    uint32_t x = 2463534242u;
    for (size_t i = 0; i < count; ++i) {
        TChessboard& p = positions[i];
        std::memset(&p, 0, sizeof(p));
        for (int k = 0; k < 8; ++k) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            p.m_Squares[x % 64] = pieces[(x >> 8) % 10];
        }
        p.m_Squares[i % 64] = WK;
        p.m_Squares[(i / 64) % 64] = BK;
        p.m_nPass = 1;
    }
    return positions;
}

void Run(int threads, const std::vector<TChessboard>& positions)
{
    TAggregatedTemporaryChessboardRegister reg;
    reg.m_nCapacity = 0x7FFFFFFF;  // measure the table, not the purge
    SetRegisterDepth(reg, 0x80000, true);
    size_t perThread = positions.size() / static_cast<size_t>(threads);

    auto timed = [&](auto body) {
        auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back(body, t);
        for (auto& th : pool)
            th.join();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double insertSeconds = timed([&](int t) {
        for (size_t i = t * perThread; i < (t + 1) * perThread; ++i)
            InsertIntoTemporaryRegister(reg, static_cast<uint16_t>(5 + 2 * (i % 4)), positions[i], (i & 1) != 0);
    });
    std::atomic<size_t> hits{0};
    double findSeconds = timed([&](int t) {
        size_t local = 0;
        for (size_t i = t * perThread; i < (t + 1) * perThread; ++i)
            local += reg.Find(7, positions[(i * 7) % positions.size()], 0, 0) != 254;
        hits += local;
    });
    size_t operations = perThread * static_cast<size_t>(threads);
    std::printf("%2d thread(s): %12.0f inserts/s  %12.0f finds/s  (%zu items, %zu answers)\n", threads,
                operations / insertSeconds, operations / findSeconds, static_cast<size_t>(reg.GetCount()),
                hits.load());
}

}  // namespace

int main()
{
    std::vector<TChessboard> positions = MakePositions(4000000);
    Run(1, positions);
    Run(16, positions);
    return 0;
}
