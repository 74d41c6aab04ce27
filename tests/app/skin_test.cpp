/*
 * Checks the skinning code on two levels, with the application's style sheet and palette as the
 * evidence. The SkinTest cases call ensureSkinLibrary, applyEmbeddedSkin and enableSkinAero with a
 * folder that may hold a skinkit.dll, then compare the file and the look with what was there
 * before. The SkinKitTest cases load the built kit themselves and feed its two functions skins as
 * raw bytes. The look belongs to the one application object and outlives a case, so a case that
 * must notice a change sets a look of its own first and takes a snapshot of it.
 */
#include "state/skin.h"
#include "resources/skinkit/skinkit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QPalette>
#include <QTemporaryDir>

#include <climits>
#include <functional>

#include <dlfcn.h>
#include <sys/stat.h>

namespace {

// A file that cannot be opened compares equal to an empty one, so a test that needs real content
// has to check for emptiness itself.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray builtKit()
{
    return readFile(QString::fromUtf8(VELMORA_BUILT_SKINKIT));
}

// What the application looks like to the eye: enough to tell whether a
// call changed the skin.
struct Look {
    QString styleSheet;
    QPalette palette;

    bool operator==(const Look& other) const
    {
        return styleSheet == other.styleSheet && palette == other.palette;
    }
};

Look currentLook()
{
    return {qApp->styleSheet(), QApplication::palette()};
}

// Marks the application with a look no skin of ours has.
void setSentinelLook()
{
    qApp->setStyleSheet(QStringLiteral("QLabel { color: #123456; }"));
    // Only the highlight is replaced. The other colours stay as the previous case left them, so
    // tests compare with a snapshot taken afterwards and not with fixed values.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, QColor(0x12, 0x34, 0x56));
    QApplication::setPalette(palette);
}

class SkinTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString folder() const { return dir.path(); }
    QString libraryFile() const { return dir.filePath(QStringLiteral("skinkit.dll")); }

    // Backdates the library file so that any later write shows in its time.
    void backdateLibrary()
    {
        // QFile sets a time only on an open file, and ReadWrite without Truncate keeps the
        // library's bytes.
        QFile file(libraryFile());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)), QFileDevice::FileModificationTime));
    }
    QDateTime libraryTime() const { return QFileInfo(libraryFile()).lastModified(); }

    QTemporaryDir dir;
};

TEST_F(SkinTest, MissingLibraryIsWrittenOnceAsTheBuiltKit)
{
    ASSERT_FALSE(builtKit().isEmpty());
    EXPECT_EQ(embeddedSkinLibrary(), builtKit());

    ensureSkinLibrary(folder());
    ASSERT_TRUE(QFileInfo::exists(libraryFile()));
    EXPECT_EQ(readFile(libraryFile()), builtKit());

    backdateLibrary();
    const QDateTime written = libraryTime();
    ensureSkinLibrary(folder());
    applyEmbeddedSkin(9, folder());
    enableSkinAero(folder());
    EXPECT_EQ(libraryTime(), written);
    EXPECT_EQ(readFile(libraryFile()), builtKit());
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("skinkit.dll")});
}

