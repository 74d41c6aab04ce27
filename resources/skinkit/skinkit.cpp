#include "skinkit.h"
#include "skinfile.h"

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>

// The skin kit: loaded into the program's process, it styles the process's
// one QApplication, so every window, present and later, takes the skin.
//
// State: the attached skin (none until the first good attach) and the aero
// switch. An attach that fails leaves both, and the application, as they were.

namespace {

// Far above any skin of ours: a larger count is taken for a mistake, not read.
constexpr int kMaxSkinBytes = 4 * 1024 * 1024;

struct KitState {
    std::optional<SkinFile> skin;
    bool aero = false;
    QString appliedWidgetStyle;
};

KitState& state()
{
    static KitState s;
    return s;
}

QApplication* widgetApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// Puts the attached skin on the application, touching only what differs, so
// attaching the same skin again neither flickers nor repolishes.
void applySkin(const SkinFile& skin, bool aero)
{
    KitState& s = state();
    if (!skin.widgetStyle.isEmpty() && skin.widgetStyle != s.appliedWidgetStyle) {
        if (QStyle* style = QStyleFactory::create(skin.widgetStyle)) {
            QApplication::setStyle(style);  // the application owns it from here
            s.appliedWidgetStyle = skin.widgetStyle;
        }
    }
    if (skin.fontPoints > 0) {
        QFont font = QApplication::font();
        font.setFamilies({skin.fontFamily});
        font.setPointSize(skin.fontPoints);
        if (font != QApplication::font())
            QApplication::setFont(font);
    }
    const QPalette palette = skin.palette(QApplication::style()->standardPalette());
    if (palette != QApplication::palette())
        QApplication::setPalette(palette);

    QString sheet = skin.styleSheet;
    if (aero)
        sheet += skin.aeroStyleSheet;
    if (sheet != qApp->styleSheet())
        qApp->setStyleSheet(sheet);
}

} // namespace

int skinkitAttachResource(const void* bytes, int count, const char* text, int a, int b, int c)
{
    Q_UNUSED(text);
    Q_UNUSED(a);
    Q_UNUSED(b);
    Q_UNUSED(c);
    if (!bytes || count <= 0 || count > kMaxSkinBytes)
        return SkinkitNoSkin;
    std::optional<SkinFile> skin =
        parseSkinFile(QByteArray(static_cast<const char*>(bytes), count));
    if (!skin)
        return SkinkitUnreadableSkin;
    if (!widgetApplication())
        return SkinkitNoWindows;
    KitState& s = state();
    s.skin = std::move(skin);
    applySkin(*s.skin, s.aero);
    return SkinkitOk;
}

int skinkitSetAero(int on)
{
    if (!widgetApplication())
        return SkinkitNoWindows;
    KitState& s = state();
    s.aero = on != 0;
    if (s.skin)
        applySkin(*s.skin, s.aero);
    return SkinkitOk;
}
