#include "cli/precalc_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "board/chessboard.h"
#include "board/fen_placement.h"
#include "board/validation.h"
#include "cli/cli_runner.h"
#include "platform/file_utils.h"
#include "platform/sync.h"
#include "platform/system.h"
#include "registers/global/endgame_moves.h"
#include "registers/global/generator.h"
#include "registers/global/position_type.h"
#include "registers/global/precalc_files.h"
#include "registers/global/register_cache.h"
#include "registers/global/register_tools.h"

const char* const PrecalcUsageText =
    "Endgame data (the program's own, in ./Precalc):\n"
    "       brenmoor-cli [--threads N] --generate TYPE   make the endgame data of a material\n"
    "                      type (KQK, KBNK, KQKR; sub-types first) in ./Precalc\n"
    "       brenmoor-cli [--threads N] --check TYPE      recompute and compare the stored values;\n"
    "                      faults are listed in ./PrecalcFailuresTYPE.txt\n"
    "       brenmoor-cli [--threads N] --check all       list the types without data and check\n"
    "                      every type that has data\n"
    "         --fix          write the fixable faults (a stored 0, a too long mate) into the data\n"
    "         --second-pass  only the indexes of the failure log and the stored 0s\n"
    "         --partial      data of an unfinished generation: mates longer than the longest\n"
    "                        stored one are no faults\n"
    "       brenmoor-cli --value FEN                     the stored value: mate in N, no mate, unknown\n";

