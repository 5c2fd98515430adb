// The generator's data against chess truth: brute force on sampled
// positions, the published longest mates, the move rules against the
// board's perft-verified legal moves; resumption, the check, loading and
// sharing of registers.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "board/fen_placement.h"
#include "board/perft.h"
#include "board/validation.h"
#include "registers/global/endgame_moves.h"
#include "storage/lz4_codec.h"
#include "registers/global/generator.h"
#include "registers/global/packed_versions.h"
#include "registers/global/position_type.h"
#include "registers/global/precalc_files.h"
#include "registers/global/register_tools.h"
#include "registers/global/register_cache.h"
#include "platform/file_utils.h"
#include "platform/text_utils.h"
#include "platform/ui/message.h"
#include "../support/board_text.h"
#include "../support/brute_force.h"
#include "../support/solve_support.h"

namespace {

namespace fs = std::filesystem;

std::string FenOf(const uint8_t sq[64], bool white)
{
    char letters[64] = {};
    for (int s = 0; s < 64; ++s) {
        if (!sq[s])
            continue;
        static const char* const Kinds = "?kp?b???r???q???n";
        char c = Kinds[PieceKind(sq[s])];
        letters[s] = IsWhitePiece(sq[s]) ? static_cast<char>(std::toupper(c)) : c;
    }
    return board_text::PlacementOfLetters(letters) + (white ? " w - - 0 1" : " b - - 0 1");
}

// A folder of its own for the data of one test suite; the cache forgets
// what it held before.
class DataFolder {
public:
    explicit DataFolder(const std::string& name)
        : m_Path(fs::temp_directory_path() / ("brenmoor-" + name + "-" + std::to_string(::getpid())))
    {
        fs::remove_all(m_Path);
        fs::create_directories(m_Path);
        SetPrecalcBaseDirectory(ToWide(m_Path.string()));
        GlobalRegisterCache().UnloadGlobalRegisterFiles(false);
    }
    ~DataFolder()
    {
        GlobalRegisterCache().UnloadGlobalRegisterFiles(false);
        SetPrecalcBaseDirectory(L"");
        fs::remove_all(m_Path);
    }
    const fs::path& Path() const { return m_Path; }

private:
    fs::path m_Path;
};

uint8_t Generate(const std::string& type, int threads = 4, int stopAfter = 0)
{
    TGlobalRegister reg(TypeKeyFromString(type));
    TGeneratorSettings settings;
    settings.m_nThreads = threads;
    settings.m_nStopAfterLevel = stopAfter;
    std::string error;
    const uint8_t r = GeneratePrecalculatedData(reg, settings, error);
    EXPECT_TRUE(r != GENERATION_FAILED) << type << ": " << error;
    return r;
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::path PlainFile(const std::string& type)
{
    return fs::path(NativePath(GetPrecalcFileNameOfType(type, PRECALC_PLAIN)));
}

// The three-man sets, generated once for the suite.
class ThreeMen : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pFolder = new DataFolder("three-men");
        for (const char* type : {"Q", "R"})
            ASSERT_EQ(Generate(type), GENERATION_DONE);
    }
    static void TearDownTestSuite()
    {
        delete s_pFolder;
        s_pFolder = nullptr;
    }
    static DataFolder* s_pFolder;
};
DataFolder* ThreeMen::s_pFolder = nullptr;

TEST_F(ThreeMen, LongestMatesArePublishedValues)
{
    EXPECT_EQ(GetMaxValueOfSubtype("Q"), 10);
    EXPECT_EQ(GetMaxValueOfSubtype("R"), 16);
}

// The longest mates of a type, from memory, disk and packed storage, and
// their ".idx" cache.
TEST_F(ThreeMen, LongestMatesAndTheirCache)
{
    const uint64_t key = TypeKeyFromString("Q");
    TGlobalRegisterPtr reg = GlobalRegisterCache().GetGlobalRegisterForKey(key);
    ASSERT_TRUE(reg);
    std::set<uint64_t> indexes;
    EXPECT_EQ(CollectMaxMateIndexes(*reg, indexes, 1000, false), 10);
    ASSERT_FALSE(indexes.empty());
    for (uint64_t i : indexes)
        EXPECT_EQ(reg->ValueAtIndex(i), 19u);
    std::set<uint64_t> two;
    CollectMaxMateIndexes(*reg, two, 2, false);
    EXPECT_EQ(two, (std::set<uint64_t>{*indexes.begin(), *std::next(indexes.begin())}));

    TGlobalRegister packed(key);
    ASSERT_TRUE(WritePackedLzwCopy(packed));
    ASSERT_TRUE(LoadPackedIntoLzwBuffer(packed, GetPrecalcFileName(packed, PRECALC_PACKED_LZW, false, false), true));
    fs::create_directories(fs::path(NativePath(GetMaxMateIndexesPath(packed))).parent_path());
    std::set<uint64_t> fromPacked, fromCache;
    EXPECT_EQ(CollectMaxMateIndexes(packed, fromPacked, 1000, true), 10);
    EXPECT_EQ(fromPacked, indexes);
    EXPECT_EQ(LoadMaxMateIndexes(packed, fromCache), 10);
    EXPECT_EQ(fromCache, indexes);
    // A cache file shorter than its first field counts as missing.
    std::ofstream(NativePath(GetMaxMateIndexesPath(packed)), std::ios::binary | std::ios::trunc) << "abc";
    fromCache.clear();
    EXPECT_EQ(LoadMaxMateIndexes(packed, fromCache), -1);
    fs::remove(NativePath(GetMaxMateIndexesPath(packed)));
}

// The run-length copy of a type's data, written as one LZ4e block.
TEST_F(ThreeMen, RunLengthCopy)
{
    TGlobalRegisterPtr reg = GlobalRegisterCache().GetGlobalRegisterForKey(TypeKeyFromString("Q"));
    ASSERT_TRUE(reg && reg->m_pData);
    const std::wstring plain = GetPrecalcFileName(*reg, PRECALC_PLAIN, false, false);
    ASSERT_TRUE(PackSimpleRandomAccess(*reg, plain));
    const std::string packed = ReadBytes(NativePath(plain) + ".packed.lz4");
    uint8_t* raw = nullptr;
    uint64_t size = 0;
    ASSERT_TRUE(DecodeLz4Block(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(), raw, size));
    std::vector<uint8_t> image;
    ASSERT_TRUE(BuildRunLengthImage(reg->m_pData.get(), reg->PositionTypeDataSize(), image));
    EXPECT_EQ(std::vector<uint8_t>(raw, raw + size), image);
    std::free(raw);
    fs::remove(NativePath(plain) + ".packed.lz4");
}

