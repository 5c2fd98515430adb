#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "app/piece_drawing.h"
#include "platform/ini_file.h"
#include "platform/system.h"
#include "platform/text_utils.h"
#include "platform/ui/message.h"
#include "problem/chess_problem.h"
#include "problem/collection_file.h"
#include "problem/display_services.h"
#include "problem/options.h"
#include "problem/options_ini.h"
#include "problem/problem_collection.h"
#include "registers/global/packed_versions.h"
#include "registers/global/register_tools.h"
#include "shell/program_shell.h"
#include "shell/move_values.h"
#include "shell/repetition.h"
#include "shell/window_solve.h"
#include "shell/window_texts.h"

namespace {

// Geometry of the window's areas (client coordinates).
constexpr int BoardLeft = 0, BoardTop = 30, BoardSize = 400;
constexpr int ContentsWidth = 652, ContentsHeight = 540;
const QRect ClockArea(430, 95, 100, 30);
const QRect StatusArea(4, 505, 644, 30);
// Below the clock: the solve's progress, or the values of the moves.
const QRect ProgressArea(430, 130, 210, 16);
constexpr int MoveValueRows = 24;
// Positions with more men besides the kings have no register data.
constexpr int MaxMoveValueMen = 5;

class TContentsWidget : public QWidget {
public:
    explicit TContentsWidget(TMainWindow* window) : QWidget(window), m_pWindow(window)
    {
        setFixedSize(ContentsWidth, ContentsHeight);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_pWindow->ClickAt(event->position().toPoint());
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_pWindow->PaintContents(painter);
    }

private:
    TMainWindow* m_pWindow;
};

// The small window icon in eight frames of a turning marker while solving,
// and the idle icon; drawn here, like the pieces.
QIcon SolvingIcon(int frame)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xB5, 0x88, 0x63));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 28, 28), 5, 5);
    if (frame >= 0) {
        painter.setBrush(QColor(0x22, 0xCC, 0x22));
        painter.translate(16, 16);
        painter.rotate(45.0 * frame);
        painter.drawEllipse(QPointF(0, -9), 4, 4);
    }
    return QIcon(pixmap);
}

QString Qs(const std::string& text) { return QString::fromUtf8(text.c_str()); }

// Every box goes through the user-interface layer, whose backend the tests
// replace.
void Tell(QWidget* owner, const QString& caption, const QString& text, unsigned icon)
{
    platform::ui::ShowMessageBox(owner, text.toStdWString(), caption.toStdWString(), platform::ui::MB_OK | icon);
}

}  // namespace

TMainWindow::TMainWindow(QWidget* parent) : QMainWindow(parent)
{
    m_pContents = new TContentsWidget(this);
    setCentralWidget(m_pContents);
    setWindowIcon(SolvingIcon(-1));
    m_pIconTimer = new QTimer(this);
    m_pIconTimer->setInterval(100);
    connect(m_pIconTimer, &QTimer::timeout, this, [this] { setWindowIcon(SolvingIcon(m_nIconFrame++ % 8)); });
    BuildMenus();

    QPointer<TMainWindow> self(this);
    TWindowSolveEvents events;
    events.m_OnStatus = [self](const std::string& status) {
        QMetaObject::invokeMethod(self.data(), [self, text = Qs(status)] {
            if (self) {
                self->SetStatus(text);
                self->UpdateMenuState();
            }
        }, Qt::QueuedConnection);
    };
    events.m_OnEnded = [self](uint32_t number, const TMoveList& keys) {
        QMetaObject::invokeMethod(self.data(), [self, number, keys] {
            if (self)
                self->OnSolveEnded(number, keys);
        }, Qt::QueuedConnection);
    };
    events.m_OnDefence = [self](uint32_t number, const TMove& defence) {
        QMetaObject::invokeMethod(self.data(), [self, number, defence] {
            if (self)
                self->OnDefenceFound(number, defence);
        }, Qt::QueuedConnection);
    };
    events.m_OnPositionSolved = [self](uint32_t number, const TMoveList& moves) {
        QMetaObject::invokeMethod(self.data(), [self, number, moves] {
            if (self)
                self->OnPositionSolved(number, moves);
        }, Qt::QueuedConnection);
    };
    events.m_OnError = [self](uint32_t number, const std::string& error) {
        QMetaObject::invokeMethod(self.data(), [self, number, text = Qs(error)] {
            if (self)
                self->OnSolveError(number, text);
        }, Qt::QueuedConnection);
    };
    SetWindowSolveEvents(std::move(events));
    UpdateMenuState();
}

