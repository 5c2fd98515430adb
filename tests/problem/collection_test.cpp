#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "board/chess_exception.h"
#include "board/notation.h"
#include "platform/text_utils.h"
#include "problem/collection_file.h"
#include "problem/collection_lexer.h"
#include "problem/collection_text.h"
#include "problem/fen.h"
#include "problem/options.h"
#include "problem/start_position.h"
#include "tests/support/file_limit.h"

namespace fs = std::filesystem;

namespace {

const std::string kDataDir = BRENMOOR_TEST_DATA_DIR;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class Collection : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_nLanguage = LanguageId;
        LanguageId = 1;
        CommentCompatibilityMode = 0;
        m_Dir = fs::temp_directory_path() / ("brenmoor_collection_" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
    }
    void TearDown() override
    {
        LanguageId = m_nLanguage;
        CommentCompatibilityMode = 0;
        fs::remove_all(m_Dir);
    }
    std::wstring Path(const std::string& name) const { return (m_Dir / name).wstring(); }
    static void Read(const std::wstring& path, TProblemMap& problems, TDefaultClauses* clauses = nullptr)
    {
        ReadProblemCollection(path, problems, false, clauses);
    }
    // The text a reading fault throws.
    std::string ReadError(const std::string& text, TProblemMap& problems)
    {
        const std::wstring path = Path("bad.cp");
        WriteBytes(path, text);
        try {
            Read(path, problems);
        } catch (const std::string& e) {
            return e;
        } catch (const std::wstring& e) {
            return ToNarrow(e);
        }
        return "";
    }

    fs::path m_Dir;
    int m_nLanguage = 1;
};

TChessProblem& At(TProblemMap& problems, int number)
{
    auto it = problems.find(number);
    if (it == problems.end())
        throw std::string("missing problem ") + std::to_string(number);
    return *it->second;
}

// Everything the reader fills, as one comparable text.
std::string Summary(const TChessProblem& p)
{
    std::string s = std::to_string(p.m_nNumber) + " type " + std::to_string(p.m_nType) + " plies " +
                    std::to_string(p.m_nStipulationPlies) + " flags " + std::to_string(p.m_nOptionFlags) + " threads " +
                    std::to_string(p.m_nThreadsOption) + "^" + std::to_string(p.m_nLevelsOption) + " sched " +
                    std::to_string(p.m_nSchedulerLevelsOption) + " lichess " + std::to_string(p.m_nLichessLevelsOption) +
                    " globreg " + std::to_string(p.m_nGlobRegMB) + " relax " + std::to_string(p.m_bStopRelaxOnFirstSolution) +
                    " gui " + std::to_string(p.m_nGuiCheckDepth) + " mv " + std::to_string(p.m_nUseMainVariantAsSortIndications) +
                    " desc " + ToNarrow(p.m_sDescription) + " fen " + PositionToFenString(*p.m_pStartBoard, true) +
                    " current " + PositionToFenString(*p.m_pCurrentBoard, true) + " invalid " +
                    std::to_string(p.m_bInvalidStartPosition) + " " + p.m_sInvalidStartPositionText;
    for (const auto& [bit, text] : p.m_mHeuristicOptions)
        s += " h" + std::to_string(bit) + "=" + text;
    for (const std::string& r : p.m_mRequires)
        s += " req " + r;
    for (const std::string& r : p.m_mAllSolutionsRequires)
        s += " allreq " + r;
    for (const std::wstring& t : p.m_sTags)
        s += " tag " + ToNarrow(t);
    for (const auto& [name, variant] : p.m_Variants) {
        std::wstring text;
        s += " var " + ToNarrow(variant.ToText(text, true, 0, false, nullptr, nullptr, nullptr, false));
    }
    s += " sort " + SortIndicationsText(p.m_SortIndications[0], true);
    for (const TMove& m : p.m_ExpectedAnswer.m_Moves)
        s += " ans " + MoveNotationString(m, KIND_PAWN, 0);
    for (const TMove& m : p.m_ExpectedSortWhiteMoves.m_Moves)
        s += " swm " + MoveNotationString(m, KIND_PAWN, 0);
    return s;
}

std::string Summary(TProblemMap& problems)
{
    std::string s;
    for (const auto& [number, problem] : problems)
        s += Summary(*problem) + "\n";
    return s;
}

