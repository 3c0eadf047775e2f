/*
 * Joins the rate, period and result controls of two panels to the counting session. Signals keep
 * the rates and periods of the panels alike, so a calculation reads the rate from the modern panel
 * alone. Each command asks chosenCost for the text, which parses the rate, fetches the hours and
 * formats the product, and then writes it to the result edits it serves.
 */
#include "shell/CostPanel.h"

#include "shell/CountingSession.h"
#include "shell/ErrorBox.h"

#include <QLineEdit>
#include <QRadioButton>

namespace {

void showResult(QLineEdit *edit, const QString &cost)
{
    edit->setText(cost);
    edit->setCursorPosition(0); // the figures, not the period's word
}

} // namespace

// The controls must exist by now, since mirror connects to them at once. The session is held by
// reference and has to outlive the panel. Only later changes are mirrored: texts that differ at
// this point stay different until one is edited.
CostPanel::CostPanel(const Controls &modern, const Controls &classic, const CountingSession &session,
                     const horolan::RegionalFormat &format, QObject *parent)
    : QObject(parent), modern_(modern), classic_(classic), session_(session), format_(format)
{
    mirror();
}

// A setText or setChecked that changes nothing raises no signal, so the two
// panels cannot loop.
void CostPanel::mirror()
{
    const auto mirrorText = [](QLineEdit *from, QLineEdit *to) {
        QObject::connect(from, &QLineEdit::textChanged, to, [to](const QString &text) {
            if (to->text() != text)
                to->setText(text);
        });
    };
    mirrorText(modern_.rate, classic_.rate);
    mirrorText(classic_.rate, modern_.rate);
    // Only switching on is passed across; the radio buttons of the receiving panel switch off
    // their former choice themselves.
    const auto mirrorChoice = [](QRadioButton *from, QRadioButton *to) {
        QObject::connect(from, &QRadioButton::toggled, to, [to](bool on) {
            if (on)
                to->setChecked(true);
        });
    };
    for (std::size_t i = 0; i < modern_.periods.size(); ++i) {
        mirrorChoice(modern_.periods[i], classic_.periods[i]);
        mirrorChoice(classic_.periods[i], modern_.periods[i]);
    }
}

// With no rate typed the command does nothing, and an earlier result stays in place.
void CostPanel::calculateModern()
{
    if (modern_.rate->text().isEmpty())
        return;
    if (const std::optional<QString> cost = chosenCost(false))
        showResult(modern_.result, *cost);
}

void CostPanel::calculateClassic()
{
    if (modern_.rate->text().isEmpty() && classic_.rate->text().isEmpty())
        return;
    if (const std::optional<QString> cost = chosenCost(true)) {
        showResult(modern_.result, *cost);
        showResult(classic_.result, *cost);
    }
}

// Goes through the periods in order and answers for the first one checked, with classicToo in
// either panel. A rate that does not parse is reported before returning, so the callers need only
// leave their results as they are.
std::optional<QString> CostPanel::chosenCost(bool classicToo) const
{
    for (std::size_t period = 0; period < modern_.periods.size(); ++period) {
        if (!modern_.periods[period]->isChecked() && !(classicToo && classic_.periods[period]->isChecked()))
            continue;
        const QString typed = modern_.rate->text();
        const std::optional<double> rate = horolan::parseRate(typed, format_);
        if (!rate) {
            horolan::showErrorBox(horolan::notARateText(typed));
            return std::nullopt;
        }
        // The index doubles as the enumerator, which holds while the arrays keep the order Today,
        // This month, Total.
        const auto costPeriod = horolan::CostPeriod(period);
        return horolan::costResultText(*rate, session_.hours(costPeriod), costPeriod, format_);
    }
    return std::nullopt;
}
