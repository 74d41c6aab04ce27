// Writes the program's thirty-three skin files (resources/skins/skinNN.skin)
// from one style-sheet template and a colour scheme per skin. Skin 9 is the
// one the program applies: calm blue and grey, tuned for Chinese text.
//
//   velmora-makeskins <output folder>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

// Holds one skin's input: a display name, three base colours and a light or dark flag. coloursOf
// widens each entry into a map of named colours, main adds the name, and fill puts the values into
// the header, style and aero templates, whose joined text becomes one skin file. The map keys and
// the {placeholders} in the templates must match exactly, so a new placeholder needs a new key in
// coloursOf. The result depends on nothing but the table and the templates, so running it again
// writes the same files.
struct Scheme {
    const char* name;   // UTF-8
    // Colour of selections and focused borders. White text is drawn on it in light and dark skins
    // alike, so it has to be deep enough for white to stay readable.
    const char* accent;
    // Background of windows, and the starting point for most borders, bars and button shades.
    const char* window;
    // Must contrast with window: borders, grid lines and disabled text are blends of the two and
    // fade away if they lie close together.
    const char* text;
    // Set by hand, not worked out from window. It decides whether shades are blended towards
    // white, black, text or accent, so it must agree with the colours: a dark window marked false
    // would get white edit fields under light text.
    bool dark;
};

// Numbered 1..33 in this order.
const Scheme kSchemes[] = {
    {"晴空蓝", "#3a7bd5", "#f0f4f8", "#1f2933", false},
    {"湖水青", "#178a8a", "#eef5f5", "#1d2b2b", false},
    {"竹叶绿", "#3b8d4a", "#f0f5ef", "#1f2a20", false},
    {"橄榄", "#6f7f2a", "#f3f4ec", "#272a1c", false},
    {"琥珀", "#a86d14", "#f7f3ea", "#2e2618", false},
    {"橙光", "#c45e18", "#f8f1eb", "#2f241c", false},
    {"朱砂", "#b83b3b", "#f7efef", "#2e1f1f", false},
    {"玫瑰", "#b8436e", "#f7eff3", "#2e1f26", false},
    {"商务蓝灰", "#2f6db5", "#eef1f5", "#1f2933", false},
    {"紫罗兰", "#6b4fb0", "#f2f0f7", "#251f33", false},
    {"靛青", "#3f51b5", "#eff0f8", "#1f2133", false},
    {"石板灰", "#546e7a", "#eff2f3", "#1f2a2e", false},
    {"银灰", "#69737e", "#f2f3f4", "#23272b", false},
    {"暖灰", "#7d6f64", "#f4f2f0", "#2b2622", false},
    {"海军蓝", "#1f4e89", "#edf0f5", "#1a2333", false},
    {"天青", "#1a7fbd", "#eef5fa", "#1b2833", false},
    {"薄荷", "#23875f", "#eef6f3", "#1c2b25", false},
    {"森林", "#2d6a3e", "#eef3ef", "#1c261f", false},
    {"咖啡", "#7a5230", "#f5f0eb", "#2b2119", false},
    {"酒红", "#8b2942", "#f6eef0", "#2b1c20", false},
    {"丁香", "#8e5ea2", "#f5f0f7", "#2a2130", false},
    {"沙滩", "#99743a", "#f8f5ee", "#2d271c", false},
    {"深空", "#4a90e2", "#2b3038", "#e6e9ee", true},
    {"墨绿", "#3fae7a", "#263029", "#e3ebe6", true},
    {"夜紫", "#9b7be0", "#2c2836", "#e9e5f2", true},
    {"炭黑", "#7aa2d6", "#262626", "#e8e8e8", true},
    {"钢蓝", "#3f76a6", "#eff3f7", "#1e2833", false},
    {"青瓷", "#4a8a80", "#f0f5f4", "#1f2b29", false},
    {"金秋", "#a87612", "#f8f4e9", "#2e2816", false},
    {"珊瑚", "#c9513f", "#f9f1ef", "#30211e", false},
    {"雾蓝", "#55759e", "#f1f3f6", "#212833", false},
    {"松石", "#16808d", "#eef6f7", "#1b2a2c", false},
    {"经典灰", "#4d4d4d", "#f0f0f0", "#202020", false},
};

