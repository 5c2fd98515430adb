#include "platform/ui/qt/qt_ui_backend.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <QWidget>

#include "platform/ui/message.h"

namespace platform::ui {

namespace {

int AskOnGuiThread(TWindowHandle owner, const std::wstring& text, const std::wstring& caption, unsigned flags)
{
    QMessageBox box(static_cast<QWidget*>(owner));
    box.setText(QString::fromStdWString(text));
    box.setWindowTitle(QString::fromStdWString(caption));
    switch (flags & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    switch (flags & 0x0F) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDOK;
    }
}

int QtMessageBox(TWindowHandle owner, const std::wstring& text, const std::wstring& caption, unsigned flags)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return IDCANCEL;
    if (QThread::currentThread() == application->thread())
        return AskOnGuiThread(owner, text, caption, flags);
    // Boxes belong to the window's thread; another thread waits there.
    int answer = IDCANCEL;
    QMetaObject::invokeMethod(
        application, [&] { answer = AskOnGuiThread(owner, text, caption, flags); }, Qt::BlockingQueuedConnection);
    return answer;
}

void QtRepaint(TWindowHandle window)
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    if (window)
        static_cast<QWidget*>(window)->repaint();
    QCoreApplication::processEvents();
}

}  // namespace

void InstallQtUiBackend()
{
    SetGuiThread();
    SetMessageBoxBackend(QtMessageBox);
    SetRepaintBackend(QtRepaint);
}

void RemoveQtUiBackend()
{
    SetMessageBoxBackend(nullptr);
    SetRepaintBackend(nullptr);
}

}  // namespace platform::ui