TEST_F(Collection, ReadsEveryConstructIntoItsFields)
{
    TProblemMap problems;
    TDefaultClauses clauses;
    Read(ToWide(kDataDir + "/full_collection.cp"), problems, &clauses);
    ASSERT_EQ(problems.size(), 6u);
    ASSERT_EQ(clauses.size(), 1u);
    EXPECT_EQ(clauses[3], std::set<std::string>{"AllSolutions"});

    TChessProblem& p1 = At(problems, 1);
    EXPECT_EQ(p1.m_nType, 1);
    EXPECT_EQ(p1.m_nStipulationPlies, 3);
    EXPECT_EQ(p1.m_pStartBoard->m_nMoves, 3);
    EXPECT_EQ(p1.m_nOptionFlags, OPT_NOMIRROR | OPT_MIRRORONLY | OPT_STOPONDUAL | OPT_STOPON3SOL | OPT_STOPON4SOL |
                                     OPT_USEMAINVARIANTASSORTINDICATIONS | OPT_GUICHECK | OPT_SAFEMODE |
                                     OPT_REQUIRESSYZYGY | OPT_ALLSOLUTIONSREQUIRESSYZYGY | OPT_USEPREDEFINEDSETTINGS |
                                     OPT_HYBRIDBRUTEFORCE | OPT_BRUTEFORCE | OPT_NOGLOBREG | OPT_EXPECTED_ANSWER);
    EXPECT_EQ(p1.m_nGuiCheckDepth, 3);
    EXPECT_EQ(p1.m_nThreadsOption, 4);
    EXPECT_EQ(p1.m_nLevelsOption, 2);
    EXPECT_EQ(p1.m_nGlobRegMB, 512);
    EXPECT_EQ(p1.m_nSchedulerLevelsOption, 3);
    EXPECT_EQ(p1.m_nLichessLevelsOption, 2);
    EXPECT_EQ(p1.m_bStopRelaxOnFirstSolution, 1);
    EXPECT_EQ(p1.m_nUseMainVariantAsSortIndications, 1);
    EXPECT_EQ(p1.m_mRequires, (std::set<std::string>{"KQ", "KR"}));
    EXPECT_EQ(p1.m_mAllSolutionsRequires, std::set<std::string>{"KP"});
    EXPECT_EQ(p1.m_mHeuristicOptions, (std::map<uint32_t, std::string>{{0x1000, "a1,b2"}, {0x80000000u, "OFF"}}));
    // "roszada" is the Polish text of "castling": translated, stored once.
    EXPECT_EQ(p1.m_sTags, (std::set<std::wstring>{L"castling", L"Zażółć gęślą jaźń"}));
    ASSERT_EQ(p1.m_Variants.size(), 2u);
    const TVariant& main = p1.m_Variants.at(L"Main variant");
    ASSERT_EQ(main.m_vMoves.size(), 3u);
    EXPECT_EQ(main.m_vMoves[0].m_sComment, L"threat");
    EXPECT_EQ(p1.m_Variants.at(L"Try").m_vMoves[0].m_sText, "Qd7-e7");
    EXPECT_EQ(SortIndicationsText(p1.m_SortIndications[0], true), "Qh5; ~h5*; e1>g1; 2.Rb7:b8+");
    EXPECT_EQ(p1.m_sDescription, L"Vaux test: two keys, Polish ąę");
    EXPECT_EQ(PositionToFenString(*p1.m_pStartBoard, true), "8/3Q4/5k2/8/8/3PB1P1/8/K2B4");
    ASSERT_EQ(p1.m_ExpectedAnswer.Size(), 2u);
    EXPECT_TRUE(IsSameMove(p1.m_ExpectedAnswer.m_Moves[0], MakeMove(3, 39)));
    EXPECT_TRUE(IsSameMove(p1.m_ExpectedAnswer.m_Moves[1], MakeMove(3, 17)));
    EXPECT_EQ(p1.m_bInvalidStartPosition, 0);
    EXPECT_EQ(p1.m_bSolvedDatabasePending, 1);

    TChessProblem& p2 = At(problems, 2);
    EXPECT_EQ(p2.m_nStipulationPlies, 5);
    EXPECT_EQ(p2.m_nOptionFlags, OPT_ALLSOLUTIONS | OPT_GUICHECK | OPT_GUICHECKBESTDEFENCEANDAUX |
                                     OPT_EXPECTED_SORT_WHITE_MOVES | OPT_EXPECTED_SORT_WHITE_MOVES_ONLY);
    EXPECT_EQ(p2.m_nGuiCheckDepth, 1);
    EXPECT_EQ(PositionToFenString(*p2.m_pStartBoard, true), "8/2P5/8/8/8/8/N7/k1K5");
    ASSERT_EQ(p2.m_ExpectedSortWhiteMoves.Size(), 2u);
    EXPECT_EQ(p2.m_ExpectedSortWhiteMoves.m_Moves[1].PromotionKind(), KIND_ROOK);
    EXPECT_EQ(p2.m_sDescription, L"Piece lists with Polish letters");

    TChessProblem& p3 = At(problems, 3);
    EXPECT_EQ(p3.m_nType, 2);
    EXPECT_EQ(p3.m_nStipulationPlies, 5);
    EXPECT_EQ(p3.m_nGuiCheckDepth, 2);
    ASSERT_EQ(p3.m_ExpectedAnswer.Size(), 3u);
    EXPECT_TRUE(IsSameMove(p3.m_ExpectedAnswer.m_Moves[0], MakeMove(4, 6)));
    EXPECT_TRUE(IsSameMove(p3.m_ExpectedAnswer.m_Moves[2], MakeMove(7, 63)));

    TChessProblem& p4 = At(problems, 4);
    EXPECT_EQ(p4.m_nType, 4);
    EXPECT_EQ(p4.m_nStipulationPlies, 255);
    EXPECT_EQ(p4.m_sTags, std::set<std::wstring>{L"engine game"});
    EXPECT_EQ(SortIndicationsText(p4.m_SortIndications[0]), "e4");
    EXPECT_EQ(PositionToFenString(*p4.m_pStartBoard, true), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
    EXPECT_EQ(PositionToFenString(*p4.m_pCurrentBoard, true), "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1");
    EXPECT_EQ(p4.m_pCurrentBoard->m_nMoves, 255 - 8);

    TChessProblem& p5 = At(problems, 5);
    EXPECT_EQ(p5.m_nThreadsOption, 200);
    EXPECT_EQ(p5.m_bInvalidStartPosition, 1);
    EXPECT_EQ(p5.m_sInvalidStartPositionText, "Illegal number of kings.");
    // The solve's start check refuses it with the validation's text.
    try {
        p5.CheckStartPositionMark();
        FAIL();
    } catch (const ChessException& e) {
        EXPECT_EQ(e.m_Message, "Illegal number of kings.");
    }
    TChessProblem& p6 = At(problems, 6);
    EXPECT_EQ(p6.m_mHeuristicOptions.at(0x80), "b7c7");
    EXPECT_EQ(p6.m_nOptionFlags, OPT_EXPECTED_SORT_WHITE_MOVES);
}

TEST_F(Collection, WriteReadWriteLosesNothing)
{
    TProblemMap first;
    TDefaultClauses clauses;
    Read(ToWide(kDataDir + "/full_collection.cp"), first, &clauses);
    const std::wstring out1 = Path("one.cp"), out2 = Path("two.cp");
    WriteProblemMap(out1, first, clauses);
    TProblemMap second;
    TDefaultClauses clauses2;
    Read(out1, second, &clauses2);
    EXPECT_EQ(Summary(first), Summary(second));
    EXPECT_EQ(clauses, clauses2);
    WriteProblemMap(out2, second, clauses2);
    EXPECT_EQ(ReadBytes(out1), ReadBytes(out2));
    const std::string text = ReadBytes(out1);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.compare(0, 7, "UTF-8\n\n"), 0);
    EXPECT_NE(text.find("1 #2 NoMirror MirrorOnly StopOnDual StopOn3Sol StopOn4Sol UseMainVariantAsSortIndications "
                        "GUICHECK 3 THREADS 4^2 SAFEMODE"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\tAnswer:  Bd1-h5,  Bd1-b3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("5 #2 THREADS 200\n"), std::string::npos) << text;
    EXPECT_NE(text.find("2 #3 AllSolutions GUICHECKBESTDEFENCEANDAUX\n"), std::string::npos) << text;
}

TEST_F(Collection, LineEndsAndEncodingsReadAlike)
{
    const std::string lf = ReadBytes(kDataDir + "/full_collection.cp");
    std::string crlf;
    for (char c : lf) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    WriteBytes(Path("crlf.cp"), crlf);
    TProblemMap a, b;
    Read(ToWide(kDataDir + "/full_collection.cp"), a);
    Read(Path("crlf.cp"), b);
    EXPECT_EQ(Summary(a), Summary(b));

    // The same Polish collection unmarked, in Windows-1250 and in UTF-8.
    TProblemMap windows, unicode;
    Read(ToWide(kDataDir + "/polish_cp1250.cp"), windows);
    Read(ToWide(kDataDir + "/polish_utf8.cp"), unicode);
    EXPECT_EQ(Summary(windows), Summary(unicode));
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(At(windows, 1).m_sDescription, L"Zażółć gęślą jaźń – łamigłówka");
    // Built-in theme tags are translated into the interface language.
    EXPECT_EQ(At(windows, 2).m_sTags, std::set<std::wstring>{L"King's walk"});
    EXPECT_EQ(At(windows, 2).m_Variants.count(L"Main variant"), 1u);
    EXPECT_EQ(At(windows, 2).m_Variants.at(L"Main variant").m_vMoves[0].m_sComment, L"hetman");
}

TEST_F(Collection, SavingKeepsThePreviousFileAsBak)
{
    const std::wstring path = Path("saved.cp");
    WriteBytes(path, "old contents");
    TProblemMap problems;
    Read(ToWide(kDataDir + "/full_collection.cp"), problems);
    TheProblemCollection.m_Problems.swap(problems);
    WriteProblemCollection(path);
    TheProblemCollection.m_Problems.swap(problems);
    EXPECT_EQ(ReadBytes(fs::path(path).string() + ".BAK"), "old contents");
    TProblemMap again;
    Read(path, again);
    EXPECT_EQ(again.size(), 6u);
}

// Regression: the old collection became ".BAK" before the new one was
// written, so on a full disk a second save put the cut file of the first in
// place of the good ".BAK".
TEST_F(Collection, SavesCutShortKeepTheFileAndItsBak)
{
    TProblemMap problems;
    Read(ToWide(kDataDir + "/full_collection.cp"), problems);
    const std::wstring path = Path("kept.cp");
    WriteBytes(path, "first contents");
    WriteProblemMap(path, problems, {});
    const std::string saved = ReadBytes(path);
    ASSERT_GT(saved.size(), 1024u);
    file_limit::ExpectFailedSavesChangeNothing(m_Dir, 1024, [&] {
        try {
            WriteProblemMap(path, problems, {});
        } catch (const std::wstring& e) {
            return e != L"Error writing file: " + path;
        }
        return true;
    });
    EXPECT_EQ(ReadBytes(path), saved);
    EXPECT_EQ(ReadBytes(fs::path(path).string() + ".BAK"), "first contents");
}

TEST_F(Collection, CommentCompatibilityModeWritesTwoFiles)
{
    CommentCompatibilityMode = 1;
    TProblemMap problems;
    {
        CommentCompatibilityMode = 0;
        Read(ToWide(kDataDir + "/full_collection.cp"), problems);
        CommentCompatibilityMode = 1;
    }
    const std::wstring path = Path("pair.cp");
    WriteProblemMap(path, problems, {});
    const std::string withComments = ReadBytes(fs::path(path).string() + "x");
    const std::string plain = ReadBytes(path);
    EXPECT_NE(withComments.find("Qd7-d8[threat]"), std::string::npos);
    EXPECT_EQ(plain.find("[threat]"), std::string::npos);
    TProblemMap back;
    Read(path, back);  // reads the "x" file
    EXPECT_EQ(At(back, 1).m_Variants.at(L"Main variant").m_vMoves[0].m_sComment, L"threat");
}

TEST_F(Collection, MissingFileIsCreatedFromTheTemplate)
{
    TProblemMap problems;
    ReadProblemCollection(Path("new.cp"), problems, true);
    ASSERT_EQ(problems.size(), 1u);
    TChessProblem& p = At(problems, 1);
    EXPECT_EQ(p.m_nStipulationPlies, 3);
    EXPECT_EQ(p.m_sDescription, L"Click here to change problem description");
    EXPECT_EQ(PositionToFenString(*p.m_pStartBoard, true), "4k3/8/8/8/8/8/8/4K3");
    LanguageId = 2;
    EXPECT_TRUE(CreateProblemCollectionFile(Path("uk.cp"), nullptr, 2));
    TProblemMap uk;
    Read(Path("uk.cp"), uk);
    EXPECT_EQ(At(uk, 1).m_sDescription, L"Натисніть тут, щоб змінити опис проблеми");
    EXPECT_FALSE(CreateProblemCollectionFile(Path("uk.cp"), nullptr, 0));
    EXPECT_FALSE(CreateProblemCollectionFile(Path("uk.cp"), nullptr, 1));
    try {
        Read(Path("absent.cp"), uk);
        FAIL();
    } catch (const std::wstring& e) {
        EXPECT_EQ(e, L"Error opening file: " + Path("absent.cp"));
    }
}

TEST_F(Collection, LaterEntryWithTheSameNumberReplacesTheEarlier)
{
    TProblemMap problems;
    WriteBytes(Path("dup.cp"), "1 #2 { D: first\n W: Ke1 B: Ke8 }\n1 #3 { D: second\n W: Ke1 B: Ke8 }\n");
    testing::internal::CaptureStdout();
    Read(Path("dup.cp"), problems);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(At(problems, 1).m_sDescription, L"second");
    EXPECT_EQ(At(problems, 1).m_nStipulationPlies, 5);
    EXPECT_NE(printed.find("WARINING: Problem id=1 redefinition - overwriting.\n"), std::string::npos);
}

// Each malformed text gives its message with the path; the entries before
// it stay.
TEST_F(Collection, MalformedFilesGiveTheirMessages)
{
    const std::string good = "1 #2 { W: Ke1 B: Ke8 }\n";
    struct Row {
        std::string text;
        std::string message;
    } rows[] = {
        {"", "Unexpected end of file."},
        {"UTF-8\n", "Unexpected end of file."},
        {good + "2 #2 NoMirrr { W: Ke1 B: Ke8 }", "Opening bracket expected { or unrecognized option encountered: NOMIRRR"},
        {good + "2 #2 SH_KEYLINE a1 { W: Ke1 B: Ke8 }",
         "Unexpected lexem after SH_KEYLINE: a1 (expected opening bracket or OFF)"},
        {good + "2 #2 GUICHECK 0 { W: Ke1 B: Ke8 }", "Opening bracket expected { or unrecognized option encountered: 0"},
        {good + "2 #2\n//@SortIndications: Qh5\n//#TAGS\n//#x\n{ W: Ke1 B: Ke8 }", "Opening bracket expected."},
        {good + "2 #2\n//#TAGS \n//#x\n{ W: Ke1 B: Ke8 }",
         "Opening bracket expected { or unrecognized option encountered: //#TAGS "},
        {"//!default #2 NoMirror\n" + good, "Unrecognizable option: NoMirror"},
        {"//!default #2  NoMirror\n" + good, "Incorrect 'default' clause."},
        {"//!default 2 NoMirror\n" + good, "Error in 'default' clause."},
        {"//!default #0 NoMirror\n" + good, "Error in 'default' clause."},
        {good + "2 #2 { Desc text\n W: Ke1 B: Ke8 }", "Colon ':' expected after description identifier."},
        {good + "2 #2 { W: Ke1, Ke1 B: Ke8 }", "Square e1 already occupied."},
        {good + "2 #2 { W: Xe1 B: Ke8 }", "Unknown figure letter: X"},
        {good + "2 #2 { W: Ke9 B: Ke8 }", "White figure position is invalid: Ke9"},
        {good + "2 #2 { W: Ke1 B: Kee8 }", std::string("Black") + PieceListItemInvalidText + "Kee8"},
        {good + "2 #2 { W: Ke1 Ke8 }", "Black figures identifier expected (B, BL or BLACK)."},
        {good + "2 #2 { W: Ke1 B Ke8 }", "Colon expected after black figures identifier."},
        {good + "2 #2 { W Ke1 B: Ke8 }", "Colon ':' expected after white figures identifier."},
        {good + "2 #2 { X: Ke1 B: Ke8 }", "White figures identifier expected (W, WH or WHITE)."},
        {good + "2 #2 { FEN: 4k3/8/8/8/8/8/8/4K3 w - - 0 1 }", "Closing bracket expected."},
        {good + "2 #2 { FEN:\n 4k3/8/8/8/8/8/8/4K3 }", "Improper FEN code"},
        {good + "2 #2 { FEN 4k3/8/8/8/8/8/8/4K3 }", "Colon ':' expected after FEN identifier."},
        {good + "2 #2 { FEN: 4k3/8/8/8/8/8/8/4K4 }", "Improper FEN code"},
        {good + "2 #2 { W: Ke1 B: Ke8 Answer e2-e4 }", "Colon expected after correct answer identifier."},
        {good + "2 #2 { W: Ke1 B: Ke8 Answer: 0-0 e2-e4 }",
         "Comma should separate various solutions of the problem, but encountered: e2"},
        {good + "2 #2 { W: Ke1 B: Ke8 Answer: e2 e4 }", "Hyphen expected to separate correct answer elements"},
        {good + "2 #2 { W: Ke1 B: Ke8 Answer: e9-e4 }", "Invalid correct answer ('from' element): e9"},
        {good + "2 #2 { W: Ke1 B: Ke8 Answer: e2-e4444 }", "Invalid correct answer ('to' element): e4444"},
        {good + "2 #2 { W: Ke1 B: Ke8 Answer: e2-e44 }", "Unknown figure letter: 4"},
        {good + "2 #2 { W: Ke1 B: Ke8 Answer: 0-1 }", "Invalid correct answer: 1"},
        {good + "2 { FEN: 8/8/8/8/8/8/8/8 Moves: e2-e4 SWM: e2-e4 }", "Invalid 'from' position: SWM"},
        {good + "2 { FEN: 8/8/8/8/8/8/8/8 Moves: e2 e4 }", "Invalid lexem encountered: e4"},
        {good + "2 { FEN: 8/8/8/8/8/8/8/8 Moves 0-0 }", "Colon expected after Moves section start."},
        {good + "2 { FEN: 8/8/8/8/8/8/8/8 Moves: 0 0 }", "Hyphen expected."},
        {good + "2 { FEN: 8/8/8/8/8/8/8/8 Moves: 0-1 }", "Incorrect castling symbol: 1"},
        {good + "2 { FEN: 8/8/8/8/8/8/8/8 Moves: e2-e5 }", "Illegal move in Moves section: e2-e5"},
        {good + "2 #2 { W: Ke1 B: Ke8 ", "Unexpected end of file."},
        {good + "2 #2 { W: Ke1 B: Ke8 /* open", "Unexpected end of file before comment closed."},
        {good + "2 #2 { W: Ke1 / B: Ke8 }", "Unexpected lexem (slash)."},
        {good + "{ W: Ke1 B: Ke8 }", "Alphanumeric identifier expected. Found: {"},
        {good + "2 #2 { W: Ke1 B: Ke8 } }", "Alphanumeric identifier expected. Found: }"},
        {good + "2 #2 { W: Ke1 B: Ke8 } junk", "Unexpected end of file."},
        // Limits of the fields the values go into.
        {good + "2 #0 { W: Ke1 B: Ke8 }", "Stipulation out of range (#1 to #299): 0"},
        {good + "2 #300 { W: Ke1 B: Ke8 }", "Stipulation out of range (#1 to #299): 300"},
        {good + "2 s#300 { W: Ke1 B: Ke8 }", "Stipulation out of range (#1 to #299): 300"},
        {good + "2 #99999999999 { W: Ke1 B: Ke8 }", "Stipulation out of range (#1 to #299): 99999999999"},
        {good + "2 #2 THREADS 255 { W: Ke1 B: Ke8 }", "Value out of range for option THREADS: 255"},
        {good + "2 #2 THREADS 4^128 { W: Ke1 B: Ke8 }", "Value out of range for option THREADS: 128"},
        {good + "2 #2 GLOBREGMB 3000000000 { W: Ke1 B: Ke8 }", "Value out of range for option GLOBREGMB: 3000000000"},
        {good + "2 #2 SCHEDULERLEVELS 40000 { W: Ke1 B: Ke8 }",
         "Value out of range for option SCHEDULERLEVELS: 40000"},
        {good + "2 #2 LichessLevels 32768 { W: Ke1 B: Ke8 }", "Value out of range for option LICHESSLEVELS: 32768"},
        {good + "2 #2 GUICHECK 99999 { W: Ke1 B: Ke8 }", "Value out of range for option GUICHECK: 99999"},
        {good + "99999999999 #2 { W: Ke1 B: Ke8 }", "Problem number out of range: 99999999999"},
        {good + "2 #2 SH_DONTLETFIGUREUNBLOCK (a1 b1 c1 d1 e1 f1 g1 h1 a2 b2 c2 d2 e2 f2 g2 h2 a3 b3 c3 d3 e3 f3 g3 h3) "
                "{ W: Ke1 B: Ke8 }",
         ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        TProblemMap problems;
        const std::string error = ReadError(r.text, problems);
        if (r.message.empty()) {
            EXPECT_EQ(error, "");
            continue;
        }
        EXPECT_EQ(error, r.message + "\nwhen loading file " + fs::path(Path("bad.cp")).string());
        if (r.text.compare(0, good.size(), good) == 0) {
            EXPECT_EQ(problems.count(1), 1u);
        }
    }
}

// UTF-16 bytes of UTF-8 text, with the byte-order mark.
std::string Utf16Bytes(const std::string& utf8, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    auto put = [&](uint32_t unit) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    };
    for (wchar_t c : ToWide(utf8)) {
        const auto cp = static_cast<uint32_t>(c);
        if (cp < 0x10000) {
            put(cp);
        } else {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Encodings, marks, line ends and stray bytes that broken tools leave in a
// file: each is read to the same problems as the plain file, or refused
// with a message that names the cause (and its line); never are problems
// dropped in silence.
TEST_F(Collection, OddEncodingsAndBytesReadOrNameTheirCause)
{
    const std::string plain =
        "1 #1\n{\n\tDescription: Zażółć 𝄞 gęślą\n\tFEN: k7/8/1K6/8/8/8/8/2R5\n}\n\n"
        "2 #2\n{\n\tDescription: second\n\tFEN: 8/8/8/8/8/8/8/k1K5\n}\n";
    WriteBytes(Path("plain.cp"), plain);
    TProblemMap reference;
    testing::internal::CaptureStdout();
    Read(Path("plain.cp"), reference);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(reference.size(), 2u);
    const std::string whenLoading = "\nwhen loading file ";
    const std::string longWord(5000, 'X');
    struct Row {
        const char* name;
        std::string bytes;
        size_t loaded;          // problems read
        std::string message;    // empty: read like the plain file
    } rows[] = {
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + plain, 2, ""},
        {"UTF-8 mark and marker line", "\xEF\xBB\xBFUTF-8\n" + plain, 2, ""},
        {"UTF-16 little-endian", Utf16Bytes(plain, false), 2, ""},
        {"UTF-16 big-endian", Utf16Bytes(Replaced(plain, "\n", "\r\n"), true), 2, ""},
        {"CR only", Replaced(plain, "\n", "\r"), 2, ""},
        {"mixed line ends", Replaced(Replaced(plain, "{\n", "{\r"), "}\n", "}\r\n"), 2, ""},
        {"NUL between problems", Replaced(plain, "}\n\n2", std::string("}\n\0\n2", 5)), 1, NulByteText(6)},
        {"NUL in a description", Replaced(plain, "second", std::string("sec\0ond", 7)), 1, NulByteText(9)},
        {"NUL at the end", plain + '\0', 2, NulByteText(12)},
        {"UTF-16 without its mark", Utf16Bytes(plain, false).substr(2), 0, NulByteText(1)},
        {"UTF-32", std::string("\xFF\xFE\0\0", 4) + "1\0\0\0", 0,
         "The file is UTF-32 text, which cannot be read; save it as UTF-8."},
        {"oversize lexem", plain + "3 #2 " + longWord + " { W: Ke1 B: Ke8 }", 2,
         "Opening bracket expected { or unrecognized option encountered: " + std::string(60, 'X') + "..."},
        {"control characters", Replaced(plain, "second", "sec\x1B]0;title\x07ond\x01"), 2, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TProblemMap problems;
        testing::internal::CaptureStdout();
        const std::string error = ReadError(row.bytes, problems);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(problems.size(), row.loaded);
        if (!row.message.empty()) {
            EXPECT_EQ(error, row.message + whenLoading + fs::path(Path("bad.cp")).string());
            continue;
        }
        EXPECT_EQ(error, "");
        if (std::string(row.name) == "control characters") {
            // The reader keeps the text; front ends escape it when they show it.
            EXPECT_EQ(At(problems, 2).m_sDescription, L"sec\x1B]0;title\x07ond\x01");
            continue;
        }
        EXPECT_EQ(Summary(problems), Summary(reference));
    }
}

// Lexems in messages are cut, not cut inside a character.
TEST_F(Collection, EchoedLexemsAreCut)
{
    EXPECT_EQ(EchoLexem("short"), "short");
    EXPECT_EQ(EchoLexem(std::string(60, 'a')), std::string(60, 'a'));
    EXPECT_EQ(EchoLexem(std::string(61, 'a')), std::string(60, 'a') + "...");
    // "ż" is two bytes; the 60th byte would split one.
    std::string polish = std::string(59, 'a') + "żżż";
    EXPECT_EQ(EchoLexem(polish), std::string(59, 'a') + "...");
}

// A file beyond the size limit is refused before it is read, and a source
// without end (a device, a pipe) is read no further than the limit.
TEST_F(Collection, FilesBeyondTheSizeLimitAreRefused)
{
    const int saved = g_nMaxCollectionFileMB;
    g_nMaxCollectionFileMB = 1;
    const std::string padding = "UTF-8\n1 #1 { W: Ka6 B: Ka8 }\n/*" + std::string(1024 * 1024, ' ');
    WriteBytes(Path("big.cp"), padding.substr(0, 1024 * 1024 - 2) + "*/");
    WriteBytes(Path("bigger.cp"), padding + "*/");
    TProblemMap problems;
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(Read(Path("big.cp"), problems));
    EXPECT_EQ(problems.size(), 1u);
    const std::string tooLarge = CollectionTooLargeText(1024 * 1024) + "\nwhen loading file ";
    for (const std::string& path : {fs::path(Path("bigger.cp")).string(), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        try {
            ReadProblemCollectionFile(path, problems);
            ADD_FAILURE() << "read";
        } catch (const std::string& e) {
            EXPECT_EQ(e, tooLarge + path);
        }
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(CollectionTooLargeText(1024 * 1024), "The file is larger than the limit of 1 MB (option MaxCollectionFileMB).");
    g_nMaxCollectionFileMB = saved;
}

// A file name that is no UTF-8 opens through the narrow entry; a wide path
// would have lost its byte.
TEST_F(Collection, FileNamesThatAreNoUtf8Open)
{
    const std::string name = (m_Dir / "bad\xFF\xFEname.cp").string();
    WriteBytes(name, "1 #1 { W: Kb6, Rc1 B: Ka8 }\n");
    TProblemMap problems;
    testing::internal::CaptureStdout();
    ReadProblemCollectionFile(name, problems);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(problems.size(), 1u);
    try {
        ReadProblemCollectionFile(name + "x", problems);
        ADD_FAILURE() << "read";
    } catch (const std::string& e) {
        EXPECT_EQ(e, "Error opening file: " + name + "x");
    }
}

// A moves section may not run past the ply stack.
TEST_F(Collection, MovesSectionIsBoundedByThePlyStack)
{
    std::string moves;
    for (int i = 0; i < 64; ++i)
        moves += " Ng1-f3 Ng8-f6 Nf3-g1 Nf6-g8";
    TProblemMap problems;
    const std::string error = ReadError("1 { FEN: 8/8/8/8/8/8/8/8 Moves:" + moves + " }", problems);
    EXPECT_EQ(error, "Too many moves in Moves section.\nwhen loading file " + fs::path(Path("bad.cp")).string());
    moves.resize(moves.size() - std::string(" Nf6-g8").size());
    EXPECT_EQ(ReadError("1 { FEN: 8/8/8/8/8/8/8/8 Moves:" + moves + " }", problems), "");
    EXPECT_EQ(At(problems, 1).m_pCurrentBoard->m_nMoves, 0);
}

// Random bytes and every cut of a real file end in a message, never a crash.
TEST_F(Collection, SurvivesTruncatedAndRandomFiles)
{
    const std::string full = ReadBytes(kDataDir + "/full_collection.cp");
    std::vector<std::string> texts;
    for (size_t n = 0; n < full.size(); n += 7)
        texts.push_back(full.substr(0, n));
    std::mt19937 random(4242);
    const std::string alphabet = "0123456789#sS{}:,-/*!@^_ \n\tWBKQRNPabcdefgh()OFFUTF-8\xA0\xC4\x85";
    for (int i = 0; i < 300; ++i) {
        std::string text = (i % 2) ? full.substr(0, random() % full.size()) : std::string();
        const int length = static_cast<int>(random() % 200);
        for (int k = 0; k < length; ++k)
            text += alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    testing::internal::CaptureStdout();
    for (const std::string& text : texts) {
        TProblemMap problems;
        ReadError(text, problems);
    }
    testing::internal::GetCapturedStdout();
}

TEST_F(Collection, LexerCutsTexts)
{
    const char* text = "  12 #3 SH_KEYLINE(a1) a/*x*/b //#TAGS\n//@note\n//@sortindications: x\n";
    const char* cursor = text;
    std::vector<std::string> lexems;
    for (std::string l = NextLexem(cursor, false, true); !l.empty(); l = NextLexem(cursor, false, true))
        lexems.push_back(l);
    EXPECT_EQ(lexems, (std::vector<std::string>{"12", "#", "3", "SH_KEYLINE", "(", "a1", ")", "a", "b", "//#TAGS",
                                                 "//@sortindications: x"}));
    cursor = "//#TAGS\nx";
    EXPECT_EQ(NextLexem(cursor, true, false), "x");
    cursor = "a\xA0" "b";
    EXPECT_EQ(NextLexem(cursor, true, false), "a");
    EXPECT_EQ(NextLexem(cursor, true, false), "b");
    cursor = "// comment";
    EXPECT_EQ(NextLexem(cursor, false, false), "");
    cursor = "//!x\r\ny";
    EXPECT_EQ(NextLexemLine(cursor, true, true), "//!x");
    cursor = "  8/8/8/8/8/8/8/K6k }";
    EXPECT_EQ(ReadPlacementWord(cursor), "8/8/8/8/8/8/8/K6k");
    EXPECT_EQ(*cursor, '}');
    std::vector<std::string> parts;
    SplitAtBlanks("a  b", parts);
    EXPECT_EQ(parts.size(), 3u);
    SplitAtBlanks("a b ", parts);
    EXPECT_EQ(parts.size(), 2u);
}

}  // namespace