TMainWindow::~TMainWindow()
{
    // No report may reach a window that is gone: the reports stop first,
    // then every solve is asked to stop and its thread is waited for.
    SetWindowSolveEvents({});
    StopRegressionRun();
    {
        platform::TCriticalSectionLock lock(ProblemCollectionLock);
        for (auto& [number, problem] : TheProblemCollection.m_Problems)
            StopWindowSolve(*problem);
    }
    for (int i = 0; i < 600 && SolvingThreadsRunning() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void TMainWindow::BuildMenus()
{
    for (int popup : {POPUP_FILE, POPUP_PROBLEM, POPUP_VIEW, POPUP_ADVANCED, POPUP_LANGUAGE})
        m_Popups[popup] = menuBar()->addMenu(QString());
    for (const TCommand& command : CommandTable()) {
        QAction* action = m_Popups[command.m_Popup]->addAction(QString());
        if (*command.m_pShortcut) {
            action->setShortcut(QKeySequence(QString::fromLatin1(command.m_pShortcut)));
            action->setShortcutContext(Qt::ApplicationShortcut);
        }
        if (command.m_Popup == POPUP_LANGUAGE)
            action->setCheckable(true);
        const uint16_t id = command.m_nId;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        m_Actions[id] = action;
    }
    ApplyMenuLanguage();
}

void TMainWindow::ApplyMenuLanguage()
{
    const int language = LanguageId;
    for (auto& [popup, menu] : m_Popups)
        menu->setTitle(Qs(PopupCaption(static_cast<TMenuPopup>(popup), language)));
    for (const TCommand& command : CommandTable()) {
        // The accelerator is the action's own; the text keeps only the item.
        QString text = Qs(SelectLangText(command.m_Text, language));
        const int tab = text.indexOf('\t');
        if (tab >= 0)
            text.truncate(tab);
        m_Actions[command.m_nId]->setText(text);
    }
    m_Actions[CMD_LANG_POLISH]->setChecked(language == 0);
    m_Actions[CMD_LANG_ENGLISH]->setChecked(language != 0 && language != 2);
    m_Actions[CMD_LANG_UKRAINIAN]->setChecked(language == 2);
}

void TMainWindow::SetLanguage(int languageId)
{
    if (languageId != LanguageId) {
        LanguageId = languageId;
        platform::WritePrivateProfileString("chess", "LanguageId", std::to_string(languageId), GetOptionsIniPath());
    }
    ApplyMenuLanguage();
}

QAction* TMainWindow::ActionFor(uint16_t id) const
{
    const auto it = m_Actions.find(id);
    return it == m_Actions.end() ? nullptr : it->second;
}

QMenu* TMainWindow::PopupMenu(int popup) const
{
    const auto it = m_Popups.find(popup);
    return it == m_Popups.end() ? nullptr : it->second;
}

bool TMainWindow::OpenCollection(const QString& path)
{
    TProblemMap problems;
    try {
        ReadProblemCollectionFile(path.toStdString(), problems);
    } catch (const std::string& error) {
        Tell(this, "Error", Qs(error), platform::ui::MB_ICONWARNING);
        return false;
    } catch (const std::exception& error) {
        Tell(this, "Error", QString::fromUtf8(error.what()), platform::ui::MB_ICONWARNING);
        return false;
    } catch (...) {
        Tell(this, "Error", "The collection could not be read: " + path, platform::ui::MB_ICONWARNING);
        return false;
    }
    if (RunningSolveCount() != 0) {
        Tell(this, "Error", "Stop the running solves before opening another collection.", platform::ui::MB_ICONWARNING);
        return false;
    }
    int32_t first = -1;
    {
        platform::TCriticalSectionLock lock(ProblemCollectionLock);
        TheProblemCollection.m_Problems = std::move(problems);
        TheProblemCollection.m_sFileName = path.toStdWString();
        if (!TheProblemCollection.m_Problems.empty())
            first = TheProblemCollection.m_Problems.begin()->first;
    }
    ShowProblem(first);
    return true;
}

TChessProblem* TMainWindow::CurrentProblem() const
{
    platform::TCriticalSectionLock lock(ProblemCollectionLock);
    const auto it = TheProblemCollection.m_Problems.find(m_nCurrentNumber);
    return it == TheProblemCollection.m_Problems.end() ? nullptr : it->second.get();
}

void TMainWindow::ShowProblem(int32_t number)
{
    m_nCurrentNumber = number;
    m_sTitle.clear();
    TChessProblem* problem = CurrentProblem();
    ShowBoard(problem ? problem->m_pStartBoard : nullptr);
    if (problem) {
        m_sTitle = QString::number(number) + "   #" + QString::number((problem->m_nPlies + 1) / 2) + "   " +
                   QString::fromStdWString(problem->m_sDescription);
    }
    SetStatus(QString());
    UpdateMenuState();
}

void TMainWindow::StepProblem(int direction)
{
    int32_t next = m_nCurrentNumber;
    {
        platform::TCriticalSectionLock lock(ProblemCollectionLock);
        const TProblemMap& problems = TheProblemCollection.m_Problems;
        if (problems.empty())
            return;
        auto it = problems.find(m_nCurrentNumber);
        if (it == problems.end()) {
            next = problems.begin()->first;
        } else if (direction > 0) {
            ++it;
            next = (it == problems.end() ? problems.begin() : it)->first;
        } else {
            next = (it == problems.begin() ? std::prev(problems.end()) : std::prev(it))->first;
        }
    }
    ShowProblem(next);
}

void TMainWindow::RunCommand(uint16_t id)
{
    TChessProblem* problem = CurrentProblem();
    switch (id) {
    case CMD_OPEN_SAMPLES:
        OpenCollection("sample_problems.cp");
        break;
    case CMD_OPEN_FILE: {
        const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), "Chess problems (*.cp)");
        if (!path.isEmpty())
            OpenCollection(path);
        break;
    }
    case CMD_EXIT:
        close();
        break;
    case CMD_SOLVE:
    case CMD_SOLVE_ALL:
        StartSolve(id == CMD_SOLVE_ALL);
        break;
    case CMD_REGRESSION:
    case CMD_QUICK_REGRESSION: {
        std::vector<TChessProblem*> problems;
        {
            platform::TCriticalSectionLock lock(ProblemCollectionLock);
            for (auto& [number, entry] : TheProblemCollection.m_Problems)
                problems.push_back(entry.get());
        }
        if (StartRegressionRun(problems, id == CMD_QUICK_REGRESSION))
            SetStatus("Regression test running (RegressionTest.log)...");
        break;
    }
    case CMD_STOP:
        StopRegressionRun();
        if (problem && StopWindowSolve(*problem))
            SetStatus(Qs(StopPendingStatusText()));
        break;
    case CMD_PAUSE:
        if (problem && PauseWindowSolve(*problem))
            StopClock(problem->m_nNumber);
        UpdateIconAnimation();
        break;
    case CMD_RESUME:
        if (problem && ResumeWindowSolve(*problem))
            StartClock(problem->m_nNumber);
        UpdateIconAnimation();
        break;
    case CMD_NEXT_PROBLEM:
        StepProblem(+1);
        break;
    case CMD_GLOBAL_REGISTER_STATUS:
        Tell(this, QString::fromStdWString(InformationCaption()), QString::fromStdWString(GlobalRegisterStatusText(platform::GetTickCount64())),
             platform::ui::MB_ICONINFORMATION);
        break;
    case CMD_POSITION_INFORMATION:
        if (m_pShownBoard)
            SetStatus(QString::fromStdWString(PositionInformationText(*m_pShownBoard)));
        break;
    case CMD_PREVIOUS_PROBLEM:
        StepProblem(-1);
        break;
    case CMD_FLIP_BOARD:
        m_bFlipped = !m_bFlipped;
        break;
    case CMD_LANG_POLISH:
    case CMD_LANG_ENGLISH:
    case CMD_LANG_UKRAINIAN:
        SetLanguage(id - CMD_LANG_POLISH);
        break;
    default:
        break;
    }
    UpdateMenuState();
    m_pContents->update();
}

