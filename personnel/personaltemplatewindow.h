#pragma once

#include "ui/window.h"

class QPrinter;

namespace ui {
class TemplateGrid;
}

// The non-modal window "个人模板": one employee's record laid into the grid
// template. The personnel list's print command sets the parameters
// (gTemplateEmployeeTablePath, gTemplateFilePath, gTemplateEmployeeId and
// the parallel lists gTemplateFields, gTemplateRows, gTemplateColumns) and
// opens a fresh window for each print. Everything is read and filled while
// the window is created; afterwards it only follows resizing and prints
// (menu 打印: print, print preview).
// An employee number that no record carries fills nothing: the template is
// shown as it stands, never with another employee's data.
class PersonalTemplateWindow : public ui::Window {
    Q_OBJECT

public:
    PersonalTemplateWindow();

    ui::TemplateGrid* 表格1;

    // Draws the filled template onto the printer's pages.
    void printTemplate(QPrinter* printer) const;

protected:
    void onCreated() override;
    void onResized() override;

private:
    void fillTemplate();
    void onPrintSelected();
    void onPrintPreviewSelected();
};
