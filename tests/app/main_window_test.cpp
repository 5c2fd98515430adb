// The window on Qt's offscreen platform: a collection opened, the board
// painted, the menus in three languages, F5 solving with the status line,
// the clock and the icon animation, stop, and a picture of the window saved
// in the build folder.
#include <gtest/gtest.h>

#include <cstring>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "board/chessboard.h"
#include "platform/file_utils.h"
#include "platform/text_utils.h"
#include "platform/ui/message.h"
#include "platform/ui/qt/qt_ui_backend.h"
#include "problem/chess_problem.h"
#include "registers/global/generator.h"
#include "registers/global/position_type.h"
#include "registers/global/precalc_files.h"
#include "registers/global/register_cache.h"
#include "shell/engine_move.h"
#include "shell/program_shell.h"
#include "shell/window_solve.h"
#include "shell/window_texts.h"

namespace {

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: the solving threads and Qt's plugins may outlive the
    // tests' static objects.
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

// Runs the window's events until the condition holds (at most a minute).
bool WaitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 6000; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MainWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Application();
        platform::ui::InstallQtUiBackend();
        // Boxes are recorded, not shown: nobody would close them.
        platform::ui::SetMessageBoxBackend([](platform::ui::TWindowHandle, const std::wstring& text,
                                              const std::wstring& caption, unsigned) {
            Shown().push_back(platform::ui::ToUtf8(caption) + ": " + platform::ui::ToUtf8(text));
            return platform::ui::IDOK;
        });
    }
    static std::vector<std::string>& Shown()
    {
        static std::vector<std::string> shown;
        return shown;
    }
    void SetUp() override
    {
        // options.ini is written in a folder of this test, not beside the
        // other tests' files.
        m_Folder = std::filesystem::temp_directory_path() /
                   ("brenmoor_app_" + std::to_string(::getpid()) + "_" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder);
        m_SavedDirectory = ProgramDirectory;
        ProgramDirectory = m_Folder.wstring();
        m_nSavedLanguage = LanguageId;
        LanguageId = 1;
        Shown().clear();
        m_pWindow = std::make_unique<TMainWindow>();
        m_pWindow->show();
    }
    void TearDown() override
    {
        m_pWindow.reset();
        JoinEndedSolvingThreads();
        ProgramDirectory = m_SavedDirectory;
        LanguageId = m_nSavedLanguage;
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    std::filesystem::path m_Folder;
    std::wstring m_SavedDirectory;
    int m_nSavedLanguage = 1;
    std::unique_ptr<TMainWindow> m_pWindow;
};

const QString SampleCollection = QString(BRENMOOR_TEST_DATA_DIR) + "/sample_problems.cp";

}  // namespace

TEST_F(MainWindowTest, OpensTheCollectionAndShowsItsFirstProblem)
{
    ASSERT_TRUE(m_pWindow->OpenCollection(SampleCollection));
    TChessProblem* problem = m_pWindow->CurrentProblem();
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->m_nNumber, 1u);
    // 8/3Q4/5k2/8/8/3PB1P1/8/K2B4: the queen on d7, the king on f6.
    EXPECT_EQ(m_pWindow->ShownSquares()[MakeSquare(3, 6)], WQ);
    EXPECT_EQ(m_pWindow->ShownSquares()[MakeSquare(5, 5)], BK);
    m_pWindow->RunCommand(CMD_NEXT_PROBLEM);
    EXPECT_EQ(m_pWindow->CurrentProblem()->m_nNumber, 2u);
    m_pWindow->RunCommand(CMD_PREVIOUS_PROBLEM);
    m_pWindow->RunCommand(CMD_PREVIOUS_PROBLEM);
    EXPECT_NE(m_pWindow->CurrentProblem()->m_nNumber, 1u) << "the first problem steps back to the last";
    EXPECT_FALSE(m_pWindow->OpenCollection(QString::fromStdString((m_Folder / "missing.cp").string())));
    EXPECT_NE(m_pWindow->CurrentProblem(), nullptr) << "a failed open keeps the open collection";
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown().front().rfind("Error: Error opening file: ", 0), 0u) << Shown().front();
}

