#pragma once

#include "shell/CostCalculation.h"
#include "timekeeping/RegionalFormat.h"

#include <QObject>

#include <array>
#include <optional>

class CountingSession;
class QLineEdit;
class QRadioButton;

// The cost calculator, in the panels of both skins: their rates and periods
// mirror each other, and either panel's command shows rate x hours of the
// chosen period.
class CostPanel : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QLineEdit *rate = nullptr;
        QLineEdit *result = nullptr;
        std::array<QRadioButton *, 3> periods{}; // Today, This month, Total
    };

    CostPanel(const Controls &modern, const Controls &classic, const CountingSession &session,
              const horolan::RegionalFormat &format, QObject *parent);

public slots:
    // The modern panel's command: the result in that panel.
    void calculateModern();
    // The classic panel's command: the result in both.
    void calculateClassic();

private:
    void mirror();
    // The cost of the first period chosen at the typed rate; none without
    // one, or after telling that the rate is no number.
    std::optional<QString> chosenCost(bool classicToo) const;

    const Controls modern_;
    const Controls classic_;
    const CountingSession &session_;
    const horolan::RegionalFormat format_;
};
