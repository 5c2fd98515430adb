#include "problem/collection_file.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "board/chess_exception.h"
#include "platform/file_utils.h"
#include "board/notation.h"
#include "platform/text_utils.h"
#include "board/validation.h"
#include "problem/display_services.h"
#include "problem/collection_lexer.h"
#include "problem/collection_text.h"
#include "problem/fen.h"
#include "problem/heuristic_names.h"
#include "problem/game_moves.h"
#include "problem/options.h"
#include "problem/start_position.h"

namespace {

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// The value of the leading decimal digits of text (0 without any), or -1
// when it exceeds limit.
int64_t LeadingNumber(const std::string& text, int64_t limit)
{
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > limit)
            return -1;
    }
    return value;
}

int64_t OptionNumber(const std::string& keyword, const std::string& lexem, int64_t limit)
{
    const int64_t value = LeadingNumber(lexem, limit);
    if (value < 0)
        throw std::string("Value out of range for option ") + EchoLexem(keyword) + ": " + EchoLexem(lexem);
    return value;
}

std::wstring ConvertText(const std::string& text, bool utf8)
{
    return utf8 ? Utf8ToWide(text.data(), text.size()) : Cp1250ToWide(text.data(), text.size());
}

// A square from two characters (file letter in any case, rank digit), or -1.
int SquareOf(const char* p)
{
    const int file = std::tolower(static_cast<unsigned char>(p[0])) - 'a';
    const int rank = p[1] - '1';
    return IsOnBoard(file, rank) ? MakeSquare(file, rank) : -1;
}

// Reads the answers after the answers keyword up to the closing "}".
void ReadAnswers(const char*& cursor, TMoveList& list)
{
    if (NextLexemLine(cursor, true, false) != ":")
        throw std::string("Colon expected after correct answer identifier.");
    std::string lexem = NextLexemLine(cursor, true, false);
    for (;;) {
        if (lexem == "}")
            return;
        if (lexem == ",")
            lexem = NextLexemLine(cursor, true, false);
        if (lexem == "}")
            return;
        TMove move{0, 0, 0, 0};
        if (lexem == "0") {
            if (NextLexemLine(cursor, true, false) != "-")
                throw std::string("Hyphen expected to separate correct answer elements");
            lexem = NextLexemLine(cursor, true, false);
            if (lexem != "0")
                throw std::string("Invalid correct answer: ") + EchoLexem(lexem);
            move.m_nFrom = 4;
            move.m_nTo = 6;
            lexem = NextLexemLine(cursor, true, false);
            if (lexem == "-") {
                lexem = NextLexemLine(cursor, true, false);
                if (lexem != "0")
                    throw std::string("Invalid correct answer: ") + EchoLexem(lexem);
                move.m_nTo = 2;
                lexem = NextLexemLine(cursor, true, false);
            }
            list.Add(move);
            if (lexem != "," && lexem != "}")
                throw std::string("Comma should separate various solutions of the problem, but encountered: ") + EchoLexem(lexem);
            continue;
        }
        if ((lexem.size() != 2 && lexem.size() != 3) || !IsIdentifierStart(lexem[0]))
            throw std::string("Invalid correct answer ('from' element): ") + EchoLexem(lexem);
        const int from = SquareOf(lexem.c_str() + lexem.size() - 2);
        if (from < 0)
            throw std::string("Invalid correct answer ('from' element): ") + EchoLexem(lexem);
        const std::string separator = NextLexemLine(cursor, true, false);
        if (separator != "-" && separator != ":")
            throw std::string("Hyphen expected to separate correct answer elements");
        lexem = NextLexemLine(cursor, true, false);
        if ((lexem.size() != 2 && lexem.size() != 3) || !IsIdentifierStart(lexem[0]))
            throw std::string("Invalid correct answer ('to' element): ") + EchoLexem(lexem);
        const int to = SquareOf(lexem.c_str());
        if (to < 0)
            throw std::string("Invalid correct answer ('to' element): ") + EchoLexem(lexem);
        move.m_nFrom = static_cast<uint8_t>(from);
        move.m_nTo = static_cast<uint8_t>(to);
        if (lexem.size() == 3)
            move.m_nPromotion = FigureLetterToCode(lexem[2]);
        list.Add(move);
        lexem = NextLexemLine(cursor, true, false);
    }
}