TEST_F(MainWindowTest, LanguageSwitchRewritesTheMenusAndOptions)
{
    const auto iniValue = [&] {
        const std::string text = ReadFile(m_Folder / "options.ini");
        const size_t at = text.find("LanguageId=");
        return at == std::string::npos ? std::string() : text.substr(at + 11, 1);
    };
    EXPECT_EQ(m_pWindow->PopupMenu(POPUP_FILE)->title(), "&File");
    EXPECT_EQ(m_pWindow->ActionFor(CMD_SOLVE)->text(), "&Solve problem");
    EXPECT_EQ(m_pWindow->ActionFor(CMD_SOLVE)->shortcut(), QKeySequence(Qt::Key_F5));
    m_pWindow->RunCommand(CMD_LANG_POLISH);
    EXPECT_EQ(m_pWindow->PopupMenu(POPUP_FILE)->title(), "&Plik");
    EXPECT_EQ(m_pWindow->ActionFor(CMD_SOLVE)->text(), QString::fromUtf8("&Rozwiąż problem"));
    EXPECT_TRUE(m_pWindow->ActionFor(CMD_LANG_POLISH)->isChecked());
    EXPECT_FALSE(m_pWindow->ActionFor(CMD_LANG_ENGLISH)->isChecked());
    EXPECT_EQ(LanguageId, 0);
    EXPECT_EQ(iniValue(), "0");
    m_pWindow->RunCommand(CMD_LANG_UKRAINIAN);
    EXPECT_EQ(m_pWindow->PopupMenu(POPUP_FILE)->title(), QString::fromUtf8("Ф&айл"));
    EXPECT_EQ(iniValue(), "2");
    m_pWindow->RunCommand(CMD_LANG_ENGLISH);
    EXPECT_EQ(m_pWindow->PopupMenu(POPUP_FILE)->title(), "&File");
    EXPECT_TRUE(m_pWindow->ActionFor(CMD_LANG_ENGLISH)->isChecked());
    EXPECT_EQ(iniValue(), "1");
}

TEST_F(MainWindowTest, F5SolvesThePublishedTwoMoverAndShowsTheKey)
{
    ASSERT_TRUE(m_pWindow->OpenCollection(SampleCollection));
    m_pWindow->RunCommand(CMD_NEXT_PROBLEM);  // 2: quiet bishop key Bg4-f5
    ASSERT_EQ(m_pWindow->CurrentProblem()->m_nNumber, 2u);
    QApplication::setActiveWindow(m_pWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_pWindow.get()));
    QTest::keyClick(m_pWindow->centralWidget(), Qt::Key_F5);
    // F5 started the solve: its status line comes (the status reaches the
    // window queued, so it may come after the solve has left the registry).
    ASSERT_TRUE(WaitFor([&] { return m_pWindow->StatusText().contains(" sec.)"); }))
        << m_pWindow->StatusText().toStdString();
    const std::string status = m_pWindow->StatusText().toStdString();
    EXPECT_EQ(status.rfind("Bg4-f5 (", 0), 0u) << status;
    ASSERT_TRUE(WaitFor([] { return SolvingThreadsRunning() == 0; }));
    EXPECT_EQ(RunningSolveCount(), 0u);
    EXPECT_FALSE(m_pWindow->ClockTimerActive(2));
    EXPECT_FALSE(m_pWindow->IconAnimationActive());
    // The key is played on the board.
    EXPECT_EQ(m_pWindow->ShownSquares()[MakeSquare(5, 4)], WB);
    EXPECT_EQ(m_pWindow->ShownSquares()[MakeSquare(6, 3)], 0);
    // Black to move with White's mate to come: F5 looks for Black's best
    // defence, names it and plays it on the board (after the quiet key the
    // black king has the one flight e5).
    ASSERT_TRUE(m_pWindow->ActionFor(CMD_SOLVE)->isEnabled());
    uint8_t before[64];
    std::memcpy(before, m_pWindow->ShownSquares(), 64);
    QTest::keyClick(m_pWindow->centralWidget(), Qt::Key_F5);
    ASSERT_TRUE(WaitFor([&] {
        return m_pWindow->StatusText() == "The only reply: Kf6-e5";
    })) << m_pWindow->StatusText().toStdString();
    ASSERT_TRUE(WaitFor([] { return SolvingThreadsRunning() == 0; }));
    ASSERT_TRUE(WaitFor([&] { return std::memcmp(before, m_pWindow->ShownSquares(), 64) != 0; }))
        << "the defence is played";
    EXPECT_EQ(m_pWindow->ShownSquares()[MakeSquare(4, 4)], BK);
    EXPECT_EQ(RunningSolveCount(), 0u);
    EXPECT_FALSE(m_pWindow->ClockTimerActive(2));
    EXPECT_FALSE(m_pWindow->IconAnimationActive());
    // White to move with one ply left: F5 solves the shown position and
    // plays its mate on it.
    ASSERT_TRUE(m_pWindow->ActionFor(CMD_SOLVE)->isEnabled());
    std::memcpy(before, m_pWindow->ShownSquares(), 64);
    QTest::keyClick(m_pWindow->centralWidget(), Qt::Key_F5);
    ASSERT_TRUE(WaitFor([&] { return m_pWindow->StatusText().contains(" sec.)"); }))
        << m_pWindow->StatusText().toStdString();
    ASSERT_TRUE(WaitFor([] { return SolvingThreadsRunning() == 0; }));
    ASSERT_TRUE(WaitFor([&] { return std::memcmp(before, m_pWindow->ShownSquares(), 64) != 0; }))
        << "the mate is played";
    EXPECT_TRUE(m_pWindow->StatusText().startsWith("Bc1-b2x (")) << m_pWindow->StatusText().toStdString();
    EXPECT_EQ(RunningSolveCount(), 0u);

    // The picture of the window, kept in the build folder as an artefact.
    const QString picture = QString::fromStdString((std::filesystem::current_path() / "brenmoor_window.png").string());
    ASSERT_TRUE(m_pWindow->SaveScreenshot(picture));
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 640);
    // A light and a dark square of the board are painted in their colours.
    EXPECT_NE(image.pixelColor(m_pWindow->centralWidget()->mapTo(m_pWindow.get(), QPoint(60, 55))),
              image.pixelColor(m_pWindow->centralWidget()->mapTo(m_pWindow.get(), QPoint(10, 55))));
}

