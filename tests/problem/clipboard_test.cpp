#include <gtest/gtest.h>

#include <cstring>

#include "board/chess_exception.h"
#include "platform/text_utils.h"
#include "problem/chess_problem.h"
#include "problem/clipboard_entry.h"
#include "problem/collection_file.h"
#include "problem/display_services.h"
#include "problem/fen.h"
#include "problem/options.h"
#include "problem/pasted_problem.h"

namespace {

std::string ReadError(TChessboard& position, const std::string& text)
{
    std::wstring description;
    try {
        ReadProblemEntry(position, description, text);
    } catch (const std::string& e) {
        return e;
    } catch (const std::wstring& e) {
        return ToNarrow(e);
    } catch (const ChessException& e) {
        return e.m_Message;
    }
    return "";
}

TEST(Clipboard, EntryRoundTrips)
{
    TChessProblem problem;
    problem.SetRootThreadCount(1);
    TChessboard& start = *problem.m_pStartBoard;
    std::wstring description;
    ReadProblemEntry(start, description,
                     "#3\n//#TAGS\n//#castling\n//!VARIANTS\n//!{Main variant} Qd7-d8[threat]\n//!ENDVARIANTS\n"
                     "//@SortIndications: Qh5*\n{  Description: Zażółć  \n  FEN: 8/3Q4/5k2/8/8/3PB1P1/8/K2B4\n}");
    EXPECT_EQ(description, L"Zażółć");
    EXPECT_EQ(problem.m_nStipulationPlies, 5);
    EXPECT_EQ(start.m_nMoves, 5);
    problem.m_sDescription = description;
    std::wstring text;
    WriteProblemEntry(start, text, true, VARIANT_ENGLISH_LABEL, true);
    EXPECT_EQ(text,
              L"#3\n//#TAGS\n//#castling\n//!VARIANTS\n//!{Main variant} Qd7-d8[threat]\n//!ENDVARIANTS\n"
              L"//@SortIndications: Qh5*\n{  Description: Zażółć\n  FEN: 8/3Q4/5k2/8/8/3PB1P1/8/K2B4\n}");
    // Reading the written text gives the same problem and the same text.
    TChessProblem again;
    again.SetRootThreadCount(1);
    std::wstring description2;
    ReadProblemEntry(*again.m_pStartBoard, description2, ToNarrow(text));
    again.m_sDescription = description2;
    std::wstring text2;
    EXPECT_EQ(WriteProblemEntry(*again.m_pStartBoard, text2, true, VARIANT_ENGLISH_LABEL, true), text);
}

TEST(Clipboard, DescriptionsOfLaterPositions)
{
    TChessProblem problem;
    problem.SetRootThreadCount(1);
    TChessboard& start = *problem.m_pStartBoard;
    bool c, e;
    ASSERT_TRUE(ParseFen(start, "4k3/8/8/8/8/8/8/R3K3", c, e));
    start.m_nMoves = start.m_nRootMoves = 5;
    problem.m_sDescription = L"Old";
    const TChessboard* after = MakeMove(&start, "Ra1-a7");
    ASSERT_NE(after, nullptr);
    std::wstring text;
    WriteProblemEntry(*after, text, false, 0, false);
    EXPECT_EQ(text, L"#3\n{  Description: After 1* move(s): Old\n  FEN: 4k3/R7/8/8/8/8/8/4K3\n}");
    problem.m_sDescription = L"After 1* move(s): Old";
    const TChessboard* b = MakeMove(after, "Ke8-d8");
    ASSERT_NE(b, nullptr);
    WriteProblemEntry(*b, text, false, 0, false);
    EXPECT_NE(text.find(L"After 2* move(s): Old"), std::wstring::npos) << ToNarrow(text);
    problem.m_sDescription = std::wstring(600, L'd');
    WriteProblemEntry(start, text, false, 0, false);
    EXPECT_NE(text.find(std::wstring(512, L'd') + L"\n"), std::wstring::npos);
    EXPECT_EQ(text.find(std::wstring(513, L'd')), std::wstring::npos);
}

TEST(Clipboard, FailuresLeaveEverythingAsItWas)
{
    const int saved = LanguageId;
    LanguageId = 1;
    TChessProblem problem;
    problem.SetRootThreadCount(1);
    TChessboard& start = *problem.m_pStartBoard;
    bool c, e;
    ASSERT_TRUE(ParseFen(start, "4k3/8/8/8/8/8/8/R3K3", c, e));
    start.m_nMoves = start.m_nRootMoves = 5;
    problem.m_sTags.insert(L"kept");
    uint8_t before[64];
    std::memcpy(before, start.m_Squares, 64);
    const std::string missingBlackPiece = std::string("Black") + PieceListItemInvalidText + "}";
    struct Row {
        const char* text;
        std::string error;
    } rows[] = {
        {"{ FEN: 8/8/8/8/8/8/8/K6k }", "Invalid chessboard definition"},
        {"s#2 { FEN: 8/8/8/8/8/8/8/K6k }", "Invalid chessboard definition"},
        {"#2 { D: Test", "Invalid data"},
        {"#2 { W: Ke1 B: }", missingBlackPiece},
        {"#2 //#TAGS\n//#lost\n{ FEN: 8/8/8/8/8/8/8/8 }", "Illegal number of kings."},
        {"#2 { FEN: 8/8/8/8/8/8/8/K6 }", "Improper FEN code"},
        {"#2 { FEN: 8/8/8/8/8/8/8/K6k", "Unexpected end of file."},
        {"#2 { X: Ke1 }", "White figures identifier expected (W, WH or WHITE)."},
        {"#0 { FEN: 8/8/8/8/8/8/8/K6k }", "Stipulation out of range (#1 to #299): 0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(ReadError(start, r.text), r.error);
        EXPECT_EQ(std::memcmp(before, start.m_Squares, 64), 0);
        EXPECT_EQ(start.m_nMoves, 5);
        EXPECT_EQ(problem.m_sTags, std::set<std::wstring>{L"kept"});
    }
    std::wstring description;
    ReadProblemEntry(start, description, "#2 { D: Test\n FEN: 8/8/8/8/8/8/8/K6k }");
    EXPECT_EQ(description, L"Test");
    EXPECT_EQ(start.m_nMoves, 3);
    ReadProblemEntry(start, description, "#2 { FEN: 8/8/8/8/8/8/8/K6k }");
    EXPECT_EQ(description, L"");
    LanguageId = saved;
}

TEST(Clipboard, AnalysisPositionEntry)
{
    std::memset(ShownAnalysisSquares, 0, 64);
    ShownAnalysisSquares[0] = WK;
    ShownAnalysisSquares[63] = BK;
    EXPECT_EQ(WriteProblemEntryText(3, 4, L"Game"),
              L"#3\n{  Description: After 2* move(s): Game\n  FEN: 7k/8/8/8/8/8/8/K7\n}");
}

TEST(PastedProblems, ReadsDatabasePages)
{
    EXPECT_EQ(ParseDatabaseReference(L"Study P1234567"), L"P1234567");
    EXPECT_EQ(ParseDatabaseReference(L"Study 123456"), L"Y123456");
    EXPECT_EQ(ParseDatabaseReference(L"ref: xyz (k7/8/8/8/8/8/8/K7 w - - 0 1)"), L"Mxyz");
    EXPECT_EQ(ParseDatabaseReference(L"nothing here"), L"");
    TChessProblem problem;
    problem.SetRootThreadCount(1);
    TPastedProblem record;
    ParsePastedProblemText(*problem.m_pStartBoard, record,
                           L"Problem P1234567\r\n2nd-3rd Prize, Problem Journal 1995\n#3\n#0\nGiven Name\n"
                           L"PDB: P7654321\nMeson: 123\n>8/8/8/8/8/8/8/K6k\n");
    EXPECT_TRUE(record.m_bRecognised);
    EXPECT_EQ(record.m_nPrize, 2);
    EXPECT_EQ(record.m_nYear, 1995);
    EXPECT_EQ(record.m_nMateIn, 3);
    EXPECT_EQ(record.m_sReference, L"P1234567, P7654321, M123");
    EXPECT_EQ(record.m_sSource, L"Given Name");
    EXPECT_EQ(record.m_sFen, "8/8/8/8/8/8/8/K6k");
    ApplyPastedProblemData(*problem.m_pStartBoard, record);
    EXPECT_EQ(problem.m_sDescription, L"Given Name, 1995, P1234567, P7654321, M123");
    EXPECT_EQ(problem.m_nStipulationPlies, 5);
    EXPECT_EQ(problem.m_sTags, std::set<std::wstring>{L"2nd prize"});
    EXPECT_EQ(problem.m_pStartBoard->m_Squares[0], WK);

    TPastedProblem other;
    ParsePastedProblemText(*problem.m_pStartBoard, other, L"Some page\n11. Preis\nName, Given\nJournal. 1999 2001\n");
    EXPECT_EQ(other.m_nPrize, 1);
    EXPECT_EQ(other.m_sSource, L"Given Name");
    EXPECT_EQ(other.m_nYear, 2001);
}

}  // namespace