// Stored values of sampled positions against the plain exhaustive search:
// a mate in n is found within 2n - 1 plies and not within 2n - 3; a stored
// "no mate" is no mate within five plies.
TEST_F(ThreeMen, SampledValuesMatchBruteForce)
{
    std::mt19937_64 rng(3);
    for (const char* type : {"Q", "R"}) {
        TGlobalRegisterPtr reg = GlobalRegisterCache().GetGlobalRegisterForKey(TypeKeyFromString(type));
        ASSERT_TRUE(reg);
        int checked = 0;
        for (int trial = 0; trial < 20000 && checked < 40; ++trial) {
            uint8_t sq[64];
            const uint64_t index = rng() % reg->PositionTypeDataSize();
            if (!reg->SquaresOfIndex(index, sq) || IsEndgameKingInCheck(sq, false))
                continue;
            const uint16_t v = reg->ValueAtIndex(index);
            if (v > 5)
                continue;
            const std::string fen = FenOf(sq, true);
            SCOPED_TRACE(fen);
            TRootPosition root(fen, 7);
            if (v == 0) {
                EXPECT_FALSE(brute::WhiteMatesWithin(root.Board(), 5));
            } else {
                EXPECT_TRUE(brute::WhiteMatesWithin(root.Board(), v));
                if (v > 1) {
                    TRootPosition again(fen, 7);
                    EXPECT_FALSE(brute::WhiteMatesWithin(again.Board(), v - 2));
                }
            }
            ++checked;
        }
        EXPECT_EQ(checked, 40);
    }
}

TEST_F(ThreeMen, CheckFindsNoFaultAndExactlyTheFlippedValue)
{
    TPrecalcCheckResult result;
    std::string error;
    ASSERT_TRUE(CheckPrecalculatedData("Q", 4, result, error)) << error;
    EXPECT_EQ(result.m_nFaults, 0u);
    EXPECT_EQ(result.m_nChecked, 40959u);
    // Progress comes in steps of the given count, the share done rising.
    TPrecalcCheckSettings reporting;
    reporting.m_nThreads = 4;
    reporting.m_nProgressEvery = 10000;
    std::vector<double> shares;
    reporting.m_Progress = [&](double done, const TPrecalcCheckResult& sofar) {
        shares.push_back(done);
        EXPECT_EQ(sofar.m_nFaults, 0u);
    };
    ASSERT_TRUE(CheckPrecalculatedData("Q", reporting, result, error)) << error;
    EXPECT_EQ(shares.size(), 4u);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_LE(shares.back(), 1.0);
    // More threads asked for than there are worker slots: the pool keeps
    // its 64 workers, each with its own slot.
    ASSERT_TRUE(CheckPrecalculatedData("Q", 200, result, error)) << error;
    EXPECT_EQ(result.m_nFaults, 0u);
    EXPECT_EQ(result.m_nChecked, 40959u);

    // A longest mate said to be one move shorter: the position itself is
    // wrong, and nothing before it leads there (it is a longest mate).
    TGlobalRegisterPtr reg = GlobalRegisterCache().GetGlobalRegisterForKey(TypeKeyFromString("Q"));
    uint64_t victim = 0;
    for (uint64_t i = 1; i < reg->PositionTypeDataSize() && !victim; ++i)
        if (reg->ValueAtIndex(i) == 19)
            victim = i;
    ASSERT_NE(victim, 0u);
    const fs::path plain = PlainFile("Q");
    std::string bytes = ReadBytes(plain);
    bytes[victim] = 9;
    fs::remove(plain.string() + ".lz4");
    std::ofstream(plain, std::ios::binary | std::ios::trunc) << bytes;
    reg.reset();
    GlobalRegisterCache().DropGlobalRegisterOfType(TypeKeyFromString("Q"));
    ASSERT_TRUE(CheckPrecalculatedData("Q", 4, result, error)) << error;
    EXPECT_EQ(result.m_nFaults, 1u);
    ASSERT_FALSE(result.m_FaultIndexes.empty());
    EXPECT_EQ(result.m_FaultIndexes[0], victim);
    // Mend the file again for the other tests.
    bytes[victim] = 10;
    std::ofstream(plain, std::ios::binary | std::ios::trunc) << bytes;
    GlobalRegisterCache().DropGlobalRegisterOfType(TypeKeyFromString("Q"));
}