TEST_F(MainWindowTest, ClockOfProblemOneAndTheIconAnimationRunSideBySideAndStopEndsThem)
{
    // A six-mover numbered 1: its clock must not share a timer with the icon
    // animation.
    const std::filesystem::path file = m_Folder / "long.cp";
    std::ofstream(file) << "1 #6\n{\n\tFEN: 8/NnKpkNBB/8/8/8/8/8/8\n}\n";
    ASSERT_TRUE(m_pWindow->OpenCollection(QString::fromStdString(file.string())));
    m_pWindow->RunCommand(CMD_SOLVE_ALL);
    EXPECT_TRUE(m_pWindow->ClockTimerActive(1));
    EXPECT_TRUE(m_pWindow->IconAnimationActive());
    EXPECT_TRUE(m_pWindow->ActionFor(CMD_STOP)->isEnabled());
    EXPECT_FALSE(m_pWindow->ActionFor(CMD_SOLVE)->isEnabled());
    m_pWindow->RunCommand(CMD_PAUSE);
    EXPECT_FALSE(m_pWindow->ClockTimerActive(1));
    EXPECT_FALSE(m_pWindow->IconAnimationActive());
    EXPECT_TRUE(m_pWindow->ActionFor(CMD_RESUME)->isEnabled());
    m_pWindow->RunCommand(CMD_RESUME);
    EXPECT_TRUE(m_pWindow->ClockTimerActive(1));
    EXPECT_TRUE(m_pWindow->IconAnimationActive());
    m_pWindow->RunCommand(CMD_STOP);
    EXPECT_EQ(m_pWindow->StatusText(), "Stop pending...");
    ASSERT_TRUE(WaitFor([] { return SolvingThreadsRunning() == 0; }));
    ASSERT_TRUE(WaitFor([&] { return m_pWindow->StatusText() != "Stop pending..."; }));
    EXPECT_EQ(RunningSolveCount(), 0u);
    EXPECT_FALSE(m_pWindow->ClockTimerActive(1));
    EXPECT_FALSE(m_pWindow->IconAnimationActive());
    EXPECT_EQ(AnimatingSolveCount(), 0);
    EXPECT_EQ(PausedSolveCount(), 0);
}

