/*
 * Opens the about box through showAboutBox and inspects it from a modal handler, which runs while
 * the box is up and clicks OK to end it. The first test checks the title, texts, icon and single
 * button, the second that the click destroys the box.
 */
#include "app/aboutbox.h"

#include "tests/ui/uitest.h"

#include <QLabel>
#include <QPushButton>

namespace {

using AboutBoxTest = UiTest;

TEST_F(AboutBoxTest, ShowsTheApplicationNameAndNothingElse)
{
    bool shown = false;
    session.onModal<AboutBox>([&](AboutBox& box) {
        // Set inside the handler, because the expectations there count for nothing if the box is
        // never shown.
        shown = true;
        EXPECT_EQ(box.windowTitle(), QStringLiteral("关于 通用工资管理"));
        EXPECT_EQ(box.applicationName(), QStringLiteral("通用工资管理"));
        EXPECT_EQ(box.parentWidget(), nullptr);

        QStringList texts;
        for (const QLabel* label : box.findChildren<QLabel*>()) {
            // A label that shows a pixmap has no text, so the icon label drops out here.
            if (!label->text().isEmpty())
                texts.append(label->text());
        }
        EXPECT_EQ(texts, QStringList{QStringLiteral("通用工资管理")});
        EXPECT_FALSE(box.iconLabel()->pixmap().isNull());

        const QList<QPushButton*> buttons = box.findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons.first(), box.okButton());
        EXPECT_EQ(box.okButton()->text(), QStringLiteral("确定"));
        box.okButton()->click();
    });
    showAboutBox();
    EXPECT_TRUE(shown);
    EXPECT_EQ(session.modalLoads(), QStringList{QStringLiteral("AboutBox")});
}

TEST_F(AboutBoxTest, OkClosesIt)
{
    session.onModal<AboutBox>([](AboutBox& box) {
        ASSERT_TRUE(box.isVisible());
        box.okButton()->click();
        EXPECT_TRUE(box.isDestroyed());
    });
    showAboutBox();
    EXPECT_FALSE(ui::isLoaded<AboutBox>());
}

} // namespace
