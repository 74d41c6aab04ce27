#include "app/aboutbox.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

AboutBox::AboutBox(const QString& applicationName, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于 ") + applicationName);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("iconLabel"));
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(iconSize));
    m_icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    m_name = new QLabel(applicationName, this);
    m_name->setObjectName(QStringLiteral("nameLabel"));
    m_name->setTextFormat(Qt::PlainText);
    QFont nameFont = m_name->font();
    nameFont.setPointSize(nameFont.pointSize() + 3);
    nameFont.setBold(true);
    m_name->setFont(nameFont);
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setText(QStringLiteral("确定"));
    m_ok->setIcon(QIcon());
    m_ok->setDefault(true);
    m_ok->setMinimumWidth(80);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(m_icon);
    top->addWidget(m_name, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(top);
    layout->addStretch(1);
    layout->addWidget(line);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(360);
}

QString AboutBox::applicationName() const
{
    return m_name->text();
}

std::unique_ptr<AboutBox> makeAboutBox()
{
    return std::make_unique<AboutBox>(QStringLiteral("通用工资管理"));
}
