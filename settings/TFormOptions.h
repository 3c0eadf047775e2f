#pragma once

#include "shell/SkinParts.h"
#include "shell/DeferredWindow.h"

#include <QPixmap>

#include <functional>

class ClickLabel;
class FadeButton;
class WindowChrome;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

namespace horolan {
class Options;
}

// The options window: its controls show and edit the options record, both
// ways; every close saves the record. Its controls are built at the first
// showing, from the record as it is then.
class TFormOptions : public DeferredWindow {
    Q_OBJECT
public:
    explicit TFormOptions(horolan::Options &options, QWidget *parent = nullptr);

    // Writes the options; throws WriteError. Set by the start-up.
    void setSettingsSaver(std::function<void()> save) { saveSettings_ = std::move(save); }
    // Whether the desktop has a notification area, asked at every showing:
    // without one, the two tray options' hints say so.
    void setNotificationAreaSource(std::function<bool()> present) { notificationArea_ = std::move(present); }
    // The picture copied as background at the first showing; set before it.
    void setBackgroundSource(std::function<QPixmap()> source) { background_ = std::move(source); }
    // Label-buttons 8 and 9. Built windows only, as skinParts().
    QList<FadeButton *> fadeButtons() const;
    // What the skin switch walks, shows, hides and greys here.
    horolan::skin::OptionsParts skinParts() const;
    // Whether the time in use can be told on this desktop; asked at the first
    // showing. Without it the group is greyed and keeps the stored choice.
    void setPresenceAvailability(std::function<bool()> available) { presenceAvailable_ = std::move(available); }

signals:
    void menuRequested(const QPoint &globalPosition);

public slots:
    void ButtonDefaultClick();

protected:
    void buildContents() override;
    void closeEvent(QCloseEvent *event) override; // FormClose
    void showEvent(QShowEvent *event) override;

private:
    void buildTitleStrip();
    void buildControls();
    void buildInUseGroup();
    void buildLimitsGroup();
    void bindOptions();
    void bindLimits();
    void bindDragging();

    QLabel *ImageOptions = nullptr;
    QLabel *LabelOptions = nullptr;
    QLabel *LabelLine = nullptr;
    ClickLabel *ImageIcon = nullptr;
    FadeButton *LabelButton8 = nullptr; // "X"
    FadeButton *LabelButton9 = nullptr; // "Default"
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
    QLabel *LabelInUse = nullptr;
    QCheckBox *CheckBoxCountPresence = nullptr;
    QLabel *LabelAwayMinutes = nullptr;
    QComboBox *ComboBoxAwayMinutes = nullptr;
    QLabel *LabelLimits = nullptr;
    QCheckBox *CheckBoxDailyLimit = nullptr;
    QSpinBox *SpinBoxDailyLimit = nullptr; // hours:minutes
    QCheckBox *CheckBoxWeeklyLimit = nullptr;
    QSpinBox *SpinBoxWeeklyLimit = nullptr; // hours
    QLabel *LabelWeeklyHours = nullptr;
    QLabel *LabelLimitWarn = nullptr;
    QSpinBox *SpinBoxLimitWarn = nullptr;
    QLabel *LabelLimitWarnMinutes = nullptr;
    QCheckBox *CheckBoxLimitLock = nullptr;

    horolan::Options &options_;
    WindowChrome *chrome_ = nullptr;
    std::function<void()> saveSettings_;
    std::function<QPixmap()> background_;
    std::function<bool()> notificationArea_;
    std::function<bool()> presenceAvailable_;
    bool shownBefore_ = false;
};
