#pragma once

#include "Forms.h"

#include <QWidget>

class QCheckBox;

// The options window: its controls hold the settings.
class TFormOptions : public QWidget {
    Q_OBJECT
public:
    explicit TFormOptions(Forms &forms, QWidget *parent = nullptr);

    QCheckBox *CheckBoxMinimize = nullptr;

private:
    Forms &forms_;
};