// Blends each channel in a straight line from a to b: t = 0 gives a, t = 1 gives b. Callers here
// pass 0.04 to 0.75, which keeps the channels in range. For example, #2b3038 mixed with black at
// 0.25 keeps three quarters of 43, 48 and 56, which gives 32, 36 and 42, or #20242a.
QColor mix(const QColor& a, const QColor& b, double t)
{
    // The alpha argument is left at its default, so every blend is opaque.
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Gives the #rrggbb form, which both the palette lines and the style sheet take as it is. Alpha is
// dropped, which loses nothing because the colours here are opaque.
QString hex(const QColor& c)
{
    return c.name(QColor::HexRgb);
}

// Every colour the template uses, worked out from a scheme's three.
QMap<QString, QString> coloursOf(const Scheme& s)
{
    // The scheme strings are plain ASCII, so Latin-1 reads them correctly. They must be valid
    // colour strings, since the result is used without a check.
    const QColor accent = QColor::fromString(QLatin1String(s.accent));
    const QColor window = QColor::fromString(QLatin1String(s.window));
    const QColor text = QColor::fromString(QLatin1String(s.text));
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    // Background of edit fields and lists. Light skins use pure white; dark skins go a quarter of
    // the way from window to black, so fields look sunken, as with #2b3038 giving #20242a.
    const QColor base = s.dark ? mix(window, black, 0.25) : white;
    // The bright end of the gradients. Pure white would glare on a dark skin, so there it is the
    // window colour lifted only 12 percent towards white.
    const QColor light = s.dark ? mix(window, white, 0.12) : white;

    // Each key is the text between the braces of a placeholder. Renaming one here without changing
    // the templates leaves the raw placeholder in the skin file.
    QMap<QString, QString> c;
    c[QStringLiteral("accent")] = hex(accent);
    c[QStringLiteral("accentLight")] = hex(mix(accent, white, 0.22));
    c[QStringLiteral("accentDark")] = hex(mix(accent, black, 0.2));
    c[QStringLiteral("window")] = hex(window);
    c[QStringLiteral("text")] = hex(text);
    c[QStringLiteral("base")] = hex(base);
    // Lies between base and window, so striped rows show without standing out as much as the
    // window colour would.
    c[QStringLiteral("alternate")] = hex(mix(base, window, 0.55));
    c[QStringLiteral("selectionText")] = hex(white);
    // Lines are blended from window towards text, so they come out darker than the window on light
    // skins and lighter on dark ones. The share sets their strength: 0.30 for outlines, 0.16 for
    // soft separators and 0.12 for grid lines. Keep that order if you tune them.
    c[QStringLiteral("border")] = hex(mix(window, text, 0.30));
    c[QStringLiteral("borderLight")] = hex(mix(window, text, 0.16));
    c[QStringLiteral("grid")] = hex(mix(window, text, 0.12));
    c[QStringLiteral("buttonTop")] = hex(mix(window, light, 0.75));
    // The lower end of a button must be deeper than the window. On a light skin a little of the
    // dark text colour does that; on a dark skin the text is light and would brighten it, so black
    // is used instead.
    c[QStringLiteral("buttonBottom")] = hex(mix(window, s.dark ? black : text, 0.05));
    // Hover and pressed start from the same base and differ only in their share of accent, 0.14
    // against 0.26, so pressing a button reads as a stronger hover.
    c[QStringLiteral("hover")] = hex(mix(base, accent, 0.14));
    c[QStringLiteral("hoverBorder")] = hex(mix(base, accent, 0.55));
    c[QStringLiteral("pressed")] = hex(mix(base, accent, 0.26));
    // Used for read-only fields and also for disabled ones, both in the style sheet and in the
    // palette's Disabled:Base.
    c[QStringLiteral("readOnly")] = hex(mix(base, window, 0.6));
    // Starts from text and moves a little over half way to window, so it looks faded on light and
    // dark skins without a separate case.
    c[QStringLiteral("disabledText")] = hex(mix(text, window, 0.55));
    // Dark skins take more of the text colour, which is light there, to lift the title off the
    // dark window.
    c[QStringLiteral("groupTitle")] = hex(s.dark ? mix(accent, text, 0.5) : mix(accent, text, 0.35));
    c[QStringLiteral("barTop")] = hex(mix(window, light, 0.6));
    // On light skins the lower end of a bar gets a trace of accent instead of grey. Dark skins are
    // deepened with black.
    c[QStringLiteral("barBottom")] = hex(mix(window, s.dark ? black : accent, 0.06));
    c[QStringLiteral("statusBar")] = hex(mix(window, s.dark ? black : text, 0.04));
    // The fixed cream suits the dark text of light skins. Tooltips use the skin's own text colour,
    // so the light text of a dark skin would be unreadable on it; there the base is tinted with
    // accent instead.
    c[QStringLiteral("tooltip")] = hex(s.dark ? mix(base, accent, 0.2) : QColor(0xff, 0xfb, 0xe8));
    c[QStringLiteral("aeroTop")] = hex(mix(window, light, 0.7));
    c[QStringLiteral("aeroBottom")] = hex(mix(window, s.dark ? black : accent, 0.07));
    // Sits at stop 0.51 of the aero tool bar, right after window at 0.5, so the gradient makes a
    // visible step half way down instead of a smooth run.
    c[QStringLiteral("aeroBarMid")] = hex(mix(window, s.dark ? black : accent, 0.10));
    // Palette roles the style draws frames and bevels with.
    c[QStringLiteral("mid")] = hex(mix(window, text, 0.35));
    // Must stay between window, which is the Button role, and buttonTop, which is the Light role
    // at 0.75 of the same blend, so that bevels step evenly.
    c[QStringLiteral("midlight")] = hex(mix(window, light, 0.5));
    // Half way between window and text: #f0f0f0 with #202020 gives #888888.
    c[QStringLiteral("dark")] = hex(mix(window, text, 0.5));
    // Goes towards black in every scheme, unlike mid and dark, which follow the text colour.
    c[QStringLiteral("shadow")] = hex(mix(window, black, 0.6));
    // Blended towards base rather than window, because placeholder text is drawn inside edit
    // fields.
    c[QStringLiteral("placeholder")] = hex(mix(text, base, 0.55));
    // Moved away from the background for contrast: lighter on dark skins, darker on light ones.
    c[QStringLiteral("link")] = hex(s.dark ? mix(accent, white, 0.3) : mix(accent, black, 0.1));
    // The kit's arrow pictures: dark ones on light skins, light ones on dark.
    c[QStringLiteral("arrows")] = s.dark ? QStringLiteral("-light") : QString();
    // The shares are chosen so that a visited link is darker than a fresh one in both cases: less
    // white on dark skins, 0.1 against 0.3, and more black on light ones, 0.3 against 0.1.
    c[QStringLiteral("linkVisited")] = hex(s.dark ? mix(accent, white, 0.1) : mix(accent, black, 0.3));
    return c;
}

// The raw string begins right after the bracket, so the format line is the first line of the file.
// Everything inside is written out, including the line starting with #. The closing line break
// matters too: it puts the @style marker that follows on a line of its own.
const char* const kHeader = R"(velmora-skin 1
# Generated by tools/makeskins.cpp; edit the generator, not this file.
name {name}
widget-style Fusion
font "Noto Sans CJK SC" 9
color Window {window}
color WindowText {text}
color Base {base}
color AlternateBase {alternate}
color Text {text}
color Button {window}
color ButtonText {text}
color BrightText {selectionText}
color Light {buttonTop}
color Midlight {midlight}
color Mid {mid}
color Dark {dark}
color Shadow {shadow}
color Highlight {accent}
color HighlightedText {selectionText}
color Link {link}
color LinkVisited {linkVisited}
color ToolTipBase {tooltip}
color ToolTipText {text}
color PlaceholderText {placeholder}
color Disabled:WindowText {disabledText}
color Disabled:Text {disabledText}
color Disabled:ButtonText {disabledText}
color Disabled:Base {readOnly}
)";

