#include "app/mainwindow.h"

#include "app/globals.h"
#include "app/settings.h"
#include "ui/programend.h"

MainWindow::MainWindow()
{
    setWindowTitle(QStringLiteral("Velmora人事管理系统  v1.0"));
    setDesignGeometry(50, 50, 641, 440);
}

QString MainWindow::runDirectoryOf(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void MainWindow::onCreated()
{
    gRunDirectory = runDirectoryOf(Settings::programFolder());
    replaceCurrentDataAccess();
}

void MainWindow::onWillBeDestroyed()
{
    // Every other window goes with it.
    ui::endProgram();
}
