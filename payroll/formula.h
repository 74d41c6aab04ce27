#pragma once

#include <QString>
#include <QStringView>

#include <optional>

class DataAccess;

namespace ui {
class Window;
}

// The script component of the wage windows (their 脚本组件1): a small
// evaluator for the arithmetic that stored formulas turn into once their
// references are replaced, and nothing more. It reads decimal numbers
// ("12", "12.5", ".5", "5."), "+", "-", "*", "/", parentheses and a sign
// before a number or a parenthesis ("5000--300" is 5300); blanks between
// pieces are skipped. "*" and "/" bind before "+" and "-", each level from
// left to right; division is in double precision.
//
// It never runs anything: a text it cannot read (a name, a stray ":g",
// unbalanced parentheses, nesting deeper than kMaxDepth), a division by zero
// and a number beyond the range of a double give no value.
class ScriptComponent {
public:
    static constexpr int kMaxDepth = 200;

    std::optional<double> evaluate(QStringView expression) const;
};

// The amount of one wage item: each reference ":g<项目编号>@" of the stored
// formula is replaced by the 项目初始值 of the first record of the current
// table with that 项目编号, then the text is evaluated by the script
// component and truncated toward zero to 32 bits (saturating beyond them).
// 0 when a reference names no item of the table, when the text between ":g"
// and "@" is not all digits, or when the text cannot be evaluated. The
// current table is left on the record that was current on entry.
// The window is the caller's; the component does the work.
qint32 evaluateFormula(ui::Window* window, ScriptComponent& script, DataAccess& dataAccess, const QString& formula);

// A value as the amount that evaluateFormula gives for it: the decimal text
// of the value (15 significant digits) read back and truncated toward zero,
// saturated to the 32-bit range.
qint32 amountOf(double value);
