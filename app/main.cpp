// brenmoor [COLLECTION.cp]: the desktop window. Without a file the sample
// collection of the working directory is opened when it exists.
#include <QApplication>
#include <QFileInfo>

#include "app/main_window.h"
#include "platform/ui/qt/qt_ui_backend.h"
#include "shell/program_shell.h"
#include "shell/window_solve.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    platform::ui::InstallQtUiBackend();
    TProgramStart start;
    StartProgram(start);

    bool everythingEnded = true;
    int status = 0;
    {
        TMainWindow window;
        window.show();
        const QStringList arguments = application.arguments();
        if (arguments.size() > 1)
            window.OpenCollection(arguments.at(1));
        else if (QFileInfo::exists("sample_problems.cp"))
            window.OpenCollection("sample_problems.cp");
        status = application.exec();
        // The regression run is asked to stop with the solve it is on; the
        // shutdown stops the other solves and waits for every thread.
        StopRegressionRun();
        everythingEnded = ShutdownProgram(10000);
    }
    platform::ui::RemoveQtUiBackend();
    ExitProgram(status, everythingEnded);
}
