#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace ui {

// An edit box: one line (the default) or several lines with a vertical
// scroll bar.
//
// textChanged is raised on every change of the text, the program's included.
// The input limits hold for what the operator types or pastes; the program's
// setText shows any text unchanged:
//   - Input::WholeNumber accepts digits only, Input::DecimalNumber digits with
//     one decimal point and a leading minus sign;
//   - a byte limit counts the text's bytes in GBK (a Chinese character is two).
// Limits and the password mode (every character shown as "*") apply to the
// one-line box.
class EditBox : public QWidget {
    Q_OBJECT

public:
    enum class Input { Any, WholeNumber, DecimalNumber };

    explicit EditBox(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    void setPasswordMode(bool on);
    bool isPasswordMode() const;
    void setReadOnly(bool on);
    bool isReadOnly() const;
    void setInput(Input input);
    Input input() const { return m_input; }
    // 0: no limit.
    void setByteLimit(int bytes);
    int byteLimit() const { return m_byteLimit; }
    void setMultiLine(bool on);
    bool isMultiLine() const { return m_multiLine; }

    void selectAll();

    // The Qt editor inside: the one-line editor, or null when several lines.
    QLineEdit* lineEdit() const;
    QPlainTextEdit* textEdit() const;

    // Whether the operator could type text into the box as it is set up.
    bool accepts(const QString& text) const;

Q_SIGNALS:
    void textChanged(const QString& text);

private:
    void updateValidator();

    QLineEdit* m_line;
    QPlainTextEdit* m_lines = nullptr;
    Input m_input = Input::Any;
    int m_byteLimit = 0;
    bool m_multiLine = false;
};

}  // namespace ui