// Paddings stay small: the program's forms place their controls at fixed
// sizes, so a skin must not make an edit box or a button need more room.
const char* const kStyle = R"(@style
QToolTip {
    color: {text};
    background: {tooltip};
    border: 1px solid {border};
    padding: 2px 4px;
}

QDialogButtonBox {
    dialogbuttonbox-buttons-have-icons: 0;
}

QPushButton {
    color: {text};
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 {buttonTop}, stop:1 {buttonBottom});
    border: 1px solid {border};
    border-radius: 3px;
    padding: 1px 8px;
}
QPushButton:hover {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 {base}, stop:1 {hover});
    border-color: {hoverBorder};
}
QPushButton:pressed, QPushButton:checked {
    background: {pressed};
    border-color: {accent};
}
QPushButton:focus, QPushButton:default {
    border-color: {accent};
}
QPushButton:disabled {
    color: {disabledText};
    background: {window};
    border-color: {borderLight};
}

QLineEdit, QTextEdit, QPlainTextEdit, QAbstractSpinBox, QComboBox {
    color: {text};
    background: {base};
    border: 1px solid {border};
    border-radius: 2px;
    selection-color: {selectionText};
    selection-background-color: {accent};
}
QLineEdit {
    padding: 0px 3px;
}
QComboBox {
    padding: 0px 3px;
}
QComboBox::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: top right;
    width: 16px;
    border: none;
    border-left: 1px solid {borderLight};
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 {buttonTop}, stop:1 {buttonBottom});
}
QComboBox::drop-down:hover {
    background: {hover};
}
QComboBox::down-arrow, QDateTimeEdit::down-arrow {
    image: url(:/skinkit-images/arrow-down{arrows}.png);
    width: 7px;
    height: 4px;
}
QComboBox::down-arrow:disabled, QDateTimeEdit::down-arrow:disabled {
    image: url(:/skinkit-images/arrow-down-disabled.png);
}
QComboBox::down-arrow:on, QDateTimeEdit::down-arrow:on {
    top: 1px;
}
QDateTimeEdit::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: top right;
    width: 16px;
    border: none;
    border-left: 1px solid {borderLight};
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 {buttonTop}, stop:1 {buttonBottom});
}
QAbstractSpinBox {
    padding: 0px 2px;
}
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button {
    subcontrol-origin: padding;
    width: 15px;
    border: none;
    border-left: 1px solid {borderLight};
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 {buttonTop}, stop:1 {buttonBottom});
}
QAbstractSpinBox::up-button {
    subcontrol-position: top right;
}
QAbstractSpinBox::down-button {
    subcontrol-position: bottom right;
}
QAbstractSpinBox::up-button:hover, QAbstractSpinBox::down-button:hover {
    background: {hover};
}
QAbstractSpinBox::up-button:pressed, QAbstractSpinBox::down-button:pressed {
    background: {pressed};
}
QAbstractSpinBox::up-arrow {
    image: url(:/skinkit-images/arrow-up{arrows}.png);
    width: 7px;
    height: 4px;
}
QAbstractSpinBox::down-arrow {
    image: url(:/skinkit-images/arrow-down{arrows}.png);
    width: 7px;
    height: 4px;
}
QAbstractSpinBox::up-arrow:disabled, QAbstractSpinBox::up-arrow:off {
    image: url(:/skinkit-images/arrow-up-disabled.png);
}
QAbstractSpinBox::down-arrow:disabled, QAbstractSpinBox::down-arrow:off {
    image: url(:/skinkit-images/arrow-down-disabled.png);
}
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QAbstractSpinBox:focus, QComboBox:focus,
QLineEdit:hover, QTextEdit:hover, QPlainTextEdit:hover, QAbstractSpinBox:hover, QComboBox:hover {
    border-color: {accent};
}
QLineEdit:read-only, QTextEdit[readOnly="true"], QPlainTextEdit[readOnly="true"] {
    background: {readOnly};
}
QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled, QAbstractSpinBox:disabled, QComboBox:disabled {
    color: {disabledText};
    background: {readOnly};
    border-color: {borderLight};
}
QComboBox QAbstractItemView {
    color: {text};
    background: {base};
    border: 1px solid {border};
    selection-color: {selectionText};
    selection-background-color: {accent};
    outline: 0px;
}

