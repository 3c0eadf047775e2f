// A minimal Qt tray utility: a tray icon and a hidden frameless 400 x 145
// window whose label is updated every second.
//
//   horolan_floor [--shown-file PATH] [--show]
//
// With --shown-file the file is created once the tray icon has been shown
// and the event loop runs, which marks the end of the start-up. With --show
// the window is shown, so that its label is drawn every second.
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QString shownFile;
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--shown-file")); at >= 0 && at + 1 < args.size())
        shownFile = args.at(at + 1);

    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(400, 145);
    window.setWindowTitle(QStringLiteral("floor"));
    QLabel label(&window);
    label.setGeometry(0, 27, 400, 13);
    label.setAlignment(Qt::AlignCenter);

    QTimer clock;
    clock.setInterval(1000);
    QObject::connect(&clock, &QTimer::timeout, &label,
                     [&label] { label.setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))); });
    clock.start();

    QPixmap picture(16, 16);
    picture.fill(Qt::darkGreen);
    QSystemTrayIcon tray{QIcon(picture)};
    tray.setToolTip(QStringLiteral("floor"));
    tray.show();
    if (args.contains(QStringLiteral("--show")))
        window.show();
    if (!shownFile.isEmpty())
        QTimer::singleShot(0, [shownFile] {
            QFile file(shownFile);
            if (file.open(QIODevice::WriteOnly))
                file.write("shown\n");
        });
    return app.exec();
}