void TMainWindow::StartSolve(bool allSolutions)
{
    TChessProblem* problem = CurrentProblem();
    if (!problem || IsSolvingProblem(problem->m_nNumber) || IsRegressionRunning())
        return;
    // A problem that asks for a move gets the program's own move, played
    // on the shown position.
    if (problem->m_nType == 4 && m_pShownBoard) {
        m_pDefenceBoard = m_pShownBoard;
        if (!StartWindowEngineMove(*problem, *m_pShownBoard))
            m_pDefenceBoard = nullptr;
        return;
    }
    if (!CanSolveShown())
        return;
    if (problem->m_nType != 1) {
        Tell(this, "Information", "Only mate problems (type=1) supported currently.", platform::ui::MB_ICONINFORMATION);
        return;
    }
    // With Black to move the window looks for Black's best defence in the
    // shown position, which stays on the board.
    if (!m_bWhiteToMove) {
        // A repeated position counts as one where Black prevents the mate.
        if (IsPositionRepetition(*m_pShownBoard, problem->m_nPlies)) {
            Tell(this, "Information", RepetitionMessageText(), platform::ui::MB_ICONINFORMATION);
            return;
        }
        m_pDefenceBoard = m_pShownBoard;
        if (!StartWindowDefence(*problem, *m_pShownBoard))
            return;
        StartClock(problem->m_nNumber);
        UpdateIconAnimation();
        return;
    }
    // A position reached by moves is solved as it stands, and its shortest
    // mate is played on it.
    if (m_pShownBoard && m_pShownBoard != problem->m_pStartBoard) {
        m_pDefenceBoard = m_pShownBoard;
        if (!StartWindowSolveFromPosition(*problem, *m_pShownBoard, allSolutions))
            return;
        StartClock(problem->m_nNumber);
        UpdateIconAnimation();
        return;
    }
    // The board shows the start position again while it is solved.
    ShowBoard(problem->m_pStartBoard);
    if (!StartWindowSolve(*problem, allSolutions))
        return;
    StartClock(problem->m_nNumber);
    UpdateIconAnimation();
}