// Reads the option words of an entry; answers the lexem that ended them.
std::string ReadOptions(TChessProblem& problem, const char*& cursor, std::string lexem)
{
    for (;;) {
        if (lexem == "{" || lexem == "//#TAGS" || lexem == "//!VARIANTS" || StartsWith(lexem, "//@"))
            return lexem;
        const std::string word = UpperCase(lexem);
        auto next = [&]() { return NextLexemLine(cursor, true, true); };
        auto flag = [&](uint32_t bits) { problem.m_nOptionFlags |= bits; };
        auto guiCheck = [&](uint32_t bits) {
            flag(bits);
            const char* peek = cursor;
            const std::string value = NextLexemLine(peek, false, true);
            const int64_t count = LeadingNumber(value, std::numeric_limits<int16_t>::max());
            if (count < 0)
                throw std::string("Value out of range for option ") + EchoLexem(word) + ": " + EchoLexem(value);
            if (count >= 1) {
                problem.m_nGuiCheckDepth = static_cast<int16_t>(count);
                cursor = peek;
            } else {
                problem.m_nGuiCheckDepth = 1;
            }
        };
        if (word == "NOMIRROR") {
            flag(OPT_NOMIRROR);
        } else if (word == "MIRRORONLY") {
            flag(OPT_MIRRORONLY);
        } else if (word == "ALLSOLUTIONS") {
            flag(OPT_ALLSOLUTIONS);
        } else if (word == "STOPONDUAL") {
            flag(OPT_STOPONDUAL);
        } else if (word == "STOPON3SOL") {
            flag(OPT_STOPON3SOL);
        } else if (word == "STOPON4SOL") {
            flag(OPT_STOPON4SOL);
        } else if (word == "USEMAINVARIANTASSORTINDICATIONS") {
            flag(OPT_USEMAINVARIANTASSORTINDICATIONS);
            problem.m_nUseMainVariantAsSortIndications = 1;
        } else if (word == "GUICHECK") {
            guiCheck(OPT_GUICHECK);
        } else if (word == "GUICHECKBESTDEFENCE") {
            guiCheck(OPT_GUICHECKBESTDEFENCE);
        } else if (word == "GUICHECKBESTDEFENCEANDAUX") {
            guiCheck(OPT_GUICHECK | OPT_GUICHECKBESTDEFENCEANDAUX);
        } else if (word == "THREADS") {
            const std::string value = next();
            const size_t caret = value.find('^');
            // 255 marks "not given", so 254 is the largest count.
            problem.m_nThreadsOption = static_cast<uint8_t>(OptionNumber(word, value.substr(0, caret), 254));
            if (caret != std::string::npos)
                problem.m_nLevelsOption = static_cast<int8_t>(OptionNumber(word, value.substr(caret + 1), 127));
        } else if (word == "SAFEMODE") {
            flag(OPT_SAFEMODE);
        } else if (word == "REQUIRESSYZYGY") {
            flag(OPT_REQUIRESSYZYGY);
        } else if (word == "ALLSOLUTIONSREQUIRESSYZYGY") {
            flag(OPT_ALLSOLUTIONSREQUIRESSYZYGY);
        } else if (word == "USEPREDEFINEDSETTINGS") {
            flag(OPT_USEPREDEFINEDSETTINGS);
        } else if (word == "HYBRIDBRUTEFORCE") {
            flag(OPT_HYBRIDBRUTEFORCE);
        } else if (word == "BRUTEFORCE") {
            flag(OPT_BRUTEFORCE);
        } else if (word == "REQUIRES" || word == "ONLYIFAVAIL") {
            problem.m_mRequires.insert(next());
        } else if (word == "ALLSOLUTIONSREQUIRES") {
            problem.m_mAllSolutionsRequires.insert(next());
        } else if (word == "NOGLOBREG") {
            flag(OPT_NOGLOBREG);
        } else if (word == "GLOBREGMB") {
            problem.m_nGlobRegMB = static_cast<int32_t>(OptionNumber(word, next(), std::numeric_limits<int32_t>::max()));
        } else if (word == "SCHEDULERLEVELS") {
            problem.m_nSchedulerLevelsOption =
                static_cast<int16_t>(OptionNumber(word, next(), std::numeric_limits<int16_t>::max()));
        } else if (word == "LICHESSLEVELS") {
            problem.m_nLichessLevelsOption =
                static_cast<int16_t>(OptionNumber(word, next(), std::numeric_limits<int16_t>::max()));
        } else if (word == "STOPRELAXHEURISTICSONFIRSTSOLUTION") {
            problem.m_bStopRelaxOnFirstSolution = 1;
        } else {
            const int64_t bit = HeuristicBitByName(word);
            if (bit < 0)
                throw std::string("Opening bracket expected { or unrecognized option encountered: ") + EchoLexem(word);
            const std::string value = next();
            std::string& text = problem.m_mHeuristicOptions[static_cast<uint32_t>(bit)];
            if (UpperCase(value) == "OFF") {
                text = "OFF";
            } else if (value == "(") {
                for (std::string item = NextLexemLine(cursor, true, false); item != ")";
                     item = NextLexemLine(cursor, true, false))
                    text += item;
            } else {
                throw std::string("Unexpected lexem after ") + EchoLexem(word) + ": " + EchoLexem(value) +
                    " (expected opening bracket or OFF)";
            }
        }
        lexem = NextLexemLine(cursor, true, true);
    }
}

