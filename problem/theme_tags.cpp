#include "problem/theme_tags.h"

#include "problem/chess_problem.h"

const std::vector<TThemeTag> ThemeTags = {
    {{L"roszada", L"castling", L""}},
    {{L"długa roszada", L"castling long", L""}},
    {{L"krótka roszada", L"castling short", L""}},
    {{L"klatka", L"skittles setup", L""}},
    {{L"wąż morski", L"sea snake", L""}},
    {{L"wąż morski", L"sea snake", L""}},
    {{L"unikanie pata", L"stalemate avoidance", L""}},
    {{L"zagrożenie patem", L"stalemate avoidance", L""}},
    {{L"wahadło", L"pendulum", L""}},
    {{L"promocja na gońca", L"underpromotion to Bishop", L""}},
    {{L"promocja na skoczka", L"underpromotion to Knight", L""}},
    {{L"promocja na wieżę", L"underpromotion to Rook", L""}},
    {{L"wielokrotna promocja na gońca", L"underpromotion to Bishop (multiple)", L""}},
    {{L"wielokrotna promocja na skoczka", L"underpromotion to Knight (multiple)", L""}},
    {{L"wielokrotna promocja na skoczka w obronie", L"underpromotion to Black Knight (multiple)", L""}},
    {{L"wielokrotna promocja na wieżę", L"underpromotion to Rook (multiple)", L""}},
    {{L"wielokrotna promocja na wieżę w obronie", L"underpromotion to Black Rook (multiple)", L""}},
    {{L"wielokrotna promocja na hetmana", L"promotion to Queen (multiple)", L""}},
    {{L"wielokrotna promocja na hetmana w obronie", L"promotion to Black Queen (multiple)", L""}},
    {{L"podwójny szach", L"double check", L""}},
    {{L"poświęcenie dużej ilości materiału", L"considerable sacrifice", L""}},
    {{L"symetryczna pozycja", L"symmetrical position", L""}},
    {{L"mat idealny", L"ideal mate", L""}},
    {{L"mat wzorowy", L"model mate", L""}},
    {{L"wściekła wieża", L"Siegfried (Rook)", L""}},
    {{L"wściekła dama", L"Siegfried (Queen)", L""}},
    {{L"wściekły goniec", L"Siegfried (Bishop)", L""}},
    {{L"mat Beniowskiego", L"smothered mate", L""}},
    {{L"obustronny zugzwang", L"dual zugzwang", L""}},
    {{L"mat pionkiem", L"pawn mate", L""}},
    {{L"cyfry/litery", L"scaccografia/letters/digits", L""}},
    {{L"nieprawidłowa pozycja", L"illegal position", L""}},
    {{L"wędrówka hetmana", L"staircase", L""}},
    {{L"przesłona Plachuty", L"Plachutta", L""}},
    {{L"przesłona (Plachuty/Nowotnego etc.)", L"Plachutta/Novotny", L""}},
    {{L"przesłona+kontrprzesłona", L"Plachutta/Novotny blocking + counterblocking", L""}},
    {{L"kontrprzesłona", L"counterblocking (Plachutta/Novotny)", L""}},
    {{L"ruchy jednym pionkiem", L"one pawn's moves", L""}},
    {{L"figury z promocji na szachownicy", L"promoted material on board", L""}},
    {{L"bicie w przelocie", L"en passant", L""}},
    {{L"marsz pionka", L"the pawn's march", L""}},
    {{L"przeryw", L"pawn break", L""}},
    {{L"nieoczekiwana zmiana miejsc", L"change of places", L""}},
    {{L"totalna bierność :)", L"total passivity", L""}},
    {{L"Feniks", L"Phoenix", L""}},
    {{L"ulubione", L"favourites", L""}},
    {{L"wędrówka po diagonali", L"moves on diagonal", L""}},
    {{L"zamurowanie", L"bricking up", L""}},
    {{L"zamurowanie figury", L"bricking up a figure", L""}},
    {{L"wędrówka króla", L"King's walk", L""}},
    {{L"odciągnięcie", L"pulling away", L""}},
    {{L"zderoszowanie", L"decastling", L""}},
};

std::wstring& WriteTagsBlock(const TChessProblem& problem, std::wstring& out)
{
    out.clear();
    if (problem.m_sTags.empty())
        return out;
    out += L"//#TAGS\n";
    for (const std::wstring& tag : problem.m_sTags)
        out += L"//#" + tag + L"\n";
    return out;
}