void TMainWindow::OnSolveEnded(uint32_t number, const TMoveList& keys)
{
    StopClock(number);
    UpdateIconAnimation();
    TChessProblem* problem = CurrentProblem();
    // The status line carries the keys; the board shows the first one played.
    if (problem && problem->m_nNumber == number && keys.Size() > 0 && !IsSolvingProblem(number)) {
        if (TChessboard* after = PlayMove(problem->m_pStartBoard, keys.m_Moves.front()))
            ShowBoard(after);
    }
    UpdateMenuState();
    m_pContents->update();
}

bool TMainWindow::CanSolveShown() const
{
    if (m_bWhiteToMove)
        return !m_pShownBoard || m_pShownBoard->m_nMoves % 2 == 1;
    // Black's defence needs White's moves still to come.
    return m_pShownBoard && m_pShownBoard->m_nMoves > 0 && m_pShownBoard->m_nMoves % 2 == 0;
}

void TMainWindow::OnDefenceFound(uint32_t number, const TMove& defence)
{
    StopClock(number);
    UpdateIconAnimation();
    TChessProblem* problem = CurrentProblem();
    // The defence is played only on the position it was found for, when
    // that is still the one shown.
    if (problem && problem->m_nNumber == number && m_pShownBoard && m_pShownBoard == m_pDefenceBoard &&
        defence.m_nFrom != defence.m_nTo) {
        if (TChessboard* after = PlayMove(m_pShownBoard, defence))
            ShowBoard(after);
    }
    m_pDefenceBoard = nullptr;
    UpdateMenuState();
    m_pContents->update();
}

