#pragma once

#include "app/Program.h"
#include "app/ProgramLife.h"
#include "app/Session.h"
#include "app/StartupEnvironment.h"
#include "settings/TFormOptions.h"
#include "shell/CommandMenu.h"
#include "shell/TCoolTrayIcon.h"
#include "shell/TForm1.h"
#include "shell/TFormAbout.h"
#include "statistics/TFormStatistics.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>
#include <set>
#include <string>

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

// The start sequence, run now as the event loop runs it after a start.
inline void runStartSequence(Program &program)
{
    program.life().start();
}

// The program's tray icon and command menu.
inline TCoolTrayIcon *trayIcon(Program &program)
{
    return &program.life().trayIcon();
}
inline QMenu *popupMenu(Program &program)
{
    return &program.life().menu();
}
// An object's own timers found by name, as a window's controls are.
inline QTimer *timer(const QObject &owner, const char *name)
{
    return owner.findChild<QTimer *>(QLatin1String(name));
}
// The session's accumulation timer.
inline QTimer *tickTimer(const Session &session)
{
    return timer(session, "TimerCalcul");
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

// The objects of the application that have a timer running, by objectName
// (class name where they have none), whatever kind of timer they started:
// the windows' and the application's objects, and those under the roots given.
inline std::multiset<std::string> runningTimers(std::initializer_list<QObject *> roots = {})
{
    QSet<QObject *> objects;
    for (QObject *child : qApp->findChildren<QObject *>())
        objects.insert(child);
    QList<QObject *> tops(roots);
    for (QWidget *window : QApplication::topLevelWidgets())
        tops << window; // a window's own windows are top-level too: each once
    for (QObject *top : tops) {
        objects.insert(top);
        for (QObject *child : top->findChildren<QObject *>())
            objects.insert(child);
    }
    std::multiset<std::string> names;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    for (QObject *object : objects)
        for (qsizetype i = 0, n = dispatcher->registeredTimers(object).size(); i < n; ++i)
            names.insert(object->objectName().isEmpty() ? object->metaObject()->className()
                                                        : object->objectName().toStdString());
    return names;
}

// Answers the next modal dialog that `claim` accepts: looks at it once, then
// answers it again and again until it is gone (a loaded machine may not let
// the first answer through, as a file dialog still gathering its list). A
// dialog still up after the bound is closed and fails the test, so that no
// test waits for ever. Answers made at once each take a dialog of their own.
class ModalAnswer {
public:
    using Claim = std::function<bool(QWidget *)>; // true: ours; reads what the test checks
    using Answer = std::function<void(QWidget *)>;

    ModalAnswer(Claim claim, Answer answer, int boundMs = 30000)
        : claim_(std::move(claim)), answer_(std::move(answer)), boundMs_(boundMs)
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] { step(); });
        poll_.start(10);
    }
    ~ModalAnswer() { release(); }
    ModalAnswer(const ModalAnswer &) = delete;
    ModalAnswer &operator=(const ModalAnswer &) = delete;

    bool seen() const { return seen_; }

private:
    static constexpr const char *Claimed = "horolanTestAnswered";

    void release()
    {
        if (dialog_)
            dialog_->setProperty(Claimed, QVariant());
    }

    void step()
    {
        if (!seen_) {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->property(Claimed).toBool() || !claim_(modal))
                return;
            modal->setProperty(Claimed, true);
            dialog_ = modal;
            seen_ = true;
            clock_.start();
        }
        if (const QWidget *dialog = dialog_.data(); !dialog || !dialog->isVisible()) {
            poll_.stop();
            release(); // a window may open its dialog again
            return;
        }
        QWidget *top = QApplication::activeModalWidget();
        if (clock_.elapsed() > boundMs_) {
            if (!failed_)
                ADD_FAILURE() << "the dialog \"" << dialog_->windowTitle().toStdString() << "\" did not go within "
                              << boundMs_ << " ms";
            failed_ = true;
            close(top ? top : dialog_.data()); // whatever holds it open first
            return;
        }
        // From the loop, not from this timer: a box the answer opens (a file
        // not found) leaves this poll running. Ours only while it is on top.
        if (top == dialog_)
            QMetaObject::invokeMethod(
                &poll_,
                [this] {
                    if (QWidget *dialog = dialog_.data(); dialog && dialog->isVisible())
                        answer_(dialog);
                },
                Qt::QueuedConnection);
    }

    static void close(QWidget *window)
    {
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->done(QDialog::Rejected);
        else
            window->close();
    }

    Claim claim_;
    Answer answer_;
    int boundMs_;
    QTimer poll_;
    QPointer<QWidget> dialog_;
    QElapsedTimer clock_;
    bool seen_ = false;
    bool failed_ = false;
};

// Answers the next modal message box with the given button and hands back
// its title and text.
struct MessageBoxAnswer {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool seen = false;

    explicit MessageBoxAnswer(QMessageBox::StandardButton button = QMessageBox::Ok)
        : answer_(
            [this](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                if (!box)
                    return false;
                title = box->windowTitle();
                text = box->text();
                icon = box->icon();
                seen = true;
                return true;
            },
            [button](QWidget *modal) {
                auto *box = static_cast<QMessageBox *>(modal);
                if (QAbstractButton *b = box->button(button))
                    b->click();
                else
                    box->reject();
            })
    {}

private:
    ModalAnswer answer_;
};

} // namespace horolan::test
