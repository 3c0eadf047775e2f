#pragma once

#include "shell/Forms.h"

#include <QWidget>

class TFormAbout : public QWidget {
    Q_OBJECT
public:
    explicit TFormAbout(Forms &forms, QWidget *parent = nullptr);

private:
    Forms &forms_;
};
