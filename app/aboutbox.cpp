/*
 * Builds the information box in its constructor at fixed design coordinates. The button and the
 * three key shortcuts all end in destroyWindow, so there is a single way of closing. showAboutBox
 * is the entry point and passes the name, which goes into the window title and into the name
 * label, where applicationName reads it back.
 */
#include "app/aboutbox.h"

#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>

AboutBox::AboutBox(const QString& applicationName)
{
    setWindowTitle(QStringLiteral("关于 ") + applicationName);
    setDesignSize(380, 150);

    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_icon = create<QLabel>(QStringLiteral("iconLabel"), 20, 16, 40, 40);
    m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(iconSize));
    m_icon->setAlignment(Qt::AlignCenter);

    m_name = create<QLabel>(QStringLiteral("nameLabel"), 76, 16, 280, 40);
    // Plain text shows a name such as "A<b>B" literally instead of reading it as rich text.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setText(applicationName);
    QFont nameFont = m_name->font();
    nameFont.setPointSize(nameFont.pointSize() + 3);
    nameFont.setBold(true);
    m_name->setFont(nameFont);
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* line = create<QFrame>(QStringLiteral("line"), 12, 70, 348, 2);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    m_ok = create<QPushButton>(QStringLiteral("okButton"), 272, 82, 88, 26);
    m_ok->setText(QStringLiteral("确定"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &AboutBox::destroyWindow);

    // As in a system About box, Esc and Enter close it too.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Return),
                                    QKeySequence(Qt::Key_Enter)}) {
        // The shortcut is a child of the window and is deleted together with it.
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, &AboutBox::destroyWindow);
    }
}

QString AboutBox::applicationName() const
{
    return m_name->text();
}

void AboutBox::onFirstActivated()
{
    m_ok->setFocus();
}

void showAboutBox()
{
    ui::loadModal<AboutBox>(QStringLiteral("通用工资管理"));
}
