#pragma once

#include <QObject>

class QLineEdit;

// A read-only line edit too narrow for its text (a long path) shows it
// elided in the middle while it has no focus, so both ends stay in sight;
// the whole text is its tooltip, and a click gives it focus, where the whole
// text scrolls and can be selected and copied. Owned by the edit.
class MiddleElidedText : public QObject {
    Q_OBJECT
public:
    explicit MiddleElidedText(QLineEdit *edit);

    // The room the edit's text has, as the edit lays it out.
    static QRect textRect(const QLineEdit *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *edit_;
};