// Marks the start position valid or not, with the validation's text.
void CheckReadStartPosition(TChessProblem& problem)
{
    TChessboard& start = *problem.m_pStartBoard;
    try {
        ValidatePosition(start, false);
        problem.m_bInvalidStartPosition = 0;
        problem.m_sInvalidStartPositionText.clear();
    } catch (const ChessException& e) {
        problem.m_bInvalidStartPosition = 1;
        problem.m_sInvalidStartPositionText = e.m_Message;
    } catch (const std::string& e) {
        problem.m_bInvalidStartPosition = 1;
        problem.m_sInvalidStartPositionText = e;
    }
}

// The text of one move of a line: the piece and capture from the position
// before it.
std::string LineMoveText(const TChessboard& before, const TMove& move)
{
    const uint8_t piece = move.m_nFrom < 64 ? before.m_Squares[move.m_nFrom] : 0;
    bool capture = move.m_nTo < 64 && before.m_Squares[move.m_nTo] != 0 && move.m_nTo != move.m_nFrom;
    if (!capture && PieceKind(piece) == KIND_PAWN && move.m_nTo < 64 &&
        SquareFile(move.m_nFrom) != SquareFile(move.m_nTo))
        capture = true;  // en passant
    char buffer[8];
    return WriteMoveNotation(move, buffer, piece, capture);
}