QGroupBox {
    border: 1px solid {borderLight};
    border-radius: 4px;
    margin-top: 7px;
}
QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top left;
    left: 8px;
    padding: 0px 3px;
    color: {groupTitle};
}

QAbstractItemView {
    color: {text};
    background: {base};
    alternate-background-color: {alternate};
    selection-color: {selectionText};
    selection-background-color: {accent};
}
QTreeView, QListView, QTableView {
    border: 1px solid {border};
    outline: 0px;
}
QTableView {
    gridline-color: {grid};
}
QHeaderView::section {
    color: {text};
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 {buttonTop}, stop:1 {buttonBottom});
    border: none;
    border-right: 1px solid {grid};
    border-bottom: 1px solid {borderLight};
    padding: 1px 4px;
}
QTableCornerButton::section {
    background: {buttonBottom};
    border: none;
    border-right: 1px solid {grid};
    border-bottom: 1px solid {borderLight};
}

QTabWidget::pane {
    border: 1px solid {border};
    top: -1px;
}
QTabBar::tab {
    color: {text};
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 {buttonTop}, stop:1 {buttonBottom});
    border: 1px solid {border};
    border-top-left-radius: 3px;
    border-top-right-radius: 3px;
    padding: 2px 10px;
    margin-right: 1px;
}
QTabBar::tab:selected {
    background: {window};
    border-bottom-color: {window};
}
QTabBar::tab:!selected {
    margin-top: 2px;
}
QTabBar::tab:hover:!selected {
    background: {hover};
}

