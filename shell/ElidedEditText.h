#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QFontMetrics;
class QLineEdit;

// A line edit too narrow for its text shows it shortened while it has no
// focus (a long path cut in the middle, so both ends stay in sight); the whole
// text is its tooltip, and a click gives it focus, where the whole text
// scrolls and can be selected and copied. Owned by the edit.
class ElidedEditText : public QObject {
    Q_OBJECT
public:
    // The text as it is shown in width pixels.
    using Shortening = std::function<QString(const QString &text, const QFontMetrics &metrics, int width)>;

    ElidedEditText(QLineEdit *edit, Shortening shorten);

    // The room the edit's text has, as the edit lays it out.
    static QRect textRect(const QLineEdit *edit);
    // Cut in the middle.
    static QString middleElided(const QString &text, const QFontMetrics &metrics, int width);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *edit_;
    Shortening shorten_;
};