// Faults go to the failure log; the fixable ones (a stored 0, a mate said
// longer than the successors give) are repaired in the plain file when
// allowed, a mate said shorter never is. Longest mates are changed, so that
// no other position's recomputation changes with them.
TEST_F(ThreeMen, FailureLogRepairsAndSecondPass)
{
    platform::ui::SetProgramLogSink([](const std::string&) {});
    TGlobalRegisterPtr reg = GlobalRegisterCache().GetGlobalRegisterForKey(TypeKeyFromString("R"));
    std::vector<uint64_t> longest;
    for (uint64_t i = 1; i < reg->PositionTypeDataSize() && longest.size() < 3; ++i)
        if (reg->ValueAtIndex(i) == 31)
            longest.push_back(i);
    ASSERT_EQ(longest.size(), 3u);
    reg.reset();
    const fs::path plain = PlainFile("R");
    const std::string whole = ReadBytes(plain), lz4 = ReadBytes(plain.string() + ".lz4");
    std::string bytes = whole;
    bytes[longest[0]] = 0;   // no mate: fixable
    bytes[longest[1]] = 18;  // too long: fixable
    bytes[longest[2]] = 15;   // too short: a fault, not fixable
    fs::remove(plain.string() + ".lz4");
    auto writePlain = [&](const std::string& b) { std::ofstream(plain, std::ios::binary | std::ios::trunc) << b; };
    const fs::path log = NativePath(PrecalcFailureLogName("R", false));
    const fs::path log2 = NativePath(PrecalcFailureLogName("R", true));
    fs::remove(log);
    fs::remove(log2);

    struct Case {
        const char* name;
        int fixChoice;
        bool partial;
        int headless;
        uint64_t faults, fixable, fixed;
    };
    const Case cases[] = {
        {"no repairs", 0, false, platform::ui::IDYES, 3, 2, 0},
        {"asked, answered no", -1, false, platform::ui::IDNO, 3, 2, 0},
        // Longest stored 16 (the 18 put back): the stored 0 recomputed as a
        // mate in 16 lies beyond the levels made so far.
        {"partial data", 0, true, platform::ui::IDYES, 1, 0, 0},
        {"repairs", 1, false, platform::ui::IDYES, 3, 2, 2},
    };
    TPrecalcCheckResult result;
    std::string error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(log);
        platform::ui::SetHeadlessAnswer(c.headless);
        TPrecalcCheckSettings settings;
        settings.m_nThreads = 4;
        settings.m_nFixChoice = c.fixChoice;
        settings.m_bPartial = c.partial;
        std::string image = bytes;
        if (c.partial)
            image[longest[1]] = 16;
        writePlain(image);
        ASSERT_TRUE(CheckPrecalculatedData("R", settings, result, error)) << error;
        EXPECT_EQ(result.m_nFaults, c.faults);
        EXPECT_EQ(result.m_nFixable, c.fixable);
        EXPECT_EQ(result.m_nFixed, c.fixed);
    }
    platform::ui::SetHeadlessAnswer(platform::ui::IDYES);
    // The log of the last run: one line a fault, "index,FEN,stored,recomputed".
    std::ifstream in(log);
    std::set<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.insert(line);
    ASSERT_EQ(lines.size(), 3u);
    uint8_t sq[64];
    TGlobalRegister q(TypeKeyFromString("R"));
    ASSERT_TRUE(q.SquaresOfIndex(longest[0], sq));
    EXPECT_TRUE(lines.count(std::to_string(longest[0]) + "," + FenOf(sq, true) + ",0,31")) << *lines.begin();
    ASSERT_TRUE(q.SquaresOfIndex(longest[2], sq));
    EXPECT_TRUE(lines.count(std::to_string(longest[2]) + "," + FenOf(sq, true) + ",29,31"));
    // The file holds the repairs, the too-short mate stays.
    const std::string mended = ReadBytes(plain);
    EXPECT_EQ(mended[longest[0]], 16);
    EXPECT_EQ(mended[longest[1]], 16);
    EXPECT_EQ(mended[longest[2]], 15);
    // The second pass looks at the logged indexes and the stored 0s only.
    TPrecalcCheckSettings second;
    second.m_nThreads = 4;
    second.m_bSecondPass = true;
    ASSERT_TRUE(CheckPrecalculatedData("R", second, result, error)) << error;
    EXPECT_EQ(result.m_nFaults, 1u);
    EXPECT_LT(result.m_nChecked, 40959u / 2);
    reg = GlobalRegisterCache().GetGlobalRegisterForKey(TypeKeyFromString("R"));
    uint64_t zeros = 0;
    for (uint64_t i = 1; i < reg->PositionTypeDataSize(); ++i)
        zeros += reg->ValueAtIndex(i) == 0;
    reg.reset();
    EXPECT_EQ(result.m_nChecked, zeros + 3);
    // Its own log must be merged by hand before another second pass.
    EXPECT_TRUE(fs::exists(log2));
    EXPECT_FALSE(CheckPrecalculatedData("R", second, result, error));
    fs::remove(log);
    fs::remove(log2);
    EXPECT_FALSE(CheckPrecalculatedData("R", second, result, error));  // no first-pass log
    writePlain(whole);
    std::ofstream(plain.string() + ".lz4", std::ios::binary | std::ios::trunc) << lz4;
    GlobalRegisterCache().DropGlobalRegisterOfType(TypeKeyFromString("R"));
    platform::ui::SetProgramLogSink(nullptr);
}

// A plain file of the wrong size is refused: no lookup may read past it.
TEST_F(ThreeMen, WrongSizedFileIsRefused)
{
    // Off the window's thread the warning goes to the program log.
    std::string logged;
    platform::ui::SetProgramLogSink([&](const std::string& line) { logged += line; });
    const fs::path plain = PlainFile("R");
    const std::string whole = ReadBytes(plain);
    const std::string lz4 = ReadBytes(plain.string() + ".lz4");
    fs::remove(plain.string() + ".lz4");
    for (size_t size : {whole.size() - 1, whole.size() / 2, whole.size() + 7}) {
        SCOPED_TRACE(size);
        std::string cut = whole;
        cut.resize(size, '\0');
        std::ofstream(plain, std::ios::binary | std::ios::trunc) << cut;
        GlobalRegisterCache().DropGlobalRegisterOfType(TypeKeyFromString("R"));
        EXPECT_FALSE(GlobalRegisterCache().GetGlobalRegisterForKey(TypeKeyFromString("R")));
    }
    std::ofstream(plain, std::ios::binary | std::ios::trunc) << whole;
    std::ofstream(plain.string() + ".lz4", std::ios::binary | std::ios::trunc) << lz4;
    GlobalRegisterCache().DropGlobalRegisterOfType(TypeKeyFromString("R"));
    platform::ui::SetProgramLogSink(nullptr);
    EXPECT_NE(logged.find("Data file size and/or its header seems improper"), std::string::npos);
}

// A plain file mended after its packed copy was made: the stale copy does
// not hide the mended value, and is made again from the plain file.
TEST_F(ThreeMen, StalePackedCopyIsMadeAgain)
{
    platform::ui::SetProgramLogSink([](const std::string&) {});
    const fs::path plain = PlainFile("R");
    const fs::path lz4 = plain.string() + ".lz4";
    const std::string whole = ReadBytes(plain), packed = ReadBytes(lz4);
    const uint64_t key = TypeKeyFromString("R");
    uint64_t index = 0;
    for (uint64_t i = 1; i < whole.size() && !index; ++i)
        if (whole[i] == 7)
            index = i;
    ASSERT_NE(index, 0u);
    std::string mended = whole;
    mended[index] = 8;
    std::ofstream(plain, std::ios::binary | std::ios::trunc) << mended;
    fs::last_write_time(lz4, fs::last_write_time(plain) - std::chrono::seconds(60));
    GlobalRegisterCache().DropGlobalRegisterOfType(key);
    TGlobalRegisterPtr reg = GlobalRegisterCache().GetGlobalRegisterForKey(key);
    ASSERT_TRUE(reg);
    EXPECT_EQ(reg->ValueAtIndex(index), 15);
    ASSERT_TRUE(fs::exists(lz4));
    EXPECT_GE(fs::last_write_time(lz4), fs::last_write_time(plain));
    EXPECT_NE(ReadBytes(lz4), packed);
    // Back to the generated data for the other tests.
    reg.reset();
    std::ofstream(plain, std::ios::binary | std::ios::trunc) << whole;
    std::ofstream(lz4, std::ios::binary | std::ios::trunc) << packed;
    GlobalRegisterCache().DropGlobalRegisterOfType(key);
    platform::ui::SetProgramLogSink(nullptr);
}

