#pragma once

#include <QLabel>
#include <QUrl>

// A hyperlink label: its text underlined, a hand cursor, and a left press
// hands its target to the desktop (mail program or browser). Never a
// command line built from the address.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString &text, const QUrl &target, QWidget *parent = nullptr);

    QUrl target() const { return target_; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QUrl target_;
};