namespace {

void Print(std::FILE* to, const std::string& line)
{
    const std::string safe = TerminalText(line);
    std::fprintf(to, "%s\n", safe.c_str());
    std::fflush(to);
}

// The type string of a command-line type, "" when it is none of ours.
std::string TypeOfArgument(const std::string& text)
{
    // "kqkr" as "KQKR": with both kings written, case only names the sides.
    std::string upper = text;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool kingsFrame = upper.size() >= 2 && upper[0] == 'K' && upper.find('K', 1) != std::string::npos;
    const std::string type = NormaliseTypeString(kingsFrame ? upper : text);
    return TypeKeyFromString(type) ? type : std::string();
}

// "Qr" as "KQKR": the men of each side after its king.
std::string DisplayName(const std::string& type)
{
    std::string white = "K", black = "K";
    for (char c : type)
        (c >= 'a' && c <= 'z' ? black : white) += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return white + black;
}

// Every type the given one needs, sub-types before the types that use them.
void CollectGenerationOrder(const std::string& type, std::vector<std::string>& order)
{
    for (const std::string& sub : SubtypesOf(type))
        CollectGenerationOrder(sub, order);
    if (std::find(order.begin(), order.end(), type) == order.end())
        order.push_back(type);
}

// A generation that ran through leaves its ".lz4" copy last.
bool IsComplete(const std::string& type)
{
    return FileExists(GetPrecalcFileNameOfType(type, PRECALC_LZ4));
}

int Generate(const std::string& type, int threads, std::FILE* out, std::FILE* err)
{
    std::vector<std::string> order;
    CollectGenerationOrder(type, order);
    // Refused before any sub-type is made when the type itself cannot be.
    TGlobalRegister top(TypeKeyFromString(type));
    top.m_bUseMappings = BuildPositionTypeMappings(top);
    top.ComputeIndexMultipliers();
    if (!GenerationFitsInMemory(top)) {
        Print(err, "brenmoor-cli: " + DisplayName(type) + ": not enough memory to generate " +
                       std::to_string(top.PositionTypeDataSize()) + " positions");
        return CLI_BAD_INPUT;
    }
    for (const std::string& t : order) {
        if (IsComplete(t)) {
            Print(out, DisplayName(t) + ": present, longest mate " + std::to_string(GetMaxValueOfSubtype(t)) + " moves");
            continue;
        }
        TGlobalRegister reg(TypeKeyFromString(t));
        TGeneratorSettings settings;
        settings.m_nThreads = threads;
        settings.m_Progress = [&](int level, uint64_t decided, uint64_t total) {
            std::fprintf(out, "\r%s: level %d, %llu new, %llu decided   ", DisplayName(t).c_str(), level,
                         static_cast<unsigned long long>(decided), static_cast<unsigned long long>(total));
            std::fflush(out);
        };
        std::string error;
        const uint64_t start = platform::GetTickCount64();
        const uint8_t result = GeneratePrecalculatedData(reg, settings, error);
        std::fputc('\n', out);
        if (result != GENERATION_DONE) {
            Print(err, "brenmoor-cli: K" + t + ": " + (error.empty() ? "cancelled" : error));
            return CLI_BAD_INPUT;
        }
        Print(out, DisplayName(t) + ": done in " + std::to_string((platform::GetTickCount64() - start) / 1000) +
                       " s, longest mate " + std::to_string(GetMaxValueOfSubtype(t)) + " moves");
    }
    return CLI_OK;
}

int Check(const std::string& type, const TPrecalcCheckSettings& settings, std::FILE* out, std::FILE* err)
{
    TPrecalcCheckResult result;
    std::string error;
    TPrecalcCheckSettings shown = settings;
    bool progressShown = false;
    shown.m_Progress = [&](double done, const TPrecalcCheckResult& sofar) {
        std::fprintf(out, "\r%0.1f%% (%llu fault(s) found, %llu fixable, %llu fixed)   ", 100.0 * done,
                     static_cast<unsigned long long>(sofar.m_nFaults), static_cast<unsigned long long>(sofar.m_nFixable),
                     static_cast<unsigned long long>(sofar.m_nFixed));
        std::fflush(out);
        progressShown = true;
    };
    const bool checked = CheckPrecalculatedData(type, shown, result, error);
    if (progressShown)
        std::fputc('\n', out);
    if (!checked) {
        Print(err, "brenmoor-cli: " + error);
        return CLI_BAD_INPUT;
    }
    Print(out, DisplayName(type) + ": " + std::to_string(result.m_nChecked) + " positions checked, " +
                   std::to_string(result.m_nFaults) + (result.m_nFaults == 1 ? " fault" : " faults") + " (" +
                   std::to_string(result.m_nFixable) + " fixable, " + std::to_string(result.m_nFixed) + " fixed)");
    if (result.m_nFaults)
        Print(out, "  listed in " + NativePath(PrecalcFailureLogName(type, settings.m_bSecondPass)));
    for (uint64_t index : result.m_FaultIndexes)
        Print(out, "  fault at index " + std::to_string(index));
    return result.m_nFaults ? CLI_BAD_INPUT : CLI_OK;
}

// The file check: every material type of 3 to 7 men.
int CheckAll(int threads, std::FILE* out)
{
    TFileCheckResult result;
    VerifyPrecalculatedFiles(true, "", threads, result, [](const TFileCheckStage&, bool) { return true; });
    uint64_t faults = 0;
    for (const TFileCheckVerification& v : result.m_Verified) {
        Print(out, DisplayName(v.m_sType) + ": " +
                       (v.m_bFailed ? std::string("not checked (data of a sub-type missing)")
                                    : std::to_string(v.m_nFaults) + (v.m_nFaults == 1 ? " fault" : " faults")));
        faults += v.m_nFaults + (v.m_bFailed ? 1 : 0);
    }
    for (const TFileCheckStage& stage : result.m_Stages) {
        if (stage.m_Missing.empty())
            continue;
        std::string list;
        for (const std::string& m : stage.m_Missing)
            list += (list.empty() ? "" : " ") + DisplayName(m);
        Print(out, "missing, " + std::to_string(stage.m_nMen) + " men " + (stage.m_bPawns ? "with" : "without") +
                       " pawns: " + list);
    }
    return faults ? CLI_BAD_INPUT : CLI_OK;
}

std::string ValueText(uint16_t plies)
{
    if (plies == GLOBAL_VALUE_UNKNOWN)
        return "unknown";
    return plies == 0 ? "no mate" : "mate in " + std::to_string((plies + 1) / 2);
}

// White to move: the stored value. Black to move: White's mate after
// Black's best reply ("mate in N" counts White's moves after it).
int Value(const std::string& fen, std::FILE* out, std::FILE* err)
{
    TOwnedChessboard board(false);
    bool white = true;
    try {
        white = ReadFenPlacement(fen, *board);
    } catch (...) {
        Print(err, "brenmoor-cli: not a FEN: " + fen);
        return CLI_BAD_INPUT;
    }
    if (!ValidatePositionQuiet(*board, true) || IsEndgameKingInCheck(board->m_Squares, !white)) {
        Print(err, "brenmoor-cli: not a legal position: " + fen);
        return CLI_BAD_INPUT;
    }
    if (board->MenCount() > MAX_TYPE_MEN) {
        Print(out, "unknown");
        return CLI_OK;
    }
    if (white) {
        Print(out, ValueText(LookupWhiteToMoveValue(board->m_Squares)));
        return CLI_OK;
    }
    TEndgameMove moves[MAX_ENDGAME_MOVES];
    const int n = GenerateEndgameMoves(board->m_Squares, false, moves);
    if (n == 0) {
        Print(out, IsEndgameKingInCheck(board->m_Squares, false) ? "checkmate" : "no mate");
        return CLI_OK;
    }
    uint16_t worst = 1;
    for (int i = 0; i < n; ++i) {
        uint8_t next[64];
        MakeEndgameMove(board->m_Squares, moves[i], next);
        const uint16_t v = LookupWhiteToMoveValue(next);
        if (v == 0 || v == GLOBAL_VALUE_UNKNOWN) {
            Print(out, ValueText(v));
            return CLI_OK;
        }
        worst = std::max(worst, v);
    }
    Print(out, ValueText(worst));
    return CLI_OK;
}

}  // namespace

