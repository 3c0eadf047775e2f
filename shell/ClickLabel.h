#pragma once

#include <QLabel>

// A label that reports a left click (press and release over it), the way the
// program's pictures and label-buttons take their commands.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget *parent = nullptr) : QLabel(parent) {}

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool leftPressed_ = false;
};
