#include "shell/program_shell.h"

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "board/chess_exception.h"
#include "online/lichess_cache.h"
#include "online/message_channel.h"
#include "platform/file_utils.h"
#include "platform/ini_file.h"
#include "platform/instance_lock.h"
#include "platform/program_log.h"
#include "platform/sync.h"
#include "platform/system.h"
#include "platform/text_utils.h"
#include "platform/ui/message.h"
#include "problem/chess_problem.h"
#include "problem/options.h"
#include "problem/options_ini.h"
#include "registers/temporary/combined_map.h"
#include "registers/temporary/register_settings.h"

namespace {

bool g_bResumeAutoSave = false;

// The pool pre-fill threads: started once, stopped and joined at shutdown.
std::mutex g_PrefillMutex;  // guards g_PrefillThreads
std::vector<std::thread> g_PrefillThreads;
std::atomic<bool> g_bStopPrefill{false};

void StopPoolPrefill()
{
    g_bStopPrefill = true;
    std::lock_guard<std::mutex> lock(g_PrefillMutex);
    for (std::thread& thread : g_PrefillThreads)
        thread.join();
    g_PrefillThreads.clear();
    g_bStopPrefill = false;
}

// The process that wrote the auto-save record still runs: same id, same
// start, same executable, and not this process.
bool AutoSaveOwnerRunning(const std::string& record)
{
    const std::string id = platform::GetPrivateProfileString("AutoSave", "ProcessId", "", record);
    const std::string file = platform::GetPrivateProfileString("AutoSave", "ProcessFileName", "", record);
    const std::string stamp = platform::GetPrivateProfileString("AutoSave", "ProcessStartTime", "", record);
    const auto pid = static_cast<uint32_t>(std::strtoul(id.c_str(), nullptr, 10));
    if (pid == 0 || pid == platform::GetCurrentProcessId() || !platform::IsProcessRunning(pid))
        return false;
    // A recorded start tells a reused id apart.
    if (!stamp.empty() && platform::GetProcessStartStamp(pid) != stamp)
        return false;
    return platform::ui::ToUtf8(GetProcessModulePath(pid)) == file;
}

// Held for the whole process: the lock ends with it.
std::unique_ptr<platform::TInstanceLock> g_pInstanceLock;

// One solving thread: its problem and whether its body has returned.
struct TSolvingThread {
    TChessProblem* m_pProblem;
    std::thread m_Thread;
    bool m_bDone = false;  // guarded by g_SolvingMutex
};

std::mutex g_SolvingMutex;  // guards g_SolvingThreads and each m_bDone
std::condition_variable g_SolvingEnded;
std::list<TSolvingThread> g_SolvingThreads;

std::string ModulePath()
{
    return platform::ui::ToUtf8(GetProcessModulePath(platform::GetCurrentProcessId()));
}

void NoteFurtherInstance(const TProgramStart& start)
{
    const std::string path = GetOptionsIniPath();
    g_nWarnAboutSecondInstanceOfProgram =
        static_cast<int>(platform::GetPrivateProfileInt("chess", "WarnAboutSecondInstanceOfProgram", 2, path));
    if (g_nWarnAboutSecondInstanceOfProgram <= 1 || !start.m_bShowFurtherInstanceNote)
        return;
    // Read here with the default 0: a further instance without options.ini
    // tells its note in Polish.
    LanguageId = static_cast<int>(platform::GetPrivateProfileInt("chess", "LanguageId", 0, path));
    platform::ui::ShowMessageBox(nullptr, FurtherInstanceNote(LanguageId),
                                 SelectLanguageText(L"Informacja", L"Information", L"Інформація"),
                                 platform::ui::MB_ICONINFORMATION);
}

}  // namespace

size_t PoolPrefillTarget(bool firstInstance, uint64_t totalPhysicalBytes)
{
    constexpr uint64_t Large = 16106127360ull;  // 15 GiB
    const size_t capacity = firstInstance && totalPhysicalBytes >= Large ? 4194304 : 524288;
    return capacity / 2;
}

