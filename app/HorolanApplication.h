#pragma once

#include <QApplication>

// The event loop's one handler for errors nobody caught: a failed write or a
// rate that is not a number. It shows the error's text and the loop goes on.
class HorolanApplication : public QApplication {
    Q_OBJECT
public:
    HorolanApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