TEST_F(SkinTest, PresentLibraryIsNeverReplaced)
{
    const struct {
        const char* what;
        QByteArray bytes;
        bool skins;  // whether the present file does the skinning
    } cases[] = {
        {"a copy of the kit", builtKit(), true},
        {"some other file", QByteArrayLiteral("not a library at all"), false},
        {"an empty file", QByteArray(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir caseDir;
        const QString file = caseDir.filePath(QStringLiteral("skinkit.dll"));
        writeFile(file, c.bytes);
        setSentinelLook();
        const Look before = currentLook();

        ensureSkinLibrary(caseDir.path());
        applyEmbeddedSkin(9, caseDir.path());
        enableSkinAero(caseDir.path());

        EXPECT_EQ(readFile(file), c.bytes);
        EXPECT_EQ(currentLook() == before, !c.skins);
    }
}

TEST_F(SkinTest, SkinNineAppliedTwiceStaysOn)
{
    setSentinelLook();
    const Look unskinned = currentLook();

    // The login window's calls, then the main window's.
    applyEmbeddedSkin(9, folder());
    const Look skinned = currentLook();
    EXPECT_FALSE(skinned.styleSheet.isEmpty());
    EXPECT_FALSE(skinned == unskinned);

    enableSkinAero(folder());
    const Look aero = currentLook();
    // The old sheet as a prefix plus a greater length means that aero rules were appended and the
    // base rules kept.
    EXPECT_TRUE(aero.styleSheet.startsWith(skinned.styleSheet));
    EXPECT_GT(aero.styleSheet.size(), skinned.styleSheet.size());
    EXPECT_EQ(aero.palette, skinned.palette);

    // A second apply that dropped the aero rules would bring back the look in skinned and fail
    // here.
    applyEmbeddedSkin(9, folder());
    EXPECT_TRUE(currentLook() == aero);
    enableSkinAero(folder());
    EXPECT_TRUE(currentLook() == aero);
}

TEST_F(SkinTest, NumberOutsideTheStoredSkinsChangesNothing)
{
    applyEmbeddedSkin(9, folder());
    const Look skinned = currentLook();
    // 0 and 34 border the range 1 to 33 that EveryStoredSkinIsReadable walks, -9 would hit a
    // stored skin if the sign were lost, and INT_MIN has no positive counterpart in 32 bits.
    for (const qint32 n : {0, 34, -1, -9, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(embeddedSkin(n).isEmpty());
        applyEmbeddedSkin(n, folder());
        EXPECT_TRUE(currentLook() == skinned);
    }
}

TEST_F(SkinTest, UnusableLibraryLeavesTheProgramUnskinned)
{
    const QString notAKit = QString::fromUtf8(VELMORA_NOT_A_KIT);
    // The literal for the garbage is split after \x7f because a hex escape swallows every hex
    // digit that follows, and E is one. Cutting 64 bytes off the end leaves the start of the file
    // as in the real kit, so a look at the head alone would not notice it.
    const struct {
        const char* what;
        QString folder;
        QByteArray libraryBytes;  // written as skinkit.dll unless null
    } cases[] = {
        {"garbage bytes", folder() + QStringLiteral("/garbage"), QByteArrayLiteral("\x7f" "ELF but not really")},
        {"a library without the kit's functions", folder() + QStringLiteral("/other"), readFile(notAKit)},
        {"a kit cut off in its headers", folder() + QStringLiteral("/cut1"), builtKit().left(4096)},
        {"a kit cut off near its end", folder() + QStringLiteral("/cut2"), builtKit().chopped(64)},
        {"a folder that cannot be written", folder() + QStringLiteral("/missing/folder"), QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Null, not empty, is the mark for writing nothing: that case also skips mkpath, so its
        // folder is not created here.
        if (!c.libraryBytes.isNull()) {
            ASSERT_TRUE(QDir().mkpath(c.folder));
            writeFile(c.folder + QStringLiteral("/skinkit.dll"), c.libraryBytes);
        }
        setSentinelLook();
        const Look before = currentLook();

        applyEmbeddedSkin(9, c.folder);
        enableSkinAero(c.folder);

        EXPECT_TRUE(currentLook() == before);
        if (c.libraryBytes.isNull())
            EXPECT_FALSE(QFileInfo::exists(c.folder + QStringLiteral("/skinkit.dll")));
        else
            EXPECT_EQ(readFile(c.folder + QStringLiteral("/skinkit.dll")), c.libraryBytes);
    }
}

TEST_F(SkinTest, OnlyTheCarriedKitIsLoaded)
{
    const QByteArray otherKit = readFile(QString::fromUtf8(VELMORA_OTHER_KIT));
    ASSERT_FALSE(otherKit.isEmpty());
    QByteArray changedByte = builtKit();
    // Exclusive-or with 1 flips the lowest bit, for example 0x40 to 0x41, so the byte differs
    // whatever it was and the size stays the same.
    changedByte[changedByte.size() / 2] = char(changedByte.at(changedByte.size() / 2) ^ 0x01);
    // The changed byte keeps the size, and the added zeros keep every original byte at its place,
    // so neither a size check nor a comparison of the leading bytes alone would turn down all
    // three.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"another library with the kit's functions", otherKit},
        {"the kit with one byte changed", changedByte},
        {"the kit with bytes added", builtKit() + QByteArray(16, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir caseDir;
        const QString file = caseDir.filePath(QStringLiteral("skinkit.dll"));
        writeFile(file, c.bytes);
        setSentinelLook();
        const Look before = currentLook();

        applyEmbeddedSkin(9, caseDir.path());
        enableSkinAero(caseDir.path());

        EXPECT_TRUE(currentLook() == before);
        // qgetenv gives an empty array for an unset variable. The environment belongs to the
        // process, so a value set during one case would still show in the next.
        EXPECT_EQ(qgetenv("VELMORA_OTHER_KIT_RAN"), QByteArray());
        EXPECT_EQ(readFile(file), c.bytes);
    }
}

TEST_F(SkinTest, ALibraryNameThatIsNoRegularFileIsNeverRead)
{
    const struct {
        const char* what;
        std::function<bool(const QString& path)> make;
    } cases[] = {
        // Opening a FIFO for reading waits for a writer; reading a device never ends.
        {"a FIFO", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0644) == 0; }},
        {"a device", [](const QString& p) { return QFile::link(QStringLiteral("/dev/zero"), p); }},
        {"a folder", [](const QString& p) { return QDir().mkdir(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir caseDir;
        const QString file = caseDir.filePath(QStringLiteral("skinkit.dll"));
        ASSERT_TRUE(c.make(file));
        setSentinelLook();
        const Look before = currentLook();

        // An open or read that blocks shows as a hang here and not as a failed expectation.
        applyEmbeddedSkin(9, caseDir.path());
        enableSkinAero(caseDir.path());

        EXPECT_TRUE(currentLook() == before);
        // QDir::System is needed for the FIFO to be listed at all. The exact list shows that the
        // entry is still there and that nothing was added beside it.
        EXPECT_EQ(QDir(caseDir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("skinkit.dll")});
    }
}

// The kit itself, loaded straight from the build.
class SkinKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handle is not closed, so later cases get the same loaded kit with whatever state it
        // keeps. RTLD_NOW makes an unresolved function fail here and not at its first call.
        void* library = dlopen(VELMORA_BUILT_SKINKIT, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        attach = reinterpret_cast<SkinkitAttachResourceFunction>(dlsym(library, "skinkitAttachResource"));
        setAero = reinterpret_cast<SkinkitSetAeroFunction>(dlsym(library, "skinkitSetAero"));
        ASSERT_NE(attach, nullptr);
        ASSERT_NE(setAero, nullptr);
    }

    // constData is not null even for an empty array, so the empty row tests a length of zero; the
    // null pointer is tested by calling attach directly.
    int attachBytes(const QByteArray& bytes) { return attach(bytes.constData(), int(bytes.size()), "", 0, 0, 0); }

    SkinkitAttachResourceFunction attach = nullptr;
    SkinkitSetAeroFunction setAero = nullptr;
};

TEST_F(SkinKitTest, EveryStoredSkinIsReadable)
{
    // Captures what stands between url( and the next closing bracket. The text goes to QImage as
    // it is, so a path in quotes would not load.
    const QRegularExpression picture(QStringLiteral("url\\(([^)]*)\\)"));
    for (int n = 1; n <= 33; ++n) {
        SCOPED_TRACE(n);
        setSentinelLook();
        const QByteArray skin = embeddedSkin(n);
        ASSERT_FALSE(skin.isEmpty());
        EXPECT_EQ(attachBytes(skin), SkinkitOk);
        EXPECT_NE(qApp->styleSheet(), QStringLiteral("QLabel { color: #123456; }"));
        // The pictures the skin names come with the kit.
        int pictures = 0;
        for (const QRegularExpressionMatch& match : picture.globalMatch(QString::fromUtf8(skin))) {
            SCOPED_TRACE(match.captured(1).toStdString());
            EXPECT_FALSE(QImage(match.captured(1)).isNull());
            ++pictures;
        }
        EXPECT_GT(pictures, 0);
    }
}

TEST_F(SkinKitTest, BytesThatAreNoSkinChangeNothing)
{
    const QByteArray good = embeddedSkin(9);
    const QByteArray header = QByteArrayLiteral("velmora-skin 1\n");
    // SkinkitNoSkin is for no bytes to read, SkinkitUnreadableSkin for bytes that are turned down.
    // From the unknown directive to the bad UTF-8, each row puts one bad line between a good
    // header and a good style block, so only that line can be the cause.
    const struct {
        const char* what;
        QByteArray bytes;
        int result;
    } cases[] = {
        {"empty", QByteArray(), SkinkitNoSkin},
        {"text", QByteArrayLiteral("QLabel { color: red; }"), SkinkitUnreadableSkin},
        {"header only", header, SkinkitUnreadableSkin},
        {"empty style block", header + "@style\n   \n", SkinkitUnreadableSkin},
        {"style block twice", header + "@style\nQLabel {}\n@style\nQLabel {}\n", SkinkitUnreadableSkin},
        {"unknown directive", header + "shine on\n@style\nQLabel {}\n", SkinkitUnreadableSkin},
        {"unknown colour role", header + "color Glow #ffffff\n@style\nQLabel {}\n", SkinkitUnreadableSkin},
        {"unknown colour group", header + "color Faded:Text #ffffff\n@style\nQLabel {}\n", SkinkitUnreadableSkin},
        {"bad colour", header + "color Text #12345g\n@style\nQLabel {}\n", SkinkitUnreadableSkin},
        {"colour by name", header + "color Text red\n@style\nQLabel {}\n", SkinkitUnreadableSkin},
        {"font without quotes", header + "font Noto 9\n@style\nQLabel {}\n", SkinkitUnreadableSkin},
        {"not UTF-8", header + "name \xff\xfe\n@style\nQLabel {}\n", SkinkitUnreadableSkin},
        {"cut-off skin", good.left(good.indexOf("@style")), SkinkitUnreadableSkin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setSentinelLook();
        const Look before = currentLook();
        EXPECT_EQ(attachBytes(c.bytes), c.result);
        // The rows with one bad line still hold a usable style block, so this shows that a
        // rejected skin is not applied in part.
        EXPECT_TRUE(currentLook() == before);
    }
    setSentinelLook();
    const Look before = currentLook();
    EXPECT_EQ(attach(nullptr, 100, "", 0, 0, 0), SkinkitNoSkin);
    EXPECT_EQ(attach(good.constData(), -5, "", 0, 0, 0), SkinkitNoSkin);
    EXPECT_TRUE(currentLook() == before);
}

TEST_F(SkinKitTest, SmallestSkinIsAStyleSheet)
{
    // Windows line ends, a comment and a colour for a single palette group in one skin. The
    // expected sheet is the style block alone, with each \r\n turned into \n.
    const QByteArray skin = QByteArrayLiteral("velmora-skin 1\r\n# a comment\r\ncolor Disabled:Text #808080\r\n@style\r\nQLabel { color: #010203; }\r\n");
    ASSERT_EQ(attachBytes(skin), SkinkitOk);
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QLabel { color: #010203; }\n"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Disabled, QPalette::Text), QColor(0x80, 0x80, 0x80));
}

TEST_F(SkinKitTest, AeroAddsItsSheetOnlyWhileOn)
{
    const QByteArray skin = QByteArrayLiteral("velmora-skin 1\n@style\nQLabel { color: #010203; }\n@aero\nQDialog { background: #fefefe; }\n");
    // The kit stays loaded between cases, so the aero switch is put into a known state first.
    ASSERT_EQ(setAero(0), SkinkitOk);
    ASSERT_EQ(attachBytes(skin), SkinkitOk);
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QLabel { color: #010203; }\n"));
    // The aero rules appear without a second attach, so the kit has to keep them from the attach
    // made while aero was off.
    EXPECT_EQ(setAero(1), SkinkitOk);
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QLabel { color: #010203; }\nQDialog { background: #fefefe; }\n"));
    EXPECT_EQ(setAero(0), SkinkitOk);
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QLabel { color: #010203; }\n"));
}

} // namespace
