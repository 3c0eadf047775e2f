#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

class ClickLabel;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace horolan {
class Options;
}

// The options window: its controls show and edit the options record, both
// ways; every close saves the record.
class TFormOptions : public QWidget {
    Q_OBJECT
public:
    explicit TFormOptions(horolan::Options &options, QWidget *parent = nullptr);

    // Writes the options; throws WriteError. Set by the start-up.
    void setSettingsSaver(std::function<void()> save) { saveSettings_ = std::move(save); }
    // The picture copied as background at the first showing.
    void setBackgroundSource(std::function<QPixmap()> source) { backgroundSource_ = std::move(source); }

    QLabel *ImageOptions = nullptr;
    QLabel *LabelOptions = nullptr;
    QLabel *LabelLine = nullptr;
    ClickLabel *ImageIcon = nullptr;
    ClickLabel *LabelCenter8 = nullptr;
    ClickLabel *LabelCenter9 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QCheckBox *CheckBoxSuspend = nullptr;
    QCheckBox *CheckBoxAutorun = nullptr;
    QCheckBox *CheckBoxEasyMove = nullptr;
    QCheckBox *CheckBoxMinimize = nullptr;
    QCheckBox *CheckBoxSplash = nullptr;
    QCheckBox *CheckBoxShowTray = nullptr;
    QCheckBox *CheckBoxUseModernSkin = nullptr;
    QLabel *LabelModernSkin = nullptr;
    QLabel *LabelFade = nullptr;
    QLabel *LabelFadeStep = nullptr;
    QSlider *TrackBar1 = nullptr;
    QSlider *TrackBarStep = nullptr;
    QLabel *LabelInterval = nullptr;
    QLabel *LabelStep = nullptr;
    QPushButton *ButtonDefault = nullptr;

signals:
    void menuRequested(const QPoint &globalPosition);

public slots:
    void ButtonDefaultClick();

protected:
    void closeEvent(QCloseEvent *event) override; // FormClose
    void showEvent(QShowEvent *event) override;

private:
    void buildTitleStrip();
    void buildControls();
    void bindOptions();

    horolan::Options &options_;
    std::function<void()> saveSettings_;
    std::function<QPixmap()> backgroundSource_;
    bool shownBefore_ = false;
};