// The same values from memory (".lz4", plain, ".packed.lzw") and from disk
// (plain, ".packed.lzw"), from nine threads at once.
TEST_F(ThreeMen, StorageFormsReadTheSameValues)
{
    const uint64_t key = TypeKeyFromString("R");
    TGlobalRegisterPtr fromLz4 = GlobalRegisterCache().GetGlobalRegisterForKey(key);
    ASSERT_TRUE(fromLz4);
    TGlobalRegister plain(key), disk(key);
    const uint64_t budget = GetPrecalcMemoryBudget();
    // Plain file into memory: no ".lz4" copy in the way.
    const fs::path lz4Path = PlainFile("R").string() + ".lz4";
    const std::string lz4 = ReadBytes(lz4Path);
    fs::remove(lz4Path);
    ASSERT_TRUE(LoadGlobalRegisterData(plain, true));
    SetPrecalcMemoryBudget(0);  // nothing fits: disk mode
    ASSERT_TRUE(LoadGlobalRegisterData(disk, false));
    SetPrecalcMemoryBudget(budget);
    std::ofstream(lz4Path, std::ios::binary) << lz4;
    ASSERT_TRUE(disk.m_pDiskFile);
    ASSERT_TRUE(plain.m_pData);
    // The ".packed.lzw" copy, in memory and in disk mode.
    TGlobalRegister packedMemory(key), packedDisk(key);
    ASSERT_TRUE(WritePackedLzwCopy(packedMemory));
    const std::wstring lzw = GetPrecalcFileName(packedMemory, PRECALC_PACKED_LZW, false, false);
    ASSERT_TRUE(LoadPackedIntoLzwBuffer(packedMemory, lzw, false));
    ASSERT_TRUE(LoadPackedIntoLzwBuffer(packedDisk, lzw, true));
    EXPECT_FALSE(packedMemory.m_pPackedBuffer->IsDiskBased());
    EXPECT_TRUE(packedDisk.m_pPackedBuffer->IsDiskBased());
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 9; ++t)
        threads.emplace_back([&, t] {
            for (uint64_t i = static_cast<uint64_t>(t); i < fromLz4->PositionTypeDataSize(); i += 9 * 7) {
                const uint16_t v = fromLz4->ValueAtIndex(i);
                if (plain.ValueAtIndex(i) != v || disk.ValueAtIndex(i) != v || packedMemory.ValueAtIndex(i) != v ||
                    packedDisk.ValueAtIndex(i) != v)
                    ++mismatches;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(mismatches, 0);
}

// The alternate data folder ("PrecalcPath") with its men sub-folder holds
// the data as well as the program's own folder.
TEST_F(ThreeMen, AlternateFolderHoldsTheData)
{
    const uint64_t key = TypeKeyFromString("R");
    TGlobalRegister r(key);
    EXPECT_TRUE(GetPrecalcFileName(r, PRECALC_PLAIN, false, true).empty());  // no alternate folder
    TGlobalRegisterPtr own = GlobalRegisterCache().GetGlobalRegisterForKey(key);
    ASSERT_TRUE(own);
    const fs::path plain = PlainFile("R");
    const fs::path alternate = s_pFolder->Path() / "elsewhere";
    const fs::path moved = alternate / "3pieces-pawns" / plain.filename();
    fs::create_directories(moved.parent_path());
    const std::string whole = ReadBytes(plain);
    fs::remove(plain.string() + ".lz4");
    fs::remove(plain.string() + ".packed.lzw");
    fs::rename(plain, moved);
    GlobalRegisterCache().DropGlobalRegisterOfType(key);
    EXPECT_FALSE(GlobalRegisterCache().GetGlobalRegisterForKey(key));  // nothing in the own folder

    SetPrecalcAlternateDirectory(ToWide(alternate.string()) + L"/");
    EXPECT_EQ(fs::path(NativePath(GetPrecalcFileName(r, PRECALC_PLAIN, false, true))), moved);
    GlobalRegisterCache().DropGlobalRegisterOfType(key);
    TGlobalRegisterPtr there = GlobalRegisterCache().GetGlobalRegisterForKey(key);
    ASSERT_TRUE(there);
    for (uint64_t i = 1; i < own->PositionTypeDataSize(); i += 97)
        ASSERT_EQ(there->ValueAtIndex(i), own->ValueAtIndex(i)) << i;
    there.reset();
    // An ".lz4" copy there serves too.
    ASSERT_TRUE(WriteLz4eFile(reinterpret_cast<const uint8_t*>(whole.data()), whole.size(),
                              ToWide(moved.string() + ".lz4")));
    fs::remove(moved);
    GlobalRegisterCache().DropGlobalRegisterOfType(key);
    there = GlobalRegisterCache().GetGlobalRegisterForKey(key);
    ASSERT_TRUE(there);
    EXPECT_EQ(there->ValueAtIndex(12345), own->ValueAtIndex(12345));
    there.reset();
    SetPrecalcAlternateDirectory(L"");
    // Back to the own folder for the other tests.
    std::ofstream(plain, std::ios::binary) << whole;
    fs::remove_all(alternate);
    own.reset();
    GlobalRegisterCache().DropGlobalRegisterOfType(key);
    EXPECT_TRUE(GlobalRegisterCache().GetGlobalRegisterForKey(key));
}

// Data that still hold "no value" (255) are loaded with a warning: a
// generation that ran through leaves none.
TEST_F(ThreeMen, UnfinishedDataAreReported)
{
    std::string logged;
    platform::ui::SetProgramLogSink([&](const std::string& line) { logged += line + "\n"; });
    const uint64_t key = TypeKeyFromString("Q");
    const fs::path plain = PlainFile("Q");
    const std::string whole = ReadBytes(plain), lz4 = ReadBytes(plain.string() + ".lz4");
    fs::remove(plain.string() + ".lz4");
    std::string unfinished = whole;
    unfinished[777] = static_cast<char>(255);
    std::ofstream(plain, std::ios::binary | std::ios::trunc) << unfinished;
    GlobalRegisterCache().DropGlobalRegisterOfType(key);
    TGlobalRegisterPtr reg = GlobalRegisterCache().GetGlobalRegisterForKey(key, true);
    ASSERT_TRUE(reg);
    EXPECT_EQ(reg->ValueAtIndex(777), GLOBAL_VALUE_UNKNOWN);
    EXPECT_NE(logged.find("Dane dla pozycji typu Q wyglądają na nie do końca wygenerowane."), std::string::npos)
        << logged;
    reg.reset();
    std::ofstream(plain, std::ios::binary | std::ios::trunc) << whole;
    std::ofstream(plain.string() + ".lz4", std::ios::binary | std::ios::trunc) << lz4;
    GlobalRegisterCache().DropGlobalRegisterOfType(key);
    platform::ui::SetProgramLogSink(nullptr);
}

// After a load in disk mode the user is offered the packed versions, as far
// as "AskForGlobalRegisterRecompression" goes; the copies made read back the
// same values. (The offers look at the type's letters: a five-man register
// is too large for the suite, so a three-man register is given five-man
// letters.)
TEST_F(ThreeMen, OffersOfPackedVersions)
{
    const uint64_t key = TypeKeyFromString("R");
    const fs::path plain = PlainFile("R");
    fs::remove(plain.string() + ".packed.lzw");
    std::vector<std::wstring> asked;
    auto previous = platform::ui::SetMessageBoxBackend(
        [&](platform::ui::TWindowHandle, const std::wstring& text, const std::wstring&, unsigned flags) {
            if ((flags & 0xF) == platform::ui::MB_YESNO)
                asked.push_back(text);
            return (flags & 0xF) == platform::ui::MB_YESNO ? platform::ui::IDYES : platform::ui::IDOK;
        });
    const uint64_t budget = GetPrecalcMemoryBudget();
    struct Case {
        int offers;
        int level;
        std::string letters;
        size_t questions;
    } cases[] = {
        {0, 3, "RBN", 0},  // no offers wanted
        {3, 0, "RBN", 0},  // after a load into memory
        {3, 3, "R", 0},    // three men: nothing worth packing
        {1, 3, "RBN", 2},  // the run-length image and its saving ratio
        {2, 3, "RBBN", 1}, // the LZW copy (the image only for five men)
        {3, 3, "RBN", 4},  // the image with its ratio, the LZW copy, the LZ4e copy
    };
    const std::wstring target = ToWide((s_pFolder->Path() / "offered").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters + " " + std::to_string(c.offers) + " " + std::to_string(c.level));
        fs::remove(NativePath(target + L".packed.lzw"));
        fs::remove(NativePath(target + L".packed.lz4"));
        asked.clear();
        TGlobalRegister reg(key);
        SetPrecalcMemoryBudget(0);  // disk mode
        ASSERT_TRUE(LoadGlobalRegisterData(reg, false));
        SetPrecalcMemoryBudget(budget);
        ASSERT_TRUE(reg.m_pDiskFile);
        reg.m_sTypeString = c.letters;
        SetRecompressionOffers(c.offers);
        PreparePackedVersions(reg, target, c.level);
        EXPECT_EQ(asked.size(), c.questions);
        reg.m_sTypeString = "R";
        if (c.offers >= 2 && c.questions) {
            TGlobalRegister packed(key);
            ASSERT_TRUE(LoadPackedIntoLzwBuffer(packed, target + L".packed.lzw", false));
            for (uint64_t i = 1; i < reg.PositionTypeDataSize(); i += 101)
                ASSERT_EQ(packed.ValueAtIndex(i), reg.ValueAtIndex(i)) << i;
        }
        EXPECT_EQ(fs::exists(NativePath(target + L".packed.lz4")), c.offers != 2 && c.questions > 0);
    }
    SetRecompressionOffers(0);
    platform::ui::SetMessageBoxBackend(previous);
}

// The file check walks every material type of 3 to 7 men: the stage sizes
// of the walk, the types that need no data, and one run over the 3-man data.
TEST(RegisterTools, MaterialWalk)
{
    const int sizes[] = {4, 1, 26, 14, 100, 85, 295, 350, 736, 1140};
    int stage = 0;
    for (int k = 1; k <= 5; ++k)
        for (bool pawns : {false, true}) {
            std::string letters(static_cast<size_t>(k), 'Q');
            std::vector<std::string> seen;
            do
                if (!pawns || letters.find_first_of("Pp") != std::string::npos)
                    seen.push_back(letters);
            while (NextMaterialString(k, letters.data(), pawns));
            EXPECT_EQ(static_cast<int>(seen.size()), sizes[stage++]) << k << pawns;
            for (const std::string& t : seen)
                EXPECT_NE(TypeKeyFromString(t), 0u) << t;  // letters in key order
            if (k == 2 && pawns) {
                EXPECT_EQ(seen, (std::vector<std::string>{"QP", "Qp", "RP", "Rp", "BP", "Bp", "NP", "Np", "PP", "Pq",
                                                          "Pr", "Pb", "Pn", "Pp"}));
            }
        }
    for (const char* t : {"B", "N", "NN", "Nq", "Bp", "NNq", "Brp", "Bqq", "Nnp"})
        EXPECT_TRUE(NeedsNoPrecalculatedData(t)) << t;
    for (const char* t : {"Q", "R", "P", "BB", "BN", "Np", "NNN", "BNq", "Bqpp"})
        EXPECT_FALSE(NeedsNoPrecalculatedData(t)) << t;
}

TEST_F(ThreeMen, FileCheckVerifiesAndListsMissingTypes)
{
    std::vector<std::wstring> shown;
    auto previous = platform::ui::SetMessageBoxBackend(
        [&](platform::ui::TWindowHandle, const std::wstring& text, const std::wstring&, unsigned) {
            shown.push_back(text);
            return platform::ui::IDNO;
        });
    std::string logged;
    platform::ui::SetProgramLogSink([&](const std::string& line) { logged += line + "\n"; });
    TFileCheckResult result;
    VerifyPrecalculatedFiles(true, "", 4, result);
    // Three men without pawns: B and N need no data; with pawns P is
    // missing, and No ends the walk there.
    ASSERT_EQ(result.m_Stages.size(), 2u);
    EXPECT_TRUE(result.m_Stages[0].m_Missing.empty());
    EXPECT_EQ(result.m_Stages[1].m_Missing, std::vector<std::string>{"P"});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], L"List of missing precalculated data for positions with 3 pieces with pawns:\nP\n\n"
                        L"Should program look for missing precalculated data for positions with more pieces?");
    ASSERT_EQ(result.m_Verified.size(), 2u);
    EXPECT_EQ(result.m_Verified[0].m_sType, "Q");
    EXPECT_EQ(result.m_Verified[1].m_nFaults, 0u);
    EXPECT_NE(logged.find("Starting verification of precalculated data for position type R\n"
                          "Verification of precalculated data for position type R complete - all OK"),
              std::string::npos)
        << logged;
    // From a start type on; without verifying only the lists.
    VerifyPrecalculatedFiles(true, "R", 4, result);
    ASSERT_EQ(result.m_Verified.size(), 1u);
    EXPECT_EQ(result.m_Verified[0].m_sType, "R");
    VerifyPrecalculatedFiles(false, "", 4, result);
    EXPECT_TRUE(result.m_Verified.empty());
    EXPECT_EQ(GlobalRegisterCache().CachedTypeCount(), 0u);  // the walk keeps nothing
    platform::ui::SetMessageBoxBackend(previous);
    platform::ui::SetProgramLogSink(nullptr);
}

