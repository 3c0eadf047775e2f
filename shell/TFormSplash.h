#pragma once

#include <QWidget>

class TFormSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFormSplash(QWidget *parent = nullptr);
};