void AppendEntry(std::string& out, const TChessProblem& problem, bool withComments)
{
    char buffer[64];
    if (problem.m_nType == 1)
        std::snprintf(buffer, sizeof buffer, "%d #%d", static_cast<int32_t>(problem.m_nNumber),
                      (problem.m_nStipulationPlies + 1) / 2);
    else if (problem.m_nType == 2)
        std::snprintf(buffer, sizeof buffer, "%d s#%d", static_cast<int32_t>(problem.m_nNumber),
                      problem.m_nStipulationPlies / 2);
    else
        std::snprintf(buffer, sizeof buffer, "%d ", static_cast<int32_t>(problem.m_nNumber));
    out += buffer;
    const uint32_t f = problem.m_nOptionFlags;
    auto word = [&](uint32_t bit, const char* text) {
        if (f & bit)
            out += text;
    };
    auto count = [&]() {
        if (problem.m_nGuiCheckDepth > 1)
            out += " " + std::to_string(problem.m_nGuiCheckDepth);
    };
    word(OPT_NOMIRROR, " NoMirror");
    word(OPT_MIRRORONLY, " MirrorOnly");
    word(OPT_ALLSOLUTIONS, " AllSolutions");
    word(OPT_STOPONDUAL, " StopOnDual");
    word(OPT_STOPON3SOL, " StopOn3Sol");
    word(OPT_STOPON4SOL, " StopOn4Sol");
    word(OPT_USEMAINVARIANTASSORTINDICATIONS, " UseMainVariantAsSortIndications");
    if (f & OPT_GUICHECKBESTDEFENCEANDAUX) {
        out += " GUICHECKBESTDEFENCEANDAUX";
        count();
    } else if (f & OPT_GUICHECK) {
        out += " GUICHECK";
        count();
    }
    if (f & OPT_GUICHECKBESTDEFENCE) {
        out += " GUICHECKBESTDEFENCE";
        count();
    }
    if (problem.m_nThreadsOption != THREADS_OPTION_UNSET) {
        out += " THREADS " + std::to_string(static_cast<unsigned>(problem.m_nThreadsOption));
        if (problem.m_nLevelsOption >= 0)
            out += "^" + std::to_string(problem.m_nLevelsOption);
    }
    word(OPT_SAFEMODE, " SAFEMODE");
    word(OPT_REQUIRESSYZYGY, " RequiresSyzygy");
    word(OPT_ALLSOLUTIONSREQUIRESSYZYGY, " AllSolutionsRequiresSyzygy");
    word(OPT_USEPREDEFINEDSETTINGS, " UsePredefinedSettings");
    word(OPT_HYBRIDBRUTEFORCE, " HybridBruteForce");
    word(OPT_BRUTEFORCE, " BruteForce");
    for (const std::string& value : problem.m_mRequires)
        out += " Requires " + value;
    // What the reader accepts beyond the words above is written back too, so
    // that reading a written file gives the same problem.
    word(OPT_NOGLOBREG, " NoGlobReg");
    if (problem.m_nGlobRegMB >= 0)
        out += " GlobRegMB " + std::to_string(problem.m_nGlobRegMB);
    if (problem.m_nSchedulerLevelsOption >= 0)
        out += " SchedulerLevels " + std::to_string(problem.m_nSchedulerLevelsOption);
    if (problem.m_nLichessLevelsOption >= 0)
        out += " LichessLevels " + std::to_string(problem.m_nLichessLevelsOption);
    if (problem.m_bStopRelaxOnFirstSolution)
        out += " StopRelaxHeuristicsOnFirstSolution";
    for (const std::string& value : problem.m_mAllSolutionsRequires)
        out += " AllSolutionsRequires " + value;
    for (const auto& [bit, text] : problem.m_mHeuristicOptions) {
        out += std::string(" ") + GetSpecialHeuristicName(bit);
        out += UpperCase(text) == "OFF" ? " OFF" : " (" + text + ")";
    }
    out += "\n";
    if (!problem.m_sTags.empty()) {
        out += "//#TAGS\n";
        for (const std::wstring& tag : problem.m_sTags)
            out += "//#" + WideToUtf8(tag) + "\n";
    }
    if (!problem.m_Variants.empty()) {
        out += "//!VARIANTS\n";
        std::wstring line;
        for (const auto& [name, variant] : problem.m_Variants) {
            variant.ToText(line, withComments, VARIANT_ENGLISH_LABEL, false, nullptr, nullptr, nullptr, false);
            out += "//!" + WideToUtf8(line) + "\n";
        }
        out += "//!ENDVARIANTS\n";
    }
    if (!problem.m_SortIndications[0].Empty())
        out += "//@SortIndications: " + SortIndicationsText(problem.m_SortIndications[0], true) + "\n";
    out += "{\n";
    if (!problem.m_sDescription.empty())
        out += "\tDescription: " + WideToUtf8(problem.m_sDescription) + "\n";
    const TChessboard& start = *problem.m_pStartBoard;
    out += "\tFEN: " + PositionToFenString(start, true) + "\n";
    if (f & OPT_EXPECTED_ANSWER) {
        out += "\tAnswer: ";
        bool first = true;
        for (const TMove& move : problem.m_ExpectedAnswer.m_Moves) {
            if (!first)
                out += ", ";
            first = false;
            out += " " + LineMoveText(start, move);
        }
        out += "\n";
    }
    if (f & OPT_EXPECTED_SORT_WHITE_MOVES) {
        out += (f & OPT_EXPECTED_SORT_WHITE_MOVES_ONLY) ? "\tExpectedSortWhiteMovesOnly: " : "\tSWM: ";
        bool first = true;
        for (const TMove& move : problem.m_ExpectedSortWhiteMoves.m_Moves) {
            if (!first)
                out += ", ";
            first = false;
            out += " " + LineMoveText(start, move);
        }
        out += "\n";
    }
    if (problem.m_nType == 4 && problem.m_pCurrentBoard && problem.m_pCurrentBoard != problem.m_pStartBoard) {
        std::vector<const TChessboard*> line;
        for (const TChessboard* p = problem.m_pCurrentBoard; p && p != problem.m_pStartBoard && p->m_pParent;
             p = p->m_pParent)
            line.push_back(p);
        out += "   Moves:    ";
        for (auto it = line.rbegin(); it != line.rend(); ++it)
            out += " " + LineMoveText(*(*it)->m_pParent, (*it)->m_LastMove);
        out += "\n";
    }
    out += "}\n";
}

std::wstring WithX(const std::wstring& path)
{
    return (!path.empty() && path.back() == L'x') ? path : path + L"x";
}

std::wstring WithoutX(const std::wstring& path)
{
    return (!path.empty() && path.back() == L'x') ? path.substr(0, path.size() - 1) : path;
}

// Writes the text whole or not at all: the previous file stays until the
// new one is on the disk.
bool WriteFileText(const std::wstring& path, const std::string& text)
{
    return platform::WriteWholeFile(path, platform::TPreviousFile::Replace, text) == platform::TWriteResult::Written;
}

std::string WithPath(const std::string& text, const std::string& nativePath)
{
    return text + "\nwhen loading file " + nativePath;
}

}  // namespace

const char* const PieceListItemInvalidText = " figure specification is invalid: ";

void ReadPieceSpecification(TChessboard& position, const std::string& lexem, bool white)
{
    const char* side = white ? "White" : "Black";
    if (lexem.size() != 2 && lexem.size() != 3)
        throw std::string(side) + PieceListItemInvalidText + EchoLexem(lexem);
    const uint8_t kind = lexem.size() == 3 ? FigureLetterToCode(lexem[0]) : static_cast<uint8_t>(KIND_PAWN);
    const int square = SquareOf(lexem.c_str() + lexem.size() - 2);
    if (square < 0)
        throw std::string(side) + " figure position is invalid: " + EchoLexem(lexem);
    if (position.m_Squares[square] != 0)
        throw std::string("Square ") + static_cast<char>('a' + SquareFile(square)) +
            static_cast<char>('1' + SquareRank(square)) + " already occupied.";
    position.m_Squares[square] = static_cast<uint8_t>(kind | (white ? WHITE : BLACK));
}

