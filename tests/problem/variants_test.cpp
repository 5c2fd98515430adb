#include <gtest/gtest.h>

#include "board/chess_exception.h"
#include "board/notation.h"
#include "engine/runtime/search_data.h"
#include "problem/chess_problem.h"
#include "problem/display_services.h"
#include "problem/fen.h"
#include "problem/options.h"
#include "problem/sort_indications.h"
#include "problem/variants.h"

namespace {

TVariant Line(const std::wstring& text)
{
    TVariant v;
    ParseVariantLine(v, text, false);
    return v;
}

std::wstring Text(const TVariant& v, bool numbered, const TVariant* a = nullptr, const TVariant* b = nullptr,
                  unsigned mode = VARIANT_NO_NAME)
{
    std::wstring out;
    return v.ToText(out, true, mode, numbered, a, b, nullptr, false);
}

TEST(Variants, ReadsLinesWithCommentsAndLabels)
{
    const int saved = LanguageId;
    LanguageId = 0;
    TVariant v;
    ParseVariantLine(v, L"{Main variant} Qd1-h5[threat] Ke8-d7 Qh5-e8x", true);
    LanguageId = saved;
    EXPECT_EQ(v.m_sName, L"Wariant główny");
    ASSERT_EQ(v.m_vMoves.size(), 3u);
    EXPECT_EQ(v.m_vMoves[0].m_sComment, L"threat");
    EXPECT_EQ(v.m_vMoves[2].m_sText, "Qh5-e8");
    EXPECT_EQ(v.m_vMoves[1].m_Move.m_nFrom, 60);
    EXPECT_THROW(ParseVariantLine(v, L"Qd1-h5 [threat]", false), ChessException);
    EXPECT_EQ(Line(L"e2-e4 e7-e5").m_sName, L"");
}

TEST(Variants, WritesNumberedAndComparedForms)
{
    const TVariant plain = Line(L"e2-e4 e7-e5 Ng1-f3");
    EXPECT_EQ(Text(plain, true), L" 1.e2-e4 e7-e5 2.Ng1-f3");
    const TVariant commented = Line(L"e2-e4[good] e7-e5");
    EXPECT_EQ(Text(commented, true), L" 1.e2-e4(good) 1. ...e7-e5");
    const TVariant same = Line(L"e2-e4 e7-e5 Bf1-c4");
    EXPECT_EQ(Text(plain, true, &same), L" 2.Ng1-f3");
    EXPECT_EQ(Text(plain, true, nullptr, &same), L" 2.Ng1-f3");
    const TVariant longer = Line(L"e2-e4 e7-e5 Ng1-f3 Nb8-c6");
    EXPECT_EQ(Text(plain, false, &longer), L"");
    EXPECT_EQ(Text(plain, false, &longer, nullptr, 0), L"{}");
    TVariant main = Line(L"{Wariant główny} e2-e4");
    EXPECT_EQ(Text(main, false, nullptr, nullptr, VARIANT_ENGLISH_LABEL), L"{Main variant} e2-e4");
    TVariantMap none;
    std::wstring block;
    EXPECT_EQ(WriteVariantsBlock(none, block, 1), L"");
    std::vector<TVariantMove> moves = Line(L"e2-e4 e7-e5 Ng1-f3 Nb8-c6").m_vMoves;
    NumberWhiteMoves(moves);
    EXPECT_EQ(moves[0].m_sText, "1. e2-e4");
    EXPECT_EQ(moves[2].m_sText, "2. Ng1-f3");
    moves[0].m_sText = "1.e2-e4";
    moves[2].m_sText = "Ng1-f3";
    NumberWhiteMoves(moves);
    EXPECT_EQ(moves[2].m_sText, "1. Ng1-f3");
}

TEST(Variants, FollowsThePositionForSuffixesAndTheMainLine)
{
    TChessProblem problem;
    problem.SetRootThreadCount(1);
    TChessboard& start = *problem.m_pStartBoard;
    bool castling, enPassant;
    ASSERT_TRUE(ParseFen(start, "6k1/5ppp/8/8/8/8/8/R5K1", castling, enPassant));
    start.m_nMoves = start.m_nRootMoves = 3;
    TVariant mate = Line(L"{Main variant} Ra1-a8");
    std::wstring out;
    EXPECT_EQ(mate.ToText(out, false, VARIANT_NO_NAME, false, nullptr, nullptr, &start, false), L" Ra1-a8x");
    TVariant check = Line(L"Ra1-a7 Kg8-f8 Ra7-a8");
    EXPECT_EQ(check.ToText(out, false, VARIANT_NO_NAME, false, nullptr, nullptr, &start, true), L" Ra1-a7 Kg8-f8 Ra7-a8+");

    problem.m_Variants[L"Main variant"] = mate;
    const TChessboard* after = MakeMove(&start, "Ra1-a8");
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(IsOnMainVariant(problem.m_Variants, &start, &start));
    EXPECT_TRUE(IsOnMainVariant(problem.m_Variants, after, &start));
    EXPECT_EQ(MainVariantMatchLength(problem.m_Variants, after, {}), 1u);
    problem.m_Variants[L"B"] = check;
    const TVariant* best = nullptr;
    EXPECT_EQ(FindBestMatchingVariant(problem.m_Variants, &start, {MakeMove(0, 48)}, best), 1u);
    EXPECT_EQ(best, &problem.m_Variants[L"B"]);
}

TEST(SortIndications, ReadAndWrite)
{
    struct Row {
        const char* text;
        uint8_t piece, from, to, relation, checks, promotion;
        int16_t number;
        const char* written;
    } rows[] = {
        {"Qh5", WQ, 255, 39, 255, 0, 0, 0, "Qh5"},
        {"3. Rb7:b8+", WR, 49, 57, 1, 1, 0, 3, "3.Rb7:b8+"},
        {"~2.e7-e8Q++", 0, 52, 60, 255, 2, KIND_QUEEN, 2, "~2.e7-e8Q++"},
        {"h5*", 0, 255, 39, 255, 0, 0, 0, "h5"},
        {"0-0", 0, 4, 6, 0, 0, 0, 0, "e1>g1"},
        {"e1>g1", 0, 4, 6, 0, 0, 0, 0, "e1>g1"},
        {"pe4", WP, 255, 28, 255, 0, 0, 0, "pe4"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        TSortIndication s;
        ParseSortIndication(s, r.text);
        EXPECT_EQ(s.m_nPiece, r.piece);
        EXPECT_EQ(s.m_nFrom, r.from);
        EXPECT_EQ(s.m_nTo, r.to);
        EXPECT_EQ(s.m_nRelation, r.relation);
        EXPECT_EQ(s.m_nChecks, r.checks);
        EXPECT_EQ(s.m_nPromotion, r.promotion);
        EXPECT_EQ(s.m_nMoveNumber, r.number);
        EXPECT_EQ(SortIndicationText(s), r.written);
    }
    TSortIndications set;
    ParseSortIndications(set, "Qh5; Rb8");
    EXPECT_EQ(SortIndicationsText(set), "Qh5; Rb8");
    EXPECT_TRUE(set.AppliesAtAllDepths());
    ParseSortIndications(set, "Qh5, 2.Rb8");
    EXPECT_EQ(SortIndicationsText(set), "Qh5; 2.Rb8");
    for (const char* bad : {"Qh5;", "Qh5 Rb8", "Qi5", "Xh5"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParseSortIndications(set, bad), std::string);
        EXPECT_EQ(SortIndicationsText(set), "Qh5; 2.Rb8");  // unchanged
    }
    const int saved = LanguageId;
    LanguageId = 1;
    try {
        ParseSortIndications(set, "Qh5;");
    } catch (const std::string& e) {
        EXPECT_EQ(e, "Invalid description of SortIndication");
    }
    try {
        ParseSortIndications(set, "Q");
    } catch (const std::string& e) {
        EXPECT_EQ(e, "Invalid description of SortIndication: Q");
    }
    try {
        ParseSortIndications(set, "Qh5 Rb8");
    } catch (const std::string& e) {
        EXPECT_EQ(e, "Move description too long (note that moves should be separated with a comma or semicolon)");
    }
    LanguageId = saved;

    TSortIndications fromVariant;
    TVariant v;
    for (const char* text : {"Rb7-b8", "Ka7", "Rb7+", "Ka8"}) {
        TVariantMove move;
        move.m_sText = text;
        v.m_vMoves.push_back(move);
    }
    AddSortIndicationsFromVariant(fromVariant, v);
    EXPECT_EQ(SortIndicationsText(fromVariant), "1.Rb7-b8; 2.Rb7+");
    EXPECT_EQ(v.m_vMoves[0].m_sText, "Rb7-b8");
    const TSortIndication& first = fromVariant.m_mByMove.at(1)[0];
    EXPECT_EQ(first.m_pSourceVariant, &*fromVariant.m_sVariants.begin());
}

}  // namespace
