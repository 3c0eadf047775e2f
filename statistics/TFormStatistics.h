#pragma once

#include "Forms.h"

#include <QWidget>

// The per-day table and summary of a data file.
class TFormStatistics : public QWidget {
    Q_OBJECT
public:
    explicit TFormStatistics(Forms &forms, QWidget *parent = nullptr);

    // Rebuilds from the user's own data file; runs at every showing.
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Forms &forms_;
};
