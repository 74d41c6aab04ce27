#include "ui/localisation.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <optional>

namespace ui {

namespace {

const char kLocaleVariable[] = "LC_ALL";
// The caller's LC_ALL while Chinese stands in for it; nullopt when it was unset.
std::optional<QByteArray> g_savedLocale;
bool g_named = false;

// Texts Qt shows that its Chinese translations lack.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        struct Text {
            const char* context;
            const char* source;
            const char16_t* chinese;
        };
        static const Text texts[] = {
            {"QAbstractFileIconProvider", "Folder", u"文件夹"},
            {"QAbstractFileIconProvider", "Drive", u"驱动器"},
        };
        for (const Text& t : texts) {
            if (qstrcmp(context, t.context) == 0 && qstrcmp(sourceText, t.source) == 0)
                return QString::fromUtf16(t.chinese);
        }
        return QString();
    }
};

QLocale chinese()
{
    return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
}

}  // namespace

void nameChineseLocaleForQt()
{
    if (g_named)
        return;
    g_savedLocale = qEnvironmentVariableIsSet(kLocaleVariable) ? std::optional(qgetenv(kLocaleVariable))
                                                               : std::nullopt;
    qputenv(kLocaleVariable, "zh_CN.UTF-8");
    g_named = true;
}

bool useChineseForQt()
{
    if (g_named) {
        (void)QLocale::system();  // read now, while the environment names Chinese
        if (g_savedLocale)
            qputenv(kLocaleVariable, *g_savedLocale);
        else
            qunsetenv(kLocaleVariable);
        std::setlocale(LC_ALL, "");
        g_named = false;
    }
    QLocale::setDefault(chinese());
    // Owned by the application; installed once however often this runs.
    static QTranslator* translator = nullptr;
    if (translator)
        return true;
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (!qt->load(chinese(), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    // Installed first, so asked last: Qt's own translations win where they have a text.
    QCoreApplication::installTranslator(new MissingQtTexts(QCoreApplication::instance()));
    QCoreApplication::installTranslator(qt);
    translator = qt;
    return true;
}

}  // namespace ui
