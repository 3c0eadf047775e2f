#pragma once

#include <QSpinBox>

// A number of minutes, shown and typed as hours:minutes ("8:00"); a plain
// number typed is hours.
class HoursMinutesBox : public QSpinBox {
    Q_OBJECT
public:
    explicit HoursMinutesBox(QWidget *parent = nullptr);

protected:
    QString textFromValue(int minutes) const override;
    int valueFromText(const QString &text) const override;
    QValidator::State validate(QString &text, int &pos) const override;
};