std::string ReadPieceLists(TChessboard& position, const char*& cursor, bool blackMayBeEmpty)
{
    if (NextLexemLine(cursor, true, false) != ":")
        throw std::string("Colon ':' expected after white figures identifier.");
    std::string lexem;
    do {
        ReadPieceSpecification(position, NextLexemLine(cursor, true, false), true);
        lexem = NextLexemLine(cursor, true, false);
    } while (lexem == ",");
    const std::string black = UpperCase(lexem);
    if (black != "B" && black != "BL" && black != "BLACK")
        throw std::string("Black figures identifier expected (B, BL or BLACK).");
    if (NextLexemLine(cursor, true, false) != ":")
        throw std::string("Colon expected after black figures identifier.");
    if (blackMayBeEmpty && IsClosingBraceNext(cursor))
        return NextLexemLine(cursor, true, false);
    do {
        ReadPieceSpecification(position, NextLexemLine(cursor, true, false), false);
        lexem = NextLexemLine(cursor, true, false);
    } while (lexem == ",");
    return lexem;
}

std::string ReadMetaBlocks(TChessProblem& problem, const char*& cursor, std::string lexem, bool utf8,
                           bool translateLabel)
{
    if (lexem == "//#TAGS") {
        for (lexem = NextLexemLine(cursor, true, true); StartsWith(lexem, "//#"); lexem = NextLexemLine(cursor, true, true)) {
            const std::wstring tag = ConvertText(lexem.substr(3), utf8);
            problem.m_sTags.insert(tag);
            g_AllTags.insert(tag);
        }
    }
    if (lexem == "//!VARIANTS") {
        for (lexem = NextLexemLine(cursor, true, true); StartsWith(lexem, "//!") && lexem != "//!ENDVARIANTS";
             lexem = NextLexemLine(cursor, true, true)) {
            TVariant variant;
            ParseVariantLine(variant, ConvertText(lexem.substr(3), utf8), translateLabel);
            problem.m_Variants[variant.m_sName] = std::move(variant);
        }
        if (lexem == "//!ENDVARIANTS")
            lexem = NextLexemLine(cursor, true, true);
    }
    if (StartsWith(lexem, "//@SortIndications: ")) {
        ParseSortIndications(problem.m_SortIndications[0], lexem.substr(20));
        lexem = NextLexemLine(cursor, true, true);
    }
    return lexem;
}

bool ParseDefaultClause(const char*& cursor, TDefaultClauses& clauses)
{
    const char* saved = cursor;
    const std::string lexem = NextLexemLine(cursor, true, true);
    if (lexem.size() < 10 || !StartsWith(lexem, "//!default")) {
        cursor = saved;
        return false;
    }
    std::vector<std::string> parts;
    SplitAtBlanks(lexem, parts);
    if (parts.size() != 3)
        throw std::string("Incorrect 'default' clause.");
    const int64_t n = parts[1].size() > 1 && parts[1][0] == '#'
                          ? LeadingNumber(parts[1].substr(1), std::numeric_limits<int32_t>::max())
                          : 0;
    if (n <= 0)
        throw std::string("Error in 'default' clause.");
    clauses[static_cast<int32_t>(n)].insert(parts[2]);
    return true;
}

bool ParseGameMove(const char*& cursor, TMove& move, bool whiteToMove)
{
    const char* saved = cursor;
    const std::string lexem = NextLexemLine(cursor, true, false);
    if (lexem != "0" && lexem.size() != 2 && lexem.size() != 3) {
        cursor = saved;
        return false;
    }
    move = TMove{0, 0, 0, 0};
    if (lexem == "0") {
        if (NextLexemLine(cursor, true, false) != "-")
            throw std::string("Hyphen expected.");
        std::string next = NextLexemLine(cursor, true, false);
        if (next != "0")
            throw std::string("Incorrect castling symbol: ") + EchoLexem(next);
        const uint8_t king = whiteToMove ? 4 : 60;
        move.m_nFrom = king;
        move.m_nTo = static_cast<uint8_t>(king + 2);
        const char* peek = cursor;
        if (NextLexemLine(peek, false, false) == "-") {
            cursor = peek;
            next = NextLexemLine(cursor, true, false);
            if (next != "0")
                throw std::string("Incorrect castling symbol: ") + EchoLexem(next);
            move.m_nTo = static_cast<uint8_t>(king - 2);
        }
        return true;
    }
    const std::string upper = UpperCase(lexem);
    const int from = SquareOf(upper.c_str() + upper.size() - 2);
    if (from < 0)
        throw std::string("Invalid 'from' position: ") + EchoLexem(lexem);
    const std::string separator = NextLexemLine(cursor, true, false);
    if (separator != "-" && separator != ":")
        throw std::string("Invalid lexem encountered: ") + EchoLexem(separator);
    const std::string to = NextLexemLine(cursor, true, false);
    if ((to.size() != 2 && to.size() != 3) || SquareOf(to.c_str()) < 0)
        throw std::string("Invalid 'to' position: ") + EchoLexem(to);
    move.m_nFrom = static_cast<uint8_t>(from);
    move.m_nTo = static_cast<uint8_t>(SquareOf(to.c_str()));
    if (to.size() == 3)
        move.m_nPromotion = FigureLetterToCode(to[2]);
    return true;
}