void TMainWindow::OnPositionSolved(uint32_t number, const TMoveList& moves)
{
    StopClock(number);
    UpdateIconAnimation();
    TChessProblem* problem = CurrentProblem();
    // The first mating move is played only on the position it was found
    // for, when that is still the one shown.
    if (problem && problem->m_nNumber == number && m_pShownBoard && m_pShownBoard == m_pDefenceBoard &&
        moves.Size() > 0) {
        if (TChessboard* after = PlayMove(m_pShownBoard, moves.m_Moves.front()))
            ShowBoard(after);
    }
    m_pDefenceBoard = nullptr;
    UpdateMenuState();
    m_pContents->update();
}

void TMainWindow::OnSolveError(uint32_t number, const QString& error)
{
    StopClock(number);
    UpdateIconAnimation();
    UpdateMenuState();
    m_pContents->update();
    Tell(this, Qs(ErrorOccurredCaption()), error, platform::ui::MB_ICONWARNING);
}

void TMainWindow::StartClock(uint32_t number)
{
    QTimer*& timer = m_ClockTimers[number];
    if (!timer) {
        timer = new QTimer(this);
        timer->setInterval(1000);
        connect(timer, &QTimer::timeout, this, [this, number] {
            ClockTick(number);
            if (static_cast<int32_t>(number) == m_nCurrentNumber)
                m_pContents->update(ClockArea);
        });
    }
    timer->start();
}

void TMainWindow::StopClock(uint32_t number)
{
    if (const auto it = m_ClockTimers.find(number); it != m_ClockTimers.end())
        it->second->stop();
}

bool TMainWindow::ClockTimerActive(uint32_t number) const
{
    const auto it = m_ClockTimers.find(number);
    return it != m_ClockTimers.end() && it->second->isActive();
}

bool TMainWindow::IconAnimationActive() const { return m_pIconTimer->isActive(); }

void TMainWindow::UpdateIconAnimation()
{
    if (AnimatingSolveCount() > 0) {
        if (!m_pIconTimer->isActive())
            m_pIconTimer->start();
        return;
    }
    m_pIconTimer->stop();
    setWindowIcon(SolvingIcon(PausedSolveCount() > 0 ? 1 : -1));
}

QString TMainWindow::ClockText() const
{
    if (m_nCurrentNumber < 0)
        return QString();
    return Qs(FormatSolveClock(SolveClockSeconds(static_cast<uint32_t>(m_nCurrentNumber))));
}

void TMainWindow::UpdateMenuState()
{
    TChessProblem* problem = CurrentProblem();
    const bool busy = problem && IsSolvingProblem(problem->m_nNumber);
    const bool paused = problem && IsSolvePaused(problem->m_nNumber);
    const bool regression = IsRegressionRunning();
    const bool idle = !busy && !regression;
    m_Actions[CMD_REGRESSION]->setEnabled(idle && problem);
    m_Actions[CMD_QUICK_REGRESSION]->setEnabled(idle && problem);
    m_Actions[CMD_SOLVE]->setEnabled(problem && idle && (CanSolveShown() || problem->m_nType == 4));
    m_Actions[CMD_SOLVE_ALL]->setEnabled(problem && idle && CanSolveShown());
    m_Actions[CMD_STOP]->setEnabled(busy || regression);
    m_Actions[CMD_PAUSE]->setEnabled(busy && !paused);
    m_Actions[CMD_RESUME]->setEnabled(busy && paused);
    setWindowTitle(problem ? "Brenmoor - " + QString::fromStdWString(TheProblemCollection.m_sFileName)
                           : QString("Brenmoor"));
}

