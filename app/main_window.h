// The program's main window: the board drawn from the shown position, the
// title line with the problem's number and stipulation, the status line, the
// solve clock, and menus built from the command table in the user's
// language. Solving runs on the shell's solving threads; their reports reach
// the window through queued calls on its own thread.
#pragma once

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <map>
#include <string>

class QAction;
class QMenu;
class QTimer;
struct TChessProblem;
struct TMoveList;

class TMainWindow : public QMainWindow {
public:
    explicit TMainWindow(QWidget* parent = nullptr);
    ~TMainWindow() override;

    // Opens a collection file as the open collection and shows its first
    // problem. On failure the window stays as it was and the error is shown.
    bool OpenCollection(const QString& path);
    // Runs a command of the command table (menus and accelerators call it).
    void RunCommand(uint16_t id);

    TChessProblem* CurrentProblem() const;
    QString StatusText() const { return m_sStatus; }
    // The pieces of the shown position (a copy, taken on the window's thread).
    const uint8_t* ShownSquares() const { return m_ShownSquares; }
    bool IsBoardFlipped() const { return m_bFlipped; }
    QAction* ActionFor(uint16_t id) const;
    QMenu* PopupMenu(int popup) const;
    // The clock of problem number: its timer runs and its seconds.
    bool ClockTimerActive(uint32_t number) const;
    bool IconAnimationActive() const;
    QString ClockText() const;
    // A picture of the whole window (also without a display).
    bool SaveScreenshot(const QString& path);

    // Painting of the central area (called by its widget).
    void PaintContents(class QPainter& painter);
    // A left click at a point of the central area: the first click picks a
    // man of the side to move, the second plays it to the clicked square.
    void ClickAt(const QPoint& point);
    // The board square under a point of the central area, or -1.
    int SquareAtPoint(const QPoint& point) const;
    // The centre of a square in the central area's coordinates.
    QPoint SquareCentre(int square) const;
    int SelectedSquare() const { return m_nSelectedSquare; }
    const QStringList& MoveValueLines() const { return m_MoveValueLines; }

protected:
    // Minimising may hide the window in the notification area instead.
    void changeEvent(QEvent* event) override;

private:
    void RestoreFromTray();
    void BuildMenus();
    void ApplyMenuLanguage();
    void SetLanguage(int languageId);
    void ShowProblem(int32_t number);
    void StepProblem(int direction);
    void StartSolve(bool allSolutions);
    void OnSolveEnded(uint32_t number, const TMoveList& keys);
    void OnSolveError(uint32_t number, const QString& error);
    void OnDefenceFound(uint32_t number, const struct TMove& defence);
    void OnPositionSolved(uint32_t number, const TMoveList& moves);
    // F5 solves a shown position with White to move, or looks for Black's
    // best defence in one with Black to move and White's moves to come.
    bool CanSolveShown() const;
    void StartClock(uint32_t number);
    void StopClock(uint32_t number);
    void UpdateIconAnimation();
    void UpdateMenuState();
    void SetStatus(const QString& status);
    void ShowBoard(struct TChessboard* board);

    QWidget* m_pContents = nullptr;
    std::map<uint16_t, QAction*> m_Actions;
    std::map<int, QMenu*> m_Popups;
    // One clock timer per problem being solved, and one timer of the icon
    // animation: each a timer of its own, so no solve's clock can replace
    // the animation or another solve's clock.
    std::map<uint32_t, QTimer*> m_ClockTimers;
    QTimer* m_pIconTimer = nullptr;
    int m_nIconFrame = 0;
    int32_t m_nCurrentNumber = -1;
    uint8_t m_ShownSquares[64] = {};
    // The shown position's move values, looked up when it is shown.
    QStringList m_MoveValueLines;
    class QSystemTrayIcon* m_pTray = nullptr;
    // The shown position (the start position or one reached from it by
    // moves); the paint draws only the squares copied from it.
    struct TChessboard* m_pShownBoard = nullptr;
    int m_nSelectedSquare = -1;
    bool m_bWhiteToMove = true;
    // The shown position being analysed (Black's defence, or a solve of a
    // position reached by moves).
    const struct TChessboard* m_pDefenceBoard = nullptr;
    bool m_bFlipped = false;
    QString m_sStatus;
    QString m_sTitle;
};