const char* ParseProblemEntry(TChessProblem& problem, const char* cursor, bool utf8, const TDefaultClauses& clauses)
{
    TChessboard& start = *problem.m_pStartBoard;
    // 1. Header: number and stipulation.
    const std::string numberText = ExpectIdentifier(cursor);
    const int64_t number = LeadingNumber(numberText, std::numeric_limits<int32_t>::max());
    if (number < 0)
        throw std::string("Problem number out of range: ") + EchoLexem(numberText);
    problem.m_nNumber = static_cast<uint32_t>(number);
    // Meta lines are read right after the number too, so that an engine-move
    // entry without options keeps its tags, variants and sort indications.
    std::string lexem = NextLexemLine(cursor, true, true);
    bool selfmate = false;
    if ((lexem == "s" || lexem == "S")) {
        const char* peek = cursor;
        if (NextLexemLine(peek, false, false) == "#") {
            cursor = peek;
            selfmate = true;
            lexem = "#";
        }
    }
    if (lexem == "#") {
        const std::string movesText = ExpectIdentifier(cursor);
        const int64_t n = LeadingNumber(movesText, MAX_STIPULATION_MOVES);
        if (n < 1)
            throw std::string("Stipulation out of range (#1 to #299): ") + EchoLexem(movesText);
        problem.m_nType = selfmate ? 2 : 1;
        problem.m_nStipulationPlies = static_cast<uint16_t>(selfmate ? 2 * n + 1 : 2 * n - 1);
        const auto clause = clauses.find(static_cast<int32_t>(n));
        if (clause != clauses.end()) {
            for (const std::string& word : clause->second) {
                if (UpperCase(word) != "ALLSOLUTIONS")
                    throw std::string("Unrecognizable option: ") + EchoLexem(word);
                problem.m_nOptionFlags |= OPT_ALLSOLUTIONS;
            }
        }
        lexem = NextLexemLine(cursor, true, true);
    } else {
        problem.m_nType = 4;
        problem.m_nStipulationPlies = 255;
    }
    problem.m_nPlies = problem.m_nStipulationPlies;
    start.m_nMoves = start.m_nRootMoves = problem.m_nStipulationPlies;

    // 2. Options, tags, variants, sort indications.
    lexem = ReadOptions(problem, cursor, lexem);
    lexem = ReadMetaBlocks(problem, cursor, lexem, utf8, false);
    if (lexem != "{")
        throw std::string("Opening bracket expected.");

    // 3. The entry block.
    std::string keyword = UpperCase(NextLexemLine(cursor, true, false));
    if (keyword == "D" || keyword == "DESC" || keyword == "DESCRIPTION") {
        if (NextLexemLine(cursor, true, false) != ":")
            throw std::string("Colon ':' expected after description identifier.");
        const char* end = cursor;
        while (*end && *end != '\n')
            ++end;
        std::string raw(cursor, end);
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        problem.m_sDescription = TrimCharW(ConvertText(raw, utf8), L' ');
        cursor = *end ? end + 1 : end;
        keyword = UpperCase(NextLexemLine(cursor, true, false));
    }
    if (keyword == "FEN") {
        if (NextLexemLine(cursor, true, false) != ":")
            throw std::string("Colon ':' expected after FEN identifier.");
        std::string word = ReadWord(cursor);
        if (!word.empty() && word.back() == '\r')
            word.pop_back();
        uint8_t squares[64];
        if (word.empty() || !ReadPlacementSquares(word, squares))
            throw std::string("Improper FEN code");
        std::memcpy(start.m_Squares, squares, 64);
        lexem = NextLexemLine(cursor, true, false);
    } else if (keyword == "W" || keyword == "WH" || keyword == "WHITE") {
        lexem = ReadPieceLists(start, cursor, true);
    } else {
        throw std::string("White figures identifier expected (W, WH or WHITE).");
    }

    if (UpperCase(lexem) == "MOVES") {
        if (NextLexemLine(cursor, true, false) != ":")
            throw std::string("Colon expected after Moves section start.");
        ReadGameMoves(problem, cursor);
        lexem = NextLexemLine(cursor, true, false);
    }
    problem.m_nOptionFlags &= ~OPT_EXPECTED_ANSWER;
    problem.m_ExpectedAnswer.m_Moves.clear();
    const std::string answers = UpperCase(lexem);
    if (answers == "SOLUTION" || answers == "ANSWER" || answers == "A") {
        problem.m_nOptionFlags |= OPT_EXPECTED_ANSWER;
        ReadAnswers(cursor, problem.m_ExpectedAnswer);
    } else if (answers == "SWM" || answers == "EXPECTEDSORTWHITEMOVES" || answers == "EXPECTEDSORTWHITEMOVESONLY") {
        problem.m_nOptionFlags |= OPT_EXPECTED_SORT_WHITE_MOVES;
        if (answers == "EXPECTEDSORTWHITEMOVESONLY")
            problem.m_nOptionFlags |= OPT_EXPECTED_SORT_WHITE_MOVES_ONLY;
        ReadAnswers(cursor, problem.m_ExpectedSortWhiteMoves);
    } else if (lexem != "}") {
        throw std::string("Closing bracket expected.");
    }

    // 4. The start position is checked and handed to the register.
    CheckReadStartPosition(problem);
    StartRegisterSetStartPosition(problem.m_StartRegister, start, &problem);
    return cursor;
}