QToolBox::tab {
    color: {text};
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 {buttonTop}, stop:1 {buttonBottom});
    border: 1px solid {border};
    border-radius: 3px;
    padding-left: 6px;
}
QToolBox::tab:hover {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 {base}, stop:1 {hover});
    border-color: {hoverBorder};
}
QToolBox::tab:selected {
    color: {selectionText};
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 {accentLight}, stop:1 {accent});
    border-color: {accentDark};
}

QMenuBar {
    color: {text};
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 {barTop}, stop:1 {window});
    border-bottom: 1px solid {borderLight};
}
QMenuBar::item {
    padding: 2px 8px;
    background: transparent;
}
QMenuBar::item:selected {
    background: {hover};
}
QMenuBar::item:pressed {
    background: {pressed};
}
QMenu {
    color: {text};
    background: {base};
    border: 1px solid {border};
    padding: 2px 0px;
}
QMenu::item {
    padding: 3px 20px 3px 24px;
}
QMenu::item:selected {
    color: {selectionText};
    background: {accent};
}
QMenu::item:disabled {
    color: {disabledText};
}
QMenu::separator {
    height: 1px;
    background: {borderLight};
    margin: 3px 6px;
}

QToolBar {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 {barTop}, stop:1 {barBottom});
    border: none;
    border-bottom: 1px solid {borderLight};
    spacing: 1px;
    padding: 1px;
}
QToolBar::separator {
    width: 1px;
    background: {borderLight};
    margin: 3px 4px;
}
QToolButton {
    color: {text};
    background: transparent;
    border: 1px solid transparent;
    border-radius: 3px;
    padding: 1px 2px;
}
QToolButton:hover {
    background: {hover};
    border-color: {hoverBorder};
}
QToolButton:pressed, QToolButton:checked, QToolButton:open {
    background: {pressed};
    border-color: {accent};
}
QToolButton[popupMode="1"] {
    padding-right: 14px;
}
QToolButton::menu-button {
    border: none;
    border-left: 1px solid transparent;
    width: 13px;
}
QToolButton::menu-button:hover {
    border-left-color: {hoverBorder};
}
QToolButton::menu-arrow {
    image: url(:/skinkit-images/arrow-down{arrows}.png);
    width: 7px;
    height: 4px;
}
QToolButton::menu-indicator {
    image: url(:/skinkit-images/arrow-down{arrows}.png);
    subcontrol-origin: padding;
    subcontrol-position: bottom right;
    width: 7px;
    height: 4px;
}

