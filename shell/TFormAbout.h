#pragma once

#include "settings/SkinSwitch.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

class FadeButton;
class LinkLabel;
class QLabel;
class QLineEdit;
class WindowChrome;

// The about window: the program's name and version, the maker's contact
// address and web site as links, and the full path of the data file in use.
class TFormAbout : public QWidget {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *parent = nullptr);

    // Asked at every showing: the data file may have been made anew.
    void setDataFilePathSource(std::function<QString()> source) { dataFilePath_ = std::move(source); }
    // The picture copied as background at the first showing.
    void setBackgroundSource(std::function<QPixmap()> source);

    QString version() const;
    // Label-button 10, its "X".
    QList<FadeButton *> fadeButtons() const;
    // What the skin switch walks, shows and hides here.
    horolan::skin::WindowParts skinParts();
    WindowChrome &chrome() const { return *chrome_; }

    QLabel *LabelApp = nullptr;
    QLabel *LabelVersion = nullptr;
    QLabel *LabelEmail = nullptr;
    LinkLabel *LinkLabel1 = nullptr;
    QLabel *LabelWebsite = nullptr;
    LinkLabel *LinkLabel2 = nullptr;
    QLabel *ImageBigIcon = nullptr;
    QLabel *LabeldataFile = nullptr;
    QLineEdit *EditDataFile = nullptr;

signals:
    void menuRequested(const QPoint &globalPosition);

protected:
    void showEvent(QShowEvent *event) override; // FormShow

private:
    WindowChrome *chrome_;
    std::function<QString()> dataFilePath_;
    bool shownBefore_ = false;
};