namespace {

// The collection size limit of the options, in bytes.
uint64_t CollectionFileLimit()
{
    return static_cast<uint64_t>(g_nMaxCollectionFileMB < 1 ? 1 : g_nMaxCollectionFileMB) * 1024 * 1024;
}

// Parses the bytes of a whole collection file into problems; faults carry
// "\nwhen loading file " and shownPath, and the entries before them stay.
void ParseCollectionBytes(const std::string& bytes, const std::string& shownPath, TProblemMap& problems,
                          TDefaultClauses* clausesOut)
{
    try {
        const TCollectionText decoded = DecodeCollectionBytes(bytes);
        const std::string& text = decoded.m_sText;
        // The lexer ends at a NUL byte; what follows it is reported, never
        // dropped in silence.
        const bool hasNul = decoded.m_nNulOffset != std::string::npos;
        auto nulFault = [&]() { return NulByteText(LineOfOffset(text, decoded.m_nNulOffset)); };
        const char* cursor = text.c_str();
        while (*cursor == ' ' || *cursor == '\t')
            ++cursor;
        bool utf8 = decoded.m_bUnicode;
        if (std::strncmp(cursor, "UTF-8", 5) == 0) {
            utf8 = true;
            cursor += 5;
        } else if (!utf8) {
            // Unmarked files are UTF-8 when they are valid UTF-8, else Windows-1250.
            utf8 = IsValidUtf8(text.data(), text.size());
        }
        try {
            TDefaultClauses clauses;
            while (ParseDefaultClause(cursor, clauses)) {
            }
            if (clausesOut)
                *clausesOut = clauses;
            for (;;) {
                auto problem = std::make_unique<TChessProblem>();
                cursor = ParseProblemEntry(*problem, cursor, utf8, clauses);
                {
                    platform::TCriticalSectionLock lock(ProblemCollectionLock);
                    const int32_t number = static_cast<int32_t>(problem->m_nNumber);
                    if (problems.count(number))
                        std::printf("WARINING: Problem id=%d redefinition - overwriting.\n", number);
                    RenameMainVariantKey(problem->m_Variants, LanguageId);
                    TranslateProblemTags(*problem, LanguageId, false);
                    // The earlier problem of that number is freed here.
                    problems[number] = std::move(problem);
                    std::printf("Problem %d read from file.\n", number);
                }
                const char* peek = cursor;
                if (NextLexemLine(peek, false, false).empty())
                    break;
            }
        } catch (const std::string& e) {
            // Running into the NUL byte reads as an early end of the text.
            if (hasNul && StartsWith(e, "Unexpected end of file"))
                throw nulFault();
            throw;
        }
        if (hasNul)
            throw nulFault();
    } catch (const std::wstring& e) {
        throw e + L"\nwhen loading file " + Utf8ToWide(shownPath.data(), shownPath.size());
    } catch (const std::string& e) {
        throw WithPath(e, shownPath);
    } catch (const ChessException& e) {
        throw WithPath(e.m_Message, shownPath);
    } catch (const std::bad_alloc&) {
        throw WithPath("Cannot allocate memory", shownPath);
    } catch (const std::exception& e) {
        throw WithPath(e.what(), shownPath);
    }
}

// Reads the bytes of a collection file; false when it cannot be opened or
// read. A file over the size limit throws the reader's fault.
bool ReadCollectionFileBytes(const std::string& nativePath, std::string& bytes)
{
    const uint64_t limit = CollectionFileLimit();
    const TCollectionBytesResult read = ReadCollectionBytes(nativePath, limit, bytes);
    if (read == TCollectionBytesResult::TooLarge)
        throw WithPath(CollectionTooLargeText(limit), nativePath);
    return read == TCollectionBytesResult::Read;
}

}  // namespace

