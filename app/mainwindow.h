#pragma once

#include "ui/window.h"

#include <QString>

// The program's start window, titled "Velmora人事管理系统  v1.0". While it is
// created it fixes the run directory and gives the program its working
// data-access object; destroying it ends the program.
class MainWindow : public ui::Window {
    Q_OBJECT

public:
    MainWindow();

    // The run directory of a program folder: the folder with one trailing "/".
    static QString runDirectoryOf(const QString& folder);

protected:
    void onCreated() override;
    void onWillBeDestroyed() override;
};
