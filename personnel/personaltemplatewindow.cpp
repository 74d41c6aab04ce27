/*
 * Lays one employee's record into a grid template and prints the result. Creating the window runs
 * fillTemplate once: it loads the template, looks the employee up by number and writes each listed
 * field into its cell, with the conversion picked by the field's type code. Its input arrives
 * through the gTemplate globals, so they must be set before the window is loaded. Both print
 * commands end in printTemplate, which paints what the grid shows at that moment.
 */
#include "personnel/personaltemplatewindow.h"

#include "data/conversions.h"
#include "data/recordlookup.h"
#include "state/globals.h"
#include "ui/templategrid.h"

#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <cmath>

namespace {

// The type codes fillTemplate reads with readNumber; text, pictures, booleans and dates have their
// own branches there.
bool isNumberCode(int code)
{
    return code == 2 || code == 3 || code == 4 || code == 5 || code == 17 || code == 20;
}

// The range is tested before the cast because converting a double too large for int is undefined.
// A fraction is cut, so 8.7 gives 8; a negative value, one above 100000 or a NaN gives 0.
int cellIndex(const QString& text)
{
    const double value = std::trunc(textToNumber(text));
    return value >= 0 && value <= 100000 ? int(value) : 0;
}

}  // namespace

PersonalTemplateWindow::PersonalTemplateWindow()
{
    setWindowTitle(QStringLiteral("个人模板"));
    setDesignSize(510, 453);
    QMenu* printMenu = menuBar()->addMenu(QStringLiteral("打印"));
    QAction* print = printMenu->addAction(QStringLiteral("打印..."));
    print->setShortcut(QKeySequence::Print);
    QAction* preview = printMenu->addAction(QStringLiteral("打印预览..."));
    表格1 = create<ui::TemplateGrid>(QStringLiteral("表格1"), 3, 2, 497, 200);
    connect(print, &QAction::triggered, this, &PersonalTemplateWindow::onPrintSelected);
    connect(preview, &QAction::triggered, this, &PersonalTemplateWindow::onPrintPreviewSelected);
}

void PersonalTemplateWindow::onCreated()
{
    fillTemplate();
    表格1->refresh();
}

void PersonalTemplateWindow::onResized()
{
    // Outer size less 15 and 40, and less the menu bar the window carries.
    const int menuBarHeight = frameHeight() - 2 * kBorder - kCaption;
    表格1->resize(outerSize().width() - 15, outerSize().height() - 40 - menuBarHeight);
}

void PersonalTemplateWindow::fillTemplate()
{
    表格1->loadTemplate(gTemplateFilePath);
    DataAccess& data = *gDataAccess;
    const QString& tablePath = gTemplateEmployeeTablePath;
    data.openTable(tablePath);
    const bool selected = data.selectTable(tablePath);
    data.first();
    // The tests run left to right, so no search starts in another current table or with an empty
    // number.
    const bool found = selected && !gTemplateEmployeeId.isEmpty()
        && findRecord(data, {{QStringLiteral("员工编号"), OperatorCode::Equal, gTemplateEmployeeId}});
    // The three lists are read in parallel and the shortest sets the count: 18 fields with 17 rows
    // would fill 17 cells and never index past an end.
    const qsizetype count = std::min({gTemplateFields.size(), gTemplateRows.size(), gTemplateColumns.size()});
    for (qsizetype i = 0; found && i < count; ++i) {
        const QString& field = gTemplateFields.at(i);
        const int code = data.fieldTypeCode(0, field);
        const int row = cellIndex(gTemplateRows.at(i));
        const int column = cellIndex(gTemplateColumns.at(i));
        if (code == 8 || code == 200)
            表格1->setCellText(row, column, data.readText(field));
        else if (code == 205)
            表格1->setCellPicture(row, column, data.readBytes(field));
        else if (code == 11)
            表格1->setCellText(row, column, boolToText(data.readBool(field)));
        else if (code == 7)
            表格1->setCellText(row, column, dateTimeToText(data.readDateTime(field)));
        else if (isNumberCode(code))
            表格1->setCellText(row, column, numberToText(data.readNumber(field)));
        // Any other kind, and a field the table lacks (0): the cell stays as the template has it.
    }
    data.closeTable(tablePath);
}

void PersonalTemplateWindow::printTemplate(QPrinter* printer) const
{
    QPainter painter;
    if (!painter.begin(printer))
        return;
    // Template sizes are screen pixels at 96 per inch.
    const double scale = printer->resolution() / 96.0;
    // At 600 dots per inch the scale is 6.25, so 96 template pixels become 600 printer dots, one
    // inch on paper.
    painter.scale(scale, scale);
    // This rectangle is in printer dots. Dividing by the scale brings it back to template units:
    // 4800 dots at 600 per inch are 768 units.
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    ui::paintGridTemplate(painter, 表格1->shown(), QRectF(0, 0, page.width() / scale, page.height() / scale));
    painter.end();
}

void PersonalTemplateWindow::onPrintSelected()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印"));
    if (dialog.exec() == QDialog::Accepted)
        printTemplate(&printer);
}

void PersonalTemplateWindow::onPrintPreviewSelected()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    // The preview asks for its pages again when its settings change, so printTemplate can run
    // several times for one dialog; it leaves the grid unchanged.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, &PersonalTemplateWindow::printTemplate);
    dialog.exec();
}