bool TryRunPrecalcCommand(int argc, const char* const* argv, std::FILE* out, std::FILE* err, int& status)
{
    std::string command, operand;
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    TPrecalcCheckSettings check;
    bool checkOptions = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--generate" || arg == "--check" || arg == "--value") {
            if (!command.empty() || i + 1 >= argc) {
                Print(err, "brenmoor-cli: " + arg + " needs one operand, and one command at a time");
                status = CLI_USAGE;
                return true;
            }
            command = arg;
            operand = argv[++i];
        } else if (arg == "--fix" || arg == "--second-pass" || arg == "--partial") {
            checkOptions = true;
            if (arg == "--fix")
                check.m_nFixChoice = 1;
            else if (arg == "--second-pass")
                check.m_bSecondPass = true;
            else
                check.m_bPartial = true;
        } else if (arg == "--threads" && i + 1 < argc) {
            char* end = nullptr;
            errno = 0;
            const long n = std::strtol(argv[++i], &end, 10);
            if (errno || *end || n < 1 || n > 64) {
                Print(err, "brenmoor-cli: --threads takes 1 to 64");
                status = CLI_USAGE;
                return true;
            }
            threads = static_cast<int>(n);
        } else {
            if (command.empty())
                return false;  // a solve's command line
            Print(err, "brenmoor-cli: unexpected argument " + arg);
            status = CLI_USAGE;
            return true;
        }
    }
    if (command.empty() && !checkOptions)
        return false;
    if (checkOptions && command != "--check") {
        Print(err, "brenmoor-cli: --fix, --second-pass and --partial go with --check");
        status = CLI_USAGE;
        return true;
    }
    if (command == "--value") {
        status = Value(operand, out, err);
        return true;
    }
    if (command == "--check" && operand == "all" && !checkOptions) {
        status = CheckAll(threads, out);
        return true;
    }
    const std::string type = TypeOfArgument(operand);
    if (type.empty() || WhiteHasOnlyKing(type)) {
        Print(err, "brenmoor-cli: not a material type with White men besides the king (3 to 7 men): " + operand);
        status = CLI_USAGE;
        return true;
    }
    check.m_nThreads = threads;
    status = command == "--generate" ? Generate(type, threads, out, err) : Check(type, check, out, err);
    return true;
}