void StartPoolPrefill(size_t entries)
{
    std::lock_guard<std::mutex> lock(g_PrefillMutex);
    const auto fill = [entries](bool blocks) {
        try {
            for (size_t i = 0; i < entries && !g_bStopPrefill.load(); ++i)
                PrefillRegisterPools(blocks ? 1 : 0, blocks ? 0 : 1);
        } catch (const std::bad_alloc&) {
            // The pools stay as they are; the register allocates on demand.
        }
    };
    try {
        g_PrefillThreads.emplace_back(fill, true);
        g_PrefillThreads.emplace_back(fill, false);
    } catch (const std::system_error&) {
        // No thread: the pools fill on demand.
    }
}

bool CheckAutoSaveAtStart()
{
    g_bResumeAutoSave = false;
    const std::wstring registerPath = AutoSaveRegisterPath();
    if (!FileExists(registerPath))
        return false;
    const std::string record = NativePath(AutoSaveRecordPath());
    if (platform::GetPrivateProfileString("AutoSave", "ProcessId", "", record).empty())
        return false;
    if (AutoSaveOwnerRunning(record))
        return false;
    const std::wstring first = L"The last program analysis seems to have been closed forcibly.\n\nPartial solution data "
                               L"is available in file\n" + registerPath +
                               L"\n(you can load it using menu 'Advanced->Read temporary register from file' and "
                               L"restart analysis)\n\n";
    const wchar_t* caption = SelectLanguageText(L"Informacja", L"Information", L"Інформація");
    if (!FileExists(AutoSaveCollectionPath())) {
        platform::ui::ShowMessageBox(nullptr,
                                     first + L"If this data is not needed, you can delete this file manually to "
                                             L"prevent displaying this information again.",
                                     caption, platform::ui::MB_ICONINFORMATION);
        return false;
    }
    g_bResumeAutoSave =
        platform::ui::ShowMessageBox(nullptr, first + L"Do you want to use it automatically and resume interrupted analysis?",
                                     caption, platform::ui::MB_YESNO | platform::ui::MB_ICONQUESTION) ==
        platform::ui::IDYES;
    return g_bResumeAutoSave;
}

bool ResumeAutoSaveChosen()
{
    return g_bResumeAutoSave;
}

std::wstring FurtherInstanceNote(int languageId)
{
    if (languageId == 0)
        return L"Uwaga:\nPonieważ nie jest to pierwsza działająca obecnie instancja programu, zostanie ona otwarta "
               L"w trybie tylko do odczytu plików .lichess (baza nie będzie uaktualniona o pozycje pobrane w trakcie "
               L"działania tej instancji; p.też Opcje)\n\nPonadto należy zachować ostrożność podczas zapisywania "
               L"pliku problemów (.cp) - choć instancje programu wykrywają zmiany spoza programu";
    if (languageId == 2)
        return L"Примітка:\nОскільки це не перший запущений екземпляр програми, він відкриватиметься в режимі "
               L"лише для читання для файлів .lichess.\n\nТакож слід бути особливо обережними під час збереження "
               L"проблемних файлів (.cp) - хоча екземпляри програми попереджають і пропонують "
               L"синхронізацію/перезавантаження";
    return L"Note:\nSince it is not the first running instance of the program, it will be opened in read-only mode "
           L"for .lichess files.\n\nAlso particular care should be taken while saving problem files (.cp) - "
           L"although program instances warn and suggest sychronization/reload";
}

