#pragma once

#include <QIcon>
#include <QList>
#include <QPoint>
#include <QToolBar>

class QToolButton;

namespace ui {

// A toolbar at its design place whose entries (buttons, separators and
// buttons with a drop-down arrow) are numbered from 0 in order of adding.
// buttonClicked(index) for a click on a button (a separator raises nothing);
// dropDownClicked(index, position) for a click on a drop-down arrow, the
// position being the screen point below the button's left edge, where its
// menu belongs.
class ToolBar : public QToolBar {
    Q_OBJECT

public:
    explicit ToolBar(QWidget* parent = nullptr);

    int appendButton(const QString& caption, const QIcon& icon = QIcon());
    int appendDropDownButton(const QString& caption, const QIcon& icon = QIcon());
    int appendSeparator();

    int entryCount() const { return int(m_entries.size()); }
    bool isSeparator(int index) const;
    // nullptr for a separator or no entry.
    QToolButton* button(int index) const;
    QAction* entryAction(int index) const;
    void setEntryVisible(int index, bool visible);

    // What a click on the drop-down arrow of entry index does.
    void showDropDown(int index);
    // The arrow's area, in the button's own coordinates (empty without one).
    QRect dropDownArrowRect(int index) const;

Q_SIGNALS:
    void buttonClicked(int index);
    void dropDownClicked(int index, QPoint globalPos);

private:
    struct Entry {
        QAction* action = nullptr;
        QToolButton* button = nullptr;
    };
    int appendEntry(const QString& caption, const QIcon& icon, bool dropDown);

    QList<Entry> m_entries;
};

}  // namespace ui
