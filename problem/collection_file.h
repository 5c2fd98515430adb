// Reading and writing whole collection files (.cp) and single entries.
#pragma once

#include <string>

#include "board/chessboard.h"
#include "problem/chess_problem.h"
#include "problem/problem_collection.h"

// Highest move count a stipulation may have: its plies must fit the ply
// stack of 600 positions.
constexpr int MAX_STIPULATION_MOVES = 299;
// Moves a moves section may hold: its positions take the ply-stack slots
// 255 down to 1.
constexpr int MAX_GAME_MOVES = 255;

// Adds every entry of the file to problems; a later entry with the same
// number replaces (and frees) the earlier one. Throws the fault's text with
// "\nwhen loading file " and the path; the problems read before stay.
// clauses, when given, receives the file's default clauses.
// The file is read as UTF-8 or, unmarked and not valid UTF-8, as
// Windows-1250; a UTF-8 byte-order mark is skipped and UTF-16 with its mark
// is converted; LF, CR LF and a lone CR all end a line. A NUL byte, UTF-32
// and a file over the size limit ("MaxCollectionFileMB") are faults.
void ReadProblemCollection(const std::wstring& path, TProblemMap& problems, bool createIfMissing,
                           TDefaultClauses* clauses = nullptr);
// The same for a path in the file system's own bytes, which opens also when
// they are no valid UTF-8 (a wide path would lose such bytes). A file that
// cannot be opened throws the narrow "Error opening file: " + path.
void ReadProblemCollectionFile(const std::string& nativePath, TProblemMap& problems,
                               TDefaultClauses* clauses = nullptr);
// Fills problem from the entry at cursor; answers the cursor after it.
const char* ParseProblemEntry(TChessProblem& problem, const char* cursor, bool utf8, const TDefaultClauses& clauses);
// The reader's text for a piece of a piece list that is not a letter and a
// square, after "White" or "Black"; the words are the program's own message.
extern const char* const PieceListItemInvalidText;
// One piece of a piece list ("Ke1", or "e2" for a pawn) onto its square.
void ReadPieceSpecification(TChessboard& position, const std::string& lexem, bool white);
// Reads the piece lists after "W" (from its colon on); answers the lexem
// after the last piece. Black's list may be empty only when allowed.
std::string ReadPieceLists(TChessboard& position, const char*& cursor, bool blackMayBeEmpty);
// Reads the optional tags block, variants block and sort-indications line
// that start with lexem; answers the lexem after them.
std::string ReadMetaBlocks(TChessProblem& problem, const char*& cursor, std::string lexem, bool utf8,
                           bool translateLabel);
bool ParseDefaultClause(const char*& cursor, TDefaultClauses& clauses);
bool ParseGameMove(const char*& cursor, TMove& move, bool whiteToMove);

// The text of a whole collection as the writer writes it.
std::string CollectionText(const TProblemMap& problems, const TDefaultClauses& clauses, bool withComments);
// Writes the open collection; the previous file is kept as path + ".BAK".
// Throws the wide string "Error opening file: " + path.
void WriteProblemCollection(const std::wstring& path);
// Writes the same text for any map (the open collection's writer uses it).
void WriteProblemMap(const std::wstring& path, const TProblemMap& problems, const TDefaultClauses& clauses);
// Writes the template of a new collection. mode 0 keeps an existing file,
// mode 1 asks through ask (no answer keeps it), other modes replace it.
bool CreateProblemCollectionFile(const std::wstring& path, TQuestionCallback ask, int mode);
