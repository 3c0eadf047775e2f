#pragma once

#include "app/Program.h"
#include "app/Session.h"
#include "app/StartupEnvironment.h"
#include "settings/TFormOptions.h"
#include "shell/TCoolTrayIcon.h"
#include "shell/TForm1.h"
#include "shell/TFormAbout.h"
#include "statistics/TFormStatistics.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <functional>

namespace horolan::test {

// A start-up environment over a temporary folder, fake clocks and a fixed
// format, with no single-instance lock; the autostart entry lies in the
// same folder.
struct TestEnvironment {
    QTemporaryDir dir;
    FakeTicks ticks;
    FakeDays days;
    StartupEnvironment env;

    explicit TestEnvironment(const char *pattern = "dd.MM.yyyy", QChar decimal = u'.')
    {
        env.dataFilePath = dir.filePath("tester.ini");
        env.arguments = {QStringLiteral("hide")};
        env.format = RegionalFormat::fromPattern(QString::fromLatin1(pattern), decimal);
        env.ticks = &ticks;
        env.days = &days;
        env.autostartEntry = dir.filePath("autostart/Horolan.desktop");
        env.executablePath = QCoreApplication::applicationFilePath();
    }
};

// Every window's controls built at once, as the program did before they came
// at a window's first showing.
inline void buildWindows(Program &program)
{
    for (DeferredWindow *window : std::initializer_list<DeferredWindow *>{
             &program.mainWindow(), &program.statisticsWindow(), &program.aboutWindow(), &program.optionsWindow()})
        window->ensureBuilt();
}

// A window's own objects found by name, as its controls are.
inline TCoolTrayIcon *trayIcon(const QObject &window)
{
    return window.findChild<TCoolTrayIcon *>(QStringLiteral("CoolTrayIcon1"));
}
inline QMenu *popupMenu(const QObject &window)
{
    return window.findChild<QMenu *>(QStringLiteral("PopupMenu1"), Qt::FindDirectChildrenOnly);
}
inline QTimer *timer(const QObject &owner, const char *name)
{
    return owner.findChild<QTimer *>(QLatin1String(name));
}

// The pointer entering and leaving a widget, as the platform reports it.
inline void enter(QWidget *widget)
{
    QEnterEvent event(QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), widget->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(widget, &event);
}

inline void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

// Answers the next modal message box with the given button and hands back
// its title and text.
struct MessageBoxAnswer {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool seen = false;

    explicit MessageBoxAnswer(QMessageBox::StandardButton button = QMessageBox::Ok)
    {
        poll_ = new QTimer;
        QObject::connect(poll_, &QTimer::timeout, [this, button] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            seen = true;
            poll_->stop();
            if (QAbstractButton *b = box->button(button))
                b->click();
            else
                box->reject();
        });
        poll_->start(10);
    }
    ~MessageBoxAnswer() { delete poll_; }

private:
    QTimer *poll_;
};

} // namespace horolan::test
