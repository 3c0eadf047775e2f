#pragma once

#include "shell/SkinParts.h"
#include "shell/DeferredWindow.h"

#include <QPixmap>

#include <functional>

class FadeButton;
class LinkLabel;
class QLabel;
class QLineEdit;
class WindowChrome;

// The about window: the program's name and version, the maker's contact
// address and web site as links, and the full path of the data file in use.
// Its controls are built at the first showing.
class TFormAbout : public DeferredWindow {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *parent = nullptr);

    // Asked at every showing: the data file may have been made anew.
    void setDataFilePathSource(std::function<QString()> source) { dataFilePath_ = std::move(source); }
    // The picture copied as background at the first showing; set before it.
    void setBackgroundSource(std::function<QPixmap()> source) { background_ = std::move(source); }

    static QString version();
    // Label-button 10, its "X". Built windows only, as the two below.
    QList<FadeButton *> fadeButtons() const;
    // What the skin switch walks, shows and hides here.
    horolan::skin::WindowParts skinParts();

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
    void buildContents() override;
    void showEvent(QShowEvent *event) override; // FormShow

private:
    WindowChrome *chrome_ = nullptr;
    std::function<QString()> dataFilePath_;
    std::function<QPixmap()> background_;
    bool shownBefore_ = false;
};