void StartProgram(const TProgramStart& start)
{
    // 1. One instance writes the answer files; the others only read them.
    g_pInstanceLock = std::make_unique<platform::TInstanceLock>(InstanceLockName, start.m_sLockFolder);
    g_bFurtherInstance = g_pInstanceLock->IsFurtherInstance();
    if (g_bFurtherInstance)
        NoteFurtherInstance(start);

    // 2. The register's pools, on threads of their own.
    if (start.m_bPrefillPools)
        StartPoolPrefill(PoolPrefillTarget(!g_bFurtherInstance, platform::GetMemoryStatus().m_nTotalPhysical));

    // The message channel, from the host options.ini names.
    if (start.m_bReadMessageChannel) {
        const std::string path = GetOptionsIniPath();
        platform::THttpServer server;
        server.m_sHost = platform::GetPrivateProfileString("chess", "MessageChannelHost", "", path);
        server.m_nPort = static_cast<uint16_t>(platform::GetPrivateProfileInt("chess", "MessageChannelPort", 80, path));
        if (!server.m_sHost.empty())
            ReadMessageChannel(server);
    }

    // 3. The options.
    ReadOptionsIni();

    // 4. Large machines run two levels of a few threads each.
    const platform::TProcessorCounts counts = platform::GetProcessorCounts();
    if (const unsigned threads = ThreadLayoutOverride(counts.m_nPhysical, counts.m_nLogical)) {
        g_nThreadsPerLevel = threads;
        g_nMultithreadingLevels = 2;
    }

    // 5. The online service the options name.
    SetLichessService(DefaultLichessService());

    // 6. The program log.
    platform::SetGuiLogPath(NativePath(ProgramDirectory) + "/zarorOVU.log");
    platform::LogGui("Program opened (%s)", ModulePath().c_str());

    // 7. An analysis whose program did not end in order.
    if (start.m_bCheckAutoSave)
        CheckAutoSaveAtStart();
}

void StartSolvingThread(TChessProblem& problem, std::function<void()> body)
{
    // A window starts solves for as long as it runs: the threads that ended
    // meanwhile are joined here, so the list does not grow without end.
    JoinEndedSolvingThreads();
    std::lock_guard<std::mutex> lock(g_SolvingMutex);
    TSolvingThread& entry = g_SolvingThreads.emplace_back();
    entry.m_pProblem = &problem;
    entry.m_Thread = std::thread([&entry, body = std::move(body)] {
        try {
            body();
        } catch (...) {
            // The solve reports its own errors; the thread only ends.
        }
        std::lock_guard<std::mutex> done(g_SolvingMutex);
        entry.m_bDone = true;
        g_SolvingEnded.notify_all();
    });
}

std::string ExceptionText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ChessException& e) {
        return e.m_Message;
    } catch (const std::string& e) {
        return e;
    } catch (const std::wstring& e) {
        return platform::ui::ToUtf8(e);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

void JoinEndedSolvingThreads()
{
    // One joiner at a time: the list lock is let go while a thread is joined.
    static std::mutex joining;
    std::lock_guard<std::mutex> joiner(joining);
    std::unique_lock<std::mutex> lock(g_SolvingMutex);
    for (auto it = g_SolvingThreads.begin(); it != g_SolvingThreads.end();) {
        if (!it->m_bDone) {
            ++it;
            continue;
        }
        lock.unlock();
        it->m_Thread.join();
        lock.lock();
        it = g_SolvingThreads.erase(it);
    }
}

int SolvingThreadsRunning()
{
    std::lock_guard<std::mutex> lock(g_SolvingMutex);
    int running = 0;
    for (const TSolvingThread& entry : g_SolvingThreads)
        running += entry.m_bDone ? 0 : 1;
    return running;
}

bool ShutdownProgram(uint32_t timeoutMs)
{
    ProgramClosing = true;
    RegisterSettings().m_bProgramClosing = true;
    const uint64_t start = platform::GetTickCount64();
    bool allEnded = true;
    {
        std::unique_lock<std::mutex> lock(g_SolvingMutex);
        for (TSolvingThread& entry : g_SolvingThreads)
            if (!entry.m_bDone)
                entry.m_pProblem->RequestStop();
        allEnded = g_SolvingEnded.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] {
            for (const TSolvingThread& entry : g_SolvingThreads)
                if (!entry.m_bDone)
                    return false;
            return true;
        });
    }
    // Ended threads are joined; one still running is left to the exit.
    JoinEndedSolvingThreads();
    StopPoolPrefill();
    const uint64_t spent = platform::GetTickCount64() - start;
    const uint32_t left = spent >= timeoutMs ? 0 : static_cast<uint32_t>(timeoutMs - spent);
    allEnded = WaitForLichessLookupThreads(left) && allEnded;
    platform::LogGui("Program close (%s)", ModulePath().c_str());
    return allEnded;
}

void ExitProgram(int status, bool everythingEnded)
{
    if (everythingEnded)
        std::exit(status);
    std::fflush(nullptr);
    std::_Exit(status);
}