void TMainWindow::ShowBoard(TChessboard* board)
{
    m_pShownBoard = board;
    m_nSelectedSquare = -1;
    // The paint draws this copy only: it never looks into registers or
    // files, which may block or ask questions.
    if (board) {
        std::memcpy(m_ShownSquares, board->m_Squares, sizeof m_ShownSquares);
        m_bWhiteToMove = board->IsWhiteToMove();
    } else {
        std::memset(m_ShownSquares, 0, sizeof m_ShownSquares);
    }
    // The values of the moves of a position of few men, from the global
    // register, are looked up here and only drawn by the paint.
    m_MoveValueLines.clear();
    int men = 0;
    for (const uint8_t piece : m_ShownSquares)
        men += piece && PieceKind(piece) != KIND_KING ? 1 : 0;
    if (board && men > 0 && men <= MaxMoveValueMen) {
        TMoveValueMap values;
        CollectMoveValuesFromGlobalRegister(*board, values);
        // A table of nothing but unsettled moves says nothing.
        if (!(values.size() == 1 && values.count(MOVE_VALUE_UNSETTLED)))
            for (const std::string& line : ::MoveValueLines(values, m_bWhiteToMove))
                m_MoveValueLines.push_back(QString::fromStdString(line));
    }
    m_pContents->update();
}

int TMainWindow::SquareAtPoint(const QPoint& point) const
{
    const int size = BoardSize / 8;
    if (point.x() < BoardLeft || point.y() < BoardTop || point.x() >= BoardLeft + BoardSize ||
        point.y() >= BoardTop + BoardSize)
        return -1;
    const int column = (point.x() - BoardLeft) / size, row = (point.y() - BoardTop) / size;
    const int file = m_bFlipped ? 7 - column : column;
    const int rank = m_bFlipped ? row : 7 - row;
    return MakeSquare(file, rank);
}

QPoint TMainWindow::SquareCentre(int square) const
{
    const int size = BoardSize / 8;
    const int column = m_bFlipped ? 7 - SquareFile(square) : SquareFile(square);
    const int row = m_bFlipped ? SquareRank(square) : 7 - SquareRank(square);
    return QPoint(BoardLeft + column * size + size / 2, BoardTop + row * size + size / 2);
}

void TMainWindow::ClickAt(const QPoint& point)
{
    TChessProblem* problem = CurrentProblem();
    const int square = SquareAtPoint(point);
    // Squares come from the board's own area only: nothing beyond h or 8
    // reaches a move.
    if (!problem || !m_pShownBoard || square < 0 || square >= 64 || IsSolvingProblem(problem->m_nNumber) ||
        IsRegressionRunning())
        return;
    const uint8_t colour = m_bWhiteToMove ? WHITE : BLACK;
    if (m_nSelectedSquare < 0 || (m_ShownSquares[square] & 0xC0) == colour) {
        m_nSelectedSquare = (m_ShownSquares[square] & 0xC0) == colour ? square : -1;
        m_pContents->update();
        return;
    }
    const int from = m_nSelectedSquare;
    m_nSelectedSquare = -1;
    // A start position that failed its validation takes no move: the error
    // is told and the move is dropped.
    if (m_pShownBoard == problem->m_pStartBoard && problem->m_bInvalidStartPosition) {
        Tell(this, "Error", QString::fromStdString(problem->m_sInvalidStartPositionText),
             platform::ui::MB_ICONWARNING);
        m_pContents->update();
        return;
    }
    TMove move{static_cast<uint8_t>(from), static_cast<uint8_t>(square), 0, 0};
    const bool lastRank = SquareRank(square) == (m_bWhiteToMove ? 7 : 0);
    if (PieceKind(m_ShownSquares[from]) == KIND_PAWN && lastRank)
        move.m_nPromotion = KIND_QUEEN;
    if (TChessboard* after = PlayMove(m_pShownBoard, move)) {
        ShowBoard(after);
        SetStatus(QString());
        UpdateMenuState();
    }
    m_pContents->update();
}

void TMainWindow::SetStatus(const QString& status)
{
    m_sStatus = status;
    m_pContents->update();
}

