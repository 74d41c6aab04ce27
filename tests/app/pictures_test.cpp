/*
 * Loads each listed picture from its embedded resource path and compares its pixel size with the
 * table, so a picture that is missing, renamed or resized fails the test.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

namespace {

TEST(Pictures, EveryPictureIsEmbeddedAtItsSize)
{
    const struct {
        const char* path;
        QSize size;
    } pictures[] = {
        {":/pictures/logo.png", {201, 201}},
        {":/pictures/customerservice.png", {77, 22}},
        {":/pictures/velmora.png", {64, 64}},
        {":/pictures/icons/personnelfile.png", {24, 24}},
        {":/pictures/icons/autoupdate.png", {24, 24}},
        {":/pictures/icons/adjustdepartment.png", {24, 24}},
        {":/pictures/icons/wagemanagement.png", {24, 24}},
        {":/pictures/icons/payschememaintenance.png", {24, 24}},
        {":/pictures/icons/payschemeassignment.png", {24, 24}},
        {":/pictures/icons/relogin.png", {24, 24}},
        {":/pictures/icons/changepassword.png", {24, 24}},
        {":/pictures/icons/retrievepassword.png", {24, 24}},
        {":/pictures/icons/infosettings.png", {24, 24}},
        {":/pictures/icons/calculator.png", {24, 24}},
        {":/pictures/icons/paint.png", {24, 24}},
        {":/pictures/icons/notepad.png", {24, 24}},
        {":/pictures/icons/incometax.png", {24, 24}},
        {":/pictures/icons/help.png", {24, 24}},
        {":/pictures/icons/about.png", {24, 24}},
        {":/pictures/icons/administrator.png", {24, 24}},
        {":/pictures/icons/tools.png", {24, 24}},
    };
    for (const auto& picture : pictures) {
        // Adds the path to any failure below, since a mismatch of two sizes doesn't tell which row
        // it came from.
        SCOPED_TRACE(picture.path);
        const QImage image(QString::fromUtf8(picture.path));
        // A picture that can't be loaded gives a null image of size 0 by 0, so this one check
        // covers missing files too. EXPECT lets the remaining rows run.
        EXPECT_EQ(image.size(), picture.size);
    }
}

} // namespace
