#pragma once

#include <QLabel>
#include <QPixmap>

// A text label that shows a picture of its text, drawn at build time, while
// its text is the one the picture shows: a window with only such labels
// loads no font. Any other text is drawn as text, so it is never wrong.
class PrerenderedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The picture has the label's size, the text placed in it as the label
    // would place it.
    void setPrerendered(const QString &text, const QPixmap &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString prerenderedText_;
    QPixmap picture_;
};