TEST_F(MainWindowTest, RegressionRunFromTheMenuWritesItsLog)
{
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(m_Folder);
    const std::filesystem::path file = m_Folder / "two.cp";
    std::ofstream(file) << "2 #2\n{\n\tFEN: 8/3R4/5k2/8/6B1/6N1/4N3/K1B5\n\tAnswer:  Bg4-f5\n}\n";
    ASSERT_TRUE(m_pWindow->OpenCollection(QString::fromStdString(file.string())));
    m_pWindow->RunCommand(CMD_QUICK_REGRESSION);
    EXPECT_FALSE(m_pWindow->ActionFor(CMD_SOLVE)->isEnabled()) << "no solve while the run goes on";
    ASSERT_TRUE(WaitFor([] { return !IsRegressionRunning() && SolvingThreadsRunning() == 0; }));
    EXPECT_TRUE(WaitFor([&] { return m_pWindow->ActionFor(CMD_SOLVE)->isEnabled(); }));
    const std::string log = ReadFile(m_Folder / "RegressionTest.log");
    std::filesystem::current_path(before);
    EXPECT_NE(log.find("Test #2 M0 ok ("), std::string::npos) << log;
}

TEST_F(MainWindowTest, ClicksPlayAMoveAndAnInvalidStartTakesNone)
{
    const std::filesystem::path file = m_Folder / "clicks.cp";
    // 1: a legal two-mover; 2: a white pawn on the first rank.
    std::ofstream(file) << "1 #2\n{\n\tFEN: 8/3R4/5k2/8/6B1/6N1/4N3/K1B5\n}\n\n"
                        << "2 #2\n{\n\tFEN: k7/8/8/8/8/8/8/P6K\n}\n";
    ASSERT_TRUE(m_pWindow->OpenCollection(QString::fromStdString(file.string())));
    QWidget* board = m_pWindow->centralWidget();
    const auto click = [&](const char* square) {
        QTest::mouseClick(board, Qt::LeftButton, Qt::NoModifier,
                          m_pWindow->SquareCentre(MakeSquare(square[0] - 'a', square[1] - '1')));
    };
    // Outside the board and on an empty square nothing is picked.
    QTest::mouseClick(board, Qt::LeftButton, Qt::NoModifier, QPoint(500, 300));
    click("e4");
    EXPECT_EQ(m_pWindow->SelectedSquare(), -1);
    EXPECT_EQ(m_pWindow->SquareAtPoint(QPoint(405, 100)), -1) << "right of h";
    EXPECT_EQ(m_pWindow->SquareAtPoint(QPoint(10, 431)), -1) << "below 1";
    click("g4");
    EXPECT_EQ(m_pWindow->SelectedSquare(), MakeSquare(6, 3));
    click("f5");
    EXPECT_EQ(m_pWindow->ShownSquares()[MakeSquare(5, 4)], WB);
    EXPECT_EQ(m_pWindow->ShownSquares()[MakeSquare(6, 3)], 0);
    EXPECT_TRUE(Shown().empty());

    m_pWindow->RunCommand(CMD_NEXT_PROBLEM);
    ASSERT_EQ(m_pWindow->CurrentProblem()->m_nNumber, 2u);
    ASSERT_TRUE(m_pWindow->CurrentProblem()->m_bInvalidStartPosition) << "the reader marks the position";
    click("h1");
    click("g2");
    EXPECT_EQ(m_pWindow->ShownSquares()[MakeSquare(7, 0)], WK) << "the move is dropped";
    EXPECT_EQ(m_pWindow->ShownSquares()[MakeSquare(6, 1)], 0);
    EXPECT_EQ(Shown().size(), 1u);
}

// The global register's status and the register's information about the
// shown position, from the Advanced menu.
TEST_F(MainWindowTest, GlobalRegisterStatusAndPositionInformation)
{
    ASSERT_TRUE(m_pWindow->OpenCollection(SampleCollection));
    m_pWindow->RunCommand(CMD_GLOBAL_REGISTER_STATUS);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].rfind("Information: Current size of global register in memory: ", 0), 0u) << Shown()[0];
    // The first sample has more men than any register holds.
    m_pWindow->RunCommand(CMD_POSITION_INFORMATION);
    EXPECT_EQ(m_pWindow->StatusText().toStdString(), "No information about positions of this type");
}

