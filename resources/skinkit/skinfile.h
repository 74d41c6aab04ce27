#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPalette>
#include <QString>

#include <optional>

// A skin file of the kit, parsed. The format is UTF-8 text:
//
//   velmora-skin 1                    first line, always
//   # comment                         anywhere before the first block
//   name <text>                       the skin's own name (optional)
//   widget-style <name>               base style to draw with, e.g. Fusion (optional)
//   font "<family>" <points>          the application font (optional)
//   color [<Group>:]<Role> #rrggbb    a palette entry; without a group it sets
//                                     all three groups (Active, Inactive, Disabled)
//   @style                            the Qt style sheet follows, up to the next block
//   @aero                             style sheet added while the aero effect is on
//
// Group and role names are QPalette's (Disabled:Text, Highlight, ...).
// Style sheets may name the kit's own pictures, :/skinkit-images/arrow-down.png
// and arrow-up.png, each also as -light (for dark skins) and -disabled.
// @style is required and must hold something; everything else is optional.
struct SkinFile {
    struct ColorEntry {
        bool allGroups = true;
        QPalette::ColorGroup group = QPalette::Active;
        QPalette::ColorRole role = QPalette::Window;
        QColor color;

        bool operator==(const ColorEntry&) const = default;
    };

    QString name;
    QString widgetStyle;
    QString fontFamily;
    int fontPoints = 0;  // 0: the font is left as it is
    QList<ColorEntry> colors;
    QString styleSheet;
    QString aeroStyleSheet;

    // The palette: base with every colour entry applied in file order.
    QPalette palette(const QPalette& base) const;

    bool operator==(const SkinFile&) const = default;
};

// Parses a skin file; no value when the bytes are not one. error, when
// given, gets a short English reason (for the kit's own diagnostics).
std::optional<SkinFile> parseSkinFile(const QByteArray& bytes, QString* error = nullptr);
