// Many search threads on one register: finds, inserts, doubtful inserts,
// removals and purges at once. Built to run under ThreadSanitizer too.
#include <atomic>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <vector>

#include "register_test_util.h"

namespace {

using namespace registertest;

TEST(RegisterConcurrencyTest, CountsEqualARecountAfterSixteenThreads)
{
    InstallFakeProblemHooks();
    TFakeProblem problem;
    TAggregatedTemporaryChessboardRegister reg;
    problem.m_pRegister = &reg;
    reg.m_pProblem = AsProblem(problem);
    SetRegisterDepth(reg, 256, true);
    reg.m_nCapacity = 6000;  // small, so that inserts purge now and then
    AddSubRegisterReference(reg, 3, 4);

    std::vector<TChessboard> positions;
    for (uint32_t i = 0; i < 4000; ++i)
        positions.push_back(Position(i + 77));

    constexpr int THREADS = 16;
#if defined(__SANITIZE_THREAD__)
    constexpr int OPS = 4000;
#else
    constexpr int OPS = 40000;
#endif
    std::atomic<int> answersSeen{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 rng(1234 + t);
            int seen = 0;
            for (int op = 0; op < OPS; ++op) {
                const TChessboard& p = positions[rng() % positions.size()];
                uint16_t n = static_cast<uint16_t>(1 + 2 * (rng() % 8));
                uint32_t heuristics = 1 + rng() % 3;
                switch (rng() % 10) {
                case 0: case 1: case 2:
                    seen += reg.Find(n, p, heuristics, heuristics + 1) != 254;
                    break;
                case 3: case 4:
                    TryInsertIntoTemporaryRegister(reg, n, p, (rng() & 1) != 0);
                    break;
                case 5: case 6:
                    reg.Insert(n, p, heuristics, heuristics + 1);
                    break;
                case 7:
                    seen += FindInAggregatedRegisterEx(reg, n, n, p, heuristics, heuristics + 1) != 255;
                    break;
                case 8:
                    if (op % 50 == 0)
                        reg.RemoveNMovers(static_cast<uint16_t>(3 + 2 * (rng() % 4)));
                    break;
                default:
                    if (op % 100 == 0)
                        EmptySomeDataWhenRegisterFull(reg, (rng() & 1) != 0);
                    else if (op % 100 == 1)
                        reg.RemoveDoubtful(3, 4);
                    break;
                }
            }
            answersSeen += seen;
        });
    }
    for (std::thread& t : threads)
        t.join();

    EXPECT_EQ(static_cast<uint64_t>(reg.MainCount()), reg.m_Items.CountItems());
    uint64_t subItems = 0;
    for (auto& [key, sub] : reg.m_SubRegisters) {
        EXPECT_EQ(static_cast<uint64_t>(sub->GetCount()), sub->m_Items.CountItems());
        subItems += sub->m_Items.CountItems();
    }
    EXPECT_EQ(static_cast<uint64_t>(reg.GetSubRegistersCount()), subItems);
    EXPECT_GT(answersSeen.load(), 0);
}

}  // namespace