void TMainWindow::PaintContents(QPainter& painter)
{
    painter.fillRect(QRect(0, 0, ContentsWidth, ContentsHeight), Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(QRect(30, 0, 570, 28), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_sTitle);

    const QRectF board(BoardLeft, BoardTop, BoardSize, BoardSize);
    DrawBoardSquares(painter, board, m_bFlipped);
    const double size = BoardSize / 8.0;
    if (m_nSelectedSquare >= 0) {
        const QPoint centre = SquareCentre(m_nSelectedSquare);
        painter.fillRect(QRectF(centre.x() - size / 2, centre.y() - size / 2, size, size), QColor(0x80, 0x80, 0xFF));
    }
    for (int square = 0; square < 64; ++square) {
        const int file = square % 8, rank = square / 8;
        const int column = m_bFlipped ? 7 - file : file;
        const int row = m_bFlipped ? rank : 7 - rank;
        DrawPiece(painter, QRectF(BoardLeft + column * size, BoardTop + row * size, size, size),
                  m_ShownSquares[square]);
    }
    // Coordinates under and beside the board.
    QFont small = painter.font();
    small.setPointSize(8);
    painter.setFont(small);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    for (int i = 0; i < 8; ++i) {
        const int file = m_bFlipped ? 7 - i : i;
        const int rank = m_bFlipped ? i : 7 - i;
        painter.drawText(QRectF(BoardLeft + i * size, BoardTop + BoardSize, size, 16), Qt::AlignCenter,
                         QString(QChar('a' + file)));
        painter.drawText(QRectF(BoardLeft + BoardSize + 2, BoardTop + i * size, 14, size), Qt::AlignCenter,
                         QString(QChar('1' + rank)));
    }
    painter.setPen(Qt::black);
    painter.drawText(QRect(430, 40, 200, 20), Qt::AlignLeft, m_bWhiteToMove ? "White to move" : "Black to move");

    // The solve clock of the shown problem.
    QFont clock = painter.font();
    clock.setPointSize(14);
    painter.setFont(clock);
    painter.drawText(ClockArea, Qt::AlignLeft | Qt::AlignVCenter, ClockText());

    // The progress of the shown problem's solve, or the values of its moves.
    QFont panel = painter.font();
    panel.setPointSize(8);
    painter.setFont(panel);
    if (const TChessProblem* problem = CurrentProblem(); problem && IsSolvingProblem(problem->m_nNumber)) {
        painter.setPen(QColor(0x00, 0x80, 0x00));
        painter.drawText(ProgressArea, Qt::AlignLeft | Qt::AlignVCenter,
                         QString::asprintf("%0.1f%%  %llu", static_cast<double>(problem->m_fProgressPercent.load()),
                                           static_cast<unsigned long long>(problem->m_nNodes.load())));
    } else {
        painter.setPen(Qt::black);
        for (int i = 0; i < m_MoveValueLines.size() && i < MoveValueRows; ++i)
            painter.drawText(QRect(430, ProgressArea.top() + i * 14, 200, 14), Qt::AlignLeft | Qt::AlignVCenter,
                             m_MoveValueLines[i]);
    }
    painter.setPen(Qt::black);

    QFont status = painter.font();
    status.setPointSize(10);
    painter.setFont(status);
    painter.setPen(QColor(0x00, 0x40, 0x00));
    painter.drawText(StatusArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_sStatus);
}

void TMainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized() ||
        !MinimizeGoesToTray(g_nMinimizeToTray, (QApplication::keyboardModifiers() & Qt::ControlModifier) != 0) ||
        !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (!m_pTray) {
        m_pTray = new QSystemTrayIcon(windowIcon(), this);
        auto* menu = new QMenu(this);
        menu->addAction(Qs(TrayRestoreText(LanguageId)), this,
                        [this] { RestoreFromTray(); });
        menu->addAction(m_Actions[CMD_EXIT]);
        m_pTray->setContextMenu(menu);
        connect(m_pTray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                RestoreFromTray();
        });
    }
    m_pTray->setToolTip(windowTitle());
    m_pTray->show();
    // Hidden once the minimising has ended.
    QTimer::singleShot(0, this, [this] { hide(); });
}

void TMainWindow::RestoreFromTray()
{
    showNormal();
    activateWindow();
    if (m_pTray)
        m_pTray->hide();
}

bool TMainWindow::SaveScreenshot(const QString& path) { return grab().save(path, "PNG"); }
