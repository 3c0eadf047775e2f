#pragma once

#include "shell/Forms.h"

#include <QWidget>

class TFormSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFormSplash(Forms &forms, QWidget *parent = nullptr);

private:
    Forms &forms_;
};