QStatusBar {
    color: {text};
    background: {statusBar};
    border-top: 1px solid {borderLight};
}
QStatusBar::item {
    border: none;
}

QSplitter::handle {
    background: {borderLight};
}
)";

// While the aero effect is on: a soft light-to-tinted sheen over the windows
// and their bars. Only backgrounds change, so text keeps its contrast.
const char* const kAero = R"(@aero
QMainWindow, QDialog, ui--Window {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 {aeroTop}, stop:0.4 {window}, stop:1 {aeroBottom});
}
QMenuBar {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 {aeroTop}, stop:1 {window});
}
QToolBar {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 {aeroTop}, stop:0.5 {window}, stop:0.51 {aeroBarMid}, stop:1 {barBottom});
}
)";

// Replaces every {key} in the pattern with its value. The braces are part of the search text, so
// {dark} does not hit {accentDark}, and the braces of style sheet rules are left alone because
// they do not enclose a bare key. A placeholder without a key stays in the output and raises no
// error.
QString fill(const char* pattern, const QMap<QString, QString>& values)
{
    QString out = QString::fromUtf8(pattern);
    // The order of keys does not matter, because no value contains a placeholder of its own. A key
    // that a template does not use simply changes nothing.
    for (auto it = values.begin(); it != values.end(); ++it)
        out.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    return out;
}

} // namespace

// Returns 2 for wrong usage, 1 when the folder or a file cannot be written and 0 when all skins
// are written.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-makeskins <output folder>\n");
        return 2;
    }
    // Command-line arguments arrive in the system's local encoding, so a folder name outside ASCII
    // needs this conversion.
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // An existing folder is used as it is; otherwise mkpath creates it with any missing parents.
    // If the path names a plain file, exists() is false for a folder and mkpath fails, so the run
    // stops here.
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    // The file number comes from the position in kSchemes alone. Inserting or moving an entry
    // renumbers those after it, and the skin the program applies has to stay ninth.
    int number = 0;
    for (const Scheme& scheme : kSchemes) {
        ++number;
        QMap<QString, QString> values = coloursOf(scheme);
        // coloursOf supplies no name, so it is added here for the header's name line.
        values[QStringLiteral("name")] = QString::fromUtf8(scheme.name);
        // All three parts are filled from the same map, so a colour means the same in the palette,
        // the style and the aero section.
        const QString text = fill(kHeader, values) + fill(kStyle, values) + fill(kAero, values);
        // Padded to two digits, so the ninth entry becomes skin09.skin and the last skin33.skin.
        QFile file(out.filePath(QStringLiteral("skin%1.skin").arg(number, 2, 10, QLatin1Char('0'))));
        // An existing file is replaced in full. The write is tried only if the open succeeded, and
        // it reports failure with a negative count.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            // Stops at the first failure; skins written before it stay in the folder.
            return 1;
        }
    }
    return 0;
}
