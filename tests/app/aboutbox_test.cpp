#include "app/aboutbox.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

namespace {

TEST(AboutBox, ShowsTheApplicationNameAndNothingElse)
{
    const std::unique_ptr<AboutBox> box = makeAboutBox();
    EXPECT_EQ(box->windowTitle(), QStringLiteral("关于 通用工资管理"));
    EXPECT_EQ(box->applicationName(), QStringLiteral("通用工资管理"));
    EXPECT_EQ(box->parentWidget(), nullptr);

    QStringList texts;
    for (const QLabel* label : box->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            texts.append(label->text());
    }
    EXPECT_EQ(texts, QStringList{QStringLiteral("通用工资管理")});
    EXPECT_FALSE(box->iconLabel()->pixmap().isNull());

    const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first(), box->okButton());
    EXPECT_EQ(box->okButton()->text(), QStringLiteral("确定"));
}

TEST(AboutBox, OkClosesIt)
{
    const std::unique_ptr<AboutBox> box = makeAboutBox();
    box->show();
    ASSERT_TRUE(box->isVisible());
    box->okButton()->click();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->result(), int(QDialog::Accepted));
}

} // namespace
