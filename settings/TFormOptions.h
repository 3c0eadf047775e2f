#pragma once

#include "shell/Forms.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

// The options window: its controls hold the settings.
class TFormOptions : public QWidget {
    Q_OBJECT
public:
    explicit TFormOptions(Forms &forms, QWidget *parent = nullptr);

    // Writes the ten option keys from the controls; a failed write throws.
    void SaveSettings();

    QComboBox *ComboBox1 = nullptr;
    QCheckBox *CheckBoxSuspend = nullptr;
    QCheckBox *CheckBoxAutorun = nullptr;
    QCheckBox *CheckBoxEasyMove = nullptr;
    QCheckBox *CheckBoxMinimize = nullptr;
    QCheckBox *CheckBoxSplash = nullptr;
    QCheckBox *CheckBoxShowTray = nullptr;
    QCheckBox *CheckBoxUseModernSkin = nullptr;
    QSlider *TrackBar1 = nullptr;
    QSlider *TrackBarStep = nullptr;
    QLabel *LabelInterval = nullptr;
    QLabel *LabelStep = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override; // FormClose

private:
    Forms &forms_;
};
