// Named lines of play kept with a problem, their one-line text form and
// their comparison with the line shown on the board.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "board/chessboard.h"

struct TVariantMove {
    TMove m_Move{};
    std::string m_sText;      // as entered, without trailing "+" and "x"
    std::wstring m_sComment;  // empty when none
};

// Label modes of TVariant::ToText and WriteVariantsBlock: a non-zero low byte
// writes the Polish and Ukrainian main-variant labels as "Main variant";
// VARIANT_NO_NAME leaves the name out.
constexpr unsigned VARIANT_ENGLISH_LABEL = 0x01;
constexpr unsigned VARIANT_NO_NAME = 0x80;

struct TVariant {
    std::wstring m_sName;
    std::vector<TVariantMove> m_vMoves;

    // position, when given, is followed move by move (the moves are played
    // on its ply stack) to add check and mate suffixes; moveTextFromPosition
    // then takes each move's text from the position instead of m_sText.
    std::wstring& ToText(std::wstring& out, bool withComments, unsigned labelMode, bool numbered,
                         const TVariant* compareA, const TVariant* compareB, const TChessboard* position,
                         bool moveTextFromPosition) const;
};

// Variants order by name, then by moves (for the sets of sort indications).
bool operator<(const TVariant& a, const TVariant& b);
bool operator==(const TVariant& a, const TVariant& b);

using TVariantMap = std::map<std::wstring, TVariant>;

// The main-variant label of a language: 0 Polish, 1 English, 2 Ukrainian.
const std::wstring& MainVariantLabel(int languageId);
bool IsMainVariantLabel(const std::wstring& name);

bool ReadVariantToken(const wchar_t*& cursor, std::wstring& moveText, std::wstring& comment);
// Throws what ParseMoveNotation throws on a token that is no move.
void ParseVariantLine(TVariant& variant, const std::wstring& line, bool translateLabel);
void AssignVariant(TVariant& target, const TVariant& source);
void DestroyVariant(TVariant& variant);
std::wstring& WriteVariantsBlock(const TVariantMap& variants, std::wstring& out, unsigned labelMode);
void NumberWhiteMoves(std::vector<TVariantMove>& moves);

// The main variant of a map, or null.
const TVariant* MainVariant(const TVariantMap& variants);

// Line comparisons against the position shown (walked back through its
// parents to the start position) and the moves undone in the window.
size_t VariantMatchLength(const TChessboard* shown, const std::vector<TMove>& undone, const TVariant& variant);
size_t FindBestMatchingVariant(const TVariantMap& variants, const TChessboard* shown,
                               const std::vector<TMove>& undone, const TVariant*& best);
size_t MainVariantMatchLength(const TVariantMap& variants, const TChessboard* shown, const std::vector<TMove>& undone);
bool IsOnMainVariant(const TVariantMap& variants, const TChessboard* shown, const TChessboard* start);
void ClassifyVariantsAlongLine(const TVariantMap& variants, const TChessboard* shown, const TChessboard* start,
                               std::map<const TChessboard*, std::vector<const TVariant*>>& leaving,
                               std::map<const TChessboard*, std::vector<const TVariant*>>& following,
                               std::map<std::string, std::vector<const TVariant*>>& continuing);