TEST_F(MainWindowTest, F5OnAMoveProblemPlaysTheProgramsMove)
{
    // A problem without a stipulation asks for a move: the loose rook is taken.
    const std::filesystem::path file = m_Folder / "move.cp";
    std::ofstream(file) << "7\n{\n\tFEN: 6k1/8/8/3r4/8/8/8/3Q2K1\n}\n";
    ASSERT_TRUE(m_pWindow->OpenCollection(QString::fromStdString(file.string())));
    ASSERT_EQ(m_pWindow->CurrentProblem()->m_nType, 4);
    ASSERT_TRUE(m_pWindow->ActionFor(CMD_SOLVE)->isEnabled());
    m_pWindow->RunCommand(CMD_SOLVE);
    ASSERT_TRUE(WaitFor([] { return SolvingThreadsRunning() == 0 && !EngineMoveBusy(); }));
    ASSERT_TRUE(WaitFor([&] { return m_pWindow->ShownSquares()[MakeSquare(3, 4)] == WQ; }))
        << m_pWindow->StatusText().toStdString();
    EXPECT_EQ(m_pWindow->ShownSquares()[MakeSquare(3, 0)], 0);
    EXPECT_TRUE(m_pWindow->StatusText().contains("d1")) << m_pWindow->StatusText().toStdString();
    EXPECT_EQ(RunningSolveCount(), 0u);
}

// A position of few men shows the values of its moves, looked up in the
// global register when it is shown; while its problem is solved the
// progress takes their place.
TEST_F(MainWindowTest, FewMenShowTheirMoveValues)
{
    SetPrecalcBaseDirectory(m_Folder.wstring());
    GlobalRegisterCache().UnloadGlobalRegisterFiles(false);
    TGlobalRegister reg(TypeKeyFromString("Q"));
    TGeneratorSettings settings;
    settings.m_nThreads = 4;
    std::string error;
    ASSERT_EQ(GeneratePrecalculatedData(reg, settings, error), GENERATION_DONE) << error;
    const std::filesystem::path file = m_Folder / "queen.cp";
    std::ofstream(file) << "1 #2\n{\n\tFEN: k7/8/1K6/8/8/8/8/7Q\n}\n";
    const bool opened = m_pWindow->OpenCollection(QString::fromStdString(file.string()));
    const QStringList lines = m_pWindow->MoveValueLines();
    GlobalRegisterCache().UnloadGlobalRegisterFiles(false);
    SetPrecalcBaseDirectory(L"");
    ASSERT_TRUE(opened);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), "Qh1-b7 #1") << "the mate in one leads";
    EXPECT_TRUE(lines.back().endsWith(" =")) << "stalemating moves come last";
}

// Black's defence asked for in a position that repeats one four plies back
// is not searched: the message says why.
TEST_F(MainWindowTest, ARepeatedPositionIsNotAnalysed)
{
    const std::filesystem::path file = m_Folder / "shuffle.cp";
    std::ofstream(file) << "1 #4\n{\n\tFEN: k7/7r/8/8/8/8/1R6/K7\n}\n";
    ASSERT_TRUE(m_pWindow->OpenCollection(QString::fromStdString(file.string())));
    QWidget* board = m_pWindow->centralWidget();
    const auto move = [&](const char* uci) {
        for (const char* square : {uci, uci + 2})
            QTest::mouseClick(board, Qt::LeftButton, Qt::NoModifier,
                              m_pWindow->SquareCentre(MakeSquare(square[0] - 'a', square[1] - '1')));
    };
    for (const char* uci : {"b2c2", "h7g7", "c2b2", "g7h7", "b2c2"})
        move(uci);
    ASSERT_EQ(m_pWindow->ShownSquares()[MakeSquare(2, 1)], WR) << "the line was played";
    ASSERT_TRUE(Shown().empty());
    m_pWindow->RunCommand(CMD_SOLVE);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown().front().find("Program detected position repetition"), std::string::npos) << Shown().front();
    EXPECT_EQ(RunningSolveCount(), 0u) << "no search was started";
}
