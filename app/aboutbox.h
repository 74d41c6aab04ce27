#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QPushButton;

// The program's About box, built like a system About box: the title
// "关于 <name>", the default information icon, the application name and
// nothing further, and one 确定 button that closes it. It has no owner
// window; whoever shows it shows it modally.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(const QString& applicationName, QWidget* parent = nullptr);

    QString applicationName() const;
    QLabel* iconLabel() const { return m_icon; }
    QLabel* nameLabel() const { return m_name; }
    QPushButton* okButton() const { return m_ok; }

private:
    QLabel* m_icon = nullptr;
    QLabel* m_name = nullptr;
    QPushButton* m_ok = nullptr;
};

// The About box of this program, for "通用工资管理".
std::unique_ptr<AboutBox> makeAboutBox();