TEST_F(ThreeMen, StatusOfLoadedRegisters)
{
    GlobalRegisterCache().UnloadGlobalRegisterFiles(false);
    EXPECT_EQ(GlobalRegisterStatusText(0), L"Current size of global register in memory: 0 MB");
    TGlobalRegisterPtr held = GlobalRegisterCache().GetGlobalRegisterForKey(TypeKeyFromString("Q"));
    ASSERT_TRUE(held);
    GlobalRegisterCache().GetGlobalRegisterForKey(TypeKeyFromString("R"));
    EXPECT_FALSE(GlobalRegisterCache().GetGlobalRegisterForKey(TypeKeyFromString("P")));  // no data
    const uint64_t now = GlobalRegisterCache().FindLoadedGlobalRegister(TypeKeyFromString("R"))->m_nLastAccess + 1500;
    const std::wstring text = GlobalRegisterStatusText(now);
    EXPECT_NE(text.find(L"\n\nDetails:\nQ 0 MB AllocCount=1\nR 0 MB LastAccess 2 sec(s). ago\n"
                        L"P - unavailable/redundant/not enough memory\n"),
              std::wstring::npos)
        << platform::ui::ToUtf8(text);
    std::map<std::string, TGlobalRegisterInfo> info;
    CollectGlobalRegisterInfo(info);
    EXPECT_EQ(info["P"].m_nDataSize, -1);
    EXPECT_EQ(info["Q"].m_nDataSize, 40960);
}

