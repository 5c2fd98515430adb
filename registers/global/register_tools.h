// Tools that look at the global register as a whole or walk the positions
// of one type: the file check of every material type, the status of the
// loaded registers, and browsing a type's positions by index, by neighbour
// and by longest mate. The window and the console show their texts.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/chessboard.h"

struct TGlobalRegister;

// --- The file check ---------------------------------------------------------

// Advances a material string of `length` letters (the men besides the kings,
// letters in the order QRBNPqrbnp, never rising) to the next one of the
// walk; false when the walk of this stage is over. The first string of a
// stage is `length` letters Q.
bool NextMaterialString(int length, char* letters, bool withPawns);
// Types whose data nobody needs (White cannot force mate, or hardly ever):
// their absence is not reported.
bool NeedsNoPrecalculatedData(const std::string& material);

struct TFileCheckStage {
    int m_nMen = 0;  // kings included, 3 to 7
    bool m_bPawns = false;
    std::vector<std::string> m_Missing;
};
struct TFileCheckVerification {
    std::string m_sType;
    uint64_t m_nFaults = 0;
    bool m_bFailed = false;  // the check could not run (sub-type data missing)
};
struct TFileCheckResult {
    std::vector<TFileCheckStage> m_Stages;  // the stages walked
    std::vector<TFileCheckVerification> m_Verified;
};

// Walks the material types of 3 to 7 men, each count first without pawns
// and then with, lists the types without data and, with `verify`, runs the
// precalculation check on every type with data (from `startType` on when it
// is not empty; the types before it are looked up only). A line goes to
// the program log before and after each check. At the end of a stage with
// missing types the list is shown; any answer but Yes ends the walk. A
// caller that shows the lists itself passes `goOn`, asked in place of the
// message box (last: the stage of 7 men with pawns).
using TFileCheckGoOn = std::function<bool(const TFileCheckStage& stage, bool last)>;
void VerifyPrecalculatedFiles(bool verify, const std::string& startType, int threads, TFileCheckResult& result,
                              const TFileCheckGoOn& goOn = {});

// --- The status of the loaded registers ------------------------------------

struct TGlobalRegisterInfo {
    int64_t m_nDataSize = -1;  // -1: the entry holds no register (a failed load)
    int32_t m_nUseCount = 0;   // holders besides the cache
    uint64_t m_nLastAccess = 0;
};
// One entry per type the cache knows, keyed by its type label.
void CollectGlobalRegisterInfo(std::map<std::string, TGlobalRegisterInfo>& info);
// The status text: memory of the loaded data, pending loads, one line per
// type (now: the tick count to measure the last accesses by).
std::wstring GlobalRegisterStatusText(uint64_t now);

// --- Browsing the positions of a type ---------------------------------------

// "No information about positions of this type" and the like, by language.
std::wstring NoTypeInformationText();
// The value of a White-to-move position with its index:
// "#3 (index of this position: 1234)"; or why there is none.
std::wstring PositionInformationText(const TChessboard& position);
// The next (direction +1) or previous (-1) index of the position's type
// that holds a valid position, written into the position's squares; false
// when there is none (the position is then unchanged).
bool GoToAdjacentPositionOfType(TChessboard& position, int direction);
// The position of the type with the index written in `text` (leading
// blanks allowed, digits only); false with `error` set otherwise.
bool ShowPositionOfTypeByIndex(const std::string& text, TChessboard& position, std::wstring& error);

// The walk through the positions of a type with the longest mate.
class TMaxMateWalk {
public:
    TMaxMateWalk() = default;
    TMaxMateWalk(const TMaxMateWalk&) = delete;  // the cursor points into the list
    TMaxMateWalk& operator=(const TMaxMateWalk&) = delete;
    // The next (or, backward, the previous) position of the list into the
    // position's squares: its value in moves, or -1 at the end of the list
    // (forward) or at its beginning (backward). A position of another type
    // starts a new walk.
    int Step(TChessboard& position, bool backward);
    // The place of the last position shown (1 for the first) and the size
    // of the list.
    int64_t Shown() const { return m_nShown; }
    size_t Count() const { return m_Indexes.size(); }
    // Whether the list has been walked to its end going forward.
    bool AtEnd() const { return m_bStarted && m_Cursor == m_Indexes.end(); }
    // Starts again from the first entry.
    void Restart();

private:
    uint64_t m_nTypeKey = 0;
    std::set<uint64_t> m_Indexes;
    std::set<uint64_t>::iterator m_Cursor = m_Indexes.end();
    bool m_bStarted = false;
    int64_t m_nShown = 0;
};

// The men count of a position and the stored value when a register has
// it: "2+1  DB: #10".
std::wstring GlobalRegisterInfoText(const TChessboard& position);