void ReadProblemCollection(const std::wstring& pathIn, TProblemMap& problems, bool createIfMissing,
                           TDefaultClauses* clausesOut)
{
    const std::wstring path = CommentCompatibilityMode ? WithX(pathIn) : pathIn;
    const std::string nativePath = NativePath(path);
    std::string bytes;
    if (!ReadCollectionFileBytes(nativePath, bytes)) {
        if (!(createIfMissing && !FileExists(path) && CreateProblemCollectionFile(pathIn, nullptr, 0) &&
              ReadCollectionFileBytes(nativePath, bytes)))
            throw std::wstring(L"Error opening file: ") + path;
    }
    ParseCollectionBytes(bytes, nativePath, problems, clausesOut);
}

void ReadProblemCollectionFile(const std::string& nativePath, TProblemMap& problems, TDefaultClauses* clausesOut)
{
    std::string bytes;
    if (!ReadCollectionFileBytes(nativePath, bytes))
        throw std::string("Error opening file: ") + nativePath;
    ParseCollectionBytes(bytes, nativePath, problems, clausesOut);
}

std::string CollectionText(const TProblemMap& problems, const TDefaultClauses& clauses, bool withComments)
{
    std::string out = "UTF-8\n\n";
    for (const auto& [n, words] : clauses)
        for (const std::string& word : words)
            out += "//!default #" + std::to_string(n) + " " + word + "\n";
    for (const auto& [number, problem] : problems) {
        out += "\n";
        AppendEntry(out, *problem, withComments);
    }
    return out;
}

void WriteProblemMap(const std::wstring& path, const TProblemMap& problems, const TDefaultClauses& clauses)
{
    std::vector<std::pair<std::wstring, bool>> files;
    if (CommentCompatibilityMode) {
        files.emplace_back(WithX(path), true);
        files.emplace_back(WithoutX(path), false);
    } else {
        files.emplace_back(path, true);
    }
    for (const auto& [file, withComments] : files) {
        const std::string text = CollectionText(problems, clauses, withComments);
        // The old collection becomes ".BAK" only once the new one is whole.
        switch (platform::WriteWholeFile(file, platform::TPreviousFile::BackUp, text)) {
        case platform::TWriteResult::Written:
            break;
        case platform::TWriteResult::NotOpened:
            throw std::wstring(L"Error opening file: ") + file;
        case platform::TWriteResult::NotWritten:
            throw std::wstring(L"Error writing file: ") + file;
        case platform::TWriteResult::NotReplaced:
            throw std::wstring(L"Error replacing file: ") + file;
        }
    }
}

void WriteProblemCollection(const std::wstring& path)
{
    TheProblemCollection.m_nChangeNotification = -1;
    WriteProblemMap(path, TheProblemCollection.m_Problems, TheProblemCollection.m_DefaultClauses);
    WatchProblemFile();
}

bool CreateProblemCollectionFile(const std::wstring& path, TQuestionCallback ask, int mode)
{
    if (FileExists(path) || GetFileSize64(path) >= 0) {
        if (mode == 0)
            return false;
        if (mode == 1) {
            const std::wstring question =
                SelectLanguageText(L"Plik ", L"File ", L"Файл ") + path +
                SelectLanguageText(L" już istnieje.\nCzy chcesz go zastąpić nowym plikiem?",
                                   L" already exists.\nDo you want to replace it with a new file?",
                                   L" вже існує.\nЗамінити його на новий файл?");
            if (!ask || !ask(question.c_str(), SelectLanguageText(L"Pytanie", L"Question", L"Питання")))
                return false;
        }
    }
    const std::string description = WideToUtf8(SelectLanguageText(
        L"\tDesc: Kliknij, aby zmienić opis problemu", L"\tDesc: Click here to change problem description",
        L"\tDesc: Натисніть тут, щоб змінити опис проблеми "));
    const std::string text = "UTF-8\n1 #2\n{\n" + description + "\n\tWhite: Ke1\n\tBlack: Ke8\n}\n";
    bool ok = true;
    if (CommentCompatibilityMode) {
        ok = WriteFileText(WithX(path), text) && ok;
        ok = WriteFileText(WithoutX(path), text) && ok;
    } else {
        ok = WriteFileText(path, text);
    }
    return ok;
}