// Browsing the positions of a type from a shown position.
TEST_F(ThreeMen, BrowsingPositionsOfAType)
{
    TOwnedChessboard board(false);
    ReadFenPlacement("8/8/8/8/3k4/8/8/KQ6 w - - 0 1", *board);
    ValidatePositionQuiet(*board, true);
    board->m_nMoves = board->m_nRootMoves = 13;  // White to move
    TGlobalRegisterPtr reg = GlobalRegisterCache().GetGlobalRegisterForKey(TypeKeyFromString("Q"));
    const uint64_t index = reg->IndexOfSquares(board->m_Squares);
    const uint16_t v = reg->ValueAtIndex(index);
    EXPECT_EQ(PositionInformationText(*board),
              L"#" + std::to_wstring(v / 2 + 1) + L" (index of this position: " + std::to_wstring(index) + L")");
    EXPECT_EQ(GlobalRegisterInfoText(*board), L"2+1  DB: #" + std::to_wstring(v / 2 + 1));

    // Neighbours: the next and the previous valid index.
    ASSERT_TRUE(GoToAdjacentPositionOfType(*board, 1));
    const uint64_t next = reg->IndexOfSquares(board->m_Squares);
    EXPECT_GT(next, index);
    for (uint64_t i = index + 1; i < next; ++i) {
        uint8_t sq[64];
        EXPECT_FALSE(reg->SquaresOfIndex(i, sq)) << i;
    }
    ASSERT_TRUE(GoToAdjacentPositionOfType(*board, -1));
    EXPECT_EQ(reg->IndexOfSquares(board->m_Squares), index);

    // By index, as typed or pasted (the index of a valid position).
    const std::string n = std::to_string(next);
    struct Row {
        std::string text;
        bool shown;
    } rows[] = {{"  " + n, true},  {n, true},   {n.substr(0, 1) + " " + n.substr(1), false},
                {n + "\n", false}, {"x1", false}, {"", false}, {"99999999999999999999999", false}, {"40960", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::wstring error;
        EXPECT_EQ(ShowPositionOfTypeByIndex(row.text, *board, error), row.shown) << platform::ui::ToUtf8(error);
        if (row.shown) {
            EXPECT_EQ(reg->IndexOfSquares(board->m_Squares), next);
        }
    }

    // The longest mates, forward to the end and back.
    TMaxMateWalk walk;
    EXPECT_EQ(walk.Step(*board, false), 10);
    EXPECT_EQ(walk.Shown(), 1);
    const uint64_t first = reg->IndexOfSquares(board->m_Squares);
    EXPECT_EQ(reg->ValueAtIndex(first), 19);
    const size_t count = walk.Count();
    ASSERT_GE(count, 2u);
    for (size_t i = 1; i < count; ++i)
        EXPECT_EQ(walk.Step(*board, false), 10);
    EXPECT_TRUE(walk.AtEnd());
    EXPECT_EQ(walk.Step(*board, false), -1);
    for (size_t i = 1; i < count; ++i)
        EXPECT_EQ(walk.Step(*board, true), 10);
    EXPECT_EQ(walk.Shown(), 1);
    EXPECT_EQ(reg->IndexOfSquares(board->m_Squares), first);
    EXPECT_EQ(walk.Step(*board, true), -1);
    walk.Restart();
    EXPECT_EQ(walk.Step(*board, false), 10);
    EXPECT_EQ(reg->IndexOfSquares(board->m_Squares), first);

    // Black to move has no information.
    board->m_nMoves = 2;
    EXPECT_EQ(PositionInformationText(*board), L"No information about positions before Black's move");
}

// Only a ".packed.lzw" copy at hand: it serves as a packed buffer, or, when
// random-access packing is off, unpacked whole into memory, and then the
// plain file may be written again from it.
TEST_F(ThreeMen, PackedCopyUnpackedWhole)
{
    const uint64_t key = TypeKeyFromString("R");
    const fs::path plain = PlainFile("R");
    const std::string whole = ReadBytes(plain), lz4 = ReadBytes(plain.string() + ".lz4");
    {
        TGlobalRegister writer(key);
        ASSERT_TRUE(WritePackedLzwCopy(writer));
    }
    fs::remove(plain);
    fs::remove(plain.string() + ".lz4");
    std::vector<std::wstring> asked;
    auto previous = platform::ui::SetMessageBoxBackend(
        [&](platform::ui::TWindowHandle, const std::wstring& text, const std::wstring&, unsigned) {
            asked.push_back(text);
            return platform::ui::IDYES;
        });
    struct Case {
        int use;
        bool askSave;
        uint8_t storage;
        bool plainWritten;
    } cases[] = {{2, true, STORAGE_PACKED, false}, {1, false, STORAGE_RAW, false}, {0, true, STORAGE_RAW, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use);
        asked.clear();
        SetPackedForRandomAccess(c.use);
        SetAskIfSaveAfterUnpacking(c.askSave);
        TGlobalRegister reg(key);
        ASSERT_TRUE(LoadGlobalRegisterData(reg, false));
        EXPECT_EQ(reg.m_nStorageKind, c.storage);
        EXPECT_EQ(reg.m_pPackedBuffer != nullptr, c.storage == STORAGE_PACKED);
        for (uint64_t i = 1; i < whole.size(); i += 37)
            ASSERT_EQ(reg.ValueAtIndex(i), whole[i] ? 2 * whole[i] - 1 : 0) << i;
        EXPECT_EQ(fs::exists(plain), c.plainWritten);
        if (c.plainWritten) {
            EXPECT_EQ(ReadBytes(plain), whole);
            ASSERT_EQ(asked.size(), 2u);  // the question and "File saved."
            EXPECT_EQ(asked[0], L"Save full decompressed data file " + ToWide(plain.string()) + L"?");
        } else {
            EXPECT_TRUE(asked.empty());
        }
    }
    SetPackedForRandomAccess(2);
    SetAskIfSaveAfterUnpacking(false);
    platform::ui::SetMessageBoxBackend(previous);
    std::ofstream(plain, std::ios::binary | std::ios::trunc) << whole;
    std::ofstream(plain.string() + ".lz4", std::ios::binary | std::ios::trunc) << lz4;
    fs::remove(plain.string() + ".packed.lzw");
    GlobalRegisterCache().DropGlobalRegisterOfType(key);
}

// Unloading the cache while a holder reads a register: the holder's data
// stay until it lets go.
TEST_F(ThreeMen, UnloadKeepsRegistersInUse)
{
    const uint64_t key = TypeKeyFromString("Q");
    TGlobalRegisterPtr held = GlobalRegisterCache().GetGlobalRegisterForKey(key);
    ASSERT_TRUE(held);
    const uint16_t before = held->ValueAtIndex(12345);
    GlobalRegisterCache().UnloadGlobalRegisterFiles(true);
    EXPECT_EQ(GlobalRegisterCache().FindLoadedGlobalRegister(key), held);  // in use: kept
    GlobalRegisterCache().UnloadGlobalRegisterFiles(false);
    EXPECT_FALSE(GlobalRegisterCache().FindLoadedGlobalRegister(key));
    EXPECT_EQ(held->ValueAtIndex(12345), before);
}

// 32 threads looking up ten types (files of known values) under a budget
// that holds about three of them: evictions all the time, correct values.
TEST(GlobalRegisterCacheTest, ConcurrentLookupsUnderEviction)
{
    DataFolder folder("eviction");
    const char* const types[10] = {"Q", "R", "B", "N", "P", "q", "r", "b", "n", "p"};
    auto known = [](uint64_t key, uint64_t i) { return static_cast<uint8_t>(i == 0 ? 0 : (i * 7 + key) % 100); };
    uint64_t keys[10];
    for (int t = 0; t < 10; ++t) {
        keys[t] = TypeKeyFromString(types[t]);
        TGlobalRegister reg(keys[t]);
        std::string bytes(reg.PositionTypeDataSize(), '\0');
        for (uint64_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(known(keys[t], i));
        const fs::path plain = NativePath(GetPrecalcFileName(reg, PRECALC_PLAIN, false, false));
        fs::create_directories(plain.parent_path());
        std::ofstream(plain, std::ios::binary) << bytes;
    }
    const uint64_t budget = GetPrecalcMemoryBudget();
    SetPrecalcMemoryBudget(400000);  // in memory below a quarter of it; about three at a time
    std::atomic<int> wrong{0}, missing{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 32; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 rng(static_cast<unsigned>(t));
            for (int round = 0; round < 60; ++round) {
                const int k = static_cast<int>(rng() % 10);
                TGlobalRegisterPtr reg = GlobalRegisterCache().GetGlobalRegisterForKey(keys[k]);
                if (!reg) {
                    ++missing;
                    continue;
                }
                for (int j = 0; j < 50; ++j) {
                    const uint64_t i = 1 + rng() % (reg->PositionTypeDataSize() - 1);
                    const uint8_t v = known(keys[k], i);
                    if (reg->ValueAtIndex(i) != (v ? 2 * v - 1 : 0))
                        ++wrong;
                }
            }
        });
    for (auto& t : threads)
        t.join();
    SetPrecalcMemoryBudget(budget);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(missing, 0);
}

// A generation stopped after a level and started again ends with the same
// files as one that ran through.
TEST(GlobalRegisterGenerator, ResumesToIdenticalFiles)
{
    std::string straight, plain, lz4;
    {
        DataFolder folder("straight");
        ASSERT_EQ(Generate("Q", 3), GENERATION_DONE);
        straight = ReadBytes(PlainFile("Q"));
        lz4 = ReadBytes(PlainFile("Q").string() + ".lz4");
    }
    DataFolder folder("resumed");
    for (int stop : {3, 8})
        ASSERT_EQ(Generate("Q", 2, stop), GENERATION_CANCELLED);
    EXPECT_EQ(ReadBytes(PlainFile("Q").string() + ".iter"), std::string("\x08\0\0\0", 4));
    ASSERT_EQ(Generate("Q", 5), GENERATION_DONE);
    EXPECT_EQ(ReadBytes(PlainFile("Q")), straight);
    EXPECT_EQ(ReadBytes(PlainFile("Q").string() + ".lz4"), lz4);
}

TEST(GlobalRegisterGenerator, NeedsSubtypesFirst)
{
    DataFolder folder("subtypes");
    TGlobalRegister reg(TypeKeyFromString("Qr"));
    TGeneratorSettings settings;
    std::string error;
    EXPECT_EQ(GeneratePrecalculatedData(reg, settings, error), GENERATION_FAILED);
    EXPECT_NE(error.find("are needed first"), std::string::npos) << error;
    const std::vector<std::string> subtypes = SubtypesOf("Qr");
    EXPECT_EQ(std::set<std::string>(subtypes.begin(), subtypes.end()), (std::set<std::string>{"Q"}));
    const std::vector<std::string> pawnSubtypes = SubtypesOf("Pp");
    EXPECT_EQ(std::set<std::string>(pawnSubtypes.begin(), pawnSubtypes.end()),
              (std::set<std::string>{"P", "Qp", "Rp", "Bp", "Np", "Pq", "Pr", "Pb", "Pn"}));
}

// A king and rook on their first squares may castle in a problem; the data
// know no castling.
bool MayCastle(const uint8_t sq[64])
{
    return (sq[4] == WK && (sq[0] == WR || sq[7] == WR)) || (sq[60] == BK && (sq[56] == BR || sq[63] == BR));
}

// Sampled positions of the types, each with White and with Black to move
// where that side's opponent is not in check and no castling is possible.
template <typename Visit>
void ForSampledPositions(std::initializer_list<const char*> types, int trials, uint64_t seed, Visit visit)
{
    std::mt19937_64 rng(seed);
    for (const char* type : types) {
        TGlobalRegister reg(TypeKeyFromString(type));
        for (int trial = 0; trial < trials; ++trial) {
            uint8_t sq[64];
            if (!reg.SquaresOfIndex(rng() % reg.PositionTypeDataSize(), sq))
                continue;
            for (bool white : {true, false})
                if (!IsEndgameKingInCheck(sq, !white) && !MayCastle(sq))
                    visit(sq, white);
        }
    }
}

// The endgame rules' moves as coordinate texts ("e7e8q").
std::set<std::string> MoveTexts(const uint8_t* sq, const TEndgameMove* moves, int n)
{
    std::set<std::string> texts;
    for (int i = 0; i < n; ++i) {
        const bool promotes = PieceKind(moves[i].m_nPiece) != PieceKind(sq[moves[i].m_nFrom]);
        texts.insert(MoveToCoordinateText(
            MakeMove(moves[i].m_nFrom, moves[i].m_nTo, promotes ? PieceKind(moves[i].m_nPiece) : 0)));
    }
    return texts;
}

std::set<std::string> BoardMoveTexts(TChessboard& position)
{
    TMove legal[MAX_MOVES];
    const int n = GenerateLegalMoves(position, legal, MAX_MOVES);
    std::set<std::string> texts;
    for (int i = 0; i < n; ++i)
        texts.insert(MoveToCoordinateText(legal[i]));
    return texts;
}

// The endgame move rules give the board's legal moves where no castling is
// possible (no en-passant square in these positions either).
TEST(EndgameMoves, AgreeWithTheBoardsLegalMoves)
{
    int compared = 0;
    ForSampledPositions({"Qr", "Pp", "BN", "Rp", "PP", "Nb"}, 3000, 17, [&](const uint8_t* sq, bool white) {
        const std::string fen = FenOf(sq, white);
        SCOPED_TRACE(fen);
        TRootPosition root(fen, white ? 3 : 4);
        TEndgameMove moves[MAX_ENDGAME_MOVES];
        const int m = GenerateEndgameMoves(sq, white, moves);
        ASSERT_EQ(MoveTexts(sq, moves, m), BoardMoveTexts(root.Board()));
        ++compared;
    });
    EXPECT_GT(compared, 1000);
}

// After a double step beside a pawn of the other side, the en-passant
// capture is one of the moves, as the board's makers have it.
TEST(EndgameMoves, EnPassantAfterADoubleStep)
{
    int compared = 0, enPassantCaptures = 0;
    ForSampledPositions({"Pp", "PPp", "Ppp"}, 15000, 23, [&](const uint8_t* sq, bool white) {
        TEndgameMove moves[MAX_ENDGAME_MOVES];
        const int n = GenerateEndgameMoves(sq, white, moves);
        for (int i = 0; i < n; ++i) {
            const uint8_t passed = EnPassantSquareAfter(sq, moves[i]);
            if (passed == NO_EN_PASSANT)
                continue;
            const std::string fen = FenOf(sq, white);
            SCOPED_TRACE(fen + " " + MoveToCoordinateText(MakeMove(moves[i].m_nFrom, moves[i].m_nTo)));
            TRootPosition root(fen, white ? 3 : 4);
            TMove legal;
            ASSERT_TRUE(FindLegalMove(root.Board(), MakeMove(moves[i].m_nFrom, moves[i].m_nTo), &legal));
            TChessboard* next = CopyToNextPly(root.Board());
            brute::MakeLegal(*next, &legal);
            uint8_t after[64];
            MakeEndgameMove(sq, moves[i], after);
            TEndgameMove answers[MAX_ENDGAME_MOVES];
            const int k = GenerateEndgameMoves(after, !white, answers, passed);
            ASSERT_EQ(MoveTexts(after, answers, k), BoardMoveTexts(*next));
            for (int j = 0; j < k; ++j)
                enPassantCaptures += answers[j].m_nEnPassantVictim != NO_EN_PASSANT;
            ++compared;
        }
    });
    EXPECT_GT(compared, 100);
    EXPECT_GT(enPassantCaptures, 50);
}

}  // namespace

namespace {

// A long rook mate solved with the data present gives the published keys
// (the white nodes answer from the register).
TEST(GlobalRegisterSearch, LongRookMateWithData)
{
    DataFolder folder("search");
    ASSERT_EQ(Generate("R"), GENERATION_DONE);
    ASSERT_TRUE(GlobalRegisterCache().GetGlobalRegisterForKey(TypeKeyFromString("R")));
    auto problem = solve_support::MakeProblem("5R2/8/8/8/1k6/8/7K/8 w - - 0 1", 14);
    const solve_support::TSolveRun run = solve_support::Solve(*problem, true);
    std::set<std::string> keys;
    for (const TMove& m : run.m_Keys)
        keys.insert(MoveToCoordinateText(m));
    EXPECT_EQ(keys, (std::set<std::string>{"f8c8", "f8d8", "f8f5", "h2g3"}));
}

}  // namespace
