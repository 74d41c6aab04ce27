#pragma once

#include "ui/window.h"

#include <QString>

class QLabel;
class QPushButton;

// The program's About box, built like a system About box: the title
// "关于 <name>", the default information icon, the application name and
// nothing further, and one 确定 button that closes it (so do Esc and Enter).
// It has no owner window and is always loaded modally (showAboutBox).
class AboutBox : public ui::Window {
    Q_OBJECT

public:
    explicit AboutBox(const QString& applicationName);

    QString applicationName() const;
    QLabel* iconLabel() const { return m_icon; }
    QLabel* nameLabel() const { return m_name; }
    QPushButton* okButton() const { return m_ok; }

protected:
    void onFirstActivated() override;

private:
    QLabel* m_icon = nullptr;
    QLabel* m_name = nullptr;
    QPushButton* m_ok = nullptr;
};

// Loads the About box of this program, for "通用工资管理", modally.
void showAboutBox();
