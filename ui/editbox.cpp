/*
 * Wraps a one-line editor and, from the first switch to several lines, a plain-text editor in one
 * widget; m_multiLine decides which of the two holds the text. Edits in the one-line editor pass
 * through a validator that puts the resulting text to accepts(), where the digit rules and the
 * byte limit are applied. Both editors stay connected after a switch, and each connection forwards
 * a change just while its editor is the active one.
 */
#include "ui/editbox.h"

#include "data/conversions.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QValidator>
#include <QVBoxLayout>

namespace ui {

namespace {

// Checks what the operator's edit would make of the text; setText is not checked.
class LimitValidator : public QValidator {
public:
    // The box becomes the validator's QObject parent and so frees it. QObject takes a non-const
    // parent, hence the cast.
    explicit LimitValidator(const EditBox* box)
        : QValidator(const_cast<EditBox*>(box))
        , m_box(box)
    {
    }

    State validate(QString& input, int&) const override
    {
        // Invalid makes the line editor take back an edit of text that was acceptable before,
        // where Intermediate would let it stand. So accepts() has to pass half-typed numbers too.
        return m_box->accepts(input) ? Acceptable : Invalid;
    }

private:
    const EditBox* m_box;
};

}  // namespace

EditBox::EditBox(QWidget* parent)
    : QWidget(parent)
    , m_line(new QLineEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_line);
    setFocusProxy(m_line);
    connect(m_line, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_multiLine)
            Q_EMIT textChanged(text);
    });
}

QString EditBox::text() const
{
    return m_multiLine ? m_lines->toPlainText() : m_line->text();
}

void EditBox::setText(const QString& text)
{
    if (m_multiLine)
        m_lines->setPlainText(text);
    else
        m_line->setText(text);
}

void EditBox::setPasswordMode(bool on)
{
    m_line->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    // Every character shown as "*", whatever the style would draw.
    m_line->setStyleSheet(on ? QStringLiteral("QLineEdit { lineedit-password-character: 42; }") : QString());
    // Under an application style sheet (the skin) the box keeps its style
    // object and would not read the character again by itself.
    m_line->ensurePolished();
    // sendEvent delivers before it returns, so the event can live on the stack; a posted one could
    // not.
    QEvent styleChange(QEvent::StyleChange);
    QCoreApplication::sendEvent(m_line, &styleChange);
}

bool EditBox::isPasswordMode() const
{
    return m_line->echoMode() == QLineEdit::Password;
}

void EditBox::setReadOnly(bool on)
{
    // The one-line editor holds the setting in both modes: isReadOnly reads it here, and
    // setMultiLine copies it when it creates the other editor.
    m_line->setReadOnly(on);
    if (m_lines)
        m_lines->setReadOnly(on);
}

bool EditBox::isReadOnly() const
{
    return m_line->isReadOnly();
}

void EditBox::setInput(Input input)
{
    m_input = input;
    updateValidator();
}

void EditBox::setByteLimit(int bytes)
{
    // A negative limit counts as none.
    m_byteLimit = qMax(0, bytes);
    updateValidator();
}

void EditBox::updateValidator()
{
    if (m_input == Input::Any && m_byteLimit == 0) {
        m_line->setValidator(nullptr);
        return;
    }
    // The validator asks the box for its limits at each edit, so one already in place follows
    // later settings by itself.
    if (!m_line->validator())
        m_line->setValidator(new LimitValidator(this));
}

bool EditBox::accepts(const QString& text) const
{
    if (m_byteLimit > 0 && gbkByteLength(text) > m_byteLimit)
        return false;
    static const QRegularExpression whole(QStringLiteral("^[0-9]*$"));
    // Each part is optional so that a number can be typed from left to right: "", "-" and "12."
    // pass, "1-2" and "1.2.3" do not. Text that passes need not be a complete number.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]*\\.?[0-9]*$"));
    switch (m_input) {
    case Input::WholeNumber:
        return whole.match(text).hasMatch();
    case Input::DecimalNumber:
        return decimal.match(text).hasMatch();
    case Input::Any:
        break;
    }
    return true;
}

void EditBox::setMultiLine(bool on)
{
    if (on == m_multiLine)
        return;
    // Read before m_multiLine flips, because text() picks the editor by that flag.
    const QString current = text();
    if (on && !m_lines) {
        m_lines = new QPlainTextEdit(this);
        m_lines->setReadOnly(m_line->isReadOnly());
        m_lines->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_lines->setTabChangesFocus(true);
        layout()->addWidget(m_lines);
        connect(m_lines, &QPlainTextEdit::textChanged, this, [this] {
            if (m_multiLine)
                Q_EMIT textChanged(m_lines->toPlainText());
        });
    }
    m_multiLine = on;
    m_line->setVisible(!on);
    if (m_lines)
        m_lines->setVisible(on);
    setFocusProxy(on ? static_cast<QWidget*>(m_lines) : m_line);
    // Moving the text over is no change of it: no event.
    const QSignalBlocker blockLine(m_line);
    if (m_lines) {
        const QSignalBlocker blockLines(m_lines);
        if (on)
            m_lines->setPlainText(current);
        else
            m_line->setText(current);
    }
}

void EditBox::selectAll()
{
    if (m_multiLine)
        m_lines->selectAll();
    else
        m_line->selectAll();
}

QLineEdit* EditBox::lineEdit() const
{
    return m_multiLine ? nullptr : m_line;
}

QPlainTextEdit* EditBox::textEdit() const
{
    return m_multiLine ? m_lines : nullptr;
}

}  // namespace ui
