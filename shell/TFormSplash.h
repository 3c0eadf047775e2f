#pragma once

#include "shell/PrerenderedLabel.h"

#include <QWidget>

#include <functional>

class ClickLabel;
class QLabel;

// The strip shown for a few seconds at a start with arguments, while the
// main window stays in the notification area: centred, above all windows,
// cut to its outline. A press of any button on it closes it.
class TFormSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFormSplash(QWidget *parent = nullptr);

    // Asked at every showing (the about window's version). The program's own
    // version is shown from a picture, so the splash loads no font.
    void setVersionSource(std::function<QString()> source) { versionSource_ = std::move(source); }

    QLabel *Image1 = nullptr;
    PrerenderedLabel *LabelVersion = nullptr;
    ClickLabel *ImageIcon = nullptr;

signals:
    // Whatever closes it later runs between these two.
    void shown();
    void hidden();
    void menuRequested(const QPoint &globalPosition);

protected:
    void showEvent(QShowEvent *event) override; // FormShow
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<QString()> versionSource_;
    bool shownBefore_ = false;
};
